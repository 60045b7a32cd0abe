// GFEF13: the hybrid phase (model 13), whose species are associates of the
// constituents of two sublattices: associate j holds A(j, k) of constituent
// k (the matrix RDF13 stores in R2), every constituent carries the absolute
// value of its charge W(k). The species' own energies are temperature
// functions; the mixing and the excess are those of the constituents on
// their sublattices:
//   G / RT = sum n_j g_j / RT + (SUMZ(2) / RATIO)(X + B) + sum_k Z(k) ln Y(k),
// Z(k) = sum_j n_j A(j, k) the constituents' amounts, Y their site
// fractions, RATIO = S1 / SUMZ(1) the mean charge on sublattice 1, X the
// two-sublattice excess (GBTSV3) and B the binary-times-binary terms of
// data form 4, per unit of constituent amount.
//
// Temperature stage (a new temperature and a data form other than 0, or
// IOPT 5): the species' values and the coefficients of the blocks into the
// phase's region of R2 behind its matrix, the region the reader kept for
// them (its end is the end record's R2 word), so that no phase's values
// reach the next phase's matrix.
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
#include "models/model_routines.h"
#include "models/solution_sums.h"
#include "models/temperature_function.h"
#include "models/two_sublattice_excess.h"
#include "models/unary_terms.h"

namespace kv {

namespace {

constexpr std::string_view ARRAY_SIZE_FAILURE = " FAIL IN GFEF13, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL";
constexpr std::string_view TEMPERATURE_FAILURE = " ***FAIL IN GFEF13, TEMPERATURE NOT IN ALLOWED RANGE";
constexpr std::string_view STRUCTURE_FAILURE = " ***FAIL IN GFEF13, HYBRID PHASE NEEDS TWO SUBLATTICES";
constexpr std::string_view NO_CHARGE_FAILURE = " ***FAIL IN GFEF13, NO CHARGE ON THE FIRST SUBLATTICE";
/// The species capacity of the model (at most 19 species).
constexpr int MAX_SPECIES13 = 19;
/// The constituents one phase may have (the reader's 400-word spaces bound them).
constexpr int MAX_CONSTITUENTS = 400;
/// A weight of at most this is small.
constexpr double SMALL_WEIGHT = 1.0e-6;
/// A sublattice holds at least this amount in its fractions.
constexpr double AMOUNT_FLOOR = 1.0e-12;

/// Work vectors of the energy stage, rewritten on every call.
struct HybridWork {
    Array1<double, MAX_CONSTITUENTS> Z{}, Y{}, W{}, PE{}, WORK{}, DRATIO{};
    Array1<double, 2> SCRATCH{};
    Array1<std::int32_t, 2> KEND{}, ISCRATCH{};
    Array1<double, 2> SUMZ{};
    /// The amounts and potentials of one species alone (reference energies).
    Array1<double, SYSTEM_DEFINITION::MAX_SPECIES> REF_AMOUNT{}, REF_MU{};
};

HybridWork& hybrid_work() {
    static HybridWork w;
    return w;
}

/// The phase's structure at the start of I1: NSUB, the counts and NCONST.
struct Structure {
    int nsub = 0, n1 = 0, n2 = 0, nconst = 0;
};

bool structure_of(const MODEL13_DATA& d, int i1, Structure& s) {
    s.nsub = d.I1(i1);
    if (s.nsub != 2) return false;
    s.n1 = d.I1(i1 + 1);
    s.n2 = d.I1(i1 + 2);
    s.nconst = s.n1 + s.n2;
    return s.n1 >= 1 && s.n2 >= 1 && s.nconst <= MAX_CONSTITUENTS;
}

bool stage_status(int status, bool unary) {
    return terms_status_ok(status, unary, ARRAY_SIZE_FAILURE, TEMPERATURE_FAILURE);
}

/// The temperature stage into the phase's region of R2 (capacity its end).
bool temperature_stage(MODEL13_DATA& d, int q, int form, int nspk, int ifirst, const SpaceCursors& s, const Structure& st) {
    const int print = system_definition().DEFAULT_PRINT_LEVEL;
    const int unit = RESULTS_FILE();
    const double t = model_temperature();
    const int capacity = d.L1(4, static_cast<std::size_t>(q));
    int i1 = s.i1 + 1 + st.nsub, i2 = s.i2, r1 = s.r1 + st.nconst, r2 = s.r2 + nspk * st.nconst;
    const DataPool<const std::int32_t> I1 = pool_of(std::as_const(d.I1)), I2 = pool_of(std::as_const(d.I2));
    const DataPool<const double> R1 = pool_of(std::as_const(d.R1));
    const DataPool<double> R2 = pool_of(d.R2);
    int status = 0;
    GUN2(ifirst, print, unit, nspk, IDI213, IDR113, capacity, t, i2, r1, r2, I2, R1, R2, status);
    if (!stage_status(status, true)) return false;
    auto block = [&](int n) {
        GBIN(print, unit, n, IDI113, IDI213, IDR113, capacity, t, i1, i2, r1, r2, I1, I2, R1, R2, status);
        if (!stage_status(status, false)) return false;
        GTER(print, unit, n, IDI113, IDI213, IDR113, capacity, t, i1, i2, r1, r2, I1, I2, R1, R2, status);
        return stage_status(status, false);
    };
    if (I1(i1++) != 0) {
        const int members = st.n1 * st.n2;
        for (int sub = 1; sub <= st.nsub; ++sub) {
            const int n = sub == 1 ? st.n1 : st.n2;
            for (int c = 1; c <= members / n; ++c)
                if (!block(n)) return false;
        }
    }
    if (form == 4) {
        const int count = I1(i1++);
        if (count != 0 && print >= 2)
            unit_line(unit, "0    Binary*Binary data, coeffs evaluated at temperature = " + write_record("(F10.3)", {t}));
        for (int c = 1; c <= count; ++c) {
            const int j = I1(i1 + 1);
            i1 += 2;
            if (!block(j > st.n1 ? st.n1 : st.n2)) return false;
        }
    }
    if (print >= 1) {
        const auto r = static_cast<std::size_t>(q);
        unit_line(unit, free_form("Hybrid model 13"));
        unit_line(unit, free_form("data space used so far"));
        unit_line(unit, write_list({"Number of phases of this type so far", q}));
        unit_line(unit, free_form("See code of DIR0 for meaning of parameter names"));
        unit_line(unit, "     IDI113      IDI213      IDR113      IDR213      IDL113");
        unit_line(unit, write_list({d.L1(1, r), d.L1(2, r), d.L1(3, r), r2 - 1, 5 * q}));
    }
    copy_watched_values(datafile_state().IPHASE_CUR, pool_of(std::as_const(d.R2)), s.r2 + nspk * st.nconst);
    return true;
}

/// The energy stage at the amounts N (slots IFIRST ..): G / RT and the
/// potentials MU / RT. False when the constituents hold no amount (nothing
/// written) or after a failure (reported).
bool energy_stage(const MODEL13_DATA& d, int q, int form, int nspk, int ifirst, DataPool<const double> n, double& g_out,
                  SpeciesVector mu, bool& failed) {
    HybridWork& w = hybrid_work();
    failed = false;
    const SpaceCursors s = cursors_after(d, q);
    Structure st;
    structure_of(d, s.i1, st);
    const int nc = st.nconst, n1 = st.n1;
    const double rt = RGAS * model_temperature();
    auto a = [&](int j, int k) { return d.R2(s.r2 + (j - 1) + nspk * (k - 1)); };
    // The constituents' amounts, sums, fractions, weights.
    double stot = 0.0, sumz[3] = {0.0, 0.0, 0.0};
    for (int k = 1; k <= nc; ++k) {
        double z = 0.0;
        for (int j = 1; j <= nspk; ++j) z += n(ifirst + j - 1) * a(j, k);
        w.Z(k) = z;
        w.W(k) = d.R1(s.r1 + k - 1);
        w.PE(k) = 0.0;
        sumz[k <= n1 ? 1 : 2] += z;
        stot += z;
    }
    if (stot == 0.0) return false;
    double s1 = 0.0;
    for (int k = 1; k <= n1; ++k) s1 += w.Z(k) * w.W(k);
    sumz[1] = std::max(sumz[1], AMOUNT_FLOOR);
    sumz[2] = std::max(sumz[2], AMOUNT_FLOOR);
    // RATIO and the scaling divide by the charge on sublattice 1.
    if (!(s1 > 0.0)) {
        model_routine_failed(NO_CHARGE_FAILURE);
        failed = true;
        return false;
    }
    for (int k = 1; k <= nc; ++k) w.Y(k) = w.Z(k) / sumz[k <= n1 ? 1 : 2];
    w.KEND(1) = n1;
    w.KEND(2) = nc;
    w.SUMZ(1) = sumz[1];
    w.SUMZ(2) = sumz[2];
    const double ratio = s1 / sumz[1];
    for (int k = 1; k <= n1; ++k) w.DRATIO(k) = (w.W(k) * sumz[1] - s1) / (sumz[1] * sumz[1]);
    // The species' own energies.
    int r2 = s.r2 + nspk * nc;
    double g = 0.0;
    for (int j = 1; j <= nspk; ++j) {
        const double gj = d.R2(r2++);
        mu(ifirst + j - 1) = gj;
        g += n(ifirst + j - 1) * gj / rt;
    }
    // The two-sublattice excess per unit of constituent amount.
    int i1 = s.i1 + 1 + st.nsub, i2 = s.i2;
    for (int j = 1; j <= nspk; ++j) i2 += 1 + d.I2(i2);
    const DataPool<const std::int32_t> I1 = pool_of(d.I1), I2 = pool_of(d.I2);
    const DataPool<const double> R2 = pool_of(d.R2), Z = pool_of(std::as_const(w.Z)), Y = pool_of(std::as_const(w.Y)),
                                 W = pool_of(std::as_const(w.W)), DRATIO = pool_of(std::as_const(w.DRATIO));
    const DataPool<double> PE = pool_of(w.PE), WORK = pool_of(w.WORK);
    const DataPool<const std::int32_t> ncon{&d.I1(s.i1 + 1), 2};
    double e = 0.0;
    GBTSV3(W, ratio, DRATIO, RGAS, model_temperature(), 0, 1, ncon, 0, Y, 0, form, st.nsub, pool_of(w.SCRATCH),
           pool_of(w.ISCRATCH), pool_of(std::as_const(w.KEND)), WORK, Z, pool_of(std::as_const(w.SUMZ)), stot, 0, 0,
           0, 0, i1, i2, r2, I1, I2, R2, nc, e, PE);
    e /= stot;
    for (int k = 1; k <= nc; ++k) w.PE(k) = (w.PE(k) - e) / stot;
    // The binary-times-binary terms.
    if (form == 4) {
        const int count = d.I1(i1++);
        for (int c = 1; c <= count; ++c) {
            const int i = d.I1(i1), j = d.I1(i1 + 1);
            i1 += 2;
            const double yy = w.Y(i) * w.Y(j);
            for (int k = 1; k <= nc; ++k) w.WORK(k) = 0.0;
            double g8 = 0.0;
            if (i > n1) {
                GSOLBT(RGAS, model_temperature(), form, n1, 1, 0, Z, Y, 0, 0, 0, i1, i2, r2, I1, I2, R2, g8, WORK);
                const bool scaled = !(w.W(i) > SMALL_WEIGHT || w.W(j) > SMALL_WEIGHT);
                const double sc = scaled ? ratio : 1.0;
                const double f = sc * g8;
                e += yy * f / sumz[1];
                for (int k = 1; k <= n1; ++k) {
                    w.PE(k) += yy * sc * (w.WORK(k) - g8 / sumz[1]) / sumz[1];
                    if (scaled) w.PE(k) += yy * g8 * w.DRATIO(k) / sumz[1];
                }
                const double q2 = f / (sumz[1] * sumz[2]);
                for (int k = n1 + 1; k <= nc; ++k) {
                    if (k == i)
                        w.PE(k) -= (2.0 * w.Y(i) - 1.0) * w.Y(j) * q2;
                    else if (k == j)
                        w.PE(k) -= (2.0 * w.Y(j) - 1.0) * w.Y(i) * q2;
                    else
                        w.PE(k) -= 2.0 * yy * q2;
                }
            } else {
                double gr = 0.0;
                GBTSV1(n1 + 1, W, ratio, DRATIO, RGAS, model_temperature(), form, st.n2, n1 + 1, 0, Z, Y, 0, 0, 0, i1,
                       i2, r2, I1, I2, R2, g8, gr, WORK);
                e += yy * g8 / sumz[2];
                const double q1 = g8 / (sumz[2] * sumz[1]);
                for (int k = 1; k <= n1; ++k) {
                    w.PE(k) += yy * w.DRATIO(k) * gr / sumz[2];
                    if (k == i)
                        w.PE(k) -= (2.0 * w.Y(i) - 1.0) * w.Y(j) * q1;
                    else if (k == j)
                        w.PE(k) -= (2.0 * w.Y(j) - 1.0) * w.Y(i) * q1;
                    else
                        w.PE(k) -= 2.0 * yy * q1;
                }
                for (int k = n1 + 1; k <= nc; ++k) w.PE(k) += yy * (w.WORK(k) - g8 / sumz[2]) / sumz[2];
            }
        }
    }
    // Scaled to the phase: the excess is SUMZ(2) E / RATIO.
    for (int k = 1; k <= nc; ++k) {
        if (k <= n1)
            w.PE(k) = (w.PE(k) * sumz[1] / s1 + (s1 - w.W(k) * sumz[1]) * e / (s1 * s1)) * sumz[2];
        else
            w.PE(k) = (w.PE(k) * sumz[2] + e) * sumz[1] / s1;
    }
    e = sumz[2] * sumz[1] * e / s1;
    // Ideal mixing of the constituents on their sublattices.
    for (int k = 1; k <= nc; ++k) {
        const double l = w.Y(k) > 0.0 ? std::log(w.Y(k)) : 0.0;
        e += w.Z(k) * l;
        w.PE(k) += l;
    }
    for (int j = 1; j <= nspk; ++j) {
        double p = 0.0;
        for (int k = 1; k <= nc; ++k) p += a(j, k) * w.PE(k);
        mu(ifirst + j - 1) = mu(ifirst + j - 1) / rt + p;
    }
    g_out = g + e;
    return true;
}

}  // namespace

void GFEF13(int IOPT, int, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT, SpeciesVector,
            SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0, SpeciesVector XLOGCO) {
    if (NSPK > MAX_SPECIES13) return model_routine_failed(ARRAY_SIZE_FAILURE);
    const ModelRequest rq = model_routine_entry(IOPT);
    if (rq.request == IOPT_CONVERSIONS || rq.request == IOPT_NOTHING) return;
    if (NTDEPK > 9) NTDEPK -= 10;
    const int form = NTDEPK;
    MODEL13_DATA& d = model_data_store().MODEL13;
    const int q = NIFTK;
    if (q < 1 || q > static_cast<int>(d.L1.records())) return model_routine_failed(ARRAY_SIZE_FAILURE);
    const SpaceCursors s = cursors_after(d, q);
    Structure st;
    if (!structure_of(d, s.i1, st)) return model_routine_failed(STRUCTURE_FAILURE);
    DATAFILE_STATE& ds = datafile_state();
    if (unary_data_due(form, rq.request)) {
        if (!rq.taking_part && !rq.holds_reference && !phase_is_watched(ds.IPHASE_CUR)) return;
        if (rq.request == IOPT_UNARY_VALUES) {
            for (int i = IFIRST; i < IFIRST + NSPK; ++i) MU(i) = 0.0;
            return;
        }
        if (!temperature_stage(d, q, form, NSPK, IFIRST, s, st)) return;
        if (rq.holds_reference) {
            // The energy of each reference species alone.
            HybridWork& w = hybrid_work();
            const REFERENCE_LIST& refs = reference_list();
            const DataPool<double> amounts = pool_of(w.REF_AMOUNT), mu = pool_of(w.REF_MU);
            for (int c = 1; c <= reference_count(); ++c) {
                const int sp = refs.REF_SPECIES(c);
                if (refs.REF_PHASE(c) != ds.IPHASE_CUR || sp < 1 || sp > NSPK) continue;
                for (int j = 1; j <= NSPK; ++j) amounts(IFIRST + j - 1) = j == sp ? 1.0 : 0.0;
                double g = 0.0;
                bool failed = false;
                if (!energy_stage(d, q, form, NSPK, IFIRST, amounts, g, mu, failed)) {
                    if (failed) return;
                    continue;
                }
                set_reference_energy(c, g * RGAS * model_temperature() / refs.REF_NU(c));
            }
        }
        if (!rq.taking_part) return;
    } else if (!rq.taking_part) {
        return;
    }
    double g = 0.0;
    bool failed = false;
    if (!energy_stage(d, q, form, NSPK, IFIRST, AMOUNT, g, MU, failed)) return;
    GPH = g;
    for (int i = IFIRST; i < IFIRST + NSPK; ++i) {
        MU0(i) = MU(i) - XLOG(i);
        XLOGCO(i) = 1.0;
    }
}

}  // namespace kv
