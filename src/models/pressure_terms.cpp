#include "models/pressure_terms.h"

#include <algorithm>
#include <cmath>

#include "datafile/datafile_state.h"
#include "datafile/reader_output.h"
#include "frame/record_format.h"
#include "models/model_state.h"
#include "models/model_work.h"
#include "models/solution_sums.h"

namespace kv {

namespace {

constexpr int PV_COEFFICIENTS = 9;
/// Below this kappa n p the simple phases take the incompressible form.
constexpr double SIMPLE_LINEAR_LIMIT = 1e-4;
/// Below this p kappa n the solution phases take the incompressible form.
constexpr double SOLUTION_LINEAR_LIMIT = 1e-6;
/// The thermal-expansion exponent above which the solution form fails.
constexpr double EXPONENT_LIMIT = 70.0;
/// |n - 1| below this takes the n = 1 limit of the compressed form.
constexpr double N_ONE_TOLERANCE = 1e-7;

/// Coefficients of the newer treatment: the nine and the volume Z.
constexpr int NEWER_PV_COEFFICIENTS = 10;

/// I(p) of the coefficients C(1..9) (and Z) at T, and dI/dc for each.
struct PressureIntegral {
    double value = 0.0;
    double d[NEWER_PV_COEFFICIENTS] = {};
};

/// The thermal-expansion exponent a0 T + a1 T^2/2 + a2 T^3/3 + a3/T.
double expansion_exponent(DataPool<const double> c, double t) {
    return c(2) * t + c(3) * t * t / 2.0 + c(4) * t * t * t / 3.0 + c(5) / t;
}

/// I(p) = u(p) (V + Z), V the expanded volume, Z a volume that is
/// compressed but not expanded (0 in the older forms), with its derivatives
/// by the ten coefficients. False when the compressed form is needed with
/// n <= 1 and N_ONE_LIMIT is off (the solution forms); with it on, n = 1
/// takes the limit.
bool pressure_integral(DataPool<const double> c, double t, double p, double linear_limit, bool n_one_limit,
                       PressureIntegral& r, double z = 0.0) {
    const double e = std::exp(expansion_exponent(c, t));
    const double v = c(1) * e;
    const double n = c(6);
    const double kappa = c(7) + c(8) * t + c(9) * t * t;
    double u = 0.0, du_dn = 0.0, du_dk = 0.0;
    if (p * kappa * n < linear_limit) {
        u = p;
    } else if (n_one_limit && std::fabs(n - 1.0) < N_ONE_TOLERANCE) {
        const double l = std::log1p(kappa * p);
        u = l / kappa;
        du_dk = (p / (1.0 + kappa * p) - u) / kappa;
        du_dn = p / (1.0 + kappa * p) - l / kappa + l * l / (2.0 * kappa);
    } else {
        if (!n_one_limit && n <= 1.0) return false;
        const double l = std::log1p(n * kappa * p);
        const double x = (n - 1.0) / n * l;
        const double f = std::exp(x);
        const double fm1 = std::expm1(x);
        u = fm1 / ((n - 1.0) * kappa);
        du_dk = (p * std::exp(-l / n) - u) / kappa;
        const double df_dn = f * (l / (n * n) + (n - 1.0) / n * kappa * p / (1.0 + n * kappa * p));
        du_dn = (df_dn / (n - 1.0) - fm1 / ((n - 1.0) * (n - 1.0))) / kappa;
    }
    const double w = v + z;
    const double vu = v * u;
    r.value = w * u;
    r.d[0] = e * u;
    r.d[1] = t * vu;
    r.d[2] = t * t * vu / 2.0;
    r.d[3] = t * t * t * vu / 3.0;
    r.d[4] = vu / t;
    r.d[5] = w * du_dn;
    r.d[6] = w * du_dk;
    r.d[7] = t * r.d[6];
    r.d[8] = t * t * r.d[6];
    r.d[9] = u;
    return true;
}

/// Column K (1-based) of the work columns D as a species vector.
DataPool<double> column(DataPool<double> d, int ld, int k) { return {d.p + (k - 1) * ld, ld}; }

/// The species' coefficients of a phase: per species a count c at
/// IDAT(IPOS + s - 1) and c values from NEXT(), the first nine into the
/// columns D (zeroed over the phase first) and, weighted by the mole
/// fractions (the species' own values for one species), into the sums
/// S(1..9); IPOS advances by NSPK.
template <int NCOEF, typename Next>
void species_coefficients(int nspk, int ifirst, DataPool<const double> xfrac, int& ipos,
                          DataPool<const std::int32_t> idat, DataPool<double> d, int ld, double (&s)[NCOEF + 1],
                          Next next) {
    for (int k = 1; k <= NCOEF; ++k)
        for (int i = ifirst; i < ifirst + nspk; ++i) d(i + (k - 1) * ld) = 0.0;
    for (int q = 0; q < nspk; ++q) {
        const int i = ifirst + q;
        const int c = idat(ipos + q);
        for (int k = 1; k <= c; ++k) {
            const double v = next();
            if (k > NCOEF) continue;
            d(i + (k - 1) * ld) = v;
            s[k] += nspk == 1 ? v : xfrac(i) * v;
        }
    }
    ipos += nspk;
}

/// The integral of GPRVL4 (NCOEF 9) and GPRVL5 (NCOEF 10, the tenth the
/// volume Z): I(P), less I(P0) when SUBTRACT_P0, into G_SUM and, through the
/// columns, PARTIALS.
void solution_integral(int ncoef, int first, int nspec, DataPool<const double> coefs,
                       DataPool<const double> derivatives, int lead, double& g_sum, DataPool<double> partials,
                       bool subtract_p0) {
    const double t = model_temperature();
    const double z = expansion_exponent(coefs, t);
    if (z > EXPONENT_LIMIT) {
        listing_line(write_list({"Fail in gprvl4,T,sum for exp>70,gfepv(2)*T,gfepv(3)*T*T*0.5,"
                                 "gfepv(4)*T*T*T/3,gfepv(5)/T",
                                 z, t, coefs(2) * t, coefs(3) * t * t * 0.5, coefs(4) * t * t * t / 3.0,
                                 coefs(5) / t}));
        datafile_state().GFAIL = 1;
        return;
    }
    const double volume_z = ncoef == NEWER_PV_COEFFICIENTS ? coefs(NEWER_PV_COEFFICIENTS) : 0.0;
    const double pressures[2] = {model_pressure(), PSTD};
    const double signs[2] = {1.0, -1.0};
    for (int w = 0; w < (subtract_p0 ? 2 : 1); ++w) {
        PressureIntegral r;
        if (!pressure_integral(coefs, t, pressures[w], SOLUTION_LINEAR_LIMIT, false, r, volume_z)) {
            datafile_state().GFAIL = 1;
            return;
        }
        g_sum += signs[w] * r.value;
        for (int s = first; s < first + nspec; ++s) {
            double sum = 0.0;
            for (int c = 1; c <= ncoef; ++c) sum += derivatives(s + (c - 1) * lead) * r.d[c - 1];
            partials(s) += signs[w] * sum;
        }
    }
}

}  // namespace

void GPRVL(int IFIRST, int NSPK, int, int, double FAC, DataPool<const double> S, DataPool<const double> D, int LD,
           double& G, DataPool<double> DG, int) {
    const double t = model_temperature();
    const double rt = RGAS * t;
    PressureIntegral r;
    pressure_integral(S, t, model_pressure(), SIMPLE_LINEAR_LIMIT, true, r);
    G += FAC * r.value / rt;
    for (int i = IFIRST; i < IFIRST + NSPK; ++i) {
        double sum = r.value;
        for (int k = 1; k <= PV_COEFFICIENTS; ++k) sum += r.d[k - 1] * (D(i + (k - 1) * LD) - S(k));
        DG(i) += sum / rt;
    }
}

void GPORV(double R, double T, int NSPK, int IFIRST, int, DataPool<const double> AMOUNT,
           DataPool<const double> XFRAC, int, int, int& IPOS, int& RPOS, DataPool<const std::int32_t> IDAT,
           DataPool<const double> RDAT, double& G, DataPool<double> DG, int) {
    const int code = IDAT(IPOS++);
    if (code == 0) return;
    double fac = 0.0;
    for (int i = IFIRST; i < IFIRST + NSPK; ++i) fac += AMOUNT(i);
    int ld = 0;
    const DataPool<double> d = pv_work_columns(ld);
    double s[PV_COEFFICIENTS + 1] = {};
    species_coefficients<PV_COEFFICIENTS>(NSPK, IFIRST, XFRAC, IPOS, IDAT, d, ld, s, [&] { return RDAT(RPOS++); });
    if (NSPK >= 2) {
        TERM_WORK_VECTORS& w = term_work_vectors();
        const DataPool<double> scratch = pool_of(w.PV_SCRATCH);
        for (int i = IFIRST; i < IFIRST + NSPK; ++i) scratch(i) = 0.0;
        // The excess of the first sum with the amounts as weights, per mole
        // of the phase; a phase without amount weights with its fractions.
        const bool amounts = fac > 0.0;
        double x = 0.0;
        GSLBT2(R, T, 0, NSPK, IFIRST, 0, amounts ? AMOUNT : XFRAC, XFRAC, 0, 0, IPOS, RPOS, IDAT, RDAT, x, scratch);
        s[1] += R * T * x / (amounts ? fac : 1.0);
        for (int i = IFIRST; i < IFIRST + NSPK; ++i) d(i) += R * T * scratch(i);
    }
    GPRVL(IFIRST, NSPK, 0, 0, fac, DataPool<const double>{s + 1, PV_COEFFICIENTS}, d, ld, G, DG, code);
}

void GPRVL4(int FIRST_SPECIES, int NSPEC_PHASE, int, DataPool<const double> PV_COEFS,
            DataPool<const double> PV_DERIVATIVES, int PV_LEAD, double& G_SUM, DataPool<double> PARTIALS) {
    solution_integral(PV_COEFFICIENTS, FIRST_SPECIES, NSPEC_PHASE, PV_COEFS, PV_DERIVATIVES, PV_LEAD, G_SUM, PARTIALS,
                      true);
}

void GPRVL5(int FIRST_SPECIES, int NSPEC_PHASE, int, DataPool<const double> PV_COEFS,
            DataPool<const double> PV_DERIVATIVES, int PV_LEAD, double& G_SUM, DataPool<double> PARTIALS, int IPV) {
    solution_integral(NEWER_PV_COEFFICIENTS, FIRST_SPECIES, NSPEC_PHASE, PV_COEFS, PV_DERIVATIVES, PV_LEAD, G_SUM,
                      PARTIALS, IPV != 2);
}

void GPORV4(bool LSW, double /*R*/, double /*T*/, int NSPK, int IFIRST, DataPool<const double> XFRAC, int A7, int A8,
            int A9, int& IPOS, int& RPOS, DataPool<const std::int32_t> IDAT, DataPool<const double> RDAT, double& G,
            DataPool<double> DG) {
    const int code = IDAT(IPOS++);
    if (code == 0) return;
    RPOS += 1;
    int ld = 0;
    const DataPool<double> d = pv_work_columns(ld);
    double s[PV_COEFFICIENTS + 1] = {};
    species_coefficients<PV_COEFFICIENTS>(NSPK, IFIRST, XFRAC, IPOS, IDAT, d, ld, s, [&] {
        const double v = RDAT(RPOS);
        RPOS += 2;
        return v;
    });
    for (int k = 1; k <= PV_COEFFICIENTS; ++k)
        for (int i = IFIRST; i < IFIRST + NSPK; ++i) d(i + (k - 1) * ld) -= s[k];
    if (!LSW && NSPK >= 2) {
        TERM_WORK_VECTORS& w = term_work_vectors();
        const DataPool<double> scratch = pool_of(w.PV_SCRATCH);
        for (int i = IFIRST; i < IFIRST + NSPK; ++i) scratch(i) = 0.0;
        double x = 0.0;
        GSLBT4(NSPK, IFIRST, XFRAC, A7, A8, A9, IPOS, RPOS, 2, IDAT, RDAT, x, scratch);
        s[1] += x;
        for (int i = IFIRST; i < IFIRST + NSPK; ++i) d(i) += scratch(i);
    }
    GPRVL4(IFIRST, NSPK, 0, DataPool<const double>{s + 1, PV_COEFFICIENTS}, d, ld, G, DG);
}

void GPORV5(bool UNARY_ONLY, double, double, int NSPEC_PHASE, int FIRST_SPECIES, DataPool<const double> FRACTIONS,
            int D1, int D2, int D3, int& POS_LIST, int& POS_VALUES, DataPool<const std::int32_t> LIST,
            DataPool<const double> VALUES, double& G_SUM, DataPool<double> PARTIALS) {
    const int ipv = LIST(POS_LIST++);
    if (ipv == 0) return;
    POS_VALUES += 1;
    const int n = NSPEC_PHASE, f = FIRST_SPECIES;
    int ld = 0;
    const DataPool<double> d = pv_work_columns(ld);
    double s[NEWER_PV_COEFFICIENTS + 1] = {};
    species_coefficients<NEWER_PV_COEFFICIENTS>(n, f, FRACTIONS, POS_LIST, LIST, d, ld, s, [&] {
        const double v = VALUES(POS_VALUES);
        POS_VALUES += 2;
        return v;
    });
    for (int k = 1; k <= NEWER_PV_COEFFICIENTS; ++k)
        for (int i = f; i < f + n; ++i) d(i + (k - 1) * ld) -= s[k];
    if (!UNARY_ONLY && n >= 2) {
        if (ipv != 2) {
            GSLBT4(n, f, FRACTIONS, D1, D2, D3, POS_LIST, POS_VALUES, 2, LIST, VALUES, s[1], column(d, ld, 1));
        } else {
            // The volume-dependent phase: each binary record carries its A
            // series and, after a non-empty one, its Z series, as the record
            // reader stores them; each series is summed as a one-record list.
            for (;;) {
                const int i = LIST(POS_LIST), j = LIST(POS_LIST + 1);
                if (i == 0) {
                    POS_LIST += 2;
                    break;
                }
                const int na = LIST(POS_LIST + 2);
                POS_LIST += 3;
                const std::int32_t a_record[7] = {i, j, na, 0, 0, 0, 0};
                int at = 1;
                GSLBT4(n, f, FRACTIONS, D1, D2, D3, at, POS_VALUES, 2, {a_record, 7}, VALUES, s[1], column(d, ld, 1));
                if (na == 0) continue;
                const std::int32_t z_record[7] = {i, j, LIST(POS_LIST++), 0, 0, 0, 0};
                at = 1;
                GSLBT4(n, f, FRACTIONS, D1, D2, D3, at, POS_VALUES, 2, {z_record, 7}, VALUES, s[10], column(d, ld, 10));
            }
            // The ternary and quaternary parts have no pressure series.
            if (n >= 3) ++POS_LIST;
            if (n >= 4) ++POS_LIST;
        }
    }
    GPRVL5(f, n, D1, DataPool<const double>{s + 1, NEWER_PV_COEFFICIENTS}, d, ld, G_SUM, PARTIALS, ipv);
}

}  // namespace kv
