// agdTextDecoder: a text file in memory as UTF-8, handed out line by line; the one decoder
// behind every reader of the program's text files (addresses, appointments).
#ifndef AGD_TEXT_DECODER_H
#define AGD_TEXT_DECODER_H

#include "base/file_bytes.h"
#include "base/file_stamp.h"

#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <string>

// The file is read with one call and decoded once; lines are ranges of the decoded text,
// so a reader pays for a string only where it wants one.
//
// Decoding: a byte-order mark chooses UTF-8, UTF-16 or UTF-32. Otherwise every line is
// taken on its own: a line that is valid UTF-8 is UTF-8, any other line is Windows-1252
// (of which ISO-8859-1's printable range is a subset; 0x80 is "€"). So one line pasted from
// an old file does not turn every umlaut elsewhere into two characters. Lines end at
// CR LF, LF or a lone CR. Separators, quotes and digits are ASCII and UTF-8 keeps the order
// of code points, so byte comparisons order lines as their texts.
class agdTextDecoder
{
public:
    struct Line
    {
        const char* p = nullptr;
        size_t n = 0;
        bool empty() const { return n == 0; }
    };

    enum { Loaded = agdFileBytes::Loaded, Missing = agdFileBytes::Missing,
           Unreadable = agdFileBytes::Unreadable };

    agdTextDecoder() = default;
    agdTextDecoder(const agdTextDecoder&) = delete;
    agdTextDecoder& operator=(const agdTextDecoder&) = delete;

    // Reads the file as agdFileBytes does and returns what that returns.
    int load(const wxString& path);
    // The same with the file's pages mapped (agdFileBytes::map): for a text kept while
    // the file stays unchanged.
    int map(const wxString& path);
    // The same mapped, for a reading from the front to the end (once or a few times,
    // rewind between): the pages behind the reading are given back to the system as it
    // goes on, so a file of any size costs a few MiB of memory at a time. For the reading
    // of a whole file that is then let go (an update writing the new file beside it).
    int mapPassing(const wxString& path);
    // The same mapped, but not checked: the text is the file's bytes past a UTF-8 byte-order
    // mark, and each line is left to its reader, which gives it what the decoding would
    // (validUtf8 of the line, else appendWindows1252). A file with a mark of UTF-16 or
    // UTF-32 is decoded whole as by map(); checkedWhole() tells which. Lines may end at a
    // lone CR. For a reading that needs the first lines at once and the others later.
    int mapUnchecked(const wxString& path);
    bool checkedWhole() const { return checked; }
    // Whether the file that mapUnchecked mapped was changed in place since (cut short or
    // written over by another program): the pages of its lines not yet read no longer hold
    // what they did, and those beyond a new end read as zero bytes. A file put in its place
    // under its name (every safe write renames a new one over it) or removed leaves the
    // mapped one as it was. False for a text that is not the mapped file's pages.
    bool changedInPlace() const;
    // Whether a line may end at a CR alone. Where not, the lines are the pieces of text()
    // between line feeds, a CR before each line feed left out.
    bool linesEndAtCR() const { return loneCR; }
    // Gives the mapped pages of text [begin, end) back to the system (agdFileBytes::release).
    void giveBack(size_t begin, size_t end);
    // Takes the bytes of a file directly (tests, benchmarks, text from elsewhere).
    void setBytes(const std::string& bytes);
    // Lines `begin` ... `end` (byte offsets of its decoded text, at line starts) of a text
    // decoded before, without copying or decoding again; `whole` stays alive as long as
    // this view does.
    void view(std::shared_ptr<const agdTextDecoder> whole, size_t begin, size_t end);

    // The next line without its line end; false at the end of the text.
    bool next(Line& line);
    void rewind() { pos = given = 0; }
    // The number of lines that next() still hands out, without handing them out.
    size_t linesLeft() const;
    bool atEnd() const { return pos >= len; }
    // Where next() goes on: the offset of the next line in the text.
    size_t position() const { return pos; }

    // The decoded text (UTF-8) and the number of bytes that were read.
    const char* text() const { return txt; }
    size_t size() const { return len; }
    size_t byteCount() const { return rawLen; }

    // The widest vector instructions that validation may use (2: AVX2 where the processor
    // has it, 1: SSE2, 0: none); tests run every path.
    static void limitVectors(int level);
    // Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
    static bool validUtf8(const char* s, size_t n);

    // UTF-8 to wxString; a byte that is not part of valid UTF-8 becomes U+FFFD.
    static wxString toWx(const char* s, size_t n);
    // Appends bytes of Windows-1252 (and so of ISO-8859-1's printable range) as UTF-8.
    static void appendWindows1252(std::string& out, const char* s, size_t n);
    static void toWx(const char* s, size_t n, wxString& out);

private:
    int read(const wxString& path, bool mapped, bool pass = false, bool unchecked = false);
    void decode();
    bool validPassing(const unsigned char* s, size_t n);
    void passOn();
    void adopt(std::string text);

    std::shared_ptr<const agdTextDecoder> viewed; // the text this one views, if any
    agdFileBytes raw;            // the bytes as read
    size_t rawLen = 0;           // their number, also once they are given back
    std::string converted;       // the text when the bytes were not all UTF-8
    const char* txt = "";
    size_t len = 0;
    size_t pos = 0;
    bool loneCR = false;         // some CR is not followed by LF: lines may end at a CR
    // With lone CRs: the next LF at or after lfFrom is at lfAt (len: none), found in the text
    // txt/len had then. Kept so that lines ended by a CR do not each search to the end.
    const char* lfTxt = nullptr;
    size_t lfLen = 0, lfFrom = 0, lfAt = 0;
    bool passing = false;        // pages behind the reading go back (mapPassing)
    bool checked = true;         // the text was checked as a whole (not mapUnchecked)
    size_t given = 0;            // text offset up to which pages went back
    wxString mappedPath;         // mapUnchecked: the file mapped, and its stamp then
    agdFileStamp mappedStamp;    // (none where it changed while it was mapped)
};

#endif
