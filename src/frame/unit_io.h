// The file layer under the unit table: numbered units 0..MAX_UNIT connected to
// sequential text files or to direct-access files of fixed-length records.
// Units 5 (standard input), 6 (standard output) and 0 (standard error) are
// connected from the start. FILE_OPEN/FILE_CLOSE (file_units.h) are the only
// callers of unit_open/unit_close; everything else reads and writes units.
//
// Sequential units follow the record rules of formatted sequential files: a
// write after a read, a rewind or a back-space ends the file after the record
// written; a back-space after end of file steps back over the end only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kv {

/// Units that open databases take: index and data file of each of 100.
constexpr int DATABASE_UNITS = 200;
/// Units the program holds open itself besides its databases, with room to
/// spare: run log, plot, metafile, results and table files, the system data
/// file, the database list, the load, alias and error files of a load, help
/// and menu files, and 20 macro levels.
constexpr int PROGRAM_UNITS = 92;
/// Highest unit number: 0..7 are the standard streams, 8..MAX_UNIT handed out.
constexpr int MAX_UNIT = 7 + DATABASE_UNITS + PROGRAM_UNITS;
constexpr int KEYBOARD = 5;
constexpr int SCREEN = 6;
constexpr int ERROR_OUTPUT = 0;

/// Status values of the unit routines: 0 success, -1 end of file, >0 failure.
constexpr int UNIT_OK = 0;
constexpr int UNIT_END_OF_FILE = -1;
constexpr int UNIT_BAD_NUMBER = 1;        // unit outside 0..MAX_UNIT
constexpr int UNIT_NOT_CONNECTED = 2;
constexpr int UNIT_ALREADY_CONNECTED = 3;
constexpr int UNIT_FILE_MISSING = 4;      // must_exist and the file is missing
constexpr int UNIT_FILE_EXISTS = 5;       // must_not_exist and the file exists
constexpr int UNIT_OPEN_FAILED = 6;       // bad name, folder, access denied, a folder named
constexpr int UNIT_WRONG_ACCESS = 7;      // text call on a direct unit or the reverse
constexpr int UNIT_READ_ONLY = 8;         // write on a read-only unit
constexpr int UNIT_BAD_RECORD = 9;        // record number below 1 or more bytes than a record
constexpr int UNIT_IO_ERROR = 10;         // the system refused a read, write or seek
constexpr int UNIT_STANDARD_STREAM = 11;  // close/rewind/back-space of a standard stream

/// How unit_open connects a unit.
struct UnitOpenRequest {
    std::string name;           // file path; ignored for scratch files
    bool scratch = false;       // a temporary file, deleted when closed
    bool must_exist = false;    // fail when the file is missing
    bool must_not_exist = false;// fail when the file exists; it is created
    bool read_only = false;
    bool direct = false;        // fixed-length binary records
    int record_length = 0;      // bytes, direct access only; must be >= 1
};

/// Connects UNIT (0..MAX_UNIT, not connected) as asked. Returns UNIT_OK or a failure status.
int unit_open(int unit, const UnitOpenRequest& request);
/// Disconnects UNIT, deleting its file when asked (scratch files always go).
/// Returns UNIT_OK, UNIT_NOT_CONNECTED, or UNIT_STANDARD_STREAM for units 0, 5, 6.
int unit_close(int unit, bool delete_file);
bool unit_is_connected(int unit);
/// True when a read of UNIT reaches a person: the keyboard unit on a
/// terminal or a text window (or a unit that a test feeds); false for a
/// file, a pipe or an unconnected unit.
bool unit_reads_a_person(int unit);
/// True when UNIT is connected to a direct-access file.
bool unit_is_direct(int unit);
/// The path the unit was opened with ("" when none, or for a scratch file).
std::string unit_connected_name(int unit);
/// The first unit connected to the very file PATH names (the same file by
/// any name: relative or absolute, through a link) that reads it only or
/// holds it for direct access, as a database's files are held; -1 when no
/// unit does, or PATH names no file.
int unit_reading_file(std::string_view path);
/// The first unit connected to the very file PATH names, by any name, in
/// any way (read, written, or held for direct access); -1 when no unit is,
/// or PATH names no regular file (a device such as the null device may be
/// opened by any number of units).
int unit_with_file_open(std::string_view path);

/// Sequential text: write one line (a line end is added). 0 on success.
int unit_write_line(int unit, std::string_view line);
/// Write text without a line end (prompts). 0 on success.
int unit_write_text(int unit, std::string_view text);
/// Read the next line without its line end ("\r\n" or "\n"): 0 read, -1 end of file, >0 error.
int unit_read_line(int unit, std::string& line);
/// Text read at once: SIZE characters at DATA (not a C string).
struct UnitText {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::string_view view() const { return {data.get(), size}; }
};
/// Reads all the text left on a sequential text unit (or its fed text) at
/// once into TEXT, line ends kept, straight into memory of its own (nothing
/// is cleared first): 0 read (TEXT may be empty at the end of the file),
/// >0 error (UNIT_WRONG_ACCESS for the keyboard, the screen and direct
/// files). The lines taken count as read, and the unit is at its end.
int unit_read_rest(int unit, UnitText& text);
/// The lines read from UNIT since it was connected, fed or rewound (a
/// backspace takes one back): the number of the record read last.
long long unit_records_read(int unit);
/// True when the last read of UNIT met the end of its file (or fed text).
bool unit_met_end(int unit);
/// True when the line read last from UNIT had no line end: the file ends
/// inside that line (every writer ends its lines), so a record there may be cut.
bool unit_line_unended(int unit);
int unit_rewind(int unit);
/// Step back one record. 0 on success; at the start of the file nothing moves.
int unit_backspace(int unit);
/// Writes out what is buffered for UNIT (all units when UNIT < 0).
/// UNIT_OK, or UNIT_IO_ERROR when the system refused a write.
int unit_flush(int unit);
/// Flushes and disconnects every file unit (text and direct, scratch units
/// included; their files go with the close) and flushes the standard
/// output and error, as at the end of a process. Files are kept.
/// UNIT_OK, or UNIT_IO_ERROR when the system refused a write.
int unit_close_all();

/// Direct access: record numbers from 1, each record_length bytes.
/// Reads BYTES (<= record length) from the start of RECORD. A record past the
/// end of the file returns -1 and fills BUFFER with zero bytes.
int unit_read_direct(int unit, int record, void* buffer, std::size_t bytes);
/// Writes BYTES (<= record length) as RECORD; the rest of the record is zero bytes.
int unit_write_direct(int unit, int record, const void* buffer, std::size_t bytes);
/// Writes out to the disk what was written to UNIT (its buffer, then the
/// file), so that it survives a power loss. UNIT_OK, or a failure status
/// (UNIT_STANDARD_STREAM for the standard streams).
int unit_sync(int unit);
/// Record length in bytes of a direct unit; 0 for others.
int unit_record_length(int unit);

/// Tests: route what is written to UNIT into memory, and take it back.
/// Capture works for any unit 0..MAX_UNIT, connected or not, until ended.
void unit_capture_begin(int unit);
std::string unit_capture_end(int unit);
/// Tests: make UNIT read from the given text (lines separated by '\n') until
/// unit_feed_end; rewind and back-space work on the text.
void unit_feed_input(int unit, std::string_view text);
void unit_feed_end(int unit);
/// Tests: end every capture and every feed.
void unit_test_hooks_clear();

}  // namespace kv
