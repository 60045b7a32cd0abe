/*
 * Cuts species names at their separators and builds the unary register names of a phase block from
 * them. LENCOL, LENBRK and NMSPEC share one separator search, whose break character the first two
 * leave in the data-file state. NMSPEC takes N species from FIRST_SPECIES on, stores the part
 * before the colon as the base name, and writes that base with a label in angle brackets into the
 * register, after the entries already counted.
 */
#include "datafile/phase_block_names.h"

#include <algorithm>
#include <cstddef>

#include "datafile/datafile_state.h"
#include "datafile/reader_tables.h"
#include "frame/fixed_text.h"
#include "interface/system_state.h"

namespace kv {

namespace {

constexpr int MAX_NAME_LENGTH = 79;

/// The separator search: the length of the part of TEXT before its first
/// SEPARATOR without trailing blanks, at most 79; BREAK_CHAR gets the
/// character that ended the part (the separator when the text begins with it).
int name_part_length(std::string_view text, char separator, char& break_char) {
    const std::size_t at = text.find(separator);
    const std::size_t i = at == std::string_view::npos ? text.size() : at;
    if (i == 0) {
        break_char = separator;
        return 0;
    }
    const std::size_t b = trimmed_length(text.substr(0, i));
    // A part of blanks alone leaves break_char unchanged, so the value of an earlier search
    // survives.
    if (b == 0) return 0;
    break_char = text[b - 1];
    return static_cast<int>(std::min<std::size_t>(b, MAX_NAME_LENGTH));
}

}  // namespace

std::string_view without_phase_bars(std::string_view name) {
    std::size_t k = 0;
    while (k < 4 && k < name.size() && name[k] == '|') ++k;
    // At most four bars go, so five leave one. The result is a view into the caller's text and
    // must not outlive it.
    return name.substr(k);
}

int LEN79(std::string_view TEXT) {
    return static_cast<int>(std::min<std::size_t>(trimmed_length(TEXT), MAX_NAME_LENGTH));
}

int LENCOL(std::string_view NAME) {
    // A colon beyond column 20 is not seen here, whereas NMSPEC searches the full name.
    return name_part_length(NAME.substr(0, std::min<std::size_t>(NAME.size(), 20)), ':',
                            datafile_state().LENCOL_BREAK);
}

int LENBRK(std::string_view TEXT) { return name_part_length(TEXT, '<', datafile_state().LENBRK_BREAK); }

void NMSPEC(int N, int KIND) {
    DATAFILE_STATE& ds = datafile_state();
    SYSTEM_DEFINITION& sd = system_definition();
    UNARY_REGISTER& u = unary_register();
    const int first = ds.FIRST_SPECIES;
    std::string label;
    if (KIND == 2)
        label = "g";
    else if (KIND == 3)
        label = "aq";
    else if (ds.IPHASE_CUR >= 1 && ds.IPHASE_CUR <= SYSTEM_DEFINITION::MAX_PHASES)
        label = FText<20>(without_phase_bars(sd.PHASE_NAME(static_cast<std::size_t>(ds.IPHASE_CUR)).view())).str();

    for (int s = first; s < first + N; ++s) {
        if (s < 1 || s > SYSTEM_DEFINITION::MAX_SPECIES) continue;
        FText<80> work;
        const std::string_view species = sd.SPECIES_NAME(static_cast<std::size_t>(s)).view();
        const int b = name_part_length(species, ':', ds.LENCOL_BREAK);
        sd.SPECIES_BASE_NAME(static_cast<std::size_t>(s)) = species.substr(0, static_cast<std::size_t>(b));
        work.put(1, species.substr(0, static_cast<std::size_t>(b)));
        // A local break character keeps this search from changing LENBRK_BREAK.
        char unused = ' ';
        // For base H2O and label aq, e is 4: the opening bracket goes to column 4, the label to 5
        // and 6, the tail to 7.
        const int e = std::min(name_part_length(work.view(), '<', unused) + 1, static_cast<int>(work.length()) + 1);
        work.put(static_cast<std::size_t>(e), "<");
        work.put(static_cast<std::size_t>(e + 1), label);
        std::string tail = KIND == 6 ? " IRSID>" : ">";
        work.put(static_cast<std::size_t>(LEN79(work.view()) + 1), tail);
        // With a count of 12, species first + 2 gets entry 15. The count is not raised here, so a
        // repeated call writes the same entries until it is; a number outside the register is
        // passed over silently.
        const int entry = u.UNARY_ENTRY_COUNT + 1 + (s - first);
        if (entry >= 1 && entry <= UNARY_REGISTER::MAX_UNARY_ENTRIES)
            u.UNARY_ENTRY_NAME(static_cast<std::size_t>(entry)) = work;
    }
}

}  // namespace kv
