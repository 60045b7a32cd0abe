/*
 * Computes the Gibbs energy and chemical potentials over R T of a phase with fixed sublattices,
 * whose species are the constituents of those sublattices. An evaluation pass turns temperature
 * coefficients into values in R2 and notes reference energies; the composition part then forms
 * site fractions from the amounts and adds mixing, end-member, excess, reciprocal, magnetic and
 * pressure terms. Both walks pass over the same records, so a change to the stepping in one has to
 * be matched in the other. Energies stay scaled by the total amount until a final division by the
 * number of sites.
 */
#include "models/ogfef05_fixed_sublattice_body.h"

#include <cmath>
#include <string>

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/model_dimensions.h"
#include "datafile/reader_output.h"
#include "frame/record_format.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "models/fixed_sublattice_data.h"
#include "models/fixed_sublattice_pressure_terms.h"
#include "models/interaction_terms.h"
#include "models/magnetic_terms.h"
#include "models/model_routines.h"
#include "models/model_work.h"
#include "models/older_fixed_sublattice_sums.h"
#include "models/sublattice_sums.h"
#include "models/temperature_function.h"
#include "models/unary_terms.h"

namespace kv {

namespace {

constexpr std::string_view ARRAY_SIZE_FAILURE = " FAIL IN GFEF5, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL";
constexpr std::string_view TEMPERATURE_FAILURE = " ***FAIL IN GFEF5, TEMPERATURE NOT IN ALLOWED RANGE";
// Serves twice: a phase with less than this in total is not evaluated, and an emptier sublattice
// is raised to it so that its site fractions can be formed.
constexpr double MIN_AMOUNT = 1e-12;

/// A failure of the older body: its message on the listing, GFAIL := 1.
bool fail(std::string_view message) {
    listing_line(message);
    datafile_state().GFAIL = 1;
    return false;
}

void warn(int unit, std::string_view first, std::string_view second) {
    unit_line(unit, first);
    unit_line(unit, second);
}

/// The evaluation pass; false when the routine returns.
bool evaluation_pass(MODEL05_DATA& m, const ModelRequest& req, int form, int nspk, int niftk, int ifirst,
                     SpeciesVector mu) {
    if (!fixed_sublattice_pass_goes_on(m, req, niftk, ifirst, nspk, mu)) return false;
    // start stays unmoved while c walks the pools, because the reference energies at the end are
    // located from start.r2.
    const SpaceCursors start = cursors_after(m, niftk);
    const int print = system_definition().DEFAULT_PRINT_LEVEL;
    const int unit = RESULTS_FILE();
    const double t = model_temperature();
    SpaceCursors c = start;
    FixedSublattices sub;
    if (!read_fixed_sublattices(m, c.i1, sub)) return fail(ARRAY_SIZE_FAILURE);
    // One site number per sublattice stands ahead of the unary coefficients in R1.
    c.r1 += sub.s;
    // The flag word exists from form 5 on and is consumed whatever its value; nonzero means that
    // NSPK reals follow in R1 and have to be stepped over. OGFEF5 repeats this step.
    if (form >= 5 && m.I1(c.i1++) != 0) c.r1 += nspk;
    const DataPool<const std::int32_t> i1 = pool_of(m.I1), i2 = pool_of(m.I2);
    const DataPool<const double> r1 = pool_of(m.R1);
    const DataPool<double> r2 = pool_of(m.R2);
    int status = 0;
    GUN2(ifirst, print, unit, sub.members, IDI25, IDR15, IDR25, t, c.i2, c.r1, c.r2, i2, r1, r2, status);
    if (status == TERMS_VALUES_FULL) return fail(ARRAY_SIZE_FAILURE);
    if (status == TERMS_NO_RANGE) return fail(TEMPERATURE_FAILURE);
    if (status > TERMS_OUT_OF_RANGE)
        warn(unit, " ***WARNING, at least one sublattice substance", " evaluated outside temperature range");
    // Binary and ternary records, behind the binary flag word (forms below
    // 6) or the presence word (form 8).
    bool terms = true;
    // Forms 6 and 7 have no such word, so terms stays true and their blocks are read
    // unconditionally.
    if (form < 6 || form == 8) terms = m.I1(c.i1++) != 0;
    if (terms) {
        for (int s = 1; s <= sub.s; ++s) {
            const int n = sub.ks(s);
            // Each choice of constituents on the other sublattices has its own block. With 2 and 3
            // constituents there are 6 end members, hence 3 blocks on the first sublattice and 2
            // on the second.
            const int combinations = sub.members / n;
            for (int k = 1; k <= combinations; ++k) {
                if (form < 6) {
                    GBIN(print, unit, n, IDI15, IDI25, IDR15, IDR25, t, c.i1, c.i2, c.r1, c.r2, i1, i2, r1, r2, status);
                    if (status == TERMS_VALUES_FULL) return fail(ARRAY_SIZE_FAILURE);
                    GTER(print, unit, n, IDI15, IDI25, IDR15, IDR25, t, c.i1, c.i2, c.r1, c.r2, i1, i2, r1, r2, status);
                    if (status == TERMS_VALUES_FULL) return fail(ARRAY_SIZE_FAILURE);
                    continue;
                }
                GBIN2(print, unit, n, IDI15, IDI25, IDR15, IDR25, t, c.i1, c.i2, c.r1, c.r2, i1, i2, r1, r2, status);
                // GTER2 overwrites status, so the failure and the warning of the binaries have to
                // be dealt with before it is called.
                if (status == TERMS_VALUES_FULL) return fail(ARRAY_SIZE_FAILURE);
                if (status == TERMS_OUT_OF_RANGE)
                    warn(unit, " ***WARNING, at least one sublattice binary", " is out of temperature range");
                GTER2(print, unit, n, IDI15, IDI25, IDR15, IDR25, t, c.i1, c.i2, c.r1, c.r2, i1, i2, r1, r2, status);
                if (status == TERMS_VALUES_FULL) return fail(ARRAY_SIZE_FAILURE);
                if (status == TERMS_OUT_OF_RANGE)
                    warn(unit, " ***WARNING, at least one sublattice ternary", " is out of temperature range");
            }
        }
    }
    // The reciprocal coefficients (no temperature limits).
    if (form >= 4 && (form != 8 || terms)) {
        const int count = m.I1(c.i1++);
        if (count > 0 && print >= 2)
            unit_line(unit, "0    Reciprocal data, coeffs evaluated at temperature = " + write_record("(F9.3)", {t}));
        const TemperaturePowers tp(t);
        NoIncrements none;
        for (int k = 1; k <= count; ++k) {
            // Each coefficient has its term count in I2 and its terms in R1, and yields one value
            // in R2. The constituent headers in I1 are not stepped over here, so c.i1 cannot be
            // used for reading beyond this loop.
            const int terms_k = m.I2(c.i2++);
            const double l = range_value(r1, c.r1, terms_k, tp, false, none);
            if (!r2.holds(c.r2, IDR25)) return fail(ARRAY_SIZE_FAILURE);
            r2(c.r2++) = l;
            if (print >= 2) unit_line(unit, "       " + write_record("(1P,E15.7)", {l}));
            c.r1 += range_length(terms_k);
        }
    }
    // Set once all stores have succeeded; the next phase's values start one behind it.
    m.L1(4, static_cast<std::size_t>(niftk)) = c.r2 - 1;
    if (print >= 1) fixed_sublattice_space_report(unit, m, niftk);
    // A reference component's energy is its end member's.
    const DATAFILE_STATE& ds = datafile_state();
    REFERENCE_LIST& refs = reference_list();
    for (int comp = 1; comp <= reference_count(); ++comp) {
        const int e = refs.REF_SPECIES(comp);
        if (refs.REF_PHASE(comp) != ds.IPHASE_CUR || e == 0) continue;
        // The end-member values open the phase's stretch of R2 and e counts from 1: with start.r2
        // = 41 and e = 3 the energy stands at 43.
        refs.REF_G(comp) = r2(start.r2 + e - 1);
        note_reference_energy(comp, false);
    }
    // False makes OGFEF5 return without energies for a phase that was evaluated for its values
    // alone.
    return req.taking_part;
}

/// The phase's derived amounts: its total N, the sublattice amounts NS and
/// the site fractions Y (phase-local), the amounts W (phase-local).
struct Amounts {
    double total = 0.0;
    // These are views of the shared sublattice work area and own nothing; the next phase evaluated
    // overwrites them. yp, ic and dg are handed to the sums as work space.
    DataPool<double> y, w, ns, yp, dg;
    DataPool<std::int32_t> ic;
};

/// The older magnetic terms: forms 3 to 5 from constants in the main pools
/// (cursors continue in I1 and I2; the values behind L1 field 5), forms 6
/// and up from the magnetic pools.
void magnetic_terms(MODEL05_DATA& m, int form, int nsys, int nspk, int niftk, int ifirst,
                    const FixedSublattices& sub, Amounts& a, int& i1, int& i2, double& g, SpeciesVector mu) {
    const double t = model_temperature(), rt = RGAS * t;
    TERM_WORK_VECTORS& w = term_work_vectors();
    const DataPool<double> dtc = pool_of(w.TC_PARTIALS), dbeta = pool_of(w.BETA_PARTIALS);
    const SpaceCursors start = cursors_after(m, niftk);
    double tc_sum = 0.0, beta_sum = 0.0, p = 0.0;
    if (form < 6) {
        // Forms 3 to 5 keep their flag in I1 behind the excess and reciprocal records, so i1 must
        // arrive exactly there.
        if (m.I1(i1++) == 0) return;
        // The sums add to the partials they are given, and the shared work vectors may still hold
        // those of another phase.
        for (int i = ifirst; i < ifirst + nspk; ++i) dtc(i) = dbeta(i) = 0.0;
        int r = m.L1(5, static_cast<std::size_t>(niftk)) + 1;
        // p comes first, then the constants of tc, then those of beta. The cursor r runs through
        // all of them, so the two pairs below cannot change places.
        p = m.R1(r++);
        // The constants have no counts: the excess sums read no presence entries.
        for (auto [sum, d] : {std::pair<double*, DataPool<double>>{&tc_sum, dtc}, {&beta_sum, dbeta}}) {
            GSOLUS(RGAS, t, 0, 0, ifirst, sub.ks, 0, a.y, 0, a.yp, r, pool_of(m.R1), 0, sub.s, a.total, a.ns,
                   sub.kcum, 0, *sum, d);
            GSLBTS(RGAS, t, 0, ifirst, sub.ks, 0, a.y, 0, 0, sub.s, a.yp, a.ic, sub.kcum, a.dg, a.w, a.ns, a.total, 0,
                   0, 0, 0, i1, i2, r, pool_of(m.I1), pool_of(m.I2), pool_of(m.R1), nspk, *sum, d);
        }
    } else {
        int it = start.it, ib = start.ib, rtp = start.rt, rb = start.rb;
        if (m.IT(it++) == 0) return;
        for (int i = ifirst; i < ifirst + nspk; ++i) dtc(i) = dbeta(i) = 0.0;
        p = m.RT(rtp++);
        GSLUSM(RGAS, t, nsys, nspk, ifirst, sub.ks, 0, a.y, 0, a.yp, it, pool_of(m.IT), rtp, pool_of(m.RT), IDIT5,
               IDRT5, sub.s, a.total, a.ns, sub.kcum, 0, tc_sum, dtc);
        // From form 8 on a presence word in IT decides about the excess; the answer holds for IB
        // as well, where no word is read.
        const bool excess = form < 8 || m.IT(it++) != 0;
        if (excess)
            GSBTSM(RGAS, t, nsys, ifirst, sub.ks, 0, a.y, 0, form, sub.s, a.yp, a.ic, sub.kcum, a.dg, a.w, a.ns,
                   a.total, 0, IDIT5, IDRT5, it, rtp, pool_of(m.IT), pool_of(m.RT), nspk, tc_sum, dtc);
        GSLUSM(RGAS, t, nsys, nspk, ifirst, sub.ks, 0, a.y, 0, a.yp, ib, pool_of(m.IB), rb, pool_of(m.RB), IDIB5,
               IDRB5, sub.s, a.total, a.ns, sub.kcum, 0, beta_sum, dbeta);
        if (excess)
            GSBTSM(RGAS, t, nsys, ifirst, sub.ks, 0, a.y, 0, form, sub.s, a.yp, a.ic, sub.kcum, a.dg, a.w, a.ns,
                   a.total, 0, IDIB5, IDRB5, ib, rb, pool_of(m.IB), pool_of(m.RB), nspk, beta_sum, dbeta);
    }
    // The sums come back over R T and scaled by the total amount, like an energy; this undoes
    // both.
    double tc = a.total > 0.0 ? rt * tc_sum / a.total : 0.0;
    double beta = a.total > 0.0 ? rt * beta_sum / a.total : 0.0;
    GMAG2(RGAS, t, ifirst, nspk, 0, 0, a.total, p, tc, beta, dtc, 0, dbeta, g, mu);
}

}  // namespace

// Works on g = n * gm, with gm the energy of one formula unit and n the total amount, so a
// chemical potential is gm plus n times the derivative of gm. The last division by sites turns n
// into formula units: an amount of 8 on 4 sites is 2 units.
void OGFEF5(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector /*XFRAC*/, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO) {
    const ModelRequest req = model_routine_entry(IOPT);
    if (req.request == IOPT_CONVERSIONS || req.request == IOPT_NOTHING) return;
    if (NTDEPK > 9) NTDEPK -= 10;
    const int form = NTDEPK;
    MODEL05_DATA& m = model_data_store().MODEL05;
    if (unary_data_due(form, req.request)) {
        if (!evaluation_pass(m, req, form, NSPK, NIFTK, IFIRST, MU)) return;
    } else if (!req.taking_part) {
        return;
    }

    // The Gibbs energy from the amounts, in units of R T.
    for (int i = IFIRST; i < IFIRST + NSPK; ++i) MU(i) = 0.0;
    Amounts a;
    for (int i = IFIRST; i < IFIRST + NSPK; ++i) a.total += AMOUNT(i);
    if (a.total < MIN_AMOUNT) return;
    const SpaceCursors start = cursors_after(m, NIFTK);
    SpaceCursors c = start;
    FixedSublattices sub;
    // Read again on a fresh cursor, because the pass above is skipped when its values are still
    // current.
    if (!read_fixed_sublattices(m, c.i1, sub)) {
        fail(ARRAY_SIZE_FAILURE);
        return;
    }
    SUBLATTICE_WORK& w = sublattice_work();
    a.y = {w.Y.data(), SUBLATTICE_WORK::LENGTH};
    a.w = {w.AMOUNTS.data(), SUBLATTICE_WORK::LENGTH};
    a.dg = {w.DG.data(), SUBLATTICE_WORK::LENGTH};
    a.ns = {w.NS.data(), SUBLATTICE_WORK::MAX_SUBLATTICES};
    a.yp = {w.YP.data(), SUBLATTICE_WORK::MAX_SUBLATTICES};
    a.ic = {w.IC.data(), SUBLATTICE_WORK::MAX_SUBLATTICES};
    const double t = model_temperature(), rt = RGAS * t;
    const double n = a.total;
    double sites = 0.0;
    for (int s = 1; s <= sub.s; ++s) {
        sites += m.R1(c.r1 + s - 1);
        double ns = 0.0;
        for (int k = sub.first(s); k <= sub.kcum(s); ++k) {
            a.w(k) = AMOUNT(IFIRST + k - 1);
            ns += a.w(k);
        }
        // Keeps the divisions by a.ns defined when a sublattice is empty.
        a.ns(s) = ns < MIN_AMOUNT ? MIN_AMOUNT : ns;
    }
    const double a1 = m.R1(c.r1), n1 = a.ns(1);
    double g = 0.0;
    for (int s = 1; s <= sub.s; ++s)
        for (int k = sub.first(s); k <= sub.kcum(s); ++k) {
            a.y(k) = a.w(k) / a.ns(s);
            // A constituent with no amount gets 0 for its logarithm, which keeps infinity out of g
            // and MU.
            const double l = a.y(k) > 0.0 ? std::log(a.y(k)) : 0.0;
            // a1 * ns / n1 is the site number of sublattice s seen through the amounts: with a1 =
            // 1, n1 = 2 and ns = 6 it is 3.
            g += a1 * a.ns(s) * a.y(k) * l / n1;
            MU(IFIRST + k - 1) = n * a1 * l / n1;
        }
    c.r1 += sub.s;
    if (form >= 5 && m.I1(c.i1++) != 0) c.r1 += NSPK;
    g *= n;
    for (int k = 1; k <= NSPK; ++k) {
        // The first part of the derivative is gm itself. Since gm is divided by n1, constituents
        // of sublattice 1 also lose g / n1. Here g must hold the mixing part alone, already
        // multiplied by n.
        MU(IFIRST + k - 1) += g / n;
        if (k <= sub.kcum(1)) MU(IFIRST + k - 1) -= g / n1;
    }
    // Passes the unary count records, each a number of ranges and that many term counts, so that
    // c.i2 is in place for the excess sums.
    for (int e = 1; e <= sub.members; ++e) c.i2 += 1 + m.I2(c.i2);
    const DataPool<const double> r2 = pool_of(m.R2);
    GSOLUS(RGAS, t, 0, 0, IFIRST, sub.ks, 0, a.y, 0, a.yp, c.r2, r2, 0, sub.s, n, a.ns, sub.kcum, 0, g, MU);
    // The excess terms.
    bool more = true;
    if (form < 6) {
        // c.i1 still stands on the binary flag word, which the evaluation pass read itself; for
        // forms below 6 it is left to GSLBTS.
        GSLBTS(RGAS, t, 0, IFIRST, sub.ks, 0, a.y, 0, form, sub.s, a.yp, a.ic, sub.kcum, a.dg, a.w, a.ns, n, 0, 0, 0,
               0, c.i1, c.i2, c.r2, pool_of(m.I1), pool_of(m.I2), r2, NSPK, g, MU);
    } else {
        more = form != 8 || m.I1(c.i1++) != 0;
        if (more)
            GSBTSM(RGAS, t, NSYS, IFIRST, sub.ks, 0, a.y, 0, form, sub.s, a.yp, a.ic, sub.kcum, a.dg, a.w, a.ns, n, 0,
                   IDI15, IDR25, c.i1, c.r2, pool_of(m.I1), r2, NSPK, g, MU);
    }
    // The reciprocal terms: header h of S + 2 constituents, one coefficient.
    if (form >= 4 && more) {
        const int count = m.I1(c.i1++);
        const int length = sub.s + 2;
        for (int term = 1; term <= count; ++term) {
            const int h = c.i1;
            c.i1 += length;
            // Coefficients are taken in the order in which the evaluation pass stored them, one
            // for each header.
            const double l = r2(c.r2++);
            double prod = 1.0;
            // With two sublattices a header names four constituents, and the term is the product
            // of their four site fractions and the coefficient.
            for (int q = 0; q < length; ++q) prod *= a.y(m.I1(h + q));
            const double v = prod * l / rt;
            for (int s = 1; s <= sub.s; ++s) {
                // Counts the header's constituents on sublattice s. Adding to any constituent of s
                // lowers the site fractions of all others there, so v is weighted by 1 - on * n /
                // ns: for on = 2, n = 4 and ns = 2 that is -3.
                int on = 0;
                for (int q = 0; q < length; ++q) on += sub.of(m.I1(h + q)) == s ? 1 : 0;
                for (int k = sub.first(s); k <= sub.kcum(s); ++k) MU(IFIRST + k - 1) += v * (1.0 - on * n / a.ns(s));
            }
            for (int q = 0; q < length; ++q) {
                const int k = m.I1(h + q);
                // The product is rebuilt without factor q instead of dividing prod by it, since
                // that site fraction may be zero.
                double others = 1.0;
                for (int r = 0; r < length; ++r)
                    if (r != q) others *= a.y(m.I1(h + r));
                MU(IFIRST + k - 1) += others * l * n / (a.ns(sub.of(k)) * rt);
            }
            g += v * n;
        }
    }
    // Has to follow the reciprocal terms, because forms 3 to 5 read on from where c.i1 and c.i2
    // now stand.
    if (form >= 3) magnetic_terms(m, form, NSYS, NSPK, NIFTK, IFIRST, sub, a, c.i1, c.i2, g, MU);
    if (form >= 7) {
        // The walk so far has not touched the pressure pools, so their cursors come from the
        // phase's start.
        int ipv = start.ipv, rpv = start.rpv;
        GPORVS(RGAS, t, NSYS, IFIRST, sub.ks, 0, a.y, 0, form, sub.s, a.yp, a.ic, sub.kcum, a.dg, a.w, a.ns, n, 0,
               IDIPV5, IDRPV5, ipv, rpv, 0, 0, NSPK, AMOUNT, g, MU);
    }
    for (int i = IFIRST; i < IFIRST + NSPK; ++i) {
        // Waits until every term is in, because all of them were added on the scale of the total
        // amount. MU0 is formed after the division, as XLOG is not scaled by sites.
        MU(i) /= sites;
        MU0(i) = MU(i) - XLOG(i);
        XLOGCO(i) = 1.0;
    }
    GPH = g / sites;
}

}  // namespace kv
