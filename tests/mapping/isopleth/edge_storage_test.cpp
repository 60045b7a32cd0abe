// The edge table kept in a ".str" file beside the results file: its name,
// the table written and read back, a missing file and counts or records
// that do not read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "frame/error_store.h"
#include "frame/record_check.h"
#include "interface/conditions.h"
#include "mapping/isopleth/edge_storage.h"
#include "mapping/isopleth/isopleth_test_support.h"

namespace kv::test {
namespace {

// Checks the edge table's text file by writing it, damaging it and reading it back. The fixture
// points the global results name into a temporary directory, so that the store and read routines
// and write_file all work on the same run1.str. The tests fill or mark the shared mapping state
// through m, run a store or a read, then compare the returned count, the table, the captured
// output and the error store.
class EdgeStorage : public IsoplethTest {
protected:
    // A reference to the shared state, not a copy: what a reset or a read changes shows here at
    // once.
    ISOPLETH_MAPPING& m = isopleth_mapping();
    std::filesystem::path dir_;

    void SetUp() override {
        IsoplethTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir_ = std::filesystem::temp_directory_path() / ("kv_edge_storage_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        results_name((dir_ / "run1.mpr").string());
    }
    void TearDown() override {
        // The conditions are global and outlive the fixture, so the name must not go on pointing
        // into the directory removed next.
        results_name("");
        std::filesystem::remove_all(dir_);
        IsoplethTest::TearDown();
    }
    static void results_name(const std::string& name) { calculation_conditions().RESULTS_FILE_NAME = name; }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // read opens the file; earlier contents are replaced.
    void write_file(const std::string& text) { std::ofstream(dir_ / "run1.str") << text; }
};

TEST_F(EdgeStorage, TheNameFollowsTheResultsFile) {
    // The name is cut at the first ".mpr", hence "a.mpr.mpr" gives "a.str". Without that ending
    // nothing is left before ".str", and an empty name falls back to "def.str".
    const std::pair<const char*, const char*> cases[] = {
        {"run1.mpr", "run1.str"}, {"", "def.str"}, {"out.txt", ".str"}, {".mpr", ".str"}, {"a.mpr.mpr", "a.str"}};
    for (const auto& [results, storage] : cases) {
        results_name(results);
        EXPECT_EQ(STORAGE_FILE_NAME().trimmed(), storage) << results;
    }
}

TEST_F(EdgeStorage, AStoredTableReadsBackEqual) {
    m.istmax = 2;
    for (int e = 1; e <= 2; ++e)
        for (int k = 1; k <= ISOPLETH_MAPPING::EDGE_ENTRY_POINTS; ++k)
            m.xst(std::size_t(e), std::size_t(k)) = m.yst(std::size_t(e), std::size_t(k)) = VOID_EDGE_POINT;
    m.izst(1) = 3, m.izst(2) = LIQUIDUS_BOUNDARY_PHASE;
    // Compared exactly after the round trip, so the text has to carry enough digits to restore
    // values such as 1/3 bit for bit. Slot 6 is the last one stored.
    m.xst(1, 1) = 0.123456789012345, m.yst(1, 1) = 0.0;
    m.xst(1, 2) = 1.0, m.yst(1, 2) = 0.75;
    m.xst(2, 6) = 1.0 / 3.0, m.yst(2, 6) = 1.0;
    // A copy by value, needed because the reset below empties the state m refers to.
    const ISOPLETH_MAPPING stored = m;
    NEWISOEDGES_STORE_FILE();
    reset_isopleth_mapping();
    std::int32_t count = -1;
    NEWISOEDGES_READ_FILE(count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(m.istmax, 0) << "the count goes to the argument only";
    for (int e = 1; e <= 2; ++e) {
        EXPECT_EQ(m.izst(std::size_t(e)), stored.izst(std::size_t(e)));
        for (int k = 1; k <= STORED_EDGE_SLOTS; ++k) {
            EXPECT_EQ(m.xst(std::size_t(e), std::size_t(k)), stored.xst(std::size_t(e), std::size_t(k))) << e << k;
            EXPECT_EQ(m.yst(std::size_t(e), std::size_t(k)), stored.yst(std::size_t(e), std::size_t(k))) << e << k;
        }
    }
    EXPECT_EQ(m.yst(1, 3), VOID_EDGE_POINT);
    // A shorter table written over it leaves nothing of the older one.
    m.istmax = 0;
    NEWISOEDGES_STORE_FILE();
    // Marked after the store and before the read: an older entry left in the file would overwrite
    // the 77.
    m.izst(1) = 77;
    NEWISOEDGES_READ_FILE(count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(m.izst(1), 77) << "count 0 changes no entry";
}

// The file keeps six points an entry: points in later slots (the inset
// scans of a triangle fill up to 25) are counted on the results unit.
TEST_F(EdgeStorage, PointsBeyondTheSixthSlotAreCounted) {
    m.istmax = 1;
    m.izst(1) = 2;
    // Slots 1, 7 and 30 hold points; only slot 1 is among the first six, which gives the 2
    // reported below.
    for (std::size_t k = 1; k <= ISOPLETH_MAPPING::EDGE_ENTRY_POINTS; ++k)
        m.xst(1, k) = m.yst(1, k) = k == 1 || k == 7 || k == 30 ? 0.5 : VOID_EDGE_POINT;
    captured([&] { NEWISOEDGES_STORE_FILE(); });
    EXPECT_NE(results_.find("***The file *.str keeps 6 points an entry: 2 not stored"), std::string::npos) << results_;
    std::int32_t count = -1;
    NEWISOEDGES_READ_FILE(count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(m.yst(1, 1), 0.5);
    // No reset comes between the store and the read, so the 0.5 put into slot 7 has been replaced
    // by the void mark.
    EXPECT_EQ(m.yst(1, 7), VOID_EDGE_POINT);
    m.yst(1, 7) = m.yst(1, 30) = VOID_EDGE_POINT;
    captured([&] { NEWISOEDGES_STORE_FILE(); });
    EXPECT_EQ(results_, "") << "six points or fewer: nothing to report";
}

TEST_F(EdgeStorage, FilesThatDoNotRead) {
    std::int32_t count = 5;
    captured([&] { NEWISOEDGES_READ_FILE(count); });
    EXPECT_EQ(count, 5) << "no file: the count stays";
    EXPECT_EQ(results_, "  ***FAILED TO OPEN FILE *.str\n") << "written list-directed";
    EXPECT_EQ(screen_, "  ***FAILED TO OPEN FILE *.str\n");

    // Empties the error store, so that the single entry expected below belongs to this read alone.
    INIT_ERROR();
    // One more than the largest count accepted, 750; unlike a missing file, this sets the count to
    // 0.
    write_file("751\n");
    captured([&] { NEWISOEDGES_READ_FILE(count); });
    EXPECT_EQ(count, 0);
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries()[0].first, EDGE_FILE_UNREADABLE);

    INIT_ERROR();
    // Record 1 is the count, 2 the first key, 3 to 8 its six points, 9 the second key; the
    // unreadable "x" is therefore in record 10.
    write_file("2\n4\n0.1 0.2\n0.1 0.2\n0.1 0.2\n0.1 0.2\n0.1 0.2\n0.1 0.2\n5\n0.3 x\n");
    captured([&] { NEWISOEDGES_READ_FILE(count); });
    EXPECT_EQ(count, 1) << "the entries read whole";
    EXPECT_EQ(m.izst(1), 4);
    EXPECT_EQ(entries().size(), 1u);
    EXPECT_NE(results_.find("run1.str is refused at record 10: a slot of an entry does not read"), std::string::npos)
        << results_;
    // The unit was closed: the file reads again.
    write_file("0\n");
    INIT_ERROR();
    NEWISOEDGES_READ_FILE(count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(entries().empty());
}

// A value no edge table holds refuses the file at its record, named with
// the file, in the error store and for the run's exit status; the entries
// before it are kept, nothing of the damaged one.
TEST_F(EdgeStorage, ValuesNoTableHoldsAreRefusedAtTheirRecord) {
    const std::string slot = "0.1 0.2\n", free_slot = "-1000.0 -1000.0\n";
    // With the count as record 1 this entry takes records 2 to 8, so the second entry has its key
    // at record 9 and its slots at 10 to 15. Its last slot shows that a pair of -1000.0 is
    // accepted as free.
    const std::string whole = "3\n" + slot + slot + slot + slot + slot + free_slot;  // an entry of phase 3
    struct Case {
        std::string second;  // the second entry
        const char* said;
    };
    // The key -999 passes, since that case is refused only at record 11, while 0 and -1 are
    // refused at once. A -1000.0 in one coordinate alone is no free slot but a point out of range.
    // A file that ends early is reported at its last record present, 11.
    const Case cases[] = {
        {"-999\n" + slot + "NaN 0.2\n" + slot + slot + slot + slot, "record 11: a border point is not a finite number"},
        {"2\n" + slot + slot + "0.5 1e300\n" + slot + slot + slot, "record 12: a border point 1.0E+300 is outside"},
        {"2\n" + slot + slot + slot + "1.5 0.5\n" + slot + slot, "record 13: a border point 1.5 is outside"},
        {"2\n" + slot + slot + slot + "-1000.0 0.5\n" + slot + slot, "record 13: a border point -1000.0 is outside"},
        {"0\n" + slot + slot + slot + slot + slot + slot, "record 9: the key of an entry 0 is no phase number"},
        {"-1\n" + slot + slot + slot + slot + slot + slot, "record 9: the key of an entry -1 is no phase number"},
        {"1e300\n" + slot + slot + slot + slot + slot + slot, "record 9: the key of an entry 1.0E+300 is outside"},
        {"2\n" + slot + slot, "record 11: the file ends before a slot of an entry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        INIT_ERROR();
        write_file("2\n" + whole + c.second);
        // The number of refused files runs on from case to case, so only its increase by one is
        // checked.
        const int refused = refused_file_count();
        std::int32_t count = -1;
        // In the slot cases the key has been read before the damage is met; the 77 survives only
        // if an entry reaches the table after all of it has read.
        m.izst(2) = 77;
        captured([&] { NEWISOEDGES_READ_FILE(count); });
        EXPECT_EQ(count, 1);
        EXPECT_EQ(m.izst(1), 3);
        EXPECT_EQ(m.izst(2), 77) << "nothing of the damaged entry";
        EXPECT_NE(screen_.find("run1.str is refused at " + std::string(c.said)), std::string::npos) << screen_;
        EXPECT_NE(results_.find(c.said), std::string::npos);
        ASSERT_EQ(entries().size(), 1u);
        EXPECT_EQ(entries()[0].first, EDGE_FILE_UNREADABLE);
        EXPECT_EQ(refused_file_count(), refused + 1);
    }
    // A count beyond the table: nothing read.
    write_file("-1\n");
    // Starts at a value other than 0, so the 0 below must come from the refusal.
    std::int32_t count = 5;
    captured([&] { NEWISOEDGES_READ_FILE(count); });
    EXPECT_EQ(count, 0);
    EXPECT_NE(screen_.find("run1.str is refused at record 1: the number of entries -1.0 is outside 0 to 750"),
              std::string::npos)
        << screen_;
}

}  // namespace
}  // namespace kv::test
