/*
 * Creates databases in a test folder and checks the bytes of the index file (.inxx) and the data
 * file (.dbsx), the shared table of open databases and the error code left behind. A success adds
 * a row to the table, so the layout tests close the databases before they read the files. A
 * failure must leave no new file and no new row. The last two tests make one file change after
 * another fail, and rebuild by hand what an interrupted creation leaves on the disk.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "database/create_database.h"
#include "database/database_files.h"
#include "database/database_test_support.h"
#include "database/utilities.h"
#include "platform/file_faults.h"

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
    // Offsets in the header record: record length at 0, first master record at 4, master record
    // count at 8, access word as an 8-byte real at 12, title in 80 characters at 20, the title's
    // NCRYPT value at 100 and the layout code at 108.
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
    // The data file gets two records for each unit of the initial size: 2 * 25 = 50 records of 72
    // bytes.
    EXPECT_EQ(slurp(dbs).size(), 50u * 72);
    // A data file without datasets starts with 0 and 1; the last test writes 1 and 3 here to stand
    // for one that has some.
    EXPECT_EQ(int_at(dbs, 72, 1, 0), 0);
    EXPECT_EQ(int_at(dbs, 72, 1, 4), 1);
    for (int r = 2; r <= 50; ++r) EXPECT_EQ(int_at(dbs, 72, r, 0), 0);
}

// Size 0 still gives a complete pair of files: 0 div 10 + 3 = 3 index records, and one data
// record, where twice the size would give none.
TEST_F(DatabaseFolder, CreationFromTheUtilityParametersWithSizeZero) {
    UTILITY_PARAMETERS& u = utility_module().PARAMETERS;
    u.DATABASE_NAME = "small";
    u.ACCESS_WORD = "secret";
    u.TITLE = "Small";
    u.INITIAL_SIZE = 0;
    CREATE_DATABASE();
    // The parameters are shared state. They are reset before the assertion, which would leave the
    // test on failure, so that the access word cannot reach a later creation.
    u = UTILITY_PARAMETERS{};
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    close_all_databases();
    EXPECT_EQ(slurp(dir + "/small.inxx").size(), 3u * 1600);
    EXPECT_EQ(slurp(dir + "/small.dbsx").size(), 72u);
    // The header holds the NCRYPT value of the access word, and no log line may show the word
    // itself.
    EXPECT_EQ(real_at(dir + "/small.inxx", 1600, 1, 12), NCRYPT("secret"));
    for (const std::string& line : log_lines()) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST_F(DatabaseFolder, CreationFailuresLeaveNothingBehind) {
    create_database("   ", "", "x", 0);
    EXPECT_EQ(command_state().ERROR_CODE, CREATE_NAME_BLANK);

    create_database("nofolder/x", "", "x", 0);
    EXPECT_EQ(command_state().ERROR_CODE, CREATE_CANNOT_CREATE);

    // One existing file is enough for a refusal, even an empty one, and the absent index is not
    // made beside it.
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

// The leading "DB-" is dropped from the file names and from the listed name, and the files land in
// the folder of the setting.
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
    // Starts at 7 so that the 1 has to come from the call.
    std::int32_t failed = 7;
    OPEN_DATABASE("late", failed, 0);
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(has(log_lines(), "; Database not opened : late (Maximum number of databases reached)"));
    // The counted rows have no files behind them, so the count is set back by hand.
    available_databases().DATABASE_COUNT = 0;
}

TEST_F(DatabaseFolder, ACreationThatFailsAtAnyChangeLeavesNoDatabase) {
    // The changes of one creation, and their order: both files complete and
    // on the disk, then the data file renamed into place, the index last.
    std::vector<std::string> events;
    record_file_events(&events);
    create_database("trial", "", "x", 10);
    record_file_events(nullptr);
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    std::vector<std::string> renames;
    for (const std::string& e : events)
        if (e.rfind("rename", 0) == 0 || e.rfind("sync", 0) == 0) renames.push_back(e);
    // With the index renamed last, an index under its final name means that the data file is
    // already in place. The folder sync between the renames keeps that order on the disk too.
    const std::vector<std::string> want = {"sync trial.inxx.kvnew", "sync trial.dbsx.kvnew",
                                           "rename trial.dbsx.kvnew -> trial.dbsx", "sync-folder .",
                                           "rename trial.inxx.kvnew -> trial.inxx", "sync-folder ."};
    EXPECT_EQ(renames, want);
    // Each number from 1 to this count must make a creation fail in the loop below, so syncs are
    // left out; the prefix test drops the folder syncs as well.
    const long changes = std::count_if(events.begin(), events.end(), [](const std::string& e) {
        return e.rfind("sync", 0) != 0;
    });
    const std::string made = slurp(dir + "/trial.inxx");

    for (long k = 1; k <= changes; ++k) {
        SCOPED_TRACE("change " + std::to_string(k) + " fails");
        set_file_fault(FileFaultMode::Fail, k);
        create_database("fresh", "", "x", 10);
        // Switched off before the checks, so that the fault cannot hit a later file change.
        set_file_fault(FileFaultMode::None, 0);
        EXPECT_EQ(command_state().ERROR_CODE, CREATE_CANNOT_CREATE);
        for (const char* f : {"fresh.inxx", "fresh.dbsx", "fresh.inxx.kvnew", "fresh.dbsx.kvnew"})
            EXPECT_FALSE(file_exists(dir + "/" + f)) << f;
        // The one row is "trial", which is still open.
        EXPECT_EQ(available_databases().DATABASE_COUNT, 1);
    }
    create_database("fresh", "", "x", 10);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    // The index holds no database name, so two databases with the same title, access word and size
    // have equal index files.
    EXPECT_EQ(slurp(dir + "/fresh.inxx"), made);
}

TEST_F(DatabaseFolder, AnUnfinishedCreationIsMadeAnewAndADataFileWithDatasetsIsKept) {
    create_database("model", "", "x", 0);
    close_all_databases();
    // What a creation killed between its two renames leaves: a data file
    // holding no dataset, and temporary files.
    spit(dir + "/fresh.dbsx", slurp(dir + "/model.dbsx"));
    // A leftover temporary file must not block the new creation, nor may its text end up in the
    // finished index.
    spit(dir + "/fresh.inxx.kvnew", "half");
    create_database("fresh", "", "x", 0);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(slurp(dir + "/fresh.inxx"), slurp(dir + "/model.inxx"));
    EXPECT_FALSE(file_exists(dir + "/fresh.inxx.kvnew"));

    // A data file with datasets is somebody's data: kept, nothing made.
    std::string data = slurp(dir + "/model.dbsx") + std::string(2 * DATA_RECORD_LENGTH, '\0');
    // The single record of "model" and two more make three, so the header goes from 0 and 1 to 1
    // and 3. That first number is what separates this file from the leftover above, which was
    // replaced.
    pack_int32(reinterpret_cast<unsigned char*>(data.data()), 1);
    pack_int32(reinterpret_cast<unsigned char*>(data.data()) + 4, 3);
    spit(dir + "/kept.dbsx", data);
    create_database("kept", "", "x", 0);
    EXPECT_EQ(command_state().ERROR_CODE, CREATE_FILES_EXIST);
    EXPECT_EQ(slurp(dir + "/kept.dbsx"), data);
    EXPECT_FALSE(file_exists(dir + "/kept.inxx"));
}
