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
