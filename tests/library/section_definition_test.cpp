// The section read from the application variables: the codes, and each
// fault leaving the outputs it has not reached as the caller gave them.
#include "library/section_definition.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/user_variables.h"
#include "interface/system_state.h"

namespace kv {
namespace {

class SectionDefinition : public ::testing::Test {
protected:
    void SetUp() override {
        user_variables() = USER_VARIABLES{};
        reset_system_definition();
    }
    void TearDown() override { SetUp(); }
    struct Out {
        std::int32_t x = 91, y = 92, step = 93, shape = 94, ierr = 95;
    };
    static Out read() {
        Out o;
        NEWISO_USERVAR(o.x, o.y, o.step, o.shape, o.ierr);
        return o;
    }
};

TEST_F(SectionDefinition, TheFourVariablesAsCodes) {
    PUTNUM("xaxis", 1.0);  // names are compared upper-cased
    PUTNUM("YAXIS", 2.0);
    PUTNUM("STEPTYPE", 2.0);
    PUTNUM("SHAPETYPE", 0.0);
    Out o = read();
    EXPECT_EQ(o.x, 1);
    EXPECT_EQ(o.y, 2);
    EXPECT_EQ(o.step, 2);
    EXPECT_EQ(o.shape, 0);
    EXPECT_EQ(o.ierr, 0);
    PUTNUM("XAXIS", 2.9);  // the whole-number part
    EXPECT_EQ(read().x, 2);
    // Step type 1 without a system mass: the shape is read.
    PUTNUM("STEPTYPE", 1.0);
    PUTNUM("SHAPETYPE", 1.0);
    o = read();
    EXPECT_EQ(o.step, 1);
    EXPECT_EQ(o.shape, 1);
    EXPECT_EQ(o.ierr, 0);
}

TEST_F(SectionDefinition, AFaultStopsTheReadingWhereItIs) {
    PUTNUM("XAXIS", 5.0);
    PUTNUM("YAXIS", 2.0);
    PUTNUM("STEPTYPE", 2.0);
    PUTNUM("SHAPETYPE", 0.0);
    Out o = read();
    EXPECT_EQ(o.ierr, 1);
    EXPECT_EQ(o.x, 5);
    EXPECT_EQ(o.y, 92);
    EXPECT_EQ(o.step, 93);
    EXPECT_EQ(o.shape, 94);

    user_variables() = USER_VARIABLES{};
    PUTCHR("XAXIS", "1");  // a text counts as missing
    PUTNUM("YAXIS", 2.0);
    o = read();
    EXPECT_EQ(o.ierr, 1);
    EXPECT_EQ(o.x, 91);

    user_variables() = USER_VARIABLES{};
    PUTNUM("XAXIS", 1.0);
    PUTNUM("YAXIS", -1.0);
    o = read();
    EXPECT_EQ(o.ierr, 1);
    EXPECT_EQ(o.y, -1);
    EXPECT_EQ(o.step, 93);

    // Step type 1 with a system mass: the shape is not read.
    PUTNUM("YAXIS", 2.0);
    PUTNUM("STEPTYPE", 1.0);
    PUTNUM("SHAPETYPE", 0.0);
    system_definition().COMPONENT_MASS[0] = 1.0;
    o = read();
    EXPECT_EQ(o.ierr, 1);
    EXPECT_EQ(o.step, 1);
    EXPECT_EQ(o.shape, 94);

    // No shape type: -1234567 and a fault; an absent step type reads -1234567 too.
    user_variables() = USER_VARIABLES{};
    PUTNUM("XAXIS", 1.0);
    PUTNUM("YAXIS", 2.0);
    o = read();
    EXPECT_EQ(o.step, -1234567);
    EXPECT_EQ(o.shape, -1234567);
    EXPECT_EQ(o.ierr, 1);
}

}  // namespace
}  // namespace kv
