/*
 * Turns the text of a tdb file into lists of type definitions, phase codes, constituent arrays and
 * parameter names. read_type_information drives it: lines come in through read_tdb_line, are
 * joined in upper case until a statement closes, and are then split by next_word and the readers
 * built on it. Word positions are 0-based half-open ranges, so the end of one word is the start
 * for the next search. The collected lists are then queried by amendments_of, part_kind and
 * magnetic_factors, which interpret the stored words without going back to the file.
 */
#include "database/tdb_syntax.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "frame/text_helpers.h"
#include "frame/unit_io.h"

namespace kv {

bool read_tdb_line(int UNIT, std::size_t WIDTH, std::string& LINE) {
    if (unit_read_line(UNIT, LINE) != UNIT_OK) return false;
    std::replace(LINE.begin(), LINE.end(), '\t', ' ');
    // The padding makes every line exactly WIDTH long, so a caller may look at line[0] even when
    // the file's line is empty. Characters beyond WIDTH are dropped.
    LINE.resize(WIDTH, ' ');
    return true;
}

std::size_t INDEX_NON_BLANK(std::string_view TEXT, std::size_t START) {
    // Position 0 is treated as 1, so the subtraction below cannot wrap. For "  AB" and START 1 the
    // search finds index 2 and the result is 3.
    if (START < 1) START = 1;
    if (START > TEXT.size()) return START;
    const std::size_t at = TEXT.find_first_not_of(' ', START - 1);
    return at == std::string_view::npos ? TEXT.size() + 1 : at + 1;
}

TdbWord next_word(std::string_view TEXT, std::size_t FROM) {
    TdbWord w;
    // A start at or past the end gives an empty word placed at the text's size, so loops that pass
    // w.end back in always terminate. In "PHASE LIQUID" a search from 5 gives [6, 12).
    const std::size_t begin = FROM >= TEXT.size() ? std::string_view::npos : TEXT.find_first_not_of(' ', FROM);
    if (begin == std::string_view::npos) {
        w.begin = w.end = TEXT.size();
        return w;
    }
    const std::size_t end = TEXT.find(' ', begin);
    w.begin = begin;
    w.end = end == std::string_view::npos ? TEXT.size() : end;
    return w;
}

}  // namespace kv

namespace kv {

namespace {

std::string upper(std::string_view text) {
    std::string s(text);
    // toupper is undefined for negative values, which a plain char above 127 can have, hence the
    // cast to unsigned char first.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

/// The first word of LINE, upper case; empty for a blank line.
std::string first_word(std::string_view line) { return upper(word_text(line, next_word(line, 0))); }

/// True when WORD opens a statement of a tdb file.
bool statement_keyword(std::string_view word) {
    static constexpr std::string_view KEYWORDS[] = {
        "ELEM", "SPECIE", "PHASE", "CONST", "FUNCT", "PARAM", "TYPE_DEF", "DEFINE_", "DEFAULT_", "DATABASE_",
        "ASSESSED_", "LIST_OF_", "ADD_REF", "REFERENCE_", "VERSION_", "TEMPERATURE_LIM"};
    // The word must begin with the whole entry: "PARAMETER" matches "PARAM", but the shorter "PAR"
    // does not.
    for (std::string_view k : KEYWORDS)
        if (word.substr(0, k.size()) == k) return true;
    return false;
}

/// TEXT cut at SEPARATOR, each piece without its blanks.
std::vector<std::string> pieces(std::string_view text, char separator) {
    std::vector<std::string> out = split_at(text, separator);
    for (std::string& piece : out) std::erase(piece, ' ');
    return out;
}

std::vector<std::vector<std::string>> sublattices_of(std::string_view array) {
    std::vector<std::vector<std::string>> out;
    for (std::string s : split_at(array, ':')) {
        // Blanks must become commas before pieces() runs, because it erases blanks and would glue
        // "FE CR" into "FECR".
        std::replace(s.begin(), s.end(), ' ', ',');
        std::vector<std::string> names;
        for (std::string n : pieces(s, ',')) {
            std::erase(n, '%');
            std::erase(n, '#');
            if (!n.empty()) names.push_back(n);
        }
        // A sublattice without names is still stored, so the later ones keep their position;
        // read_constituents rejects such an array afterwards, read_parameter_name keeps it.
        out.push_back(names);
    }
    return out;
}

/// The CONSTITUENT statement TEXT (upper case, through its "!"): the phase
/// (cut at ":") and the sublattices between its first and last ":" after
/// the phase's name; false when it does not read so plainly.
bool read_constituents(std::string_view text, TdbConstituents& c) {
    const TdbWord keyword = next_word(text, 0);
    const TdbWord name = next_word(text, keyword.end);
    std::string_view phase = word_text(text, name);
    // "LIQUID:L" carries its letter; anything longer after ":" runs into the array
    const std::size_t colon = phase.find(':');
    if (colon != std::string_view::npos && phase.size() - colon > 2) return false;
    c.phase = std::string(phase.substr(0, colon));
    const std::size_t end = text.find('!');
    const std::string_view rest = text.substr(name.end, end == std::string_view::npos ? std::string_view::npos : end - name.end);
    const std::size_t first = rest.find(':'), last = rest.rfind(':');
    // Two separate colons are needed. ":FE,CR:VA:" has them at 0 and 9, and the text between gives
    // the sublattices {FE, CR} and {VA}.
    if (first == std::string_view::npos || last == first) return false;
    c.sublattices = sublattices_of(rest.substr(first + 1, last - first - 1));
    for (const std::vector<std::string>& s : c.sublattices)
        if (s.empty()) return false;
    return true;
}

/// The PARAMETER statement TEXT: its name "X(PHASE,ARRAY;ORDER)" read into P;
/// false when it does not read so.
bool read_parameter_name(std::string_view text, TdbParameterName& p) {
    const TdbWord keyword = next_word(text, 0);
    const std::size_t from = text.find_first_not_of(' ', keyword.end);
    if (from == std::string_view::npos) return false;
    const std::size_t open = text.find('(', from), close = text.find(')', from);
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return false;
    p.name = std::string(text.substr(from, close + 1 - from));
    const std::string_view inside = text.substr(open + 1, close - open - 1);
    // The first comma ends the phase and the semicolon ends the array. For "BCC,FE,CR:VA;0" they
    // stand at 3 and 12, leaving "FE,CR:VA"; the order after the semicolon survives only in
    // p.name.
    const std::size_t comma = inside.find(','), semicolon = inside.find(';');
    if (comma == std::string_view::npos || semicolon == std::string_view::npos || semicolon < comma) return false;
    p.phase = pieces(inside.substr(0, comma), ':').front();
    p.sublattices = sublattices_of(inside.substr(comma + 1, semicolon - comma - 1));
    return true;
}

std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    for (TdbWord w = next_word(text, 0); !w.empty(); w = next_word(text, w.end)) words.emplace_back(word_text(text, w));
    return words;
}

}  // namespace

bool TdbTypeDefinition::amends() const {
    // The count is tested first because phase() and part() index words[3] and words[4] on the
    // strength of this result alone.
    return words.size() >= 5 && (words[2].substr(0, 3) == "A_P" || words[2].substr(0, 5) == "AMEND");
}
std::string TdbTypeDefinition::phase() const { return amends() ? words[3].substr(0, words[3].find(':')) : ""; }
std::string TdbTypeDefinition::part() const { return amends() ? words[4] : ""; }

TdbTypeDefinition::Part TdbTypeDefinition::part_kind() const {
    const std::string p = part();
    const auto begins = [&](std::string_view keyword) {
        // The written word must be a beginning of the keyword, not the reverse: "MAG" is accepted,
        // "MA" is too short and "MAGNETICS" too long. An empty part, from a definition that amends
        // nothing, fails the length test and ends as NONE.
        return p.size() >= 3 && p.size() <= keyword.size() && keyword.substr(0, p.size()) == p;
    };
    if (begins("DIS_PART") || begins("DISORDERED_PART")) return Part::DISORDERED;
    if (begins("MAGNETIC")) return Part::MAGNETIC;
    if (begins("COMPOSITION_SETS")) return Part::COMPOSITION_SETS;
    return Part::NONE;
}

// The pointers refer to elements of definitions, so they hold only while this object lives and
// that vector is not changed.
std::vector<const TdbTypeDefinition*> TdbTypeInformation::amendments_of(const TdbPhaseCode& phase) const {
    std::vector<const TdbTypeDefinition*> found;
    for (const TdbTypeDefinition& d : definitions) {
        const char letter = d.letter();
        if (letter == '\0' || phase.codes.find(letter) == std::string::npos || !d.amends()) continue;
        const std::string named = d.phase();
        if (named == phase.name || named == "@") found.push_back(&d);
    }
    return found;
}

TdbTypeInformation read_type_information(int UNIT) {
    TdbTypeInformation info;
    std::string line, keyword, text;
    int line_no = 0, first = 0;
    bool open = false;
    // Files the collected text under its keyword and resets the state for the next statement.
    // Constituents and parameters that cannot be read are dropped, whereas a type definition is
    // kept even when unended, with ended telling the two apart.
    auto close = [&](bool ended) {
        if (keyword.substr(0, 8) == "TYPE_DEF") {
            TdbTypeDefinition d;
            d.line = first;
            d.ended = ended;
            const std::size_t from = text.find_first_not_of(' ');
            d.statement = text.substr(from, text.find_last_not_of(' ') + 1 - from);
            d.words = words_of(std::string_view(text).substr(0, std::min(text.find('!'), text.size())));
            d.words.erase(d.words.begin());  // the keyword
            info.definitions.push_back(std::move(d));
        } else if (keyword.substr(0, 5) == "CONST") {
            TdbConstituents c;
            c.line = first;
            if (read_constituents(text, c)) info.constituents.push_back(std::move(c));
        } else if (keyword == "PARAMETER") {
            TdbParameterName p;
            p.line = first;
            if (read_parameter_name(text, p)) info.parameters.push_back(std::move(p));
        }
        open = false;
        text.clear();
    };
    while (read_tdb_line(UNIT, 5000, line)) {
        ++line_no;
        // The line has already been counted, so stored line numbers still match the file. A "$"
        // line is skipped inside an open statement too.
        if (line[0] == '$') continue;
        const std::string word = first_word(line);
        if (open && keyword.substr(0, 8) == "TYPE_DEF" && statement_keyword(word)) close(false);
        if (!open) {
            if (word.empty()) continue;
            open = true;
            keyword = word;
            first = line_no;
            const TdbWord written = next_word(line, 0);
            info.keywords.emplace_back(line_no, std::string(word_text(line, written)));
            // Name and type code are taken from the keyword's own line: "PHASE LIQUID:L % 1 1.0 !"
            // gives "LIQUID" and "%".
            if (word.substr(0, 5) == "PHASE") {
                const TdbWord name = next_word(line, next_word(line, 0).end);
                const TdbWord codes = next_word(line, name.end);
                const std::string n = upper(word_text(line, name));
                info.phases.push_back({line_no, n.substr(0, n.find(':')), std::string(word_text(line, codes))});
            }
        }
        const std::size_t mark = line.find('!');
        text += upper(std::string_view(line).substr(0, mark == std::string::npos ? line.size() : mark + 1));
        // The blank keeps the last word of a line that fills the whole width apart from the first
        // word of the next.
        text += ' ';
        if (mark != std::string::npos) close(true);
    }
    if (open) close(false);
    return info;
}

// The tolerance absorbs rounding in the number: 0.2800005 counts as 0.28, 0.28001 does not.
bool is_fcc_structure_factor(double p) { return std::fabs(p - 0.28) < 1e-6; }

bool TdbMagneticFactors::valid() const {
    if (!read) return false;
    // Exact comparison works here because -3 and -1 have exact binary values, however many zeros
    // the text gives them. The pairs (-3, 0.28) and (-1, 0.4) pass; (-3, 0.4) and (-1, 0.28) do
    // not.
    if (afm == -3.0) return is_fcc_structure_factor(p);
    return afm == -1.0 && p > 0.0 && p < 1.0 && !is_fcc_structure_factor(p);
}

// Expects seven words, as in "% GES A_P_D BCC MAGNETIC -1.0 0.4", with the numbers at 5 and 6. On
// failure the result has read false and both factors zero.
TdbMagneticFactors magnetic_factors(const TdbTypeDefinition& definition) {
    TdbMagneticFactors f;
    const std::vector<std::string>& w = definition.words;
    // The keyword and its two numbers end the statement.
    if (w.size() != 7) return f;
    double v[2] = {0.0, 0.0};
    for (int k = 0; k < 2; ++k) {
        const std::string& s = w[static_cast<std::size_t>(5 + k)];
        char* end = nullptr;
        v[k] = std::strtod(s.c_str(), &end);
        // A word must be a number to its last character, so "0.28X" is refused, as are infinities
        // and NaN. The values wait in v until both are read, so no half-filled result is returned.
        if (end == s.c_str() || *end != '\0' || !std::isfinite(v[k])) return f;
    }
    f.read = true;
    f.afm = v[0];
    f.p = v[1];
    return f;
}

}  // namespace kv
