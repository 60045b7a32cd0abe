// GFEF5, the model routine of model 5, the fixed-sublattice (compound-energy)
// model, in the model-routine contract (model_routines.h). A phase of S
// sublattices with site numbers a_1 .. a_S holds its constituents sublattice
// after sublattice; the amount of a constituent is its amount on its
// sublattice and y_k = n_k / N_s its site fraction (N_s raised to 1e-12).
// Per formula unit
//   G_m = R T sum_s a_s sum_k y_k ln y_k + sum_e G_e prod y + G_ex + G_mag + G_P,
// the phase holds N / A formula units (N its amount, A = sum a_s), and
//   GPH = (N / A) G_m / (R T),  MU_k = (G_m + (N / N_s) D_k) / (A R T),
// D_k = dG_m/dy_k - sum over j on k's sublattice of y_j dG_m/dy_j (each sum
// adds its part of D_k); MU0_k = MU_k - XLOG_k, XLOGCO_k = 1.
//
// Layout codes 19 and above (9 and 59 once 10 is taken off) are the layout
// RDF5 reads; lower codes go to OGFEF5 unchanged. At a new temperature the
// phase's end-member energies and interaction coefficients are evaluated
// into its block of MODEL05.R2 (M5_RDATA2; its end L1(4, NIFTK) is written
// here only), the magnetic and pressure value pairs refreshed, the
// data-space report printed (DATA_PRINT 1 or more) and the reference
// energies of the components whose reference species is an end member of
// the phase recomputed: REF_G = REF_G2 = (G_e + its magnetic and pressure
// terms) / REF_NU. IOPT 5 evaluates nothing and returns MU = 0.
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
#include "models/fixed_sublattice_data.h"
#include "models/fixed_sublattice_pressure_terms.h"
#include "models/interaction_terms.h"
#include "models/magnetic_terms.h"
#include "models/model_routines.h"
#include "models/model_work.h"
#include "models/ogfef05_fixed_sublattice_body.h"
#include "models/sublattice_sum_support.h"
#include "models/sublattice_sums.h"
#include "models/unary_terms.h"

namespace kv {

namespace {

constexpr std::string_view ARRAY_SIZE_FAILURE = " FAIL IN GFEF5, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL";
constexpr std::string_view TEMPERATURE_FAILURE = " ***FAIL IN GFEF5, TEMPERATURE NOT IN ALLOWED RANGE";
constexpr std::string_view PRESSURE_FAILURE = "***Fail*** pressure term in Sublattice phase out of range";
/// The least amount of a phase or of a sublattice.
constexpr double MIN_AMOUNT = 1e-12;
constexpr int MAX_SUBLATTICES = SUBLATTICE_WORK::MAX_SUBLATTICES;

using Cursors = SpaceCursors;
using Sublattices = FixedSublattices;

/// The magnetic term (J/mol) of the site fractions Y into G and the
/// partials PARTIALS, the excess parts left out when UNARY_ONLY: the factor
/// at RT's phase start, Tc and beta by GSLSM4, then GMAG4.
void magnetic_term(MODEL05_DATA& m, const Cursors& start, const Sublattices& sub, int nspk, int ifirst,
                   DataPool<const double> y, int nsys, bool unary_only, double& g, DataPool<double> partials) {
    int it = start.it, ib = start.ib, rt = start.rt, rb = start.rb;
    if (m.IT(it++) == 0) return;
    const double p = m.RT(rt);
    rt += 2;
    rb += 1;
    TERM_WORK_VECTORS& w = term_work_vectors();
    const DataPool<double> dtc = pool_of(w.TC_PARTIALS), dbeta = pool_of(w.BETA_PARTIALS);
    for (int i = ifirst; i < ifirst + nspk; ++i) dtc(i) = dbeta(i) = 0.0;
    double tc = 0.0, beta = 0.0;
    GSLSM4(unary_only, nspk, sub.s, sub.ks, ifirst, y, nsys, IDIT5, IDRT5, it, rt, pool_of(m.IT), pool_of(m.RT), tc,
           dtc);
    GSLSM4(unary_only, nspk, sub.s, sub.ks, ifirst, y, nsys, IDIB5, IDRB5, ib, rb, pool_of(m.IB), pool_of(m.RB), beta,
           dbeta);
    GMAG4(RGAS, model_temperature(), ifirst, nspk, 0, p, tc, beta, dtc, 0, dbeta, g, partials);
}

/// The pressure term (J/mol) into G and PARTIALS; false after GPRVL4's
/// failure (GFAIL set), with the message written.
bool pressure_term(MODEL05_DATA& m, const Cursors& start, const Sublattices& sub, int nspk, int ifirst,
                   DataPool<const double> y, int nsys, bool unary_only, double& g, DataPool<double> partials) {
    int ipv = start.ipv, rpv = start.rpv;
    // Without pressure data (its code 0) GPVS4 adds nothing.
    if (m.IPV(ipv) != 0)
        GPVS4(unary_only, RGAS, model_temperature(), nspk, sub.s, sub.ks, ifirst, y, nsys, IDIPV5, IDRPV5, ipv, rpv,
              pool_of(m.IPV), pool_of(m.RPV), g, partials);
    if (datafile_state().GFAIL != 1) return true;
    listing_line(free_form(PRESSURE_FAILURE));
    return false;
}

/// The evaluation pass at the temperature; false when the routine returns
/// (failure, IOPT 5 or a phase that does not take part).
bool evaluation_pass(MODEL05_DATA& m, const ModelRequest& req, int nsys, int nspk, int niftk, int ifirst,
                     SpeciesVector mu, SpeciesVector xlogco) {
    if (!fixed_sublattice_pass_goes_on(m, req, niftk, ifirst, nspk, mu)) return false;
    const Cursors start = cursors_after(m, niftk);
    const int print = system_definition().DEFAULT_PRINT_LEVEL;
    const int unit = RESULTS_FILE();
    const double t = model_temperature();
    Cursors c = start;
    Sublattices sub;
    if (!read_fixed_sublattices(m, c.i1, sub)) {
        model_routine_failed(ARRAY_SIZE_FAILURE);
        return false;
    }
    const int charged = m.I1(c.i1++);
    c.r1 += sub.s + (charged != 0 ? nspk : 0);
    const int magnetic = m.IT(c.it++);
    if (magnetic != 0) ++c.rt;
    const int pressure = m.IPV(c.ipv++);
    const DataPool<const std::int32_t> i1 = pool_of(m.I1), i2 = pool_of(m.I2);
    const DataPool<const double> r1 = pool_of(m.R1);
    const DataPool<double> r2 = pool_of(m.R2);
    int status = 0;
    GUN3(ifirst, print, unit, sub.members, IDI25, IDR15, IDR25, t, c.i2, c.r1, c.r2, i2, r1, r2, status, IDIT5, IDIB5,
         IDRT5, IDRB5, c.it, c.ib, c.rt, c.rb, pool_of(m.IT), pool_of(m.IB), pool_of(m.RT), pool_of(m.RB), magnetic,
         IDIPV5, IDRPV5, c.ipv, c.rpv, pool_of(m.IPV), pool_of(m.RPV), pressure);
    if (status == TERMS_VALUES_FULL) {
        model_routine_failed(ARRAY_SIZE_FAILURE);
        return false;
    }
    if (status == TERMS_NO_RANGE) {
        model_routine_failed(TEMPERATURE_FAILURE);
        return false;
    }
    // The magnetic lists copy every flag and index record; the pressure
    // list every flag and the binary records.
    auto step_copies = [&](int length, bool binary) {
        if (magnetic != 0) {
            c.it += length;
            c.ib += length;
        }
        if (pressure != 0 && binary) c.ipv += length;
    };
    const int further = m.I1(c.i1++);
    step_copies(1, true);
    if (further != 0) {
        static constexpr const char* NAMES[5] = {"Binary", "Ternary", "Quaternary", "Reciprocal", "Sqrt reciprocal"};
        const int lengths[5] = {sub.s + 1, sub.s + 2, sub.s + 3, sub.s + 2, sub.s + 2};
        for (int section = 0; section < 5; ++section) {
            const int flag = m.I1(c.i1++);
            step_copies(1, true);
            if (flag == 0) continue;
            if (print >= 2) {
                unit_line(unit, "");
                unit_line(unit, " " + std::string(NAMES[section]) + " data, coeffs evaluated at temperature = " +
                                    write_record("(F9.3)", {t}));
            }
            for (;;) {
                const int length = lengths[section];
                const int head = m.I1(c.i1);
                if (print >= 2) {
                    RecordItems items;
                    for (int k = 0; k < length; ++k) items.emplace_back(m.I1(c.i1 + k));
                    unit_line(unit, "");
                    for (const std::string& line : write_record_lines("(20I5)", items)) unit_line(unit, line);
                }
                c.i1 += length;
                step_copies(length, section == 0);
                if (head == 0) break;
                if (section == 0)
                    GBIN3(print, unit, IDI15, IDI25, IDR15, IDR25, t, c.i1, c.i2, c.r1, c.r2, i1, i2, r1, r2, status,
                          IDIT5, IDIB5, IDRT5, IDRB5, c.it, c.ib, c.rt, c.rb, pool_of(m.IT), pool_of(m.IB),
                          pool_of(m.RT), pool_of(m.RB), magnetic, IDIPV5, IDRPV5, c.ipv, c.rpv, pool_of(m.IPV),
                          pool_of(m.RPV), pressure);
                else if (section == 1)
                    GTER3(print, unit, IDI15, IDI25, IDR15, IDR25, t, c.i1, c.i2, c.r1, c.r2, i1, i2, r1, r2, status,
                          IDIT5, IDIB5, IDRT5, IDRB5, c.it, c.ib, c.rt, c.rb, pool_of(m.IT), pool_of(m.IB),
                          pool_of(m.RT), pool_of(m.RB), magnetic);
                else
                    GQUAT(print, unit, IDI15, IDI25, IDR15, IDR25, t, c.i1, c.i2, c.r1, c.r2, i1, i2, r1, r2, status,
                          IDIT5, IDIB5, IDRT5, IDRB5, c.it, c.ib, c.rt, c.rb, pool_of(m.IT), pool_of(m.IB),
                          pool_of(m.RT), pool_of(m.RB), magnetic);
                if (status == TERMS_VALUES_FULL) {
                    model_routine_failed(ARRAY_SIZE_FAILURE);
                    return false;
                }
            }
        }
    }
    m.L1(4, static_cast<std::size_t>(niftk)) = c.r2 - 1;
    if (print >= 1) fixed_sublattice_space_report(unit, m, niftk);

    // The reference energies of the end members that are components' reference species.
    const DATAFILE_STATE& ds = datafile_state();
    REFERENCE_LIST& refs = reference_list();
    SUBLATTICE_WORK& w = sublattice_work();
    const DataPool<double> y{w.Y.data(), SUBLATTICE_WORK::LENGTH};
    for (int comp = 1; comp <= reference_count(); ++comp) {
        const int e = refs.REF_SPECIES(comp);
        if (refs.REF_PHASE(comp) != ds.IPHASE_CUR || e == 0) continue;
        for (int k = 1; k <= nspk; ++k) y(k) = 0.0;
        for (int i = ifirst; i < ifirst + nspk; ++i) xlogco(i) = 0.0;
        double g = 0.0;
        // End member e: sublattice S fastest.
        int rest = e - 1;
        for (int s = sub.s; s >= 1; --s) {
            const int n = sub.ks(s);
            y(sub.first(s) + rest % n) = 1.0;
            rest /= n;
        }
        magnetic_term(m, start, sub, nspk, ifirst, y, nsys, true, g, xlogco);
        if (!pressure_term(m, start, sub, nspk, ifirst, y, nsys, true, g, xlogco)) return false;
        set_reference_energy(comp, (r2(start.r2 + e - 1) + g) / refs.REF_NU(comp));
    }
    return req.taking_part;
}

}  // namespace

void GFEF5(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
           SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
           SpeciesVector XLOGCO) {
    if (NTDEPK < 19) {
        OGFEF5(IOPT, NSYS, NSPK, NIFTK, NTDEPK, IFIRST, AMOUNT, XFRAC, XLOG, GPH, MU, MU0, XLOGCO);
        return;
    }
    ModelRequest req = model_request(IOPT);
    if (req.request == IOPT_CONVERSIONS || req.request == IOPT_NOTHING) return;
    NTDEPK -= 10;
    MODEL05_DATA& m = model_data_store().MODEL05;
    const double t = model_temperature();
    static MODEL_STATE& ms = model_state();  // taken once; a reset rebuilds it in its place
    if (unary_data_due(ms, NTDEPK, req.request, t)) {
        // The evaluators take the assessment's increments from the phase's first tag.
        DATAFILE_STATE& ds = datafile_state();
        TAGGED_PARAMETER_STORE& tags = tag_store();
        if (ds.IPHASE_CUR >= 1 && ds.IPHASE_CUR <= TAGGED_PARAMETER_STORE::MAX_PHASES)
            tags.TAG_COUNT = tags.TAG_FIRST(static_cast<std::size_t>(ds.IPHASE_CUR));
        req.holds_reference = phase_holds_reference();
        if (!evaluation_pass(m, req, NSYS, NSPK, NIFTK, IFIRST, MU, XLOGCO)) return;
    } else if (!req.taking_part) {
        return;
    }

    // The Gibbs energy from the amounts. The sublattice loop below assigns
    // every constituent's MU first; only a phase without amount and the
    // slots past the last sublattice (none in the readers' layout) are cleared.
    double total = 0.0;
    for (int i = IFIRST; i < IFIRST + NSPK; ++i) total += AMOUNT(i);
    if (total < MIN_AMOUNT) {
        for (int i = IFIRST; i < IFIRST + NSPK; ++i) MU(i) = 0.0;
        return;
    }
    const Cursors start = cursors_after(m, NIFTK);
    Cursors c = start;
    Sublattices sub;
    if (!read_fixed_sublattices(m, c.i1, sub)) {
        for (int i = IFIRST; i < IFIRST + NSPK; ++i) MU(i) = 0.0;
        model_routine_failed(ARRAY_SIZE_FAILURE);
        return;
    }
    for (int i = IFIRST + sub.kcum(sub.s); i < IFIRST + NSPK; ++i) MU(i) = 0.0;
    ++c.i1;  // the charge flag
    SUBLATTICE_WORK& w = sublattice_work();
    const DataPool<double> y{w.Y.data(), SUBLATTICE_WORK::LENGTH};
    const double rt = RGAS * t;
    // The phase's slices as pointers (constituent k at k - 1), so that a
    // store to one vector does not make the compiler read the others again.
    const double* amount = AMOUNT.p + (IFIRST - 1);
    double* mu = MU.p + (IFIRST - 1);
    double* yk = w.Y.data();
    double g = 0.0, sites = 0.0;
    for (int s = 1; s <= sub.s; ++s) {
        const double a = m.R1(c.r1 + s - 1);
        sites += a;
        const int first = sub.first(s), last = sub.kcum(s);
        double ns = 0.0;
        for (int k = first; k <= last; ++k) ns += amount[k - 1];
        ns = ns < MIN_AMOUNT ? MIN_AMOUNT : ns;
        w.NS(s) = ns;
        double entropy = 0.0;
        for (int k = first; k <= last; ++k) {
            const double yv = amount[k - 1] / ns;
            yk[k - 1] = yv;
            const double l = yv > 0.0 ? std::log(yv) : 0.0;
            entropy += a * yv * l;
            mu[k - 1] = a * l;
        }
        g += entropy;
        for (int k = first; k <= last; ++k) mu[k - 1] = rt * (mu[k - 1] - entropy);
    }
    g *= rt;
    const DataPool<const double> yc = y;
    // GSLUS4 and GSBTS4 on one reading of the sublattices.
    const sublattice_sums::Sublattices lattice(sub.s, sub.ks);
    sublattice_sums::end_member_block(lattice, NSPK, IFIRST, yc, c.r2, pool_of(std::as_const(m.R2)), g, MU);
    const sublattice_sums::FractionSet sets[1] = {{yc, MU, 1.0}};
    sublattice_sums::excess_block(lattice, sets, IFIRST, c.i1, c.r2, 1, pool_of(std::as_const(m.I1)),
                                  pool_of(std::as_const(m.R2)), g);
    magnetic_term(m, start, sub, NSPK, IFIRST, yc, NSYS, false, g, MU);
    if (!pressure_term(m, start, sub, NSPK, IFIRST, yc, NSYS, false, g, MU)) return;
    const double per_formula = sites * rt;
    const double* xlog = XLOG.p + (IFIRST - 1);
    double* mu0 = MU0.p + (IFIRST - 1);
    double* xlogco = XLOGCO.p + (IFIRST - 1);
    for (int s = 1; s <= sub.s; ++s) {
        const double ns = w.NS(s);
        for (int k = sub.first(s), last = sub.kcum(s); k <= last; ++k) {
            const double v = (g + total * mu[k - 1] / ns) / per_formula;
            mu[k - 1] = v;
            mu0[k - 1] = v - xlog[k - 1];
            xlogco[k - 1] = 1.0;
        }
    }
    GPH = total * g / per_formula;
}

}  // namespace kv
