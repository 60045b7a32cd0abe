// The data-file dialog on the headless layer: the sheets by the number of
// components, Compute by sheet, the temperature checks and unit changes,
// the start-point fields, what an opening resets and what it keeps, and a
// file that cannot be read.
#include "windowed32/datafile_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "modules/calculation/module_hooks.h"
#include "windowed32/front_end_state.h"
#include "windowed32/windowed_test_support.h"

using namespace kv;

namespace {

class DataFileDialog : public kv::test::WindowedProgram {
protected:
    void SetUp() override {
        WindowedProgram::SetUp();
        if (HasFatalFailure()) return;
        for (const char* f : {"pbsn.mpi", "ideal_abc.mpi", "four_components.mpi", "five_components.mpi"})
            std::filesystem::copy_file(std::string(KV_TEST_DATA) + "/" + f, dir / f);
    }
    /// The open data-file dialog's controls as shown.
    std::vector<HeadlessWindowLayer::ControlView> shown() {
        return ui.controls(front_end_state().DATAFILE_WINDOW_HANDLE);
    }
    std::vector<std::string> labels_of(ControlKind kind) {
        std::vector<std::string> out;
        for (const auto& c : shown())
            if (c.kind == kind) out.push_back(c.label);
        return out;
    }
    /// The Compute button as shown: enabled or greyed.
    bool compute_enabled() {
        for (const auto& c : shown())
            if (c.kind == ControlKind::button && c.label == "Compute") return c.enabled;
        return false;
    }
    /// The value shown by number field N (counted over all the sheets).
    std::string number_field(int n) {
        int k = 0;
        for (const auto& c : shown())
            if (c.kind == ControlKind::number && ++k == n) return c.value;
        return "?";
    }
    std::string last_box_text() { return ui.boxes().empty() ? std::string() : ui.boxes().back().text; }
    DIALOG_SETTINGS& settings() { return front_end_state().DIALOGS; }
};

}  // namespace

TEST_F(DataFileDialog, TheSheetsFollowTheComponentsAndComputeStartsTheRunOfItsSheet) {
    // The diagram runs show no box; their window opens (no mapper registered).
    const std::string binary = "window of kind 11";
    const std::string ternary = "window of kind 12";
    // The vuvuzodedi run (a single temperature here) shows no box; it heads the output window.
    const std::string vuvuzodedi = "Vuvuzodedi Single Temperature Calculation Started...";
    const auto started = [&] {
        const std::string out = ui.text_of(front_end_state().OUTPUT_WINDOW_HANDLE);
        int n = 0;
        for (std::size_t at = out.find(vuvuzodedi); at != std::string::npos; at = out.find(vuvuzodedi, at + 1)) ++n;
        return n;
    };
    const struct {
        std::string file;
        std::vector<std::string> tabs;
        std::vector<std::string> runs;  // Compute on each sheet: the run started, "" greyed
        int composition_rows;
    } cases[] = {
        {"pbsn.mpi", {" Binary ", " Vuvuzodedi ", " Phases ", " Species ", " Components "},
         {binary, vuvuzodedi, "", "", ""}, 1},
        {"ideal_abc.mpi", {" Ternary ", " Vuvuzodedi ", " Phases ", " Species ", " Components "},
         {ternary, vuvuzodedi, "", "", ""}, 2},
        {"four_components.mpi", {" Vuvuzodedi ", " Phases ", " Species ", " Components "}, {vuvuzodedi, "", "", ""}, 2},
        {"five_components.mpi", {" Vuvuzodedi ", " Phases ", " Species ", " Components "}, {vuvuzodedi, "", "", ""}, 3},
    };
    ui.then([] { set_module_calculations(MODULE_CALCULATIONS{}); });
    start();
    front_end_state().DIALOGS.STEP_TEMPERATURE = 0;
    front_end_state().DIALOGS.SET_TEMPERATURE = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ui.drop(c.file);
        ui.answer_box(BOX_YES);  // the data file open before gives way
        ui.run();
        ASSERT_GT(front_end_state().DATAFILE_WINDOW_HANDLE, 0) << last_box_text();
        EXPECT_EQ(ui.window(front_end_state().DATAFILE_WINDOW_HANDLE).caption, c.file);
        EXPECT_EQ(labels_of(ControlKind::sheet), c.tabs);
        // The composition rows: two components a row, the last row with what is left.
        std::vector<int> per_row{0};
        bool in_group = false;
        for (const auto& v : shown()) {
            if (v.kind == ControlKind::group_begin) in_group = v.label == "Chemical composition";
            else if (v.kind == ControlKind::group_end) in_group = false;
            else if (in_group && v.kind == ControlKind::new_line) per_row.push_back(0);
            else if (in_group && v.kind == ControlKind::number) ++per_row.back();
        }
        EXPECT_EQ(static_cast<int>(per_row.size()), c.composition_rows);
        EXPECT_EQ(per_row.back(), datafile_dialog_state().COMPONENTS.COUNT % 2 == 1 ? 1 : 2);
        for (std::size_t sheet = 1; sheet <= c.runs.size(); ++sheet) {
            const std::size_t boxes = ui.boxes().size();
            const auto count_of = [](std::int32_t kind) {
                std::int32_t n = 0;
                for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i)
                    n += front_end_state().WINDOW_TABLE(i).IN_USE != 0 && front_end_state().WINDOW_TABLE(i).KIND == kind;
                return n;
            };
            const std::int32_t binaries = count_of(KIND_BINARY), ternaries = count_of(KIND_TERNARY);
            const int runs = started();
            ui.pick_sheet(static_cast<std::int32_t>(sheet));
            ui.press("Compute");
            ui.run();
            EXPECT_EQ(compute_enabled(), !c.runs[sheet - 1].empty()) << "sheet " << sheet;
            std::string run = ui.boxes().size() > boxes ? last_box_text() : std::string();
            if (count_of(KIND_BINARY) > binaries) run = binary;
            if (count_of(KIND_TERNARY) > ternaries) run = ternary;
            if (c.runs[sheet - 1] == vuvuzodedi)
                EXPECT_EQ(started(), runs + 1) << "sheet " << sheet;
            else
                EXPECT_EQ(run, c.runs[sheet - 1]) << "sheet " << sheet;
        }
    }
}

TEST_F(DataFileDialog, TemperaturesAreKeptInTheLimitsOfTheirUnitWhichChangesNoValue) {
    ui.drop("pbsn.mpi");
    ui.pick_sheet(2);
    ui.pick_radio("Set Temperature Value");
    ui.choose(3, 2);            // Celsius
    ui.type_number(8, "-300");  // the single temperature
    ui.then([&] { EXPECT_EQ(settings().SINGLE_TEMPERATURE, -273.0); });
    ui.choose(3, 1);            // back to Kelvin: the value is not converted, the new limit applies
    ui.type_number(10, "12000");  // greyed with the single temperature chosen
    ui.then([&] { EXPECT_EQ(settings().STEP_TO, 2000.0); });
    ui.pick_radio("Step Temperature between");
    ui.type_number(10, "12000");
    ui.pick_sheet(1);
    ui.type_number(1, "-5");    // the binary lower temperature
    start();
    EXPECT_EQ(settings().TEMPERATURE_UNIT, 1);
    EXPECT_EQ(settings().SINGLE_TEMPERATURE, 1.0);
    EXPECT_EQ(settings().STEP_TO, 10000.0);
    EXPECT_EQ(settings().BINARY_T_LOW, 1.0);
    EXPECT_EQ(number_field(8), "1");
    // The unit is one for all sheets: the Binary sheet shows Kelvin too.
    int kelvin_choices = 0;
    for (const auto& v : shown())
        if (v.kind == ControlKind::choice && v.rows.size() == 2 && v.rows[0] == "Kelvin" && v.value == "1")
            ++kelvin_choices;
    EXPECT_EQ(kelvin_choices, 2);
}

TEST_F(DataFileDialog, EditingAStartPointSelectsStartAtAndTheBinaryFractionsAddUpToOne) {
    ui.drop("pbsn.mpi");
    ui.type_number(5, "0.3");   // x1
    ui.then([&] {
        EXPECT_EQ(settings().BINARY_X2, 0.7);
        EXPECT_EQ(settings().BINARY_START_AT, 1);
        EXPECT_EQ(settings().BINARY_START_FROM_CURSOR, 0);
    });
    ui.pick_radio("Automatic start point selection");
    ui.type_number(6, "0.25");  // x2
    ui.type_number(5, "1.5");   // outside 0 to 1: refused
    ui.pick_sheet(2);
    ui.type_number(13, "2.5");  // the gas volume selects Volume
    start();
    EXPECT_EQ(settings().BINARY_X1, 0.75);
    EXPECT_EQ(settings().BINARY_X2, 0.25);
    EXPECT_EQ(settings().BINARY_START_AT, 1);
    EXPECT_EQ(settings().BINARY_START_AUTOMATIC, 0);
    EXPECT_EQ(settings().VOLUME, 2.5);
    EXPECT_EQ(settings().VOLUME_SELECTED, 1);
    EXPECT_EQ(settings().PRESSURE_SELECTED, 0);
}

TEST_F(DataFileDialog, AnOpeningResetsTheClassesAndAmountsAndKeepsTheRunSettings) {
    ui.drop("pbsn.mpi");
    ui.pick_sheet(2);
    ui.type_number(14, "0.7");        // the amount of Pb
    ui.type_number(9, "500");         // the start temperature
    ui.pick_sheet(3);
    ui.press("Remove All");           // every phase absent
    ui.then([&] {
        EXPECT_EQ(datafile_dialog_state().PHASES.NORMAL_COUNT, 0);
        EXPECT_EQ(datafile_dialog_state().AMOUNTS(1), 0.7);
    });
    ui.press("Close");
    ui.drop("pbsn.mpi");
    start();
    const DATAFILE_DIALOG_STATE& t = datafile_dialog_state();
    EXPECT_EQ(t.PHASES.NORMAL_COUNT, t.PHASES.COUNT);
    EXPECT_EQ(t.AMOUNTS(1), 1.0);
    EXPECT_EQ(t.CURRENT_SHEET, 1);
    EXPECT_EQ(settings().STEP_FROM, 500.0);
    // The closed window went to the recent files; one data-file window is open.
    EXPECT_EQ(front_end_state().RECENT_FILES(1).trimmed_str(), "pbsn.mpi");
    EXPECT_EQ(ui.runtime_items(WINDOW_MENU), (std::vector<std::string>{"&1  Standard output", "&2  pbsn.mpi"}));
}

TEST_F(DataFileDialog, AFileThatCannotBeReadOpensNoWindowAndShowsTheOutputWindow) {
    kv::test::write_file(dir / "broken.mpi", " 8\nnot a system data file\n");
    ui.drop("broken.mpi");
    start();
    EXPECT_EQ(last_box_text(), "Error reading Thermodynamic datafile.\r\rSee Standard Output for more information.");
    const FRONT_END_STATE& s = front_end_state();
    EXPECT_EQ(s.DATAFILE_WINDOW_HANDLE, -1);
    EXPECT_EQ(s.OPEN_FAILED, 1);
    EXPECT_EQ(ui.window(s.OUTPUT_WINDOW_HANDLE).state, WindowState::normal);
    EXPECT_EQ(ui.runtime_items(WINDOW_MENU), (std::vector<std::string>{"&1  Standard output"}));
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i) EXPECT_NE(s.WINDOW_TABLE(i).KIND, KIND_DATA_FILE);
}

TEST_F(DataFileDialog, ComputeWhileACalculationRunsIsRefused) {
    ui.drop("pbsn.mpi");
    ui.then([] { front_end_state().CALCULATION_WINDOW_HANDLE = 99; });
    ui.press("Compute");
    start();
    EXPECT_EQ(last_box_text(), "Cannot start another calculation whilst one is already in progress\r\rUse ctrl + "
                               "left mouse button to end calculation first");
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);  // no run was started
}

// A text that does not read whole as a number stays in its field, its value
// kept; Compute on either run's sheet then starts nothing and names that
// field on the message line, whichever sheet the field is on. A number
// typed there lets the run start.
TEST_F(DataFileDialog, ComputeIsRefusedWhileAFieldShowsATextThatIsNoNumber) {
    const struct {
        int sheet, field;  // the field's sheet and number (over all the sheets)
        const char* text;
        const char* name;
        int compute_sheet;
    } cases[] = {
        {2, 14, "0.3x", "Amount of ", 2},          // an amount, the vuvuzodedi run
        {2, 14, "0.3x", "Amount of ", 1},          // the same, Compute on the Binary sheet
        {1, 5, "0.5.5", "Start ", 1},              // the binary start fraction
        {2, 9, "800 K", "Start temperature: ", 2}, // the start of the range
        {1, 4, "1e5,", "Pressure: ", 1},           // the binary pressure
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + std::string(" in field ") + std::to_string(c.field));
        TearDown();
        SetUp();
        ui.drop("pbsn.mpi");
        ui.pick_sheet(c.sheet);
        ui.type_number(c.field, c.text);
        ui.pick_sheet(c.compute_sheet);
        std::string before, message;
        ui.then([&] {
            ui.show_message(front_end_state().DATAFILE_WINDOW_HANDLE, "");  // a number taken elsewhere cleared it
            before = log_text();
        });
        ui.press("Compute");
        ui.then([&] { message = ui.window(front_end_state().DATAFILE_WINDOW_HANDLE).message; });
        ui.pick_sheet(c.sheet);
        ui.then([&] { EXPECT_EQ(number_field(c.field), c.text); });
        start();
        EXPECT_EQ(message.rfind(c.name, 0), 0u) << message;
        EXPECT_EQ(log_text(), before) << "a run started";
        EXPECT_EQ(datafile_dialog_state().AMOUNTS(1), 1.0);
    }
    // mended, the field lets the vuvuzodedi run start
    TearDown();
    SetUp();
    ui.drop("pbsn.mpi");
    ui.pick_sheet(2);
    ui.type_number(14, "0.3x");
    ui.type_number(14, "0.3");
    ui.press("Compute");
    start();
    EXPECT_EQ(datafile_dialog_state().AMOUNTS(1), 0.3);
    EXPECT_NE(log_text().find("Set N(1) 0.3 !"), std::string::npos) << log_text();
}

TEST_F(DataFileDialog, TheRunsReadTheirTemperaturesInKelvin) {
    DIALOG_SETTINGS& d = settings();
    d.TERNARY_T = 1000.0;
    d.TEMPERATURE_UNIT = 2;
    EXPECT_EQ(vuvuzodedi_kelvin(26.85), 26.85 + 273.15);
    EXPECT_EQ(ternary_run_temperature(), 1273.1499938964844);  // 273.15 held in single precision
    EXPECT_EQ(binary_temperature_unit(), 2);
    d.TEMPERATURE_UNIT = 1;
    EXPECT_EQ(vuvuzodedi_kelvin(300.0), 300.0);
    EXPECT_EQ(ternary_run_temperature(), 1000.0);
    EXPECT_EQ(binary_temperature_unit(), 1);
}
