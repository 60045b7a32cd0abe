#include "database/file_hash.h"

#include <string>
#include <vector>

#include "database/database_files.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/fixed_text.h"
#include "frame/list_directed.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "platform/filesystem.h"

namespace kv {

namespace {

constexpr std::string_view HASH_KEY = "FILE_HASH_CODE=";
/// Suffix of the new file written beside the old one before the rename.
constexpr std::string_view TEMPORARY_SUFFIX = ".kvhash.tmp";

/// A line cut or blank-padded to the hashed width.
std::string to_width(std::string_view line) {
    std::string s(line.substr(0, std::min<std::size_t>(line.size(), HASHED_LINE_WIDTH)));
    s.resize(HASHED_LINE_WIDTH, ' ');
    return s;
}

/// Reads the hash line LINE: true with VALUE when it reads as a text and a number.
bool read_hash_line(std::string_view line, FText<20>& key, double& value) {
    const ReadResult r = read_list(line, {key, value});
    return r.status == READ_OK && r.items_read == 2;
}

/// Restores ERROR_CODE, which the file routines change, when the scope ends.
struct KeepErrorCode {
    std::int32_t saved = command_state().ERROR_CODE;
    ~KeepErrorCode() { command_state().ERROR_CODE = saved; }
};

}  // namespace

void FILE_ENCODE(std::string_view FILE_NAME, std::int32_t& STATUS) {
    const KeepErrorCode keep;
    STATUS = HASH_OK;
    if (FILE_SIZE(FILE_NAME) == 0) return;

    int in = 0;
    if (KALVOR_FXOPEN(in, FILE_NAME, "SOR")) {
        STATUS = HASH_OPEN_FAILED;
        return;
    }
    std::string line;
    if (unit_read_line(in, line) != UNIT_OK) {
        FILE_CLOSE(in);
        STATUS = HASH_READ_FAILED;
        return;
    }
    std::vector<std::string> lines;
    if (!is_hash_line(line)) lines.push_back(to_width(line));
    for (;;) {
        const int rc = unit_read_line(in, line);
        if (rc == UNIT_END_OF_FILE) break;
        if (rc != UNIT_OK) {
            FILE_CLOSE(in);
            STATUS = HASH_READ_FAILED;
            return;
        }
        lines.push_back(to_width(line));
    }
    FILE_CLOSE(in);

    write_hashed_file(FILE_NAME, lines, STATUS);
}

bool is_hash_line(std::string_view LINE) {
    FText<20> key;
    double stored = 0.0;
    return read_hash_line(to_width(LINE), key, stored) && key.view().starts_with(HASH_KEY);
}

void write_hashed_file(std::string_view FILE_NAME, const std::vector<std::string>& LINES, std::int32_t& STATUS) {
    const KeepErrorCode keep;
    STATUS = HASH_OK;
    std::vector<std::string> lines;
    double sum = 0.0;
    for (const std::string& l : LINES) {
        lines.push_back(to_width(l));
        sum += NCRYPT(lines.back());
    }

    // The new file is complete, and on the disk, beside the old one before
    // it replaces it; the folder then keeps the new name.
    const std::string path = FILE_TEST(FILE_NAME).trimmed_str();
    const std::string temporary = path + std::string(TEMPORARY_SUFFIX);
    if (file_exists(temporary)) delete_file(temporary);
    int out = 0;
    if (KALVOR_FXOPEN(out, temporary, "SN")) {
        STATUS = HASH_OPEN_FAILED;
        return;
    }
    bool written = unit_write_line(out, std::string(HASH_KEY) + write_record("(F20.0)", {sum})) == UNIT_OK;
    for (std::size_t k = 0; written && k < lines.size(); ++k) written = unit_write_line(out, lines[k]) == UNIT_OK;
    written = written && unit_sync(out) == UNIT_OK;
    FILE_CLOSE(out);
    if (!written || !rename_file(temporary, path)) {
        delete_file(temporary);
        STATUS = HASH_WRITE_FAILED;
        return;
    }
    sync_folder(folder_of(path));
}

void FILE_CHECK_HASH_CODE(std::string_view FILE_NAME, std::int32_t& STATUS) {
    const KeepErrorCode keep;
    STATUS = HASH_OK;
    int in = 0;
    if (KALVOR_FXOPEN(in, FILE_NAME, "SOR")) {
        STATUS = HASH_OPEN_FAILED;
        return;
    }
    std::string line;
    FText<20> key;
    double stored = 0.0;
    if (unit_read_line(in, line) != UNIT_OK || !read_hash_line(to_width(line), key, stored)) {
        FILE_CLOSE(in);
        STATUS = HASH_READ_FAILED;
        return;
    }
    double sum = 0.0;
    bool sound = true;
    for (;;) {
        const int rc = unit_read_line(in, line);
        if (rc == UNIT_END_OF_FILE) break;
        if (rc != UNIT_OK) {
            sound = false;
            break;
        }
        // The encoder never writes text beyond the hashed width.
        if (trimmed_length(line) > static_cast<std::size_t>(HASHED_LINE_WIDTH)) sound = false;
        sum += NCRYPT(to_width(line));
    }
    FILE_CLOSE(in);
    if (!sound || sum != stored) STATUS = HASH_READ_FAILED;
}

}  // namespace kv
