#include "database/database_files.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "database/database_records.h"
#include "database/index_journal.h"
#include "frame/binary_record.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/run_log.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"

namespace kv {

namespace {

// ------------------------------------------------------------ text hash

constexpr int NCRYPT_TABLE_SIZE = 263;

/// The addend table P: the first 263 primes (2 ... 1669).
constexpr std::array<std::int32_t, NCRYPT_TABLE_SIZE> make_prime_table() {
    std::array<std::int32_t, NCRYPT_TABLE_SIZE> p{};
    int found = 0;
    for (std::int32_t k = 2; found < NCRYPT_TABLE_SIZE; ++k) {
        bool prime = true;
        for (std::int32_t d = 2; d * d <= k; ++d) {
            if (k % d == 0) { prime = false; break; }
        }
        if (prime) p[found++] = k;
    }
    return p;
}
constexpr std::array<std::int32_t, NCRYPT_TABLE_SIZE> NCRYPT_ADDEND = make_prime_table();

/// The modulus M: the largest prime below 10^12. Prime, so no product of
/// factors below it reduces to 0.
constexpr double NCRYPT_MODULUS = 999999999989.0;

static_assert(NCRYPT_ADDEND[0] == 2 && NCRYPT_ADDEND[NCRYPT_TABLE_SIZE - 1] == 1669);
// h <= M before each product and every factor is at most 255 + max P, so the
// product stays below 2^53 and is exact; fmod of exact values is exact.
static_assert(NCRYPT_MODULUS * (255.0 + 1669.0) < 9007199254740992.0);
static_assert(NCRYPT_MODULUS < 1.0e12);

// Every database of a full table has its two units beside the program's own.
static_assert(DATABASE_UNITS >= 2 * MAX_DATABASES);

// ------------------------------------------------------------ header layout

/// Byte offsets of the index header fields in the two forms.
struct HeaderLayout {
    std::size_t access_hash;
    std::size_t title;
    std::size_t title_hash;
    std::size_t end;  // bytes a header needs
};
constexpr HeaderLayout NEW_LAYOUT{12, 20, 100, 112};
constexpr HeaderLayout OLD_LAYOUT{22, 30, 110, 118};
constexpr std::size_t LAYOUT_CODE_OFFSET = 108;

/// Width of the open and failure lines; a longer failure line is cut in two.
constexpr std::size_t OPEN_REPORT_WIDTH = 120;

struct HeaderFields {
    std::int32_t record_length = 0;
    std::int32_t first_master = 0;
    std::int32_t master_count = 0;
    double access_hash = 0.0;
    FText<TITLE_WIDTH> title;
    double title_hash = 0.0;
    std::int32_t layout_code = 0;
};

int true_record_length(const DATABASE_ENTRY& e) {
    return is_true(e.NEW_FORM) ? e.RECORD_LENGTH : e.RECORD_LENGTH + OLD_FORM_EXTRA_BYTES;
}

/// Reads record 1 of the index on UNIT (records of LENGTH bytes) in the
/// layout of the form. False when the read fails or the record is too short.
bool read_header(int unit, int length, bool new_form, HeaderFields& h) {
    if (length < 1) return false;
    BinaryRecord rec(static_cast<std::size_t>(length));
    if (rec.read(unit, 1) != UNIT_OK) return false;
    const HeaderLayout& l = new_form ? NEW_LAYOUT : OLD_LAYOUT;
    h.record_length = rec.get_int32(0);
    h.first_master = rec.get_int32(4);
    h.master_count = rec.get_int32(8);
    h.access_hash = rec.get_float64(l.access_hash);
    h.title = rec.get_text(l.title, TITLE_WIDTH);
    h.title_hash = rec.get_float64(l.title_hash);
    h.layout_code = new_form ? rec.get_int32(LAYOUT_CODE_OFFSET) : 0;
    return !rec.bad_access();
}

std::string_view extension(int cell) { return file_name_tables().FILE_EXTENSION(cell).trimmed(); }

/// The name part of a bare base path: after the last "/", ":", "\" or "]".
std::string_view last_component(std::string_view path) {
    const std::size_t at = path.find_last_of("/:\\]");
    return at == std::string_view::npos ? path : path.substr(at + 1);
}

/// Opens FILE on a free unit with the first code that works; UNIT 0 when none.
int open_direct(std::string_view file, int length, bool try_write, bool& opened_for_write) {
    COMMAND_STATE& cs = command_state();
    opened_for_write = false;
    if (length < 1) return 0;
    int unit = 0;
    if (try_write) {
        FILE_OPEN(unit, file, "DO", length);
        if (cs.ERROR_CODE == 0) {
            opened_for_write = true;
            return unit;
        }
        unit = 0;
    }
    FILE_OPEN(unit, file, "DOR", length);
    return cs.ERROR_CODE == 0 ? unit : 0;
}

void close_unit(int unit) {
    if (unit > 0) FILE_CLOSE(unit);
}

/// OPEN_DATABASE~LOG_ERROR_MESSAGE: the report of a failed open (the count is the caller's).
void log_open_failure(std::string_view database_text, std::string_view reason, int message_unit) {
    if (trim_right(reason).empty()) return;
    // A NUL byte is never written into the log or onto a unit: it shows as "?".
    std::string shown(trim_right(database_text));
    std::replace(shown.begin(), shown.end(), '\0', '?');
    // The whole reason is kept: a text longer than a line goes on with the
    // reason on a second line.
    const std::string head = "Database not opened : " + shown;
    const std::string why = "(" + std::string(trim_right(reason)) + ")";
    std::vector<std::string> lines{head + " " + why};
    if (lines[0].size() > OPEN_REPORT_WIDTH) lines = {head, "  " + why};
    for (const std::string& line : lines) {
        write_log_line("; " + line);
        if (message_unit != 0) unit_write_line(message_unit, " " + line);
    }
    if (message_unit != 0) unit_write_line(message_unit, "");
}

/// Rolls back a hot journal of the index INDEX_NAME of GIVEN; false (with
/// REASON) when the index must not be used.
bool recover_journal(std::string_view given, const std::string& index_name, int message_unit, std::string& reason) {
    switch (recover_index_journal(index_name)) {
    case JournalRecovery::ROLLED_BACK: {
        std::string shown(given);
        std::replace(shown.begin(), shown.end(), '\0', '?');
        const std::string line = "Database index restored : " + shown + " (an unfinished change was rolled back)";
        write_log_line("; " + line);
        if (message_unit != 0) unit_write_line(message_unit, " " + line);
        return true;
    }
    case JournalRecovery::UNREADABLE: reason = "Database index journal cannot be read"; return false;
    case JournalRecovery::FAILED: reason = "Unfinished index change cannot be rolled back"; return false;
    case JournalRecovery::NONE:
    case JournalRecovery::BUSY: break;
    }
    return true;
}

}  // namespace

AVAILABLE_DATABASES& available_databases() {
    constinit static AVAILABLE_DATABASES state;
    return state;
}

void close_all_databases() {
    COMMAND_STATE& cs = command_state();
    const std::int32_t saved = cs.ERROR_CODE;
    AVAILABLE_DATABASES& t = available_databases();
    for (int i = 1; i <= t.DATABASE_COUNT; ++i) {
        close_unit(t.DB(i).INDEX_UNIT);
        close_unit(t.DB(i).DATA_UNIT);
    }
    t.DATABASE_COUNT = 0;
    for (int i = 1; i <= MAX_DATABASES; ++i) t.DB(i) = DATABASE_ENTRY{};
    t.CURRENT_ACCESS_WORD.blank();
    cs.ERROR_CODE = saved;
}

DATABASE_SETTINGS& database_settings() {
    static DATABASE_SETTINGS state;
    return state;
}

std::string_view default_access_word() { return database_settings().DEFAULT_ACCESS_WORD.view(); }

double NCRYPT(std::string_view TEXT) {
    const std::size_t n = trimmed_length(TEXT);
    double h = 1.0;
    for (std::size_t i = 1; i <= n; ++i) {
        const std::size_t k = (i % NCRYPT_TABLE_SIZE == 0) ? NCRYPT_TABLE_SIZE : i % NCRYPT_TABLE_SIZE;
        const double code = static_cast<unsigned char>(TEXT[i - 1]);
        h = h * (code + NCRYPT_ADDEND[k - 1]);
        if (h > NCRYPT_MODULUS) h = std::fmod(h, NCRYPT_MODULUS);
    }
    return h;
}

void GENERATE_HASH(std::string_view TEXT, double& HASH, FText<12>* DIGITS) {
    HASH = NCRYPT(TEXT);
    if (DIGITS == nullptr) return;
    // A hash is a whole number below 10^12: at most 12 digits.
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(HASH)).ptr;
    *DIGITS = std::string_view(buf, static_cast<std::size_t>(end - buf));
}

double access_word_hash(std::string_view WORD) { return NCRYPT(WORD.substr(0, ACCESS_WORD_WIDTH)); }

bool access_granted(double ACCESS_HASH) {
    const FText<260>& current = available_databases().CURRENT_ACCESS_WORD;
    const std::string_view word = current.is_blank() ? default_access_word() : current.view();
    return access_word_hash(word) == ACCESS_HASH;
}

void OPEN_DATABASE(std::string_view DATABASE_TEXT, std::int32_t& FAILED, int MESSAGE_UNIT) {
    COMMAND_STATE& cs = command_state();
    const std::int32_t saved_code = cs.ERROR_CODE;
    AVAILABLE_DATABASES& t = available_databases();
    const std::string_view given = trim_right(DATABASE_TEXT);

    int index_unit = 0;
    auto fail = [&](std::string_view reason) {
        close_unit(index_unit);
        FAILED += 1;
        log_open_failure(given, reason, MESSAGE_UNIT);
        cs.ERROR_CODE = saved_code;
    };

    if (t.DATABASE_COUNT >= MAX_DATABASES) {
        FAILED = 0;
        fail("Maximum number of databases reached");
        return;
    }
    // A name or path with a NUL byte is refused, as file names with one are.
    if (given.find('\0') != std::string_view::npos) {
        fail("Database index cannot be opened");
        return;
    }
    const int c = t.DATABASE_COUNT + 1;
    DATABASE_ENTRY& e = t.DB(c);
    e = DATABASE_ENTRY{};
    e.OPEN_STATE = DATABASE_OPENING;

    // Name and base path.
    const std::size_t equals = given.find('=');
    const bool named = equals != std::string_view::npos;
    const std::string_view base = named ? given.substr(equals + 1) : given;
    std::string_view name = named ? given.substr(0, equals) : last_component(given);
    if (trim_right(given).empty()) name = "UNKNOWN";
    e.DB_NAME = UPPER_CASE(name);

    const std::string resolved = FILE_TEST(base).trimmed_str();
    std::string index_name = resolved + std::string(extension(NEW_INDEX_EXTENSION));
    bool new_form = true;
    if (!OSFINQ(index_name)) {
        index_name = resolved + std::string(extension(OLD_INDEX_EXTENSION));
        new_form = false;
        if (!OSFINQ(index_name)) {
            fail("Database index not found");
            return;
        }
    }
    const bool want_write = new_form && !named;
    // An index change that a kill or a power loss cut short is undone first
    // (the older form is never written, so it has no journal).
    if (std::string reason; new_form && !recover_journal(given, index_name, MESSAGE_UNIT, reason)) {
        fail(reason);
        return;
    }

    const std::int64_t size = FILE_SIZE(index_name);
    if (size < 1) {
        fail("Could not determine size of index file");
        return;
    }

    // First open: one record of the whole file, to read the stored record length.
    bool writable = false;
    index_unit = open_direct(index_name, static_cast<int>(std::min<std::int64_t>(size, INT_MAX)), want_write,
                             writable);
    if (index_unit == 0) {
        fail("Database index cannot be opened");
        return;
    }
    BinaryRecord first(4);
    if (first.read(index_unit, 1) != UNIT_OK) {
        fail("Cannot read database index");
        return;
    }
    e.NEW_FORM = to_logical(new_form);
    e.RECORD_LENGTH = first.get_int32(0);
    // A record 1 longer than the file cannot be read; a damaged length is
    // refused here, before a record of that size is made (or overflows).
    const std::int64_t stored_length = e.RECORD_LENGTH;
    if (stored_length + (new_form ? 0 : OLD_FORM_EXTRA_BYTES) > size) {
        fail("Cannot read database index");
        return;
    }
    const int length = true_record_length(e);

    // Second open with the true record length, in the mode found above.
    close_unit(index_unit);
    bool writable_again = false;
    index_unit = open_direct(index_name, length, writable, writable_again);
    if (index_unit == 0) {
        fail("Database index cannot be opened");
        return;
    }
    writable = writable_again;
    e.INDEX_UNIT = index_unit;

    HeaderFields h;
    if (!read_header(index_unit, length, new_form, h)) {
        fail("Cannot read database index");
        return;
    }
    // A header whose index the file cannot hold is a damaged database: records
    // 2 .. FIRST_MASTER_RECORD - 1 are the daughters, then the master records.
    const std::int64_t index_records = size / length;
    if (h.first_master < 2 || h.master_count < 0 ||
        static_cast<std::int64_t>(h.first_master) + h.master_count - 1 > index_records) {
        fail("Cannot read database index");
        return;
    }
    e.FIRST_MASTER_RECORD = h.first_master;
    e.MASTER_RECORD_COUNT = h.master_count;
    e.LAYOUT_CODE = h.layout_code;
    e.DB_TITLE = h.title;
    if (NCRYPT(h.title.view()) != h.title_hash) {
        fail("Database has unauthorised title");
        return;
    }
    if (h.title.is_blank()) e.DB_TITLE = base;

    const std::string data_name =
        resolved + std::string(extension(new_form ? NEW_DATA_EXTENSION : OLD_DATA_EXTENSION));
    if (!OSFINQ(data_name)) {
        fail("Database file not found");
        return;
    }
    bool data_writable = false;
    const int data_unit = open_direct(data_name, DATA_RECORD_LENGTH, want_write && writable, data_writable);
    if (data_unit == 0) {
        fail("Database cannot be opened");
        return;
    }
    // So is a data file whose record 1 counts records it does not hold.
    std::int32_t substances = 0, last = 0;
    if (read_data_header(data_unit, substances, last) != DATASET_OK || !data_header_sound(substances, last) ||
        last > FILE_SIZE(data_name) / DATA_RECORD_LENGTH) {
        close_unit(data_unit);
        fail("Database cannot be opened");
        return;
    }

    t.DATABASE_COUNT = c;
    e.DATA_UNIT = data_unit;
    e.OPEN_STATE = DATABASE_OPEN;

    std::string line = "Database opened : " + e.DB_NAME.trimmed_str() + "=" + e.DB_TITLE.trimmed_str();
    if (!writable) line += " (read only)";
    const FText<120> shown(line);
    write_log_line("; " + shown.trimmed_str());
    if (MESSAGE_UNIT != 0) unit_write_line(MESSAGE_UNIT, " " + shown.trimmed_str());
    cs.ERROR_CODE = saved_code;
}

std::int32_t NUMDB(int UNIT) {
    const AVAILABLE_DATABASES& t = available_databases();
    for (int i = 1; i <= t.DATABASE_COUNT; ++i) {
        if (t.DB(i).INDEX_UNIT == UNIT) return i;
    }
    return -1;
}

std::int32_t database_of_unit(int UNIT) {
    const AVAILABLE_DATABASES& t = available_databases();
    for (int i = 1; i <= t.DATABASE_COUNT; ++i) {
        if (t.DB(i).INDEX_UNIT == UNIT || t.DB(i).DATA_UNIT == UNIT) return i;
    }
    return -1;
}

std::int32_t GET_DBASE_NUMBER(int UNIT) { return std::max(database_of_unit(UNIT), 0); }

void GET_DBASE_INFO(std::int32_t DB, std::int32_t* INDEX_UNIT, std::int32_t* DATA_UNIT,
                    std::int32_t* RECORD_LENGTH) {
    const AVAILABLE_DATABASES& t = available_databases();
    const bool open = DB >= 1 && DB <= t.DATABASE_COUNT;
    if (INDEX_UNIT) *INDEX_UNIT = open ? t.DB(DB).INDEX_UNIT : 0;
    if (DATA_UNIT) *DATA_UNIT = open ? t.DB(DB).DATA_UNIT : 0;
    if (RECORD_LENGTH) *RECORD_LENGTH = open ? t.DB(DB).RECORD_LENGTH : 0;
}

void READ_INDEX_HEADER(int UNIT, std::int32_t& FIRST_MASTER_RECORD, std::int32_t& MASTER_RECORD_COUNT,
                       double& ACCESS_HASH, FText<TITLE_WIDTH>& TITLE, double& TITLE_HASH,
                       std::int32_t& STATUS) {
    const std::int32_t d = database_of_unit(UNIT);
    if (d < 1) {
        STATUS = HEADER_NO_DATABASE;
        return;
    }
    const DATABASE_ENTRY& e = available_databases().DB(d);
    HeaderFields h;
    if (!read_header(e.INDEX_UNIT, true_record_length(e), is_true(e.NEW_FORM), h)) {
        STATUS = HEADER_IO_FAILED;
        return;
    }
    FIRST_MASTER_RECORD = h.first_master;
    MASTER_RECORD_COUNT = h.master_count;
    ACCESS_HASH = h.access_hash;
    TITLE = h.title;
    TITLE_HASH = h.title_hash;
    STATUS = HEADER_OK;
}

void WRITE_INDEX_HEADER(int UNIT, std::int32_t FIRST_MASTER_RECORD, std::int32_t MASTER_RECORD_COUNT,
                        double ACCESS_HASH, const FText<TITLE_WIDTH>& TITLE, double TITLE_HASH,
                        std::int32_t& STATUS) {
    const std::int32_t d = database_of_unit(UNIT);
    if (d < 1) {
        STATUS = HEADER_NO_DATABASE;
        return;
    }
    DATABASE_ENTRY& e = available_databases().DB(d);
    if (!is_true(e.NEW_FORM)) {
        STATUS = HEADER_OLDER_FORM;
        return;
    }
    if (e.RECORD_LENGTH < static_cast<std::int32_t>(NEW_LAYOUT.end)) {
        STATUS = HEADER_IO_FAILED;
        return;
    }
    BinaryRecord rec(static_cast<std::size_t>(e.RECORD_LENGTH));
    if (rec.read(e.INDEX_UNIT, 1) != UNIT_OK) {  // keeps the filler bytes
        STATUS = HEADER_IO_FAILED;
        return;
    }
    rec.put_int32(0, e.RECORD_LENGTH);
    rec.put_int32(4, FIRST_MASTER_RECORD);
    rec.put_int32(8, MASTER_RECORD_COUNT);
    rec.put_float64(NEW_LAYOUT.access_hash, ACCESS_HASH);
    rec.put_text(NEW_LAYOUT.title, TITLE_WIDTH, TITLE.view());
    rec.put_float64(NEW_LAYOUT.title_hash, TITLE_HASH);
    rec.put_int32(LAYOUT_CODE_OFFSET, e.LAYOUT_CODE);
    if (rec.write(e.INDEX_UNIT, 1) != UNIT_OK) {
        STATUS = HEADER_IO_FAILED;
        return;
    }
    e.FIRST_MASTER_RECORD = FIRST_MASTER_RECORD;
    e.MASTER_RECORD_COUNT = MASTER_RECORD_COUNT;
    e.DB_TITLE = TITLE;
    STATUS = HEADER_OK;
}

int read_index_record(int DB, int RECORD, std::string& TEXT) {
    const AVAILABLE_DATABASES& t = available_databases();
    TEXT.clear();
    if (DB < 1 || DB > t.DATABASE_COUNT) return UNIT_NOT_CONNECTED;
    const DATABASE_ENTRY& e = t.DB(DB);
    if (e.RECORD_LENGTH < 1) return UNIT_BAD_RECORD;
    BinaryRecord rec(static_cast<std::size_t>(true_record_length(e)));
    const int rc = rec.read(e.INDEX_UNIT, RECORD);
    if (rc > 0) return rc;
    TEXT = rc == UNIT_OK ? rec.get_text(0, static_cast<std::size_t>(e.RECORD_LENGTH))
                         : std::string(static_cast<std::size_t>(e.RECORD_LENGTH), ' ');
    return rc;
}

int write_index_record(int DB, int RECORD, std::string_view TEXT) {
    const AVAILABLE_DATABASES& t = available_databases();
    if (DB < 1 || DB > t.DATABASE_COUNT) return UNIT_NOT_CONNECTED;
    const DATABASE_ENTRY& e = t.DB(DB);
    if (!is_true(e.NEW_FORM)) return UNIT_READ_ONLY;
    if (e.RECORD_LENGTH < 1) return UNIT_BAD_RECORD;
    BinaryRecord rec(static_cast<std::size_t>(e.RECORD_LENGTH));
    rec.put_text(0, static_cast<std::size_t>(e.RECORD_LENGTH), TEXT);
    return rec.write(e.INDEX_UNIT, RECORD);
}

}  // namespace kv
