#include "mapping/isopleth/boundary_probe.h"

#include <algorithm>
#include <vector>

#include "frame/command_state.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/calculation_entry.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/phase_quantities.h"
#include "interface/system_state.h"
#include "mapping/isopleth/diagram_points.h"
#include "mapping/isopleth/mapping_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/phase_set_constraints.h"

namespace kv {

namespace {

constexpr int TRIES = 30;
constexpr int DIRECTION_WAIVED_BELOW = 25;
constexpr int TRIANGULAR_SECTION = 20;
/// The closest a section's probe reads a point's sides from, when its
/// first reading passed over a narrow field.
constexpr double CLOSEST_PROBE = 5.0e-6;

int active_phases() { return std::clamp(active_system().NUMBER_OF_PHASES, 0, ACTIVE_SYSTEM::MAX_PHASES); }
int active_species() { return std::clamp(active_system().NUMBER_OF_SPECIES, 0, ISOPLETH_MAPPING::MAX_START_VALUES); }

bool liquidus_mode() { return liquidus_boundary_mode(); }

// Active phase J counts as the zero-fraction phase of the line.
bool key_phase(int j) { return liquidus_mode() ? special_phase(j) : j == isopleth_mapping().iz; }

// Phase J is among the first COUNT of PHASES.
bool among(const Array1<std::int32_t, ISOPLETH_MAPPING::MAX_SIDE_PHASES>& phases, int count, int j) {
    for (int k = 1; k <= count; ++k)
        if (phases(static_cast<std::size_t>(k)) == j) return true;
    return false;
}

// The phases of one side of a probe and the species amounts of its result.
struct Side {
    Array1<std::int32_t, ISOPLETH_MAPPING::MAX_SIDE_PHASES>& phases;
    Array1<double, ISOPLETH_MAPPING::MAX_SIDE_PHASES>& masses;
    std::int32_t& count;
    std::vector<double> amounts;
    bool has_key = false;

    bool holds(int j) const { return among(phases, count, j); }
    void append(int j, double m) {
        if (count >= ISOPLETH_MAPPING::MAX_SIDE_PHASES) return;
        ++count;
        phases(static_cast<std::size_t>(count)) = j;
        masses(static_cast<std::size_t>(count)) = m;
        isopleth_mapping().phase_on_line(static_cast<std::size_t>(j)) = KV_TRUE;
    }
    // Every phase of the side is one of OTHER's.
    bool within(const Side& other) const {
        for (int k = 1; k <= count; ++k)
            if (!other.holds(phases(static_cast<std::size_t>(k)))) return false;
        return true;
    }
    // The phases of the side apart from those of OTHER: the zero phase alone.
    bool apart_by_key(const Side& other) const {
        int apart = 0;
        for (int k = 1; k <= count; ++k) {
            const int j = phases(static_cast<std::size_t>(k));
            if (!other.holds(j) && (++apart > 1 || !key_phase(j))) return false;
        }
        return apart == 1;
    }
    // Step 6: the stable phases of the last result in phase order.
    void fill() {
        count = 0;
        has_key = false;
        const ACTIVE_SYSTEM& as = active_system();
        for (int j = 1; j <= active_phases(); ++j) {
            if (as.PHASE_PRESENT(static_cast<std::size_t>(j)) == 0) continue;
            append(j, MASS_IN_PHASE(j, ACTIVE_MODE));
            if (key_phase(j)) has_key = true;
        }
        amounts.assign(as.SPECIES_AMOUNT.data(), as.SPECIES_AMOUNT.data() + active_species());
    }
};

// One side of a probe as read, to be put back.
struct SideReading {
    Array1<std::int32_t, ISOPLETH_MAPPING::MAX_SIDE_PHASES> phases{};
    Array1<double, ISOPLETH_MAPPING::MAX_SIDE_PHASES> masses{};
    std::int32_t count = 0;
    std::vector<double> amounts;
    bool has_key = false;

    explicit SideReading(const Side& s) : phases(s.phases), masses(s.masses), count(s.count), amounts(s.amounts), has_key(s.has_key) {}
    bool holds(int j) const { return among(phases, count, j); }
    void put_back(Side& s) const {
        s.phases = phases;
        s.masses = masses;
        s.count = count;
        s.amounts = amounts;
        s.has_key = has_key;
    }
};

// Step 8: the three phases of a tie triangle; the two other than the
// zero-fraction phase as diagram points.
void tie_triangle() {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    const ACTIVE_SYSTEM& as = active_system();
    const int nc = std::clamp(as.NUMBER_OF_COMPONENTS, 0, ISOPLETH_MAPPING::MAX_COMPONENTS);
    const std::vector<double> kept(as.SPECIES_AMOUNT.data(), as.SPECIES_AMOUNT.data() + active_species());
    std::vector<int> stable;
    for (int j = 1; j <= active_phases(); ++j)
        if (as.PHASE_PRESENT(static_cast<std::size_t>(j)) != 0) stable.push_back(j);
    if (stable.size() != 3) return;
    m.tietriangle = KV_TRUE;
    bool first = true;
    int s0 = 1;
    for (int j = 1; j <= active_phases(); ++j) {
        const int count = as.PHASE_SPECIES_COUNT(static_cast<std::size_t>(j));
        const int from = s0;
        s0 += count;
        if (as.PHASE_PRESENT(static_cast<std::size_t>(j)) == 0 || j == m.iz) continue;
        std::vector<double> share(static_cast<std::size_t>(nc) + 1, 0.0);
        double sum = 0.0;
        for (int c = 1; c <= nc; ++c) {
            double v = 0.0;
            for (int s = from; s < from + count && s <= active_species(); ++s)
                v += as.STOICHIOMETRY(static_cast<std::size_t>(s), static_cast<std::size_t>(c)) * kept[static_cast<std::size_t>(s - 1)];
            if (is_true(m.mass_units)) v *= as.COMPONENT_MOLAR_MASS(static_cast<std::size_t>(c));
            share[static_cast<std::size_t>(c)] = v;
            sum += v;
        }
        for (int c = 1; c <= nc; ++c) {
            const double f = sum != 0.0 ? share[static_cast<std::size_t>(c)] / sum : 0.0;
            if (is_true(m.mass_units)) SET_INIT_COMPONENT_MASS(c, f);
            else SET_INIT_COMPONENT_AMOUNT(c, f);
        }
        double x = 0.0, y = 0.0, xcut = 0.0, ycut = 0.0;
        QUANTITIES_TO_XY(x, y, xcut, ycut);
        (first ? m.tri_x1 : m.tri_x2) = x;
        (first ? m.tri_t1 : m.tri_t2) = y;
        first = false;
    }
}

// Step 14: the kind of change and the side whose result starts what follows.
int classify(const Side& hi, const Side& lo, bool& plus_chosen) {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    const ACTIVE_SYSTEM& as = active_system();
    const auto copy = [&](int j) { return as.MISC_COPY_NUMBER(static_cast<std::size_t>(j)); };
    // Phases on one side only, with the test of a row.
    const auto any_only = [&](const Side& side, const Side& other, auto&& test) {
        for (int k = 1; k <= side.count; ++k) {
            const int j = side.phases(static_cast<std::size_t>(k));
            if (!other.holds(j) && test(j)) return true;
        }
        return false;
    };
    const auto iz_with = [&](auto&& test) { return [&, test](int j) { return j == m.iz && test(copy(j)); }; };
    const auto other_with = [&](int c) { return [&, c](int j) { return j != m.iz && copy(j) == c; }; };
    struct Row {
        bool holds;
        int change;
        bool plus;
    };
    const Row rows[] = {
        {any_only(hi, lo, iz_with([](int c) { return c > 1; })), 1, true},
        {any_only(lo, hi, iz_with([](int c) { return c > 1; })), 1, false},
        {any_only(hi, lo, other_with(3)), 2, true},
        {any_only(lo, hi, other_with(3)), 2, false},
        {any_only(hi, lo, other_with(2)), 3, true},
        {any_only(lo, hi, other_with(2)), 3, false},
        {any_only(hi, lo, iz_with([](int c) { return c == 1; })), 4, true},
        {any_only(lo, hi, iz_with([](int c) { return c == 1; })), 4, false},
        {any_only(hi, lo, other_with(1)), 5, true},
        {any_only(lo, hi, other_with(1)), 5, false},
        {any_only(hi, lo, [&](int j) { return j == m.iz; }), 6, true},
    };
    for (const Row& r : rows)
        if (r.holds) {
            plus_chosen = r.plus;
            return r.change;
        }
    plus_chosen = false;
    return 6;
}

void store_start_amounts(const std::vector<double>& amounts) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    const auto now = static_cast<std::size_t>(START_AMOUNTS), prev = static_cast<std::size_t>(START_AMOUNTS_PREV);
    for (int i = 1; i <= m.start_value_count(now); ++i)
        m.start_values(static_cast<std::size_t>(i), prev) = m.start_values(static_cast<std::size_t>(i), now);
    m.start_value_count(prev) = m.start_value_count(now);
    const int n = std::min(static_cast<int>(amounts.size()), ISOPLETH_MAPPING::MAX_START_VALUES);
    for (int i = 1; i <= n; ++i) m.start_values(static_cast<std::size_t>(i), now) = amounts[static_cast<std::size_t>(i - 1)];
    m.start_value_count(now) = n;
}

}  // namespace

void use_start_values(int store) {
    // Into the active species, which the start-point option 2 keeps.
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    if (store < 1 || store > START_VALUE_STORES) return;
    ACTIVE_SYSTEM& as = active_system();
    const auto k = static_cast<std::size_t>(store);
    const int n = m.start_value_count(k);
    if (n <= 0 || n != as.NUMBER_OF_SPECIES) return;
    for (int i = 1; i <= n; ++i) as.SPECIES_AMOUNT(static_cast<std::size_t>(i)) = m.start_values(static_cast<std::size_t>(i), k);
    CALCULATION_STATE& st = calculation_state();
    st.PREVIOUS_SOLUTION_START = KV_FALSE;
    st.PRVSOL = KV_TRUE;
}

bool liquidus_boundary_mode() {
    const LIQUIDUS_PHASE_SETS& s = liquidus_phase_sets();
    return is_true(s.L) || is_true(s.LM);
}

bool special_phase(int j) {
    if (j < 1 || j > ACTIVE_SYSTEM::MAX_PHASES) return false;
    const LIQUIDUS_PHASE_SETS& s = liquidus_phase_sets();
    const auto uj = static_cast<std::size_t>(j);
    if (s.KIND_ACT(uj) == 2) return true;
    return is_true(s.LM) && s.KIND_ACT(uj) == 1 && active_system().MISC_COPY_NUMBER(uj) >= 2;
}

bool mapper_calculation(int pair, bool constrained) {
    CALCULATION_CONDITIONS& c = calculation_conditions();
    c.S1STATUS = 0;
    c.IERR = 0;
    command_state().ERROR_CODE = 0;
    const float started = GET_CPU_TIME();
    bool solved = false;
    if (started_up_or_recorded()) {
        CONSTRAINED_SEARCH& cs = constrained_search();
        cs.DIRECTION = isopleth_mapping().direction;
        const int stages = STAGES_REQUIRED();
        if (constrained) SET_STAGES_REQUIRED(1);
        SGMCC0();
        if (constrained) SET_STAGES_REQUIRED(stages);
        cs.DIRECTION = 0.0;
        solved = c.S1STATUS == 0 || c.S1STATUS == 6;
    }
    if (pair >= 1 && pair <= 3) {
        ISOPLETH_MAPPING& m = isopleth_mapping();
        m.calculation_count(static_cast<std::size_t>(pair)) += 1;
        m.calculation_time(static_cast<std::size_t>(pair)) += static_cast<double>(GET_CPU_TIME() - started);
    }
    return solved;
}

namespace {

// The unconstrained point (X, Y) from START: the start store (none), the
// program's own start point (an empty vector) or the species amounts given.
bool unconstrained_from(double x, double y, const std::vector<double>* start) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    std::int32_t ierr = 0;
    SET_XY_CLASS(1, 1, 0.0, 1.0, ierr);
    SET_ZERO_PH_FRACTION(1, 0, 0, m.direction, ierr);
    m.xptnew = x;
    m.tptnew = y;
    if (!XY_TO_QUANTITIES(x, y)) return false;
    const float started = GET_CPU_TIME();
    if (start == nullptr) {
        use_start_values(START_AMOUNTS);
    } else {
        ACTIVE_SYSTEM& as = active_system();
        CALCULATION_STATE& st = calculation_state();
        st.PREVIOUS_SOLUTION_START = KV_FALSE;
        st.PRVSOL = KV_FALSE;
        if (!start->empty() && static_cast<int>(start->size()) == as.NUMBER_OF_SPECIES) {
            for (std::size_t i = 0; i < start->size(); ++i) as.SPECIES_AMOUNT(i + 1) = (*start)[i];
            st.PRVSOL = KV_TRUE;
        }
    }
    CALCULATION_CONDITIONS& c = calculation_conditions();
    c.S1STATUS = 0;
    c.IERR = 0;
    command_state().ERROR_CODE = 0;
    // Before the start-up the calculation records 9000 and has no result.
    if (!started_up_or_recorded()) return false;
    SGMCC0();
    if (c.S1STATUS != 0 && c.S1STATUS != 6) return false;
    const auto pair = static_cast<std::size_t>(UNCONSTRAINED);
    m.calculation_count(pair) += 1;
    m.calculation_time(pair) += static_cast<double>(GET_CPU_TIME() - started);
    return true;
}

}  // namespace

bool unconstrained_point(double x, double y) { return unconstrained_from(x, y, nullptr); }

bool unconstrained_point_from(double x, double y, const std::vector<double>& start) {
    return unconstrained_from(x, y, &start);
}

void NEWNEWISOPART10(std::int32_t& STATUS) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    // 1.
    STATUS = 1;
    m.tietriangle = m.iznone = m.izboth = KV_FALSE;
    std::int32_t app = 0;
    if (!user_variable_integer("APPLICATION_CODE", app)) app = 0;
    if (!current_point_held()) return;
    const bool triangle = m.triangle_shape != 0;
    const bool xfree = is_true(m.xfree);
    const auto uc = static_cast<std::size_t>(m.icurve);
    const bool swap = is_true(m.swap_dx_dt(uc));
    // 2.
    const double d0 = xfree || triangle ? 0.0004 : 0.0005;
    double d = d0;
    int left = TRIES;
    Side hi{m.iphhinew, m.newmass, m.jhinew, {}};
    Side lo{m.iphlonew, m.mass, m.jlonew, {}};
    const auto tie_test = [&](const Side& side) {
        return app == TRIANGULAR_SECTION && side.has_key && side.count >= 3 && side.count == ACT_NO_OF_COMPONENTS() &&
               m.jpoint == 3;
    };
    // 9, 10: a failed calculation widens by d0, a rejected pair of sides by 5 d0.
    const auto try_again = [&](double widen) {
        d += widen;
        return --left > 0;
    };
    for (;;) {
        // 3.
        const auto uj = static_cast<std::size_t>(m.jpoint);
        const double x0 = m.xpoint(uc, uj), t0 = m.tpoint(uc, uj);
        // 4 to 7: the + side at distance DD, then the - side.
        const auto read_side = [&](Side& side, double dd) {
            double x = x0, t = t0;
            if (&side == &hi) {
                if (xfree) {
                    x = std::min(1.0, x0 + dd);
                    if (triangle && t0 + x > 1.0) x = 1.0 - t0;
                } else if (!triangle) {
                    t = std::min(1.0, t0 + dd);
                } else if (swap) {
                    t = t0 + dd;
                    if (x0 + t > 1.0) t = 1.0 - x0;
                } else {
                    t = t0 + dd;
                    x = x0 + t0 - t;
                    if (x < 0.0) x = 0.0, t = x0 + t0;
                }
            } else if (xfree) {
                x = std::max(0.0, x0 - dd);
            } else if (!triangle || swap) {
                t = std::max(0.0, t0 - dd);
            } else {
                t = std::max(0.0, t0 - dd);
                x = x0 + t0 - t;
            }
            if (!unconstrained_point(x, t)) return false;
            side.fill();
            // 6.
            if (tie_test(side)) tie_triangle();
            return true;
        };
        if (!read_side(hi, d) || !read_side(lo, d)) {
            if (!try_again(d0)) return;
            continue;
        }
        // 9.
        const bool h = hi.has_key, l = lo.has_key;
        const bool first_point_waived = m.jpoint == 1 && left < DIRECTION_WAIVED_BELOW;
        bool accepted = false;
        if (h && l) {
            m.izboth = KV_TRUE;
        } else if (h) {
            accepted = m.direction == 0.0 || m.direction == -1.0 || first_point_waived;
        } else if (l) {
            accepted = m.direction == 0.0 || m.direction == 1.0 || first_point_waived;
        }
        if (!accepted) {
            if (!(h && l)) m.iznone = KV_TRUE;
            if (!try_again(5.0 * d0)) return;
            continue;
        }
        // Sides apart by more than the zero phase, where the zero phase
        // alone bounds a field, have passed over a field narrower than the
        // probe (a thin tie-triangle of a section) or lie at a node. Closer
        // in, the sides of the point's own boundary are read: both sides
        // there, or the side of the zero phase there (the point lies within
        // the narrow field) with the far side of the first reading, when
        // the side of the zero phase is that field. Else the first reading
        // stands. The start amounts stay those of the first reading, which
        // the next point starts from.
        const auto one_boundary = [&] { return h ? hi.apart_by_key(lo) && lo.within(hi) : lo.apart_by_key(hi) && hi.within(lo); };
        if (app == TRIANGULAR_SECTION && !liquidus_mode() && !one_boundary()) {
            const SideReading wide_hi(hi), wide_lo(lo);
            Side& key_side = h ? hi : lo;
            const SideReading& far_side = h ? wide_lo : wide_hi;
            // The narrow field holds the phases of both fields beside it;
            // the set they share is a tie-line of line compounds, no field.
            const auto between = [&] {
                for (int k = 1; k <= key_side.count; ++k) {
                    const int j = key_side.phases(static_cast<std::size_t>(k));
                    if (!wide_hi.holds(j) && !wide_lo.holds(j)) return false;
                }
                for (const SideReading* w : {&wide_hi, &wide_lo})
                    for (int k = 1; k <= w->count; ++k)
                        if (!key_side.holds(w->phases(static_cast<std::size_t>(k)))) return false;
                return true;
            };
            bool taken = false;
            for (double dd = 0.25 * d; dd >= CLOSEST_PROBE && !taken; dd *= 0.25) {
                if (!read_side(hi, dd) || !read_side(lo, dd)) break;
                taken = hi.has_key == h && lo.has_key == l && one_boundary() && between();
                if (!taken && key_side.has_key) {
                    far_side.put_back(h ? lo : hi);
                    taken = one_boundary() && between();
                }
            }
            if (!taken) {
                wide_hi.put_back(hi);
                wide_lo.put_back(lo);
            } else {
                hi.amounts = wide_hi.amounts;
                lo.amounts = wide_lo.amounts;
            }
        }
        // 11.
        if (m.direction == 0.0) m.direction = h ? -1.0 : 1.0;
        // 12.
        if (!unconstrained_point(x0, t0)) return;
        // 13.
        const ACTIVE_SYSTEM& as = active_system();
        for (int j = 1; j <= active_phases(); ++j) {
            if (as.PHASE_PRESENT(static_cast<std::size_t>(j)) == 0 || hi.holds(j) || lo.holds(j)) continue;
            if (j == m.iz && !liquidus_mode()) continue;
            const double mj = MASS_IN_PHASE(j, ACTIVE_MODE);
            lo.append(j, mj);
            hi.append(j, mj);
        }
        // 14, 15.
        bool plus = h;
        const int change = is_true(liquidus_phase_sets().LM) ? 6 : classify(hi, lo, plus);
        m.ichange_prev = m.ichange;
        m.ichange = change;
        store_start_amounts(plus ? hi.amounts : lo.amounts);
        STATUS = 0;
        return;
    }
}

}  // namespace kv
