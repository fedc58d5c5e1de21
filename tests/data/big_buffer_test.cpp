// Blocks for whole files and row tables: every byte usable, given back whole, and the
// allocator keeps a growing table's rows.
#include "base/big_buffer.h"
#include "base/byte_arena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(BigBuffer, EveryByteOfEverySizeIsUsable)
{
    // Both sides of the size where blocks come from huge pages, and sizes that are not a
    // multiple of a page.
    for (size_t n : {size_t(0), size_t(1), size_t(4097), (size_t(1) << 20) - 1, size_t(1) << 20,
                     (size_t(5) << 20) + 3}) {
        SCOPED_TRACE(n);
        agdBigBuffer b;
        ASSERT_TRUE(b.allocate(n));
        ASSERT_NE(b.data(), nullptr);
        EXPECT_EQ(b.size(), n);
        std::memset(b.data(), 0x5a, n);
        if (n) {
            EXPECT_EQ(b.data()[0], 0x5a);
            EXPECT_EQ(b.data()[n - 1], 0x5a);
        }
    }
}

TEST(BigBuffer, MovesHandOverTheBlockAndReleaseEmpties)
{
    agdBigBuffer a;
    ASSERT_TRUE(a.allocate(3 << 20));
    std::memcpy(a.data() + (2 << 20), "kept", 4);
    agdBigBuffer b(std::move(a));
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(std::string(b.data() + (2 << 20), 4), "kept");
    agdBigBuffer c;
    ASSERT_TRUE(c.allocate(10));
    c = std::move(b);
    EXPECT_EQ(c.size(), size_t(3) << 20);
    c.release();
    EXPECT_EQ(c.data(), nullptr);
    // A new allocation after a release, and one that replaces a held block.
    ASSERT_TRUE(c.allocate(2 << 20));
    ASSERT_TRUE(c.allocate(7));
    EXPECT_EQ(c.size(), 7u);
}

TEST(BigBuffer, AllocatorKeepsTheRowsOfAGrowingTable)
{
    struct Row
    {
        size_t offset;
        long data;
    };
    std::vector<Row, agdBigAllocator<Row>> rows;
    for (long i = 0; i < 300000; ++i)   // grows through both kinds of block
        rows.push_back(Row{(size_t)i * 3, i});
    for (long i = 0; i < 300000; i += 7919)
        EXPECT_EQ(rows[(size_t)i].data, i);
    EXPECT_EQ(rows.back().offset, size_t(299999) * 3);
    rows.clear();
    rows.shrink_to_fit();
}

TEST(ByteArena, TextsStayWhereTheyAreWhileMoreAreAdded)
{
    agdByteArena arena;
    std::vector<std::pair<const char*, std::string>> kept;
    // Small texts across several blocks, one larger than any block, empty ones.
    for (int i = 0; i < 200000; ++i) {
        const std::string text = i % 5000 == 0 ? std::string() : "Zeile " + std::to_string(i);
        kept.emplace_back(arena.add(text.data(), text.size()), text);
    }
    const std::string huge(40u << 20, 'x');
    const char* big = arena.add(huge.data(), huge.size());
    const char* after = arena.add("danach", 6);
    for (const auto& k : kept)
        ASSERT_EQ(std::string(k.first, k.second.size()), k.second);
    EXPECT_EQ(std::memcmp(big, huge.data(), huge.size()), 0);
    EXPECT_EQ(std::string(after, 6), "danach");
    arena.clear();
    EXPECT_EQ(arena.used(), 0u);
    EXPECT_EQ(std::string(arena.add("neu", 3), 3), "neu");
}
