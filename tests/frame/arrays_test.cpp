// The 1-based arrays: element order in memory.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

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

TEST(PagedArray2, IndexesAsArray2AndCopiesClearsAndKeepsItsLayout) {
    using Big = kv::PagedArray2<double, 3000, 500>;  // 12 MB: pages come as written
    auto a = std::make_unique<Big>();
    EXPECT_EQ((*a)(3000, 500), 0.0);
    (*a)(1, 1) = 1.5;
    (*a)(2, 3) = -2.0;
    (*a)(3000, 500) = 7.0;
    EXPECT_EQ(a->data()[2 * 3000 + 1], -2.0);  // column-major, leading dimension N
    Big b(*a);
    EXPECT_EQ(b(1, 1), 1.5);
    EXPECT_EQ(b(2, 3), -2.0);
    EXPECT_EQ(b(3000, 500), 7.0);
    EXPECT_EQ(b(1500, 250), 0.0);
    a->fill(0.0);
    EXPECT_EQ((*a)(1, 1), 0.0);
    EXPECT_EQ((*a)(3000, 500), 0.0);
    b(4, 4) = 3.0;
    *a = b;
    EXPECT_EQ((*a)(4, 4), 3.0);
    EXPECT_EQ((*a)(2, 3), -2.0);
    a->fill(2.0);
    EXPECT_EQ((*a)(1700, 400), 2.0);
    EXPECT_EQ(b(1700, 400), 0.0);
}

TEST(GrowArray1, ReadsUnwrittenElementsAsDefaultAndKeepsWrittenOnes) {
    kv::GrowArray1<kv::FText<8>, 40000> names;
    const auto& view = names;
    EXPECT_EQ(view(39999), kv::FText<8>());
    names(3) = "ABC";
    EXPECT_EQ(view(3), kv::FText<8>("ABC"));
    EXPECT_EQ(view(2), kv::FText<8>());
    EXPECT_EQ(view(4), kv::FText<8>());
    kv::GrowArray1<kv::FText<8>, 40000> copy = names;
    EXPECT_EQ(copy(3), kv::FText<8>("ABC"));
}

TEST(GrowArray1, ElementsKeepTheirAddressesAndValuesAcrossEveryPiece) {
    // Writes one past another across pieces of every size up to the
    // capacity, then forgets from the start, the middle and the end of a piece.
    constexpr std::size_t N = 1000;
    kv::GrowArray1<int, N> a;
    a.fill(-7);
    std::vector<int*> at(N + 1, nullptr);
    for (std::size_t i = 1; i <= N; ++i) {
        a(i) = static_cast<int>(i);
        at[i] = &a(i);
    }
    for (std::size_t i = 1; i <= N; ++i) {
        ASSERT_EQ(&a(i), at[i]) << i;
        ASSERT_EQ(std::as_const(a)(i), static_cast<int>(i)) << i;
    }
    constexpr std::size_t FROM[] = {1000, 514, 513, 300, 129, 66, 65, 64, 2};
    for (std::size_t from : FROM) {
        SCOPED_TRACE(from);
        kv::GrowArray1<int, N> b = a;
        b.clear_from(from);
        EXPECT_EQ(b.held(), from - 1);
        EXPECT_EQ(std::as_const(b)(from - 1), static_cast<int>(from - 1));
        EXPECT_EQ(std::as_const(b)(from), -7);
        EXPECT_EQ(b(N), -7);  // written again up to N: the forgotten ones read the fill value
        EXPECT_EQ(std::as_const(b)(from), -7);
        kv::GrowArray1<int, N> moved = std::move(b);
        EXPECT_EQ(std::as_const(moved)(from - 1), static_cast<int>(from - 1));
        EXPECT_EQ(moved.held(), N);
    }
    EXPECT_EQ(&a(1), at[1]);  // the copies took rooms of their own
}

TEST(GrowArray1, FillsLazilyKeepsAddressesAndForgetsFromAnElementOn) {
    kv::GrowArray1<double, 100000> a;
    a.fill(-1.5);
    EXPECT_EQ(std::as_const(a)(99999), -1.5);
    EXPECT_EQ(a.held(), 0u);
    double& first = a(1);
    first = 2.0;
    for (std::size_t i = 2; i <= 5000; ++i) a(i) = static_cast<double>(i);
    EXPECT_EQ(&first, &a(1));  // the room was taken at the first write
    EXPECT_EQ(first, 2.0);
    EXPECT_EQ(std::as_const(a)(5001), -1.5);
    EXPECT_EQ(a(6000), -1.5);  // written up to here: the gap reads the fill value
    EXPECT_EQ(a.held(), 6000u);
    a.clear_from(3);
    EXPECT_EQ(a.held(), 2u);
    EXPECT_EQ(std::as_const(a)(3), -1.5);
    EXPECT_EQ(std::as_const(a)(2), 2.0);
    kv::GrowArray1<double, 100000> b;
    b = a;
    EXPECT_EQ(std::as_const(b)(2), 2.0);
    EXPECT_EQ(std::as_const(b)(70000), -1.5);
    double& held = b(1);
    b(90000) = 4.0;
    EXPECT_EQ(&held, &b(1));  // a copy keeps its room too
    a.fill(0.0);
    EXPECT_EQ(std::as_const(a)(1), 0.0);
    EXPECT_EQ(std::as_const(b)(1), 2.0);
}
