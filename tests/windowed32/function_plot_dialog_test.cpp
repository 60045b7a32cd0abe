// Tools > Plot Thermodynamic Function on the headless layer: the start
// macro's lines for the default and the other units, the refusals, the
// single dialog, and a plot run over a substance with H,S,Cp data whose Cp
// curve reaches the diagram window and the results file and that leaves no
// start macro behind.
#include "windowed32/function_plot_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "plot/plot_test_support.h"

#include "windowed32/front_end_state.h"
#include "windowed32/windowed_test_support.h"

using namespace kv;
using kv::test::lines_of;

namespace {

/// The heat capacity of Q in two_ranges.loa [J/(mol K)]: a + b T + c T**2 +
/// d / T**2 of the range holding T (the second from its transition at 600 K).
double cp_of_q(double t) {
    return t < 600.0 ? 20.0 + 0.01 * t + 1.0e-6 * t * t - 1.0e5 / (t * t) : 35.0 + 0.004 * t;
}

class FunctionPlot : public kv::test::WindowedProgramWithDatabase {
protected:
    /// CPTEST: the one substance Q with H,S,Cp data of two ranges.
    std::filesystem::path database() override {
        return kv::test::loaded_database(std::string(KV_TEST_DATA) + "/two_ranges.loa", "cptest", "Two ranges");
    }
    /// The files of the test folder whose names begin "kv_" (temporary files).
    std::vector<std::string> temporary_files() {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().rfind("kv_", 0) == 0) out.push_back(e.path().filename().string());
        return out;
    }
    std::int32_t dialogs_with_caption(const std::string& caption) {
        std::int32_t n = 0;
        for (const auto& d : ui.dialogs()) n += d.caption == caption;
        return n;
    }
};

TEST(FunctionPlotMacro, TheLinesNameTheUnitsAndKeepTheValuesAsEntered) {
    INITIALISE_THERMOTAB();
    THERMOTAB_SETTINGS s = thermotab_settings();
    s.SUBSTANCE = "Pb";
    std::vector<std::string> lines = thermotab_macro_lines(s, "PBSN");
    ASSERT_EQ(lines.size(), 18u);
    const std::vector<std::string> head = {" Tables",
                                           " use_database PBSN all_default !",
                                           " def equ 'Pb' !",
                                           " tabulate file 'Thermotab_Results.txt' !",
                                           " quant temp k !",
                                           " quant energy joule !",
                                           " quant pressure pa !",
                                           " step temp"};
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), head);
    EXPECT_EQ(std::stod(lines[8]), 300.0);
    EXPECT_EQ(std::stod(lines[9]), 3000.0);
    EXPECT_EQ(std::stod(lines[10]), 50.0);
    EXPECT_EQ(lines[11], " !");
    ASSERT_EQ(lines[12].rfind(" set press", 0), 0u) << lines[12];
    EXPECT_EQ(std::stod(lines[12].substr(10)), 100000.0);
    EXPECT_EQ(lines[12].substr(lines[12].size() - 2), " !");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 13, lines.end()),
              (std::vector<std::string>{" plot y cp !", " plot ter y !", " go", " return", " exit"}));

    // Celsius, calories and bar: the words change, the numbers stay as entered.
    struct Case {
        std::int32_t function;
        std::string plot;
    };
    s.TEMPERATURE_UNIT = 2;
    s.ENERGY_UNIT = 2;
    s.PRESSURE_UNIT = 2;
    s.T_MIN = 25.0;
    s.T_MAX = 625.5;
    s.T_STEP = 12.5;
    s.PRESSURE = 1.0;
    for (const Case& c : {Case{2, " plot y g-hser !"}, Case{3, " plot y h-hser !"}, Case{4, " plot y s !"},
                          Case{5, " plot y beta !"}}) {
        s.FUNCTION = c.function;
        lines = thermotab_macro_lines(s, "PBSN");
        ASSERT_EQ(lines.size(), 18u);
        EXPECT_EQ(lines[4], " quant temp c !");
        EXPECT_EQ(lines[5], " quant energy cal !");
        EXPECT_EQ(lines[6], " quant pressure bar !");
        EXPECT_EQ(std::stod(lines[8]), 25.0);
        EXPECT_EQ(std::stod(lines[9]), 625.5);
        EXPECT_EQ(std::stod(lines[10]), 12.5);
        EXPECT_EQ(std::stod(lines[12].substr(10)), 1.0);
        EXPECT_EQ(lines[13], c.plot);
    }
    s.PRESSURE_UNIT = 3;
    EXPECT_EQ(thermotab_macro_lines(s, "PBSN")[6], " quant pressure atm !");
}

TEST_F(FunctionPlot, RefusedTextsWriteNothingAndASecondRequestRaisesTheOneDialog) {
    ui.pick("Tools>Plot Thermodynamic Function");
    ui.press("Plot");  // blank substance
    ui.fill(1, "Pb'X");
    ui.press("Plot");
    ui.then([&] { EXPECT_TRUE(temporary_files().empty()); });
    ui.pick("Tools>Plot Thermodynamic Function");  // open already: only raised
    ui.then([&] {
        EXPECT_EQ(dialogs_with_caption("Plot Thermodynamic Function"), 1);
        EXPECT_EQ(thermotab_settings().DIALOG_OPEN, 1);
    });
    ui.press("Cancel");
    ui.pick("Tools>Plot Thermodynamic Function");  // a new one, with the values last entered
    ui.press("Cancel");
    ui.close_frame();
    start();

    const std::vector<std::string> boxes = box_texts();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Please enter a substance or equation.");
    EXPECT_NE(boxes[1].find("holds a quote (')"), std::string::npos) << boxes[1];
    EXPECT_EQ(dialogs_with_caption("Plot Thermodynamic Function"), 2);
    // The second dialog showed the text last entered.
    std::string shown_substance;
    for (const auto& c : ui.dialogs().back().controls)
        if (c.kind == ControlKind::field && shown_substance.empty()) shown_substance = c.value;
    EXPECT_EQ(shown_substance, "Pb'X");
    EXPECT_EQ(thermotab_settings().SUBSTANCE.trimmed_str(), "Pb'X");
    EXPECT_EQ(thermotab_settings().DIALOG_OPEN, 0);
}

// Q from 300 to 1500 K in steps of 100 K: the diagram window's metafile
// holds the curve of Cp against T, and the results file the same values at
// the stepped temperatures, both as the data set's Cp expression gives them.
TEST_F(FunctionPlot, APlotRunsTheTablesModuleIntoTheDiagramWindowAndTheResultsFile) {
    ui.pick("Tools>Plot Thermodynamic Function");
    ui.fill(1, "Q");
    ui.type_number(2, "1500");
    ui.type_number(3, "100");
    ui.press("Plot");
    std::string caption_after;
    std::vector<std::string> curve_file;
    ui.then([&] {
        caption_after = ui.window(front_end_state().OUTPUT_WINDOW_HANDLE).caption;
        const std::int32_t k = first_slot_of_kind(KIND_CHARACTER_DIAGRAM);
        if (k == 0) return;
        const WINDOW_SLOT& w = front_end_state().WINDOW_TABLE(k);
        EXPECT_FALSE(ui.drawing(w.GRAPHICS_REGION).empty());
        curve_file = lines_of(kv::test::read_file(w.TEMPORARY_FILE.trimmed_str()));
    });
    ui.press("Cancel");
    ui.close_frame();
    start();

    const FRONT_END_STATE& s = front_end_state();
    const std::string shown = ui.text_of(s.OUTPUT_WINDOW_HANDLE);
    EXPECT_NE(shown.find(" Thermotab Calculation"), std::string::npos) << shown;
    EXPECT_TRUE(temporary_files().empty());
    EXPECT_EQ(s.CHARACTER_INTERFACE, 0);
    EXPECT_EQ(s.MENUS.SAVE_AS, 1);
    EXPECT_EQ(s.MENUS.PRINT, 1);
    EXPECT_EQ(s.MENUS.CLOSE, 0);
    EXPECT_EQ(caption_after, "Output");

    // The curve: from the axis records to the logo, every point on Cp(T).
    // Around the transition: 599.9995 K on the first range; 600 K (a target
    // at a transition takes the range above) and 600.0005 K on the second.
    const std::vector<kv::test::MetafileRecord> curve = kv::test::curve_records(kv::test::metafile_records(curve_file));
    ASSERT_EQ(curve.size(), 16u) << shown;  // 298.15 K, 300 to 1500 K, two around 600 K
    EXPECT_NEAR(curve.front().values[0], 298.15, 1e-3);
    EXPECT_NEAR(curve.back().values[0], 1500.0, 1e-3);
    int below = 0, above = 0;
    for (const kv::test::MetafileRecord& r : curve) {
        const double t = r.values[0], cp = r.values[1];
        if (std::fabs(t - 600.0) < 0.01) {
            (std::fabs(cp - cp_of_q(599.9995)) < 1e-3 ? below : above) += 1;
            EXPECT_TRUE(std::fabs(cp - cp_of_q(599.9995)) < 1e-3 || std::fabs(cp - cp_of_q(600.0)) < 1e-3) << cp;
            continue;
        }
        EXPECT_NEAR(cp, cp_of_q(t), 1e-4 * cp_of_q(t)) << t;
    }
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 2);

    // The results file: a row T, G, H, S, Cp at each stepped temperature.
    std::vector<double> stepped;
    for (const std::string& l : lines_of(kv::test::read_file(dir / "Thermotab_Results.txt"))) {
        std::istringstream in(l);
        std::vector<double> v;
        for (double x = 0; in >> x;) v.push_back(x);
        if (v.size() != 5 || !in.eof()) continue;
        const double t = v[0], cp = v[4];
        if (std::fabs(t - 600.0) < 0.01 || t < 299.0) continue;  // the transition rows and 298.15 K
        stepped.push_back(t);
        EXPECT_NEAR(cp, cp_of_q(t), 1e-5 * cp_of_q(t)) << t;
    }
    std::vector<double> want;
    for (double t = 300.0; t <= 1500.0; t += 100.0)
        if (t != 600.0) want.push_back(t);
    EXPECT_EQ(stepped, want) << kv::test::read_file(dir / "Thermotab_Results.txt");
}

}  // namespace
