// The stick variants on the curve table of the bundled Pb-Sn isopleth
// (pbsn_isopleth.mac: groups 'Pb' and 'Sn', 50 steps, 400 to 650 K, batch):
// the macro runs in the console program, then its settings are mapped here
// by the driver on the data file the macro saved, and the curves match the
// def.iso the macro wrote. No phase is entered with a second composition
// set (no shared gap copy, so no horizontal stick) and no phase vanishes at
// a single composition below a group's top, so no step adds a curve and the
// table stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/text_file_test_support.h"
#include "interface/active_state.h"
#include "mapping/binary/binary_calculation_support.h"
#include "mapping/isopleth/boundary_sticks.h"
#include "mapping/isopleth/horizontal_sticks.h"
#include "mapping/isopleth/driver_run_support.h"
#include "mapping/isopleth/vertical_stick_variants.h"
#include "shell/layer_hooks.h"

namespace kv::test {
namespace {

class StickVariantsPbSn : public DriverRunTest {};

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

// The records of a ".iso" text from the curve count on (the head and the
// stamp, with its clock, left out).
std::vector<std::string> curve_records(const std::string& iso) {
    const std::vector<std::string> lines = IsoplethTest::lines_of(iso);
    const auto at = std::find(lines.begin(), lines.end(), "Active phases");
    if (at == lines.end() || at + 1 == lines.end()) return {};
    const auto from = at + 2 + std::stoi(*(at + 1)) + 4;  // the phases, then time, date, data, log
    return from < lines.end() ? std::vector<std::string>(from, lines.end()) : std::vector<std::string>{};
}

TEST_F(StickVariantsPbSn, NoStickOnTheBundledIsopleth) {
    const std::vector<std::string> macro =
        binary::example_outputs("pbsn", "Pb-Sn example", "pbsn_isopleth.mac", "", {"def.mpi", "def.iso"});
    ASSERT_FALSE(macro[0].empty());
    const std::vector<std::string> stored = curve_records(macro[1]);
    ASSERT_GT(stored.size(), 10u);

    // The macro's settings: 0.8 / 0.2 mol at 400 K, the groups, the range,
    // application 14, the first stage alone, in batch mode.
    install_layer_hooks();
    load_system_text(macro[0], 400.0, {0.8, 0.2}, 1);
    define_groups({{"Pb", {1.0, 0.0}}, {"Sn", {0.0, 1.0}}});
    stored_range(400.0, 650.0);
    run_driver(14);
    // The same curves as the macro's file.
    EXPECT_EQ(curve_records(read_file("def.iso")), stored);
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
