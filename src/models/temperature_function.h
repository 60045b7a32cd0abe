// The one reading of a temperature function of one range, shared by every
// term evaluator: k terms, the first min(k, 6) of
// c1 + c2 T + c3 T ln T + c4 T^2 + c5 T^3 + c6 / T, then k - 6 pairs
// (exponent p, coefficient a) of a T^p, the exponent first. A range of k
// terms takes k reals (k <= 6) or 2k - 6 (k > 6). The newer evaluators and
// the older unary evaluator GUN2 read an exponent strictly between 9998.9
// and 9999.1 as a ln T; the newer ones add the assessment's increment to
// every coefficient they read.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

#include "datafile/data_pool.h"
#include "datafile/reader_tables.h"
#include "frame/record_format.h"

namespace kv {

/// Reals taken by the coefficients of a range of K terms (0 for K <= 0).
constexpr int range_length(int k) { return k <= 0 ? 0 : (k <= 6 ? k : 2 * k - 6); }

/// The powers of T that the terms use, and the last few T^p of the power
/// terms (pow is the dearest operation of a refresh; the same exponents
/// recur in most records).
struct TemperaturePowers {
    double T = 0.0, LN_T = 0.0, T_LN_T = 0.0, T2 = 0.0, T3 = 0.0, INV_T = 0.0;
    explicit TemperaturePowers(double t)
        : T(t), LN_T(std::log(t)), T_LN_T(t * LN_T), T2(t * t), T3(t * t * t), INV_T(1.0 / t) {}
    /// std::pow(T, p), kept for the last exponents asked.
    double power(double p) const {
        for (int k = 0; k < kept_; ++k)
            if (std::bit_cast<std::uint64_t>(exponent_[k]) == std::bit_cast<std::uint64_t>(p)) return value_[k];
        const double v = std::pow(T, p);
        const int k = kept_ < KEPT ? kept_++ : (next_++ % KEPT);
        exponent_[k] = p;
        value_[k] = v;
        return v;
    }

private:
    static constexpr int KEPT = 4;
    mutable double exponent_[KEPT] = {}, value_[KEPT] = {};
    mutable int kept_ = 0, next_ = 0;
};

/// The powers at T, formed once per temperature: every record of a refresh
/// reads them. T is compared bit for bit.
inline const TemperaturePowers& temperature_powers(double t) {
    thread_local TemperaturePowers kept(1.0);
    if (std::bit_cast<std::uint64_t>(kept.T) != std::bit_cast<std::uint64_t>(t)) kept = TemperaturePowers(t);
    return kept;
}

/// The running assessment position and its increments: while the
/// assessment switch is on, every coefficient read takes the increment at
/// TAG_COUNT and advances it; while it is off nothing is added or advanced.
class AssessmentIncrements {
public:
    AssessmentIncrements() : tags_(tag_store()), on_(is_true(tags_.ASSESS_ON)) {}
    /// The increment of the next coefficient (0 while the switch is off).
    double next() {
        if (!on_) return 0.0;
        const int p = tags_.TAG_COUNT++;
        return (p >= 1 && p <= TAGGED_PARAMETER_STORE::MAX_TAGS) ? tags_.TAG_SHIFT(static_cast<std::size_t>(p))
                                                                  : 0.0;
    }
    /// Passes over N coefficients without using them.
    void skip(int n) {
        if (on_ && n > 0) tags_.TAG_COUNT += n;
    }
    bool on() const { return on_; }

private:
    TAGGED_PARAMETER_STORE& tags_;
    bool on_;
};

/// Exponent that stands for the natural logarithm (the newer evaluators and GUN2).
inline bool is_log_exponent(double p) { return p > 9998.9 && p < 9999.1; }

struct NoIncrements;

/// The six standard terms of a range of K >= 1 terms whose coefficients start at C(FIRST).
template <typename Increments>
double standard_terms(DataPool<const double> c, int first, int k, const TemperaturePowers& t, Increments& inc) {
    if constexpr (std::is_same_v<Increments, NoIncrements>) {
        // The same sum in the same order, written out: a coefficient plus no
        // increment is the coefficient wherever the sum can tell (the sum
        // starts at +0 and never holds -0).
        const double* a = c.p + (first - 1);
        double v = 0.0 + a[0];
        if (k > 1) v += a[1] * t.T;
        if (k > 2) v += a[2] * t.T_LN_T;
        if (k > 3) v += a[3] * t.T2;
        if (k > 4) v += a[4] * t.T3;
        if (k > 5) v += a[5] * t.INV_T;
        return v;
    }
    const double x[6] = {1.0, t.T, t.T_LN_T, t.T2, t.T3, t.INV_T};
    double v = 0.0;
    const int n = k < 6 ? k : 6;
    for (int j = 0; j < n; ++j) v += (c(first + j) + inc.next()) * x[j];
    return v;
}

/// The power terms of a range of K > 6 terms whose coefficients start at C(FIRST).
template <typename Increments>
double power_terms(DataPool<const double> c, int first, int k, const TemperaturePowers& t, bool log_rule,
                   Increments& inc) {
    double v = 0.0;
    for (int j = 0; j < k - 6; ++j) {
        const double p = c(first + 6 + 2 * j);
        const double a = c(first + 7 + 2 * j) + inc.next();
        v += (log_rule && is_log_exponent(p)) ? a * t.LN_T : a * t.power(p);
    }
    return v;
}

/// No increments: the older evaluators add none.
struct NoIncrements {
    double next() { return 0.0; }
    void skip(int) {}
};

/// F(increments): the assessment's increments while it runs, else none (a
/// coefficient then takes 0 either way, and no test is made per coefficient).
template <typename F>
void with_increments(F&& f) {
    AssessmentIncrements inc;
    if (inc.on()) {
        f(inc);
    } else {
        NoIncrements none;
        f(none);
    }
}

/// The value of one range of K terms at T.
template <typename Increments>
double range_value(DataPool<const double> c, int first, int k, const TemperaturePowers& t, bool log_rule,
                   Increments& inc) {
    if (k <= 0) return 0.0;
    double v = standard_terms(c, first, k, t, inc);
    if (k > 6) v += power_terms(c, first, k, t, log_rule, inc);
    return v;
}

/// The header line of an evaluator's trace: WHAT ("Unary", "Binary", ...)
/// and the temperature.
inline std::string trace_header(std::string_view what, double t) {
    return "    " + std::string(what) + " data, coeffs evaluated at temperature = " +
           write_record("(F10.3)", {t});
}

}  // namespace kv
