/*
 * Reads a whole file into memory as bytes and hands out one decoded line per call to next.
 * setBytes runs detect, which records the encoding and the offset after any byte-order mark, and
 * then resets the position to that offset. next scans the raw bytes from the position to the line
 * end and decodes only that stretch. For UTF-8 and Latin-1 it writes into a reused wide buffer;
 * for UTF-16 and UTF-32 it appends to a reused wstring. Invalid input becomes U+FFFD instead of
 * stopping the read.
 */
#include "address/data/agd_linereader.h"

#include <wx/filename.h>

#include <cstdio>
#include <cstdint>
#include <cstring>

namespace {

const wchar_t replacementChar = 0xFFFD;

// Appends code point `cp` to `out` in the platform's wchar_t form.
inline void putCodePoint(std::wstring& out, unsigned cp)
{
    // Code points beyond Unicode and lone surrogates cannot be stored, so they become U+FFFD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = replacementChar;
#if WCHAR_MAX <= 0xFFFF
    // With 16-bit wchar_t a surrogate pair is written: U+1F600 becomes 0xF600 after the
    // subtraction, giving 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out += (wchar_t)(0xD800 + (cp >> 10));
        out += (wchar_t)(0xDC00 + (cp & 0x3FF));
        return;
    }
#endif
    out += (wchar_t)cp;
}

// Length of the valid UTF-8 sequence at p (at most `left` bytes), 0 when invalid.
inline size_t utf8Seq(const unsigned char* p, size_t left, unsigned& cp)
{
    unsigned c = p[0];
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    size_t n;
    unsigned min;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII; lead bytes
    // above 0xF4 would lie beyond U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (left < n)
        return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // The minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800, so it is invalid.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

bool validUtf8(const unsigned char* p, size_t n)
{
    size_t i = 0;
    while (i < n) {
        // Plain ASCII runs are the common case: eight bytes at a time.
        while (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            // A set high bit in any of the eight bytes means a non-ASCII byte, and the byte-wise
            // loop below finds it.
            if (word & 0x8080808080808080ull)
                break;
            i += 8;
        }
        while (i < n && p[i] < 0x80)
            ++i;
        if (i >= n)
            break;
        unsigned cp;
        size_t len = utf8Seq(p + i, n - i, cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

} // namespace

agdLineReader::agdLineReader(std::string b)
{
    setBytes(std::move(b));
}

bool agdLineReader::open(const wxString& file)
{
    setBytes(std::string());
    // A device or a pipe may never end: only ordinary files are text files here.
    if (!wxFileName::FileExists(file))
        return false;
    FILE* f = std::fopen(file.fn_str(), "rb");
    if (!f)
        return false;
    std::string data;
    bool ok = true;
    // The size only reserves room; when seeking fails, the loop still reads everything.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long size = std::ftell(f);
        if (size > 0)
            data.reserve((size_t)size);
        std::rewind(f);
    }
    char buf[65536];
    for (;;) {
        size_t n = std::fread(buf, 1, sizeof buf, f);
        data.append(buf, n);
        // A short read ends the loop, and ferror tells a read error from the end of the file.
        if (n < sizeof buf) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    if (!ok)
        return false;
    setBytes(std::move(data));
    return true;
}

void agdLineReader::setBytes(std::string b)
{
    bytes = std::move(b);
    detect();
    pos = start;
}

void agdLineReader::detect()
{
    const unsigned char* p = (const unsigned char*)bytes.data();
    const size_t n = bytes.size();
    start = 0;
    // UTF-32LE is tested before UTF-16LE because its mark also begins with FF FE.
    if (n >= 4 && p[0] == 0xFF && p[1] == 0xFE && p[2] == 0 && p[3] == 0) {
        enc = UTF32LE;
        start = 4;
    } else if (n >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 0xFE && p[3] == 0xFF) {
        enc = UTF32BE;
        start = 4;
    } else if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        enc = UTF8;
        start = 3;
    } else if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        enc = UTF16LE;
        start = 2;
    } else if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
        enc = UTF16BE;
        start = 2;
    } else {
        // Without a mark the whole text is checked, so a single invalid byte anywhere makes every
        // line Latin-1.
        enc = validUtf8(p, n) ? UTF8 : LATIN1;
    }
}

bool agdLineReader::next(wxString& line)
{
    line.clear();
    const size_t n = bytes.size();
    // A line end on the last line leaves the position at the end, so no empty line follows it.
    if (pos >= n)
        return false;
    const unsigned char* p = (const unsigned char*)bytes.data();
    if (enc == UTF8 || enc == LATIN1) {
        const void* lf = std::memchr(p + pos, '\n', n - pos);
        size_t end = lf ? (size_t)((const unsigned char*)lf - p) : n;
        // CR is searched for only before the first LF, so in "a\r\nb" the line ends at the CR.
        const void* cr = std::memchr(p + pos, '\r', end - pos);
        if (cr)
            end = (size_t)((const unsigned char*)cr - p);
        // Never more characters than bytes: decode into place. The buffer only grows,
        // so long files do not pay for clearing it on every line.
        if (wide.size() < end - pos + 1)
            wide.resize(end - pos + 1);
        wchar_t* w = wide.data();
        size_t k = 0;
        size_t i = pos;
        if (enc == LATIN1) {
            for (; i < end; ++i)
                w[k++] = (wchar_t)p[i];
        } else {
            while (i < end) {
                if (p[i] < 0x80) {
                    w[k++] = (wchar_t)p[i++];
                    continue;
                }
                unsigned cp;
                size_t len = utf8Seq(p + i, end - i, cp);
                // A broken sequence costs one U+FFFD and one byte; decoding picks up again at the
                // next byte.
                if (len == 0) {
                    w[k++] = replacementChar;
                    ++i;
                    continue;
                }
                i += len;
#if WCHAR_MAX <= 0xFFFF
                if (cp >= 0x10000) {
                    cp -= 0x10000;
                    w[k++] = (wchar_t)(0xD800 + (cp >> 10));
                    w[k++] = (wchar_t)(0xDC00 + (cp & 0x3FF));
                    continue;
                }
#endif
                w[k++] = (wchar_t)cp;
            }
        }
        // The line end is skipped: a CR followed by LF uses up both, while a lone CR or LF uses up
        // one byte.
        pos = end;
        if (pos < n) {
            if (p[pos++] == '\r' && pos < n && p[pos] == '\n')
                ++pos;
        }
        line.assign(w, k);
        return true;
    }

    std::wstring& out = buf;
    out.clear();
    const size_t unit = (enc == UTF16LE || enc == UTF16BE) ? 2 : 4;
    const bool little = enc == UTF16LE || enc == UTF32LE;
    auto unitAt = [&](size_t at) -> unsigned {
        if (unit == 2)
            return little ? (unsigned)(p[at] | (p[at + 1] << 8)) : (unsigned)((p[at] << 8) | p[at + 1]);
        return little ? ((unsigned)p[at] | ((unsigned)p[at + 1] << 8) | ((unsigned)p[at + 2] << 16) |
                         ((unsigned)p[at + 3] << 24))
                      : (((unsigned)p[at] << 24) | ((unsigned)p[at + 1] << 16) |
                         ((unsigned)p[at + 2] << 8) | (unsigned)p[at + 3]);
    };
    while (pos < n) {
        // One or more bytes left that cannot fill a whole unit become a single U+FFFD, and the
        // text ends there.
        if (n - pos < unit) { // a cut-off last unit
            out += replacementChar;
            pos = n;
            break;
        }
        unsigned u = unitAt(pos);
        pos += unit;
        if (u == '\n') {
            break;
        }
        if (u == '\r') {
            // A CR unit followed by an LF unit counts as one line end.
            if (pos + unit <= n && unitAt(pos) == '\n')
                pos += unit;
            break;
        }
        // A high surrogate followed by a low one gives one code point. Otherwise it becomes U+FFFD
        // and the next unit is left to be read on its own. A lone low surrogate reaches
        // putCodePoint, which also replaces it.
        if (unit == 2 && u >= 0xD800 && u <= 0xDBFF) {
            if (pos + 2 <= n) {
                unsigned low = unitAt(pos);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    pos += 2;
                    putCodePoint(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                    continue;
                }
            }
            out += replacementChar;
            continue;
        }
        // UTF-32 values above U+10FFFF or in the surrogate range become U+FFFD inside
        // putCodePoint.
        putCodePoint(out, u);
    }
    line.assign(out.data(), out.size());
    return true;
}
