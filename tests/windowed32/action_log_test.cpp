// The action log: lists packed into ranges, the lines of each writer from
// the dialogs' settings, and the lines of the calculation dialogs replayed
// by the console program, where they set what the dialogs set.
#include "windowed32/action_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "database/database_files.h"
#include "programs/program_runner.h"
#include "windowed32/datafile_dialog.h"
#include "windowed32/file_opening.h"
#include "windowed32/front_end_state.h"
#include "windowed32/windowed_test_support.h"

using namespace kv;
using kv::test::lines_of;

namespace {

// Fixture for the log writers. A test fills the dialogs through d() and t(), calls a writer, and
// compares written() with the lines expected. Since written() gives only what is new since its
// last call, a call whose result is ignored serves to skip lines already in the log.
class ActionLog : public kv::test::WindowedProgram {
protected:
    /// The program started: its run log is open.
    void SetUp() override {
        WindowedProgram::SetUp();
        // start() relies on what the base class prepared, so it must not run after a fatal failure
        // there.
        if (HasFatalFailure()) return;
        start();
    }
    /// The command lines written to the run log since the last call.
    std::vector<std::string> written() {
        // A command line is recognised by its leading blank, which leaves out log lines such as
        // those starting with ";". The test for an empty line comes first because lines[i][0]
        // needs a character to look at.
        std::vector<std::string> out;
        const std::vector<std::string> lines = lines_of(log_text());
        for (std::size_t i = seen; i < lines.size(); ++i)
            if (!lines[i].empty() && lines[i][0] == ' ') out.push_back(lines[i]);
        // Moves past the whole log, including the lines left out, so that the next call starts
        // after them.
        seen = lines.size();
        return out;
    }
    /// The data-file window shows NAME, with PHASES, SPECIES and COMPONENTS of class 1 and amount 1.
    void data_file(const std::string& name, int phases, int species, int components) {
        // A data-file window that is already open is renamed and not joined by a second one, so a
        // test can change its data file half way. A slot of 0 or less means that there is none.
        if (const std::int32_t slot = first_slot_of_kind(KIND_DATA_FILE); slot > 0) front_end_state().WINDOW_TABLE(slot).NAME = name;
        else open_window(KIND_DATA_FILE, name);
        DATAFILE_DIALOG_STATE& t = datafile_dialog_state();
        t.PHASES.COUNT = phases;
        t.SPECIES.COUNT = species;
        t.COMPONENTS.COUNT = components;
        for (int i = 1; i <= phases; ++i) {
            // In the classes, 1 is normal and 0 is absent. Every count, class, gap and amount is
            // set again here, so the settings of an earlier data file do not show through.
            t.PHASES.CLASS(i) = 1;
            t.MISCIBILITY(i) = 0;
        }
        for (int i = 1; i <= species; ++i) t.SPECIES.CLASS(i) = 1;
        for (int i = 1; i <= components; ++i) {
            t.COMPONENTS.CLASS(i) = 1;
            t.AMOUNTS(static_cast<std::size_t>(i)) = 1.0;
        }
        // Skips whatever opening the window has logged, so the next written() holds the writer's
        // lines alone.
        written();
    }
    DIALOG_SETTINGS& d() { return front_end_state().DIALOGS; }
    DATAFILE_DIALOG_STATE& t() { return datafile_dialog_state(); }
    std::size_t seen = 0;
};

}  // namespace

// Neighbouring numbers join into first-last, even when there are just two: 4, 5 becomes "4-5". The
// cut takes no account of the numbers: "10-12,14-15" in a field of 6 leaves "10-12," with its
// comma, so a caller that must not lose numbers has to split the list beforehand.
TEST_F(ActionLog, ListsArePackedIntoRangesAndCutAtTheField) {
    const struct {
        std::vector<std::int32_t> numbers;
        std::size_t count, length;
        std::string packed;
    } cases[] = {
        {{3}, 1, 80, "3"},
        {{4, 5}, 2, 80, "4-5"},
        {{1, 2, 3, 5}, 4, 80, "1-3,5"},
        {{1, 3, 4, 5, 9}, 5, 80, "1,3-5,9"},
        {{1, 3, 4, 5, 9}, 3, 80, "1,3-4"},        // only COUNT numbers
        {{10, 11, 12, 14, 15}, 5, 6, "10-12,"},   // what does not fit is cut
        {{998, 999, 1000, 1001}, 4, 80, "998-1001"},
    };
    for (const auto& c : cases) {
        std::string field;
        ARRAY_TO_STRING(field, c.length, c.numbers, c.count);
        // The field is filled with blanks to its full length, which is why it is trimmed before
        // the comparison.
        EXPECT_EQ(field.size(), c.length);
        EXPECT_EQ(std::string(trim_right(field)), c.packed);
    }
}

TEST_F(ActionLog, TheVuvuzodediLinesNameEveryClassGapAmountAndSetting) {
    data_file("def.mpi", 12, 4, 2);
    // Phase 7 alone stays normal, so the absent list has to break around it: 1-6,8-12.
    for (int i = 1; i <= 12; ++i) t().PHASES.CLASS(i) = i == 7 ? 1 : 0;
    t().MISCIBILITY(7) = 2;
    // Set after phase 7 but listed before it, because the lines go by phase number. Phase 3 is
    // absent and still gets its line: a gap is written whatever the class of its phase.
    t().MISCIBILITY(3) = 1;
    t().SPECIES.CLASS(2) = 0;
    t().SPECIES.CLASS(4) = 2;  // neither absent nor normal: in no line
    t().AMOUNTS(1) = 0.7;
    t().AMOUNTS(2) = 0.0;
    d().TEMPERATURE_UNIT = 2;  // Celsius: the lines are in kelvin
    // 26.85 + 273.15 = 300 and 1000 + 273.15 = 1273.15. The step of 25 is a difference, the same
    // in both units, and must not be shifted.
    d().STEP_FROM = 26.85;
    d().STEP_TO = 1000.0;
    d().STEP_SIZE = 25.0;
    VUVUZODEDI_ACTIONS_TO_LOG_FILE();
    // The order of the lines counts, as the whole vector is compared. Phases with no gap get no
    // miscibility line, but an amount of 0 is still written, as N(2) shows.
    EXPECT_EQ(written(), (std::vector<std::string>{
                             " Vuvuzodedi", " Define Data 'def.mpi' !", " Step Temperature 300 1273.15 25 !",
                             " Set Pressure 1.01325E5 !", " Classify Absent Phase(1-6,8-12) !",
                             " Classify Normal Phase(7) !", " Classify Absent Substance(2) !",
                             " Classify Normal Substance(1,3) !", " Classify Miscibility(3) 1 !",
                             " Classify Miscibility(7) 2 !", " Set N(1) 0.7 !", " Set N(2) 0 !", " Compute",
                             " Stages_Required Stage_1", " Initial_Point_Option Previous_Active_Set",
                             " Print_Level Graphics_Output !"}));

    // A single temperature, masses, every phase normal; the stage and report keys.
    const struct {
        // Pointers to the flags let one table run through the stage and the report settings side
        // by side, each row pairing one of each.
        std::int32_t* stage;
        std::int32_t* report;
        std::string stage_line, report_line;
    } settings[] = {
        {&d().STAGE_1_ONLY, &d().FULL_RESULTS, " Stages_Required Stage_1", " Print_Level Default_Results !"},
        {&d().BOTH_SMALL, &d().MOLE_FRACTIONS, " Stages_Required Stage_1_2_Set_In_2", " Print_Level Tables_2 !"},
        {&d().STAGE_1_PLUS, &d().WEIGHT_FRACTIONS, " Stages_Required Stage_1_Plus", " Print_Level Tables_3 !"},
        {&d().ROBUST_STAGE_2, &d().COMPONENT_DISTRIBUTION, " Stages_Required Robust_Stage_2",
         " Print_Level Tables_1 !"},
    };
    // The second half builds on the first: the substance classes and the amounts stay as they
    // were, and so their lines return unchanged. With all gaps at 0 and no phase absent, those
    // lines drop out.
    for (int i = 1; i <= 12; ++i) t().PHASES.CLASS(i) = 1;
    t().MISCIBILITY(7) = t().MISCIBILITY(3) = 0;
    // The two flags are changed together, since one stands for a temperature range and the other
    // for a single temperature. 226.85 + 273.15 gives the 500 in the line.
    d().STEP_TEMPERATURE = 0;
    d().SET_TEMPERATURE = 1;
    d().SINGLE_TEMPERATURE = 226.85;
    // Unit 2 turns N(1) and N(2) into W(1) and W(2); the numbers themselves are not converted.
    d().AMOUNT_UNIT = 2;
    d().PRESSURE = 2.0e5;
    for (const auto& s : settings) {
        // The flags are independent integers, so those of the previous row must be cleared before
        // one of each group is set; otherwise two stages or two reports would be chosen at once.
        for (std::int32_t* f : {&d().STAGE_1_ONLY, &d().BOTH_SMALL, &d().STAGE_1_PLUS, &d().ROBUST_STAGE_2,
                                &d().FULL_RESULTS, &d().MOLE_FRACTIONS, &d().WEIGHT_FRACTIONS,
                                &d().COMPONENT_DISTRIBUTION})
            *f = 0;
        *s.stage = *s.report = 1;
        VUVUZODEDI_ACTIONS_TO_LOG_FILE();
        EXPECT_EQ(written(), (std::vector<std::string>{
                                 " Vuvuzodedi", " Define Data 'def.mpi' !", " Set Temperature 500 !",
                                 " Set Pressure 2E5 !", " Classify Normal Phase(1-12) !",
                                 " Classify Absent Substance(2) !", " Classify Normal Substance(1,3) !",
                                 " Set W(1) 0.7 !", " Set W(2) 0 !", " Compute", s.stage_line,
                                 " Initial_Point_Option Previous_Active_Set", s.report_line}));
    }
}

TEST_F(ActionLog, ALongListGoesOnOverSeveralLinesWithNoNumberLost) {
    data_file("def.mpi", 1, 120, 1);
    std::vector<std::int32_t> absent;
    // The odd numbers from 1 to 119 have no neighbours to join, so nothing packs: 60 numbers with
    // 125 digits and 59 commas make 184 characters, which needs at least three lists of up to 80.
    for (int i = 1; i <= 120; i += 2) {
        t().SPECIES.CLASS(i) = 0;
        absent.push_back(i);
    }
    VUVUZODEDI_ACTIONS_TO_LOG_FILE();
    std::vector<std::int32_t> listed;
    for (const std::string& line : written()) {
        const std::string head = " Classify Absent Substance(";
        // rfind from position 0 finds the head only at the very start of the line; other lines are
        // passed over.
        if (line.rfind(head, 0) != 0) continue;
        // The 3 characters taken off are the closing ") !", which is checked on its own below.
        const std::string list = line.substr(head.size(), line.size() - head.size() - 3);
        EXPECT_LE(list.size(), 80u);
        EXPECT_EQ(line.substr(line.size() - 3), ") !");
        for (std::size_t at = 0; at < list.size();) {
            const std::size_t comma = list.find(',', at);
            // After the last number comma is npos; the length is then far too large, and substr
            // stops at the end of the list. The line after it sets the position to the end, which
            // finishes the loop.
            listed.push_back(std::stoi(list.substr(at, comma - at)));
            at = comma == std::string::npos ? list.size() : comma + 1;
        }
    }
    // Equality in order shows that no number was lost, repeated or cut in two where one line ends
    // and the next begins.
    EXPECT_EQ(listed, absent);
}

TEST_F(ActionLog, TheBinaryAndTernaryLinesNameTheStartPointAndTheDiagramType) {
    data_file("pbsn.mpi", 3, 6, 2);
    t().PHASES.CLASS(2) = 0;
    BINARY_ACTIONS_TO_LOG_FILE();  // the graphics cursor, mole fractions
    const std::vector<std::string> head{" Binary", " Define Data 'pbsn.mpi' !", " Units Temperature Kelvin !",
                                        " Step Temperature 300 2000 20 !", " Set Pressure 1.01325E5 !",
                                        " Classify Absent Phase(2) !", " Classify Normal Phase(1,3) !",
                                        " Classify Normal Substance(1-6) !"};
    // A copy, because head is needed again for the second run, which changes one of its lines.
    std::vector<std::string> expected = head;
    expected.insert(expected.end(), {" Set N 1 !", " Compute !"});
    EXPECT_EQ(written(), expected);
    // Starting from a given point replaces the plain " Set N 1" by a start temperature and an
    // amount for each of the two components.
    d().BINARY_START_FROM_CURSOR = 0;
    d().BINARY_START_AT = 1;
    d().BINARY_X1 = 0.3;
    d().BINARY_X2 = 0.7;
    d().AMOUNT_UNIT = 2;
    d().TEMPERATURE_UNIT = 2;
    BINARY_ACTIONS_TO_LOG_FILE();
    expected = head;
    // The binary lines name the temperature unit and keep the dialog's numbers, so the step line
    // still reads 300 2000 20 under Celsius. The Vuvuzodedi lines convert to kelvin instead.
    expected[2] = " Units Temperature Celsius !";
    expected.insert(expected.end(), {" Set Temperature 800 !", " Set W(1) 0.3 !", " Set W(2) 0.7 !", " Compute !"});
    EXPECT_EQ(written(), expected);

    // Renames the open window and brings the phases back to normal, so the absent phase 2 of the
    // binary case is gone.
    data_file("abc.mpi", 1, 3, 3);
    d().TEMPERATURE_UNIT = 2;  // 1000 C
    d().AMOUNT_UNIT = 1;
    // One of the first three fields is set in each row. Starting from the cursor gives a plain
    // Compute for both types. Otherwise the start and the type together pick the word: automatic
    // gives Four or Five, a given point Two or Three.
    const struct {
        std::int32_t cursor, automatic, at, type;
        std::string compute;
    } runs[] = {
        {1, 0, 0, 1, " Compute !"}, {1, 0, 0, 2, " Compute !"},
        {0, 1, 0, 1, " Compute Second_Setting Four !"}, {0, 0, 1, 1, " Compute Second_Setting Two !"},
        {0, 1, 0, 2, " Compute Second_Setting Five !"}, {0, 0, 1, 2, " Compute Second_Setting Three !"},
    };
    for (const auto& r : runs) {
        d().TERNARY_START_FROM_CURSOR = r.cursor;
        d().TERNARY_START_AUTOMATIC = r.automatic;
        d().TERNARY_START_AT = r.at;
        d().TERNARY_TYPE = r.type;
        TERNARY_ACTIONS_TO_LOG_FILE();
        std::vector<std::string> lines{" Ternary", " Define Data 'abc.mpi' !", " Set Temperature 1273.15 !",
                                       " Set Pressure 1.01325E5 !", " Classify Normal Phase(1) !",
                                       " Classify Normal Substance(1-3) !"};
        // The third amount takes up the rounding, so that the three add up to exactly 1: 0.33333 +
        // 0.33333 + 0.33334.
        if (r.at == 1) lines.insert(lines.end(), {" Set N(1) 0.33333 !", " Set N(2) 0.33333 !", " Set N(3) 0.33334 !"});
        else lines.push_back(" Set N 1 !");
        // The ternary lines end with their own Return; the Vuvuzodedi and binary lines leave that
        // to the caller.
        lines.insert(lines.end(), {r.compute, " Return"});
        EXPECT_EQ(written(), lines) << r.compute;
    }
}

TEST_F(ActionLog, TheSystemGraphAndMetafileLines) {
    // The system definition: the chosen databases by name; def.mpi is not named.
    AVAILABLE_DATABASES& a = available_databases();
    // The list is filled by hand, so no database files are needed. CHOSEN(i) belongs to DB(i):
    // STEEL is left out and the other two are named after None.
    a.DATABASE_COUNT = 3;
    a.DB(1).DB_NAME = "STEEL";
    a.DB(2).DB_NAME = "PBSN";
    a.DB(3).DB_NAME = "SALT";
    SYSTEM_DIALOG_STATE& n = front_end_state().SYSTEM_DIALOG;
    n.SYSTEM_TEXT = "Fe,Cr,C";
    n.CHOSEN(1) = 0;
    n.CHOSEN(2) = n.CHOSEN(3) = 1;
    n.OUTPUT_FILE = "def.mpi";
    ACCESS_ACTIONS_TO_LOG_FILE();
    EXPECT_EQ(written(), (std::vector<std::string>{" Access", " Define System 'Fe,Cr,C'", " Source None,PBSN,SALT",
                                                   " Save", " Write_Data_File", " Return"}));
    // With nothing chosen, None stands alone in the source line.
    n.CHOSEN(2) = n.CHOSEN(3) = 0;
    n.OUTPUT_FILE = "steel.mpi";
    ACCESS_ACTIONS_TO_LOG_FILE();
    EXPECT_EQ(written(), (std::vector<std::string>{" Access", " Define System 'Fe,Cr,C'",
                                                   " Output_data_file 'steel.mpi'", " Source None", " Save",
                                                   " Write_Data_File", " Return"}));
    // The list is a shared object, so the planted entries are taken out of use again.
    a.DATABASE_COUNT = 0;

    // The graph browser: a blank title, the ordinate with its inner blanks as "_".
    open_window(KIND_GRAPH_FILE, "run.gph");
    DIALOG_SETTINGS& g = front_end_state().DIALOGS;
    // Rows and selections work in pairs: the selection holds the number of the row whose text goes
    // into the line. Row 3 is filled and 3 selected, so a writer that took the first row would be
    // caught.
    g.ORDINATE_ROWS(3) = "Mole fraction";
    g.ORDINATE_SELECTION = 3;
    g.DISPLAY_LIST(2) = "Substance in phase";
    g.DISPLAY_SELECTED = 2;
    g.ITEM_ROWS(1) = "LIQUID";
    g.ITEM_SELECTED = 1;
    // Skips the lines logged while the graph window was opened.
    written();
    GPH_ACTIONS_TO_LOG_FILE();
    EXPECT_EQ(written(), (std::vector<std::string>{" Vuvuzodedi", " Plot File 'run.gph' !", " Plot Title '' !",
                                                   " Ordinate Log No !", " Ordinate Focus_on_Component None !",
                                                   " Ordinate Mole_fraction Substance_in_phase(LIQUID) !",
                                                   " Plot Plot", " Return"}));
    g.GRAPH_TITLE = "Pb-Sn at 1 bar";
    g.Y_LOG = 1;
    g.FOCUS_ON_COMPONENT = 1;
    // The blank must not get into the command, which reads Component(SN).
    g.COMPONENT_ROWS(2) = " SN";  // the component list's rows lead with a blank
    g.COMPONENT_SELECTED = 2;
    // A blank item drops the parentheses as well, leaving Substance_in_phase by itself.
    g.ITEM_ROWS(1) = " ";         // no item
    // Turns the last command from a plot into a table.
    g.TABULATE = 1;
    GPH_ACTIONS_TO_LOG_FILE();
    EXPECT_EQ(written(), (std::vector<std::string>{" Vuvuzodedi", " Plot File 'run.gph' !",
                                                   " Plot Title 'Pb-Sn at 1 bar' !", " Ordinate Log Yes !",
                                                   " Ordinate Focus_on_Component Component(SN)",
                                                   " Ordinate Mole_fraction Substance_in_phase !",
                                                   " Plot Table Comma_Separated !", " Return"}));

    // The metafile writer is given no name: it works from the current slot, so the slot of the new
    // window has to be made current first.
    front_end_state().CURRENT_SLOT = open_window(KIND_METAFILE, "diagram.kva");
    written();
    METAFILE_ACTIONS_TO_LOG_FILE();
    EXPECT_EQ(written(),
              (std::vector<std::string>{" Utilities", " Plot_Files Input_File 'diagram.kva' !", " Return"}));
}

// File names go into the log between single quotes, so a quote inside one would end it early, and
// a control character such as a carriage return would break up the line. Blanks inside or at the
// end do no harm, and neither does an empty text.
TEST_F(ActionLog, TextsThatWouldBreakACommandLineAreRefused) {
    const struct {
        std::string text;
        bool replayable;
    } cases[] = {
        {"Pb,Sn", true}, {"my file.mpi", true}, {"C:/a b/x.mpi   ", true}, {"", true},
        {"it's.mpi", false}, {"a\tb", false}, {"a\rb", false}, {std::string("a\x7f"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(replayable_text("The file name", c.text), c.replayable) << c.text;
    // One box for each of the four refused texts and none for the accepted ones. It is an ASSERT
    // because boxes()[0] is read next.
    ASSERT_EQ(ui.boxes().size(), 4u);
    EXPECT_EQ(ui.boxes()[0].text, "The file name \"it's.mpi\"\r\rholds a quote (') or a control character, which the "
                                  "run log cannot replay.");
}

TEST_F(ActionLog, TheCalculationLinesReplayInTheConsoleProgram) {
    // The copies lie in the working folder because the names are logged without a path, and the
    // console program run there later must find them too.
    for (const char* f : {"pbsn.mpi", "ideal_abc.mpi"})
        std::filesystem::copy_file(std::string(KV_TEST_DATA) + "/" + f, dir / f);
    front_end_state().START_FILE = "pbsn.mpi";
    FILE_OPEN_FUNC();
    // Stops the test if the file was not read as expected, since the lines below address phases
    // and components by number.
    ASSERT_EQ(t().PHASES.COUNT, 3);
    EXPECT_EQ(t().PHASES.TEXT(2).trimmed_str(), "FCC_A1");
    t().PHASES.CLASS(2) = 0;     // FCC_A1 absent
    t().MISCIBILITY(1) = 2;      // two copies of LIQUID
    t().AMOUNTS(1) = 0.7;
    t().AMOUNTS(2) = 0.3;
    d().TEMPERATURE_UNIT = 2;
    d().STEP_TEMPERATURE = 0;
    d().SET_TEMPERATURE = 1;
    d().SINGLE_TEMPERATURE = 226.85;  // 500 K
    written();
    VUVUZODEDI_ACTIONS_TO_LOG_FILE();
    // The Vuvuzodedi lines leave the program in that module. Without Return, " Binary" would be
    // taken as one of its commands and not as a choice in the main menu.
    write_action_line("Return");
    // Back to kelvin, because the binary lines keep the dialog's unit and the range is checked in
    // kelvin at the end.
    d().TEMPERATURE_UNIT = 1;
    BINARY_ACTIONS_TO_LOG_FILE();
    write_action_line("Return");
    // The answer is laid ready beforehand for the question asked when a second data file is opened
    // over the first.
    ui.answer_box(BOX_YES);
    front_end_state().START_FILE = "ideal_abc.mpi";
    FILE_OPEN_FUNC();
    ASSERT_EQ(t().COMPONENTS.COUNT, 3);
    d().TERNARY_START_FROM_CURSOR = 0;
    d().TERNARY_START_AT = 1;
    TERNARY_ACTIONS_TO_LOG_FILE();
    // The replayed line names this file, so it has to exist for the console program to open it.
    kv::test::write_file(dir / "diagram.kva", "; a diagram with nothing drawn\n");
    front_end_state().CURRENT_SLOT = open_window(KIND_METAFILE, "diagram.kva");
    METAFILE_ACTIONS_TO_LOG_FILE();
    std::string macro;
    // The lines go into the macro exactly as logged, leading blank included, so the replay tests
    // the real text of the log.
    for (const std::string& line : written()) macro += line + "\n";
    macro += "Exit\n";
    kv::test::write_file(dir / "replay.mac", macro);

    const kvtest::RunResult run = kvtest::run_program(std::string(KV_BIN_DIR) + "/kalvor_cmd", {"replay.mac"}, dir,
                                                      {{"KALVOR_PREFIX", std::string(KV_BIN_DIR) + "/"}}, "");
    // After a time-out the exit status and the output would say nothing useful, so the test ends
    // here.
    ASSERT_FALSE(run.timed_out);
    // Every line was a command of the modules; the last block returned to
    // the main menu, whose Exit ended the run normally.
    EXPECT_EQ(run.status, 0) << run.out;
    // Looks for the messages of a refused command as well as at the status, so that a line that
    // was turned down on the way is named in the failure.
    for (const char* refused : {"IS NOT A KNOWN COMMAND", "NOT VALID", "CANNOT BE OPENED", "AMBIGUOUS"})
        EXPECT_EQ(run.out.find(refused), std::string::npos) << refused << "\n" << run.out;
    // The vuvuzodedi run at 226.85 C = 500 K, 0.7 mol Pb and 0.3 mol Sn,
    // without FCC_A1 and with LIQUID in three copies (two gaps).
    const auto count = [&](const std::string& part) {
        int n = 0;
        // The next search starts one character after the last match, so no match is counted twice
        // and the loop ends at npos.
        for (std::size_t at = run.out.find(part); at != std::string::npos; at = run.out.find(part, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("Temperature =   500.0000 K"), 1) << run.out;
    EXPECT_EQ(count("Phase LIQUID"), 3);
    EXPECT_EQ(count("Phase FCC_A1"), 0);
    // The second number is the mass in kilograms: 0.7 mol of lead at 0.2072 kg/mol gives 0.14504,
    // and 0.3 mol of tin at 0.11871 kg/mol gives 0.035613.
    EXPECT_EQ(count("0.700000E+00 0.145040E+00"), 1);  // Pb: amount, mass
    EXPECT_EQ(count("0.300000E+00 0.356130E-01"), 1);  // Sn
    // The binary and ternary blocks reached the calculations of their modules:
    // the binary run (started from the cursor, which a macro answers with
    // "A") left its results file with the dialog's range, 300 to 2000 K.
    const std::vector<std::string> nbr = kv::test::lines_of(kv::test::read_file(dir / "pbsn1.nbr"));
    // The number of lines is asserted first because back() on an empty vector is undefined.
    ASSERT_EQ(nbr.size(), 7u) << run.out;
    std::istringstream range(nbr.back());
    double low = 0.0, high = 0.0;
    range >> low >> high;
    // Exact comparison is fine here: 300 and 2000 are whole numbers that a double holds without
    // rounding.
    EXPECT_EQ(low, 300.0);
    EXPECT_EQ(high, 2000.0);
    // The ternary run (type 2 from the start composition) left its section
    // file: the head, no body (the ideal solution is one phase throughout),
    // the start line.
    const std::vector<std::string> tnr = kv::test::lines_of(kv::test::read_file(dir / "ideal_abc1.tnr"));
    // Guards the access to tnr[10], the eleventh and last line, which holds the start composition.
    ASSERT_EQ(tnr.size(), 11u) << run.out;
    EXPECT_EQ(tnr[0], " 5");
    EXPECT_TRUE(tnr[10].starts_with("Starting compositions  ")) << tnr[10];
}
