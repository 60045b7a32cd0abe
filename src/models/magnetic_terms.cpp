/*
 * Adds the magnetic Gibbs energy of a phase and its species derivatives to running totals. Two
 * chains exist: GSOLM and GMAG2 work with quantities divided by R T and amounts, GSOLM4 and GMAG4
 * with J/mol and mole fractions. In the second, GMGTB4 reads the switch and structure factor, then
 * solution_magnetic_sums forms Tc, beta and their partials before GMAG4 evaluates them. The flag
 * and value cursors are passed by reference and move with each item read, so the calls must follow
 * the stored order.
 */
#include "models/magnetic_terms.h"

#include <cmath>

#include "models/model_state.h"
#include "models/model_work.h"
#include "models/solution_sums.h"

namespace kv {

namespace {

/// Structure factor of fcc and hcp, whose antiferromagnetic values count a third.
constexpr double FCC_HCP_FACTOR = 0.28;
// Wide enough for a rounded structure factor: 0.2805 still counts as 0.28, 0.282 does not.
constexpr double FACTOR_TOLERANCE = 0.001;

/// The antiferromagnetic conversion of one quantity: |v| / 3 (fcc, hcp) or
/// |v|, stored back; returns the factor that converts its partials (1 when
/// V was not negative).
double convert_antiferromagnetic(double& v, double p) {
    // The sign is lost once v is stored back, so the factor must be kept from this one call; a
    // second call would return 1. Example: v = -9 with p = 0.28 gives the factor -1/3 and v = 3.
    if (v >= 0.0) return 1.0;
    const double factor = -antiferromagnetic_share(p);
    v *= factor;
    return factor;
}

}  // namespace

double antiferromagnetic_share(double p) { return std::fabs(p - FCC_HCP_FACTOR) < FACTOR_TOLERANCE ? 1.0 / 3.0 : 1.0; }

MagneticFunction magnetic_function(double p, double t, double tc) {
    const double d = 518.0 / 1125.0 + (11692.0 / 15975.0) * (1.0 / p - 1.0);
    MagneticFunction f;
    // Comparing before dividing keeps Tc = 0 out of t / tc; it goes to the other branch, where h =
    // 0 gives g = 0. At Tc = T both branches agree: for p = 0.4, D is about 1.558 and g about
    // -0.0666 either way.
    if (tc >= t) {
        const double tau = t / tc;
        const double c = (474.0 / 497.0) * (1.0 / p - 1.0);
        const double t2 = tau * tau, t3 = t2 * tau, t4 = t2 * t2;
        const double t9 = t4 * t4 * tau, t15 = t9 * t4 * t2;
        f.g = 1.0 - (79.0 / (140.0 * p * tau) + c * (t3 / 6.0 + t9 / 135.0 + t15 / 600.0)) / d;
        // The derivative is kept as tau^2 g' because d(tau)/d(Tc) = -tau^2 / T. The callers thus
        // get the Tc derivative without dividing by Tc, which may be 0.
        f.tau2_dg = (79.0 / (140.0 * p) - c * t2 * (t2 / 2.0 + t4 * t4 / 15.0 + t9 * t4 * tau / 40.0)) / d;
    } else {
        const double h = tc / t;
        const double h2 = h * h, h4 = h2 * h2, h5 = h4 * h;
        const double h10 = h5 * h5, h14 = h10 * h4, h15 = h14 * h, h24 = h14 * h10, h25 = h24 * h;
        f.g = -(h5 / 10.0 + h15 / 315.0 + h25 / 1500.0) / d;
        f.tau2_dg = (h4 / 2.0 + h14 / 21.0 + h24 / 60.0) / d;
    }
    return f;
}

void GMAG2(double R, double T, int IFIRST, int NSPK, int, int, double NTOT, double P, double& TC, double& BETA,
           DataPool<const double> DTC, int, DataPool<const double> DBETA, double& G, DataPool<double> DG) {
    // TC and BETA enter undivided, while DTC and DBETA are already over R T. A sum from GSOLM,
    // which is over R T, would have to be multiplied back first.
    const double st = convert_antiferromagnetic(TC, P);
    const double sb = convert_antiferromagnetic(BETA, P);
    const MagneticFunction f = magnetic_function(P, T, TC);
    const double log_b = std::log1p(BETA);
    const double i_mag = log_b * f.g;
    G += NTOT * i_mag;
    if (NSPK < 1) return;
    const double rt = R * T;
    const double t1 = 1.0 + BETA;
    // Taken from the converted values, over R T like the partials, so that b - q and c - s below
    // compare like with like.
    const double q = BETA / rt;
    const double s = TC / rt;
    for (int i = IFIRST; i < IFIRST + NSPK; ++i) {
        const double b = sb * DBETA(i);
        const double c = st * DTC(i);
        // The term i_mag comes from the derivative of NTOT itself. NTOT does not appear in the
        // others because the derivative of beta by an amount is (beta(i) - beta) / NTOT, and
        // likewise for Tc.
        DG(i) += i_mag + f.g * rt * (b - q) / t1 - R * log_b * f.tau2_dg * (c - s);
    }
}

void GMAG4(double R, double T, int FIRST_SPECIES, int NSPEC_PHASE, int, double STRUCTURE_FACTOR, double& TC,
           double& BETA, DataPool<const double> DTC, int, DataPool<const double> DBETA, double& G_SUM,
           DataPool<double> PARTIALS) {
    const double st = convert_antiferromagnetic(TC, STRUCTURE_FACTOR);
    const double sb = convert_antiferromagnetic(BETA, STRUCTURE_FACTOR);
    const MagneticFunction f = magnetic_function(STRUCTURE_FACTOR, T, TC);
    const double log_b = std::log1p(BETA);
    G_SUM += R * T * log_b * f.g;
    // BETA is not negative after the conversion, so the divisor is at least 1. The
    // antiferromagnetic factor goes into the common multiplier, leaving DBETA and DTC themselves
    // unchanged.
    const double by_beta = R * T * f.g * sb / (1.0 + BETA);
    const double by_tc = R * log_b * st * f.tau2_dg;
    for (int i = FIRST_SPECIES; i < FIRST_SPECIES + NSPEC_PHASE; ++i)
        PARTIALS(i) += by_beta * DBETA(i) - by_tc * DTC(i);
}

void GSOLM(double R, double T, int IFLAG, int NSPK, int IFIRST, int N6, DataPool<const double> W,
           DataPool<const double> Y, int N9, int N10, int& IPOS, int& RPOS, DataPool<const std::int32_t> IDAT,
           DataPool<const double> RDAT, double& GSUM, DataPool<double> DV) {
    double sum = 0.0;
    for (int s = 0; s < NSPK; ++s) {
        const int i = IFIRST + s;
        DV(i) = 0.0;
        if (IDAT(IPOS + s) == 0) continue;
        // Values are stored only for flagged species. Flags 1, 0, 1 read two values, for the first
        // and third species; IPOS later moves by 3, RPOS by 2.
        const double v = RDAT(RPOS++);
        DV(i) = v;
        sum += W(i) * v;
    }
    IPOS += NSPK;
    // Divided before the excess terms are added, whereas DV still holds undivided values when it
    // is handed to GSLBT2.
    GSUM = sum / (R * T);
    GSLBT2(R, T, IFLAG, NSPK, IFIRST, N6, W, Y, N9, N10, IPOS, RPOS, IDAT, RDAT, GSUM, DV);
}

void CLEAR_GFE_TERMS(double R, double T, int COUNT_MODE, int NSPK, int IFIRST, int NSYS,
                     DataPool<const double> AMOUNTS, DataPool<const double> FRACTIONS, int D9, int D10, int& IPOS,
                     int& RPOS, DataPool<const std::int32_t> FLAGS, DataPool<const double> VALUES, double& SUM,
                     DataPool<double> PARTIALS, int& /*STATUS*/) {
    GSOLM(R, T, COUNT_MODE, NSPK, IFIRST, NSYS, AMOUNTS, FRACTIONS, D9, D10, IPOS, RPOS, FLAGS, VALUES, SUM, PARTIALS);
}

void GSOLM4(bool LSW, int NSPK, int IFIRST, DataPool<const double> Y, int A5, int A6, int A7, int& IPOS, int& RPOS,
            DataPool<const std::int32_t> IDAT, DataPool<const double> RDAT, double& GOUT, DataPool<double> DOUT) {
    double sum = 0.0;
    for (int s = 0; s < NSPK; ++s) {
        const int i = IFIRST + s;
        DOUT(i) = 0.0;
        if (IDAT(IPOS + s) == 0) continue;
        const double v = RDAT(RPOS);
        // Steps over a stored/working pair; the cursor must enter on a working slot to stay on
        // them.
        RPOS += 2;
        DOUT(i) = v;
        sum += Y(i) * v;
    }
    IPOS += NSPK;
    GOUT = sum;
    // Needs the complete sum and covers species without a value too. With Y = (0.25, 0.75) and
    // only a first value of 1000, the sum is 250 and DOUT becomes 750 and -250, whose weighted sum
    // is 0.
    for (int i = IFIRST; i < IFIRST + NSPK; ++i) DOUT(i) -= sum;
    // With LSW set the cursors stay just behind the species' own items, not behind any excess
    // terms.
    if (!LSW) GSLBT4(NSPK, IFIRST, Y, A5, A6, A7, IPOS, RPOS, 2, IDAT, RDAT, GOUT, DOUT);
}

void GMGTB4(bool LSW, int, int, int NSPK, int IFIRST, DataPool<const double> Y, int A7, int A8, int A9, int A10,
            int A11, int& IPOS_TC, int& IPOS_B, int& RPOS_TC, int& RPOS_B, DataPool<const std::int32_t> IDAT_TC,
            DataPool<const std::int32_t> IDAT_B, DataPool<const double> RDAT_TC, DataPool<const double> RDAT_B,
            double& G, DataPool<double> DG) {
    // A phase without magnetic data uses up this one flag; the other three cursors stay put.
    if (IDAT_TC(IPOS_TC++) == 0) return;
    const double p = RDAT_TC(RPOS_TC);
    // With RPOS_TC = 10, the factor is at 10 and the first pair at 11 and 12, so 12 is its working
    // slot. The moment list has no factor, so one step suffices.
    RPOS_TC += 2;
    RPOS_B += 1;
    solution_magnetic_sums(LSW, NSPK, IFIRST, Y, p, A7, A8, A9, A10, A11, IPOS_TC, IPOS_B, RPOS_TC, RPOS_B, IDAT_TC,
                           IDAT_B, RDAT_TC, RDAT_B, G, DG);
}

void solution_magnetic_sums(bool LSW, int NSPK, int IFIRST, DataPool<const double> Y, double P, int A7, int A8, int A9,
                            int A10, int A11, int& IPOS_TC, int& IPOS_B, int& RPOS_TC, int& RPOS_B,
                            DataPool<const std::int32_t> IDAT_TC, DataPool<const std::int32_t> IDAT_B,
                            DataPool<const double> RDAT_TC, DataPool<const double> RDAT_B, double& G,
                            DataPool<double> DG) {
    const double p = P;
    TERM_WORK_VECTORS& w = term_work_vectors();
    // Work vectors indexed by system species number. GSOLM4 sets only this phase's slice, so
    // entries outside it must not be used.
    const DataPool<double> dtc = pool_of(w.TC_PARTIALS);
    const DataPool<double> dbeta = pool_of(w.BETA_PARTIALS);
    double tc = 0.0, beta = 0.0;
    GSOLM4(LSW, NSPK, IFIRST, Y, A7, A8, A10, IPOS_TC, RPOS_TC, IDAT_TC, RDAT_TC, tc, dtc);
    GSOLM4(LSW, NSPK, IFIRST, Y, A7, A9, A11, IPOS_B, RPOS_B, IDAT_B, RDAT_B, beta, dbeta);
    // Runs last because each derivative needs both totals. Any sign conversion changes only the
    // local tc and beta, and G and DG are added to, so the caller must have initialised them.
    GMAG4(RGAS, model_temperature(), IFIRST, NSPK, 0, p, tc, beta, dtc, 0, dbeta, G, DG);
}

}  // namespace kv
