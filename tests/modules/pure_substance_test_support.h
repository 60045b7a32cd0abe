// Shared set-up of the pure-substance tests: entries of the data set built
// in place, and the driver's state, menus and units made fresh.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/folder_test_support.h"
#include "frame/run_log.h"
#include "frame/unit_io.h"
#include "modules/pure_substance/pure_substance_data.h"
#include "modules/pure_substance/pure_substance_settings.h"

namespace kvtest {

/// One term: coefficient and power of T (100 for T ln T).
using Term = std::pair<double, float>;

/// Makes entry N of the data set one range from TLOW to THIGH with TERMS and no extra terms.
inline void set_entry(kv::PURE_SUBSTANCE_DATA& d, int n, const std::string& name, const std::vector<Term>& terms,
                      double tlow = 298.15, double thigh = 6000.0) {
    const auto nn = static_cast<std::size_t>(n);
    d.UNA_NAME(nn) = kv::FText<20>(name).str();
    d.UNA_EXTRA_CODE(nn) = kv::UNARY_EXTRA_NONE;
    d.UNA_NRANGE(nn) = 1;
    d.UNA_TLOW(1, nn) = tlow;
    d.UNA_THIGH(1, nn) = thigh;
    d.UNA_NTERM(1, nn) = static_cast<std::int32_t>(terms.size());
    for (std::size_t t = 1; t <= terms.size(); ++t) {
        d.UNA_COEF(1, t, nn) = terms[t - 1].first;
        d.UNA_POWER(1, t, nn) = terms[t - 1].second;
    }
    if (d.UNA_COUNT < n) d.UNA_COUNT = n;
}

/// The entry of the table example: G = -1000 + 10 T - 25 T ln T, 298.15 to 1000 K.
inline void set_solid(kv::PURE_SUBSTANCE_DATA& d, int n = 1) {
    set_entry(d, n, "SOLID", {{-1000.0, 0.0f}, {10.0, 1.0f}, {-25.0, 100.0f}}, 298.15, 1000.0);
}

/// Unit that stands for the run log in the tests (never handed out by FILE_OPEN here).
constexpr int TEST_LOG_UNIT = kv::MAX_UNIT;

/// A fresh current folder, a fresh unit table and command state, an empty
/// data set and the driver's settings at their start; the screen and the
/// run log captured in memory.
class PureSubstanceFolder : public kv::test::InFreshFolder {
protected:
    explicit PureSubstanceFolder(std::string stem) : InFreshFolder(std::move(stem)) {}
    void SetUp() override {
        InFreshFolder::SetUp();
        if (HasFatalFailure()) return;
        kv::reset_file_access_for_tests();
        kv::unit_test_hooks_clear();
        kv::reset_command_state();
        kv::command_state().CALC_MODULE_NUMBER = kv::PURE_SUBSTANCE_MODULE_NUMBER;
        kv::pure_substance_data() = kv::PURE_SUBSTANCE_DATA{};
        kv::pure_substance_settings() = kv::PURE_SUBSTANCE_SETTINGS{};
        kv::mod_trace().LOG_UNIT = TEST_LOG_UNIT;
        kv::unit_capture_begin(TEST_LOG_UNIT);
        kv::unit_capture_begin(kv::SCREEN);
    }
    void TearDown() override {
        kv::unit_test_hooks_clear();
        kv::mod_trace().LOG_UNIT = 0;
        kv::reset_file_access_for_tests();
        InFreshFolder::TearDown();
    }
};

}  // namespace kvtest
