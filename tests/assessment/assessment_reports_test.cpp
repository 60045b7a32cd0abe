// Module 17's report items typed as commands: the tag file's name, the
// listing to it, the run length and its refusal, storing and restoring
// selected values, the save item's files and the correlation plot's choice.
#include <filesystem>

#include "assessment/assessment_test_support.h"
#include "modules/calculation/assessment_reports.h"

using namespace kv;

namespace {

class AssessmentReports : public test::AssessmentTest {
protected:
    void TearDown() override {
        assessment_plot_settings() = ASSESSMENT_PLOT_SETTINGS{};
        AssessmentTest::TearDown();
    }
};

TEST_F(AssessmentReports, TheTagFileIsNamedAfterTheResultsFile) {
    struct Case { const char* root; const char* tag; };
    for (const Case& c : {Case{"def.mpr", "def.tag"}, Case{"", "def.tag"}, Case{"/a/b.mpr", "/a/b.tag"},
                          Case{"results", ".tag"}}) {
        module_state().FILE_NAME_ROOT = c.root;
        EXPECT_EQ(TAG_FILE_NAME().trimmed_str(), c.tag) << c.root;
    }
}

// The listing of the liquid's interactions, brief: each constant term once.
TEST_F(AssessmentReports, TagListingWritesTheTagFile) {
    assessment("Modify Index 48 Type Fix Offset 100 !\nTag_Listing Interactions ALL_PHASES List Return");
    const std::string name = TAG_FILE_NAME().trimmed_str();
    const std::vector<std::string> lines = lines_of(test::read_file(name));
    ASSERT_GE(lines.size(), 3u) << name;
    EXPECT_EQ(lines[0], " Index  T(high)    Current    Parameter");
    EXPECT_EQ(lines[2], "    48  6000.00  5.22500E+03 Pb,Sn<LIQUID> *xi*xj");
    for (std::size_t k = 2; k < lines.size(); ++k) EXPECT_NE(lines[k].find(','), std::string::npos) << lines[k];
}

// A count below 1 is refused with 8056 and the old one kept; 2.6 gives 3
// steps, four rows of the table.
TEST_F(AssessmentReports, RunLengthRefusesACountBelowOne) {
    test::write_file("empty.mac", "");
    const std::vector<std::string> lines =
        assessment("Modify Index 48 Type Step Scale 10 !\nRun_Length Steps 0 Steps 2.6 Go Return", "empty.mac");
    EXPECT_TRUE(has(lines, message(8056, 17)));
    EXPECT_EQ(module_state().RUN_LENGTH, 3);
    int rows = 0;
    for (const std::string& l : lines) rows += l.size() == 56 && l[10] == 'E' ? 1 : 0;
    EXPECT_EQ(rows, 4);
}

// Save with both names blank only stores the values; Restore_Selected puts
// them back as offsets; nothing selected, or an index without a slot of its
// own, is 8059.
TEST_F(AssessmentReports, SelectedValuesAreStoredAndRestored) {
    const std::vector<std::string> lines =
        assessment("Modify Index 48 Type Optimise Offset 250 !\nModify Index 49 Link 48 !\n"
                   "Save_Setup Parameters 48 ! Save Return\n"
                   "Modify Index 48 Offset 0 !\n"
                   "Restore_Selected Restore Return\n"
                   "Save_Setup Parameters 49 ! Save Return\n"
                   "Restore_Selected Select 48 ! Restore Return");
    ASSERT_EQ(modified_parameters().COMMITTED, 2);
    EXPECT_DOUBLE_EQ(slot(1).STORED_VALUE, test::LIQUID_L0 + 250.0);
    EXPECT_DOUBLE_EQ(slot(2).STORED_VALUE, data_file_value(49) + 250.0);
    EXPECT_EQ(count_of(lines, message(8059, 17)), 2);
    EXPECT_EQ(slot(1).OFFSET, 250.0);
    EXPECT_EQ(slot(2).OFFSET, 250.0);
    EXPECT_EQ(tag_store().TAG_SHIFT(test::LIQUID_L0_TAG), 250.0);
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_TRUE(entry.path().extension() != ".loa" || entry.path().filename() == "pbsn.loa") << entry.path();
    EXPECT_FALSE(std::filesystem::exists("def.mac"));
}

// The save item writes the set-up macro and the load file it is given; a
// load file that cannot be opened is named with its message.
TEST_F(AssessmentReports, SaveWritesTheSetUpMacroAndTheLoadFile) {
    assessment("Modify Index 48 Type Fix Offset 750 !\n"
               "Save_Setup Setup_File 'fit.mac' Load_File 'fit.loa' Parameters Unlinked Save Return");
    const std::vector<std::string> setup = lines_of(test::read_file("fit.mac"));
    const std::size_t files = setup_define_lines().size();
    ASSERT_GE(setup.size(), 3u + files);
    EXPECT_EQ(setup[2 + files], "MODIFY INDEX    48 TYPE FIX !");
    const std::vector<std::string> load = lines_of(test::read_file("fit.loa"));
    ASSERT_GE(load.size(), 7u);
    EXPECT_EQ(load[0].substr(0, 45), "; KALVOR ASSESSMENT MODULE LOAD FILE CREATED ");
    EXPECT_EQ(load[3], "Pb,Sn<LIQUID> E/J");
    EXPECT_EQ(load[7], "  5.87500000000D+03  1.46424000000D+00");
    const std::vector<std::string> lines = run(17, "Save_Setup Load_File 'no/such/folder/x.loa' Save Return");
    EXPECT_TRUE(has(lines, message(8068, 17)));
    EXPECT_TRUE(has(lines, " no/such/folder/x.loa"));
}

// No experiment computed: the choice is refused (8062) and Draw draws nothing.
TEST_F(AssessmentReports, TheCorrelationPlotNeedsChosenExperiments) {
    experiment_store().COUNT = 0;
    const std::vector<std::string> lines = run(17, "Correlation_Plot Correlation_Plot Select(*) Draw");
    EXPECT_TRUE(has(lines, message(8062, 17)));
    EXPECT_FALSE(has(lines, " NO EXPERIMENTS DEFINED"));
}

}  // namespace
