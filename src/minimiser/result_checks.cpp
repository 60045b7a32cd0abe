// The checks of a point's final result (result_checks.h). Stage 1 passes
// over rows of 1e-12 mol or less in its mass-balance check and both stages
// judge convergence partly in absolute amounts, so a system far from a
// moderate size can end with no phase at all, or with the start's phases
// unmoved (more phases than the phase rule allows), as if converged.
#include "minimiser/result_checks.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/constants.h"
#include "frame/error_store.h"
#include "frame/number_text.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/stage2.h"
#include "minimiser/tangent_plane.h"

namespace kv {

namespace {

/// Largest relative deviation of a component row (stage 1's limit).
constexpr double MASS_BALANCE_SHARE = 0.01;
/// The range of the resize option's targets (mol): below it the advice is
/// to resize upward, above it downward.
constexpr double SMALLEST_MODERATE_SYSTEM = 1.0;
constexpr double LARGEST_MODERATE_SYSTEM = 10000.0;

constexpr std::string_view UPWARD_ADVICE =
    " Less than two dec agreement for component amounts, may be trace component, try decreasing "
    "[phase_present_rel_tol or if small try resizing system upward";
constexpr std::string_view DOWNWARD_ADVICE =
    " Less than two dec agreement for component amounts, may be trace component, try decreasing "
    "[phase_present_rel_tol or if large try resizing system downward";

const ACTIVE_SYSTEM& as() { return active_system(); }
int phases() { return std::min(as().NUMBER_OF_PHASES, ACTIVE_SYSTEM::MAX_PHASES); }
int components() { return std::clamp(as().NUMBER_OF_COMPONENTS, 0, ACTIVE_SYSTEM::MAX_ROWS); }

/// The first species of every active phase, and one past the last, never
/// past the species in play.
const std::vector<int>& phase_starts() {
    const int last = std::clamp(as().NUMBER_OF_SPECIES, 0, ACTIVE_SYSTEM::MAX_SPECIES) + 1;
    // Kept from point to point: a point allocates nothing once sized.
    static std::vector<int> first;
    first.assign(static_cast<std::size_t>(phases()) + 2, 1);
    for (int k = 1; k <= phases(); ++k)
        first[static_cast<std::size_t>(k) + 1] =
            std::clamp(first[static_cast<std::size_t>(k)] + std::max(as().PHASE_SPECIES_COUNT(k), 0), 1, last);
    return first;
}

bool present(int k) { return as().PHASE_IN_PLAY(k) != 0 && as().PHASE_PRESENT(k) != 0; }

double coefficient(int s, int c) {
    return as().STOICHIOMETRY(static_cast<std::size_t>(s), static_cast<std::size_t>(c));
}

/// The sum of the absolute given amounts of the component rows (mol).
double system_total() {
    double total = 0.0;
    for (int c = 1; c <= components(); ++c) total += std::fabs(as().ROW_AMOUNT(c));
    return total;
}

std::string_view advice(double total) { return total <= LARGEST_MODERATE_SYSTEM ? UPWARD_ADVICE : DOWNWARD_ADVICE; }
/// ", try resizing system upward" or "downward" outside the moderate range, else nothing.
std::string resize_advice(double total) {
    if (total < SMALLEST_MODERATE_SYSTEM) return ", try resizing system upward";
    if (total > LARGEST_MODERATE_SYSTEM) return ", try resizing system downward";
    return "";
}

bool recorded_since(int mark, int stored_code, std::string_view text) {
    const ERROR_STORE& e = error_store();
    const FText<160> padded(text);
    for (int k = std::max(mark, 0) + 1; k <= std::min(e.ENTRY_COUNT, ERROR_STORE::MAX_ENTRIES); ++k)
        if (e.ENTRY_CODE(k) == stored_code && e.ENTRY_TEXT(k).view() == padded.view()) return true;
    return false;
}

void say(int iprint, std::initializer_list<std::string_view> lines) {
    if (iprint >= -1) calculation_message(lines);
}

/// The largest relative deviation of a type-1 component row with a given
/// amount, and whether the present phases hold anything of any row.
struct Balance {
    double deviation = 0.0;
    bool anything_held = false;
    bool rows_checked = false;
};
Balance mass_balance() {
    Balance b;
    const double scale = as().S1SCALE > 0.0 ? as().S1SCALE : 1.0;
    for (int c = 1; c <= components(); ++c) {
        const double target = as().ROW_AMOUNT(c) * scale;
        const double found = as().ROW_AMOUNT_FOUND(c);
        if (found != 0.0) b.anything_held = true;
        if (as().ROW_TYPE(c) != 1 || target == 0.0) continue;
        b.rows_checked = true;
        b.deviation = std::max(b.deviation, std::fabs(found - target) / std::fabs(target));
    }
    return b;
}

/// The rank of the ROWS x COLS matrix M (row-major, worked on in place), each column scaled to
/// its largest entry, pivots below TOLERANCE taken as 0; the count stops at ENOUGH (a caller
/// that asks whether the rank reaches a number reads no more: a rank never falls as columns
/// are taken).
int rank_of(std::vector<double>& m, int rows, int cols, double tolerance, int enough) {
    auto at = [&](int r, int c) -> double& { return m[static_cast<std::size_t>(r * cols + c)]; };
    for (int c = 0; c < cols; ++c) {
        double largest = 0.0;
        for (int r = 0; r < rows; ++r) largest = std::max(largest, std::fabs(at(r, c)));
        if (largest > 0.0)
            for (int r = 0; r < rows; ++r) at(r, c) /= largest;
    }
    int rank = 0;
    for (int c = 0; c < cols && rank < rows && rank < enough; ++c) {
        int pivot = rank;
        for (int r = rank + 1; r < rows; ++r)
            if (std::fabs(at(r, c)) > std::fabs(at(pivot, c))) pivot = r;
        if (std::fabs(at(pivot, c)) <= tolerance) continue;
        for (int j = 0; j < cols; ++j) std::swap(at(rank, j), at(pivot, j));
        for (int r = rank + 1; r < rows; ++r) {
            const double f = at(r, c) / at(rank, c);
            if (f == 0.0) continue;
            for (int j = c; j < cols; ++j) at(r, j) -= f * at(rank, j);
        }
        ++rank;
    }
    return rank;
}

/// The largest distance (units of R T per mole of components) of a present
/// phase from the plane of component potentials that fits the present
/// phases best, by least squares on their molar compositions; negative when
/// it cannot be judged (an undefined Gibbs energy, a phase of no components).
double distance_from_common_plane(const std::vector<int>& held, const std::vector<std::vector<double>>& n, double rt) {
    const int p = static_cast<int>(held.size()), c = components();
    std::vector<std::vector<double>> x(held.size());
    std::vector<double> g(held.size());
    for (std::size_t i = 0; i < held.size(); ++i) {
        const double gp = as().PHASE_G(held[i]);
        if (is_true(UNDEFINED(gp)) || !std::isfinite(gp)) return -1.0;
        double total = 0.0;
        for (const double v : n[i]) total += std::fabs(v);
        if (!(total > 0.0)) return -1.0;
        x[i].resize(static_cast<std::size_t>(c));
        for (int j = 0; j < c; ++j) x[i][static_cast<std::size_t>(j)] = n[i][static_cast<std::size_t>(j)] / total;
        g[i] = gp / (total * rt);
    }
    // Normal equations X'X mu = X'g, solved with pivoting; a column with no
    // pivot left keeps a potential of 0.
    std::vector<double> a(static_cast<std::size_t>(c * (c + 1)), 0.0);
    auto at = [&](int r, int k) -> double& { return a[static_cast<std::size_t>(r * (c + 1) + k)]; };
    for (int r = 0; r < c; ++r) {
        for (int k = 0; k < c; ++k)
            for (int i = 0; i < p; ++i) at(r, k) += x[i][r] * x[i][k];
        for (int i = 0; i < p; ++i) at(r, c) += x[i][r] * g[i];
    }
    std::vector<int> pivot_of(static_cast<std::size_t>(c), -1);
    for (int k = 0, row = 0; k < c && row < c; ++k) {
        int best = row;
        for (int r = row + 1; r < c; ++r)
            if (std::fabs(at(r, k)) > std::fabs(at(best, k))) best = r;
        if (std::fabs(at(best, k)) <= 1e-12) continue;
        for (int j = 0; j <= c; ++j) std::swap(at(row, j), at(best, j));
        for (int r = 0; r < c; ++r) {
            if (r == row || at(r, k) == 0.0) continue;
            const double f = at(r, k) / at(row, k);
            for (int j = 0; j <= c; ++j) at(r, j) -= f * at(row, j);
        }
        pivot_of[static_cast<std::size_t>(k)] = row++;
    }
    std::vector<double> mu(static_cast<std::size_t>(c), 0.0);
    for (int k = 0; k < c; ++k) {
        const int row = pivot_of[static_cast<std::size_t>(k)];
        if (row >= 0) mu[static_cast<std::size_t>(k)] = at(row, c) / at(row, k);
    }
    double worst = 0.0;
    for (int i = 0; i < p; ++i) {
        double plane = 0.0;
        for (int k = 0; k < c; ++k) plane += x[i][k] * mu[k];
        worst = std::max(worst, std::fabs(g[i] - plane));
    }
    return worst;
}

/// True when the present phases break the phase rule at fixed temperature
/// and pressure: more of them than independent components, off one plane.
bool phase_rule_broken(const std::vector<int>& starts) {
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    if (equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS != 0 || !is_true(cc.PRESSURE_VOLUME_SWITCH)) return false;
    const double t = cc.CALC_TEMPERATURE;
    if (is_true(UNDEFINED(t)) || !(t > 0.0)) return false;
    const int c = components();
    for (int j = 1; j <= c; ++j)
        if (as().ROW_TYPE(j) != 1) return false;
    int count = 0;
    for (int k = 1; k <= phases() && count < 2; ++k) count += present(k) ? 1 : 0;
    if (count < 2 || c == 0) return false;
    // The rank of the present species first, on storage kept from point to
    // point: most results pass here, and only a failing one is judged
    // against the plane.
    static std::vector<double> species_rows;
    species_rows.clear();
    int species = 0, held_count = 0;
    for (int k = 1; k <= phases(); ++k) {
        if (!present(k)) continue;
        ++held_count;
        for (int s = starts[static_cast<std::size_t>(k)]; s < starts[static_cast<std::size_t>(k) + 1]; ++s) {
            if (!(as().SPECIES_AMOUNT(s) > 0.0)) continue;
            ++species;
            for (int j = 1; j <= c; ++j) species_rows.push_back(coefficient(s, j));
        }
    }
    if (held_count <= rank_of(species_rows, species, c, 1e-9, held_count)) return false;
    std::vector<int> held;
    std::vector<std::vector<double>> n;
    for (int k = 1; k <= phases(); ++k) {
        if (!present(k)) continue;
        std::vector<double> amounts(static_cast<std::size_t>(c), 0.0);
        for (int s = starts[static_cast<std::size_t>(k)]; s < starts[static_cast<std::size_t>(k) + 1]; ++s) {
            const double y = as().SPECIES_AMOUNT(s);
            if (!(y > 0.0)) continue;
            for (int j = 1; j <= c; ++j) amounts[static_cast<std::size_t>(j) - 1] += y * coefficient(s, j);
        }
        held.push_back(k);
        n.push_back(amounts);
    }
    const double distance = distance_from_common_plane(held, n, GAS_CONSTANT_VALUE * t);
    return distance > PHASE_RULE_PLANE_LIMIT;
}

/// The atoms per formula unit of present phase K and the share of the atoms
/// its formula unit could hold; false when the phase has no constituent of
/// no atoms or no groups that the check knows.
bool atoms_per_formula_unit(int k, int first, int end, double& atoms_per_unit, double& share) {
    const int count = as().PHASE_SPECIES_COUNT(k);
    if (end - first != count) return false;
    if (count < 2) return false;
    // Only a constituent of no atoms (a vacancy) leaves sites empty: without
    // one the formula unit holds all the atoms it could, and its groups need
    // not be read.
    bool vacancy = false;
    for (int s = first; s < end && !vacancy; ++s) {
        vacancy = true;
        for (int j = 1; j <= components() && vacancy; ++j) vacancy = !(coefficient(s, j) > 0.0);
    }
    if (!vacancy) return false;
    TangentPhase t;
    if (!tangent_groups(k, as().PHASE_MODEL_NUMBER(k), count, t)) return false;
    t.PHASE = k;
    t.FIRST = first;
    t.COUNT = count;
    return formula_unit_atoms(t, as().SPECIES_AMOUNT.data(), atoms_per_unit, share);
}

bool& checks_on() {
    static bool on = true;
    return on;
}

}  // namespace

void set_result_checks_for_tests(bool on) { checks_on() = on; }

ResultVerdict check_point_result(int IPRINT, int ENTRIES_BEFORE) {
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    ResultVerdict verdict = ResultVerdict::SOUND;
    if (!checks_on()) return verdict;
    const double total = system_total();
    const std::vector<int>& starts = phase_starts();
    auto refuse = [&](std::string_view text, std::initializer_list<std::string_view> lines) {
        cc.S1STATUS = 1;
        SET_ERROR(RESULT_REFUSED_CODE, text);
        say(IPRINT, lines);
        verdict = ResultVerdict::REFUSED;
    };
    auto warn = [&](int code, std::string_view text, std::initializer_list<std::string_view> lines) {
        if (cc.S1STATUS == 0) cc.S1STATUS = 6;
        SET_WARNING(code, text);
        say(IPRINT, lines);
        if (verdict == ResultVerdict::SOUND) verdict = ResultVerdict::WARNED;
    };

    // The mass balance (the rows beyond the bulk water of an aqueous phase
    // are left to the stages).
    if (!is_true(system_definition().AQUEOUS_ON)) {
        const Balance b = mass_balance();
        if (b.rows_checked && !b.anything_held) {
            const std::string advice_text = resize_advice(total);
            refuse(" The result holds none of the system's amounts" + advice_text,
                   {" ***Error*** Vuvuzodedi -", "      The result holds none of the system's amounts" + advice_text});
            return verdict;
        }
        // Stage 1's own warning keeps its wording (upward, "if small"); a
        // large system gets the advice that fits it besides.
        if (b.deviation > MASS_BALANCE_SHARE &&
            !recorded_since(ENTRIES_BEFORE, -MASS_BALANCE_WARNING_CODE, advice(total)))
            warn(MASS_BALANCE_WARNING_CODE, advice(total),
                 {" ***Warning*** Vuvuzodedi -", "      Less than two dec agreement for component amounts,",
                  total <= LARGEST_MODERATE_SYSTEM ? "      if small try resizing system upward"
                                                   : "      if large try resizing system downward"});
    }

    // A stage 2 that failed on a system outside the moderate range, the
    // result handed back stage 1's: the advice that fits the size.
    const std::string advice_text = resize_advice(total);
    if (!advice_text.empty() && recorded_since(ENTRIES_BEFORE, -S2_WARNING_CODE, STAGE1_RESULT_KEPT))
        warn(MASS_BALANCE_WARNING_CODE, " Stage 2 failed to converge at this size" + advice_text,
             {" ***Warning*** Vuvuzodedi -", "      Stage 2 failed to converge at this size" + advice_text});

    // The phase rule.
    if (phase_rule_broken(starts)) {
        refuse(" More phases than the phase rule allows at fixed T and P" + advice_text,
               {" ***Error*** Vuvuzodedi -", "      More phases than the phase rule allows at fixed T and P" + advice_text});
    }

    // A phase that holds almost no atoms.
    for (int k = 1; k <= phases(); ++k) {
        if (!present(k)) continue;
        double per_unit = 0.0, share = 0.0;
        if (!atoms_per_formula_unit(k, starts[static_cast<std::size_t>(k)], starts[static_cast<std::size_t>(k) + 1],
                                    per_unit, share) ||
            !(share < VACANCY_RICH_SHARE))
            continue;
        const std::string name = as().PHASE_NAME(k).trimmed_str();
        const std::string value = SGUDTC(per_unit).trimmed_str();
        const std::string text = " Phase " + name + " holds " + value +
                                 " atoms per formula unit, its sites nearly all vacancies";
        const std::string line1 = "      Phase " + name + " holds " + value + " atoms per formula unit,";
        warn(VACANCY_RICH_PHASE_CODE, text,
             {" ***Warning*** Vuvuzodedi -", line1, "      its sites nearly all vacancies"});
    }
    return verdict;
}

}  // namespace kv
