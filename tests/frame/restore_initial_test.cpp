// restore_initial gives a table its first state and writes no page that
// already holds it: the pages left as they were are made read-only, so a
// write to one of them ends the test.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <new>
#include <vector>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

namespace kv {
namespace {

constexpr std::size_t PAGE = 4096;

/// About five pages of numbers and texts whose first state is not zero.
struct Table {
    Array1<double, 1500> VALUE{};
    Array1<FText<20>, 400> NAME{};
    std::int32_t COUNT = 0;
    constexpr Table() { VALUE.fill(999.0); }
};

TEST(RestoreInitial, WritesOnlyThePagesThatDiffer) {
    static constexpr Table INITIAL{};
    const struct {
        std::size_t offset;             // of the table from a page start
        std::vector<std::size_t> values;  // elements of VALUE changed
        bool name, count;               // NAME(3) and COUNT changed
    } cases[] = {
        {0, {}, false, false},           // nothing to write
        {0, {1, 700}, false, true},      // the first page and two others
        {1000, {1500}, true, false},     // pages cut by the table's ends
        {3000, {1, 2, 3, 1200}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        const std::size_t pages = (c.offset + sizeof(Table)) / PAGE + 1;
        void* block = mmap(nullptr, pages * PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(block, MAP_FAILED);
        auto* base = static_cast<unsigned char*>(block);
        Table* t = new (base + c.offset) Table();
        for (std::size_t i : c.values) t->VALUE(i) = -1.0 * static_cast<double>(i);
        if (c.name) t->NAME(3) = "Pb<LIQUID>";
        if (c.count) t->COUNT = 7;

        // The pages that hold the first state already may no longer be written.
        std::vector<bool> changed(pages, false);
        const auto* now = reinterpret_cast<const unsigned char*>(t);
        const auto* first = reinterpret_cast<const unsigned char*>(&INITIAL);
        for (std::size_t k = 0; k < sizeof(Table); ++k)
            if (now[k] != first[k]) changed[(c.offset + k) / PAGE] = true;
        for (std::size_t p = 0; p < pages; ++p) {
            if (changed[p]) continue;
            ASSERT_EQ(mprotect(base + p * PAGE, PAGE, PROT_READ), 0);
        }

        restore_initial(*t, INITIAL);
        EXPECT_EQ(std::memcmp(t, &INITIAL, sizeof(Table)), 0);
        EXPECT_EQ(t->VALUE(1), 999.0);
        EXPECT_EQ(t->VALUE(1500), 999.0);
        EXPECT_TRUE(t->NAME(3).is_blank());
        EXPECT_EQ(t->COUNT, 0);
        munmap(block, pages * PAGE);
    }
}

}  // namespace
}  // namespace kv
