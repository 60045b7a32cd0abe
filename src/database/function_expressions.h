// Temperature functions of the exchange syntax of text databases: reading the
// expression of one temperature range into terms (KV_FUNDEC checks it,
// FUNCTIONDECODE2 also expands references to functions decoded earlier),
// writing one range as expression lines (KV_LISTST with its number texts
// KV_NUMPL, KV_FMTFD and KV_BLINE), and Gibbs-energy terms from heat
// capacities (KV_CPTOG1).
//
// A term is a coefficient and a power code: n for T**n (0 the constant, 1
// the term in T), 100 for T*LN(T), 101 for T**(0.5). While an expression is
// read, -99 marks a reference to another function and -98 a coefficient that
// is not a number; neither is ever part of a decoded function.
//
// Decoded functions are kept in memory (DECODED_FUNCTIONS), never in files
// named after them: a function name read from a file must not name a file.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

namespace kv {

/// Power codes of a term.
constexpr int POWER_CONSTANT = 0;
constexpr int POWER_T = 1;
constexpr int POWER_T_LN_T = 100;
constexpr int POWER_SQRT_T = 101;
constexpr int POWER_REFERENCE = -99;
constexpr int POWER_INVALID_NUMBER = -98;

/// Capacities of one decoded statement: ranges, terms per range.
constexpr int MAX_FUNCTION_RANGES = 20;
constexpr int MAX_RANGE_TERMS = 20;
/// Length of an expression text, of a term and of the part of a term that is read.
constexpr int EXPRESSION_WIDTH = 500;
constexpr int TERM_WIDTH = 50;
constexpr int TERM_READ_WIDTH = 30;
/// Function names are told apart by this many characters in the checker's table.
constexpr int FUNCTION_NAME_WIDTH = 16;

/// Status of KV_FUNDEC.
constexpr int FUNDEC_OK = 0;
constexpr int FUNDEC_UNKNOWN_NAMES = 2;  // read; the message lists the unknown names
constexpr int FUNDEC_NOT_READ = 3;       // not read; the message says why

/// ERROR_CODE left by FUNCTIONDECODE2: a referenced function has not been
/// decoded (the expansion stops there).
constexpr int FUNCTION_NOT_DECODED = 3601;
/// ERROR_CODE left by FUNCTIONDECODE2: the merged ranges or terms would pass
/// MAX_FUNCTION_RANGES or MAX_RANGE_TERMS (the expansion stops there).
constexpr int FUNCTION_TABLES_FULL = 3602;

/// Coefficients and power codes of decoded ranges: (range, term), 1-based.
using RangeCoefficients = Array2<double, MAX_FUNCTION_RANGES, MAX_RANGE_TERMS>;
using RangePowers = Array2<std::int32_t, MAX_FUNCTION_RANGES, MAX_RANGE_TERMS>;
/// Limits counted from 0: [0] the lower limit of range 1, [r] the upper limit of range r [K].
using RangeLimits = std::array<double, MAX_FUNCTION_RANGES + 1>;

/// The range tables of one decoded statement.
struct RANGE_TABLES {
    std::int32_t RANGE_COUNT = 0;
    Array1<std::int32_t, MAX_FUNCTION_RANGES> TERM_COUNT{};
    RangeCoefficients COEFFICIENT{};
    RangePowers POWER{};
    RangeLimits LIMIT{};
};

/// The functions decoded by the tdb to load file conversion, by name. They
/// live for one conversion: KV_FUNDEC1 empties the store at its start and end.
struct DECODED_FUNCTIONS {
    std::vector<FText<80>> NAME;
    std::vector<RANGE_TABLES> TABLES;
    /// Position in NAME of each name without trailing blanks.
    std::unordered_map<std::string, std::size_t> INDEX;
};
DECODED_FUNCTIONS& decoded_functions();

/// Keeps TABLES as the decoded form of function NAME (a second definition
/// replaces the first).
void store_decoded_function(std::string_view NAME, const RANGE_TABLES& TABLES);
/// The decoded form of function NAME (compared without trailing blanks); null when none.
const RANGE_TABLES* find_decoded_function(std::string_view NAME);
void clear_decoded_functions();

/// Reads the expression of one temperature range and checks it.
/// NAME_COUNT, NAMES: the known function names (entries 1..NAME_COUNT of NAMES).
/// EXPRESSION: the text up to and with its ";" (first 500 characters read; a
///   text without ";" has no terms). Blanks do not count.
/// RANGE_COUNT (out): 1. TERM_COUNT (out): the terms read, references included.
/// COEFFICIENT, POWER (out): term t at (1, t); references have POWER_REFERENCE.
/// LIMIT (out): [0] LOWER, [1] UPPER.
/// MESSAGE (out), STATUS (out): FUNDEC_OK and blanks; FUNDEC_NOT_READ with
///   "Invalid number - possibly too many characters" (a coefficient before "*"
///   or the power after "T**" that does not read), "Power used twice within
///   expression" or "Too many terms within expression" (more than 20);
///   FUNDEC_UNKNOWN_NAMES with each referenced name that is not among the
///   known names followed by ", ". A name matches only in its first 16
///   characters; a longer name never matches. One trailing "#" is dropped.
/// ERROR_CODE is left as the number readers leave it.
void KV_FUNDEC(int NAME_COUNT, std::span<const FText<FUNCTION_NAME_WIDTH>> NAMES, std::string_view EXPRESSION,
               std::int32_t& RANGE_COUNT, std::int32_t& TERM_COUNT,
               Array2<float, MAX_FUNCTION_RANGES, MAX_RANGE_TERMS>& COEFFICIENT, RangePowers& POWER,
               std::array<float, MAX_FUNCTION_RANGES + 1>& LIMIT, float LOWER, float UPPER, FText<80>& MESSAGE,
               std::int32_t& STATUS);

/// Reads one term (its first 30 characters, blanks already dropped): a
/// number (power 0); a number, "*" and T, T*LOG(T), T*LN(T), T**(0.5) or T**n
/// (n bare or in parentheses, rounded to a whole number; an unreadable n
/// gives power 0 with 2602 in ERROR_CODE); a number, "*" and a function name;
/// or a function name with its sign. A reference has POWER_REFERENCE and NAME
/// (20 characters, one trailing "#" dropped); a coefficient before "*" that
/// does not read gives POWER_INVALID_NUMBER (2602 left in ERROR_CODE).
void KV_PARDEC1(std::string_view TERM, double& COEFFICIENT, std::int32_t& POWER, FText<20>& NAME);

/// Decodes the expression of one temperature range from LOWER to UPPER [K]
/// and expands every reference to a function of DECODED_FUNCTIONS: the
/// function's terms times the reference's coefficient are added range by
/// range, splitting the range where the function changes its expression.
/// The result covers only the part where the expression and every function
/// it names are defined (it may hold no range). Terms with an unreadable
/// coefficient are left out (2602 in ERROR_CODE). A reference to a function
/// that is not in the store stops the expansion (FUNCTION_NOT_DECODED), and
/// so does a result beyond the capacities (FUNCTION_TABLES_FULL); the result
/// then holds what was merged before.
void FUNCTIONDECODE2(std::string_view EXPRESSION, std::int32_t& RANGE_COUNT,
                     Array1<std::int32_t, MAX_FUNCTION_RANGES>& TERM_COUNT, RangeCoefficients& COEFFICIENT,
                     RangePowers& POWER, RangeLimits& LIMIT, double LOWER, double UPPER);

/// Fixed-point format of X with D decimals (0..9): FORMAT "(Fw.d)" and its
/// width W = integer digits (1..11) + 1 for a minus sign + D + 1.
void KV_FMTFD(double X, int D, FText<10>& FORMAT, std::int32_t& W);

/// X in fixed notation with D decimals (0..9) in the field of KV_FMTFD,
/// widened as far as the value needs (a rounding that carries into a further
/// integer digit, 1E10 and beyond): never cut. Leading blanks, trailing
/// zeros after the point and a bare trailing point are dropped; 0 and -0.0
/// give "0", a negative value that rounds to zero "-0".
std::string KV_SHORT_FIXED(double X, int D);

/// Short fixed-point text of X with D decimals: trailing zeros and a bare
/// trailing point removed (12.500000 gives 12.5, 74092. gives 74092). From
/// 1E8 on: X / 1E8 with min(D + 8, 9) decimals followed by "E8"; from 1E16
/// on the exponent form. W (out) is the length used; TEXT is blank after it.
void KV_NUMPL(double X, int D, FText<20>& TEXT, std::int32_t& W);

/// Blanks TEXT and sets its used length to 0.
template <std::size_t N>
void KV_BLINE(FText<N>& TEXT, std::int32_t& LENGTH) {
    TEXT.blank();
    LENGTH = 0;
}

/// Writes one temperature range on UNIT as expression lines of the exchange
/// syntax: HEAD (80 characters; a statement's beginning for its first range,
/// blanks for the following ones), the NT terms C(k) of power codes P(k)
/// (1-based pointers to C(1), P(1)), ";", the first 8 characters of the short
/// text of UPPER and " Y" (LAST 0) or " N !" (otherwise). A line beginning
/// "P" is written as it stands, other lines after one blank; lines stop
/// before column 80. Coefficients are written in the scaled forms of the
/// exchange syntax (1.2345E-3*T**2), with more digits where those lose part
/// of the value, so that every coefficient reads back as the same number. A
/// power code without a written form gives the line "ERROR - POWER " and the
/// code; that term is left out.
void KV_LISTST(int UNIT, std::string_view HEAD, int NT, const double* C, const std::int32_t* P, double UPPER,
               int LAST);

/// Gibbs-energy terms of NR heat-capacity ranges (at most 10): H298 [J/mol],
/// S298 [J/(mol K)], CP(1..4, r) of Cp = a + bT + cT^2 + d/T^2, upper
/// temperatures TR(r) and transition enthalpies DH(r) [J/mol]. Out per range:
/// the NT(r) non-zero coefficients G(r, t) of power codes P(r, t) in the order
/// 0, 1, 100, 2, 3, -1, and the limits TLO(r), THI(r) (298.15 K for TLO(1)).
void KV_CPTOG1(double H298, double S298, int NR, const Array2<double, 4, 10>& CP, const Array1<double, 10>& TR,
               const Array1<double, 10>& DH, Array1<std::int32_t, 10>& NT, Array2<double, 10, 6>& G,
               Array2<std::int32_t, 10, 6>& P, Array1<double, 10>& TLO, Array1<double, 10>& THI);

}  // namespace kv
