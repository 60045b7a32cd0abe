/*
 * Turns a typed name or chemical formula into the index of a phase or species in the system
 * definition. A phase name goes straight to the keyword matcher; a formula goes through the shared
 * equation state, where CHEKEQ and then PROCES work on it, and the resulting stoichiometry is
 * compared with the stored species. Failures travel as a 0 result with a number in the global
 * ERROR_CODE, which the entry point shows as a message.
 */
#include "modules/calculation/formula_decoding.h"

#include <cmath>
#include <string>

#include "database/text_parser.h"
#include "frame/command_state.h"
#include "frame/keywords.h"
#include "interface/system_state.h"
#include "modules/calculation/command_support.h"

namespace kv {

namespace {

constexpr int PHASE_NOT_FOUND = 7021;
constexpr int NOT_A_COMPONENT = 7023;
constexpr int NO_SUCH_COMPOSITION = 7025;
constexpr int NOT_PROCESSED = 7027;
constexpr int NOT_ONE_TERM = 7029;
/// Agreement of a stoichiometry with the composition.
constexpr double SAME_AMOUNT = 1.0e-6;
/// The longest phase name DECNAM matches.
constexpr std::size_t PHASE_NAME_WIDTH = 24;

/// The phase named NAME (matched as a keyword against the phase names); 0
/// with ERROR_CODE 7021 when none.
std::int32_t phase_of_name(std::string_view name) {
    COMMAND_STATE& cs = command_state();
    const SYSTEM_DEFINITION& s = system_definition();
    std::string token(trim_right(name.substr(0, std::min(name.size(), PHASE_NAME_WIDTH))));
    std::int32_t match = 0, bracketed = 0;
    std::string argument;
    SGUMAT(token, static_cast<std::int32_t>(token.size()), KeywordList(s.PHASE_NAME), s.NUMBER_OF_PHASES, match,
           bracketed, argument);
    // ERROR_CODE is tested as well as the match, so it must be 0 on entry for a name to be found;
    // the formula path clears it beforehand.
    if (cs.ERROR_CODE != 0 || match < 1) {
        cs.ERROR_CODE = PHASE_NOT_FOUND;
        return 0;
    }
    return match;
}

/// The species of the formula parsed last: 0 with ERROR_CODE set on failure.
std::int32_t species_of_formula(int first, int last, std::vector<double>& composition) {
    COMMAND_STATE& cs = command_state();
    EQUATION_STATE& eq = equation_state();
    const SYSTEM_DEFINITION& s = system_definition();
    const int n = s.NUMBER_OF_COMPONENTS;
    if (eq.ELEMENT_COUNT > n) {
        cs.ERROR_CODE = NOT_A_COMPONENT;
        return 0;
    }
    composition.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0);
    for (int j = 1; j <= eq.ELEMENT_COUNT; ++j) {
        std::string symbol(eq.ELEMENT_LIST.sub(static_cast<std::size_t>(eq.ELEMENT_START(static_cast<std::size_t>(j))),
                                               static_cast<std::size_t>(eq.ELEMENT_START(static_cast<std::size_t>(j + 1)) - 1)));
        // Padding makes a one-letter symbol compare as a whole: "C" becomes "C " and cannot match
        // a component "Cr".
        symbol.resize(2, ' ');
        if (symbol == "Zy") symbol = "/-";
        int component = 0;
        for (int c = 1; c <= n && component == 0; ++c)
            if (s.COMPONENT_NAME(static_cast<std::size_t>(c)).view().substr(0, 2) == symbol) component = c;
        if (component == 0) {
            cs.ERROR_CODE = NOT_A_COMPONENT;
            return 0;
        }
        composition[static_cast<std::size_t>(component - 1)] = eq.STOICHIOMETRY(j, 1, 1);
    }
    // The first species in the range that agrees in every component wins; an empty range ends in
    // 7025, with the composition already filled.
    for (int sp = first; sp <= last; ++sp) {
        bool same = true;
        for (int c = 1; c <= n && same; ++c)
            same = std::fabs(s.STOICHIOMETRY(static_cast<std::size_t>(sp), static_cast<std::size_t>(c)) -
                             composition[static_cast<std::size_t>(c - 1)]) <= SAME_AMOUNT;
        if (same) return sp;
    }
    cs.ERROR_CODE = NO_SUCH_COMPOSITION;
    return 0;
}

std::int32_t decode(int mode, std::string_view text, std::vector<double>& composition) {
    COMMAND_STATE& cs = command_state();
    const SYSTEM_DEFINITION& s = system_definition();
    if (mode == DECODE_PHASE) return phase_of_name(text);

    EQUATION_STATE& eq = equation_state();
    cs.ERROR_CODE = 0;
    reset_equation_state();
    set_equation_text(text);
    // Both flags start true because they are read back as verdicts after the parser calls.
    eq.VALID = KV_TRUE;
    eq.NUMBERS_VALID = KV_TRUE;
    CHEKEQ();
    if (!is_true(eq.VALID) || eq.TERM_COUNT != 1 || eq.ELEMENT_COUNT < 1) {
        cs.ERROR_CODE = NOT_ONE_TERM;
        return 0;
    }
    // Cleared again so that the test after PROCES does not see a code left by CHEKEQ, which is
    // judged by VALID and the counts alone.
    cs.ERROR_CODE = 0;
    PROCES();
    if (!is_true(eq.VALID) || !is_true(eq.NUMBERS_VALID) || cs.ERROR_CODE != 0 || eq.COEFFICIENT(1) != 1.0) {
        cs.ERROR_CODE = NOT_PROCESSED;
        return 0;
    }
    int first = 1, last = s.NUMBER_OF_SPECIES;
    if (mode == DECODE_SPECIES_IN_PHASE) {
        const std::size_t open = text.find('<');
        const std::size_t close = text.find('>');
        // At least one character must stand between the brackets: "X<A>" has them at 1 and 3 and
        // passes, "X<>" at 1 and 2 is refused.
        if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2) {
            cs.ERROR_CODE = NOT_ONE_TERM;
            return 0;
        }
        const std::int32_t p = phase_of_name(text.substr(open + 1, close - open - 1));
        if (p == 0) return 0;
        first = s.PHASE_FIRST_SPECIES(static_cast<std::size_t>(p));
        // Without a stored first index, it is derived from the counts of the preceding phases:
        // with counts 3, 2 and 4, phase 3 covers species 6 to 9.
        if (first < 1) {
            first = 1;
            for (int q = 1; q < p; ++q) first += s.PHASE_SPECIES_COUNT(static_cast<std::size_t>(q));
        }
        last = first + s.PHASE_SPECIES_COUNT(static_cast<std::size_t>(p)) - 1;
    }
    return species_of_formula(first, last, composition);
}

}  // namespace

// Only the first 120 characters of TEXT are read. COMPOSITION is left as it was for a phase
// look-up and when decoding fails before the elements are matched.
void DECNAM(int MODE, std::string_view TEXT, std::int32_t& RESULT, std::vector<double>& COMPOSITION) {
    COMMAND_STATE& cs = command_state();
    const std::string text(TEXT.substr(0, std::min<std::size_t>(TEXT.size(), 120)));
    RESULT = decode(MODE, text, COMPOSITION);
    if (cs.ERROR_CODE != 0) {
        const std::int32_t code = cs.ERROR_CODE;
        show_message_line(code);
        RESULT = 0;
    }
}

}  // namespace kv
