#include <string>

#include "database/database_records.h"
#include "database/dataset_reading.h"
#include "load_test_support.h"

using namespace kv;

namespace {

class DatasetReading : public test::LoadTest {};

/// A format-0 load-file dataset of N ranges; range r has the coefficients r, 2r, 3r, 4r, its upper
/// limit 300 + 100 r and the transition enthalpy 10 r.
std::string heat_capacity_dataset(const std::string& name, int n) {
    std::string text = name + " E/J\n\n -1.5 2.5 3.5 " + std::to_string(n) + " SRC\n\n";
    for (int r = 1; r <= n; ++r)
        text += " " + std::to_string(r) + " " + std::to_string(2 * r) + " " + std::to_string(3 * r) + " " +
                std::to_string(4 * r) + " " + std::to_string(300 + 100 * r) + " " + std::to_string(10 * r) + "\n";
    return text;
}

}  // namespace

TEST_F(DatasetReading, HeatCapacityRangesFollowOneAnother) {
    const int db = new_database();
    load(heat_capacity_dataset("X<C>", 5) + heat_capacity_dataset("Y<C>", 2));
    SUBSTANCE_DATASETS s;
    s.COUNT = 3;
    s.RECORD(1) = 2;  // X: ranges 1 and 2, then 3 to 5 in the next record
    s.RECORD(2) = 4;  // Y
    s.RECORD(3) = 0;  // no data
    for (int c = 1; c <= 3; ++c) s.DATABASE(static_cast<std::size_t>(c)) = db;
    REDATA(s);
    EXPECT_EQ(s.H1(1), -1.5f);
    EXPECT_EQ(s.H2(1), 2.5f);
    EXPECT_EQ(s.H3(1), 3.5f);
    EXPECT_EQ(s.RANGE_COUNT(1), 5);
    EXPECT_EQ(s.TOP_TEMPERATURE(1), 800.0f);
    EXPECT_EQ(s.RANGE_START(2), 6);
    for (int r = 1; r <= 5; ++r) {
        SCOPED_TRACE(r);
        const std::size_t row = static_cast<std::size_t>(r);
        EXPECT_EQ(s.RANGES(row, 1), static_cast<float>(r));
        EXPECT_EQ(s.RANGES(row, 4), static_cast<float>(4 * r));
        EXPECT_EQ(s.RANGES(row, 5), static_cast<float>(300 + 100 * r));
        EXPECT_EQ(s.RANGES(row, 6), static_cast<float>(10 * r));
    }
    EXPECT_EQ(s.RANGE_COUNT(2), 2);
    EXPECT_EQ(s.RANGES(7, 3), 6.0f);  // Y's range 2
    EXPECT_EQ(s.TOP_TEMPERATURE(2), 500.0f);
    // No data: one range of zeros up to 298 K.
    EXPECT_EQ(s.RANGE_COUNT(3), 1);
    EXPECT_EQ(s.RANGE_START(3), 8);
    EXPECT_EQ(s.RANGES(8, 5), 298.0f);
    EXPECT_EQ(s.TOP_TEMPERATURE(3), 298.0f);
    EXPECT_EQ(s.RANGE_START(4), 9);
    EXPECT_EQ(dataset_buffer().H1, 298.15);
}

TEST_F(DatasetReading, RangesPastRow181AreNotRead) {
    const int db = new_database();
    load(heat_capacity_dataset("Z<C>", 10));
    // Eighteen datasets of ten ranges take rows 1 to 180; the next ones would pass row 181.
    SUBSTANCE_DATASETS s;
    s.COUNT = 20;
    for (int c = 1; c <= s.COUNT; ++c) {
        s.RECORD(static_cast<std::size_t>(c)) = 2;
        s.DATABASE(static_cast<std::size_t>(c)) = db;
    }
    REDATA(s);
    EXPECT_EQ(s.RANGE_COUNT(18), 10);
    EXPECT_EQ(s.RANGE_START(19), 181);
    EXPECT_EQ(s.RANGES(180, 5), 1300.0f);
    for (int c : {19, 20}) {
        SCOPED_TRACE(c);
        const std::size_t ci = static_cast<std::size_t>(c);
        EXPECT_EQ(s.RECORD(ci), 0);
        EXPECT_EQ(s.FORMAT(ci), 0);
        EXPECT_EQ(s.RANGE_COUNT(ci), 1);
        EXPECT_EQ(s.RANGES(static_cast<std::size_t>(s.RANGE_START(ci)), 5), 298.0f);
    }
    EXPECT_EQ(s.RANGE_START(21), 183);
}
