// The set-up of the isopleth mapper and its diagram points: the Pb-Sn
// isopleth's steps and ranges, the composition-pressure axis kinds, the
// corner groups and cuts of two-composition sections, the conversions of a
// point into the conditions and back (by the linear interpolation between
// the corners, worked by hand), the classes of x and y, the zero-phase
// setting, the restore of the saved classes and the phase-type selection.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "frame/list_directed.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/system_totals.h"
#include "mapping/isopleth/isopleth_setup.h"
#include "mapping/isopleth/isopleth_test_support.h"
#include "mapping/isopleth/phase_types.h"

namespace kv::test {
namespace {

// Each test loads a small alloy system, defines named groups and a stored range, and runs the
// set-up in two stages. NEWISOSETUP_X_T, NEWISOSETUP_X_P or NEWTRISECT_SETUP fixes the axis kinds
// and steps; NEWISOSETUP then reads the corner compositions and works out the cuts. Only after
// both can XY_TO_QUANTITIES and QUANTITIES_TO_XY carry a point to the conditions and back. The
// results sit in shared global records such as isopleth_mapping() and calculation_conditions(), so
// cases in a loop reset or overwrite what an earlier case left there.
constexpr int PB = 1, SN = 2, BI = 3;
// One refused set-up writes this text once to the results listing and once to the screen, so the
// number of copies in results_ tells how many set-ups refused.
const std::string SETUP_FAIL = write_list({" ***FAIL, A VARIABLE IS UNDEFINED OR OUT OF RANGE"}) + "\n";

// The component number is the index itself, with no shift by one: slot 1 is Pb.
double amount(int i) { return system_definition().COMPONENT_AMOUNT[static_cast<std::size_t>(i)]; }

// The fixture adds one helper to the shared set-up. An ASSERT that fails inside the helper leaves
// only the helper, so the calling test runs on with its later checks.
class MappingSetUp : public IsoplethTest {
protected:
    /// The point (X, Y) into the conditions and back.
    static void expect_round_trip(double x, double y, double xc, double yc) {
        // This call must come first: the way back takes no x or y as input but reads the
        // conditions that this call stores. The expected xc and yc differ from x and y where the
        // point is moved off an edge or a cut.
        ASSERT_TRUE(XY_TO_QUANTITIES(x, y));
        double rx = 0.0, ry = 0.0, xcut = 0.0, ycut = 0.0;
        ASSERT_TRUE(QUANTITIES_TO_XY(rx, ry, xcut, ycut));
        EXPECT_NEAR(rx, xc, 1e-14);
        EXPECT_NEAR(ry, yc, 1e-14);
        // The cuts are handed back unchanged, hence the exact comparison here against the
        // tolerance of 1e-14 for the interpolated coordinates.
        EXPECT_EQ(xcut, isopleth_mapping().x_cut);
        EXPECT_EQ(ycut, isopleth_mapping().y_cut);
    }
};

TEST_F(MappingSetUp, ThePbSnIsoplethInEitherDirection) {
    // Both directions must give the same low and high ends of y; only the temperature at which the
    // calculation is left follows the direction.
    for (const auto& [start, end] : {std::pair{400.0, 650.0}, std::pair{650.0, 400.0}}) {
        SCOPED_TRACE(start);
        pbsn_isopleth(start, end);
        const ISOPLETH_MAPPING& m = isopleth_mapping();
        EXPECT_EQ(m.axis_type(1), AXIS_COMPOSITION);
        EXPECT_EQ(m.axis_type(2), AXIS_TEMPERATURE);
        EXPECT_DOUBLE_EQ(m.dx, 0.02);
        // Steps are shares of an axis that runs from 0 to 1: 0.025 of the 250 K range is 6.25 K.
        EXPECT_DOUBLE_EQ(m.dt, 0.025);
        EXPECT_DOUBLE_EQ(m.dt_start, 0.025);
        EXPECT_EQ(m.y_low, 400.0);
        EXPECT_EQ(m.y_high, 650.0);
        EXPECT_EQ(m.sprobmin, 0.001);
        EXPECT_EQ(m.start_group_name.trimmed(), "Pb");
        EXPECT_EQ(m.end_group_name.trimmed(), "Sn");
        // Only the separators are checked, because the digits change from run to run.
        EXPECT_EQ(m.time_stamp.at(3), ':');
        EXPECT_EQ(m.date_stamp.at(3), '-');
        EXPECT_FALSE(is_true(m.mass_units) || is_true(m.corner_cut));
        EXPECT_EQ(m.corner_lower_left(1), 1.0);
        EXPECT_EQ(m.corner_lower_right(2), 1.0);
        EXPECT_TRUE(is_true(constrained_search().DIAGRAM_POINT));
        EXPECT_EQ(INIT_POINT_OPTION(), 2);
        // The calculation stands at the start group and the range's start.
        EXPECT_EQ(amount(PB), 1.0);
        EXPECT_EQ(amount(SN), 0.0);
        EXPECT_EQ(TEMPERATURE(), start);
    }
    // (0, 1): x(Sn) kept 0.001 from the Pb end, the top temperature.
    expect_round_trip(0.0, 1.0, 0.001, 1.0);
    EXPECT_DOUBLE_EQ(amount(PB), 0.999);
    EXPECT_DOUBLE_EQ(amount(SN), 0.001);
    EXPECT_DOUBLE_EQ(active_system().ROW_AMOUNT(SN), 0.001);
    // The last pass of the loop ran from 650 to 400, yet y = 1 is still 650 K: y follows y_low and
    // y_high, not the order in which the range was given.
    EXPECT_EQ(calculation_conditions().CALC_TEMPERATURE, 650.0);
    EXPECT_EQ(TEMPERATURE(), 650.0);
    expect_round_trip(0.37, 0.25, 0.37, 0.25);
    // 400 + 0.25 * (650 - 400) = 462.5.
    EXPECT_DOUBLE_EQ(calculation_conditions().CALC_TEMPERATURE, 462.5);
}

TEST_F(MappingSetUp, MassUnitsMakeTheGroupsMasses) {
    load_system("minimiser/data/pbsn.mpi", 500.0, {0.5, 0.5});
    // Slot 0 belongs to no component. Giving it a value before the set-up is what makes the mapper
    // take the group numbers as masses.
    system_definition().COMPONENT_MASS[0] = 1.0;
    define_groups({{"A", {0.3, 0.7}}, {"B", {0.7, 0.3}}});
    stored_range(500.0, 600.0);
    ASSERT_TRUE(NEWISOSETUP_X_T());
    ASSERT_TRUE(is_true(isopleth_mapping().mass_units));
    EXPECT_DOUBLE_EQ(COMPONENT_MASS(PB), 0.3);
    // The set-up leaves the system at group A, 0.3 kg of Pb and 0.7 kg of Sn, and amounts are in
    // moles, so each mass is divided by its molar mass.
    EXPECT_DOUBLE_EQ(amount(PB), 0.3 / COMPONENT_MOLAR_MASS(PB));
    EXPECT_DOUBLE_EQ(amount(SN), 0.7 / COMPONENT_MOLAR_MASS(SN));
    std::int32_t ierr = -1;
    NEWISOSETUP(ierr);
    // Half way: 0.5 kg of each.
    expect_round_trip(0.5, 0.5, 0.5, 0.5);
    // The interpolation is done in masses: 0.3 + 0.5 * (0.7 - 0.3) = 0.5 kg, and only then
    // converted to moles.
    EXPECT_DOUBLE_EQ(amount(PB), 0.5 / COMPONENT_MOLAR_MASS(PB));
    EXPECT_DOUBLE_EQ(amount(SN), 0.5 / COMPONENT_MOLAR_MASS(SN));
}

TEST_F(MappingSetUp, NoGroupStepsRefuseTheSetUp) {
    pbsn_isopleth();
    // The base step is one over this number, so zero has no step to give.
    calculation_conditions().NUMBER_OF_GROUP_STEPS = 0;
    bool ok = true;
    // The && stops at the first refusal, so NEWISOSETUP_X_P is not reached and a single message is
    // expected.
    captured([&] { ok = NEWISOSETUP_X_T() && NEWISOSETUP_X_P(); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(results_, SETUP_FAIL);
    EXPECT_EQ(screen_, SETUP_FAIL);
    // The step from the earlier, accepted set-up is still in place: a refusal does not overwrite
    // it.
    EXPECT_DOUBLE_EQ(isopleth_mapping().dx, 0.02);
}

TEST_F(MappingSetUp, AGroupOfNothingRefusesTheSetUp) {
    // In turn: the first group is empty, the second group is empty, and the first group has a
    // negative total of -0.5.
    const std::vector<std::pair<std::vector<double>, std::vector<double>>> groups = {
        {{0.0, 0.0}, {0.0, 1.0}}, {{1.0, 0.0}, {0.0, 0.0}}, {{-0.5, 0.0}, {0.0, 1.0}}};
    for (const auto& [a, b] : groups) {
        // The trace number tells the cases apart: 10, 1 and 9.5.
        SCOPED_TRACE(a[0] + 10.0 * b[1]);
        load_system("minimiser/data/pbsn.mpi", 500.0, {0.5, 0.5});
        define_groups({{"A", a}, {"B", b}});
        stored_range(500.0, 600.0);
        bool ok = true;
        // With || the second set-up runs only because the first refused, which is why the message
        // is expected twice. If either accepted the groups, ok would be true.
        captured([&] { ok = NEWISOSETUP_X_T() || NEWISOSETUP_X_P(); });
        EXPECT_FALSE(ok);
        EXPECT_EQ(results_, SETUP_FAIL + SETUP_FAIL);
    }
}

TEST_F(MappingSetUp, AnUndefinedGroupValueLeavesAmountAndMassUndefined) {
    load_system("minimiser/data/pbsn.mpi", 500.0, {0.5, 0.5});
    define_groups({{"A", {1.0, 0.0}}, {"B", {0.0, 1.0}}});
    // Group A is first defined in full and then loses its Sn value. Undefined is not the same as
    // zero here: the set-up still succeeds and passes the gap on.
    SET_GROUP_COMPOSITION(1, SN, UNDEFINED_VALUE());
    stored_range(500.0, 600.0);
    ASSERT_TRUE(NEWISOSETUP_X_T());
    EXPECT_TRUE(is_true(UNDEFINED(amount(SN))));
    // The mass has to be marked undefined too, rather than computed as the undefined marker times
    // a molar mass.
    EXPECT_TRUE(is_true(UNDEFINED(system_definition().COMPONENT_MASS[static_cast<std::size_t>(SN)])));
    // Pb is defined as 1 mol, so its mass equals its molar mass.
    EXPECT_DOUBLE_EQ(system_definition().COMPONENT_MASS[static_cast<std::size_t>(PB)], COMPONENT_MOLAR_MASS(PB));
}

TEST_F(MappingSetUp, TheTriangularSectionSetUpThenTheCornersByName) {
    load_system("minimiser/data/pbsnbi.mpi", 400.0, {0.4, 0.3, 0.3});
    define_groups({{"GROUP_LOWER_LEFT", {1, 0, 0}}, {"GROUP_TOP", {0, 0, 1}}, {"GROUP_LOWER_RIGHT", {0, 1, 0}}}, 1, 2,
                  20);
    ISOPLETH_MAPPING& m = isopleth_mapping();
    // A leftover value, planted so that the reset to zero by NEWTRISECT_SETUP can be seen.
    // NEWISOSETUP later fills dr with the base step, 1/20 = 0.05.
    m.dr = 0.3;
    ASSERT_TRUE(NEWTRISECT_SETUP());
    EXPECT_EQ(m.axis_type(1), AXIS_COMPOSITION);
    EXPECT_EQ(m.axis_type(2), AXIS_COMPOSITION);
    EXPECT_EQ(m.triangle_shape, 1);
    EXPECT_EQ(m.dr, 0.0);
    EXPECT_DOUBLE_EQ(m.dx, 0.05);
    std::int32_t ierr = -1;
    NEWISOSETUP(ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(m.corner_lower_left(PB), 1.0);
    EXPECT_EQ(m.corner_top(BI), 1.0);
    EXPECT_EQ(m.corner_lower_right(SN), 1.0);
    EXPECT_DOUBLE_EQ(m.dr, 0.05) << "the triangle steps by the base step along every direction";
    // No group steps: refused, nothing changed.
    calculation_conditions().NUMBER_OF_GROUP_STEPS = 0;
    // NEWTRISECT_SETUP sets the shape to 1 when it succeeds, so the 0 put here shows whether a
    // refused call wrote anything.
    m.triangle_shape = 0;
    bool ok = true;
    captured([&] { ok = NEWTRISECT_SETUP(); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(results_, SETUP_FAIL);
    EXPECT_EQ(m.triangle_shape, 0);
}

TEST_F(MappingSetUp, ThePressureAxisKinds) {
    load_system("minimiser/data/pbsn.mpi", 500.0, {0.8, 0.2});
    define_groups({{"Pb", {1.0, 0.0}}, {"Sn", {0.0, 1.0}}});
    // For a logarithmic axis start, end, low and high are powers of ten, while pressure is the
    // plain value at the start of the range: a start of 6 gives 1e6.
    struct Case {
        const char* log;  // the text of "LOG PRESSURE", or null for none
        double start, end;
        int kind;
        double low, high, pressure;
    };
    // Only "No" gives the linear axis; with the variable unset the axis is logarithmic. The first
    // two cases run downwards, so low and high must be sorted while the pressure still follows the
    // start.
    const Case cases[] = {
        {"No", 1e6, 1e5, AXIS_PRESSURE, 1e5, 1e6, 1e6},
        {nullptr, 6.0, 5.0, AXIS_LOG_PRESSURE, 5.0, 6.0, 1e6},
        {"yes", 5.0, 6.0, AXIS_LOG_PRESSURE, 5.0, 6.0, 1e5},
        {"Y", 5.0, 6.0, AXIS_LOG_PRESSURE, 5.0, 6.0, 1e5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log ? c.log : "unset");
        // Without this reset the "No" of the first case would carry over into the second, which
        // needs the variable unset.
        user_variables() = USER_VARIABLES{};
        if (c.log) PUTCHR("LOG PRESSURE", c.log);
        stored_range(c.start, c.end);
        ASSERT_TRUE(NEWISOSETUP_X_P());
        const ISOPLETH_MAPPING& m = isopleth_mapping();
        EXPECT_EQ(m.axis_type(2), c.kind);
        EXPECT_EQ(m.y_low, c.low);
        EXPECT_EQ(m.y_high, c.high);
        EXPECT_DOUBLE_EQ(calculation_conditions().CALC_PRESSURE, c.pressure);
        std::int32_t ierr = -1;
        NEWISOSETUP(ierr);
        expect_round_trip(0.5, 0.5, 0.5, 0.5);
        // Half way means the middle of the exponents, 10^5.5 or about 316228, on the logarithmic
        // axis, and the middle of the pressures, 5.5e5, on the linear one.
        EXPECT_NEAR(SYSTEM_PRESSURE(), c.kind == AXIS_LOG_PRESSURE ? std::pow(10.0, 5.5) : 5.5e5, 1e-6);
    }
    // A log range whose powers of 10 overflow is refused.
    user_variables() = USER_VARIABLES{};
    // With "LOG PRESSURE" unset again, 1e6 is read as an exponent, and 10^1000000 is far beyond
    // the range of a double.
    stored_range(1e6, 1e5);
    bool ok = true;
    captured([&] { ok = NEWISOSETUP_X_P(); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(results_, SETUP_FAIL);
    EXPECT_EQ(screen_, SETUP_FAIL);
}

TEST_F(MappingSetUp, TriangleAndCutSquarePoints) {
    pbsnbi_section(1);
    ISOPLETH_MAPPING& m = isopleth_mapping();
    // x_cut is the x at which the cut line meets y = 1, and y_cut the y at which it meets x = 1.
    // For x + y = 1 both are 0. The triangle has these values without corner_cut, which is set for
    // the square below.
    EXPECT_EQ(m.x_cut, 0.0);
    EXPECT_EQ(m.y_cut, 0.0);
    EXPECT_FALSE(is_true(m.corner_cut));
    EXPECT_DOUBLE_EQ(m.dt, 0.05);
    EXPECT_DOUBLE_EQ(m.dr, 0.05);
    EXPECT_EQ(constrained_search().SECTION_LIMIT_MODE, 1);
    // Beyond the hypotenuse: moved onto x + y = 1 - 0.001 by xfree.
    m.xfree = KV_FALSE;
    expect_round_trip(0.6, 0.6, 0.6, 0.399);
    EXPECT_DOUBLE_EQ(amount(PB), 1.0 - 0.6 - 0.399);
    EXPECT_DOUBLE_EQ(amount(SN), 0.6);
    EXPECT_DOUBLE_EQ(amount(BI), 0.399);
    m.xfree = KV_TRUE;
    expect_round_trip(0.6, 0.6, 0.399, 0.6);
    // A point inside the limit comes back unmoved, even with xfree set.
    expect_round_trip(0.2, 0.3, 0.2, 0.3);

    // A square with pure-component corners is cut at x + y = 1.
    pbsnbi_section(0);
    EXPECT_EQ(m.x_cut, 0.0);
    EXPECT_EQ(m.y_cut, 0.0);
    EXPECT_TRUE(is_true(m.corner_cut));
    EXPECT_TRUE(is_true(constrained_search().SECTION_CUT));
    // Unlike in the triangle, where one coordinate is held, both change here, each by 0.001.
    expect_round_trip(0.7, 0.5, 0.699, 0.499);
    EXPECT_DOUBLE_EQ(amount(PB), 1.0 - 0.699 - 0.499);
    expect_round_trip(0.2, 0.3, 0.2, 0.3);
}

TEST_F(MappingSetUp, CornerCutsOfASquareSection) {
    load_system("minimiser/data/pbsnbi.mpi", 400.0, {0.4, 0.3, 0.3});
    // The variables point to groups with other names, so each pass of the loop can redefine LL,
    // TOP and LR without touching the variables.
    PUTCHR("GROUP_LOWER_LEFT", "LL");
    PUTCHR("GROUP_TOP", "TOP");
    PUTCHR("GROUP_LOWER_RIGHT", "LR");
    ISOPLETH_MAPPING& m = isopleth_mapping();
    // An amount in the section is ll + x * (lr - ll) + y * (top - ll). The cut is where the first
    // component reaches zero; 1.0 for both cut values means that the whole square is usable.
    struct Case {
        const char* name;
        std::vector<double> ll, top, lr;
        double x_cut, y_cut;
    };
    // Pb, 0.6 - 0.4 x - 0.4 y, runs out at x = 1/2 on y = 1 and at y = 1/2
    // on x = 1. Equal corner amounts (|b - a| = 0, |t - a| = 0) and ratios
    // of 1 cut nothing.
    const Case cases[] = {
        {"Pb runs out", {0.6, 0.2, 0.2}, {0.2, 0.2, 0.6}, {0.2, 0.6, 0.2}, 0.5, 0.5},
        {"no component runs out", {0.5, 0.5, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        define_groups({{"LL", c.ll}, {"TOP", c.top}, {"LR", c.lr}});
        // The axis kinds and the shape are set by hand because NEWTRISECT_SETUP, which would set
        // the kinds, also makes the section a triangle.
        m.axis_type(1) = m.axis_type(2) = AXIS_COMPOSITION;
        m.triangle_shape = 0;
        std::int32_t ierr = -1;
        NEWISOSETUP(ierr);
        ASSERT_EQ(ierr, 0);
        EXPECT_DOUBLE_EQ(m.x_cut, c.x_cut);
        EXPECT_DOUBLE_EQ(m.y_cut, c.y_cut);
        const bool cut = c.x_cut != 1.0 || c.y_cut != 1.0;
        EXPECT_EQ(is_true(m.corner_cut), cut);
        expect_round_trip(0.2, 0.3, 0.2, 0.3);
        // Beyond the line from (0.5, 1) to (1, 0.5), y > 1.5 - x - 0.001.
        expect_round_trip(0.9, 0.9, cut ? 0.899 : 0.9, cut ? 0.899 : 0.9);
        // Just inside the limit: 0.9 + 0.598 = 1.498 is below 1.5 - 0.001 = 1.499, so the point
        // stays where it is.
        expect_round_trip(0.9, 0.598, 0.9, 0.598);
    }
}

TEST_F(MappingSetUp, CornerGroupsByTheirVariablesOrTheirOwnNames) {
    load_system("minimiser/data/pbsnbi.mpi", 400.0, {0.4, 0.3, 0.3});
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.axis_type(1) = m.axis_type(2) = AXIS_COMPOSITION;
    m.triangle_shape = 1;
    // Unset variables name the groups of their own names (the library's road).
    define_groups({{"GROUP_LOWER_LEFT", {1, 0, 0}}, {"GROUP_TOP", {0, 0, 1}}, {"GROUP_LOWER_RIGHT", {0, 1, 0}}});
    std::int32_t ierr = -1;
    NEWISOSETUP(ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(m.corner_group_name(2).trimmed(), "GROUP_TOP");
    EXPECT_EQ(m.corner_top(BI), 1.0);
    // A group under neither name fails the set-up and sets no corner.
    PUTCHR("GROUP_TOP", "Nowhere");
    // This value and the sprobmin below are markers: if the set-up wrote any of its results before
    // finding all the groups, they would be lost.
    m.corner_top(BI) = 0.25;
    m.sprobmin = 0.5;
    captured([&] { NEWISOSETUP(ierr); });
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(results_, SETUP_FAIL);
    EXPECT_EQ(screen_, SETUP_FAIL);
    EXPECT_EQ(m.corner_top(BI), 0.25);
    EXPECT_EQ(m.sprobmin, 0.5);
    EXPECT_EQ(m.corner_group_name(2).trimmed(), "GROUP_TOP");
}

TEST_F(MappingSetUp, TheClassesOfXAndY) {
    pbsn_isopleth();
    CONSTRAINED_SEARCH& cs = constrained_search();
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    CALCULATION_CONDITIONS& c = calculation_conditions();
    std::int32_t ierr = -1;
    // An accepted pair first, so that the refusals below have known classes to leave alone.
    SET_XY_CLASS(1, -1, 0.0, 1.0, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(c.TEMPERATURE_CLASS, -1);
    // Refused pairs change nothing but the link.
    for (const auto& [jx, jy] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{-1, -1}, std::pair{2, 2}, std::pair{0, 1}}) {
        SCOPED_TRACE(std::to_string(jx) + "," + std::to_string(jy));
        // The markers 7 and 8 differ from both the passed 3 and 4 and the neutral 0 and 1, so the
        // checks show that a refused call resets the link and does not merely skip it.
        cs.SLOPE = 7.0;
        cs.INTERCEPT = 8.0;
        SET_XY_CLASS(jx, jy, 3.0, 4.0, ierr);
        EXPECT_EQ(ierr, 1);
        EXPECT_EQ(cs.SLOPE, 0.0);
        EXPECT_EQ(cs.INTERCEPT, 1.0);
        EXPECT_EQ(cs.JXCLAS, 1);
        EXPECT_EQ(cs.JYCLAS, -1);
        EXPECT_EQ(c.TEMPERATURE_CLASS, -1);
    }
    // The passed slope and intercept are stored only when one of the two classes is 2; the other
    // accepted pairs get the neutral 0 and 1. A y of class 2 appears as temperature class 1,
    // whereas an x of class 2 keeps its 2.
    struct Case {
        int jx, jy;
        double slope, intercept;
        int x_class, t_class;
    };
    const Case cases[] = {
        {-1, 2, 3.0, 4.0, -1, 1}, {2, -1, 3.0, 4.0, 2, -1}, {-1, 1, 0.0, 1.0, -1, 1}, {1, 1, 0.0, 1.0, 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.jx) + "," + std::to_string(k.jy));
        SET_XY_CLASS(k.jx, k.jy, 3.0, 4.0, ierr);
        EXPECT_EQ(ierr, 0);
        EXPECT_EQ(cs.JXCLAS, k.jx);
        EXPECT_EQ(cs.JYCLAS, k.jy);
        EXPECT_EQ(cs.SLOPE, k.slope);
        EXPECT_EQ(cs.INTERCEPT, k.intercept);
        EXPECT_EQ(m.x_composition_class, k.x_class);
        EXPECT_EQ(c.TEMPERATURE_CLASS, k.t_class);
    }
}

TEST_F(MappingSetUp, TheZeroPhaseSetting) {
    pbsn_isopleth();
    CALCULATION_CONDITIONS& c = calculation_conditions();
    // Classes (1, -1, 1): active phases 1, 2 and 3 (both sets of phase 2), 4.
    SET_INIT_PHASE_CLASS(2, -1);
    std::int32_t ierr = -1;
    for (const int iph : {2, 3, 4}) SET_ZERO_PH_FRACTION(1, iph, 0, 0.0, ierr);
    EXPECT_EQ(ierr, 0);
    ASSERT_EQ(c.NUMBER_OF_EQUILIBRIUM_SETTINGS, 3);
    // Active phases 2 and 4 are the phases 2 and 3 of the system, hence -2 and -3. The second set
    // of phase 2 is numbered past the three phases: -(3 + 2) = -5.
    const int index[] = {-2, -5, -3};
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(c.EQSET_INDEX(k), index[k - 1]);
        // The calls pass 0.0, but the stored value is 1.0: these settings carry their meaning in
        // the negative index and the type.
        EXPECT_EQ(c.EQSET_VALUE(k), 1.0);
        EXPECT_EQ(c.EQSET_TYPE(k), 10);
    }
    // A phase beyond the active ones appends nothing.
    SET_ZERO_PH_FRACTION(1, 5, 0, 0.0, ierr);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(c.NUMBER_OF_EQUILIBRIUM_SETTINGS, 3);
    // A liquidus mode has the one setting of its phase kinds.
    liquidus_phase_sets().L = KV_TRUE;
    SET_ZERO_PH_FRACTION(1, 2, 0, 0.0, ierr);
    // The three settings from before are replaced, not added to.
    ASSERT_EQ(c.NUMBER_OF_EQUILIBRIUM_SETTINGS, 1);
    EXPECT_EQ(c.EQSET_INDEX(1), 0);
    EXPECT_EQ(c.EQSET_VALUE(1), 0.0);
    EXPECT_EQ(c.EQSET_TYPE(1), 15);
    // Phase 0 asks for no setting: the list is emptied even in the liquidus mode, and this is not
    // an error.
    SET_ZERO_PH_FRACTION(1, 0, 0, 0.0, ierr);
    EXPECT_EQ(c.NUMBER_OF_EQUILIBRIUM_SETTINGS, 0);
    EXPECT_EQ(ierr, 0);
}

TEST_F(MappingSetUp, TheSavedClassesComeBack) {
    load_system("minimiser/data/pbsn.mpi", 500.0, {0.8, 0.2});
    SYSTEM_DEFINITION& sd = system_definition();
    // Phase 1 absent, phase 2 of class 1 with misc code 2, phase 3 misc code 7.
    sd.PHASE_CLASS(1) = 0;
    sd.PHASE_CLASS(2) = 1;
    sd.PHASE_MISC(2) = 2;
    sd.PHASE_CLASS(3) = 1;
    sd.PHASE_MISC(3) = 7;
    define_groups({{"Pb", {1.0, 0.0}}, {"Sn", {0.0, 1.0}}});
    stored_range(400.0, 650.0);
    ASSERT_TRUE(NEWISOSETUP_X_T());
    std::int32_t ierr = -1;
    NEWISOSETUP(ierr);
    // A reduced calculation changes them all.
    for (int p = 1; p <= 3; ++p) SET_INIT_PHASE_CLASS(p, 0);
    SET_INIT_COMPONENT_CLASS(SN, 0);
    SET_INIT_SPECIES_CLASS(1, 0);
    KALVOR_RESTORE_SYSTEM_CLASS_EXT();
    EXPECT_EQ(sd.PHASE_CLASS(1), 0);
    // Class 1 with misc code 2 comes back as -2, with the code itself kept.
    EXPECT_EQ(sd.PHASE_CLASS(2), -2);
    EXPECT_EQ(sd.PHASE_MISC(2), 2);
    EXPECT_EQ(sd.PHASE_MISC(3), 7);
    EXPECT_EQ(INIT_COMPONENT_CLASS(SN), 1);
    EXPECT_EQ(INIT_SPECIES_CLASS(1), 1);
}

TEST_F(MappingSetUp, ANewSystemClearsTheSwitches) {
    // The switches are turned on first so that the reset has something to clear.
    liquidus_phase_sets().L = liquidus_phase_sets().SECOND_SOLID = KV_TRUE;
    constrained_search().DIAGRAM_POINT = KV_TRUE;
    reset_mapping_for_new_system();
    EXPECT_FALSE(is_true(liquidus_phase_sets().L) || is_true(liquidus_phase_sets().SECOND_SOLID));
    EXPECT_FALSE(is_true(constrained_search().DIAGRAM_POINT));
}

TEST_F(MappingSetUp, ThePhaseTypes) {
    // Four phases.
    load_system("datafile/data/pure_phases.mpi", 500.0, {});
    ASSERT_EQ(INIT_NO_OF_PHASES(), 4);
    // The wording matches SETUP_FAIL but the letter case differs, so that constant cannot be used
    // here.
    const std::string fail = write_list({" ***FAIL, A variable is undefined or out of range"}) + "\n";
    // A bad list gives two lines, the specific one and then the general failure; a kind that is
    // defined but not valid gives only the general one.
    const auto wrong = [&](const char* line) { return write_list({line}) + "\n" + fail; };
    struct Case {
        const char* name;
        // The fraction is dropped towards zero: 1.9 counts as 1 and -0.5 as 0. After that 0, 1 and
        // 2 are valid and 3 is refused.
        double kind;  // liq_solidus, or the undefined value
        const char* liquids;
        const char* ignored;
        // 1 marks a listed liquid, 2 the other phases and 0 an ignored phase, which wins over
        // being listed: "1+3" with 3 ignored gives 1, 2, 0, 2. A list is applied piece by piece up
        // to the first bad one, so "1++3" marks phase 1 but not phase 3.
        std::vector<int> types;  // of phases 1 to 4 afterwards
        std::string lines;       // on the results listing and again on the screen
        // 2600 comes from a piece that cannot be read as a number, such as "a" or "12345678901".
        // An empty piece, or a number outside the phases 1 to 4, fails with the code left at 0.
        int error_code;
        // The switches follow the kind and are set before the lists are read, so a bad list leaves
        // the new switch on, while a bad kind leaves the old state, with only s true.
        bool l, lm, s;
    };
    const double unset = UNDEFINED_VALUE();
    const Case cases[] = {
        {"liquidus, 1+3 liquid, 3 ignored", 1.0, "1+3", "3", {1, 2, 0, 2}, "", 0, true, false, false},
        {"1.9 is the liquidus", 1.9, "2", nullptr, {2, 1, 2, 2}, "", 0, true, false, false},
        {"-0.5 the liquidus above the gap", -0.5, "4", nullptr, {2, 2, 2, 1}, "", 0, false, true, false},
        {"solidus", 2.0, "1", "2+4", {1, 0, 2, 0}, "", 0, false, false, true},
        {"an empty piece", 1.0, "1++3", nullptr, {1, 2, 2, 2}, wrong(" liq_phs_nos wrong"), 0, true, false, false},
        {"eleven digits", 1.0, "12345678901", nullptr, {2, 2, 2, 2}, wrong(" liq_phs_nos wrong"), 2600, true, false, false},
        {"a letter", 1.0, "1+a", nullptr, {1, 2, 2, 2}, wrong(" liq_phs_nos wrong"), 2600, true, false, false},
        {"a sign", 1.0, "+1", nullptr, {2, 2, 2, 2}, wrong(" liq_phs_nos wrong"), 0, true, false, false},
        {"a blank inside", 1.0, "1 +2", nullptr, {2, 2, 2, 2}, wrong(" liq_phs_nos wrong"), 2600, true, false, false},
        {"phase 0", 1.0, "0", nullptr, {2, 2, 2, 2}, wrong(" liq_phs_nos wrong"), 0, true, false, false},
        {"beyond the phases", 1.0, "5", nullptr, {2, 2, 2, 2}, wrong(" liq_phs_nos wrong"), 0, true, false, false},
        {"an ignored letter", 1.0, "1", "x", {1, 2, 2, 2}, wrong(" ign_phs_nos wrong"), 2600, true, false, false},
        {"no liquid list", 1.0, nullptr, nullptr, {2, 2, 2, 2}, wrong(" liq_phs_nos undefined"), 0, true, false, false},
        {"no kind", unset, "1", nullptr, {7, 7, 7, 7}, wrong(" liq_solidus undefined"), 0, false, false, true},
        {"kind 3", 3.0, "1", nullptr, {7, 7, 7, 7}, fail, 0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user_variables() = USER_VARIABLES{};
        LIQUIDUS_PHASE_SETS& sets = liquidus_phase_sets();
        // The state before: only the solidus switch, kinds 7 (kept by a
        // failure before the kinds are read).
        sets.L = sets.LM = KV_FALSE;
        sets.S = sets.SECOND_SOLID = KV_TRUE;
        for (int p = 1; p <= 4; ++p) sets.KIND_INIT(p) = 7;
        // An undefined kind is left out of the variables altogether, which is how the "no kind"
        // case arises.
        if (!is_true(UNDEFINED(c.kind))) PUTNUM("liq_solidus", c.kind);
        if (c.liquids) PUTCHR("Liq_Phs_Nos", c.liquids);
        if (c.ignored) PUTCHR("Ign_Phs_Nos", c.ignored);
        // Cleared for each case, or a 2600 from an earlier one would show up where 0 is expected.
        command_state().ERROR_CODE = 0;
        std::int32_t failed = 99;
        captured([&] { READPHASETYPE(failed); });
        EXPECT_EQ(is_true(failed), !c.lines.empty());
        EXPECT_EQ(results_, c.lines);
        EXPECT_EQ(screen_, c.lines);
        EXPECT_EQ(command_state().ERROR_CODE, c.error_code);
        for (int p = 1; p <= 4; ++p) EXPECT_EQ(sets.KIND_INIT(p), c.types[static_cast<std::size_t>(p - 1)]) << p;
        EXPECT_EQ(is_true(sets.L), c.l);
        EXPECT_EQ(is_true(sets.LM), c.lm);
        EXPECT_EQ(is_true(sets.S), c.s);
        // SECOND_SOLID survives only the two failures of the kind itself; once a valid kind is
        // read it is cleared, even if a list then fails. The std::string makes this a comparison
        // of text and not of pointers.
        const bool kept = c.lines == fail || c.name == std::string("no kind");
        EXPECT_EQ(is_true(sets.SECOND_SOLID), kept);
    }
}

}  // namespace
}  // namespace kv::test
