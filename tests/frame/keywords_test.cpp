/*
 * Checks how typed words are matched against keyword lists, first with SGUMAT alone and then
 * through the readers SGUSND, SGUKMT and SGKMTX, which take the next word from keyboard text or
 * from an open macro file. Input is supplied with keyboard() or with write_file() and
 * open_macro(). Results come back through reference arguments and through the shared command
 * state, mainly ERROR_CODE, READ_POSITION and MACRO_DEPTH. That state carries over from one read
 * to the next, so the order of the calls within a test matters.
 */
#include "frame/keywords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/options.h"
#include "frame/reader_test_support.h"
#include "frame/unit_io.h"

namespace kv {
namespace {

using test::ReaderTest;

// Gathers what one SGUMAT call leaves behind. The token is both input and output, since the
// matcher changes it in place.
struct MatchResult {
    int code = 0;
    int match = 0;
    int bracketed = 0;
    std::string argument;
    std::string token;
    std::string shown;
};

// Runs the matcher on a copy of the token and catches what it prints. The error code is copied
// into the result because the next call overwrites the global one.
MatchResult match(const std::vector<std::string>& keys, const std::string& token) {
    MatchResult r;
    r.token = token;
    unit_capture_begin(SCREEN);
    SGUMAT(r.token, static_cast<std::int32_t>(token.size()), KeywordList(keys), static_cast<std::int32_t>(keys.size()),
           r.match, r.bracketed, r.argument);
    r.shown = unit_capture_end(SCREEN);
    r.code = command_state().ERROR_CODE;
    return r;
}

TEST_F(ReaderTest, MatcherAbbreviatesByParts) {
    const std::vector<std::string> keys = {"Set_Temperature", "Set_Pressure"};
    struct Case {
        const char* token;
        int code;
        int match;
    };
    // Token and keyword are split at underscores and compared part by part, where a token part may
    // be a shortened keyword part. "s_t" fits Set and Temperature, so it gives 1. A token may have
    // fewer parts than the keyword, which makes "s" fit both, but not more. "t" fails because it
    // is held against the first part, Set.
    const Case cases[] = {
        {"s_t", 0, 1},
        {"s_p", 0, 2},
        {"SET_TEMP", 0, 1},
        {"_p", 0, 2},                 // an empty key part stands for any part
        {"s", AMBIGUOUS_KEYWORD, 1},  // the first match is returned
        {"set", AMBIGUOUS_KEYWORD, 1},
        {"s_", AMBIGUOUS_KEYWORD, 1}, // a second part is needed, and both have one
        {"set_temperature_x", NO_KEYWORD_MATCHES, 0},
        {"s_t_", NO_KEYWORD_MATCHES, 0},  // an empty last part is a part too
        {"_", AMBIGUOUS_KEYWORD, 1},      // two empty parts: any two parts
        {"t", NO_KEYWORD_MATCHES, 0},
        {"abcdefghijklmnopqrstu", KEY_TOO_LONG, 0},  // 21 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        const MatchResult r = match(keys, c.token);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.match, c.match);
        EXPECT_EQ(r.bracketed, 0);
    }
}

TEST_F(ReaderTest, AmbiguousTokenListsTheCandidatesAndSkipsTheCommand) {
    // Stands for a command read up to position 3 of 30. After the ambiguous word the position is
    // 30 + 1 = 31, past the end, so the rest of the command is not read.
    command_state().LINE_END = 30;
    command_state().READ_POSITION = 3;
    const MatchResult r = match({"Set_Temperature", "#Secret_Setting", "Set_Pressure"}, "s");
    EXPECT_EQ(r.code, AMBIGUOUS_KEYWORD);
    EXPECT_EQ(r.token, "S");  // upper-cased in place
    EXPECT_EQ(command_state().READ_POSITION, 31);
    // No table loaded: the fallback text; the hidden keyword is not listed.
    EXPECT_EQ(r.shown, " SERROR - NO MESSAGE AVAILABLE\n Set_Temperature\n Set_Pressure\n\n");
}

TEST_F(ReaderTest, UnabbreviatableKeywordsAndExactMatches) {
    // A closing "!" means the keyword must be typed in full, so "lis" passes over List! and can
    // only be Lis_Other. Match numbers count from 1 in the order of the list.
    const std::vector<std::string> keys = {"List!", "Lis_Other", "Li"};
    EXPECT_EQ(match(keys, "list").match, 1);
    EXPECT_EQ(match(keys, "list").code, 0);
    EXPECT_EQ(match(keys, "lis").match, 2);   // List! is not abbreviated
    EXPECT_EQ(match(keys, "LI").match, 3);    // exact wins although Lis_Other would match too
    EXPECT_EQ(match({"List!"}, "l").code, NO_KEYWORD_MATCHES);
    EXPECT_EQ(match({"#Hidden"}, "hid").match, 1);  // hidden keywords can still be typed
}

TEST_F(ReaderTest, BracketedTokensMatchOnlyArgumentKeywords) {
    const std::vector<std::string> keys = {"Class", "Classify(*)"};
    // Only a keyword ending in "(*)" accepts an argument. The word before the bracket is
    // upper-cased in the token, but the argument keeps its letters, so Fe does not become FE.
    MatchResult r = match(keys, "Classify(Fe)");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.match, 2);
    EXPECT_EQ(r.bracketed, 1);
    EXPECT_EQ(r.argument, "Fe");
    EXPECT_EQ(r.token, "CLASSIFY(Fe)");

    // Class would fit "cl" as well but takes no argument, so the word is not ambiguous. The text
    // between the brackets is returned whole, comma included.
    r = match(keys, "cl(Cu,Ni)");
    EXPECT_EQ(r.match, 2);
    EXPECT_EQ(r.argument, "Cu,Ni");

    r = match({"Classify(*)"}, "Clas");  // a plain token abbreviates the first part
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.match, 1);
    // The match alone does not say whether an argument was typed; a caller has to look at
    // bracketed, which is 0 here.
    EXPECT_EQ(r.bracketed, 0);

    struct Case {
        const char* token;
        int code;
    };
    // The length limit applies to the word before the bracket, 21 characters in the fourth row.
    // "Class(Fe)" succeeds as a short form of Classify, although Class is in the list, because
    // only Classify takes an argument.
    const Case bad[] = {{"Classify(Fe", BAD_BRACKETED_ARGUMENT},
                        {"Classify()", BAD_BRACKETED_ARGUMENT},
                        {"(Fe)", TOKEN_BEGINS_WITH_BRACKET},
                        {"abcdefghijklmnopqrstu(x)", KEY_TOO_LONG},
                        {"Class(Fe)", 0}};
    for (const Case& c : bad) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(match(keys, c.token).code, c.code);
    }
}

// ------------------------------------------------------------ prompted readers

struct SndResult {
    // match starts at -1 because 0 is a real answer, "no keyword"; a reader that failed to set it
    // would otherwise go unnoticed.
    int match = -1, kind = -9, bracketed = 0;
    std::string text;
    double value = 0;
    FText<60> argument;
};

// Reads one word from where the last read stopped. The word is not an argument here: it comes from
// the global input, so a test has to supply that first.
SndResult read_snd(const std::vector<std::string>& keys) {
    SndResult r;
    SGUSND("p", 1, KeywordList(keys), static_cast<std::int32_t>(keys.size()), 0, 0, r.match, r.kind, r.text, r.value,
           r.bracketed, r.argument);
    return r;
}

TEST_F(ReaderTest, KeywordNumberOrTextReader) {
    const std::vector<std::string> keys = {"Set", "Compute"};
    unit_capture_begin(SCREEN);
    keyboard("1000 1/3 2*1.5 'ab c' comp 1/0 word\n");
    struct Case {
        int kind;
        int match;
        double value;
        const char* text;
    };
    // The rows follow the words of the line in order, one read each: 1/3 is a quotient, 2*1.5 a
    // product giving 3, and the quotes keep the blank in "ab c". The last row is for 1/0, which
    // comes back as a keyword with match 0, so the final word of the line is not reached.
    const Case cases[] = {{READ_NUMBER, 0, 1000.0, ""},      {READ_NUMBER, 0, 1.0 / 3.0, ""},
                          {READ_NUMBER, 0, 3.0, ""},         {READ_QUOTED_TEXT, 0, 0, "ab c"},
                          {READ_KEYWORD, 2, 0, ""},          {READ_KEYWORD, 0, 0, ""}};
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row++);
        const SndResult r = read_snd(keys);
        EXPECT_EQ(command_state().ERROR_CODE, 0);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.match, c.match);
        if (c.kind == READ_NUMBER) {
            EXPECT_DOUBLE_EQ(r.value, c.value);
        }
        if (c.kind == READ_QUOTED_TEXT) {
            EXPECT_EQ(r.text, c.text);
        }
    }
    // "1/0" is neither: the read position is left on it for the caller.
    EXPECT_EQ(command_state().COMMAND_LINE.sub(command_state().READ_POSITION, command_state().READ_POSITION + 2),
              "1/0");
    unit_capture_end(SCREEN);
}

TEST_F(ReaderTest, NotNumbers) {
    // A number may hold one operator with a number on each side. A missing side or a second
    // operator, as in 2*3/4, makes the word a keyword that matches nothing.
    for (const char* text : {"1/", "/2", "2*3/4", "2*", "abc"}) {
        SCOPED_TRACE(text);
        // An unmatched word stays unread, so without a reset the next round would begin with the
        // text of the last one. Position 1 at the end of a round shows that the word is still
        // waiting.
        reset_command_state();
        unit_capture_begin(SCREEN);
        keyboard(std::string(text) + "\n");
        const SndResult r = read_snd({"Set"});
        unit_capture_end(SCREEN);
        EXPECT_EQ(r.kind, READ_KEYWORD);
        EXPECT_EQ(r.match, 0);
        EXPECT_EQ(command_state().READ_POSITION, 1);
    }
}

TEST_F(ReaderTest, KeywordReaderReportsUnknownWordsAndReadsAgain) {
    unit_capture_begin(SCREEN);
    // The unknown word costs the whole line: "more" is dropped with it, and the reader takes "co"
    // from the next line, which gives Compute.
    keyboard("bogus more\nco\n");
    std::int32_t m = 0, b = 0;
    FText<60> arg;
    const std::vector<std::string> keys = {"Set", "Compute"};
    SGUKMT("p", 1, KeywordList(keys), 2, 0, 0, m, b, arg);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    const std::string shown = unit_capture_end(SCREEN);
    EXPECT_NE(shown.find(" BOGUSERROR - NO MESSAGE AVAILABLE\n"), std::string::npos) << shown;
}

TEST_F(ReaderTest, StarsInAMacroTakeTheValuesFromTheCommandThatOpenedIt) {
    unit_capture_begin(SCREEN);
    keyboard("mymac 1000 2000\n3000\n");
    SGUINP("p");
    // "mymac " takes six characters, so 7 is the place of the first value. The position must be
    // set before the macro opens, since the stars go on reading the command from there.
    command_state().READ_POSITION = 7;  // the macro's name was read
    open_macro(write_file("stars.mac", "********\n********\n********\n"));
    double values[3] = {};
    for (double& v : values) {
        const SndResult r = read_snd({"Set"});
        ASSERT_EQ(r.kind, READ_NUMBER);
        v = r.value;
    }
    unit_capture_end(SCREEN);
    EXPECT_EQ(values[0], 1000.0);
    EXPECT_EQ(values[1], 2000.0);
    EXPECT_EQ(values[2], 3000.0);  // the third prompted at the keyboard
    EXPECT_EQ(command_state().MACRO_DEPTH, 1);
}

TEST_F(ReaderTest, UnknownWordInAMacroClosesItUnlessMacroContinue) {
    const std::vector<std::string> keys = {"Set", "Compute"};
    std::int32_t m = 0, b = 0;
    FText<60> arg;
    unit_capture_begin(SCREEN);

    // The unknown word closes the macro, so its second line, Set, is not reached and Compute comes
    // from the keyboard.
    open_macro(write_file("a.mac", "bogus\nSet\n"));
    keyboard("Compute\n");
    SGUKMT("p", 1, KeywordList(keys), 2, 0, 0, m, b, arg);
    EXPECT_EQ(m, 2);  // the macro closed: the keyboard went on
    EXPECT_EQ(command_state().MACRO_DEPTH, 0);

    option_switches().MACRO_CONTINUE = KV_TRUE;
    open_macro(write_file("b.mac", "bogus\nSet\n"));
    SGUKMT("p", 1, KeywordList(keys), 2, 0, 0, m, b, arg);
    EXPECT_EQ(m, 1);  // one level and MACRO=CONTINUE: the macro goes on
    EXPECT_EQ(command_state().MACRO_DEPTH, 1);
    // The macro is still open after its second line. It is closed here so that the next two opens
    // make levels 1 and 2, not 2 and 3.
    close_macro_level();

    open_macro(write_file("outer.mac", "Compute\n"));
    // MACRO_CONTINUE is still set, but it does not keep a second level open. Reading goes on in
    // the outer macro, whose Compute gives 2, and not with Set in the inner one.
    open_macro(write_file("inner.mac", "bogus\nSet\n"));
    SGUKMT("p", 1, KeywordList(keys), 2, 0, 0, m, b, arg);
    EXPECT_EQ(m, 2);  // at level 2 the inner level closes
    EXPECT_EQ(command_state().MACRO_DEPTH, 1);
    unit_capture_end(SCREEN);
}

TEST_F(ReaderTest, SgkmtxReadsTheWordAgainAndReportsIt) {
    const std::vector<std::string> keys = {"Set", "Compute(*)"};
    std::int32_t m = 0, b = 0;
    FText<60> arg;
    unit_capture_begin(SCREEN);
    keyboard("comp(3) rest\nbogus more\n");
    SGKMTX("p", 2, KeywordList(keys), 2, 0, 0, m, b, arg);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(arg.trimmed_str(), "3");
    EXPECT_EQ(command_state().ERROR_CODE, 0);

    // Drops the unread "rest" of the first line, so the next read starts with "bogus".
    SGUEBF();
    SGKMTX("p", 2, KeywordList(keys), 2, 0, 0, m, b, arg);
    // Unlike SGUKMT, which asks again until a word fits, SGKMTX reports the word and returns with
    // match 0. Its caller has to test for that.
    EXPECT_EQ(m, 0);
    EXPECT_EQ(command_state().ERROR_CODE, 0);  // at the keyboard the code is cleared
    EXPECT_GT(command_state().READ_POSITION, command_state().LINE_END);  // the rest is skipped
    const std::string shown = unit_capture_end(SCREEN);
    EXPECT_NE(shown.find(" BOGUSERROR - NO MESSAGE AVAILABLE\n"), std::string::npos) << shown;

    // In a macro of two levels only the inner one closes, the code stays set.
    unit_capture_begin(SCREEN);
    open_macro(write_file("outer.mac", "Set\n"));
    open_macro(write_file("inner.mac", "bogus\nSet\n"));
    SGKMTX("p", 2, KeywordList(keys), 2, 0, 0, m, b, arg);
    unit_capture_end(SCREEN);
    EXPECT_EQ(m, 0);
    // Inside a macro the code is kept, so a caller can still see that the command failed after the
    // inner level has closed.
    EXPECT_EQ(command_state().ERROR_CODE, NO_KEYWORD_MATCHES);
    EXPECT_EQ(command_state().MACRO_DEPTH, 1);
}

TEST_F(ReaderTest, MacroEntryTypedAtTheKeyboardRunsItsFile) {
    // A macro entry is run as a file of the same name in this folder. RUNME has such a file and
    // MISSING has none.
    folder_settings().PREFIX_FOLDER = folder();
    write_file("RUNME", "Set\n");
    const std::vector<std::string> keys = {"Compute", "Set", "RUNME", "MISSING"};
    std::int32_t m = 0, b = 0;
    FText<60> arg;
    unit_capture_begin(SCREEN);
    keyboard("runme\nmissing\nCompute\n");
    // The counts 2, 0 and 2 divide the list: the first two names are keywords, the last two macro
    // entries. "runme" opens its file, and the match returned is that of the first keyword read
    // from it.
    SGUKMT("p", 1, KeywordList(keys), 2, 0, 2, m, b, arg);
    EXPECT_EQ(m, 2);  // "Set" came from the macro file
    EXPECT_EQ(command_state().MACRO_DEPTH, 1);
    SGUKMT("p", 1, KeywordList(keys), 2, 0, 2, m, b, arg);  // macro ends, then the keyboard: missing, Compute
    EXPECT_EQ(m, 1);
    const std::string shown = unit_capture_end(SCREEN);
    EXPECT_NE(shown.find(" ERROR - NO MESSAGE AVAILABLE"), std::string::npos);  // 2619 for MISSING
    // The result is the place in the whole list, 3, and not the place among the macro entries.
    EXPECT_EQ(SGUMAC("RUNME", KeywordList(keys), 2, 0, 2), 3);
    EXPECT_EQ(SGUMAC("runme", KeywordList(keys), 2, 0, 2), 0);  // exact
    EXPECT_EQ(SGUMAC("Set", KeywordList(keys), 2, 0, 2), 0);    // keywords are no macro entries
}

TEST(MacroEntryLookup, ComparesTheFirstTwentyCharactersOfTheEntriesAfterBaseAndOffset) {
    const std::vector<std::string> keys = {"Compute", "Set", "ABCDEFGHIJKLMNOPQRSTUV", "Last   ", "Set"};
    struct Case {
        const char* word;
        std::int32_t k, s, m, index;
    };
    // The search covers m entries after the first k + s. With 2, 0 and 3 these are entries 3 to 5,
    // so "Set" is found at 5 and not at 2, and "Compute" at 1 is not found. The long word agrees
    // with entry 3 in the letters A to T, which are the 20 compared.
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTxyz", 2, 0, 3, 3},  // only the first 20 characters count
        {"Last", 2, 0, 3, 4},                     // trailing blanks do not
        {"Set", 2, 0, 3, 5},                      // entries before base + offset are passed over
        {"Set", 1, 1, 0, 0},                      // no entries: 0
        {"Compute", 2, 0, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(SGUMAC(c.word, KeywordList(keys), c.k, c.s, c.m), c.index);
    }
}

}  // namespace
}  // namespace kv
