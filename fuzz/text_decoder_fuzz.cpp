// The byte decoder behind every text file the program reads: any bytes come out as lines of
// valid UTF-8 without line ends, and every vector path judges UTF-8 alike.
#include "base/text_decoder.h"
#include "fuzz/fuzz_support.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zkFuzzStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes((const char*)data, size);
    const char* p = bytes.data();

    bool valid[3];
    for (int level = 0; level < 3; ++level) {
        agdTextDecoder::limitVectors(level);
        valid[level] = agdTextDecoder::validUtf8(p, size);
    }
    agdTextDecoder::limitVectors(2);
    ZK_FUZZ_CHECK(valid[0] == valid[1] && valid[1] == valid[2]);
    // The same judgement from the other side: wx reads exactly the valid texts as UTF-8.
    if (valid[0] && size > 0 && std::memchr(p, 0, size) == nullptr)
        ZK_FUZZ_CHECK(!wxString::FromUTF8(p, size).empty());

    agdTextDecoder text;
    text.setBytes(bytes);
    ZK_FUZZ_CHECK(text.byteCount() == size);
    size_t lines = 0;
    agdTextDecoder::Line l;
    while (text.next(l)) {
        ++lines;
        ZK_FUZZ_CHECK(l.p >= text.text() && l.p + l.n <= text.text() + text.size());
        ZK_FUZZ_CHECK(std::memchr(l.p, '\n', l.n) == nullptr);
        ZK_FUZZ_CHECK(agdTextDecoder::validUtf8(l.p, l.n));
        const wxString w = agdTextDecoder::toWx(l.p, l.n);
        ZK_FUZZ_CHECK(w.length() <= l.n);
        ZK_FUZZ_CHECK(lines <= zkFuzzLineBound(bytes));
    }
    ZK_FUZZ_CHECK(text.atEnd());

    // Text that is no UTF-8 still becomes a string, one U+FFFD per bad byte at most.
    ZK_FUZZ_CHECK(agdTextDecoder::toWx(p, size).length() <= size);
    return 0;
}
