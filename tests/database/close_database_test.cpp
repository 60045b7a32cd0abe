#include <string>

#include "database/close_database.h"
#include "database/create_database.h"
#include "database/database_files.h"
#include "database/database_test_support.h"
#include "frame/unit_io.h"

using namespace kv;
using kvdbtest::DatabaseFolder;

TEST_F(DatabaseFolder, ClosingADatabaseInTheMiddleMovesTheLaterOnesUp) {
    create_database("first", "", "Title one", 0);
    create_database("second", "", "Title two", 0);
    create_database("third", "", "Title three", 10);
    ASSERT_EQ(available_databases().DATABASE_COUNT, 3);
    const DATABASE_ENTRY before2 = available_databases().DB(2);
    const DATABASE_ENTRY before3 = available_databases().DB(3);

    for (int bad : {0, 4, -1}) {
        CLOSE_DATABASE(bad);
        EXPECT_EQ(available_databases().DATABASE_COUNT, 3);
    }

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
