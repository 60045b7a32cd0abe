#include <gtest/gtest.h>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

#include <string>
#include <string_view>

using namespace kv;

TEST(FixedText, AssignmentCutsOrPadsAndComparisonIgnoresTrailingBlanks) {
    FText<6> ph = "LIQUID_PHASE";
    EXPECT_EQ(ph.str(), "LIQUID");
    FText<10> shortname = "FCC";
    EXPECT_EQ(shortname.str(), "FCC       ");
    EXPECT_TRUE(shortname == "FCC  ");
    EXPECT_FALSE(shortname == " FCC");
    FText<3> other = "FCC";
    EXPECT_TRUE(shortname == other);
    EXPECT_EQ(shortname.length(), 3u);
    EXPECT_EQ(shortname.sub(2, 3), "CC");
    shortname.put(9, "XYZ");
    EXPECT_EQ(shortname.str(), "FCC     XY");
}

// Equality after trailing blanks are cut, against the trimmed texts
// compared directly, for every pair of a table of texts of different
// lengths, inner blanks and blank tails.
TEST(FixedText, SameTextIsTheTrimmedTextsEqual) {
    const std::string_view texts[] = {"", " ", "   ", "A", "A ", "A  ", " A", "A B", "A B ", "AB", "AB  ",
                                      "ABC", "A\tB", "A\t", "LIQUID", "LIQUID  ", "LIQUIDS", "LIQUI"};
    const auto trimmed = [](std::string_view s) {
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        return s;
    };
    for (const std::string_view a : texts)
        for (const std::string_view b : texts)
            EXPECT_EQ(same_text(a, b), trimmed(a) == trimmed(b)) << '"' << a << "\" \"" << b << '"';
    // Every place of the last non-blank in texts of up to 40 characters.
    for (std::size_t size = 0; size <= 40; ++size)
        for (std::size_t last = 0; last <= size; ++last) {
            std::string t(size, ' ');
            if (last > 0) t[last - 1] = 'X', t[0] = last > 1 ? 'Y' : 'X';
            EXPECT_EQ(trimmed_length(t), last) << size << " " << last;
        }
    EXPECT_TRUE(FText<80>("FCC_A1") == FText<20>("FCC_A1"));
    EXPECT_FALSE(FText<80>("FCC_A1#2") == FText<20>("FCC_A1"));
}

TEST(Arrays, OneBasedColumnMajor) {
    Array2<int, 3, 2> a;
    a(2, 1) = 5;
    a(1, 2) = 7;
    EXPECT_EQ(a.data()[1], 5);
    EXPECT_EQ(a.data()[3], 7);
    Array1<double, 4> v;
    v(4) = 1.5;
    EXPECT_EQ(v.data()[3], 1.5);
}
