/*
 * Runs the folder listing, shell, macro and editor commands in a fresh folder per test and checks
 * the files they leave and the text they send to the screen and log units. Command state, trace
 * settings and file access are shared by the whole process, so the fixture resets them around each
 * test. Log capture is already on when a test body starts; reading it ends it, so a body that
 * needs more log text must begin a new capture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/folder_test_support.h"
#include "frame/keywords.h"
#include "frame/user_commands.h"
#include "frame/run_log.h"
#include "frame/unit_io.h"
#include "platform/filesystem.h"

using namespace kv;
namespace fs = std::filesystem;

namespace {

constexpr int LOG = 60;

class MainMenu : public kv::test::InFreshFolder {
protected:
    MainMenu() : InFreshFolder("kv_main_menu_") {}

    void SetUp() override {
        InFreshFolder::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // tested here before the shared state is touched.
        if (HasFatalFailure()) return;
        reset_file_access_for_tests();
        command_state().ERROR_CODE = 0;
        command_state().MACRO_DEPTH = 0;
        command_state().MACRO_UNIT = 0;
        command_state().READ_POSITION = 1;
        command_state().LINE_END = 0;
        command_state().CALC_MODULE_NUMBER = 1;
        mod_trace() = MOD_TRACE{};
        mod_trace().LOG_UNIT = LOG;
        unit_capture_begin(LOG);
    }
    void TearDown() override {
        unit_capture_end(LOG);
        mod_trace() = MOD_TRACE{};
        reset_file_access_for_tests();
        command_state().MACRO_DEPTH = 0;
        command_state().MACRO_UNIT = 0;
        InFreshFolder::TearDown();
    }
    static void touch(const fs::path& p) { std::ofstream(p) << ""; }
};

TEST_F(MainMenu, FolderListingMatchesInProcessAndRunsNothing) {
    fs::create_directories(dir / "res");
    for (const char* name : {"b.gph", "a.gph", "c.txt", ".hidden.gph", "x;y.gph"}) touch(dir / "res" / name);
    struct Case {
        std::string pattern;
        std::string want;
    };
    const std::string res = (dir / "res").string() + "/";
    // Rules covered in turn: trailing blanks are dropped and names come out sorted, though b.gph
    // was created before a.gph; a bare folder lists everything but the dot file; a semicolon is
    // plain pattern text and so matches nothing; a relative pattern gives relative names; a
    // missing folder prints nothing.
    const Case cases[] = {
        {res + "*.gph  ", " " + res + "a.gph\n " + res + "b.gph\n " + res + "x;y.gph\n"},
        {res + "?.txt", " " + res + "c.txt\n"},
        {res, " " + res + "a.gph\n " + res + "b.gph\n " + res + "c.txt\n " + res + "x;y.gph\n"},
        {res + "*.gph; touch " + res + "made", ""},
        {"res/a*", " res/a.gph\n"},
        {(dir / "missing").string() + "/*", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        unit_capture_begin(SCREEN);
        OSDIR(c.pattern);
        EXPECT_EQ(unit_capture_end(SCREEN), c.want);
    }
    EXPECT_FALSE(fs::exists(dir / "res" / "made"));
    EXPECT_EQ(unit_capture_end(LOG), "");  // no log event
}

TEST_F(MainMenu, UserCommandRunsTheShellOrOpensAMacro) {
    // 7 is a marker: a 0 afterwards shows that the command was consumed.
    std::int32_t choice = 7;
    MYMAC("$echo ran > out.txt   ", choice);
    EXPECT_EQ(choice, 0);
    EXPECT_TRUE(fs::exists(dir / "out.txt"));
    EXPECT_NE(unit_capture_end(LOG).find(" Operating system command: echo ran > out.txt\n"), std::string::npos);

    // The check above ended the capture, so the macro steps need a new one.
    unit_capture_begin(LOG);
    choice = 7;
    unit_capture_begin(SCREEN);
    MYMAC("missing.mac", choice);
    unit_capture_end(SCREEN);
    EXPECT_EQ(command_state().ERROR_CODE, MACRO_CANNOT_BE_OPENED);
    // A macro that cannot be opened leaves the choice alone and enters no macro level.
    EXPECT_EQ(choice, 7);
    EXPECT_EQ(command_state().MACRO_DEPTH, 0);

    // Cleared by hand, so that the failure above cannot be mistaken for an error of the next call.
    command_state().ERROR_CODE = 0;
    std::ofstream(dir / "go.mac") << "Exit\n";
    MYMAC("go.mac", choice);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(command_state().MACRO_DEPTH, 1);
    EXPECT_GT(command_state().MACRO_UNIT, 0);
    // The log names the file in its first 80 characters.
    EXPECT_NE(unit_capture_end(LOG).find(" Macro executing: " + (dir / "go.mac").string().substr(0, 80)),
              std::string::npos);
    // Leaves the level that MYMAC entered, which also brings the depth back to 0.
    close_macro_level();
    EXPECT_EQ(command_state().MACRO_DEPTH, 0);
}

TEST_F(MainMenu, EditorGetsTheFileNameAsOneArgument) {
    const fs::path editor = dir / "editor.sh";
    // The script ends every argument with a bar, which makes the argument boundaries visible in
    // args.txt.
    std::ofstream(editor) << "#!/bin/sh\nprintf '%s|' \"$@\" > args.txt\n";
    fs::permissions(editor, fs::perms::owner_all);
    // EDITOR may carry options: "-w" must arrive as its own argument, ahead of the file name.
    setenv("EDITOR", (editor.string() + " -w").c_str(), 1);
    std::int32_t choice = 3;
    MYMAC("$ed a b;touch c.txt  ", choice);
    unsetenv("EDITOR");
    EXPECT_EQ(choice, 0);
    std::ifstream in(dir / "args.txt");
    std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(args, "-w|a b;touch c.txt|");
    EXPECT_FALSE(fs::exists(dir / "c.txt"));
    EXPECT_NE(unit_capture_end(LOG).find(" Editing a file: a b;touch c.txt\n"), std::string::npos);
}

}  // namespace
