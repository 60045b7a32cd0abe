// The searches for the y of a horizontal stick, on sampled phase amounts
// whose kink or step lies at a known y: the phase amount of the pair
// e^(3y) + 2 max(0, y0 - y) (third differences change sign at the kink), a
// species amount chosen by its first change, and a step in a species
// amount for the widening window and its bisection.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "frame/command_state.h"
#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "mapping/isopleth/fake_diagram.h"
#include "mapping/isopleth/isopleth_test_support.h"
#include "mapping/isopleth/stick_searches.h"
#include "minimiser/calculation_entry.h"

namespace kv::test {
namespace {

double kinked(double y, double y0) { return std::exp(3.0 * y) + 2.0 * std::max(0.0, y0 - y); }

// The amount of the second species of phase 1 at the fake's point.
std::function<double(double)> second_species;
void two_species_calculation() {
    fake_calculation();
    if (second_species) active_system().SPECIES_AMOUNT(2) = second_species(fake_diagram().calls.back().y);
}

class StickSearches : public IsoplethTest {
protected:
    void TearDown() override {
        second_species = nullptr;
        set_calculation_entry(run_calculation_entry);
        IsoplethTest::TearDown();
    }
    /// The Pb-Sn isopleth with phase 1 present everywhere, its first
    /// species holding FIRST(y) mol and its second SECOND(y) (none: 0).
    void sampled(std::function<double(double)> first, std::function<double(double)> second = nullptr) {
        pbsn_isopleth();
        FakeDiagram d;
        d.phases = [](double, double) { return std::vector<int>{1}; };
        d.amounts = [first](double, double y) { return std::vector<double>{first(y), 0.0, 0.0}; };
        use_fake_diagram(std::move(d));
        second_species = std::move(second);
        set_calculation_entry(two_species_calculation);
    }
    static int calls() { return static_cast<int>(fake_diagram().calls.size()); }
    static double lowest_sample() {
        double y = 10.0;
        for (const FakeCall& c : fake_diagram().calls) y = std::min(y, c.y);
        return y;
    }
};

TEST_F(StickSearches, OneSampleReadsThePhasesSpecies) {
    sampled([](double y) { return 0.25 + y; }, [](double) { return 0.5; });
    std::int32_t n = -1;
    std::vector<double> a(100, -1.0);
    double total = -1.0;
    ASSERT_TRUE(COMPUTE_SPEC3(0.3, 0.5, 1, n, a.data(), total));
    EXPECT_EQ(n, 2);
    EXPECT_NEAR(a[0], 0.75, 1e-12);
    EXPECT_NEAR(a[1], 0.5, 1e-12);
    EXPECT_NEAR(total, 1.25, 1e-12);
    EXPECT_EQ(a[2], -1.0);
    // A phase outside the active state: nothing computed.
    const int before = calls();
    EXPECT_FALSE(COMPUTE_SPEC(0.3, 0.5, 4, n, a.data()));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(calls(), before);
}

// The pair's table: the result against the kink y0 (the refined window's
// point c + 2 lies within 0.0015 above it), and the ends without a kink.
TEST_F(StickSearches, ThePhaseAmountsKink) {
    struct Case {
        const char* what;
        std::function<double(double)> u;
        double ylimit;
        int status;
        double result;
        int samples;  // -1: not checked
    };
    const std::vector<Case> cases = {
        {"kink at 0.437", [](double y) { return kinked(y, 0.437); }, 0.0, STICK_Y_FOUND, 0.438125, -1},
        {"kink at 0.55", [](double y) { return kinked(y, 0.55); }, 0.0, STICK_Y_FOUND, 0.550625, -1},
        {"equal amounts at the first two points", [](double) { return 1.0; }, 0.0, STICK_Y_NOT_FOUND, 0.0, 7},
        {"ylimit above ystart", [](double y) { return kinked(y, 0.3); }, 0.85, STICK_Y_NOT_FOUND, 0.0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sampled(c.u);
        std::int32_t n = 0, status = -1;
        double ystart = 0.8, result = -1.0;
        NEWISOHORSTICKT3(1, n, 0.4, ystart, c.ylimit, result, status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(n, 2);
        EXPECT_NEAR(result, c.result, 1e-9);
        if (c.samples >= 0) {
            EXPECT_EQ(calls(), c.samples);
        }
        if (c.status == STICK_Y_FOUND) {
            const double y0 = c.result > 0.5 ? 0.55 : 0.437;
            EXPECT_GT(result, y0);
            EXPECT_LT(result - y0, 0.0015);
            // ystart is the refined window's first point, c + 1 steps of
            // 0.000625 above the result for c = 1, 2 or 3.
            const double k = (ystart - result) / 0.000625;
            EXPECT_NEAR(k, std::round(k), 1e-6);
            EXPECT_GE(std::round(k), 2.0);
            EXPECT_LE(std::round(k), 4.0);
            EXPECT_GE(lowest_sample(), c.ylimit);
        }
        for (const FakeCall& call : fake_diagram().calls) EXPECT_NEAR(call.x, 0.4, 1e-12);
    }
}

// NEWISOHORSTICKT2 follows the species whose amount changes most over the
// first step (twice the other's kink function: the same sign changes), the
// first of equal changes.
TEST_F(StickSearches, TheSpeciesThatChangesMost) {
    struct Case {
        const char* what;
        std::function<double(double)> second;
        double result;
    };
    const std::vector<Case> cases = {
        {"the second changes most", [](double y) { return 2.0 * kinked(y, 0.437); }, 0.438125},
        {"equal changes: the first", [](double y) { return kinked(y, 0.437) + 5.0; }, 0.550625},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sampled([](double y) { return kinked(y, 0.55); }, c.second);
        std::int32_t n = 0, status = -1;
        double ystart = 0.8, result = -1.0;
        NEWISOHORSTICKT2(1, n, 0.4, ystart, 0.0, result, status);
        EXPECT_EQ(status, STICK_Y_FOUND);
        EXPECT_NEAR(result, c.result, 1e-9);
    }
}

// The widening window finds a step of the first species' amount at y0 and
// bisects it to an upper bracket point less than 0.002 above; ylimit
// clamps the window, no sample lies below it, and a window that reaches it
// without a steep middle ends with status 1.
TEST_F(StickSearches, TheWideningWindow) {
    const double y0 = 0.5003;
    struct Case {
        const char* what;
        double ylimit;
        bool step;
        int status;
    };
    const std::vector<Case> cases = {
        {"step, no limit", 0.0, true, STICK_Y_FOUND},
        {"step, window clamped at 0.3", 0.3, true, STICK_Y_FOUND},
        {"limit above the step", 0.6, true, STICK_Y_NOT_FOUND},
        {"no change at all", 0.0, false, STICK_Y_NOT_FOUND},
        {"ylimit above ystart", 0.85, true, STICK_Y_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool step = c.step;
        sampled([step, y0](double y) { return step && y > y0 ? 1.0 : 0.0; }, [](double) { return 0.2; });
        std::int32_t n = 0, status = -1;
        double result = -1.0;
        NEWISOHORSTICKT(1, n, 0.4, 0.8, c.ylimit, result, status);
        EXPECT_EQ(status, c.status);
        if (c.status == STICK_Y_FOUND) {
            EXPECT_GT(result, y0);
            EXPECT_LT(result - y0, 0.002);
        } else {
            EXPECT_EQ(result, 0.0);
        }
        if (c.ylimit > 0.0 && c.ylimit < 0.8) {
            // The clamped window's last point is ylimit itself.
            EXPECT_NEAR(lowest_sample(), c.ylimit, 1e-12);
        }
        if (!c.step) {
            EXPECT_NEAR(lowest_sample(), 0.0, 1e-12);
        }
    }
}

// More than 100 species in the active phase: status 2 before any sample,
// for all three searches.
TEST_F(StickSearches, TooManySpecies) {
    sampled([](double) { return 1.0; });
    active_system().PHASE_SPECIES_COUNT(1) = 101;
    for (int search = 1; search <= 3; ++search) {
        SCOPED_TRACE(search);
        std::int32_t n = 2, status = -1;
        double ystart = 0.8, result = -1.0;
        if (search == 1) NEWISOHORSTICKT(1, n, 0.4, ystart, 0.0, result, status);
        if (search == 2) NEWISOHORSTICKT2(1, n, 0.4, ystart, 0.0, result, status);
        if (search == 3) NEWISOHORSTICKT3(1, n, 0.4, ystart, 0.0, result, status);
        EXPECT_EQ(status, STICK_TOO_MANY_SPECIES);
        EXPECT_EQ(n, 101);
        EXPECT_EQ(result, 0.0);
        EXPECT_EQ(calls(), 0);
    }
    active_system().PHASE_SPECIES_COUNT(1) = 2;
}

}  // namespace
}  // namespace kv::test
