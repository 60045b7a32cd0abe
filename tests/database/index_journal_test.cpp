// The rollback journal of index changes: a change that fails at any of its
// writes leaves the index as it was, a change cut short by a kill is rolled
// back when the database is opened (and the run log says so), a journal of a
// change still under way is left alone, and the data reach the disk before
// the index points at them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "database/index_journal.h"
#include "database_test_support.h"
#include "frame/run_log.h"
#include "index_test_support.h"
#include "platform/file_faults.h"
#include "platform/filesystem.h"

using namespace kv;
using kv::test::IndexTest;
using kvdbtest::TEST_LOG_UNIT;
namespace fs = std::filesystem;

namespace {

const char* const METALS[] = {"Al", "B", "Ba", "Be", "Ca", "Co", "Cr", "Cu", "Fe", "K", "Li", "Mg", "Mn", "Na", "Ni"};

class IndexJournal : public IndexTest, protected kvdbtest::TextHelpers {
protected:
    void SetUp() override {
        IndexTest::SetUp();
        mod_trace().LOG_UNIT = TEST_LOG_UNIT;
        unit_capture_begin(TEST_LOG_UNIT);
    }
    void TearDown() override {
        set_file_fault(FileFaultMode::None, 0);
        record_file_events(nullptr);
        unit_capture_end(TEST_LOG_UNIT);
        mod_trace().LOG_UNIT = 0;
        IndexTest::TearDown();
    }

    std::string index_file() const { return path("jr.inxx"); }
    std::string journal() const { return index_journal_name(index_file()); }

    /// A database "jr" of 160-byte index records holding SAVED, with several
    /// daughter records; the next save of NEXT splits one of them. Returns
    /// the database number (the files are then as before NEXT).
    int database_before_a_split(std::vector<std::string>& saved, std::string& next) {
        int db = make_database("jr", 160, {"/A)1<C0 0 0 298/"}, "/A/");
        for (int n = 1; n <= 3; ++n)
            for (const char* m : METALS) {
                const std::string text = std::string(m) + std::to_string(n) + "O";
                const std::string index_before = slurp(index_file()), data_before = slurp(path("jr.dbsx"));
                const int first_master = available_databases().DB(db).FIRST_MASTER_RECORD;
                EXPECT_EQ(save(text, db), INDEX_SAVE_OK) << text;
                if (available_databases().DB(db).FIRST_MASTER_RECORD > first_master && first_master >= 5) {
                    next = text;
                    close_all_databases();
                    spit(index_file(), index_before);
                    spit(path("jr.dbsx"), data_before);
                    return open("jr");
                }
                saved.push_back(text);
            }
        ADD_FAILURE() << "no split";
        return db;
    }

    /// Every one of SAVED is found in DB.
    void expect_found(const std::vector<std::string>& saved, int db) {
        lookup_.LOADED_DATABASE = 0;  // the master index as it is now
        for (const std::string& text : saved) {
            INDEX_REQUESTS r;
            EXPECT_EQ(lookup(text, db, r), LEVEL_MATCHED) << text;
        }
    }
};

TEST_F(IndexJournal, AChangeThatFailsAtAnyOfItsWritesLeavesTheIndexAsItWas) {
    std::vector<std::string> saved;
    std::string split;
    int db = database_before_a_split(saved, split);
    const std::string index_before = slurp(index_file()), data_before = slurp(path("jr.dbsx"));
    const int first_master = available_databases().DB(db).FIRST_MASTER_RECORD;

    // The file changes of the save that splits: data, journal, index, commit.
    std::vector<std::string> events;
    record_file_events(&events);
    ASSERT_EQ(save(split, db), INDEX_SAVE_OK);
    record_file_events(nullptr);
    const long changes = std::count_if(events.begin(), events.end(), [](const std::string& e) {
        return e.rfind("sync", 0) != 0;
    });
    ASSERT_GT(changes, 8);

    for (long k = 1; k <= changes; ++k) {
        SCOPED_TRACE("change " + std::to_string(k) + " fails");
        close_all_databases();
        spit(index_file(), index_before);
        spit(path("jr.dbsx"), data_before);
        db = open("jr");
        unit_capture_begin(SCREEN);
        set_file_fault(FileFaultMode::Fail, k);
        EXPECT_NE(save(split, db), INDEX_SAVE_OK);
        set_file_fault(FileFaultMode::None, 0);
        unit_capture_end(SCREEN);
        EXPECT_EQ(slurp(index_file()), index_before);
        EXPECT_FALSE(file_exists(journal()));
        EXPECT_FALSE(file_exists(journal() + ".tmp"));
        EXPECT_EQ(available_databases().DB(db).FIRST_MASTER_RECORD, first_master);
        expect_found(saved, db);
        // The save goes through once nothing fails.
        ASSERT_EQ(save(split, db), INDEX_SAVE_OK);
        saved.push_back(split);
        expect_found(saved, db);
        saved.pop_back();
    }
}

TEST_F(IndexJournal, AChangeCutShortIsRolledBackWhenTheDatabaseIsOpenedAndTheLogSaysSo) {
    std::vector<std::string> saved;
    std::string split;
    const int db = database_before_a_split(saved, split);
    const std::string index_before = slurp(index_file());
    const DATABASE_ENTRY e = available_databases().DB(db);
    const int records = static_cast<int>(index_before.size() / 160);

    // A change of the header, two records and one past the end; then the
    // run ends without its commit, as a kill leaves it.
    INDEX_CHANGE change;
    ASSERT_TRUE(begin_index_change(db, {1, 2, 3, records + 1}, change));
    EXPECT_TRUE(file_exists(journal()));
    EXPECT_EQ(write_index_record(db, 2, "/GARBLED"), UNIT_OK);
    EXPECT_EQ(write_index_record(db, 3, "/GARBLED"), UNIT_OK);
    EXPECT_EQ(write_index_record(db, records + 1, "/NEW/"), UNIT_OK);
    std::int32_t status = 0;
    FText<TITLE_WIDTH> title = "Index test";
    WRITE_INDEX_HEADER(e.INDEX_UNIT, e.FIRST_MASTER_RECORD + 1, 1, access_word_hash(default_access_word()), title,
                       NCRYPT(title.view()), status);
    ASSERT_EQ(status, HEADER_OK);
    close_file_descriptor(change.FD);
    close_all_databases();
    ASSERT_NE(slurp(index_file()), index_before);
    take(TEST_LOG_UNIT);

    const int again = open("jr");
    EXPECT_EQ(slurp(index_file()), index_before);
    EXPECT_FALSE(file_exists(journal()));
    EXPECT_EQ(available_databases().DB(again).FIRST_MASTER_RECORD, e.FIRST_MASTER_RECORD);
    EXPECT_TRUE(has(lines_of(take(TEST_LOG_UNIT)),
                    "; Database index restored : " + path("jr") + " (an unfinished change was rolled back)"));
    expect_found(saved, again);
    EXPECT_EQ(save(split, again), INDEX_SAVE_OK);
}

TEST_F(IndexJournal, AJournalThatIsNoneRefusesTheOpenAndOneOfAChangeUnderWayIsLeftAlone) {
    make_database("jr", 400, {"/A)1<C0 0 0 298/"}, "/A/");
    close_all_databases();
    const std::string index_before = slurp(index_file());
    std::int32_t failed = 0;

    // Not a journal (its check sums fail): the index is not used.
    spit(journal(), std::string(200, 'x'));
    take(TEST_LOG_UNIT);
    OPEN_DATABASE(path("jr"), failed, 0);
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(
        reports_not_opened(lines_of(take(TEST_LOG_UNIT)), path("jr"), "Database index journal cannot be read"));
    EXPECT_EQ(slurp(index_file()), index_before);
    fs::remove(journal());

    // A temporary journal left by a killed change never touched the index: deleted.
    spit(journal() + ".tmp", "partial");
    const int db = open("jr");
    EXPECT_FALSE(file_exists(journal() + ".tmp"));

    // While a change holds its journal, a second open leaves it alone.
    INDEX_CHANGE change;
    ASSERT_TRUE(begin_index_change(db, {2}, change));
    ASSERT_EQ(write_index_record(db, 2, "/A)1<C0 0 0 298/B)1<C0 0 0 298/"), UNIT_OK);
    take(TEST_LOG_UNIT);
    open("jr");
    EXPECT_TRUE(file_exists(journal()));
    const std::vector<std::string> log = lines_of(take(TEST_LOG_UNIT));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("; Database opened", 0), 0u) << log[0];
    // Nor is another change made meanwhile.
    INDEX_CHANGE second;
    EXPECT_FALSE(begin_index_change(db, {2}, second));
    EXPECT_TRUE(commit_index_change(change));
    EXPECT_FALSE(file_exists(journal()));
    EXPECT_EQ(index_record(db, 2), "/A)1<C0 0 0 298/B)1<C0 0 0 298/");
}

TEST_F(IndexJournal, TheDataAreOnTheDiskBeforeTheIndexPointsAtThem) {
    const int db = make_database("jr", 400, {"/A)1<C0 0 0 298/"}, "/A/");
    std::vector<std::string> events;
    record_file_events(&events);
    ASSERT_EQ(save("Cu2O", db), INDEX_SAVE_OK);
    record_file_events(nullptr);
    const std::string data = path("jr.dbsx"), index = index_file(), temporary = journal() + ".tmp";
    const std::vector<std::string> want = {
        "write " + data,  // the dataset's records
        "sync " + data,
        "write " + data,  // record 1
        "sync " + data,
        "create " + temporary,
        "write " + temporary,
        "sync " + temporary,
        "rename " + temporary + " -> " + journal(),
        "sync-folder " + folder_of(index),
        "write " + index,
        "sync " + index,
        "delete " + journal(),
        "sync-folder " + folder_of(index)};
    EXPECT_EQ(events, want);
}

}  // namespace
