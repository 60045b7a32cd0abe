// The record walks that the unary and interaction evaluators share: the
// range choice of a unary record and the evaluation of a run of them, and
// the coefficient part of an interaction record of the newer layout (lower
// limit, term count, parameters, upper limit), with the 1 K allowance at
// the limits. Internal to the evaluators of src/models.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "datafile/data_pool.h"
#include "datafile/reader_output.h"
#include "frame/error_store.h"
#include "frame/record_format.h"
#include "models/model_state.h"
#include "models/model_values_key.h"
#include "models/temperature_function.h"
#include "models/unary_terms.h"

namespace kv::terms {

inline constexpr std::string_view UNARY_WARNING = " Unary data";
constexpr int UNARY_WARNING_CODE = 100;
/// K; a temperature this close beyond the data still counts as inside.
constexpr double RANGE_ALLOWANCE = 1.0;

/// The range of a unary record chosen for T.
struct RangeChoice {
    bool found = false;
    bool out_of_range = false;
    int range = 0;         // 1-based
    int first_coef = 0;    // position of its first coefficient
    int terms = 0;         // its term count
    int terms_before = 0;  // coefficients of the ranges before it
    int terms_after = 0;   // coefficients of the ranges after it
    int coef_end = 0;      // position after the record's last limit
};

/// Walks the R ranges of the record whose counts start at COUNTS(PC) (r
/// itself) and whose limits start at COEFS(CC) (the lower limit of range 1).
inline RangeChoice choose_range(DataPool<const std::int32_t> counts, int pc, DataPool<const double> coefs, int cc,
                                double t) {
    RangeChoice c;
    const int r = counts(pc);
    double lower = coefs(cc);
    int pos = cc + 1;
    int terms_seen = 0;
    for (int k = 1; k <= r; ++k) {
        const int terms = counts(pc + k);
        const int len = range_length(terms);
        const double upper = coefs(pos + len);
        if (!c.found) {
            bool take = false;
            if (lower <= t && t < upper) {
                take = true;
            } else if (k == 1 && t < lower) {
                take = true;
                c.out_of_range = lower - t >= RANGE_ALLOWANCE;
            } else if (k == r && t >= upper) {
                take = true;
                c.out_of_range = t - upper >= RANGE_ALLOWANCE;
            }
            if (take) {
                c.found = true;
                c.range = k;
                c.first_coef = pos;
                c.terms = terms;
                c.terms_before = terms_seen;
            }
        } else {
            c.terms_after += std::max(terms, 0);
        }
        terms_seen += std::max(terms, 0);
        pos += len + 1;
        lower = upper;
    }
    c.coef_end = pos;
    return c;
}

/// The records of GUN2, GUN3VISC and GUN4 at T: the range choice, the
/// warning (WARN), the value (with the logarithm exponent when LOG_RULE, with
/// the increments INC) and then AFTER(inc) for each record's pairs.
template <typename Increments, typename After>
void unary_records(double t, bool log_rule, bool warn, Increments& inc, int print_level, int out_unit, int n,
                   int capacity, int& pos_counts, int& pos_coefs, int& pos_out, DataPool<const std::int32_t> counts,
                   DataPool<const double> coefs, DataPool<double> out, int& status, After after) {
    status = TERMS_DONE;
    const TemperaturePowers& tp = temperature_powers(t);
    const bool trace = print_level >= 2;
    if (trace) unit_line(out_unit, trace_header("Unary", t));
    for (int p = 1; p <= n; ++p) {
        const int r = counts(pos_counts);
        const RangeChoice c = r < 1 ? RangeChoice{} : choose_range(counts, pos_counts, coefs, pos_coefs, t);
        if (!c.found) {
            ++pos_counts;
            status = TERMS_NO_RANGE;
            return;
        }
        if (c.out_of_range) status = TERMS_OUT_OF_RANGE + p;
        if (warn && status > TERMS_OUT_OF_RANGE) range_warning(UNARY_WARNING_CODE, UNARY_WARNING);
        if (!out.holds(pos_out, capacity)) {
            status = TERMS_VALUES_FULL;
            return;
        }
        inc.skip(c.terms_before);
        const double g = range_value(coefs, c.first_coef, c.terms, tp, log_rule, inc);
        inc.skip(c.terms_after);
        pos_counts += r + 1;
        pos_coefs = c.coef_end;
        out(pos_out++) = g;
        if (trace) unit_line(out_unit, write_record("(I6,1P,E22.14)", {p, g}));
        after(tp, inc);
    }
}

/// K; a temperature this close beyond a record's limits counts as inside.
constexpr double LIMIT_ALLOWANCE = 1.0;

inline bool outside_limits(double t, double low, double high) {
    return t < low - LIMIT_ALLOWANCE || t > high + LIMIT_ALLOWANCE;
}

/// The cursors and pools of the coefficient part of a newer record.
struct RecordStreams {
    int capacity;
    int& pos_terms;
    int& pos_coefs;
    int& pos_out;
    DataPool<const std::int32_t> terms;
    DataPool<const double> coefs;
    DataPool<double> out;
};

/// The coefficient part of a newer record with NPARAMS parameters: lower
/// limit, term count, the parameters, upper limit. Returns the status; a
/// WARNING_CODE of 0 records no warning.
template <typename Increments>
int newer_record(const RecordStreams& s, int nparams, int print_level, int out_unit, int warning_code,
                 std::string_view warning, bool trace_number, Increments& inc) {
    const double t = model_temperature();
    const TemperaturePowers& tp = temperature_powers(t);
    const double low = s.coefs(s.pos_coefs++);
    const int k = s.terms(s.pos_terms++);
    for (int v = 1; v <= nparams; ++v) {
        if (k == 0 || !s.out.holds(s.pos_out, s.capacity)) return TERMS_VALUES_FULL;
        const double g = range_value(s.coefs, s.pos_coefs, k, tp, true, inc);
        s.out(s.pos_out++) = g;
        if (print_level >= 2)
            unit_line(out_unit,
                      trace_number ? write_record("(I6,1P,E22.14)", {v, g}) : write_record("(6X,1P,E22.14)", {g}));
        s.pos_coefs += range_length(k);
    }
    const double high = s.coefs(s.pos_coefs++);
    if (outside_limits(t, low, high)) {
        if (warning_code != 0) range_warning(warning_code, warning);
        return TERMS_OUT_OF_RANGE;
    }
    return TERMS_DONE;
}

}  // namespace kv::terms
