#include "minimiser/tangent_plane.h"

#include <algorithm>
#include <cmath>

#include "datafile/datafile_state.h"
#include "frame/arrays.h"
#include "minimiser/phase_model_blocks.h"
#include "models/model_dispatch.h"

namespace kv {

namespace {

constexpr int MAX_SPECIES = ACTIVE_SYSTEM::MAX_SPECIES;

struct TangentWork {
    Array1<double, MAX_SPECIES> amount{}, frac{}, xmodel{}, xlog{}, mu{}, mu0{}, coef{}, expo{}, step{}, last_step{};
    /// ln of the fractions, and ln of the fractions the last substitution made.
    Array1<double, MAX_SPECIES> lfrac{}, lnext{};
    /// The fractions evaluated one step and two steps back.
    Array1<double, MAX_SPECIES> back1{}, back2{};
};
TangentWork& tangent_work() {
    static TangentWork w;
    return w;
}

/// The dominant-eigenvalue step: with the ratio r of the last change of
/// ln y to the one before along it (0 < r < 1), ln y goes on by r / (1 - r)
/// times the last change, the limit of a substitution that shrinks its
/// changes by r; the fractions are normalised again group by group.
void accelerate(const TangentPhase& phase, const TangentLimits&, TangentWork& w) {
    const int f = phase.FIRST, n = phase.COUNT;
    auto part = [&](int i) { return phase.TAKES_PART[i - 1] != 0; };
    double along = 0.0, last = 0.0;
    for (int i = f; i < f + n; ++i)
        if (part(i)) {
            const auto ui = static_cast<std::size_t>(i);
            along += w.step(ui) * w.last_step(ui);
            last += w.last_step(ui) * w.last_step(ui);
        }
    if (!(last > 0.0)) return;
    const double r = along / last;
    if (!(r > 0.0 && r < 1.0)) return;
    const double factor = r / (1.0 - r);
    for (int v = 1, g0 = f; v <= phase.GROUPS; g0 += phase.SIZE[v], ++v) {
        const int g1 = g0 + phase.SIZE[v];
        double top = -1e300;
        for (int i = g0; i < g1; ++i)
            if (part(i)) {
                const auto ui = static_cast<std::size_t>(i);
                w.expo(ui) = w.lnext(ui) + factor * w.step(ui);
                top = std::max(top, w.expo(ui));
            }
        if (top == -1e300) continue;
        double z = 0.0;
        for (int i = g0; i < g1; ++i)
            if (part(i)) z += w.expo(static_cast<std::size_t>(i)) = std::exp(w.expo(static_cast<std::size_t>(i)) - top);
        for (int i = g0; i < g1; ++i)
            if (part(i)) w.frac(static_cast<std::size_t>(i)) = w.expo(static_cast<std::size_t>(i)) / z;
    }
}

}  // namespace

LEAST_COMPOSITIONS& least_compositions() {
    static LEAST_COMPOSITIONS c;
    return c;
}

void forget_least_compositions() { least_compositions().FOUND.fill(0); }

bool tangent_groups(int K, int MODEL, int COUNT, TangentPhase& phase) {
    phase.GROUPS = 1;
    phase.SIZE[1] = COUNT;
    phase.SITES[1] = 1.0;
    if ((MODEL >= 1 && MODEL <= 4) || MODEL == 14 || (MODEL >= 18 && MODEL <= 20)) return true;
    if (MODEL != 5) return false;
    SublatticeLayout s;
    if (!read_sublattice_layout(MODEL, active_system().PHASE_MODEL_ORDINAL(static_cast<std::size_t>(K)), COUNT, s))
        return false;
    if (s.K < 1 || s.K > TangentPhase::MAX_GROUPS || s.last(s.K) != COUNT) return false;
    phase.GROUPS = s.K;
    for (int v = 1; v <= s.K; ++v) {
        if (!(s.A[v] > 0.0) || s.N[v] < 1) return false;
        phase.SIZE[v] = s.N[v];
        phase.SITES[v] = s.A[v];
    }
    return true;
}

bool least_tangent_value(const TangentPhase& phase, int NSYS, const double* LAMBDA, const TangentLimits& limits,
                         double* FRACTIONS, double& VALUE, int& EVALUATIONS) {
    const ACTIVE_SYSTEM& as = active_system();
    const auto uk = static_cast<std::size_t>(phase.PHASE);
    const int f = phase.FIRST, n = phase.COUNT;
    TangentWork& w = tangent_work();
    auto part = [&](int i) { return phase.TAKES_PART[i - 1] != 0; };
    VALUE = 0.0;
    // The start, normalised group by group.
    bool any = false;
    for (int v = 1, g0 = f; v <= phase.GROUPS; g0 += phase.SIZE[v], ++v) {
        double total = 0.0;
        int parts = 0;
        for (int i = g0; i < g0 + phase.SIZE[v]; ++i)
            if (part(i)) {
                total += std::max(FRACTIONS[i - 1], 0.0);
                ++parts;
            }
        for (int i = g0; i < g0 + phase.SIZE[v]; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            w.frac(ui) = !part(i) ? 0.0 : total > 0.0 ? std::max(FRACTIONS[i - 1], 0.0) / total : 1.0 / parts;
        }
        any = any || parts > 0;
    }
    if (!any) return true;
    const double shift = imposed_driving_shift(as.PHASE_ACT_TO_INIT(uk));
    double best = 1e300;
    bool stepped = false;
    // The last two decreases of the least D, and how many ratios in a row
    // of them lay between 0 and 0.9 (the certain-sign stop).
    double last_decrease = 0.0, ratio = 0.0;
    int steady = 0;
    bool accelerated = false;
    // LNEXT holds ln of the fractions while the last substitution made them
    // (each logarithm is taken once).
    bool logged = false;
    for (int step = 1; step <= limits.STEPS; ++step) {
        if (limits.BASIN != nullptr && step > 1) {
            double away = 0.0;
            for (int i = f; i < f + n; ++i)
                if (part(i)) away = std::max(away, std::fabs(w.frac(static_cast<std::size_t>(i)) - limits.BASIN[i - 1]));
            if (away < limits.BASIN_RADIUS) break;
        }
        // The amounts of one formula unit, and the fractions the model reads.
        double formula = 0.0;
        for (int v = 1, g0 = f; v <= phase.GROUPS; g0 += phase.SIZE[v], ++v)
            for (int i = g0; i < g0 + phase.SIZE[v]; ++i) {
                const auto ui = static_cast<std::size_t>(i);
                const double x = w.frac(ui);
                w.frac(ui) = part(i) ? std::max(x, 1e-300) : 0.0;
                if (part(i)) w.lfrac(ui) = logged && w.frac(ui) == x ? w.lnext(ui) : std::log(w.frac(ui));
                w.amount(ui) = phase.GROUPS == 1 ? w.frac(ui) : phase.SITES[v] * w.frac(ui);
                formula += w.amount(ui);
            }
        // The model reads the fractions of the phase as a whole.
        const bool one = phase.GROUPS == 1;
        for (int i = f; i < f + n; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            if (!one) w.xmodel(ui) = w.amount(ui) / formula;
            w.xlog(ui) = !part(i) ? 0.0 : one ? w.lfrac(ui) : std::log(w.xmodel(ui));
        }
        datafile_state().IPHASE_CUR = as.PHASE_ACT_TO_INIT(uk);
        int option = as.PHASE_DATA_FORMAT_TYPE(uk);
        double g = 0.0;
        GFECLC(1, NSYS, n, as.PHASE_MODEL_NUMBER(uk), as.PHASE_MODEL_ORDINAL(uk), option, f, pool_of(w.amount),
               one ? pool_of(w.frac) : pool_of(w.xmodel), pool_of(w.xlog), g, pool_of(w.mu), pool_of(w.mu0),
               pool_of(w.coef));
        if (datafile_state().GFAIL != 0) return false;
        ++EVALUATIONS;
        // The phase alone carries the shift the whole system gives it.
        if (shift != 0.0)
            for (int i = f; i < f + n; ++i) w.mu(static_cast<std::size_t>(i)) += shift;
        double sum = 0.0;
        for (int v = 1, g0 = f; v <= phase.GROUPS; g0 += phase.SIZE[v], ++v)
            for (int i = g0; i < g0 + phase.SIZE[v]; ++i)
                if (part(i)) {
                    const auto ui = static_cast<std::size_t>(i);
                    const double ni = phase.GROUPS == 1 ? w.frac(ui) : phase.SITES[v] * w.frac(ui);
                    sum += ni * (w.mu(ui) - LAMBDA[i - 1]);
                    w.expo(ui) = LAMBDA[i - 1] - (w.mu(ui) - w.lfrac(ui));
                }
        if (limits.CERTAIN_ABOVE < TangentLimits::NO_LEVEL && best < 1e300) {
            const double decrease = std::max(best - sum, 0.0);
            if (accelerated || !(decrease > 0.0) || !(last_decrease > 0.0)) {
                steady = 0;
            } else {
                ratio = decrease / last_decrease;
                steady = ratio < 0.9 ? steady + 1 : 0;
            }
            last_decrease = accelerated ? 0.0 : decrease;
        }
        accelerated = false;
        if (sum < best) {
            best = sum;
            for (int i = f; i < f + n; ++i) FRACTIONS[i - 1] = w.frac(static_cast<std::size_t>(i));
        }
        if (limits.STOP_BELOW < 0.0 && best < limits.STOP_BELOW) break;
        if (steady >= 2 && best - 10.0 * last_decrease * ratio / (1.0 - ratio) > limits.CERTAIN_ABOVE) break;
        for (int i = f; i < f + n; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            w.back2(ui) = w.back1(ui);
            w.back1(ui) = w.frac(ui);
        }
        double change = 0.0;
        for (int v = 1, g0 = f; v <= phase.GROUPS; g0 += phase.SIZE[v], ++v) {
            const int g1 = g0 + phase.SIZE[v];
            double top = -1e300;
            for (int i = g0; i < g1; ++i)
                if (part(i)) top = std::max(top, w.expo(static_cast<std::size_t>(i)));
            if (top == -1e300) continue;
            // EXPO keeps exp(EXPO - TOP), the weight of each fraction.
            double z = 0.0;
            for (int i = g0; i < g1; ++i)
                if (part(i)) z += w.expo(static_cast<std::size_t>(i)) = std::exp(w.expo(static_cast<std::size_t>(i)) - top);
            for (int i = g0; i < g1; ++i) {
                if (!part(i)) continue;
                const auto ui = static_cast<std::size_t>(i);
                const double x = w.expo(ui) / z;
                change = std::max(change, std::fabs(x - w.frac(ui)));
                if (limits.ACCELERATE > 0) {
                    w.lnext(ui) = std::log(x);
                    w.step(ui) = w.lnext(ui) - w.lfrac(ui);
                }
                w.frac(ui) = x;
            }
        }
        if (change < limits.TOLERANCE) break;
        // A substitution that has come back to the composition of two steps
        // ago goes round between the same two: the steps to come visit no
        // other composition.
        if (step >= 2) {
            double back = 0.0;
            for (int i = f; i < f + n; ++i)
                if (part(i)) {
                    const auto ui = static_cast<std::size_t>(i);
                    back = std::max(back, std::fabs(w.frac(ui) - w.back2(ui)));
                }
            if (back < limits.TOLERANCE) break;
        }
        logged = limits.ACCELERATE > 0;
        if (limits.ACCELERATE > 0) {
            if (stepped && step % limits.ACCELERATE == 0) {
                accelerate(phase, limits, w);
                logged = false;
                accelerated = true;
            }
            for (int i = f; i < f + n; ++i) w.last_step(static_cast<std::size_t>(i)) = w.step(static_cast<std::size_t>(i));
            stepped = true;
        }
    }
    for (int i = f; i < f + n; ++i)
        if (!part(i)) FRACTIONS[i - 1] = 0.0;
    VALUE = best;
    return true;
}

}  // namespace kv
