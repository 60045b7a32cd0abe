/*
 * Checks a chemical equation or formula text character by character and turns it into
 * coefficients, labels and stoichiometry. The work goes through one shared EQUATION_STATE:
 * set_equation_text loads it, CHEKEQ normalises and scans the text and records where terms,
 * sublattices and constituents start, and PROCES cuts the text at those places. PROCES must follow
 * a CHEKEQ that left VALID true, because it relies on these start positions and on the closing
 * entry written on success. For each piece MPBRAK multiplies out the brackets, then SPECPR sums
 * the counts per symbol; both read numbers through FRAC. split_formula runs the whole chain for a
 * single formula. Text positions kept in the state count from 1.
 */
#include "database/text_parser.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "database/load_settings.h"
#include "frame/command_state.h"
#include "frame/messages.h"
#include "frame/number_text.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"

namespace kv {

namespace {

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
/// Characters of a number: digits, "." and "/".
bool is_number_char(char c) { return is_digit(c) || c == '.' || c == '/'; }

/// Coefficients and counts must lie strictly inside this range.
constexpr double MIN_COUNT = 0.001;
constexpr double MAX_COUNT = 999.9;

/// The eight label table entries and their type codes, searched in order.
struct LabelEntry {
    std::string_view text;
    int type;
};
// Each entry includes the character after the type letters, so a label such as "<CU>" is not taken
// for "<C". PROCES upper-cases the label before it searches, so "<g>" matches too.
constexpr LabelEntry kLabels[8] = {{"<C,", LABEL_CONDENSED},  {"<C>", LABEL_CONDENSED}, {"<G,", LABEL_GAS},
                                   {"<G>", LABEL_GAS},        {"<AQ,", LABEL_AQUEOUS},  {"<AQ>", LABEL_AQUEOUS},
                                   {"<SLN,", LABEL_SOLUTION}, {"<SLN>", LABEL_SOLUTION}};

/// Replaces every MARK of TEXT by CODE (same length), until none is left.
void replace_mark(std::string& text, std::string_view mark, std::string_view code) {
    // The replaced length is fixed at 2, so marks and codes must both be two characters long. The
    // loop ends because no code contains its own mark.
    std::size_t at;
    while ((at = text.find(mark)) != std::string::npos) text.replace(at, 2, code);
}

/// The symbols of an element list text.
std::vector<std::string> split_symbols(std::string_view list) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Only a capital starts a symbol, so counts and stray characters are stepped over: "AlOZy"
        // gives Al, O and Zy.
        if (!is_upper(list[i])) continue;
        std::string s(1, list[i]);
        if (i + 1 < list.size() && is_lower(list[i + 1])) s += list[i + 1];
        out.push_back(s);
    }
    return out;
}

/// Sort key of a symbol: (first letter, second letter or blank).
bool symbol_lower(const std::string& a, const std::string& b) {
    // The blank stands in for a missing second letter and sorts before every letter, so C comes
    // before Ca, and Ca before Cr.
    const unsigned char a1 = static_cast<unsigned char>(a.size() > 1 ? a[1] : ' ');
    const unsigned char b1 = static_cast<unsigned char>(b.size() > 1 ? b[1] : ' ');
    if (a[0] != b[0]) return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
    return a1 < b1;
}

/// Normalisation steps 2 and 3: the marks by their codes, then blanks and
/// "_" outside labels dropped. SOURCE (out) gives, per kept character, its
/// 1-based position in TEXT. Returns the kept characters.
std::string normalise(std::string_view text, std::vector<int>& source) {
    std::string t(text);
    // The marks must be coded before the scan: left as written, "/" would read as a fraction bar
    // and "+" or "-" would open a new term. "Fe/+2" becomes "FeZx2", so the charge is read like an
    // element with a count of 2. Equal lengths keep the positions in SOURCE valid for the text as
    // given.
    replace_mark(t, "/-", "Zy");
    replace_mark(t, "/+", "Zx");
    replace_mark(t, "Va", "Zz");
    std::string kept;
    source.clear();
    bool in_label = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '<') in_label = true;
        if (c == '>') in_label = false;
        // Blanks are dropped inside labels as well; only "_" is kept there.
        if (c == ' ' || (c == '_' && !in_label)) continue;
        kept += c;
        source.push_back(static_cast<int>(i) + 1);
    }
    return kept;
}

/// Writes the input text and, under it, the pointer line aligned to it.
/// Nothing is shown while screen output is off (a library caller).
void show_error(EQUATION_STATE& eq, const std::vector<int>& source, int length) {
    if (!is_true(command_state().SCREEN_OUTPUT_ON)) return;
    const int screen = command_state().SCREEN_UNIT;
    unit_write_line(screen, " " + eq.INPUT_TEXT.trimmed_str());
    std::string aligned(EQUATION_STATE::INPUT_WIDTH, ' ');
    for (int p = 1; p <= length; ++p) {
        // Marks sit at positions of the normalised text, while the user sees the input text, so
        // each one is carried back through SOURCE. An entry of 0 there means an inserted character
        // with no input position of its own.
        if (eq.POINTER_LINE.at(p) != '^') continue;
        // An inserted sign points at the input character that follows it
        // (or the last one before it at the end of the text).
        int src = 0;
        for (int q = p; q <= length && src == 0; ++q) src = source[q - 1];
        for (int q = p; q >= 1 && src == 0; --q) src = source[q - 1];
        if (src >= 1 && src <= EQUATION_STATE::INPUT_WIDTH) aligned[src - 1] = '^';
    }
    unit_write_line(screen, " " + std::string(trim_right(aligned)));
}

/// Reads a number text with the double reader; false when it does not read.
bool read_number(std::string_view text, double& value) {
    // Success is judged by the global error code, so that code has to be 0 on entry; FRAC clears
    // it before it calls here.
    value = SGUCTD(text, static_cast<int>(text.size()));
    return command_state().ERROR_CODE == 0;
}

}  // namespace

// The single instance lives as long as the program and is overwritten by the next equation, so
// results must be taken out before another text is parsed.
EQUATION_STATE& equation_state() {
    static EQUATION_STATE instance;
    return instance;
}

// Goes further than the resets at the start of CHEKEQ, which leave the label fields and the
// stoichiometry as they were. The sublattice count starts at 1 because a text without ":" still
// counts as one sublattice.
void reset_equation_state() {
    EQUATION_STATE& eq = equation_state();
    eq.INPUT_TEXT.blank();
    eq.WORKING_TEXT.blank();
    eq.POINTER_LINE.blank();
    eq.ELEMENT_LIST.blank();
    eq.ELEMENT_COUNT = 0;
    eq.ELEMENT_START.fill(0);
    eq.TERM_COUNT = 0;
    eq.SUBLATTICE_COUNT = 1;
    eq.SUBLATTICE_FORM = KV_FALSE;
    eq.CONSTITUENT_FORM = KV_FALSE;
    eq.EQUALS_POSITION = 0;
    eq.COEFFICIENT.fill(0.0);
    eq.CONSTITUENT_COUNT.fill(0);
    eq.WEIGHT.fill(0.0f);
    eq.LABEL_TYPE.fill(0);
    eq.LABEL_START.fill(0);
    eq.START_POSITION.fill(0);
    eq.COMBINED_LABEL.blank();
    eq.VALID = KV_FALSE;
    eq.NUMBERS_VALID = KV_FALSE;
    eq.ERROR_SHOWN = KV_FALSE;
    eq.clear_stoichiometry();
}

void set_equation_text(std::string_view text) {
    EQUATION_STATE& eq = equation_state();
    eq.INPUT_TEXT = text;
    // The working text is taken from the stored input, not from the argument, so both hold the
    // same characters. CHEKEQ rewrites the working text, while the input stays as given for the
    // error display.
    eq.WORKING_TEXT = eq.INPUT_TEXT.view();
}

// Gives only the normalised text and its length; unlike CHEKEQ it inserts no signs and leaves the
// equation state alone.
void RPLCEQ(FText<EQUATION_STATE::TEXT_WIDTH>& TEXT, std::int32_t& NEW_LENGTH) {
    std::vector<int> source;
    const std::string kept = normalise(TEXT.view(), source);
    TEXT = kept;
    NEW_LENGTH = static_cast<std::int32_t>(kept.size());
}

// Resets the counts and flags, then scans the whole text without stopping at the first bad
// character, so that one run can mark several places with "^" in POINTER_LINE. A blank pointer
// line at the end means success, with ERROR_CODE 0 and VALID true; otherwise the code is
// BAD_EQUATION_TEXT and VALID is false.
void CHEKEQ() {
    EQUATION_STATE& eq = equation_state();
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = 0;

    // Normalisation.
    std::string text(eq.WORKING_TEXT.view());
    // The second of two adjacent capitals is lowered, working from the left on the changed text:
    // "NACL" becomes "NaCl" and "FEO" becomes "FeO", since the lowered E no longer pairs with O.
    // "CO" therefore reads as Co. This has to come before normalise, which recognises only the
    // spelling "Va".
    if (is_true(load_settings().UPPER_CASE_FORMULA)) {
        const std::size_t n = trimmed_length(text);
        for (std::size_t i = 0; i + 1 < n; ++i)
            if (is_upper(text[i]) && is_upper(text[i + 1])) text[i + 1] = static_cast<char>(text[i + 1] - 'A' + 'a');
    }
    std::vector<int> source;
    const std::string kept = normalise(text, source);
    eq.WORKING_TEXT = kept;
    std::int32_t length = static_cast<std::int32_t>(kept.size());

    eq.POINTER_LINE.blank();
    eq.VALID = KV_TRUE;
    eq.ERROR_SHOWN = KV_FALSE;
    // The scan opens a term only at a sign, so an unsigned first term needs one in front. The
    // length test comes first, so an empty text is not indexed. Each inserted character gets a 0
    // in SOURCE to keep that list in step with the working text.
    if (length == 0 || (eq.WORKING_TEXT.at(1) != '+' && eq.WORKING_TEXT.at(1) != '-')) {
        const std::int32_t before = length;
        ADPLS2(eq.WORKING_TEXT, length, 0);
        if (length > before) source.insert(source.begin(), 0);
    }
    eq.EQUALS_POSITION = IPOS(eq.WORKING_TEXT.view().substr(0, static_cast<std::size_t>(length)), "=", 1);
    // The right side needs its own opening sign as well: "A=B" ends up as "+A=+B". This sign goes
    // in after the "=", so EQUALS_POSITION stays correct.
    if (eq.EQUALS_POSITION != 0 && eq.EQUALS_POSITION != length) {
        const std::int32_t before = length;
        ADPLS2(eq.WORKING_TEXT, length, eq.EQUALS_POSITION);
        if (length > before) source.insert(source.begin() + eq.EQUALS_POSITION, 0);
    }
    source.resize(static_cast<std::size_t>(length), 0);

    eq.ELEMENT_LIST.blank();
    eq.ELEMENT_COUNT = 0;
    eq.TERM_COUNT = 0;
    eq.CONSTITUENT_FORM = KV_FALSE;
    eq.SUBLATTICE_FORM = KV_FALSE;
    eq.SUBLATTICE_COUNT = 1;
    eq.NUMBERS_VALID = KV_TRUE;

    // Scan.
    const FText<EQUATION_STATE::TEXT_WIDTH>& w = eq.WORKING_TEXT;
    int label_depth = 0;
    int bracket_depth = 0;
    // True means that a symbol has been met since the last sign. It starts true so that the
    // leading sign is accepted; a second sign directly after the first finds it false and is
    // marked.
    bool operand_seen = true;
    bool point_seen = false;
    bool bar_seen = false;
    bool saturated = false;
    std::vector<std::string> symbols;
    for (int i = 1; i <= length; ++i) {
        const char c = w.at(i);
        // At the last character NEXT repeats the character itself, which is why several branches
        // also test i against length.
        const char next = i < length ? w.at(i + 1) : c;
        const char prev = i > 1 ? w.at(i - 1) : ' ';
        const bool in_label = label_depth > 0;
        // Signs and "=" are accepted only here, so once a "," or ":" has set the constituent or
        // sublattice form, no further term can open. The reverse is covered by the TERM_COUNT test
        // in those two branches.
        const bool outside = !in_label && bracket_depth == 0 && !is_true(eq.SUBLATTICE_FORM) &&
                             !is_true(eq.CONSTITUENT_FORM);
        bool ok = false;
        if (saturated) {
            eq.POINTER_LINE.at(i) = '^';
            continue;
        }
        if (is_digit(c)) {
            ok = true;
        } else if (c == '.') {
            // One point is allowed per run of digits, "." and "/", and the bar does not start a
            // new run: "1.5/2" passes, but the second point of "1.5/2.5" is marked.
            ok = !point_seen && i != length && is_digit(next);
            if (ok) point_seen = true;
        } else if (c == '/') {
            ok = i != 1 && i != length && !bar_seen && next >= '1' && next <= '9' && is_digit(prev);
            if (ok) bar_seen = true;
        } else if (is_upper(c)) {
            ok = true;
            if (!in_label) {
                std::string sym(1, c);
                if (is_lower(next) && i != length) sym += next;
                // Both charge signs share the one entry Zy in the element list; SPECPR later
                // counts Zx as negative Zy.
                if (sym == "Zx") sym = "Zy";
                operand_seen = true;
                if (std::find(symbols.begin(), symbols.end(), sym) == symbols.end()) {
                    // Inserting before the first symbol that is not lower keeps the list sorted,
                    // so the order of the elements does not depend on the order in the text.
                    auto at = std::find_if(symbols.begin(), symbols.end(),
                                           [&](const std::string& s) { return !symbol_lower(s, sym); });
                    symbols.insert(at, sym);
                    ++eq.ELEMENT_COUNT;
                    std::string list;
                    for (const std::string& s : symbols) list += s;
                    eq.ELEMENT_LIST = list;
                }
            }
        } else if (is_lower(c)) {
            ok = in_label || (i > 1 && is_upper(prev));
        } else if (c == '+' || c == '-') {
            ok = outside && operand_seen && next != ',' && next != ':';
            // The term is counted even when its sign was marked as wrong, so the scan can carry on
            // with consistent entries.
            const int t = ++eq.TERM_COUNT;
            eq.CONSTITUENT_COUNT(t) = 1;
            eq.WEIGHT(t) = 1.0f;
            eq.START_POSITION(1, t) = i;
            double sign = c == '+' ? 1.0 : -1.0;
            // Terms left of "=" get the opposite sign: "+A+B=+C" gives -1, -1 and +1. Without "="
            // the position is 0, no term lies before it and the signs stay as written.
            if (i <= eq.EQUALS_POSITION) sign = -sign;
            eq.COEFFICIENT(t) = sign;
            operand_seen = false;
        } else if (c == '=') {
            ok = outside && next != ',' && next != ':' && i == eq.EQUALS_POSITION && operand_seen;
            if (ok) operand_seen = true;
        } else if (c == '<') {
            ++label_depth;
            ok = label_depth == 1 && bracket_depth == 0 && operand_seen;
        } else if (c == '>') {
            --label_depth;
            ok = label_depth <= 1 && (i == length || next == '+' || next == '-' || next == '=');
        } else if (c == '(') {
            ok = !in_label && i != length && (is_upper(next) || next == '(');
            ++bracket_depth;
        } else if (c == ')') {
            --bracket_depth;
            ok = bracket_depth >= 0 && (!in_label || bracket_depth == 0);
        } else if (c == ',') {
            const int sl = eq.SUBLATTICE_COUNT;
            if (in_label) {
                ok = true;
            } else if ((is_upper(next) || next == '(') && eq.TERM_COUNT <= 1 && bracket_depth == 0 &&
                       eq.CONSTITUENT_COUNT(sl) + 1 <= EQUATION_STATE::MAX_CONSTITUENTS) {
                ok = true;
                eq.CONSTITUENT_FORM = KV_TRUE;
                // Each "," opens the next constituent of the current sublattice and records its
                // own position, so the constituent's text starts one character later.
                const int n = ++eq.CONSTITUENT_COUNT(sl);
                eq.START_POSITION(n, sl) = i;
            }
        } else if (c == ':') {
            if (in_label) {
                ok = true;
            } else if ((is_upper(next) || next == '(' || is_digit(next)) && eq.TERM_COUNT <= 1 &&
                       bracket_depth == 0 && eq.SUBLATTICE_COUNT + 1 <= EQUATION_STATE::MAX_PARTS) {
                ok = true;
                // By the time ":" is met, the constituents of the sublattice before it are all
                // counted. A first sublattice with a single constituent gets weight 0, one with
                // several keeps its 1.
                if (eq.CONSTITUENT_COUNT(1) == 1) eq.WEIGHT(1) = 0.0f;
                const int sl = ++eq.SUBLATTICE_COUNT;
                eq.CONSTITUENT_COUNT(sl) = 1;
                eq.WEIGHT(sl) = 1.0f;
                eq.START_POSITION(1, sl) = i;
                eq.COEFFICIENT(sl) = 1.0;
                eq.SUBLATTICE_FORM = KV_TRUE;
            }
        } else if (std::string_view("_*|!@?~").find(c) != std::string_view::npos) {
            ok = in_label;
        }
        if (!ok) eq.POINTER_LINE.at(i) = '^';
        if (!is_number_char(c)) {
            point_seen = false;
            bar_seen = false;
        }
        // From here on each remaining character is marked, so no later sign or symbol can raise
        // the counts and index beyond the arrays. The character that reaches the limit is still
        // judged normally.
        if (eq.TERM_COUNT >= EQUATION_STATE::MAX_PARTS || eq.ELEMENT_COUNT >= EQUATION_STATE::MAX_ELEMENTS)
            saturated = true;
    }

    // End of the scan.
    const std::int32_t list_length = static_cast<std::int32_t>(eq.ELEMENT_LIST.length());
    int j = 0;
    for (int p = 1; p <= list_length; ++p)
        if (is_upper(eq.ELEMENT_LIST.at(p))) eq.ELEMENT_START(++j) = p;
    // The extra entry closes the last symbol, so symbol j runs from its start to the next start
    // less one. For the list "FeO" the entries are 1, 3 and 4.
    eq.ELEMENT_START(j + 1) = list_length + 1;

    // A sign with no symbol after it, as in "A+", has no later character to show the gap, so the
    // last one is marked.
    if (!operand_seen) eq.POINTER_LINE.at(length) = '^';
    if (bracket_depth != 0 || label_depth != 0) {
        // This code serves the message only. The mark set below makes the check fail, and the code
        // is then replaced by BAD_EQUATION_TEXT.
        cs.ERROR_CODE = UNBALANCED_EQUATION_TEXT;
        SGUEMS();
        if (is_true(cs.SCREEN_OUTPUT_ON)) unit_write_line(cs.SCREEN_UNIT, " " + cs.MESSAGE_LINE.trimmed_str());
        eq.POINTER_LINE.at(length) = '^';
    }
    if (eq.POINTER_LINE.is_blank()) {
        const int parts = is_true(eq.SUBLATTICE_FORM) ? eq.SUBLATTICE_COUNT : eq.TERM_COUNT;
        // One position past the text serves as the start of a part after the last, so PROCES can
        // find the end of every part in the same way.
        eq.START_POSITION(1, parts + 1) = LENXSP(eq.WORKING_TEXT.view()) + 1;
        return;
    }
    show_error(eq, source, length);
    cs.ERROR_CODE = BAD_EQUATION_TEXT;
    eq.VALID = KV_FALSE;
    eq.ERROR_SHOWN = KV_TRUE;
}

// Reads a number or a fraction, "1/2" as 0.5. A text that does not read, a zero divisor or a size
// outside the count limits gives 1.0 and clears NUMBERS_VALID, so callers can go on calculating.
// "0" and "1000" both fall outside; a negative value is judged by its size.
void FRAC(std::string_view TEXT, double& VALUE, int LENGTH) {
    EQUATION_STATE& eq = equation_state();
    command_state().ERROR_CODE = 0;
    std::string_view t = TEXT.substr(0, static_cast<std::size_t>(std::clamp<int>(LENGTH, 0, static_cast<int>(TEXT.size()))));
    bool ok = true;
    double v = 0.0;
    const std::size_t bar = t.find('/');
    if (bar != std::string_view::npos) {
        std::string_view below = t.substr(bar + 1);
        below = below.substr(0, static_cast<std::size_t>(LENXSP(below)));
        double a = 0.0, b = 0.0;
        ok = read_number(t.substr(0, bar), a) && read_number(below, b) && b != 0.0;
        if (ok) v = a / b;
    } else {
        ok = read_number(t, v);
    }
    const double av = std::fabs(v);
    if (ok && MIN_COUNT < av && av < MAX_COUNT) {
        VALUE = v;
        return;
    }
    VALUE = 1.0;
    eq.NUMBERS_VALID = KV_FALSE;
}

void FRAC(std::string_view TEXT, double& VALUE) { FRAC(TEXT, VALUE, LENGTH(TEXT)); }

// Length up to the first blank. A text without one gives npos from the search, which the minimum
// turns into the full size.
std::int32_t LENXSP(std::string_view TEXT) {
    return static_cast<std::int32_t>(std::min(TEXT.find(' '), TEXT.size()));
}

// Counts from 1 and returns 0 when nothing is found: "=" in "A=B" is at 2. A START outside the
// text, or too near its end for the pattern to fit, also gives 0.
std::int32_t IPOS(std::string_view TEXT, std::string_view PATTERN, std::int32_t START) {
    const std::int32_t lt = LENGTH(TEXT);
    const std::int32_t lp = LENGTH(PATTERN);
    if (lp > lt || START < 1 || START > lt || lt - START + 1 < lp) return 0;
    const std::size_t at = TEXT.find(PATTERN, static_cast<std::size_t>(START - 1));
    return at == std::string_view::npos ? 0 : static_cast<std::int32_t>(at + 1);
}

// Tries denominators from 2 upwards and takes the first that makes the product nearly whole. For
// 0.6667, 2 gives 1.3334 and fails, while 3 gives 2.0001 and yields 2 over 3. Adding the tolerance
// before the cut to an integer also catches products just below a whole number. The sign of VALUE
// is dropped, and when no denominator fits both outputs keep their old contents.
void GTFRAC(std::int32_t& DENOMINATOR, double VALUE, FText<120>& TEXT) {
    constexpr int LARGEST_DENOMINATOR = 98;
    constexpr float CLOSENESS = 0.0002f;
    const float magnitude = std::fabs(static_cast<float>(VALUE));
    for (int d = 2; d <= LARGEST_DENOMINATOR; ++d) {
        const float v = magnitude * static_cast<float>(d);
        const int k = static_cast<int>(v + CLOSENESS);
        if (v - CLOSENESS <= static_cast<float>(k)) {
            DENOMINATOR = d;
            TEXT = SGURTC(static_cast<float>(k)).trimmed_str() + "/" + SGURTC(static_cast<float>(d)).trimmed_str();
            return;
        }
    }
}

// Removes the first "+" from START on together with the character after it, moves the rest left
// and fills the end with blanks, so the length stays the same: "1E+05" becomes "1E5" and two
// blanks. A "+" in the last place goes alone.
void RMVPLS(std::span<char> TEXT, std::int32_t START) {
    const std::string_view text(TEXT.data(), TEXT.size());
    const std::int32_t p = IPOS(text, "+", START);
    if (p == 0) return;
    const std::size_t from = static_cast<std::size_t>(p - 1);
    const std::size_t cut = std::min<std::size_t>(2, TEXT.size() - from);
    std::copy(TEXT.begin() + static_cast<std::ptrdiff_t>(from + cut), TEXT.end(),
              TEXT.begin() + static_cast<std::ptrdiff_t>(from));
    std::fill(TEXT.end() - static_cast<std::ptrdiff_t>(cut), TEXT.end(), ' ');
}

// The first ")" always closes an innermost group, so nested brackets are resolved from the inside
// out. In "Al2(SO4)3" the multiplier is 3: O goes from 4 to 12, S from an implied 1 to 3, and the
// walk ends at "(", leaving Al2 untouched.
void MPBRAK(std::string& TEXT, int LENGTH) {
    EQUATION_STATE& eq = equation_state();
    std::string t = TEXT.substr(0, static_cast<std::size_t>(std::clamp<int>(LENGTH, 0, static_cast<int>(TEXT.size()))));
    t.resize(trimmed_length(t));
    std::size_t close;
    while ((close = t.find(')')) != std::string::npos) {
        t.erase(close, 1);
        double multiplier = 1.0;
        if (close < t.size()) {
            std::size_t end = close;
            while (end < t.size() && is_number_char(t[end])) ++end;
            if (end > close) {
                FRAC(std::string_view(t).substr(close, end - close), multiplier, static_cast<int>(end - close));
                t.erase(close, end - close);
            }
        }
        // Walk left over the counts and symbols of the group.
        long q = static_cast<long>(close) - 1;
        // Going leftwards keeps the index valid, since a rewritten count changes the text only to
        // the right of the places still to be visited.
        while (q >= 0) {
            if (t[static_cast<std::size_t>(q)] == '(') {
                t.erase(static_cast<std::size_t>(q), 1);
                break;
            }
            const long run_end = q;
            while (q >= 0 && is_number_char(t[static_cast<std::size_t>(q)])) --q;
            const std::size_t run_start = static_cast<std::size_t>(q + 1);
            const std::size_t run_len = static_cast<std::size_t>(run_end - q);
            // A symbol without a written count stands for 1. Its run is then empty, and the
            // replace below inserts the new count behind the symbol.
            double old_count = 1.0;
            if (run_len > 0)
                FRAC(std::string_view(t).substr(run_start, run_len), old_count, static_cast<int>(run_len));
            const double new_count = old_count * multiplier;
            const double an = std::fabs(new_count);
            if (!(MIN_COUNT < an && an < MAX_COUNT)) eq.NUMBERS_VALID = KV_FALSE;
            const std::string written(SGURTC(static_cast<float>(new_count)).trimmed());
            t.replace(run_start, run_len, written);
            if (q < 0) break;  // no opening bracket: nothing more to walk
            // Step left over the symbol.
            q -= (is_lower(t[static_cast<std::size_t>(q)]) && q >= 1) ? 2 : 1;
        }
    }
    TEXT = t;
}

// Fills the stoichiometry of constituent T in part K with one value for each symbol of the whole
// equation, 0 for those absent from TEXT. Repeated symbols add up: "CH3CH2OH" gives 2 for C and 3
// + 2 + 1 = 6 for H. The text must come without brackets and label. Indices outside the arrays
// write nothing.
void SPECPR(std::string_view TEXT, int K, int T, int LENGTH) {
    EQUATION_STATE& eq = equation_state();
    if (K < 1 || K > EQUATION_STATE::MAX_PARTS || T < 1 || T > EQUATION_STATE::MAX_CONSTITUENTS) return;
    std::string_view t = TEXT.substr(0, static_cast<std::size_t>(std::clamp<int>(LENGTH, 0, static_cast<int>(TEXT.size()))));
    t = t.substr(0, static_cast<std::size_t>(LENXSP(t)));
    const std::vector<std::string> symbols = split_symbols(eq.ELEMENT_LIST.trimmed());
    for (std::size_t j = 1; j <= symbols.size(); ++j) {
        double& s = eq.STOICHIOMETRY(static_cast<int>(j), T, K);
        s = 0.0;
        auto add = [&](std::string_view sym, double multiplier) {
            for (std::size_t at = t.find(sym); at != std::string_view::npos; at = t.find(sym, at + 1)) {
                const std::size_t after = at + sym.size();
                // A one-letter symbol followed by a small letter is the start of another symbol,
                // so C is not counted in "Ca".
                if (sym.size() == 1 && after < t.size() && is_lower(t[after])) continue;
                std::size_t end = after;
                while (end < t.size() && is_number_char(t[end])) ++end;
                double count = 1.0;
                if (end > after) FRAC(t.substr(after, end - after), count, static_cast<int>(end - after));
                s += multiplier * count;
            }
        };
        add(symbols[j - 1], 1.0);
        // A charge coded "Zx2" therefore adds -2 to the entry of Zy.
        if (symbols[j - 1] == "Zy") add("Zx", -1.0);
    }
}

void PROCES() {
    EQUATION_STATE& eq = equation_state();
    const bool sublattices = is_true(eq.SUBLATTICE_FORM);
    const int parts = sublattices ? eq.SUBLATTICE_COUNT : eq.TERM_COUNT;
    const std::string_view w = eq.WORKING_TEXT.view();
    eq.COMBINED_LABEL.blank();
    auto sub = [&](int from, int to) -> std::string {  // 1-based, inclusive
        if (to < from) return std::string();
        return std::string(w.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1)));
    };

    for (int k = 1; k <= parts; ++k) {
        const int open = eq.START_POSITION(1, k);
        int end = eq.START_POSITION(1, k + 1) - 1;
        // The character before the next term's sign may be the "=" itself. In "+A+B=+C" the second
        // part would end at 5, the place of "=", and is drawn back to 4.
        if (end == eq.EQUALS_POSITION && eq.EQUALS_POSITION != 0) --end;
        std::string part = sub(open + 1, end);

        // Label.
        std::string label;
        const std::size_t lt = part.find('<');
        if (lt == std::string::npos) {
            label = "<C,0>";
            eq.LABEL_TYPE(k) = LABEL_CONDENSED;
        } else {
            label = part.substr(lt);
            const std::string upper = UPPER_CASE(label);
            int type = 0;
            for (const LabelEntry& e : kLabels)
                if (upper.find(e.text) != std::string::npos) {
                    type = e.type;
                    break;
                }
            if (type != 0) {
                // A known type without further text gets ",0", so "<G>" becomes "<G,0>". An
                // unknown label is kept as text of the condensed type: "<ALPHA>" becomes
                // "<C,ALPHA>".
                if (label.find(',') == std::string::npos) {
                    const std::size_t gt = label.find('>');
                    label.insert(gt == std::string::npos ? label.size() : gt, ",0");
                }
            } else {
                label.insert(1, "C,");
                type = LABEL_CONDENSED;
            }
            eq.LABEL_TYPE(k) = type;
            part.erase(std::max<std::size_t>(lt, 1));
        }
        const std::size_t used = eq.COMBINED_LABEL.length();
        eq.LABEL_START(k) = static_cast<std::int32_t>(used) + 1;
        if (used + label.size() > static_cast<std::size_t>(EQUATION_STATE::LABEL_WIDTH)) {
            unit_write_line(command_state().SCREEN_UNIT, "LABEL LENGTH EXCEEDS PRESET LIMIT");
            eq.VALID = KV_FALSE;
        } else {
            eq.COMBINED_LABEL.put(used + 1, label);
        }

        // Leading number.
        std::size_t run = 0;
        while (run < part.size() && is_number_char(part[run])) ++run;
        double number = 1.0;
        if (run > 0) FRAC(part, number, static_cast<int>(run));
        // CHEKEQ left only the sign here, already turned for the left side; the size comes from
        // the number in front. "2H2O" left of "=" gives -2.
        eq.COEFFICIENT(k) = (eq.COEFFICIENT(k) < 0.0 ? -1.0 : 1.0) * number;
        part.erase(0, run);

        // Stoichiometry per constituent.
        const int constituents = eq.CONSTITUENT_COUNT(k);
        if (constituents <= 1) {
            MPBRAK(part, static_cast<int>(part.size()));
            SPECPR(part, k, 1, static_cast<int>(part.size()));
        } else {
            for (int t = 1; t <= constituents; ++t) {
                const int from = eq.START_POSITION(t, k) + 1;
                const int to = t < constituents ? eq.START_POSITION(t + 1, k) - 1 : end;
                // The pieces are cut from the working text again, so the first one still carries
                // the leading number. That does no harm, as SPECPR reads only counts that follow a
                // symbol.
                std::string piece = sub(from, to);
                // The label goes before the symbols are counted, otherwise its letters could be
                // taken for elements.
                piece.erase(std::min(piece.find('<'), piece.size()));
                MPBRAK(piece, static_cast<int>(piece.size()));
                SPECPR(piece, k, t, static_cast<int>(piece.size()));
            }
        }
    }

    std::int32_t label_end = static_cast<std::int32_t>(eq.COMBINED_LABEL.length());
    if (sublattices) {
        const std::string_view combined = eq.COMBINED_LABEL.trimmed();
        if (combined.find(':') == std::string_view::npos && combined.find('*') == std::string_view::npos &&
            label_end > 0) {
            std::string sites;
            // Adds the coefficient of each sublattice to the combined label. A label that already
            // has ":" or "*" is left as it is.
            for (int k = 1; k <= parts; ++k)
                sites += ":" + std::string(SGURTC(static_cast<float>(eq.COEFFICIENT(k))).trimmed());
            if (static_cast<std::size_t>(label_end) + sites.size() <= static_cast<std::size_t>(EQUATION_STATE::LABEL_WIDTH)) {
                REPLACE_STRING(eq.COMBINED_LABEL, sites, label_end, 0);
                label_end += static_cast<std::int32_t>(sites.size());
            } else {
                unit_write_line(command_state().SCREEN_UNIT, "LABEL LENGTH EXCEEDS PRESET LIMIT");
                eq.VALID = KV_FALSE;
            }
        }
    }
    // Closes the last label in the same way as the closing entries of the element and part lists.
    eq.LABEL_START(parts + 1) = label_end + 1;
}

// Returns symbol and count pairs in the sorted order of the element list, so "O3Al2" gives Al 2
// before O 3. Charge and "Va" appear under their codes Zy and Zz. Only the first constituent of
// the first part is read. TERMS is cleared first and stays empty on failure.
bool split_formula(std::string_view formula, bool upper_case, std::vector<FormulaTerm>& terms) {
    COMMAND_STATE& cs = command_state();
    LOAD_SETTINGS& settings = load_settings();
    // CHEKEQ and FRAC reset the global error code, and the case switch is shared with other users,
    // so both are saved here and put back on success and failure alike. The equation state itself
    // is not restored.
    const std::int32_t saved_code = cs.ERROR_CODE;
    const LOGICAL saved_switch = settings.UPPER_CASE_FORMULA;
    settings.UPPER_CASE_FORMULA = to_logical(upper_case);
    terms.clear();
    set_equation_text(formula);
    CHEKEQ();
    EQUATION_STATE& eq = equation_state();
    bool valid = is_true(eq.VALID) && eq.ELEMENT_COUNT >= 1;
    if (valid) {
        PROCES();
        // Tested again because PROCES can still clear VALID when the labels do not fit.
        valid = is_true(eq.VALID);
    }
    if (valid)
        for (int j = 1; j <= eq.ELEMENT_COUNT; ++j)
            terms.push_back({std::string(eq.ELEMENT_LIST.sub(static_cast<std::size_t>(eq.ELEMENT_START(j)),
                                                             static_cast<std::size_t>(eq.ELEMENT_START(j + 1) - 1))),
                             eq.STOICHIOMETRY(j, 1, 1)});
    settings.UPPER_CASE_FORMULA = saved_switch;
    cs.ERROR_CODE = saved_code;
    return valid;
}

}  // namespace kv
