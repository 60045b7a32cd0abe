/*
 * Compares the lines two text reports leave on the screen with exact expected text. The limits
 * report is checked by itself. The status list is run with no databases, then again after four
 * have been created and three of them altered, so one run covers a plain row, a skipped row and an
 * unreadable one. The rows come out in the order of creation, which ties each index below to a
 * database.
 */
#include <string>
#include <vector>

#include "database/create_database.h"
#include "database/database_files.h"
#include "database/database_test_support.h"
#include "database/utility_reports.h"

using namespace kv;
using kvdbtest::DatabaseFolder;

namespace {

// TEXT must not be longer than WIDTH: the subtraction is unsigned and would wrap to a huge count.
// "TESTDB" at width 15 gains 9 blanks.
std::string padded(const std::string& text, std::size_t width) { return text + std::string(width - text.size(), ' '); }

}  // namespace

TEST_F(DatabaseFolder, LimitsReport) {
    UTILIM();
    const std::vector<std::string> want = {
        "",
        "",
        std::string(20, ' ') + "K A L V O R    L I M I T S",
        " ",
        " " + padded("MAXIMUM NUMBER OF COMPONENTS", 50) + " =    50",
        " " + padded("MAXIMUM NUMBER OF PHASES", 50) + " =   750",
        " " + padded("MAXIMUM NUMBER OF SUBSTANCES IN VUVUZODEDI", 50) + " =  1500",
        " " + padded("MAXIMUM NUMBER OF SUBSTANCES IN ACCESS", 50) + " = 30000",
        " " + padded("MAXIMUM NUMBER OF STEPS IN VUVUZODEDI PLOTS", 50) + " =  1125",
        "",
        "",
    };
    EXPECT_EQ(screen_lines(), want);
}

TEST_F(DatabaseFolder, StatusListOfNewAndTitledDatabases) {
    WRITE_DATABASE_STATUS();
    const std::string heading =
        " Database List and Statistics (Columns: Name, Title, Index Size, Data, Substances, Index Saturation, "
        "Security)";
    EXPECT_EQ(screen_lines(), (std::vector<std::string>{"", heading, "", "", ""}));

    create_database("testdb", "", "", 0);
    create_database("marked", "secret", "(V7)|Steel data", 25);
    create_database("hidden", "", "x", 0);
    create_database("broken", "", "y", 0);
    ASSERT_EQ(available_databases().DATABASE_COUNT, 4);
    available_databases().DB(3).DB_NAME.blank();  // a row with a blank name is skipped
    // With its file cut to zero bytes the database stays in the list, so its row still shows name
    // and title.
    std::filesystem::resize_file(dir + "/broken.dbsx", 0);
    ASSERT_EQ(write_index_record(2, 3, std::string(1600, 'x')), 0);  // no blank: counts 500
    command_state().DEBUG_SWITCH = KV_TRUE;
    WRITE_DATABASE_STATUS();
    const std::vector<std::string> lines = screen_lines();
    // Three lines of heading, three rows (four databases less the blanked one) and two closing
    // blanks; the five lines of the first list are no longer among them.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1], heading);
    EXPECT_EQ(lines[3], " " + padded("TESTDB", 15) + std::string(80, ' ') +
                            " |     3 |      1 |      0 |   0 |  |  1600");
    // Records 4 and 5 of size 25 lie beyond the header's q + r - 1.
    EXPECT_EQ(lines[4], " " + padded("MARKED", 15) + padded("(V7)|Steel data", 80) +
                            " |     3 |      1 |      0 |   1 | PTCV |  1600");
    // Never the previous database's values for one that cannot be read.
    EXPECT_EQ(lines[5], " " + padded("BROKEN", 15) + padded("y", 80) + " | UNREADABLE");
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "");
}
