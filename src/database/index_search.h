// The index search step: COMPCT loads the daughter record of a database
// index whose key range covers an element-combination key and, in its
// matching modes, walks the record's entries level by level (key,
// stoichiometry set by STMTCH, phase and isomer label by PHMTCH).
//
// Index text: the master text is "/" key "/" key ... "/", one key per
// daughter record (daughter g + 1 belongs to master entry g). A daughter
// record holds entries "/" key ")" stoichiometry "<" label " " numbers ...,
// ended by "/" (or "/%" when the last key goes on in the next record). After
// a read the record text is cut after that end and "#" is appended.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

namespace kv {

constexpr int MASTER_TEXT_WIDTH = 30000;
constexpr int INDEX_BUFFER_WIDTH = 3200;
constexpr int INDEX_KEY_WIDTH = 32;
/// Elements of a key (rows of the stoichiometry targets).
constexpr int MAX_KEY_ELEMENTS = 20;
/// Constituent positions of the stoichiometry targets.
constexpr int MAX_TARGET_CONSTITUENTS = 50;
/// Request positions (the parts of one parsed text).
constexpr int MAX_REQUESTS = 20;

/// Modes of COMPCT.
constexpr int LOOKUP_SEARCH = -1;  // any value below 0: load the covering record only
constexpr int LOOKUP_READ_NUMBERS = 0;
constexpr int LOOKUP_FOR_SAVE = 1;

/// Levels of the walk; LEVEL_MATCHED: key, stoichiometry and label all match.
constexpr int LEVEL_KEY = 1;
constexpr int LEVEL_STOICHIOMETRY = 2;
constexpr int LEVEL_PHASE = 3;
constexpr int LEVEL_ISOMER = 4;
constexpr int LEVEL_MATCHED = 5;

/// Amounts of the elements of a key (row: element slot in key order) per
/// constituent position (column), single precision.
using STOICHIOMETRY_TARGETS = Array2<float, MAX_KEY_ELEMENTS, MAX_TARGET_CONSTITUENTS>;

/// Per request position: the database to look in, and the three data
/// numbers of a matched entry (mode 0) or of the entry to save: (first data
/// record, dataset format) and the upper temperature limit.
struct INDEX_REQUESTS {
    Array1<std::int32_t, MAX_REQUESTS> DATABASE{};
    Array2<std::int32_t, 2, MAX_REQUESTS> DATA_NUMBERS{};
    Array1<float, MAX_REQUESTS> THIRD_NUMBER{};
};

/// What a caller keeps between lookups, and what COMPCT leaves there.
struct INDEX_LOOKUP {
    /// The master index of database LOADED_DATABASE (0: none loaded).
    FText<MASTER_TEXT_WIDTH> MASTER_TEXT;
    std::int32_t LOADED_DATABASE = 0;
    /// The daughter record last read, cut ("#" after its end).
    FText<INDEX_BUFFER_WIDTH> INDEX_BUFFER;
    /// RECORD_LENGTH of the database (out).
    std::int32_t RECORD_LENGTH = 0;
    /// Characters of MASTER_TEXT before its blank tail (set with the text).
    std::int32_t MASTER_LENGTH = 0;
    /// Work text: the last item compared.
    FText<240> ITEM_TEXT;
    /// Mode 1: the requested text (out).
    FText<INDEX_KEY_WIDTH> TARGET_NAME;
    /// Level reached (out), see LEVEL_*.
    std::int32_t LEVEL = 0;
    /// -1 (the last item compared sorts below the request), 0 or 1 (above).
    std::int32_t RESULT = 0;
    /// Position of the delimiter ending the scope of the level reached.
    std::int32_t SCOPE_END = 0;
    /// Position of the delimiter of the item where the walk stopped: the
    /// first item of its level that sorts above the request (insert before
    /// it), or the matched label's "<" at LEVEL_MATCHED; 0 when the level ran
    /// out (the request then belongs before SCOPE_END) or nothing was found.
    std::int32_t CURRENT_POSITION = 0;
    /// Position after the last item compared (its ending delimiter); 0 when it had none.
    std::int32_t ITEM_END = 0;
    /// g: the record in INDEX_BUFFER is daughter record g + 1; 0 when none.
    std::int32_t RECORD_ORDINAL = 0;
};

/// Cuts a record text as read: up to the "%" of the first "/%", or else to
/// the "/" of the first "/ " (the record's end counts as a blank), then "#".
std::string cut_index_record(std::string_view RECORD_TEXT);

/// The index search step for request position N (1..20) of the last parsed
/// text (EQUATION_STATE), in the database REQUESTS.DATABASE(N), whose
/// INDEX_UNIT is INDEX_UNIT.
/// KEY: element-combination key (32 characters); KEY_ELEMENT_COUNT: its
/// elements. TARGETS: amounts per key element and constituent (in sublattice
/// form EQUATION_STATE's own stoichiometry is used). MODE: below 0 load the
/// covering record only; 0 match and read the entry's data numbers into
/// REQUESTS (N), writing the label notes; 1 match for a save (master and
/// record always re-read, TARGET_NAME set, no notes); other values match only.
/// NAME_OFFSET: mode 1, characters cut from the end of the target name.
/// Reads AVAILABLE_DATABASES, EQUATION_STATE; reads the index file.
/// Messages (list-directed, SCREEN_UNIT): "DATABASE INDEX ERROR: LOCKED
/// RECORD ?" (a master record), "DATABASE INDEX FILE ERROR : RECORD LOCKED ?"
/// (a daughter record). Numbers that do not read leave ERROR_CODE 2602.
void COMPCT(int N, std::string_view KEY, int KEY_ELEMENT_COUNT, const STOICHIOMETRY_TARGETS& TARGETS, int MODE,
            int INDEX_UNIT, int NAME_OFFSET, INDEX_REQUESTS& REQUESTS, INDEX_LOOKUP& LOOKUP);

/// Compares the stoichiometry item ITEM ("n n,n n:n ...") with the request
/// (sublattice and constituent counts of EQUATION_STATE, amounts within
/// 0.001). LEVEL (in/out) becomes 3 on a match. RESULT (out): -1 the item
/// sorts below, 1 above, 0 equal. N: request position (constituent count of
/// part N outside sublattice form).
void STMTCH(std::string_view ITEM, const STOICHIOMETRY_TARGETS& TARGETS, int KEY_ELEMENT_COUNT, int N,
            std::int32_t& LEVEL, std::int32_t& RESULT);

/// Compares the label item ITEM (phase code letter and isomer text, e.g.
/// "C0", "W0", "CLIQUID") with the label of request position N. LEVEL
/// (in/out): 4 when the code letters are equal, 5 when the isomer matches
/// too. RESULT (out) -1, 0 or 1. In mode 0 an isomer "0" request matches any
/// entry (noted on SCREEN_UNIT); other modes than 1 note further labels.
void PHMTCH(std::int32_t& LEVEL, std::string_view ITEM, int N, int MODE, std::int32_t& RESULT);

/// The element-combination key of request position N of EQUATION_STATE
/// (outside sublattice form: the symbols of the elements present in part N,
/// in element-list order, with their amounts per constituent in TARGETS; in
/// sublattice form: the whole element list). False when the key holds more
/// than 20 elements or 32 characters, or none.
bool substance_key(int N, std::string& KEY, int& KEY_ELEMENT_COUNT, STOICHIOMETRY_TARGETS& TARGETS);

/// The label of request position N of EQUATION_STATE without "<" and ">"
/// (in sublattice form: of the last part), e.g. "C,0".
std::string requested_label(int N);

}  // namespace kv
