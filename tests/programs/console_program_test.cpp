// The console programs run end to end in temporary folders: start-up, run
// log and counter file, main menu, user commands, start-up macro, replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "programs/program_runner.h"

using namespace kvtest;
namespace fs = std::filesystem;

namespace {

const std::string KALVOR_CMD = std::string(KV_BIN_DIR) + "/kalvor_cmd";
const std::string KALVOR_VIREON_CMD = std::string(KV_BIN_DIR) + "/kalvor_vireon_cmd";
/// A main menu of 16 items (Access ... Version, Exit; Binary's text begins "#").
const std::string FIXTURE_PREFIX = std::string(KV_TEST_DATA) + "/prefix/";

// Runs a console program in CWD with INPUT as its standard input. Without a PREFIX it gets the
// small fixture menu, so the tests using it do not depend on the shipped menu files.
RunResult run_kalvor(const TempFolder& cwd, const std::string& input, const std::vector<std::string>& args = {},
                     const std::string& prefix = FIXTURE_PREFIX, EnvChanges env = {},
                     const std::string& program = KALVOR_CMD) {
    // Set last, so PREFIX wins over a KALVOR_PREFIX already in ENV. ENV is a copy, and the
    // caller's map stays as it was.
    env["KALVOR_PREFIX"] = prefix;
    return run_program(program, args, cwd.path(), env, input);
}

// Compares whole lines, which suits log files; screen output, where a prompt may precede the text,
// needs shows().
bool has_line(const std::vector<std::string>& lines, const std::string& want) {
    return std::find(lines.begin(), lines.end(), want) != lines.end();
}

/// True when some screen line ends with WANT: the answer to a prompt is
/// typed on the prompt's line, so output lines may begin with a prompt.
bool shows(const std::vector<std::string>& lines, const std::string& want) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        // The size test must come first: for a line shorter than WANT the unsigned difference
        // would wrap round and compare() would throw.
        return l.size() >= want.size() && l.compare(l.size() - want.size(), want.size(), want) == 0;
    });
}

/// True when WANT appears as consecutive lines of LINES.
bool has_lines_in_order(const std::vector<std::string>& lines, const std::vector<std::string>& want) {
    return std::search(lines.begin(), lines.end(), want.begin(), want.end()) != lines.end();
}

// Commas count as blanks, so "1, 0,0" gives {1, 0, 0}. Reading stops at the first word that is not
// a number, and what follows it is dropped.
std::vector<long> integers_of(const std::string& text) {
    std::string s = text;
    std::replace(s.begin(), s.end(), ',', ' ');
    std::istringstream in(s);
    std::vector<long> values;
    for (long v; in >> v;) values.push_back(v);
    return values;
}

/// A file's name as the run log gives it: its first 80 characters.
std::string logged_name(const fs::path& file) { return file.string().substr(0, 80); }

// Counts lines, not occurrences: a line holding PART twice counts once.
int count_containing(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

}  // namespace

TEST(ConsoleProgram, MissingMainMenuEndsAbnormallyAndCountsLogs) {
    TempFolder cwd, empty_prefix;
    // The prefix names an empty folder, so there is no main menu file to read.
    RunResult r = run_kalvor(cwd, "", {}, empty_prefix.prefix());
    ASSERT_FALSE(r.timed_out);
    EXPECT_TRUE(has_lines_in_order(lines_of(r.out), {" ERROR - NO MESSAGE AVAILABLE", " ERROR - NO MESSAGE AVAILABLE",
                                                     " KALVOR ENDS ABNORMALLY, PLEASE CHECK KALVOR PREFIX"}))
        << r.out;
    EXPECT_EQ(r.status, 1);  // a run that read no main menu ran nothing
    EXPECT_TRUE(fs::exists(cwd.path() / "kv1.log"));
    // The first of the ten numbers is the number of the log just written; a new counter file has
    // zeros in the other nine places.
    EXPECT_EQ(integers_of(read_file(cwd.path() / "kalvor.count")), (std::vector<long>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // The same folder again: the run finds 1 in the counter file, steps it to 2 and writes
    // kv2.log.
    run_kalvor(cwd, "", {}, empty_prefix.prefix());
    EXPECT_TRUE(fs::exists(cwd.path() / "kv2.log"));
    EXPECT_EQ(integers_of(read_file(cwd.path() / "kalvor.count"))[0], 2);
}

TEST(ConsoleProgram, CounterFileChoosesTheLogOrNone) {
    {
        TempFolder cwd;
        // The counter is stepped before it names the log: -1 becomes 0 and gives kv0.log. The 7 in
        // the tenth place shows that the other numbers are carried over unchanged.
        write_file(cwd.path() / "kalvor.count", "-1 0 0 0 0 0 0 0 0 7\n");
        run_kalvor(cwd, "Exit\n");
        EXPECT_TRUE(fs::exists(cwd.path() / "kv0.log"));
        EXPECT_EQ(integers_of(read_file(cwd.path() / "kalvor.count")),
                  (std::vector<long>{0, 0, 0, 0, 0, 0, 0, 0, 0, 7}));
    }
    {
        TempFolder cwd;
        // With -2 the run reports the counter and writes no log, yet it still obeys Exit and ends
        // with status 0.
        write_file(cwd.path() / "kalvor.count", "-2\n");
        RunResult r = run_kalvor(cwd, "Exit\n");
        EXPECT_NE(r.out.find("ERROR GETTING LOG FILE COUNTER"), std::string::npos) << r.out;
        // Looks at the extension of every file, so a log under any number would be noticed.
        for (const auto& entry : fs::directory_iterator(cwd.path()))
            EXPECT_NE(entry.path().extension(), ".log") << entry.path();
        EXPECT_EQ(r.status, 0);
    }
}

TEST(ConsoleProgram, LogHeadKeyboardCommandsAndNormalExit) {
    TempFolder cwd;
    RunResult r = run_kalvor(cwd, "Version\nExit\n");
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(shows(lines_of(r.out), " Version : 7.2")) << r.out;

    const std::vector<std::string> log = lines_of(read_file(cwd.path() / "kv1.log"));
    ASSERT_GE(log.size(), 3u);
    // The frame is as wide as the title line: "# KALVOR VERSION 7.2 #" has 22 characters.
    EXPECT_EQ(log[0], "; " + std::string(22, '#'));
    EXPECT_EQ(log[1], "; # KALVOR VERSION 7.2 #");
    EXPECT_EQ(log[2], log[0]);
    EXPECT_TRUE(has_line(log, "; Log file : " + logged_name(cwd.path() / "kv1.log")));
    EXPECT_TRUE(has_lines_in_order(log, {"; Allow execution of log file as a macro without failing", "[macro=continue"}));
    // A command is logged twice, first behind a colon and then bare. In a macro a colon line is
    // only shown on the screen, so a replay displays the command and then runs it once.
    EXPECT_TRUE(has_lines_in_order(log, {": Version", "Version"}));
    EXPECT_TRUE(has_lines_in_order(log, {": Exit", "Exit"}));
    EXPECT_TRUE(has_lines_in_order(log, {"; Reset the default mode of macro execution", "[macro=fail_on_error"}));
    // Only the shape of the 14 digits is checked, as their value differs from run to run.
    const std::regex normal_end(R"(^;\d{14} KALVOR terminates normally$)");
    EXPECT_TRUE(std::regex_match(log.back(), normal_end)) << log.back();
    // Every line is a comment, an option line or a command of the run.
    const std::regex event(R"(^;\d{14} \S)");
    for (const std::string& line : log) {
        // The size test guards line[1], and the cast is needed because isdigit is undefined for
        // negative char values. A semicolon followed by a digit marks an event line, which must
        // have 14 digits, a blank and text.
        if (line.size() > 1 && line[0] == ';' && std::isdigit(static_cast<unsigned char>(line[1])))
            EXPECT_TRUE(std::regex_search(line, event)) << line;
        else
            EXPECT_TRUE(line.empty() || line[0] == ';' || line[0] == ':' || line[0] == '[' || line == "Version" ||
                        line == "Exit")
                << line;
    }
}

TEST(ConsoleProgram, FiveFailedReadsEndTheRun) {
    TempFolder cwd;
    // No input at all, so no Exit ever arrives: the program has to stop by itself at end of file,
    // or the run would time out.
    RunResult r = run_kalvor(cwd, "");
    ASSERT_FALSE(r.timed_out);
    EXPECT_NE(r.out.find("* KALVOR TERMINATION AT END OF FILE *"), std::string::npos) << r.out;
    const std::vector<std::string> log = lines_of(read_file(cwd.path() / "kv1.log"));
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(std::regex_match(log.back(), std::regex(R"(^;\d{14} KALVOR terminates at end of file$)")))
        << log.back();
}

TEST(ConsoleProgram, FirstArgumentEndingInMacIsTheStartupMacro) {
    struct Case {
        const char* name;
        bool runs;
    };
    // The name must end in ".mac" in lower case with at least one character before it: "x.mac" is
    // the shortest form that runs, while ".mac" alone, "RUN.MAC" and longer endings are passed
    // over.
    const Case cases[] = {{"run.mac", true}, {"x.mac", true},       {"RUN.MAC", false},
                          {".mac", false},   {"run.mac.bak", false}, {"run.macro", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder cwd;
        write_file(cwd.path() / c.name, ":hello from the macro\nExit\n");
        // When the macro runs, the keyboard gives nothing and the Exit must come from the macro.
        // When it does not, the typed Exit ends the run. The file exists in both cases, so only
        // its name decides.
        RunResult r = run_kalvor(cwd, c.runs ? "" : "Exit\n", {c.name});
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(shows(lines_of(r.out), " hello from the macro"), c.runs) << r.out;
        EXPECT_EQ(r.status, 0);
    }
}

TEST(ConsoleProgram, ReplayedLogRunsTheSameCommands) {
    TempFolder cwd;
    // The command appends, so running it twice would leave two lines in marks.txt; the exact
    // comparison with one "x" catches that.
    RunResult first = run_kalvor(cwd, "$echo x >> marks.txt\nVersion\nExit\n");
    ASSERT_FALSE(first.timed_out);
    ASSERT_EQ(read_file(cwd.path() / "marks.txt"), "x\n");

    // The copy is needed for its name, since a start-up macro must end in ".mac".
    fs::copy_file(cwd.path() / "kv1.log", cwd.path() / "replay.mac");
    // With the old file gone, the "x" found after the second run can only come from the replay.
    fs::remove(cwd.path() / "marks.txt");
    RunResult again = run_kalvor(cwd, "", {"replay.mac"});
    ASSERT_FALSE(again.timed_out);
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(read_file(cwd.path() / "marks.txt"), "x\n");
    EXPECT_TRUE(shows(lines_of(again.out), " Version : 7.2")) << again.out;
    // The replay ran in the same folder, so the counter file gave it the next log number.
    const std::vector<std::string> log = lines_of(read_file(cwd.path() / "kv2.log"));
    EXPECT_EQ(count_containing(log, " Macro executing: " + logged_name(cwd.path() / "replay.mac")), 1);
    EXPECT_EQ(count_containing(log, " KALVOR terminates normally"), 1);
}

TEST(ConsoleProgram, UserCommandsAtTheMainMenu) {
    TempFolder cwd, tools;
    const fs::path editor = tools.path() / "record_args.sh";
    // The script records how many arguments it got and the first of them. It lies in its own
    // folder but writes to the current one, so args.txt appears in cwd.
    write_file(editor, "#!/bin/sh\nprintf '%s:%s' \"$#\" \"$1\" > args.txt\n");
    fs::permissions(editor, fs::perms::owner_all);
    // One line for each kind of answer: a system command, an edit, a near miss of the edit
    // command, a missing macro, a number, an unknown word, an item that is not available, a module
    // without its menu file, and the exit. Only lower-case "$ed " starts the editor; "$Ed" is
    // handed to the system as a command.
    const std::string input =
        "'$echo hi > made.txt'\n"
        "'$ed my notes;touch bad.txt'\n"
        "'$Ed notes.txt'\n"
        "'nope.mac'\n"
        "5\n"
        "zzz\n"
        "Binary\n"
        "Access\n"
        "Exit\n";
    RunResult r = run_kalvor(cwd, input, {}, FIXTURE_PREFIX, {{"EDITOR", editor.string()}});
    ASSERT_FALSE(r.timed_out);
    // The run goes on after 'nope.mac' and ends at Exit; the macro file that
    // could not be opened makes its status 1.
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> out = lines_of(r.out);

    EXPECT_EQ(read_file(cwd.path() / "made.txt"), "hi\n");
    // The editor gets the file name as one argument; nothing runs it through a shell.
    EXPECT_EQ(read_file(cwd.path() / "args.txt"), "1:my notes;touch bad.txt");
    EXPECT_FALSE(fs::exists(cwd.path() / "bad.txt"));
    EXPECT_TRUE(shows(out, " MACRO FILE CANNOT BE OPENED")) << r.out;
    EXPECT_TRUE(shows(out, " A NUMBER IS NO MENU CHOICE")) << r.out;
    EXPECT_TRUE(shows(out, " ZZZ NOT A KEYWORD OF THIS MENU")) << r.out;
    EXPECT_TRUE(shows(out, " ITEM NOT AVAILABLE")) << r.out;
    // The fixture has no menu file for the definition module: the module says so and returns.
    EXPECT_TRUE(shows(out, " THE MENU FILE OF THE MODULE CANNOT BE LOADED")) << r.out;

    const std::vector<std::string> log = lines_of(read_file(cwd.path() / "kv1.log"));
    EXPECT_EQ(count_containing(log, " Operating system command: echo hi > made.txt"), 1);
    EXPECT_EQ(count_containing(log, " Editing a file: my notes;touch bad.txt"), 1);
    EXPECT_EQ(count_containing(log, " Operating system command: Ed notes.txt"), 1);
}

// A macro that cannot be opened, named on the command line or typed at the
// main menu, is named after the macro readers' message; the run goes on
// with its input, and its status is 1.
TEST(ConsoleProgram, AMacroThatCannotBeOpenedIsNamed) {
    // The expected name begins with a blank, as the program prints it. The first case has no
    // input, so its run goes on only to the end of file and still has status 1.
    const struct {
        std::vector<std::string> args;
        std::string input, name;
    } cases[] = {
        {{"nosuch.mac"}, "", " nosuch.mac"},
        {{"no/such/folder/run.mac"}, "Exit\n", " no/such/folder/run.mac"},
        {{}, "'typed.mac'\nExit\n", " typed.mac"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder cwd;
        const RunResult r = run_kalvor(cwd, c.input, c.args);
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 1) << r.out;
        const std::vector<std::string> out = lines_of(r.out);
        // Searches within the lines, because the message may stand behind a prompt.
        const auto message = std::find_if(out.begin(), out.end(), [](const std::string& l) {
            return l.find(" MACRO FILE CANNOT BE OPENED") != std::string::npos;
        });
        // Both assertions are needed before the line after the message is read: the first makes
        // message + 1 a valid step, the second makes sure there is a line to compare.
        ASSERT_NE(message, out.end()) << r.out;
        ASSERT_NE(message + 1, out.end()) << r.out;
        EXPECT_EQ(*(message + 1), c.name) << r.out;
    }
}

TEST(ConsoleProgram, TwentyNestedMacroLevelsAtMost) {
    TempFolder cwd;
    // The macro calls itself. The typed call opens level 1 and each level opens the next, up to
    // level 20; the call from there is refused, which gives the single message. All 20 levels then
    // finish, and the typed Exit ends the run normally.
    write_file(cwd.path() / "self.mac", "'self.mac'\n");
    RunResult r = run_kalvor(cwd, "'self.mac'\nExit\n");
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(count_containing(lines_of(r.out), "MACRO FILE CANNOT BE OPENED"), 1) << r.out;
    const std::vector<std::string> log = lines_of(read_file(cwd.path() / "kv1.log"));
    EXPECT_EQ(count_containing(log, " Macro executing: "), 20);
    EXPECT_EQ(count_containing(log, " Macro finishing: "), 20);
    EXPECT_EQ(count_containing(log, " KALVOR terminates normally"), 1);
}

TEST(ConsoleProgram, BothProgramsRunWithTheFilesBesideThem) {
    // The exit word of the shipped main menu is its 16th entry.
    const std::vector<std::string> menu = lines_of(read_file(std::string(KV_BIN_DIR) + "/menu01"));
    ASSERT_GE(menu.size(), 20u) << "menu01 beside the programs";
    // Four lines precede the entries, so entry 16 is at index 4 + 15 = 19, hence the check for at
    // least 20 lines. The word stands in the first 20 columns, padded with blanks that are cut off
    // next.
    std::string exit_word = menu[4 + 15].substr(0, 20);
    exit_word.erase(exit_word.find_last_not_of(' ') + 1);
    for (const std::string& program : {KALVOR_CMD, KALVOR_VIREON_CMD}) {
        SCOPED_TRACE(program);
        TempFolder cwd;
        // Calls run_program directly because run_kalvor would set KALVOR_PREFIX; here the variable
        // has no value, and the programs must fall back on their own folder, which the log line
        // checked below confirms.
        RunResult r = run_program(program, {}, cwd.path(), {{"KALVOR_PREFIX", std::nullopt}}, exit_word + "\n");
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("Databases are available."), std::string::npos) << r.out;
        const std::vector<std::string> log = lines_of(read_file(cwd.path() / "kv1.log"));
        EXPECT_EQ(count_containing(log, " KALVOR terminates normally"), 1) << r.out;
        EXPECT_TRUE(has_line(log, "; KALVOR prefix : " + std::string(KV_BIN_DIR) + "/"));
    }
}

TEST(ConsoleProgram, UnknownWordInAMacroClosesThatLevel) {
    TempFolder cwd;
    // Version follows the unknown word, so its output would show that the macro had gone on.
    write_file(cwd.path() / "bad.mac", "zzz\nVersion\n");
    RunResult r = run_kalvor(cwd, "'bad.mac'\nExit\n");
    ASSERT_FALSE(r.timed_out);
    // An unknown word closes the macro but leaves the status at 0, unlike a macro file that cannot
    // be opened.
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(shows(lines_of(r.out), " ZZZ NOT A KEYWORD OF THIS MENU")) << r.out;
    EXPECT_FALSE(shows(lines_of(r.out), " Version : 7.2")) << r.out;
    const std::vector<std::string> log = lines_of(read_file(cwd.path() / "kv1.log"));
    EXPECT_EQ(count_containing(log, " Macro finishing: " + logged_name(cwd.path() / "bad.mac")), 1);
}

TEST(ConsoleProgram, AssessmentChoiceSuppressesMacroEvents) {
    TempFolder cwd;
    write_file(cwd.path() / "quiet.mac", ":inside\n");
    // Choosing Assessment first switches off the macro events in the log. The macro itself still
    // runs, as its "inside" line on the screen shows, and a single notice takes the place of the
    // executing and finishing lines.
    RunResult r = run_kalvor(cwd, "Assessment\n'quiet.mac'\nExit\n");
    ASSERT_FALSE(r.timed_out);
    EXPECT_TRUE(shows(lines_of(r.out), " inside")) << r.out;
    const std::vector<std::string> log = lines_of(read_file(cwd.path() / "kv1.log"));
    EXPECT_EQ(count_containing(log, " MACRO EXECUTE/TERMINATE LOG SUPPRESSED FOR ASSESSMENT MODULE"), 1);
    EXPECT_EQ(count_containing(log, " Macro executing: "), 0);
    EXPECT_EQ(count_containing(log, " Macro finishing: "), 0);
}
