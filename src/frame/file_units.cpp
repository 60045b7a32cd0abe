/*
 * Hands out numbered units for files and records, for each unit, its state and the name it was
 * opened under. An open expands the name's prefix, picks or checks a unit, refuses to write a file
 * that another unit reads, and enters the unit in the table only once the lower unit layer has
 * opened it. The replacement pair builds on that open and close: it writes a neighbouring file and
 * renames it over the old one at the close. Outcomes travel through the shared ERROR_CODE, which
 * each open resets first, so a caller must look at it before the next open.
 */
#include "frame/file_units.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "frame/command_state.h"
#include "frame/file_replace.h"
#include "frame/run_log.h"
#include "frame/text_helpers.h"
#include "platform/clock.h"
#include "platform/filesystem.h"

namespace kv {
namespace {

FText<15> cell(std::string_view s) { return FText<15>(s); }

// Guards the table arrays, which are indexed by the unit number itself; callers test this before
// they touch an entry.
bool in_table(int unit) { return unit >= 0 && unit <= MAX_UNIT; }

/// "; File: "-style debug line: TEXT, the unit in 3 columns, "; File: ", NAME.
std::string unit_line(std::string_view text, int unit, std::string_view name) {
    char num[16];
    std::snprintf(num, sizeof num, "%3d", unit);
    std::string line(text);
    line += num;
    line += "; File: ";
    line += trim_right(name);
    return line;
}

/// Writes a debug line to the message unit and, time-stamped, to the run log.
void debug_line(std::string_view line) {
    std::string screen = " ";
    screen += line;
    unit_write_line(command_state().MESSAGE_UNIT, screen);
    const int log = mod_trace().LOG_UNIT;
    if (log >= 1) {
        // Blanks in the stamp become zeros, so the stamp stays one unbroken word between the ";"
        // and the text.
        std::string stamp = time_stamp_14();
        for (char& c : stamp)
            if (c == ' ') c = '0';
        std::string logged = ";" + stamp + " ";
        logged += line;
        unit_write_line(log, logged);
    }
}

// Runs at the start of each FILE_OPEN, because a fresh table has every unit free and the search
// for a free unit would otherwise hand out unit 0.
void reserve_system_units(FILE_ACCESS& fa) {
    for (int u = 0; u <= LAST_RESERVED_UNIT; ++u) {
        fa.UNIT_STATE[u] = UNIT_RESERVED;
        fa.UNIT_FILE_NAME[u] = "SYSTEM I/O ?";
    }
}

// substr stops at the end of a shorter text, so a name of one or two characters simply compares
// unequal.
bool starts_with(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

}  // namespace

FILE_ACCESS& file_access() {
    constinit static FILE_ACCESS state;
    return state;
}

FOLDER_SETTINGS& folder_settings() {
    static FOLDER_SETTINGS state;
    return state;
}

FILE_NAME_TABLES& file_name_tables() {
    static FILE_NAME_TABLES tables = [] {
        FILE_NAME_TABLES t;
        const std::string_view names[FILE_NAME_TABLES::FILE_NAME_COUNT] = {
            "kvsysmes.txt", "kvstart.txt", "kvsignon.txt", "plot.out",     "plot000.cnt",  "count.lis",
            "def",          "kvbanner.txt", "kalvor.hlp",  "trash.txt",    "copout.dat",   "diag.dat",
            "count.rep",    "binout.bnr",  "oscrat.dat",   "kvconfig.txt", "menu",         "misbin.loa",
            "kvlog.cnt",    "kv.log",      "kvload.err"};
        const std::string_view extensions[FILE_NAME_TABLES::EXTENSION_COUNT] = {
            ".inx", ".dbs", ".mpi", ".mpr", ".gph", ".fap", ".fit",  ".bni",  ".luk", ".exp", ".bnr",
            ".una", ".bin", ".tnr", ".cp",  "",     ".nbr", ".inv",  ".gky",  ".gtb", ".loa", ".iso",
            ".tri", ".prx", ".liq", ".prj", ".con", ".inxx", ".dbsx", ".brf", ".trf", ".alsx"};
        // The lists count from 0 and the tables from 1: names[15], "kvconfig.txt", becomes cell
        // 16. Callers pick by cell number, so a name inserted in the middle would shift the cells
        // after it.
        for (int i = 1; i <= FILE_NAME_TABLES::FILE_NAME_COUNT; ++i) t.FILE_NAME(i) = cell(names[i - 1]);
        for (int i = 1; i <= FILE_NAME_TABLES::EXTENSION_COUNT; ++i) t.FILE_EXTENSION(i) = cell(extensions[i - 1]);
        return t;
    }();
    return tables;
}

SHARED_UNITS& shared_units() {
    static SHARED_UNITS units;
    return units;
}

void reset_file_access_for_tests() {
    FILE_ACCESS& fa = file_access();
    for (int u = 0; u <= MAX_UNIT; ++u) {
        // Closed before the table is wiped, since afterwards nothing would tell which units are
        // still connected. unit_close is called directly, so no debug lines are written and
        // ERROR_CODE is not set here.
        if (fa.UNIT_STATE[u] == UNIT_IN_USE) unit_close(u, false);
    }
    fa = FILE_ACCESS{};
}

// The three prefix characters are replaced by the folder text as it stands: with PREFIX_FOLDER
// "/opt/kv/", "KV-menu" gives "/opt/kv/menu". Only all-capital or all-small prefixes match;
// "Kv-menu" comes back unchanged.
FText<260> FILE_TEST(std::string_view file_name) {
    const std::string_view name = trim_right(file_name.substr(0, 260));
    const FOLDER_SETTINGS& fs = folder_settings();
    const FText<260>* folder = nullptr;
    if (starts_with(name, "KV-") || starts_with(name, "kv-")) folder = &fs.PREFIX_FOLDER;
    else if (starts_with(name, "DB-") || starts_with(name, "db-")) folder = &fs.DATABASE_FOLDER;
    if (!folder) return FText<260>(name);
    std::string expanded(folder->trimmed());
    expanded += name.substr(3);
    return FText<260>(expanded);
}

FText<260> KALVOR_WORKING_DIRECTORY() {
    std::string folder = current_folder();
    if (folder.empty()) return FText<260>("unknown");
    return FText<260>(folder);
}

// Settles the unit first, then whether the file may be opened, then opens it and records the name.
// A failure on the way clears ok instead of returning, so that the error code and the debug line
// are set in one place at the end; close-all and a full table return early.
void FILE_OPEN(int& UNIT, std::string_view FILE_NAME, std::string_view ACCESS_CODE, int RECORD_LENGTH) {
    FILE_ACCESS& fa = file_access();
    COMMAND_STATE& cs = command_state();
    fa.OPEN_ACTION = "READWRITE";
    const FText<5> code(ACCESS_CODE);

    reserve_system_units(fa);
    cs.ERROR_CODE = 0;

    const FText<260> expanded = FILE_TEST(FILE_NAME);

    // The search works on this copy, so the caller's UNIT keeps its value when the open fails.
    int unit = UNIT;   // the unit number in hand
    bool ok = true;
    if (UNIT > 0) {
        // The range test must come first, as it protects the index. Units 0 to 7 fail here too,
        // being reserved rather than free.
        ok = in_table(UNIT) && fa.UNIT_STATE[UNIT] == UNIT_FREE;
    } else if (UNIT == 0) {
        // Stays -1 when no unit is free. With 0 to 7 reserved, the first unit that can be found is
        // 8.
        unit = -1;
        for (int u = 0; u <= MAX_UNIT; ++u) {
            if (fa.UNIT_STATE[u] == UNIT_FREE) {
                unit = u;
                break;
            }
        }
        if (unit < 0) {  // none left: no debug line
            cs.ERROR_CODE = FILE_OPEN_FAILED;
            return;
        }
        // The table calls the unit free but it is connected all the same. It is marked in use and
        // this open fails; the next search then passes over it, and a close-all will close it.
        if (unit_is_connected(unit)) {
            fa.UNIT_STATE[unit] = UNIT_IN_USE;
            fa.UNIT_FILE_NAME[unit] = "UNKNOWN";
            ok = false;
        }
    } else if (UNIT == CLOSE_ALL_UNITS) {
        for (int u = 0; u <= MAX_UNIT; ++u) {
            if (fa.UNIT_STATE[u] == UNIT_IN_USE) {
                FILE_CLOSE(u, false);
                fa.UNIT_STATE[u] = UNIT_FREE;
                // FILE_CLOSE frees a unit but leaves its name in the table, so the name is blanked
                // here.
                fa.UNIT_FILE_NAME[u].blank();
            }
        }
        return;
    } else {
        for (int u = 0; u <= MAX_UNIT; ++u) {
            if (fa.UNIT_STATE[u] != UNIT_IN_USE) continue;
            char num[16];
            std::snprintf(num, sizeof num, " %2d ", u);
            std::string line(num);
            line += fa.UNIT_FILE_NAME[u].trimmed();
            unit_write_line(SCREEN, line);
        }
        // A listing opens nothing and so ends with ERROR_CODE 5. The unit is negative, which also
        // keeps the debug line from being written.
        ok = false;
    }

    const bool scratch = code == "SS" || code == "DS";
    // A file that another unit reads, or holds as a database's, is never
    // opened to be written: its bytes would be overwritten under its reader.
    if (ok && !scratch && code != "SOR" && code != "DOR" && held_for_reading_unit(expanded.view()) > 0) ok = false;
    if (ok) {
        // The flags follow from the code: "SO" needs an existing file, "SN" a name not yet taken,
        // and "SU" sets neither condition. A code that matches no comparison leaves all flags off
        // and so opens as "SU" does.
        UnitOpenRequest req;
        req.name = expanded.trimmed_str();
        req.scratch = scratch;
        const bool direct = code == "DO" || code == "DN" || code == "DS" || code == "DU" || code == "DOR";
        req.direct = direct;
        if (direct) req.record_length = RECORD_LENGTH;
        req.must_exist = code == "SO" || code == "SOR" || code == "DO" || code == "DOR";
        req.must_not_exist = code == "SN" || code == "DN";
        req.read_only = code == "SOR" || code == "DOR";
        ok = unit_open(unit, req) == UNIT_OK;
    }

    if (ok) {
        fa.UNIT_STATE[unit] = UNIT_IN_USE;
        if (scratch) {
            fa.UNIT_FILE_NAME[unit] = "SCRATCH FILE";
        } else if (expanded.trimmed().find('/') == std::string_view::npos) {
            // The folder is put in front so that the entry still names the same file after a
            // change of the current folder: "a.inx" opened in "/w" is recorded as "/w/a.inx". A
            // name such as "sub/a.inx" holds a "/" and is recorded as it is.
            fa.WORKING_FOLDER = KALVOR_WORKING_DIRECTORY();
            if (fa.WORKING_FOLDER.is_blank()) {
                fa.UNIT_FILE_NAME[unit] = expanded;
            } else {
                std::string recorded = fa.WORKING_FOLDER.trimmed_str();
                recorded += '/';
                recorded += expanded.trimmed();
                fa.UNIT_FILE_NAME[unit] = recorded;
            }
        } else {
            fa.UNIT_FILE_NAME[unit] = expanded;
        }
        UNIT = unit;
    } else {
        cs.ERROR_CODE = FILE_OPEN_FAILED;
    }

    if (is_true(cs.DEBUG_SWITCH) && unit >= 1)
        debug_line(unit_line(ok ? "File opened; Unit:" : "File open *FAILED*; Unit:", unit, expanded.view()));
}

void FILE_CLOSE(int UNIT, bool DELETE) {
    FILE_ACCESS& fa = file_access();
    COMMAND_STATE& cs = command_state();
    // A number outside the table counts as free, so closing it ends in FILE_CLOSE_FAILED like any
    // unit not in use.
    const std::int32_t state = in_table(UNIT) ? fa.UNIT_STATE[UNIT] : UNIT_FREE;
    if (state == UNIT_RESERVED) return;
    fa.CLOSE_MESSAGE.blank();
    const bool debug = is_true(cs.DEBUG_SWITCH);
    // A view into the table entry, not a copy: it stays good for the messages below because
    // closing does not change the recorded name.
    const std::string_view name = in_table(UNIT) ? fa.UNIT_FILE_NAME[UNIT].view() : std::string_view();
    // Cleared so that the next file on this unit number is not taken for a replacement by OSUNAM
    // or FILE_CLOSE_REPLACEMENT. Whoever needs the name must copy it before the close.
    if (in_table(UNIT)) fa.REPLACEMENT_FILE[UNIT].blank();
    if (state == UNIT_IN_USE) {
        // Buffered lines reach the file only here: a failure would lose them unseen.
        if (unit_close(UNIT, DELETE) == UNIT_IO_ERROR)
            unit_write_line(ERROR_OUTPUT, " Could not write all data to file: " + std::string(trim_right(name)));
        // Freed even when the close reported an error, so the number can be used again.
        fa.UNIT_STATE[UNIT] = UNIT_FREE;
        if (debug)
            fa.CLOSE_MESSAGE = unit_line(DELETE ? "File closed and deleted; Unit:" : "File closed; Unit:", UNIT, name);
    } else {
        cs.ERROR_CODE = FILE_CLOSE_FAILED;
        if (debug && UNIT != 0) fa.CLOSE_MESSAGE = unit_line("File close *FAILED*; Unit:", UNIT, name);
    }
    if (!fa.CLOSE_MESSAGE.is_blank()) debug_line(fa.CLOSE_MESSAGE.trimmed());
}

int held_for_reading_unit(std::string_view FILE_NAME) {
    const int unit = unit_reading_file(FILE_TEST(FILE_NAME).trimmed());
    // A reserved unit or a negative result becomes 0, which lets callers test for "> 0".
    return unit > LAST_RESERVED_UNIT ? unit : 0;
}

bool open_for_writing(int& UNIT, std::string_view NAME, const std::vector<FileInUse>& IN_USE) {
    COMMAND_STATE& cs = command_state();
    if (const std::string refused = write_refusal(NAME, IN_USE); !refused.empty()) {
        unit_write_line(cs.SCREEN_UNIT, refused);
        cs.ERROR_CODE = FILE_OPEN_FAILED;
        return false;
    }
    FILE_OPEN(UNIT, trim_right(NAME), "SU");
    // FILE_OPEN sets the code to 0 at its start, so an error left from earlier work cannot be
    // mistaken for a failed open here.
    return cs.ERROR_CODE == 0;
}

std::string write_refusal(std::string_view NAME, const std::vector<FileInUse>& IN_USE) {
    // Two forms are kept: the message shows the name as typed, the comparisons use the expanded
    // one.
    const std::string typed(trim_right(NAME));
    const std::string file(FILE_TEST(typed).trimmed());
    const auto refused = [&](std::string_view why) {
        return " ERROR: THE FILE " + typed + " IS " + std::string(why) + " - NOTHING WRITTEN";
    };
    // The writer's own files first: what the file is to it says the most.
    for (const FileInUse& f : IN_USE) {
        const std::string kept(FILE_TEST(f.NAME).trimmed());
        // A blank NAME means that the writer has no such file, and is passed over.
        if (!kept.empty() && same_file(kept, file)) return refused(trim_right(f.ROLE));
    }
    if (unit_with_file_open(file) >= 0) return refused("OPEN IN THIS RUN");
    return {};
}

bool KALVOR_FXOPEN(int& UNIT, std::string_view FILE_NAME, std::string_view ACCESS_CODE, int RECORD_LENGTH) {
    FILE_OPEN(UNIT, FILE_NAME, ACCESS_CODE, RECORD_LENGTH);
    return command_state().ERROR_CODE != 0;
}

// Only the open of the suffixed file can create anything; FILE_NAME itself is just checked and
// recorded. UNIT is set last, so it is unchanged after a failure.
void FILE_OPEN_REPLACEMENT(int& UNIT, std::string_view FILE_NAME) {
    const std::string name(trim_right(FILE_NAME.substr(0, std::min<std::size_t>(FILE_NAME.size(), 260))));
    // The new file would take the name of a file still read through it, or
    // could never take it (a folder of that name).
    if (held_for_reading_unit(name) > 0 || folder_exists(FILE_TEST(name).trimmed())) {
        command_state().ERROR_CODE = FILE_OPEN_FAILED;
        return;
    }
    int unit = UNIT;
    FILE_OPEN(unit, name + std::string(REPLACEMENT_SUFFIX), "SU");
    if (command_state().ERROR_CODE != 0) return;
    FILE_ACCESS& fa = file_access();
    // Taken from the table rather than from the argument, as the entry already has its prefix
    // expanded and the folder in front. For "a.mpr" in "/w", REPLACEMENT_FILE gets
    // "/w/a.mpr.kvnew" and UNIT_FILE_NAME, less the six characters of the suffix, "/w/a.mpr".
    const std::string written(fa.UNIT_FILE_NAME[unit].trimmed());
    fa.REPLACEMENT_FILE[unit] = written;
    fa.UNIT_FILE_NAME[unit] = written.substr(0, written.size() - REPLACEMENT_SUFFIX.size());
    UNIT = unit;
}

bool FILE_CLOSE_REPLACEMENT(int UNIT, bool KEEP) {
    FILE_ACCESS& fa = file_access();
    if (!in_table(UNIT) || fa.REPLACEMENT_FILE[UNIT].is_blank()) {
        FILE_CLOSE(UNIT, !KEEP);
        return true;
    }
    // Both names are copied before FILE_CLOSE, which blanks REPLACEMENT_FILE.
    const std::string written(fa.REPLACEMENT_FILE[UNIT].trimmed());
    const std::string replaced(fa.UNIT_FILE_NAME[UNIT].trimmed());
    // On the disk before it takes the name, and the folder keeps the new name.
    const bool synced = KEEP && unit_sync(UNIT) == UNIT_OK;
    // Closed without deletion, since the rename still needs the file; the branches below delete it
    // by name when it is not wanted.
    FILE_CLOSE(UNIT, false);
    if (!KEEP) {
        delete_file(written);
        return true;
    }
    // A failed sync skips the rename, so the old file keeps its name and contents.
    if (synced && rename_file(written, replaced)) {
        sync_folder(folder_of(replaced));
        return true;
    }
    delete_file(written);
    return false;
}

FText<260> OSUNAM(int UNIT) {
    if (!unit_is_connected(UNIT)) return FText<260>(NOT_CONNECTED_TEXT);
    // The connected file is the suffixed one here, so the table is asked first for the name being
    // replaced.
    if (in_table(UNIT) && !file_access().REPLACEMENT_FILE[UNIT].is_blank()) return file_access().UNIT_FILE_NAME[UNIT];
    const std::string name = unit_connected_name(UNIT);
    // The unit layer may give a bare name; the table's entry is then preferred, as it carries the
    // folder recorded at the open.
    if (name.find('/') == std::string::npos && in_table(UNIT)) return file_access().UNIT_FILE_NAME[UNIT];
    return FText<260>(name);
}

bool OSFINQ(std::string_view FILE_NAME) {
    const FText<260> name = FILE_TEST(FILE_NAME);
    return file_exists(name.trimmed()) && !folder_exists(name.trimmed());
}

std::int64_t FILE_SIZE(std::string_view FILE_NAME) {
    // Here the prefixes count in any case ("Kv-" too).
    std::string name(trim_right(FILE_NAME.substr(0, 260)));
    const std::string head = UPPER_CASE(name.substr(0, 3));
    if (head == "KV-" || head == "DB-") name.replace(0, 3, head);
    return file_size(FILE_TEST(name).trimmed());
}

// A path that ends in a separator leaves nothing after it: for "dir/" the substring starts at the
// end of the text and is empty.
FText<260> SIMFIL(std::string_view PATH) {
    const std::string_view path = trim_right(PATH);
    if (path.empty()) return FText<260>("UNKNOWN");
    const std::size_t b = path.find_last_of("/:\\]");
    return FText<260>(b == std::string_view::npos ? path : path.substr(b + 1));
}

// Looks the name up as typed, with no expansion of "KV-" or "DB-".
FText<260> OSFNAM(std::string_view NAME) {
    const std::string given(trim_right(NAME));
    const std::string missing = given + " does not exist";
    if (given.empty() || !file_exists(given)) return FText<260>(missing);
    std::string full = full_path(given);
    if (full.empty()) return FText<260>(missing);
    if (given.find('/') != std::string::npos) {
        auto upper = [](std::string t) {
            for (char& c : t)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            return t;
        };
        // The capitals serve only the comparison; the text returned is either the typed name or
        // the full path, in its own letters.
        return FText<260>(upper(given) == upper(full) ? given : full);
    }
    const std::size_t slash = full.rfind('/');
    if (slash == std::string::npos) return FText<260>(full);
    // The folder comes from the full path and the rest from what was typed: "a.inx" with the full
    // path "/w/a.inx" gives "/w/" + "a.inx".
    return FText<260>(full.substr(0, slash + 1) + given);
}

}  // namespace kv
