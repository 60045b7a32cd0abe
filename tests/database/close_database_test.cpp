/*
 * Closes and queries databases held in one shared table, and checks that the table, the file units
 * and the number lookups still agree afterwards. Both tests create three databases, so closing
 * number 2 forces the third row to move. A database number is a position in the table, so after a
 * close the same number can name another database, while the units of a database that stays open
 * do not change.
 */
#include <string>

#include "database/close_database.h"
#include "database/create_database.h"
#include "database/database_files.h"
#include "database/database_test_support.h"
#include "frame/file_units.h"
#include "frame/unit_io.h"

using namespace kv;
using kvdbtest::DatabaseFolder;

TEST_F(DatabaseFolder, ClosingADatabaseInTheMiddleMovesTheLaterOnesUp) {
    create_database("first", "", "Title one", 0);
    create_database("second", "", "Title two", 0);
    create_database("third", "", "Title three", 10);
    ASSERT_EQ(available_databases().DATABASE_COUNT, 3);
    // Copies, not references: closing shifts the rows, and a reference to row 3 would then show
    // the emptied row.
    const DATABASE_ENTRY before2 = available_databases().DB(2);
    const DATABASE_ENTRY before3 = available_databases().DB(3);

    // With three databases open the valid numbers are 1 to 3, so these calls must leave the table
    // as it is.
    for (int bad : {0, 4, -1}) {
        CLOSE_DATABASE(bad);
        EXPECT_EQ(available_databases().DATABASE_COUNT, 3);
    }

    // A successful close must keep an error code set earlier; 77 is just a value to recognise.
    command_state().ERROR_CODE = 77;
    CLOSE_DATABASE(2);
    EXPECT_EQ(command_state().ERROR_CODE, 77);
    const AVAILABLE_DATABASES& t = available_databases();
    ASSERT_EQ(t.DATABASE_COUNT, 2);
    EXPECT_EQ(t.DB(1).DB_NAME, "FIRST");
    // The third keeps its own title, units and header copies under number 2.
    EXPECT_EQ(t.DB(2).DB_NAME, "THIRD");
    EXPECT_EQ(t.DB(2).DB_TITLE, "Title three");
    EXPECT_EQ(t.DB(2).INDEX_UNIT, before3.INDEX_UNIT);
    EXPECT_EQ(t.DB(2).DATA_UNIT, before3.DATA_UNIT);
    EXPECT_EQ(t.DB(2).MASTER_RECORD_COUNT, before3.MASTER_RECORD_COUNT);
    EXPECT_EQ(t.DB(3).DB_NAME, "");
    EXPECT_FALSE(unit_is_connected(before2.INDEX_UNIT));
    EXPECT_FALSE(unit_is_connected(before2.DATA_UNIT));
    std::string text;
    EXPECT_EQ(read_index_record(2, 2, text), 0);  // the moved row still reads its own index
    EXPECT_EQ(text.substr(0, 16), "/A)1<C0 0 0 298/");
}

TEST_F(DatabaseFolder, DatabaseNumbersAndInformationFollowTheTable) {
    create_database("first", "", "Title one", 0);
    create_database("second", "", "Title two", 0);
    create_database("third", "", "Title three", 10);
    AVAILABLE_DATABASES& t = available_databases();
    ASSERT_EQ(t.DATABASE_COUNT, 3);
    // Lengths of their own for the second and third database, as older-form
    // databases of other record lengths would have.
    t.DB(2).RECORD_LENGTH = 800;
    t.DB(3).RECORD_LENGTH = 2000;
    const DATABASE_ENTRY third = t.DB(3);

    for (int d = 1; d <= 3; ++d) {
        EXPECT_EQ(GET_DBASE_NUMBER(t.DB(d).INDEX_UNIT), d);
        EXPECT_EQ(GET_DBASE_NUMBER(t.DB(d).DATA_UNIT), d);
    }
    // A connected unit that belongs to no database gives 0, as does unit 0 itself.
    int other = 0;
    FILE_OPEN(other, "not-a-database.txt", "SU");
    EXPECT_EQ(GET_DBASE_NUMBER(other), 0);
    EXPECT_EQ(GET_DBASE_NUMBER(0), 0);

    CLOSE_DATABASE(2);
    std::int32_t index_unit = -1, data_unit = -1, length = -1;
    GET_DBASE_INFO(2, &index_unit, &data_unit, &length);
    EXPECT_EQ(index_unit, third.INDEX_UNIT);
    EXPECT_EQ(data_unit, third.DATA_UNIT);
    EXPECT_EQ(length, 2000);  // the third database's own length moved with it
    EXPECT_EQ(GET_DBASE_NUMBER(third.DATA_UNIT), 2);
    std::int32_t only_length = -1;
    GET_DBASE_INFO(1, nullptr, nullptr, &only_length);
    EXPECT_EQ(only_length, NEW_INDEX_RECORD_LENGTH);
    // Two databases are left, so 3 is now out of range. The first pass starts with the third
    // database's units and 2000 in the outputs, so values left untouched would not add up to 0.
    for (int bad : {0, 3, -1}) {
        GET_DBASE_INFO(bad, &index_unit, &data_unit, &length);
        EXPECT_EQ(index_unit + data_unit + length, 0) << bad;
    }
}
