// The empty frames the mapper draws into: the page of a triangular section
// (set-up, titles, application line, stamp, composition box, refusals) and
// the axes and constraints panel of a composition-pressure isopleth, on the
// metafile records and rendered by Ghostscript.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "mapping/diagram_test_support.h"
#include "mapping/isopleth/axes_x_p.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/isopleth/trisect_triangle.h"
#include "minimiser/phase_set_constraints.h"
#include "modules/calculation/module_state.h"
#include "platform/clock.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/plot_test_support.h"
#include "mapping/isopleth/diagram_page_test_support.h"

namespace kv::test {
namespace {

// The tests here share one pattern: fill the program's state through its own setters, call one
// drawing routine, then check the records it wrote, the state it left or the rendered page. The
// two helpers only prepare input, so a test must call them before the drawing routine.
class SectionFrames : public DiagramPageTest {
protected:
    ISOPLETH_MAPPING& m = isopleth_mapping();

    /// A composition group NAME with AMOUNTS of the three components.
    static int group(const char* name, std::vector<double> amounts) {
        // The returned number is what RANGE_COMPOSITION takes to name its end points, while the
        // triangular section finds its corners by group name instead.
        const int g = CREATE_COMPOSITION_GROUP(name);
        // Components count from 1 and the vector from 0, so amounts[0] goes to component 1.
        for (std::size_t i = 0; i < amounts.size(); ++i) SET_GROUP_COMPOSITION(g, static_cast<int>(i) + 1, amounts[i]);
        return g;
    }
    /// The corners Pb (lower left), Sn (top), Bi (lower right) and N steps.
    static void pbsnbi_corners(double steps) {
        // Each corner is one pure component, and the names put below must match the group names
        // letter for letter: "sn" for "Sn" is refused in a later test.
        group("Pb", {1, 0, 0});
        group("Sn", {0, 1, 0});
        group("Bi", {0, 0, 1});
        PUTCHR("GROUP_LOWER_LEFT", "Pb");
        PUTCHR("GROUP_TOP", "Sn");
        PUTCHR("GROUP_LOWER_RIGHT", "Bi");
        PUTNUM("NUMBER_OF_STEPS", steps);
    }
};

// Application 20 on Pb-Sn-Bi at 400 K: the step, the page and the state left.
TEST_F(SectionFrames, TheIsothermalSectionPage) {
    // The fraction is there on purpose: 40.7 steps must be cut to 40, giving a dx of 1/40 rather
    // than 1/41.
    pbsnbi_corners(40.7);
    // Starting from -1, a status of 0 can only have been written by the call.
    std::int32_t status = -1;
    NEWTRISECT_TRIANGLE(20, 0.0f, 0.0f, 0.0f, status);
    EXPECT_EQ(status, 0);
    EXPECT_DOUBLE_EQ(m.dx, 1.0 / 40.0);
    const std::vector<MetafileRecord> r = records();
    expect_label(r, "Phase Boundaries - Triangular Section", 85, 96);
    expect_label(r, "Pb-Sn-Bi", 85, 91);
    expect_label(r, "400 K", 85, 86);
    expect_label(r, "1E5 Pa", 85, 81);
    expect_label(r, "Application - 20 - new_trisect", 12, 93, 0.25);
    expect_label(r, "Calculated 09:05:07 05-MAR-2027", 12, 91);
    expect_label(r, "Results run7.tri", 12, 87);
    EXPECT_EQ(labels_with_text(r, "|IDEFINED COMPOSITIONS /moles").size(), 1u);
    EXPECT_EQ(m.time_stamp.view(), "09:05:07");
    EXPECT_EQ(m.date_stamp.view(), "05-MAR-2027");
    // The label positions above are in this map, whose x runs up to 130 and y up to 100.
    const MOD_GRAPHICS& g = mod_graphics();
    EXPECT_FLOAT_EQ(g.XS1, 1.2f);
    EXPECT_FLOAT_EQ(g.YS1, 0.93f);
    EXPECT_FLOAT_EQ(g.XMAX, 130.0f);
    EXPECT_FLOAT_EQ(g.YMAX, 100.0f);
    EXPECT_FLOAT_EQ(g.CTRSIZ_FACTOR, 0.3f);
    EXPECT_EQ(device_state().TRIANGLE_MASS_UNITS, 0);
    EXPECT_EQ(unit_capture_end(SCREEN), "");
}

// The titles of application 31 by the liquidus switches, the contour range.
TEST_F(SectionFrames, ContourSectionTitles) {
    pbsnbi_corners(20);
    struct Case {
        bool liquidus, solidus;
        const char *title, *application;
    };
    // One switch is on in each of the first two cases; with both off the title and the application
    // line fall back to "Liquidus-misc". Both on together is not covered.
    const Case cases[] = {{true, false, "Liquidus Phase Boundaries", "Application - 31 - Liquidus"},
                          {false, true, "Solidus Phase Boundaries", "Application - 31 - Solidus"},
                          {false, false, "Liquidus-misc Phase Boundaries", "Application - 31 - Liquidus-misc"}};
    for (const Case& c : cases) {
        // Both switches are written on every pass, so none is left over from the case before.
        liquidus_phase_sets().L = to_logical(c.liquidus);
        liquidus_phase_sets().S = to_logical(c.solidus);
        std::int32_t status = -1;
        // The arguments are low, high and step, but the label puts the step in the middle: 1500,
        // 1800 and 50 give "1500(50)1800 K".
        NEWTRISECT_TRIANGLE(31, 1500.0f, 1800.0f, 50.0f, status);
        EXPECT_EQ(status, 0);
        const std::vector<MetafileRecord> r = records();
        expect_label(r, c.title, 85, 96);
        expect_label(r, c.application, 12, 93);
        expect_label(r, "1500(50)1800 K", 85, 86);
    }
}

// A section without a usable step or with a corner group not found draws
// nothing and says why on the results listing and the screen.
TEST_F(SectionFrames, SectionsThatCannotBeSetUpAreRefused) {
    struct Case {
        const char* what;
        double steps;  // 0: unset
        const char* top;
    };
    // Half a step is positive, yet cutting its fraction as 40.7 is cut to 40 would leave 0 steps
    // to divide by. The last two cases have a good step count and fail on the top corner alone.
    const Case cases[] = {{"no steps", 0, "Sn"},          {"half a step", 0.5, "Sn"}, {"negative", -3, "Sn"},
                          {"case differs", 20, "sn"},     {"no such group", 20, "Cu"}};
    pbsnbi_corners(20);
    for (const Case& c : cases) {
        // Clearing the variables drops the step count of 20 put by pbsnbi_corners, which would
        // otherwise make the "no steps" case succeed. The groups are created once, before the
        // loop, and the cases rely on their still being there.
        user_variables() = USER_VARIABLES{};
        PUTCHR("GROUP_LOWER_LEFT", "Pb");
        PUTCHR("GROUP_TOP", c.top);
        PUTCHR("GROUP_LOWER_RIGHT", "Bi");
        // For 0 the variable is not put at all, so the first case tests a missing value and not a
        // stored zero.
        if (c.steps != 0) PUTNUM("NUMBER_OF_STEPS", c.steps);
        // A marker that 20 steps could not give (1/20 is 0.05), so an unchanged dx shows that the
        // refusal came before the step was stored. 0.125 is exact in binary, which allows the
        // plain equality check.
        m.dx = 0.125;
        std::int32_t status = 0;
        NEWTRISECT_TRIANGLE(20, 0.0f, 0.0f, 0.0f, status);
        EXPECT_EQ(status, 1) << c.what;
        EXPECT_EQ(m.dx, 0.125) << c.what;
        const std::string fail = write_list({" ***FAIL, A VARIABLE IS UNDEFINED OR OUT OF RANGE"}) + "\n";
        EXPECT_EQ(unit_capture_end(RESULTS_UNIT), fail) << c.what;
        EXPECT_EQ(unit_capture_end(SCREEN), fail) << c.what;
        // The checks above ended both captures, so they are begun again for the next case.
        unit_capture_begin(RESULTS_UNIT);
        unit_capture_begin(SCREEN);
        EXPECT_TRUE(records().empty()) << c.what;
    }
}

// The page as Ghostscript draws it: the triangle, the title and the stamp.
TEST_F(SectionFrames, TheSectionPageRenders) {
    pbsnbi_corners(50);
    // The plot file is started before the drawing, and FRAME follows the drawing before
    // DiagramRender reads the file.
    start_plot_file(5);
    const std::filesystem::path eps = plot_file;
    std::int32_t status = -1;
    NEWTRISECT_TRIANGLE(20, 0.0f, 0.0f, 0.0f, status);
    FRAME();
    const DiagramRender page(eps, dir / "page.ppm", TRIANGLE_SPACE);
    ASSERT_TRUE(page.rendered());
    // The height of an equilateral triangle of side 100, 100 * sqrt(3) / 2. With the lower corners
    // at (12, 12) and (112, 12), the top one is at (62, 98.6).
    const double h = 86.60254;
    EXPECT_GT(page.ink_along(12, 12, 112, 12), 0.95);
    EXPECT_GT(page.ink_along(112, 12, 62, 12 + h), 0.95);
    EXPECT_GT(page.ink_along(62, 12 + h, 12, 12), 0.95);
    // The line runs at 96.7, a little above the title's position at 96, so that it cuts through
    // the letters. Letters leave gaps, hence a threshold of 0.2 where the solid edges need 0.95.
    EXPECT_GT(page.ink_along(85, 96.7, 105, 96.7, 40, 2), 0.2) << "the title";
    EXPECT_GT(page.ink_along(85, 86.7, 89, 86.7, 10, 2), 0.2) << "400 K";
    EXPECT_FALSE(page.ink_at(62, 40, 3)) << "the inside of the triangle";
}

// The panel of an x-P isopleth with 3 components at 1000 K.
TEST_F(SectionFrames, TheConstraintsPanel) {
    // The amounts try the number format: four decimals throughout, a zero that is still listed, a
    // negative value and one with three digits before the point.
    const int a = group("Start", {0.25, 12.5, 0.0});
    const int b = group("End", {-0.25, 1.0, 123.456});
    RANGE_COMPOSITION(a, b, 0.0);
    SET_TEMPERATURE(1000.0);
    // This range is not the temperature of the diagram, which is fixed at 1000 K above. Its limits
    // 5 and 8 come back below as boundary_t_low and boundary_t_high.
    SET_TEMPERATURE_RANGE(5.0, 8.0, 0.0);
    NEWISO_CONSTRAINT_BOX_X_P();
    const std::vector<MetafileRecord> r = records();
    expect_label(r, "|ICONSTRAINTS", 3.5, 96.5, 0.45);
    // Begun at the panel's middle the temperature would run out of it (its
    // 18 characters are 9.171 character heights of Helvetica, 4.32 panel
    // units at size 0.4): it ends a character height short of the frame.
    const std::vector<MetafileRecord> temperature = labels_with_text(r, "Temperature 1000 K");
    ASSERT_EQ(temperature.size(), 1u);
    // The factor 7 / 0.22 turns page units into panel units, the panel being 7 units across a page
    // width of 0.22. The height comes to about 0.471 and the width to 4.32, so the text must start
    // near x = 2.21; from the middle it would reach 7.82, past the frame at 7.
    const double height = 0.4 * 0.05 * 0.74 * 7.0 / 0.22, width = 9.171 * height;
    EXPECT_NEAR(temperature[0].values.at(1), 92.0, 1e-4);
    EXPECT_NEAR(temperature[0].values.at(0) + width, 7.0 - height, 0.01);

    expect_label(r, "Start", 1, 87, 0.45);
    // Rows are 2.5 apart and begin 4.5 below their group's name: 87 to 82.5 for the start group,
    // 71.5 to 67 for the end group. The rule at 75 is one more row below 77.5.
    const double start_rows[] = {82.5, 80, 77.5}, end_rows[] = {67, 64.5, 62};
    const char* amounts_start[] = {"|J0.2500", "|J12.5000", "|J0.0000"};
    const char* amounts_end[] = {"|J-0.2500", "|J1.0000", "|J123.4560"};
    for (int i = 0; i < 3; ++i) {
        expect_label(r, amounts_start[i], 6, start_rows[i], 0.45);
        expect_label(r, amounts_end[i], 6, end_rows[i], 0.45);
    }
    // Once under each group.
    EXPECT_EQ(labels_with_text(r, "Sn").size(), 2u);
    expect_label(r, "End", 1, 71.5);
    EXPECT_TRUE(has_rule(r, 0, 7, 95));
    EXPECT_TRUE(has_rule(r, 0, 7, 90));
    EXPECT_TRUE(has_rule(r, 0, 7, 75)) << "below the start group";
    EXPECT_TRUE(has_rule(r, 0, 7, 8)) << "above the stamp";
    expect_label(r, "|ICalculated 09:05:07 05-MAR-2027", 3.5, 5.5, 0.24);
    expect_label(r, "|IData pbsnbi.mpi", 3.5, 4, 0.24);
    expect_label(r, "|IResults run7.iso", 3.5, 2.5, 0.24);
    expect_label(r, "|ILog kv12.log", 3.5, 1, 0.24);
    // These two positions are in the diagram's own map from 0 to 1, not in panel units; y = -0.1
    // lies below the axis, outside the map.
    expect_label(r, "|IStart", 0, -0.1, 0.6);
    expect_label(r, "|IEnd", 1, -0.1, 0.6);
    // The diagram's space and map, then the names clipped at the device edges only.
    const std::vector<std::string> k = keywords(r);
    const std::vector<std::string> tail = {"PSPACE", "MAP", "CLIPON", "CLIPOFF", "LABEL", "LABEL", "CLIPON"};
    // The tail of 7 records is looked for just before the last 4, so with fewer than 11 records
    // the iterators below would run off the front.
    ASSERT_GE(k.size(), tail.size() + 4);
    EXPECT_EQ(std::vector<std::string>(k.end() - static_cast<long>(tail.size()) - 4, k.end() - 4), tail);
    // The first record of that tail, the PSPACE; keywords and records share the same index.
    const MetafileRecord& space = r[k.size() - tail.size() - 4];
    EXPECT_EQ(space.values, (std::vector<double>{0.16, 1.04, 0.16, 0.9}));
    const MOD_GRAPHICS& g = mod_graphics();
    EXPECT_FLOAT_EQ(g.XS0, 0.16f);
    EXPECT_FLOAT_EQ(g.XS1, 1.04f);
    EXPECT_FLOAT_EQ(g.XMAX, 1.0f);
    EXPECT_FLOAT_EQ(g.YMAX, 1.0f);
    EXPECT_EQ(g.CLIP_MODE, 0);
    EXPECT_FLOAT_EQ(g.CTRSIZ_FACTOR, 0.6f);
    EXPECT_EQ(g.LINE_STYLE, 1);
    EXPECT_EQ(m.time_stamp.view(), "09:05:07");
    EXPECT_EQ(m.end_group_name.trimmed(), "End");
    EXPECT_EQ(m.boundary_t_high, 8.0);
    EXPECT_EQ(m.boundary_t_low, 5.0);
}

// The axes of application 25 by the units and the vertical kind; then the
// page rendered.
TEST_F(SectionFrames, TheAxesOfAPressureIsopleth) {
    const int a = group("Start", {1, 0, 0});
    const int b = group("E", {0, 1, 0});
    RANGE_COMPOSITION(a, b, 0.0);
    SET_TEMPERATURE_RANGE(5.0, 8.0, 0.0);
    m.y_low = 5.0, m.y_high = 8.0;
    struct Case {
        int axis;
        bool mass;
        const char *x_title, *y_title, *title;
    };
    // The two settings act separately: the axis kind changes only the y title, while mass units
    // change the x title and turn P-x into P-w.
    const Case cases[] = {
        {AXIS_LOG_PRESSURE, false, "Amount fraction of group E", "Log10 (Pressure / Pa)", "New Isopleth P-x"},
        {AXIS_PRESSURE, false, "Amount fraction of group E", "Pressure / Pa", "New Isopleth P-x"},
        {AXIS_LOG_PRESSURE, true, "Mass fraction of group E", "Log10 (Pressure / Pa)", "New Isopleth P-w"},
        {AXIS_PRESSURE, true, "Mass fraction of group E", "Pressure / Pa", "New Isopleth P-w"}};
    for (const Case& c : cases) {
        m.axis_type(2) = c.axis;
        // Defining the mass of the first component alone is enough to switch the titles to mass
        // fractions.
        system_definition().COMPONENT_MASS[0] = c.mass ? 1.0 : UNDEFINED_MARK;
        std::int32_t status = -1;
        NEWISO_AXES_X_P(status);
        EXPECT_EQ(status, 0);
        const std::vector<MetafileRecord> r = records();
        // This holds on every pass only if records() returns just what the current case drew. It
        // is also an ASSERT because element 0 is read next.
        ASSERT_EQ(of(r, "XANNOT").size(), 1u);
        EXPECT_EQ(of(r, "XANNOT")[0].text, c.x_title);
        EXPECT_EQ(of(r, "YANNOT")[0].text, c.y_title);
        EXPECT_EQ(of(r, "TITLE")[0].text, c.title);
        const std::vector<MetafileRecord> logo = of(r, "LOGO");
        ASSERT_EQ(logo.size(), 1u);
        EXPECT_NEAR(logo[0].values.at(0), 0.06, 1e-6);
        EXPECT_NEAR(logo[0].values.at(1), 0.073, 1e-6);
        EXPECT_NEAR(logo[0].values.at(2), 0.054, 1e-6);
        EXPECT_EQ(labels_with_text(r, "|ICONSTRAINTS").size(), 1u) << "the panel is drawn once";
    }
    // The last case left mass units and a linear pressure axis behind, so both are put back before
    // the page is drawn for rendering.
    system_definition().COMPONENT_MASS[0] = UNDEFINED_MARK;
    m.axis_type(2) = AXIS_LOG_PRESSURE;
    start_plot_file(5);
    const std::filesystem::path eps = plot_file;
    std::int32_t status = -1;
    NEWISO_AXES_X_P(status);
    FRAME();
    // The page area of the panel, then its map: x from 1.06 to 1.28 holds 0 to 7, and y from 0.16
    // to 0.9 holds 0 to 100. The ink checks below use the map's units.
    const DiagramSpace panel{1.06, 1.28, 0.16, 0.9, 0, 7, 0, 100};
    const DiagramRender page(eps, dir / "panel.ppm", panel);
    ASSERT_TRUE(page.rendered());
    EXPECT_GT(page.ink_along(0, 0, 0, 100), 0.95) << "the panel's left edge at 1.06";
    EXPECT_GT(page.ink_along(7, 0, 7, 100), 0.95) << "its right edge at 1.28";
    EXPECT_GT(page.ink_along(2.5, 97, 4.5, 97, 20, 2), 0.2) << "CONSTRAINTS";
    // The same plot file rendered a second time, now measured in the diagram's units from 0 to 1.
    const DiagramRender diagram(eps, dir / "diagram.ppm", {0.16, 1.04, 0.16, 0.9, 0, 1, 0, 1});
    EXPECT_GT(diagram.ink_along(0, 0, 1, 0), 0.95) << "the axis box";
    EXPECT_FALSE(diagram.ink_at(0.5, 0.5, 4)) << "an empty diagram";
}

}  // namespace
}  // namespace kv::test
