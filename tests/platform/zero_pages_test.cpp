#include "platform/zero_pages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstddef>
#include <vector>

namespace kv {
namespace {

constexpr std::size_t PAGE = 4096;

bool all_zero(const unsigned char* p, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k)
        if (p[k] != 0) return false;
    return true;
}

bool resident(const unsigned char* page) {
    unsigned char v = 0;
    return mincore(const_cast<unsigned char*>(page), PAGE, &v) == 0 && (v & 1) != 0;
}

// A block whose size ends inside a page; pages written at the front, one in
// the middle and the last (its last byte), one page only read.
TEST(ZeroPagesTest, ClearZeroesEveryByteAndKeepsTheWrittenPages) {
    struct Case {
        std::size_t pages;
        std::size_t tail;  // bytes of a last, partial page
    };
    for (const Case c : {Case{1, 0}, Case{9, 100}, Case{5000, 8}}) {
        const std::size_t bytes = c.pages * PAGE + c.tail;
        auto* block = static_cast<unsigned char*>(zero_pages_take(bytes));
        ASSERT_NE(block, nullptr);
        const std::vector<std::size_t> written = {0, c.pages / 2, bytes - 1};
        for (std::size_t at : written) block[at] = 0x5a;
        volatile unsigned char sink = 0;
        if (c.pages > 3) sink = sink + block[3 * PAGE + 7];  // read only
        zero_pages_clear(block, bytes);
        EXPECT_TRUE(all_zero(block, bytes)) << c.pages;
        for (std::size_t at : written) EXPECT_TRUE(resident(block + at / PAGE * PAGE)) << c.pages << " " << at;
        // The block is as good as new: written again and cleared again.
        block[bytes / 3] = 1;
        zero_pages_clear(block, bytes);
        EXPECT_TRUE(all_zero(block, bytes)) << c.pages;
        zero_pages_give(block, bytes);
    }
}

// Pages given back by the host (swapped out or dropped) read as zero too.
TEST(ZeroPagesTest, ClearOfPagesNotInMemoryLeavesZeros) {
    const std::size_t bytes = 64 * PAGE;
    auto* block = static_cast<unsigned char*>(zero_pages_take(bytes));
    ASSERT_NE(block, nullptr);
    for (std::size_t p = 0; p < 64; p += 2) block[p * PAGE + 1] = 7;
    ASSERT_EQ(madvise(block + 8 * PAGE, 8 * PAGE, MADV_DONTNEED), 0);
    zero_pages_clear(block, bytes);
    EXPECT_TRUE(all_zero(block, bytes));
    zero_pages_give(block, bytes);
}

}  // namespace
}  // namespace kv
