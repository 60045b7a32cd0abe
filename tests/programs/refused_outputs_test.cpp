// No file is lost to a name typed. Each writer of the programs that names
// its file from what the user types (the conversions of kv_tdb and of
// application 3, the pure-substance module's output file and metafile, the
// assessment's set-up and load files, the metafile option), given a file it
// must not write (the input it reads, the data file its module still uses,
// a file of an open database, the macro being read) under every name of it
// (the same name, "./", absolute, "..", a symbolic and a hard link),
// refuses it with a line that names the file as typed, and the file keeps
// its bytes; a name longer than its field is refused, not cut; a file that
// nothing uses is still written where it is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "programs/program_runner.h"

using namespace kvtest;
namespace fs = std::filesystem;

namespace {

const std::string BIN = KV_BIN_DIR;
const fs::path EXAMPLES = fs::path(KV_TEST_DATA) / "../../../data/examples";
const fs::path MODULE_DATA = fs::path(KV_TEST_DATA) / "../../modules/data";
const fs::path TDB_DATA = fs::path(KV_TEST_DATA) / "../../database/data/tdb";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

/// The programs run in run/ of a fresh folder; the PBSN database lies one
/// folder up and is open in every run of kalvor_cmd (the database list of
/// run/ names it); def.mpi is its Pb-Sn system data file.
class RefusedOutputs : public ::testing::Test {
protected:
    void SetUp() override {
        run_ = top_.path() / "run";
        fs::create_directory(run_);
        const RunResult loaded =
            run_program(BIN + "/kv_load_database", {(EXAMPLES / "pbsn.loa").string(), "pbsn", "Pb-Sn"}, top_.path(), {}, "");
        ASSERT_EQ(loaded.status, 0) << loaded.out;
        write_file(run_ / "kvconfig.txt", "../pbsn\n");
        fs::copy_file(EXAMPLES / "pbsn.loa", run_ / "a.loa");
        fs::copy_file(TDB_DATA / "pbsn.tdb", run_ / "b.tdb");
        fs::copy_file(EXAMPLES / "pbsn_experiments.mac", run_ / "pbsn_experiments.mac");
        fs::copy_file(MODULE_DATA / "solid.una", run_ / "solid.una");
        // One substance of heat-capacity data, as utility 1 reads it.
        write_file(run_ / "c.cp", "X<C> E/J\n not used\n -1234.5 -100000 40 1\n not used\n 40 0.01 0 0 2000 0\n");
        // Data sets of the fitting module: five points in its own layout,
        // and a function of one range from which it makes its points.
        write_file(run_ / "in.fit",
                   "CODE1\nCu\ntest\nnone\n0 0 33.15\n1\n5 0 0 0 0\n300 20\n400 25\n500 30\n600 35\n700 40\n700 0\n");
        write_file(run_ / "f.txt", "F1\nCu\nsrc\nnone\n0 0 0\n2\n1 0\n1 1\n1\n10 0.01\n1800 0\n");
        const RunResult access = macro("Access\nDefine System 'Pb,Sn' Source PBSN Save\nWrite_Data_File\nReturn\nExit\n");
        ASSERT_EQ(access.status, 0) << access.out;
        ASSERT_TRUE(fs::exists(run_ / "def.mpi")) << access.out;
        for (const char* f : {"a.loa", "b.tdb", "c.cp", "def.mpi", "f.txt", "in.fit", "pbsn_experiments.mac", "solid.una",
                              "../pbsn.inxx", "../pbsn.dbsx"})
            bytes_[f] = read_file(run_ / f);
    }

    /// Runs TEXT as the macro run.mac of kalvor_cmd in run/.
    RunResult macro(const std::string& text) const {
        write_file(run_ / "run.mac", text);
        return run_program(BIN + "/kalvor_cmd", {"run.mac"}, run_, {{"KALVOR_PREFIX", BIN + "/"}}, "", 120);
    }

    /// Every name of the file TYPED (a name from run/): the same name, "./"
    /// in front, its absolute path, a path through "..", a symbolic link
    /// and a hard link made in run/ for it (TAG keeps their names apart).
    /// Names longer than WIDTH, or holding capitals where the writer
    /// lower-cases (LOWER), are left out: such a name is refused for its
    /// length, or names another file, before any file is looked at.
    std::vector<std::string> names_of(const std::string& typed, const std::string& tag, std::size_t width = 80,
                                      bool lower = false) const {
        const fs::path target = fs::weakly_canonical(run_ / typed);
        const std::string leaf = target.filename().string();
        const std::string symbolic = "sym_" + tag + "_" + leaf, hard = "hard_" + tag + "_" + leaf;
        if (!fs::exists(run_ / symbolic)) fs::create_symlink(typed, run_ / symbolic);
        if (!fs::exists(run_ / hard)) fs::create_hard_link(target, run_ / hard);
        std::vector<std::string> names;
        for (const std::string& n : {typed, "./" + typed, target.string(), "../run/" + typed, symbolic, hard}) {
            bool capitals = false;
            for (const char c : n) capitals = capitals || (c >= 'A' && c <= 'Z');
            if (n.size() <= width && !(lower && capitals)) names.push_back(n);
        }
        return names;
    }

    /// Each file of the set-up has the bytes it had.
    void expect_every_file_kept() const {
        for (const auto& [file, kept] : bytes_) EXPECT_EQ(read_file(run_ / file), kept) << file;
    }

    /// OUT holds the refusal of NAME (TIMES of them), and no new file was
    /// left beside it.
    void expect_refused(const std::string& out, const std::string& name, std::size_t times = 1) const {
        EXPECT_EQ(count_of(out, " ERROR: THE FILE " + name + " IS "), times) << name << "\n" << out;
        EXPECT_FALSE(fs::exists(run_ / (name + ".kvnew"))) << name;
    }

    /// Runs the macro TEXT: it ends well, it refused each of REFUSED (a
    /// name as many times as it is listed), and every file of the set-up
    /// kept its bytes. What the run wrote.
    std::string run_refusing(const std::string& text, const std::vector<std::string>& refused) const {
        const RunResult r = macro(text);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 0) << r.out;
        std::map<std::string, std::size_t> times;
        for (const std::string& name : refused) ++times[name];
        for (const auto& [name, n] : times) expect_refused(r.out, name, n);
        expect_every_file_kept();
        return r.out;
    }

    TempFolder top_;
    fs::path run_;
    std::map<std::string, std::string> bytes_;
};

}  // namespace

// kv_tdb writes its output beside it first: the input of the conversion
// under any name is refused with exit status 2, and kept. A file nothing
// uses, a database's file included, is written where it is told.
TEST_F(RefusedOutputs, TheTdbToolNeverWritesItsInput) {
    const struct {
        const char* command;
        const char* input;
    } conversions[] = {{"to-tdb", "a.loa"}, {"to-load", "b.tdb"}};
    for (const auto& c : conversions) {
        for (const std::string& name : names_of(c.input, c.command)) {
            SCOPED_TRACE(std::string(c.command) + " " + name);
            const RunResult r = run_program(BIN + "/kv_tdb", {c.command, c.input, name}, run_, {}, "");
            EXPECT_EQ(r.status, 2) << r.out;
            expect_refused(r.out, name);
        }
    }
    expect_every_file_kept();
    write_file(run_ / "old.inxx", "an old file\n");
    const RunResult r = run_program(BIN + "/kv_tdb", {"to-tdb", "a.loa", "old.inxx"}, run_, {}, "");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(contains(read_file(run_ / "old.inxx"), "PHASE LIQUID")) << read_file(run_ / "old.inxx");
}

// Application 3 refuses the input of its conversion, the module's system
// data file and the open database's files, for each utility, under every
// name; a fresh output name converts.
TEST_F(RefusedOutputs, ApplicationThreeNeverWritesWhatTheRunUses) {
    const struct {
        int utility;
        const char* input;
    } utilities[] = {{1, "c.cp"}, {3, "b.tdb"}, {4, "a.loa"}};
    std::string text = "Applications\nDefine Data 'def.mpi' !\n";
    std::vector<std::string> refused;
    for (const auto& u : utilities) {
        for (const std::string& kept : {std::string(u.input), std::string("def.mpi"), std::string("../pbsn.dbsx"),
                                        std::string("../pbsn.inxx")}) {
            for (const std::string& name : names_of(kept, "u" + std::to_string(u.utility))) {
                text += "Set User_Var(APPLICATION_CODE) 3 User_Var(UTILITY_NUMBER) " + std::to_string(u.utility) +
                        " User_Var(INPUT_FILE) '" + u.input + "' !\nSet User_Var(OUTPUT_FILE) '" + name +
                        "' !\nCompute !\n";
                refused.push_back(name);
            }
        }
        text += "Set User_Var(UTILITY_NUMBER) " + std::to_string(u.utility) + " User_Var(INPUT_FILE) '" + u.input +
                "' !\nSet User_Var(OUTPUT_FILE) 'new" + std::to_string(u.utility) + ".txt' !\nCompute !\n";
    }
    run_refusing(text + "Return\nExit\n", refused);
    EXPECT_TRUE(contains(read_file(run_ / "new1.txt"), "*** G-HSER DATASET FORMAT ***"));
    EXPECT_TRUE(contains(read_file(run_ / "new3.txt"), "LIQUID"));
    EXPECT_TRUE(contains(read_file(run_ / "new4.txt"), "PHASE LIQUID"));
}

// The pure-substance module's output file and metafile are never its input
// file (read and closed), a database's file or the macro being read; a name
// beyond the 40 characters of the field is refused, not cut (the table
// then goes to the screen); a fresh name takes the table. The metafile
// option refuses a file being read with a line as well.
TEST_F(RefusedOutputs, ThePureSubstanceModuleNeverWritesWhatTheRunUses) {
    std::string text = "[METAFILE=run.mac\n[METAFILE=../pbsn.inxx\n[METAFILE=none\n"
                       "Pure_Substance\nFile Input_File 'solid.una' Read\n";
    std::vector<std::string> refused = {"run.mac", "../pbsn.inxx"};
    for (const std::string& kept : {std::string("solid.una"), std::string("../pbsn.dbsx"), std::string("run.mac")}) {
        for (const std::string& name : names_of(kept, "ps", 40, true)) {
            text += "Output File '" + name + "' Accept\n";
            text += "Plot_Parameters Metafile '" + name + "' Accept\n";
            text += "[METAFILE=" + name + "\n";
            refused.insert(refused.end(), 3, name);
        }
    }
    text += "[METAFILE=none\n";
    const std::string long_name = "table_of_the_solid_phase_from_298_K_upwards.txt";
    text += "Output File '" + long_name + "' Accept\nComputation Cancel\nCalculate\n";
    text += "Output File 'table.txt' Accept\nCalculate\nReturn\nExit\n";
    const std::string out = run_refusing(text, refused);
    EXPECT_TRUE(contains(out, " ERROR: THE FILE NAME " + long_name + " IS LONGER THAN 40 CHARACTERS - NOT TAKEN"))
        << out;
    for (const auto& entry : fs::directory_iterator(run_))
        EXPECT_NE(entry.path().filename().string().rfind("table_of_the", 0), 0u) << entry.path();
    // The one-point table of 298.15 K, on the screen and then in table.txt
    // (G = -1000 + 10 T - 25 T ln T, worked out by hand in
    // tests/modules/pure_substance_evaluators_test.cpp).
    const std::string row = "  298.1500  1.01325000E+05 -0.40486962E+05 0.64537500E+04  157.43992    25.0000";
    EXPECT_TRUE(contains(out, row)) << out;
    EXPECT_TRUE(contains(read_file(run_ / "table.txt"), row.substr(1))) << read_file(run_ / "table.txt");
}

// The assessment's set-up and load files are never its experiment file,
// its system data file or a database's file; a fresh name is written.
TEST_F(RefusedOutputs, TheAssessmentNeverSavesOverItsOwnData) {
    std::string text = "Assessment\nDefine Data 'def.mpi' Experiment 'pbsn_experiments.mac' !\n"
                       "Modify Index 48 Type Fix Offset 750 !\n";
    std::vector<std::string> refused;
    for (const std::string& kept :
         {std::string("pbsn_experiments.mac"), std::string("def.mpi"), std::string("../pbsn.dbsx")}) {
        for (const std::string& name : names_of(kept, "as")) {
            text += "Save_Setup Load_File '" + name + "' Parameters Unlinked Save Return\n";
            text += "Save_Setup Setup_File '" + name + "' Save Return\n";
            refused.insert(refused.end(), 2, name);
        }
    }
    // The metafile of its plots.
    for (const std::string& kept : {std::string("pbsn_experiments.mac"), std::string("def.mpi")})
        for (const std::string& name : names_of(kept, "am", 71)) {
            text += "[METAFILE=" + name + "\n";
            refused.push_back(name);
        }
    text += "[METAFILE=none\n";
    text += "Save_Setup Load_File 'fit.loa' Parameters Unlinked Save Return\nReturn\nExit\n";
    run_refusing(text, refused);
    EXPECT_TRUE(contains(read_file(run_ / "fit.loa"), "; KALVOR ASSESSMENT MODULE LOAD FILE CREATED"));

    // The files it names itself: the set-up macro written after each run
    // and the tag file, here both names of the experiment file.
    fs::create_hard_link(run_ / "pbsn_experiments.mac", run_ / "def.mac");
    fs::create_symlink("def.mac", run_ / "def.tag");
    const std::string out = run_refusing("Assessment\nDefine Data 'def.mpi' Experiment 'def.mac' !\n"
                                         "Modify Index 48 Type Optimise Offset 1000 !\n"
                                         "Optimise Method Polytope Monitor 1 Go\n"
                                         "Tag_Listing Interactions ALL_PHASES List Return\nReturn\nExit\n",
                                         {"def.mac"});
    EXPECT_TRUE(contains(out, "/run/def.tag IS THE EXPERIMENT FILE - NOTHING WRITTEN")) << out;
}

// The tables module's table file is never a file the run has open: the
// open database's files or the macro being read; a fresh name is opened.
TEST_F(RefusedOutputs, TheTablesModuleNeverWritesWhatTheRunUses) {
    std::string text = "Tables\n";
    std::vector<std::string> refused;
    for (const std::string& kept : {std::string("run.mac"), std::string("../pbsn.dbsx"), std::string("../pbsn.inxx")})
        for (const std::string& name : names_of(kept, "tb")) {
            text += "Tabulate File '" + name + "' !\n";
            refused.push_back(name);
        }
    const std::string out = run_refusing(text + "Tabulate File 'new.tab' !\nReturn\nExit\n", refused);
    EXPECT_TRUE(contains(out, " FILE new.tab OPEN")) << out;
}

// The fitting module's fitted function (.fit), diagnostics file (.TAB) and
// data set are never the file its data set was read from, nor a file the
// run has open. The data set is written back over a file of its own layout
// on purpose, never over one of another layout.
TEST_F(RefusedOutputs, TheFittingModuleNeverWritesWhatTheRunUses) {
    fs::create_hard_link(run_ / "in.fit", run_ / "in.TAB");
    std::string text = "Fitting\nInput Format Function File_Name 'f.txt' Read\n";
    std::vector<std::string> refused;
    for (const std::string& name : names_of("f.txt", "ff")) {
        text += "Save_Data File_Name '" + name + "' Save\n";
        refused.push_back(name);
    }
    text += "Input Format FAP File_Name 'in.fit' Read\nFit Plot Screen_Off Run\n";
    for (const std::string& name : names_of("in.fit", "fi")) {
        text += "Save_Function File_Name '" + name + "' Save\nBack\n";
        refused.push_back(name);
    }
    for (const std::string& name : names_of("in.TAB", "ft")) {
        text += "Save_Function File_Name '" + name + "' Back\nFit Diagnostics File_On\nBack\n";
        refused.push_back(name);
    }
    for (const std::string& kept : {std::string("run.mac"), std::string("../pbsn.dbsx")})
        for (const std::string& name : names_of(kept, "fr")) {
            text += "Save_Data File_Name '" + name + "' Save\n";
            refused.push_back(name);
        }
    text += "Save_Function File_Name 'new' Save\nBack\nExit\n";
    run_refusing(text, refused);
    EXPECT_TRUE(contains(read_file(run_ / "new.fit"), "FIT&PLOT")) << read_file(run_ / "new.fit");

    // Saved with no name given, the data set goes back into its FAP file.
    const RunResult again = macro("Fitting\nInput File_Name 'in.fit' Read\nSave_Data Save\nBack\nExit\n");
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_TRUE(contains(again.out, " DATA SENT TO FILE in.fit")) << again.out;
    EXPECT_TRUE(contains(read_file(run_ / "in.fit"), "   300.00  20.000")) << read_file(run_ / "in.fit");
}

// The initial guess file is written again at each request, but never
// while it is read: as the macro being run, under every name of it.
TEST_F(RefusedOutputs, TheInitialGuessIsNeverWrittenWhileItIsRead) {
    const std::string inner = "; a macro of the name of the guess file\n[SAVE_GUESS\n";
    write_file(run_ / "guess.ini", inner);
    std::string text;
    std::vector<std::string> names = names_of("guess.ini", "gi");
    for (const std::string& name : names) text += "'" + name + "'\n";
    const RunResult r = macro(text + "Exit\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(read_file(run_ / "guess.ini"), inner);
    EXPECT_EQ(count_of(r.out, " ERROR: THE FILE guess.ini IS OPEN IN THIS RUN - NOTHING WRITTEN"), names.size()) << r.out;
    const RunResult free = macro("[SAVE_GUESS\nExit\n");
    EXPECT_EQ(free.status, 0) << free.out;
    EXPECT_FALSE(contains(free.out, "NOTHING WRITTEN")) << free.out;
}
