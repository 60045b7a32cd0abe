// Module 17's items around the optimisation run: Optimise with its settings
// and the set-up macro it writes, which replayed in a fresh module 17 puts
// the tag back; Restore_Start; the experiment file run once; the set-up
// macro's lines for files and variables that cannot be quoted; and the
// compute item with the assessment switch, which adds the tags' values.
#include <filesystem>

#include "assessment/assessment_test_support.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"

using namespace kv;

namespace {

class AssessmentItems : public test::AssessmentTest {
protected:
    /// The VALUE of the set-up line "MODIFY INDEX    48 VALUE  v SCALE s !".
    static double value_of(const std::string& line) { return std::stod(line.substr(25, 13).replace(9, 1, "E")); }
};

TEST_F(AssessmentItems, OptimiseWritesTheSetUpMacroThatRestoresTheTag) {
    assessment("Modify Index 48 Type Optimise Offset 1000 !\n"
               "Optimise Method Polytope Monitor None Tolerance 1e-6 Go\n");
    ASSERT_EQ(modified_parameters().COMMITTED, 1);
    EXPECT_NEAR(slot(1).OFFSET, 0.0, 0.5);
    EXPECT_DOUBLE_EQ(module_state().PARAMETER_START_VALUE(1), test::LIQUID_L0 + 1000.0);
    const std::vector<std::string> all = lines_of(test::read_file("def.mac"));
    const std::vector<std::string> define = setup_define_lines();
    ASSERT_EQ(all.size(), 6u + define.size()) << test::read_file("def.mac");
    EXPECT_EQ(all[0].substr(0, 47), "; KALVOR ASSESSMENT MODULE SET UP FILE CREATED ");
    EXPECT_EQ(all[0].size(), 47u + 20u);
    EXPECT_EQ(all[1].substr(0, 19), "; LOG FILE NAME IS ");
    const std::string data = module_state().SECOND_FILE_NAME.trimmed_str();
    EXPECT_TRUE(data.ends_with("/def.mpi")) << data;
    EXPECT_EQ(std::vector<std::string>(all.begin() + 2, all.begin() + 2 + define.size()), define);
    // The lines after those of the files, numbered as with one line for them.
    const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(define.size()) - 1, all.end());
    EXPECT_EQ(lines[3], "MODIFY INDEX    48 TYPE OPT !");
    EXPECT_EQ(lines[4].substr(0, 25), "MODIFY INDEX    48 VALUE ");
    EXPECT_EQ(lines[4].substr(38), " SCALE 1.000000D+03 !");
    EXPECT_NEAR(value_of(lines[4]), test::LIQUID_L0, 0.5);
    EXPECT_EQ(lines[5], "SET USER_VAR(penalty_function) 1E12 !");
    EXPECT_EQ(lines[6], " ");

    // The set-up macro replayed in a fresh module 17.
    const double value = value_of(lines[4]);
    user_variables().COUNT = 0;
    run(17, "'def.mac'");
    ASSERT_EQ(modified_parameters().COMMITTED, 1);
    EXPECT_EQ(slot(1).PARAMETER, test::LIQUID_L0_TAG);
    EXPECT_EQ(slot(1).KIND, 3);
    EXPECT_NEAR(slot(1).OFFSET, value - test::LIQUID_L0, 1e-9);
    EXPECT_EQ(slot(1).SCALE, 1000.0);
    EXPECT_NEAR(tag_store().TAG_SHIFT(test::LIQUID_L0_TAG), value - test::LIQUID_L0, 1e-9);
    EXPECT_EQ(GETNUM("penalty_function"), 1.0e12);

    // Restore_Start: the offset of the start and the set-up scale again.
    assessment("Modify Index 48 Type Optimise Offset 1000 !\n"
               "Optimise Method Polytope Monitor None Evaluations 20 Go\nRestore_Start");
    EXPECT_EQ(slot(1).OFFSET, 1000.0);
    EXPECT_EQ(slot(1).SCALE, 0.0);
    EXPECT_EQ(tag_store().TAG_SHIFT(test::LIQUID_L0_TAG), 1000.0);
}

TEST_F(AssessmentItems, TheSettingsAreStoredByGoAndNoEvaluationsRunTheExperimentsOnce) {
    assessment("Optimise Method Quasi_Newton Monitor 1500 Evaluations 7 Redraw_Interval 3 Tolerance 1e-5 Return");
    const MODULE_STATE& m = module_state();
    EXPECT_EQ(m.OPTIMISATION_METHOD, 3);
    EXPECT_EQ(m.MONITOR_MODE, 20001);
    EXPECT_EQ(m.MAX_ITERATIONS, 100);
    struct Case {
        const char* words;
        int method, monitor;
        bool graph;
        int evaluations, redraw;
        double tolerance;
    };
    const Case cases[] = {
        {"Method Quasi_Newton Monitor 1500 Redraw_Interval 3 Tolerance 1e-5", 1, 1500, false, 0, 3, 1e-5},
        {"Method Polytope Monitor Graph Redraw_Interval 0 Tolerance 0", 2, 20001, true, 0, 1, 0.001},
        {"Method Least_Squares Monitor 25000 Evaluations -4 Tolerance -1", 3, 25000, true, 100, 1, 0.001},
        {"Monitor None Evaluations 2.4", 3, 0, false, 2, 1, 0.001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        experiment_store() = EXPERIMENT_STORE{};
        std::filesystem::remove("def.mac");
        const std::string evaluations = std::string(c.words).find("Evaluations") == std::string::npos ? " Evaluations 0" : "";
        assessment(std::string("Optimise ") + c.words + evaluations + " Go");
        EXPECT_EQ(m.OPTIMISATION_METHOD, c.method);
        EXPECT_EQ(m.MONITOR_MODE, c.monitor);
        EXPECT_EQ(is_true(m.EVALUATION_LIMIT), c.graph);
        EXPECT_EQ(m.MAX_ITERATIONS, c.evaluations);
        EXPECT_EQ(m.SECOND_WHOLE_NUMBER, c.redraw);
        EXPECT_EQ(m.OPTIMISATION_TOLERANCE, c.tolerance);
        // With no evaluations the experiments ran once as the module's
        // macro; without a tag a run evaluates nothing.
        EXPECT_EQ(experiment_store().COUNT, c.evaluations == 0 ? 5 : 0);
        EXPECT_EQ(std::filesystem::exists("def.mac"), c.evaluations != 0);
    }
    // Without an experiment file nothing runs.
    const std::vector<std::string> lines = run(17, "Define Data 'def.mpi' !\nOptimise Evaluations 0 Go");
    EXPECT_TRUE(has(lines, message(8064, 17)));
}

TEST_F(AssessmentItems, TheSetUpMacroLeavesOutWhatCannotBeQuoted) {
    MODULE_STATE& m = module_state();
    MODIFIED_PARAMETERS& list = modified_parameters();
    list.COMMITTED = 3;
    list.SLOT(1) = MODIFIED_PARAMETER{3, 0, 2, 5.0, 0.5, 0.5, 0.0};
    list.SLOT(2) = MODIFIED_PARAMETER{4, 3, 0, 5.0, 0.5, 0.5, 0.0};
    list.SLOT(3) = MODIFIED_PARAMETER{5, 0, 1, -2.5, 0.0, 0.0, 0.0};
    tag_store().TAG_VALUE(3) = 10.0;
    tag_store().TAG_VALUE(5) = -1.0;
    user_variables().COUNT = 0;
    PUTCHR("title", "it's");
    PUTCHR("label", "a(Sn)");
    PUTNUM("x", 0.25);
    constexpr int UNIT = test::RESULTS_TEST_UNIT;
    struct Case {
        std::string data, experiments;
        std::vector<std::string> define;
        int warnings;
    };
    const std::string long_name(80, 'e');
    // A data file whose whole name the reader could not read back, in the
    // current folder (named there, on two records) and elsewhere (left out).
    const std::string here = std::filesystem::current_path().string();
    const std::string deep = std::string(60, 'd') + "/" + std::string(59, 'd') + ".mpi";
    const std::string elsewhere = "/" + std::string(130, 'z') + ".mpi";
    // The two rows of the deep name need its whole name to fit the module's
    // 260-character field, which a long temporary folder can deny.
    const bool deep_fits = here.size() + 1 + deep.size() < module_state().SECOND_FILE_NAME.size();
    const Case all_cases[] = {
        {"a.mpi", "e.mac", {"DEFINE DATA 'a.mpi' EXPERIMENT 'e.mac' !"}, 1},
        {"a.mpi", std::string(79, 'e'), {"DEFINE DATA 'a.mpi' EXPERIMENT '" + std::string(79, 'e') + "' !"}, 1},
        {"a.mpi", long_name, {"DEFINE DATA 'a.mpi' !"}, 1},
        {"a.mpi", "e\tx.mac", {"DEFINE DATA 'a.mpi' !"}, 2},
        {"it's.mpi", "e.mac", {}, 2},
        {here + "/" + deep, "", {"DEFINE DATA %", "'" + deep + "' !"}, 1},
        {here + "/" + deep, "e.mac", {"DEFINE DATA %", "'" + deep + "' !"}, 2},  // with it, too long
        {elsewhere, "e.mac", {}, 3},
    };
    for (const Case& c : all_cases) {
        if (!deep_fits && c.data == here + "/" + deep) continue;
        SCOPED_TRACE(c.data.substr(0, 20) + " " + c.experiments);
        m.SECOND_FILE_NAME = c.data;
        m.EXPERIMENT_FILE_NAME = c.experiments;
        take(SCREEN);
        unit_capture_begin(UNIT);
        write_setup_macro(UNIT);
        const std::vector<std::string> lines = lines_of(unit_capture_end(UNIT));
        const std::vector<std::string> shown = lines_of(take(SCREEN));
        EXPECT_EQ(count_of(shown, "WARNING:"), c.warnings);
        std::vector<std::string> expected = c.define;
        if (!c.define.empty() && c.define.back().find("EXPERIMENT") == std::string::npos)
            expected.push_back("; NO EXPERIMENTAL FILE");
        for (const char* l : {"MODIFY INDEX     3 TYPE STE !", "MODIFY INDEX     3 VALUE  1.500000D+01 SCALE 5.000000D-01 !",
                              "MODIFY INDEX     5 TYPE FIX !", "MODIFY INDEX     5 VALUE -3.500000D+00 SCALE 0.000000D+00 !",
                              "MODIFY INDEX     4 LINK     3 !", "SET USER_VAR(label) 'a(Sn)' !", "SET USER_VAR(x) 0.25 !", " "})
            expected.emplace_back(l);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), expected);
    }
}

TEST_F(AssessmentItems, ASetUpMacroThatCannotBeOpened) {
    std::filesystem::create_directory("def.mac");
    const std::vector<std::string> lines =
        assessment("Modify Index 48 Type Optimise Offset 10 !\nOptimise Method Polytope Monitor None Evaluations 12 Go");
    EXPECT_TRUE(has(lines, message(8063, 17)));
    EXPECT_TRUE(contains(lines, "Mean weighted square of errors (MWSE) = "));
}

TEST_F(AssessmentItems, TheComputeItemWithTheAssessmentSwitchAddsTheTagsValues) {
    // The read of the data file zeroes the additions; the compute adds them
    // back once the switch is on.
    experiment_store() = EXPERIMENT_STORE{};
    assessment("Modify Index 48 Type Fix Offset 750 !\nDefine Data 'def.mpi' !\n"
               "Classify Reference(Sn) LIQUID !\nSet Temperature 700 N(1) 0.5 N(2) 0.5 !\n"
               "Compute Assessment Yes Stages_Required Stage_1_And_2 !\nCompute !\n"
               "List Property Activity(Sn) Value 1 Evaluate");
    ASSERT_EQ(experiment_store().COUNT, 1);
    EXPECT_NEAR(experiment_store().CALCULATED(1), test::tin_activity(0.5, 700.0, 750.0), 1e-9);
    module_state().ASSESSMENT_SWITCH = KV_FALSE;
}

}  // namespace
