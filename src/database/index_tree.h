// The save path of the database index: SAVE02 builds the element-combination
// key of each substance of the parsed text, INXSAV checks the access word and
// finds the substance's place (COMPCT), NEWINX composes the entry (with the
// duplicate dialogue) and NEWREC splits a full daughter record and rebuilds
// the master index. Every index change is prepared in memory; it is written
// only after DATSAV has written the dataset and data record 1, so the index
// never points at missing data.
//
// Entry text: "/" key ")" stoichiometry "<" code letter + phase text " "
// first data record " " dataset format " " TMAX, e.g. "/FeO)1 1<C0 2 1 3000".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/index_search.h"
#include "frame/arrays.h"
#include "frame/fixed_text.h"

namespace kv {

/// Status of one request position of SAVE02 (also ERROR_CODE, except the
/// user's STOP and a skipped position).
constexpr int INDEX_SAVE_OK = 0;
constexpr int INDEX_SAVE_SKIPPED = -1;       // no database, or above DATABASE_COUNT
constexpr int INDEX_SAVE_STOPPED = 5051;     // the duplicate dialogue's STOP: nothing written
constexpr int INDEX_ACCESS_REFUSED = 5052;   // access word refused: nothing written
constexpr int INDEX_READ_FAILED = 5053;      // header, data record 1 or an index record unreadable
constexpr int INDEX_WRITE_FAILED = 5054;     // an index record or the header could not be written
constexpr int INDEX_CANNOT_SPLIT = 5055;     // a full record has no split point: refused, nothing written
constexpr int INDEX_CAPACITY_EXCEEDED = 5056;// key over 32 characters or 20 elements, master over 30000
constexpr int INDEX_NOT_OPEN = 5057;         // the database's open did not succeed
constexpr int INDEX_NO_DAUGHTER = 5058;      // no daughter record covers the key
constexpr int INDEX_DUPLICATE_REFUSED = 5059; // a duplicate with no one to ask: refused, nothing written

/// Answers of the duplicate dialogue.
constexpr std::int32_t DUPLICATE_ASK = 0;
constexpr std::int32_t DUPLICATE_APPEND = 1;
constexpr std::int32_t DUPLICATE_STOP = 2;       // keep the dataset present
constexpr std::int32_t DUPLICATE_OVERWRITE = 3;  // replace it
/// Not a choice of the dialogue: there is no one to ask (a tool run without
/// a terminal), so a duplicate is refused (INDEX_DUPLICATE_REFUSED).
constexpr std::int32_t DUPLICATE_REFUSE = 4;

/// Preselected answer of the duplicate dialogue (DUPLICATE_* above; any other
/// value counts as DUPLICATE_ASK). The utilities and the table module reset it to 0.
struct INDEX_SAVE_STATE {
    std::int32_t DUPLICATE_ANSWER = DUPLICATE_ASK;
};
INDEX_SAVE_STATE& index_save_state();

/// Index writes prepared by NEWINX/NEWREC, made by apply_index_update in order.
struct INDEX_UPDATE {
    std::int32_t DB = 0;
    /// (record number, text) in the order of writing.
    std::vector<std::pair<std::int32_t, std::string>> WRITES;
    /// A split also rewrites the header with these fields.
    bool REWRITE_HEADER = false;
    std::int32_t FIRST_MASTER_RECORD = 0;
    std::int32_t MASTER_RECORD_COUNT = 0;
    double ACCESS_HASH = 0.0;
    FText<80> TITLE;
    double TITLE_HASH = 0.0;
};

/// Saves every substance of the last parsed text (EQUATION_STATE; in
/// sublattice form the text as a whole, position 1) into the database
/// REQUESTS.DATABASE(i) of its request position i: key and targets, INXSAV,
/// then DATSAV (of the data file: COMPACT_DATASET for format 0, else
/// DATASET_BUFFER), then the index writes.
/// REQUESTS (in): DATABASE(i) (0 = do not save), DATA_NUMBERS(2, i) the
/// dataset format, THIRD_NUMBER(i) TMAX (K); (out) DATA_NUMBERS(1, i) the
/// dataset's first data record. STATUS (out): per position, INDEX_SAVE_*.
/// ERROR_CODE: 0, or the last failure status (not STOP, not a skip).
void SAVE02(INDEX_REQUESTS& REQUESTS, Array1<std::int32_t, MAX_REQUESTS>& STATUS);

/// Checks the access word of the database of position N, reads data record 1
/// (DATA_NUMBERS(1, N) := LAST_DATA_RECORD + 1), finds the place of the
/// substance (COMPCT mode 1) and prepares the index writes (NEWINX) in UPDATE.
/// The access-word prompt "PASSWORD =" reads without echo; a typed word is
/// not kept. STOP (out) true when nothing may be saved; STATUS (out) why.
/// Messages: "DATABASE INDEX FILE READ ERROR: RECORD LOCKED ?" (list-directed,
/// SCREEN_UNIT) when the header or data record 1 cannot be read, or data
/// record 1 is damaged (data_header_sound, or a last record that cannot grow).
void INXSAV(int N, std::string_view KEY, int KEY_ELEMENT_COUNT, const STOICHIOMETRY_TARGETS& TARGETS,
            INDEX_REQUESTS& REQUESTS, INDEX_UPDATE& UPDATE, bool& STOP, std::int32_t& STATUS);

/// Composes the entry of position N at the place COMPCT left in LOOKUP and
/// prepares its writes in UPDATE (NEWREC when the record would overflow).
/// At LEVEL_MATCHED asks the duplicate question (unless DUPLICATE_ANSWER
/// preselects it). STOP/STATUS as INXSAV.
void NEWINX(int N, std::string_view KEY, int KEY_ELEMENT_COUNT, const STOICHIOMETRY_TARGETS& TARGETS,
            const INDEX_REQUESTS& REQUESTS, INDEX_LOOKUP& LOOKUP, INDEX_UPDATE& UPDATE, bool& STOP,
            std::int32_t& STATUS);

/// Splits the daughter record G + 1 whose text (with the insertion, up to
/// its end) is TEXT, in memory: at an element combination when it holds
/// three or more "/", else at a stoichiometry set; halves longer than the
/// record length are split again. Prepares the moved records, the daughters,
/// the new master records and the header in UPDATE. A record that cannot be
/// split gives INDEX_CANNOT_SPLIT ("RECORD CANNOT BE SPLIT" on SCREEN_UNIT);
/// nothing is written then.
void NEWREC(std::string_view TEXT, int G, int DB, std::string_view MASTER_TEXT, INDEX_UPDATE& UPDATE,
            bool& STOP, std::int32_t& STATUS);

/// Makes the writes of UPDATE as one change through the index journal
/// (index_journal.h): after a failure, a kill or a power loss the index is as
/// before the change or as after it, never between. INDEX_SAVE_OK or
/// INDEX_WRITE_FAILED ("DATABASE INDEX FILE READ/WRITE ERROR: RECORD LOCKED ?"
/// on MESSAGE_UNIT; the index as it was).
int apply_index_update(const INDEX_UPDATE& UPDATE);

/// The stored form of a label ("C,0" or "<C,0>"): code letter ("W" for AQ)
/// and the upper-cased text after the comma, with "<": "<C0", "<W0", "<CLIQUID".
std::string stored_label(std::string_view LABEL);

/// The stoichiometry text of position N: per sublattice, per constituent,
/// one number per key element (SGURTC form), " " / "," / ":" between them.
std::string stoichiometry_text(int N, int KEY_ELEMENT_COUNT, const STOICHIOMETRY_TARGETS& TARGETS);

}  // namespace kv
