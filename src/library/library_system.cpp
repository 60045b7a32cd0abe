#include "library/library_system.h"

#include <algorithm>
#include <memory>
#include <string>

#include "database/chosen_databases.h"
#include "database/datafile_builder.h"
#include "database/search.h"
#include "database/text_parser.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/text_helpers.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_entry.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "library/export_boundary.h"
#include "library/library_start.h"
#include "modules/calculation/alias_substitution.h"
#include "modules/calculation/command_segments.h"
#include "modules/calculation/system_search.h"
#include "platform/filesystem.h"

namespace kv {

namespace {

/// Error-store code: the search found no species of the system.
constexpr int NO_SPECIES_FOUND = 7046;

/// Status values of open_mpi_file besides 0 (read) and MPI_FILE_FAILED.
constexpr int32_t MPI_FILE_NOT_OPENED = 1;
constexpr int32_t MPI_FILE_NOT_LOADED = 3;
/// Status of the system data file entries: a name longer than a file name holds.
constexpr int32_t MPI_FILE_NAME_TOO_LONG = 3;
/// The longest file name the system data files and the listing hold.
constexpr std::size_t MAX_FILE_NAME = 260;

/// The error store of a call kept aside while a sequence runs on an empty one.
struct KeptErrors {
    std::unique_ptr<ERROR_STORE> before = std::make_unique<ERROR_STORE>(error_store());
    KeptErrors() {
        INIT_ERROR();
        error_store().KEEP_ON_REPORT = KV_TRUE;
    }
    /// The caller's earlier entries first, then those of the sequence.
    ~KeptErrors() {
        ERROR_STORE& es = error_store();
        es.KEEP_ON_REPORT = KV_FALSE;
        const auto during = std::make_unique<ERROR_STORE>(es);
        es = *before;
        for (int k = 1; k <= during->ENTRY_COUNT && es.ENTRY_COUNT < ERROR_STORE::MAX_ENTRIES; ++k) {
            const int e = ++es.ENTRY_COUNT;
            es.ENTRY_CODE(e) = during->ENTRY_CODE(k);
            es.ENTRY_REPEATS(e) = during->ENTRY_REPEATS(k);
            es.ENTRY_TEXT(e) = during->ENTRY_TEXT(k);
        }
    }
};

/// The initial state is being replaced: nothing the last system left (its
/// active state, its results, the boundaries found on it) answers for it.
void new_system_begun() {
    system_changed();
    INITIALISE_BOUNDARY_SET();
}

/// Reads the system data file NAME through the calculation modules' loading
/// sequence, with the results listing on RESULTS (the null device when
/// blank). The entries the sequence reports stay in the store for the caller.
/// 0 when it loaded; MPI_FILE_NOT_OPENED (error 5 recorded) when a file
/// cannot be opened; MPI_FILE_NOT_LOADED when the load failed (its errors are
/// in the store; the system is left undefined, as in the programs).
int32_t open_system_data_file(std::string_view name, std::string_view results) {
    COMMAND_STATE& cs = command_state();
    const std::string file(trim_right(name));
    const std::string listing(trim_right(results));
    if (file.size() > MAX_FILE_NAME || listing.size() > MAX_FILE_NAME) {
        SET_ERROR(FILE_OPEN_FAILED, "open_mpi_file: a file name is longer than 260 characters");
        return MPI_FILE_NAME_TOO_LONG;
    }
    if (file.empty()) {
        SET_ERROR(FILE_OPEN_FAILED, "open_mpi_file: no system data file is named");
        return MPI_FILE_NOT_OPENED;
    }
    // The listing is written from its start: never over the file it lists,
    // nor over a file the library reads (an open database's), by any name.
    if (!listing.empty() && same_file(FILE_TEST(listing).trimmed(), FILE_TEST(file).trimmed())) {
        SET_ERROR(FILE_OPEN_FAILED, "open_mpi_file: the results file " + listing + " is the system data file " +
                                        file + " - nothing read");
        return MPI_FILE_NOT_OPENED;
    }
    if (!listing.empty() && held_for_reading_unit(listing) > 0) {
        SET_ERROR(FILE_OPEN_FAILED, "open_mpi_file: the results file " + listing +
                                        " is a file the library reads (an open database's) - nothing read");
        return MPI_FILE_NOT_OPENED;
    }
    library_state().SEARCH_CURRENT = false;
    new_system_begun();
    bool opened = false;
    {
        const KeptErrors kept;
        cs.ERROR_CODE = 0;
        opened = load_system_data_file(file, false, library_state().WORK, &listing);
    }
    cs.ERROR_CODE = 0;
    calculation_conditions().NUMBER_OF_GROUPS = 0;
    if (!opened) {
        SET_ERROR(FILE_OPEN_FAILED, "open_mpi_file: cannot open the system data file " + file +
                                        (listing.empty() ? std::string() : " or the results file " + listing));
        return MPI_FILE_NOT_OPENED;
    }
    if (!is_true(library_state().WORK.SYSTEM_DEFINED)) return MPI_FILE_NOT_LOADED;
    library_state().MODEL_DATA_MISSING = false;
    return 0;
}

/// Status values of kv_save_mpi_file besides 0 (written) and MPI_FILE_FAILED.
constexpr int32_t MPI_FILE_NAME_BLANK = 1;

/// Writes the searched system to the system data file NAME (MPFILE). 0 when
/// written; 1 for a blank name; 3 for a name longer than 260 characters;
/// MPI_FILE_FAILED when the initial state is not that of a successful search
/// or the writer failed (its errors are in the store, no file is left under NAME).
int32_t save_system_data_file(std::string_view name) {
    COMMAND_STATE& cs = command_state();
    const std::string file(trim_right(name));
    if (file.empty()) return MPI_FILE_NAME_BLANK;
    if (file.size() > MAX_FILE_NAME) {
        SET_ERROR(FILE_OPEN_FAILED, "kv_save_mpi_file: the file name is longer than 260 characters");
        return MPI_FILE_NAME_TOO_LONG;
    }
    if (!library_state().SEARCH_CURRENT || INIT_NO_OF_SPECIES() < 1) {
        SET_ERROR(NO_SPECIES_FOUND, "kv_save_mpi_file: no searched system");
        return MPI_FILE_FAILED;
    }
    if (held_for_reading_unit(file) > 0) {
        SET_ERROR(FILE_OPEN_FAILED, "kv_save_mpi_file: the file " + file +
                                        " is a file the library reads (an open database's) - nothing written");
        return MPI_FILE_FAILED;
    }
    int unit = 0;
    MPFILE(INIT_NO_OF_COMPONENTS(), search_references(), file, unit, chosen_databases(), cs.MODULE_NUMBER);
    const bool written = cs.ERROR_CODE == 0;
    cs.ERROR_CODE = 0;
    return written ? 0 : MPI_FILE_FAILED;
}

/// Position in TEXT of the first character the parser marked in its pointer
/// line (which stands under the normalised text: blanks, and "_" outside
/// labels, dropped; a sign it put in front points at the first character).
/// 1 when no mark is found.
int32_t error_position_in_input(std::string_view text) {
    const EQUATION_STATE& eq = equation_state();
    const std::size_t mark = eq.POINTER_LINE.view().find('^');
    if (mark == std::string_view::npos) return 1;
    std::size_t wanted = mark + 1;
    const std::size_t first = text.find_first_not_of(' ');
    const bool sign_put_in = eq.WORKING_TEXT.at(1) == '+' && (first == std::string_view::npos || text[first] != '+');
    if (sign_put_in) {
        if (wanted == 1) return first == std::string_view::npos ? 1 : static_cast<int32_t>(first + 1);
        --wanted;
    }
    std::size_t kept = 0;
    bool in_label = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') in_label = true;
        if (c == '>') in_label = false;
        if (c == ' ' || (c == '_' && !in_label)) continue;
        if (++kept == wanted) return static_cast<int32_t>(i + 1);
    }
    return static_cast<int32_t>(std::max<std::size_t>(trimmed_length(text), 1));
}

/// The search of the calculation modules' Define command, with its failures
/// as statuses: 1 the text does not parse (POSITION the first character the
/// parser marked), 2 a number of a formula, 3 dependent components, 4 the
/// search failed (recorded in the error store).
int32_t search_for_system(std::string_view text, int32_t& position) {
    position = 0;
    if (!started_up_or_recorded()) return SEARCH_FAILED;
    if (trim_right(text).empty()) return SEARCH_BAD_TEXT;
    COMMAND_STATE& cs = command_state();
    const int code = SEARCH_DEFINED_SYSTEM(text, "");
    cs.ERROR_CODE = 0;
    // A text that does not parse and dependent components are found before
    // the search touches the initial state: the system stays as it was,
    // searched or read. Any other outcome has replaced it.
    switch (code) {
        case SYSTEM_TEXT_NOT_PARSED:
            if (!system_search().NUMBERS_VALID) return SEARCH_BAD_STOICHIOMETRY;
            position = error_position_in_input(text);
            return SEARCH_BAD_TEXT;
        case COMPONENTS_NOT_INDEPENDENT: return SEARCH_DEPENDENT_COMPONENTS;
        default: break;
    }
    library_state().SEARCH_CURRENT = false;
    library_state().MODEL_DATA_MISSING = true;
    new_system_begun();
    switch (code) {
        case 0: break;
        case ALIAS_FILE_FAULT:
            SET_ERROR(ALIAS_FILE_FAULT, "kv_search_for_system: an alias file of the chosen databases cannot be opened "
                                        "or has been changed - system not defined");
            return SEARCH_FAILED;
        case NO_DATABASE_OPEN:
            SET_ERROR(NO_DATABASE_OPEN, "kv_search_for_system: no database is open");
            return SEARCH_FAILED;
        case SEARCH_TABLE_FULL: return SEARCH_FAILED;  // recorded by the search
        default:
            SET_ERROR(code, "kv_search_for_system: a number of a database index entry cannot be read");
            return SEARCH_FAILED;
    }
    bool any = false;
    for (int sp = 1; sp <= INIT_NO_OF_SPECIES() && !any; ++sp) any = INIT_SPECIES_CLASS(sp) != 0;
    if (!any) {
        SET_ERROR(NO_SPECIES_FOUND, "kv_search_for_system: the chosen databases hold no species of the system");
        return SEARCH_FAILED;
    }
    library_state().SEARCH_CURRENT = true;
    return SEARCH_DONE;
}

}  // namespace

bool system_data_read_or_recorded() {
    if (!library_state().MODEL_DATA_MISSING) return true;
    SET_ERROR(SYSTEM_NOT_READ_CODE, std::string(export_detail::running_export()) +
                                        ": the searched system has no model data until it is written with "
                                        "kv_save_mpi_file and read with open_mpi_file - nothing calculated");
    return false;
}

namespace {

bool current_or_recorded(bool current) {
    if (current) return true;
    SET_ERROR(NO_EQUILIBRIUM_CODE,
              std::string(export_detail::running_export()) + ": no equilibrium computed for this system");
    return false;
}

}  // namespace

bool results_current_or_recorded() {
    const LIBRARY_STATE& l = library_state();
    return current_or_recorded(l.RESULTS_CURRENT && l.SEARCHES_AT_RESULTS == boundary_set_store().SEARCHES_BEGUN);
}

void results_left(bool own) {
    LIBRARY_STATE& l = library_state();
    l.RESULTS_CURRENT = own;
    l.SEARCHES_AT_RESULTS = boundary_set_store().SEARCHES_BEGUN;
}

bool active_state_current_or_recorded() { return current_or_recorded(library_state().ACTIVE_STATE_CURRENT); }

void conditions_changed() { library_state().RESULTS_CURRENT = false; }

void system_changed() {
    LIBRARY_STATE& l = library_state();
    l.RESULTS_CURRENT = false;
    l.ACTIVE_STATE_CURRENT = false;
}

void KV_SEARCH_FOR_SYSTEM(std::string_view SYSTEM, std::int32_t& POSITION, std::int32_t& STATUS) {
    STATUS = search_for_system(SYSTEM, POSITION);
}

void KV_SAVE_MPI_FILE(std::string_view NAME, std::int32_t& STATUS) {
    STATUS = started_up_or_recorded() ? save_system_data_file(NAME) : MPI_FILE_FAILED;
}

void OPEN_MPI_FILE(std::string_view NAME, std::string_view RESULTS, std::int32_t& STATUS) {
    STATUS = started_up_or_recorded() ? open_system_data_file(NAME, RESULTS) : MPI_FILE_FAILED;
}

}  // namespace kv
