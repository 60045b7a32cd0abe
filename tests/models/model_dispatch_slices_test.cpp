// What GFECL leaves in MU, MU0 and XLOGCO whatever they held before: the
// Redlich-Kister routine's values in every entry of its slices, and 0 in
// every other entry (the slices of a phase out of play, of requests that
// write nothing, and of a sublattice phase without amount, whose routine
// leaves MU0 and XLOGCO).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "loaded_system_support.h"
#include "models/model_dispatch.h"
#include "models/model_routines.h"

using namespace kv;

namespace {

constexpr double JUNK = std::numeric_limits<double>::quiet_NaN();

class DispatchSlices : public test::LoadedSystemTest {
protected:
    /// GFECL with every output entry set to JUNK first.
    static test::Evaluation junk_evaluation(int iopt, const test::Reals& n) { return evaluate(iopt, n, {}, {}, JUNK); }
};

TEST_F(DispatchSlices, EveryEntryIsWrittenOrZero) {
    ASSERT_TRUE(load(test::test_file("datafile/data/redlich_kister.mpi")));
    set_conditions(1100.0, 101325.0);
    build_active_system();
    const test::Reals n{0.4, 0.6, 0.1, 0.2, 0.3, 0.4};
    for (int iopt : {0, 1, 2}) {
        SCOPED_TRACE(iopt);
        const test::Evaluation clean = evaluate(iopt, n);
        const test::Evaluation e = junk_evaluation(iopt, n);
        for (std::size_t i = 0; i < n.size(); ++i) {
            EXPECT_EQ(e.mu[i], clean.mu[i]) << i;
            EXPECT_EQ(e.mu0[i], clean.mu0[i]) << i;
            EXPECT_EQ(e.xlogco[i], 1.0) << i;
        }
    }
    // The liquid out of play: its entries (the first two) are 0.
    active_system().PHASE_IN_PLAY(1) = 0;
    const test::Evaluation out = junk_evaluation(0, n);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_TRUE(out.mu[i] == 0.0 && out.mu0[i] == 0.0 && out.xlogco[i] == 0.0);
    EXPECT_TRUE(std::isfinite(out.mu[2]));
    // Requests 3 and 4 write nothing: everything is 0.
    for (int iopt : {3, 4}) {
        const test::Evaluation e = junk_evaluation(iopt, n);
        for (std::size_t i = 0; i < n.size(); ++i)
            EXPECT_TRUE(e.mu[i] == 0.0 && e.mu0[i] == 0.0 && e.xlogco[i] == 0.0) << iopt << " " << i;
    }
}

TEST_F(DispatchSlices, ASublatticePhaseWithoutAmountLeavesZeros) {
    ASSERT_TRUE(load(test::test_file("datafile/data/fixed_sublattice.mpi")));
    set_conditions(1000.0, 101325.0);
    const int species = build_active_system();
    const test::Evaluation e = junk_evaluation(0, test::Reals(static_cast<std::size_t>(species), 0.0));
    EXPECT_EQ(e.gfail, 0);
    for (int i = 0; i < species; ++i) {
        const auto u = static_cast<std::size_t>(i);
        EXPECT_TRUE(e.mu[u] == 0.0 && e.mu0[u] == 0.0 && e.xlogco[u] == 0.0) << i;
    }
}

}  // namespace
