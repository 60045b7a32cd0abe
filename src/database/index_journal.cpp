#include "database/index_journal.h"

#include <algorithm>
#include <cstring>

#include "frame/binary_record.h"
#include "frame/unit_io.h"
#include "platform/filesystem.h"

namespace kv {

namespace {

constexpr std::string_view JOURNAL_SUFFIX = ".journal";
/// Suffix of the journal while it is written, before it is renamed into place.
constexpr std::string_view TEMPORARY_SUFFIX = ".tmp";
constexpr std::string_view MAGIC = "KVJRNL01";
constexpr std::size_t HEAD_BYTES = 64;
constexpr std::size_t ENTRY_HEAD_BYTES = 8;
constexpr std::size_t ENTRY_SUM_AT = 24;
constexpr std::size_t HEAD_SUM_AT = 32;

std::uint64_t check_sum(const std::uint8_t* bytes, std::size_t n) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a, 64 bits
    for (std::size_t i = 0; i < n; ++i) {
        h ^= bytes[i];
        h *= 1099511628211ull;
    }
    return h;
}

/// A journal read back: its record length, old index size and entries.
struct JournalImage {
    std::int32_t record_length = 0;
    std::int64_t old_size = 0;
    std::vector<std::pair<std::int32_t, const std::uint8_t*>> entries;
};

/// Reads the journal bytes; false when they are not a whole journal.
bool parse_journal(const std::vector<std::uint8_t>& bytes, JournalImage& image) {
    if (bytes.size() < HEAD_BYTES || std::memcmp(bytes.data(), MAGIC.data(), MAGIC.size()) != 0) return false;
    if (unpack_uint64(bytes.data() + HEAD_SUM_AT) != check_sum(bytes.data(), HEAD_SUM_AT)) return false;
    image.record_length = unpack_int32(bytes.data() + 8);
    const std::int32_t n = unpack_int32(bytes.data() + 12);
    image.old_size = static_cast<std::int64_t>(unpack_uint64(bytes.data() + 16));
    if (image.record_length < 1 || n < 0 || image.old_size < 0) return false;
    const std::size_t entry = ENTRY_HEAD_BYTES + static_cast<std::size_t>(image.record_length);
    if (bytes.size() != HEAD_BYTES + entry * static_cast<std::size_t>(n)) return false;
    if (unpack_uint64(bytes.data() + ENTRY_SUM_AT) != check_sum(bytes.data() + HEAD_BYTES, bytes.size() - HEAD_BYTES))
        return false;
    for (std::int32_t k = 0; k < n; ++k) {
        const std::uint8_t* at = bytes.data() + HEAD_BYTES + entry * static_cast<std::size_t>(k);
        const std::int32_t record = unpack_int32(at);
        // Only records inside the old file are saved.
        if (record < 1 || static_cast<std::int64_t>(record) * image.record_length > image.old_size) return false;
        image.entries.emplace_back(record, at + ENTRY_HEAD_BYTES);
    }
    return true;
}

/// Writes the saved records back into the index INDEX_PATH, cuts it to its
/// old size and syncs it. True when all of that was done.
bool restore_index(std::string_view index_path, const JournalImage& image) {
    const int fd = open_file_descriptor(index_path, DescriptorMode::UPDATE);
    if (fd < 0) return false;
    bool done = true;
    for (const auto& [record, bytes] : image.entries) {
        const std::int64_t offset = static_cast<std::int64_t>(record - 1) * image.record_length;
        done = write_file_at(fd, index_path, offset, bytes, static_cast<std::size_t>(image.record_length));
        if (!done) break;
    }
    if (done && descriptor_file_size(fd) > image.old_size) done = truncate_file(fd, index_path, image.old_size);
    done = done && sync_file(fd, index_path);
    close_file_descriptor(fd);
    return done;
}

/// Reads the whole file on FD.
bool read_whole(int fd, std::vector<std::uint8_t>& bytes) {
    const std::int64_t size = descriptor_file_size(fd);
    if (size < 0) return false;
    bytes.resize(static_cast<std::size_t>(size));
    return size == 0 || read_file_at(fd, 0, bytes.data(), bytes.size());
}

/// Deletes a temporary journal that no change holds (one left by a killed
/// change, never renamed into place, so the index was never touched).
/// False when a change of another process holds it.
bool clear_stale_temporary(const std::string& temporary) {
    if (!file_exists(temporary)) return true;
    const int fd = open_file_descriptor(temporary, DescriptorMode::READ);
    if (fd < 0) return !file_exists(temporary);
    const bool stale = try_lock_file(fd) && path_names_open_file(temporary, fd);
    if (stale) delete_file(temporary);
    close_file_descriptor(fd);
    return stale || !file_exists(temporary);
}

/// Deletes the journal and syncs its folder. True when it is gone.
bool delete_journal(const std::string& journal) {
    if (!delete_file(journal)) return false;
    sync_folder(folder_of(journal));
    return true;
}

}  // namespace

std::string index_journal_name(std::string_view INDEX_PATH) { return std::string(INDEX_PATH) + std::string(JOURNAL_SUFFIX); }

bool begin_index_change(int DB, const std::vector<std::int32_t>& RECORDS, INDEX_CHANGE& CHANGE) {
    CHANGE = INDEX_CHANGE{};
    const AVAILABLE_DATABASES& t = available_databases();
    if (DB < 1 || DB > t.DATABASE_COUNT || !is_true(t.DB(DB).NEW_FORM)) return false;
    const DATABASE_ENTRY& e = t.DB(DB);
    const std::int32_t length = e.RECORD_LENGTH;
    const std::string index_path = unit_connected_name(e.INDEX_UNIT);
    const std::int64_t size = file_size(index_path);
    if (length < 1 || index_path.empty() || size < 0) return false;
    CHANGE.DB = DB;
    CHANGE.INDEX_PATH = index_path;
    CHANGE.JOURNAL_PATH = index_journal_name(index_path);
    CHANGE.FIRST_MASTER_RECORD = e.FIRST_MASTER_RECORD;
    CHANGE.MASTER_RECORD_COUNT = e.MASTER_RECORD_COUNT;
    CHANGE.DB_TITLE = e.DB_TITLE;

    // The records inside the file, each once; records past its end are new
    // and go with the cut back to the old size.
    std::vector<std::int32_t> saved;
    for (std::int32_t r : RECORDS)
        if (r >= 1 && static_cast<std::int64_t>(r) * length <= size) saved.push_back(r);
    std::sort(saved.begin(), saved.end());
    saved.erase(std::unique(saved.begin(), saved.end()), saved.end());

    const std::size_t entry = ENTRY_HEAD_BYTES + static_cast<std::size_t>(length);
    std::vector<std::uint8_t>& image = CHANGE.IMAGE;
    image.assign(HEAD_BYTES + entry * saved.size(), 0);
    for (std::size_t k = 0; k < saved.size(); ++k) {
        std::uint8_t* at = image.data() + HEAD_BYTES + entry * k;
        pack_int32(at, saved[k]);
        if (unit_read_direct(e.INDEX_UNIT, saved[k], at + ENTRY_HEAD_BYTES, static_cast<std::size_t>(length)) != UNIT_OK)
            return false;
    }
    std::memcpy(image.data(), MAGIC.data(), MAGIC.size());
    pack_int32(image.data() + 8, length);
    pack_int32(image.data() + 12, static_cast<std::int32_t>(saved.size()));
    pack_uint64(image.data() + 16, static_cast<std::uint64_t>(size));
    pack_uint64(image.data() + ENTRY_SUM_AT, check_sum(image.data() + HEAD_BYTES, image.size() - HEAD_BYTES));
    pack_uint64(image.data() + HEAD_SUM_AT, check_sum(image.data(), HEAD_SUM_AT));

    // A journal in place is another change's (or one this run could not
    // undo): the index is not changed under it.
    if (file_exists(CHANGE.JOURNAL_PATH)) return false;
    const std::string temporary = CHANGE.JOURNAL_PATH + std::string(TEMPORARY_SUFFIX);
    if (!clear_stale_temporary(temporary)) return false;
    const int fd = open_file_descriptor(temporary, DescriptorMode::CREATE);
    if (fd < 0) return false;
    if (!try_lock_file(fd) || !write_file_at(fd, temporary, 0, image.data(), image.size()) ||
        !sync_file(fd, temporary) || !rename_file(temporary, CHANGE.JOURNAL_PATH)) {
        delete_file(temporary);
        close_file_descriptor(fd);
        return false;
    }
    sync_folder(folder_of(CHANGE.JOURNAL_PATH));
    CHANGE.FD = fd;
    return true;
}

bool commit_index_change(INDEX_CHANGE& CHANGE) {
    const AVAILABLE_DATABASES& t = available_databases();
    if (CHANGE.FD < 0 || CHANGE.DB < 1 || CHANGE.DB > t.DATABASE_COUNT) return false;
    if (unit_sync(t.DB(CHANGE.DB).INDEX_UNIT) != UNIT_OK || !delete_journal(CHANGE.JOURNAL_PATH)) {
        roll_back_index_change(CHANGE);
        return false;
    }
    close_file_descriptor(CHANGE.FD);
    CHANGE.FD = -1;
    return true;
}

bool roll_back_index_change(INDEX_CHANGE& CHANGE) {
    if (CHANGE.FD < 0) return false;
    AVAILABLE_DATABASES& t = available_databases();
    if (CHANGE.DB >= 1 && CHANGE.DB <= t.DATABASE_COUNT) {
        DATABASE_ENTRY& e = t.DB(CHANGE.DB);
        e.FIRST_MASTER_RECORD = CHANGE.FIRST_MASTER_RECORD;
        e.MASTER_RECORD_COUNT = CHANGE.MASTER_RECORD_COUNT;
        e.DB_TITLE = CHANGE.DB_TITLE;
    }
    JournalImage image;
    const bool restored = parse_journal(CHANGE.IMAGE, image) && restore_index(CHANGE.INDEX_PATH, image) &&
                          delete_journal(CHANGE.JOURNAL_PATH);
    close_file_descriptor(CHANGE.FD);
    CHANGE.FD = -1;
    return restored;
}

JournalRecovery recover_index_journal(std::string_view INDEX_PATH) {
    const std::string journal = index_journal_name(INDEX_PATH);
    if (!clear_stale_temporary(journal + std::string(TEMPORARY_SUFFIX))) return JournalRecovery::BUSY;
    if (!file_exists(journal)) return JournalRecovery::NONE;
    const int fd = open_file_descriptor(journal, DescriptorMode::READ);
    if (fd < 0) return file_exists(journal) ? JournalRecovery::FAILED : JournalRecovery::NONE;
    JournalRecovery outcome = JournalRecovery::ROLLED_BACK;
    std::vector<std::uint8_t> bytes;
    JournalImage image;
    if (!try_lock_file(fd)) {
        outcome = JournalRecovery::BUSY;
    } else if (!path_names_open_file(journal, fd)) {
        outcome = JournalRecovery::NONE;  // committed while this open waited
    } else if (!read_whole(fd, bytes) || !parse_journal(bytes, image)) {
        outcome = JournalRecovery::UNREADABLE;
    } else if (!restore_index(INDEX_PATH, image) || !delete_journal(journal)) {
        outcome = JournalRecovery::FAILED;
    }
    close_file_descriptor(fd);
    return outcome;
}

}  // namespace kv
