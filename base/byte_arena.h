// agdByteArena: many small texts kept one after another in large blocks (the cells of a
// large address book), instead of one heap block each.
#ifndef ZK_BASE_BYTE_ARENA_H
#define ZK_BASE_BYTE_ARENA_H

#include "base/big_buffer.h"

#include <cstddef>
#include <vector>

// A text added stays where it is until the arena is cleared: rows may keep pointers to
// their texts while they are sorted and moved. Replacing a text means adding the new one;
// the old one stays as waste until the owner copies what it still uses into a new arena.
// Blocks grow from a megabyte to 32 MB and come in huge pages where the system offers
// them, so a book of 300,000 addresses costs a few dozen page faults, not tens of thousands.
class agdByteArena
{
public:
    agdByteArena() = default;
    agdByteArena(const agdByteArena&) = delete;
    agdByteArena& operator=(const agdByteArena&) = delete;
    agdByteArena(agdByteArena&&) noexcept = default;
    agdByteArena& operator=(agdByteArena&&) noexcept = default;

    // A copy of `n` bytes at `p`; never null (an empty text is ""). Throws std::bad_alloc
    // when there is no memory, as the heap does.
    const char* add(const char* p, size_t n);
    // Room for `n` bytes to be written in place (an empty request gives ""); the same
    // rules as add.
    char* room(size_t n);
    // Gives every block back: every pointer handed out is then invalid.
    void clear();
    // Bytes handed out since the last clear.
    size_t used() const { return total; }

private:
    std::vector<agdBigBuffer> blocks;
    size_t free = 0;    // bytes left at the end of the last block
    size_t total = 0;
};

#endif
