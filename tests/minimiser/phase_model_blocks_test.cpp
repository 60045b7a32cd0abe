// The sublattice description the stage-1 set-up reads from the model data
// of a loaded file: models 11 and 12 keep a binary (further-data) flag
// after their counts and always store the charges.
#include "minimiser/phase_model_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "models/loaded_system_support.h"

namespace kv::test {
namespace {

using PhaseModelBlocksTest = LoadedSystemTest;

TEST_F(PhaseModelBlocksTest, VariableSitePhasesGiveTheirChargesWhateverTheirBinaryFlag) {
    ASSERT_TRUE(load(test_file("datafile/data/variable_site.mpi")));
    struct Case {
        const char* phase;
        int binary_flag;  // as the file has it
        std::vector<int> counts;
        std::vector<double> charges;
    };
    const Case cases[] = {
        {"ION11", 1, {2, 2}, {2, 2, 2, 4}},
        {"ION12", 0, {2, 3}, {2, 3, 2, 0}},  // older layout, no binary terms
        {"ION11B", 1, {2, 2}, {2, 1, 2, 0}},
        {"ION12B", 1, {2, 2}, {2, 3, 2}},
    };
    const SYSTEM_DEFINITION& sd = system_definition();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        const int k = phase_named(c.phase);
        ASSERT_GT(k, 0);
        const int model = sd.PHASE_MODEL_NUMBER(k), ordinal = sd.PHASE_MODEL_ORDINAL(k);
        const int h = sd.PHASE_SPECIES_COUNT(k);
        ASSERT_EQ(h, static_cast<int>(c.charges.size()));
        PhaseModelBlocks b;
        ASSERT_TRUE(phase_model_blocks(model, ordinal, b));
        ASSERT_GE(b.NI, 4);
        EXPECT_EQ(b.I[3], c.binary_flag);  // the slot after K, N(1), N(2)
        SublatticeLayout s;
        ASSERT_TRUE(read_sublattice_layout(model, ordinal, h, s));
        EXPECT_EQ(s.K, 2);
        EXPECT_EQ(s.N[1], c.counts[0]);
        EXPECT_EQ(s.N[2], c.counts[1]);
        EXPECT_NE(s.CHARGE_FLAG, 0);
        ASSERT_NE(s.Z, nullptr);
        for (int i = 1; i <= h; ++i) EXPECT_EQ(s.z(i), c.charges[static_cast<std::size_t>(i - 1)]) << i;
    }
}

}  // namespace
}  // namespace kv::test
