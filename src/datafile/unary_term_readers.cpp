#include "datafile/unary_term_readers.h"

#include <cmath>
#include <string>
#include <vector>

#include "datafile/datafile_lines.h"
#include "datafile/record_reader_support.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "datafile/simple_unary_readers.h"

namespace kv {

using reader::fmt;

namespace {

/// Reference temperature of the Cp-H-S data, K.
constexpr double T298 = 298.15;
/// The power of a pair that stands for ln T in the evaluators of the range forms.
constexpr double LN_T_POWER = 9999.0;

UNARY_REGISTER& reg() { return unary_register(); }
std::size_t at(int u) { return static_cast<std::size_t>(u); }

/// Starts a block of N datasets; false (STATUS 1) when the register is full.
bool start_block(int n, int& status) {
    // A negative count is registered as an empty group; the callers' loops from 1 to N then do
    // nothing and the block ends as read.
    if (register_unary_group(n < 0 ? 0 : n)) return true;
    status = READER_CAPACITY;
    return false;
}

/// The next unary entry and, with NAMES, its database name read into it;
/// with ECHO its dataset name and source to OUT. 0 (STATUS set) on failure.
int next_entry(int in, int out, bool echo, bool names, int& status) {
    // The entry is counted before its source is read, so a failed read leaves the count raised by
    // one. Callers take 0 as the failure sign and return with the STATUS set here.
    const int u = ++reg().UNARY_ENTRY_COUNT;
    if (names) {
        FText<20> source;
        // The source has to be consumed whenever the file carries names, whether or not it is
        // echoed; otherwise the next number would be read from the wrong place.
        if (const int s = read_free_form(in, {source}); s != DATA_READ_OK) {
            status = reader_status_of_read(s);
            return 0;
        }
        reg().UNARY_ENTRY_SOURCE(at(u)) = source;
    }
    if (echo) {
        reader::echo_unary_head(out, u);
        if (names) reader::echo_unary_source(out, u);
    }
    return u;
}

/// The G-form ranges of unary entry U (from the range count on) into I and
/// R. Status 0 read, else the reader status.
int read_g_ranges(int in, int iout, bool echo, int u, int icap, int rcap, int& ii, int& ri,
                  DataPool<std::int32_t> I, DataPool<double> R) {
    // ii and ri are the caller's own indices and move as values are stored, so after a failure
    // they stand where reading stopped, not at the start of the entry.
    std::int32_t nr = 0;
    if (const int s = reader::read_int(in, nr); s != DATA_READ_OK) return reader_status_of_read(s);
    if (echo) {
        unit_line(iout, " $(Number of temperature ranges )" + fmt("(I4)", {nr}));
        unit_line(iout, " .     *** G-HSER DATASET FORMAT ***");
    }
    if (!I.holds(ii, icap)) return READER_CAPACITY;
    I(ii++) = nr;
    std::vector<double> v;
    for (int k = 1; k <= nr; ++k) {
        double t = 0.0;
        if (const int s = reader::read_real(in, t); s != DATA_READ_OK) return reader_status_of_read(s);
        // The lower limit of the first range is the lower limit of the whole entry; the matching
        // upper limit is set after the last range.
        if (k == 1) reg().UNARY_ENTRY_TMIN(at(u)) = t;
        if (echo) {
            unit_line(iout, std::string(k == 1 ? " &(" : " :(") + "    Temperature    = )" + fmt("(F10.3)", {t}));
            if (k == 1) unit_line(iout, " ." + fmt("(2F10.3,I5)", {t, 0.0, nr}));
        }
        if (ri < 1 || !R.holds(ri, rcap)) return READER_CAPACITY;
        R(ri) = t;
        std::int32_t nc = 0;
        if (const int s = reader::read_int(in, nc); s != DATA_READ_OK) return reader_status_of_read(s);
        if (echo) unit_line(iout, " !(Number of coefficients )" + fmt("(I4)", {nc}));
        // The count is tested before it is stored or used as a length, so a bad one reaches
        // neither the pool nor the block read.
        if (!reader::term_count_ok(nc)) return READER_BAD_COUNT;
        if (!I.holds(ii, icap)) return READER_CAPACITY;
        I(ii++) = nc;
        // Six terms have fixed slots, and every term beyond them takes two values, a power and a
        // coefficient. With nc = 8 that makes 6 + 2 * 2 = 10 values.
        const int len = reader::block_length(nc);
        if (len > 0) {
            // Room is tested before the coefficients are read, so a full pool is reported without
            // a partly stored block.
            if (!R.holds(ri + nc, rcap) || !R.holds(ri + len, rcap)) return READER_CAPACITY;
            if (const int s = reader::read_reals(in, len, v); s != DATA_READ_OK) return reader_status_of_read(s);
            for (int j = 1; j <= len; ++j) R(ri + j) = v[static_cast<std::size_t>(j - 1)];
            if (echo) {
                for (int j = 1; j <= std::min<int>(nc, 6); ++j)
                    unit_line(iout, " :(    )" + fmt("(1P,E22.14)", {v[static_cast<std::size_t>(j - 1)]}) +
                                        std::string(reader::term_suffix(j)));
                for (int j = 7; j <= len; j += 2)
                    unit_line(iout, " %(                     )" +
                                        fmt("(1P,2E22.14)", {v[static_cast<std::size_t>(j - 1)],
                                                             v[static_cast<std::size_t>(j)]}));
                // Pair m lies at v[4 + 2m] (power) and v[5 + 2m] (coefficient), so the first pair
                // is v[6] and v[7], right after the six fixed terms.
                for (int m = 1; m <= nc - 6; ++m) {
                    const double p = v[static_cast<std::size_t>(4 + 2 * m)];
                    const double c = v[static_cast<std::size_t>(5 + 2 * m)];
                    unit_line(iout, " +(    )" + fmt("(E22.14)", {c}) + "( * T**)" + fmt("(F8.3)", {p}));
                    unit_line(iout, " ^(    T**)" + fmt("(F8.3)", {p}) + " * " + fmt("(E22.14)", {c}));
                }
            }
        }
        // Slot ri holds the lower limit and the next len slots the coefficients. The next range's
        // lower limit follows directly and also serves as the upper limit of this one.
        ri += len + 1;
    }
    double upper = 0.0;
    if (const int s = reader::read_real(in, upper); s != DATA_READ_OK) return reader_status_of_read(s);
    reg().UNARY_ENTRY_TMAX(at(u)) = upper;
    if (echo) unit_line(iout, " :(    Temperature    = )" + fmt("(F10.3)", {upper}));
    if (ri < 1 || !R.holds(ri, rcap)) return READER_CAPACITY;
    // The closing limit takes one more slot, so nr ranges store nr + 1 temperatures, and ri ends
    // on the first slot of the next entry.
    R(ri++) = upper;
    return READER_DONE;
}

// ---- Cp-H-S -> G form ------------------------------------------------------

/// The G-form terms of one range other than A and B: slots 3..6 (T ln T,
/// T^2, T^3, 1/T) and the pairs (power, coefficient).
struct GRange {
    int terms = 0;            // k + 2
    std::vector<double> c;    // block_length(terms) values; c[0] = A, c[1] = B
    double upper = 0.0;       // K
    double transition = 0.0;  // J/mol at the upper limit
};

/// f(T) and f'(T) of the range without its A and B.
void rest_of_g(const GRange& r, double t, double& f, double& df) {
    f = 0.0;
    df = 0.0;
    const int n = r.terms;
    const double lt = std::log(t);
    // The term count includes A and B, so n = 4 brings in c[2] and c[3] and nothing further. T
    // must be above zero for the logarithm and the divisions.
    if (n >= 3) {
        f += r.c[2] * t * lt;
        df += r.c[2] * (lt + 1.0);
    }
    if (n >= 4) {
        f += r.c[3] * t * t;
        df += 2.0 * r.c[3] * t;
    }
    if (n >= 5) {
        f += r.c[4] * t * t * t;
        df += 3.0 * r.c[4] * t * t;
    }
    if (n >= 6) {
        f += r.c[5] / t;
        df -= r.c[5] / (t * t);
    }
    for (int m = 1; m <= n - 6; ++m) {
        const double p = r.c[static_cast<std::size_t>(4 + 2 * m)];
        const double g = r.c[static_cast<std::size_t>(5 + 2 * m)];
        // A power within 0.1 of 9999 marks a ln T term. It must be caught here, because raising a
        // normal temperature to that power would overflow.
        if (p > 9998.9 && p < 9999.1) {
            f += g * lt;
            df += g / t;
        } else {
            f += g * std::pow(t, p);
            df += g * p * std::pow(t, p - 1.0);
        }
    }
}

/// Chooses A and B of R so that its H is H and its S is S at T.
void fit_a_b(GRange& r, double t, double h, double s) {
    double f = 0.0, df = 0.0;
    rest_of_g(r, t, f, df);
    // With G = A + B T + f(T), S = -G' gives B = -S - f', and H = G - T G' gives A = H - f + T f'.
    // For f = 0, H = 1000 and S = 10 this yields G = 1000 - 10 T. The other coefficients must be
    // in place before the call, since f and f' come from them.
    r.c[1] = -s - df;
    r.c[0] = h - f + t * df;
}

// The inverse of fit_a_b: H and S at T of a range whose A and B are already fitted. On an unfitted
// range, A and B would still count as zero.
void enthalpy_entropy(const GRange& r, double t, double& h, double& s) {
    double f = 0.0, df = 0.0;
    rest_of_g(r, t, f, df);
    s = -r.c[1] - df;
    h = r.c[0] + f - t * df;
}

}  // namespace

// Plain G-form datasets. STATUS nonzero on entry means that a database name precedes the data of
// each entry; on return it holds the reader status.
void RDUN2(int IN, int IOUT, int IPRINT, int N, int ICAPACITY, int RCAPACITY, int& IINDEX, int& RINDEX,
           DataPool<std::int32_t> I, DataPool<double> R, int& STATUS) {
    const bool names = STATUS != 0;
    const bool echo = IPRINT >= 2;
    if (!start_block(N, STATUS)) return;
    for (int i = 1; i <= N; ++i) {
        const int u = next_entry(IN, IOUT, echo, names, STATUS);
        if (u == 0) return;
        STATUS = read_g_ranges(IN, IOUT, echo, u, ICAPACITY, RCAPACITY, IINDEX, RINDEX, I, R);
        if (STATUS != READER_DONE) return;
    }
    STATUS = READER_DONE;
}

// G-form datasets with optional magnetic and pressure parts. Within an entry the file order is
// fixed: ranges, the two magnetic flags, the values they announce, then the pressure count and its
// terms. Each part has its own pool, running index and bound.
void RDUN4(int IN, int IOUT, int IPRINT, int N, int ICAPACITY, int RCAPACITY, int& IINDEX, int& RINDEX,
           DataPool<std::int32_t> I, DataPool<double> R, int& STATUS, int B_IT, int B_IB, int B_RT, int B_RB,
           int& N_IT, int& N_IB, int& N_RT, int& N_RB, DataPool<std::int32_t> IT, DataPool<std::int32_t> IB,
           DataPool<double> RT, DataPool<double> RB, int MAGNETIC, int B_IPV, int B_RPV, int& N_IPV, int& N_RPV,
           DataPool<std::int32_t> IPV, DataPool<double> RPV, int PRESSURE) {
    // The modes build on each other: 1 adds names, 2 the magnetic part, 3 the pressure part, and
    // the last two also need their own argument to be nonzero. STATUS 2 with PRESSURE 1 therefore
    // reads no pressure part.
    const int mode = STATUS;
    const bool names = mode >= 1;
    const bool magnetic = mode >= 2 && MAGNETIC != 0;
    const bool pressure = mode >= 3 && PRESSURE != 0;
    const bool echo = IPRINT >= 2;
    // The indices are captured by reference, so the report shows how far each pool was filled at
    // the moment of failure.
    auto capacity = [&] {
        write_capacity_report(IOUT, DataKind::UNARY, {"I2", "R1", "RT", "RB", "IT", "IB", "RP", "IP"},
                              {IINDEX, RINDEX, N_RT, N_RB, N_IT, N_IB, N_RPV, N_IPV},
                              {ICAPACITY, RCAPACITY, B_RT, B_RB, B_IT, B_IB, B_RPV, B_IPV});
        STATUS = READER_CAPACITY;
    };
    if (!start_block(N, STATUS)) return;
    for (int i = 1; i <= N; ++i) {
        const int u = next_entry(IN, IOUT, echo, names, STATUS);
        if (u == 0) return;
        STATUS = read_g_ranges(IN, IOUT, echo, u, ICAPACITY, RCAPACITY, IINDEX, RINDEX, I, R);
        // read_g_ranges returns the status without a report, so the capacity case is singled out
        // here to write one; other failures pass through unchanged.
        if (STATUS == READER_CAPACITY) return capacity();
        if (STATUS != READER_DONE) return;
        if (magnetic) {
            std::int32_t tc = 0, beta = 0;
            if (const int s = reader::read_ints(IN, tc, beta); s != DATA_READ_OK) {
                STATUS = reader_status_of_read(s);
                return;
            }
            if (echo) unit_line(IOUT, " !(Number zero if no magnetics, nonzero else)" + fmt("(2I4)", {tc, beta}));
            // Both pools are tested before either is written, so the flags of an entry go in
            // together or not at all.
            if (!IT.holds(N_IT, B_IT) || !IB.holds(N_IB, B_IB)) return capacity();
            IT(N_IT++) = tc;
            IB(N_IB++) = beta;
            // Appends one real to the given pool and moves that pool's index. On false, STATUS is
            // already set, by capacity() or by the failed read, so the caller just returns.
            auto value = [&](DataPool<double> pool, int& index, int bound, std::string_view label) {
                if (index < 1 || !pool.holds(index, bound)) {
                    capacity();
                    return false;
                }
                double v = 0.0;
                if (const int s = reader::read_real(IN, v); s != DATA_READ_OK) {
                    STATUS = reader_status_of_read(s);
                    return false;
                }
                pool(index++) = v;
                if (echo) unit_line(IOUT, " :( " + std::string(label) + " = )" + fmt("(1P,E15.7)", {v}));
                return true;
            };
            // A zero flag means that the file holds no value for that term and its real pool gets
            // no slot. Flags 1 and 0 add one value to RT and none to RB.
            if (tc != 0 && !value(RT, N_RT, B_RT, "Critical temperature term")) return;
            if (beta != 0 && !value(RB, N_RB, B_RB, "Effective magnetic moment term")) return;
        }
        if (pressure) {
            std::int32_t np = 0;
            if (const int s = reader::read_int(IN, np); s != DATA_READ_OK) {
                STATUS = reader_status_of_read(s);
                return;
            }
            if (echo) unit_line(IOUT, "0!(Number of pressure or volume dependent terms)" + fmt("(I4)", {np}));
            if (!IPV.holds(N_IPV, B_IPV)) return capacity();
            // The count is stored even when it is zero, which keeps one IPV slot per entry; it
            // goes in before the range test, so a bad count is stored too.
            IPV(N_IPV++) = np;
            if (np > 9 || np < 0) {
                STATUS = READER_BAD_COUNT;
                return;
            }
            if (np > 0) {
                // Testing the last slot covers the whole run: with N_RPV = 5 and np = 3 the terms
                // fill slots 5 to 7.
                if (N_RPV < 1 || !RPV.holds(N_RPV + np - 1, B_RPV)) return capacity();
                std::vector<double> v;
                if (const int s = reader::read_reals(IN, np, v); s != DATA_READ_OK) {
                    STATUS = reader_status_of_read(s);
                    return;
                }
                for (int k = 0; k < np; ++k) RPV(N_RPV + k) = v[static_cast<std::size_t>(k)];
                N_RPV += np;
                if (echo) {
                    unit_line(IOUT, " ,( Pressure or volume terms)");
                    for (int k = 0; k < np; ++k)
                        unit_line(IOUT, " :( term" + fmt("(I2)", {k + 1}) + " = )" +
                                            fmt("(1P,E15.7)", {v[static_cast<std::size_t>(k)]}));
                }
            }
        }
    }
    STATUS = READER_DONE;
}

// Cp-H-S datasets, stored as G-form ones. The ranges of an entry are collected first, because A
// and B of a range can depend on ranges that come later in the file; R receives them after the
// fit.
void RDUN3(int IN, int IOUT, int IPRINT, int N, int ICAPACITY, int RCAPACITY, int& IINDEX, int& RINDEX,
           DataPool<std::int32_t> I, DataPool<double> R, int& STATUS) {
    const bool names = STATUS != 0;
    const bool echo = IPRINT >= 2;
    if (!start_block(N, STATUS)) return;
    if (echo && N > 0) {
        unit_line(IOUT, "");
        unit_line(IOUT, " ,(Cp form)");
    }
    auto failed = [&](int s) { STATUS = reader_status_of_read(s); };
    std::vector<double> v;
    for (int i = 1; i <= N; ++i) {
        const int u = next_entry(IN, IOUT, echo, names, STATUS);
        if (u == 0) return;
        double h298 = 0.0, s298 = 0.0;
        if (const int s = read_free_form(IN, {h298, s298}); s != DATA_READ_OK) return failed(s);
        if (echo) unit_line(IOUT, " &(    H298)" + fmt("(1P,E15.7)", {h298}) + "(  S298)" + fmt("(1P,E15.7)", {s298}));
        std::int32_t nr = 0;
        if (const int s = reader::read_int(IN, nr); s != DATA_READ_OK) return failed(s);
        if (echo) {
            unit_line(IOUT, " $(Number of temperature ranges)" + fmt("(I4)", {nr}));
            unit_line(IOUT, " .");
        }
        if (!I.holds(IINDEX, ICAPACITY)) {
            STATUS = READER_CAPACITY;
            return;
        }
        I(IINDEX++) = nr;
        double low = 0.0;
        if (const int s = reader::read_real(IN, low); s != DATA_READ_OK) return failed(s);
        if (RINDEX < 1 || !R.holds(RINDEX, RCAPACITY)) {
            STATUS = READER_CAPACITY;
            return;
        }
        R(RINDEX) = low;
        reg().UNARY_ENTRY_TMIN(at(u)) = low;
        if (echo) {
            unit_line(IOUT, " &(    Temperature    = )" + fmt("(F10.3)", {low}));
            unit_line(IOUT, " ." + fmt("(F10.3,1P,2E15.7,I5)", {0.0, h298, s298, nr}));
        }
        // Besides rejecting the dataset, this guards ranges.back() below, which needs at least one
        // range.
        if (nr < 1) {
            STATUS = READER_NO_298_RANGE;
            return;
        }
        // Ranges: read and turned into G-form terms; A and B are fitted after.
        std::vector<GRange> ranges;
        int slot = RINDEX;  // the lower-limit slot of the range being read
        for (int k = 1; k <= nr; ++k) {
            std::int32_t kc = 0;
            if (const int s = reader::read_int(IN, kc); s != DATA_READ_OK) return failed(s);
            if (echo) unit_line(IOUT, " $(Number of coefficients)" + fmt("(I4)", {kc}));
            if (!reader::term_count_ok(kc)) {
                STATUS = READER_BAD_COUNT;
                return;
            }
            // From the lower limit at slot, a range needs kc + 2 coefficients and its upper limit,
            // hence slot + kc + 3. Beyond four Cp terms the pairs take two values each: kc = 5
            // gives 8 coefficients and ends at slot + 9.
            if (!I.holds(IINDEX, ICAPACITY) || !R.holds(slot + kc + 3, RCAPACITY) ||
                (kc > 4 && !R.holds(slot + 2 * kc - 1, RCAPACITY))) {
                STATUS = READER_CAPACITY;
                return;
            }
            // Two more than the Cp count, for A and B, which the file does not give but the G form
            // needs.
            I(IINDEX++) = kc + 2;
            // Four fixed Cp terms, then a power and a coefficient for each further one: kc = 5
            // reads 6 values.
            const int len = kc <= 4 ? kc : 2 * kc - 4;
            if (const int s = reader::read_reals(IN, len, v); s != DATA_READ_OK) return failed(s);
            GRange r;
            r.terms = kc + 2;
            r.c.assign(static_cast<std::size_t>(reader::block_length(r.terms)), 0.0);
            // Cp = a + b T + c T^2 + d / T^2 integrates to -a T ln T - (b/2) T^2 - (c/6) T^3 -
            // (d/2) / T in G, which are slots 3 to 6.
            static constexpr double SCALE[4] = {-1.0, -0.5, -1.0 / 6.0, -0.5};
            for (int j = 0; j < std::min<int>(kc, 4); ++j)
                r.c[static_cast<std::size_t>(2 + j)] = SCALE[j] * v[static_cast<std::size_t>(j)];
            for (int m = 1; m <= kc - 4; ++m) {
                const double p = v[static_cast<std::size_t>(2 + 2 * m)];
                const double q = v[static_cast<std::size_t>(3 + 2 * m)];
                // q T^p in Cp is -q / (p (p + 1)) T^(p + 1) in G; q / T gives q ln T
                // (the power 9999 stands for ln T), a constant q adds -q to T ln T.
                double power = p + 1.0, coefficient = 0.0;
                // The powers -1 and 0 need their own cases because p (p + 1) is zero for them. As
                // a check on the general case, q = 2 with p = 1 gives -2 / (1 * 2) = -1 on T^2,
                // the same as the fixed b term with b = 2.
                if (p == -1.0) {
                    power = LN_T_POWER;
                    coefficient = q;
                } else if (p == 0.0) {
                    // Subtracted, not assigned, as the slot may already hold the fixed constant
                    // term. The pair itself stays with power 1 and coefficient 0, so the term
                    // count and block length still hold.
                    r.c[2] -= q;
                } else {
                    coefficient = -q / (p * (p + 1.0));
                }
                r.c[static_cast<std::size_t>(4 + 2 * m)] = power;
                r.c[static_cast<std::size_t>(5 + 2 * m)] = coefficient;
            }
            if (echo) {
                static constexpr std::string_view SUFFIX[4] = {"", "( * T)", "( * T**2)", "( / T**2)"};
                for (int j = 0; j < std::min<int>(kc, 4); ++j)
                    unit_line(IOUT, " :(    )" + fmt("(1P,E22.14)", {v[static_cast<std::size_t>(j)]}) +
                                        std::string(SUFFIX[j]));
                for (int m = 1; m <= kc - 4; ++m) {
                    const double p = v[static_cast<std::size_t>(2 + 2 * m)];
                    const double q = v[static_cast<std::size_t>(3 + 2 * m)];
                    unit_line(IOUT, " +(    )" + fmt("(E22.14)", {q}) + "( * T**)" + fmt("(F8.3)", {p}));
                    unit_line(IOUT, " !(    T**)" + fmt("(F8.3)", {p}) + " * " + fmt("(E22.14)", {q}));
                }
            }
            if (const int s = read_free_form(IN, {r.upper, r.transition}); s != DATA_READ_OK) return failed(s);
            if (echo)
                unit_line(IOUT, " :(    Temperature)" + fmt("(F10.2)", {r.upper}) + "(   DeltaH)" +
                                    fmt("(1P,E15.7)", {r.transition}));
            // Nothing of this range is in R yet; slot only tracks where its upper limit will go,
            // so that the next capacity test starts from the right place.
            slot += static_cast<int>(r.c.size()) + 1;
            ranges.push_back(std::move(r));
        }
        reg().UNARY_ENTRY_TMAX(at(u)) = ranges.back().upper;
        // The reference range: the first whose upper limit reaches 298.15 K.
        std::size_t ref = 0;
        while (ref < ranges.size() && ranges[ref].upper < T298) ++ref;
        // An upper limit of exactly 298.15 K counts as reaching it. Lower limits are not tested,
        // so data starting at 500 K use their first range, extrapolated down to 298.15 K.
        if (ref == ranges.size()) {
            STATUS = READER_NO_298_RANGE;
            return;
        }
        // H298 and S298 fix this range alone; the others are then joined to it outwards, each from
        // a neighbour that is already fitted.
        fit_a_b(ranges[ref], T298, h298, s298);
        for (std::size_t k = ref + 1; k < ranges.size(); ++k) {
            const GRange& below = ranges[k - 1];
            double h = 0.0, s = 0.0;
            enthalpy_entropy(below, below.upper, h, s);
            // At the transition temperature H rises by DeltaH and S by DeltaH / T, which keeps G
            // continuous. A DeltaH of 6000 J/mol at 1000 K adds 6 J/(mol K) to S. The loop must
            // run upwards, since it reads the fitted range below.
            fit_a_b(ranges[k], below.upper, h + below.transition, s + below.transition / below.upper);
        }
        // Runs downwards from ref - 1 to 0, and not at all when ref is 0; the decrement inside the
        // test keeps the unsigned index from wrapping within the body.
        for (std::size_t k = ref; k-- > 0;) {
            GRange& r = ranges[k];
            double h = 0.0, s = 0.0;
            enthalpy_entropy(ranges[k + 1], r.upper, h, s);
            // Going down, the transition is taken off again, and it is this range's own, since
            // DeltaH belongs to a range's upper limit. The DeltaH of the last range therefore
            // enters no fit.
            fit_a_b(r, r.upper, h - r.transition, s - r.transition / r.upper);
        }
        // Store: per range its coefficients, then its upper limit.
        int p = RINDEX + 1;
        for (const GRange& r : ranges) {
            // The lower limit was already stored at RINDEX. Two ranges of 4 G terms fill 1 + 2 *
            // (4 + 1) = 11 slots in total.
            for (double c : r.c) R(p++) = c;
            R(p++) = r.upper;
        }
        // RINDEX moves once the whole dataset is stored, so a failure inside it leaves RINDEX at
        // the dataset's start, although IINDEX may have moved on.
        RINDEX = p;
    }
    STATUS = READER_DONE;
}

}  // namespace kv
