#include <gtest/gtest.h>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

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
