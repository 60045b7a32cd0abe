// What the tests of the liquidus projection share: a calculation test in a
// fresh working folder with the plot state reset and the projection's
// module data cleared, and a bisection for the closed-form temperatures of
// the hand-made ternary systems.
#pragma once

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frame/folder_test_support.h"
#include "mapping/liquidus/liquidus_valleys.h"
#include "minimiser/calculation_fixture.h"
#include "platform/filesystem.h"
#include "plot/device_state.h"
#include "plot/graphics_input.h"

namespace kv::test {

/// A calculation test run in its own temporary folder (FOLDER_), with no
/// plot device, fresh plot settings and MOD_ITR16 reset before and after.
class ProjectionFolderTest : public CalculationTest {
protected:
    void SetUp() override {
        CalculationTest::SetUp();
        fresh_.emplace("kv_projection");
        ASSERT_TRUE(fresh_->entered());
        folder_ = fresh_->path();
        reset_plot();
        reset_mod_itr16();
    }
    void TearDown() override {
        reset_plot();
        reset_mod_itr16();
        fresh_.reset();
        CalculationTest::TearDown();
    }
    static void reset_plot() {
        device_state() = DEVICE_STATE{};
        device_state().SCREEN_DEVICE = -1;
        device_state().HARDCOPY_DEVICE = -1;
        mod_graphics() = MOD_GRAPHICS{};
        set_keyboard_terminal_check(nullptr);
    }

    std::optional<FreshFolder> fresh_;
    std::filesystem::path folder_;
};

/// One record of a projection data file: its code, the temperature (none
/// for "l" and "r"), the numbers (fractions three a group, then the Gibbs
/// energies) and the texts (phase names, a label).
struct ProjectionRecord {
    char code = '?';
    double t = 0.0;
    std::vector<double> values;
    std::vector<std::string> names;
    double x(std::size_t group = 0) const { return values[3 * group]; }
    double y(std::size_t group = 0) const { return values[3 * group + 1]; }
};

inline ProjectionRecord parse_projection_record(const std::string& line) {
    ProjectionRecord r;
    r.code = line.empty() ? '?' : line[0];
    std::istringstream in(line.substr(std::min<std::size_t>(1, line.size())));
    if (r.code != 'l' && r.code != 'r') in >> r.t;
    for (std::string w; in >> w;) {
        char* end = nullptr;
        const double v = std::strtod(w.c_str(), &end);
        if (end == w.c_str() + w.size())
            r.values.push_back(v);
        else
            r.names.push_back(w);
    }
    return r;
}

/// The root of F between LO and HI (a sign change) by bisection.
template <typename F>
double bisect_root(F f, double lo, double hi) {
    const bool rising = f(hi) > f(lo);
    for (int k = 0; k < 200; ++k) {
        const double m = 0.5 * (lo + hi);
        (f(m) > 0.0) == rising ? hi = m : lo = m;
    }
    return 0.5 * (lo + hi);
}

}  // namespace kv::test
