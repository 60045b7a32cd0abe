/*
 * Checks the packing of numbers and text into fixed-length byte records and their transfer to a
 * direct-access unit. Offsets count bytes from 0, while record numbers on the unit start at 1. An
 * access that does not fit the record changes nothing and sets a flag that stays set until it is
 * cleared.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "frame/binary_record.h"
#include "frame/unit_io.h"

using namespace kv;
namespace fs = std::filesystem;

TEST(BinaryRecord, PacksLittleEndianBytesWhateverTheHost) {
    BinaryRecord r(24);
    r.put_int32(0, 1600);                 // 0x00000640
    r.put_int32(4, -2);                   // 0xFFFFFFFE
    r.put_float32(8, 1.0f);               // 0x3F800000
    r.put_float64(12, -2.0);              // 0xC000000000000000
    r.put_text(20, 4, "AB");
    const unsigned char want[24] = {0x40, 0x06, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0x80, 0x3F,
                                    0, 0, 0, 0, 0, 0, 0, 0xC0, 'A', 'B', ' ', ' '};
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.data()[i], want[i]);
    }
    EXPECT_EQ(r.get_int32(0), 1600);
    EXPECT_EQ(r.get_int32(4), -2);
    EXPECT_EQ(r.get_float32(8), 1.0f);
    EXPECT_EQ(r.get_float64(12), -2.0);
    EXPECT_EQ(r.get_text(20, 4), "AB  ");
    EXPECT_FALSE(r.bad_access());
}

TEST(BinaryRecord, ValuesSurviveARoundTrip) {
    const double doubles[] = {0.0, -0.0, 298.15, -1234567.0, 1e-310, 1.7976931348623157e308,
                              std::numeric_limits<double>::infinity()};
    BinaryRecord r(8);
    for (double d : doubles) {
        SCOPED_TRACE(d);
        r.put_float64(0, d);
        // The bits are compared because -0.0 == 0.0 holds, so a lost sign would go unnoticed.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(r.get_float64(0)), std::bit_cast<std::uint64_t>(d));
    }
    const std::int32_t ints[] = {0, 1, -1, 2147483647, -2147483647 - 1};
    for (std::int32_t i : ints) {
        SCOPED_TRACE(i);
        r.put_int32(3, i);  // unaligned offset
        EXPECT_EQ(r.get_int32(3), i);
    }
    r.put_float32(1, 3.5e-3f);
    EXPECT_EQ(r.get_float32(1), 3.5e-3f);
}

TEST(BinaryRecord, TextIsCutOrPaddedAndAccessOutsideTheRecordIsRefused) {
    BinaryRecord r(10);
    r.put_text(2, 5, "LIQUID");
    // The length is given because the text contains zero bytes, where a plain literal would end.
    EXPECT_EQ(r.get_text(0, 10), std::string("\0\0LIQUI\0\0\0", 10));
    EXPECT_FALSE(r.bad_access());
    r.put_float64(3, 1.0);  // bytes 3..10: one past the end
    EXPECT_TRUE(r.bad_access());
    EXPECT_EQ(r.get_text(0, 10), std::string("\0\0LIQUI\0\0\0", 10));
    r.clear_bad_access();
    // Bytes 8 to 11 of a 10-byte record: a refused number reads as 0 and a refused text as blanks.
    EXPECT_EQ(r.get_int32(8), 0);
    EXPECT_EQ(r.get_text(8, 5), "     ");
    EXPECT_TRUE(r.bad_access());
    r.clear_bad_access();
    // In 64 bits, adding the four bytes to this offset would wrap round to 2, which looks as if it
    // lay inside the record.
    EXPECT_EQ(r.get_int32(std::numeric_limits<std::size_t>::max() - 1), 0);  // no wrap-around
    EXPECT_TRUE(r.bad_access());
}

TEST(BinaryRecord, ReadsAndWritesRecordsOfADirectUnit) {
    std::string tmpl = (fs::temp_directory_path() / "kvbinrecXXXXXX").string();
    // mkdtemp() writes the final name into tmpl itself, so the path can be put together only
    // afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string path = tmpl + "/data.dbsx";
    UnitOpenRequest req;
    req.name = path;
    req.direct = true;
    req.record_length = 72;
    ASSERT_EQ(unit_open(40, req), 0);
    BinaryRecord head(72);
    head.put_int32(0, 0);
    head.put_int32(4, 1);
    BinaryRecord values(72);
    for (int k = 0; k < 9; ++k) values.put_float64(8 * static_cast<std::size_t>(k), k * 0.5);
    EXPECT_EQ(head.write(40, 1), 0);
    // Record 2 is skipped on purpose; the file still reaches 3 x 72 = 216 bytes.
    EXPECT_EQ(values.write(40, 3), 0);
    EXPECT_EQ(fs::file_size(path), 216u);

    BinaryRecord back(72);
    EXPECT_EQ(back.read(40, 3), 0);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(back.get_float64(8 * static_cast<std::size_t>(k)), k * 0.5);
    EXPECT_EQ(back.read(40, 2), 0);  // the gap reads as zero bytes
    EXPECT_EQ(back.get_float64(0), 0.0);
    EXPECT_EQ(back.read(40, 4), UNIT_END_OF_FILE);
    // A record shorter than the unit's 72 bytes takes the first bytes of the stored one.
    BinaryRecord first4(4);
    EXPECT_EQ(first4.read(40, 1), 0);
    EXPECT_EQ(first4.get_int32(0), 0);
    EXPECT_EQ(unit_close(40, false), 0);
    fs::remove_all(tmpl);
}
