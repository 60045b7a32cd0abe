/*
 * Holds the one process-wide store of binary Gibbs-energy curves and the small rules shared by the
 * code that fills and reads it. The free functions reach the store through gibbs_curve_store(),
 * which builds it on first use. Phase names lie crosswise, one row per character position, so the
 * setter and the getter must walk the rows alike.
 */
#include "plot/gibbs_curve_store.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "interface/system_state.h"

namespace kv {

void GIBBS_CURVE_STORE::CurveTables::clear() {
    G.fill(0.0);
    A1.fill(0.0);
    A2.fill(0.0);
    MU1.fill(0.0);
    MU2.fill(0.0);
}

GIBBS_CURVE_STORE& gibbs_curve_store() {
    static GIBBS_CURVE_STORE instance;
    return instance;
}

void reset_gibbs_curve_store() {
    GIBBS_CURVE_STORE& s = gibbs_curve_store();
    // Destroying and building at the same address keeps references taken earlier usable, while
    // their contents fall back to the member initialisers.
    std::destroy_at(&s);
    std::construct_at(&s);
}

void set_curve_phase_name(int phase, std::string_view name) {
    if (phase < 1 || phase > GIBBS_CURVE_STORE::MAX_NAMED_PHASES) return;
    GIBBS_CURVE_STORE& s = gibbs_curve_store();
    const FText<GIBBS_CURVE_STORE::NAME_LENGTH> cut(name);
    for (std::size_t c = 1; c <= GIBBS_CURVE_STORE::NAME_LENGTH; ++c)
        s.PHASE_NAME_ROWS(c).at(static_cast<std::size_t>(phase)) = cut.at(c);
}

FText<GIBBS_CURVE_STORE::NAME_LENGTH> curve_phase_name(int phase) {
    FText<GIBBS_CURVE_STORE::NAME_LENGTH> name;
    if (phase < 1 || phase > GIBBS_CURVE_STORE::MAX_NAMED_PHASES) return name;
    const GIBBS_CURVE_STORE& s = gibbs_curve_store();
    for (std::size_t c = 1; c <= GIBBS_CURVE_STORE::NAME_LENGTH; ++c)
        name.at(c) = s.PHASE_NAME_ROWS(c).at(static_cast<std::size_t>(phase));
    return name;
}

bool curve_point(bool user_range, double x, double low, double high, double& at) {
    constexpr double offset = 1.0e-5;
    if (low > high) return false;
    const auto near = [&](double limit) {
        const double d = std::abs(x - limit);
        return user_range ? d <= offset : d < offset;
    };
    // The low limit is tested first and wins when both are near. With limits 0.2 to 0.6, x =
    // 0.600004 lies just outside but still gives 0.59999.
    if (near(low)) at = low + offset;
    else if (near(high)) at = high - offset;
    else if (x < low || x > high) return false;
    else at = x;
    at = std::clamp(at, offset, 1.0 - offset);
    return true;
}

void record_curve_references() {
    constexpr int SPECIES_BASE = -10000;
    GIBBS_CURVE_STORE& s = gibbs_curve_store();
    const SYSTEM_DEFINITION& sd = system_definition();
    for (std::size_t c = 1; c <= 2; ++c) {
        const std::int32_t code = sd.REFERENCE_CODE(c);
        s.REFERENCE_NAME(c).blank();
        // Must come before the plain negative case. Code -10003 is stored as 3 with the name of
        // species 3, so afterwards only the name tells it from phase 3.
        if (code < SPECIES_BASE) {
            s.REFERENCE_CODE(c) = SPECIES_BASE - code;
            s.REFERENCE_NAME(c) = SPECIES_NAME(SPECIES_BASE - code, 1).view();
        } else if (code > 0) {
            s.REFERENCE_CODE(c) = code;
            s.REFERENCE_NAME(c) = INIT_PHASE_NAME(code).view();
        } else {
            s.REFERENCE_CODE(c) = code < 0 ? -1 : 0;
        }
    }
}

double mole_fraction_of_mass_fraction(double w, double m1, double m2) {
    if (w <= 0.0) return 0.0;
    if (w >= 1.0) return 1.0;
    return 1.0 / (1.0 + (m2 / m1) * (1.0 / w - 1.0));
}

}  // namespace kv
