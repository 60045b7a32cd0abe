// Plot files and device code strings. Drawings go, as hard copy, to the
// current plot file on DEVICE_STATE.PLOT_UNIT: "plot" + yyyymmddhhmmss +
// ".out" in the current folder. A finished plot file is handed to the
// installation's print program "lp.bat" of the prefix folder. Device code
// strings are the raw bytes sent to a device when a diagram ends and the
// next begins.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

/// COMMAND_STATE.ERROR_CODE when no new plot file can be created.
constexpr int PLOT_FILE_NOT_CREATED = 8;
/// Name of the print program in the prefix folder.
constexpr std::string_view PRINT_PROGRAM_NAME = "lp.bat";
/// Most plot files started with one time stamp (the first without a suffix,
/// then "_2" ... before ".out").
constexpr int MAX_PLOT_FILES_PER_SECOND = 100;

/// Ends the current plot file and opens a new one.
/// NAME: any text; when it holds "#" the old file is left alone (not closed,
/// not handed over), otherwise it is closed and, in the programs (never for
/// a library caller) and when PREFIX_FOLDER holds "lp.bat", handed to that
/// program as its one argument. The new file is "plot" + time stamp +
/// ".out", with "_2", "_3", ... before ".out" when a file of that name
/// exists already, opened "SU" on a free unit.
/// Writes DEVICE_STATE.PLOT_UNIT, PLOT_FILE_NAME, PLOT_RECORD_COUNT (0).
/// Failure: ERROR_CODE 8, PLOT_UNIT 0, PLOT_FILE_NAME "?????" and
/// " ERROR : A NEW PLOT FILE CANNOT BE CREATED" on MESSAGE_UNIT.
void OPEN_NEW_PLOT_FILE(std::string_view NAME);

/// The option NEW_PLOT_FILE: closes the current plot file, starts a new one
/// (no hand-over) and writes " New plot file started." on SCREEN_UNIT.
/// NEW_NAME (up to 114 characters): when not blank, the old file is renamed
/// to it in lower case (a-z only; an existing file of that name is never
/// replaced) and " Old file renamed to: " + the name is written on success.
void START_NEW_PLOT_FILE(std::string_view NEW_NAME);

/// Reads the device code strings of DEVICE (1 screen, 2 hard copy) from
/// the first LENGTH characters of TEXT (the option line after its "("):
/// codes up to the first ";" into the first string, the rest into the
/// second (all into the first when ";" is missing or first). Codes are
/// separated by blanks, ",", ";" and ")"; a code of digits is one byte (its
/// low 8 bits), any other code its characters. A string holds 32 bytes.
/// Writes DEVICE_STATE.DEVICE_CODE_STRINGS; READ_POSITION := 1, LINE_END := 0.
/// ERROR_CODE: 0, 2600 when a code was not a whole number, or the
/// tokeniser's 2611 for a code longer than 32 characters.
void PLTDEC(int DEVICE, std::string_view TEXT, int LENGTH);

/// Writes TEXT as one record on the current plot file and counts it in
/// PLOT_RECORD_COUNT; nothing when no plot file is open. A record that
/// cannot be written is recorded in the error store (PLOT_OUTPUT_FAILED).
void write_plot_record(std::string_view TEXT);

/// The name the next plot file would take for the stamp STAMP (14
/// characters, blanks become "0") and try number TRY (1 = no suffix).
std::string plot_file_name(std::string_view STAMP, int TRY);

}  // namespace kv
