/*
 * Turns stored binary, ternary and quaternary interaction records into working values, reading
 * flat arrays in step through positions passed by reference. GBIN3, GBIN11PROP, GTER3 and GQUAT
 * take one record per call through newer_record and then refresh the magnetic, pressure and
 * property pairs that belong to it. GBIN, GTER, GBIN2 and GTER2 loop over the pairs or triples of
 * a whole phase and evaluate each through older_values. No record carries its own address, so
 * records must be taken in stored order and each must move every position by exactly its own
 * length. STATUS reports a full value array or a temperature outside the limits.
 */
#include "models/interaction_terms.h"

#include <algorithm>
#include <string>

#include "datafile/reader_output.h"
#include "frame/error_store.h"
#include "frame/record_format.h"
#include "models/model_state.h"
#include "models/temperature_function.h"
#include "models/term_records.h"
#include "models/unary_terms.h"

namespace kv {

namespace {

using namespace terms;

/// N pairs of POOL from POS on: working slot = stored value plus its increment.
template <typename Increments>
void refresh_pairs(DataPool<double> pool, int& pos, int n, Increments& inc) {
    // Each pair takes two slots, stored value first. With pos = 5 and n = 2, slot 6 becomes slot 5
    // plus an increment, slot 8 becomes slot 7 plus the next one, and pos ends at 9. A count of
    // zero or less leaves pos alone and draws no increment.
    for (int k = 1; k <= n; ++k) {
        // The sum starts from the stored slot, which is never written here, so repeated calls do
        // not pile up increments.
        pool(pos + 1) = pool(pos) + inc.next();
        pos += 2;
    }
}

/// Pairs that a ternary magnetic type stands for: 0 none, 1 or 3 one, else three.
int ternary_pairs(int type) { return type == 0 ? 0 : (type == 1 || type == 3 ? 1 : 3); }

/// GTER3 and GQUAT, with PARAMS(kind) parameters and PAIRS(flag) magnetic pairs.
template <typename Params, typename Pairs>
void higher_record(int PRINT_LEVEL, int OUT_UNIT, int CAPACITY, int& POS_COUNTS, int& POS_TERMS, int& POS_COEFS,
                   int& POS_OUT, DataPool<const std::int32_t> COUNTS, DataPool<const std::int32_t> TERMS,
                   DataPool<const double> COEFS, DataPool<double> OUT, int& STATUS, int& POS_TC_FLAGS,
                   int& POS_MOMENT_FLAGS, int& POS_TC, int& POS_MOMENT, DataPool<const std::int32_t> TC_FLAGS,
                   DataPool<const std::int32_t> MOMENT_FLAGS, DataPool<double> TC_VALUES,
                   DataPool<double> MOMENT_VALUES, int MAGNETIC_SWITCH, int warning_code, std::string_view warning,
                   bool trace_number, Params params, Pairs pairs) {
    STATUS = TERMS_DONE;
    // One increment source serves the whole record. The draws run coefficients first, then the TC
    // pairs, then the moment pairs; changing that order would give the increments to other
    // parameters.
    with_increments([&](auto& inc) {
        // The count is consumed even when it is zero, since a record without coefficients still
        // has its slot in COUNTS and may still carry magnetic pairs.
        const int kind = COUNTS(POS_COUNTS++);
        if (kind != 0) {
            const RecordStreams s{CAPACITY, POS_TERMS, POS_COEFS, POS_OUT, TERMS, COEFS, OUT};
            STATUS = newer_record(s, params(kind), PRINT_LEVEL, OUT_UNIT, warning_code, warning, trace_number, inc);
            // Only a full value array ends the record early, leaving the magnetic positions where
            // they were. Any other status is kept for the caller while the pairs below are still
            // walked, so the positions stay in step.
            if (STATUS == TERMS_VALUES_FULL) return;
        }
        if (MAGNETIC_SWITCH != 0) {
            // Each flag array gives up one entry per record, even if the flag is zero; the flag
            // only decides how many pairs follow in the value array.
            const int tc = TC_FLAGS(POS_TC_FLAGS++);
            const int mo = MOMENT_FLAGS(POS_MOMENT_FLAGS++);
            refresh_pairs(TC_VALUES, POS_TC, pairs(tc), inc);
            refresh_pairs(MOMENT_VALUES, POS_MOMENT, pairs(mo), inc);
        }
    });
}

// The format depends on the number of constituents: two use the pair layout, any other number the
// three-index layout, so a caller passes either two or three.
std::string older_trace(std::initializer_list<int> constituents, double value) {
    RecordItems items;
    for (int c : constituents) items.emplace_back(c);
    items.emplace_back(value);
    return write_record(constituents.size() == 2 ? "(4X,2I3,1X,1P,E15.7)" : "(4X,3I3,1X,1P,E15.7)", items);
}

/// The M coefficient runs of K terms of an older term (no limits): M values.
/// False when the value array is full.
bool older_values(int m, int k, const TemperaturePowers& tp, int capacity, int& pos_coefs, int& pos_out,
                  DataPool<const double> coefs, DataPool<double> out, int print_level, int out_unit,
                  std::initializer_list<int> constituents) {
    // The older terms are evaluated with NoIncrements, unlike the records of the newer routines.
    NoIncrements none;
    for (int v = 1; v <= m; ++v) {
        // Capacity is tested before each value, so on failure the values already written stay in
        // OUT, and pos_coefs still points at the run that found no room.
        if (!out.holds(pos_out, capacity)) return false;
        const double g = range_value(coefs, pos_coefs, k, tp, false, none);
        out(pos_out++) = g;
        if (print_level >= 2) unit_line(out_unit, older_trace(constituents, g));
        // Every run has the same length for a given k, so a complete call moves pos_coefs by m *
        // range_length(k) and pos_out by m.
        pos_coefs += range_length(k);
    }
    return true;
}

}  // namespace

namespace {

/// The part of GBIN3 and GBIN11PROP after the pair's coefficients: its
/// magnetic counts and pairs, its pressure counts and pairs.
template <typename Increments>
void binary_pairs(int& POS_TC_COUNTS, int& POS_MOMENT_COUNTS, int& POS_TC, int& POS_MOMENT,
                  DataPool<const std::int32_t> TC_COUNTS, DataPool<const std::int32_t> MOMENT_COUNTS,
                  DataPool<double> TC_VALUES, DataPool<double> MOMENT_VALUES, int MAGNETIC_SWITCH, int& POS_PV_COUNTS,
                  int& POS_PV, DataPool<const std::int32_t> PV_COUNTS, DataPool<double> PV_VALUES, int PV_SWITCH,
                  Increments& inc) {
    // Without the magnetic switch no counts are read at all. With it, both counts are taken before
    // either set of pairs, one from each count array even when zero.
    if (MAGNETIC_SWITCH != 0) {
        const int ntc = TC_COUNTS(POS_TC_COUNTS++);
        const int nmo = MOMENT_COUNTS(POS_MOMENT_COUNTS++);
        refresh_pairs(TC_VALUES, POS_TC, ntc, inc);
        refresh_pairs(MOMENT_VALUES, POS_MOMENT, nmo, inc);
    }
    if (PV_SWITCH != 0) {
        const int npa = PV_COUNTS(POS_PV_COUNTS++);
        refresh_pairs(PV_VALUES, POS_PV, npa, inc);
        // The second pressure count exists only for a switch other than 1 and a nonzero first
        // count. For example, switch 2 with npa = 0 consumes one entry of PV_COUNTS, while switch
        // 2 with npa = 3 consumes two and refreshes npa and then npb pairs.
        if (PV_SWITCH != 1 && npa != 0) {
            const int npb = PV_COUNTS(POS_PV_COUNTS++);
            refresh_pairs(PV_VALUES, POS_PV, npb, inc);
        }
    }
}

}  // namespace

// Handles a single pair per call; the caller loops over the pairs and passes the same positions
// on. T and the unnamed integers are ignored here.
void GBIN3(int PRINT_LEVEL, int OUT_UNIT, int, int, int, int CAPACITY, double /*T*/, int& POS_COUNTS, int& POS_TERMS,
           int& POS_COEFS, int& POS_OUT, DataPool<const std::int32_t> COUNTS, DataPool<const std::int32_t> TERMS,
           DataPool<const double> COEFS, DataPool<double> OUT, int& STATUS, int, int, int, int, int& POS_TC_COUNTS,
           int& POS_MOMENT_COUNTS, int& POS_TC, int& POS_MOMENT, DataPool<const std::int32_t> TC_COUNTS,
           DataPool<const std::int32_t> MOMENT_COUNTS, DataPool<double> TC_VALUES, DataPool<double> MOMENT_VALUES,
           int MAGNETIC_SWITCH, int, int, int& POS_PV_COUNTS, int& POS_PV, DataPool<const std::int32_t> PV_COUNTS,
           DataPool<double> PV_VALUES, int PV_SWITCH) {
    STATUS = TERMS_DONE;
    with_increments([&](auto& inc) {
        const int m = COUNTS(POS_COUNTS++);
        if (m != 0) {
            const RecordStreams s{CAPACITY, POS_TERMS, POS_COEFS, POS_OUT, TERMS, COEFS, OUT};
            STATUS = newer_record(s, m, PRINT_LEVEL, OUT_UNIT, 101, " Binary data", true, inc);
            // Leaves before the magnetic and pressure pairs, so after this status the positions no
            // longer mark the start of a record and the walk cannot be continued.
            if (STATUS == TERMS_VALUES_FULL) return;
        }
        binary_pairs(POS_TC_COUNTS, POS_MOMENT_COUNTS, POS_TC, POS_MOMENT, TC_COUNTS, MOMENT_COUNTS, TC_VALUES,
                     MOMENT_VALUES, MAGNETIC_SWITCH, POS_PV_COUNTS, POS_PV, PV_COUNTS, PV_VALUES, PV_SWITCH, inc);
    });
}

// Works like GBIN3 for the coefficient, magnetic and pressure parts, then walks NPROP property
// records. The same increment source runs through all of them, so the property pairs draw last.
void GBIN11PROP(int PRINT_LEVEL, int OUT_UNIT, int, int, int, int CAPACITY, double /*T*/, int& POS_COUNTS,
                int& POS_TERMS, int& POS_COEFS, int& POS_OUT, DataPool<const std::int32_t> COUNTS,
                DataPool<const std::int32_t> TERMS, DataPool<const double> COEFS, DataPool<double> OUT, int& STATUS,
                int, int, int, int, int& POS_TC_COUNTS, int& POS_MOMENT_COUNTS, int& POS_TC, int& POS_MOMENT,
                DataPool<const std::int32_t> TC_COUNTS, DataPool<const std::int32_t> MOMENT_COUNTS,
                DataPool<double> TC_VALUES, DataPool<double> MOMENT_VALUES, int MAGNETIC_SWITCH, int, int,
                int& POS_PV_COUNTS, int& POS_PV, DataPool<const std::int32_t> PV_COUNTS, DataPool<double> PV_VALUES,
                int PV_SWITCH, int, int, int& POS_PROP_CODES, int& POS_PROP_VALUES,
                DataPool<const std::int32_t> PROP_CODES, DataPool<double> PROP_VALUES, int NPROP) {
    STATUS = TERMS_DONE;
    AssessmentIncrements inc;
    // The property reader stores no coefficient part for a pair without terms.
    const int m = COUNTS(POS_COUNTS++);
    // A zero or negative count means that no terms, coefficients or values are stored, so those
    // three positions must not move.
    if (m > 0) {
        const RecordStreams s{CAPACITY, POS_TERMS, POS_COEFS, POS_OUT, TERMS, COEFS, OUT};
        STATUS = newer_record(s, m, PRINT_LEVEL, OUT_UNIT, 101, " Binary data", true, inc);
        if (STATUS == TERMS_VALUES_FULL) return;
    }
    binary_pairs(POS_TC_COUNTS, POS_MOMENT_COUNTS, POS_TC, POS_MOMENT, TC_COUNTS, MOMENT_COUNTS, TC_VALUES,
                 MOMENT_VALUES, MAGNETIC_SWITCH, POS_PV_COUNTS, POS_PV, PV_COUNTS, PV_VALUES, PV_SWITCH, inc);
    for (int b = 1; b <= NPROP; ++b) {
        POS_PROP_CODES += 2;  // the pair's own positions
        const int code = PROP_CODES(POS_PROP_CODES++);
        // A property record has variable length. Any code other than these two ends it after three
        // entries: the two skipped positions and the code itself.
        if (code != PROPERTY_VISCOSITY && code != PROPERTY_CONDUCTIVITY) continue;
        const int kinds = PROP_CODES(POS_PROP_CODES++);
        // With no kinds the record ends after four entries, and no term count follows. Reading one
        // here would take the first entry of the next record.
        if (kinds < 1) continue;
        const int terms = PROP_CODES(POS_PROP_CODES++);
        // At most three kinds are refreshed, each with the same number of terms. With kinds = 2
        // and terms = 3 that makes 6 pairs, moving POS_PROP_VALUES by 12; a negative term count is
        // treated as zero.
        refresh_pairs(PROP_VALUES, POS_PROP_VALUES, std::min(kinds, 3) * std::max(terms, 0), inc);
    }
}

// One ternary per call. Kind 1 holds one parameter and any other nonzero kind three, whereas the
// magnetic flags follow ternary_pairs, where type 3 also means a single pair.
void GTER3(int PRINT_LEVEL, int OUT_UNIT, int, int, int, int CAPACITY, double /*T*/, int& POS_COUNTS, int& POS_TERMS,
           int& POS_COEFS, int& POS_OUT, DataPool<const std::int32_t> COUNTS, DataPool<const std::int32_t> TERMS,
           DataPool<const double> COEFS, DataPool<double> OUT, int& STATUS, int, int, int, int, int& POS_TC_FLAGS,
           int& POS_MOMENT_FLAGS, int& POS_TC, int& POS_MOMENT, DataPool<const std::int32_t> TC_FLAGS,
           DataPool<const std::int32_t> MOMENT_FLAGS, DataPool<double> TC_VALUES, DataPool<double> MOMENT_VALUES,
           int MAGNETIC_SWITCH) {
    higher_record(PRINT_LEVEL, OUT_UNIT, CAPACITY, POS_COUNTS, POS_TERMS, POS_COEFS, POS_OUT, COUNTS, TERMS, COEFS, OUT,
                  STATUS, POS_TC_FLAGS, POS_MOMENT_FLAGS, POS_TC, POS_MOMENT, TC_FLAGS, MOMENT_FLAGS, TC_VALUES,
                  MOMENT_VALUES, MAGNETIC_SWITCH, 102, " Ternary data", true,
                  [](int kind) { return kind == 1 ? 1 : 3; }, ternary_pairs);
}

// One quaternary per call. Any nonzero kind means one parameter, and any nonzero magnetic flag one
// pair, so flag values above 1 do not lengthen the record.
void GQUAT(int PRINT_LEVEL, int OUT_UNIT, int, int, int, int CAPACITY, double /*T*/, int& POS_COUNTS, int& POS_TERMS,
           int& POS_COEFS, int& POS_OUT, DataPool<const std::int32_t> COUNTS, DataPool<const std::int32_t> TERMS,
           DataPool<const double> COEFS, DataPool<double> OUT, int& STATUS, int, int, int, int, int& POS_TC_FLAGS,
           int& POS_MOMENT_FLAGS, int& POS_TC, int& POS_MOMENT, DataPool<const std::int32_t> TC_FLAGS,
           DataPool<const std::int32_t> MOMENT_FLAGS, DataPool<double> TC_VALUES, DataPool<double> MOMENT_VALUES,
           int MAGNETIC_SWITCH) {
    higher_record(PRINT_LEVEL, OUT_UNIT, CAPACITY, POS_COUNTS, POS_TERMS, POS_COEFS, POS_OUT, COUNTS, TERMS, COEFS, OUT,
                  STATUS, POS_TC_FLAGS, POS_MOMENT_FLAGS, POS_TC, POS_MOMENT, TC_FLAGS, MOMENT_FLAGS, TC_VALUES,
                  MOMENT_VALUES, MAGNETIC_SWITCH, 103, " Quaternary data", false, [](int) { return 1; },
                  [](int flag) { return flag != 0 ? 1 : 0; });
}

// Evaluates all pairs i < j in one call, in the order 1-2, 1-3, ..., 2-3, ..., at
// model_temperature() and not at the T passed in. These records hold no temperature limits, so
// STATUS ends as done or full.
void GBIN(int PRINT_LEVEL, int OUT_UNIT, int N_CONSTITUENTS, int, int, int, int CAPACITY, double /*T*/,
          int& POS_COUNTS, int& POS_TERMS, int& POS_COEFS, int& POS_OUT, DataPool<const std::int32_t> COUNTS,
          DataPool<const std::int32_t> TERMS, DataPool<const double> COEFS, DataPool<double> OUT, int& STATUS) {
    STATUS = TERMS_DONE;
    const int n = N_CONSTITUENTS;
    if (n <= 1) return;
    const double t = model_temperature();
    const TemperaturePowers tp(t);
    if (PRINT_LEVEL >= 2) unit_line(OUT_UNIT, trace_header("Binary", t));
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j) {
            const int m = COUNTS(POS_COUNTS++);
            if (m == 0) continue;
            const int k = TERMS(POS_TERMS++);
            // A pair with a zero term count has used its entries in COUNTS and TERMS but writes
            // nothing to OUT.
            if (k == 0) continue;
            if (!older_values(m, k, tp, CAPACITY, POS_COEFS, POS_OUT, COEFS, OUT, PRINT_LEVEL, OUT_UNIT, {i, j})) {
                STATUS = TERMS_VALUES_FULL;
                return;
            }
        }
}

// Evaluates the ternaries of a phase at model_temperature(), ignoring the T argument. The kind
// selects both the number of parameters per triple and whether the triples are implied by loop
// order or listed with their indices.
void GTER(int PRINT_LEVEL, int OUT_UNIT, int N_CONSTITUENTS, int, int, int, int CAPACITY, double /*T*/,
          int& POS_COUNTS, int& POS_TERMS, int& POS_COEFS, int& POS_OUT, DataPool<const std::int32_t> COUNTS,
          DataPool<const std::int32_t> TERMS, DataPool<const double> COEFS, DataPool<double> OUT, int& STATUS) {
    STATUS = TERMS_DONE;
    const int n = N_CONSTITUENTS;
    if (n == 1) return;
    const int kind = COUNTS(POS_COUNTS++);
    // The kind has already been consumed here, so a phase of two constituents moves POS_COUNTS by
    // one, while a phase of one returned above without reading.
    if (kind == 0 || n <= 2) return;
    const int params = (kind == 1 || kind == 3) ? 1 : (kind == 2 || kind == 4) ? 3 : 0;
    const double t = model_temperature();
    const TemperaturePowers tp(t);
    if (PRINT_LEVEL >= 2) unit_line(OUT_UNIT, trace_header("Ternary", t));
    auto triple = [&](int i, int j, int k) {
        const int terms = TERMS(POS_TERMS++);
        if (terms == 0) return true;
        return older_values(params, terms, tp, CAPACITY, POS_COEFS, POS_OUT, COEFS, OUT, PRINT_LEVEL, OUT_UNIT,
                            {i, j, k});
    };
    // Kinds 1 and 2 store a term count for every triple i < j < k and no indices. For n = 4 the
    // order is 1-2-3, 1-2-4, 1-3-4, 2-3-4, and an absent triple still needs its zero.
    if (kind == 1 || kind == 2) {
        for (int i = 1; i <= n - 2; ++i)
            for (int j = i + 1; j <= n - 1; ++j)
                for (int k = j + 1; k <= n; ++k)
                    if (!triple(i, j, k)) {
                        STATUS = TERMS_VALUES_FULL;
                        return;
                    }
        return;
    }
    // The other kinds store the number of entries first, then for each entry three indices
    // followed by its term count.
    const int listed = TERMS(POS_TERMS++);
    for (int e = 1; e <= listed; ++e) {
        const int i = TERMS(POS_TERMS);
        const int j = TERMS(POS_TERMS + 1);
        const int k = TERMS(POS_TERMS + 2);
        POS_TERMS += 3;
        // An entry whose indices are not ascending within 1..n is passed over by its three indices
        // alone; no term count or coefficients are consumed for it.
        if (!(1 <= i && i < j && j < k && k <= n)) continue;
        if (!triple(i, j, k)) {
            STATUS = TERMS_VALUES_FULL;
            return;
        }
    }
}

// Unlike GBIN, this uses the T passed in and reads temperature limits around each pair's
// coefficients. In RAW a pair is stored as low limit, m coefficient runs, high limit.
void GBIN2(int PRINT_LEVEL, int OUT_UNIT, int N, int, int, int, int CAPACITY, double T, int& POS_CODES,
           int& POS_COUNTS, int& POS_RAW, int& POS_OUT, DataPool<const std::int32_t> CODES,
           DataPool<const std::int32_t> COUNTS, DataPool<const double> RAW, DataPool<double> OUT, int& STATUS) {
    STATUS = TERMS_DONE;
    if (N < 2) return;
    const TemperaturePowers tp(T);
    if (PRINT_LEVEL >= 2) unit_line(OUT_UNIT, trace_header("Binary", T));
    for (int i = 1; i < N; ++i)
        for (int j = i + 1; j <= N; ++j) {
            const int m = CODES(POS_CODES++);
            // An absent pair has its zero in CODES only; it has no limits in RAW and no entry in
            // COUNTS.
            if (m == 0) continue;
            const double low = RAW(POS_RAW++);
            const int k = COUNTS(POS_COUNTS++);
            // A pair with parameters but no terms stops the walk under the same status as a full
            // value array.
            if (m > 0 && k == 0) {
                STATUS = TERMS_VALUES_FULL;
                return;
            }
            if (!older_values(m, k, tp, CAPACITY, POS_RAW, POS_OUT, RAW, OUT, PRINT_LEVEL, OUT_UNIT, {i, j})) {
                STATUS = TERMS_VALUES_FULL;
                return;
            }
            const double high = RAW(POS_RAW++);
            // Leaving the limits does not stop the walk: the values are already in OUT and later
            // pairs are still evaluated. Nothing sets STATUS back to done, so one pair out of
            // range marks the whole call, unless a full array replaces that status.
            if (outside_limits(T, low, high)) STATUS = TERMS_OUT_OF_RANGE;
        }
}

// Ternary counterpart of GBIN2, with limits around each triple's coefficients. Its term counts
// come from CODES, so the position in COUNTS is not touched. With fewer than three constituents
// nothing is read, not even the code.
void GTER2(int PRINT_LEVEL, int OUT_UNIT, int N, int, int, int, int CAPACITY, double T, int& POS_CODES,
           int& /*POS_COUNTS*/, int& POS_RAW, int& POS_OUT, DataPool<const std::int32_t> CODES,
           DataPool<const std::int32_t> /*COUNTS*/, DataPool<const double> RAW, DataPool<double> OUT, int& STATUS) {
    STATUS = TERMS_DONE;
    if (N < 3) return;
    const int code = CODES(POS_CODES++);
    if (code < 1 || code > 4) return;
    // Odd codes hold one parameter per triple and even codes three; codes 1 and 2 run through all
    // triples, 3 and 4 through a list.
    const int records = (code == 1 || code == 3) ? 1 : 3;
    const TemperaturePowers tp(T);
    if (PRINT_LEVEL >= 2) unit_line(OUT_UNIT, trace_header("Ternary", T));
    // One ternary with its count K read; false when the value array is full.
    auto ternary = [&](int i, int j, int k) {
        // Only the term count is stored for a triple without terms, so the limits may be read only
        // after this test.
        const int terms = CODES(POS_CODES++);
        if (terms == 0) return true;
        const double low = RAW(POS_RAW++);
        if (!older_values(records, terms, tp, CAPACITY, POS_RAW, POS_OUT, RAW, OUT, PRINT_LEVEL, OUT_UNIT, {i, j, k}))
            return false;
        const double high = RAW(POS_RAW++);
        if (outside_limits(T, low, high)) STATUS = TERMS_OUT_OF_RANGE;
        return true;
    };
    if (code <= 2) {
        for (int i = 1; i <= N - 2; ++i)
            for (int j = i + 1; j <= N - 1; ++j)
                for (int k = j + 1; k <= N; ++k)
                    if (!ternary(i, j, k)) {
                        STATUS = TERMS_VALUES_FULL;
                        return;
                    }
        return;
    }
    // The list has no stored length; a first index of zero ends it. The three index slots are
    // consumed before that test, so the end mark also takes three entries and POS_CODES is left
    // just after it.
    for (;;) {
        const int i = CODES(POS_CODES);
        const int j = CODES(POS_CODES + 1);
        const int k = CODES(POS_CODES + 2);
        POS_CODES += 3;
        if (i == 0) return;
        // As in GTER, a skipped entry consists of its three indices only, and the next entry is
        // read straight after them.
        if (!(1 <= i && i < j && j < k && k <= N)) continue;
        if (!ternary(i, j, k)) {
            STATUS = TERMS_VALUES_FULL;
            return;
        }
    }
}

}  // namespace kv
