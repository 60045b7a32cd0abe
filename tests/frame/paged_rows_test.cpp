// PagedArray2 kept row by row: indexing, copies and fills as the column
// order, and the pages a few written rows make resident.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "frame/arrays.h"

namespace kv {
namespace {

constexpr std::size_t ROWS = 30000, COLS = 50;
using ByRows = PagedArray2<double, ROWS, COLS, PagedOrder::Rows>;
using ByColumns = PagedArray2<double, ROWS, COLS>;

/// Resident pages of the BYTES bytes at FIRST (whole pages around them).
std::size_t resident_pages(const void* first, std::size_t bytes) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const auto at = reinterpret_cast<std::uintptr_t>(first);
    const std::uintptr_t begin = at - at % page;
    const std::size_t n = (at + bytes - begin + page - 1) / page;
    std::vector<unsigned char> in(n);
    if (::mincore(reinterpret_cast<void*>(begin), n * page, in.data()) != 0) return n;
    std::size_t count = 0;
    for (unsigned char c : in) count += c & 1u;
    return count;
}

TEST(PagedRows, ElementsOfARowLieTogether) {
    auto a = std::make_unique<ByRows>();
    const double* first = &(*a)(1, 1);
    for (const auto& [i, j] : std::vector<std::pair<std::size_t, std::size_t>>{
             {1, 2}, {1, COLS}, {2, 1}, {7, 13}, {ROWS, COLS}})
        EXPECT_EQ(&(*a)(i, j) - first, static_cast<std::ptrdiff_t>((i - 1) * COLS + (j - 1)));
}

TEST(PagedRows, ReadsZeroUntilWrittenAndCopiesAndFillsAsTheColumnOrder) {
    auto a = std::make_unique<ByRows>();
    auto c = std::make_unique<ByColumns>();
    // The same writes to both orders give the same table.
    const std::vector<std::tuple<std::size_t, std::size_t, double>> writes = {
        {1, 1, 1.5}, {1, COLS, -2.0}, {2, 1, 3.25}, {ROWS, COLS, 7.0}, {12000, 17, -0.5}};
    for (const auto& [i, j, v] : writes) {
        (*a)(i, j) = v;
        (*c)(i, j) = v;
    }
    for (const auto& [i, j] : std::vector<std::pair<std::size_t, std::size_t>>{
             {1, 1}, {1, 2}, {1, COLS}, {2, 1}, {2, COLS}, {12000, 17}, {17, 12}, {ROWS, COLS}, {ROWS, 1}})
        EXPECT_EQ((*a)(i, j), (*c)(i, j)) << i << "," << j;
    ByRows b(*a);
    for (const auto& [i, j, v] : writes) EXPECT_EQ(b(i, j), v);
    a->fill(0.0);
    EXPECT_EQ((*a)(1, 1), 0.0);
    EXPECT_EQ((*a)(ROWS, COLS), 0.0);
    *a = b;
    EXPECT_EQ((*a)(12000, 17), -0.5);
    a->fill(2.0);
    EXPECT_EQ((*a)(29999, 3), 2.0);
    EXPECT_EQ(b(29999, 3), 0.0);
}

TEST(PagedRows, AFewFullRowsTouchAFewPagesNotOnePerColumn) {
    auto a = std::make_unique<ByRows>();
    auto c = std::make_unique<ByColumns>();
    for (std::size_t i = 1; i <= 10; ++i)
        for (std::size_t j = 1; j <= COLS; ++j) {
            (*a)(i, j) = static_cast<double>(i + j);
            (*c)(i, j) = static_cast<double>(i + j);
        }
    const std::size_t bytes = ROWS * COLS * sizeof(double);
    // 10 rows of 50 numbers are 4000 bytes: at most two pages by rows, a
    // page for each column by columns.
    EXPECT_LE(resident_pages(&(*a)(1, 1), bytes), 2u);
    EXPECT_GE(resident_pages(c->data(), bytes), COLS);
}

}  // namespace
}  // namespace kv
