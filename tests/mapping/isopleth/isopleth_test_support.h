// Shared set-up of the isopleth mapper's tests: the mapping state reset,
// the diagram-point conversions registered as the shell registers them, the
// composition groups and the stored range of an isopleth written into the
// conditions, the Pb-Sn isopleth of the mapper's checks (groups 'Pb' and
// 'Sn', 50 steps, 400 to 650 K at 1e5 Pa, x = x(Sn)) and the output of a
// routine captured from the results listing and the screen.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "mapping/binary/binary_calculation_support.h"
#include "mapping/isopleth/diagram_points.h"
#include "mapping/isopleth/isopleth_setup.h"
#include "mapping/isopleth/mapping_state.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/phase_set_constraints.h"

namespace kv::test {

/// A composition group: its name and the amount of each component.
struct Group {
    std::string name;
    std::vector<double> amounts;
};

/// The text of the system data file that "Access" writes for 'Pb,Sn,Bi'
/// from the bundled pbsnbi.loa loaded by kv_load_database.
inline const std::string& pbsnbi_datafile() {
    static const std::string text = binary::example_datafile(
        "pbsnbi", "Pb-Sn-Bi test system", "access.mac",
        "Access\nDefine System 'Pb,Sn,Bi' Source PBSNBI Output_Data_File 'pbsnbi.mpi' Save\nWrite_Data_File\nReturn\nExit\n",
        "pbsnbi.mpi");
    return text;
}

class IsoplethTest : public CalculationTest {
protected:
    std::string screen_, results_;

    void SetUp() override {
        CalculationTest::SetUp();
        reset_isopleth_mapping();
        user_variables() = USER_VARIABLES{};
        liquidus_phase_sets() = LIQUIDUS_PHASE_SETS{};
        constrained_search() = CONSTRAINED_SEARCH{};
        set_xy_to_quantities(set_diagram_point_conditions);
        set_quantities_to_xy(read_diagram_point);
    }
    void TearDown() override {
        unit_test_hooks_clear();
        set_xy_to_quantities(nullptr);
        set_quantities_to_xy(nullptr);
        constrained_search() = CONSTRAINED_SEARCH{};
        liquidus_phase_sets() = LIQUIDUS_PHASE_SETS{};
        calculation_conditions().NUMBER_OF_EQUILIBRIUM_SETTINGS = 0;
        CalculationTest::TearDown();
    }

    /// The groups G, the start and end group of the composition range and
    /// its number of steps.
    static void define_groups(const std::vector<Group>& groups, int start = 1, int end = 2, int steps = 50) {
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.NUMBER_OF_GROUPS = static_cast<int>(groups.size());
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const int k = static_cast<int>(g) + 1;
            c.GROUP_NAME(static_cast<std::size_t>(k)) = groups[g].name;
            for (std::size_t i = 0; i < groups[g].amounts.size(); ++i)
                SET_GROUP_COMPOSITION(k, static_cast<int>(i) + 1, groups[g].amounts[i]);
        }
        c.START_GROUP = start;
        c.END_GROUP = end;
        c.NUMBER_OF_GROUP_STEPS = steps;
    }
    /// The stored range from START to END.
    static void stored_range(double start, double end) {
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.RANGE_START = start;
        c.RANGE_END = end;
        c.RANGE_POINT_COUNT = 1;
    }

    /// The Pb-Sn isopleth of the checks on the system data file FILE (under
    /// tests/) or TEXT, set up as its application does: stage 1 and 2.
    void pbsn_isopleth(double start = 400.0, double end = 650.0, const std::string& text = "") {
        if (text.empty()) load_system("minimiser/data/pbsn.mpi", start, {0.8, 0.2});
        else load_system_text(text, start, {0.8, 0.2});
        define_groups({{"Pb", {1.0, 0.0}}, {"Sn", {0.0, 1.0}}});
        stored_range(start, end);
        ASSERT_TRUE(NEWISOSETUP_X_T());
        std::int32_t ierr = -1;
        NEWISOSETUP(ierr);
        ASSERT_EQ(ierr, 0);
        INIT_ERROR();
    }

    /// A two-composition section of the Pb-Sn-Bi system at 400 K: the
    /// corners Pb (lower left), TOP and RIGHT (Bi and Sn, either way), a
    /// triangle (TRIANGLE 1) or a square, 20 steps; the stages STAGES; the
    /// fixture, or the data file TEXT.
    void pbsnbi_section(int triangle, const char* top = "Bi", const char* right = "Sn", int stages = 0,
                        const std::string& text = "") {
        if (text.empty()) load_system("minimiser/data/pbsnbi.mpi", 400.0, {0.4, 0.3, 0.3}, stages);
        else load_system_text(text, 400.0, {0.4, 0.3, 0.3}, stages);
        define_groups({{"Pb", {1.0, 0.0, 0.0}}, {"Sn", {0.0, 1.0, 0.0}}, {"Bi", {0.0, 0.0, 1.0}}});
        PUTCHR("GROUP_LOWER_LEFT", "Pb");
        PUTCHR("GROUP_TOP", top);
        PUTCHR("GROUP_LOWER_RIGHT", right);
        ISOPLETH_MAPPING& m = isopleth_mapping();
        m.axis_type(1) = m.axis_type(2) = AXIS_COMPOSITION;
        m.triangle_shape = triangle;
        m.dx = 0.05;
        std::int32_t ierr = -1;
        NEWISOSETUP(ierr);
        ASSERT_EQ(ierr, 0);
        INIT_ERROR();
    }

    /// Runs F with the results listing and the screen captured.
    void captured(const std::function<void()>& f) {
        unit_capture_begin(SCREEN);
        unit_capture_begin(CALCULATION_RESULTS_UNIT);
        f();
        results_ = unit_capture_end(CALCULATION_RESULTS_UNIT);
        screen_ = unit_capture_end(SCREEN);
    }

public:
    /// The lines of TEXT.
    static std::vector<std::string> lines_of(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    /// The four summary records of an edge scan last on the captured
    /// results listing (the two counts, both times not negative), and the
    /// statistics left at zero for the steps that follow.
    void expect_summary(int unconstrained, int constrained) {
        const std::vector<std::string> lines = lines_of(results_);
        ASSERT_GE(lines.size(), 4u) << results_;
        const auto tail = lines.end() - 4;
        const auto value = [](const std::string& line, const std::string& text) {
            const std::size_t at = line.find(text);
            EXPECT_NE(at, std::string::npos) << line;
            return at == std::string::npos ? -1.0 : std::stod(line.substr(at + text.size()));
        };
        EXPECT_EQ(value(tail[0], "Number of ..."), unconstrained);
        EXPECT_GE(value(tail[1], "CPU time for unconstrained compute round edges"), 0.0);
        EXPECT_EQ(value(tail[2], "Number of ..."), constrained);
        EXPECT_GE(value(tail[3], "CPU time for constrained compute round edges"), 0.0);
        const ISOPLETH_MAPPING& m = isopleth_mapping();
        for (std::size_t k = 1; k <= 3; ++k) {
            EXPECT_EQ(m.calculation_count(k), 0);
            EXPECT_EQ(m.calculation_time(k), 0.0);
        }
    }

protected:
    /// The error-store entries as (code, count).
    static std::vector<std::pair<int, int>> entries() {
        std::vector<std::pair<int, int>> out;
        const ERROR_STORE& e = error_store();
        for (int i = 1; i <= e.ENTRY_COUNT; ++i) out.emplace_back(e.ENTRY_CODE(i), e.ENTRY_REPEATS(i));
        return out;
    }
};

}  // namespace kv::test
