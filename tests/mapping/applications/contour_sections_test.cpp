// The enthalpy contours (application 29) and the temperature contours at a
// prescribed enthalpy (application 28) on the Pb-Sn-Bi test system at
// 600 K, corners pure Pb, Sn and Bi at the lower left, top and lower right,
// 10 steps. Every stored value is checked against single equilibria
// calculated here: the enthalpy of the mixture less the mixture of the
// three components' own, and the temperature at which the mixture has the
// mixed corner enthalpy (bracketed by two equilibria half a listed digit
// either side). The refusals, the pages and the rendered contour.
#include "mapping/applications/contour_sections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/error_store.h"
#include "frame/list_directed.h"
#include "interface/system_totals.h"
#include "mapping/applications/section_test_support.h"
#include "mapping/diagram_test_support.h"
#include "interface/calculation_seams.h"
#include "interface/library_accessors.h"
#include "plot/plot_file.h"
#include "mapping/surfaces/rotated_views.h"
#include "plot/graphics_input.h"
#include "plot/triangle_frame.h"
#include "shell/layer_hooks.h"

namespace kv::test {
namespace {

// Items 1 to 19 and the two counts of a file of three components with its
// temperature record (one line fewer without).
constexpr std::size_t HEADER_LINES = 10 + 3 * (1 + 2 * 3) + 4 + 2;

struct Vertex2 {
    bool join = false;
    double u = 0.0, v = 0.0;
};

struct GridPoint {
    int row = 0;
    double a = 0.0, b = 0.0, value = 0.0;
    int number = 0;
};

class ContourSections : public SectionTest {
protected:
    void SetUp() override {
        SectionTest::SetUp();
        install_layer_hooks();
        load_system("minimiser/data/pbsnbi.mpi", 600.0, {1.0, 1.0, 1.0});
        define_groups({{"PB", {1.0, 0.0, 0.0}}, {"SN", {0.0, 1.0, 0.0}}, {"BI", {0.0, 0.0, 1.0}}});
        PUTCHR("GROUP_LOWER_LEFT", "PB");
        PUTCHR("GROUP_TOP", "SN");
        PUTCHR("GROUP_LOWER_RIGHT", "BI");
        PUTNUM("NUMBER_OF_STEPS", 10.0);
        command_state().BATCH_MODE = KV_TRUE;
    }
    void enthalpy_contours() {
        PUTNUM("APPLICATION_CODE", 29.0);
        PUTNUM("CONTOUR_START", -2000.0);
        PUTNUM("CONTOUR_END", 2000.0);
        PUTNUM("CONTOUR_STEP", 250.0);
    }
    // The enthalpy (J) of one equilibrium of 1 mol at (a, b, c) and T.
    static double enthalpy_at(double a, double b, double c, double t) {
        calculation_conditions().NUMBER_OF_EQUILIBRIUM_SETTINGS = 0;
        calculation_conditions().TEMPERATURE_CLASS = 1;
        SET_TEMPERATURE(t);
        SET_INIT_COMPONENT_AMOUNT(1, a);
        SET_INIT_COMPONENT_AMOUNT(2, b);
        SET_INIT_COMPONENT_AMOUNT(3, c);
        INIT_ERROR();
        SGMCC0();
        EXPECT_EQ(NUMBER_OF_ERRORS(), 0) << a << " " << b << " " << t;
        return SYSTEM_ENTHALPY();
    }
    // The points of the file (after a header of HEADER lines).
    std::vector<GridPoint> points(std::size_t header) const {
        const std::vector<std::string> lines = text_lines(liq_text());
        std::vector<GridPoint> out;
        for (std::size_t k = header; k < header + 66 && k < lines.size(); ++k) {
            GridPoint p;
            EXPECT_EQ(read_list(lines[k], {p.row, p.a, p.b, p.value, p.number}).status, READ_OK) << lines[k];
            out.push_back(p);
        }
        return out;
    }
};

TEST_F(ContourSections, RefusalsComeBeforeAnyFileOrPage) {
    struct Case {
        int application;
        const char* variable;
        double value;
        const char* message;
    };
    const Case cases[] = {
        {29, "NUMBER_OF_STEPS", 101.0, "Fail, number_of_steps > 100"},
        {29, "NUMBER_OF_STEPS", 0.9, "Fail, number_of_steps < 0 or undefined"},
        {29, "CONTOUR_START", -1234567.0, " CONTOUR_START wrong"},
        {29, "CONTOUR_STEP", 0.0, "Fail, more than 55 contours requested"},
        {29, "CONTOUR_STEP", 72.0, "Fail, more than 55 contours requested"},  // 4000 / 72 = 55.6
        {29, "CONTOUR_STEP", -250.0, "Fail, undefined or negative number of contours requested"},
        {28, "ENTHALPY_LOWER_RIGHT", -1234567.0, " ENTHALPY_LOWER_RIGHT wrong"},
        {28, "ENTHALPY_TOP", -1234567.0, " ENTHALPY_TOP wrong"},
        {28, "ENTHALPY_LOWER_LEFT", -1234567.0, " ENTHALPY_LOWER_LEFT wrong"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        enthalpy_contours();
        PUTNUM("APPLICATION_CODE", c.application);
        for (const char* e : {"ENTHALPY_LOWER_RIGHT", "ENTHALPY_TOP", "ENTHALPY_LOWER_LEFT"}) PUTNUM(e, 1000.0);
        PUTNUM(c.variable, c.value);
        run();
        expect_refused(c.message);
        EXPECT_FALSE(std::filesystem::exists(dir_ / "def.liq"));
        EXPECT_EQ(diagram_pages(metafile_), 0);
        PUTNUM("NUMBER_OF_STEPS", 10.0);
    }
    // An unset corner enthalpy is reported before the later ones are read.
    enthalpy_contours();
    PUTNUM("APPLICATION_CODE", 28.0);
    for (const char* e : {"ENTHALPY_LOWER_RIGHT", "ENTHALPY_TOP", "ENTHALPY_LOWER_LEFT"}) PUTNUM(e, -1234567.0);
    run();
    EXPECT_TRUE(has(screen_, " ENTHALPY_LOWER_RIGHT wrong"));
    EXPECT_FALSE(has(screen_, " ENTHALPY_TOP wrong"));
    // A group that is not defined, and one without an amount of Bi.
    enthalpy_contours();
    PUTCHR("GROUP_TOP", "SNX");
    run();
    expect_refused(" composition_group_no wrong");
    PUTCHR("GROUP_TOP", "SN");
    calculation_conditions().GROUP_AMOUNT(2)[3] = -1234567.0;
    run();
    expect_refused(" group_composition wrong");
    // A file that cannot be opened ends the run with its line and no page.
    calculation_conditions().GROUP_AMOUNT(2)[3] = 0.0;
    std::filesystem::create_directory(dir_ / "def.liq");
    run();
    EXPECT_TRUE(has(results_, " Fail in kalvor_fxopen")) << results_;
    EXPECT_TRUE(has(screen_, " Fail in kalvor_fxopen")) << screen_;
    EXPECT_EQ(diagram_pages(metafile_), 0);
}

TEST_F(ContourSections, EnthalpyOfEveryPointAgainstSingleEquilibria) {
    enthalpy_contours();
    run();
    ASSERT_FALSE(has(screen_, "FAIL")) << screen_;
    const std::vector<std::string> lines = text_lines(liq_text());
    ASSERT_GT(lines.size(), HEADER_LINES + 70);
    EXPECT_EQ(trim_right(lines[1]), "Enthalpy/1000 contours PB-SN-BI");
    EXPECT_EQ(lines[3], "Enthcont-fixTP");
    EXPECT_EQ(lines[5], "  0.60000000D+03");
    EXPECT_EQ(lines[7], "      -2.00");  // low, high, step in kJ/mol
    EXPECT_EQ(lines[8], "       2.00");
    EXPECT_EQ(lines[9], "       0.25");
    EXPECT_EQ(lines[HEADER_LINES - 2], "    66");
    EXPECT_EQ(lines[HEADER_LINES - 1], "    11");
    const std::vector<GridPoint> grid = points(HEADER_LINES);
    ASSERT_EQ(grid.size(), 66u);
    EXPECT_EQ(lines[HEADER_LINES + 66], "         17");  // -2.0 .. 2.0 by 0.25

    // The references and every point, calculated here.
    std::array<double, 3> ref{};
    for (int k = 0; k < 3; ++k)
        ref[k] = enthalpy_at(k == 0 ? 0.9998 : 0.0001, k == 1 ? 0.9998 : 0.0001, k == 2 ? 0.9998 : 0.0001, 600.0);
    int k = 0;
    for (const GridPoint& p : grid) {
        SCOPED_TRACE(testing::Message() << "point " << k++ << " at " << p.a << ", " << p.b);
        const double c = 1.0 - p.a - p.b;
        const double h = enthalpy_at(p.a, p.b, c, 600.0);
        const double z = (h - p.a * ref[0] - p.b * ref[1] - c * ref[2]) / 1000.0;
        EXPECT_EQ(p.number, 1);
        // Two decimals in the file (and its fractions five).
        EXPECT_NEAR(p.value, z, 0.0051 + 1e-6 * std::fabs(z));
    }
    // The corners: the components' own enthalpies, so no enthalpy of mixing.
    for (const std::size_t corner : {std::size_t{0}, std::size_t{10}, std::size_t{65}})
        EXPECT_NEAR(grid[corner].value, 0.0, 0.0051) << corner;

    // Two pages: the values while computing, then the contours.
    EXPECT_EQ(diagram_pages(metafile_), 2);
    EXPECT_TRUE(has(metafile_, "Enthalpy/1000 contours"));
    EXPECT_TRUE(has(metafile_, "-2(0.25)2"));
    EXPECT_TRUE(has(metafile_, "600 K"));
}

TEST_F(ContourSections, TemperatureAtTheMixedCornerEnthalpies) {
    // The corner enthalpies: each component alone at 600 K.
    const double e_pb = enthalpy_at(1.0, 0.0, 0.0, 600.0), e_sn = enthalpy_at(0.0, 1.0, 0.0, 600.0),
                 e_bi = enthalpy_at(0.0, 0.0, 1.0, 600.0);
    SET_TEMPERATURE(600.0);
    enthalpy_contours();
    PUTNUM("APPLICATION_CODE", 28.0);
    PUTNUM("CONTOUR_START", 620.0);
    PUTNUM("CONTOUR_END", 560.0);
    PUTNUM("CONTOUR_STEP", 10.0);
    PUTNUM("ENTHALPY_LOWER_LEFT", e_pb);
    PUTNUM("ENTHALPY_TOP", e_sn);
    PUTNUM("ENTHALPY_LOWER_RIGHT", e_bi);
    run();
    ASSERT_FALSE(has(screen_, "FAIL")) << screen_;
    const std::vector<std::string> lines = text_lines(liq_text());
    EXPECT_EQ(trim_right(lines[1]), "Temperature contours - fixed enthalpy PB-SN-BI");
    EXPECT_EQ(lines[3], "Tempcont-fixenth");
    EXPECT_EQ(lines[5], "  0.10000000D+06");  // the pressure, no temperature record
    EXPECT_EQ(lines[6], "     560.00");
    const std::vector<GridPoint> grid = points(HEADER_LINES - 1);
    ASSERT_EQ(grid.size(), 66u);

    // The listing: settings, heading, then a line per point.
    EXPECT_TRUE(has(results_, "Contours     560.00    620.00     10.00")) << results_;
    EXPECT_TRUE(has(results_, "Pressure  0.10000000D+06"));
    EXPECT_TRUE(has(results_, "Enthalpy set lower right"));
    const std::vector<std::string> listing = text_lines(results_);
    const auto head = std::find(listing.begin(), listing.end(),
                                " Lower left   Top          Lower right  Temperature  Phases present");
    ASSERT_NE(head, listing.end());
    ASSERT_GE(listing.end() - head, 67);
    for (std::size_t k = 0; k < 66; ++k) {
        const GridPoint& p = grid[k];
        const std::string& line = *(head + 1 + static_cast<std::ptrdiff_t>(k));
        SCOPED_TRACE(testing::Message() << "point " << k << ": " << line);
        double a = 0, b = 0, c = 0, t = 0;
        ASSERT_EQ(read_list(line.substr(0, 52), {a, b, c, t}).status, READ_OK);
        EXPECT_NEAR(a, p.a, 1e-5);
        EXPECT_NEAR(b, p.b, 1e-5);
        EXPECT_NEAR(t, p.value, 0.0051);
        EXPECT_GT(line.size(), 54u);  // the phases present
        const double h = c * e_bi + b * e_sn + a * e_pb;
        // The enthalpy prescribed lies between those half a listed digit
        // either side of the listed temperature.
        const double d = 0.51e-5 * std::pow(10.0, std::floor(std::log10(t)));
        const double below = enthalpy_at(a, b, c, t - d), above = enthalpy_at(a, b, c, t + d);
        EXPECT_LE(below, h + 1e-6 * std::fabs(h));
        EXPECT_GE(above, h - 1e-6 * std::fabs(h));
    }
    // At the corners each component is nearly alone at its own enthalpy of
    // 600 K: 600 K less the heat of the traces of the other two over the heat
    // capacity there (differences of 0.5 K).
    for (const std::size_t corner : {std::size_t{0}, std::size_t{10}, std::size_t{65}}) {
        const GridPoint& p = grid[corner];
        const double c = 1.0 - p.a - p.b, h = c * e_bi + p.b * e_sn + p.a * e_pb;
        const double cp = enthalpy_at(p.a, p.b, c, 600.5) - enthalpy_at(p.a, p.b, c, 599.5);
        EXPECT_NEAR(p.value, 600.0 + (h - enthalpy_at(p.a, p.b, c, 600.0)) / cp, 0.01) << corner;
    }
    EXPECT_EQ(diagram_pages(metafile_), 2);
    EXPECT_TRUE(has(metafile_, "620(10)560 K"));
    EXPECT_TRUE(has(metafile_, "Enthalpy 1 ="));
}

TEST_F(ContourSections, EnthalpyPagesRenderedWithTheContourBetweenItsGridPoints) {
    enthalpy_contours();
    device_state().HARDCOPY_DEVICE = 5;
    OPEN_NEW_PLOT_FILE("PLOT.OUT#");
    run();
    ASSERT_FALSE(has(screen_, "FAIL")) << screen_;
    std::vector<std::filesystem::path> pages;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        if (read_file(e.path()).starts_with("%!PS-Adobe-3.0 EPSF-3.0")) pages.push_back(e.path());
    std::sort(pages.begin(), pages.end());
    ASSERT_GE(pages.size(), 2u);
    for (const std::filesystem::path& plot : {pages[0], pages[1]}) {
        DiagramRender page(plot, dir_ / "page.ppm", TRIANGLE_SPACE);
        ASSERT_TRUE(page.rendered());
        ASSERT_TRUE(page.page().any_ink());
        // The corners where the triangle coordinates put them.
        for (const auto& [a, b] : {std::pair{1.0f, 0.0f}, std::pair{0.0f, 1.0f}, std::pair{0.0f, 0.0f}}) {
            float x = 0.0f, y = 0.0f;
            CNVRT(a, b, x, y);
            EXPECT_TRUE(page.ink_at(x, y, 2)) << a << " " << b;
        }
    }
    // Along the rows inside the triangle, every pair of neighbours whose
    // values bracket a level well apart from both has the contour between them.
    const std::vector<GridPoint> grid = points(HEADER_LINES);
    ASSERT_EQ(grid.size(), 66u);
    DiagramRender contours(pages[1], dir_ / "contours.ppm", TRIANGLE_SPACE);
    int bracketed = 0;
    for (std::size_t k = 0; k + 1 < grid.size(); ++k) {
        const GridPoint &p = grid[k], &q = grid[k + 1];
        if (p.row != q.row || p.row < 3 || p.row > 8) continue;
        for (double level = -2.0; level <= 2.0 + 1e-9; level += 0.25) {
            const double lo = std::min(p.value, q.value), hi = std::max(p.value, q.value);
            if (!(lo + 0.05 < level && level < hi - 0.05)) continue;
            float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            CNVRT(static_cast<float>(p.a), static_cast<float>(p.b), x0, y0);
            CNVRT(static_cast<float>(q.a), static_cast<float>(q.b), x1, y1);
            SCOPED_TRACE(testing::Message() << "level " << level << " between " << p.value << " and " << q.value);
            EXPECT_GT(contours.ink_along(x0, y0, x1, y1, 20, 1), 0.0);
            ++bracketed;
        }
    }
    EXPECT_GT(bracketed, 0);
}

// ------------------------------------------------------------ application 24

class SurfaceViews : public ContourSections {
protected:
    static std::vector<Vertex2> vertices(const std::vector<MetafileRecord>& r) {
        std::vector<Vertex2> v;
        for (const MetafileRecord& m : r)
            if (m.keyword == "POSITN" || m.keyword == "JOIN") v.push_back({m.keyword == "JOIN", m.values[0], m.values[1]});
        return v;
    }
    static std::vector<std::string> texts_from(const std::vector<MetafileRecord>& r, const std::string& prefix) {
        std::vector<std::string> found;
        for (const MetafileRecord& m : r)
            if (m.keyword == "LABEL" && m.text.starts_with(prefix)) found.push_back(m.text);
        return found;
    }
};

TEST_F(SurfaceViews, ALiquidusSurfaceByItsPhasesWithGapsAndKey) {
    // Four steps; the value 500 + 100 a over the lower-left fraction a, FCC
    // (code 1) where a < 0.5, BCT (2) elsewhere, and no value at (0.25, 0.25).
    SurfaceFileHeader h;
    h.TITLE = "Liquidus Surface - Triangular Section PB-SN-BI";
    h.COMPONENT_COUNT = 3;
    h.KIND = "Liqsect";
    h.PRESSURE = 1e5f;
    h.LOW = 500.0;
    h.HIGH = 600.0;
    h.STEP = 50.0;
    h.GROUPS(1) = "PB";
    h.GROUPS(2) = "SN";
    h.GROUPS(3) = "BI";
    h.TIME = "10:11:12";
    h.DATE = "05-MAR-2027";
    h.DATA_FILE = "pbsnbi.mpi";
    h.LOG_FILE = "run.log";
    SurfaceFileTail tail;
    tail.LEVELS = {550.0};
    tail.LINES = {{1, {"FCC_A1"}}, {2, {"BCT_A5"}}};
    const auto hole = [](float a, float b) { return std::fabs(a - 0.25f) < 1e-6 && std::fabs(b - 0.25f) < 1e-6; };
    ASSERT_TRUE(write_surface_file(
        "def.liq", h, 4, [&](float a, float b) { return hole(a, b) ? 0.0 : 500.0 + 100.0 * a; },
        [&](float a, float b) { return hole(a, b) ? 0 : a < 0.5f ? 1 : 2; }, "x", tail));
    PUTNUM("APPLICATION_CODE", 24.0);
    PUTNUM("ANGLE", 30.0);
    const std::vector<MetafileRecord> r = run();
    EXPECT_EQ(texts_from(r, "|IP/Pa = "), (std::vector<std::string>{"|IP/Pa = 1E5, Angle/deg. = 0"}));
    EXPECT_EQ(texts_from(r, "|ILiquidus Surface "), (std::vector<std::string>{"|ILiquidus Surface PB-SN-BI"}));
    EXPECT_EQ(surface_view_texts().STAMP_LINES(1).trimmed(), "|ICalculated 10:11:12 05-MAR-2027");
    EXPECT_EQ(surface_view_texts().STAMP_LINES(2).trimmed(), "|IData file  pbsnbi.mpi");
    EXPECT_EQ(surface_view_texts().VALUE_AXIS_TITLE.trimmed(), "|IT/K");

    // The grid lines as the prism projects the hand values: the rows of
    // constant b, the lines of constant c, those of constant a; a line breaks
    // at the hole and at each change of phase. Key lines are left out here.
    // The view spans the values drawn, 500 to 600 K, and a fifth more above.
    std::vector<Vertex2> expected;
    const auto add_line = [&](std::vector<std::pair<int, int>> pts) {
        int previous = 0;
        for (const auto& [k, i] : pts) {
            const double a = (i - 1) / 4.0, b = (k - 1) / 4.0;
            const int code = hole(static_cast<float>(a), static_cast<float>(b)) ? 0 : a < 0.5 ? 1 : 2;
            if (code == 0) {
                previous = 0;
                continue;
            }
            double u = 0, v = 0;
            KALVOR_PRICONV(a, b, 500.0 + 100.0 * a, 500.0, 620.0, 0.0, u, v);
            expected.push_back({code == previous, u, v});
            previous = code;
        }
    };
    for (int k = 1; k <= 5; ++k) {
        std::vector<std::pair<int, int>> l;
        for (int i = 1; i <= 6 - k; ++i) l.emplace_back(k, i);
        add_line(l);
    }
    for (int m = 1; m <= 5; ++m) {
        std::vector<std::pair<int, int>> l;
        for (int k = 1; k <= 6 - m; ++k) l.emplace_back(k, 7 - m - k);
        add_line(l);
    }
    for (int i = 1; i <= 5; ++i) {
        std::vector<std::pair<int, int>> l;
        for (int k = 6 - i; k >= 1; --k) l.emplace_back(k, i);
        add_line(l);
    }
    std::vector<Vertex2> drawn;
    for (const Vertex2& d : vertices(r))
        if (std::fabs(d.u - 0.76) > 1e-6 && std::fabs(d.u - 0.86) > 1e-6) drawn.push_back(d);
    const auto first = std::find_if(drawn.begin(), drawn.end(), [&](const Vertex2& d) {
        return !d.join && std::fabs(d.u - expected[0].u) < 1e-5 && std::fabs(d.v - expected[0].v) < 1e-5;
    });
    ASSERT_NE(first, drawn.end());
    ASSERT_GE(static_cast<std::size_t>(drawn.end() - first), expected.size());
    for (std::size_t n = 0; n < expected.size(); ++n) {
        EXPECT_EQ(first[static_cast<std::ptrdiff_t>(n)].join, expected[n].join) << n;
        EXPECT_NEAR(first[static_cast<std::ptrdiff_t>(n)].u, expected[n].u, 1e-5) << n;
        EXPECT_NEAR(first[static_cast<std::ptrdiff_t>(n)].v, expected[n].v, 1e-5) << n;
    }
    // One key line per phase, named, in styles 1 and 2.
    const auto key = [&](const char* name) {
        for (const MetafileRecord& m : r)
            if (m.keyword == "LABEL" && m.text == name) return m.values;
        return std::vector<double>{};
    };
    ASSERT_GE(key("FCC_A1").size(), 2u);
    EXPECT_NEAR(key("FCC_A1")[1], 1.98, 1e-6);
    ASSERT_GE(key("BCT_A5").size(), 2u);
    EXPECT_NEAR(key("BCT_A5")[1], 1.905, 1e-6);
    EXPECT_TRUE(has(metafile_, "|ICompositions are mole fractions"));
}

TEST_F(SurfaceViews, AnEnthalpyFileTurnedByScriptedKeys) {
    enthalpy_contours();
    run();
    ASSERT_TRUE(std::filesystem::exists(dir_ / "def.liq"));
    PUTNUM("APPLICATION_CODE", 24.0);
    PUTNUM("ANGLE", 30.0);
    command_state().BATCH_MODE = KV_FALSE;
    set_keyboard_terminal_check([] { return true; });
    std::string keys = "L 0 0\nx 0 0\n";
    for (int k = 0; k < 12; ++k) keys += "r 0 0\n";
    keys += "a 0 0\n";
    const std::vector<MetafileRecord> r = run(keys);
    const std::vector<std::string> lines = texts_from(r, "|IT/K = 600");
    ASSERT_EQ(lines.size(), 15u);
    const std::string head = "|IT/K = 600                 P/Pa = 1E5       Angle/deg. = ";
    EXPECT_EQ(lines[0], head + "0");
    EXPECT_EQ(lines[1], head + "330");  // L from 0
    EXPECT_EQ(lines[2], head + "330");  // any other key redraws
    EXPECT_EQ(lines[3], head + "0");    // twelve R: round once
    EXPECT_EQ(lines[4], head + "30");
    EXPECT_EQ(lines[14], head + "330");
    EXPECT_EQ(texts_from(r, "|IEnthalpy Surface").front(), "|IEnthalpy Surface PB-SN-BI");
    EXPECT_EQ(surface_view_texts().VALUE_AXIS_TITLE.trimmed(), "|IEnthalpy/1000");
    // Every point carries code 1: one style, no key line and no name.
    for (const MetafileRecord& m : r) EXPECT_FALSE(m.keyword == "JOIN" && std::fabs(m.values[0] - 0.86) < 1e-6);

    // In batch mode the first view alone, on a rendered EPS page with ink
    // where the prism puts the grid's middle point.
    command_state().BATCH_MODE = KV_TRUE;
    device_state().HARDCOPY_DEVICE = 5;
    OPEN_NEW_PLOT_FILE("VIEW.OUT#");
    const std::filesystem::path plot = dir_ / device_state().PLOT_FILE_NAME.trimmed_str();
    EXPECT_EQ(texts_from(run(), "|IT/K = 600").size(), 1u);
    const RenderedPage page = render_plot_file(plot, dir_ / "prism.ppm", 710, 548);
    ASSERT_TRUE(page.any_ink());
    const std::vector<GridPoint> grid = points(HEADER_LINES);
    const GridPoint& p = grid[27];  // row 3
    // The view spans the values drawn, and a fifth more above.
    double low = grid.front().value, high = low;
    for (const GridPoint& g : grid) {
        low = std::min(low, g.value);
        high = std::max(high, g.value);
    }
    high += 0.2 * (high - low);
    double u = 0, v = 0;
    KALVOR_PRICONV(p.a, p.b, p.value, low, high, 0.0, u, v);
    EXPECT_TRUE(page.ink_at_device(0.072 + (u + 1.584) / 3.168 * 1.056, 0.05 + (v + 0.46) / 2.864 * 0.9, 2));
}

TEST_F(SurfaceViews, NoFileOrActivitiesDrawNothing) {
    PUTNUM("APPLICATION_CODE", 24.0);
    run();
    EXPECT_EQ(screen_, " ERROR: .LIQ FILE NOT FOUND OR CONTAINS ACTIVITIES ONLY\n");
    EXPECT_EQ(diagram_pages(metafile_), 0);
    SurfaceFileHeader h;
    h.COMPONENT_COUNT = 3;
    h.KIND = "Actsect";
    h.NUMBERS = SurfaceNumbers::EXPONENT;
    SurfaceFileTail tail;
    ASSERT_TRUE(write_surface_file("def.liq", h, 2, [](float a, float) { return a; }, [](float, float) { return 1; }, "A", tail));
    run();
    EXPECT_EQ(screen_, " ERROR: .LIQ FILE NOT FOUND OR CONTAINS ACTIVITIES ONLY\n");
    EXPECT_EQ(diagram_pages(metafile_), 0);
}

}  // namespace
}  // namespace kv::test
