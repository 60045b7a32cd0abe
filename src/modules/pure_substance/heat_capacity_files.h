// Heat-capacity files (".cp") of the pure-substance module: H298, S298 and
// up to ten heat-capacity ranges Cp = a + b T + c T^2 + d / T^2, each with
// its upper temperature and the enthalpy of the transition there. CPEXTR
// turns them into Gibbs-energy ranges and writes them as a pure-substance
// data file "dump.una" (the layout UNINP reads): with a melting transition
// as the two entries SOLID and LIQUID, each bridged into the other's region
// by a heat capacity fitted to join its neighbours smoothly; without one
// (GHFCPP) as the single entry "PHASE ".
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "frame/fixed_text.h"

namespace kv {

/// The file the extraction writes and the module then reads.
constexpr std::string_view DUMP_FILE_NAME = "dump.una";
/// Heat-capacity ranges of a file, and of each of the two entries.
constexpr int MAX_CP_FILE_RANGES = 10;
/// Default limits of the bridges [K]: the lower one, and the distance of the upper one below T(N).
constexpr double DEFAULT_BRIDGE_LOW = 300.0;
constexpr double DEFAULT_BRIDGE_GAP = 1.0;

/// The ranges of a heat-capacity file: per range a, b, c, d, the upper
/// temperature T [K] and the transition enthalpy DH [J/mol] at T.
struct HEAT_CAPACITY_DATA {
    FText<10> NAME;
    double H298 = 0.0;
    double S298 = 0.0;
    std::int32_t COUNT = 0;
    std::array<std::array<double, 4>, MAX_CP_FILE_RANGES> CP{};
    std::array<double, MAX_CP_FILE_RANGES> T{};
    std::array<double, MAX_CP_FILE_RANGES> DH{};
};

/// Reads the heat-capacity file on UNIT (a title, the name in columns 2
/// to 11 of record 2, a text, then free-form: a real, H298, S298, N; a
/// heading; N records a b c d T DH) and closes it, on every path. The melting
/// temperature Tm is the last T with a transition enthalpy; without one
/// GHFCPP writes the data. Otherwise the bridges run from LOWER (default
/// 300 K) to Tm for the liquid and from Tm to UPPER (default T(N) - 1 K)
/// for the solid; a default is stored into its argument when its switch
/// (LOWER_GIVEN, UPPER_GIVEN) is 0. SOLID holds the ranges up to Tm, its
/// bridge and the ranges above UPPER (the first from UPPER on), starting
/// from H298 and S298 with H and S continuous throughout; LIQUID the ranges
/// below LOWER, the range holding LOWER ended there, its bridge and the
/// ranges above Tm, its H and S at Tm those of SOLID plus the melting
/// enthalpy and that over Tm, continuous elsewhere. Both go to "dump.una".
/// ERROR_CODE 5016 (nothing is written, an earlier "dump.una" stays as it
/// was) when a read fails or the file ends inside a record, N is not 1 to
/// 10, the temperatures do not rise from 298.15 K, the limits are not in
/// the order 298.15 < LOWER < Tm < UPPER < T(N), an entry would need more
/// than 10 ranges, or "dump.una" cannot be written.
void CPEXTR(int UNIT, std::int32_t LOWER_GIVEN, double& LOWER, std::int32_t UPPER_GIVEN, double& UPPER);

/// Writes DATA into "dump.una" as the one entry "PHASE ": its ranges, the
/// first from 298.15 K, H and S continuous with each transition enthalpy
/// added at its temperature. ERROR_CODE 5016 when the file cannot be written.
void GHFCPP(const HEAT_CAPACITY_DATA& DATA);

}  // namespace kv
