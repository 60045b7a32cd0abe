// The stored factor of the automatic resize: undefined until a resize is
// activated, |setting| / (sum of the included amounts) while it is, and
// undefined again once it is undone.
#include <gtest/gtest.h>

#include "frame/options.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/system_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/calculation_steps.h"

namespace kv::test {
namespace {

class SystemResize : public ::testing::Test {
protected:
    void SetUp() override {
        reset_system_definition();
        reset_active_system();
        reset_calculation_state();
        SYSTEM_DEFINITION& sd = system_definition();
        sd.NUMBER_OF_COMPONENTS = 3;
        for (int c = 1; c <= 3; ++c) {
            sd.COMPONENT_CLASS(c) = 1;
            sd.COMPONENT_MOLAR_MASS(c) = 0.1;
        }
    }
    void TearDown() override {
        SET_TO_UNDEFINED(tolerance_settings().RESIZE_FACTOR);
        reset_calculation_state();
        reset_system_definition();
    }
};

TEST_F(SystemResize, TheStoredFactorFollowsTheResize) {
    SET_COMPONENT_AMOUNT(1, 0.5);
    SET_COMPONENT_AMOUNT(2, -1.5);  // counts by its magnitude
    SET_COMPONENT_AMOUNT(3, 7.0);
    system_definition().COMPONENT_CLASS(3) = 0;  // not included
    EXPECT_TRUE(is_true(UNDEFINED(SYSTEM_RESIZE_FACTOR())));  // from the start
    ACTIVATE_SYSTEM_RESIZE();                                  // the setting is off
    EXPECT_TRUE(is_true(UNDEFINED(SYSTEM_RESIZE_FACTOR())));

    tolerance_settings().RESIZE_FACTOR = 100.0;
    ACTIVATE_SYSTEM_RESIZE();
    EXPECT_DOUBLE_EQ(SYSTEM_RESIZE_FACTOR(), 100.0 / 2.0);
    EXPECT_EQ(SYSTEM_RESIZE_FACTOR(), calculation_state().RESIZE_FACTOR);
    ACTIVATE_SYSTEM_RESIZE();  // a second activation keeps the factor
    EXPECT_DOUBLE_EQ(SYSTEM_RESIZE_FACTOR(), 50.0);
    DEACTIVATE_SYSTEM_RESIZE();
    EXPECT_TRUE(is_true(UNDEFINED(SYSTEM_RESIZE_FACTOR())));
    EXPECT_DOUBLE_EQ(system_definition().COMPONENT_AMOUNT[1], 0.5);
}

}  // namespace
}  // namespace kv::test
