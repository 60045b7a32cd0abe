/*
 * Gives out the process-wide model state and reference list by reference, so all callers change
 * the same objects. A reference energy set here is also reported to the values key, which can
 * restore it later.
 */
#include "models/model_state.h"

#include <algorithm>

#include "interface/conditions.h"

namespace kv {

MODEL_STATE& model_state() {
    static MODEL_STATE state;
    return state;
}

REFERENCE_LIST& reference_list() {
    constinit static REFERENCE_LIST list;
    return list;
}

int reference_count() { return reference_count(reference_list()); }

void set_reference_energy(int c, double g) {
    REFERENCE_LIST& r = reference_list();
    r.REF_G(c) = g;
    r.REF_G2(c) = g;
    // True because both copies were just written, so a later adoption puts both back.
    note_reference_energy(c, true);
}

double model_pressure() { return calculation_conditions().CALC_PRESSURE; }

namespace {

// Keeps the loops inside the arrays: a COUNT of 120 is read as 100, a negative one as 0.
int watched_entries(const WATCH_LIST& w) { return std::clamp(w.COUNT, 0, WATCH_LIST::MAX_ENTRIES); }

}  // namespace

bool phase_is_watched(int iphase) {
    const WATCH_LIST& w = model_state().WATCHED;
    for (int e = 1; e <= watched_entries(w); ++e)
        if (w.PHASE(e) == iphase) return true;
    return false;
}

void copy_watched_values(int iphase, DataPool<const double> values, int first) {
    WATCH_LIST& w = model_state().WATCHED;
    for (int e = 1; e <= watched_entries(w); ++e) {
        if (w.PHASE(e) != iphase || w.POSITION(e) == 0) continue;
        // Both indices are 1-based: FIRST 11 with position 3 reads VALUES(13).
        const double v = values(first + w.POSITION(e) - 1);
        w.VALUE_1(e) = v;
        w.VALUE_2(e) = v;
    }
}

}  // namespace kv
