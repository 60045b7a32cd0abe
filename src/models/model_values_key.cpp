/*
 * Remembers what the last complete refreshing pass depended on, so that a later pass with equal
 * inputs can take over its results. While a pass is recorded, its calls, range warnings and
 * written reference energies gather in one static key, and end_values_pass then adds the
 * conditions and marks the key valid. adopt_kept_values compares that snapshot with the present
 * state and, on a full match, restores the energies and warnings. The valid flag itself sits in
 * MODEL_STATE, outside the key.
 */
#include "models/model_values_key.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "datafile/reader_tables.h"
#include "frame/error_store.h"
#include "interface/conditions.h"
#include "models/model_state.h"

namespace kv {

namespace {

/// What a refresh reads besides the stored data, as it stood at the end of
/// the last complete refreshing pass, with the reference energies that pass
/// wrote.
struct VALUES_KEY {
    static constexpr int COMPONENTS = REFERENCE_LIST::MAX_COMPONENTS;
    bool recording = false;
    double t = 0.0, p = 0.0, volume = 0.0;
    LOGICAL pressure_given = KV_FALSE, assess_on = KV_FALSE, visc_on = KV_FALSE, econd_on = KV_FALSE;
    int message_level = 0;
    std::uint64_t generation = 0;
    std::vector<PassCall> calls;
    /// The range warnings the pass recorded, in order.
    std::vector<std::pair<int, std::string>> warnings;
    /// The assessment's increments while it runs (they are read only then):
    /// a writer that sets them without raising the count is seen too.
    std::vector<double> shifts;
    int nref = 0;
    Array1<std::int32_t, COMPONENTS> ref_phase{}, ref_species{}, ref_species2{};
    Array1<double, COMPONENTS> ref_nu{}, ref_nu2{};
    /// Per component: 1 when the pass wrote REF_G, 2 when REF_G2 too.
    Array1<std::int8_t, COMPONENTS> written{};
    Array1<double, COMPONENTS> ref_g{}, ref_g2{};
};

VALUES_KEY& values_key() {
    static VALUES_KEY key;
    return key;
}

/// Exact equality; NaN is never equal, so an undefined value never matches.
bool same(double a, double b) { return a == b; }

bool conditions_match(const VALUES_KEY& k, double t) {
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    const MODEL_STATE& ms = model_state();
    // The gas volume is compared only while PRESSURE_VOLUME_SWITCH is off. The switch is part of
    // the key as well, so flipping it is a mismatch whatever the volume.
    const bool volume_same = is_true(cc.PRESSURE_VOLUME_SWITCH) || same(k.volume, cc.CALC_GAS_VOLUME);
    return same(k.t, t) && same(k.p, cc.CALC_PRESSURE) && volume_same && k.pressure_given == cc.PRESSURE_VOLUME_SWITCH &&
           k.assess_on == tag_store().ASSESS_ON && k.visc_on == ms.VISC_ON && k.econd_on == ms.ECOND_ON &&
           k.message_level == cc.MESSAGE_LEVEL && k.generation == parameter_generation();
}

bool references_match(const VALUES_KEY& k) {
    const REFERENCE_LIST& r = reference_list();
    const int n = reference_count(r);
    if (n != k.nref) return false;
    for (int c = 1; c <= n; ++c)
        if (r.REF_PHASE(c) != k.ref_phase(c) || r.REF_SPECIES(c) != k.ref_species(c) ||
            r.REF_SPECIES2(c) != k.ref_species2(c) || !same(r.REF_NU(c), k.ref_nu(c)) ||
            !same(r.REF_NU2(c), k.ref_nu2(c)))
            return false;
    return true;
}

int shift_count(const TAGGED_PARAMETER_STORE& tags) {
    // With the assessment off the count is 0, so increments left in the store cannot cause a
    // mismatch.
    return is_true(tags.ASSESS_ON) ? std::clamp(tags.NUMBER_OF_TAGS, 0, TAGGED_PARAMETER_STORE::MAX_TAGS) : 0;
}

bool shifts_match(const VALUES_KEY& k) {
    const TAGGED_PARAMETER_STORE& tags = tag_store();
    const int n = shift_count(tags);
    if (static_cast<std::size_t>(n) != k.shifts.size()) return false;
    for (int b = 1; b <= n; ++b)
        if (!same(tags.TAG_SHIFT(static_cast<std::size_t>(b)), k.shifts[static_cast<std::size_t>(b - 1)])) return false;
    return true;
}

// Walks the present pass beside the kept calls and stops at the first difference. The final size
// test catches a pass that has become shorter: with 5 kept calls and 4 equal ones walked, the walk
// completes but next is 4, so there is no match.
bool pass_matches(const VALUES_KEY& k) {
    std::size_t next = 0;
    const bool whole = walk_pass(
        [&](const PassCall& c) { return next < k.calls.size() && k.calls[next++] == c; }, [](int, int, int) {});
    return whole && next == k.calls.size();
}

}  // namespace

bool adopt_kept_values(double t) {
    MODEL_STATE& ms = model_state();
    const VALUES_KEY& k = values_key();
    // Adopting skips the evaluation that would write the watched cells and print the reports, so
    // either need forces a refresh. A key still being recorded is incomplete and cannot be
    // compared.
    if (!ms.VALUES_KEY_VALID || k.recording || ms.WATCHED.COUNT > 0 ||
        system_definition().DEFAULT_PRINT_LEVEL > 0)
        return false;
    // All comparisons come before the first write, so a false return leaves the state as it was.
    // The walk over the phases runs last, only when the other tests have passed.
    if (!conditions_match(k, t) || !references_match(k) || !shifts_match(k) || !pass_matches(k)) return false;
    REFERENCE_LIST& r = reference_list();
    for (int c = 1; c <= k.nref; ++c) {
        // A component with level 0 keeps its present energies, since the recorded pass did not
        // write them.
        if (k.written(c) >= 1) r.REF_G(c) = k.ref_g(c);
        if (k.written(c) >= 2) r.REF_G2(c) = k.ref_g2(c);
    }
    ms.TEMP_LAST = t;
    // Equal to the present count, as conditions_match has just shown; without it
    // note_parameter_changes could reset TEMP_LAST again.
    ms.PASS_GENERATION = k.generation;
    for (const auto& [code, text] : k.warnings) SET_WARNING(code, text);
    return true;
}

void begin_values_pass() {
    VALUES_KEY& k = values_key();
    // Cleared before the lists are emptied, so a pass that stops halfway cannot leave a partly
    // filled key that looks valid.
    model_state().VALUES_KEY_VALID = false;
    k.recording = true;
    k.calls.clear();
    k.warnings.clear();
    k.written.fill(0);
}

void values_pass_call(const PassCall& call) { values_key().calls.push_back(call); }

bool values_pass_recording() { return values_key().recording; }

void abandon_values_pass() {
    values_key().recording = false;
    model_state().VALUES_KEY_VALID = false;
}

void end_values_pass(double t) {
    VALUES_KEY& k = values_key();
    // Without a recording in progress, for instance after abandon_values_pass, nothing is stored
    // and the valid flag stays as it is.
    if (!k.recording) return;
    k.recording = false;
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    MODEL_STATE& ms = model_state();
    k.t = t;
    k.p = cc.CALC_PRESSURE;
    k.volume = cc.CALC_GAS_VOLUME;
    k.pressure_given = cc.PRESSURE_VOLUME_SWITCH;
    k.assess_on = tag_store().ASSESS_ON;
    k.visc_on = ms.VISC_ON;
    k.econd_on = ms.ECOND_ON;
    k.message_level = cc.MESSAGE_LEVEL;
    k.generation = parameter_generation();
    const TAGGED_PARAMETER_STORE& tags = tag_store();
    k.shifts.resize(static_cast<std::size_t>(shift_count(tags)));
    for (std::size_t b = 1; b <= k.shifts.size(); ++b) k.shifts[b - 1] = tags.TAG_SHIFT(b);
    const REFERENCE_LIST& r = reference_list();
    k.nref = reference_count(r);
    for (int c = 1; c <= k.nref; ++c) {
        k.ref_phase(c) = r.REF_PHASE(c);
        k.ref_species(c) = r.REF_SPECIES(c);
        k.ref_species2(c) = r.REF_SPECIES2(c);
        k.ref_nu(c) = r.REF_NU(c);
        k.ref_nu2(c) = r.REF_NU2(c);
        k.ref_g(c) = r.REF_G(c);
        k.ref_g2(c) = r.REF_G2(c);
    }
    // Set last, once every compared field belongs to the pass that has just ended.
    ms.VALUES_KEY_VALID = true;
}

void range_warning(int CODE, std::string_view TEXT) {
    SET_WARNING(CODE, TEXT);
    VALUES_KEY& k = values_key();
    // The text is copied into an owned string, because the view may not outlive this call while
    // the key does.
    if (k.recording) k.warnings.emplace_back(CODE, std::string(TEXT));
}

void note_reference_energy(int c, bool both) {
    VALUES_KEY& k = values_key();
    // The bounds test protects the 1-based array; outside a recording the note is dropped.
    if (!k.recording || c < 1 || c > VALUES_KEY::COMPONENTS) return;
    const std::int8_t level = both ? 2 : 1;
    // The level only rises: after a note for both copies (2), a later one for REF_G alone (1)
    // leaves it at 2.
    if (k.written(c) < level) k.written(c) = level;
}

}  // namespace kv
