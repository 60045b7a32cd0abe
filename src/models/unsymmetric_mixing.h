// The higher-order electrostatic mixing term of two ions of the same sign and
// different charge in the Pitzer-type aqueous models (Pitzer 1975; the
// Chebyshev approximation of J(x) and J'(x) after Harvie):
//   E-theta  = zi zj (J(xij) - (J(xii) + J(xjj)) / 2) / (4 I),
//   E-theta' = zi zj (xij J'(xij) - (xii J'(xii) + xjj J'(xjj)) / 2) / (8 I^2) - E-theta / I,
// xmn = zm zn 6 A sqrt(I), with J(x) = x/4 - 1 + (1/x) int_0^inf (1 - exp(-(x/y) e^-y)) y^2 dy
// in its subtracted form. Defined for ions of the same sign (zi zj > 0).
#pragma once

namespace kv {

/// The function J(x) and its derivative J'(x) of the series, for x >= 0.
struct UnsymmetricJ {
    double j = 0.0;
    double dj = 0.0;
};
UnsymmetricJ CHEBAP(double X);

/// E-theta and E-theta' (both overwritten) at the ionic strength I (mol/kg)
/// for the charges ZI, ZJ and the Debye-Hueckel parameter A (A_phi of the
/// osmotic coefficient). Both are 0 below I = 1e-17.
void UNIPIT(double I, double ZI, double ZJ, double A, double& ETHETA, double& ETHETA_PRIME);

}  // namespace kv
