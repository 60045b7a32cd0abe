// The Gibbs energies of the three phases of the Pb-Sn-Bi test system
// (tests/minimiser/data/pbsnbi.tdb: the Pb-Sn assessment, Bi made from Pb),
// written out by hand from the tdb file: unaries, ideal mixing and the
// Redlich-Kister binaries (Bi-Pb 0; Bi-Sn as Pb-Sn, Bi in the place of Pb).
#pragma once

#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "database/pbsn_functions.h"

namespace kv::test::pbsnbi {

constexpr double R = 8.31451;
/// Components as loaded, and the species order of every phase.
constexpr int PB = 1, SN = 2, BI = 3;
constexpr int S_BI = 0, S_PB = 1, S_SN = 2;
/// Phases as loaded.
constexpr int LIQUID = 1, BCT_A5 = 2, FCC_A1 = 3;

using Fractions = std::array<double, 3>;  // Bi, Pb, Sn

/// The element index (Bi, Pb, Sn as in Fractions) of a species or component name.
inline std::size_t element_of(std::string_view name) {
    const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(name[1])));
    return static_cast<std::size_t>(a == 'B' && b == 'I' ? S_BI : a == 'P' ? S_PB : S_SN);
}
/// The phase of this model of a phase name.
inline int phase_named(std::string_view name) {
    return name.starts_with("LIQUID") ? LIQUID : name.starts_with("FCC") ? FCC_A1 : BCT_A5;
}

/// The unaries G0 (J/mol; Bi, Pb, Sn) of PHASE at T and the order-0 and
/// order-1 terms (J/mol) of its Bi-Sn and Pb-Sn binaries.
inline void hand_parameters(int phase, double t, double (&g0)[3], double& l0, double& l1) {
    using namespace pbsn;
    l1 = 0.0;
    switch (phase) {
        case LIQUID:
            g0[S_BI] = gpbliq(t) - 3000.0, g0[S_PB] = gpbliq(t), g0[S_SN] = gsnliq(t);
            l0 = 5125.0 + 1.46424 * t, l1 = 293.82;
            break;
        case FCC_A1:
            g0[S_BI] = ghserpb(t), g0[S_PB] = ghserpb(t), g0[S_SN] = gsnfcc(t);
            l0 = 5132.41 + 1.56312 * t;
            break;
        default:
            g0[S_BI] = gpbbct(t), g0[S_PB] = gpbbct(t), g0[S_SN] = ghsersn(t);
            l0 = 17117.78 - 11.8066 * t;
            break;
    }
}

/// G (J/mol of atoms) of PHASE at T and the mole fractions X.
inline double hand_gibbs(int phase, double t, const Fractions& x) {
    double g0[3], l0 = 0.0, l1 = 0.0;
    hand_parameters(phase, t, g0, l0, l1);
    double g = 0.0;
    for (int i = 0; i < 3; ++i) g += x[i] * g0[i] + (x[i] > 0.0 ? R * t * x[i] * std::log(x[i]) : 0.0);
    for (const int a : {S_BI, S_PB}) g += x[a] * x[S_SN] * (l0 + l1 * (x[a] - x[S_SN]));
    return g;
}

/// The chemical potentials (J/mol; Bi, Pb, Sn) of PHASE at T and X (every
/// fraction above 0): mu_i = G + dG/dx_i - sum_j x_j dG/dx_j, the partial
/// derivatives by central differences.
inline Fractions hand_potentials(int phase, double t, const Fractions& x) {
    const double h = 1e-7;
    Fractions d{};
    for (int i = 0; i < 3; ++i) {
        Fractions up = x, down = x;
        up[i] += h;
        down[i] -= h;
        d[i] = (hand_gibbs(phase, t, up) - hand_gibbs(phase, t, down)) / (2 * h);
    }
    const double g = hand_gibbs(phase, t, x), mean = x[0] * d[0] + x[1] * d[1] + x[2] * d[2];
    return {g + d[0] - mean, g + d[1] - mean, g + d[2] - mean};
}

/// The same potentials from the derivatives of G written out (every
/// fraction above 0): exact to rounding, for amounts that a difference
/// quotient cannot give to 1e-9.
inline Fractions hand_exact_potentials(int phase, double t, const Fractions& x) {
    double g0[3], l0 = 0.0, l1 = 0.0;
    hand_parameters(phase, t, g0, l0, l1);
    double d[3];
    for (int i = 0; i < 3; ++i) d[i] = g0[i] + R * t * (std::log(x[i]) + 1.0);
    for (const int a : {S_BI, S_PB}) {
        d[S_SN] += x[a] * (l0 + l1 * (x[a] - x[S_SN])) - l1 * x[a] * x[S_SN];
        d[a] += x[S_SN] * (l0 + l1 * (x[a] - x[S_SN])) + l1 * x[a] * x[S_SN];
    }
    const double g = hand_gibbs(phase, t, x), mean = x[0] * d[0] + x[1] * d[1] + x[2] * d[2];
    return {g + d[0] - mean, g + d[1] - mean, g + d[2] - mean};
}

/// Newton's method on RESIDUAL (as many residuals as unknowns) from the
/// start V, the Jacobian by forward differences; 30 steps.
inline std::vector<double> hand_newton(std::vector<double> v,
                                       const std::function<std::vector<double>(const std::vector<double>&)>& residual) {
    const std::size_t n = v.size();
    for (int it = 0; it < 30; ++it) {
        const std::vector<double> r0 = residual(v);
        std::vector<std::vector<double>> jac(n, std::vector<double>(n + 1));
        for (std::size_t j = 0; j < n; ++j) {
            std::vector<double> w = v;
            w[j] += 1e-7;
            const std::vector<double> rj = residual(w);
            for (std::size_t i = 0; i < n; ++i) jac[i][j] = (rj[i] - r0[i]) / 1e-7;
        }
        for (std::size_t i = 0; i < n; ++i) jac[i][n] = -r0[i];
        // Gaussian elimination with partial pivoting.
        for (std::size_t c = 0; c < n; ++c) {
            std::size_t pivot = c;
            for (std::size_t i = c + 1; i < n; ++i)
                if (std::fabs(jac[i][c]) > std::fabs(jac[pivot][c])) pivot = i;
            std::swap(jac[c], jac[pivot]);
            for (std::size_t i = c + 1; i < n; ++i) {
                const double f = jac[i][c] / jac[c][c];
                for (std::size_t k = c; k <= n; ++k) jac[i][k] -= f * jac[c][k];
            }
        }
        std::vector<double> d(n);
        for (std::size_t i = n; i-- > 0;) {
            double s = jac[i][n];
            for (std::size_t k = i + 1; k < n; ++k) s -= jac[i][k] * d[k];
            d[i] = s / jac[i][i];
        }
        for (std::size_t i = 0; i < n; ++i) v[i] += d[i];
    }
    return v;
}

/// The tie triangle LIQUID + BCT_A5 + FCC_A1 at T by hand: each phase's
/// fractions (Bi, Pb, Sn) where the three potentials agree, from the start
/// x(Sn), x(Bi) per phase in START.
inline std::array<Fractions, 3> hand_tie_triangle(double t, const std::vector<double>& start) {
    const int phases[3] = {LIQUID, BCT_A5, FCC_A1};
    const auto fractions = [](const std::vector<double>& u, std::size_t p) {
        const double sn = u[2 * p], bi = u[2 * p + 1];
        return Fractions{bi, 1.0 - sn - bi, sn};
    };
    const std::vector<double> v = hand_newton(start, [&](const std::vector<double>& u) {
        std::vector<double> r(6);
        const Fractions m0 = hand_potentials(phases[0], t, fractions(u, 0));
        for (std::size_t p = 1; p <= 2; ++p) {
            const Fractions mp = hand_potentials(phases[p], t, fractions(u, p));
            for (std::size_t i = 0; i < 3; ++i) r[3 * (p - 1) + i] = (m0[i] - mp[i]) / (R * t);
        }
        return r;
    });
    return {fractions(v, 0), fractions(v, 1), fractions(v, 2)};
}

}  // namespace kv::test::pbsnbi
