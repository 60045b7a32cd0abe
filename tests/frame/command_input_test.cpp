/*
 * Drives the command reader from typed lines and macro files and checks the command, the screen
 * and the log it leaves behind. SGUINP joins records into one command, SGURST cuts tokens from a
 * text, and SGUKMT matches a word against keywords. They share the command state: the line with
 * its end and read position, the error code, and the stack of open macros with its floor. A test
 * usually queues keyboard records or opens macro files first, then reads and looks at that state.
 * Secrets are read by their own functions, and the tests check that they stay out of the log.
 */
#include "frame/command_input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/keywords.h"
#include "frame/unit_io.h"
#include "frame/folder_test_support.h"
#include "frame/reader_test_support.h"
#include "platform/standard_streams.h"
#include "plot/device_state.h"

namespace kv {
namespace {

using test::FreshFolder;
using test::ReaderTest;
using test::TEST_LOG_UNIT;
using test::lines_of;

// Cut at LINE_END and not trimmed, so blanks that belong to the command, such as those left by a
// continuation, count in the comparisons.
std::string command() {
    const COMMAND_STATE& cs = command_state();
    return std::string(cs.COMMAND_LINE.sub(1, static_cast<std::size_t>(cs.LINE_END)));
}

// ------------------------------------------------------------ tokeniser

TEST(Tokeniser, CasesWithTheReaderSeparators) {
    struct Case {
        const char* text;
        int position;
        const char* token;
        int length;
        int quoted;
        int code;
        int position_after;
    };
    // Positions are 1-based, and position_after lies one past the separator that ended the token.
    // In the first row the token fills 3 to 9 and "=" stands at 10, which gives 11. A token that
    // runs to the end counts as if a separator followed it: "1000" ends at 20 and gives 22.
    const Case cases[] = {
        {"  A(B, C)=2", 1, "A(B, C)", 7, 0, 0, 11},   // separators inside brackets are kept
        {"'x y'", 1, "x y", 3, 1, 0, 6},
        {"'abc", 1, "abc", 3, 1, 0, 6},               // no closing quote: the rest, position end + 2
        {"''", 1, "", 0, 1, 0, 3},
        {"ab '", 4, "", 0, 1, 2610, 5},               // opening quote as the last character
        {"    ", 1, "", 0, 0, 2610, 1},               // only separators: position unchanged
        {"Set Temperature=1000", 1, "Set", 3, 0, 0, 5},
        {"Set Temperature=1000", 5, "Temperature", 11, 0, 0, 17},
        {"Set Temperature=1000", 17, "1000", 4, 0, 0, 22},
        {"Set N(Fe,1)=2", 5, "N(Fe,1)", 7, 0, 0, 13},
        {"((a b) c) d", 1, "((a b)", 6, 0, 0, 8},    // one bracket level, no counting
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Values no call returns here, so the checks below see that SGURST() has set the results
        // itself.
        command_state().ERROR_CODE = -1;
        std::int32_t position = c.position, length = -1, quoted = -1;
        std::string token;
        const std::string text = c.text;
        SGURST(text, position, static_cast<std::int32_t>(text.size()), READER_SEPARATORS, token, 20, length,
               quoted);
        EXPECT_EQ(command_state().ERROR_CODE, c.code);
        EXPECT_EQ(position, c.position_after);
        EXPECT_EQ(quoted, c.quoted);
        EXPECT_EQ(length, c.length);
        // The token comes back padded with blanks to the width of 20 passed in, so it is trimmed
        // before the comparison.
        EXPECT_EQ(token.size(), 20u);
        EXPECT_EQ(trim_right(token), c.token);
    }
}

TEST(Tokeniser, TokenWiderThanTheCallersText) {
    std::int32_t position = 2, length = -1, quoted = -1;
    FText<4> token;
    SGURST(" abcde f", position, 8, READER_SEPARATORS, token, length, quoted);
    EXPECT_EQ(command_state().ERROR_CODE, TOKEN_TOO_LONG);
    EXPECT_EQ(position, 2);  // the token's first character
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(token.is_blank());

    position = 1;
    SGURST("'abcde'", position, 7, READER_SEPARATORS, token, length, quoted);
    EXPECT_EQ(command_state().ERROR_CODE, TOKEN_TOO_LONG);
    // For a quoted token the position is the character after the opening quote, not the quote
    // itself.
    EXPECT_EQ(position, 2);
}

TEST(Tokeniser, StepBackStopsAtTheStart) {
    reset_command_state();
    command_state().READ_POSITION = 5;
    // 5 - 4 = 1 is reached exactly; from 3 the same step would give -1 and is held at 1.
    SGURPT(4);
    EXPECT_EQ(command_state().READ_POSITION, 1);
    command_state().READ_POSITION = 3;
    SGURPT(4);
    EXPECT_EQ(command_state().READ_POSITION, 1);
}

// ------------------------------------------------------------ prompts

TEST_F(ReaderTest, PromptGetsAnExtraBlankAfterQuestionOrColon) {
    unit_capture_begin(SCREEN);
    OSCRLF("Name?   ");
    OSCRLF("KALVOR:");
    OSCRLF("Menu  ");
    // Three prompts in a row: a blank goes in front of each, trailing blanks are cut, and "?" and
    // ":" get one blank back. "Menu" ends without one.
    EXPECT_EQ(unit_capture_end(SCREEN), " Name?  KALVOR:  Menu");
}

// ------------------------------------------------------------ reading commands

TEST_F(ReaderTest, KeyboardRecordsAreLoggedTwiceEmptyOnesNot) {
    capture_screen_and_log();
    keyboard("Compute\n; note\n\n");
    SGUINP("KALVOR:");
    EXPECT_EQ(command(), "Compute");
    EXPECT_EQ(command_state().READ_POSITION, 1);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    SGUINP("KALVOR:");  // the comment is logged and skipped; the empty record returns at once
    EXPECT_EQ(command_state().LINE_END, 0);
    // The second call prompts once although it reads two records: skipping the comment does not
    // repeat the prompt.
    EXPECT_EQ(screen(), " KALVOR:  KALVOR: ");
    EXPECT_EQ(log(), ": Compute\nCompute\n: ; note\n; note\n");
}

TEST_F(ReaderTest, ContinuationJoinsRecordsAndDropsTheRestAfterTheMark) {
    capture_screen_and_log();
    keyboard("abc % def\n%\nghi\n");
    SGUINP("?");
    // Each continued record gives its part before the mark and one joining blank: "abc " and a
    // blank, nothing and a blank, then "ghi", so 4 + 1 + 0 + 1 + 3 = 9 characters.
    EXPECT_EQ(command(), "abc  " " " "ghi");
    EXPECT_EQ(command_state().LINE_END, 9);
    EXPECT_EQ(screen(), " ?  ?  ? ");  // the prompt, then one continuation prompt per continued record
}

TEST_F(ReaderTest, CommandOfExactly160CharactersIsAccepted) {
    const std::string first(100, 'a');
    const std::string second(59, 'b');  // 100 + blank + 59 = 160
    keyboard(first + "%\n" + second + "\n");
    unit_capture_begin(SCREEN);
    SGUINP("x");
    unit_capture_end(SCREEN);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(command_state().LINE_END, 160);
    EXPECT_EQ(command(), first + " " + second);
}

TEST_F(ReaderTest, OverLongCommandIsDroppedWholeWithItsContinuations) {
    const std::string first(100, 'a');
    const std::string second(60, 'b');  // one character too many
    // The second record is continued as well. Its continuation has to be read and dropped with it,
    // or "still dropped" would be taken for the next command.
    keyboard(first + "%\n" + second + " %\nstill dropped\nNext\n");
    unit_capture_begin(SCREEN);
    SGUINP("x");
    const std::string shown = unit_capture_end(SCREEN);
    EXPECT_EQ(command_state().ERROR_CODE, COMMAND_TOO_LONG);
    EXPECT_EQ(command_state().LINE_END, 0);
    EXPECT_NE(shown.find("ERROR - NO MESSAGE AVAILABLE"), std::string::npos);
    unit_capture_begin(SCREEN);
    SGUINP("x");
    unit_capture_end(SCREEN);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(command(), "Next");
}

// The records written for a command are read back as its words: on one
// record, or continued where one record would pass 128 characters; a
// command the reader cannot take whole gives no record.
TEST_F(ReaderTest, CommandRecordsAreReadBackAsTheirWords) {
    // 120 characters with the quotes; "DEFINE DATA " in front would make 132.
    const std::string name = "'" + std::string(118, 'n') + "'";  // a record with "DEFINE DATA" would pass 128
    // The third row needs three records, as the name fits neither behind "DEFINE DATA" nor in
    // front of "EXPERIMENT". In the last row 1 + 1 + 127 = 129 passes the limit by one.
    const struct {
        std::vector<std::string> words;
        std::size_t records;
    } cases[] = {
        {{"DEFINE", "DATA", "'a.mpi'", "!"}, 1},
        {{"DEFINE", "DATA", name, "!"}, 2},
        {{"DEFINE", "DATA", name, "EXPERIMENT", "'e.mac'", "!"}, 3},
        {{"A", std::string(127, 'w')}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.back());
        const std::vector<std::string> records = command_records(c.words);
        ASSERT_EQ(records.size(), c.records);
        std::string typed;
        for (const std::string& r : records) typed += r + "\n";
        keyboard(typed);
        unit_capture_begin(SCREEN);
        SGUINP("x");
        unit_capture_end(SCREEN);
        EXPECT_EQ(command_state().ERROR_CODE, 0);
        // Splitting at blanks hides how many the joining left between two words, and works because
        // none of the test words contains a blank.
        std::istringstream read(command());
        std::vector<std::string> words;
        for (std::string w; read >> w;) words.push_back(w);
        EXPECT_EQ(words, c.words);
    }
    // The reasons for a refusal: a word longer than a record, a "%" that would be read as the
    // continuation mark, and 100 + 1 + 100 characters, more than the 160 of a command.
    for (const std::vector<std::string>& refused :
         {std::vector<std::string>{std::string(129, 'w')}, std::vector<std::string>{"'50%'", "!"},
          std::vector<std::string>{std::string(100, 'a'), std::string(100, 'b')}})
        EXPECT_TRUE(command_records(refused).empty()) << refused.front();
}

TEST_F(ReaderTest, RecordLongerThan128CharactersIsTooLong) {
    // A record beyond the 128 characters read is too long by that limit,
    // though the command would fit in 160.
    keyboard(std::string(130, 'z') + "\nok\n");
    unit_capture_begin(SCREEN);
    SGUINP("x");
    unit_capture_end(SCREEN);
    EXPECT_EQ(command_state().ERROR_CODE, RECORD_TOO_LONG);
    EXPECT_EQ(command_state().LINE_END, 0);
    unit_capture_begin(SCREEN);
    SGUINP("x");
    unit_capture_end(SCREEN);
    // The two characters beyond the limit are not left over as a command of their own.
    EXPECT_EQ(command(), "ok");
}

TEST_F(ReaderTest, DisplayLinesShowOnlyInMacros) {
    const std::string path = write_file("show.mac", ":Hello there\n:\nList\n");
    capture_screen_and_log();
    open_macro(path);
    SGUINP("prompt");
    EXPECT_EQ(command(), "List");
    keyboard(":not shown\nDone\n");
    // Back to the keyboard, where the same kind of line is skipped without being shown.
    close_macro_level();
    SGUINP("prompt");
    EXPECT_EQ(command(), "Done");
    // The prompt appears once, for the keyboard: reading from the macro shows none. A lone ":"
    // gives a blank line.
    EXPECT_EQ(screen(), " Hello there\n  \n prompt");
}

TEST_F(ReaderTest, PauseWaitsForOneKeyboardRecordUnlessBatch) {
    const std::string path = write_file("pause.mac", "|\nNext\n");
    unit_capture_begin(SCREEN);
    open_macro(path);
    keyboard("typed\nafter\n");
    SGUINP("p");
    EXPECT_EQ(command(), "Next");
    SGUINP("p");  // end of the macro: the saved (empty) command comes back
    EXPECT_EQ(command_state().MACRO_UNIT, 0);
    SGUINP("p");
    EXPECT_EQ(command(), "after");  // "typed" went to the pause

    command_state().BATCH_MODE = KV_TRUE;
    open_macro(write_file("pause2.mac", "|\nNext\n"));
    keyboard("kept\n");
    SGUINP("p");
    EXPECT_EQ(command(), "Next");
    // Closed by hand, since reading past the end of the file would first bring back the saved
    // command.
    close_macro_level();
    SGUINP("p");
    unit_capture_end(SCREEN);
    // In batch mode the pause took no record, so the typed line is still there for the next
    // command.
    EXPECT_EQ(command(), "kept");
}

TEST_F(ReaderTest, EndOfTheOutermostMacroRestoresTheSavedCommand) {
    keyboard("mymac 1000 2000\n");
    unit_capture_begin(SCREEN);
    SGUINP("p");
    unit_capture_end(SCREEN);
    // Position 7 is the first character after "mymac ". The end of the macro must restore it with
    // the line, so that a reader goes on with 1000 and not with the name again.
    command_state().READ_POSITION = 7;  // a reader took "mymac"
    open_macro(write_file("m.mac", "half %\n"));
    SGUINP("p");  // the joined part is dropped at the outermost end
    EXPECT_EQ(command_state().MACRO_DEPTH, 0);
    EXPECT_EQ(command_state().MACRO_UNIT, 0);
    EXPECT_EQ(command_state().READ_POSITION, 7);
    EXPECT_EQ(command(), "mymac 1000 2000");
}

TEST_F(ReaderTest, InnerMacroEndContinuesTheJoinedCommandInTheOuterFile) {
    open_macro(write_file("outer.mac", "rest\n"));
    open_macro(write_file("inner.mac", "first %\n"));
    SGUINP("p");
    EXPECT_EQ(command_state().MACRO_DEPTH, 1);
    // "first " keeps its blank from before the mark and the joining adds another, hence two
    // blanks.
    EXPECT_EQ(command(), "first  rest");
}

TEST_F(ReaderTest, TheEndOfTheFloorLevelGivesAnEmptyCommandInsteadOfTheOuterInput) {
    COMMAND_STATE& cs = command_state();
    const int outer = open_macro(write_file("outer.mac", "outer line\n"));
    open_macro(write_file("floor.mac", "first\n"));
    open_macro(write_file("nested.mac", "nested\n"));
    // The second of the three open levels is the floor: the nested file above it may end and hand
    // over to it, but reading must not go on below it.
    cs.MACRO_FLOOR = 2;
    SGUINP("p");
    EXPECT_EQ(command(), "nested");
    SGUINP("p");  // a nested level's end goes on in the floor level
    EXPECT_EQ(command(), "first");
    // Counts the lines of the floor's own file; the line read from the nested file is not
    // included.
    EXPECT_EQ(macro_floor_line(), 1);
    EXPECT_FALSE(input_ended());
    SGUINP("p");
    EXPECT_EQ(cs.LINE_END, 0);
    EXPECT_TRUE(input_ended());
    EXPECT_EQ(cs.MACRO_DEPTH, 1);
    // The floor's file is closed and the outer one is current again, yet none of its lines is
    // handed out while the floor is set.
    EXPECT_EQ(cs.MACRO_UNIT, outer);
    EXPECT_EQ(macro_floor_line(), 1);  // the line count outlives its level
    // The floor holds until its owner gives it up: nothing more is read, by
    // any reader, however often it asks.
    for (int k = 0; k < 3; ++k) {
        SGUINP("p");
        EXPECT_EQ(cs.LINE_END, 0);
    }
    std::int32_t match = -1, bracketed = 0;
    FText<60> argument;
    // This word stands in the outer file, so a match would show that the reader had gone past the
    // floor.
    const std::vector<std::string> keys = {"outer"};
    SGUKMT("p", 0, KeywordList(keys), 1, 0, 0, match, bracketed, argument);
    EXPECT_EQ(match, 0);
    give_up_macro_floor();
    SGUINP("p");
    EXPECT_EQ(command(), "outer line");
}

TEST_F(ReaderTest, AWordRefusedInTheFloorLevelClosesItAndKeepsItsLine) {
    COMMAND_STATE& cs = command_state();
    open_macro(write_file("outer.mac", "outer line\n"));
    open_macro(write_file("floor.mac", "; a comment\nunknown word\nnever read\n"));
    // Takes the level open at this moment as the floor, so it has to follow the second
    // open_macro().
    set_macro_floor();
    std::int32_t match = -1, bracketed = 0;
    FText<60> argument;
    const std::vector<std::string> keys = {"known"};
    // The refused word closes the floor's file (no MACRO=CONTINUE): the
    // reader gets nothing, and the outer file's line is not read.
    SGUKMT("p", 0, KeywordList(keys), 1, 0, 0, match, bracketed, argument);
    EXPECT_EQ(match, 0);
    EXPECT_TRUE(input_ended());
    // The line number of the refused word in the floor's file; the comment line before it counts
    // too.
    EXPECT_EQ(cs.MACRO_FLOOR_REFUSAL, 2);
    EXPECT_EQ(cs.MACRO_DEPTH, 1);
    EXPECT_EQ(cs.LINE_END, 0);
    give_up_macro_floor();
    EXPECT_EQ(cs.MACRO_FLOOR_REFUSAL, 0);
    SGUINP("p");
    EXPECT_EQ(command(), "outer line");
}

// A held line of the floor's file is the whole input: neither the next
// record nor a refused word's closing of the level goes past it, and the
// release lets the file go on with its next line.
TEST_F(ReaderTest, AHeldLineOfTheFloorEndsTheInputUntilItIsReleased) {
    COMMAND_STATE& cs = command_state();
    open_macro(write_file("outer.mac", "outer line\n"));
    open_macro(write_file("floor.mac", "held one\nunknown\nlast\n"));
    set_macro_floor();
    SGUINP("p");
    EXPECT_EQ(command(), "held one");
    // From here the file counts as ended although two lines are left; the next SGUINP() gives an
    // empty command.
    hold_floor_line();
    SGUEBF();
    SGUINP("p");
    EXPECT_EQ(cs.LINE_END, 0);
    EXPECT_TRUE(input_ended());
    release_floor_line();
    EXPECT_FALSE(input_ended());
    SGUINP("p");
    EXPECT_EQ(command(), "unknown");
    // The read during the hold did not use up a line: the second line is still number 2.
    EXPECT_EQ(macro_floor_line(), 2);
    hold_floor_line();
    std::int32_t match = -1, bracketed = 0;
    FText<60> argument;
    const std::vector<std::string> keys = {"known"};
    unit_capture_begin(SCREEN);
    SGUKMT("p", 0, KeywordList(keys), 1, 0, 0, match, bracketed, argument);
    unit_capture_end(SCREEN);
    EXPECT_EQ(match, 0);
    // The refusal is recorded as it is without a hold, but the file is not closed, so "last" can
    // be read after the release.
    EXPECT_EQ(cs.MACRO_FLOOR_REFUSAL, 2);
    EXPECT_EQ(cs.MACRO_DEPTH, 2);  // the level stays open
    release_floor_line();
    SGUINP("p");
    EXPECT_EQ(command(), "last");
    SGUINP("p");
    EXPECT_TRUE(input_ended());
    EXPECT_EQ(cs.MACRO_DEPTH, 1);
    give_up_macro_floor();
    SGUINP("p");
    EXPECT_EQ(command(), "outer line");
}

TEST_F(ReaderTest, ClosingTheLastMacroStepsOutOneLevelAtATime) {
    const int outer = open_macro(write_file("outer.mac", "a\n"));
    open_macro(write_file("inner.mac", "b\n"));
    COMMAND_STATE& cs = command_state();
    // A command set by hand, to see that closing a level leaves the current line alone, unlike
    // reading to the end of the outermost macro.
    cs.COMMAND_LINE = "kept";
    cs.LINE_END = 4;
    KALVOR_CLOSE_LAST_MACRO();
    EXPECT_EQ(cs.MACRO_DEPTH, 1);
    EXPECT_EQ(cs.MACRO_UNIT, outer);
    KALVOR_CLOSE_LAST_MACRO();
    EXPECT_EQ(cs.MACRO_DEPTH, 0);
    EXPECT_EQ(cs.MACRO_UNIT, 0);
    EXPECT_EQ(command(), "kept");  // the saved command does not come back
    EXPECT_FALSE(unit_is_connected(outer));
    // With no macro open a further call changes nothing, and the depth does not fall below 0.
    KALVOR_CLOSE_LAST_MACRO();
    EXPECT_EQ(cs.MACRO_DEPTH, 0);
}

TEST_F(ReaderTest, OptionAndOperatingSystemRecords) {
    // A name in the current folder: a command line holds 80 characters,
    // wherever the temporary folder lies.
    FreshFolder here("kv_reader_run_");
    ASSERT_TRUE(here.entered());
    const std::string marker = "ran.txt";
    capture_screen_and_log();
    keyboard("[MODE=B\n$echo ran > '" + marker + "'\nGo\n");
    // One call works through the "[" and "$" records and returns with the first real command.
    SGUINP("p");
    EXPECT_EQ(command(), "Go");
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_TRUE(is_true(command_state().BATCH_MODE));  // the option line was applied
    const auto lines = lines_of(log());
    // Three lines each for the option and the system command, an event and the record twice, and
    // two for "Go". The first 16 characters of an event line are left out of the comparisons.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].substr(16), "Option command: MODE=B");
    EXPECT_EQ(lines[1], ": [MODE=B");
    EXPECT_EQ(lines[2], "[MODE=B");
    EXPECT_EQ(lines[3].substr(16), "Operating system command: echo ran > '" + marker + "'");
    EXPECT_EQ(lines[4], ": $echo ran > '" + marker + "'");
    EXPECT_EQ(lines[6], ": Go");
}

TEST_F(ReaderTest, TheAccessOutputValueIsKeptOutOfTheLog) {
    capture_screen_and_log();
    keyboard("[ACCESS_OUTPUT=7654321\nGo\n");
    SGUINP("p");
    EXPECT_EQ(command(), "Go");
    const std::string text = log();
    EXPECT_EQ(text.find("7654321"), std::string::npos) << text;
    const auto lines = lines_of(text);
    ASSERT_GE(lines.size(), 3u);
    // Eight stars for a value of seven digits, so the mark does not give its length away.
    EXPECT_EQ(lines[0].substr(16), "Option command: ACCESS_OUTPUT=********");
    EXPECT_EQ(lines[2], "[ACCESS_OUTPUT=********");
    screen();
}

TEST_F(ReaderTest, EditorRecordHandsTheNameOverAsOneArgument) {
    // With EDITOR=touch the "editor" creates the file: a name with a blank
    // and a ";" arrives whole, and no shell sees it.
    FreshFolder here("kv_reader_edit_");  // the name in the current folder, as above
    ASSERT_TRUE(here.entered());
    const char* saved = std::getenv("EDITOR");
    // Copied because setenv() may make the pointer from getenv() invalid; afterwards saved is
    // tested for null only.
    const std::string old = saved ? saved : "";
    setenv("EDITOR", "touch", 1);
    const std::string name = "my notes;x.txt";
    capture_screen_and_log();
    keyboard("$ed " + name + "\nGo\n");
    SGUINP("p");
    // Put back before the checks, so that later tests in this process see the caller's EDITOR, or
    // none if it was not set.
    if (saved) {
        setenv("EDITOR", old.c_str(), 1);
    } else {
        unsetenv("EDITOR");
    }
    EXPECT_EQ(command(), "Go");
    EXPECT_TRUE(std::filesystem::exists(name));
    EXPECT_EQ(lines_of(log())[0].substr(16), "Editing a file: " + name);
    screen();
}

TEST_F(ReaderTest, OptionRecordsInAMacroAreLoggedAsEventsOnly) {
    capture_screen_and_log();
    open_macro(write_file("opt.mac", "[PAGE=40\nGo\n"));
    log();  // drop the macro-start event
    // log() has ended the capture, so a new one is begun for the read.
    unit_capture_begin(TEST_LOG_UNIT);
    SGUINP("p");
    EXPECT_EQ(command(), "Go");
    const auto lines = lines_of(log());
    // The event is the whole log: neither the option record nor "Go" is echoed when it comes from
    // a macro.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(16), "Option command: PAGE=40");
    screen();
}

TEST_F(ReaderTest, FiveFailedKeyboardReadsEndTheRun) {
    // The block runs in a child process and the pattern is matched against its standard error,
    // which is why the message unit is turned to the error output.
    EXPECT_EXIT(
        {
            command_state().MESSAGE_UNIT = ERROR_OUTPUT;
            keyboard("");
            SGUINP("p");
        },
        ::testing::ExitedWithCode(END_OF_INPUT_EXIT_STATUS), "\\* KALVOR TERMINATION AT END OF FILE \\*");
}

TEST_F(ReaderTest, EndOfInputWritesItsLogEvent) {
    const std::string path = folder() + "end.log";
    EXPECT_EXIT(
        {
            int unit = 0;
            FILE_OPEN(unit, path, "SU");
            mod_trace().LOG_UNIT = unit;
            command_state().MESSAGE_UNIT = ERROR_OUTPUT;
            keyboard("");
            SGUINP("p");
        },
        ::testing::ExitedWithCode(END_OF_INPUT_EXIT_STATUS), "TERMINATION");
    // The child's memory is gone when it exits, so the log goes to a real file that the parent
    // reads afterwards.
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line.substr(16), "KALVOR terminates at end of file");
}

// ------------------------------------------------------------ secrets

TEST_F(ReaderTest, SecretFromTheKeyboardIsLoggedAsStars) {
    capture_screen_and_log();
    keyboard("open%$esame\n");
    std::string word;
    EXPECT_EQ(read_secret("PASSWORD =", word), 0);
    EXPECT_EQ(word, "open%$esame");  // taken as it stands: no continuation, no "$" command
    EXPECT_EQ(screen(), " PASSWORD =");
    EXPECT_EQ(log(), ": ********\n********\n");
}

TEST_F(ReaderTest, SecretInAMacroIsTheRecordOrAsksAtTheKeyboard) {
    capture_screen_and_log();
    // The stars are what the log writes in place of a secret. Met in a macro, such a record is not
    // taken as the secret but sends the question to the keyboard.
    open_macro(write_file("secret.mac", "; comment\nword1\n********\n"));
    keyboard("typed\n");
    std::string word;
    EXPECT_EQ(read_secret("PASSWORD =", word), 0);
    EXPECT_EQ(word, "word1");
    EXPECT_EQ(read_secret("PASSWORD =", word), 0);
    EXPECT_EQ(word, "typed");
    const std::string logged = log();
    EXPECT_EQ(logged.find("word1"), std::string::npos);
    EXPECT_EQ(logged.find("typed"), std::string::npos);
    // Shown once: the secret taken from the file needed no prompt.
    EXPECT_EQ(screen(), " PASSWORD =");
}

TEST_F(ReaderTest, SecretLoggedUnderTheCallersMarkOrTakenFromTheKeyboardAlone) {
    capture_screen_and_log();
    keyboard("first\nsecond\n");
    std::string word;
    EXPECT_EQ(read_secret("WORD =", word, 40, "'********'"), 0);
    EXPECT_EQ(word, "first");
    // Inside a macro the keyboard reader still reads the keyboard, and logs nothing.
    open_macro(write_file("m.mac", "not this\n"));
    EXPECT_EQ(read_keyboard_secret("WORD =", word), 0);
    EXPECT_EQ(word, "second");
    EXPECT_EQ(command_state().MACRO_DEPTH, 1);
    const std::string logged = log();
    // The first 24 characters are the two marked lines of the first secret; the ";" after them
    // begins the next log line, so nothing else was logged in between.
    EXPECT_EQ(logged.substr(0, 25), ": '********'\n'********'\n;");
    EXPECT_EQ(logged.find("second"), std::string::npos);
    EXPECT_EQ(screen(), " WORD = WORD =");
}

TEST_F(ReaderTest, ASecretTypedIntoATextWindowIsHidden) {
    // Stands in for a text window: it answers each read with the same line and records the order
    // in which echo is switched.
    struct Window final : StandardStreams {
        std::vector<bool> echo;
        void write_text(std::string_view, bool) override {}
        bool read_line(std::string& line) override {
            line = "hidden";
            return true;
        }
        void set_echo(bool on) override { echo.push_back(on); }
    } window;
    install_standard_streams(&window);
    capture_screen_and_log();
    std::string word;
    EXPECT_EQ(read_secret("PASSWORD =", word), 0);
    // Taken out before window goes out of scope, or the installed pointer would be left dangling.
    install_standard_streams(nullptr);
    EXPECT_EQ(word, "hidden");
    // Echo goes off for the typing and on again afterwards; without the second step later input
    // would stay invisible.
    EXPECT_EQ(window.echo, (std::vector<bool>{false, true}));
    EXPECT_EQ(screen(), " PASSWORD =\n");  // the Enter the window did not show
    EXPECT_EQ(log().find("hidden"), std::string::npos);
}

TEST_F(ReaderTest, SecretAtEndOfInputFails) {
    keyboard("");
    unit_capture_begin(SCREEN);
    std::string word = "x";
    // The end of input is returned to the caller here, whereas a command read ends the run. The
    // old content of word is cleared as well, so it cannot pass for a typed secret.
    EXPECT_EQ(read_secret("PASSWORD =", word), -1);
    unit_capture_end(SCREEN);
    EXPECT_TRUE(word.empty());
}

// ------------------------------------------------------------ Tektronix line

TEST_F(ReaderTest, PendingTektronixLineIsFlushedToTheScreenAndEmptied) {
    device_state().SCREEN_DEVICE = 0;
    device_state().HARDCOPY_DEVICE = 4;
    mod_graphics().PENDING_TEXT = "HELLO";
    mod_graphics().PENDING_LENGTH = 5;
    unit_capture_begin(SCREEN);
    EMTBUF();
    EXPECT_EQ(unit_capture_end(SCREEN), " HELLO");
    EXPECT_EQ(mod_graphics().PENDING_LENGTH, 0);
    // Emptied means that the whole field of 256 is filled with the character 0x16, not with
    // blanks, and the length is set to 0.
    EXPECT_EQ(mod_graphics().PENDING_TEXT.view(), std::string(256, '\x16'));
}

}  // namespace
}  // namespace kv
