// The cell model of a two-component slag as a self-contained evaluator: a
// parameter set is read from an open unit, and the mixing Gibbs energy of a
// composition follows from the equilibrium of its cells, found by Newton
// iteration on the cell mass balances. Nothing in the system calls it; the
// slag phases of model 6 are evaluated by their own model routine.
#pragma once

#include "frame/arrays.h"

namespace kv {

/// J/(mol K): the gas constant of the cell model, in single precision.
constexpr double IRSID_GAS_CONSTANT = 8.314510345458984;
/// The largest number of components the cell arrays hold.
constexpr int IRSID_MAX_COMPONENTS = 6;

struct IRSID_PARAMETERS {
    static constexpr int MAX_SETS = 10;
    /// Cell formation energy W = W1 + W2 T + W3 x + W4 x^2 (J/mol, x the
    /// first mole fraction) and interaction energy E, by set and coefficient.
    Array2<double, MAX_SETS, 4> W{};
    Array2<double, MAX_SETS, 4> E{};
    /// Per set and component: the factor u and the weight v (the file gives
    /// components 1 and 2).
    Array2<double, MAX_SETS, IRSID_MAX_COMPONENTS> U{};
    Array2<double, MAX_SETS, IRSID_MAX_COMPONENTS> V{};
};
IRSID_PARAMETERS& irsid_parameters();

/// Statuses of RIRSID.
constexpr int IRSID_READ = 0;
constexpr int IRSID_BAD_SET = 1;
constexpr int IRSID_READ_FAILED = 2;

/// Reads parameter set K (1..10) from the open unit UNIT: four list-directed
/// records W1..W4; E1..E4; u1 v1; u2 v2; then W and E times FACTOR. A set
/// that cannot be read is left as it was.
int RIRSID(int unit, int k, double factor);

/// The mixing Gibbs energy G (J/mol) of (X, 1 - X) at T (K) with set K: 0
/// for X at or beyond 0 or 1, otherwise GMIX of the two components.
void GIRSID(double x, double t, int k, double& g);

/// The mixing Gibbs energy G of N components (2..6) of mole fractions X with
/// set K of W, E and U, weights V (N values) and RT (J/mol): the cell
/// equilibrium solved by SOLVE, then the configurational and cell energies.
/// N outside 2..6 gives G = 0.
void GMIX(int k, const Array2<double, IRSID_PARAMETERS::MAX_SETS, 4>& w,
          const Array2<double, IRSID_PARAMETERS::MAX_SETS, 4>& e, const double* x,
          const Array2<double, IRSID_PARAMETERS::MAX_SETS, IRSID_MAX_COMPONENTS>& u, const double* v, double rt, int n,
          double& g);

/// Newton iteration on the cell mass balances x(i) v(i) = sum_s M(s,i)
/// y(s) y(i) for Y (N values, in/out) with the cell matrix M (6 by 6).
/// It stops when the largest step is below 5e-14 or after 50 steps; a
/// singular matrix (or 50 steps) writes "SINGULAR MATRIX OR NO CONVERGENCE"
/// with the step number and the current Y on the screen. A step the linear
/// solve did not give is never applied.
void SOLVE(int k, double* y, const Array2<double, IRSID_MAX_COMPONENTS, IRSID_MAX_COMPONENTS>& m, const double* v,
           const double* x, int n);

}  // namespace kv
