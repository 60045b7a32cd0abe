// The reduced set-up of the mapper's diagram state and the stick point
// walk with integer switches.
#include <gtest/gtest.h>

#include <vector>

#include "frame/undefined.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "mapping/isopleth/curve_tables.h"
#include "mapping/isopleth/isopleth_test_support.h"
#include "mapping/isopleth/mapper_entries.h"
#include "mapping/isopleth/point_iterators.h"

namespace kv::test {
namespace {

class MapperEntries : public IsoplethTest {};

// The mass switches by mode, with and without a system mass; the axes,
// range, corners and triangle switch; the curve table and the calculation
// untouched.
TEST_F(MapperEntries, TheReducedSetUp) {
    struct Case {
        int massmode;
        bool mass_set;
        bool mass_axes;
    };
    const std::vector<Case> cases = {
        {1, false, false}, {2, false, true}, {3, false, false}, {0, false, true}, {7, false, true},
        {1, true, false},  {2, true, true},  {3, true, true},   {0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.massmode << (c.mass_set ? ", mass set" : ", no mass"));
        load_system("minimiser/data/pbsn.mpi", 500.0, {0.5, 0.5});
        double& mass = system_definition().COMPONENT_MASS[0];
        if (c.mass_set) mass = 1.0;
        else SET_TO_UNDEFINED(mass);
        define_groups({{"A", {0.3, 0.7}}, {"B", {0.7, 0.2}}});
        stored_range(650.0, 400.0);
        reset_isopleth_mapping();
        add_curves({{1, 2, {2}, {2, 3}, true, {{0.1, 0.2}, {0.3, 0.4}}}});
        ISOPLETH_MAPPING& m = isopleth_mapping();
        m.corner_cut = KV_TRUE;
        const double pb = system_definition().COMPONENT_AMOUNT[1], sn = system_definition().COMPONENT_AMOUNT[2];
        const double t = calculation_conditions().CALC_TEMPERATURE;
        NEWISO_SETUP1(1, 2, c.massmode, 0);
        EXPECT_EQ(m.mass_units, to_logical(c.mass_axes));
        EXPECT_EQ(m.system_mass_set, to_logical(c.mass_set));
        EXPECT_EQ(m.axis_type(1), 1);
        EXPECT_EQ(m.axis_type(2), 2);
        EXPECT_EQ(m.triangle_shape, 0);
        EXPECT_EQ(m.corner_cut, KV_FALSE);
        EXPECT_EQ(m.x_low, 0.0);
        EXPECT_EQ(m.x_high, 1.0);
        EXPECT_EQ(m.y_low, 650.0);
        EXPECT_EQ(m.y_high, 400.0);
        EXPECT_EQ(m.corner_lower_left(1), 0.3);
        EXPECT_EQ(m.corner_lower_left(2), 0.7);
        EXPECT_EQ(m.corner_lower_right(1), 0.7);
        EXPECT_EQ(m.corner_lower_right(2), 0.2);
        EXPECT_EQ(m.icurvemax, 1);
        EXPECT_EQ(m.xpoint(1, 2), 0.3);
        EXPECT_EQ(system_definition().COMPONENT_AMOUNT[1], pb);
        EXPECT_EQ(system_definition().COMPONENT_AMOUNT[2], sn);
        EXPECT_EQ(calculation_conditions().CALC_TEMPERATURE, t);
    }
    // A triangular section: two composition axes, the y axis 0..1.
    NEWISO_SETUP1(1, 1, 1, 1);
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    EXPECT_EQ(m.triangle_shape, 1);
    EXPECT_EQ(m.axis_type(2), 1);
    EXPECT_EQ(m.y_low, 0.0);
    EXPECT_EQ(m.y_high, 1.0);
}

// The walk hands out the curves added since the last completed walk as
// 4-byte reals, a one-point curve once; a finished walk delivers them all
// and the next finds nothing at once.
TEST_F(MapperEntries, TheStickPointWalk) {
    add_curves({{1, 2, {2}, {3}, true, {{0.1, 0.2}, {0.3, 0.4}}},
                {2, 3, {3}, {2}, true, {{0.125, 0.7}}},
                {3, -2, {0}, {0}, true, {{0.3, 0.1}, {0.3, 0.0}}}});
    ISOPLETH_MAPPING& m = isopleth_mapping();
    m.walks.delivered = 1;
    m.xpoint(2, 1) = 0.1 + 1e-12;  // not a float: comes back rounded
    std::vector<std::pair<float, float>> got;
    std::int32_t first = 1, more = -1;
    float x = -1.0f, y = -1.0f;
    for (int call = 0; call < 10; ++call) {
        NEWISOSPITOUTSTICKS(first, x, y, more);
        EXPECT_EQ(first, 0);
        if (more == 0) break;
        EXPECT_EQ(more, 1);
        got.emplace_back(x, y);
    }
    EXPECT_EQ(more, 0);
    const std::vector<std::pair<float, float>> want = {
        {static_cast<float>(0.1 + 1e-12), 0.7f}, {0.3f, 0.1f}, {0.3f, 0.0f}};
    EXPECT_EQ(got, want);
    // At the end x and y stay; the curves are delivered.
    EXPECT_EQ(x, 0.3f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(m.walks.delivered, 3);
    first = 1;
    NEWISOSPITOUTSTICKS(first, x, y, more);
    EXPECT_EQ(more, 0);
    EXPECT_EQ(first, 0);
}

// The walk and the appended-curves walk of the library move one cursor:
// a point taken by either is not handed out again by the other.
TEST_F(MapperEntries, OneCursorForBothStickWalks) {
    add_curves({{1, -2, {0}, {0}, true, {{0.2, 0.9}, {0.2, 0.5}}}, {2, -3, {0}, {0}, true, {{0.6, 0.4}, {0.8, 0.4}}}});
    std::int32_t first = 1, more = -1;
    float x = 0.0f, y = 0.0f;
    NEWISOSPITOUTSTICKS(first, x, y, more);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0.2f, 0.9f));
    LOGICAL lfirst = KV_FALSE;
    WalkPoint p;
    ASSERT_TRUE(NEWISOSPITOUTSTICKS2(lfirst, p));
    EXPECT_EQ(std::make_pair(p.x, p.y), std::make_pair(0.2f, 0.5f));
    NEWISOSPITOUTSTICKS(first, x, y, more);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0.6f, 0.4f));
    ASSERT_TRUE(NEWISOSPITOUTSTICKS2(lfirst, p));
    EXPECT_EQ(std::make_pair(p.x, p.y), std::make_pair(0.8f, 0.4f));
    NEWISOSPITOUTSTICKS(first, x, y, more);
    EXPECT_EQ(more, 0);
    EXPECT_EQ(isopleth_mapping().walks.delivered, 2);
}

}  // namespace
}  // namespace kv::test
