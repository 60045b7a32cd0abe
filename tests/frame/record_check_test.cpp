#include "frame/record_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "frame/file_units.h"
#include "frame/unit_io.h"

using namespace kv;

namespace {

// Each check refuses with what was wrong; the first refusal is kept and
// every later check fails; the text names the file and the record.
TEST(RecordCheck, TheFirstRefusalNamesTheFileAndTheRecord) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { double v; bool finite, within, integer; };
    const Case cases[] = {{0.5, true, true, true},   {2.0, true, false, true},  {nan, false, false, false},
                          {1e300, true, false, false}, {3e9, true, false, false}, {-1.0, true, false, true},
                          {-std::numeric_limits<double>::infinity(), false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        RecordCheck a("a.nbr"), b("b.nbr"), i("i.nbr");
        EXPECT_EQ(a.finite(c.v, "x"), c.finite);
        EXPECT_EQ(b.within(c.v, 0.0, 1.0, "x"), c.within);
        std::int32_t n = 77;
        EXPECT_EQ(i.integer(c.v, -5, 5, n, "a count"), c.integer);
        EXPECT_EQ(n, c.integer ? static_cast<std::int32_t>(c.v) : 77);
    }
    RecordCheck check("lens.nbr");
    check.at(7);
    EXPECT_TRUE(check.within(0.5, 0.0, 1.0, "a fraction"));
    EXPECT_FALSE(check.within(1e300, 0.0, 1.0, "a fraction"));
    check.at(9);  // a refused check keeps its record
    EXPECT_FALSE(check.finite(1.0, "anything"));
    EXPECT_EQ(check.text(), " The file lens.nbr is refused at record 7: a fraction 1.0E+300 is outside 0.0 to 1.0");
    RecordCheck cut("cut.nbr");
    EXPECT_FALSE(cut.present(false, "its labels"));
    EXPECT_EQ(cut.why(), "the file ends before its labels");
}

// A record read from a unit is named by its last line; a read across lines
// is one record, a record of one line must hold all its values; the end of
// the file and text where a number belongs say so; fractions keep a slack
// of rounding only.
TEST(RecordCheck, RecordsAreReadAndNamedByTheirLastLine) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "kv_record_check.txt";
    std::ofstream(file) << " 1\n\n 2 3\n 4\n x\n";
    const auto opened = [&] {
        int unit = 0;
        FILE_OPEN(unit, file.string(), "SOR");
        EXPECT_GT(unit, 0);
        return unit;
    };
    int unit = opened();
    RecordCheck a("t.txt");
    double v[3] = {};
    EXPECT_TRUE(a.read(unit, {v[0]}, "the first"));
    EXPECT_EQ(a.record(), 1);
    EXPECT_TRUE(a.read(unit, {v[0], v[1], v[2]}, "three across lines"));  // the blank line passed over
    EXPECT_EQ(a.record(), 4);
    EXPECT_FALSE(a.read(unit, {v[0]}, "a number"));
    EXPECT_EQ(a.text(), " The file t.txt is refused at record 5: a number does not read");
    FILE_CLOSE(unit);
    unit = opened();
    RecordCheck b("t.txt");
    EXPECT_TRUE(b.read_line(unit, {v[0]}, "the first"));
    EXPECT_FALSE(b.read_line(unit, {v[0], v[1], v[2]}, "three on one line"));
    EXPECT_EQ(b.text(), " The file t.txt is refused at record 3: three on one line does not read");
    FILE_CLOSE(unit);
    unit = opened();
    RecordCheck c("t.txt");
    EXPECT_TRUE(c.read(unit, {v[0], v[1], v[2], v[0]}, "four"));
    EXPECT_FALSE(c.read(unit, {v[0]}, "the fifth") || c.read(unit, {v[0]}, "the sixth"));
    RecordCheck d("t.txt");
    EXPECT_FALSE(d.read(unit, {v[0]}, "the sixth"));
    EXPECT_EQ(d.why(), "the file ends before the sixth");
    FILE_CLOSE(unit);
    std::filesystem::remove(file);
    for (const auto& [x, is] : {std::pair{-1e-3, true}, {1.001, true}, {-0.0011, false}, {1.0011, false}}) {
        RecordCheck f("f");
        EXPECT_EQ(f.fraction(x, "a fraction"), is) << x;
    }
}

TEST(RecordCheck, AReportIsShownAndCounted) {
    const int before = refused_file_count();
    RecordCheck fine("fine.con");
    unit_capture_begin(SCREEN);
    fine.report();  // nothing while nothing is refused
    RecordCheck bad("bad.con");
    bad.at(3);
    bad.refuse("a value does not read");
    bad.report();
    EXPECT_EQ(unit_capture_end(SCREEN), " The file bad.con is refused at record 3: a value does not read\n");
    EXPECT_EQ(refused_file_count(), before + 1);
}

}  // namespace
