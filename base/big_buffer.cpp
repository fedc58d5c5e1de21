#include "base/big_buffer.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#include <cstdint>
#endif

namespace {

#if defined(__linux__) && defined(MADV_HUGEPAGE)
const size_t hugePage = size_t(2) << 20;
// Smaller blocks come from the ordinary heap.
const size_t fromHuge = size_t(1) << 20;

size_t mapped(size_t n)
{
    return (n + hugePage - 1) / hugePage * hugePage;
}
#endif

} // namespace

void* agdBigBuffer::take(size_t n)
{
    if (n == 0)
        n = 1;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (n >= fromHuge) {
        const size_t want = mapped(n);
        // One huge page more than wanted, so that the block can start on a huge-page
        // boundary; the slack on both sides goes back at once.
        void* raw = mmap(nullptr, want + hugePage, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            return nullptr;
        const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
        const uintptr_t aligned = (start + hugePage - 1) / hugePage * hugePage;
        if (aligned > start)
            munmap(raw, aligned - start);
        const size_t tail = (start + want + hugePage) - (aligned + want);
        if (tail > 0)
            munmap(reinterpret_cast<void*>(aligned + want), tail);
        void* p = reinterpret_cast<void*>(aligned);
        madvise(p, want, MADV_HUGEPAGE);   // a hint: without huge pages it is ordinary memory
        return p;
    }
#endif
    return std::malloc(n);
}

void agdBigBuffer::give(void* p, size_t n)
{
    if (!p)
        return;
    if (n == 0)
        n = 1;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (n >= fromHuge) {
        munmap(p, mapped(n));
        return;
    }
#endif
    std::free(p);
}

bool agdBigBuffer::allocate(size_t n)
{
    release();
    void* p = take(n);
    if (!p)
        return false;
    mem = static_cast<char*>(p);
    len = n;
    return true;
}

void agdBigBuffer::release()
{
    give(mem, len);
    mem = nullptr;
    len = 0;
}
