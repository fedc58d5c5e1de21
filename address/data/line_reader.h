// agdLineReader: a text file handed out one decoded line at a time.
#ifndef ZK_ADDRESS_DATA_LINE_READER_H
#define ZK_ADDRESS_DATA_LINE_READER_H

#include "base/text_decoder.h"

#include <wx/string.h>

#include <string>

// agdLineReader: a text file handed out one line at a time as wxString, decoded by the
// program's text decoder (byte-order mark, else each line UTF-8 or Windows-1252). CR LF,
// LF and CR all end a line; a last line without line end counts as a line.
class agdLineReader
{
public:
    agdLineReader() = default;
    explicit agdLineReader(const std::string& bytes);

    // Reads the whole file; false (and no content) when it cannot be read.
    bool open(const wxString& file);
    void setBytes(const std::string& bytes);

    // The next line without its line end; false when there are no more lines.
    bool next(wxString& line);
    // The same line as UTF-8 bytes, valid until the reader is opened or set again.
    bool next(agdTextDecoder::Line& line) { return text.next(line); }
    bool atEnd() const { return text.atEnd(); }
    // Back to the first line.
    void rewind() { text.rewind(); }

    // Bytes of the file as read.
    size_t size() const { return text.byteCount(); }

private:
    agdTextDecoder text;
};

#endif
