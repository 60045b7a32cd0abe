// The vuvuzodedi run of the data-file dialog on the headless layer, on the
// Pb-Sn data file: the default range run (86 points, 300 to 2000 K by 20),
// its progress window and run log, the refusals (all amounts zero, a range
// the library refuses), Celsius and kg, Cancel during a point, and the
// Vuvuzodedi Options dialog.
#include "windowed32/vuvuzodedi_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/error_store.h"
#include "frame/units_dates.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "plot/graph_browser.h"
#include "plot/graph_data.h"
#include "plot/graph_state.h"
#include "windowed32/datafile_dialog.h"
#include "windowed32/front_end_state.h"
#include "windowed32/windowed_shell.h"
#include "windowed32/windowed_test_support.h"

using namespace kv;

namespace {

class VuvuzodediRun : public kv::test::WindowedProgram {
protected:
    void SetUp() override {
        WindowedProgram::SetUp();
        if (HasFatalFailure()) return;
        drop_pbsn_datafile();
        start();
        ASSERT_GT(front_end_state().DATAFILE_WINDOW_HANDLE, 0);
        log_lines_before = lines().size();
    }
    DIALOG_SETTINGS& d() { return front_end_state().DIALOGS; }
    DATAFILE_DIALOG_STATE& t() { return datafile_dialog_state(); }
    /// The data-file dialog brought above the graph browser of a run, as a
    /// click on it would, then compute again.
    void compute_again() {
        ui.bring_to_top(front_end_state().DATAFILE_WINDOW_HANDLE);
        compute();
    }
    /// Compute on the Vuvuzodedi sheet (the second; the first is Binary).
    void compute() {
        ui.pick_sheet(2);
        ui.press("Compute");
        ui.run();
    }
    std::vector<std::string> lines() { return kv::test::lines_of(log_text()); }
    /// The run-log lines written since the data file was opened.
    std::vector<std::string> new_log_lines() {
        const std::vector<std::string> all = lines();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(log_lines_before, all.size())), all.end()};
    }
    /// Samples the progress window at every pass of the message loop while
    /// it is open (from the first pass after the queued actions before).
    void watch_progress() {
        ui.then([this] {
            for (WinHandle h : ui.windows()) {
                if (ui.window(h).caption != "Vuvuzodedi is calculating...") continue;
                for (const auto& c : ui.controls(h))
                    if (c.kind == ControlKind::field) progress.emplace_back(kv::trim_right(c.value));
                    else if (c.kind == ControlKind::progress) bar.push_back(std::stod(c.value));
                if (++polls_in_run < 100000) watch_progress();
                return;
            }
        });
    }
    std::vector<std::string> progress;
    std::vector<double> bar;
    int polls_in_run = 0;
    std::string output() { return ui.text_of(front_end_state().OUTPUT_WINDOW_HANDLE); }
    std::size_t log_lines_before = 0;
};

}  // namespace

TEST_F(VuvuzodediRun, TheProgressTextHasFourSignificantDigits) {
    const struct {
        double t;
        std::string text;
    } cases[] = {{300.0, "300.0 K"}, {2000.0, "2000. K"}, {298.15, "298.1 K"}, {1234.56, "1235. K"},
                 {0.5, "0.5000 K"}, {12000.0, "0.1200E+05 K"}};
    for (const auto& c : cases) {
        std::string want = c.text;
        want.resize(15, ' ');
        EXPECT_EQ(progress_text(c.t), want) << c.t;
    }
}

TEST_F(VuvuzodediRun, TheDefaultRangeRunComputesEightySixPointsIntoTheGraphFile) {
    ui.pick_sheet(2);
    ui.press("Compute");
    watch_progress();
    ui.run();
    // (2000 - 300) / 20 + 1 = 86 points.
    const std::string graph = KV_GET_GPH_FILE_NAME().trimmed_str();
    ASSERT_FALSE(graph.empty());
    EXPECT_EQ(front_end_state().START_FILE.trimmed_str(), graph);
    ASSERT_EQ(GPH_LOAD_FILE(graph), 0);
    EXPECT_EQ(graph_data().GD_NPOINT, 86);
    EXPECT_DOUBLE_EQ(graph_data().GD_ABSCISSA(1), 300.0);
    EXPECT_DOUBLE_EQ(graph_data().GD_ABSCISSA(86), 2000.0);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), "300.0 K");
    EXPECT_EQ(progress.back(), "2000. K");
    EXPECT_EQ(bar.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    EXPECT_NE(output().find("Vuvuzodedi Stepped Temperature Calculation Started..."), std::string::npos);
    EXPECT_NE(output().find("No errors"), std::string::npos);
    EXPECT_EQ(command_state().MODULE_NUMBER, 0);
    // The run log: the block of the run, then "Return" after it.
    std::vector<std::string> block;
    for (const std::string& l : new_log_lines())
        if (!l.empty() && l[0] == ' ') block.push_back(l);
    EXPECT_EQ(block, (std::vector<std::string>{
                         " Vuvuzodedi", " Define Data 'pbsn.mpi' !", " Step Temperature 300 2000 20 !",
                         " Set Pressure 1.01325E5 !", " Classify Normal Phase(1-3) !", " Classify Normal Substance(1-6) !",
                         " Set N(1) 1 !", " Set N(2) 1 !", " Compute", " Stages_Required Stage_1",
                         " Initial_Point_Option Previous_Active_Set", " Print_Level Graphics_Output !", " Return"}));
}

TEST_F(VuvuzodediRun, CancelDuringAPointEndsTheRunAfterItAndOpensThePointsComputed) {
    // The loop is served once after each point: the click queued fourth
    // comes while point 4 is shown.
    ui.pick_sheet(2);
    ui.press("Compute");
    for (int k = 1; k < 4; ++k) ui.then([] {});
    ui.press("Cancel");
    ui.run();
    const std::string graph = KV_GET_GPH_FILE_NAME().trimmed_str();
    EXPECT_EQ(front_end_state().START_FILE.trimmed_str(), graph);
    ASSERT_EQ(GPH_LOAD_FILE(graph), 0);
    EXPECT_EQ(graph_data().GD_NPOINT, 4);
    EXPECT_DOUBLE_EQ(graph_data().GD_ABSCISSA(4), 360.0);
    EXPECT_EQ(command_state().MODULE_NUMBER, 0);
    EXPECT_EQ(new_log_lines().back(), " Return");
}

// The run serves the loop after each point: meanwhile a second Compute, the
// dialog's Close and Exit are refused, and the run ends whole.
TEST_F(VuvuzodediRun, WhileARunServesTheLoopNoSecondRunCloseOrExitIsTaken) {
    ui.pick_sheet(2);
    ui.press("Compute");
    ui.then([] {});
    int exit_result = -1;
    std::int32_t running_seen = 0;
    int compute_result = -1, close_result = -1;
    // The progress window is on top, so the data-file dialog's buttons are
    // reached through their call-backs, as a click on them would.
    ui.then([&] {
        running_seen = front_end_state().CALCULATION_RUNNING;
        exit_result = CLOSE_MAIN_WINDOW();
        compute_result = COMP_CALLBACK();
        close_result = CC_FUNC(front_end_state().DATAFILE_WINDOW_HANDLE);
    });
    const std::size_t boxes_before = ui.boxes().size();
    ui.run();
    EXPECT_EQ(running_seen, 1);
    EXPECT_EQ(exit_result, CALLBACK_KEEP);
    EXPECT_EQ(compute_result, CALLBACK_KEEP);
    EXPECT_EQ(close_result, CALLBACK_KEEP);
    ASSERT_GE(ui.boxes().size(), boxes_before + 3);
    const std::string second = "Cannot start another calculation whilst one is already in progress";
    const std::string closing = "Cannot close window whilst calculation is in progress";
    int refused_runs = 0, refused_closes = 0;
    for (std::size_t i = boxes_before; i < ui.boxes().size(); ++i) {
        if (ui.boxes()[i].text.rfind(second, 0) == 0) ++refused_runs;
        if (ui.boxes()[i].text.rfind(closing, 0) == 0) ++refused_closes;
    }
    EXPECT_EQ(refused_runs, 1);
    EXPECT_EQ(refused_closes, 1);
    EXPECT_EQ(front_end_state().CALCULATION_RUNNING, 0);
    EXPECT_GT(front_end_state().DATAFILE_WINDOW_HANDLE, 0);
    const std::string graph = KV_GET_GPH_FILE_NAME().trimmed_str();
    ASSERT_EQ(GPH_LOAD_FILE(graph), 0);
    EXPECT_EQ(graph_data().GD_NPOINT, 86);
}

TEST_F(VuvuzodediRun, ARunThatCannotRunComputesNothingAndTheAbsentComponentsCount) {
    // Every amount 0: the box, and nothing of the run anywhere.
    t().AMOUNTS(1) = t().AMOUNTS(2) = 0.0;
    compute();
    EXPECT_EQ(last_box(), "All component amounts are zero");
    EXPECT_TRUE(new_log_lines().empty());
    EXPECT_EQ(command_state().MODULE_NUMBER, 0);
    EXPECT_EQ(output().find("Calculation Started"), std::string::npos);
    // An absent component's amount counts: the single run goes ahead.
    t().COMPONENTS.CLASS(2) = 0;
    t().AMOUNTS(2) = 1.0;
    d().STEP_TEMPERATURE = 0;
    d().SET_TEMPERATURE = 1;
    compute();
    EXPECT_NE(output().find("Vuvuzodedi Single Temperature Calculation Started..."), std::string::npos);
    EXPECT_EQ(new_log_lines().back(), " Return");
}

// A range the library refuses (a step of 0, an end below the start with a
// step up, a step below the smallest) is named on the data-file window's
// message line before anything runs: no heading, no command lines, no
// progress window, no point, and no graph file opened (an earlier run's
// was opened as this range's). Start equal to end computes one point with
// the bar full; a step down computes downwards.
TEST_F(VuvuzodediRun, RefusedRangesRunNothingAndRangesOfOnePointOrDownwardsRun) {
    const std::string small = "Temperature step: a step of at least 1e-06 please";
    const struct {
        double from, to, step;
        int points;           // computed (the step number reached); -1 refused
        std::string refused;  // the message line's word
    } cases[] = {
        {300.0, 2000.0, 0.0, -1, small},  // no count of points
        {500.0, 400.0, 20.0, -1, "Temperature step: a step towards the end temperature please"},  // end below start, step up
        {300.0, 400.0, 1e-7, -1, small},  // below the smallest step
        {500.0, 500.0, 20.0, 1, ""},      // one point, the bar full
        {500.0, 460.0, -20.0, 3, ""},     // downwards: 500, 480, 460
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from + c.to + c.step);
        d().STEP_FROM = c.from, d().STEP_TO = c.to, d().STEP_SIZE = c.step;
        graph_module_state().GRAPH_STEP = 0;
        error_store().ENTRY_COUNT = 0;
        front_end_state().START_FILE = "earlier.gph";
        const std::size_t boxes = ui.boxes().size(), shown = output().size(), logged = new_log_lines().size();
        bar.clear();
        progress.clear();
        ui.pick_sheet(2);
        ui.press("Compute");
        watch_progress();
        ui.run();
        const std::string message = ui.window(front_end_state().DATAFILE_WINDOW_HANDLE).message;
        if (c.points < 0) {
            EXPECT_EQ(message, c.refused);
            EXPECT_EQ(graph_module_state().GRAPH_STEP, 0);
            EXPECT_TRUE(progress.empty()) << "a progress window opened";
            EXPECT_EQ(ui.boxes().size(), boxes) << ui.boxes().back().text;
            EXPECT_EQ(output().size(), shown) << output().substr(shown);
            EXPECT_EQ(new_log_lines().size(), logged) << "the refused run was logged";
            EXPECT_EQ(front_end_state().START_FILE.trimmed_str(), "earlier.gph") << "a graph file was opened";
            EXPECT_EQ(command_state().MODULE_NUMBER, 0);
            continue;
        }
        EXPECT_EQ(message, "");
        EXPECT_EQ(graph_module_state().GRAPH_STEP, c.points);
        ASSERT_FALSE(bar.empty());
        EXPECT_EQ(bar.back(), 1.0);
        EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
        // The progress window has gone; the graph file of the run was to be opened.
        for (WinHandle h : ui.windows()) EXPECT_NE(ui.window(h).caption, "Vuvuzodedi is calculating...");
        EXPECT_EQ(front_end_state().START_FILE.trimmed_str(), KV_GET_GPH_FILE_NAME().trimmed_str());
        ui.answer_box(BOX_YES);  // a graph browser open before gives way
    }
}

TEST_F(VuvuzodediRun, CelsiusAndKilogramsReachTheInterfaceAndTheGraphUnits) {
    d().TEMPERATURE_UNIT = 2;
    d().STEP_TEMPERATURE = 0;
    d().SET_TEMPERATURE = 1;
    d().SINGLE_TEMPERATURE = 26.85;
    d().AMOUNT_UNIT = 2;
    t().AMOUNTS(1) = 0.2072;  // 1 mol of Pb (207.2 g/mol)
    compute();
    EXPECT_NEAR(calculation_conditions().CALC_TEMPERATURE, 300.0, 1e-9);
    EXPECT_EQ(unit_settings().TEMPERATURE_UNIT, 2);
    EXPECT_EQ(graph_request().AMOUNT_BASIS(), 2);
    EXPECT_DOUBLE_EQ(system_definition().COMPONENT_MASS[1], 0.2072);
    EXPECT_NEAR(system_definition().COMPONENT_AMOUNT[1], 1.0, 1e-9);
    const std::vector<std::string> log = new_log_lines();
    EXPECT_NE(std::find(log.begin(), log.end(), " Set Temperature 300 !"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), " Set W(1) 0.2072 !"), log.end());
}

TEST_F(VuvuzodediRun, TheOptionsDialogChangesTheStagesAndReportOnlyWithOk) {
    ui.press("Options...");
    ui.pick_radio("Both Small");
    ui.pick_radio("Mole fraction table");
    ui.press("Cancel");
    ui.run();
    ASSERT_FALSE(ui.dialogs().empty());
    EXPECT_EQ(ui.dialogs().back().caption, "Vuvuzodedi Options");
    EXPECT_EQ(vuvuzodedi_stages_code(), 1);
    d().STEP_TEMPERATURE = 0;
    EXPECT_EQ(vuvuzodedi_print_level(), 0);
    ui.press("Options...");
    ui.pick_radio("Both Small");
    ui.pick_radio("Mole fraction table");
    ui.press("OK");
    ui.run();
    EXPECT_EQ(vuvuzodedi_stages_code(), 3);
    EXPECT_EQ(vuvuzodedi_print_level(), 19);
    EXPECT_EQ(d().STAGE_1_ONLY + d().FULL_RESULTS, 0);
}

// The browser of the first run gives way to the second's: both its close
// and the second opening come after the calculation, so the File items are
// those of an idle program again.
TEST_F(VuvuzodediRun, AfterTwoRangeRunsTheFileItemsAreEnabled) {
    d().STEP_FROM = 300.0, d().STEP_TO = 340.0, d().STEP_SIZE = 20.0;
    compute();
    const WinHandle first = front_end_state().GRAPHFILE_WINDOW_HANDLE;
    ASSERT_GT(first, 0) << last_box();
    ui.answer_box(BOX_YES);  // replace the open browser
    compute_again();
    ASSERT_GT(front_end_state().GRAPHFILE_WINDOW_HANDLE, 0) << last_box();
    EXPECT_NE(front_end_state().GRAPHFILE_WINDOW_HANDLE, first);
    for (const char* item : {"File>New...", "File>Open...", "File>Close", "File>Recently Opened Files", "File>Exit"})
        EXPECT_TRUE(ui.menu_item(item).enabled) << item;
}

// 300 to 700 K by 0.25 K is 1601 points, beyond the 1125 of a graph: the
// run is refused before anything is computed or logged, the browser of the
// run before stays, and the next run shows no error of the refused one.
TEST_F(VuvuzodediRun, ARangeBeyondTheGraphsCapacityIsRefusedBeforeComputing) {
    d().STEP_FROM = 300.0, d().STEP_TO = 340.0, d().STEP_SIZE = 20.0;
    compute();
    const WinHandle browser = front_end_state().GRAPHFILE_WINDOW_HANDLE;
    ASSERT_GT(browser, 0) << last_box();
    const std::string graph = KV_GET_GPH_FILE_NAME().trimmed_str();
    const std::size_t log_before = lines().size(), shown = output().size();
    graph_module_state().GRAPH_STEP = 0;

    d().STEP_FROM = 300.0, d().STEP_TO = 700.0, d().STEP_SIZE = 0.25;
    compute_again();
    EXPECT_EQ(last_box(),
              "A range of 1601 points cannot be computed: a graph holds at most 1125 points.\r\r"
              "Choose a larger step or a smaller range.");
    EXPECT_EQ(graph_module_state().GRAPH_STEP, 0) << "a point was computed";
    EXPECT_EQ(KV_GET_GPH_FILE_NAME().trimmed_str(), graph);
    EXPECT_EQ(front_end_state().GRAPHFILE_WINDOW_HANDLE, browser);
    EXPECT_EQ(lines().size(), log_before);
    EXPECT_EQ(output().find("Calculation Started", shown), std::string::npos);
    EXPECT_EQ(command_state().MODULE_NUMBER, 0);
    EXPECT_EQ(NUMBER_OF_ERRORS(), 0);

    // 1125 points exactly fit (300 to 1424 K by 1 K): the check lets them by.
    d().STEP_TO = 1424.0, d().STEP_SIZE = 1.0;
    ui.answer_box(BOX_YES);
    compute_again();
    EXPECT_EQ(graph_module_state().GRAPH_STEP, 1125);
    EXPECT_EQ(output().find("ERROR", shown), std::string::npos) << output().substr(shown);
    EXPECT_NE(output().find("No errors", shown), std::string::npos);
    EXPECT_NE(front_end_state().GRAPHFILE_WINDOW_HANDLE, browser);
}
