#include "models/pitzer_excess.h"

#include <algorithm>
#include <cmath>

#include "models/unsymmetric_mixing.h"

namespace kv {

namespace {

/// The Debye-Hueckel parameter b (kg^1/2 mol^-1/2).
constexpr double B_DH = 1.2;
/// Below these the ionic strength and the molality sum count as 0.
constexpr double TINY = 1e-34;
/// Charges whose ratio is this close to 1 are equal (no E-theta).
constexpr double EQUAL_CHARGES = 0.001;

/// g(x) and g'(x) of the beta1 and beta2 terms.
struct GFunctions {
    double g = 1.0, dg = 0.0;
};

GFunctions g_of(double x, bool small) {
    if (small) return {};
    const double e = std::exp(-x);
    const double x2 = x * x;
    return {2.0 * (1.0 - (1.0 + x) * e) / x2, -2.0 * (1.0 - (1.0 + x + 0.5 * x2) * e) / x2};
}

/// The E-theta terms of a like-charged pair of unequal charges at M_I, M_J
/// (theta itself is the listed pair's).
void add_unsymmetric(PitzerSums& s, double zi, double zj, double aphi, double mi, double mj, double& dui, double& duj) {
    double et = 0.0, etp = 0.0;
    UNIPIT(s.I, zi, zj, aphi, et, etp);
    s.STHETA += 2.0 * et * mi * mj;
    s.SPHITHETA += (et + s.I * etp) * mi * mj;
    s.STHETAP += etp * mi * mj;
    dui += 2.0 * mj * et;
    duj += 2.0 * mi * et;
}

}  // namespace

double PitzerSums::osmotic() const {
    return SUM_M >= TINY ? 1.0 + 2.0 * (SPHI + DPHI + SPHITHETA + SPHILAMBDA + SPSI) / SUM_M : 1.0;
}

PitzerSums pitzer_terms(const PitzerPhase& p, double aphi, DataPool<const double> q, double scale,
                        DataPool<double> mu) {
    PitzerSums s;
    const int f = p.ifirst - 1;
    auto m = [&](int sp) { return scale * q(f + sp); };
    auto z = [&](int sp) { return pitzer_charge(p, sp); };
    // For charges +2 and -1 at molalities 0.1 and 0.2 this gives SUM_M = 0.3, Z = 0.4 and I = 0.5
    // (0.4 + 0.2) = 0.3.
    for (int sp = 2; sp <= p.nspk; ++sp) {
        const double ms = m(sp), zs = z(sp);
        s.SUM_M += ms;
        s.Z += ms * std::fabs(zs);
        s.I += 0.5 * ms * zs * zs;
    }
    // The Debye-Hueckel terms.
    const double sqi = std::sqrt(s.I);
    const double d = 1.0 + B_DH * sqi;
    s.DG = -(4.0 * aphi * s.I / B_DH) * std::log(d);
    s.DPHI = -aphi * s.I * sqi / d;
    // FGAMMA is half the derivative of DG by I; as dI/dm = z^2 / 2, a species' share of the
    // Debye-Hueckel term is z^2 FGAMMA.
    s.FGAMMA = -aphi * (sqi / d + (2.0 / B_DH) * std::log(d));
    const bool small = s.I < TINY;
    const GFunctions g1 = g_of(2.0 * sqi, small), g2 = g_of(1.4 * sqi, small), g3 = g_of(12.0 * sqi, small);
    const double e1 = std::exp(-2.0 * sqi), e2 = std::exp(-1.4 * sqi), e3 = std::exp(-12.0 * sqi);

    // The binary list: each entry consumes as many values as its count (a
    // phase of one species has no pairs).
    int pl = p.pos_list, pv = p.pos_values;
    // Only the break ends this loop, so the list must hold its i = 0 entry. That entry takes two
    // positions, and skipping both puts pl on the ternary flag.
    for (; p.nspk >= 2;) {
        const int i = p.list(pl), j = p.list(pl + 1);
        if (i == 0) {
            pl += 2;
            break;
        }
        // A negative count must not move pv backwards. pv passes all the entry's values at once,
        // used below or not, which keeps the next entry aligned; parameters beyond the count read
        // as 0.
        const int count = std::max(0, static_cast<int>(p.list(pl + 2)));
        pl += 3;
        const int first = pv;
        pv += count;
        auto value = [&](int k) { return k < count ? p.values(first + k) : 0.0; };
        const double mi = m(i), mj = m(j), zi = z(i), zj = z(j);
        double& dui = mu(f + i);
        double& duj = mu(f + j);
        if (zi * zj < 0.0) {
            const double b0 = value(0), b1 = value(1), b2 = value(2), cphi = value(3);
            double bphi, b, bp;
            // b2 counts only when both charges are at least 2 in size. Its place is still needed
            // in other pairs, since cphi is the fourth value: a 1-1 pair with a cphi has count 4.
            if (std::fabs(zi) >= 2.0 && std::fabs(zj) >= 2.0) {
                bphi = b0 + b1 * e2 + b2 * e3;
                b = b0 + b1 * g2.g + b2 * g3.g;
                bp = small ? 0.0 : (b1 * g2.dg + b2 * g3.dg) / s.I;
            } else {
                bphi = b0 + b1 * e1;
                b = b0 + b1 * g1.g;
                bp = small ? 0.0 : b1 * g1.dg / s.I;
            }
            const double c = cphi / (2.0 * std::sqrt(std::fabs(zi * zj)));
            s.SG += (b + s.Z * c / 2.0) * mi * mj;
            s.SPHI += (bphi + s.Z * c) * mi * mj;
            s.SBP += bp * mi * mj;
            s.SC += c * mi * mj;
            dui += mj * (2.0 * b + s.Z * c);
            duj += mi * (2.0 * b + s.Z * c);
        } else if (zi != 0.0 && zj != 0.0) {
            // The theta of the pair; its E-theta follows with every like-charged pair below.
            const double theta = value(0);
            s.STHETA += 2.0 * theta * mi * mj;
            s.SPHITHETA += theta * mi * mj;
            dui += 2.0 * mj * theta;
            duj += 2.0 * mi * theta;
        } else {
            // Reached when either charge is 0. An entry with i = j also works: both lines below
            // add to the same potential, giving 4 lambda m, the derivative of 2 lambda m^2.
            const double lambda = value(0);
            s.SLAMBDA += 2.0 * lambda * mi * mj;
            s.SPHILAMBDA += lambda * mi * mj;
            dui += 2.0 * lambda * mj;
            duj += 2.0 * lambda * mi;
        }
    }
    // E-theta of every pair of like-charged ions of unequal charges.
    for (int i = 2; i < p.nspk; ++i)
        for (int j = i + 1; j <= p.nspk; ++j) {
            const double zi = z(i), zj = z(j);
            // The sign test comes first, so a neutral species never reaches the division. Charges
            // 1 and 2 have ratio 0.5 and are added; 2 and 2 are skipped.
            if (zi * zj <= 0.0 || std::fabs(zi / zj - 1.0) <= EQUAL_CHARGES) continue;
            add_unsymmetric(s, zi, zj, aphi, m(i), m(j), mu(f + i), mu(f + j));
        }
    // The triples.
    if (p.nspk >= 3 && p.list(pl++) != 0) {
        for (;;) {
            const int i = p.list(pl);
            if (i == 0) break;
            const int j = p.list(pl + 1), k = p.list(pl + 2), kind = p.list(pl + 3);
            pl += 4;
            // These counts must match what GTER4 writes for each kind. Of the three values of kind
            // 4 only the first is used, but pv has to pass all three.
            const int count = kind == 1 ? 1 : kind == 4 ? 3 : 0;
            const double psi = count > 0 ? p.values(pv) : 0.0;
            pv += count;
            const double mi = m(i), mj = m(j), mk = m(k);
            s.SPSI += psi * mi * mj * mk;
            mu(f + i) += psi * mj * mk;
            mu(f + j) += psi * mi * mk;
            mu(f + k) += psi * mi * mj;
        }
    }
    return s;
}

double molality_pitzer_excess(const PitzerPhase& p, double aphi, double molality_factor, double water, double solutes,
                              DataPool<const double> amount, DataPool<double> mu) {
    // water is a divisor here and below, so it must not be 0.
    const PitzerSums s = pitzer_terms(p, aphi, amount, molality_factor / water, mu);
    const int f = p.ifirst - 1;
    mu(p.ifirst) += (1.0 - s.osmotic()) * solutes / water;
    for (int sp = 2; sp <= p.nspk; ++sp) {
        const double z = pitzer_charge(p, sp);
        if (z != 0.0) mu(f + sp) += z * z * (s.FGAMMA + s.SBP + s.STHETAP) + std::fabs(z) * s.SC;
    }
    return water / molality_factor * s.excess();
}

double modified_pitzer_excess(const PitzerPhase& p, double aphi, double molality_factor, double total,
                              DataPool<const double> fraction, DataPool<double> mu) {
    const PitzerSums s = pitzer_terms(p, aphi, fraction, molality_factor, mu);
    const int f = p.ifirst - 1;
    double u = 0.0;
    for (int sp = 2; sp <= p.nspk; ++sp) u += pitzer_charge(p, sp) * pitzer_charge(p, sp) * fraction(f + sp);
    // When the fractions sum to 1 this equals the common term of the solutes below, because SUM_M
    // is then molality_factor (1 - x_1).
    mu(p.ifirst) += (1.0 - s.osmotic()) * (1.0 - fraction(p.ifirst));
    // Adding a species raises the total and so dilutes every molality. A term of degree n in the
    // molalities then contributes (1 - n) times itself: -1 for pairs, -2 for triples, while the
    // Debye-Hueckel part reduces to -2 DPHI.
    const double common =
        -(2.0 * s.SG + s.STHETA + s.SLAMBDA + 2.0 * s.SPSI + 2.0 * s.DPHI + s.Z * s.SC) / molality_factor -
        u * (s.SBP + s.STHETAP);
    for (int sp = 2; sp <= p.nspk; ++sp) {
        const double z = pitzer_charge(p, sp);
        // Neutral solutes are not skipped as in the molality form, since the common term applies
        // to them too.
        mu(f + sp) += z * z * (s.FGAMMA + s.SBP + s.STHETAP) + std::fabs(z) * s.SC + common;
    }
    return total / molality_factor * s.excess();
}

}  // namespace kv
