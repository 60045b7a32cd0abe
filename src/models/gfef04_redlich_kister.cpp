// GFEF4: the Redlich-Kister solution (model 4): the species mix ideally,
// with Redlich-Kister excess terms of pairs, triples and quadruples, a
// magnetic term, a pressure term and, where the data carry them, the
// viscosity and the electrical conductivity. Layout codes below 18 go whole
// to the older body OGFEF4. From 18 on the code less 10 is the kind: 8 plain
// data, 9 with viscosity terms of the unary data, 10 and up with property
// records.
//
// Stage 1, at a new temperature (or for IOPT 5): every temperature function
// of the phase is evaluated into the model-4 value space R2 from the end of
// the previous phase's block (first the NSPK unary values, then the
// interaction coefficients in list order) and every copied value refreshed
// in its working slot; the reference energies follow. Stage 2, at every call:
// the Gibbs energy and the chemical potentials at the composition from what
// stage 1 left.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/model_dimensions.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "frame/record_format.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "models/interaction_terms.h"
#include "models/mixture_viscosity.h"
#include "models/model_routines.h"
#include "models/model_work.h"
#include "models/newer_magnetic_term.h"
#include "models/newer_solution_sums.h"
#include "models/ogfef04_redlich_kister_body.h"
#include "models/redlich_kister_evaluation.h"
#include "models/solution_sums.h"
#include "models/temperature_function.h"
#include "models/unary_terms.h"

namespace kv {

namespace {

constexpr std::string_view ARRAY_SIZE_FAILURE = " FAIL IN GFEF4, ARRAY SIZE IN  R-K  MODEL TOO SMALL";
constexpr std::string_view TEMPERATURE_FAILURE = " ***FAIL IN GFEF4, TEMPERATURE NOT IN ALLOWED RANGE";
constexpr std::string_view PRESSURE_FAILURE = " ***Fail*** pressure term in Redlich-Kister phase out of range";
/// The layout codes of the general layout start here.
constexpr int GENERAL_LAYOUT = 18;
constexpr int KIND_VISCOSITY = 9;
constexpr int KIND_PROPERTIES = 10;
/// A property sum at most this per species is no sum.
constexpr double EMPTY_SUM = 1.0e-10;
/// Above these the property would overflow: undefined.
constexpr double MAX_EXPONENT_OVER_T = 230.0;
constexpr double MAX_LOG10 = 100.0;

/// The start of phase Q's data in every space of the model-4 store.
struct Starts {
    int i1, i2, r1, r2, it, ib, rt, rb, ipv, rpv, pi, pr, va, ve, vf, vb;
    Starts(const MODEL04_DATA& d, int q)
        : i1(d.L1(1, q - 1) + 1), i2(d.L1(2, q - 1) + 1), r1(d.L1(3, q - 1) + 1), r2(d.L1(4, q - 1) + 1),
          it(d.LM(1, q - 1) + 1), ib(d.LM(2, q - 1) + 1), rt(d.LM(3, q - 1) + 1), rb(d.LM(4, q - 1) + 1),
          ipv(d.LPV(1, q - 1) + 1), rpv(d.LPV(2, q - 1) + 1), pi(d.LAST_PROP(1, q - 1) + 1),
          pr(d.LAST_PROP(2, q - 1) + 1), va(d.LAST_VISC(2, q - 1) + 1), ve(d.LAST_VISC(3, q - 1) + 1),
          vf(d.LAST_VISC(4, q - 1) + 1), vb(d.LAST_VISC(5, q - 1) + 1) {}
};

/// The running cursors of stage 1.
struct Cursors {
    int i1, i2, r1, r2, it, ib, rt, rb, ipv, rpv, pi, pr, va, vb, ve, vf;
    explicit Cursors(const Starts& s)
        : i1(s.i1), i2(s.i2), r1(s.r1), r2(s.r2), it(s.it), ib(s.ib), rt(s.rt), rb(s.rb), ipv(s.ipv), rpv(s.rpv),
          pi(s.pi), pr(s.pr), va(s.va), vb(s.vb), ve(s.ve), vf(s.vf) {}
};

/// Reports a stage-1 status; false when it is a failure.
bool stage1_status(int status, bool unary) {
    return terms_status_ok(status, unary, ARRAY_SIZE_FAILURE, TEMPERATURE_FAILURE);
}

/// Stage 1 of phase Q from its starts; false after a failure (reported).
bool stage1(MODEL04_DATA& d, int q, int kind, int nspk, int ifirst, const Starts& s) {
    const int print = system_definition().DEFAULT_PRINT_LEVEL;
    const int unit = RESULTS_FILE();
    const double t = model_temperature();
    Cursors c(s);
    const DataPool<const std::int32_t> i1 = pool_of(std::as_const(d.I1)), i2 = pool_of(std::as_const(d.I2));
    const DataPool<const std::int32_t> it = pool_of(std::as_const(d.IT)), ib = pool_of(std::as_const(d.IB));
    const DataPool<const std::int32_t> ipv = pool_of(std::as_const(d.IPV)), pi = pool_of(std::as_const(d.PROP_I));
    const DataPool<const double> r1 = pool_of(std::as_const(d.R1));
    const DataPool<double> r2 = pool_of(d.R2), rt = pool_of(d.RT), rb = pool_of(d.RB), rpv = pool_of(d.RPV),
                           pr = pool_of(d.PROP_R);
    const int magnetic = it(c.it++);
    const int pressure = ipv(c.ipv++);
    if (magnetic != 0) ++c.rt;
    int status = 0;
    int nprop = 0;
    if (kind == KIND_VISCOSITY) {
        GUN3VISC(ifirst, print, unit, nspk, IDI24, IDR14, IDR24, t, c.i2, c.r1, c.r2, i2, r1, r2, status, IDIT4, IDIB4,
                 IDRT4, IDRB4, c.it, c.ib, c.rt, c.rb, it, ib, rt, rb, magnetic, IDIPV4, IDRPV4, c.ipv, c.rpv, ipv, rpv,
                 pressure, IDVISC4, IDVISC4, IDVISC4, IDVISC4, c.va, c.vb, c.ve, c.vf, pool_of(d.VISC_A),
                 pool_of(d.VISC_B), pool_of(d.VISC_E), pool_of(d.VISC_F), d.VISC_N(q));
    } else if (kind >= KIND_PROPERTIES) {
        nprop = pi(c.pi++);
        GUN11PROP(ifirst, print, unit, nspk, IDI24, IDR14, IDR24, t, c.i2, c.r1, c.r2, i2, r1, r2, status, IDIT4,
                  IDIB4, IDRT4, IDRB4, c.it, c.ib, c.rt, c.rb, it, ib, rt, rb, magnetic, IDIPV4, IDRPV4, c.ipv, c.rpv,
                  ipv, rpv, pressure, IDPROP4, IDPROP4, c.pi, c.pr, pi, pr, nprop);
    } else {
        GUN3(ifirst, print, unit, nspk, IDI24, IDR14, IDR24, t, c.i2, c.r1, c.r2, i2, r1, r2, status, IDIT4, IDIB4,
             IDRT4, IDRB4, c.it, c.ib, c.rt, c.rb, it, ib, rt, rb, magnetic, IDIPV4, IDRPV4, c.ipv, c.rpv, ipv, rpv,
             pressure);
    }
    if (!stage1_status(status, true)) return false;

    // The interaction lists: each record after its constituent numbers,
    // which the magnetic lists copy (and the pressure list, for the pairs).
    auto trace_numbers = [&](const int* v, int n) {
        RecordItems items;
        for (int k = 0; k < n; ++k) items.emplace_back(v[k]);
        unit_line(unit, write_record(n == 2 ? "(4X,2I4)" : n == 3 ? "(4X,3I4)" : "(4X,4I4)", items));
    };
    if (nspk > 1) {
        if (print >= 2) unit_line(unit, trace_header("Binary", t));
        for (;;) {
            const int v[2] = {i1(c.i1), i1(c.i1 + 1)};
            c.i1 += 2;
            if (magnetic != 0) c.it += 2, c.ib += 2;
            if (pressure != 0) c.ipv += 2;
            if (print >= 2) trace_numbers(v, 2);
            if (v[0] == 0) break;
            if (kind >= KIND_PROPERTIES)
                GBIN11PROP(print, unit, IDI14, IDI24, IDR14, IDR24, t, c.i1, c.i2, c.r1, c.r2, i1, i2, r1, r2, status,
                           IDIT4, IDIB4, IDRT4, IDRB4, c.it, c.ib, c.rt, c.rb, it, ib, rt, rb, magnetic, IDIPV4,
                           IDRPV4, c.ipv, c.rpv, ipv, rpv, pressure, IDPROP4, IDPROP4, c.pi, c.pr, pi, pr, nprop);
            else
                GBIN3(print, unit, IDI14, IDI24, IDR14, IDR24, t, c.i1, c.i2, c.r1, c.r2, i1, i2, r1, r2, status, IDIT4,
                      IDIB4, IDRT4, IDRB4, c.it, c.ib, c.rt, c.rb, it, ib, rt, rb, magnetic, IDIPV4, IDRPV4, c.ipv,
                      c.rpv, ipv, rpv, pressure);
            if (!stage1_status(status, false)) return false;
        }
    }
    auto higher = [&](int width, std::string_view what) {
        if (print >= 2) unit_line(unit, trace_header(what, t));
        const int flag = i1(c.i1++);
        if (magnetic != 0) ++c.it, ++c.ib;
        if (flag == 0) return true;
        for (;;) {
            int v[4] = {0, 0, 0, 0};
            for (int k = 0; k < width; ++k) v[k] = i1(c.i1 + k);
            c.i1 += width;
            if (magnetic != 0) c.it += width, c.ib += width;
            if (print >= 2) trace_numbers(v, width);
            if (v[0] == 0) return true;
            if (width == 3)
                GTER3(print, unit, IDI14, IDI24, IDR14, IDR24, t, c.i1, c.i2, c.r1, c.r2, i1, i2, r1, r2, status, IDIT4,
                      IDIB4, IDRT4, IDRB4, c.it, c.ib, c.rt, c.rb, it, ib, rt, rb, magnetic);
            else
                GQUAT(print, unit, IDI14, IDI24, IDR14, IDR24, t, c.i1, c.i2, c.r1, c.r2, i1, i2, r1, r2, status, IDIT4,
                      IDIB4, IDRT4, IDRB4, c.it, c.ib, c.rt, c.rb, it, ib, rt, rb, magnetic);
            if (!stage1_status(status, false)) return false;
        }
    };
    if (nspk > 2 && !higher(3, "Ternary")) return false;
    if (nspk > 3 && !higher(4, "Quaternary")) return false;
    d.L1(4, q) = c.r2 - 1;
    if (print > 0) redlich_kister_data_space_report(unit, d, q);
    return true;
}

/// The viscosity (CODE 100) or the conductivity (200) of a phase of kind
/// 10 and up from the working values of its property records, or the
/// undefined value. Q holds the quotients n_i / F_i of the species.
double property_result(const MODEL04_DATA& d, int code, int nspk, int ifirst, const Starts& s,
                       DataPool<const double> amount, DataPool<double> q) {
    const DataPool<const std::int32_t> pi = pool_of(d.PROP_I);
    const DataPool<const double> pr = pool_of(d.PROP_R);
    int p_i = s.pi, p_r = s.pr;
    const int nprop = pi(p_i++);
    const double t = model_temperature();
    auto next_value = [&] {
        const double v = pr(p_r + 1);  // the working slot of the pair
        p_r += 2;
        return v;
    };
    double sum = 0.0, sums[4] = {0.0, 0.0, 0.0, 0.0};  // unused, log10 A, E, B
    bool met = false;
    for (int sp = 0; sp < nspk; ++sp) {
        const int i = ifirst + sp;
        q(i) = 0.0;
        for (int b = 1; b <= nprop; ++b) {
            const int c = pi(p_i++);
            if (c != PROPERTY_VISCOSITY && c != PROPERTY_CONDUCTIVITY) continue;
            const int count = pi(p_i++);
            double v[4] = {0.0, 0.0, 0.0, 0.0};  // F, log10 A, E, B
            for (int k = 0; k < std::min(count, 4); ++k) v[k] = next_value();
            if (c != code || count <= 0) continue;
            met = true;
            q(i) = amount(i) / v[0];
            sum += q(i);
            for (int k = 1; k < 4; ++k) sums[k] += q(i) * v[k];
        }
    }
    if (nspk > 1) {
        for (;;) {
            const int i = pi(p_i), j = pi(p_i + 1);
            p_i += 2;
            if (i == 0) break;
            const int c = pi(p_i++);
            if (c != PROPERTY_VISCOSITY && c != PROPERTY_CONDUCTIVITY) continue;
            const int kinds = pi(p_i++);
            if (kinds < 1) continue;
            const int terms = pi(p_i++);
            const bool used = c == code && terms > 0 && sum > 0.0;
            const double xi = used ? q(ifirst + i - 1) / sum : 0.0, xj = used ? q(ifirst + j - 1) / sum : 0.0;
            for (int k = 1; k <= std::min(kinds, 3); ++k) {
                double power = 1.0;
                for (int p = 0; p < terms; ++p) {
                    const double l = next_value();
                    if (used && p <= 4) sums[k] += l * sum * xi * xj * power;
                    power *= xi - xj;
                }
            }
        }
    }
    if (!met || sum <= nspk * EMPTY_SUM) return UNDEFINED_MARK;
    const double l = sums[1] / sum, e = sums[2] / sum, b = sums[3] / sum;
    if (e > MAX_EXPONENT_OVER_T * t || l > MAX_LOG10) return UNDEFINED_MARK;
    return std::exp(e / t) * std::pow(10.0, l) * std::pow(t, b);
}

/// The viscosity of a phase of kind 9 from the working values GUN3VISC left
/// (A, E / T, F and, with two kinds, B ln T per species), or the undefined value.
double viscosity_of_kind9(const MODEL04_DATA& d, int kinds, int nspk, int ifirst, const Starts& s,
                          DataPool<const double> amount) {
    return mixture_viscosity(kinds, nspk, ifirst, amount, pool_of(d.VISC_A), s.va, pool_of(d.VISC_E), s.ve,
                             pool_of(d.VISC_B), s.vb, pool_of(d.VISC_F), s.vf);
}

/// Stage 1 of phase Q at a new temperature (or for IOPT 5) and the reference
/// energies; true when stage 2 follows. Out of line: the calls at an unchanged
/// temperature, nearly all of them, then need no room for its locals.
[[gnu::noinline]] bool refresh(ModelRequest rq, MODEL04_DATA& d, int q, int kind, int NSPK, int IFIRST,
                               SpeciesVector MU, SpeciesVector MU0, SpeciesVector XLOGCO) {
    // The evaluators take the assessment's increments from the phase's first tag.
    DATAFILE_STATE& ds = datafile_state();
    TAGGED_PARAMETER_STORE& tags = tag_store();
    if (ds.IPHASE_CUR >= 1 && ds.IPHASE_CUR <= TAGGED_PARAMETER_STORE::MAX_PHASES)
        tags.TAG_COUNT = tags.TAG_FIRST(ds.IPHASE_CUR);
    rq.holds_reference = phase_holds_reference();
    const Starts s(d, q);
    if (!rq.taking_part && !rq.holds_reference) {
        d.L1(4, q) = s.r2 - 1;
        return false;
    }
    if (!stage1(d, q, kind, NSPK, IFIRST, s)) return false;
    if (rq.holds_reference) {
        auto terms = [&](DataPool<const double> y, double& e, DataPool<double> work) {
            if (solution_form_terms(true, NSPK, IFIRST, y, solution_term_data(d, s), e, work)) return true;
            listing_line(PRESSURE_FAILURE);
            return false;
        };
        if (!reference_energies(NSPK, IFIRST, MU0, XLOGCO, [&](int sp) { return d.R2(s.r2 + sp - 1); }, terms))
            return false;
    }
    if (!rq.taking_part) return false;
    if (rq.request == IOPT_UNARY_VALUES) {
        copy_unary_values(NSPK, IFIRST, pool_of(std::as_const(d.R2)), s.r2, MU);
        return false;
    }
    return true;
}

}  // namespace

// Out of line, as refresh: most phases have no properties.
[[gnu::noinline]] void redlich_kister_properties(const MODEL04_DATA& d, MODEL_STATE& ms, int q, int kind, int NSPK,
                                                 int IFIRST, SpeciesVector AMOUNT) {
    if (kind >= KIND_PROPERTIES && d.PROP_I(d.LAST_PROP(1, q - 1) + 1) > 0) {
        const Starts s(d, q);
        const DataPool<double> quotients = pool_of(term_work_vectors().PROPERTY_QUOTIENTS);
        if (is_true(ms.VISC_ON))
            ms.VISC_RESULT = property_result(d, PROPERTY_VISCOSITY, NSPK, IFIRST, s, AMOUNT, quotients);
        if (is_true(ms.ECOND_ON))
            ms.ECOND_RESULT = property_result(d, PROPERTY_CONDUCTIVITY, NSPK, IFIRST, s, AMOUNT, quotients);
    } else if (kind == KIND_VISCOSITY && is_true(ms.VISC_ON) && d.VISC_N(q) != 0) {
        ms.VISC_RESULT = viscosity_of_kind9(d, d.VISC_N(q), NSPK, IFIRST, Starts(d, q), AMOUNT);
    }
}

// The magnetic term of a phase without pressure data inline. Out of line, as
// refresh: most phases have neither.
[[gnu::noinline]] bool redlich_kister_form_terms(const MODEL04_DATA& d, int q, int NSPK, int IFIRST,
                                                 SpeciesVector XFRAC, double& G, SpeciesVector MU) {
    const int it0 = d.LM(1, q - 1) + 1;
    if (d.IT(it0) != 0 && d.IPV(d.LPV(1, q - 1) + 1) == 0) {
        newer_magnetic_term(NSPK, IFIRST, XFRAC.p + (IFIRST - 1), d.IT.data(), it0, d.IB.data(), d.LM(2, q - 1) + 1,
                            d.RT.data(), d.LM(3, q - 1) + 1, d.RB.data(), d.LM(4, q - 1) + 1, G, MU);
        return true;
    }
    if (solution_form_terms_added(false, NSPK, IFIRST, XFRAC, solution_term_data(d, Starts(d, q)), G, MU)) return true;
    listing_line(PRESSURE_FAILURE);
    return false;
}

void GFEF4(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
           SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
           SpeciesVector XLOGCO) {
    if (NTDEPK < GENERAL_LAYOUT) {
        OGFEF4(IOPT, NSYS, NSPK, NIFTK, NTDEPK, IFIRST, AMOUNT, XFRAC, XLOG, GPH, MU, MU0, XLOGCO);
        return;
    }
    ModelRequest rq = model_request(IOPT);
    if (rq.request == IOPT_CONVERSIONS || rq.request == IOPT_NOTHING) return;
    NTDEPK -= 10;
    const int kind = NTDEPK;
    MODEL04_DATA& d = model_data_store().MODEL04;
    const int q = NIFTK;
    if (q < 1 || q > static_cast<int>(d.L1.records())) return model_routine_failed(ARRAY_SIZE_FAILURE);
    static MODEL_STATE& ms = model_state();  // taken once; a reset rebuilds it in its place
    ms.VISC_RESULT = ms.ECOND_RESULT = UNDEFINED_MARK;
    const double t = model_temperature();

    if (unary_data_due(ms, kind, rq.request, t)) {
        if (!refresh(rq, d, q, kind, NSPK, IFIRST, MU, MU0, XLOGCO)) return;
    } else if (!rq.taking_part) {
        return;
    }

    // Stage 2.
    redlich_kister_evaluation(d, ms, q, kind, NSPK, IFIRST, t, AMOUNT, XFRAC, XLOG, GPH, MU, MU0, XLOGCO);
}

}  // namespace kv
