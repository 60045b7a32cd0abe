// Exports of the database family: opening and choosing databases, the
// search for a system, and the system data file entries.
#include "database/chosen_databases.h"
#include "database/database_files.h"
#include "frame/text_helpers.h"
#include "library/export_boundary.h"
#include "library/library_system.h"

using namespace kv;

namespace {

/// Status of an export that failed inside.
constexpr int32_t ENTRY_FAILED = MPI_FILE_FAILED;

void put(int32_t* out, int32_t value) {
    if (out) *out = value;
}

}  // namespace

extern "C" {

void kv_add_available_dbase(const char* database_text, int32_t database_text_length, const int32_t* message_unit,
                            int32_t* status) {
    guarded_void("kv_add_available_dbase", [&] {
        int32_t failed = 0;
        OPEN_DATABASE(text_in(database_text, database_text_length), failed, message_unit ? *message_unit : 0);
        put(status, failed);
    });
}

void kv_name_available_dbase(char* name, int32_t name_length, const int32_t* i) {
    guarded_void("kv_name_available_dbase", [&] {
        const int32_t k = index_in(i);
        const AVAILABLE_DATABASES& a = available_databases();
        if (k >= 1 && k <= a.DATABASE_COUNT) text_out(name, name_length, a.DB(static_cast<std::size_t>(k)).DB_NAME.view());
        else text_blank(name, name_length);
    });
}

void kv_clear_chosen_dbase_list(void) {
    guarded_void("kv_clear_chosen_dbase_list", [] { clear_chosen_databases(); });
}

void kv_add_chosen_dbase_num(const int32_t* i, const int32_t* position, int32_t* status) {
    guarded_void("kv_add_chosen_dbase_num", [&] {
        put(status, position ? add_chosen_database(index_in(i), *position) : CHOSEN_BAD_POSITION);
    });
}

void kv_add_chosen_dbase(const char* name, int32_t name_length, int32_t* status) {
    guarded_void("kv_add_chosen_dbase", [&] {
        const FText<15> wanted(UPPER_CASE(trim_right(text_in(name, name_length))));
        const AVAILABLE_DATABASES& a = available_databases();
        int32_t found = NO_INDEX;
        for (int k = 1; k <= a.DATABASE_COUNT && found == NO_INDEX; ++k)
            if (a.DB(static_cast<std::size_t>(k)).DB_NAME == wanted) found = k;
        put(status, add_chosen_database(found, 0));
    });
}

void kv_search_for_system(const char* system_text, int32_t system_text_length, int32_t* error_position,
                          int32_t* status) {
    int32_t position = 0;
    const int32_t result = guarded("kv_search_for_system", SEARCH_FAILED, [&] {
        int32_t found = SEARCH_FAILED;
        KV_SEARCH_FOR_SYSTEM(text_in(system_text, system_text_length), position, found);
        return found;
    });
    put(error_position, position);
    put(status, result);
}

void kv_save_mpi_file(const char* file_name, int32_t file_name_length, int32_t* status) {
    put(status, guarded("kv_save_mpi_file", ENTRY_FAILED, [&] {
            int32_t saved = ENTRY_FAILED;
            KV_SAVE_MPI_FILE(text_in(file_name, file_name_length), saved);
            return saved;
        }));
}

void open_mpi_file(const char* file_name, int32_t file_name_length, const char* results_name,
                   int32_t results_name_length, int32_t* status) {
    put(status, guarded("open_mpi_file", ENTRY_FAILED, [&] {
            int32_t read = ENTRY_FAILED;
            OPEN_MPI_FILE(text_in(file_name, file_name_length), text_in(results_name, results_name_length), read);
            return read;
        }));
}

}  // extern "C"
