// agdTextDecoder: a text file in memory as UTF-8, handed out line by line; the one decoder
// behind every reader of the program's text files (addresses, appointments).
#ifndef AGD_TEXT_DECODER_H
#define AGD_TEXT_DECODER_H

#include "base/file_bytes.h"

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
    // Takes the bytes of a file directly (tests, benchmarks, text from elsewhere).
    void setBytes(const std::string& bytes);
    // Lines `begin` ... `end` (byte offsets of its decoded text, at line starts) of a text
    // decoded before, without copying or decoding again; `whole` stays alive as long as
    // this view does.
    void view(std::shared_ptr<const agdTextDecoder> whole, size_t begin, size_t end);

    // The next line without its line end; false at the end of the text.
    bool next(Line& line);
    void rewind() { pos = 0; }
    bool atEnd() const { return pos >= len; }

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
    int read(const wxString& path, bool mapped);
    void decode();
    void adopt(std::string text);

    std::shared_ptr<const agdTextDecoder> viewed; // the text this one views, if any
    agdFileBytes raw;            // the bytes as read
    size_t rawLen = 0;           // their number, also once they are given back
    std::string converted;       // the text when the bytes were not all UTF-8
    const char* txt = "";
    size_t len = 0;
    size_t pos = 0;
    bool loneCR = false;         // some CR is not followed by LF: lines may end at a CR
};

#endif
