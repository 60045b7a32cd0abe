// Properties of liquid water at the temperature and pressure of the
// calculation that the aqueous Pitzer models (14, 19, 22) need: the specific
// volume (the compressed-liquid volume equation of the 1967 industrial
// formulation of water properties, subregion 1), the relative permittivity
// (Bradley and Pitzer, 1979, with the pressure in bar) and from both the
// Debye-Hueckel osmotic slope A_phi = 44290.7596 / sqrt(v (eps T)^3) on the
// molality scale; the temperature derivative of that permittivity and the
// permittivity of Uematsu and Franck. Nothing here keeps state.
#pragma once

namespace kv {

/// Warning recorded when the volume equation's root argument is negative
/// (the temperature too high for the pressure; from about 597.5 K at 101325 Pa).
constexpr int WATER_VOLUME_WARNING_CODE = 104;

/// m3/kg: the specific volume of liquid water at T (K) and P (Pa). A negative
/// root argument writes "*** ERROR *** T IS TOO LARGE FOR GIVEN P" on the
/// screen, records it as warning 104 and takes the root as 0 (a finite value).
double SPVH2O(const double& T, const double& P);

/// m3/(kg K): the temperature derivative of SPVH2O at constant pressure, term
/// by term. A negative root argument gives SPVH2O's screen line and warning
/// and is taken as 1e-30, so the result stays finite.
double DSPVDT(const double& T, const double& P);

/// The relative permittivity of water at T (K) and P (Pa). The form has a
/// pole at 182.89 K: at or below it, or where the pressure term's logarithm
/// is undefined, the result is NaN, never a meaningless finite value.
double ERBRPI(const double& T, const double& P);

/// 1/K: the temperature derivative of ERBRPI at T (K) and P (Pa); NaN where
/// ERBRPI is.
double DERDT(const double& T, const double& P);

/// The relative permittivity of water at T (K) and P (Pa) by the form of
/// Uematsu and Franck (1980), from the density that SPVH2O gives.
double ERUEFR(const double& T, const double& P);

/// kg^(1/2) mol^(-1/2): the Debye-Hueckel osmotic slope at T (K) and P (Pa);
/// NaN where ERBRPI is (the callers test it).
double DEBYE_HUCKEL_APHI(const double& T, const double& P);

}  // namespace kv
