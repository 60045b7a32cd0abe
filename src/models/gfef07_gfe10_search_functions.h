// The function value and derivative that the internal-variable search of
// models 7 and 10 asks for at each trial X: the I routine forms q1 and q2 of
// the model's search record at X, the C routine the value F(X), the B
// routine its derivative F'(X). Models 7 and 10 run the same routines on
// two records of one layout.
//
// With A_f the amounts of the n species over their sum, a = sum over f < n
// of A_f, d = sum over f < n of c_f A_f and b, c_n constants of the phase:
//   q1 = (d (b X - 1) + a c_n) / (a c_n X),  q2 = b d / (a c_n q1),
//   y_f = A_f / (X q1) (f < n), y_n = 1 - sum of those, w = A_n / (b X), u = 2 w - 1,
//   F = X S + sum A_i G_i, S the sum of
//     (1) sum over s < n of w y_s L_s,
//     (2) R' T q1 sum y_s ln y_s (y_s > 0),
//     (3) R' T b (w ln w + (1 - w) ln(1 - w)),
//     (4) w (1 - w) sum over s of y_s P_s(u),
//     (5) sum over j of z_j sum over s < k of y_s y_k P_jsk(y_s - y_k), z_1 = w, z_2 = 1 - w,
//     (6) n > 2: w (1 - w) sum over s < k < n of y_s y_k (M0 + M1 (y_s - y_k) + M2 u),
// each P a cubic whose four coefficients are the next of the P list (term (4)
// for s = 1 .. n, then term (5) for j = 1 and for j = 2, pairs s = 1 .., k = s + 1 ..),
// the M list three per pair of term (6) in the same order. F' is dF/dX with q1
// depending on X. R' = 8.31433 J/(mol K), T the calculation's temperature.
// A record without amounts on the first n - 1 species (a = 0, n = 1
// included) has no q1: its fractions are y_n = 1 and 0, and term (2) is 0.
#pragma once

#include "datafile/data_pool.h"
#include "frame/arrays.h"

namespace kv {

/// The gas constant of models 7 and 10, J/(mol K).
constexpr double SEARCH_GAS_CONSTANT = 8.31433;

struct SEARCH_RECORD {
    static constexpr int MAX_SPECIES = 20;
    static constexpr int MAX_PAIRS = MAX_SPECIES * (MAX_SPECIES - 1) / 2;
    /// The number of species of the search (1 .. MAX_SPECIES); set by the search driver.
    int N = 0;
    /// The species amounts over their sum; set by the search driver.
    Array1<double, MAX_SPECIES> A{};
    /// Per-species constants c_1 .. c_n of the phase.
    Array1<double, MAX_SPECIES> C{};
    /// a = sum over f < n of A_f and d = sum over f < n of c_f A_f; set by the search driver.
    double A_SUM = 0.0;
    double D_SUM = 0.0;
    /// The constant b of the phase.
    double B = 0.0;
    /// Written by the I routine at each trial X.
    double Q1 = 0.0;
    double Q2 = 0.0;
    /// G_1 .. G_n, then L_1 .. L_(n-1).
    Array1<double, 2 * MAX_SPECIES> GL{};
    /// Cubic coefficients, four per cubic, in the order of terms (4) and (5).
    Array1<double, 4 * (MAX_SPECIES + 2 * MAX_PAIRS)> P{};
    /// Three coefficients per pair of term (6).
    Array1<double, 3 * MAX_PAIRS> M{};
    /// The fractions y_1 .. y_(n+2) at the last trial X of the C routine.
    Array1<double, MAX_SPECIES + 2> Y{};
};

/// The search records of models 7 and 10.
SEARCH_RECORD& model07_search_record();
SEARCH_RECORD& model10_search_record();

/// q1 and q2 into the record at X, then F (C routine) and F' (B routine).
void GFEF7I(double X, double& F, double& FP);
void GFE10I(double X, double& F, double& FP);

/// F at X for the record's first N species with the amounts A (1-based), T in K.
void GFEF7C(int N, DataPool<const double> A, double X, double T, double& F);
void GFE10C(int N, DataPool<const double> A, double X, double T, double& F);

/// F' at X, likewise.
void GFEF7B(int N, DataPool<const double> A, double X, double T, double& FP);
void GFE10B(int N, DataPool<const double> A, double X, double T, double& FP);

}  // namespace kv
