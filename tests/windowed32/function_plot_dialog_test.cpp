// Tools > Plot Thermodynamic Function on the headless layer: the start
// macro's lines for the default and the other units, the refusals, the
// single dialog, and a plot run that leaves no start macro behind.
#include "windowed32/function_plot_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "windowed32/front_end_state.h"
#include "windowed32/windowed_test_support.h"

using namespace kv;
using kv::test::lines_of;

namespace {

class FunctionPlot : public kv::test::WindowedProgramOverPbSn {
protected:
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

TEST_F(FunctionPlot, APlotRunsTheTablesModuleAndLeavesNoStartMacro) {
    ui.pick("Tools>Plot Thermodynamic Function");
    ui.fill(1, "Pb");
    ui.press("Plot");
    std::string caption_after;
    ui.then([&] { caption_after = ui.window(front_end_state().OUTPUT_WINDOW_HANDLE).caption; });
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
    // The macro drove the tables module: the table went into the results file.
    EXPECT_TRUE(std::filesystem::exists(dir / "Thermotab_Results.txt")) << shown;
}

}  // namespace
