/*
 * Keeps a card's column texts in one string. Each text is stored as a four-byte length in the
 * machine's byte order, followed by its bytes. pack builds that string, and unpack and text walk
 * it from the start.
 */
#include "address/data/vcard_card.h"

#include <cstdint>
#include <algorithm>
#include <cstring>

void agdVcardCard::pack(const Texts& texts)
{
    size_t size = 0;
    for (const std::string& t : texts)
        size += 4 + t.size();
    packed.clear();
    packed.reserve(size);
    for (const std::string& t : texts) {
        const uint32_t n = (uint32_t)t.size();
        packed.append(reinterpret_cast<const char*>(&n), 4);
        packed += t;
    }
}

void agdVcardCard::unpack(Texts& texts) const
{
    size_t pos = 0;
    for (int i = 0; i < agdAddressColumns; ++i) {
        uint32_t n = 0;
        if (pos + 4 <= packed.size())
            std::memcpy(&n, packed.data() + pos, 4);
        pos += 4;
        // A short or empty packed string gives empty texts: the start is clamped to the end, and
        // assign takes no more than what remains.
        texts[i].assign(packed, std::min(pos, packed.size()), n);
        pos += n;
    }
}

std::string agdVcardCard::text(int column) const
{
    size_t pos = 0;
    for (int i = 0; i < agdAddressColumns && pos + 4 <= packed.size(); ++i) {
        uint32_t n = 0;
        std::memcpy(&n, packed.data() + pos, 4);
        pos += 4;
        // A column outside 0 .. agdAddressColumns - 1 reaches the end of the loop and gives an
        // empty string.
        if (i == column)
            return packed.substr(pos, n);
        pos += n;
    }
    return std::string();
}
