// Activity contours on the ideal A-B-C solution at 1000 K, corners pure A,
// B and C at the lower left, top and lower right: the activity of A is its
// mole fraction, the lower-left fraction a of every point, and its contour
// a = level is the straight line x + y / sqrt(3) = 1 - level of the unit
// triangle. The refusals, the levels, the file, the traced lines, the
// logarithmic form and the redraw, and the smoothed page rendered.
#include "mapping/applications/activity_contours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/list_directed.h"
#include "mapping/applications/section_test_support.h"
#include "mapping/diagram_test_support.h"
#include "plot/plot_file.h"

namespace kv::test {
namespace {

constexpr std::size_t HEADER_LINES = 9 + 3 * (1 + 2 * 3) + 4;

class ActivityContours : public SectionTest {
protected:
    void SetUp() override {
        SectionTest::SetUp();
        load_ideal_abc_corners();
        PUTNUM("APPLICATION_CODE", 21.0);
        PUTNUM("PLOTTING_OPTION", 0.0);
        PUTNUM("NUMBER_OF_STEPS", 10.0);
        PUTNUM("COMPONENT_NUMBER", 1.0);
        PUTNUM("CONTOUR_START", 0.1);
        PUTNUM("CONTOUR_END", 0.9);
        PUTNUM("CONTOUR_STEP", 0.1);
    }
};

TEST_F(ActivityContours, TheLevels) {
    // The defaults: (0.95 - 0.05) / 0.05 is just below 18, so 18 levels.
    std::vector<double> l = activity_contour_levels(0.05, 0.95, 0.05);
    ASSERT_EQ(l.size(), 18u);
    EXPECT_DOUBLE_EQ(l.front(), 0.05);
    EXPECT_NEAR(l.back(), 0.9, 1e-12);
    l = activity_contour_levels(0.1, 0.9, 0.1);
    ASSERT_EQ(l.size(), 9u);
    EXPECT_NEAR(l.back(), 0.9, 1e-12);
    EXPECT_EQ(activity_contour_levels(0.0, 54.0, 1.0).size(), 55u);
}

TEST_F(ActivityContours, Refusals) {
    struct Case {
        const char* name;
        const char* variable;
        double value;
        const char* listing;
        const char* screen;
    };
    const Case cases[] = {
        {"plotting option 2", "PLOTTING_OPTION", 2.0, " plotting_option wrong", nullptr},
        {"101 steps", "NUMBER_OF_STEPS", 101.0, "Fail, number_of_steps > 100", nullptr},
        {"no steps", "NUMBER_OF_STEPS", 0.0, "Fail, number_of_steps < 0 or undefined", nullptr},
        {"component 0", "COMPONENT_NUMBER", 0.0, " component number wrong", " component_number wrong"},
        {"component 4", "COMPONENT_NUMBER", 4.0, " component number wrong", " component_number wrong"},
        {"component unset", "COMPONENT_NUMBER", -1234567.0, " component number wrong", " component_number wrong"},
        {"log 2", "CONTOUR_LOG", 2.0, " contour_log wrong", nullptr},
        {"55 intervals", "CONTOUR_END", 55.0, "Fail, more than 55 contours requested", nullptr},
        {"step 0", "CONTOUR_STEP", 0.0, "Fail, more than 55 contours requested", nullptr},
        {"negative step", "CONTOUR_STEP", -0.1, "Fail, undefined or negative number of contours requested", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double kept = GETNUM(c.variable);
        if (std::string_view(c.variable) == "CONTOUR_END") {
            PUTNUM("CONTOUR_START", 0.0);
            PUTNUM("CONTOUR_STEP", 1.0);
        }
        PUTNUM(c.variable, c.value);
        run();
        const std::string screen = c.screen != nullptr ? c.screen : c.listing;
        EXPECT_TRUE(has(results_, c.listing)) << results_;
        EXPECT_TRUE(has(screen_, screen)) << screen_;
        EXPECT_LT(results_.find(c.listing), results_.find(VARIABLE_FAILURE));
        EXPECT_LT(screen_.find(screen), screen_.find(VARIABLE_FAILURE));
        EXPECT_FALSE(std::filesystem::exists(dir_ / "def.liq"));
        PUTNUM(c.variable, kept);
        PUTNUM("CONTOUR_START", 0.1);
        PUTNUM("CONTOUR_STEP", 0.1);
    }
    // Equal ends and no step: no level can be made.
    PUTNUM("CONTOUR_END", 0.1);
    PUTNUM("CONTOUR_STEP", 0.0);
    run();
    EXPECT_TRUE(has(screen_, "Fail, undefined or negative number of contours requested")) << screen_;
    // A component classified absent is refused too.
    PUTNUM("CONTOUR_END", 0.9);
    PUTNUM("CONTOUR_STEP", 0.1);
    system_definition().COMPONENT_CLASS(2) = 0;
    PUTNUM("COMPONENT_NUMBER", 2.0);
    run();
    EXPECT_TRUE(has(screen_, " component_number wrong")) << screen_;
    // A redraw without a file.
    PUTNUM("PLOTTING_OPTION", 1.0);
    run();
    for (const std::string* out : {&results_, &screen_}) {
        EXPECT_TRUE(has(*out, " ***Error***, the *.liq file does not exist")) << *out;
        EXPECT_FALSE(has(*out, VARIABLE_FAILURE));
    }
}

TEST_F(ActivityContours, TheActivityOfAnIdealSolutionIsItsMoleFraction) {
    run();
    ASSERT_FALSE(has(screen_, VARIABLE_FAILURE)) << screen_;
    EXPECT_EQ(diagram_pages(metafile_), 2);
    const std::vector<std::string> lines = text_lines(liq_text());
    ASSERT_GT(lines.size(), HEADER_LINES + 2);
    EXPECT_EQ(lines[0], " 0");
    EXPECT_EQ(lines[1].substr(0, 42), "Activity Contours - Ternary Section A-B-C ");
    EXPECT_EQ(lines[3], "Actsect");
    EXPECT_EQ(lines[6], " 0.100000E+04");
    EXPECT_EQ(lines[7], " 0.100001E+01");
    EXPECT_EQ(lines[8], " 0.100000E+00");
    int count = 0, rows = 0;
    ASSERT_EQ(read_list(lines[HEADER_LINES], {count}).status, READ_OK);
    ASSERT_EQ(read_list(lines[HEADER_LINES + 1], {rows}).status, READ_OK);
    ASSERT_EQ(count, 66);
    EXPECT_EQ(rows, 11);
    int last_row = 0, k_in_row = 0;
    for (int k = 0; k < count; ++k) {
        const std::string& l = lines.at(HEADER_LINES + 2 + static_cast<std::size_t>(k));
        int row = 0, number = 0;
        double a = 0, b = 0, value = 0;
        std::string text;
        ASSERT_EQ(read_list(l, {row, a, b, value, number, text}).status, READ_OK) << l;
        k_in_row = row == last_row ? k_in_row + 1 : 0;
        last_row = row;
        // The point's a as the grid places it (single precision, kept 1e-4
        // from the corners), of which the file shows five decimals.
        const float bf = std::min(std::max(static_cast<float>(row - 1) / 10.0f, 1e-4f), 0.9998f);
        const float af = std::min(std::max(static_cast<float>(k_in_row) / 10.0f, 1e-4f), 0.9999f - bf);
        EXPECT_NEAR(a, af, 5e-6);
        EXPECT_NEAR(value, af, 1e-6 * af) << l;
        EXPECT_EQ(number, 1);
        EXPECT_EQ(text, "ACTIVITY");
        // No point on a corner or an edge.
        EXPECT_GE(std::min({a, b, 1.0 - a - b}), 0.99e-4) << l;
    }
    // The tail: 9 levels, then the three components and their references.
    const std::size_t tail = HEADER_LINES + 2 + 66;
    ASSERT_EQ(lines.size(), tail + 1 + 9 + 1 + 3);
    EXPECT_EQ(lines[tail], "          9");
    EXPECT_EQ(lines[tail + 10], "     3");
    EXPECT_EQ(lines[tail + 11].substr(0, 7), "     1 ");
    EXPECT_TRUE(has(lines[tail + 11], " A"));

    // The traced level 0.3 is the line a = 0.3, from (82, 12) to (47, 72.62).
    const CONTOUR_POINT_STORE& store = contour_point_store();
    std::vector<std::pair<double, double>> line;
    for (int k = 1; k < store.COUNT; ++k) {
        const ContourPoint& p = store.POINT(static_cast<std::size_t>(k));
        if (std::fabs(p.LEVEL - 0.3) > 1e-9) continue;
        EXPECT_NEAR(p.X + p.Y / std::sqrt(3.0), 0.7, 1e-6);
        line.emplace_back(12.0 + 100.0 * p.X, 12.0 + 100.0 * p.Y);
    }
    ASSERT_GE(line.size(), 2u);
    const auto [low, high] = std::minmax_element(line.begin(), line.end(),
                                                 [](const auto& u, const auto& v) { return u.second < v.second; });
    EXPECT_NEAR(low->first, 82.0, 0.05);
    EXPECT_NEAR(low->second, 12.0, 0.05);
    EXPECT_NEAR(high->first, 47.0, 0.05);
    EXPECT_NEAR(high->second, 72.62, 0.05);
}

TEST_F(ActivityContours, LogarithmsAndTheRedraw) {
    PUTNUM("CONTOUR_LOG", 1.0);
    PUTNUM("CONTOUR_START", -3.0);
    PUTNUM("CONTOUR_END", -0.5);
    PUTNUM("CONTOUR_STEP", 0.5);
    run();
    ASSERT_FALSE(has(screen_, VARIABLE_FAILURE)) << screen_;
    const std::vector<std::string> lines = text_lines(liq_text());
    EXPECT_EQ(lines.at(1).substr(0, 42), "Log10 Activity Contours - Ternary Section ");
    // The point at a = 0.5, b = 0: log10 0.5.
    const std::string& l = lines.at(HEADER_LINES + 2 + 5);
    double a = 0, b = 0, value = 0;
    int row = 0;
    ASSERT_EQ(read_list(l, {row, a, b, value}).status, READ_OK);
    EXPECT_NEAR(a, 0.5, 1e-12);
    EXPECT_NEAR(value, std::log10(0.5), 1e-6);

    // The redraw: two pages captioned in the log form, drawn into EPS files.
    user_variables() = USER_VARIABLES{};
    PUTNUM("APPLICATION_CODE", 21.0);
    PUTNUM("PLOTTING_OPTION", 1.0);
    device_state().HARDCOPY_DEVICE = 5;
    OPEN_NEW_PLOT_FILE("PLOT.OUT#");
    const std::filesystem::path first = dir_ / device_state().PLOT_FILE_NAME.trimmed_str();
    const std::vector<MetafileRecord> r = run();
    ASSERT_FALSE(has(screen_, "FAIL")) << screen_;
    EXPECT_EQ(diagram_pages(metafile_), 2);
    int captions = 0;
    for (const MetafileRecord& m : r) captions += m.keyword == "LABEL" && m.text == "A Log10 activity contours" ? 1 : 0;
    EXPECT_EQ(captions, 2);

    // The smoothed page, the second file: ink along the level -0.5 (a = 10^-0.5).
    std::vector<std::filesystem::path> pages;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        if (read_file(e.path()).starts_with("%!PS-Adobe-3.0 EPSF-3.0")) pages.push_back(e.path());
    std::sort(pages.begin(), pages.end());
    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(pages[0], first);
    DiagramRender page(pages[1], dir_ / "smoothed.ppm", TRIANGLE_SPACE);
    ASSERT_TRUE(page.rendered());
    const double level = std::pow(10.0, -0.5), h = 86.60254;
    // a = level from b = 0.05 to b = 0.6: x = 112 - 100 (a + b / 2).
    const double b0 = 0.05, b1 = 0.6;
    EXPECT_GT(page.ink_along(112.0 - 100.0 * (level + b0 / 2), 12.0 + h * b0, 112.0 - 100.0 * (level + b1 / 2),
                             12.0 + h * b1, 30, 2),
              0.9);
    // Nothing half way between it and the next level down.
    const double between = (level + std::pow(10.0, -1.0)) / 2.0;
    EXPECT_LT(page.ink_along(112.0 - 100.0 * (between + 0.1), 12.0 + h * 0.2, 112.0 - 100.0 * (between + 0.15),
                             12.0 + h * 0.3, 10, 0),
              0.2);
}

}  // namespace
}  // namespace kv::test
