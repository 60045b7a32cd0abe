// The rollback journal of index changes. A change of an index (one record,
// or the many records and the header of a split) first saves the present
// bytes of every record it rewrites, and the file's size, in a journal beside
// the index ("<index>.journal"): written complete under a temporary name,
// synced, renamed into place and the folder synced. Only then is the index
// written; it is synced and the journal deleted (the commit). A journal found
// when the database is opened (the "hot" journal of a change that was killed,
// or cut by a power loss) is written back, so the index is as it was before
// the change, never between; a torn record is restored the same way.
//
// Journal layout (little-endian): a 64-byte head - "KVJRNL01", the record
// length L (32-bit), the entry count n (32-bit), the index size in bytes
// before the change (64-bit), a check sum of the entries and a check sum of
// the head bytes before it (64-bit each, FNV-1a) - then n entries of the
// record number (32-bit), 4 zero bytes and the L bytes of the record.
//
// The journal file stays locked (advisory) while its change runs, so a
// second process that opens the database then leaves it alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/database_files.h"

namespace kv {

/// The journal of the index file INDEX_PATH: INDEX_PATH + ".journal".
std::string index_journal_name(std::string_view INDEX_PATH);

/// One index change under way.
struct INDEX_CHANGE {
    int DB = 0;
    int FD = -1;              // the journal, open and locked
    std::string INDEX_PATH;
    std::string JOURNAL_PATH;
    std::vector<std::uint8_t> IMAGE;  // the journal's bytes
    /// The entry's header copies before the change.
    std::int32_t FIRST_MASTER_RECORD = 0;
    std::int32_t MASTER_RECORD_COUNT = 0;
    FText<TITLE_WIDTH> DB_TITLE;
};

/// Begins a change of the index of open database DB that rewrites RECORDS
/// (record 1 is the header): their present bytes go into the journal, which
/// is synced and put in place. False when it cannot be (another change under
/// way, a record unreadable, a write refused): nothing is changed then.
bool begin_index_change(int DB, const std::vector<std::int32_t>& RECORDS, INDEX_CHANGE& CHANGE);

/// Commits the change whose index writes are made: the index is synced and
/// the journal deleted. False when that fails; the change is then undone
/// (roll_back_index_change).
bool commit_index_change(INDEX_CHANGE& CHANGE);

/// Undoes the change in this run after a failed write: the saved records
/// and size back, the index synced, the journal deleted, the entry's header
/// copies as they were. False when the index cannot be restored; the
/// journal then stays, and the next open restores it.
bool roll_back_index_change(INDEX_CHANGE& CHANGE);

/// What the open found beside an index.
enum class JournalRecovery {
    NONE,        // no journal (a temporary one left by a killed change is deleted)
    ROLLED_BACK, // a hot journal was written back and deleted
    BUSY,        // another process is changing the index now: left alone
    UNREADABLE,  // a journal that is not one (check sums): left, the index not used
    FAILED       // the index could not be written back
};

/// Rolls back the hot journal of the index file INDEX_PATH, if any.
JournalRecovery recover_index_journal(std::string_view INDEX_PATH);

}  // namespace kv
