// The site-ratio rows of the fixed-sublattice phases of Cr-Fe-Nb: one row
// for each pair of neighbouring sublattices v, v + 1, holding -a(v+1) for the
// constituents of v and a(v) for those of v + 1 (a(v) n(v+1) = a(v+1) n(v)
// for the sublattices' amounts), nothing for any other species. The site
// numbers and constituent counts are the tdb file's. Each preparation reads
// the phase's layout afresh: a change of the stored site numbers between two
// preparations is in the second one's rows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile/model_data.h"
#include "minimiser/preparation_fixture.h"

namespace kv {
namespace {

struct FixedSublatticePhase {
    const char* name;
    std::vector<double> sites;        // a(1..K)
    std::vector<int> constituents;    // per sublattice
};

class SiteRatioRows : public test::PreparationTest {
protected:
    void SetUp() override {
        test::PreparationTest::SetUp();
        ASSERT_TRUE(load("crfenb.mpi"));
        for (int k = 1; k <= system_definition().NUMBER_OF_COMPONENTS; ++k) SET_INIT_COMPONENT_AMOUNT(k, 1.0);
    }
    /// The active slot of the phase NAME (0 none).
    static int slot_of(const std::string& name) {
        const ACTIVE_SYSTEM& a = active_system();
        for (int e = 1; e <= a.NUMBER_OF_PHASES; ++e)
            if (a.PHASE_NAME(e).trimmed_str() == name) return e;
        return 0;
    }
    static int first_species(int e) {
        int first = 1;
        for (int j = 1; j < e; ++j) first += active_system().PHASE_SPECIES_COUNT(j);
        return first;
    }
    /// An added row holds the pattern of sublattices v, v + 1 of PHASE in
    /// slot E, and nothing for any other species.
    static ::testing::AssertionResult row_of_pair(int e, const FixedSublatticePhase& phase, int v) {
        const ACTIVE_SYSTEM& a = active_system();
        const int f = first_species(e);
        std::vector<double> want(static_cast<std::size_t>(a.NUMBER_OF_SPECIES) + 1, 0.0);
        int s = f;
        for (int l = 1; l <= static_cast<int>(phase.sites.size()); ++l)
            for (int j = 0; j < phase.constituents[static_cast<std::size_t>(l - 1)]; ++j, ++s) {
                if (l == v) want[static_cast<std::size_t>(s)] = -phase.sites[static_cast<std::size_t>(v)];
                if (l == v + 1) want[static_cast<std::size_t>(s)] = phase.sites[static_cast<std::size_t>(v - 1)];
            }
        for (int r = a.NUMBER_OF_COMPONENTS + 1; r <= a.NUMBER_OF_ROWS; ++r) {
            bool same = true;
            for (int i = 1; i <= a.NUMBER_OF_SPECIES && same; ++i)
                same = a.STOICHIOMETRY(i, r) == want[static_cast<std::size_t>(i)];
            if (same) return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no row of sublattices " << v << " and " << v + 1;
    }
};

TEST_F(SiteRatioRows, EachPairOfSublatticesHasItsRow) {
    const FixedSublatticePhase phases[] = {
        {"LAVES_C14", {2.0, 1.0}, {3, 3}},
        {"SIGMA", {10.0, 4.0, 16.0}, {1, 2, 3}},
        {"MU_PHASE", {1.0, 4.0, 2.0, 6.0}, {3, 1, 3, 3}},
    };
    ASSERT_TRUE(prepared());
    for (const FixedSublatticePhase& p : phases) {
        SCOPED_TRACE(p.name);
        const int e = slot_of(p.name);
        ASSERT_NE(e, 0);
        int h = 0;
        for (const int n : p.constituents) h += n;
        ASSERT_EQ(active_system().PHASE_SPECIES_COUNT(e), h);
        for (int v = 1; v < static_cast<int>(p.sites.size()); ++v) EXPECT_TRUE(row_of_pair(e, p, v));
    }
}

TEST_F(SiteRatioRows, AChangeOfTheStoredSitesIsInTheNextPreparation) {
    ASSERT_TRUE(prepared());
    const int e = slot_of("LAVES_C14");
    ASSERT_NE(e, 0);
    ASSERT_EQ(active_system().PHASE_MODEL_NUMBER(e), 5);
    const auto q = static_cast<std::size_t>(active_system().PHASE_MODEL_ORDINAL(e));
    MODEL05_DATA& m = model_data_store().MODEL05;
    double* sites = m.R1.data() + m.L1(3, q - 1);
    ASSERT_EQ(sites[0], 2.0);
    ASSERT_EQ(sites[1], 1.0);
    sites[0] = 3.0;
    ASSERT_TRUE(prepared());
    EXPECT_TRUE(row_of_pair(e, {"LAVES_C14", {3.0, 1.0}, {3, 3}}, 1));
    EXPECT_FALSE(row_of_pair(e, {"LAVES_C14", {2.0, 1.0}, {3, 3}}, 1));
    sites[0] = 2.0;
    ASSERT_TRUE(prepared());
    EXPECT_TRUE(row_of_pair(e, {"LAVES_C14", {2.0, 1.0}, {3, 3}}, 1));
}

}  // namespace
}  // namespace kv
