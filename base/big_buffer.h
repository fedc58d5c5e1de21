// agdBigBuffer, agdBigAllocator: memory for a whole file or a table of many rows, taken in
// huge pages where the system offers them.
#ifndef ZK_BASE_BIG_BUFFER_H
#define ZK_BASE_BIG_BUFFER_H

#include <cstddef>
#include <new>

// Fresh memory costs a page fault per page at its first use, and on virtual machines a
// fault can cost as much as copying a page many times over: reading 150 MB into fresh
// small pages took a second where reading it into memory already in use took 30 ms.
// Blocks of a megabyte and more are therefore asked for in huge pages (2 MB on x86-64)
// where the system offers them; everything else, and every system without them, gets
// ordinary memory. The contents of a new block are undefined.
class agdBigBuffer
{
public:
    agdBigBuffer() = default;
    ~agdBigBuffer() { release(); }
    agdBigBuffer(const agdBigBuffer&) = delete;
    agdBigBuffer& operator=(const agdBigBuffer&) = delete;
    agdBigBuffer(agdBigBuffer&& o) noexcept { swap(o); }
    agdBigBuffer& operator=(agdBigBuffer&& o) noexcept
    {
        if (this != &o) {
            release();
            swap(o);
        }
        return *this;
    }

    // Room for `n` bytes (what was held before is given back first); false, holding
    // nothing, when there is not that much memory.
    bool allocate(size_t n);
    void release();

    char* data() { return mem; }
    const char* data() const { return mem; }
    size_t size() const { return len; }

    // The raw blocks behind the buffer and the allocator.
    static void* take(size_t n);            // null when there is no memory
    static void give(void* p, size_t n);    // n as given to take

private:
    void swap(agdBigBuffer& o) noexcept
    {
        char* m = mem;
        size_t l = len;
        mem = o.mem;
        len = o.len;
        o.mem = m;
        o.len = l;
    }

    char* mem = nullptr;
    size_t len = 0;
};

// For std::vector of many rows: the rows' table in the same kind of memory.
template <class T>
struct agdBigAllocator
{
    using value_type = T;
    agdBigAllocator() = default;
    template <class U>
    agdBigAllocator(const agdBigAllocator<U>&) noexcept {}
    T* allocate(size_t n)
    {
        if (n > (size_t)-1 / sizeof(T))
            throw std::bad_alloc();
        void* p = agdBigBuffer::take(n * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept { agdBigBuffer::give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const agdBigAllocator<U>&) const noexcept { return true; }
    template <class U>
    bool operator!=(const agdBigAllocator<U>&) const noexcept { return false; }
};

#endif
