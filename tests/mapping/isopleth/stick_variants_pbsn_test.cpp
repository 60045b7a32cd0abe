// The stick variants on the Pb-Sn isopleth (groups 'Pb' and 'Sn', 400 to
// 650 K) traced from its edges on the data file the bundled pbsn.mac writes
// from the Pb-Sn database: no phase is entered with a second composition
// set (no shared gap copy, so no horizontal stick) and no phase vanishes at
// a single composition below a group's top, so no step adds a curve and the
// traced table stays as it was.
#include <gtest/gtest.h>

#include <vector>

#include "interface/active_state.h"
#include "mapping/binary/binary_calculation_support.h"
#include "mapping/isopleth/boundary_sticks.h"
#include "mapping/isopleth/horizontal_sticks.h"
#include "mapping/isopleth/isopleth_test_support.h"
#include "mapping/isopleth/trace_lines.h"
#include "mapping/isopleth/vertical_stick_variants.h"
#include "shell/layer_hooks.h"

namespace kv::test {
namespace {

class StickVariantsPbSn : public IsoplethTest {};

// Every curve's line, label, sets and points.
std::vector<double> table_image() {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    std::vector<double> out{static_cast<double>(m.icurvemax), static_cast<double>(m.kline)};
    for (int c = 1; c <= m.icurvemax; ++c) {
        const auto uc = static_cast<std::size_t>(c);
        for (const int v : {m.line(uc), m.zph(uc), m.jpointmin(uc), m.jpointmax(uc), m.jhimax(uc), m.jlomax(uc)})
            out.push_back(v);
        for (int k = 1; k <= m.jhimax(uc); ++k) out.push_back(m.iphhi(uc, static_cast<std::size_t>(k)));
        for (int k = 1; k <= m.jlomax(uc); ++k) out.push_back(m.iphlo(uc, static_cast<std::size_t>(k)));
        for (int j = m.jpointmin(uc); j <= m.jpointmax(uc); ++j) {
            out.push_back(m.xpoint(uc, static_cast<std::size_t>(j)));
            out.push_back(m.tpoint(uc, static_cast<std::size_t>(j)));
        }
    }
    return out;
}

TEST_F(StickVariantsPbSn, NoStickOnTheTracedIsopleth) {
    install_layer_hooks();
    pbsn_isopleth(400.0, 650.0, binary::pbsn_datafile());
    ASSERT_GT(trace_edge_lines(false), 0);
    ASSERT_GT(isopleth_mapping().icurvemax, 0);
    const ACTIVE_SYSTEM& as = active_system();
    for (int p = 1; p <= as.NUMBER_OF_PHASES; ++p) EXPECT_EQ(as.MISC_COPY_NUMBER(static_cast<std::size_t>(p)), 0);
    const std::vector<double> traced = table_image();
    std::int32_t added = -1;
    NEWISOHORSTICKS(added);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(table_image(), traced);
    added = -1;
    NEWISOSTICKS6(0, added);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(table_image(), traced);
    added = -1;
    NEWISOSTICKS5(0, added);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(table_image(), traced);
    added = -1;
    NEWISOSTICKS7(0, added);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(table_image(), traced);
}

}  // namespace
}  // namespace kv::test
