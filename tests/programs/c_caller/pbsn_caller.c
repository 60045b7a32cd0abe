/* A C caller of the shared library: loads it with dlopen, opens the Pb-Sn
 * example database, searches the Pb-Sn system and sets and reads amounts.
 * Usage: pbsn_caller LIBRARY DATABASE_BASE_PATH. Exit status 0 on success. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "kalvor_vireon.h"

#define LOOK(type, name) type name = (type)dlsym(lib, #name); \
    if (name == NULL) { fprintf(stderr, "missing export %s\n", #name); return 1; }

typedef int32_t (*init_fn)(const int32_t*, const char*, int32_t, const char*, int32_t, const char*, int32_t);
typedef void (*void_fn)(void);
typedef int32_t (*count_fn)(void);
typedef void (*add_db_fn)(const char*, int32_t, const int32_t*, int32_t*);
typedef void (*choose_fn)(const int32_t*, const int32_t*, int32_t*);
typedef void (*search_fn)(const char*, int32_t, int32_t*, int32_t*);
typedef void (*name_fn)(char*, int32_t, const int32_t*);
typedef void (*set_amount_fn)(const int32_t*, const double*);
typedef double (*get_amount_fn)(const int32_t*);

static int fail(const char* what) {
    fprintf(stderr, "pbsn_caller: %s\n", what);
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: pbsn_caller LIBRARY DATABASE_BASE_PATH");
    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (lib == NULL) return fail(dlerror());
    LOOK(init_fn, initialise_kalvor_dll)
    LOOK(void_fn, deinitialise_kalvor)
    LOOK(count_fn, number_of_errors)
    LOOK(add_db_fn, kv_add_available_dbase)
    LOOK(choose_fn, kv_add_chosen_dbase_num)
    LOOK(search_fn, kv_search_for_system)
    LOOK(count_fn, init_no_of_components)
    LOOK(count_fn, init_no_of_phases)
    LOOK(name_fn, init_component_name)
    LOOK(name_fn, init_phase_name)
    LOOK(set_amount_fn, set_init_component_amount)
    LOOK(get_amount_fn, init_component_moles)

    const int32_t caller = 2; /* a library caller in batch mode */
    if (initialise_kalvor_dll(&caller, " ", 1, " ", 1, " ", 1) != 0) return fail("start-up refused");

    int32_t status = -1;
    const int32_t no_unit = 0;
    kv_add_available_dbase(argv[2], (int32_t)strlen(argv[2]), &no_unit, &status);
    if (status != 0) return fail("the database did not open");
    const int32_t first = 1, append = 0;
    kv_add_chosen_dbase_num(&first, &append, &status);
    if (status != 0) return fail("the database could not be chosen");

    int32_t position = 0;
    kv_search_for_system("Pb,Sn", 5, &position, &status);
    if (status != 0) return fail("the search failed");
    if (init_no_of_components() != 2) return fail("two components expected");

    /* The example holds the liquid, fcc and body-centred tetragonal phases. */
    const char* wanted[3] = {"LIQUID", "FCC_A1", "BCT_A5"};
    int found[3] = {0, 0, 0};
    const int32_t nphases = init_no_of_phases();
    for (int32_t p = 1; p <= nphases; ++p) {
        char name[80];
        init_phase_name(name, 80, &p);
        printf("phase %d: %.40s\n", (int)p, name);
        for (int k = 0; k < 3; ++k)
            if (strncmp(name, wanted[k], strlen(wanted[k])) == 0) found[k] = 1;
    }
    if (!(found[0] && found[1] && found[2])) return fail("LIQUID, FCC_A1 and BCT_A5 expected");

    const int32_t pb = 1, sn = 2;
    const double x_pb = 0.26, x_sn = 0.74;
    set_init_component_amount(&pb, &x_pb);
    set_init_component_amount(&sn, &x_sn);
    if (init_component_moles(&pb) != x_pb || init_component_moles(&sn) != x_sn)
        return fail("the amounts did not read back");
    if (number_of_errors() != 0) return fail("errors were recorded");

    deinitialise_kalvor();
    dlclose(lib);
    printf("pbsn_caller: 1 passed, 0 failed\n");
    return 0;
}
