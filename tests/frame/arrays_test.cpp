// The 1-based arrays: element order in memory.
#include <gtest/gtest.h>

#include "frame/arrays.h"

using namespace kv;

TEST(Arrays, ThreeIndicesRunColumnMajor) {
    Array3<int, 2, 3, 4> a;
    int next = 0;
    for (std::size_t k = 1; k <= 4; ++k)
        for (std::size_t j = 1; j <= 3; ++j)
            for (std::size_t i = 1; i <= 2; ++i) a(i, j, k) = next++;
    for (int p = 0; p < 24; ++p) EXPECT_EQ(a.data()[p], p);
    EXPECT_EQ(a(2, 3, 4), 23);
    EXPECT_EQ(a(1, 1, 2), 6);
}
