// Compositions to positions on the triangle and on the square of a
// reciprocal system, and back; the corner permutation.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/constants.h"
#include "plot/device_state.h"
#include "plot/triangle_frame.h"

using namespace kv;

namespace {

// The conversions read their settings from the global that mod_graphics() returns, so each test
// starts from a default MOD_GRAPHICS and puts one back afterwards; without that, a diagram type
// set here would carry over into later tests of the same run.
class TriangleCoordinates : public ::testing::Test {
protected:
    void SetUp() override { mod_graphics() = MOD_GRAPHICS{}; }
    void TearDown() override { mod_graphics() = MOD_GRAPHICS{}; }
    // Sets the four fields that choose shape and axes. Despite the name, the triangle results also
    // when TYPE is not a square type, and the other three settings then have no effect on the
    // expected values.
    static void square(double type, int option, int first, int second) {
        MOD_GRAPHICS& g = mod_graphics();
        g.DIAGRAM_TYPE = type;
        g.RECIPROCAL_AXIS_OPTION = option;
        g.FIRST_RECIPROCAL_COMPONENT = first;
        g.SECOND_RECIPROCAL_COMPONENT = second;
    }
};

// No diagram type is set, so this relies on the default state giving the triangle.
TEST_F(TriangleCoordinates, CornersAndCentroidOfTheTriangle) {
    // The equilateral triangle of side 100: height 50 sqrt(3) = 86.602540.
    struct Case {
        float x, y, X, Y;
    };
    // These follow X = 112 - 100 (x + y/2) and Y = 12 + 86.60254 y: at (1/3, 1/3), X = 112 - 50 =
    // 62 and Y = 12 + 28.867513.
    const Case cases[] = {{1.0f, 0.0f, 12.0f, 12.0f},
                          {0.0f, 0.0f, 112.0f, 12.0f},
                          {0.0f, 1.0f, 62.0f, 98.602540f},
                          {1.0f / 3.0f, 1.0f / 3.0f, 62.0f, 40.867513f},
                          {0.5f, 0.0f, 62.0f, 12.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // No expected position is negative, so an output left unwritten fails the comparison.
        float X = -1.0f, Y = -1.0f;
        CNVRT(c.x, c.y, X, Y);
        EXPECT_NEAR(X, c.X, 2e-5f);
        EXPECT_NEAR(Y, c.Y, 2e-5f);
    }
}

TEST_F(TriangleCoordinates, TheInverseReturnsTheCompositionOnBothShapes) {
    const float points[][2] = {{0.2f, 0.3f}, {0.7f, 0.1f}, {0.05f, 0.9f}, {1.0f / 3.0f, 1.0f / 3.0f}, {0.0f, 0.0f}};
    for (const double type : {UNDEFINED_MARK, 5.0}) {
        // On the square, (0.2, 0.3) goes to X = 100 c3 = 50 and Y = 100 (c2 + c3) = 80; the way
        // back gets c1 as 1 - 0.8.
        square(type, 2, 2, 3);
        for (const auto& p : points) {
            SCOPED_TRACE(testing::Message() << type << ": " << p[0] << "," << p[1]);
            float X = 0.0f, Y = 0.0f, x = -1.0f, y = -1.0f;
            CNVRT(p[0], p[1], X, Y);
            CNREV(X, Y, x, y);
            EXPECT_NEAR(x, p[0], 1e-6f);
            EXPECT_NEAR(y, p[1], 1e-6f);
        }
    }
}

TEST_F(TriangleCoordinates, TheTypeTruncatedTowardZeroChoosesTheShape) {
    // (0.2, 0.3) on the square with components 1 and 2, option 1: X = 100 (1 - 0.2), Y = 100 (0.2 + 0.3).
    struct Case {
        double type;
        bool square;
    };
    // 3.7 and 2.99 tell truncation from rounding, which would give 4 and 3 and so swap their
    // shapes; -3.5 becomes -3, showing that the sign counts.
    const Case cases[] = {{3.7, true}, {3.0, true}, {5.2, true}, {UNDEFINED_MARK, false}, {4.0, false},
                          {2.0, false}, {-3.5, false}, {2.99, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        square(c.type, 1, 1, 2);
        float X = 0.0f, Y = 0.0f;
        CNVRT(0.2f, 0.3f, X, Y);
        if (c.square) {
            EXPECT_NEAR(X, 80.0f, 1e-4f);
            EXPECT_NEAR(Y, 50.0f, 1e-4f);
        } else {
            EXPECT_NEAR(X, 112.0f - 100.0f * 0.35f, 1e-4f);
            EXPECT_NEAR(Y, 12.0f + 86.60254f * 0.3f, 1e-4f);
        }
    }
}

TEST_F(TriangleCoordinates, SquareAxesFollowTheReciprocalSettings) {
    // c = (0.2, 0.3, 0.5). Option 1: X = 100 (1 - c_i); option 2: X = 100 c_j; Y = 100 (c_i + c_j).
    struct Case {
        int option, first, second;
        float X, Y;
    };
    // With components 3 and 1 and option 2, X = 100 c1 = 20 and Y = 100 (c3 + c1) = 70.
    const Case cases[] = {{1, 1, 2, 80.0f, 50.0f}, {2, 1, 2, 30.0f, 50.0f}, {1, 2, 3, 70.0f, 80.0f},
                          {2, 2, 3, 50.0f, 80.0f}, {2, 3, 1, 20.0f, 70.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.option << " " << c.first << c.second);
        square(3.0, c.option, c.first, c.second);
        float X = 0.0f, Y = 0.0f, x = 0.0f, y = 0.0f;
        CNVRT(0.2f, 0.3f, X, Y);
        EXPECT_NEAR(X, c.X, 1e-4f);
        EXPECT_NEAR(Y, c.Y, 1e-4f);
        // The inverse starts from the table's position, not from CNVRT's output, so matching
        // errors in the two cannot cancel out.
        CNREV(c.X, c.Y, x, y);
        EXPECT_NEAR(x, 0.2f, 1e-6f);
        EXPECT_NEAR(y, 0.3f, 1e-6f);
    }
    // Settings never made: the outputs stay as they were.
    square(3.0, 0, 0, 0);
    float X = 7.0f, Y = 8.0f, x = 0.1f, y = 0.2f;
    CNVRT(0.2f, 0.3f, X, Y);
    CNREV(50.0f, 50.0f, x, y);
    // Exact comparison is right here, as untouched values go through no arithmetic.
    EXPECT_EQ(X, 7.0f);
    EXPECT_EQ(Y, 8.0f);
    EXPECT_EQ(x, 0.1f);
    EXPECT_EQ(y, 0.2f);
}

TEST_F(TriangleCoordinates, SwapcoMovesTheComponentsToTheirCorners) {
    // (x1, x2, x3) = (0.2, 0.3, 0.5).
    struct Case {
        int a, b;
        float x, y;
    };
    // A is the corner that receives x1 and B the one that receives x2; x3 takes the corner left
    // over. For (2, 3), corner 2 gets 0.2, corner 3 gets 0.3 and corner 1 gets 0.5, hence (0.5,
    // 0.2). Equal or out-of-range corners leave the composition unchanged.
    const Case cases[] = {{1, 2, 0.2f, 0.3f}, {1, 3, 0.2f, 0.5f}, {2, 1, 0.3f, 0.2f}, {2, 3, 0.5f, 0.2f},
                          {3, 1, 0.3f, 0.5f}, {3, 2, 0.5f, 0.3f}, {1, 1, 0.2f, 0.3f}, {0, 4, 0.2f, 0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << "," << c.b);
        // SWAPCO overwrites its arguments, so each case needs a fresh pair.
        float x = 0.2f, y = 0.3f;
        SWAPCO(c.a, c.b, x, y);
        EXPECT_NEAR(x, c.x, 1e-7f);
        EXPECT_NEAR(y, c.y, 1e-7f);
        // The result is also kept in the shared state, even when nothing was swapped.
        EXPECT_EQ(mod_graphics().SWAPPED_X, x);
        EXPECT_EQ(mod_graphics().SWAPPED_Y, y);
    }
}

}  // namespace
