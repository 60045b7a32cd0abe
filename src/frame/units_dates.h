// The user's units and their conversions, today's date, day counts, time
// stamps and a timed pause, and four small numeric helpers: interval search,
// heat capacity to Gibbs energy coefficients, the kind of a plot-text markup
// segment and the component that varies most along a composition path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "frame/fixed_text.h"

namespace kv {

/// The unit codes in force; set by the modules' unit commands and graph files.
struct UNIT_SETTINGS {
    /// 1 J, 2 cal, 3 R (energies divided by the gas constant).
    std::int32_t ENERGY_UNIT = 1;
    /// 1 K, 2 degrees Celsius, 3 Rankine, 4 Fahrenheit.
    std::int32_t TEMPERATURE_UNIT = 1;
    /// 1 Pa, 2 bar, 3 atm, 4 mmHg, 5 psi, 6 psig (relative to 101325 Pa).
    std::int32_t PRESSURE_UNIT = 3;
    /// Read by the listings and graphs.
    std::int32_t AMOUNT_UNIT = 1;
};

/// The one process-wide set of unit codes.
UNIT_SETTINGS& unit_settings();

/// Temperature T [K] in the user's unit (UNIT_SETTINGS.TEMPERATURE_UNIT);
/// unknown codes give T unchanged.
double USRT_DBLE(double t);
/// Pressure P [Pa] in the user's unit (UNIT_SETTINGS.PRESSURE_UNIT);
/// unknown codes give P unchanged.
double USRP_DBLE(double p);
/// Single-precision twins of USRT_DBLE and USRP_DBLE; unknown codes give 0.
float USRT(float t);
float USRP(float p);
/// Temperature T in the user's unit back to K; unknown codes give 0.
float CTRT(float t);
/// Pressure P in the user's unit (UNIT_SETTINGS.PRESSURE_UNIT) back to Pa:
/// bar x 100000, atm x 101325, mmHg x 133.32237, psi x 6894.7334, psig
/// x 6894.7334 + 101325; unknown codes give 0.
float CTRP(float p);

/// LETTER (in/out) := the symbol of UNIT_SETTINGS.TEMPERATURE_UNIT: "K" (1),
/// "C" (2), "R" (3: the 1.8 T of USRT), "F" (4: 1.8 T - 459.67); any other
/// code leaves LETTER as the caller passed it.
void USER_TEMPERATURE_CHAR(char& LETTER);

/// Today's local date as "dd-MON-yyyy" (07-MAR-2024).
FText<11> OSDAT_EX();

/// The local clock time now as "hh:mm:ss".
FText<8> TIME_STRING();
/// TEXT (out) receives TIME_STRING().
void OSTIM(FText<8>& TEXT);

/// "hh:mm:ss" + one blank + OSDAT_EX(), the local time now (20 characters).
FText<20> datime_ex_text();
/// The same stamp assigned to TEXT (out), cut or blank-padded to its width.
template <std::size_t N>
void DATIME_EX(FText<N>& text) { text = datime_ex_text(); }

/// Day count of a date of the proleptic Gregorian calendar (years start on
/// 1 March); consecutive dates give consecutive numbers, so only the
/// difference of two counts has a meaning.
std::int32_t DAY_NUMBER(std::int32_t day, std::int32_t month, std::int32_t year);

/// Today's local day of the month, month (1..12) and four-digit year.
void DATE_VALUES(std::int32_t& day, std::int32_t& month, std::int32_t& year);

/// The two-second ticks since midnight at the start of 1 January 2010, local
/// time, in base 36 (CONVERT_TO_BASE) in 8 characters; blank before 00:00:02
/// of that day. The seconds are counted in 64 bits.
FText<8> TIME_STAMP_SHORT();

/// "hh:mm dd/mm/yyyy", the local time and date now (16 characters).
FText<16> tdate_ex_text();
/// The same stamp assigned to TEXT (out) of at least 16 characters.
template <std::size_t N>
void TDATE_EX(FText<N>& text) {
    static_assert(N >= 16, "TDATE_EX needs 16 characters");
    text = tdate_ex_text();
}

/// Returns once SECONDS have passed on the monotonic clock; at once for 0
/// or less.
void PAUSE_PROGRAM(float seconds);

/// Interval of the ascending table T(1..N) that holds X: I (in/out) becomes
/// 0 when N = 0 or X < T(1), N when X >= T(N), else the I with
/// T(I) <= X < T(I+1). The I passed in (the previous result) starts the
/// search, which hunts from it and then bisects. T points at T(1); UNUSED is
/// not read.
void INTVL(std::int32_t n, const double* t, std::int32_t unused, double x, std::int32_t& i);

/// Bisection in the ascending table T(1..N) (T points at T(1)): J (out)
/// becomes the b of b = 1, c = N, halving while c - b >= 2 (c := e when
/// T(e) > X, else b := e, e = (b + c) / 2). For T(1) <= X < T(N) it is the
/// J with T(J) <= X < T(J+1).
void BNSCH(std::int32_t n, const double* t, double x, std::int32_t& j);

/// Gibbs energy coefficients G = A + B T + C T lnT + D T^2 + E T^3 + F/T of
/// N temperature ranges from heat capacities Cp = a + b T + c T^2 + d/T^2.
/// H298 [J/mol] and S298 [J/(mol K)] fix the first range at 298.15 K; range
/// k+1 continues H and S of range k at its upper temperature TUPPER(k) [K],
/// plus the transition enthalpy DH(k) [J/mol] and its entropy DH(k)/TUPPER(k).
/// CP: 4 coefficients per range (a,b,c,d of range k at CP[4(k-1)..]);
/// TUPPER, DH: N-1 used; G (out): 6 per range (A..F at G[6(k-1)..]).
void KV_CPCONV(double h298, double s298, std::int32_t n, const double* cp, const double* tupper,
               const double* dh, double* g);

/// Kind of the markup segment that the character after "|" opens:
/// 3 for "5" (superscript), 2 for "7" (subscript), 4 for "G", 1 otherwise.
std::int32_t GET_SEG_TYPE(char c);

/// The index i in 1..N where Y(i) - X(i) is largest; the first of equal
/// differences wins, and N <= 1 gives 1. X and Y hold X(1) and Y(1) first;
/// only the entries both hold are compared.
std::int32_t LARGEST_VARYING_COMPONENT(std::span<const double> x, std::span<const double> y, std::int32_t n);

}  // namespace kv
