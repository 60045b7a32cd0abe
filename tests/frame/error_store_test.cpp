/*
 * Fills the error store through SET_ERROR and SET_WARNING, then checks its entries, the queries on
 * them and the report lines that WRITE_ERROR and LOG_ERROR print. The store, the message table and
 * the command state are global, so the fixture resets them around each test. Report tests begin a
 * capture on a unit before the call and end it afterwards to get the text. WRITE_ERROR empties the
 * store and sets ERROR_CODE to 0, while LOG_ERROR leaves both alone, so their order within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/messages.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "shell/layer_hooks.h"

using namespace kv;
using kv::test::lines_of;

namespace {

// Runs to the longer of the two lists, so a missing or surplus line shows up as <missing>.
// ASSERT_EQ leaves only this helper at the first difference; the calling test goes on.
void expect_lines(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    const std::size_t n = std::max(got.size(), want.size());
    for (std::size_t k = 0; k < n; ++k) {
        const std::string g = k < got.size() ? got[k] : "<missing>";
        const std::string w = k < want.size() ? want[k] : "<missing>";
        ASSERT_EQ(g, w) << "first differing line " << k + 1;
    }
}

// Indents of continued report lines. The lead "      1 Errors  : " is 18 characters wide, so
// WRITE_ERROR's framed report continues right under the text, and LOG_ERROR's three columns
// further in.
const std::string kBlanks18(18, ' ');
const std::string kBlanks21(21, ' ');

}  // namespace

class ErrorStore : public ::testing::Test {
protected:
    void SetUp() override {
        install_layer_hooks();  // the redundant-species warning names the species
        INIT_ERROR();
        COMMAND_STATE& cs = command_state();
        cs.ERROR_CODE = 0;
        cs.ABORT_FLAG.store(KV_FALSE);
        cs.SCREEN_OUTPUT_ON = KV_TRUE;
        cs.MESSAGE_UNIT = 6;
        message_table() = MESSAGE_TABLE{};
        MESSAGE_TABLE& mt = message_table();
        // Only codes 4711 and 7 have a message; any other code, such as 9 below, takes the
        // fallback with the code in it. The one-letter "M" keeps line lengths easy to count.
        mt.MESSAGE_COUNT = 2;
        mt.MESSAGE_CODE(1) = 4711;
        mt.MESSAGE_TEXT(1) = "Solver failed";
        mt.MESSAGE_CODE(2) = 7;
        mt.MESSAGE_TEXT(2) = "M";
    }
    void TearDown() override {
        unit_test_hooks_clear();
        message_table() = MESSAGE_TABLE{};
        reset_active_system();
        reset_calculation_conditions();
        INIT_ERROR();
        command_state().ABORT_FLAG.store(KV_FALSE);
    }
};

TEST_F(ErrorStore, RepeatsAreCountedInOneEntry) {
    for (int k = 0; k < 3; ++k) SET_ERROR(4711, "no convergence");
    EXPECT_EQ(error_store().ENTRY_COUNT, 1);
    EXPECT_EQ(error_store().ENTRY_REPEATS(1), 3);
    EXPECT_EQ(NUMBER_OF_ERRORS(), 3);
    SET_ERROR(4711, "no convergence at 900 K");  // other text: another entry
    EXPECT_EQ(error_store().ENTRY_COUNT, 2);
    // The x stands at position 215 (14 + 200 + 1), beyond the 160 characters kept, and the rest is
    // blank padding. Entry 1 therefore rises to 4, and with the other text the total is 5.
    SET_ERROR(4711, std::string("no convergence") + std::string(200, ' ') + "x");  // cut at 160: same text
    EXPECT_EQ(error_store().ENTRY_REPEATS(1), 4);
    EXPECT_EQ(NUMBER_OF_ERRORS(), 5);
}

TEST_F(ErrorStore, ErrorsAndWarningsOfOneCodeAreApart) {
    SET_ERROR(112, "T");
    SET_WARNING(112, "T");
    SET_WARNING(50, "only a warning");
    EXPECT_EQ(error_store().ENTRY_COUNT, 3);
    // A warning is stored under its negated code. TEST_ERROR(-112) is still false although such an
    // entry exists, and warnings do not add to NUMBER_OF_ERRORS.
    EXPECT_EQ(error_store().ENTRY_CODE(2), -112);
    EXPECT_EQ(TEST_ERROR(112), KV_TRUE);
    EXPECT_EQ(TEST_ERROR(50), KV_FALSE);
    EXPECT_EQ(TEST_ERROR(-112), KV_FALSE);
    EXPECT_EQ(NUMBER_OF_ERRORS(), 1);
}

TEST_F(ErrorStore, AFullStoreDropsEveryRecord) {
    for (int k = 1; k <= ERROR_STORE::MAX_ENTRIES; ++k) SET_ERROR(k, "e");
    EXPECT_EQ(error_store().ENTRY_COUNT, 2000);
    // Once the store is full even a repeat of a stored record is not counted, so entry 1 stays at
    // 1.
    SET_ERROR(1, "e");
    SET_ERROR(9999, "new");
    EXPECT_EQ(error_store().ENTRY_REPEATS(1), 1);
    EXPECT_EQ(error_store().ENTRY_COUNT, 2000);
}

TEST_F(ErrorStore, AbortFlagAndInterruptError) {
    EXPECT_EQ(TEST_ERROR(0), KV_FALSE);
    command_state().ABORT_FLAG.store(KV_TRUE);
    EXPECT_EQ(TEST_ERROR(0), KV_TRUE);  // with an empty store; the flag stays
    // USER_ABORT takes the flag down as it reports it, so the second call is false; TEST_ERROR(0)
    // only looks.
    EXPECT_EQ(USER_ABORT(), KV_TRUE);
    EXPECT_EQ(USER_ABORT(), KV_FALSE);

    // The flag is down by now, so the answers come from the entry alone. USER_ABORT clears that
    // entry in place: the count stays 1 with code 0 and 0 repeats, and such an entry no longer
    // satisfies TEST_ERROR(0).
    SET_ERROR(USER_INTERRUPT_CODE, "Calculation interrupted by user");
    EXPECT_EQ(TEST_ERROR(0), KV_TRUE);
    EXPECT_EQ(USER_ABORT(), KV_TRUE);
    EXPECT_EQ(error_store().ENTRY_COUNT, 1);
    EXPECT_EQ(error_store().ENTRY_CODE(1), 0);
    EXPECT_EQ(error_store().ENTRY_REPEATS(1), 0);
    EXPECT_EQ(USER_ABORT(), KV_FALSE);
    EXPECT_EQ(TEST_ERROR(0), KV_FALSE);
}

TEST_F(ErrorStore, ResetClearsOnlyTheFirstMatchInPlace) {
    SET_ERROR(5, "a");
    SET_ERROR(5, "b");
    // Entries keep their positions: the first match gets code 0 but keeps its text, and the second
    // entry of code 5 still counts. Resetting a code that is not stored changes nothing.
    RESET_ERROR(5);
    EXPECT_EQ(error_store().ENTRY_CODE(1), 0);
    EXPECT_EQ(error_store().ENTRY_TEXT(1), "a");
    EXPECT_EQ(error_store().ENTRY_CODE(2), 5);
    RESET_ERROR(77);
    EXPECT_EQ(error_store().ENTRY_COUNT, 2);
    EXPECT_EQ(NUMBER_OF_ERRORS(), 1);
}

TEST_F(ErrorStore, ZarnWarningNamesTheActiveSpecies) {
    active_system().NUMBER_OF_SPECIES = 1;
    active_system().SPECIES_NAME(1) = "FEO";
    SET_ZARN_WARNING(1);
    ASSERT_EQ(error_store().ENTRY_COUNT, 1);
    EXPECT_EQ(error_store().ENTRY_CODE(1), -110);
    // The text is 21 characters long, so 139 blanks fill it up to the fixed 160.
    EXPECT_EQ(error_store().ENTRY_TEXT(1).str(), "redundant species=FEO" + std::string(160 - 21, ' '));
}

TEST_F(ErrorStore, WriteErrorFramesTheCountedLinesAndEmptiesTheStore) {
    for (int k = 0; k < 3; ++k) SET_ERROR(4711, "no convergence");
    // Code 9 has no row in the message table; the report prints it without the minus sign of the
    // stored warning.
    SET_WARNING(9, "unknown code");
    command_state().ERROR_CODE = 33;
    unit_capture_begin(6);
    WRITE_ERROR();
    const std::vector<std::string> got = lines_of(unit_capture_end(6));
    const std::string lead(22, ' ');
    expect_lines(got, {
        lead + std::string(37, '*'),
        lead + "* WARNING/ERRORS HAVE BEEN DETECTED *",
        lead + std::string(37, '*'),
        "",
        "      3 Errors  : Solver failed no convergence",
        "      1 Warnings: ERROR (9) - NO MESSAGE AVAILABLE unknown code",
        "",
    });
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
}

TEST_F(ErrorStore, ALongReportTextRunsOnIndentedLines) {
    // "M" + blank + 128 characters: a report text of 130 characters.
    const std::string text = std::string(58, 'a') + std::string(60, 'b') + std::string(10, 'c');
    SET_ERROR(7, text);
    unit_capture_begin(5);
    LOG_ERROR(5);
    std::vector<std::string> got = lines_of(unit_capture_end(5));
    expect_lines(got, {
        "      1 Errors  : M " + std::string(58, 'a'),
        kBlanks21 + std::string(60, 'b'),
        kBlanks21 + std::string(10, 'c'),
        "",
    });
    EXPECT_EQ(error_store().ENTRY_COUNT, 1);  // LOG_ERROR keeps the store

    unit_capture_begin(6);
    WRITE_ERROR();
    got = lines_of(unit_capture_end(6));
    // Three frame lines, a blank, three text lines and the closing blank make 8. The assertion
    // must come before got[5] and got[6] are read.
    ASSERT_EQ(got.size(), 8u);
    EXPECT_EQ(got[5], kBlanks18 + std::string(60, 'b'));
    EXPECT_EQ(got[6], kBlanks18 + std::string(10, 'c'));
}

TEST_F(ErrorStore, ALongReportTextBreaksBetweenWords) {
    // The Pb-Sn binary run's warning broke "accurac / y" at 60 characters.
    struct Case {
        const char* message;
        std::string text;
        std::vector<std::string> lines;
    };
    // In the first case the line up to "also" has 55 characters; a blank and "using" would make
    // 61, over the limit of 60, so the break falls before "using".
    const Case cases[] = {
        {"VUVUZODEDI, STAGE 2 -", "  May not be usual accuracy, also using STAGE 2_ONLY or ROBUST_ is dangerous",
         {"VUVUZODEDI, STAGE 2 -   May not be usual accuracy, also", "using STAGE 2_ONLY or ROBUST_ is dangerous"}},
        // A word longer than a line is cut at 60 and goes on, the line before
        // it full: a text of 130 characters is three lines 60, 60 and 10.
        {"M", "words " + std::string(58, 'a') + " end", {"M words", std::string(58, 'a'), "end"}},
        {"M", std::string(128, 'x'), {"M " + std::string(58, 'x'), std::string(60, 'x'), std::string(10, 'x')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // LOG_ERROR keeps the store, so without this the report of a later case would also hold
        // the earlier warnings.
        INIT_ERROR();
        message_table().MESSAGE_TEXT(2) = c.message;
        SET_WARNING(7, c.text);
        unit_capture_begin(5);
        LOG_ERROR(5);
        std::vector<std::string> want;
        for (std::size_t k = 0; k < c.lines.size(); ++k)
            want.push_back(k == 0 ? "      1 Warnings: " + c.lines[0] : kBlanks21 + c.lines[k]);
        want.push_back("");
        expect_lines(lines_of(unit_capture_end(5)), want);
    }
}

TEST_F(ErrorStore, ClearedEntriesAreNotReported) {
    SET_ERROR(4711, "x");
    SET_ERROR(7, "y");
    // The cleared entry comes first, so the report has to skip it and still reach the second.
    RESET_ERROR(4711);
    command_state().ERROR_CODE = 21;
    unit_capture_begin(9);
    LOG_ERROR(9);
    expect_lines(lines_of(unit_capture_end(9)), {"      1 Errors  : M y", ""});
    EXPECT_EQ(command_state().ERROR_CODE, 21);  // kept
}

TEST_F(ErrorStore, EmptyStoreWritesNothing) {
    command_state().ERROR_CODE = 12;
    unit_capture_begin(6);
    unit_capture_begin(9);
    WRITE_ERROR();
    LOG_ERROR(9);
    EXPECT_EQ(unit_capture_end(6), "");
    EXPECT_EQ(unit_capture_end(9), "");
    // WRITE_ERROR resets the code even when there is nothing to report.
    EXPECT_EQ(command_state().ERROR_CODE, 0);
}

TEST_F(ErrorStore, WithoutScreenOutputTheReportGoesToTheResultsListing) {
    command_state().SCREEN_OUTPUT_ON = KV_FALSE;
    shared_units().RESULTS_UNIT = 31;
    SET_ERROR(4711, "no convergence");
    unit_capture_begin(6);
    unit_capture_begin(31);
    WRITE_ERROR();
    EXPECT_EQ(unit_capture_end(6), "");
    // The listing gets the plain form without the starred frame, and the store is emptied all the
    // same.
    expect_lines(lines_of(unit_capture_end(31)), {"      1 Errors  : Solver failed no convergence", ""});
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
}

TEST_F(ErrorStore, NoMessageLineGivesTheFallbackText) {
    // The row for 4711 remains but its text is blank. The fallback then replaces the whole report
    // text, "hidden" included, unlike a code without a row, which keeps its own text.
    message_table().MESSAGE_TEXT(1) = "";
    SET_ERROR(4711, "hidden");
    unit_capture_begin(9);
    LOG_ERROR(9);
    expect_lines(lines_of(unit_capture_end(9)), {"      1 Errors  : No message available", ""});
}
