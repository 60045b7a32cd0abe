/*
 * Runs the interactive record editor EDBASE on scripted keyboard answers, then checks both the
 * dialogue on the screen and the bytes of the index file. SetUp makes two databases per test, one
 * open and one behind an access word. The edit helper queues its answers before the call, since
 * EDBASE reads them as it asks, and record reads the result back from the disk, so a change that
 * stayed in memory would not pass.
 */
#include <string>
#include <vector>

#include "database/create_database.h"
#include "database/database_files.h"
#include "database/database_test_support.h"
#include "database/record_editor.h"
#include "frame/unit_io.h"

using namespace kv;

namespace {

class RecordEditor : public kvdbtest::DatabaseFolder {
protected:
    void SetUp() override {
        DatabaseFolder::SetUp();
        create_database("newdb", "", "Editable", 0);
        create_database("guarded", "secret", "Guarded", 0);
        ASSERT_EQ(command_state().ERROR_CODE, 0);
        screen_lines();
    }
    /// Runs the editor on the keyboard answers ANSWERS; the screen text.
    std::string edit(const std::string& answers) {
        unit_feed_input(KEYBOARD, answers);
        EDBASE();
        return take(SCREEN);
    }
    std::string record(const std::string& base, int r) {
        return record_bytes(dir + "/" + base + ".inxx", 1600, r, 0, 1600);
    }
};

}  // namespace

TEST_F(RecordEditor, ReplacesThePieceInPlace) {
    const std::string shown = edit("NEWDB\n3\n/A/\n/B/\n2\nA)1\nLONGER)1\n1\n");
    EXPECT_EQ(record("newdb", 3), "/B/" + std::string(1597, ' '));
    // The new piece is five characters longer than "A)1", so the tail moves right and the padding
    // shrinks: 21 characters of text and 1579 blanks still make 1600.
    EXPECT_EQ(record("newdb", 2), "/LONGER)1<C0 0 0 298/" + std::string(1579, ' '));
    EXPECT_NE(shown.find(" DATABASE NAME = "), std::string::npos);
    EXPECT_NE(shown.find(" 1600 3 1 Editable"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" 3 :/A/"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" ENTER SUBSTRING TO BE REPLACED : "), std::string::npos);
    EXPECT_NE(shown.find(" ENTER NEW SUBSTRING : "), std::string::npos);
    EXPECT_NE(shown.find("NEW SUBSTRING :  /B/ "), std::string::npos) << shown;
}

TEST_F(RecordEditor, RecordNumbersPiecesAndTheEndOfTheInput) {
    const std::string before = slurp(dir + "/newdb.inxx");
    // Record 1 (the header) and q + r = 4 end the dialogue.
    edit("NEWDB\n1\n3\n/A/\n/X/\n");
    edit("NEWDB\n4\n");
    // A piece that is not there is asked again; an empty piece goes back to the number.
    edit("NEWDB\n3\n/Q/\n\n3\n/A/\n\n\n/C/\n0\n");
    // The two empty lines after /A/ do not delete the piece; the next answer, /C/, replaces it.
    EXPECT_EQ(record("newdb", 3), "/C/" + std::string(1597, ' '));
    edit("NEWDB\n3\n/C/\n");  // the input ends while asking: nothing written
    EXPECT_EQ(record("newdb", 3), "/C/" + std::string(1597, ' '));
    EXPECT_EQ(slurp(dir + "/newdb.inxx").substr(0, 3200), before.substr(0, 3200));

    // What is pushed past the record length is lost.
    edit("NEWDB\n3\n/C/\n/" + std::string(1700, 'z') + "/\n0\n");
    // Three characters give way to 1702; the slash and the first 1599 letters fill the record, and
    // the closing slash drops off.
    EXPECT_EQ(record("newdb", 3), "/" + std::string(1599, 'z'));
}

TEST_F(RecordEditor, NamesAndAccessWords) {
    struct Case {
        const char* what;
        std::string answers;
        const char* message;
    };
    // The name created as "newdb" is listed as "NEWDB", and the comparison respects case.
    const Case cases[] = {
        {"another letter case", "newdb\n3\n", "DATABASE NOT ON CURRENT LIST"},
        {"no first word", " NEWDB\n3\n", "DATABASE NOT ON CURRENT LIST"},
        {"no access word", "GUARDED\n\n3\n", "ACCESS TO DATABASE INDEX NOT GRANTED"},
        {"a wrong access word", "GUARDED\nguess\n3\n", "ACCESS TO DATABASE INDEX NOT GRANTED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string shown = edit(c.answers);
        EXPECT_NE(shown.find(std::string(" ") + c.message + "\n"), std::string::npos) << shown;
        // A refusal must come before the record number is asked, so the 3 left in the input edits
        // nothing.
        EXPECT_EQ(shown.find("ENTER RECORD NUMBER"), std::string::npos) << shown;
    }
    const std::string shown = edit("GUARDED\nsecret\n3\n/A/\n/G/\n0\n");
    EXPECT_EQ(record("guarded", 3), "/G/" + std::string(1597, ' '));
    // The access word must be echoed neither on the screen nor in the log, even when it is
    // accepted.
    EXPECT_EQ(shown.find("secret"), std::string::npos);
    for (const std::string& line : log_lines()) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}
