// A warm trial whose result leaves out a solution phase below its plane (the
// point before did not have the phase) brings the phase in from that result
// before the point falls back to stage 1: on a Cr-Fe-Nb step by 1 K through
// the fcc, bcc and liquid entries, each point has the phases, amounts and
// potentials of the cold calculation, G = sum n mu, and the points where a
// phase comes in are kept as warm trials.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frame/error_store.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/warm_step.h"

namespace kv::test {
namespace {

using WarmTrialBringIn = CalculationTest;

struct Point {
    std::vector<int> present;
    std::vector<double> amount, mu;  // mol by active phase, J/mol by component
    double g = 0.0;
    int status = -1;
    long fallen_back = 0;
};

Point compute(double t, const std::vector<double>& amounts) {
    SET_TEMPERATURE(t);
    for (std::size_t k = 0; k < amounts.size(); ++k) SET_COMPONENT_AMOUNT(static_cast<int>(k) + 1, amounts[k]);
    SET_STAGES_REQUIRED(0);
    INIT_ERROR();
    SGMCC0();
    Point p;
    const ACTIVE_SYSTEM& as = active_system();
    int first = 1;
    for (int k = 1; k <= as.NUMBER_OF_PHASES; first += as.PHASE_SPECIES_COUNT(k), ++k) {
        double n = 0.0;
        for (int s = first; s < first + as.PHASE_SPECIES_COUNT(k); ++s) n += as.SPECIES_AMOUNT(s);
        p.present.push_back(as.PHASE_PRESENT(k));
        p.amount.push_back(as.PHASE_PRESENT(k) != 0 ? n : 0.0);
    }
    for (int k = 1; k <= as.NUMBER_OF_COMPONENTS; ++k) p.mu.push_back(as.REFERENCE_PARTIAL_GIBBS(k));
    p.g = as.REFERENCE_GIBBS_TOTAL;
    p.status = calculation_conditions().S1STATUS;
    p.fallen_back = warm_step_state().FALLEN_BACK;
    return p;
}

TEST_F(WarmTrialBringIn, APhaseThatComesInIsBroughtInFromTheTrialsResult) {
    // x(Cr) 0.1, x(Nb) 0.02: fcc comes in beside bcc and Laves C14 near
    // 1153 K, bcc beside fcc near 1330 K, the liquid near 1668 K.
    const std::vector<double> amounts{0.1, 0.88, 0.02};
    const double ranges[][2] = {{1145.0, 1156.0}, {1322.0, 1337.0}, {1660.0, 1675.0}};
    load_system("minimiser/data/crfenb.mpi", 1145.0, amounts);
    const WarmStepMode mode = warm_step_mode();
    int entries = 0;
    for (const auto& range : ranges) {
        SCOPED_TRACE(range[0]);
        std::vector<Point> runs[2];
        for (const WarmStepMode m : {WarmStepMode::OFF, WarmStepMode::ON}) {
            set_warm_step_mode(m);
            reset_warm_step();
            for (double t = range[0]; t <= range[1]; t += 1.0)
                runs[m == WarmStepMode::ON ? 1 : 0].push_back(compute(t, amounts));
        }
        const std::vector<Point>&cold = runs[0], &warm = runs[1];
        for (std::size_t i = 0; i < cold.size(); ++i) {
            SCOPED_TRACE(range[0] + static_cast<double>(i));
            ASSERT_EQ(cold[i].status, 0);
            ASSERT_EQ(warm[i].status, 0);
            ASSERT_EQ(warm[i].present, cold[i].present);
            for (std::size_t k = 0; k < cold[i].amount.size(); ++k)
                EXPECT_NEAR(warm[i].amount[k], cold[i].amount[k], 1e-6) << k;
            for (std::size_t c = 0; c < amounts.size(); ++c) EXPECT_NEAR(warm[i].mu[c], cold[i].mu[c], 0.01) << c;
            double sum = 0.0;
            for (std::size_t c = 0; c < amounts.size(); ++c) sum += amounts[c] * warm[i].mu[c];
            EXPECT_NEAR(sum, warm[i].g, 1e-7 * std::fabs(warm[i].g));
            if (i == 0) continue;
            bool enters = false;
            for (std::size_t k = 0; k < cold[i].present.size(); ++k)
                enters = enters || (cold[i - 1].present[k] == 0 && cold[i].present[k] != 0);
            if (!enters) continue;
            ++entries;
            EXPECT_EQ(warm[i].fallen_back, warm[i - 1].fallen_back) << "the trial was put back";
        }
    }
    set_warm_step_mode(mode);
    EXPECT_EQ(entries, 3);
}

}  // namespace
}  // namespace kv::test
