// The file-unit table: every file the system reads or writes is opened and
// closed here. Callers name a file and an access code; "KV-" and "DB-" at the
// start of a name stand for the prefix and the database folder. Failures go
// to COMMAND_STATE.ERROR_CODE: FILE_OPEN_FAILED (5), FILE_CLOSE_FAILED (6).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/arrays.h"
#include "frame/fixed_text.h"
#include "frame/unit_io.h"

namespace kv {

constexpr int FILE_OPEN_FAILED = 5;
constexpr int FILE_CLOSE_FAILED = 6;
/// UNIT of FILE_OPEN that closes every unit in use.
constexpr int CLOSE_ALL_UNITS = -1234567;

/// States of a unit in the table.
constexpr std::int32_t UNIT_FREE = 0;
constexpr std::int32_t UNIT_IN_USE = 1;      // opened here, or found connected already
constexpr std::int32_t UNIT_RESERVED = 2;    // never handed out, never closed here
/// Units 0..7 are the standard streams and stay reserved.
constexpr int LAST_RESERVED_UNIT = 7;

/// The unit table. UNIT_STATE and UNIT_FILE_NAME are indexed by the unit number itself (0..MAX_UNIT).
struct FILE_ACCESS {
    std::array<std::int32_t, MAX_UNIT + 1> UNIT_STATE{};
    /// Name recorded at the last successful open: the expanded name (the current
    /// folder + "/" in front when it holds no "/"), "SCRATCH FILE", "UNKNOWN"
    /// (found connected), "SYSTEM I/O ?" (units 0..7); blank after a close-all.
    std::array<FText<260>, MAX_UNIT + 1> UNIT_FILE_NAME{};
    /// Current folder as read at the last open of a relative name; "unknown" when unreadable.
    FText<260> WORKING_FOLDER;
    /// The action of every read-write access code: "READWRITE".
    FText<9> OPEN_ACTION;
    /// The debug line being built by FILE_CLOSE.
    FText<260> CLOSE_MESSAGE;
    /// Per unit opened by FILE_OPEN_REPLACEMENT: the file actually written
    /// (UNIT_FILE_NAME then holds the name it replaces); blank otherwise.
    std::array<FText<260>, MAX_UNIT + 1> REPLACEMENT_FILE{};
};
FILE_ACCESS& file_access();

/// Units that a subsystem above the frame opens and the ground writes to:
/// the table holds them, so that the error store and the optimiser's
/// reports need nothing above the frame.
struct SHARED_UNITS {
    /// The results listing (".mpr"), 0 when none is open. Set by the
    /// calculation modules, 0 at start-up; the interface's RESULTS_FILE
    /// gives it, the error store and the optimiser write to it.
    std::int32_t RESULTS_UNIT = 0;
};
SHARED_UNITS& shared_units();

/// The two folders that "KV-" and "DB-" stand for. Set by the start-up and
/// by the options PREFIX= and DATABASE_PREFIX=; each ends with its own "/".
struct FOLDER_SETTINGS {
    FText<260> PREFIX_FOLDER;
    FText<260> DATABASE_FOLDER;
};
FOLDER_SETTINGS& folder_settings();

/// Fixed file names and extensions, taken by cell number and trimmed.
struct FILE_NAME_TABLES {
    static constexpr int FILE_NAME_COUNT = 21;
    static constexpr int EXTENSION_COUNT = 32;
    /// 1 "kvsysmes.txt" ... 3 "kvsignon.txt", 8 "kvbanner.txt", 9 "kalvor.hlp",
    /// 16 "kvconfig.txt", 17 "menu", 21 "kvload.err" (see file_units.cpp).
    Array1<FText<15>, FILE_NAME_COUNT> FILE_NAME;
    /// 1 ".inx", 2 ".dbs", 3 ".mpi" ... 16 blank ... 28 ".inxx", 29 ".dbsx", 32 ".alsx".
    Array1<FText<15>, EXTENSION_COUNT> FILE_EXTENSION;
    /// The run log's name, filled by the run log's head event.
    FText<80> LOG_FILE_NAME;
};
FILE_NAME_TABLES& file_name_tables();

/// Test set-up: every unit opened here closed, the table fresh (all free, names blank).
void reset_file_access_for_tests();

/// Expands a leading "KV-"/"kv-" to PREFIX_FOLDER and "DB-"/"db-" to
/// DATABASE_FOLDER (no separator added); other names are returned as given.
/// Reads FOLDER_SETTINGS.
FText<260> FILE_TEST(std::string_view file_name);

/// Opens FILE_NAME (prefixes expanded) on a unit by access code.
/// UNIT: in, 8..MAX_UNIT to use that unit, 0 for the first free one, CLOSE_ALL_UNITS
///   to close every unit, any other negative value to list the units in use on
///   the screen; out, the unit opened (written only on success).
/// ACCESS_CODE: "SO", "SN", "SS", "SU", "SOR" (sequential text) or "DO", "DN",
///   "DS", "DU", "DOR" (direct access); anything else opens as "SU".
/// RECORD_LENGTH: bytes per record, D codes only.
/// A file that another unit reads is opened only to be read ("SOR", "DOR"):
/// see held_for_reading_unit.
/// Writes FILE_ACCESS; reads FOLDER_SETTINGS, COMMAND_STATE.DEBUG_SWITCH and
/// MESSAGE_UNIT, the run log unit. Sets ERROR_CODE to 0, or 5 on failure.
void FILE_OPEN(int& UNIT, std::string_view FILE_NAME, std::string_view ACCESS_CODE = "SU",
               int RECORD_LENGTH = 0);

/// Closes UNIT and frees it; DELETE deletes the file. Reserved units are left
/// alone. Sets ERROR_CODE to 6 when the unit is not in use, leaves it otherwise.
/// Data that could not be written out at the close is reported on standard error.
void FILE_CLOSE(int UNIT, bool DELETE = false);

/// The unit that reads the file FILE_NAME names (prefixes expanded; the
/// same file by any name) or holds it as a database's file; 0 when none.
/// FILE_OPEN and FILE_OPEN_REPLACEMENT refuse to write such a file (any
/// access code but "SOR" and "DOR", scratch files apart): the open fails.
int held_for_reading_unit(std::string_view FILE_NAME);

/// A file that a writer's module still relies on although no unit holds
/// it open (a module's input or data file, read and closed): NAME as the
/// module knows it (prefixes expanded; blank for none) and ROLE, what the
/// file is, as a refusal says it ("THE INPUT FILE OF THE MODULE").
struct FileInUse {
    std::string_view NAME;
    std::string_view ROLE;
};

/// The check that a writer makes before it opens NAME (prefixes expanded)
/// to write it, so that no file is lost to a name typed: blank when NAME
/// may be written; otherwise the line that refuses it, naming the file as
/// typed: " ERROR: THE FILE <NAME> IS OPEN IN THIS RUN - NOTHING WRITTEN"
/// when a unit of the table has the file open in any way (read, written,
/// or held as a database's file), " ERROR: THE FILE <NAME> IS <ROLE> -
/// NOTHING WRITTEN" when it is one of IN_USE. Files are compared by device
/// and inode, so that every name of a file counts (a relative or absolute
/// path, "..", a symbolic or a hard link). Nothing is opened or changed.
std::string write_refusal(std::string_view NAME, const std::vector<FileInUse>& IN_USE = {});

/// Opens NAME ("SU") on UNIT as FILE_OPEN does, once write_refusal allows
/// it; a refused file gets its line on the screen unit, ERROR_CODE
/// FILE_OPEN_FAILED and no open. True when the file is open.
bool open_for_writing(int& UNIT, std::string_view NAME, const std::vector<FileInUse>& IN_USE = {});

/// FILE_OPEN with the same arguments; true when the open failed.
bool KALVOR_FXOPEN(int& UNIT, std::string_view FILE_NAME, std::string_view ACCESS_CODE = "SU",
                   int RECORD_LENGTH = 0);

/// Opens a new file that is to replace FILE_NAME once it is complete: the
/// file FILE_NAME + REPLACEMENT_SUFFIX (frame/file_replace.h, prefixes
/// expanded) is created or emptied
/// ("SU") on UNIT (as FILE_OPEN: 0 takes the first free unit), and the unit
/// is recorded under FILE_NAME, so that OSUNAM and the run log name the file
/// being made. FILE_NAME itself is not touched until
/// FILE_CLOSE_REPLACEMENT keeps the new file. ERROR_CODE as FILE_OPEN; it
/// fails at once for a FILE_NAME that is a folder, or a file that a unit
/// reads (held_for_reading_unit), which the new file could not replace.
void FILE_OPEN_REPLACEMENT(int& UNIT, std::string_view FILE_NAME);

/// Closes a unit of FILE_OPEN_REPLACEMENT. KEEP: the new file is synced to
/// the disk and renamed over the name it replaces in one step (the folder
/// synced after it); otherwise it is deleted and the old file (when there
/// is one) stays as it was. False when the new file could not be written
/// out or renamed (it is then deleted and the old one kept). A unit not
/// opened so is closed as by FILE_CLOSE (and deleted unless KEEP).
bool FILE_CLOSE_REPLACEMENT(int UNIT, bool KEEP);

/// What OSUNAM gives for a unit that is not connected to a file.
constexpr std::string_view NOT_CONNECTED_TEXT = "Unit is not connected to a file";

/// Name of the file on UNIT; "Unit is not connected to a file" when none.
FText<260> OSUNAM(int UNIT);

/// True when the file named (prefixes expanded) exists and is not a folder;
/// false also when the question fails.
bool OSFINQ(std::string_view FILE_NAME);
/// The simple name of PATH: its characters after the last "/", ":", "\" or
/// "]", blank when it ends with one of them; "UNKNOWN" for a blank path.
FText<260> SIMFIL(std::string_view PATH);
/// The name of the file NAME (as typed) to show in listings and file heads:
/// when it exists, its full path, with the letters of the typed file part
/// kept (a NAME with a folder that equals the full name but for the case of
/// its letters is returned as typed); otherwise NAME trimmed followed by
/// " does not exist". Reads the file system only.
FText<260> OSFNAM(std::string_view NAME);

/// The current folder of the process; "unknown" when it cannot be read.
FText<260> KALVOR_WORKING_DIRECTORY();

/// Size in bytes of the file named, its prefix expanded as by FILE_TEST but
/// recognised in any case ("Kv-x" too); -1 when it cannot be determined.
std::int64_t FILE_SIZE(std::string_view FILE_NAME);

}  // namespace kv
