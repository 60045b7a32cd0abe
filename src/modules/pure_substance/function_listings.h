// Listings of the Gibbs-energy functions of the pure-substance data set as
// readable text: each range's terms as signed numbers followed by the name
// of their power of T (T ln(T), E-3 T2, ...), the range's bounds and the
// entry's magnetic values; either as stored (LISTST) or as the difference
// to a reference entry over the intervals where both are defined (LISTDF).
// A line written to the screen unit begins with one blank; the same line
// written to a file does not. Lines are written without trailing blanks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

/// The shortest fixed-point text of X with at most ND decimals (0..9):
/// written in the field of KV_FMTFD (a single 0 before the point below 1),
/// trailing zeros and a bare point dropped (298.15 with 2 gives "298.15",
/// 1000 with 3 "1000", 0.5 "0.5", 0 "0", -24.1 with 7 "-24.1"). A value of
/// 1E10 or more is written in a field as wide as it needs.
std::string NUMPL(double X, int ND);

/// One term of a function: coefficient (J/mol) and power of T (100: T ln T).
struct UnaryTerm {
    double coefficient = 0.0;
    float power = 0.0f;
};

/// The text lines of one range's TERMS (at most five in practice; LINES
/// is emptied first): term 1 always, later terms of coefficient 0 left
/// out; a constant is written as its number, every other term as a blank,
/// "+ " or "-", the number (its minus turned into a blank) and the name of
/// its power; a term that does not fit the line starts the next one
/// without the blank. A power that has no name writes " ERROR - POWER "
/// and the power on SCREEN_UNIT and is left out. Returns the line count.
int LSTST1(const std::vector<UnaryTerm>& TERMS, std::vector<std::string>& LINES);

/// The range line: 20 dots, a blank, then "LOW < T < HIGH" (NUMPL, 2 decimals).
std::string range_line(double LOW, double HIGH);

/// Lists every entry of PURE_SUBSTANCE_DATA on UNIT: an empty line, its
/// name, an empty line, per range its term lines and range line, the
/// magnetic line (" Tc = ... Beta = ... Pmag = ...") for extra codes 1 and
/// 3; one empty line after the last entry.
void LISTST(int UNIT);

/// Code of the line of an entry whose difference to the reference entry
/// needs more than 12 intervals or more than 8 terms in one of them.
constexpr int UNARY_DIFFERENCE_TOO_LARGE = 5023;

/// Lists on UNIT every entry's function minus that of entry REFERENCE
/// (1..UNA_COUNT), after the heading "Data relative to <name>": per entry
/// its name lines; for REFERENCE itself a line of one blank; for the others
/// each interval from REFERENCE's lowest temperature upwards on which both
/// have a range (split at every bound of either, up to the first gap) with
/// its term lines and range line, then the entry's magnetic line. Terms of
/// the same power are subtracted (a difference of 0 left out), terms of one
/// side alone are taken with their sign. An entry whose difference needs
/// more than 12 intervals or 8 terms gets its name and the message line of
/// 5023 instead. No empty line at the end.
void LISTDF(int REFERENCE, int UNIT);

}  // namespace kv
