#include "interface/boundary_sets.h"

#include <algorithm>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/undefined.h"
#include "interface/calculation_seams.h"
#include "interface/calculation_entry.h"
#include "interface/conditions.h"
#include "interface/system_state.h"

namespace kv {

namespace {

BOUNDARY_SET_STORE& the_store() {
    static BOUNDARY_SET_STORE store;
    return store;
}

// Nothing can have written the store before its accessor first hands it
// out: until then it holds its initial values, all zero, which is what the
// initialisers write. A process that never maps a boundary (a step, a single
// point) then leaves the store's pages untouched at every load of a data file.
bool g_handed_out = false;

}  // namespace

BOUNDARY_SET_STORE& boundary_set_store() {
    g_handed_out = true;
    return the_store();
}

namespace {

// Boundaries 1..N touch sets 1..N+1, so N is kept within the store.
int clamp_boundaries(int n) { return std::min(n, MAX_PHASE_FIELDS - 1); }

// Phase set K of an array of records of L integers (count, then phases).
struct SetView {
    const std::int32_t* base;
    int record;
    int count(int k) const { return base[(k - 1) * record]; }
    int phase(int k, int j) const { return base[(k - 1) * record + j]; }
};

// Entry counts stored by an outside finder may exceed the record; never read past it.
int usable(int count, int record) { return std::clamp(count, 0, record - 1); }

// The unchanged flag of boundary K, comparing sets K and K+1 of NOW with
// those of BEFORE; clears ALL where the sets differ (not where BEFORE is empty).
LOGICAL boundary_unchanged(const SetView& now, const SetView& before, int k, LOGICAL& all) {
    if (now.count(k) != before.count(k) || now.count(k + 1) != before.count(k + 1)) {
        all = KV_FALSE;
        return KV_FALSE;
    }
    if (before.count(k) == 0 || before.count(k + 1) == 0) return KV_FALSE;
    for (int s : {k, k + 1}) {
        const int n = usable(now.count(s), now.record);
        for (int j = 1; j <= n; ++j) {
            if (now.phase(s, j) != before.phase(s, j)) {
                all = KV_FALSE;
                return KV_FALSE;
            }
        }
    }
    return KV_TRUE;
}

// Copies set K (count and phases 1..count) from one array to another.
void copy_set(const PHASE_SETS& from, PHASE_SETS& to, int k) {
    to(1, k) = from(1, k);
    const int n = usable(from(1, k), PHASE_SET_RECORD);
    for (int j = 1; j <= n; ++j) to(1 + j, k) = from(1 + j, k);
}

void empty_sets(PHASE_SETS& sets) {
    for (int k = 1; k <= MAX_PHASE_FIELDS; ++k) sets(1, k) = 0;
}

// Clears what all three initialisers clear: the finder switch, history
// levels 1..3, the unchanged flags and the all-unchanged flag.
void clear_common(BOUNDARY_SET_STORE& b) {
    b.STORE_BOUNDARY_COMPOSITIONS = KV_FALSE;
    for (int level = 1; level <= 3; ++level) {
        b.HISTORY(level).fill(0.0);
        b.UNCHANGED(level).fill(KV_FALSE);
    }
    b.ALL_UNCHANGED = KV_FALSE;
}

void initialise(bool keep_slot16) {
    if (!g_handed_out) return;
    BOUNDARY_SET_STORE& b = boundary_set_store();
    clear_common(b);
    b.HISTORY(4).fill(0.0);
    b.CURRENT_VALUES.fill(0.0);
    empty_sets(b.CURRENT_SETS);
    empty_sets(b.PREVIOUS_SETS);
    if (!keep_slot16) {
        b.SLOT_VALUES(BOUNDARY_SLOTS).fill(0.0);
        empty_sets(b.SLOT_SETS(BOUNDARY_SLOTS));
    }
}

// Slot index of a mode 2, 4, ..., 16; 0 for any other mode.
int slot_of_mode(int mode) {
    if (mode < 2 || mode > 16 || mode % 2 != 0) return 0;
    return mode / 2;
}

// Current set S of an array, 0 outside 1..101.
int set_count(const PHASE_SETS& sets, int s) {
    if (s < 1 || s > MAX_PHASE_FIELDS) return 0;
    return sets(1, s);
}

int set_phase(const PHASE_SETS& sets, int j, int s) {
    if (s < 1 || s > MAX_PHASE_FIELDS || j < 0) return 0;
    const int n = sets(1, s);
    if (j == 0) return n;
    if (j > n || j > PHASE_SET_RECORD - 1) return 0;
    return sets(1 + j, s);
}

// The value of boundary K when 1 <= K < number of phase fields.
bool boundary_in_range(int k) { return k >= 1 && k < number_of_phase_fields(); }

}  // namespace

void INITIALISE_BOUNDARY_SET() { initialise(false); }

void INITIALISE_BOUNDARY_SET_BUT16() { initialise(true); }

void INIT_BOUNDARY_SET_EXCEPT_LAST() {
    if (g_handed_out) clear_common(boundary_set_store());
}

void SAVE_BOUNDARY_SET(const int& N) {
    BOUNDARY_SET_STORE& b = boundary_set_store();
    const int n = clamp_boundaries(N);
    for (int k = 1; k <= n + 1; ++k) {
        b.HISTORY(1)(k) = b.HISTORY(2)(k);
        b.HISTORY(2)(k) = b.HISTORY(3)(k);
        b.HISTORY(3)(k) = b.HISTORY(4)(k);
        b.HISTORY(4)(k) = b.CURRENT_VALUES(k);
    }
    b.ALL_UNCHANGED = KV_TRUE;
    const SetView now{b.CURRENT_SETS.data(), PHASE_SET_RECORD};
    const SetView before{b.PREVIOUS_SETS.data(), PHASE_SET_RECORD};
    for (int k = 1; k <= n; ++k) {
        b.UNCHANGED(1)(k) = b.UNCHANGED(2)(k);
        b.UNCHANGED(2)(k) = b.UNCHANGED(3)(k);
        b.UNCHANGED(3)(k) = boundary_unchanged(now, before, k, b.ALL_UNCHANGED);
    }
    for (int s = 1; s <= n + 1; ++s) copy_set(b.CURRENT_SETS, b.PREVIOUS_SETS, s);
}

void COMPARE_BOUNDARY_SETS(const int& N, const std::int32_t* SETS1, const std::int32_t* SETS2,
                           const int& L, const int&, LOGICAL* FLAGS, const int&, LOGICAL& ALL_SAME) {
    ALL_SAME = KV_TRUE;
    if (N <= 0 || L < 1 || SETS1 == nullptr || SETS2 == nullptr || FLAGS == nullptr) return;
    const SetView one{SETS1, L};
    const SetView two{SETS2, L};
    for (int k = 1; k <= N; ++k) FLAGS[k - 1] = boundary_unchanged(one, two, k, ALL_SAME);
}

void SAVE_SPECIAL_BOUNDARY_SET(const int& N, const int& MODE) {
    BOUNDARY_SET_STORE& b = boundary_set_store();
    const int slot = slot_of_mode(MODE);
    if (slot == 0) return;
    const int n = clamp_boundaries(N);
    for (int k = 1; k <= n + 1; ++k) {
        if (MODE == 16) {
            b.PREVIOUS_SLOT16_VALUES(k) = b.SLOT_VALUES(slot)(k);
            copy_set(b.SLOT_SETS(slot), b.PREVIOUS_SLOT16_SETS, k);
        }
        b.SLOT_VALUES(slot)(k) = b.CURRENT_VALUES(k);
        copy_set(b.CURRENT_SETS, b.SLOT_SETS(slot), k);
    }
}

void RESTORE_SPECIAL_BOUNDARY_SET(const int& N, const int& MODE) {
    BOUNDARY_SET_STORE& b = boundary_set_store();
    const BOUNDARY_VALUES* values = nullptr;
    const PHASE_SETS* sets = nullptr;
    if (MODE == 0) {
        values = &b.PREVIOUS_SLOT16_VALUES;
        sets = &b.PREVIOUS_SLOT16_SETS;
    } else if (const int slot = slot_of_mode(MODE); slot != 0) {
        values = &b.SLOT_VALUES(slot);
        sets = &b.SLOT_SETS(slot);
    } else {
        return;
    }
    const int n = clamp_boundaries(N);
    for (int k = 1; k <= n + 1; ++k) {
        b.HISTORY(4)(k) = (*values)(k);
        copy_set(*sets, b.PREVIOUS_SETS, k);
    }
}

int number_of_phase_fields() {
    const BOUNDARY_SET_STORE& b = boundary_set_store();
    int fields = 0;
    while (fields < MAX_PHASE_FIELDS - 1 && b.CURRENT_SETS(1, fields + 1) != 0) ++fields;
    return fields;
}

int BOUNDARY_NO_OF_PHASES(const int& S) { return set_count(boundary_set_store().CURRENT_SETS, S); }

int BOUNDARY_PHASE_NO(const int& J, const int& S) {
    return set_phase(boundary_set_store().CURRENT_SETS, J, S);
}

int HIGH_BOUNDARY_NO_OF_PHASES(const int& S) {
    return set_count(boundary_set_store().HIGH_SIDE_SETS, S);
}

int HIGH_BOUNDARY_PHASE_NO(const int& J, const int& S) {
    return set_phase(boundary_set_store().HIGH_SIDE_SETS, J, S);
}

int LOW_BOUNDARY_NO_OF_PHASES(const int& S) { return set_count(boundary_set_store().LOW_SIDE_SETS, S); }

int LOW_BOUNDARY_PHASE_NO(const int& J, const int& S) { return set_phase(boundary_set_store().LOW_SIDE_SETS, J, S); }

double PHASE_BOUNDARY_TEMPERATURE(const int& K) {
    if (!boundary_in_range(K)) return UNDEFINED_VALUE();
    return boundary_set_store().CURRENT_VALUES(K);
}

double PHASE_BOUNDARY_PRESSURE(const int& K) {
    if (!boundary_in_range(K)) return UNDEFINED_VALUE();
    const BOUNDARY_SET_STORE& b = boundary_set_store();
    const double v = b.CURRENT_VALUES(K);
    return b.PRESSURE_LOW_END + (b.PRESSURE_HIGH_END - b.PRESSURE_LOW_END) * (v - 1000.0) / 1000.0;
}

// The log-pressure search stores its range ends as logarithms: the same map.
double PHASE_BOUNDARY_LOG_PRESSURE(const int& K) { return PHASE_BOUNDARY_PRESSURE(K); }

double PHASE_BOUNDARY_COMPOSITION(const int& K) {
    if (!boundary_in_range(K)) return 1.0;
    return (2000.0 - boundary_set_store().CURRENT_VALUES(K)) / 1000.0;
}

namespace {

BoundaryFinder g_finder = nullptr;

void run_finder(int itrans, int inqstp, double t1, double t2, double step, int nbdy, int kliq, double pcent,
            double& amount_start, double& amount_end, int& ifail, int& ierr) {
    if (g_finder != nullptr) return g_finder(itrans, inqstp, t1, t2, step, nbdy, kliq, pcent, amount_start, amount_end,
                                             ifail, ierr);
    SET_ERROR(CALCULATION_NOT_BUILT_CODE, "TRANSN: the phase-boundary finder is not available in this build");
    ifail = 4;
    ierr = 1;
}

}  // namespace

void set_boundary_finder(BoundaryFinder finder) { g_finder = finder; }

namespace {

// What every search entry does last: the finder switch off, the search
// counted, both status words 0, then the finder of KIND from the
// starting-point option.
void start_search(int kind, double a1, double a2, double a3, int a4, int a5, double a6, double& A7, double& A8,
                  int& A9, int& A10) {
    BOUNDARY_SET_STORE& b = boundary_set_store();
    b.STORE_BOUNDARY_COMPOSITIONS = KV_FALSE;
    ++b.SEARCHES_BEGUN;
    A10 = 0;
    A9 = 0;
    run_finder(INIT_POINT_OPTION(), kind, a1, a2, a3, a4, a5, a6, A7, A8, A9, A10);
}

}  // namespace

void COMPUTE_BOUNDARY_TEMPERATURE(double& A1, double& A2, double& A3, int& A4, int& A5, double& A6,
                                  double& A7, double& A8, int& A9, int& A10) {
    if (!started_up_or_recorded()) return;
    start_search(BOUNDARY_SEARCH_TEMPERATURE, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10);
}

void COMPUTE_BOUNDARY_PRESSURE(double& A1, double& A2, double& A3, int& A4, int& A5, double& A6,
                               double& A7, double& A8, int& A9, int& A10) {
    if (!started_up_or_recorded()) return;
    CALCULATION_CONDITIONS& c = calculation_conditions();
    c.TEMPERATURE_LIST(1) = c.CALC_TEMPERATURE;
    start_search(BOUNDARY_SEARCH_PRESSURE, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10);
}

void COMPUTE_BOUNDARY_LOG_PRESSURE(double& A1, double& A2, double& A3, int& A4, int& A5, double& A6,
                                   double& A7, double& A8, int& A9, int& A10) {
    CALCULATION_CONDITIONS& c = calculation_conditions();
    c.CALC_TEMPERATURE = c.TEMPERATURE_LIST(1);
    start_search(BOUNDARY_SEARCH_LOG_PRESSURE, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10);
}

void COMPUTE_BOUNDARY_COMPOSITION(double& A1, double& A2, double& A3, int& A4, int& A5, double& A6,
                                  double& A7, double& A8, int& A9, int& A10) {
    CALCULATION_CONDITIONS& c = calculation_conditions();
    c.TEMPERATURE_LIST(1) = c.CALC_TEMPERATURE;
    start_search(BOUNDARY_SEARCH_COMPOSITION, 2000.0 - 1000.0 * A1, 2000.0 - 1000.0 * A2, 1000.0 * A3, A4, A5, A6,
                 A7, A8, A9, A10);
}

}  // namespace kv
