// The settings listing of a calculation on the Pb-Sn system of module 3: in
// full the first time after the system is read, then only the changes; the
// save of the settings it compares with; no listing on a silenced screen.
#include "modules/listing/settings_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "frame/menus.h"
#include "frame/unit_io.h"
#include "interface/calculation_results.h"
#include "minimiser/calculation_entry.h"
#include "minimiser/calculation_state.h"
#include "minimiser/problem_preparation.h"
#include "modules/calculation/calculation_test_support.h"
#include "shell/layer_hooks.h"

using namespace kv;

namespace {

// The tests compare whole lines with these three texts after trailing blanks are cut, so the
// leading blank belongs to the text.
const std::string HEADING = " *** PROBLEM settings ***";
const std::string CHANGES = " Changes only listed under components/phases/substances";
const std::string PHASES = " PHASES: NUMBER, NAME, CLASS, MODEL";

class SettingsListing : public test::CalculationModuleTest {
protected:
    void SetUp() override {
        CalculationModuleTest::SetUp();
        use_real_calculations();
        reset_calculation_results();
    }

    /// The lines of the results files (".mpr") the module wrote in the test's folder.
    static std::vector<std::string> results_file() {
        // The files are read from the current folder and their lines joined in the order in which
        // the directory iterator gives the files, which the standard leaves open.
        std::vector<std::string> lines;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            if (entry.path().extension() == ".mpr") {
                std::ifstream in(entry.path());
                for (std::string line; std::getline(in, line);) {
                    while (!line.empty() && line.back() == ' ') line.pop_back();
                    // Trailing blanks are already cut here, so a line written as blanks counts as
                    // the empty line that ends a section.
                    lines.push_back(line);
                }
            }
        return lines;
    }
    /// The lines of the section that starts with HEAD, up to its blank line.
    static std::vector<std::string> section(const std::vector<std::string>& lines, const std::string& head) {
        // The first line equal to the head counts. A missing head and a head with nothing below it
        // both give an empty vector.
        std::vector<std::string> out;
        auto at = std::find(lines.begin(), lines.end(), head);
        // This return must come before the loop, whose first step moves past the head and may not
        // be made from the end.
        if (at == lines.end()) return out;
        for (++at; at != lines.end() && !at->empty(); ++at) out.push_back(*at);
        return out;
    }
    // Error entries are numbered from 1. The comparison adds 1 for an entry with the code of a
    // calculation that is not built and 0 for another.
    static int count_9100() {
        const ERROR_STORE& e = error_store();
        int n = 0;
        for (int i = 1; i <= e.ENTRY_COUNT; ++i) n += e.ENTRY_CODE(i) == CALCULATION_NOT_BUILT_CODE;
        return n;
    }
};

// The amounts 0.7 and 0.3 come back in the test of the save. The pressure is not given, so that
// test compares it with the stored list instead of a number.
const std::string SETUP = "Define System 'Pb,Sn' Source PBSN !\nSet Temperature 500 N(1) 0.7 N(2) 0.3 !\n";
const std::string COMPUTE = "Compute Stages_Required Stage_1_And_2 !\n";

// Three runs go through the cycle: the first calculation lists in full, a second one within the
// same run lists changes, and a run that reads the system again starts over.
TEST_F(SettingsListing, FullThenTheChangesOnlyThenFullAgainAfterTheSystemIsRead) {
    run(3, SETUP + COMPUTE);
    ASSERT_EQ(calculation_conditions().S1STATUS, 0);
    ASSERT_EQ(calculation_conditions().PRINT_LEVEL, 0);
    EXPECT_EQ(count_9100(), 0);
    std::vector<std::string> lines = results_file();
    auto at = std::find(lines.begin(), lines.end(), HEADING);
    ASSERT_NE(at, lines.end());
    // Two lines must stand before the heading, or the iterators at - 2 and at - 1 would leave the
    // vector.
    ASSERT_GE(at - lines.begin(), 2);
    EXPECT_EQ(*(at - 1), "");
    EXPECT_EQ(*(at - 2), "");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), HEADING), 1);
    EXPECT_EQ(*(at + 1), " Stages required      : " + std::to_string(STAGES_REQUIRED()) + "   STAGE_1=NEW");
    EXPECT_EQ(*(at + 2), " Initial point option : " + std::to_string(INIT_POINT_OPTION()));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), CHANGES), 0);
    const int phases = system_definition().NUMBER_OF_PHASES;
    // Phase 3 is made absent further down, so the system must have at least three phases.
    ASSERT_GE(phases, 3);
    EXPECT_EQ(static_cast<int>(section(lines, PHASES).size()), phases);
    EXPECT_TRUE(is_true(calculation_results().PREVIOUS_VALUES_SAVED));
    EXPECT_EQ(calculation_results().PREVIOUS_PHASE_CLASS(3), 1);

    // Within one session the system stays read: one phase made absent,
    // only its line appears under the phases.
    INIT_ERROR();
    // One run with two calculations gives two headings: the first listing is full, and the second
    // is compared with the settings saved by the first.
    run(3, SETUP + COMPUTE + "Classify Absent Phase(3) !\n" + COMPUTE);
    EXPECT_EQ(count_9100(), 0);
    lines = results_file();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), HEADING), 2);
    at = std::find(lines.begin(), lines.end(), CHANGES);
    ASSERT_NE(at, lines.end());
    // The search starts at the line that announces the changes. From the start of the file it
    // would find the PHASES heading of the full listing and return every phase.
    const std::vector<std::string> changed = section(std::vector<std::string>(at, lines.end()), PHASES);
    ASSERT_EQ(changed.size(), 1u);
    // The stored name is a fixed-width text, so its padding is cut before it is looked for in the
    // row.
    const std::string name = system_definition().PHASE_NAME(3).trimmed_str();
    EXPECT_NE(changed[0].find(name), std::string::npos) << changed[0];
    EXPECT_NE(changed[0].find("Absent"), std::string::npos) << changed[0];
    // The components did not change: their heading stands alone.
    EXPECT_TRUE(section(std::vector<std::string>(at, lines.end()),
                        " COMPONENTS: NUMBER, NAME, CLASS, AMOUNT/mol, VALUE, REFERENCE STATE")
                    .empty());

    // A new session reads the system data file again: the full listing.
    run(3, SETUP + COMPUTE);
    lines = results_file();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), CHANGES), 0);
    EXPECT_EQ(static_cast<int>(section(lines, PHASES).size()), phases);
}

// Settings are written straight into the shared structures and the save is called directly,
// without a calculation or a listing in between.
TEST_F(SettingsListing, TheSaveKeepsTheSettingsOfTheCalculation) {
    run(3, SETUP);
    SYSTEM_DEFINITION& sd = system_definition();
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    sd.PHASE_CLASS(2) = 0;
    sd.PHASE_MISC(2) = 11;
    sd.COMPONENT_CLASS(2) = -1;
    sd.REFERENCE_CODE(1) = -1000;
    sd.COMPONENT_ASSESSMENT_VALUE(1) = 0.25;
    // Element 0 of the amounts and masses stands for the whole system, and the components follow
    // from element 1.
    sd.COMPONENT_AMOUNT[0] = 1.0;
    sd.COMPONENT_MASS[2] = 0.125;
    sd.SPECIES_CLASS(1) = 0;
    cc.TEMPERATURE_CLASS = -1;
    cc.GAS_VOLUME_LIST(1) = 2.5e-3;
    VUVUZODEDI_SAVE_SYSTEM_OPTIONS();
    const CALCULATION_RESULTS& r = calculation_results();
    EXPECT_TRUE(is_true(r.PREVIOUS_VALUES_SAVED));
    EXPECT_EQ(r.PREVIOUS_PHASE_CLASS(2), 0);
    EXPECT_EQ(r.PREVIOUS_PHASE_MISC(2), 11);
    EXPECT_EQ(r.PREVIOUS_COMPONENT_CLASS(2), -1);
    EXPECT_EQ(r.PREVIOUS_REFERENCE_CODE(1), -1000);
    EXPECT_EQ(r.PREVIOUS_COMPONENT_VALUE(1), 0.25);
    EXPECT_EQ(r.PREVIOUS_COMPONENT_AMOUNT[0], 1.0);
    // This amount was not touched above: it is N(1) from SETUP, which shows that element 1 belongs
    // to the first component.
    EXPECT_EQ(r.PREVIOUS_COMPONENT_AMOUNT[1], 0.7);
    EXPECT_EQ(r.PREVIOUS_COMPONENT_MASS[2], 0.125);
    EXPECT_EQ(r.PREVIOUS_SPECIES_CLASS(1), 0);
    EXPECT_EQ(r.PREVIOUS_TEMPERATURE_CLASS, -1);
    EXPECT_EQ(r.PREVIOUS_PRESSURE_CLASS, 1);
    EXPECT_EQ(r.PREVIOUS_TEMPERATURE, 500.0);
    EXPECT_EQ(r.PREVIOUS_PRESSURE, cc.PRESSURE_LIST(1));
    EXPECT_EQ(r.PREVIOUS_GAS_VOLUME, 2.5e-3);
}

TEST_F(SettingsListing, NothingOnTheScreenWhileTheScreenOutputIsOff) {
    run(3, SETUP);
    load_menu_file(7, std::string(KV_BIN_DIR) + "/");
    reset_calculation_results();
    command_state().SCREEN_OUTPUT_ON = KV_FALSE;
    // This take empties the screen text collected so far, so the next one returns what the listing
    // itself wrote.
    take(SCREEN);
    VUVUZODEDI_WRITE_INPUT(SCREEN);
    EXPECT_EQ(take(SCREEN), "");
    EXPECT_FALSE(is_true(calculation_results().PREVIOUS_VALUES_SAVED));
    // With the screen output on, the listing is written and the settings saved.
    command_state().SCREEN_OUTPUT_ON = KV_TRUE;
    // A page length of 0 keeps the pager from stopping the listing with a prompt.
    command_state().PAGE_LENGTH = 0;
    command_state().ERROR_CODE = 0;
    VUVUZODEDI_WRITE_INPUT(SCREEN);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    const std::vector<std::string> lines = test::lines_of(take(SCREEN));
    ASSERT_GE(lines.size(), 3u);
    // Two blank lines come before the heading, which puts it at index 2.
    EXPECT_EQ(lines[2], HEADING);
    EXPECT_TRUE(is_true(calculation_results().PREVIOUS_VALUES_SAVED));
    // Without the menus the listings cannot fetch their labels (2630); the
    // listing is no failure of the caller's.
    menu_tables() = MENU_TABLES{};
    VUVUZODEDI_WRITE_INPUT(SCREEN);
    take(SCREEN);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
}

// At print level -1 even a first listing, with nothing saved to compare with, leaves out the
// phases.
TEST_F(SettingsListing, AtPrintLevelMinusOneTheFirstListingHoldsTheConditionsOnly) {
    run(3, SETUP);
    load_menu_file(7, std::string(KV_BIN_DIR) + "/");
    reset_calculation_results();
    calculation_conditions().PRINT_LEVEL = -1;
    calculation_conditions().REQUIRED_SUM = 2.0;
    command_state().PAGE_LENGTH = 0;
    take(SCREEN);
    VUVUZODEDI_WRITE_INPUT(SCREEN);
    const std::vector<std::string> lines = test::lines_of(take(SCREEN));
    EXPECT_EQ(std::find(lines.begin(), lines.end(), PHASES), lines.end());
    ASSERT_GE(lines.size(), 6u);
    // Two blank lines, the heading, the stages line and the initial point line fill indices 0 to
    // 4, so the sum is at 5. Its number takes 14 characters: 2.00000 right-justified in ten, then
    // four blanks where an exponent would go. The trailing blanks are kept in this comparison.
    EXPECT_EQ(lines[5], " Required sum of component values :    2.00000    ");
}

}  // namespace
