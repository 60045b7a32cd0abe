// The initial point of stage 1: the option in force, the amounts the program
// sets itself, and the initial guess read from "guess.ini" or typed in.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/preparation_steps.h"
#include "minimiser/problem_preparation.h"
#include "minimiser/stage1_bounds.h"
#include "minimiser/stage1_driver.h"
#include "models/model_state.h"

namespace kv {

namespace {

ACTIVE_SYSTEM& as() { return active_system(); }

constexpr double PRESENT_COEFFICIENT = 1e-6;

// The last sharing out of the component amounts: what it read (the phases'
// species counts and kinds, the species in play, their stoichiometry and
// the component amounts, reals by their bits) and the amounts it gave. The
// sharing reads nothing else, so the same readings give the same amounts:
// along a step of one system only the first point works them out.
struct SharedAmounts {
    bool valid = false;
    int nc = 0, nph = 0, nsp = 0;
    std::vector<std::int32_t> phases, in_play;
    std::vector<double> reals;
    std::vector<std::int32_t> species;
    std::vector<double> amounts;
};
SharedAmounts& last_shared_amounts() {
    static SharedAmounts kept;
    return kept;
}

// The readings of the sharing into PHASES, IN_PLAY and REALS (nsp the
// species of the phases, as the preparation's check of their sum leaves them).
void read_sharing_inputs(int nc, int nph, int nsp, std::vector<std::int32_t>& phases, std::vector<std::int32_t>& in_play,
                         std::vector<double>& reals) {
    const ACTIVE_SYSTEM& a = as();
    phases.clear();
    for (int e = 1; e <= nph; ++e) {
        phases.push_back(a.PHASE_SPECIES_COUNT(e));
        phases.push_back(a.PHASE_TYPE_CODE(e));
    }
    in_play.assign(a.SPECIES_IN_PLAY.data(), a.SPECIES_IN_PLAY.data() + nsp);
    reals.assign(a.ROW_AMOUNT.data(), a.ROW_AMOUNT.data() + nc);
    for (int k = 1; k <= nc; ++k) {
        const double* column = &a.STOICHIOMETRY(1, static_cast<std::size_t>(k));
        reals.insert(reals.end(), column, column + nsp);
    }
}

bool same_bits(const double* x, const double* y, std::size_t n) {
    return n == 0 || std::memcmp(x, y, n * sizeof(double)) == 0;
}

// The readings of the sharing the same as KEPT's (its counts the same as
// the system's), read in place: what read_sharing_inputs would give.
bool reads_as_kept(const SharedAmounts& kept) {
    const ACTIVE_SYSTEM& a = as();
    const auto nc = static_cast<std::size_t>(kept.nc), nsp = static_cast<std::size_t>(kept.nsp);
    if (kept.phases.size() != 2 * static_cast<std::size_t>(kept.nph) || kept.in_play.size() != nsp ||
        kept.reals.size() != nc * (nsp + 1))
        return false;
    for (int e = 1; e <= kept.nph; ++e) {
        const auto i = 2 * static_cast<std::size_t>(e - 1);
        if (kept.phases[i] != a.PHASE_SPECIES_COUNT(e) || kept.phases[i + 1] != a.PHASE_TYPE_CODE(e)) return false;
    }
    if (nsp != 0 && std::memcmp(kept.in_play.data(), a.SPECIES_IN_PLAY.data(), nsp * sizeof(std::int32_t)) != 0)
        return false;
    if (!same_bits(kept.reals.data(), a.ROW_AMOUNT.data(), nc)) return false;
    for (std::size_t k = 1; k <= nc; ++k)
        if (!same_bits(kept.reals.data() + nc + (k - 1) * nsp, &a.STOICHIOMETRY(1, k), nsp)) return false;
    return true;
}

void share_out_amounts(std::vector<std::int32_t>& written);

// Step 3.2, or the amounts of the last sharing when it read the same.
void distribute_amounts() {
    const ACTIVE_SYSTEM& a = as();
    const int nc = std::clamp(a.NUMBER_OF_COMPONENTS, 0, ACTIVE_SYSTEM::MAX_COMPONENTS);
    const int nph = std::clamp(a.NUMBER_OF_PHASES, 0, ACTIVE_SYSTEM::MAX_PHASES);
    const int nsp = std::clamp(a.NUMBER_OF_SPECIES, 0, ACTIVE_SYSTEM::MAX_SPECIES);
    int total = 0;
    for (int e = 1; e <= nph; ++e) total += a.PHASE_SPECIES_COUNT(e);
    SharedAmounts& kept = last_shared_amounts();
    if (total != nsp || nph != a.NUMBER_OF_PHASES) {
        kept.valid = false;
        share_out_amounts(kept.species);
        return;
    }
    if (kept.valid && kept.nc == nc && kept.nph == nph && kept.nsp == nsp && reads_as_kept(kept)) {
        ACTIVE_SYSTEM& w = active_system();
        for (std::size_t i = 0; i < kept.species.size(); ++i)
            w.SPECIES_AMOUNT(static_cast<std::size_t>(kept.species[i])) = kept.amounts[i];
        return;
    }
    static std::vector<std::int32_t> phases, in_play;
    static std::vector<double> reals;
    read_sharing_inputs(nc, nph, nsp, phases, in_play, reals);
    // The amounts it gave: those of the species it shared to (all others
    // stand as they were before it).
    share_out_amounts(kept.species);
    kept.valid = true;
    kept.nc = nc;
    kept.nph = nph;
    kept.nsp = nsp;
    kept.phases.swap(phases);
    kept.in_play.swap(in_play);
    kept.reals.swap(reals);
    kept.amounts.clear();
    for (const std::int32_t t : kept.species) kept.amounts.push_back(a.SPECIES_AMOUNT(static_cast<std::size_t>(t)));
}

// Step 3.2: the component amounts shared out over the present species of
// the solution phases, the species of several components first; WRITTEN
// the species given an amount.
void share_out_amounts(std::vector<std::int32_t>& written) {
    written.clear();
    ACTIVE_SYSTEM& a = as();
    const int nc = std::clamp(a.NUMBER_OF_COMPONENTS, 0, ACTIVE_SYSTEM::MAX_COMPONENTS);
    const int nsp = std::clamp(a.NUMBER_OF_SPECIES, 0, ACTIVE_SYSTEM::MAX_SPECIES);
    const int nph = a.NUMBER_OF_PHASES;
    // Work space on the stack, cleared only as far as the system reaches.
    std::array<double, ACTIVE_SYSTEM::MAX_COMPONENTS + 1> v1, rest;
    std::array<bool, ACTIVE_SYSTEM::MAX_COMPONENTS + 1> chosen;
    std::array<int, ACTIVE_SYSTEM::MAX_SPECIES + 1> mark, taken;
    std::fill_n(v1.begin(), nc + 1, 0.0);
    std::fill_n(rest.begin(), nc + 1, 0.0);
    std::fill_n(chosen.begin(), nc + 1, false);
    std::fill_n(mark.begin(), nsp + 1, 0);
    auto coef = [&](int s, int k) { return a.STOICHIOMETRY(s, k); };
    int s = 0;
    for (int e = 1; e <= nph; ++e) {
        for (int j = 1; j <= a.PHASE_SPECIES_COUNT(e); ++j) {
            ++s;
            if (a.PHASE_TYPE_CODE(e) == 1 || a.SPECIES_IN_PLAY(s) != 1) continue;
            int count = 0;
            for (int k = 1; k <= nc; ++k) count += coef(s, k) > PRESENT_COEFFICIENT ? 1 : 0;
            mark[static_cast<std::size_t>(s)] = count < 2 ? 1 : 2;
            if (count >= 2)
                for (int k = 1; k <= nc; ++k) v1[static_cast<std::size_t>(k)] += coef(s, k);
        }
    }
    for (int k = 1; k <= nc; ++k) rest[static_cast<std::size_t>(k)] = a.ROW_AMOUNT(k);
    double m = 0.0;
    for (int k = 1; k <= nc; ++k) m = std::max(m, v1[static_cast<std::size_t>(k)]);
    m *= 2.0;

    // The alternating weight e / q of each species of the phases, worked
    // out once: each pass below reads it only for the species it shares to.
    std::array<double, ACTIVE_SYSTEM::MAX_SPECIES + 1> weight;
    int total = 0;
    {
        bool flag = true;
        for (int e = 1; e <= nph && total < ACTIVE_SYSTEM::MAX_SPECIES; ++e) {
            const int n = a.PHASE_SPECIES_COUNT(e);
            for (int j = 1; j <= n && total < ACTIVE_SYSTEM::MAX_SPECIES; ++j) {
                const int q = flag ? n + e - j + 1 : e + j;
                weight[static_cast<std::size_t>(++total)] = static_cast<double>(e) / q;
            }
            flag = !flag;
        }
    }
    for (int pass = 1; pass <= nc; ++pass) {
        int k = 0;
        for (int i = 1; i <= nc; ++i) {
            const double r = rest[static_cast<std::size_t>(i)];
            if (!chosen[static_cast<std::size_t>(i)] && r < 1.0e6 && (k == 0 || r < rest[static_cast<std::size_t>(k)])) k = i;
        }
        if (k == 0) break;  // every remaining amount is too large to share out
        chosen[static_cast<std::size_t>(k)] = true;
        const double rk = rest[static_cast<std::size_t>(k)];
        for (int t = 1; t <= total; ++t) {
            int& mk = mark[static_cast<std::size_t>(t)];
            if (mk == 2 && coef(t, k) > PRESENT_COEFFICIENT) {
                a.SPECIES_AMOUNT(t) = rk * weight[static_cast<std::size_t>(t)] / m;
                mk = 3;
            }
        }
        for (int t = 1; t <= nsp; ++t) {
            int& mk = mark[static_cast<std::size_t>(t)];
            if (mk != 3) continue;
            mk = 4;
            written.push_back(t);
            for (int i = 1; i <= nc; ++i)
                if (coef(t, i) > PRESENT_COEFFICIENT) rest[static_cast<std::size_t>(i)] -= a.SPECIES_AMOUNT(t) * coef(t, i);
        }
        double sum = 0.0;
        std::size_t count = 0;
        const double rk2 = rest[static_cast<std::size_t>(k)];
        for (int t = 1; t <= total; ++t) {
            if (mark[static_cast<std::size_t>(t)] == 1 && coef(t, k) > PRESENT_COEFFICIENT) {
                const double w = weight[static_cast<std::size_t>(t)];
                a.SPECIES_AMOUNT(t) = rk2 * w;
                sum += coef(t, k) * w;
                taken[count++] = t;
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            const int t = taken[i];
            if (sum != 0.0) a.SPECIES_AMOUNT(t) /= sum;
            mark[static_cast<std::size_t>(t)] = 4;
            written.push_back(t);
        }
    }
}

// Step 3.3: the second species group of a variable-site phase starts small.
bool start_variable_site_groups(double f) {
    ACTIVE_SYSTEM& a = as();
    int first = 1;
    for (int e = 1; e <= a.NUMBER_OF_PHASES; ++e) {
        const int model = a.PHASE_MODEL_NUMBER(e), h = a.PHASE_SPECIES_COUNT(e);
        if (a.PHASE_IN_PLAY(e) != 0 && (model == 9 || model == 11 || model == 12)) {
            SpeciesGroups g;
            if (!read_species_groups(model, a.PHASE_MODEL_ORDINAL(e), h, g)) return false;
            const int copy = a.MISC_COPY_NUMBER(e);
            const double v = g.COUNT2 > 0 ? g.VALUE2[0] : 0.0;
            if (copy == 0 || (copy == 1 && v > 0.0) || (copy > 1 && v == 0.0))
                for (int i = 0; i + 1 < g.COUNT2; ++i) a.SPECIES_AMOUNT(first + g.SPECIES2[i] - 1) = 1e-6 * f;
        }
        first += h;
    }
    return true;
}

// Step 3: the program's own initial point.
bool program_initial_point(const PreparationContext& c) {
    ACTIVE_SYSTEM& a = as();
    for (int s = 1; s <= a.NUMBER_OF_SPECIES; ++s) a.SPECIES_AMOUNT(s) = 0.0;
    // The amounts of a moderate system times the size factor stage 1 will
    // take: a species the sharing gives nothing to (a vacancy) starts at the
    // same share of a system of any size.
    const double f = stage1_amount_scale(active_rows_total(std::min(a.NUMBER_OF_ROWS, ACTIVE_SYSTEM::MAX_ROWS)));
    bool any = false;
    int first = 1;
    for (int e = 1; e <= a.NUMBER_OF_PHASES; ++e) {
        const int h = a.PHASE_SPECIES_COUNT(e), kind = a.PHASE_TYPE_CODE(e);
        if (kind != 1) {
            for (int j = 0; j < h; ++j) {
                if (a.SPECIES_IN_PLAY(first + j) != 1) continue;
                a.SPECIES_AMOUNT(first + j) = 0.01 * f;
                any = true;
            }
            if (kind == 6 && h >= 1) a.SPECIES_AMOUNT(first) += 10.0 * f - c.bulk_water;
        }
        first += h;
    }
    if (any && !is_true(system_definition().AQUEOUS_ON)) distribute_amounts();
    MODEL_STATE& ms = model_state();
    for (int e = 1; e <= a.NUMBER_OF_PHASES; ++e) {
        SET_TO_UNDEFINED(ms.PHASE_VISC(e));
        SET_TO_UNDEFINED(ms.PHASE_ECOND(e));
    }
    if (!start_variable_site_groups(f)) return preparation_stopped();
    calculation_state().PRVSOL = KV_FALSE;
    return true;
}

// Step 4: the initial guess. A missing guess file is typed in only where a
// person can answer; a short or unreadable guess fails the preparation.
bool read_guess() {
    ACTIVE_SYSTEM& a = as();
    const bool screen = is_true(command_state().SCREEN_OUTPUT_ON);
    const bool say = screen && stage1_data().TRACE_LEVEL != -2;
    if (say) calculation_screen_line(" Type initial point values");
    const int n = a.NUMBER_OF_SPECIES;
    ReadTargets targets;
    targets.reserve(static_cast<std::size_t>(n));
    for (int s = 1; s <= n; ++s) targets.emplace_back(a.SPECIES_AMOUNT(s));
    int unit = 0;
    const int saved_error = command_state().ERROR_CODE;
    ReadResult result;
    if (!KALVOR_FXOPEN(unit, "guess.ini", "SO")) {
        if (say) calculation_screen_line(write_list({"Reading initial guess from file ", "\"guess.ini\""}));
        result = read_list(unit, targets);
        FILE_CLOSE(unit);
        command_state().ERROR_CODE = saved_error;
    } else {
        command_state().ERROR_CODE = saved_error;  // a missing file is no error in itself
        const int keyboard = command_state().KEYBOARD_UNIT;
        if (!screen || !unit_reads_a_person(keyboard))
            return preparation_failed(INITIAL_GUESS_CODE, " No initial guess file and no keyboard to type the values");
        result = read_list(keyboard, targets);
    }
    if (result.status != READ_OK || result.items_read < n)
        return preparation_failed(INITIAL_GUESS_CODE, " The initial point values could not be read");
    return true;
}

}  // namespace

void forget_last_shared_amounts() { last_shared_amounts().valid = false; }

void normalise_initial_point(const PreparationContext& c) {
    CALCULATION_STATE& st = calculation_state();
    int intpt = INIT_POINT_OPTION();
    if (intpt == 4) intpt = 2;
    if (intpt == 3 && (c.stages == 2 || c.stages == 8)) intpt = 1;
    if (intpt == 2 && !is_true(st.PRVSOL)) intpt = 1;
    st.INTPT = intpt;
}

bool set_initial_point(const PreparationContext& c) {
    ACTIVE_SYSTEM& a = as();
    CALCULATION_STATE& st = calculation_state();
    switch (st.INTPT) {
        case 2:
        case 4: break;
        case 3:
            for (int s = 1; s <= a.NUMBER_OF_SPECIES; ++s) a.SPECIES_AMOUNT(s) = 0.0;
            break;
        case 1:
            if (!program_initial_point(c)) return false;
            break;
        default:
            if (!read_guess()) return false;
            break;
    }
    stage1_data().INITPT = st.INTPT == 3 ? 1 : st.INTPT == 4 ? 4 : 0;
    return true;
}

}  // namespace kv
