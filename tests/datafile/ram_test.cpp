// Relative atomic masses by symbol.
#include <gtest/gtest.h>

#include "datafile/ram.h"

using namespace kv;

// Characters after the first two do not matter, so Sn<LIQUID> gives the mass of Sn, and a trailing
// blank is ignored. An unknown, blank or empty symbol gives -1.0, which callers can tell from a
// mass.
TEST(RelativeAtomicMass, SymbolsCompareExactlyWithCase) {
    struct Case { const char* symbol; double want; };
    const Case cases[] = {
        {"Fe", 55.845}, {"O", 15.9994}, {"O ", 15.9994}, {"Zy", 0.00054858026}, {"Lr", 262.0},
        {"H", 1.00794}, {"Sn<LIQUID>", 118.71}, {"Pb", 207.2},
        {"Xx", -1.0}, {"FE", -1.0}, {"fe", -1.0}, {"", -1.0}, {"  ", -1.0},
        {"eL", -1.0},  // straddles He and Li: no symbol
        {"Os", 190.23}, {"U", 238.02891},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(RAM(c.symbol), c.want);
    }
}
