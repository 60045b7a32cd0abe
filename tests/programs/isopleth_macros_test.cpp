// The bundled isopleth and triangular-section macros in the console
// program: the Pb-Sn diagram mapped as an isopleth (application 14) and the
// Pb-Sn-Bi test system's section at 400 K (application 20), their result
// files, the statistics on the results listing and the pages rendered by
// Ghostscript; and the refusals of the driver before anything is computed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frame/file_units.h"
#include "frame/text_file_test_support.h"
#include "frame/user_variables.h"
#include "interface/conditions.h"
#include "mapping/isopleth/replot.h"
#include "plot/device_state.h"
#include "plot/plot_recorder.h"
#include "plot/primitives.h"
#include "mapping/binary/binary_calculation_support.h"
#include "plot/rendered_page.h"
#include "programs/bundled_macro_support.h"
#include "programs/program_runner.h"

namespace {

using namespace kvtest;
using namespace bundled;
namespace fs = std::filesystem;

/// One curve of a result file as the reader of the file sees it.
struct Curve {
    int line = 0, phase = 0;
    std::string hi, lo;
    std::vector<std::pair<double, double>> points;
};

/// The curves of the ".iso" or ".tri" file LINES (from the curve count after
/// the stamp) and the line after the last curve in REST.
std::vector<Curve> curves_of(const std::vector<std::string>& lines, std::string& rest) {
    std::vector<Curve> curves;
    auto at = std::find(lines.begin(), lines.end(), "Active phases");
    if (at == lines.end()) return curves;
    std::size_t i = static_cast<std::size_t>(at - lines.begin()) + 1;
    i += 1 + static_cast<std::size_t>(std::stoi(lines[i])) + 4;  // the phases, then time, date, data, log
    const int n = std::stoi(lines[i++]);
    for (int c = 0; c < n && i + 5 < lines.size(); ++c) {
        Curve k;
        k.line = std::stoi(lines[i]);
        k.phase = std::stoi(lines[i + 1]);
        k.hi = lines[i + 3];
        k.lo = lines[i + 4];
        const int points = std::stoi(lines[i + 5]);
        i += 6;
        for (int p = 0; p < points; ++p, ++i) {
            std::istringstream in(lines[i]);
            double x = 0.0, y = 0.0;
            in >> x >> y;
            k.points.emplace_back(x, y);
        }
        curves.push_back(k);
    }
    rest = i < lines.size() ? lines[i] : "(end)";
    return curves;
}

/// The temperatures at which the curves cross x = X, merged where they lie
/// within 0.5 K of each other (a node shared by two curves, the two halves
/// of a line), ascending; y runs from LOW to HIGH.
std::vector<double> crossings(const std::vector<Curve>& curves, double x, double low, double high) {
    std::vector<double> t;
    for (const Curve& c : curves)
        for (std::size_t p = 1; p < c.points.size(); ++p) {
            const auto [x1, y1] = c.points[p - 1];
            const auto [x2, y2] = c.points[p];
            if ((x1 - x) * (x2 - x) > 0.0 || x1 == x2) continue;
            t.push_back(low + (high - low) * (y1 + (y2 - y1) * (x - x1) / (x2 - x1)));
        }
    std::sort(t.begin(), t.end());
    std::vector<double> merged;
    for (const double v : t)
        if (merged.empty() || v - merged.back() > 0.5) merged.push_back(v);
    return merged;
}

/// The first EPS plot file of CWD: the page of the mapping (a replot at
/// print level Quiet draws a second one).
fs::path plot_file(const TempFolder& cwd) {
    const std::vector<fs::path> plots = plot_files(cwd);
    EXPECT_FALSE(plots.empty());
    return plots.empty() ? fs::path() : plots[0];
}

/// The program run on the pbsnbi database in CWD.
std::string run_on_pbsnbi(const TempFolder& cwd, const std::string& macro) {
    const RunResult loaded =
        run_program(LOADER, {(EXAMPLES / "pbsnbi.loa").string(), "pbsnbi", "Pb-Sn-Bi test system"}, cwd.path(), {}, "");
    EXPECT_EQ(loaded.status, 0) << loaded.out;
    write_file(cwd.path() / "kvconfig.txt", "pbsnbi\n");
    return run_macro(cwd, macro);
}

TEST(IsoplethMacros, ThePbSnIsoplethIsMappedStoredAndDrawn) {
    TempFolder cwd;
    const std::string out = run_macro(cwd, "pbsn_isopleth.mac");
    EXPECT_FALSE(contains(out, "FAIL")) << out;
    const std::vector<std::string> iso = lines_of(read_file(cwd.path() / "def.iso"));
    ASSERT_GT(iso.size(), 30u);
    const std::vector<std::string> head(iso.begin(), iso.begin() + 19);
    EXPECT_EQ(head, (std::vector<std::string>{"Mole units", "New Isopleth T-x", " 2", "Composition", "Temperature",
                                              "Pressure", " 1E5", "Pb", "Pb", " 1.0", "Sn", " 0.0", "Sn", "Pb", " 0.0",
                                              "Sn", " 1.0", " 0.0 1.0 400.0 650.0", "Active phases"}));
    EXPECT_EQ(iso[19], " 3");
    EXPECT_EQ(iso[20].substr(0, 13), "    1  LIQUID");
    EXPECT_EQ(iso[21].substr(0, 13), "    2  BCT_A5");
    EXPECT_EQ(iso[22].substr(0, 13), "    3  FCC_A1");
    std::string rest;
    const std::vector<Curve> curves = curves_of(iso, rest);
    ASSERT_FALSE(curves.empty());
    // The label count of a batch run closes the file.
    EXPECT_EQ(rest, " 0");
    EXPECT_EQ(iso.back(), " 0");

    // Where the lines cross x(Sn) = 0.2, 0.5 and 0.8: the boundaries that
    // application 5 finds there (liquidus, solidus, solvus, eutectic), none
    // missing and none extra.
    struct Section {
        double x;
        std::vector<double> t;
    };
    for (const Section& s : {Section{0.2, {426.337, 505.377, 560.007}}, Section{0.5, {454.562, 510.450}},
                             Section{0.8, {454.562, 463.922}}}) {
        SCOPED_TRACE(s.x);
        const std::vector<double> found = crossings(curves, s.x, 400.0, 650.0);
        ASSERT_EQ(found.size(), s.t.size());
        for (std::size_t k = 0; k < found.size(); ++k) EXPECT_NEAR(found[k], s.t[k], 0.5);
    }

    // The page: the diagram in the plot space 0.16..1.04 by 0.16..0.9.
    const fs::path plot = plot_file(cwd);
    ASSERT_EQ(kv::test::render_page(plot.string(), fs::current_path() / "isopleth_pbsn.png", "png16m", 710, 548), 0);
    const kv::test::RenderedPage page = kv::test::render_plot_file(plot, cwd.path() / "isopleth.ppm", 710, 548);
    ASSERT_TRUE(page.any_ink());
    const auto ink = [&](double x, double t, int r) {
        return page.ink_at_device(0.16 + 0.88 * x, 0.16 + 0.74 * (t - 400.0) / 250.0, r);
    };
    for (const auto& [x, t] : {std::pair{0.2, 560.007}, std::pair{0.5, 510.450}, std::pair{0.5, 454.562}})
        EXPECT_TRUE(ink(x, t, 2)) << x << " " << t;
    EXPECT_FALSE(ink(0.2, 600.0, 4));  // the liquid field
    // "|ICONSTRAINTS" centred at the top of the box (1.06..1.28).
    const std::string eps = read_file(plot);
    const auto [cx, cy] = text_point(eps, "CONSTRAINTS");
    EXPECT_GT(cx, 4.0 + 540.0 * 1.06);
    EXPECT_LT(cx, 4.0 + 540.0 * 1.28);
    EXPECT_NEAR(cy, 4.0 + 540.0 * (0.16 + 0.74 * 0.965), 6.0);
}

TEST(IsoplethMacros, TheLiquidusIsoplethFollowsTheLiquidusAloneAndNamesItsSolids) {
    // Application 26 with liq_solidus 1 and phase 1 the liquid: one line,
    // the liquidus, crossing x(Sn) 0.2, 0.5 and 0.8 where application 5
    // puts it; its curves labelled with their primary solid, FCC_A1 (3)
    // on the lead side and BCT_A5 (2) on the tin side.
    TempFolder cwd;
    std::string macro = read_file(EXAMPLES / "pbsn_isopleth.mac");
    const std::string code = "User_Var(APPLICATION_CODE) 14 !";
    macro.replace(macro.find(code), code.size(),
                  "User_Var(APPLICATION_CODE) 26 User_Var(liq_solidus) 1 User_Var(Liq_Phs_Nos) '1' !");
    write_file(cwd.path() / "liquidus.mac", macro);
    run_macro(cwd, "liquidus.mac");
    const std::vector<std::string> iso = lines_of(read_file(cwd.path() / "def.iso"));
    ASSERT_GT(iso.size(), 2u);
    EXPECT_EQ(iso[1], "New Isopleth Liquidus T-x");
    std::string rest;
    const std::vector<Curve> curves = curves_of(iso, rest);
    for (const auto& [x, t] : {std::pair{0.2, 560.007}, std::pair{0.5, 510.450}, std::pair{0.8, 463.922}}) {
        const std::vector<double> found = crossings(curves, x, 400.0, 650.0);
        ASSERT_EQ(found.size(), 1u) << x;
        EXPECT_NEAR(found[0], t, 0.5) << x;
    }
    const std::string eps = read_file(plot_file(cwd));
    EXPECT_GT(text_point(eps, "3").first, 0.0);
    EXPECT_GT(text_point(eps, "2").first, 0.0);
}

TEST(IsoplethMacros, TheLinesCrossingOneSideAreStoredWithTheirTemperatures) {
    // Application 27 on the Pb-Sn isopleth, side 2 (the bottom edge at
    // 400 K): the first points of the lines that start there, the solvus
    // points of the fcc + bct tangent solved by hand, each with its
    // temperature as a third value; no label count.
    namespace hand = kv::test::binary;
    TempFolder cwd;
    std::string macro = read_file(EXAMPLES / "pbsn_isopleth.mac");
    const std::string code = "User_Var(APPLICATION_CODE) 14 !";
    macro.replace(macro.find(code), code.size(), "User_Var(APPLICATION_CODE) 27 User_Var(SIDE_NUMBER) 2 !");
    write_file(cwd.path() / "side.mac", macro);
    run_macro(cwd, "side.mac");
    const std::vector<std::string> iso = lines_of(read_file(cwd.path() / "def.iso"));
    const auto at = std::find(iso.begin(), iso.end(), "Active phases");
    ASSERT_NE(at, iso.end());
    std::size_t i = static_cast<std::size_t>(at - iso.begin()) + 1 + 1 + 3 + 4;
    ASSERT_LT(i, iso.size());
    const int n = std::stoi(iso[i++]);
    ASSERT_EQ(n, 2);
    const auto [fcc, bct] = hand::common_tangent(hand::FCC_PHASE, hand::BCT_PHASE, 400.0, 0.15, 0.99);
    std::vector<double> xs;
    for (int c = 0; c < n; ++c) {
        i += 5;
        const int points = std::stoi(iso[i++]);
        for (int p = 0; p < points; ++p) {
            std::istringstream in(iso[i++]);
            double x = 0.0, y = 0.0, t = 0.0;
            ASSERT_TRUE(in >> x >> y >> t) << iso[i - 1];
            EXPECT_NEAR(t, 400.0 + 250.0 * y, 1e-9);
            xs.push_back(x);
        }
    }
    EXPECT_EQ(i, iso.size());  // the last record is a point
    ASSERT_EQ(xs.size(), 2u);
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], fcc, 1e-3);
    EXPECT_NEAR(xs[1], bct, 1e-3);
    const std::vector<std::string> listing = lines_of(read_file(cwd.path() / "def.mpr"));
    int cpu = 0, total = 0;
    for (const std::string& l : listing) {
        for (const char* t : {" Number of calls of ...", " CPU time in ", " Total CPU time"}) cpu += l.starts_with(t) ? 1 : 0;
        total += l.starts_with(" Total number of points in diagram") ? 1 : 0;
    }
    EXPECT_EQ(cpu, 7);
    EXPECT_EQ(total, 1);
}

TEST(IsoplethMacros, TheCompositionPressureIsoplethIsDrawnWithItsBox) {
    TempFolder cwd;
    const std::string out = run_macro(cwd, "pbsn_isopleth_xp.mac");
    EXPECT_FALSE(contains(out, "FAIL")) << out;
    const std::vector<std::string> iso = lines_of(read_file(cwd.path() / "def.iso"));
    ASSERT_GT(iso.size(), 20u);
    EXPECT_EQ(iso[1], "New Isopleth P-x");
    EXPECT_EQ(iso[4], "Log Pressure");
    EXPECT_EQ(iso[17], " 0.0 1.0 5.0 8.0");
    // The database has no volumes: every line runs straight up the
    // pressure axis, at the composition of the boundaries at 500 K.
    std::string rest;
    const std::vector<Curve> curves = curves_of(iso, rest);
    ASSERT_FALSE(curves.empty());
    for (const Curve& c : curves) {
        ASSERT_FALSE(c.points.empty());
        for (const auto& [x, y] : c.points) EXPECT_NEAR(x, c.points.front().first, 1e-4);
    }
    const fs::path plot = plot_file(cwd);
    ASSERT_EQ(kv::test::render_page(plot.string(), fs::current_path() / "isopleth_xp_pbsn.png", "png16m", 710, 548), 0);
    const kv::test::RenderedPage page = kv::test::render_plot_file(plot, cwd.path() / "xp.ppm", 710, 548);
    ASSERT_TRUE(page.any_ink());
    // The box frame's two sides from bottom to top.
    for (const double x : {1.06, 1.28})
        for (const double y : {0.2, 0.4, 0.6, 0.8}) EXPECT_TRUE(page.ink_at_device(x, y, 1)) << x << " " << y;
    EXPECT_FALSE(page.ink_at_device(1.17, 0.4, 2));  // inside the box, below its rows
    const auto [tx, ty] = text_point(read_file(plot), "New Isopleth P-x");
    ASSERT_GT(tx, 0.0);
    EXPECT_TRUE(page.ink_near(tx, ty + 4.0, 6));
}

TEST(IsoplethMacros, ThePbSnBiSectionIsMappedStoredAndDrawn) {
    TempFolder cwd;
    const std::string out = run_on_pbsnbi(cwd, "pbsnbi_trisect.mac");
    EXPECT_FALSE(contains(out, "FAIL")) << out;
    const std::vector<std::string> tri = lines_of(read_file(cwd.path() / "def.tri"));
    ASSERT_GT(tri.size(), 40u);
    const std::vector<std::string> head(tri.begin(), tri.begin() + 30);
    EXPECT_EQ(head, (std::vector<std::string>{
                        "Mole units", "Pb-Sn-Bi" + std::string(72, ' '), " 3", "Isotherm    ", "Triangle", "Pressure",
                        " 100000.0", "Temperature", " 400.0", "Pb", "Pb", " 1.0", "Sn", " 0.0", "Bi", " 0.0", "Sn", "Pb",
                        " 0.0", "Sn", " 1.0", "Bi", " 0.0", "Bi", "Pb", " 0.0", "Sn", " 0.0", "Bi", " 1.0"}));
    EXPECT_EQ(tri[30], " 0.0 1.3 1000.0 1100.0");
    EXPECT_EQ(tri[31], "Active phases");
    std::string rest;
    const std::vector<Curve> curves = curves_of(tri, rest);
    EXPECT_EQ(rest, " 0");
    EXPECT_EQ(tri.back(), " 0");
    EXPECT_EQ(std::find(tri.begin(), tri.end(), "Valleys"), tri.end());

    // The statistics of the section on the results listing.
    const std::vector<std::string> listing = lines_of(read_file(cwd.path() / "def.mpr"));
    const auto listed = [&](const std::string& text) {
        return std::count_if(listing.begin(), listing.end(), [&](const std::string& l) { return l.starts_with(text); });
    };
    EXPECT_EQ(listed(" Number of calls of ..."), 3);
    for (const char* t : {" CPU time in reduced phase constrained equilibrium", " CPU time in full phase constrained equilibrium",
                          " CPU time in unconstrained equilibrium", "  Total number of Stage1 calculations",
                          " Total CPU time", " Total number of points"})
        EXPECT_EQ(listed(t), 1) << t;

    // The LIQUID lines along the tie triangle (LIQUID on the high side with
    // BCT_A5 and FCC_A1, the two solids on the low side) lie on the side
    // from the FCC_A1 corner to the BCT_A5 corner, the compositions of the
    // hand-solved three-phase equilibrium (x = x(Bi), y = x(Sn)).
    const double ax = 0.3122, ay = 0.1531, bx = 0.0049, by = 0.9868;
    // The LIQUID line runs the whole side: its points within 0.002 of it
    // (t = 0 at the FCC_A1 corner, 1 at the BCT_A5 corner) reach both
    // corners with no gap wider than about two steps of 0.02.
    int along = 0;
    std::vector<double> side;
    for (const Curve& c : curves) {
        if (c.phase != 1) continue;
        const bool tie_side = c.hi == " 1 2 3" && c.lo == " 2 3";
        for (const auto& [x, y] : c.points) {
            const double t = ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
            const double off = std::hypot(x - ax - t * (bx - ax), y - ay - t * (by - ay));
            if (tie_side) {
                EXPECT_LT(off, 0.002) << x << " " << y;
                ++along;
            }
            if (off < 0.002 && t > -0.01 && t < 1.01) side.push_back(t);
        }
    }
    EXPECT_GT(along, 10);
    std::sort(side.begin(), side.end());
    ASSERT_FALSE(side.empty());
    EXPECT_LT(side.front(), 0.01);
    EXPECT_GT(side.back(), 0.99);
    for (std::size_t k = 1; k < side.size(); ++k) EXPECT_LT(side[k] - side[k - 1], 0.05) << side[k];

    // The page: the triangle's plot space 0..1.2 by 0..0.93 over 0..130 by 0..100.
    const fs::path plot = plot_file(cwd);
    ASSERT_EQ(kv::test::render_page(plot.string(), fs::current_path() / "trisect_pbsnbi.png", "png16m", 710, 548), 0);
    const kv::test::RenderedPage page = kv::test::render_plot_file(plot, cwd.path() / "trisect.ppm", 710, 548);
    ASSERT_TRUE(page.any_ink());
    const auto ink = [&](double x, double y) {
        const double X = 12.0 + 100.0 * (x + y / 2.0), Y = 12.0 + 86.60254 * y;
        return page.ink_at_device(X / 130.0 * 1.2, Y / 100.0 * 0.93, 2);
    };
    EXPECT_TRUE(ink(ax, ay));
    EXPECT_NEAR(12.0 + 100.0 * (ax + ay / 2.0), 50.88, 0.01);
    EXPECT_NEAR(12.0 + 86.60254 * ay, 25.26, 0.01);
    EXPECT_TRUE(ink((ax + bx) / 2.0, (ay + by) / 2.0));
    const std::string eps = read_file(plot);
    for (const auto& [text, y] : {std::pair{std::string("Phase Boundaries - Triangular Section"), 96.0},
                                  std::pair{std::string("400 K"), 86.0}}) {
        const auto [px, py] = text_point(eps, text);
        EXPECT_NEAR(py, 4.0 + 540.0 * y / 100.0 * 0.93, 8.0) << text;
        EXPECT_GT(px, 0.0) << text;
    }
}

TEST(IsoplethMacros, TheContourCountOfASeriesIsCheckedBeforeAnythingIsComputed) {
    // Application 31 from 1000 to 1100 K: a step of 0.5 asks for 200
    // contours, an undefined range for none.
    TempFolder cwd;
    const std::string body =
        "[TER=NO\n[HCPY=EPS\n[MODE=B\nAccess\nDefine System 'Pb,Sn,Bi' Source PBSNBI Save\nWrite_Data_File\nReturn\n"
        "Applications\nDefine Data 'def.mpi' !\nSet Temperature 1000 Pressure 1e5 N(1) 0.4 N(2) 0.3 N(3) 0.3 !\n"
        "Set 'Pb' 1 0 0 'Sn' 0 1 0 'Bi' 0 0 1 !\n"
        "Set User_Var(APPLICATION_CODE) 31 User_Var(NUMBER_OF_STEPS) 10 User_Var(liq_solidus) 1 "
        "User_Var(Liq_Phs_Nos) '1' !\n"
        "Set User_Var(GROUP_LOWER_LEFT) 'Pb' User_Var(GROUP_TOP) 'Sn' User_Var(GROUP_LOWER_RIGHT) 'Bi' !\n";
    write_file(cwd.path() / "many.mac", body + "Step Temperature 1000 1100 0.5 !\nCompute Stages_Required Stage_1 !\nReturn\nExit\n");
    const std::string out = run_on_pbsnbi(cwd, "many.mac");
    const std::size_t refused = out.find("Fail, more than 101 contours requested");
    ASSERT_NE(refused, std::string::npos) << out;
    EXPECT_NE(out.find(" ***FAIL, A VARIABLE IS UNDEFINED OR OUT OF RANGE", refused), std::string::npos) << out;
    const std::string listing = read_file(cwd.path() / "def.mpr");
    EXPECT_TRUE(contains(listing, "Fail, more than 101 contours requested")) << listing;
    EXPECT_TRUE(contains(listing, " ***FAIL, A VARIABLE IS UNDEFINED OR OUT OF RANGE")) << listing;
    EXPECT_FALSE(contains(listing, "Number of ...")) << listing;
    EXPECT_FALSE(fs::exists(cwd.path() / "def.tri"));

    TempFolder unset;
    write_file(unset.path() / "unset.mac", body + "Compute Stages_Required Stage_1 !\nReturn\nExit\n");
    const std::string none = run_on_pbsnbi(unset, "unset.mac");
    EXPECT_TRUE(contains(none, " Temperature range not defined")) << none;
    EXPECT_TRUE(contains(none, " ***FAIL, A VARIABLE IS UNDEFINED OR OUT OF RANGE")) << none;
    EXPECT_FALSE(fs::exists(unset.path() / "def.tri"));

    // A section without "NUMBER_OF_STEPS" is refused by its set-up.
    TempFolder steps;
    std::string section = read_file(EXAMPLES / "pbsnbi_trisect.mac");
    const std::string number = " User_Var(NUMBER_OF_STEPS) 50";
    section.erase(section.find(number), number.size());
    write_file(steps.path() / "steps.mac", section);
    const std::string unstepped = run_on_pbsnbi(steps, "steps.mac");
    EXPECT_TRUE(contains(unstepped, " ***FAIL, A VARIABLE IS UNDEFINED OR OUT OF RANGE")) << unstepped;
    EXPECT_FALSE(contains(read_file(steps.path() / "def.mpr"), "Number of ..."));

    // A step of 1 K is taken: 1000 + k <= 1100 + 0.1 for k = 0 .. 100, one
    // block a section (the liquid fills them all), then the valleys, none.
    TempFolder series;
    write_file(series.path() / "series.mac", body + "Step Temperature 1000 1100 1 !\n"
                                                    "Compute Stages_Required Stage_1 Print_Level Graphics_Output !\n"
                                                    "Return\nExit\n");
    const std::string taken = run_on_pbsnbi(series, "series.mac");
    EXPECT_FALSE(contains(taken, "FAIL")) << taken;
    const std::vector<std::string> tri = lines_of(read_file(series.path() / "def.tri"));
    EXPECT_EQ(std::count(tri.begin(), tri.end(), "Liquidus    "), 101);
    ASSERT_GE(tri.size(), 2u);
    EXPECT_EQ(tri[tri.size() - 2], "Valleys");
    EXPECT_EQ(tri.back(), " 0");
    const std::string listed = read_file(series.path() / "def.mpr");
    EXPECT_TRUE(contains(listed, " Temperature 1000.0\n")) << listed.substr(0, 2000);
    EXPECT_TRUE(contains(listed, " Temperature 1100.0\n"));
    EXPECT_FALSE(contains(listed, " Temperature 1101.0\n"));
}

/// The bundled macro NAME with its two Computes replaced by the graph
/// command that replots an application's result file (the dispatcher's
/// replot mode).
std::string dispatcher_replot_macro(const std::string& name) {
    std::string macro = read_file(EXAMPLES / name);
    std::size_t at = macro.find("Compute ");
    const std::size_t end = macro.find("Return", at);
    macro.replace(at, end - at, "Plot Plot\n");
    return macro;
}

/// The lines of the EPS file PATH that put ink on the page, but the stamp
/// lines of the run that drew it ("Replotted" and, on a section, the run's
/// "Log"): no comments, and no font selections (a size chosen and never
/// written with, left over from the drawing before).
std::vector<std::string> drawing_of(const fs::path& path) {
    std::vector<std::string> kept;
    for (const std::string& l : lines_of(read_file(path)))
        if (!l.starts_with("%") && !contains(l, "Replotted") && !contains(l, "[(Log ") && !contains(l, "findfont"))
            kept.push_back(l);
    return kept;
}

/// The replot of the result file PATH onto the diagram space of an isopleth
/// (or with TRIANGLE of a section) without a frame, in this process on the
/// recorder: the pen's positions (moves and line ends) in device units.
std::vector<kv::PlotPoint> replotted_vertices(const fs::path& path, bool triangle) {
    using namespace kv;
    device_state() = DEVICE_STATE{};
    device_state().SCREEN_DEVICE = -1;
    device_state().HARDCOPY_DEVICE = -1;
    mod_graphics() = MOD_GRAPHICS{};
    PAPER();
    if (triangle) {
        PSPACE(0.0f, 1.2f, 0.0f, 0.93f);
        MAP(0.0f, 130.0f, 0.0f, 100.0f);
    } else {
        PSPACE(0.16f, 1.04f, 0.16f, 0.9f);
        MAP(0.0f, 1.0f, 400.0f, 650.0f);
    }
    PUTNUM("NUMBER_OF_STEPS", 50);
    calculation_conditions().NUMBER_OF_GROUP_STEPS = 50;
    plot_recorder_attach();
    int unit = 0;
    EXPECT_FALSE(KALVOR_FXOPEN(unit, path.string(), "SOR"));
    bool more = false;
    EXPECT_TRUE(JOINUPDOTS(unit, false, more));
    FILE_CLOSE(unit);
    std::vector<PlotPoint> vertices;
    for (const PlotEvent& e : plot_recorder().EVENTS)
        if (e.kind == PlotEvent::Kind::MOVE || e.kind == PlotEvent::Kind::LINE) vertices.push_back(e.points.back());
    plot_recorder_detach();
    user_variables() = USER_VARIABLES{};
    calculation_conditions().NUMBER_OF_GROUP_STEPS = 0;
    return vertices;
}

/// Every vertex drawn is a point of CURVES and every point of a curve of
/// more than one point is a vertex; DEVICE maps a stored point to device units.
template <class Device>
void expect_vertices_are_the_points(const std::vector<kv::PlotPoint>& vertices, const std::vector<Curve>& curves,
                                    Device device) {
    std::vector<kv::PlotPoint> points, joined;
    for (const Curve& c : curves)
        for (const auto& [x, y] : c.points) {
            points.push_back(device(x, y));
            if (c.points.size() > 1) joined.push_back(device(x, y));
        }
    const auto near = [](const kv::PlotPoint& a, const kv::PlotPoint& b) {
        return std::abs(a.x - b.x) < 1e-5 && std::abs(a.y - b.y) < 1e-5;
    };
    const auto among = [&](const kv::PlotPoint& p, const std::vector<kv::PlotPoint>& set) {
        return std::any_of(set.begin(), set.end(), [&](const kv::PlotPoint& q) { return near(p, q); });
    };
    ASSERT_FALSE(vertices.empty());
    for (const kv::PlotPoint& v : vertices) EXPECT_TRUE(among(v, points)) << v.x << " " << v.y;
    for (const kv::PlotPoint& p : joined) EXPECT_TRUE(among(p, vertices)) << p.x << " " << p.y;
}

/// After the bundled MACRO has run in CWD (its mapped page and its replot
/// at print level Quiet), a second run replots the result file STORED
/// through the dispatcher: the file stays as it was, nothing is computed,
/// and both replots draw the same page. The three pages.
std::vector<fs::path> replot_pages(const TempFolder& cwd, const std::string& macro, const fs::path& stored) {
    EXPECT_EQ(plot_files(cwd).size(), 2u);
    const std::string kept = read_file(stored);
    const fs::file_time_type written = fs::last_write_time(stored);
    write_file(cwd.path() / "again.mac", dispatcher_replot_macro(macro));
    run_macro(cwd, "again.mac");
    EXPECT_EQ(read_file(stored), kept);
    EXPECT_EQ(fs::last_write_time(stored), written);
    const std::string listing = read_file(cwd.path() / "def.mpr");
    EXPECT_FALSE(contains(listing, "Number of calls of ...")) << listing;
    const std::vector<fs::path> plots = plot_files(cwd);
    EXPECT_EQ(plots.size(), 3u);
    if (plots.size() == 3) {
        EXPECT_EQ(drawing_of(plots[1]), drawing_of(plots[2]));
    }
    return plots;
}

/// Both replot pages of PLOTS are not blank and have ink within 2 pixels of
/// every device point of INKED; the first is kept as the picture IMAGE.
void expect_ink_on_replots(const TempFolder& cwd, const std::vector<fs::path>& plots,
                           const std::vector<kv::PlotPoint>& inked, const std::string& image) {
    ASSERT_EQ(plots.size(), 3u);
    for (std::size_t k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        const kv::test::RenderedPage page =
            kv::test::render_plot_file(plots[k], cwd.path() / ("replot" + std::to_string(k) + ".ppm"), 710, 548);
        ASSERT_TRUE(page.any_ink());
        for (const kv::PlotPoint& p : inked) EXPECT_TRUE(page.ink_at_device(p.x, p.y, 2)) << p.x << " " << p.y;
    }
    ASSERT_EQ(kv::test::render_page(plots[1].string(), fs::current_path() / image, "png16m", 710, 548), 0);
}

TEST(IsoplethMacros, ThePbSnIsoplethIsReplottedFromItsFileAlone) {
    TempFolder cwd;
    run_macro(cwd, "pbsn_isopleth.mac");
    const fs::path iso = cwd.path() / "def.iso";
    const std::vector<fs::path> plots = replot_pages(cwd, "pbsn_isopleth.mac", iso);
    const auto device = [](double x, double y) {
        return kv::PlotPoint{0.16 + 0.88 * static_cast<float>(x), 0.16 + 0.74 * static_cast<float>(y)};
    };
    // The boundaries at x(Sn) 0.2 and 0.5 of the mapped page.
    std::vector<kv::PlotPoint> inked;
    for (const auto& [x, t] : {std::pair{0.2, 560.007}, std::pair{0.5, 510.450}, std::pair{0.5, 454.562}})
        inked.push_back(device(x, (t - 400.0) / 250.0));
    expect_ink_on_replots(cwd, plots, inked, "isopleth_pbsn_replot.png");
    const kv::test::RenderedPage page = kv::test::render_plot_file(plots[1], cwd.path() / "liquid.ppm", 710, 548);
    EXPECT_FALSE(page.ink_at_device(device(0.2, 0.8).x, device(0.2, 0.8).y, 4));  // the liquid field at 600 K
    std::string rest;
    expect_vertices_are_the_points(replotted_vertices(iso, false), curves_of(lines_of(read_file(iso)), rest), device);
}

TEST(IsoplethMacros, ThePbSnBiSectionIsReplottedFromItsFileAlone) {
    TempFolder cwd;
    run_on_pbsnbi(cwd, "pbsnbi_trisect.mac");
    const fs::path tri = cwd.path() / "def.tri";
    const std::vector<fs::path> plots = replot_pages(cwd, "pbsnbi_trisect.mac", tri);
    const auto device = [](double x, double y) {
        const float X = static_cast<float>(12.0 + 100.0 * (x + y / 2.0)), Y = static_cast<float>(12.0 + 86.60254 * y);
        return kv::PlotPoint{X / 130.0f * 1.2f, Y / 100.0f * 0.93f};
    };
    // The FCC_A1 corner of the tie triangle, (50.88, 25.26), and the middle
    // of its FCC_A1 - BCT_A5 side (x = x(Bi), y = x(Sn)).
    const double ax = 0.3122, ay = 0.1531, bx = 0.0049, by = 0.9868;
    expect_ink_on_replots(cwd, plots, {device(ax, ay), device((ax + bx) / 2.0, (ay + by) / 2.0)},
                          "trisect_pbsnbi_replot.png");
    std::string rest;
    expect_vertices_are_the_points(replotted_vertices(tri, true), curves_of(lines_of(read_file(tri)), rest), device);
}

}  // namespace
