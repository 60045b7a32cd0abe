// A system read after a larger one computes as in a fresh process, to the
// bit, and so does a system kept through a refused read; G = sum n mu holds
// on each result.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/calculation_state.h"
#include "minimiser/warm_step.h"

namespace kv::test {
namespace {

class ReadAfterLargerSystem : public CalculationTest {
protected:
    struct Result {
        double g = 0.0;
        std::vector<double> mu, species;
        int status = -1;
        bool operator==(const Result&) const = default;
    };
    void SetUp() override {
        CalculationTest::SetUp();
        mode_ = warm_step_mode();
        set_warm_step_mode(WarmStepMode::OFF);
    }
    void TearDown() override {
        set_warm_step_mode(mode_);
        CalculationTest::TearDown();
    }
    /// The equilibrium at T of AMOUNTS on the system loaded, from a cold
    /// start (a warm one starts from the result before and may move its
    /// last digits).
    static Result compute(double t, const std::vector<double>& amounts) {
        reset_warm_step();
        SET_TEMPERATURE(t);
        for (std::size_t k = 0; k < amounts.size(); ++k) SET_COMPONENT_AMOUNT(static_cast<int>(k) + 1, amounts[k]);
        INIT_ERROR();
        SGMCC0();
        Result r;
        const ACTIVE_SYSTEM& as = active_system();
        r.g = as.REFERENCE_GIBBS_TOTAL;
        for (int k = 1; k <= as.NUMBER_OF_COMPONENTS; ++k) r.mu.push_back(as.REFERENCE_PARTIAL_GIBBS(k));
        for (int s = 1; s <= as.NUMBER_OF_SPECIES; ++s) r.species.push_back(as.SPECIES_AMOUNT(static_cast<std::size_t>(s)));
        r.status = calculation_conditions().S1STATUS;
        // G = sum n mu over the components.
        double sum = 0.0;
        for (std::size_t k = 0; k < amounts.size(); ++k) sum += amounts[k] * r.mu[k];
        EXPECT_NEAR(sum, r.g, 1e-6 * std::fabs(r.g));
        return r;
    }
    /// TEXT with its last lines from FRACTION of them on left out.
    static std::string cut_at(const std::string& text, double fraction) {
        std::size_t lines = 0;
        for (char c : text) lines += c == '\n';
        std::size_t at = 0;
        for (std::size_t n = 0; n < static_cast<std::size_t>(fraction * static_cast<double>(lines)); ++n)
            at = text.find('\n', at) + 1;
        return text.substr(0, at);
    }

private:
    WarmStepMode mode_ = WarmStepMode::ON;
};

// Pb-Sn read fresh, then the Cr-Fe-Nb system (more phases, species and
// models), then Pb-Sn again: the same equilibria bit for bit, in the
// two-phase field and in the liquid.
TEST_F(ReadAfterLargerSystem, ASmallerSystemComputesAsInAFreshProcess) {
    struct Point { double t; std::vector<double> amounts; };
    const Point points[] = {{450.0, {0.4, 0.6}}, {700.0, {0.7, 0.3}}};
    const std::string pbsn = test_file("minimiser/data/pbsn.mpi");
    ASSERT_TRUE(load(pbsn));
    std::vector<Result> fresh;
    for (const Point& p : points) fresh.push_back(compute(p.t, p.amounts));
    ASSERT_EQ(fresh[0].status, 0);

    load_system("minimiser/data/crfenb.mpi", 1473.0, {0.1, 0.8, 0.1});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(compute(1473.0, {0.1, 0.8, 0.1}).status, 0);

    ASSERT_TRUE(load(pbsn));
    for (std::size_t i = 0; i < std::size(points); ++i) EXPECT_TRUE(compute(points[i].t, points[i].amounts) == fresh[i]) << i;
}

// The larger system loaded and computed, a refused read (the Pb-Sn file
// cut in its phases, or the same file cut late) keeps it: the same
// equilibrium bit for bit.
TEST_F(ReadAfterLargerSystem, ARefusedReadKeepsTheResultsOfTheSystemLoaded) {
    load_system("minimiser/data/crfenb.mpi", 1473.0, {0.1, 0.8, 0.1});
    ASSERT_FALSE(HasFatalFailure());
    const Result before = compute(1473.0, {0.1, 0.8, 0.1});
    ASSERT_EQ(before.status, 0);
    // A cold calculation repeats itself to the bit.
    const Result again = compute(1473.0, {0.1, 0.8, 0.1});
    EXPECT_TRUE(again == before);

    for (const char* file : {"minimiser/data/pbsn.mpi", "minimiser/data/crfenb.mpi"}) {
        for (double fraction : {0.4, 0.9}) {
            SCOPED_TRACE(std::string(file) + " cut at " + std::to_string(fraction));
            EXPECT_FALSE(load(cut_at(test_file(file), fraction)));
            EXPECT_TRUE(compute(1473.0, {0.1, 0.8, 0.1}) == before);
        }
    }
}

}  // namespace
}  // namespace kv::test
