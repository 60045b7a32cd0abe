// The solution sums: a phase's reference (mechanical-mixture) term and its
// Redlich-Kister binary, ternary and quaternary excess sums with their
// partial contributions, in the three list layouts the models use.
//
// Fractions, amounts and partials are species vectors of the system's
// numbering; the phase's constituents are FIRST .. FIRST + N - 1 (GSLBT2:
// IOFF ..). The lists are read forward from cursors the caller owns, which
// are left after what was read; the values are those the evaluators wrote
// at the temperature. Arguments the callers pass only as dimensions (or not
// read) are unnamed. None of these routines fails or reports.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

/// Excess sums of a substitutional solution, newer layout (the record
/// readers' list). LIST from POS_LIST: binary records (i, j, m) ended by two
/// integers whose first is 0; for N >= 3 a ternary flag and, when it is not 0,
/// records (i, j, k, kind) ended by three integers whose first is 0; for N >=
/// 4 a quaternary flag and, when it is not 0, records (i, j, k, l, flag) ended
/// by four integers whose first is 0. Species numbers count within the phase.
/// VALUES from POS_VALUES, STRIDE apart (2 for stored/working pairs, the
/// cursor at a working slot): m values L0 .. L(m-1) per binary; per ternary
/// of kind 1 or 3 one value L (L xi xj xk), of any other non-zero kind three
/// (Li, Lj, Lk of xi xj xk (Lm (xm + (1 - xi - xj - xk)/3))); one per
/// quaternary (L xi xj xk xl). Adds the molar excess to G_SUM and its partial
/// contributions (dQ/dxk - sum over l of xl dQ/dxl) to PARTIALS.
void GSLBT4(int NSPEC_PHASE, int FIRST_SPECIES, DataPool<const double> FRACTIONS, int DIMENSION_1, int DIMENSION_2,
            int DIMENSION_3, int& POS_LIST, int& POS_VALUES, int STRIDE, DataPool<const std::int32_t> LIST,
            DataPool<const double> VALUES, double& G_SUM, DataPool<double> PARTIALS);

/// Reference term and excess of a substitutional solution: G_SUM := sum of
/// x(i) g(i) over the phase's unary values g at VALUES(POS_VALUES) (J/mol),
/// PARTIALS(i) := g(i) - G_SUM; POS_VALUES advances by NSPEC_PHASE; then
/// GSLBT4 with stride 1 on the same cursors.
void GSOL4(int NSPEC_PHASE, int FIRST_SPECIES, DataPool<const double> FRACTIONS, int DIMENSION_1, int DIMENSION_2,
           int DIMENSION_3, int& POS_LIST, int& POS_VALUES, DataPool<const std::int32_t> LIST,
           DataPool<const double> VALUES, double& G_SUM, DataPool<double> PARTIALS);

/// GSOL4 on raw vectors (newer_solution_sums): models/newer_solution_sums.h.

/// Binary and ternary excess sums of N constituents mixing on one site,
/// older layout. CODES: per pair i < j ((1,2), (1,3) .. (N-1,N)) the number m
/// of coefficients (0 none); then the ternary code t (0 none; 1 one value per
/// triple, 2 three; 3 and 4 the same for listed triples). COUNTS: with
/// COUNT_TEST not 0 one presence entry before each term (0: no values); for t
/// = 3, 4 the number of listed triples and each triple's numbers. Adds
/// (sum over pairs (x_i w_j + w_i x_j) S_ij / 2 + sum over triples of the
/// triple's value times (w_i x_j x_k + x_i w_j x_k + x_i x_j w_k) / 3) / RT
/// to G; turns P(FIRST .. FIRST + N - 1), which may hold values on entry, into
/// (P + the partial excess quantity) / RT. N = 1 reads and changes nothing.
void GSOLBT(double R, double T, int COUNT_TEST, int N, int FIRST, int NOT_READ_6, DataPool<const double> W,
            DataPool<const double> X, int NOT_READ_9, int NOT_READ_10, int NOT_READ_11, int& POS_CODES,
            int& POS_COUNTS, int& POS_VALUES, DataPool<const std::int32_t> CODES,
            DataPool<const std::int32_t> COUNTS, DataPool<const double> VALUES, double& G, DataPool<double> P);

/// Reference term of a simple solution of the older layout, then its excess
/// (GSOLBT with the same arguments): PARTIALS(i) := g(i) (the unary values at
/// POS_VALUES), G_SUM := sum of WEIGHTS(i) g(i) / (R T); POS_VALUES and, with
/// COUNT_MODE 1, POS_AUX advance by NSPEC_PHASE. The phase's PARTIALS leave
/// divided by R T, also for a phase of one species. STATUS is left as it is.
void GSOL(double R, double T, int COUNT_MODE, int NSPEC_PHASE, int FIRST_SPECIES, int DIMENSION_6,
          DataPool<const double> WEIGHTS, DataPool<const double> FRACTIONS, int DIMENSION_9, int DIMENSION_10,
          int DIMENSION_11, int& POS_LIST, int& POS_AUX, int& POS_VALUES, DataPool<const std::int32_t> LIST1,
          DataPool<const std::int32_t> LIST2, DataPool<const double> VALUES, double& G_SUM,
          DataPool<double> PARTIALS, int& STATUS);

/// Binary and ternary excess sums of one sublattice (or one simple solution)
/// of the older fixed-sublattice layout: CODES per pair one code c (c values
/// L0 .. L(c-1)); for N >= 3 a ternary code (0 none; 1 one value per triple,
/// 2 three; 3, 4 the same for listed triples, headers (I, J, K) ended by one
/// whose first number is 0); with COUNT_TEST not 0 a presence word before
/// every visited triple. Constituents IOFF .. IOFF + N - 1 of W (weights) and
/// Y (fractions). Adds (Q / 2 + U / 3) / (A B) to GSUM (Q, U the weighted
/// binary and ternary sums) and turns DG(IOFF ..) into (DG + the partial
/// excess quantity) / (A B).
void GSLBT2(double A, double B, int COUNT_TEST, int N, int IOFF, int NOT_READ_6, DataPool<const double> W,
            DataPool<const double> Y, int SIZE_9, int SIZE_10, int& POS_CODES, int& POS_VALUES,
            DataPool<const std::int32_t> CODES, DataPool<const double> VALUES, double& GSUM, DataPool<double> DG);

}  // namespace kv
