#include "plot/gibbs_curve_store.h"

#include <memory>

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

double mole_fraction_of_mass_fraction(double w, double m1, double m2) {
    if (w <= 0.0) return 0.0;
    if (w >= 1.0) return 1.0;
    return 1.0 / (1.0 + (m2 / m1) * (1.0 / w - 1.0));
}

}  // namespace kv
