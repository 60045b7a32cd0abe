// The file layer under the unit table: numbered units 0..200 connected to
// sequential text files or to direct-access files of fixed-length records.
// Units 5 (standard input), 6 (standard output) and 0 (standard error) are
// connected from the start. FILE_OPEN/FILE_CLOSE (file_units.h) are the only
// callers of unit_open/unit_close; everything else reads and writes units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

constexpr int MAX_UNIT = 200;
constexpr int KEYBOARD = 5;
constexpr int SCREEN = 6;

/// How unit_open connects a unit.
struct UnitOpenRequest {
    std::string name;           // file path; ignored for scratch files
    bool scratch = false;       // a temporary file, deleted when closed
    bool must_exist = false;    // fail when the file is missing
    bool must_not_exist = false;// fail when the file exists; it is created
    bool read_only = false;
    bool direct = false;        // fixed-length binary records
    int record_length = 0;      // bytes, direct access only
};

/// Connects UNIT as asked. Returns 0 on success, a non-zero status otherwise.
int unit_open(int unit, const UnitOpenRequest& request);
/// Disconnects UNIT, deleting its file when asked. Returns 0, or non-zero when not connected.
int unit_close(int unit, bool delete_file);
bool unit_is_connected(int unit);
/// The path the unit is connected to ("" when none).
std::string unit_connected_name(int unit);

/// Sequential text: write one line (a line end is added). 0 on success.
int unit_write_line(int unit, std::string_view line);
/// Write text without a line end (prompts). 0 on success.
int unit_write_text(int unit, std::string_view text);
/// Read the next line without its line end: 0 read, -1 end of file, >0 error.
int unit_read_line(int unit, std::string& line);
int unit_rewind(int unit);
/// Step back one record. 0 on success.
int unit_backspace(int unit);
void unit_flush(int unit);

/// Direct access: record numbers from 1, each record_length bytes.
/// A short read (record past the end) returns -1.
int unit_read_direct(int unit, int record, void* buffer, std::size_t bytes);
int unit_write_direct(int unit, int record, const void* buffer, std::size_t bytes);

/// Tests: route what is written to UNIT into memory, and take it back.
void unit_capture_begin(int unit);
std::string unit_capture_end(int unit);
/// Tests: make UNIT read from the given text (lines separated by '\n').
void unit_feed_input(int unit, std::string_view text);

}  // namespace kv
