// The Phases, Species and Components sheets of the data-file dialog on the
// headless layer: the moves between the normal and absent lists in file
// order, the miscibility gaps of a phase, and the refusals.
#include "windowed32/selection_lists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "windowed32/front_end_state.h"
#include "windowed32/windowed_test_support.h"

using namespace kv;

namespace {

class SelectionLists : public kv::test::WindowedProgram {
protected:
    void SetUp() override {
        WindowedProgram::SetUp();
        if (HasFatalFailure()) return;
        drop_pbsn_datafile();
    }
    /// The rows of list N of the data-file dialog (1, 2 phases normal and
    /// absent; 3, 4 species; 5, 6 components), trailing blank rows kept.
    std::vector<std::string> rows(int n) {
        int k = 0;
        for (const auto& c : ui.controls(front_end_state().DATAFILE_WINDOW_HANDLE))
            if (c.kind == ControlKind::list && ++k == n) return c.rows;
        return {};
    }
    DATAFILE_DIALOG_STATE& t() { return datafile_dialog_state(); }
};

}  // namespace

TEST_F(SelectionLists, MovesKeepTheOrderOfTheFileAndChangeOnlyTheClasses) {
    std::vector<std::string> all;
    ui.pick_sheet(3);
    ui.then([&] { all = rows(1); });
    ui.select_row(1, 2);
    ui.press("Remove >>");  // the second phase
    ui.then([&] {
        EXPECT_EQ(rows(1), (std::vector<std::string>{all[0], all[2], ""}));
        EXPECT_EQ(rows(2), (std::vector<std::string>{all[1], "", ""}));
        EXPECT_EQ(t().PHASES.CLASS(2), 0);
    });
    ui.press("Remove All");
    ui.select_row(2, 1);
    ui.press("<< Add ");    // the first absent row: phase 1 comes back
    ui.then([&] {
        EXPECT_EQ(rows(1), (std::vector<std::string>{all[0], "", ""}));
        EXPECT_EQ(rows(2), (std::vector<std::string>{all[1], all[2], ""}));
    });
    ui.select_row(1, 3);    // an empty row: nothing moves
    ui.press("Remove >>");
    ui.press("Add All");
    start();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], "LIQUID");
    EXPECT_EQ(rows(1), all);
    EXPECT_EQ(rows(2), (std::vector<std::string>{"", "", ""}));
    EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(SelectionLists, AComponentOfClassThreeIsNormalAndComesBackAsClassOne) {
    ui.then([&] {
        t().COMPONENTS.CLASS(2) = 3;
        UPDATE_COMP_LIST();
    });
    ui.pick_sheet(5);
    ui.then([&] { EXPECT_EQ(t().COMPONENTS.NORMAL_COUNT, 2); });
    ui.select_row(5, 2);
    ui.press("Remove >>");
    ui.select_row(6, 1);
    ui.press("<< Add ");
    ui.pick_sheet(4);       // the species sheet's buttons act on the species
    ui.press("Remove All");
    start();
    EXPECT_EQ(t().COMPONENTS.CLASS(2), 1);
    EXPECT_EQ(t().COMPONENTS.NORMAL_COUNT, 2);
    EXPECT_EQ(t().SPECIES.NORMAL_COUNT, 0);
    EXPECT_EQ(t().SPECIES.ABSENT_COUNT, t().SPECIES.COUNT);
    EXPECT_EQ(t().PHASES.ABSENT_COUNT, 0);
}

TEST_F(SelectionLists, ADoubleClickSetsTheMiscibilityGapsOfAPhase) {
    ui.pick_sheet(3);
    ui.double_click_row(1, 1);  // LIQUID: no gap yet
    ui.choose(1, 3);            // " 2"
    ui.press("OK");
    ui.then([&] {
        EXPECT_EQ(rows(1)[0], "LIQUID  (2 m-g)");
        EXPECT_EQ(t().MISCIBILITY(1), 2);
    });
    ui.double_click_row(1, 1);  // the dialog offers the phase's count
    ui.then([&] {
        const auto c = ui.controls(ui.top_dialog_handle());
        for (const auto& v : c) {
            if (v.kind == ControlKind::choice) {
                EXPECT_EQ(v.value, "3");
            }
        }
    });
    ui.choose(1, 1);            // " 0"
    ui.press("OK");
    ui.double_click_row(1, 2);
    ui.choose(1, 2);
    ui.press("Cancel");         // nothing changes
    start();
    EXPECT_EQ(rows(1)[0], "LIQUID");
    EXPECT_EQ(t().MISCIBILITY(1), 0);
    EXPECT_EQ(t().MISCIBILITY(2), 0);
    const auto& asked = ui.dialogs()[1];
    EXPECT_EQ(asked.caption, "Set phase properties");
    EXPECT_EQ(asked.texts[0], "Number of miscibility gaps for phase: ");
    EXPECT_EQ(asked.texts[1], "LIQUID");
}

TEST_F(SelectionLists, ADoubleClickOnAnEmptyRowAndAnUnknownClassAreReported) {
    ui.pick_sheet(3);
    ui.press("Remove All");
    ui.double_click_row(1, 1);
    ui.then([&] {
        t().SPECIES.CLASS(3) = 7;
        UPDATE_SPECIES_LIST();
    });
    start();
    ASSERT_EQ(ui.boxes().size(), 2u);
    EXPECT_EQ(ui.boxes()[0].text, "out of range");
    EXPECT_EQ(ui.boxes()[1].text, "Error in routine update_species_list(), see standard output for details");
    const std::string out = ui.text_of(front_end_state().OUTPUT_WINDOW_HANDLE);
    EXPECT_NE(out.find("\n 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Unknown status for species 3 7"), std::string::npos) << out;
    // The species is in neither list.
    EXPECT_EQ(t().SPECIES.NORMAL_COUNT + t().SPECIES.ABSENT_COUNT, t().SPECIES.COUNT - 1);
}

TEST_F(SelectionLists, APhaseNameKeepsItsGapSuffixWithinFortyCharacters) {
    const struct {
        std::string name;
        std::int32_t gaps;
        std::string shown;
    } cases[] = {
        {"LIQUID", 0, "LIQUID"},
        {"LIQUID", 1, "LIQUID  (1 m-g)"},
        {"LIQUID      ", 2, "LIQUID  (2 m-g)"},
        {std::string(31, 'A'), 1, std::string(31, 'A') + "  (1 m-g)"},
        {std::string(32, 'A'), 2, std::string(32, 'A') + "  (2 m-g"},  // 41 characters: the end is lost
        {"LIQUID", 11, "LIQUID"},
    };
    for (const auto& c : cases) EXPECT_EQ(phase_display_text(c.name, c.gaps).trimmed_str(), c.shown) << c.name;
}
