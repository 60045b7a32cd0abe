// The current substance or reaction of the tables module and its reading:
// EQTION parses the equation text (CHEKEQ, PROCES), checks that every element
// and the charge balance (CHKBAL), balances a reaction when asked (AUTOBL,
// with the solver G100), writes the balanced reaction back as text (EQUATN)
// and parses that text again. The tdb converter reads its constituent arrays
// and dataset names through EQTION as well, so it sits here, below both.
//
// The parsed equation is EQUATION_STATE (text_parser.h); the tables module's
// names map onto it as docs/design/modules.md records.
#pragma once

#include <cstdint>
#include <string>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"

namespace kv {

/// ERROR_CODE of EQTION: a number in a formula that cannot be read or lies
/// outside 0.001..999.9.
constexpr int FORMULA_NUMBER_INVALID = 3002;
/// ERROR_CODE of EQTION: an element or the charge does not balance and no
/// balancing was asked for.
constexpr int EQUATION_NOT_BALANCED = 3004;
/// ERROR_CODE of EQTION: balancing left an element unbalanced.
constexpr int BALANCING_INCOMPLETE = 3006;

/// Balancing options (BALANCE_OPTION).
constexpr std::int32_t BALANCE_OFF = 0;
constexpr std::int32_t BALANCE_INTEGER = 1;
constexpr std::int32_t BALANCE_KEEP_CHOSEN = 2;
constexpr std::int32_t BALANCE_FRACTIONS = 3;

/// The current equation and its balancing words. The tables module resets
/// them at its entry; the database loader sets BALANCE_OPTION 0 and
/// AUTO_BALANCE_SPECIES 1, so that the texts it reads are only parsed.
struct REACTION_EQUATION {
    static constexpr int TEXT_WIDTH = 120;
    /// The substance or reaction as the user defined it (the shared equation
    /// text); EQTION replaces it by the balanced text.
    FText<TEXT_WIDTH> EQUATION_TEXT;
    /// 0 no automatic balancing; 1 integer coefficients; 2 keep the chosen
    /// substance's coefficient, the others follow as reals; 3 as 2, with
    /// coefficients that are not whole written as fractions.
    std::int32_t BALANCE_OPTION = BALANCE_FRACTIONS;
    /// The substance (1-based) whose coefficient automatic balancing keeps.
    std::int32_t AUTO_BALANCE_SPECIES = 1;
    /// The last balance check found an unbalanced element, or balancing failed.
    LOGICAL BALANCE_FAILED = KV_FALSE;
};

/// The one process-wide current equation.
REACTION_EQUATION& reaction_equation();

/// Reads EQUATION_TEXT into EQUATION_STATE: parses it, checks the balance of
/// a reaction, balances it by BALANCE_OPTION and AUTO_BALANCE_SPECIES (the
/// balanced text replaces EQUATION_TEXT and is shown after " THE BALANCED
/// EQUATION IS") and parses the new text. A text without "=" is only parsed.
/// Results: EQUATION_STATE.VALID, BALANCE_FAILED, ERROR_CODE (0 when all went
/// well; 3002, 3004, 3006, 3008/3010 from the parser, 3010 for no element or
/// substance, a label that is too long, or a balanced text that does not fit
/// 120 characters), each with its message line on SCREEN_UNIT. The failures
/// of AUTOBL leave ERROR_CODE 0 and write their own lines.
void EQTION();

/// The balance check of the parsed reaction: true when some element (the
/// charge counts as the element "Zy") is out by 0.0011 or more; the result
/// is also stored in BALANCE_FAILED. With BALANCE_OPTION 0, or a constituent
/// list, each unbalanced element writes "ELEMENT x IS UNBALANCED BY" and the
/// imbalance. A single substance is balanced.
bool CHKBAL();

/// Balances the parsed reaction: new SUBSTANCE coefficients (EQUATION_STATE
/// COEFFICIENT) from the element rows, the chosen substance keeping its
/// coefficient (options 2 and 3) or standing on the left with the smallest
/// multiplier up to 100 that makes every coefficient whole (option 1).
/// VALID false on failure, with " NO UNIQUE EQUATION EXISTS" and " THERE
/// SHOULD BE NO MORE SPECIES THAN COMPONENTS + 1", or " EQUATION CANNOT BE
/// BALANCED" (BALANCE_FAILED true).
void AUTOBL();

/// Gaussian elimination in double precision of A x = B for M unknowns
/// (1 <= M <= 19). A(q, r) holds row r, column q (column index first).
/// IFAIL (out): 0 solved, 1 singular (a pivot column without an entry of
/// magnitude above 1e-30); X is then not written.
void G100(const Array2<float, 19, 19>& A, const Array1<float, 19>& B, Array1<float, 19>& X, std::int32_t& IFAIL,
          int M);

/// Writes the balanced reaction into EQUATION_TEXT from the coefficients and
/// the substance texts of EQUATION_STATE: one blank, the left-hand terms, " = ",
/// the right-hand terms; a coefficient within 1e-4 of 1 is not written, a
/// whole one as its short number, another as a short number or (option 3) a
/// fraction n/d with d up to 98. A coefficient below 1e-10 in magnitude
/// leaves its substance out (" EQUATION HAS BEEN BALANCED BY OMISSION OF "
/// and its formula). A text that would not fit 120 characters is not
/// written: ERROR_CODE 3010 and VALID false, EQUATION_TEXT unchanged.
void EQUATN();

/// The characters of substance J (1-based) in the parsed working text: after
/// its sign up to the next substance's sign, without the "=" before that
/// sign; the written coefficient and the label stay, the internal codes
/// ("Zy", "Zx", "Zz") too; in sublattice form the whole text. Empty for J
/// outside the substances.
std::string substance_term_text(int J);

}  // namespace kv
