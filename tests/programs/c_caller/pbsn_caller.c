/* A C caller of the shared library on the whole road: loads it with dlopen,
 * opens the Pb-Sn example database, searches the Pb-Sn system, saves it to a
 * system data file and opens that file, sets 500 K and x(Sn) = 0.3, computes
 * the equilibrium, reads the phases, amounts and Gibbs energies, shuts down,
 * starts again and computes the same numbers once more.
 * Usage: pbsn_caller LIBRARY DATABASE_BASE_PATH. Exit status 0 on success. */
#include <dlfcn.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "kalvor_vireon.h"

/* Declares a local function pointer under the export's own name, so later calls read like direct
   calls. It expands to a declaration and an if statement, expects lib in scope, and makes the
   enclosing function return 1 at the first symbol that is missing. */
#define LOOK(type, name) type name = (type)dlsym(lib, #name); \
    if (name == NULL) { fprintf(stderr, "missing export %s\n", #name); return 1; }

/* dlsym returns an untyped pointer and LOOK casts it, so the compiler cannot check these types
   against the library: they must follow its signatures exactly. Numbers go in by address, and each
   text is followed by its length. */
typedef int32_t (*init_fn)(const int32_t*, const char*, int32_t, const char*, int32_t, const char*, int32_t);
typedef void (*void_fn)(void);
typedef int32_t (*count_fn)(void);
typedef void (*add_db_fn)(const char*, int32_t, const int32_t*, int32_t*);
typedef void (*choose_fn)(const int32_t*, const int32_t*, int32_t*);
typedef void (*search_fn)(const char*, int32_t, int32_t*, int32_t*);
typedef void (*name_fn)(char*, int32_t, const int32_t*);
typedef void (*set_amount_fn)(const int32_t*, const double*);
typedef double (*get_amount_fn)(const int32_t*);
typedef void (*file_fn)(const char*, int32_t, int32_t*);
typedef void (*open_fn)(const char*, int32_t, const char*, int32_t, int32_t*);
typedef void (*set_real_fn)(const double*);
typedef double (*real_fn)(void);
typedef int32_t (*int_of_index_fn)(const int32_t*);
typedef double (*amount_fn)(const int32_t*, const int32_t*, const int32_t*);
typedef void (*error_fn)(char*, int32_t, const int32_t*, int32_t*, int32_t*);

/* Returns 1 so that main can report a failure and leave in one statement. */
static int fail(const char* what) {
    fprintf(stderr, "pbsn_caller: %s\n", what);
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: pbsn_caller LIBRARY DATABASE_BASE_PATH");
    /* RTLD_NOW resolves the library's undefined functions here, so an unmet dependency fails at
       loading and not in the middle of a calculation. */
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

    LOOK(file_fn, kv_save_mpi_file)
    LOOK(open_fn, open_mpi_file)
    LOOK(set_real_fn, set_temperature)
    LOOK(void_fn, compute_equilibrium)
    LOOK(count_fn, equil_no_of_phases)
    LOOK(int_of_index_fn, phase_present_at_equilibrium)
    LOOK(name_fn, act_phase_name)
    LOOK(amount_fn, phase_amount)
    LOOK(real_fn, system_gibbs_energy)
    LOOK(get_amount_fn, component_gibbs_energy)
    LOOK(error_fn, get_error)

    double first_g = 0.0, first_amount = 0.0;
    /* Both passes use the same loaded library, so state that survives the shut-down of pass 1 can
       show up as a failure or as other numbers in pass 2. */
    for (int run = 1; run <= 2; ++run) {
        const int32_t caller = 2; /* a library caller in batch mode */
        if (initialise_kalvor_dll(&caller, " ", 1, " ", 1, " ", 1) != 0) return fail("start-up refused");

        /* Starts non-zero, so a first call that never writes its status counts as failed. */
        int32_t status = -1;
        const int32_t no_unit = 0;
        kv_add_available_dbase(argv[2], (int32_t)strlen(argv[2]), &no_unit, &status);
        if (status != 0) return fail("the database did not open");
        const int32_t first = 1, append = 0;
        kv_add_chosen_dbase_num(&first, &append, &status);
        if (status != 0) return fail("the database could not be chosen");

        int32_t position = 0;
        /* The length 5 counts the characters of the text without its terminating null. */
        kv_search_for_system("Pb,Sn", 5, &position, &status);
        if (status != 0) return fail("the search failed");
        if (init_no_of_components() != 2) return fail("two components expected");

        /* The example holds the liquid, fcc and body-centred tetragonal phases. */
        const char* wanted[3] = {"LIQUID", "FCC_A1", "BCT_A5"};
        int found[3] = {0, 0, 0};
        const int32_t nphases = init_no_of_phases();
        /* Phase numbers run from 1 to nphases inclusive. The names may come in any order and
           further phases do no harm, because each wanted name has its own flag. */
        for (int32_t p = 1; p <= nphases; ++p) {
            char name[80];
            init_phase_name(name, 80, &p);
            for (int k = 0; k < 3; ++k)
                if (strncmp(name, wanted[k], strlen(wanted[k])) == 0) found[k] = 1;
        }
        if (!(found[0] && found[1] && found[2])) return fail("LIQUID, FCC_A1 and BCT_A5 expected");

        /* The calculation below runs on the system as read back from this file, so the writer and
           the reader are both exercised. The files go to the current folder. */
        kv_save_mpi_file("pbsn.mpi", 8, &status);
        if (status != 0) return fail("the system data file was not written");
        open_mpi_file("pbsn.mpi", 8, "pbsn.mpr", 8, &status);
        if (status != 0) return fail("the system data file did not open");

        const int32_t pb = 1, sn = 2, mode = 2, whole = 0;
        const double x_pb = 0.7, x_sn = 0.3, t = 500.0;
        set_init_component_amount(&pb, &x_pb);
        set_init_component_amount(&sn, &x_sn);
        /* The comparison is exact: an amount that passed through single precision would fail, as
           0.7 would come back as about 0.699999988. */
        if (init_component_moles(&pb) != x_pb || init_component_moles(&sn) != x_sn)
            return fail("the amounts did not read back");
        set_temperature(&t);
        compute_equilibrium();

        const int32_t present = equil_no_of_phases();
        if (present < 1) return fail("no phase present");
        double total = 0.0, fcc = 0.0;
        for (int32_t k = 1; k <= present; ++k) {
            /* k counts only the phases present; p is the number of that phase in the system, which
               the name and amount calls expect. */
            const int32_t p = phase_present_at_equilibrium(&k);
            char name[80];
            act_phase_name(name, 80, &p);
            const double n = phase_amount(&p, &whole, &mode);
            /* The precision limits the read to 12 characters, so the name needs no terminating
               null within them. */
            if (run == 1) printf("%.12s %.6f mol\n", name, n);
            /* fcc stays 0.0 when the phase is absent, and pass 2 must then find it absent too. */
            if (strncmp(name, "FCC_A1", 6) == 0) fcc = n;
            total += n;
        }
        if (fabs(total - 1.0) > 1e-6) return fail("the phase amounts do not add up to the system");
        /* G = sum of n(c) mu(c) at an equilibrium. */
        const double g = system_gibbs_energy();
        const double sum = x_pb * component_gibbs_energy(&pb) + x_sn * component_gibbs_energy(&sn);
        /* The tolerance is relative plus a small absolute part: for G = -25000 it is 0.025 +
           0.000001. Written as a negated <=, the test also fails when either side is NaN, which a
           plain > would let through. */
        if (!(fabs(g - sum) <= 1e-6 * fabs(g) + 1e-6)) return fail("G differs from the sum of n mu");
        if (run == 1) {
            first_g = g;
            first_amount = fcc;
        } else if (g != first_g || fcc != first_amount) {
            return fail("a second start-up computes other numbers");
        }
        if (number_of_errors() != 0) {
            char text[200];
            int32_t code = 0, count = 0;
            const int32_t one = 1;
            /* Asks for error number 1 only; the code and the count come back through the last two
               arguments. */
            get_error(text, 200, &one, &code, &count);
            fprintf(stderr, "error %d: %.120s\n", (int)code, text);
            return fail("errors were recorded");
        }
        deinitialise_kalvor();
    }
    /* Every pointer fetched by LOOK becomes invalid here, so the library is closed only after both
       passes. */
    dlclose(lib);
    printf("pbsn_caller: 1 passed, 0 failed\n");
    return 0;
}
