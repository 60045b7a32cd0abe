/*
 * Finds a relative atomic mass by a linear scan over two parallel constant tables, a packed string
 * of two-character symbols and an array of masses. The slot number joins them: characters 2k and
 * 2k+1 of the string name the entry whose mass stands at k. The argument is first brought to
 * exactly two characters, so a single comparison serves one-letter and two-letter symbols.
 */
#include "datafile/ram.h"

#include <array>
#include <cstddef>

namespace kv {

namespace {

// The electron first, then the elements of atomic numbers 1 to 103 in order;
// each symbol two characters (one-letter symbols padded with a blank).
constexpr std::string_view SYMBOLS =
    "ZyH HeLiBeB C N O F NeNaMgAlSiP S ClArK CaScTiV CrMnFeCoNiCuZnGaGeAsSeBrKrRbSrY ZrNbMoTcRuRhPdAgCdInSn"
    "SbTeI XeCsBaLaCePrNdPmSmEuGdTbDyHoErTmYbLuHfTaW ReOsIrPtAuHgTlPbBiPoAtRnFrRaAcThPaU NpPuAmCmBkCfEsFmMdNoLr";

// The order must follow SYMBOLS slot by slot: slot 26 is characters 52 and 53, "Fe", and
// MASSES[26] is 55.845.
constexpr std::array<double, 104> MASSES = {
    0.00054858026, 1.00794,   4.002602,  6.941,     9.012182,  10.811,    12.0107,   14.0067,   15.9994,
    18.9984032,    20.1797,   22.98977,  24.305,    26.981538, 28.0855,   30.973761, 32.065,    35.453,
    39.948,        39.0983,   40.078,    44.95591,  47.867,    50.9415,   51.9961,   54.938049, 55.845,
    58.9332,       58.6934,   63.546,    65.409,    69.723,    72.64,     74.9216,   78.96,     79.904,
    83.798,        85.4678,   87.62,     88.90585,  91.224,    92.90638,  95.94,     98.0,      101.07,
    102.9055,      106.42,    107.8682,  112.411,   114.818,   118.71,    121.76,    127.6,     126.90447,
    131.293,       132.90545, 137.327,   138.9055,  140.116,   140.90765, 144.24,    145.0,     150.36,
    151.964,       157.25,    158.92534, 162.5,     164.9332,  167.259,   168.93421, 173.04,    174.967,
    178.49,        180.9479,  183.84,    186.207,   190.23,    192.217,   195.078,   196.96655, 200.59,
    204.3833,      207.2,     208.9838,  209.0,     210.0,     222.0,     223.0,     226.0254,  227.0278,
    232.0381,      231.03588, 238.02891, 237.0482,  244.0,     243.0,     247.0,     247.0,     251.0,
    252.0,         257.0,     258.0,     259.0,     262.0};

// 104 masses need 208 characters, so a dropped padding blank stops the build; two swapped entries
// would not.
static_assert(SYMBOLS.size() == 2 * MASSES.size());

}  // namespace

double RAM(std::string_view SYMBOL) {
    // An empty SYMBOL leaves two blanks, which match no slot.
    char key[2] = {' ', ' '};
    for (std::size_t i = 0; i < 2 && i < SYMBOL.size(); ++i) key[i] = SYMBOL[i];
    for (std::size_t k = 0; k < MASSES.size(); ++k)
        if (SYMBOLS[2 * k] == key[0] && SYMBOLS[2 * k + 1] == key[1]) return MASSES[k];
    return -1.0;
}

}  // namespace kv
