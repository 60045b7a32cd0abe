#include "database/create_database.h"

#include <string>

#include "database/database_files.h"
#include "database/database_records.h"
#include "database/utilities.h"
#include "frame/binary_record.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/fixed_text.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"
#include "platform/filesystem.h"

namespace kv {

namespace {

/// Characters of the database name that are used.
constexpr std::size_t NAME_WIDTH = 15;
/// Filler texts of a new index header, at bytes 112-142 and 143-203.
constexpr std::string_view FILLER_1 = "## This is some padding text ##";
constexpr std::string_view FILLER_2 = "@@ and some more, just to see if it gets written correctly @@";
static_assert(FILLER_1.size() == 31 && FILLER_2.size() == 61);
/// The daughter record of the dummy key "A" and the master index of a new database.
constexpr std::string_view FIRST_DAUGHTER = "/A)1<C0 0 0 298/";
constexpr std::string_view FIRST_MASTER = "/A/";

/// Suffix of the files of a database being made, before they are renamed into place.
constexpr std::string_view TEMPORARY_SUFFIX = ".kvnew";

/// True when DATA_NAME, a data file without its index, is what a creation
/// cut short between its two renames leaves: a data file of ours that holds
/// no dataset (record 1: no substance, last record 1). Anything else is kept.
bool left_by_unfinished_creation(const std::string& data_name) {
    int unit = 0;
    if (KALVOR_FXOPEN(unit, data_name, "DOR", DATA_RECORD_LENGTH)) {
        command_state().ERROR_CODE = 0;
        return false;
    }
    std::int32_t substances = -1, last = -1;
    const bool empty = read_data_header(unit, substances, last) == DATASET_OK && substances == 0 && last == 1;
    FILE_CLOSE(unit);
    return empty;
}

/// The name under which a new database is listed.
std::string listed_name(std::string_view name) {
    const std::string_view head = name.substr(0, std::min<std::size_t>(3, name.size()));
    if (head == "KV-" || head == "kv-" || head == "DB-" || head == "db-") return std::string(name.substr(3));
    const std::size_t at = name.find_last_of("/:\\]");
    return std::string(at == std::string_view::npos ? name : name.substr(at + 1));
}

/// Writes the records of a new database; false when one cannot be written.
bool write_new_database(int index_unit, int data_unit, double access_hash, const FText<TITLE_WIDTH>& title,
                        std::int32_t size) {
    BinaryRecord header(NEW_INDEX_RECORD_LENGTH);
    header.put_int32(0, NEW_INDEX_RECORD_LENGTH);
    header.put_int32(4, 3);
    header.put_int32(8, 1);
    header.put_float64(12, access_hash);
    header.put_text(20, TITLE_WIDTH, title.view());
    header.put_float64(100, NCRYPT(title.view()));
    header.put_int32(108, 1);
    header.put_text(112, FILLER_1.size(), FILLER_1);
    header.put_text(143, FILLER_2.size(), FILLER_2);
    if (header.write(index_unit, 1) != UNIT_OK) return false;

    BinaryRecord text(NEW_INDEX_RECORD_LENGTH);
    text.put_text(0, NEW_INDEX_RECORD_LENGTH, FIRST_DAUGHTER);
    if (text.write(index_unit, 2) != UNIT_OK) return false;
    text.put_text(0, NEW_INDEX_RECORD_LENGTH, FIRST_MASTER);
    for (int r = 3; r <= size / 10 + 3; ++r) {
        if (text.write(index_unit, r) != UNIT_OK) return false;
    }

    BinaryRecord data(DATA_RECORD_LENGTH);
    data.put_int32(0, 0);
    data.put_int32(4, 1);
    if (data.write(data_unit, 1) != UNIT_OK) return false;
    data.clear();
    for (int r = 2; r <= 2 * size; ++r) {
        if (data.write(data_unit, r) != UNIT_OK) return false;
    }
    return true;
}

}  // namespace

void create_database(std::string_view NAME, std::string_view ACCESS_WORD, std::string_view TITLE,
                     std::int32_t INITIAL_SIZE) {
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = 0;
    const FText<TITLE_WIDTH> title(TITLE);
    const FText<NAME_WIDTH> name(NAME);
    if (name.is_blank()) {
        cs.ERROR_CODE = CREATE_NAME_BLANK;
        return;
    }
    // A full table is refused before anything is made: files that no entry
    // could take would be left behind on disk.
    if (available_databases().DATABASE_COUNT >= MAX_DATABASES) {
        cs.ERROR_CODE = CREATE_TABLE_FULL;
        return;
    }
    const std::string base = FILE_TEST(name.trimmed()).trimmed_str();
    const std::string index_name = base + file_name_tables().FILE_EXTENSION(NEW_INDEX_EXTENSION).trimmed_str();
    const std::string data_name = base + file_name_tables().FILE_EXTENSION(NEW_DATA_EXTENSION).trimmed_str();
    if (OSFINQ(index_name) || (OSFINQ(data_name) && !left_by_unfinished_creation(data_name))) {
        cs.ERROR_CODE = CREATE_FILES_EXIST;
        return;
    }
    const FText<ACCESS_WORD_WIDTH> given(ACCESS_WORD);
    const double access_hash = access_word_hash(given.is_blank() ? default_access_word() : given.view());
    const std::int32_t size = INITIAL_SIZE < 0 ? 0 : INITIAL_SIZE;

    // The database is made complete under temporary names (those of a killed
    // creation are made anew), synced, and renamed into place: the data file
    // first, the index last, so a database exists under its name only whole.
    const std::string index_temporary = index_name + std::string(TEMPORARY_SUFFIX);
    const std::string data_temporary = data_name + std::string(TEMPORARY_SUFFIX);
    for (const std::string* f : {&index_temporary, &data_temporary})
        if (file_exists(*f)) delete_file(*f);
    int index_unit = 0;
    if (KALVOR_FXOPEN(index_unit, index_temporary, "DN", NEW_INDEX_RECORD_LENGTH)) {
        cs.ERROR_CODE = CREATE_CANNOT_CREATE;
        return;
    }
    int data_unit = 0;
    if (KALVOR_FXOPEN(data_unit, data_temporary, "DN", DATA_RECORD_LENGTH)) {
        FILE_CLOSE(index_unit, true);
        cs.ERROR_CODE = CREATE_CANNOT_CREATE;
        return;
    }
    const bool written = write_new_database(index_unit, data_unit, access_hash, title, size) &&
                         unit_sync(index_unit) == UNIT_OK && unit_sync(data_unit) == UNIT_OK;
    FILE_CLOSE(index_unit, !written);
    FILE_CLOSE(data_unit, !written);
    const std::string folder = folder_of(index_name);
    if (!written || !rename_file(data_temporary, data_name)) {
        // A half-written database is not left behind.
        delete_file(data_temporary);
        delete_file(index_temporary);
        cs.ERROR_CODE = CREATE_CANNOT_CREATE;
        return;
    }
    sync_folder(folder);
    if (!rename_file(index_temporary, index_name)) {
        delete_file(index_temporary);
        delete_file(data_name);
        sync_folder(folder);
        cs.ERROR_CODE = CREATE_CANNOT_CREATE;
        return;
    }
    sync_folder(folder);

    AVAILABLE_DATABASES& t = available_databases();
    // The files are opened again under their own names, which the index
    // journal and the alias file go by.
    index_unit = 0;
    data_unit = 0;
    if (KALVOR_FXOPEN(index_unit, index_name, "DO", NEW_INDEX_RECORD_LENGTH)) {
        cs.ERROR_CODE = CREATE_CANNOT_CREATE;
        return;
    }
    if (KALVOR_FXOPEN(data_unit, data_name, "DO", DATA_RECORD_LENGTH)) {
        FILE_CLOSE(index_unit);
        cs.ERROR_CODE = CREATE_CANNOT_CREATE;
        return;
    }
    const int c = t.DATABASE_COUNT + 1;
    DATABASE_ENTRY& e = t.DB(c);
    e = DATABASE_ENTRY{};
    e.DB_NAME = UPPER_CASE(listed_name(name.trimmed()));
    e.DB_TITLE = title;
    e.INDEX_UNIT = index_unit;
    e.DATA_UNIT = data_unit;
    e.RECORD_LENGTH = NEW_INDEX_RECORD_LENGTH;
    e.NEW_FORM = KV_TRUE;
    e.FIRST_MASTER_RECORD = 3;
    e.MASTER_RECORD_COUNT = 1;
    e.LAYOUT_CODE = 1;
    e.OPEN_STATE = DATABASE_OPEN;
    t.DATABASE_COUNT = c;
    cs.ERROR_CODE = 0;
}

void CREATE_DATABASE() {
    const UTILITY_PARAMETERS& u = utility_module().PARAMETERS;
    create_database(u.DATABASE_NAME.view(), u.ACCESS_WORD.view(), u.TITLE.view(), u.INITIAL_SIZE);
}

}  // namespace kv
