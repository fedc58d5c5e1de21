#ifndef AGD_TBUF_H
#define AGD_TBUF_H

#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <string>

// One appointment file in memory, decoded to UTF-8, and the rules by which its lines and
// fields are read. The file is read with one call and split here: a text-file class that
// makes a string per line costs ten times the file in memory and far more time.
//
// Decoding follows the rules of the program's text files: a byte-order mark chooses
// UTF-8/16/32; without one the bytes are UTF-8 when they are valid UTF-8, else ISO-8859-1.
// Lines end at CR LF, LF or a lone CR. Since separators, quotes and key digits are ASCII
// and UTF-8 keeps the order of code points, byte comparisons give the same order as
// comparisons of the decoded texts.
class agdTBuf
{
public:
    struct Line
    {
        const char* p = nullptr;
        size_t n = 0;
        bool empty() const { return n == 0; }
    };

    enum { Loaded = 1, Missing = 0, Unreadable = -1 };
    // Loaded, Missing (no such file) or Unreadable (exists, but could not be read).
    int load(const wxString& path);
    // Sets the content directly (tests, benchmarks); the bytes are decoded as by load.
    void setBytes(std::string bytes);

    // The widest vector instructions that decoding may use (2: AVX2 where the processor
    // has it, 1: SSE2, 0: none); tests run every path.
    static void limitVectors(int level);

    // The next line without its line end; false at the end of the file.
    bool next(Line& line);
    void rewind() { pos = 0; }

    // The decoded text (UTF-8).
    const char* text() const { return txt; }
    size_t size() const { return len; }

    // --- line helpers (UTF-8 in, code-point positions where texts count characters) ---

    // Trailing blanks, tabs and line-end characters removed.
    static Line trimRight(Line l);
    // Index of the first `sep`, or -1.
    static long findSep(Line l, char sep);
    // The end of the field that starts at byte `start` (a quoted section may hold
    // separators); `bound` when the field runs to the end. Same rules as agdFu::scanString.
    static size_t scanField(const char* s, size_t start, size_t bound, char sep);
    // A field as handed on: the enclosing quotes that the writer put around a field
    // containing the separator are removed.
    static wxString fieldText(const char* s, size_t begin, size_t end, char sep);
    // Byte offset of code point number `chars` (or n when the line is shorter).
    static size_t charOffset(Line l, size_t chars);
    // Text of `count` code points from code point `first`.
    static wxString substrChars(Line l, size_t first, size_t count);
    // Three-way comparison of byte ranges as strings.
    static int compare(const char* a, size_t an, const char* b, size_t bn);
    // Leading decimal digits as a number (what a lenient number conversion yields).
    static unsigned long leadingNumber(const char* s, size_t n);

    static wxString toWx(const char* s, size_t n) { return wxString::FromUTF8(s, n); }

private:
    void decode();
    void adopt(std::string converted);

    std::unique_ptr<char[]> raw; // the bytes as read (not zeroed first: files are big)
    size_t rawLen = 0;
    std::string converted;       // the text when the bytes were not UTF-8
    const char* txt = "";
    size_t len = 0;
    size_t pos = 0;
    bool loneCR = false;         // some CR is not followed by LF: lines may end at a CR
};

#endif
