// GFEF21: the quasichemical phase of quadruplets (model 21), two
// sublattices of NA and NB species whose quadruplets (i,j / k,l), i <= j,
// k <= l (i slowest, l fastest) are the phase's species, as RDF21 stores
// them in the model-15 spaces. Per quadruplet q the values at the
// temperature g0_q = a1 + b1 T, dg_q = a2 + b2 T and its 4 c_q power values
// are evaluated at every call into R2 (linear in T, so nothing is kept).
// The Gibbs energy is G0 + E + G1 + G2 + G3: the quadruplets' energies, the
// exchange terms, the point term over the species of each sublattice, the
// pair term over the first- and second-sublattice pairs (pair amounts the
// pair-slot counts over zeta = 2.4) and the quadruplet term; L(v) = ln v
// for v > 0, -30 otherwise, so absent species, pairs and quadruplets give
// finite potentials.
#include <array>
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
#include "models/model_routines.h"

namespace kv {

namespace {

constexpr std::string_view ARRAY_SIZE_FAILURE = " FAIL IN GFEF21, ARRAY SIZE IN QUASICHEMICAL MODEL TOO SMALL";
constexpr double ZETA = 2.4;
constexpr double LOG_FLOOR = -30.0;
constexpr int MAX_QUADRUPLETS = 50;
constexpr int MAX_SUBLATTICE_SPECIES = 50;

double L(double v) { return v > 0.0 ? std::log(v) : LOG_FLOOR; }

/// The quadruplets of a phase: members, coordination numbers and the
/// values at the temperature; the sums of one evaluation.
struct Quadruplets {
    int na = 0, nb = 0, n = 0;
    std::array<std::array<int, 4>, MAX_QUADRUPLETS + 1> member{};  // i, j, k, l
    std::array<std::array<double, 4>, MAX_QUADRUPLETS + 1> z{};     // Z1 .. Z4
    std::array<double, MAX_QUADRUPLETS + 1> g0{}, dg{};
    // Sums of one evaluation.
    std::array<double, MAX_SUBLATTICE_SPECIES + 1> na_amount{}, nb_amount{}, sa{}, sx{};
    std::array<std::array<double, MAX_SUBLATTICE_SPECIES + 1>, MAX_SUBLATTICE_SPECIES + 1> c{};
};

Quadruplets& quadruplets() {
    static Quadruplets w;
    return w;
}

/// The count of pair slots of quadruplet Q equal to (A, X).
int pair_slots(const Quadruplets& w, int q, int a, int x) {
    const auto& m = w.member[static_cast<std::size_t>(q)];
    return (m[0] == a) * ((m[2] == x) + (m[3] == x)) + (m[1] == a) * ((m[2] == x) + (m[3] == x));
}

/// The Gibbs energy G / RT of the phase at the amounts N (slots IFIRST ..)
/// and its chemical potentials mu / RT into MU.
double evaluate(Quadruplets& w, int ifirst, DataPool<const double> amount, DataPool<double> mu) {
    const double rt = RGAS * model_temperature();
    const int n = w.n;
    auto nq = [&](int q) { return amount(ifirst + q - 1); };
    auto& m = w.member;
    double ntot = 0.0;
    for (int q = 1; q <= n; ++q) {
        ntot += nq(q);
        mu(ifirst + q - 1) = 0.0;
    }
    // The reference and exchange terms.
    double g0 = 0.0, e = 0.0;
    for (int q = 1; q <= n; ++q) {
        const auto& mq = m[static_cast<std::size_t>(q)];
        const auto& zq = w.z[static_cast<std::size_t>(q)];
        const double dg = w.dg[static_cast<std::size_t>(q)];
        g0 += nq(q) * w.g0[static_cast<std::size_t>(q)];
        mu(ifirst + q - 1) += w.g0[static_cast<std::size_t>(q)];
        const bool first_doubled = mq[0] == mq[1], second_doubled = mq[2] == mq[3];
        if (first_doubled == second_doubled) continue;
        e += dg * nq(q) / 2.0;
        mu(ifirst + q - 1) += dg / 2.0;
        for (int r = 1; r <= n; ++r) {
            const auto& mr = m[static_cast<std::size_t>(r)];
            const auto& zr = w.z[static_cast<std::size_t>(r)];
            double f = 0.0;
            if (second_doubled && mr[0] == mq[0] && mr[1] == mq[1] && mr[2] == mq[2] && mr[3] > mq[2])
                f = 0.25 * zq[2] / zr[2];  // (i,j/k,k) to (i,j/k,l')
            else if (first_doubled && mr[0] == mq[0] && mr[1] > mq[0] && mr[2] == mq[2] && mr[3] == mq[2])
                f = 0.25 * zq[0] / zr[0];  // (i,i/k,l) to (i,j'/k,k)
            if (f == 0.0) continue;
            e += f * dg * nq(r);
            mu(ifirst + r - 1) += f * dg;
        }
    }
    // The sums of the members and of the pairs.
    for (int a = 1; a <= w.na; ++a) {
        w.na_amount[static_cast<std::size_t>(a)] = w.sa[static_cast<std::size_t>(a)] = 0.0;
        for (int x = 1; x <= w.nb; ++x) w.c[static_cast<std::size_t>(a)][static_cast<std::size_t>(x)] = 0.0;
    }
    for (int x = 1; x <= w.nb; ++x) w.nb_amount[static_cast<std::size_t>(x)] = w.sx[static_cast<std::size_t>(x)] = 0.0;
    // d N_A / d n_q for the members of q (a doubled member counts for both of its slots).
    auto member_weight = [&](int q, int slot) { return 1.0 / w.z[static_cast<std::size_t>(q)][static_cast<std::size_t>(slot)]; };
    for (int q = 1; q <= n; ++q) {
        const auto& mq = m[static_cast<std::size_t>(q)];
        const double v = nq(q);
        w.na_amount[static_cast<std::size_t>(mq[0])] += v * member_weight(q, 0);
        w.na_amount[static_cast<std::size_t>(mq[1])] += v * member_weight(q, 1);
        w.nb_amount[static_cast<std::size_t>(mq[2])] += v * member_weight(q, 2);
        w.nb_amount[static_cast<std::size_t>(mq[3])] += v * member_weight(q, 3);
        w.sa[static_cast<std::size_t>(mq[0])] += v;
        w.sa[static_cast<std::size_t>(mq[1])] += v;
        w.sx[static_cast<std::size_t>(mq[2])] += v;
        w.sx[static_cast<std::size_t>(mq[3])] += v;
        for (int a : {mq[0], mq[1]})
            for (int x : {mq[2], mq[3]}) w.c[static_cast<std::size_t>(a)][static_cast<std::size_t>(x)] += v;
    }
    // The point term.
    double sn1 = 0.0, sn2 = 0.0, g1 = 0.0;
    for (int a = 1; a <= w.na; ++a) {
        const double v = w.na_amount[static_cast<std::size_t>(a)];
        sn1 += v;
        if (v > 0.0) g1 += v * std::log(v);
    }
    for (int x = 1; x <= w.nb; ++x) {
        const double v = w.nb_amount[static_cast<std::size_t>(x)];
        sn2 += v;
        if (v > 0.0) g1 += v * std::log(v);
    }
    g1 -= (sn1 > 0.0 ? sn1 * std::log(sn1) : 0.0) + (sn2 > 0.0 ? sn2 * std::log(sn2) : 0.0);
    g1 *= rt;
    for (int q = 1; q <= n; ++q) {
        const auto& mq = m[static_cast<std::size_t>(q)];
        double t = 0.0;
        for (int slot = 0; slot < 2; ++slot)
            t += (L(w.na_amount[static_cast<std::size_t>(mq[slot])]) - L(sn1)) * member_weight(q, slot);
        for (int slot = 2; slot < 4; ++slot)
            t += (L(w.nb_amount[static_cast<std::size_t>(mq[slot])]) - L(sn2)) * member_weight(q, slot);
        mu(ifirst + q - 1) += rt * t;
    }
    // The pair term.
    const double ln_ntot = L(ntot);
    double g2 = 0.0;
    for (int a = 1; a <= w.na; ++a)
        for (int x = 1; x <= w.nb; ++x) {
            const double cax = w.c[static_cast<std::size_t>(a)][static_cast<std::size_t>(x)];
            const double p = cax / ZETA;
            if (p <= 0.0) continue;
            const double ya = w.sa[static_cast<std::size_t>(a)] / (2.0 * ntot);
            const double yx = w.sx[static_cast<std::size_t>(x)] / (2.0 * ntot);
            g2 += p * (std::log(cax / (4.0 * ntot)) - L(ya) - L(yx));
        }
    g2 *= rt;
    for (int q = 1; q <= n; ++q) {
        const auto& mq = m[static_cast<std::size_t>(q)];
        double t = 0.0;
        for (int a = 1; a <= w.na; ++a)
            for (int x = 1; x <= w.nb; ++x) {
                const double cax = w.c[static_cast<std::size_t>(a)][static_cast<std::size_t>(x)];
                const double sa = w.sa[static_cast<std::size_t>(a)], sx = w.sx[static_cast<std::size_t>(x)];
                const double p = cax / ZETA;
                const int cq = pair_slots(w, q, a, x);
                t += cq * (L(cax) + ln_ntot - L(sa) - L(sx) + 1.0) / ZETA;
                if (ntot > 0.0) t += p / ntot;
                if (sa > 0.0) t -= p * ((mq[0] == a) + (mq[1] == a)) / sa;
                if (sx > 0.0) t -= p * ((mq[2] == x) + (mq[3] == x)) / sx;
            }
        mu(ifirst + q - 1) += rt * t;
    }
    // The quadruplet term and its derivatives through Y and the pair fractions.
    auto x_of = [&](int a, int x) {
        const double cax = w.c[static_cast<std::size_t>(a)][static_cast<std::size_t>(x)];
        return cax > 0.0 ? L(cax / (4.0 * ntot)) : LOG_FLOOR;
    };
    auto ly_a = [&](int a) { return L(w.sa[static_cast<std::size_t>(a)] / (2.0 * ntot)); };
    auto ly_x = [&](int x) { return L(w.sx[static_cast<std::size_t>(x)] / (2.0 * ntot)); };
    double g3 = 0.0;
    for (int q = 1; q <= n; ++q) {
        const auto& mq = m[static_cast<std::size_t>(q)];
        const int doubled = (mq[0] == mq[1]) + (mq[2] == mq[3]);
        const double kq = doubled == 0 ? std::log(4.0) : doubled == 1 ? std::log(2.0) : 0.0;
        const double b = L(nq(q)) - ln_ntot - x_of(mq[0], mq[2]) - x_of(mq[1], mq[2]) - x_of(mq[0], mq[3]) -
                         x_of(mq[1], mq[3]) + ly_a(mq[0]) + ly_a(mq[1]) + ly_x(mq[2]) + ly_x(mq[3]) - kq;
        g3 += nq(q) * b;
        if (nq(q) > 0.0) mu(ifirst + q - 1) += rt * b;
    }
    g3 *= rt;
    for (int q = 1; q <= n; ++q) {
        const auto& mq = m[static_cast<std::size_t>(q)];
        double sigma = 0.0, pi = 0.0;
        for (int r = 1; r <= n; ++r) {
            const double v = nq(r);
            if (v == 0.0) continue;
            const auto& mr = m[static_cast<std::size_t>(r)];
            for (int slot = 0; slot < 2; ++slot) {
                const double sa = w.sa[static_cast<std::size_t>(mr[slot])];
                if (sa > 0.0) sigma += v * ((mq[0] == mr[slot]) + (mq[1] == mr[slot])) / sa;
                const double sx = w.sx[static_cast<std::size_t>(mr[slot + 2])];
                if (sx > 0.0) sigma += v * ((mq[2] == mr[slot + 2]) + (mq[3] == mr[slot + 2])) / sx;
            }
            for (int a : {mr[0], mr[1]})
                for (int x : {mr[2], mr[3]}) {
                    const double cax = w.c[static_cast<std::size_t>(a)][static_cast<std::size_t>(x)];
                    if (cax > 0.0) pi += v * pair_slots(w, q, a, x) / cax;
                }
        }
        mu(ifirst + q - 1) += rt * (sigma - pi);
    }
    for (int q = 1; q <= n; ++q) mu(ifirst + q - 1) /= rt;
    return (g0 + e + g1 + g2 + g3) / rt;
}

}  // namespace

void GFEF21(int IOPT, int, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT, SpeciesVector,
            SpeciesVector, double& GPH, SpeciesVector MU, SpeciesVector MU0, SpeciesVector XLOGCO) {
    const ModelRequest rq = model_routine_entry(IOPT);
    if (rq.request == IOPT_CONVERSIONS || rq.request == IOPT_NOTHING) return;
    DATAFILE_STATE& ds = datafile_state();
    TAGGED_PARAMETER_STORE& tags = tag_store();
    if (ds.IPHASE_CUR >= 1 && ds.IPHASE_CUR <= TAGGED_PARAMETER_STORE::MAX_PHASES)
        tags.TAG_COUNT = tags.TAG_FIRST(ds.IPHASE_CUR);
    if (NTDEPK > 9) NTDEPK -= 10;
    MODEL_STATE& ms = model_state();
    ms.VISC_RESULT = UNDEFINED_MARK;
    MODEL15_DATA& d = model_data_store().MODEL15;
    const int q0 = NIFTK;
    if (q0 < 1 || q0 > static_cast<int>(d.L1.records())) return model_routine_failed(ARRAY_SIZE_FAILURE);
    const auto previous = static_cast<std::size_t>(q0 - 1), record = static_cast<std::size_t>(q0);
    int i2 = d.L1(2, previous) + 1, r1 = d.L1(3, previous) + 1;
    const int r2_start = d.L1(4, previous) + 1;
    Quadruplets& w = quadruplets();
    w.na = d.I2(i2);
    w.nb = d.I2(i2 + 1);
    w.n = NSPK;
    if (w.na < 1 || w.nb < 1 || w.na > MAX_SUBLATTICE_SPECIES || w.nb > MAX_SUBLATTICE_SPECIES ||
        NSPK > MAX_QUADRUPLETS || NSPK != w.na * (w.na + 1) / 2 * (w.nb * (w.nb + 1) / 2))
        return model_routine_failed(ARRAY_SIZE_FAILURE);
    if (!rq.taking_part && !rq.holds_reference && !phase_is_watched(ds.IPHASE_CUR)) {
        d.L1(4, record) = r2_start - 1;
        return;
    }
    // The quadruplets' members and coordination numbers; the values at T.
    const int print = system_definition().DEFAULT_PRINT_LEVEL;
    const int unit = RESULTS_FILE();
    const double t = model_temperature();
    if (print >= 2) {
        unit_line(unit, "");
        unit_line(unit, "     Unary data, coeffs evaluated at temperature =" + write_record("(F9.3)", {t}));
    }
    int q = 0;
    for (int i = 1; i <= w.na; ++i)
        for (int j = i; j <= w.na; ++j)
            for (int k = 1; k <= w.nb; ++k)
                for (int l = k; l <= w.nb; ++l) {
                    ++q;
                    w.member[static_cast<std::size_t>(q)] = {i, j, k, l};
                    for (int s = 0; s < 4; ++s)
                        w.z[static_cast<std::size_t>(q)][static_cast<std::size_t>(s)] = d.I2(i2 + 2 + 4 * (q - 1) + s);
                }
    int counts = i2 + 2 + 4 * NSPK, r2 = r2_start;
    const DataPool<double> values = pool_of(d.R2);
    auto store = [&](double v) {
        if (!values.holds(r2, IDR215)) return false;
        values(r2++) = v;
        return true;
    };
    auto trace = [&](int k, double v) {
        if (print == 2) unit_line(unit, "    " + write_record("(I3,1P,E15.7)", {k, v}));
    };
    for (q = 1; q <= NSPK; ++q) {
        const double g0 = d.R1(r1) + d.R1(r1 + 1) * t, dg = d.R1(r1 + 2) + d.R1(r1 + 3) * t;
        r1 += 4;
        w.g0[static_cast<std::size_t>(q)] = g0;
        w.dg[static_cast<std::size_t>(q)] = dg;
        if (!store(g0) || !store(dg)) return model_routine_failed(ARRAY_SIZE_FAILURE);
        const int c = d.I2(counts++);
        if (print == 2) {
            unit_line(unit, write_list({"g0"}));
            trace(q, g0);
            unit_line(unit, write_list({"delg-delg0"}));
            trace(q, dg);
            unit_line(unit, write_list({"power", c}));
        }
        for (int v = 1; v <= 4 * c; ++v) {
            const double p = d.R1(r1) + d.R1(r1 + 1) * t;
            r1 += 2;
            if (!store(p)) return model_routine_failed(ARRAY_SIZE_FAILURE);
            trace(q, p);
        }
    }
    d.L1(4, record) = r2 - 1;
    if (print >= 1) {
        data_space_head(unit, "Quasichemical model, data space used so far", q0);
        unit_line(unit, "      IDI115       IDI215       IDR115       IDR215       IDL115");
        unit_line(unit, write_list({d.L1(1, record), d.L1(2, record), d.L1(3, record), r2 - 1, 5 * q0}));
    }
    copy_watched_values(ds.IPHASE_CUR, pool_of(std::as_const(d.R2)), r2_start);
    if (rq.holds_reference) {
        // The energy of each reference quadruplet alone.
        const DataPool<double> unit_amount = MU0, scratch = XLOGCO;
        const REFERENCE_LIST& refs = reference_list();
        for (int c = 1; c <= reference_count(); ++c) {
            const int s = refs.REF_SPECIES(c);
            if (refs.REF_PHASE(c) != ds.IPHASE_CUR || s < 1 || s > NSPK) continue;
            for (int k = IFIRST; k < IFIRST + NSPK; ++k) unit_amount(k) = k == IFIRST + s - 1 ? 1.0 : 0.0;
            const double g = evaluate(w, IFIRST, unit_amount, scratch);
            set_reference_energy(c, g * RGAS * t / refs.REF_NU(c));
        }
        for (int k = IFIRST; k < IFIRST + NSPK; ++k) unit_amount(k) = scratch(k) = 0.0;
    }
    if (!rq.taking_part) return;
    GPH = evaluate(w, IFIRST, AMOUNT, MU);
    for (int k = IFIRST; k < IFIRST + NSPK; ++k) {
        MU0(k) = MU(k);
        XLOGCO(k) = 1.0;
    }
}

}  // namespace kv
