// GFEF16 and NEWGFEF16: the fixed-sublattice phase with chemical ordering
// (model 16). The phase's species are the site fractions of its NSUB
// sublattices; the first NSUB - 1 (the ordering sublattices) hold the same
// c1 constituents, the last its own cL. Its block holds an ordered set on
// the NSUB sublattices and a disordered set on two (the ordering ones
// merged, c1 constituents, then the last), as the readers store them. With
// y the site fractions, x the disordered fractions (each ordering
// constituent's amount over all ordering sublattices over their amount; the
// last sublattice's own fractions) and z the disordered point (every
// ordering sublattice at x), per formula unit:
//   older form  G_f = RT sum_s a_s sum y ln y + [G_ord(y) - G_ord(z)] + G_dia(x)
//                     + E_dis(x) + M_ord(y) + M_dis(x),
//   newer form  G_f = RT sum_s a_s sum y ln y + [G_ord(y) - G_ord(z)]
//                     + [M_ord(y) - M_ord(z)] + [P_ord(y) - P_ord(z)]
//                     + G_dis(x) + M_dis(x) + P_dis(x),
// G_dia being the ordered set's diagonal end members (one constituent on
// every ordering sublattice) at x, so the ordered set only adds the
// ordering contribution, which vanishes at y = z. The phase holds N / A
// formula units (N its amount, A the sum of the site numbers).
//
// Temperature stage (a new temperature): both sets' temperature functions
// into R2 from the end of the previous phase's values, the working slots
// of their magnetic and pressure pairs refreshed. Energy stage (every call):
// the sums at y, z and x from those values.
#include "models/gfef16_chemical_ordering.h"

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
#include "models/chemical_ordering_sums.h"
#include "models/interaction_terms.h"
#include "models/magnetic_terms.h"
#include "models/model_work.h"
#include "models/pressure_terms.h"
#include "models/sublattice_sums.h"
#include "models/temperature_function.h"
#include "models/unary_terms.h"

namespace kv {

namespace {

constexpr std::string_view ARRAY_SIZE_FAILURE = " FAIL in GFEF16, array size in Chemical Ordering Model too small";
constexpr std::string_view TEMPERATURE_FAILURE = " ***FAIL IN GFEF16, Temperature not in allowed range";
constexpr std::string_view NOT_FINITE_FAILURE = " ***FAIL IN GFEF16, Gibbs energy of the phase is not finite";
/// Amounts below this count as none; sublattice sums are floored at it.
constexpr double AMOUNT_FLOOR = 1.0e-12;
/// Constituents of one phase the work vectors hold.
constexpr int LOCAL = 1600;
constexpr int MAX_SUBLATTICES16 = DATAFILE_STATE::MAX_SUBLATTICES;
constexpr int MAX_SPECIES = SYSTEM_DEFINITION::MAX_SPECIES;

/// Work storage of the routine, rewritten on every call.
struct OrderingWork {
    /// Phase-local: the site fractions, the disordered point, the disordered
    /// fractions (c1 + cL), the reduced derivatives of the disordered set.
    Array1<double, LOCAL> Y{}, Z{}, X{}, PARTIALS_DIS{};
    /// At the species' own positions: the reduced derivatives of the terms
    /// at the disordered point.
    Array1<double, MAX_SPECIES> PARTIALS_Z{};
    /// The amounts and potentials of an end member (reference energies).
    Array1<double, MAX_SPECIES> REF_AMOUNT{}, REF_MU{};
};

OrderingWork& ordering_work() {
    static OrderingWork w;
    return w;
}

template <std::size_t N>
DataPool<double> local(Array1<double, N>& a) {
    return pool_of(a);
}

/// The counts of a set: a view of I1 from position AT (NSUB entries).
DataPool<const std::int32_t> counts_at(const MODEL16_DATA& d, int at, int nsub) { return {&d.I1(at), nsub}; }

bool stage_status(int status, bool unary) {
    return terms_status_ok(status, unary, ARRAY_SIZE_FAILURE, TEMPERATURE_FAILURE);
}

void data_space_report(int unit, bool newer, const MODEL16_DATA& d, int q) {
    const auto r = static_cast<std::size_t>(q);
    data_space_head(unit, newer ? "Chemical Ordering model, data space used so far"
                                : "Sublattice (fixed) model, data space used so far",
                    q);
    unit_line(unit, "      IDI116       IDI216       IDR116       IDR216       IDL116");
    unit_line(unit, write_list({d.L1(1, r), d.L1(2, r), d.L1(3, r), d.L1(4, r), 5 * q}));
    unit_line(unit, "      IDRT16       IDRB16       IDIT16       IDIB16       IDLM16");
    unit_line(unit, write_list({d.LM(3, r), d.LM(4, r), d.LM(1, r), d.LM(2, r), 5 * q}));
    unit_line(unit, "        IDIPV16       IDRPV16       IDLPV16");
    unit_line(unit, write_list({d.LPV(1, r), d.LPV(2, r), 2 * q}));
}

/// The temperature stage of both sets from the starts S. False after a
/// failure (reported).
bool temperature_stage(MODEL16_DATA& d, int q, bool newer, int nspk, int ifirst, const SpaceCursors& s) {
    const int print = system_definition().DEFAULT_PRINT_LEVEL;
    const int unit = RESULTS_FILE();
    const double t = model_temperature();
    SpaceCursors c = s;
    const DataPool<const std::int32_t> i1 = pool_of(std::as_const(d.I1)), i2 = pool_of(std::as_const(d.I2));
    const DataPool<const std::int32_t> it = pool_of(std::as_const(d.IT)), ib = pool_of(std::as_const(d.IB));
    const DataPool<const std::int32_t> ipv = pool_of(std::as_const(d.IPV));
    const DataPool<const double> r1 = pool_of(std::as_const(d.R1));
    const DataPool<double> r2 = pool_of(d.R2), rt = pool_of(d.RT), rb = pool_of(d.RB), rpv = pool_of(d.RPV);
    int magnetic = 0, pressure = 0, status = 0;
    auto echo_numbers = [&](const int* v, int n) {
        if (print < 2) return;
        RecordItems items;
        for (int k = 0; k < n; ++k) items.emplace_back(v[k]);
        unit_line(unit, "");
        unit_line(unit, write_record("(20I5)", items));
    };
    for (int set = 1; set <= 2; ++set) {
        const int nsub = i1(c.i1++);
        int n = 1;
        for (int l = 1; l <= nsub; ++l) n *= i1(c.i1++);
        const int charge = i1(c.i1++);
        c.r1 += nsub + (charge != 0 ? nspk : 0);
        if (set == 1) {
            magnetic = it(c.it++);
            pressure = ipv(c.ipv++);
        } else {
            ++c.it;
            if (newer) ++c.ipv;
        }
        if (magnetic != 0) ++c.rt;
        if (set == 1 || newer) {
            GUN3(ifirst, print, unit, n, IDI216, IDR116, IDR216, t, c.i2, c.r1, c.r2, i2, r1, r2, status, IDIT16, IDIB16,
                 IDRT16, IDRB16, c.it, c.ib, c.rt, c.rb, it, ib, rt, rb, magnetic, IDIPV16, IDRPV16, c.ipv, c.rpv, ipv,
                 rpv, pressure);
            if (!stage_status(status, true)) return false;
        } else {
            // The older disordered set: only its end members' magnetic and
            // pressure pairs, refreshed in their working slots.
            if (print >= 2) {
                unit_line(unit, "");
                unit_line(unit, trace_header("Unary", t));
            }
            AssessmentIncrements inc;
            auto refresh = [&](DataPool<double> pool, int& pos) {
                pool(pos + 1) = pool(pos) + inc.next();
                pos += 2;
            };
            for (int e = 1; e <= n; ++e) {
                if (magnetic != 0) {
                    if (it(c.it++) != 0) refresh(rt, c.rt);
                    if (ib(c.ib++) != 0) refresh(rb, c.rb);
                }
                if (pressure != 0)
                    for (int k = ipv(c.ipv++); k > 0; --k) refresh(rpv, c.rpv);
            }
        }
        auto step_switch = [&] {
            const int v = i1(c.i1++);
            if (magnetic != 0) ++c.it, ++c.ib;
            if (pressure != 0) ++c.ipv;
            return v;
        };
        if (step_switch() == 0) continue;
        static constexpr std::string_view TITLES[5] = {"Binary", "Ternary", "Quaternary", "Reciprocal",
                                                       "Sqrt reciprocal"};
        static constexpr int EXTRA[5] = {1, 2, 3, 2, 2};
        for (int list = 0; list < 5; ++list) {
            if (step_switch() == 0) continue;
            if (print >= 2) {
                unit_line(unit, "");
                unit_line(unit, " " + trace_header(TITLES[list], t).substr(4));
            }
            const int length = nsub + EXTRA[list];
            for (;;) {
                int rec[20] = {};
                for (int k = 0; k < length && k < 20; ++k) rec[k] = i1(c.i1 + k);
                c.i1 += length;
                if (magnetic != 0) c.it += length, c.ib += length;
                if (list == 0 && pressure != 0) c.ipv += length;
                echo_numbers(rec, std::min(length, 20));
                if (rec[0] == 0) break;
                if (list == 0)
                    GBIN3(print, unit, IDI116, IDI216, IDR116, IDR216, t, c.i1, c.i2, c.r1, c.r2, i1, i2, r1, r2,
                          status, IDIT16, IDIB16, IDRT16, IDRB16, c.it, c.ib, c.rt, c.rb, it, ib, rt, rb, magnetic,
                          IDIPV16, IDRPV16, c.ipv, c.rpv, ipv, rpv, pressure);
                else if (list == 1)
                    GTER3(print, unit, IDI116, IDI216, IDR116, IDR216, t, c.i1, c.i2, c.r1, c.r2, i1, i2, r1, r2,
                          status, IDIT16, IDIB16, IDRT16, IDRB16, c.it, c.ib, c.rt, c.rb, it, ib, rt, rb, magnetic);
                else
                    GQUAT(print, unit, IDI116, IDI216, IDR116, IDR216, t, c.i1, c.i2, c.r1, c.r2, i1, i2, r1, r2,
                          status, IDIT16, IDIB16, IDRT16, IDRB16, c.it, c.ib, c.rt, c.rb, it, ib, rt, rb, magnetic);
                if (!stage_status(status, false)) return false;
            }
        }
    }
    d.L1(4, static_cast<std::size_t>(q)) = c.r2 - 1;
    if (print >= 1) data_space_report(unit, newer, d, q);
    copy_watched_values(datafile_state().IPHASE_CUR, pool_of(std::as_const(d.R2)), s.r2);
    return true;
}

/// The nine pressure-volume coefficients of one set at the fractions Y
/// (end-member sums, then, for more than one constituent, the excess of the
/// first coefficient), into PV and the columns DPV (leading dimension LD).
void pressure_set(int nconst, int nsub, DataPool<const std::int32_t> ncon, int koff, DataPool<const double> y, int& ip,
                  int& ir, DataPool<const std::int32_t> ipv, DataPool<const double> rpv, DataPool<double> pv,
                  DataPool<double> dpv, int ld) {
    GSUPS4(nconst, nsub, ncon, koff, y, 0, 0, 0, ip, ir, ipv, rpv, pv, dpv, ld);
    if (nconst <= 1) return;
    TERM_WORK_VECTORS& w = term_work_vectors();
    const DataPool<double> scratch = pool_of(w.PV_SCRATCH);
    for (int l = koff; l < koff + nconst; ++l) scratch(l) = 0.0;
    double g = 0.0;
    GSBTS4(nsub, ncon, y, koff, 0, 0, 0, ip, ir, 2, ipv, rpv, g, scratch);
    pv(1) += g;
    for (int l = koff; l < koff + nconst; ++l) dpv(l) += scratch(l);
}

/// The magnetic term of one set at Y (GSLSM4 for the critical temperature
/// and the moment, then GMAG4) with structure factor P into G and PARTIALS.
void magnetic_set(int nconst, int nsub, DataPool<const std::int32_t> ncon, int koff, DataPool<const double> y, double p,
                  int& it, int& rt, int& ib, int& rb, const MODEL16_DATA& d, double& g, DataPool<double> partials) {
    TERM_WORK_VECTORS& w = term_work_vectors();
    const DataPool<double> dtc = pool_of(w.TC_PARTIALS), dbeta = pool_of(w.BETA_PARTIALS);
    for (int l = koff; l < koff + nconst; ++l) dtc(l) = dbeta(l) = 0.0;
    double tc = 0.0, beta = 0.0;
    GSLSM4(false, nconst, nsub, ncon, koff, y, 0, 0, 0, it, rt, pool_of(d.IT), pool_of(d.RT), tc, dtc);
    GSLSM4(false, nconst, nsub, ncon, koff, y, 0, 0, 0, ib, rb, pool_of(d.IB), pool_of(d.RB), beta, dbeta);
    GMAG4(RGAS, model_temperature(), koff, nconst, 0, p, tc, beta, dtc, 0, dbeta, g, partials);
}

/// The pressure term of one set at Y into G and PARTIALS (GPRVL4).
void pressure_term(int nconst, int nsub, DataPool<const std::int32_t> ncon, int koff, DataPool<const double> y, int& ip,
                   int& ir, const MODEL16_DATA& d, double& g, DataPool<double> partials) {
    TERM_WORK_VECTORS& w = term_work_vectors();
    double pv[9] = {};
    const int ld = TERM_WORK_VECTORS::LENGTH;
    const DataPool<double> dpv{&w.PV_COLUMNS(1, 1), ld * 9};
    pressure_set(nconst, nsub, ncon, koff, y, ip, ir, pool_of(d.IPV), pool_of(d.RPV), DataPool<double>{pv, 9}, dpv, ld);
    GPRVL4(koff, nconst, 0, DataPool<const double>{pv, 9}, dpv, ld, g, partials);
}

/// The energy stage at the amounts N (species slots IFIRST ..): G := G / R T
/// of the phase, MU its chemical potentials over R T. False, with nothing
/// written to G, when the phase holds no amount.
bool energy_stage(const MODEL16_DATA& d, int q, bool newer, int nspk, int ifirst, DataPool<const double> amounts,
                  double& g_out, SpeciesVector mu) {
    OrderingWork& w = ordering_work();
    const SpaceCursors s = cursors_after(d, q);
    int i1 = s.i1, r1 = s.r1, r2 = s.r2, it = s.it, ib = s.ib, rt = s.rt, rb = s.rb, ipv = s.ipv, rpv = s.rpv;
    const DataPool<const double> R1 = pool_of(d.R1), R2 = pool_of(d.R2), RT = pool_of(d.RT);
    const DataPool<const std::int32_t> I1 = pool_of(d.I1), IT = pool_of(d.IT), IPV = pool_of(d.IPV);
    const DataPool<double> pz = pool_of(w.PARTIALS_Z), pdis = local(w.PARTIALS_DIS);
    double n_total = 0.0;
    for (int k = 1; k <= nspk; ++k) {
        mu(ifirst + k - 1) = 0.0;
        pz(ifirst + k - 1) = 0.0;
        pdis(k) = 0.0;
        n_total += amounts(ifirst + k - 1);
    }
    if (n_total == 0.0 || n_total < AMOUNT_FLOOR) return false;
    const double rt_value = RGAS * model_temperature();

    // The ordered set: sites, sublattice sums, fractions and the ideal term.
    const int nsub = I1(i1++);
    const DataPool<const std::int32_t> ncon = counts_at(d, i1, nsub);
    i1 += nsub;
    const int c1 = ncon(1), cl = ncon(nsub);
    double a_total = 0.0, sums[MAX_SUBLATTICES16 + 1] = {}, entropy[MAX_SUBLATTICES16 + 1] = {};
    double n_ordering = 0.0, n_last = 0.0;
    const DataPool<double> x = local(w.X), y = local(w.Y), z = local(w.Z);
    for (int j = 1; j <= c1 + cl; ++j) x(j) = 0.0;
    int k = 0;
    for (int sub = 1; sub <= nsub; ++sub) {
        const double a = R1(r1++);
        a_total += a;
        double ns = 0.0;
        for (int j = 1; j <= ncon(sub); ++j) {
            const double nk = amounts(ifirst + k + j - 1);
            ns += nk;
            if (sub < nsub) {
                x(j) += nk;
                n_ordering += nk;
            } else {
                x(c1 + j) = nk;
                n_last += nk;
            }
        }
        sums[sub] = std::max(ns, AMOUNT_FLOOR);
        for (int j = 1; j <= ncon(sub); ++j) {
            ++k;
            const double yk = amounts(ifirst + k - 1) / sums[sub];
            const double lk = yk > 0.0 ? std::log(yk) : 0.0;
            y(k) = yk;
            entropy[sub] += a * yk * lk;
            mu(ifirst + k - 1) = a * lk;
        }
    }
    ++i1;  // the charge switch
    double g = 0.0;
    k = 0;
    for (int sub = 1; sub <= nsub; ++sub) {
        for (int j = 1; j <= ncon(sub); ++j) {
            ++k;
            mu(ifirst + k - 1) = (mu(ifirst + k - 1) - entropy[sub]) * rt_value;
        }
        g += rt_value * entropy[sub];
    }
    // The disordered fractions and the disordered point.
    for (int j = 1; j <= c1; ++j) x(j) = x(j) != 0.0 ? x(j) / n_ordering : 0.0;
    for (int l = 1; l <= cl; ++l) x(c1 + l) = x(c1 + l) != 0.0 ? x(c1 + l) / n_last : 0.0;
    k = 0;
    for (int sub = 1; sub <= nsub; ++sub)
        for (int j = 1; j <= ncon(sub); ++j) z(++k) = sub < nsub ? x(j) : x(c1 + j);

    // The ordered set's sums: at y less at z (and the diagonal end members
    // of the older form at x).
    const DataPool<const double> yc = y, zc = z, xc = x;
    if (newer)
        NEWGSLUC4(zc, nspk, nsub, ncon, ifirst, yc, 0, 0, r2, R2, g, mu, pz);
    else
        GSLUC4(zc, nspk, nsub, ncon, ifirst, yc, 0, 0, r2, R2, g, mu, pz, pdis);
    GSBTC4(nsub, ncon, yc, zc, ifirst, 0, 0, 0, i1, r2, 1, I1, R2, g, mu, pz);

    // The ordered set's magnetic term: at y (less at z in the newer form).
    const int magnetic = IT(it++);
    if (magnetic != 0) {
        ++rb;
        const double p = RT(rt);
        rt += 2;
        const int it0 = it, ib0 = ib, rt0 = rt, rb0 = rb;
        magnetic_set(nspk, nsub, ncon, ifirst, yc, p, it, rt, ib, rb, d, g, mu);
        if (newer) {
            it = it0, ib = ib0, rt = rt0, rb = rb0;
            double at_z = 0.0;
            magnetic_set(nspk, nsub, ncon, ifirst, zc, p, it, rt, ib, rb, d, at_z, pz);
            g -= at_z;
        }
    }
    // The ordered set's pressure term, the same way (newer form).
    if (newer && IPV(ipv++) != 0) {
        ++rpv;
        const int ipv0 = ipv, rpv0 = rpv;
        pressure_term(nspk, nsub, ncon, ifirst, yc, ipv, rpv, d, g, mu);
        ipv = ipv0, rpv = rpv0;
        double at_z = 0.0;
        pressure_term(nspk, nsub, ncon, ifirst, zc, ipv, rpv, d, at_z, pz);
        g -= at_z;
    }

    // The disordered set at x.
    const int nsub2 = I1(i1++);
    const DataPool<const std::int32_t> ncon2 = counts_at(d, i1, nsub2);
    i1 += nsub2;
    const int nc = c1 + cl;
    ++i1;  // its charge switch
    if (newer) GSLUS4(nc, nsub2, ncon2, 1, xc, 0, 0, r2, R2, g, pdis);
    GSBTS4(nsub2, ncon2, xc, 1, 0, 0, 0, i1, r2, 1, I1, R2, g, pdis);
    ++it;  // the copy of the magnetic switch
    if (magnetic != 0) {
        const double p = RT(rt - 1);
        ++rt;
        magnetic_set(nc, nsub2, ncon2, 1, xc, p, it, rt, ib, rb, d, g, pdis);
    }
    if (newer && IPV(ipv++) != 0) pressure_term(nc, nsub2, ncon2, 1, xc, ipv, rpv, d, g, pdis);

    // The chemical potentials by the chain rule through y and x.
    const double q_factor = a_total * rt_value;
    const double last_sum = sums[nsub];
    const double ordering_sum = std::max(n_total - last_sum, AMOUNT_FLOOR);
    k = 0;
    for (int sub = 1; sub <= nsub; ++sub)
        for (int j = 1; j <= ncon(sub); ++j) {
            ++k;
            double& m = mu(ifirst + k - 1);
            if (sub < nsub) {
                double e = -pdis(j);
                for (int o = 0; o < nsub - 1; ++o) e += pz(ifirst + o * c1 + j - 1);
                m = ((m / sums[sub] - e / ordering_sum) * n_total + g) / q_factor;
            } else {
                const double e = pz(ifirst + k - 1) - pdis(c1 + j);
                m = (g + n_total * (m - e) / last_sum) / q_factor;
            }
        }
    g_out = n_total * g / q_factor;
    return true;
}

/// The reference energies of the components whose reference species is an
/// end member of the ordered set (its number in odometer order): the energy
/// of that end member, its constituents at the site numbers. False after a
/// failure.
bool reference_energies(const MODEL16_DATA& d, int q, bool newer, int nspk, int ifirst) {
    OrderingWork& w = ordering_work();
    const REFERENCE_LIST& refs = reference_list();
    const int iphase = datafile_state().IPHASE_CUR;
    const SpaceCursors s = cursors_after(d, q);
    const int nsub = d.I1(s.i1);
    const DataPool<const std::int32_t> ncon = counts_at(d, s.i1 + 1, nsub);
    const DataPool<double> amounts = pool_of(w.REF_AMOUNT), mu = pool_of(w.REF_MU);
    int members = 1;
    for (int sub = 1; sub <= nsub; ++sub) members *= ncon(sub);
    for (int c = 1; c <= reference_count(); ++c) {
        const int e = refs.REF_SPECIES(c);
        if (refs.REF_PHASE(c) != iphase || e < 1 || e > members) continue;
        for (int k = ifirst; k < ifirst + nspk; ++k) amounts(k) = 0.0;
        int rest = e - 1, first_of = nspk;
        for (int sub = nsub; sub >= 1; --sub) {
            first_of -= ncon(sub);
            amounts(ifirst + first_of + rest % ncon(sub)) = d.R1(s.r1 + sub - 1);
            rest /= ncon(sub);
        }
        double g = 0.0;
        if (!energy_stage(d, q, newer, nspk, ifirst, amounts, g, mu)) continue;
        if (datafile_state().GFAIL != 0) return false;
        set_reference_energy(c, g * RGAS * model_temperature() / refs.REF_NU(c));
    }
    return true;
}

void model16(bool newer, int IOPT, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
             SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0, SpeciesVector XLOGCO) {
    const ModelRequest rq = model_routine_entry(IOPT);
    if (rq.request == IOPT_CONVERSIONS || rq.request == IOPT_NOTHING) return;
    DATAFILE_STATE& ds = datafile_state();
    TAGGED_PARAMETER_STORE& tags = tag_store();
    if (ds.IPHASE_CUR >= 1 && ds.IPHASE_CUR <= TAGGED_PARAMETER_STORE::MAX_PHASES)
        tags.TAG_COUNT = tags.TAG_FIRST(ds.IPHASE_CUR);
    if (!newer || NTDEPK >= 10) NTDEPK -= 10;
    MODEL16_DATA& d = model_data_store().MODEL16;
    const int q = NIFTK;
    if (q < 1 || q > static_cast<int>(d.L1.records()) || NSPK > LOCAL) return model_routine_failed(ARRAY_SIZE_FAILURE);
    const bool watched = phase_is_watched(ds.IPHASE_CUR);
    if (temperature_changed() || rq.request == IOPT_UNARY_VALUES) {
        const SpaceCursors s = cursors_after(d, q);
        if (!rq.taking_part && !watched && !rq.holds_reference) {
            d.L1(4, static_cast<std::size_t>(q)) = s.r2 - 1;
            return;
        }
        if (rq.request == IOPT_UNARY_VALUES) {
            for (int i = IFIRST; i < IFIRST + NSPK; ++i) MU(i) = 0.0;
            return;
        }
        if (!temperature_stage(d, q, newer, NSPK, IFIRST, s)) return;
        if (rq.holds_reference && !reference_energies(d, q, newer, NSPK, IFIRST)) return;
        if (!rq.taking_part) return;
    } else if (!rq.taking_part) {
        return;
    }
    double g = 0.0;
    if (!energy_stage(d, q, newer, NSPK, IFIRST, AMOUNT, g, MU)) return;
    bool finite = std::isfinite(g);
    for (int i = IFIRST; i < IFIRST + NSPK; ++i) {
        finite = finite && std::isfinite(MU(i));
        MU0(i) = MU(i) - XLOG(i);
        XLOGCO(i) = 1.0;
    }
    if (!finite) return model_routine_failed(NOT_FINITE_FAILURE);
    GPH = g;
}

}  // namespace

void GFEF16(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO) {
    if (NTDEPK != 10 && NTDEPK != 60) {
        NEWGFEF16(IOPT, NSYS, NSPK, NIFTK, NTDEPK, IFIRST, AMOUNT, XFRAC, XLOG, GPH, MU, MU0, XLOGCO);
        return;
    }
    model16(false, IOPT, NSPK, NIFTK, NTDEPK, IFIRST, AMOUNT, XLOG, GPH, MU, MU0, XLOGCO);
}

void NEWGFEF16(int IOPT, int, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT, SpeciesVector,
               SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0, SpeciesVector XLOGCO) {
    model16(true, IOPT, NSPK, NIFTK, NTDEPK, IFIRST, AMOUNT, XLOG, GPH, MU, MU0, XLOGCO);
}

}  // namespace kv
