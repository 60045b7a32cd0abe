// The bundled macros the README names, run by the console program in a
// fresh folder with the example database: the Pb-Sn equilibrium at 500 K,
// the temperature step at x(Sn) = 0.2, its graph plotted and tabulated, the
// Scheil solidification, the experiment compared with its calculation and
// the binary phase diagram and the Gibbs-energy curves at 500 K.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frame/command_state.h"
#include "mapping/binary/binary_calculation_support.h"
#include "plot/graph_data.h"
#include "plot/graph_reader.h"
#include "plot/plot_test_support.h"
#include "plot/rendered_page.h"
#include "programs/bundled_macro_support.h"
#include "programs/program_runner.h"

using namespace kvtest;
using namespace bundled;
namespace fs = std::filesystem;

/// The device point of (x, y) on the full-page diagram of the binary and
/// Gibbs-energy plots, of x 0..1 by y LOW..HIGH.
std::pair<double, double> diagram_point(double x, double y, double low, double high) {
    return {0.2 + x * (0.98211 - 0.2), 0.1459 + (y - low) / (high - low) * (0.93342 - 0.1459)};
}


TEST(BundledMacros, TheEquilibriumAt500KIsComputedAndListed) {
    TempFolder cwd;
    const std::string out = run_macro(cwd, "pbsn.mac");
    ASSERT_TRUE(fs::exists(cwd.path() / "def.mpi"));
    const std::string log = read_file(cwd.path() / "kv1.log");
    EXPECT_TRUE(contains(log, " Macro executing: ")) << log;
    const std::string listing = read_file(cwd.path() / "def.mpr");
    EXPECT_FALSE(contains(out, "PRNTNEW: the")) << out;
    // LIQUID and FCC_A1 with their amounts and compositions.
    EXPECT_TRUE(contains(listing, "Phase LIQUID")) << listing;
    EXPECT_TRUE(contains(listing, "Phase FCC_A1")) << listing;
    EXPECT_TRUE(contains(listing, " Sn<LIQUID> ")) << listing;
    EXPECT_TRUE(contains(listing, " Pb<FCC_A1> ")) << listing;
    EXPECT_TRUE(contains(listing, "Mole fraction of component within phase")) << listing;
}

/// The results of the listing LISTING: from the stage-2 heading on.
std::string results_of(const std::string& listing) {
    const std::size_t at = listing.find("*** VUVUZODEDI - Stage 2 Results ***");
    return at == std::string::npos ? std::string() : listing.substr(at);
}

TEST(BundledMacros, TheMacroTypedAtTheKeyboardLogsARunThatReplaysItsListing) {
    TempFolder first, second;
    run_macro(first, "pbsn.mac", true);
    const std::string log = read_file(first.path() / "kv1.log");
    EXPECT_TRUE(contains(log, "\nSet Temperature 500 Pressure 1e5 N(1) 0.7 N(2) 0.3 !\n")) << log;
    fs::copy_file(first.path() / "kv1.log", second.path() / "replay.mac");
    run_macro(second, "replay.mac");
    const std::string listing = results_of(read_file(first.path() / "def.mpr"));
    EXPECT_TRUE(contains(listing, "Phase LIQUID")) << listing;
    EXPECT_EQ(listing, results_of(read_file(second.path() / "def.mpr")));
}

TEST(BundledMacros, TheTemperatureStepRunsItsFortyOneSteps) {
    TempFolder cwd;
    const std::string out = run_macro(cwd, "pbsn_step.mac");
    EXPECT_TRUE(contains(out, "NUMBER OF STEPS =  41")) << out;
    for (const char* t : {"300.000", "450.000", "540.000", "700.000"}) EXPECT_TRUE(contains(out, t)) << t;
    ASSERT_TRUE(fs::exists(cwd.path() / "step.mpi"));
    // Each step's results are listed with its phases.
    const std::string listing = read_file(cwd.path() / "step.mpr");
    std::size_t steps = 0;
    for (std::size_t at = listing.find("Temperature = "); at != std::string::npos; at = listing.find("Temperature = ", at + 1))
        ++steps;
    EXPECT_EQ(steps, 41u);
    EXPECT_TRUE(contains(listing, "Temperature =   540.0000 K")) << listing;
    EXPECT_TRUE(contains(listing, "Phase total is")) << listing;
}

TEST(BundledMacros, TheScheilRunSolidifiesToTheEutectic) {
    TempFolder cwd;
    const std::string out = run_macro(cwd, "pbsn_scheil.mac");
    EXPECT_TRUE(contains(out, "Scheil, Version E March 13 1995")) << out;
    EXPECT_TRUE(contains(out, "Liquidus Temperature is c.")) << out;
    EXPECT_FALSE(contains(out, "***Fail")) << out;
    // The last step with liquid left: near the published Pb-Sn eutectic
    // (183 C = 456.15 K, 61.9 wt% Sn in the liquid).
    const std::size_t last = out.rfind(" Wt fractions in liquid:");
    ASSERT_NE(last, std::string::npos) << out;
    const std::size_t step = out.rfind(" Temperature ", last);
    ASSERT_NE(step, std::string::npos);
    const double t = std::stod(out.substr(step + 13, 20));
    EXPECT_NEAR(t, 456.15, 3.0);
    const std::size_t sn = out.find(" Sn ", last);
    ASSERT_NE(sn, std::string::npos);
    EXPECT_NEAR(std::stod(out.substr(sn + 4, 20)), 0.619, 0.01);
    const std::string table = read_file(cwd.path() / "solidfcn.txt");
    EXPECT_TRUE(contains(table, "BCT_A5")) << table;
    // Graph_End completes the graph file: it reads back with one point for
    // each of the five liquid-region points and each step.
    std::size_t steps = 0;
    for (std::size_t at = out.find("Step No."); at != std::string::npos; at = out.find("Step No.", at + 1)) ++steps;
    kv::KVGPH1((cwd.path() / "def1.gph").string());
    ASSERT_EQ(kv::command_state().ERROR_CODE, 0);
    EXPECT_EQ(kv::graph_data().GD_NPOINT, static_cast<int>(steps) + 5);
}

/// The number at the start of TEXT read as a double (a D exponent as E).
double number_at(std::string text) {
    for (char& c : text)
        if (c == 'D') c = 'E';
    return std::stod(text);
}

TEST(BundledMacros, TheAssessmentFitsTheLiquidsTermBackWithEachMethod) {
    TempFolder cwd;
    fs::copy_file(EXAMPLES / "pbsn_experiments.mac", cwd.path() / "pbsn_experiments.mac");
    const std::string out = run_macro(cwd, "pbsn_assess.mac");
    // Each run starts 1000 J/mol away: the MWSE of its first evaluation.
    for (const char* first : {"Polytope    1    F = ", "Itern  1  F = ", "Itern  0  F = "}) {
        const std::size_t at = out.find(first);
        ASSERT_NE(at, std::string::npos) << first << out;
        EXPECT_NEAR(number_at(out.substr(at + std::string(first).size(), 22)), 835.0, 1.0) << first;
    }
    EXPECT_TRUE(contains(out, "       O R V A N E  Z A R N ----LCQNDF")) << out;
    // Every run ends at 5125 J/mol with an MWSE below 1e-3; the least-squares
    // run, the third, within 0.01 J/mol (the listing's five digits) and below
    // 1e-6. The fourth is the refit with the progress graph.
    std::size_t runs = 0;
    for (std::size_t at = out.find("    48  Opt.  6.12500E+03  "); at != std::string::npos;
         at = out.find("    48  Opt.  6.12500E+03  ", at + 1)) {
        ++runs;
        const bool least_squares = runs == 3;
        EXPECT_NEAR(number_at(out.substr(at + 27, 11)), 5125.0, least_squares ? 0.01 : 0.5) << out.substr(at, 60);
        const std::size_t mwse = out.find("Mean weighted square of errors (MWSE) = ", at);
        ASSERT_NE(mwse, std::string::npos);
        EXPECT_LT(number_at(out.substr(mwse + 40, 12)), least_squares ? 1e-6 : 1e-3);
    }
    EXPECT_EQ(runs, 4u) << out;
    EXPECT_FALSE(contains(out, "RUN FAILED")) << out;
    // The set-up macro of the last run, replayed in a fresh module 17 of
    // another folder that holds a copy of the experiment file (the macro
    // names its files by their whole names, or by their names in the folder
    // where the whole ones are too long for its command): the tag starts
    // from its fitted value.
    const std::string setup = read_file(cwd.path() / "def.mac");
    EXPECT_TRUE(contains(setup, "\nMODIFY INDEX    48 TYPE OPT !\n")) << setup;
    const std::size_t value = setup.find("MODIFY INDEX    48 VALUE ");
    ASSERT_NE(value, std::string::npos) << setup;
    EXPECT_NEAR(number_at(setup.substr(value + 25, 13)), 5125.0, 0.5);
    TempFolder fresh;
    fs::copy_file(cwd.path() / "def.mac", fresh.path() / "def.mac");
    fs::copy_file(cwd.path() / "pbsn_experiments.mac", fresh.path() / "pbsn_experiments.mac");
    write_file(fresh.path() / "replay.mac",
               "Access\nDefine System 'Pb,Sn' Source PBSN Save\nWrite_Data_File\nReturn\nAssessment\n'def.mac'\n"
               "Optimise Method Polytope Monitor None Evaluations 12 Go\nReturn\nExit\n");
    const std::string again = run_macro(fresh, "replay.mac");
    const std::size_t listed = again.find("    48  Opt.  ");
    ASSERT_NE(listed, std::string::npos) << again;
    EXPECT_NEAR(number_at(again.substr(listed + 14, 11)), 5125.0, 0.5) << again.substr(listed, 60);
}

/// The plot space of a full-page results graph (device units) and its axis
/// ranges; by default those of the Pb-Sn step: 300 to 700 K, and the
/// amounts 0 to 0.8 mol widened by a sixtieth of their range at each end.
struct PlotSpace {
    double x0 = 0.2, x1 = 0.95, y0 = 0.1, y1 = 0.931;
    double low_x = 300.0, high_x = 700.0, low_y = -0.8 / 60.0, high_y = 0.8 + 0.8 / 60.0;
    /// Points from the lower left of the EPS box.
    double x(double v) const {
        return kv::test::EPS_MARGIN + kv::test::PS_POINTS_PER_UNIT * (x0 + (x1 - x0) * (v - low_x) / (high_x - low_x));
    }
    double y(double v) const {
        return kv::test::EPS_MARGIN + kv::test::PS_POINTS_PER_UNIT * (y0 + (y1 - y0) * (v - low_y) / (high_y - low_y));
    }
};


/// The rows of numbers of a comma-separated table (layout 3) after its heading line, which begins HEADING;
/// an empty field (no value) is NaN.
std::vector<std::vector<double>> comma_table(const std::string& text, const std::string& heading) {
    std::vector<std::vector<double>> rows;
    bool in_table = false;
    for (const std::string& line : lines_of(text)) {
        if (line.starts_with(heading)) {
            in_table = true;
            continue;
        }
        if (!in_table || line.empty()) continue;
        std::vector<double> row;
        std::stringstream fields(line + ",");
        for (std::string field; std::getline(fields, field, ',');)
            row.push_back(field.find_first_not_of(' ') == std::string::npos ? std::nan("") : std::stod(field));
        rows.push_back(row);
    }
    return rows;
}

TEST(BundledMacros, TheTemperatureStepIsPlottedAndTabulated) {
    TempFolder cwd;
    const std::string out = run_macro(cwd, "pbsn_plot.mac");
    EXPECT_FALSE(contains(out, "NEGATIVE Cp")) << out;
    EXPECT_FALSE(contains(out, "not available in this build")) << out;

    // One plot file holds the graph, as one EPS page.
    const std::vector<fs::path> pages = eps_pages(cwd);
    ASSERT_EQ(pages.size(), 1u) << out;
    const std::string eps = read_file(pages[0]);
    std::size_t pages_shown = 0;
    for (std::size_t at = eps.find("\nshowpage\n"); at != std::string::npos; at = eps.find("\nshowpage\n", at + 1))
        ++pages_shown;
    EXPECT_EQ(pages_shown, 1u);
    const fs::path png = cwd.path() / "graph.png", ppm = cwd.path() / "graph.ppm";
    ASSERT_EQ(kv::test::render_page(pages[0].string(), png, "png16m"), 0);
    EXPECT_GT(fs::file_size(png), 0u);
    const kv::test::RenderedPage im = kv::test::render_plot_file(pages[0], ppm, 710, 548);
    ASSERT_EQ(im.width, 710);
    EXPECT_GT(im.ink_count(), 5000);
    // Above 560 K only the liquid is left: Pb<LIQUID> at 0.8 mol and Sn<LIQUID> at 0.2 mol.
    const PlotSpace space;
    EXPECT_NEAR(space.x(600.0), 415.75, 1e-9);
    EXPECT_NEAR(space.y(0.8), 499.5, 0.05);
    EXPECT_NEAR(space.y(0.2), 173.8, 0.05);
    for (const double t : {600.0, 650.0, 690.0, 700.0}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(im.ink_near(space.x(t), space.y(0.8), 2));
        EXPECT_TRUE(im.ink_near(space.x(t), space.y(0.2), 2));
        if (t < 700.0) {
            EXPECT_FALSE(im.ink_near(space.x(t), space.y(0.5), 3));  // no curve between them
        }
    }

    // The table: 41 rows of the stepped temperatures, the amounts of each row adding up to 1 mol.
    const std::vector<std::string> count = lines_of(read_file(cwd.path() / "count.lis"));
    ASSERT_EQ(count.size(), 2u);
    EXPECT_EQ(count[0], " 1");
    EXPECT_EQ(count[1], " 1");
    const std::vector<std::string> table = lines_of(read_file(cwd.path() / "step1.gtb"));
    std::vector<std::vector<double>> rows;
    bool heading = false;
    for (const std::string& line : table) {
        if (line.starts_with(" \"T/K\"")) {
            heading = true;
            EXPECT_NE(line.find("\"Pb<LIQUID>\""), std::string::npos) << line;
            continue;
        }
        if (!heading || line.empty()) continue;
        std::istringstream in(line);
        std::vector<double> row;
        for (double v = 0.0; in >> v;) row.push_back(v);
        rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), 41u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(rows[i].size(), 7u);
        EXPECT_DOUBLE_EQ(rows[i][0], 300.0 + 10.0 * static_cast<double>(i));
        double total = 0.0;
        for (std::size_t k = 1; k < 7; ++k) total += rows[i][k];
        EXPECT_NEAR(total, 1.0, 1e-5);
    }
    EXPECT_NEAR(rows.back()[1], 0.8, 1e-5);
    EXPECT_NEAR(rows.back()[2], 0.2, 1e-5);
    EXPECT_TRUE(contains(out, " Table file saved to:")) << out;
}

TEST(BundledMacros, TheLiquidusIsPlottedThroughTheAbscissaAndOrdinateMenus) {
    TempFolder cwd;
    const std::string out = run_macro(cwd, "pbsn_liquidus.mac");
    EXPECT_FALSE(contains(out, "not available in this build")) << out;
    EXPECT_FALSE(contains(out, "NOT A KNOWN COMMAND")) << out;

    // The graph: T against x(Sn) in the liquid, on one EPS page, over the
    // limits given: the abscissa 0 to 1, the ordinate 450 to 750 K (its
    // numbers from 460 to 740 K every 20 K where that frame puts them).
    const std::vector<fs::path> pages = eps_pages(cwd);
    ASSERT_EQ(pages.size(), 1u) << out;
    const kv::test::RenderedPage im =
        kv::test::render_plot_file(pages[0], cwd.path() / "liquidus.ppm", 710, 548);
    ASSERT_EQ(im.width, 710);
    EXPECT_GT(im.ink_count(), 3000);
    const PlotSpace space{.low_x = 0.0, .high_x = 1.0, .low_y = 450.0, .high_y = 750.0};
    EXPECT_NEAR(space.x(0.2), 193.0, 1e-9);
    EXPECT_NEAR(space.y(600.0), 282.37, 0.05);
    EXPECT_NEAR(space.y(700.0), 431.95, 0.05);
    const std::string eps = read_file(pages[0]);
    // A number stands 0.35 of its height (size 0.6) below its tick.
    const auto number_at = [&](const std::string& text) { return text_point(eps, text).second / 540.0; };
    const double below = 0.35 * 0.6 * 0.05 * 0.831;
    EXPECT_NEAR(number_at("460."), 0.1 + 0.831 * 10.0 / 300.0 - below, 1e-4);
    EXPECT_NEAR(number_at("740."), 0.1 + 0.831 * 290.0 / 300.0 - below, 1e-4);
    // The liquid alloy: x(Sn) = 0.2 at 600 and 700 K, and nothing of it at x = 0.6.
    EXPECT_TRUE(im.ink_near(space.x(0.2), space.y(600.0), 2));
    EXPECT_TRUE(im.ink_near(space.x(0.2), space.y(700.0), 2));
    EXPECT_FALSE(im.ink_near(space.x(0.6), space.y(600.0), 3));

    // The table of the same graph: a row only where the liquid exists.
    const std::vector<std::vector<double>> rows = comma_table(read_file(cwd.path() / "liq1.gtb"), "\"mole fracti");
    ASSERT_GE(rows.size(), 10u);
    double x_before = 1.0, t_before = 0.0;
    for (const std::vector<double>& row : rows) {
        ASSERT_EQ(row.size(), 2u);
        const double x = row[0], t = row[1];
        SCOPED_TRACE(t);
        EXPECT_GE(t, 460.0);
        EXPECT_GT(t, t_before);
        // The liquid grows richer in Pb as the alloy melts, until it is the whole alloy.
        EXPECT_LE(x, x_before + 1e-9);
        if (t >= 570.0) {
            EXPECT_NEAR(x, 0.2, 1e-6);
        }
        EXPECT_GE(x, 0.2 - 1e-6);
        x_before = x;
        t_before = t;
    }
    EXPECT_NEAR(rows.back()[1], 700.0, 1e-9);
    // The drawn liquidus passes through the tabulated point of its lowest temperature.
    EXPECT_TRUE(im.ink_near(space.x(rows.front()[0]), space.y(rows.front()[1]), 2));

    // The second graph: the mole fractions of Pb and Sn in the liquid add up to 1.
    const std::vector<std::vector<double>> fractions =
        comma_table(read_file(cwd.path() / "FRACTIONS.GTB"), "\"T/K\",\"Pb\",\"Sn\"");
    ASSERT_EQ(fractions.size(), 41u);
    std::size_t defined = 0;
    for (const std::vector<double>& row : fractions) {
        ASSERT_EQ(row.size(), 3u);
        if (std::isnan(row[1]) || std::isnan(row[2])) continue;
        ++defined;
        EXPECT_NEAR(row[1] + row[2], 1.0, 1e-6) << row[0];
    }
    EXPECT_EQ(defined, rows.size());
}

TEST(BundledMacros, TheActivityOfTinComparedWithItsExperiment) {
    TempFolder cwd;
    const std::string out = run_macro(cwd, "pbsn_experiment.mac");
    const std::string listing = read_file(cwd.path() / "def.mpr");
    EXPECT_TRUE(contains(listing, "  No.    Label      Calculated  Experimental Uncertainty    Error     Weight\n"
                                  "                     value (C)    value (E)      (U)       (C-E)/U\n"))
        << listing;
    // The database's x gamma against pure liquid Sn at x(Sn) = 0.5 and 700 K:
    // ln gamma = x(Pb)^2 (L0 + L1 (x(Pb) - 3 x(Sn))) / RT with L0 = 5125 +
    // 1.46424 T and L1 = 293.82, so a = 0.5 exp(0.251546) = 0.643006.
    const double ln_gamma = 0.25 * (5125.0 + 1.46424 * 700.0 - 293.82) / (8.31451 * 700.0);
    EXPECT_NEAR(0.5 * std::exp(ln_gamma), 0.643006, 5e-7);
    const std::size_t row = listing.find("\n    1 a(Sn) 700 K  ");
    ASSERT_NE(row, std::string::npos) << listing;
    const std::string line = listing.substr(row + 1, listing.find('\n', row + 1) - row - 1);
    // Columns 20-31 C, 57-68 the error (C - E)/U, 70-78 the weight.
    EXPECT_EQ(line.substr(19, 12), " 6.43006E-01") << line;
    EXPECT_LT(std::fabs(std::stod(line.substr(56, 12))), 0.01) << line;
    EXPECT_EQ(line.substr(69), "1.000E+00") << line;
    // The enthalpies: only the equilibrium state (no substance amounts were
    // given), 0.5 H(Pb, liquid) + 0.5 H(Sn, liquid) + 0.25 x 5125 J = 18749.006 J
    // from the functions of pbsn.loa at 700 K.
    EXPECT_TRUE(contains(out, " INITIAL  STATE  ENTHALPY   = undefined\n")) << out;
    EXPECT_TRUE(contains(out, " EQUILIBRIUM STATE ENTHALPY =       18749.00")) << out;
}

/// The words of LINE.
std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

TEST(BundledMacros, TheBinaryDiagramOfPbSnIsMappedDrawnAndStored) {
    namespace hand = kv::test::binary;
    TempFolder cwd;
    const std::string out = run_macro(cwd, "pbsn_binary.mac");
    ASSERT_TRUE(fs::exists(cwd.path() / "pbsn_binary.mpi"));
    EXPECT_EQ(read_file(cwd.path() / "count.rep"), " 0\n 1\n");
    // The run's warnings with their whole text, on one line here; no gap to
    // classify and no word of an empty run.
    EXPECT_TRUE(contains(out, " Warnings: VUVUZODEDI, STAGE 2 -  May not be usual accuracy\n")) << out;
    EXPECT_FALSE(contains(out, "NO MESSAGE AVAILABLE")) << out;
    EXPECT_FALSE(contains(out, "MISCIBILITY GAP")) << out;
    EXPECT_FALSE(contains(out, "NO PHASE BOUNDARY")) << out;
    const std::string log = read_file(cwd.path() / "kv1.log");
    EXPECT_TRUE(contains(log, "\n;Binary Starting compositions and temperature used\n")) << log;
    EXPECT_TRUE(contains(log, "\n;set n( ) 0.7000000000   0.3000000000 temperature   500.000000 !\n")) << log;

    // The invariants file: the melting point of Pb, the eutectic and the
    // melting point of Sn, against the unaries and the three-phase
    // equilibrium solved by hand.
    const hand::Eutectic e = hand::pbsn_eutectic();
    const std::vector<std::string> inv = kv::test::lines_of(read_file(cwd.path() / "pbsn_binary1.inv"));
    ASSERT_EQ(inv.size(), 5u);
    EXPECT_EQ(inv[0].substr(0, 5), "Pb-Sn");
    EXPECT_EQ(inv[1], "Transformation Temperatures(K), Phases and Compositions");
    std::vector<std::string> w = words_of(inv[2]);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_NEAR(std::stod(w[0]), hand::pb_melting(), 0.01);
    EXPECT_EQ(inv[2].substr(9), "  LIQUID FCC_A1");
    w = words_of(inv[3]);
    ASSERT_EQ(w.size(), 8u);
    EXPECT_NEAR(std::stod(w[0]), e.t, 0.01);
    EXPECT_EQ(inv[3].substr(9, 24), "  LIQUID FCC_A1 BCT_A5  ");
    EXPECT_NEAR(std::stod(w[4]), e.liquid, 5e-4);
    EXPECT_NEAR(std::stod(w[5]), e.fcc, 5e-4);
    EXPECT_NEAR(std::stod(w[6]), e.bct, 5e-4);
    EXPECT_EQ(inv[3].substr(inv[3].size() - 3), "  *");
    w = words_of(inv[4]);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_NEAR(std::stod(w[0]), hand::sn_melting(), 0.01);
    EXPECT_EQ(inv[4].substr(9), "  LIQUID BCT_A5");

    // The results file: its head, the start point, the components, the unit
    // and the range, then the boundaries from the Pb melting point to the
    // Sn melting point.
    const std::vector<std::string> nbr = kv::test::lines_of(read_file(cwd.path() / "pbsn_binary1.nbr"));
    ASSERT_GT(nbr.size(), 100u);
    EXPECT_TRUE(nbr[0].starts_with("Log file  "));
    EXPECT_TRUE(contains(nbr[1], "pbsn_binary.mpi"));
    EXPECT_EQ(nbr[2].substr(0, 12), "Pressure 1E5");
    EXPECT_EQ(nbr[3], "Starting composition  0.7000000000   0.3000000000");
    EXPECT_EQ(nbr[4], "Pb    2.07200000000000E-001");
    EXPECT_EQ(nbr[5], "Sn    1.18710000000000E-001");
    EXPECT_EQ(nbr[6], " 2");
    EXPECT_EQ(words_of(nbr[7]).size(), 2u);
    EXPECT_EQ(std::stod(words_of(nbr[7])[0]), 300.0);
    EXPECT_EQ(std::stod(words_of(nbr[7])[1]), 700.0);
    w = words_of(nbr[8]);
    ASSERT_EQ(w.size(), 7u);
    EXPECT_NEAR(std::stod(w[0]), hand::pb_melting(), 0.01);
    EXPECT_EQ(w[1] + " " + w[2] + " " + w[3] + " " + w[4] + " " + w[5] + " " + w[6],
              "1.000000 LIQUID 1.000000 FCC_A1 -1234567.89012 -1234567.89012");
    std::size_t last = nbr.size() - 1;
    while (last > 8 && contains(nbr[last], "XXXXXXXXXX")) --last;
    w = words_of(nbr[last]);
    ASSERT_EQ(w.size(), 7u);
    EXPECT_NEAR(std::stod(w[0]), hand::sn_melting(), 0.01);
    EXPECT_EQ(w[1] + " " + w[2] + " " + w[3] + " " + w[4], "0.000000 LIQUID 0.000000 BCT_A5");

    // The diagram, rendered by Ghostscript: ink on the liquidus and solidus at
    // 550 K, on the solvus at 400 K, on the tin-side liquidus at 480 K and on
    // the eutectic line, each from the common tangents solved by hand; none
    // inside the single- and two-phase fields.
    const std::vector<fs::path> plots = plot_files(cwd);
    ASSERT_EQ(plots.size(), 1u);
    const fs::path png = fs::current_path() / "binary_map_pbsn.png";
    ASSERT_EQ(kv::test::render_page(plots[0].string(), png, "png16m"), 0);
    const kv::test::RenderedPage page = kv::test::render_plot_file(plots[0], cwd.path() / "pbsn.ppm");
    ASSERT_TRUE(page.any_ink());
    const auto ink = [&](double x, double t, int r) {
        return page.ink_at_device(0.2 + x * (0.98211 - 0.2), 0.1459 + (t - 300.0) / 400.0 * (0.93342 - 0.1459), r);
    };
    const auto [solidus, liquidus] = hand::common_tangent(hand::FCC_PHASE, hand::LIQUID_PHASE, 550.0, 0.13, 0.26);
    const auto [fcc_400, bct_400] = hand::common_tangent(hand::FCC_PHASE, hand::BCT_PHASE, 400.0, 0.15, 0.99);
    const auto [liquid_480, bct_480] = hand::common_tangent(hand::LIQUID_PHASE, hand::BCT_PHASE, 480.0, 0.89, 0.98);
    EXPECT_NEAR(liquidus, 0.2559, 1e-4);
    EXPECT_NEAR(solidus, 0.1271, 1e-4);
    EXPECT_NEAR(fcc_400, 0.1531, 1e-4);
    EXPECT_NEAR(bct_400, 0.9867, 1e-4);
    EXPECT_NEAR(liquid_480, 0.8883, 1e-4);
    for (const auto& [x, t] : {std::pair{liquidus, 550.0}, std::pair{solidus, 550.0}, std::pair{fcc_400, 400.0},
                               std::pair{bct_400, 400.0}, std::pair{liquid_480, 480.0}, std::pair{0.6, e.t}})
        EXPECT_TRUE(ink(x, t, 2)) << x << " " << t;
    for (const auto& [x, t] : {std::pair{0.19, 550.0}, std::pair{0.5, 650.0}, std::pair{0.6, 400.0}})
        EXPECT_FALSE(ink(x, t, 2)) << x << " " << t;
    // The column of transformation temperatures, in the order found.
    const std::string eps = read_file(plots[0]);
    std::vector<double> column;
    const std::regex number(R"(\[ \[\((\d+\.\d\d)\) )");
    for (auto m = std::sregex_iterator(eps.begin(), eps.end(), number); m != std::sregex_iterator(); ++m)
        column.push_back(std::stod((*m)[1].str()));
    ASSERT_EQ(column.size(), 3u);
    EXPECT_NEAR(column[0], hand::pb_melting(), 0.02);
    EXPECT_NEAR(column[1], e.t, 0.02);
    EXPECT_NEAR(column[2], hand::sn_melting(), 0.02);
}

/// The lines of LISTING under the line HEADING after FROM, up to the next
/// empty line; FROM moves past them.
std::vector<std::string> rows_under(const std::vector<std::string>& listing, const std::string& heading,
                                    std::size_t& from) {
    while (from < listing.size() && listing[from] != heading) ++from;
    std::vector<std::string> rows;
    for (++from; from < listing.size() && !listing[from].empty(); ++from) rows.push_back(listing[from]);
    return rows;
}

TEST(BundledMacros, TheGibbsCurvesOfPbSnAreTabulatedPhaseByPhase) {
    TempFolder cwd;
    const std::string out = run_macro(cwd, "pbsn_gibbs.mac");
    EXPECT_FALSE(contains(out, "not available in this build")) << out;
    EXPECT_FALSE(contains(out, "WARNING/ERRORS HAVE BEEN DETECTED")) << out;
    const std::vector<std::string> listing = lines_of(read_file(cwd.path() / "def.mpr"));
    std::size_t at = 0;
    while (at < listing.size() && listing[at] != "THERMODYNAMIC FUNCTIONS FOR SOLUTION PHASES") ++at;
    ASSERT_LT(at, listing.size());
    const std::string energies = " X(2)        G         G(1)       G(2)        H         H(1)       H(2)";
    const std::string entropies = " X(2)       S         S(1)      S(2)     A(1)      A(2)    GAMMA(1)  GAMMA(2)";
    const std::string excesses = " X(2)        GE       GE(1)      GE(2)        SE        SE(1)      SE(2)";
    // One table of 101 rows per phase, in phase order, its S and GE tables after it.
    for (const char* phase : {"LIQUID", "BCT_A5", "FCC_A1"}) {
        SCOPED_TRACE(phase);
        while (at < listing.size() && listing[at] != std::string(" ") + phase) ++at;
        ASSERT_LT(at + 1, listing.size());
        EXPECT_EQ(listing[at + 1], energies);
        for (const std::string* heading : {&energies, &entropies, &excesses}) {
            const std::vector<std::string> rows = rows_under(listing, *heading, at);
            ASSERT_EQ(rows.size(), 101u);
            EXPECT_EQ(rows.front().substr(0, 6), " 0.000");
            EXPECT_EQ(rows[50].substr(0, 6), " 0.500");
            EXPECT_EQ(rows.back().substr(0, 6), " 1.000");
            if (std::string(phase) == "LIQUID" && heading == &energies) {
                EXPECT_EQ(rows[50].substr(0, 39), " 0.500   -31551.0   -34493.5   -28608.5");
            }
        }
    }

    // The plots: the Gibbs energy of every phase on -35000..-25000 J/mol,
    // then the activity of Sn. Ghostscript finds ink on each curve where the
    // Gibbs energy of pbsn.loa, written out by hand, puts it, and none
    // below or above the curves.
    namespace hand = kv::test::binary;
    const std::vector<fs::path> plots = plot_files(cwd);
    ASSERT_EQ(plots.size(), 2u);
    ASSERT_EQ(kv::test::render_page(plots[0].string(), fs::current_path() / "gibbs_curves_pbsn.png", "png16m"), 0);
    const kv::test::RenderedPage page = kv::test::render_plot_file(plots[0], cwd.path() / "gibbs.ppm");
    ASSERT_TRUE(page.any_ink());
    const auto ink = [&](double x, double g) {
        const auto [dx, dy] = diagram_point(x, g, -35000.0, -25000.0);
        return page.ink_at_device(dx, dy, 2);
    };
    for (const hand::PbSnPhase* phase : {&hand::LIQUID_PHASE, &hand::FCC_PHASE, &hand::BCT_PHASE})
        for (double x : {0.1, 0.3, 0.5, 0.7, 0.9}) EXPECT_TRUE(ink(x, hand::molar(*phase, x, 500.0).g)) << x;
    for (const auto& [x, g] : {std::pair{0.3, -26500.0}, std::pair{0.5, -33500.0}, std::pair{0.7, -34000.0}})
        EXPECT_FALSE(ink(x, g)) << x << " " << g;
    EXPECT_TRUE(contains(read_file(plots[0]), "(Gibbs energy / J mol"));
    EXPECT_TRUE(contains(read_file(plots[1]), "(Activity of Sn)"));
}

TEST(BundledMacros, TheLensDiagramIsReplottedFromItsFilesInKelvinAndCelsius) {
    // Every tie line of lens.nbr, its ends (1 - the fractions of A) mapped
    // onto 0..1 by 800..1200 K, or 526.85..926.85 C: the same points.
    const std::vector<std::string> nbr = lines_of(read_file(EXAMPLES / "lens.nbr"));
    std::vector<std::pair<double, double>> ends;
    for (std::size_t i = 8; i < nbr.size() && !contains(nbr[i], "XXXX"); ++i) {
        const std::vector<std::string> w = words_of(nbr[i]);
        for (const std::size_t k : {1u, 3u}) ends.emplace_back(1.0 - std::stod(w[k]), std::stod(w[0]));
    }
    ASSERT_EQ(ends.size(), 18u);
    for (const bool celsius : {false, true}) {
        SCOPED_TRACE(celsius ? "Celsius" : "Kelvin");
        TempFolder cwd;
        for (const char* name : {"lens.nbr", "lens.inv"}) fs::copy_file(EXAMPLES / name, cwd.path() / name);
        std::string macro = read_file(EXAMPLES / "pbsn_replot.mac");
        if (celsius) macro.replace(macro.find("Binary\n"), 7, "Binary\nUnits Temperature Celsius !\n");
        write_file(cwd.path() / "replot.mac", macro);
        const std::string out = run_macro(cwd, "replot.mac", false, false);
        EXPECT_FALSE(contains(out, "not available")) << out;
        const std::vector<fs::path> plots = plot_files(cwd);
        ASSERT_EQ(plots.size(), 1u);
        if (!celsius) {
            ASSERT_EQ(kv::test::render_page(plots[0].string(), fs::current_path() / "binary_replot_lens.png", "png16m"),
                      0);
        }
        const kv::test::RenderedPage page = kv::test::render_plot_file(plots[0], cwd.path() / "lens.ppm");
        ASSERT_TRUE(page.any_ink());
        for (const auto& [x, t] : ends) {
            const auto [dx, dy] = diagram_point(x, t, 800.0, 1200.0);
            EXPECT_TRUE(page.ink_at_device(dx, dy, 2)) << x << " " << t;
        }
        // Nothing in the fields of the liquid and of ALPHA.
        for (const auto& [x, t] : {std::pair{0.6, 1100.0}, std::pair{0.08, 850.0}}) {
            const auto [dx, dy] = diagram_point(x, t, 800.0, 1200.0);
            EXPECT_FALSE(page.ink_at_device(dx, dy, 2)) << x << " " << t;
        }
        // The invariant temperatures in the user's unit, listed at x 1.26 of
        // the diagram from 0.875 down; the eutectic's also beside its line.
        const std::string eps = read_file(plots[0]);
        const std::string unit = celsius ? "C" : "K";
        EXPECT_TRUE(contains(eps, "(Temperature / " + unit + ")"));
        const std::vector<std::string> listed =
            celsius ? std::vector<std::string>{"826.85", "626.85", "726.85"}
                    : std::vector<std::string>{"1100.00", "900.00", "1000.00"};
        for (std::size_t k = 0; k < 3; ++k) {
            const auto [px, py] = text_point(eps, listed[k]);
            const auto [dx, dy] = diagram_point(1.26, 0.875 - 0.025 * static_cast<double>(k), 0.0, 1.0);
            EXPECT_NEAR(px, 540.0 * dx, 0.02) << listed[k];
            EXPECT_NEAR(py, 540.0 * dy, 0.02) << listed[k];
        }
        EXPECT_NE(text_point(eps, celsius ? "626.8" : "900.0").first, -1.0);
    }
}

TEST(BundledMacros, ThePbSnDiagramIsReplottedFromItsFiles) {
    // pbsn_binary.mac maps and stores the diagram; the binary module plots it
    // again from pbsn_binary1.nbr and .inv alone.
    namespace hand = kv::test::binary;
    TempFolder cwd;
    run_macro(cwd, "pbsn_binary.mac");
    ASSERT_EQ(plot_files(cwd).size(), 1u);
    const fs::path mapped = plot_files(cwd)[0];
    write_file(cwd.path() / "replot.mac",
               "[TER=NO\n[HCPY=EPS\n[MODE=B\nBinary\nPlot Title 'pbsn_binary1.nbr' Plot\nReturn\nExit\n");
    run_macro(cwd, "replot.mac", false, false);
    std::vector<fs::path> plots = plot_files(cwd);
    ASSERT_EQ(plots.size(), 2u);
    const fs::path replot = plots[0] == mapped ? plots[1] : plots[0];
    ASSERT_EQ(kv::test::render_page(replot.string(), fs::current_path() / "binary_replot_pbsn.png", "png16m"), 0);
    const kv::test::RenderedPage page = kv::test::render_plot_file(replot, cwd.path() / "replot.ppm");
    ASSERT_TRUE(page.any_ink());
    const auto ink = [&](double x, double t) {
        const auto [dx, dy] = diagram_point(x, t, 300.0, 700.0);
        return page.ink_at_device(dx, dy, 2);
    };
    // The liquidus, solidus, solvus and the eutectic line where the common
    // tangents of the hand-written Gibbs energies put them.
    const hand::Eutectic e = hand::pbsn_eutectic();
    const auto [solidus, liquidus] = hand::common_tangent(hand::FCC_PHASE, hand::LIQUID_PHASE, 550.0, 0.13, 0.26);
    const auto [fcc_400, bct_400] = hand::common_tangent(hand::FCC_PHASE, hand::BCT_PHASE, 400.0, 0.15, 0.99);
    const auto [liquid_480, bct_480] = hand::common_tangent(hand::LIQUID_PHASE, hand::BCT_PHASE, 480.0, 0.89, 0.98);
    for (const auto& [x, t] : {std::pair{liquidus, 550.0}, std::pair{solidus, 550.0}, std::pair{fcc_400, 400.0},
                               std::pair{bct_400, 400.0}, std::pair{liquid_480, 480.0}, std::pair{0.6, e.t}})
        EXPECT_TRUE(ink(x, t)) << x << " " << t;
    // Nothing inside the fields of one or two phases, and no line from the
    // solvus' ends at 300 K to the tin-side liquidus starting at the eutectic
    // (the records follow one another without a separator).
    for (const auto& [x, t] : {std::pair{0.19, 550.0}, std::pair{0.5, 650.0}, std::pair{0.6, 400.0},
                               std::pair{0.08, 400.0}})
        EXPECT_FALSE(ink(x, t)) << x << " " << t;
    const auto [fcc_300, bct_300] = hand::common_tangent(hand::FCC_PHASE, hand::BCT_PHASE, 300.0, 0.05, 0.99);
    ASSERT_TRUE(std::isfinite(fcc_300) && std::isfinite(bct_300)) << fcc_300 << " " << bct_300;
    EXPECT_NEAR(fcc_300, 0.0457, 1e-4);
    EXPECT_NEAR(bct_300, 0.9977, 1e-4);
    for (const auto& [from, to] : {std::pair{fcc_300, e.liquid}, std::pair{fcc_300, e.bct}, std::pair{bct_300, e.liquid}})
        EXPECT_FALSE(ink((from + to) / 2.0, (300.0 + e.t) / 2.0)) << from << " " << to;
    // The invariant temperatures listed at x 1.26 in their order.
    const std::string eps = read_file(replot);
    for (const double t : {hand::pb_melting(), e.t, hand::sn_melting()}) {
        std::ostringstream text;
        text.setf(std::ios::fixed);
        text.precision(2);
        text << t;
        EXPECT_NE(text_point(eps, text.str()).first, -1.0) << text.str();
    }
}

TEST(BundledMacros, GibbsCurvesWithoutATemperatureAreRefusedAndCannotBePlotted) {
    TempFolder cwd;
    write_file(cwd.path() / "curves.mac", "Access\n"
                                          "Define System 'Pb,Sn' Source PBSN Save\n"
                                          "Write_Data_File\n"
                                          "Return\n"
                                          "Gibbs_Curves\n"
                                          "Define Data 'def.mpi' !\n"
                                          "Compute Stages_Required Stage_1_And_2 Print_Level Quiet !\n"
                                          "Plot\n"
                                          "Return\n"
                                          "Exit\n");
    const std::string out = run_macro(cwd, "curves.mac");
    EXPECT_TRUE(contains(out, "NEWGPL: the temperature is undefined or below 1 K")) << out;
    EXPECT_TRUE(contains(out, "NO GOOD RESULTS TO PLOT - COMPUTE FIRST")) << out;
    EXPECT_FALSE(contains(read_file(cwd.path() / "def.mpr"), "THERMODYNAMIC FUNCTIONS"));
}

TEST(BundledMacros, TheGibbsSurfacesOfPbSnAreDrawnInTheBoxView) {
    namespace hand = kv::test::binary;
    TempFolder cwd;
    const std::string out = run_macro(cwd, "pbsn_gibbs_surfaces.mac");
    EXPECT_FALSE(contains(out, "not available in this build")) << out;
    EXPECT_FALSE(contains(out, "NOT A BINARY SYSTEM")) << out;
    std::vector<fs::path> plots;
    for (const auto& f : fs::directory_iterator(cwd.path()))
        if (f.path().filename().string().starts_with("plot") && contains(read_file(f.path()), "%!PS-Adobe"))
            plots.push_back(f.path());
    ASSERT_EQ(plots.size(), 1u);
    const std::string eps = read_file(plots[0]);
    for (const char* text : {"(Pb-Sn)", "(Pressure 1E5 Pa)", "(LIQUID)", "(BCT_A5)", "(FCC_A1)", "/def.mpi)"})
        EXPECT_TRUE(contains(eps, text)) << text;

    // The range of the Gibbs energies by hand over the grid of every phase
    // (21 compositions, the ends 1e-5 short of the pure metals, by 31
    // temperatures from 400 to 650 K), with its 5 % margins.
    const auto x_of = [](int j) { return j == 0 ? 1e-5 : j == 20 ? 0.99999 : j / 20.0; };
    double lo = 1e20, hi = -1e20;
    for (const hand::PbSnPhase* p : {&hand::LIQUID_PHASE, &hand::FCC_PHASE, &hand::BCT_PHASE})
        for (int j = 0; j <= 20; ++j)
            for (int i = 0; i <= 30; ++i) {
                const double g = hand::molar(*p, x_of(j), 400.0 + i * 250.0 / 30.0).g;
                lo = std::min(lo, g);
                hi = std::max(hi, g);
            }
    hi += 0.05 * (hi - lo);
    lo -= 0.05 * (hi - lo);

    // The value axis is titled G/kJ mol-1, and its numbers are kilojoules:
    // the texts that end at their point (|J) other than the temperatures,
    // times 1000, lie inside the range of the values in J/mol.
    std::vector<double> numbers;
    std::istringstream in(eps);
    for (std::string line; std::getline(in, line);) {
        if (!line.ends_with("] ] 2 KVT grestore") || !line.starts_with("[ [(")) continue;
        const std::string text = line.substr(4, line.find(')') - 4);
        double v = 0.0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (error == std::errc() && end == text.data() + text.size() && !(v >= 400.0 && v <= 650.0)) numbers.push_back(v);
    }
    ASSERT_GE(numbers.size(), 3u);
    for (const double v : numbers) {
        EXPECT_GE(1000.0 * v, lo) << v;
        EXPECT_LE(1000.0 * v, hi) << v;
    }

    // Rendered: ink within 2 pixels of the LIQUID surface at x(Sn) = 0.5 at
    // both ends of the range, projected into the box (plot space 0.16..1.04
    // x 0.16..0.9 over 0..2.22 x 0..1.87).
    const fs::path png = fs::current_path() / "gibbs_surfaces_pbsn.png";
    ASSERT_EQ(kv::test::render_page(plots[0].string(), png, "png16m"), 0);
    const kv::test::RenderedPage page = kv::test::render_plot_file(plots[0], cwd.path() / "surfaces.ppm", 710, 548);
    ASSERT_TRUE(page.any_ink());
    for (const double t : {400.0, 650.0}) {
        const double s = 1.4 * (t - 400.0) / 250.0;
        const double w = (hand::molar(hand::LIQUID_PHASE, 0.5, t).g - lo) / (hi - lo);
        const double u = 0.965926 * s + 0.866025 * 0.5, v = 0.258819 * (1.4 - s) + 0.25 + w;
        EXPECT_TRUE(page.ink_at_device(0.16 + u / 2.22 * 0.88, 0.16 + v / 1.87 * 0.74, 2)) << t;
    }
}

/// The test system PBSNBI loaded into CWD and listed as its only database.
void list_pbsnbi(const TempFolder& cwd) {
    const RunResult loaded = run_program(LOADER, {(EXAMPLES / "pbsnbi.loa").string(), "pbsnbi", "Pb-Sn-Bi test system"},
                                         cwd.path(), {}, "");
    ASSERT_EQ(loaded.status, 0) << loaded.out;
    write_file(cwd.path() / "kvconfig.txt", "pbsnbi\n");
}

TEST(BundledMacros, TheEnthalpyContoursOfPbSnBiAndTheirPrismView) {
    TempFolder cwd;
    ASSERT_NO_FATAL_FAILURE(list_pbsnbi(cwd));
    const std::string out = run_macro(cwd, "pbsnbi_contours.mac");
    EXPECT_FALSE(contains(out, "FAIL")) << out;
    EXPECT_FALSE(contains(out, "ERROR: .LIQ FILE")) << out;
    // The grid of 10 steps: 66 points, every one with a value.
    std::istringstream liq(read_file(cwd.path() / "def.liq"));
    std::vector<std::string> lines;
    for (std::string l; std::getline(liq, l);) lines.push_back(l);
    ASSERT_GT(lines.size(), 37u + 66u);
    EXPECT_EQ(lines[3], "Enthcont-fixTP");
    EXPECT_EQ(lines[35], "    66");
    for (std::size_t k = 37; k < 37 + 66; ++k) EXPECT_EQ(lines[k].substr(38, 6), "     1") << lines[k];
    // Three pages, each rendered with ink: values, contours, the prism view.
    std::vector<fs::path> pages = eps_pages(cwd);
    std::sort(pages.begin(), pages.end());
    ASSERT_EQ(pages.size(), 3u);
    const std::vector<std::string> titles = {"(Enthalpy/1000 contours)", "(Enthalpy/1000 contours)",
                                             "(Enthalpy Surface PB-SN-BI)"};
    for (std::size_t k = 0; k < pages.size(); ++k) {
        SCOPED_TRACE(pages[k].string());
        EXPECT_TRUE(contains(read_file(pages[k]), titles[k]));
        const kv::test::RenderedPage page =
            kv::test::render_plot_file(pages[k], cwd.path() / ("page" + std::to_string(k) + ".ppm"), 710, 548);
        EXPECT_TRUE(page.any_ink());
    }
}

/// The rows of the stepping table in OUT: lines of four E14.6 fields.
std::vector<std::vector<double>> stepping_rows(const std::string& out) {
    std::vector<std::vector<double>> rows;
    for (const std::string& l : lines_of(out)) {
        bool row = l.size() == 56;
        for (std::size_t c = 0; c < 4 && row; ++c) row = l[14 * c + 10] == 'E';
        if (!row) continue;
        std::vector<double> values;
        for (std::size_t c = 0; c < 4; ++c) values.push_back(std::stod(l.substr(14 * c, 14)));
        rows.push_back(values);
    }
    return rows;
}

/// The EPS plot file of CWD that holds TEXT.
fs::path eps_page_with(const TempFolder& cwd, const std::string& text) {
    for (const fs::path& page : eps_pages(cwd))
        if (contains(read_file(page), text)) return page;
    return {};
}

/// Device point of user point (U, V) in the mapping of PSPACE (s) and MAP (m).
struct Mapping {
    std::vector<double> s, m;
    double x(double u) const { return s[0] + (s[1] - s[0]) * (u - m[0]) / (m[1] - m[0]); }
    double y(double v) const { return s[2] + (s[3] - s[2]) * (v - m[2]) / (m[3] - m[2]); }
};

// After its refit the example lists the term to the tag file, steps it,
// saves it with an offset of 750 J/mol as a load file that the loader
// puts into a copy of the database, fits it once more while the progress
// graph is drawn, and ends with the correlation plot of its experiments.
TEST(BundledMacros, TheAssessmentListsStepsSavesAndPlotsTheFittedTerm) {
    TempFolder cwd;
    fs::copy_file(EXAMPLES / "pbsn_experiments.mac", cwd.path() / "pbsn_experiments.mac");
    const std::string out = run_macro(cwd, "pbsn_assess.mac");
    EXPECT_FALSE(contains(out, "not available in this build")) << out;

    // The tag file: the order-0 constant term of the liquid with the upper
    // limit of its dataset and the value of the least-squares run.
    const std::string tags = read_file(cwd.path() / "def.tag");
    const std::size_t row = tags.find("\n    48  6000.00 ");
    ASSERT_NE(row, std::string::npos) << tags;
    EXPECT_NEAR(std::stod(tags.substr(row + 17, 12)), 5125.0, 0.01) << tags;
    EXPECT_TRUE(tags.starts_with(" Index  T(high)    Current    Parameter\n          /K        Value       Name\n"));

    // Stepped 1000 J/mol each way in 10 steps: the least error at step 0,
    // rising towards both ends.
    const auto rows = stepping_rows(out);
    ASSERT_EQ(rows.size(), 11u) << out;
    for (std::size_t k = 0; k < 11; ++k) {
        EXPECT_NEAR(rows[k][0], -1000.0 + 200.0 * static_cast<double>(k), 1e-6);
        if (k < 5) {
            EXPECT_GT(rows[k][3], rows[k + 1][3]) << k;
        } else if (k > 5) {
            EXPECT_GT(rows[k][3], rows[k - 1][3]) << k;
        }
    }

    // The load file loads into a copy of the database with no refusal; the
    // system searched from it gives a(Sn) of the liquid with L0 = 5875 +
    // 1.46424 T: 0.5 exp(0.25 (5875 + 1.46424 x 700 - 293.82) / (700 R)).
    TempFolder copy;
    for (const auto& entry : fs::directory_iterator(cwd.path()))
        if (entry.path().filename().string().starts_with("pbsn.")) fs::copy_file(entry.path(), copy.path() / entry.path().filename());
    fs::copy_file(cwd.path() / "pbsn_fit.loa", copy.path() / "pbsn_fit.loa");
    const RunResult loaded = run_program(LOADER, {"--duplicates=replace", "pbsn_fit.loa", "pbsn"}, copy.path(), {}, "");
    EXPECT_EQ(loaded.status, 0) << loaded.out;
    EXPECT_TRUE(contains(loaded.out, "datasets loaded: 1, refused: 0")) << loaded.out;
    write_file(copy.path() / "kvconfig.txt", "pbsn\n");
    fs::copy_file(EXAMPLES / "pbsn_experiment.mac", copy.path() / "pbsn_experiment.mac");
    const RunResult computed =
        run_program(KALVOR_CMD, {"pbsn_experiment.mac"}, copy.path(), {{"KALVOR_PREFIX", SHIPPED_PREFIX}}, "");
    EXPECT_EQ(computed.status, 0) << computed.out;
    const double activity = 0.5 * std::exp(0.25 * (5875.0 + 1.46424 * 700.0 - 293.82) / (8.31451 * 700.0));
    EXPECT_NEAR(activity, 0.664058, 1e-6);
    const std::string listing = read_file(copy.path() / "def.mpr");
    const std::size_t a = listing.find("\n    1 a(Sn) 700 K  ");
    ASSERT_NE(a, std::string::npos) << listing;
    EXPECT_NEAR(std::stod(listing.substr(a + 20, 12)), activity, 1e-6);

    // The progress graph of the last run: its final page renders, with ink
    // at the middle of every segment of the upper panel in the metafile.
    const std::vector<std::string> meta = lines_of(read_file(cwd.path() / "assess.kvm"));
    const std::vector<kv::test::MetafileRecord> records = kv::test::metafile_records(meta);
    const fs::path graph = eps_page_with(cwd, "UPOLYT - COMPLETED");
    ASSERT_FALSE(graph.empty()) << out;
    const kv::test::RenderedPage page = kv::test::render_plot_file(graph, cwd.path() / "graph.ppm", 710, 548);
    ASSERT_EQ(page.width, 710);
    EXPECT_GT(page.ink_count(), 3000);
    Mapping map;
    double pen_x = 0.0, pen_y = 0.0;
    int segments = 0;
    bool table = false, completed = false;
    for (const kv::test::MetafileRecord& r : records) {
        if (r.keyword == "TITLE" && r.text.starts_with("Correlation Plot: ")) break;
        completed = completed || (r.keyword == "TITLE" && r.text == "UPOLYT - COMPLETED");
        table = table || (r.keyword == "LABEL" && r.text == "|IPARAMETER VALUES");
        if (r.keyword == "PSPACE") map.s = r.values;
        if (r.keyword == "MAP") map.m = r.values;
        if (r.keyword == "JOIN" && map.s == std::vector<double>{0.2, 1.0, 0.531, 0.931}) {
            const double x = map.x((pen_x + r.values[0]) / 2.0), y = map.y((pen_y + r.values[1]) / 2.0);
            if (x >= 0.2 && x <= 1.0 && y >= 0.531 && y <= 0.931) {
                ++segments;
                EXPECT_TRUE(page.ink_at_device(x, y, 2)) << x << " " << y;
            }
        }
        if (r.keyword == "POSITN" || r.keyword == "JOIN") pen_x = r.values[0], pen_y = r.values[1];
    }
    EXPECT_GT(segments, 5);
    EXPECT_TRUE(table);
    EXPECT_TRUE(completed);

    // The correlation plot: a symbol at each (E, C) of the final
    // evaluation, C within 1e-5 of E, with ink at each.
    const fs::path correlation = eps_page_with(cwd, "Correlation Plot: ");
    ASSERT_FALSE(correlation.empty());
    const kv::test::RenderedPage plot = kv::test::render_plot_file(correlation, cwd.path() / "correlation.ppm", 710, 548);
    ASSERT_EQ(plot.width, 710);
    std::size_t at = 0;
    while (at < records.size() && !(records[at].keyword == "TITLE" && records[at].text.starts_with("Correlation Plot: "))) ++at;
    Mapping corr{{0.2, 1.0, 0.1, 0.931}, {}};
    std::vector<std::pair<double, double>> symbols;
    for (; at < records.size(); ++at) {
        const kv::test::MetafileRecord& r = records[at];
        if (r.keyword == "MAP" && corr.m.empty()) corr.m = r.values;
        if (r.keyword == "LABEL" && r.text.starts_with("|2")) symbols.emplace_back(r.values[0], r.values[1]);
        if (r.keyword == "PSPACE") break;  // the parameter table
    }
    // The experimental values of pbsn_experiments.mac.
    const double experimental[5] = {0.24119490, 0.50099793, 0.64300600, 0.76356793, 0.90836735};
    ASSERT_EQ(symbols.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        const auto [e, c] = symbols[k];
        SCOPED_TRACE(e);
        EXPECT_NEAR(e, experimental[k], 1e-6);
        EXPECT_LT(std::fabs(c - e), 1e-5);
        EXPECT_TRUE(plot.ink_at_device(corr.x(e), corr.y(c), 2));
    }
}

// The ternary module draws a stored section again from its result file:
// "Plot Plot" the newest of the results listing (<listing root><n>.tnr,
// n from count.rep), "Plot File 'name.tnr' !" and "Plot File ... Plot" the
// one named; each replot is one EPS page stamped "Replotted" with the
// file's name; a folder without a section draws nothing.
TEST(BundledMacros, TheTernarySectionIsReplottedFromItsNewestOrNamedFile) {
    TempFolder cwd;
    ASSERT_NO_FATAL_FAILURE(list_pbsnbi(cwd));
    run_macro(cwd, "pbsnbi_section.mac");
    ASSERT_TRUE(fs::exists(cwd.path() / "pbsnbi_section1.tnr"));
    // A second section of the same listing, at another temperature.
    write_file(cwd.path() / "second.mac",
               "[TER=NO\n[HCPY=EPS\n[MODE=B\nTernary\nDefine Data 'pbsnbi_section.mpi' !\n"
               "Set Temperature 420 Pressure 1e5 !\nCompute First_Setting 0.05 Second_Setting Four !\nReturn\nExit\n");
    run_macro(cwd, "second.mac", false, false);
    ASSERT_TRUE(fs::exists(cwd.path() / "pbsnbi_section2.tnr"));
    auto replot = [&](const std::string& plot) {
        for (const fs::path& page : eps_pages(cwd)) fs::remove(page);
        const RunResult r = run_program(
            KALVOR_CMD, {}, cwd.path(), {{"KALVOR_PREFIX", SHIPPED_PREFIX}},
            "[TER=NO\n[HCPY=EPS\n[MODE=B\nTernary\nDefine Data 'pbsnbi_section.mpi' !\n" + plot + "\nReturn\nExit\n");
        EXPECT_EQ(r.status, 0) << r.out;
        const std::vector<fs::path> pages = eps_pages(cwd);
        return pages.size() == 1 ? read_file(pages.front()) : std::string("pages: " + std::to_string(pages.size()));
    };
    const struct {
        const char* plot;
        const char* file;
    } cases[] = {
        {"Plot Plot", "pbsnbi_section2.tnr"},
        {"Plot !", "pbsnbi_section2.tnr"},
        {"Plot File 'pbsnbi_section1.tnr' !", "pbsnbi_section1.tnr"},
        {"Plot File 'pbsnbi_section1.tnr' Plot", "pbsnbi_section1.tnr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plot);
        const std::string page = replot(c.plot);
        EXPECT_TRUE(contains(page, "Replotted")) << page.substr(0, 200);
        EXPECT_TRUE(contains(page, c.file)) << page.substr(0, 200);
        const std::string other = std::string(c.file) == "pbsnbi_section1.tnr" ? "pbsnbi_section2" : "pbsnbi_section1";
        EXPECT_FALSE(contains(page, other)) << c.plot;
    }
    // Without a section in the folder the plot draws nothing.
    fs::remove(cwd.path() / "pbsnbi_section1.tnr");
    fs::remove(cwd.path() / "pbsnbi_section2.tnr");
    EXPECT_EQ(replot("Plot Plot"), "pages: 0");
}
