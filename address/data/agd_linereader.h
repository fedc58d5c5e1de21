#ifndef AGD_LINEREADER_H
#define AGD_LINEREADER_H

#include <wx/string.h>

#include <string>
#include <vector>

// A text file read as bytes and handed out one decoded line at a time. The encoding is
// found as wxConvAuto finds it: a byte-order mark selects UTF-8, UTF-16 or UTF-32;
// without one the text is UTF-8 when it is valid UTF-8, ISO-8859-1 otherwise. CR LF, LF
// and CR all end a line; a last line without line end counts as a line.
// Only one line at a time is decoded, so a large file costs little more than its bytes.
class agdLineReader
{
public:
    enum Encoding { UTF8, LATIN1, UTF16LE, UTF16BE, UTF32LE, UTF32BE };

    agdLineReader() = default;
    explicit agdLineReader(std::string bytes);

    // Reads the whole file; false (and no content) when it cannot be read.
    bool open(const wxString& file);
    void setBytes(std::string bytes);

    // The next line without its line end; false when there are no more lines.
    bool next(wxString& line);
    bool atEnd() const { return pos >= bytes.size(); }
    // Back to the first line.
    void rewind() { pos = start; }

    Encoding encoding() const { return enc; }
    size_t size() const { return bytes.size(); }

private:
    void detect();

    std::string bytes;
    size_t start = 0; // after the byte-order mark
    size_t pos = 0;
    Encoding enc = UTF8;
    std::wstring buf;         // reused for every line
    std::vector<wchar_t> wide; // reused for every line, never shrinks
};

#endif
