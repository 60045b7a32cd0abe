#include <limits>
#include <string>
#include <vector>

#include "database/create_database.h"
#include "database/database_files.h"
#include "database/database_records.h"
#include "database/database_test_support.h"

using namespace kv;

namespace {

class DataRecords : public kvdbtest::DatabaseFolder {
protected:
    std::string dbs;

    void SetUp() override {
        DatabaseFolder::SetUp();
        dataset_buffer() = DATASET_BUFFER{};
        compact_dataset() = COMPACT_DATASET{};
        create_database("data", "", "Data", 0);
        ASSERT_EQ(command_state().ERROR_CODE, 0);
        dbs = dir + "/data.dbsx";
    }
    int data_unit() const { return available_databases().DB(1).DATA_UNIT; }
    /// Value k (from 1) of record R of the data file, read from the bytes.
    double value(int r, int k) {
        unit_flush(-1);
        return real_at(dbs, 72, r, 8 * (k - 1));
    }
    std::int32_t header(int offset) {
        unit_flush(-1);
        return int_at(dbs, 72, 1, offset);
    }
    /// One range of NTERM terms with coefficients 10, 20, ...; term i >= 7 has power i.
    static void one_range(int nterm, double limit) {
        DATASET_BUFFER& d = dataset_buffer();
        d.NRANGE = 1;
        d.H1 = 298.15;
        d.H2 = -1000.0;
        d.NTERM(1) = nterm;
        d.RANGE_START(1) = 1;
        for (int i = 1; i <= nterm; ++i) {
            d.SLOT(1, i) = i;  // read only for terms 7 on
            d.SLOT(2, i) = 10.0 * i;
        }
        d.SLOT(1, nterm + 1) = limit;
        d.RANGE_START(2) = nterm + 2;
    }
};

}  // namespace

TEST_F(DataRecords, SixTermRangeTakesTwoRecordsAndReadsBack) {
    one_range(6, 1000.0);
    std::int32_t first = 0;
    ASSERT_EQ(DATSAV(1, 1, first), DATASET_OK);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(header(0), 1);  // substances
    EXPECT_EQ(header(4), 3);  // 13 values: two records
    const double want[18] = {0, 1, 298.15, -1000, 6, 10, 20, 30, 40, 50, 60, 1000, 0, 0, 0, 0, 0, 0};
    for (int k = 1; k <= 18; ++k) EXPECT_EQ(value(2 + (k - 1) / 9, (k - 1) % 9 + 1), want[k - 1]) << k;

    dataset_buffer() = DATASET_BUFFER{};
    dataset_buffer().EXTRA(1) = 5.0;
    std::int32_t record = first;
    ASSERT_EQ(GGET(data_unit(), record, 1), DATASET_OK);
    EXPECT_EQ(record, 4);
    const DATASET_BUFFER& d = dataset_buffer();
    EXPECT_EQ(d.NRANGE, 1);
    EXPECT_EQ(d.H1, 298.15);
    EXPECT_EQ(d.H2, -1000.0);
    EXPECT_EQ(d.NTERM(1), 6);
    EXPECT_EQ(d.RANGE_START(2), 8);
    const double power[6] = {0, 1, -100, 2, 3, -1};
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(d.SLOT(1, i), power[i - 1]);
        EXPECT_EQ(d.SLOT(2, i), 10.0 * i);
    }
    EXPECT_EQ(d.SLOT(1, 7), 1000.0);
    EXPECT_EQ(d.EXTRA_CODE, 0);
    EXPECT_EQ(d.EXTRA(1), 0.0);
    EXPECT_EQ(d.GROUP_COUNT(1), 0);
}

TEST_F(DataRecords, FurtherTermsAndExtraCodes) {
    struct Case {
        int extra_code;
        int values_after_e;
    };
    const Case cases[] = {{1, 3}, {-12, 3}, {2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra_code);
        dataset_buffer() = DATASET_BUFFER{};
        one_range(8, 2000.0);
        DATASET_BUFFER& d = dataset_buffer();
        d.EXTRA_CODE = c.extra_code;
        for (int k = 1; k <= 3; ++k) d.EXTRA(k) = 100.0 + k;
        for (int k = 0; k < 3; ++k) d.SLOT(2, 10 + k) = 200.0 + k;  // the E < 0 list
        std::int32_t first = 0;
        ASSERT_EQ(DATSAV(1, 1, first), DATASET_OK);
        // 4 + 1 + 6 + 2 * 2 + 1 + 1 values, then those after E.
        const int values = 17 + c.values_after_e;
        EXPECT_EQ(header(4), first + (values + 8) / 9 - 1);
        EXPECT_EQ(value(first + 1, 3), 7.0);   // value 12: power of term 7
        EXPECT_EQ(value(first + 1, 4), 70.0);  // value 13: its coefficient
        EXPECT_EQ(value(first + 1, 8), c.extra_code);

        dataset_buffer() = DATASET_BUFFER{};
        d.EXTRA(1) = -5.0;
        std::int32_t record = first;
        ASSERT_EQ(GGET(data_unit(), record, 1), DATASET_OK);
        EXPECT_EQ(d.SLOT(1, 7), 7.0);
        EXPECT_EQ(d.SLOT(2, 8), 80.0);
        EXPECT_EQ(d.SLOT(1, 9), 2000.0);
        if (c.extra_code == 1) {
            EXPECT_EQ(d.EXTRA(3), 103.0);
        } else if (c.extra_code < 0) {
            EXPECT_EQ(d.EXTRA(1), -5.0);  // left as it was
            EXPECT_EQ(d.SLOT(2, 10), 200.0);
            EXPECT_EQ(d.SLOT(2, 12), 202.0);
        } else {
            EXPECT_EQ(d.EXTRA(1), 0.0);
        }
    }
}

TEST_F(DataRecords, GroupTailsByFormat) {
    // Format 5 with counts (2, 0, 1, 0 ...).
    one_range(1, 500.0);
    DATASET_BUFFER& d = dataset_buffer();
    d.GROUP_COUNT(1) = 2;
    d.GROUP_COUNT(3) = 1;
    d.GROUP_VALUES(1) = 1.5;
    d.GROUP_VALUES(2) = 2.5;
    d.GROUP_VALUES(3) = 3.5;
    std::int32_t first5 = 0;
    ASSERT_EQ(DATSAV(1, 5, first5), DATASET_OK);

    // Format 6: a value list and two subgroups.
    dataset_buffer() = DATASET_BUFFER{};
    one_range(1, 500.0);
    d.GROUP_COUNT(1) = 2;
    d.GROUP_COUNT(2) = -1;
    d.GROUP_VALUES(1) = 7.0;
    d.GROUP_VALUES(2) = 8.0;
    d.SUBGROUP_COUNT = 2;
    d.SUBGROUP(1, 1) = 11;
    d.SUBGROUP(2, 1) = 1;
    d.SUBGROUP(1, 2) = 12;
    d.SUBGROUP(2, 2) = 2;
    d.SUBGROUP_VALUES(1) = 0.1;
    d.SUBGROUP_VALUES(2) = 0.2;
    d.SUBGROUP_VALUES(3) = 0.3;
    std::int32_t first6 = 0;
    ASSERT_EQ(DATSAV(1, 6, first6), DATASET_OK);

    // Format 15 without values: nine zero counts.
    dataset_buffer() = DATASET_BUFFER{};
    one_range(1, 500.0);
    d.GROUP_COUNT(2) = -2;
    std::int32_t first15 = 0;
    ASSERT_EQ(DATSAV(1, 15, first15), DATASET_OK);
    EXPECT_EQ(header(0), 3);

    std::int32_t record = first5;
    dataset_buffer() = DATASET_BUFFER{};
    ASSERT_EQ(GGET(data_unit(), record, 5), DATASET_OK);
    EXPECT_EQ(record, first6);  // datasets are contiguous, each from a record boundary
    EXPECT_EQ(d.GROUP_COUNT(1), 2);
    EXPECT_EQ(d.GROUP_COUNT(2), 0);
    EXPECT_EQ(d.GROUP_COUNT(3), 1);
    EXPECT_EQ(d.GROUP_VALUES(1), 1.5);
    EXPECT_EQ(d.GROUP_VALUES(2), 2.5);
    EXPECT_EQ(d.GROUP_VALUES(3), 3.5);

    dataset_buffer() = DATASET_BUFFER{};
    ASSERT_EQ(GGET(data_unit(), record, 6), DATASET_OK);
    EXPECT_EQ(record, first15);
    EXPECT_EQ(d.GROUP_COUNT(1), 2);
    EXPECT_EQ(d.GROUP_VALUES(2), 8.0);
    EXPECT_EQ(d.SUBGROUP_COUNT, 2);
    EXPECT_EQ(d.SUBGROUP(1, 2), 12);
    EXPECT_EQ(d.SUBGROUP(2, 2), 2);
    EXPECT_EQ(d.SUBGROUP_VALUES(3), 0.3);

    dataset_buffer() = DATASET_BUFFER{};
    d.GROUP_COUNT(5) = 9;
    ASSERT_EQ(GGET(data_unit(), record, 15), DATASET_OK);
    for (int g = 1; g <= 9; ++g) EXPECT_EQ(d.GROUP_COUNT(g), 0) << g;
    EXPECT_EQ(value(first15, 7), 500.0);  // 4 + 1 + 1 + 1 + 1 values, then the nine zeros
    EXPECT_EQ(header(4), first15 + 1);
}

TEST_F(DataRecords, CompactDatasetRecordCounts) {
    struct Case {
        int n;
        int records;
    };
    const Case cases[] = {{2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        COMPACT_DATASET& cd = compact_dataset();
        cd = COMPACT_DATASET{};
        cd.C1 = 1.0f;
        cd.C2 = 2.0f;
        cd.C3 = 3.0f;
        cd.N = c.n;
        for (int col = 1; col <= c.n; ++col)
            for (int r = 1; r <= 6; ++r) cd.T(r, col) = static_cast<float>(10 * col + r);
        std::int32_t first = 0;
        ASSERT_EQ(DATSAV(1, 0, first), DATASET_OK);
        EXPECT_EQ(header(4), first + c.records - 1);
        unit_flush(-1);
        EXPECT_EQ(float_at(dbs, 72, first, 6 * 4), 1.0f);
        EXPECT_EQ(float_at(dbs, 72, first, 15 * 4), static_cast<float>(c.n));
        EXPECT_EQ(float_at(dbs, 72, first, (3 * 4 + 2) * 4), 25.0f);  // T(5, 2) in word 14
        if (c.n >= 4) {
            EXPECT_EQ(float_at(dbs, 72, first + 1, (3 * 5 + 1) * 4), 46.0f);  // T(6, 4)
        }

        cd = COMPACT_DATASET{};
        ASSERT_EQ(read_compact_dataset(data_unit(), first), DATASET_OK);
        EXPECT_EQ(cd.N, c.n);
        EXPECT_EQ(cd.C3, 3.0f);
        EXPECT_EQ(cd.T(5, c.n), static_cast<float>(10 * c.n + 5));
        EXPECT_EQ(cd.T(1, 1), 11.0f);
    }
}

TEST_F(DataRecords, SavingTwiceKeepsBothDatasets) {
    one_range(1, 400.0);
    std::int32_t a = 0, b = 0;
    ASSERT_EQ(DATSAV(1, 1, a), DATASET_OK);
    dataset_buffer().SLOT(2, 1) = 99.0;
    ASSERT_EQ(DATSAV(1, 1, b), DATASET_OK);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);  // 4 + 1 + 1 + 1 + 1 = 8 values: one record each
    EXPECT_EQ(header(0), 2);
    std::int32_t record = a;
    ASSERT_EQ(GGET(data_unit(), record, 1), DATASET_OK);
    EXPECT_EQ(dataset_buffer().SLOT(2, 1), 10.0);
}

TEST_F(DataRecords, UnreadableRecordIsReportedToTheCaller) {
    // A dataset whose second record is missing: the read stops there.
    BinaryRecord rec(72);
    const double values[9] = {0, 1, 298.15, 0, 6, 1, 2, 3, 4};
    for (int k = 0; k < 9; ++k) rec.put_float64(8 * k, values[k]);
    ASSERT_EQ(rec.write(data_unit(), 2), UNIT_OK);
    take(SCREEN);
    std::int32_t record = 2;
    EXPECT_EQ(GGET(data_unit(), record, 1), DATASET_READ_FAILED);
    EXPECT_EQ(record, 3);  // the record that failed is not passed over
    EXPECT_TRUE(has(screen_lines(), " DATABASE DATA FILE READ ERROR: RECORD LOCKED ?"));

    std::int32_t position = VALUES_PER_RECORD;
    double v = 0.0;
    record = 40;
    EXPECT_EQ(KV_GREAD(v, position, data_unit(), record), DATASET_READ_FAILED);
    EXPECT_EQ(record, 40);
    EXPECT_EQ(position, VALUES_PER_RECORD);
    EXPECT_EQ(v, UNDEFINED_MARK);
}

TEST_F(DataRecords, CountsBeyondTheCapacitiesAreRefused) {
    DATASET_BUFFER& d = dataset_buffer();
    d.NRANGE = MAX_DATASET_RANGES + 1;
    std::int32_t first = 0;
    EXPECT_EQ(DATSAV(1, 1, first), DATASET_TOO_LARGE);
    d.NRANGE = 1;
    d.NTERM(1) = MAX_DATASET_SLOTS;
    EXPECT_EQ(DATSAV(1, 1, first), DATASET_TOO_LARGE);
    d.NTERM(1) = 1;
    d.GROUP_COUNT(1) = MAX_GROUP_VALUES + 1;
    EXPECT_EQ(DATSAV(1, 5, first), DATASET_TOO_LARGE);
    compact_dataset().N = MAX_COMPACT_COLUMNS + 1;
    EXPECT_EQ(DATSAV(1, 0, first), DATASET_TOO_LARGE);
    EXPECT_EQ(DATSAV(2, 1, first), DATASET_NO_DATABASE);
    EXPECT_EQ(header(0), 0);
    EXPECT_EQ(header(4), 1);

    // A stored count beyond them is refused by the reader.
    BinaryRecord rec(72);
    rec.put_float64(8, 1.0e6);
    ASSERT_EQ(rec.write(data_unit(), 2), UNIT_OK);
    std::int32_t record = 2;
    EXPECT_EQ(GGET(data_unit(), record, 1), DATASET_TOO_LARGE);
}

TEST_F(DataRecords, FailedWritesRefuseTheDataset) {
    close_all_databases();
    std::int32_t failed = 0;
    OPEN_DATABASE("ro=" + dir + "/data", failed, 0);  // read-only
    ASSERT_EQ(failed, 0);
    take(SCREEN);
    one_range(1, 400.0);
    std::int32_t first = -1;
    EXPECT_EQ(DATSAV(1, 1, first), DATASET_WRITE_FAILED);
    EXPECT_EQ(first, 0);
    EXPECT_TRUE(has(screen_lines(), " DATABASE DATA FILE WRITE ERROR: RECORD LOCKED ?"));
    EXPECT_EQ(header(0), 0);
    EXPECT_EQ(header(4), 1);
    EXPECT_EQ(slurp(dbs).size(), 72u);
}

TEST_F(DataRecords, DamagedLastRecordRefusesTheDataset) {
    // Record 1 damaged after the open: no record in use (a dataset there
    // would overwrite it), counts that the next dataset would wrap, or more
    // substances than records.
    const std::int32_t big = std::numeric_limits<std::int32_t>::max();
    const std::int32_t headers[][2] = {{0, 0}, {0, -5}, {-1, 1}, {1, 1}, {big, 5}, {0, big}};
    for (const auto& h : headers) {
        SCOPED_TRACE(testing::Message() << h[0] << " " << h[1]);
        ASSERT_EQ(write_data_header(data_unit(), h[0], h[1]), DATASET_OK);
        take(SCREEN);
        one_range(1, 400.0);  // two records
        std::int32_t first = -1;
        EXPECT_EQ(DATSAV(1, 1, first), DATASET_READ_FAILED);
        EXPECT_EQ(first, 0);
        EXPECT_TRUE(has(screen_lines(), " DATABASE DATA FILE READ/WRITE ERROR: RECORD LOCKED ?"));
        EXPECT_EQ(header(0), h[0]);
        EXPECT_EQ(header(4), h[1]);
        EXPECT_EQ(slurp(dbs).size(), 72u);
    }
}
