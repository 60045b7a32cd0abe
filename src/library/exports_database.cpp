// Exports of the database family: opening and choosing databases, the
// search for a system, and the system data file entries.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "database/chosen_databases.h"
#include "database/database_files.h"
#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"
#include "interface/calculation_entry.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "library/export_boundary.h"
#include "library/library_system.h"

using namespace kv;

namespace {

/// Status of an export that failed inside.
constexpr int32_t ENTRY_FAILED = MPI_FILE_FAILED;

/// The number of the available database NAME (any case); NO_INDEX when none.
int32_t available_database_number(std::string_view name) {
    // Only the wanted name is raised to upper case here; DB_NAME is compared as it is stored.
    const FText<15> wanted(UPPER_CASE(name));
    const AVAILABLE_DATABASES& a = available_databases();
    for (int k = 1; k <= a.DATABASE_COUNT; ++k)
        if (a.DB(static_cast<std::size_t>(k)).DB_NAME == wanted) return k;
    return NO_INDEX;
}

// ---- materials ---------------------------------------------------------
//
// "KV-materials.txt" holds KEY=value lines (";" starts a comment, keys in
// any case). MATERIAL= opens a material's block; within it SOURCE= names
// the databases (comma-separated), SYSTEM= the system as the search takes
// it, AMOUNTS= (mol) or MASSES= (kg) one value per component in the
// system's order, TEMPERATURE= (K) and PRESSURE= (Pa).

/// Statuses of select_material.
constexpr int32_t MATERIAL_SELECTED = 0;
constexpr int32_t MATERIAL_NO_FILE = 1;
constexpr int32_t MATERIAL_NOT_FOUND = 2;
// Covers more than a malformed line: also a name that plain_name refuses, a block without SOURCE
// or SYSTEM, and a number of values that differs from the number of components.
constexpr int32_t MATERIAL_BAD_LINE = 3;
// Given both when no available database has the name and when add_chosen_database refuses it.
constexpr int32_t MATERIAL_SOURCE_MISSING = 4;
constexpr int32_t MATERIAL_SEARCH_FAILED = 5;
constexpr int32_t MATERIAL_FILE_FAILED = 6;
/// Error-store code of a material that cannot be selected (but for a missing file).
constexpr int MATERIAL_FAILED = 9200;
constexpr std::string_view MATERIALS_FILE = "KV-materials.txt";
constexpr std::size_t MAX_MATERIAL_NAME = 80;

// What one material block says, filled by read_material and applied by select_material_by_name.
// Values, temperature and pressure are optional: an empty vector or a false flag means that
// setting is left alone.
struct Material {
    std::vector<std::string> sources;
    std::string system;
    std::vector<double> values;  // amounts or masses
    bool masses = false;
    bool has_temperature = false, has_pressure = false;
    double temperature = 0.0, pressure = 0.0;
};

// Strips blanks, tabs and carriage returns from both ends, so a line ending in CR LF reads like
// one ending in LF. Blanks inside the text stay.
std::string trimmed(std::string_view t) {
    const std::size_t a = t.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    return std::string(t.substr(a, t.find_last_not_of(" \t\r") - a + 1));
}

// The whole trimmed text must be one finite number: "1.5 kg" fails because reading stops before
// the end, "+1" because from_chars takes no plus sign, and "inf" at the isfinite test. VALUE may
// have been written even when the result is false, so use it only after true.
bool read_number(std::string_view text, double& value) {
    const std::string t = trimmed(text);
    const char* end = t.data() + t.size();
    const auto [at, ec] = std::from_chars(t.data(), end, value);
    return !t.empty() && ec == std::errc() && at == end && std::isfinite(value);
}

// Empty items are kept, so the result has at least one item: "1,2," gives "1", "2" and "". Callers
// rely on this to refuse a stray comma, through read_number for values and the empty-name test for
// sources.
std::vector<std::string> comma_list(std::string_view text) {
    std::vector<std::string> items;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        items.push_back(trimmed(text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from)));
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    return items;
}

/// A material name becomes a file name: letters, digits, "_" and "-" only,
/// so that it can name no other folder.
bool plain_name(std::string_view name) {
    if (name.empty() || name.size() > MAX_MATERIAL_NAME) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// Records the message and hands STATUS back, so that a caller can record and return in one
// expression.
int32_t material_failure(int32_t status, const std::string& text) {
    SET_ERROR(MATERIAL_FAILED, "select_material: " + text);
    return status;
}

/// Reads the block of material NAME from the materials file into M.
int32_t read_material(const std::string& name, Material& m) {
    COMMAND_STATE& cs = command_state();
    int unit = 0;
    FILE_OPEN(unit, MATERIALS_FILE, "SO");
    if (cs.ERROR_CODE != 0) {
        // The open failure is taken over here: the command's own code is cleared and the failure
        // goes to the error store and the returned status instead.
        cs.ERROR_CODE = 0;
        SET_ERROR(FILE_OPEN_FAILED, "select_material: cannot open the materials file materials.txt");
        return MATERIAL_NO_FILE;
    }
    const std::string wanted(UPPER_CASE(name));
    bool found = false, inside = false;
    int32_t status = MATERIAL_SELECTED;
    int number = 0;
    std::string line;
    // A bad line sets status, which ends the loop here rather than by a return, so that the file
    // is closed on every way out.
    while (status == MATERIAL_SELECTED && unit_read_line(unit, line) == 0) {
        ++number;
        // Without a ";" find gives npos and substr keeps the whole line.
        const std::string text = trimmed(std::string_view(line).substr(0, line.find(';')));
        if (text.empty()) continue;
        const std::size_t eq = text.find('=');
        // A line without "=" gets an empty key. Inside the wanted block that ends in the bad-line
        // branch below; elsewhere it is skipped.
        const std::string key = eq == std::string::npos ? std::string() : std::string(UPPER_CASE(trimmed(text.substr(0, eq))));
        const std::string value = eq == std::string::npos ? std::string() : trimmed(text.substr(eq + 1));
        if (key == "MATERIAL") {
            if (inside) break;  // the next material's block
            inside = !found && std::string(UPPER_CASE(value)) == wanted;
            found = found || inside;
            continue;
        }
        // Lines outside the wanted block are not checked, so a mistake in another material does
        // not stop this one from being selected.
        if (!inside) continue;
        const std::string where = "line " + std::to_string(number) + " of materials.txt";
        if (key == "SOURCE") {
            m.sources = comma_list(value);
        } else if (key == "SYSTEM") {
            m.system = value;
        } else if (key == "AMOUNTS" || key == "MASSES") {
            m.masses = key == "MASSES";
            // A later AMOUNTS or MASSES line replaces an earlier one, values and kind together, so
            // the two are never mixed.
            m.values.clear();
            for (const std::string& v : comma_list(value)) {
                double x = 0.0;
                // Zero is accepted for an amount or mass, unlike temperature and pressure below,
                // which must be above 0.
                if (!read_number(v, x) || x < 0.0) {
                    status = material_failure(MATERIAL_BAD_LINE, "no amount or mass in " + where);
                    // Leaves only the loop over the values; the status then ends the loop over the
                    // lines.
                    break;
                }
                m.values.push_back(x);
            }
        } else if (key == "TEMPERATURE" || key == "PRESSURE") {
            double x = 0.0;
            if (!read_number(value, x) || x <= 0.0) {
                status = material_failure(MATERIAL_BAD_LINE, "no " + std::string(LOWER_CASE(key)) + " in " + where);
            } else if (key == "TEMPERATURE" && x > HIGHEST_TEMPERATURE_SET) {
                status = material_failure(MATERIAL_BAD_LINE, "a temperature above 1e8 K, beyond the data, in " + where);
            } else if (key == "TEMPERATURE") {
                m.temperature = x;
                m.has_temperature = true;
            } else {
                m.pressure = x;
                m.has_pressure = true;
            }
        } else {
            status = material_failure(MATERIAL_BAD_LINE, "no KEY=value line of a material: " + where);
        }
    }
    FILE_CLOSE(unit);
    // Drops whatever code the reading or closing left in the command state; from here on the
    // outcome travels in status alone.
    cs.ERROR_CODE = 0;
    // A bad line is reported before the checks below, which would otherwise judge a block that was
    // only partly read.
    if (status != MATERIAL_SELECTED) return status;
    if (!found) return material_failure(MATERIAL_NOT_FOUND, "no material " + name + " in materials.txt");
    // "SOURCE=" yields one empty name rather than no names, so each name is tested as well as the
    // list.
    if (m.system.empty() || m.sources.empty() || std::any_of(m.sources.begin(), m.sources.end(),
                                                             [](const std::string& s) { return s.empty(); }))
        return material_failure(MATERIAL_BAD_LINE, "material " + name + " names no SOURCE or no SYSTEM");
    return MATERIAL_SELECTED;
}

/// Selects material NAME: its databases chosen, its system searched, saved
/// as "<name>.mpi" and read, its amounts or masses, temperature and pressure set.
int32_t select_material_by_name(std::string_view text) {
    if (!started_up_or_recorded()) return NOT_INITIALISED_CODE;
    const std::string name = trimmed(text);
    // Checked before any file is touched, because the name is later used to build the name of the
    // file that is written.
    if (!plain_name(name))
        return material_failure(MATERIAL_BAD_LINE, "a material name is letters, digits, _ and - only (at most 80)");
    Material m;
    // The block is read in full before the chosen list is cleared, so a missing file, an unknown
    // material or a bad line leaves the earlier choice of databases as it was.
    if (const int32_t status = read_material(name, m); status != MATERIAL_SELECTED) return status;

    clear_chosen_databases();
    for (const std::string& source : m.sources) {
        // The order of the two tests matters: NO_INDEX ends the condition before it can be passed
        // to add_chosen_database.
        const int32_t found = available_database_number(source);
        if (found == NO_INDEX || add_chosen_database(found, 0) != 0)
            return material_failure(MATERIAL_SOURCE_MISSING, "the database " + source + " is not available");
    }
    // Starts as failed, so a search that sets no status is not taken for a success. The position
    // is not used further here.
    int32_t position = 0, searched = SEARCH_FAILED;
    KV_SEARCH_FOR_SYSTEM(m.system, position, searched);
    if (searched != SEARCH_DONE)
        return material_failure(MATERIAL_SEARCH_FAILED, "the search for " + m.system + " failed");
    const std::string file = name + ".mpi";
    std::int32_t saved = MPI_FILE_FAILED, read = MPI_FILE_FAILED;
    KV_SAVE_MPI_FILE(file, saved);
    // Reading back depends on the save. If the save fails, read keeps its failed value and an
    // older file of the same name is not loaded.
    if (saved == 0) OPEN_MPI_FILE(file, "", read);
    if (saved != 0 || read != 0)
        return material_failure(MATERIAL_FILE_FAILED, "the system data file " + file + " cannot be written or read");
    if (!m.values.empty()) {
        // The component count is that of the system just read, so this check can only follow
        // OPEN_MPI_FILE. It also precedes the setters: three values for four components are
        // refused before the first one is set.
        if (static_cast<int>(m.values.size()) != INIT_NO_OF_COMPONENTS())
            return material_failure(MATERIAL_BAD_LINE, "material " + name + " gives " + std::to_string(m.values.size()) +
                                                           " values for " + std::to_string(INIT_NO_OF_COMPONENTS()) +
                                                           " components");
        for (int k = 1; k <= INIT_NO_OF_COMPONENTS(); ++k) {
            // Components count from 1 and the vector from 0, so component 1 takes values[0].
            const double v = m.values[static_cast<std::size_t>(k - 1)];
            if (m.masses) SET_INIT_COMPONENT_MASS(k, v);
            else SET_INIT_COMPONENT_AMOUNT(k, v);
        }
    }
    if (m.has_temperature) SET_TEMPERATURE(m.temperature);
    if (m.has_pressure) SET_PRESSURE(m.pressure);
    return MATERIAL_SELECTED;
}

}  // namespace

extern "C" {

void kv_add_available_dbase(const char* database_text, int32_t database_text_length, const int32_t* message_unit,
                            int32_t* status) {
    guarded_void("kv_add_available_dbase", [&] {
        int32_t failed = 0;
        // A null unit pointer is recorded and unit 0 is passed on; an unreadable text arrives as
        // an empty one.
        OPEN_DATABASE(text_in(database_text, database_text_length), failed, inout_in(message_unit, 0));
        put(status, failed);
    });
}

void kv_name_available_dbase(char* name, int32_t name_length, const int32_t* i) {
    guarded_void("kv_name_available_dbase", [&] {
        const int32_t k = index_in(i);
        const AVAILABLE_DATABASES& a = available_databases();
        // A null or oversized index has become NO_INDEX, which is negative, so it fails this test
        // and the name comes back blank.
        if (k >= 1 && k <= a.DATABASE_COUNT) text_out(name, name_length, a.DB(static_cast<std::size_t>(k)).DB_NAME.view());
        else text_blank(name, name_length);
    });
}

void kv_clear_chosen_dbase_list(void) {
    guarded_void("kv_clear_chosen_dbase_list", [] { clear_chosen_databases(); });
}

void kv_add_chosen_dbase_num(const int32_t* i, const int32_t* position, int32_t* status) {
    guarded_void("kv_add_chosen_dbase_num", [&] {
        // Without a usable position nothing is added and the index is not looked at; the caller
        // gets CHOSEN_BAD_POSITION.
        const auto at = int_in(position);
        put(status, at ? add_chosen_database(index_in(i), *at) : CHOSEN_BAD_POSITION);
    });
}

void kv_add_chosen_dbase(const char* name, int32_t name_length, int32_t* status) {
    guarded_void("kv_add_chosen_dbase", [&] {
        // Trailing blanks of a padded buffer are cut before the lookup. An unknown name is passed
        // on as NO_INDEX, and the status is whatever add_chosen_database makes of it.
        put(status, add_chosen_database(available_database_number(trim_right(text_in(name, name_length))), 0));
    });
}

void kv_search_for_system(const char* system_text, int32_t system_text_length, int32_t* error_position,
                          int32_t* status) {
    guarded_void("kv_search_for_system", [&] {
        int32_t position = 0;
        // The inner guard turns an exception into SEARCH_FAILED, so both outputs are still
        // written. With the outer guard alone an exception would skip the two put calls and leave
        // the caller's variables unset.
        const int32_t result = guarded("kv_search_for_system", SEARCH_FAILED, [&] {
            // A control byte makes the text invalid where it stands: status
            // 1 at its position (recorded as every bad text is), not the
            // empty text of the general rule.
            const std::string_view text = text_in(system_text, system_text_length);
            // Runs after text_in, which has already recorded the bad text. For the bytes F, e,
            // tab, O the position is 3 and no search is started.
            if (const int32_t bad = first_control_byte(system_text, system_text_length); bad != 0) {
                position = bad;
                return SEARCH_BAD_TEXT;
            }
            int32_t found = SEARCH_FAILED;
            KV_SEARCH_FOR_SYSTEM(text, position, found);
            return found;
        });
        put(error_position, position);
        put(status, result);
    });
}

void kv_save_mpi_file(const char* file_name, int32_t file_name_length, int32_t* status) {
    guarded_void("kv_save_mpi_file", [&] {
        // Guarded twice, as in kv_search_for_system: the inner guard supplies the failure status
        // and the outer one covers writing it.
        put(status, guarded("kv_save_mpi_file", ENTRY_FAILED, [&] {
                int32_t saved = ENTRY_FAILED;
                KV_SAVE_MPI_FILE(text_in(file_name, file_name_length), saved);
                return saved;
            }));
    });
}

void open_mpi_file(const char* file_name, int32_t file_name_length, const char* results_name,
                   int32_t results_name_length, int32_t* status) {
    guarded_void("open_mpi_file", [&] {
        put(status, guarded("open_mpi_file", ENTRY_FAILED, [&] {
                int32_t read = ENTRY_FAILED;
                // Each name is checked on its own; one that cannot be read is recorded and passed
                // on as an empty text.
                OPEN_MPI_FILE(text_in(file_name, file_name_length), text_in(results_name, results_name_length), read);
                return read;
            }));
    });
}

void select_material(const char* name, int32_t name_length, int32_t* status) {
    guarded_void("select_material", [&] {
        // The fallback of 9200 lies outside the material statuses 0 to 6, so a caller can tell an
        // exception from an ordinary refusal.
        put(status, guarded("select_material", MATERIAL_FAILED,
                            [&]() -> int32_t { return select_material_by_name(text_in(name, name_length)); }));
    });
}

}  // extern "C"
