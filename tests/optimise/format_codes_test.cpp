// Format texts as character codes: the round trip, and the two listing
// formats of MFMT77, which the record writer must accept as they stand.
#include "optimise/format_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/record_format.h"

namespace kv {
namespace {

std::vector<int> codes_of(const std::string& text) {
    std::vector<int> codes(text.size(), -1);
    ENCDE(static_cast<int>(text.size()), text.data(), codes.data());
    return codes;
}

std::string text_of(const std::vector<int>& codes) {
    std::string text(codes.size(), '?');
    DECDE(static_cast<int>(codes.size()), codes.data(), text.data());
    return text;
}

TEST(FormatCodes, EncodeAndDecodeAreInverse) {
    const std::string text = "(1X,I5) \x01\xe9\xff";
    const std::vector<int> codes = codes_of(text);
    EXPECT_EQ(codes[0], '(');
    EXPECT_EQ(codes[7], ' ');
    EXPECT_EQ(codes[8], 1);
    EXPECT_EQ(codes[9], 0xe9);
    EXPECT_EQ(codes[10], 255);
    EXPECT_EQ(text_of(codes), text);
    int untouched = 7;
    ENCDE(0, "x", &untouched);
    EXPECT_EQ(untouched, 7);
}

TEST(FormatCodes, Mfmt77BuildsTheTwoListingFormats) {
    struct Case {
        std::string f, q, out1, out2;
    };
    const Case cases[] = {
        {"1PE12.5   ", "4X,1PD22.15,4X      ", "(1PE12.5   ,1X,3(1PE12.5   ))      ",
         "(2(4X,1PD22.15,4X      ),3X,L1)    "},
        {"1X,I5     ", "1X,F8.3,1X          ", "(1X,I5     ,1X,3(1X,I5     ))      ",
         "(2(1X,F8.3,1X          ),3X,L1)    "},
    };
    for (const Case& c : cases) {
        std::vector<int> out1(MFMT77_LENGTH, -1), out2(MFMT77_LENGTH, -1);
        MFMT77(codes_of(c.f).data(), codes_of(c.q).data(), out1.data(), out2.data());
        EXPECT_EQ(text_of(out1), c.out1);
        EXPECT_EQ(text_of(out2), c.out2);
        EXPECT_TRUE(layout_is_valid(text_of(out1)));
        EXPECT_TRUE(layout_is_valid(text_of(out2)));
    }
    // The built formats in use: an integer in 1X,I5, one blank, three more in
    // 1X,I5; two reals in 1X,F8.3,1X, three blanks and a logical.
    std::vector<int> out1(MFMT77_LENGTH), out2(MFMT77_LENGTH);
    MFMT77(codes_of("1X,I5     ").data(), codes_of("1X,F8.3,1X          ").data(), out1.data(),
           out2.data());
    EXPECT_EQ(write_record(text_of(out1), {1, 22, 333, 4444}), "     1     22   333  4444");
    EXPECT_EQ(write_record(text_of(out2), {1.5, -2.25, true}), "    1.500    -2.250    T");
}

}  // namespace
}  // namespace kv
