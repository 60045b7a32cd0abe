// The block of zero pages: a copy writes each page of the source that holds
// a byte other than zero, wherever in the page that byte lies.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/zero_pages.h"

using namespace kv;

TEST(ZeroPages, ACopyTakesEveryPageWithAByteWrittenAnywhereInIt) {
    // Three pages and a tail shorter than a cache line: one byte written at
    // the start, inside, at the end of a line of words and at the end of
    // each page, and in the tail.
    constexpr std::size_t PAGE = 4096, BYTES = 3 * PAGE + 37;
    for (const std::size_t at : {std::size_t{0}, std::size_t{63}, std::size_t{64}, std::size_t{1000}, PAGE - 1, PAGE,
                                 2 * PAGE + 4095, 3 * PAGE, BYTES - 1}) {
        SCOPED_TRACE(at);
        void* source = zero_pages_take(BYTES);
        void* target = zero_pages_take(BYTES);
        ASSERT_NE(source, nullptr);
        ASSERT_NE(target, nullptr);
        static_cast<unsigned char*>(source)[at] = 0x80;
        zero_pages_copy(target, source, BYTES);
        EXPECT_EQ(std::memcmp(target, source, BYTES), 0);
        zero_pages_give(source, BYTES);
        zero_pages_give(target, BYTES);
    }
}

TEST(ZeroPages, ACopyLeavesThePagesOfZerosAsTheyWere) {
    // A page of zeros in the source is not written: the target keeps what
    // it held there (the block given is all zeros only when fresh).
    constexpr std::size_t PAGE = 4096, BYTES = 2 * PAGE;
    std::vector<unsigned char> source(BYTES, 0), target(BYTES, 7);
    source[PAGE + 5] = 1;
    zero_pages_copy(target.data(), source.data(), BYTES);
    EXPECT_EQ(target[0], 7);
    EXPECT_EQ(target[PAGE - 1], 7);
    EXPECT_EQ(target[PAGE + 5], 1);
    EXPECT_EQ(target[PAGE], 0);
}
