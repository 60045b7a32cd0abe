// The page tests of the isopleth mapper's frames and replots: a fresh plot
// state recording into a metafile, the Pb-Sn-Bi components, the results
// listing and the screen captured, the clock fixed at 09:05:07 on
// 5 March 2027, and the metafile's labels, rules and records looked up.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "frame/file_units.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "mapping/diagram_test_support.h"
#include "mapping/isopleth/mapping_state.h"
#include "minimiser/phase_set_constraints.h"
#include "modules/calculation/module_state.h"
#include "platform/clock.h"
#include "plot/plot_test_support.h"

namespace kv::test {

class DiagramPageTest : public PlotTest {
protected:
    static constexpr int RESULTS_UNIT = 61;

    void SetUp() override {
        PlotTest::SetUp();
        if (HasFatalFailure()) return;
        reset_states();
        fix_local_time_for_tests(&NOW);
        module_state().SECOND_FILE_NAME = "pbsnbi.mpi";
        file_name_tables().LOG_FILE_NAME = "kv12.log";
        calculation_conditions().RESULTS_FILE_NAME = "run7.mpr";
        SYSTEM_DEFINITION& sd = system_definition();
        sd.NUMBER_OF_COMPONENTS = 3;
        sd.COMPONENT_MASS[0] = UNDEFINED_MARK;  // amounts, not masses
        const char* names[] = {"Pb", "Sn", "Bi"};
        for (std::size_t c = 1; c <= 3; ++c) {
            sd.COMPONENT_NAME(c) = names[c - 1];
            sd.COMPONENT_CLASS(c) = 1;
        }
        SET_PRESSURE(1.0e5);
        SET_TEMPERATURE(400.0);
        shared_units().RESULTS_UNIT = RESULTS_UNIT;
        unit_capture_begin(RESULTS_UNIT);
        unit_capture_begin(SCREEN);
        start_metafile();
    }
    void TearDown() override {
        unit_test_hooks_clear();
        shared_units().RESULTS_UNIT = 0;
        fix_local_time_for_tests(nullptr);
        unit_settings() = UNIT_SETTINGS{};
        reset_states();
        file_name_tables().LOG_FILE_NAME = "";
        PlotTest::TearDown();
    }
    static void reset_states() {
        reset_system_definition();
        reset_active_system();
        reset_calculation_conditions();
        module_state() = MODULE_STATE{};
        reset_isopleth_mapping();
        user_variables() = USER_VARIABLES{};
        liquidus_phase_sets() = LIQUIDUS_PHASE_SETS{};
    }
    std::vector<MetafileRecord> records() {
        const std::vector<MetafileRecord> r = metafile_records(metafile_lines());
        std::filesystem::remove(dir / "metafile.txt");
        start_metafile();
        return r;
    }
    /// The one LABEL of TEXT in R: at (X, Y), in character size SIZE when given.
    static void expect_label(const std::vector<MetafileRecord>& r, std::string_view text, double x, double y,
                             double size = -1.0) {
        const std::vector<MetafileRecord> found = labels_with_text(r, text);
        ASSERT_EQ(found.size(), 1u) << text;
        EXPECT_NEAR(found[0].values.at(0), x, 1e-4) << text;
        EXPECT_NEAR(found[0].values.at(1), y, 1e-4) << text;
        if (size >= 0.0) {
            EXPECT_NEAR(found[0].values.at(2), size, 1e-6) << text;
        }
    }
    /// R has a POSITN at (X0, Y) followed by a JOIN to (X1, Y).
    static bool has_rule(const std::vector<MetafileRecord>& r, double x0, double x1, double y) {
        for (std::size_t k = 0; k + 1 < r.size(); ++k)
            if (r[k].keyword == "POSITN" && r[k + 1].keyword == "JOIN" && std::abs(r[k].values.at(0) - x0) < 1e-4 &&
                std::abs(r[k].values.at(1) - y) < 1e-4 && std::abs(r[k + 1].values.at(0) - x1) < 1e-4 &&
                std::abs(r[k + 1].values.at(1) - y) < 1e-4)
                return true;
        return false;
    }
    static std::vector<MetafileRecord> of(const std::vector<MetafileRecord>& r, std::string_view keyword) {
        std::vector<MetafileRecord> found;
        for (const MetafileRecord& x : r)
            if (x.keyword == keyword) found.push_back(x);
        return found;
    }
    static std::vector<std::string> keywords(const std::vector<MetafileRecord>& r) {
        std::vector<std::string> k;
        for (const MetafileRecord& x : r) k.push_back(x.keyword);
        return k;
    }

    /// The labels of R with TEXT: one of them at (X, Y).
    static bool has_label(const std::vector<MetafileRecord>& r, std::string_view text, double x, double y) {
        for (const MetafileRecord& l : labels_with_text(r, text))
            if (std::abs(l.values.at(0) - x) < 1e-4 && std::abs(l.values.at(1) - y) < 1e-4) return true;
        return false;
    }

    static constexpr LocalDateTime NOW{2027, 3, 5, 9, 5, 7};
};

}  // namespace kv::test
