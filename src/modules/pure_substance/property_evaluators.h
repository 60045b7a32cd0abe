// Thermodynamic functions of one entry of the pure-substance data set at a
// temperature T (K) and pressure P (Pa): G and H (J/mol), S and Cp
// (J/(mol K)), and for entries with pressure terms the molar volume V
// (m3/mol), compressibility kappa (1/Pa) and expansivity alpha (1/K).
//
// G is the range's polynomial (terms c T^p, c T ln T for the power 100),
// plus the pressure term (the integral of V dP from 0 to P of the Murnaghan
// form V(T,P) = V(T) X^(-1/nM), X = 1 + nM kappa(T) P, V(T) = V0 exp(A(T)),
// A(T) = a0 T + a1 T^2/2 + a2 T^3/3 + a3/T, kappa(T) = K0 + K1 T + K2 T^2;
// the linear form V(T) P where kappa (nM - 1) is not positive), plus the
// magnetic term of Inden, Hillert and Jarl, R T ln(beta + 1) g(T/Tc). H, S
// and Cp are G - T dG/dT, -dG/dT and -T d2G/dT2 of the same function, so
// the pressure forms of all four switch together.
//
// The evaluators are pure functions of the data set and their arguments:
// they keep nothing, write nothing and never fail. They read UNA_NTERM,
// UNA_COEF, UNA_POWER, UNA_EXTRA_CODE, UNA_TC, UNA_BETA, UNA_PMAG and
// UNA_PTERM of entry N (1..MAX_UNARY_ENTRIES); range R (1..MAX_UNARY_RANGES)
// is the caller's choice (T is not checked against it).
#pragma once

#include "modules/pure_substance/pure_substance_data.h"

namespace kv {

/// Gibbs energy of range R of entry N, J/mol.
double GIBBS(const PURE_SUBSTANCE_DATA& D, int R, int N, double T, double P);
/// Enthalpy, J/mol.
double ENTH(const PURE_SUBSTANCE_DATA& D, int R, int N, double T, double P);
/// Entropy, J/(mol K).
double ENTRO(const PURE_SUBSTANCE_DATA& D, int R, int N, double T, double P);
/// Heat capacity at constant pressure, J/(mol K).
double CP(const PURE_SUBSTANCE_DATA& D, int R, int N, double T, double P);

/// Molar volume V(T) X^(-1/nM) (V(T) when kappa is not positive), m3/mol;
/// 0 for an entry without pressure terms.
double UNAVOL(const PURE_SUBSTANCE_DATA& D, int N, double T, double P);
/// Compressibility kappa / X, 1/Pa; 0 for an entry without pressure terms.
double UNCOMP(const PURE_SUBSTANCE_DATA& D, int N, double T, double P);
/// Expansivity (1/V) dV/dT of UNAVOL's volume: alpha - P kappa' / X (alpha
/// when kappa is not positive), 1/K; 0 for an entry without pressure terms.
double UNAEXP(const PURE_SUBSTANCE_DATA& D, int N, double T, double P);

/// G, H, S and Cp of entry N in its first range with UNA_TLOW <= T <=
/// UNA_THIGH (both bounds inclusive, so the lower range at a shared bound).
/// RANGE (out): that range, or UNA_NRANGE(N) + 1 when none holds T; then
/// G, H, S and CPV are left as they were.
void CALTH(const PURE_SUBSTANCE_DATA& D, int& RANGE, int N, double T, double P, double& G, double& H, double& S,
           double& CPV);

}  // namespace kv
