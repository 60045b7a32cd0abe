// The binary and ternary runs of the data-file dialog on the headless
// layer, with stand-in mappers registered by the tests: the slots and
// their names, the refusals, what reaches the calculation, the run log,
// the mouse dialogue of a run and the state after it.
#include "windowed32/diagram_runs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/constants.h"
#include "frame/units_dates.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "interface/system_state.h"
#include "modules/calculation/module_hooks.h"
#include "plot/device_state.h"
#include "windowed32/front_end_state.h"
#include "windowed32/windowed_test_support.h"

using namespace kv;

namespace {

/// What a stand-in mapper saw while it ran.
struct Seen {
    // The point the first KV_WIN_GIN hands back, which is the start point of the run.
    float x = 0, y = 0;
    // A blank means the request was never answered: first_key belongs to the start point, last_key
    // to the request after the user's Ctrl and left button.
    char first_key = ' ', last_key = ' ';
    double diagram_type = 0;
    std::string caption;
    bool running = false;
    int calls = 0;
};
Seen seen;
HeadlessWindowLayer* user = nullptr;

// Only meaningful from inside a running mapper: once the run has ended CALCULATION_WINDOW_SLOT is
// 0, while the table is counted from 1.
WINDOW_SLOT& calculation_slot() { return front_end_state().WINDOW_TABLE(front_end_state().CALCULATION_WINDOW_SLOT); }

/// Asks for a start point, then the user ends the run with Ctrl and left.
void interactive_mapper() {
    ++seen.calls;
    // The flag, the diagram type and the caption are copied here because the run changes them
    // again before the test body can look.
    seen.running = front_end_state().CALCULATION_RUNNING == 1;
    seen.diagram_type = mod_graphics().DIAGRAM_TYPE;
    seen.caption = calculation_slot().CAPTION.trimmed_str();
    // No mouse event has been supplied yet, so with an automatic start the answer has to come from
    // the run itself.
    KV_WIN_GIN(seen.x, seen.y, seen.first_key);
    // The press has to be given before the next request, which then picks it up and returns 'a'.
    user->move_mouse(calculation_slot().GRAPHICS_REGION, {130, 70, MOUSE_LEFT | MOUSE_CTRL});
    float x = 0, y = 0;
    KV_WIN_GIN(x, y, seen.last_key);
}
void binary_stand_in() { interactive_mapper(); }
void ternary_stand_in(double&) { interactive_mapper(); }
/// Draws nothing and asks nothing.
void quiet_binary() { ++seen.calls; }

class DiagramRuns : public kv::test::WindowedProgram {
protected:
    void SetUp() override {
        WindowedProgram::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it is checked here
        // before dir is used.
        if (HasFatalFailure()) return;
        // copy_file without options throws if the target exists, so a test that calls SetUp again
        // needs TearDown first and a directory without these files.
        for (const char* f : {"pbsn.mpi", "ideal_abc.mpi"})
            std::filesystem::copy_file(std::string(KV_TEST_DATA) + "/" + f, dir / f);
        seen = Seen{};
        user = &ui;
    }
    /// Opens FILE in the data-file dialog with the stand-in mappers registered.
    void open(const char* file, void (*binary)() = binary_stand_in, void (*ternary)(double&) = ternary_stand_in) {
        // Queued ahead of the drop, so the hooks are registered before Compute can be pressed.
        // Starting from the current set leaves the other hooks as they were.
        ui.then([binary, ternary] {
            MODULE_CALCULATIONS m = module_calculations();
            m.NBINRY = binary;
            m.TERNRY = ternary;
            set_module_calculations(m);
        });
        ui.drop(file);
    }
    // Sheet 1 is Binary or Ternary depending on the file dropped. This only queues the steps;
    // start() or ui.run() has to follow.
    void compute() {
        ui.pick_sheet(1);
        ui.press("Compute");
    }
    DIALOG_SETTINGS& settings() { return front_end_state().DIALOGS; }
    std::int32_t slots_of(std::int32_t kind) {
        std::int32_t n = 0;
        // Both fields are tested, so a slot not in use is not counted whatever kind it still
        // holds.
        for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i)
            if (front_end_state().WINDOW_TABLE(i).IN_USE != 0 && front_end_state().WINDOW_TABLE(i).KIND == kind) ++n;
        return n;
    }
    /// The enable flags of the six File items the run greys.
    bool file_items_enabled() {
        const MENU_FLAGS& f = front_end_state().MENUS;
        return f.NEW == 1 && f.OPEN == 1 && f.SAVE_AS == 1 && f.CLOSE == 1 && f.PRINT == 1 && f.EXIT == 1;
    }
};

// Two runs in one session show that the first leaves nothing behind that blocks the second, and
// that each keeps its own numbered window.
TEST_F(DiagramRuns, AnAutomaticBinaryRunStartsInTheMiddleAndEndsAtCtrlLeft) {
    open("pbsn.mpi");
    ui.then([&] {
        // The start choices are separate fields, so the cursor start must be cleared as well as
        // the automatic one set.
        settings().BINARY_START_FROM_CURSOR = 0;
        settings().BINARY_START_AUTOMATIC = 1;
    });
    compute();
    start();
    compute();  // a second run once the first has finished
    ui.run();
    EXPECT_EQ(seen.calls, 2) << ::testing::PrintToString(box_texts());
    EXPECT_TRUE(seen.running);
    // The start point came back without a click: composition 0.5 and the middle of the temperature
    // range.
    EXPECT_EQ(seen.first_key, 's');
    EXPECT_FLOAT_EQ(seen.x, 0.5f);
    EXPECT_FLOAT_EQ(seen.y, 1150.0f);  // (300 + 2000) / 2
    EXPECT_EQ(seen.last_key, 'a');
    FRONT_END_STATE& s = front_end_state();
    ASSERT_EQ(slots_of(KIND_BINARY), 2);
    std::vector<std::string> names;
    // Names are gathered in slot order, so the comparison below also checks that the first run
    // sits in the lower slot.
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i) {
        const WINDOW_SLOT& w = s.WINDOW_TABLE(i);
        if (w.IN_USE == 0 || w.KIND != KIND_BINARY) continue;
        names.push_back(w.NAME.trimmed_str());
        EXPECT_EQ(ui.window(w.HANDLE).caption, "Binary diagram");
        EXPECT_TRUE(std::filesystem::exists(w.TEMPORARY_FILE.trimmed_str())) << "the window keeps its metafile";
    }
    EXPECT_EQ(names, (std::vector<std::string>{"1 Binary Calculation", "2 Binary Calculation"}));
    // The output window is item 1, the data file 2 and the first diagram 3, which makes the second
    // diagram item 4.
    const auto items = ui.runtime_items(WINDOW_MENU);
    EXPECT_NE(std::find(items.begin(), items.end(), "&4  2 Binary Calculation"), items.end()) << ::testing::PrintToString(items);
    EXPECT_EQ(s.CALCULATION_RUNNING, 0);
    EXPECT_EQ(s.BINARY_RUN, 0);
    EXPECT_EQ(s.CALCULATION_WINDOW_SLOT, 0);
    EXPECT_EQ(s.CALCULATION_WINDOW_HANDLE, 0);
    EXPECT_TRUE(file_items_enabled());
    const std::string log = log_text();
    EXPECT_NE(log.find(";Automatic start used"), std::string::npos);
    EXPECT_NE(log.find(" Return"), std::string::npos);
}

// Both refusals must come before the run touches anything: no slot, no log line, no mapper call,
// and the counter still at 1 so the next diagram keeps its number.
TEST_F(DiagramRuns, ARunIsRefusedWithAGraphFileOpenOrNoFreeSlot) {
    const std::string graph_file =
        "Cannot start a calculation with a Vuvuzodedi plot file open.\r\rPlease close it and try again.";
    const std::string no_slot = "Maximum number of windows exceeded - Please restart";
    for (const char* file : {"pbsn.mpi", "ideal_abc.mpi"}) {
        for (bool graph : {true, false}) {
            SCOPED_TRACE(std::string(file) + (graph ? " graph file open" : " no free slot"));
            // The framework has already called SetUp, so each case first tears that program down
            // and builds a new one; the last is torn down by the framework.
            TearDown();
            SetUp();
            open(file);
            std::string log_before;
            ui.then([&] {
                // Runs after the drop, so the data-file window already has its slot when the table
                // is filled. Only IN_USE is set, so no slot gains a diagram kind.
                if (graph) open_window(KIND_GRAPH_FILE, "run.gph");
                else
                    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i) front_end_state().WINDOW_TABLE(i).IN_USE = 1;
                // Taken last in this step, so only what Compute adds could make the logs differ.
                log_before = log_text();
            });
            compute();
            start();
            EXPECT_EQ(last_box(), graph ? graph_file : no_slot);
            EXPECT_EQ(seen.calls, 0);
            EXPECT_EQ(slots_of(KIND_DIAGRAM_RUNNING) + slots_of(KIND_BINARY) + slots_of(KIND_TERNARY), 0);
            EXPECT_EQ(log_text(), log_before) << "no command lines";
            EXPECT_EQ(front_end_state().BINARY_COUNTER, 1);
            EXPECT_EQ(front_end_state().CALCULATION_RUNNING, 0);
        }
    }
}

// A range the library refuses used to open the diagram and map with the
// stepping of the run before (or none), and one the mapper refuses (no
// width, also where only single precision sees none) an empty diagram: it
// is named on the data-file window's message line before anything of the
// run is done, so no slot is taken, nothing logged, no mapper called and
// the stepping in force stays. A range taken runs and clears the line. The
// limits go to the library as entered: in Celsius a lower temperature of
// -50 is refused as at or below 0.
TEST_F(DiagramRuns, ARangeTheLibraryRefusesIsNamedOnTheMessageLineAndNothingRuns) {
    const std::string step = "Temperature step: a step of at least 1e-06 please";
    // Worked cases: 700.00001 is above 700 in double precision, but floats near 700 lie about
    // 0.00006 apart, so both limits become the same float. From 300 to 2000 in steps of 1e-4 is
    // some 17 million points, far over 10000. Steps of 0 and 1e-7 both fall below the 1e-06
    // minimum.
    const struct {
        double low, high, step;
        std::int32_t unit;
        std::string message;  // "" runs
    } cases[] = {
        {300.0, 700.0, 0.0, 1, step},
        {700.0, 300.0, 20.0, 1, "Upper temperature: above the lower temperature please"},
        {700.0, 700.0, 5.0, 1, "Upper temperature: above the lower temperature please"},
        {700.0, 700.00001, 5.0, 1, "Upper temperature: above the lower temperature please"},
        {100.0, 100.0, 5.0, 2, "Upper temperature: above the lower temperature please"},
        {300.0, 700.0, 1e-7, 1, step},
        {300.0, 2000.0, 1e-4, 1, "Temperature range: at most 10000 points please"},
        {-50.0, 500.0, 10.0, 2, "Temperature range: temperatures above 0 please"},
        {300.0, 700.0, 10.0, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        TearDown();
        SetUp();
        open("pbsn.mpi", quiet_binary);
        std::string log_before;
        ui.then([&] {
            settings().BINARY_T_LOW = c.low, settings().BINARY_T_HIGH = c.high, settings().BINARY_T_STEP = c.step;
            settings().TEMPERATURE_UNIT = c.unit;
            // These values differ from those of every case, so afterwards 400 and 5 can only mean
            // that the stepping was left alone.
            STEP_TEMPERATURE(400.0, 600.0, 5.0);  // what a run before left in force
            // A message already on the line shows that a refusal replaces it and that an accepted
            // range clears it.
            ui.show_message(front_end_state().DATAFILE_WINDOW_HANDLE, "Pressure: a number please");
            log_before = log_text();
        });
        compute();
        start();
        const FRONT_END_STATE& s = front_end_state();
        EXPECT_EQ(ui.window(s.DATAFILE_WINDOW_HANDLE).message, c.message);
        const CALCULATION_CONDITIONS& k = calculation_conditions();
        if (!c.message.empty()) {
            EXPECT_EQ(seen.calls, 0);
            EXPECT_EQ(slots_of(KIND_DIAGRAM_RUNNING) + slots_of(KIND_BINARY), 0);
            EXPECT_EQ(log_text(), log_before) << "no command lines";
            EXPECT_EQ(s.BINARY_COUNTER, 1);
            EXPECT_EQ(k.RANGE_START, 400.0);
            EXPECT_EQ(k.RANGE_TOLERANCE, 5.0);
        } else {
            EXPECT_EQ(seen.calls, 1);
            EXPECT_EQ(slots_of(KIND_BINARY), 1);
            EXPECT_EQ(k.RANGE_START, 300.0);
            EXPECT_EQ(k.RANGE_TOLERANCE, 10.0);
            EXPECT_NE(ui.text_of(s.OUTPUT_WINDOW_HANDLE).find("Binary Diagram Calculation Ended"), std::string::npos);
        }
        EXPECT_EQ(s.CALCULATION_RUNNING, 0);
    }
}

// The quiet mapper asks for no point, so the conditions seen afterwards are exactly those the run
// prepared.
TEST_F(DiagramRuns, CelsiusTemperaturesReachTheMapperAsEnteredAndACursorStartLeavesThePointOpen) {
    open("pbsn.mpi", quiet_binary);
    ui.then([&] {
        settings().TEMPERATURE_UNIT = 2;
        settings().BINARY_T_LOW = 100.0;
        settings().BINARY_T_HIGH = 600.0;
        settings().BINARY_T_STEP = 10.0;
        SET_TEMPERATURE(500.0);  // left from before: the cursor start undefines it
    });
    compute();
    start();
    ASSERT_EQ(seen.calls, 1);
    // The unit travels separately from the limits, so the range below stays 100 to 600 and is not
    // shifted to Kelvin.
    EXPECT_EQ(unit_settings().TEMPERATURE_UNIT, 2);
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    EXPECT_EQ(c.RANGE_START, 100.0);
    EXPECT_EQ(c.RANGE_END, 600.0);
    EXPECT_EQ(c.RANGE_TOLERANCE, 10.0);
    EXPECT_EQ(TEMPERATURE(), UNDEFINED_MARK);
    // Components count from 1, and this file has two. Amount and mass must both be undefined, or
    // an old composition would remain as a start point.
    for (int i : {1, 2}) {
        EXPECT_EQ(system_definition().COMPONENT_AMOUNT[static_cast<std::size_t>(i)], UNDEFINED_MARK) << i;
        EXPECT_EQ(system_definition().COMPONENT_MASS[static_cast<std::size_t>(i)], UNDEFINED_MARK) << i;
    }
    EXPECT_NE(log_text().find("Units Temperature Celsius !"), std::string::npos);
}

TEST_F(DiagramRuns, WithoutAMapperTheRunRecords9100AndFinishesAsAfterAMapping) {
    error_store().KEEP_ON_REPORT = KV_TRUE;
    const struct {
        const char* file;
        const char* routine;
        std::int32_t kind;
    } cases[] = {{"pbsn.mpi", "NBINRY", KIND_BINARY}, {"ideal_abc.mpi", "TERNRY", KIND_TERNARY}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared for each case so that the single entry expected below belongs to this run.
        error_store().ENTRY_COUNT = 0;
        ui.then([] { set_module_calculations(MODULE_CALCULATIONS{}); });
        ui.drop(c.file);
        // On the second pass a data file is already open, and the Yes lets the new one replace it.
        ui.answer_box(BOX_YES);
        compute();
        // The program is started once; the ternary case continues in the same session, so only the
        // queue is run.
        if (c.kind == KIND_BINARY) start();
        else ui.run();
        ASSERT_EQ(error_store().ENTRY_COUNT, 1);
        EXPECT_EQ(error_store().ENTRY_CODE(1), 9100);
        // Both routine names are six characters long, and the entry text has to begin with them.
        EXPECT_EQ(error_store().ENTRY_TEXT(1).view().substr(0, 6), c.routine);
        EXPECT_EQ(slots_of(c.kind), 1);
        EXPECT_EQ(front_end_state().CALCULATION_RUNNING, 0);
        EXPECT_TRUE(file_items_enabled());
    }
    error_store().KEEP_ON_REPORT = KV_FALSE;
}

// The type must be in force while the mapper runs and undefined again afterwards, even though the
// user interrupted the run.
TEST_F(DiagramRuns, TheTernaryRunSetsTheDiagramTypeForItsRunOnly) {
    // The code is 2 for Ternary and 3 for Reciprocal, and an automatic start adds 2: type 1 gives
    // 4, type 2 gives 5. A cursor start and a start at a point share the plain code, but only the
    // cursor start logs Compute without a setting.
    const struct {
        std::int32_t type;  // 1 Ternary, 2 Reciprocal
        int start;          // 1 cursor, 2 automatic, 3 at
        double code;
        std::string compute_line;
    } cases[] = {
        {2, 3, 3.0, " Compute Second_Setting Three !"},
        {2, 1, 3.0, " Compute !"},
        {1, 2, 4.0, " Compute Second_Setting Four !"},
        {1, 1, 2.0, " Compute !"},
        {2, 2, 5.0, " Compute Second_Setting Five !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        TearDown();
        SetUp();
        open("ideal_abc.mpi");
        ui.then([&] {
            DIALOG_SETTINGS& d = settings();
            d.TERNARY_TYPE = c.type;
            // Exactly one of the three flags becomes true, as with a radio group.
            d.TERNARY_START_FROM_CURSOR = c.start == 1;
            d.TERNARY_START_AUTOMATIC = c.start == 2;
            d.TERNARY_START_AT = c.start == 3;
            d.TEMPERATURE_UNIT = 2;
            d.TERNARY_T = 1000.0;
        });
        compute();
        start();
        ASSERT_EQ(seen.calls, 1);
        EXPECT_EQ(seen.diagram_type, c.code);
        // Read when the mapper began, before its first request.
        EXPECT_EQ(seen.caption, c.start == 2 ? "Calculating..." : "Ternary Diagram");
        EXPECT_EQ(seen.last_key, 'a');  // interrupted by the user
        EXPECT_EQ(mod_graphics().DIAGRAM_TYPE, UNDEFINED_MARK);
        // 1000 C + 273.15 held in single precision (273.149993896484375).
        EXPECT_EQ(TEMPERATURE(), 1273.1499938964844);
        EXPECT_EQ(slots_of(KIND_TERNARY), 1);
        EXPECT_TRUE(file_items_enabled());
        const std::string log = log_text();
        // Joining the Return line makes the match cover the end of the Compute line, so an extra
        // setting after it would fail.
        EXPECT_NE(log.find(c.compute_line + "\n Return"), std::string::npos) << log;
        if (c.start == 3) {
            EXPECT_EQ(system_definition().COMPONENT_AMOUNT[3], 0.33334);
        }
    }
}

}  // namespace
