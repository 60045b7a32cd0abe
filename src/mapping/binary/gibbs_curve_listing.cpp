// The tables of the thermodynamic functions of the Gibbs-energy curves,
// formed from the curve store: for one mole at x(2) = x and the
// temperature T of the run, with ' marking T + 1 K,
//   S = -(G' - G), H = G + T S, S(i) = -(mu(i)' - mu(i)), H(i) = mu(i) + T S(i),
//   GE = G - R T (x1 ln x1 + x2 ln x2), GE(i) = mu(i) - R T ln x(i),
//   GAMMA(i) = exp(GE(i) / R T), SE = S + R (x1 ln x1 + x2 ln x2),
//   SE(i) = S(i) + R ln x(i).
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "mapping/binary/gibbs_energy_curves.h"
#include "plot/gibbs_curve_store.h"

namespace kv {

namespace {

using Value = std::optional<double>;

Value value_of(double v) { return is_true(UNDEFINED(v)) ? Value() : Value(v); }

/// BLANKS blanks and V in the edit descriptor FORMAT; an undefined V as the undefined value.
std::string field(int blanks, const char* format, const Value& v) {
    return std::string(static_cast<std::size_t>(blanks), ' ') + write_record(format, {v.value_or(UNDEFINED_MARK)});
}
std::string blank_field(int blanks, int width) { return std::string(static_cast<std::size_t>(blanks + width), ' '); }

// The fields of the three tables after X(2).
std::string energy(const Value& v) { return field(1, "(F10.1)", v); }
std::string entropy(const Value& v) { return field(3, "(F7.3)", v); }
std::string ratio(const Value& v) { return v ? field(3, "(F7.4)", v) : blank_field(3, 7); }
std::string excess_entropy(const Value& v) { return field(4, "(F7.3)", v); }
const std::string BLANK_ENERGY = blank_field(1, 10);
const std::string BLANK_EXCESS_ENTROPY = blank_field(4, 7);

std::string trimmed(const std::string& line) { return std::string(trim_right(line)); }

/// The three rows of one point.
struct Rows {
    std::string energies, entropies, excesses;
};

Value difference_entropy(const Value& at_t, const Value& at_t_plus_1) {
    return at_t && at_t_plus_1 ? Value(-(*at_t_plus_1 - *at_t)) : Value();
}
Value enthalpy(const Value& g, const Value& s, double t) { return g && s ? Value(*g + t * *s) : Value(); }

/// The rows of point J of solution entry K, calculated at x(2) = X.
Rows point_rows(std::size_t k, std::size_t j, double x, double t) {
    const GIBBS_CURVE_STORE& s = gibbs_curve_store();
    const double r = GAS_CONSTANT_VALUE, rt = r * t;
    const double x2 = x, x1 = 1.0 - x, mix = x1 * std::log(x1) + x2 * std::log(x2);
    const double ln_x[3] = {0.0, std::log(x1), std::log(x2)};
    const Value g = value_of(s.AT_T.G(k, j)), g_plus = value_of(s.AT_T_PLUS_1.G(k, j));
    const Value mu[3] = {{}, value_of(s.AT_T.MU1(k, j)), value_of(s.AT_T.MU2(k, j))};
    const Value mu_plus[3] = {{}, value_of(s.AT_T_PLUS_1.MU1(k, j)), value_of(s.AT_T_PLUS_1.MU2(k, j))};
    const Value a[3] = {{}, value_of(s.AT_T.A1(k, j)), value_of(s.AT_T.A2(k, j))};

    Rows rows;
    rows.energies = rows.entropies = rows.excesses = field(1, "(F5.3)", x);
    if (!g) return rows;
    const Value entropy_total = difference_entropy(g, g_plus);
    const Value ge = Value(*g - rt * mix);
    const Value se = entropy_total ? Value(*entropy_total + r * mix) : Value();
    if (!mu[1] || !mu[2]) {
        rows.energies += energy(g) + BLANK_ENERGY + BLANK_ENERGY + energy(enthalpy(g, entropy_total, t));
        rows.entropies += entropy(entropy_total);
        rows.excesses += energy(ge) + BLANK_ENERGY + BLANK_ENERGY + excess_entropy(se);
        return {trimmed(rows.energies), trimmed(rows.entropies), trimmed(rows.excesses)};
    }
    Value partial_s[3], partial_ge[3], partial_se[3], gamma[3];
    for (int i = 1; i <= 2; ++i) {
        partial_s[i] = difference_entropy(mu[i], mu_plus[i]);
        partial_ge[i] = *mu[i] - rt * ln_x[i];
        partial_se[i] = partial_s[i] ? Value(*partial_s[i] + r * ln_x[i]) : Value();
        const double e = std::exp(*partial_ge[i] / rt);
        if (std::isfinite(e)) gamma[i] = e;
    }
    rows.energies += energy(g) + energy(mu[1]) + energy(mu[2]) + energy(enthalpy(g, entropy_total, t)) +
                     energy(enthalpy(mu[1], partial_s[1], t)) + energy(enthalpy(mu[2], partial_s[2], t));
    const bool activities = a[1] && a[2];
    rows.entropies += entropy(entropy_total) + entropy(partial_s[1]) + entropy(partial_s[2]) +
                      ratio(activities ? a[1] : Value()) + ratio(activities ? a[2] : Value()) + ratio(gamma[1]) +
                      ratio(gamma[2]);
    rows.excesses += energy(ge) + energy(partial_ge[1]) + energy(partial_ge[2]) + excess_entropy(se) +
                     excess_entropy(partial_se[1]) + excess_entropy(partial_se[2]);
    return {trimmed(rows.energies), trimmed(rows.entropies), trimmed(rows.excesses)};
}

/// Every line goes to the screen and to the results file.
class Listing {
public:
    Listing() : screen_(command_state().MESSAGE_UNIT), results_(RESULTS_FILE()) {}
    void line(const std::string& text) const {
        unit_write_line(screen_, text);
        if (results_ > 0) unit_write_line(results_, text);
    }
    void empty_lines() const {
        line("");
        line("");
    }
    void lines(const std::vector<std::string>& texts) const {
        for (const std::string& t : texts) line(t);
    }

private:
    int screen_, results_;
};

std::string phase_line(int phase) { return trimmed(" " + INIT_PHASE_NAME(phase).str().substr(0, 20)); }

}  // namespace

void write_gibbs_curve_listing(const CompositionGrid& grid) {
    const GIBBS_CURVE_STORE& s = gibbs_curve_store();
    const double t = s.TEMPERATURE;
    const Listing out;
    out.empty_lines();
    out.line("THERMODYNAMIC FUNCTIONS FOR SOLUTION PHASES");
    out.empty_lines();
    for (int k = 1; k <= s.SOLUTION_COUNT; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        out.line(phase_line(s.SOLUTION_PHASE(uk)));
        out.line(std::string(" X(2)        G         G(1)       G(2)") + "        H         H(1)       H(2)");
        std::vector<std::string> entropies, excesses;
        std::size_t j = 0;
        for (int i = 1; i <= grid.points; ++i) {
            double x = 0.0;
            if (!curve_point(grid.user_range, grid.point(i), s.SOLUTION_LOW(uk), s.SOLUTION_HIGH(uk), x)) continue;
            const Rows rows = point_rows(uk, ++j, x, t);
            out.line(rows.energies);
            entropies.push_back(rows.entropies);
            excesses.push_back(rows.excesses);
        }
        out.empty_lines();
        out.line(std::string(" X(2)       S         S(1)      S(2)") + "     A(1)      A(2)    GAMMA(1)  GAMMA(2)");
        out.lines(entropies);
        out.empty_lines();
        out.line(std::string(" X(2)        GE       GE(1)      GE(2)") + "        SE        SE(1)      SE(2)");
        out.lines(excesses);
        out.empty_lines();
    }
    if (s.STOICHIOMETRIC_COUNT == 0) return;
    out.line(std::string("THERMODYNAMIC FUNCTIONS FOR STOICHIOMETRIC ") + "PHASES");
    out.empty_lines();
    out.line("     G              H               S");
    for (int k = 1; k <= s.STOICHIOMETRIC_COUNT; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const Value g = value_of(s.STOICHIOMETRIC_G(uk));
        const Value entropy_total = difference_entropy(g, value_of(s.STOICHIOMETRIC_G_PLUS_1(uk)));
        const Value h = enthalpy(g, entropy_total, t);
        out.line(phase_line(s.STOICHIOMETRIC_PHASE(uk)));
        out.line(h ? energy(g) + field(6, "(F10.1)", h) + field(6, "(F8.3)", entropy_total) : energy(g));
    }
    out.empty_lines();
}

}  // namespace kv
