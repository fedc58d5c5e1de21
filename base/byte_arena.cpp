#include "base/byte_arena.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

const size_t firstBlock = size_t(1) << 20;
const size_t largestBlock = size_t(32) << 20;

} // namespace

const char* agdByteArena::add(const char* p, size_t n)
{
    if (n == 0)
        return "";
    char* at = room(n);
    std::memcpy(at, p, n);
    return at;
}

char* agdByteArena::room(size_t n)
{
    static char none[1] = {0};
    if (n == 0)
        return none;
    if (n > free) {
        // Each block twice the last, up to the largest size; a longer text gets a block
        // of its own size.
        const size_t last = blocks.empty() ? firstBlock / 2 : blocks.back().size();
        const size_t size = std::max(n, std::min(last * 2, largestBlock));
        agdBigBuffer block;
        if (!block.allocate(size))
            throw std::bad_alloc();
        blocks.push_back(std::move(block));
        free = size;
    }
    agdBigBuffer& b = blocks.back();
    char* at = b.data() + (b.size() - free);
    free -= n;
    total += n;
    return at;
}

void agdByteArena::clear()
{
    blocks.clear();
    free = 0;
    total = 0;
}
