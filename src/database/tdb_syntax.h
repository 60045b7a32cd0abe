// Reading the lines and words of a text database in the exchange syntax
// (tdb file), shared by its checker and its converter.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kv {

/// Reads the next line of the sequential unit UNIT as WIDTH characters (cut
/// or blank-padded); a tab counts as one blank. False at the end of the file
/// or on a read failure.
bool read_tdb_line(int UNIT, std::size_t WIDTH, std::string& LINE);

/// Position (1-based) of the first non-blank character of TEXT at or after
/// START; the length of TEXT + 1 when only blanks follow; START itself when
/// it lies beyond the text.
std::size_t INDEX_NON_BLANK(std::string_view TEXT, std::size_t START = 1);

/// A word of a line: [BEGIN, END) (0-based), END the blank after it.
struct TdbWord {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool empty() const { return begin == end; }
};

/// The word that begins at the first non-blank character of TEXT at or
/// after FROM (0-based) and runs to the next blank; empty at the text's end.
TdbWord next_word(std::string_view TEXT, std::size_t FROM);

/// The text of WORD in TEXT.
inline std::string_view word_text(std::string_view TEXT, const TdbWord& WORD) {
    return TEXT.substr(WORD.begin, WORD.end - WORD.begin);
}

/// True when TEXT holds KEY at 0-based position AT.
inline bool text_at(std::string_view TEXT, std::size_t AT, std::string_view KEY) {
    return AT <= TEXT.size() && TEXT.substr(AT, KEY.size()) == KEY;
}

}  // namespace kv

#include <vector>

namespace kv {

/// A TYPE_DEFINITION statement of a tdb file.
struct TdbTypeDefinition {
    int line = 0;                    // its first line (1-based)
    bool ended = true;               // false: the next statement or the file's end came before its "!"
    std::string statement;           // its text, lines joined, upper case, through its "!"
    std::vector<std::string> words;  // the words after the keyword (the type letter first), upper case

    /// The type letter: the first word when it is one character, else 0.
    char letter() const { return !words.empty() && words[0].size() == 1 ? words[0][0] : '\0'; }
    /// True for "<letter> GES A_P_D (AMEND_PHASE_DESCRIPTION) <phase> <part> ...".
    bool amends() const;
    /// The amended phase (cut at ":"; "@" every phase) and the amendment
    /// (DIS_PART, MAGNETIC, ...); empty unless amends().
    std::string phase() const;
    std::string part() const;
    /// What the conversion takes from the amendment: a disordered part
    /// (DIS_PART or DISORDERED_PART, or a beginning of either of three
    /// letters or more), the magnetic factors (MAGNETIC or a beginning of
    /// it), the composition sets of a miscibility gap (COMPOSITION_SETS or a
    /// beginning of it: no data of the phase, the gap is chosen where the
    /// system is classified), or nothing it could convert (any other word,
    /// and a definition that amends nothing).
    enum class Part { NONE, DISORDERED, MAGNETIC, COMPOSITION_SETS };
    Part part_kind() const;
};

/// The name (upper case, cut at ":") and type code of a PHASE statement.
struct TdbPhaseCode {
    int line = 0;
    std::string name;
    std::string codes;
};

/// The CONSTITUENT statement of a phase: the names of each sublattice,
/// upper case, without the marks "%" and "#".
struct TdbConstituents {
    int line = 0;
    std::string phase;
    std::vector<std::vector<std::string>> sublattices;
};

/// A PARAMETER statement: its line, its name through ")" (upper case), the
/// phase and the constituents of each sublattice it names.
struct TdbParameterName {
    int line = 0;
    std::string name;
    std::string phase;
    std::vector<std::vector<std::string>> sublattices;
};

/// The TYPE_DEFINITION, PHASE, CONSTITUENT and PARAMETER statements of a tdb
/// file, as far as the checks of the converted phases read them.
struct TdbTypeInformation {
    std::vector<TdbTypeDefinition> definitions;
    std::vector<TdbPhaseCode> phases;
    /// The CONSTITUENT statements that read plainly (others are left out).
    std::vector<TdbConstituents> constituents;
    std::vector<TdbParameterName> parameters;
    /// The first word of every statement, as written, and its line.
    std::vector<std::pair<int, std::string>> keywords;
    /// The definitions that amend PHASE: its type code holds their letter
    /// and they name it (or every phase, "@"), in file order.
    std::vector<const TdbTypeDefinition*> amendments_of(const TdbPhaseCode& phase) const;
};

/// Reads the statements of the tdb file on UNIT (sequential, from its
/// start; left at its end) and keeps its TYPE_DEFINITION and PHASE
/// statements. A statement runs from the line of its keyword to its "!";
/// a TYPE_DEFINITION also ends, unended, where a line begins with another
/// statement's keyword.
TdbTypeInformation read_type_information(int UNIT);

/// The magnetic factors of a MAGNETIC amendment: the antiferromagnetic
/// factor and the structure factor p.
struct TdbMagneticFactors {
    bool read = false;  // its two numbers there, nothing after them, and read
    double afm = 0.0;
    double p = 0.0;
    /// A pair the models take: (-3, 0.28), or (-1, p) with 0 < p < 1 and p
    /// not 0.28 (the load file holds only p, and the model divides by the
    /// antiferromagnetic factor exactly when p is 0.28).
    bool valid() const;
};
/// The factors of a definition whose part() is MAGNETIC.
TdbMagneticFactors magnetic_factors(const TdbTypeDefinition& definition);
/// True when P is the structure factor 0.28 of the fcc and hcp magnetic model.
bool is_fcc_structure_factor(double p);

}  // namespace kv
