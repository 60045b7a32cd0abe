#include <string>

#include "database/create_database.h"
#include "database/database_files.h"
#include "database/database_test_support.h"
#include "database/utilities.h"

using namespace kv;
using kvdbtest::DatabaseFolder;

TEST_F(DatabaseFolder, NewDatabaseHasTheCreatedLayout) {
    create_database("newdb", "", "Test database", 25);
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    const AVAILABLE_DATABASES& t = available_databases();
    ASSERT_EQ(t.DATABASE_COUNT, 1);
    const DATABASE_ENTRY& e = t.DB(1);
    EXPECT_EQ(e.DB_NAME, "NEWDB");
    EXPECT_EQ(e.DB_TITLE, "Test database");
    EXPECT_EQ(e.RECORD_LENGTH, 1600);
    EXPECT_TRUE(is_true(e.NEW_FORM));
    EXPECT_EQ(e.FIRST_MASTER_RECORD, 3);
    EXPECT_EQ(e.MASTER_RECORD_COUNT, 1);
    EXPECT_EQ(e.LAYOUT_CODE, 1);
    EXPECT_EQ(e.OPEN_STATE, DATABASE_OPEN);
    close_all_databases();

    const std::string inx = dir + "/newdb.inxx";
    const std::string dbs = dir + "/newdb.dbsx";
    EXPECT_EQ(slurp(inx).size(), 5u * 1600);  // records 1 to 25 div 10 + 3
    EXPECT_EQ(int_at(inx, 1600, 1, 0), 1600);
    EXPECT_EQ(int_at(inx, 1600, 1, 4), 3);
    EXPECT_EQ(int_at(inx, 1600, 1, 8), 1);
    EXPECT_EQ(real_at(inx, 1600, 1, 12), 67890745288.0);  // the default access word
    EXPECT_EQ(record_bytes(inx, 1600, 1, 20, 80), "Test database" + std::string(67, ' '));
    EXPECT_EQ(real_at(inx, 1600, 1, 100), NCRYPT("Test database"));
    EXPECT_EQ(int_at(inx, 1600, 1, 108), 1);
    EXPECT_EQ(record_bytes(inx, 1600, 1, 112, 92),
              "## This is some padding text ##@@ and some more, just to see if it gets written correctly @@");
    EXPECT_EQ(record_bytes(inx, 1600, 2, 0, 1600), "/A)1<C0 0 0 298/" + std::string(1584, ' '));
    for (int r = 3; r <= 5; ++r) EXPECT_EQ(record_bytes(inx, 1600, r, 0, 1600), "/A/" + std::string(1597, ' '));
    EXPECT_EQ(slurp(dbs).size(), 50u * 72);
    EXPECT_EQ(int_at(dbs, 72, 1, 0), 0);
    EXPECT_EQ(int_at(dbs, 72, 1, 4), 1);
    for (int r = 2; r <= 50; ++r) EXPECT_EQ(int_at(dbs, 72, r, 0), 0);
}

TEST_F(DatabaseFolder, CreationFromTheUtilityParametersWithSizeZero) {
    UTILITY_PARAMETERS& u = utility_module().PARAMETERS;
    u.DATABASE_NAME = "small";
    u.ACCESS_WORD = "secret";
    u.TITLE = "Small";
    u.INITIAL_SIZE = 0;
    CREATE_DATABASE();
    u = UTILITY_PARAMETERS{};
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    close_all_databases();
    EXPECT_EQ(slurp(dir + "/small.inxx").size(), 3u * 1600);
    EXPECT_EQ(slurp(dir + "/small.dbsx").size(), 72u);
    EXPECT_EQ(real_at(dir + "/small.inxx", 1600, 1, 12), NCRYPT("secret"));
    for (const std::string& line : log_lines()) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST_F(DatabaseFolder, CreationFailuresLeaveNothingBehind) {
    create_database("   ", "", "x", 0);
    EXPECT_EQ(command_state().ERROR_CODE, CREATE_NAME_BLANK);

    create_database("nofolder/x", "", "x", 0);
    EXPECT_EQ(command_state().ERROR_CODE, CREATE_CANNOT_CREATE);

    spit(dir + "/taken.dbsx", "");
    create_database("taken", "", "x", 0);
    EXPECT_EQ(command_state().ERROR_CODE, CREATE_FILES_EXIST);
    EXPECT_FALSE(file_exists(dir + "/taken.inxx"));
    EXPECT_EQ(available_databases().DATABASE_COUNT, 0);

    // The name is cut to 15 characters before anything else.
    create_database("abcdefghijklmnopqrst", "", "x", 0);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_TRUE(file_exists(dir + "/abcdefghijklmno.inxx"));
    EXPECT_EQ(available_databases().DB(1).DB_NAME, "ABCDEFGHIJKLMNO");
}

TEST_F(DatabaseFolder, DatabaseFolderPrefixAndListedName) {
    std::filesystem::create_directory(dir + "/dbs");
    folder_settings().DATABASE_FOLDER = dir + "/dbs/";
    create_database("DB-steel", "", "", 0);
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_TRUE(file_exists(dir + "/dbs/steel.inxx"));
    EXPECT_TRUE(file_exists(dir + "/dbs/steel.dbsx"));
    EXPECT_EQ(available_databases().DB(1).DB_NAME, "STEEL");
}

TEST_F(DatabaseFolder, FullTableMakesNoFiles) {
    available_databases().DATABASE_COUNT = MAX_DATABASES;  // entries without files
    create_database("late", "", "x", 0);
    EXPECT_EQ(command_state().ERROR_CODE, CREATE_TABLE_FULL);
    EXPECT_EQ(available_databases().DATABASE_COUNT, MAX_DATABASES);
    EXPECT_FALSE(file_exists(dir + "/late.inxx"));
    EXPECT_FALSE(file_exists(dir + "/late.dbsx"));

    // A 101st open is refused before any file is touched; the count becomes 1.
    spit(dir + "/late.inxx", std::string(1600, ' '));
    std::int32_t failed = 7;
    OPEN_DATABASE("late", failed, 0);
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(has(log_lines(), "; Database not opened : late (Maximum number of databases reached)"));
    available_databases().DATABASE_COUNT = 0;
}
