/*
 * KALVOR shared library (libkalvor_vireon.so): the calculation interface.
 *
 * Calling convention, the same for every function below:
 *  - Numbers are passed by pointer: int32_t for integers and logicals,
 *    double for reals. Logical results are -1 (true) and 0 (false); a logical
 *    argument is true when its lowest bit is set.
 *  - A text argument is a pointer to a blank-padded buffer followed at once
 *    by its length in characters (int32_t, by value). Trailing blanks do not
 *    count in comparisons; leading blanks and case do.
 *  - A text result comes first, as (buffer, length): the library fills the
 *    caller's buffer, cut to its length or padded with blanks; no terminating
 *    zero is written.
 *  - A mode argument (1 initial state, 2 active state) is a required pointer;
 *    a null pointer means mode 1.
 *  - Indices are 1-based. A getter given a bad index returns its out-of-range
 *    result (the undefined value -1234567.0, 0, -1 or blanks); a setter given
 *    a bad index does nothing. A null pointer in place of an index counts as
 *    a bad index, a null value pointer makes a setter do nothing, and a null
 *    output pointer is not written.
 *  - Every argument is checked before the routine runs. A null pointer, an
 *    integer beyond +-100000 (above every table and code of the library), a
 *    real that is not a number (NaN) or infinite, a text length below 0, a
 *    null text buffer of positive length, or a text holding a control byte
 *    (NUL bytes that pad its end count as blanks) is recorded in the error
 *    store (code 9997, "Library call <name>: ...") and taken as above: the
 *    integer as a bad index or an absent value, the real as an absent value
 *    (a setter does nothing), the text as empty; an export whose outputs are
 *    not all there writes none of them. The undefined value -1234567.0 is a
 *    number and is taken. Two exports depart from this rule, as said at
 *    each: get_error and kv_search_for_system.
 *  - Nothing escapes a call: an internal failure is recorded in the error
 *    store (read it with number_of_errors and get_error) and the function
 *    returns its harmless value.
 *  - Results answer only for the system and the conditions as they stand.
 *    The exports of results (the equilibrium's phases, species, amounts,
 *    fractions and energies, the listing of the last results, store_plot)
 *    answer while the results mark is set; the exports of the active
 *    state's numbering (act_..., and mode 2 of num_phases, phase_name,
 *    num_species, species_name, species_num) while the active-state mark is
 *    set. Otherwise they record error 9004 "<export>: no equilibrium
 *    computed for this system" and return their harmless value: never the
 *    numbers of another system, of other conditions or of a calculation
 *    that failed. The roads that set and clear the two marks (every road
 *    not named leaves both as they are: getters, a setter that refuses its
 *    value, the listing of the last results with stages 11):
 *
 *      road                                             results   active state
 *      compute_equilibrium that prepared the system as   set       set
 *        it stands and reached a result of its own: a
 *        stage ended usable (a stage-1 result that
 *        stage 2 could not improve, warning -169, is
 *        one) with a finite Gibbs energy
 *      compute_equilibrium that prepared and then failed  cleared   set
 *        (stage 2 alone failing, a Gibbs energy left
 *        over from an earlier calculation, the
 *        undefined value, one that is not finite)
 *      compute_equilibrium refused before it prepares     cleared   -
 *        (no temperature set, error 145)
 *      a preparation that failed (of any calculation,     cleared   cleared
 *        error 7005 on a searched system not read)
 *      initialise_vuvuzodedi that prepared                cleared   set
 *      compute_non_equilibrium on a current active state  set when  -
 *        (a finite Gibbs energy of the amounts)           finite
 *      a boundary search of any kind (compute_boundary_   cleared   -
 *        temperature, _pressure, _composition,
 *        _log_pressure, the mapper's steps), refused or
 *        not: until the next compute_equilibrium
 *      a condition set: temperature, step_temperature,    cleared   -
 *        pressure, gas volume, an amount or mass, the
 *        composition basis, the temperature and pressure
 *        classes
 *      the system changed: kv_search_for_system once it   cleared   cleared
 *        changed the initial state, open_mpi_file, a
 *        material, a class set (set_init_..._class,
 *        set_phase_class, set_phase_misc,
 *        set_species_class, kalvor_restore_system_class),
 *        deinitialise_kalvor
 *
 *    A new search or read also empties the boundary sets; a boundary
 *    search that fails gives back the component amounts the caller had
 *    set.
 *  - Start with initialise_kalvor_dll and end with deinitialise_kalvor. All
 *    state is process-wide: one calculation at a time, one thread at a time.
 */
#ifndef KALVOR_VIREON_H
#define KALVOR_VIREON_H

#include <stdint.h>

#if defined(__GNUC__)
#define KV_EXPORT __attribute__((visibility("default")))
#else
#define KV_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- start and end -------------------------------------------------------- */

/* Runs the common start-up as a library caller. The three folders (up to 260
 * characters, blank = default) preset the prefix, log and database folders;
 * a folder text need not end with the separator "/": one is added when it
 * is missing. Returns 0 after the start-up; 1 after the start-up when a
 * folder given does not exist (the start-up went on without what it holds:
 * no log file, no sign-on file, no database list from it), with one
 * error-store entry per missing folder (code 9002, the folder named); -6 for
 * the front-end code, a negative code or a bad argument (nothing is run then). */
KV_EXPORT int32_t initialise_kalvor_dll(const int32_t* caller_code, const char* program_folder,
                                        int32_t program_folder_length, const char* log_folder,
                                        int32_t log_folder_length, const char* database_folder,
                                        int32_t database_folder_length);
/* Closes every open file, clears the initialised flag and empties the
 * start-up's tables, so that a new initialise_kalvor_dll starts afresh. */
KV_EXPORT void deinitialise_kalvor(void);

/* ---- errors ----------------------------------------------------------------- */

KV_EXPORT int32_t number_of_errors(void);
/* Reports the error store (into the results listing for library callers) and empties it. */
KV_EXPORT void write_error(void);
KV_EXPORT void init_error(void);
/* Code 0: any error (or a user abort); code > 0: that error is recorded. */
KV_EXPORT int32_t test_error(const int32_t* code);
/* Entry i of the error store in order (warnings have codes below 0; entries
 * a calculation cleared are not counted): its text
 * (up to 160 characters), code and repeat count. Past the end: blanks, code 0,
 * count 0. The store is not changed, not even by bad arguments (an exception
 * to the general rule): an index that is null or beyond +-100000 reads as
 * past the end, a null output or a text buffer of null pointer or length
 * below 1 is not written, and nothing is recorded. */
KV_EXPORT void get_error(char* text, int32_t text_length, const int32_t* i, int32_t* code,
                         int32_t* count);

/* ---- system state and initial state --------------------------------------- */

KV_EXPORT int32_t init_no_of_components(void);
KV_EXPORT int32_t init_no_of_phases(void);
KV_EXPORT int32_t init_no_of_species(void);
KV_EXPORT int32_t init_point_option(void);
KV_EXPORT int32_t num_species(const int32_t* j, const int32_t* mode);
KV_EXPORT double component_amount(const int32_t* i);
KV_EXPORT double component_mass(const int32_t* i);
KV_EXPORT double component_molar_mass(const int32_t* i);
KV_EXPORT double init_component_moles(const int32_t* i);
KV_EXPORT int32_t init_component_class(const int32_t* i);
KV_EXPORT int32_t init_species_class(const int32_t* i);
KV_EXPORT int32_t init_phase_class(const int32_t* i);
KV_EXPORT int32_t phase_class(const int32_t* i);
KV_EXPORT int32_t phase_misc(const int32_t* i);
KV_EXPORT int32_t init_phase_misc(const int32_t* i);
KV_EXPORT void component_name(char* name, int32_t name_length, const int32_t* i);
KV_EXPORT void init_component_name(char* name, int32_t name_length, const int32_t* i);
KV_EXPORT void init_phase_name(char* name, int32_t name_length, const int32_t* i);
KV_EXPORT void species_name(char* name, int32_t name_length, const int32_t* i, const int32_t* mode);
KV_EXPORT int32_t component_num(const char* name, int32_t name_length);
KV_EXPORT int32_t init_component_no(const char* name, int32_t name_length);
KV_EXPORT int32_t init_phase_no(const char* name, int32_t name_length);
KV_EXPORT int32_t species_num(const char* name, int32_t name_length, const int32_t* mode);
KV_EXPORT void set_component_amount(const int32_t* i, const double* amount);
KV_EXPORT void set_component_mass(const int32_t* i, const double* mass);
KV_EXPORT void set_init_component_amount(const int32_t* i, const double* amount);
KV_EXPORT void set_init_component_mass(const int32_t* i, const double* mass);
KV_EXPORT void set_init_component_class(const int32_t* i, const int32_t* cls);
KV_EXPORT void set_init_species_class(const int32_t* i, const int32_t* cls);
KV_EXPORT void set_init_phase_class(const int32_t* i, const int32_t* cls);
KV_EXPORT void set_phase_class(const int32_t* i, const int32_t* cls);
KV_EXPORT void set_phase_misc(const int32_t* i, const int32_t* misc);

/* ---- active state and equilibrium ----------------------------------------- */

KV_EXPORT int32_t act_no_of_phases(void);
KV_EXPORT int32_t act_no_of_components(void);
KV_EXPORT int32_t act_no_of_species(void);
KV_EXPORT void act_phase_name(char* name, int32_t name_length, const int32_t* i);
KV_EXPORT void act_component_name(char* name, int32_t name_length, const int32_t* i);
KV_EXPORT int32_t act_component_no(const char* name, int32_t name_length);
KV_EXPORT int32_t phase_init_to_act(const int32_t* i);
KV_EXPORT int32_t init_phase_no_from_active_no(const int32_t* k);
/* Copy number of active phase i when it is a miscibility copy, else its class; -1 outside. */
KV_EXPORT int32_t act_phase_class(const int32_t* i);
/* Save all classes of the system as loaded; one save area, a second save overwrites it. */
KV_EXPORT void kalvor_save_system_class(void);
/* Put the saved classes back. */
KV_EXPORT void kalvor_restore_system_class(void);
KV_EXPORT int32_t equil_no_of_phases(void);
/* 1 when active phase p is stable at the last equilibrium, else 0. */
KV_EXPORT int32_t phase_stable(const int32_t* p);
/* Active number of the k-th present phase (k = 1 .. equil_no_of_phases). */
KV_EXPORT int32_t phase_present_at_equilibrium(const int32_t* k);
KV_EXPORT void equil_phase_name(char* name, int32_t name_length, const int32_t* k);
KV_EXPORT int32_t equil_phase_no(const char* name, int32_t name_length);
KV_EXPORT int32_t equil_no_of_species(void);
KV_EXPORT void equil_species_name(char* name, int32_t name_length, const int32_t* k);

/* ---- conditions and calculation ------------------------------------------- */

/* K. A temperature above 1e8 K (beyond any data; step_temperature refuses it
 * too) is refused with error 7076 and nothing is set. */
KV_EXPORT void set_temperature(const double* t);
KV_EXPORT double temperature(void);
KV_EXPORT double system_pressure(void);
/* The equilibrium at the conditions set. The system must have been read
 * from a system data file: after kv_search_for_system it holds no model data
 * until kv_save_mpi_file and open_mpi_file have run, and every calculation
 * (this one, compute_non_equilibrium, the boundary searches,
 * initialise_vuvuzodedi, the mapper's steps and store_plot) is refused then
 * with error 7005 naming the missing read; initialise_vuvuzodedi also leaves
 * the preparation's status 7999. Only an open_mpi_file that reads its file
 * (status 0) ends this: a search that fails on its text (status 1) or its
 * components (3) and an open_mpi_file without a name leave the searched
 * system as it was. A calculation that ends without a result of its own (no
 * stage ended usable, or a Gibbs energy that is not a finite number) is
 * recorded as a failure (error 9003 unless it recorded an error itself, not
 * warnings only) and leaves no results (see the calling convention); one
 * asked for before any temperature is set records error 145 and runs
 * nothing. */
KV_EXPORT void compute_equilibrium(void);
/* Prices the species amounts as they stand, without minimising: a phase is
 * present when one of its species has an amount above 0, and
 * system_gibbs_energy gives the Gibbs energy (J) of those amounts. Before
 * initialise_kalvor_dll: error 9000 and nothing changes; on an active state
 * that is not that of the system as it stands (see the calling convention):
 * error 9004 and nothing is priced. */
KV_EXPORT void compute_non_equilibrium(void);
KV_EXPORT void initialise_vuvuzodedi(void);
/* The results listing of the last calculation at detail level *option to the
 * results file (*results true, -1) and the screen (*screen true, while the
 * screen output is on); nothing before a usable stage or below option -1,
 * and nothing (error 9004) while no results answer (see the convention). */
KV_EXPORT void vuvuzodedi_write_results(const int32_t* option, const int32_t* results, const int32_t* screen);
KV_EXPORT void set_group_composition(const int32_t* g, const int32_t* c, const double* value);
KV_EXPORT double group_composition(const int32_t* g, const int32_t* c);
KV_EXPORT double group_composition_start(const int32_t* c);
KV_EXPORT double group_composition_end(const int32_t* c);
KV_EXPORT int32_t composition_group_no(const char* name, int32_t name_length);
KV_EXPORT int32_t temperature_range(void);
KV_EXPORT double temperature_range_start(void);
KV_EXPORT double temperature_range_end(void);
KV_EXPORT double temperature_range_tolerance(void);
/* The composition range's group names (20 characters) and steps, and the
 * stored range read as the pressure range. */
KV_EXPORT void group_name_start(char* name, int32_t name_length);
KV_EXPORT void group_name_end(char* name, int32_t name_length);
KV_EXPORT int32_t no_of_group_steps(void);
KV_EXPORT double pressure_range_start(void);
KV_EXPORT double pressure_range_end(void);
/* The third value (tolerance or step) of the stored range. */
KV_EXPORT double pressure_range_tolerance(void);
/* Composition groups (at most 50, names kept as 20 characters, compared
 * with case): *number gets the new group's number, its amounts undefined;
 * 0 when a group of that name exists or 50 are taken. */
KV_EXPORT void create_composition_group(const char* name, int32_t name_length, int32_t* number);
/* The 20-character name of group g; blanks outside 1..count. */
KV_EXPORT void composition_group_name(char* name, int32_t name_length, const int32_t* g);
KV_EXPORT int32_t no_of_composition_groups(void);
/* The composition range from group start to group end; the tolerance is the
 * stored range's third value (that of temperature_range_tolerance). */
KV_EXPORT void range_composition(const int32_t* start, const int32_t* end, const double* tolerance);
/* Steps between the start and end group; 0 = no composition range. */
KV_EXPORT void set_number_of_group_steps(const int32_t* n);
/* The stored range: start, end and third value (tolerance or step). */
KV_EXPORT void set_temperature_range(const double* start, const double* end, const double* tolerance);
/* -1 while the number of group steps is not 0, else 0. */
KV_EXPORT int32_t composition_range(void);
/* Amount of component c in the start / end group; the undefined value while
 * no composition range is set or c is outside the components. */
KV_EXPORT double composition_range_start(const int32_t* c);
KV_EXPORT double composition_range_end(const int32_t* c);
KV_EXPORT int32_t results_file(void);
KV_EXPORT int32_t undefined(const double* x);
KV_EXPORT void oscput(double* t);
KV_EXPORT void set_print_level(const int32_t* level);
KV_EXPORT void log_file_name(char* name, int32_t name_length);
KV_EXPORT float get_cpu_time(void);
KV_EXPORT void reset_cpu_time(void);

/* ---- boundary sets and boundary searches ---------------------------------- */

KV_EXPORT void initialise_boundary_set(void);
KV_EXPORT void initialise_boundary_set_but16(void);
KV_EXPORT void init_boundary_set_except_last(void);
KV_EXPORT void save_boundary_set(const int32_t* n);
/* sets1 and sets2 hold count1 and count2 records of record_length integers
 * (count, then phases); boundaries 1..n need n + 1 records of each. */
KV_EXPORT void compare_boundary_sets(const int32_t* n, const int32_t* sets1, const int32_t* sets2,
                                     const int32_t* record_length, const int32_t* count1,
                                     int32_t* flags, const int32_t* count2, int32_t* all_same);
KV_EXPORT void save_special_boundary_set(const int32_t* n, const int32_t* mode);
KV_EXPORT void restore_special_boundary_set(const int32_t* n, const int32_t* mode);
KV_EXPORT int32_t boundary_no_of_phases(const int32_t* s);
KV_EXPORT int32_t boundary_phase_no(const int32_t* j, const int32_t* s);
KV_EXPORT int32_t high_boundary_no_of_phases(const int32_t* s);
KV_EXPORT int32_t high_boundary_phase_no(const int32_t* j, const int32_t* s);
KV_EXPORT double phase_boundary_temperature(const int32_t* k);
KV_EXPORT double phase_boundary_pressure(const int32_t* k);
KV_EXPORT double phase_boundary_composition(const int32_t* k);
/* Searches: interval ends, tolerance, boundaries wanted, sole phase at the
 * start, percentage; start and end amounts, status and failure flag out.
 * On a searched system that was not read (see compute_equilibrium): error
 * 7005, status 4 and failure flag 1, the amounts not written. A search
 * that fails (a failure flag, or a status other than 0 and 2, no boundary
 * found) gives back the component amounts set before it. After any search
 * the result exports record 9004 until the next calculation (see the
 * calling convention). */
KV_EXPORT void compute_boundary_temperature(const double* a1, const double* a2, const double* a3,
                                            const int32_t* a4, const int32_t* a5, const double* a6,
                                            double* a7, double* a8, int32_t* a9, int32_t* a10);
KV_EXPORT void compute_boundary_pressure(const double* a1, const double* a2, const double* a3,
                                         const int32_t* a4, const int32_t* a5, const double* a6,
                                         double* a7, double* a8, int32_t* a9, int32_t* a10);
KV_EXPORT void compute_boundary_composition(const double* a1, const double* a2, const double* a3,
                                            const int32_t* a4, const int32_t* a5, const double* a6,
                                            double* a7, double* a8, int32_t* a9, int32_t* a10);
/* The pressure search with the ends and the tolerance in log10 of the
 * pressure (Pa); boundary k is then phase_boundary_pressure(k), in log10 of Pa. */
KV_EXPORT void compute_boundary_log_pressure(const double* a1, const double* a2, const double* a3,
                                             const int32_t* a4, const int32_t* a5, const double* a6,
                                             double* a7, double* a8, int32_t* a9, int32_t* a10);

/* ---- result quantities ------------------------------------------------------ */

KV_EXPORT double phase_amount(const int32_t* p, const int32_t* c, const int32_t* mode);
KV_EXPORT double phase_mass(const int32_t* p, const int32_t* c, const int32_t* mode);
KV_EXPORT double phase_enthalpy(const int32_t* i);
KV_EXPORT double phase_volume(const int32_t* i);
KV_EXPORT double phase_gibbs_energy(const int32_t* i);
KV_EXPORT double mass_in_phase(const int32_t* j, const int32_t* mode);
KV_EXPORT double moles_of_species_in_phase(const int32_t* j, const int32_t* mode);
KV_EXPORT double component_x_of_phase(const int32_t* c, const int32_t* p, const int32_t* mode);
KV_EXPORT double component_w_of_phase(const int32_t* c, const int32_t* p, const int32_t* mode);
KV_EXPORT double component_moles_in_phase(const int32_t* i, const int32_t* j, const int32_t* mode);
KV_EXPORT double moles_of_components_in_phase(const int32_t* p, const int32_t* mode);
KV_EXPORT double species_moles_in_system(const int32_t* s, const int32_t* mode);
KV_EXPORT double species_mass_in_system(const int32_t* s, const int32_t* mode);
/* Text: the component name, then the phase name between "<" and ">" (",n"
 * after the phase name picks its n-th active phase); 60 characters are read. */
KV_EXPORT double mole_fraction(const char* text, int32_t text_length);
KV_EXPORT double weight_fraction(const char* text, int32_t text_length);
KV_EXPORT double partial_pressure(const char* species, int32_t species_length);
KV_EXPORT double system_mass(void);
KV_EXPORT double total_initial_moles(void);
KV_EXPORT double total_initial_mass(void);
KV_EXPORT double act_component_mass(const int32_t* i);
KV_EXPORT double system_volume(void);
KV_EXPORT double system_enthalpy(void);
KV_EXPORT double ph_activity(void);
KV_EXPORT double ref_partial_system_gibbs_energy(const int32_t* i);
KV_EXPORT double mass_of_system(void);

/* ---- databases and the search for a system ------------------------------- */

/* Opens a database ("name=path" read-only, or a bare base path) as the next
 * available database; message_unit 0 = run log only. status: 0 opened,
 * otherwise the open failed (see the run log). */
KV_EXPORT void kv_add_available_dbase(const char* database_text, int32_t database_text_length,
                                      const int32_t* message_unit, int32_t* status);
/* The 15-character name of available database i; blanks outside 1..count. */
KV_EXPORT void kv_name_available_dbase(char* name, int32_t name_length, const int32_t* i);
/* Empties the list of chosen databases (it is empty after start-up). */
KV_EXPORT void kv_clear_chosen_dbase_list(void);
/* Inserts available database i into the chosen list (at most 20) at position
 * 1..count+1, 0 = append. status: 0 done, 1 bad position, 2 list full,
 * 3 bad database number. The list order is the search's priority order. */
KV_EXPORT void kv_add_chosen_dbase_num(const int32_t* i, const int32_t* position, int32_t* status);
/* Appends the available database of that name (case does not count) to the
 * chosen list; status as kv_add_chosen_dbase_num (3: no such database). */
KV_EXPORT void kv_add_chosen_dbase(const char* name, int32_t name_length, int32_t* status);
/* Parses the component list (up to 120 characters, components separated by
 * ","), searches the chosen databases and leaves the phases and species found
 * as the initial state. status: 0 done; 1 invalid text (error_position: its
 * first offending character, 1-based; a text holding a control byte, NUL
 * included, is invalid at the first such byte and is recorded as the general
 * rule says, but not taken as empty); 2 stoichiometry out of range;
 * 3 components not independent; 4 the search failed (not started up, no
 * database open, an alias file refused, no species found, ...: see the error
 * store). Components must be elements in this build. */
KV_EXPORT void kv_search_for_system(const char* system_text, int32_t system_text_length, int32_t* error_position,
                                    int32_t* status);
/* Writes the searched system, with the chosen databases, to a system data
 * file. status: 0 written; 1 blank name; 2 no searched system (the initial
 * state is not that of the last successful search), the writer failed, or
 * the file named is a file of an open database (by any name: error 5,
 * nothing written); 3 a name longer than 260 characters (see the error
 * store). */
KV_EXPORT void kv_save_mpi_file(const char* file_name, int32_t file_name_length, int32_t* status);
/* Reads a system data file into the initial state as the calculation modules
 * do, and opens the results file (up to 260 characters; blank = no listing).
 * status: 0 read; 1 a file cannot be opened, or the results file is the
 * system data file or a file of an open database by any name (a relative or
 * absolute path, a link: error 5, nothing read or written, the system read
 * before kept); 2 not started up; 3 the file does not load (the system is
 * then undefined) or a name is longer than 260 characters. The errors
 * reported stay in the error store. */
KV_EXPORT void open_mpi_file(const char* file_name, int32_t file_name_length, const char* results_name,
                             int32_t results_name_length, int32_t* status);
/* Selects a material of the materials file "materials.txt" in the prefix
 * folder (KEY=value lines, ";" a comment; MATERIAL= opens a block with
 * SOURCE= databases (comma-separated), SYSTEM=, AMOUNTS= (mol) or MASSES=
 * (kg) in the system's component order, TEMPERATURE= (K), PRESSURE= (Pa)):
 * its databases are chosen, its system searched, saved as "<name>.mpi" in
 * the current folder and read, and its conditions set. The name is letters,
 * digits, "_" and "-" only. status: 0 selected; 1 no materials file; 2 no
 * such material; 3 a bad name, line or number (a temperature above 1e8 K
 * too); 4 a source database not available; 5 the search failed; 6 the
 * system data file cannot be written or read; 9000 not started up. Each
 * failure is in the error store. */
KV_EXPORT void select_material(const char* name, int32_t name_length, int32_t* status);
/* The number of available databases, and the 80-character title of
 * available database i (blanks outside 1..count). */
KV_EXPORT int32_t kv_no_available_dbases(void);
KV_EXPORT void kv_title_available_dbase(char* title, int32_t title_length, const int32_t* i);

/* ---- module and settings ----------------------------------------------------- */

/* The calculation module: 3 the equilibrium module, 0 none. */
KV_EXPORT void kv_set_module(const int32_t* module);
/* Composition basis: 0 absolute amounts, 1 one mole in all, 2 unit mass in
 * all; other values change nothing. */
KV_EXPORT void set_comp_type(const int32_t* type);
KV_EXPORT int32_t print_level(void);
KV_EXPORT void set_message_level(const int32_t* n);
/* Stages of a calculation (0 stages 1 and 2, 1 stage 1 only, ...). */
KV_EXPORT void set_stages_required(const int32_t* n);
KV_EXPORT int32_t stages_required(void);
/* Initial-point option (4: the last active set). */
KV_EXPORT void set_init_point_option(const int32_t* n);
/* Temperature and pressure classes: -1 free, 1 given; other values change nothing. */
KV_EXPORT void set_temperature_class(const int32_t* cls);
KV_EXPORT void set_pressure_class(const int32_t* cls);
/* Class 0 (absent) or 1 (normal) of species i; anything else changes nothing. */
KV_EXPORT void set_species_class(const int32_t* i, const int32_t* cls);
/* x := the undefined value -1234567.0, which is returned. */
KV_EXPORT double set_to_undefined(double* x);

/* ---- pressure, gas volume and the temperature stepping -------------------- */

/* The one pressure condition (Pa), or the gas volume (m3) in its place. */
KV_EXPORT void set_pressure(const double* p);
KV_EXPORT void set_volume_of_gas(const double* v);
/* Pa; the undefined value when a gas volume is given instead. */
KV_EXPORT double pressure(void);
/* A temperature stepping (K): limits above 0 and at most 1e8, 1e-6 <= |step|
 * <= 1e8 towards the end, at most 10000 points; otherwise error 7075 or 7073
 * is recorded and nothing is set. */
KV_EXPORT void step_temperature(const double* start, const double* end, const double* step);

/* ---- counts, names and the active state ------------------------------------ */

KV_EXPORT int32_t num_components(void);
/* Mode 1 phases as loaded, 2 active, 3 present at the last equilibrium; -1 otherwise. */
KV_EXPORT int32_t num_phases(const int32_t* mode);
/* Mode 2 active phase i, otherwise phase i as loaded; "Error, bad phase num" out of range. */
KV_EXPORT void phase_name(char* name, int32_t name_length, const int32_t* i, const int32_t* mode);
/* The first active phase of that name; 0 when none. */
KV_EXPORT int32_t act_phase_no(const char* name, int32_t name_length);
/* The next three leave 7206 (component) or 7204 (phase) in the status word
 * for an index out of range, and return the undefined value or 0. */
KV_EXPORT double act_component_moles(const int32_t* i);
KV_EXPORT int32_t act_no_of_species_in_phase(const int32_t* i);
/* Reference-state code of component c (0, a signed phase, -1000, -1500, -(10000 + species)). */
KV_EXPORT int32_t component_reference(const int32_t* c);
KV_EXPORT int32_t ref_component_class(const int32_t* c);

/* ---- Gibbs energies of the last equilibrium -------------------------------- */

/* J: the system; J relative to the reference states of the components;
 * J/mol the chemical potential of active component i. Undefined before a result. */
KV_EXPORT double system_gibbs_energy(void);
KV_EXPORT double ref_system_gibbs_energy(void);
KV_EXPORT double component_gibbs_energy(const int32_t* i);

/* ---- listings and the graph file -------------------------------------------- */

/* The settings listing on a unit. */
KV_EXPORT void vuvuzodedi_write_input(const int32_t* unit);
/* The current equilibrium as point n of the graph file (n below 0 ends the
 * file); refused (error 9004) while no results answer (see the convention). */
KV_EXPORT void store_plot(const int32_t* n);

/* ---- graph files ------------------------------------------------------------ */

/* Reads a graph file; 0 when read, otherwise the reader's code (8007 not
 * opened, 8010 or 8024 a bad record), also in the error store, and no points
 * are loaded. A file that carries its output units restores them. */
KV_EXPORT int32_t gph_load_file(const char* name, int32_t name_length);
/* The numbers of components, phases and species of the loaded graph; the
 * result is the number of components. */
KV_EXPORT int32_t gph_num_items(int32_t* components, int32_t* phases, int32_t* species);
/* The 20-character name of item *item of list *list (1 components, 2 phases,
 * 3 species); blanks outside. */
KV_EXPORT void gph_item_name(const int32_t* list, const int32_t* item, char* name, int32_t name_length);
/* The phase species *s belongs to; 0 outside. */
KV_EXPORT int32_t gph_phase_num_from_species(const int32_t* s);
/* -1 when species *s has an amount above 0 at some point, else 0. */
KV_EXPORT int32_t gph_species_stable(const int32_t* s);
/* -1 in *amount / *volume when phase *p's amount / volume is defined at some point. */
KV_EXPORT void get_gph_phase_info(const int32_t* p, int32_t* amount, int32_t* volume);
/* -1 when every point has the first point's stepped value (also with none);
 * the pressure flag (-1 set pressure, 0 set volume); -1 when a viscosity,
 * -1 when (with phases) a system volume, -1 when a pH is defined somewhere;
 * the number of user variables (ABS_ERROR included); the temperature unit. */
KV_EXPORT void get_gph_info(int32_t* one_value, int32_t* pressure_given, int32_t* viscosity, int32_t* volume,
                            int32_t* ph, int32_t* user_variables, int32_t* temperature_unit);
/* Output units: kind 1 the energy unit 1; 2 the temperature unit 1..4 (K, C,
 * R, F); 3 value 1 Pa, 2 atm; 4 the amount basis 1 per mole, 2 per mass.
 * Anything else changes nothing. */
KV_EXPORT void set_gph_units(const int32_t* kind, const int32_t* value);
/* The curves of one plot of the loaded graph, the 20 plot options steering
 * the catalogue (5 quantity, 6 basis, 7 item, 8 and 9 the scales, 13 the
 * amount basis, 15 the abscissa, 12 the stepped quantity, ...): the counts,
 * 1125 abscissa values and 1500 x 1125 curve values (curve k at point j at
 * (j - 1) * 1500 + k - 1), and three titles of up to 80 characters. 0 curves
 * when the options give no graph. Returns 0. */
KV_EXPORT int32_t gph_create_plot(const char* file_name, int32_t file_name_length, const int32_t* options,
                                  int32_t* points, int32_t* curves, double* x, float* y, char* abscissa_title,
                                  int32_t abscissa_title_length, char* ordinate_title,
                                  int32_t ordinate_title_length, char* graph_title, int32_t graph_title_length);
/* The full name of the graph file written last; blanks before the first. */
KV_EXPORT void kv_get_gph_file_name(char* name, int32_t name_length);

/* ---- mapping of isopleths and triangular sections ------------------------- */

/* The set-ups of an isopleth in composition and temperature (the start
 * group at the range's start temperature) and of a triangular section (the
 * base step 1 / the number of group steps); either refuses with an error
 * entry while the number of group steps is not above 0. */
KV_EXPORT void newisosetup_x_t(void);
KV_EXPORT void newtrisect_setup(void);
/* The mapping set-up after the application's own; *ierr 1 when a corner
 * group of a two-composition section is found under neither name. */
KV_EXPORT void newisosetup(int32_t* ierr);
/* The phase sets of the current point against the current curve: *status
 * 2 the curve goes on, 4 a node, 5 compute again with the full phase set. */
KV_EXPORT void newisophases1(int32_t* status);
/* The phase sets of the current point recorded on the current curve. */
KV_EXPORT void newisophases2(void);
/* The first point of the line of edge entry *i, point *k: *status 1 begun,
 * 3 not begun; the point and the entry's zero-fraction phase. */
KV_EXPORT void newisofirstpoint(const int32_t* i, const int32_t* k, const int32_t* mode, int32_t* status, float* x,
                                float* y, int32_t* izout);
/* The scan of the diagram's border: *side 0 all sides, 1..5 that side
 * alone (0 afterwards); *nfound the start entries. */
KV_EXPORT void newisoedges(int32_t* nfound, int32_t* side);
/* The next point of the current isopleth (triangular-section) line: *mode 2
 * goes on after status 3; *status 1 point, 2 line ended, 3 roles swapped,
 * 4 node, 5 line ended and begun inside; the point; *ierr 0. */
KV_EXPORT void newisonextpoint(const int32_t* i1, const int32_t* i2, const int32_t* mode, int32_t* status, float* x,
                               float* y, int32_t* ierr);
KV_EXPORT void newisonextpoint3(const int32_t* i1, const int32_t* i2, const int32_t* mode, int32_t* status, float* x,
                                float* y, int32_t* ierr);

/* The next line begun inside the isopleth (triangular section): *status 2
 * with the new start entry *ist and *j 1, or 1 when no line is left. */
KV_EXPORT void newnewisopart6(const int32_t* i1, int32_t* status, int32_t* ist, int32_t* j);
KV_EXPORT void newnewisopart63(const int32_t* i1, const int32_t* i2, int32_t* status, int32_t* ist, int32_t* j);

/* One step of the refinement of the latest node (*entryextra 1 new curve,
 * 4 line ended, 2 next pass, 3 go on): *exitextra 1 point added (in *x,
 * *y), 2 pass ended, 3 finished. */
KV_EXPORT void newisoextrappoints(const int32_t* entryextra, int32_t* exitextra, float* x, float* y);
/* The level sticks of the isopleth: *found 1 when one was added. */
KV_EXPORT void newisosticks3(const int32_t* i1, int32_t* found);
/* The vertical sticks of the isopleth carried on upward (2) or downward (4)
 * to the next boundary of a phase on both their sides, or to the edge:
 * *added 1 when a two-point curve was appended (read back with
 * newisospitoutsticks2), else 0. A full working list (100) or curve table
 * stops it with an error entry. */
KV_EXPORT void newisosticks2(const int32_t* i1, int32_t* added);
KV_EXPORT void newisosticks4(const int32_t* i1, int32_t* added);

/* The traced points one call at a time: *first true (-1 or 1) starts a
 * walk over the curves not yet delivered (all curves with *restart true),
 * up to the newest with *status 2, else leaving the two newest for a later
 * walk. *more -1 with the point, its line, label phase and curve; 0 at the
 * end, the other outputs untouched. */
KV_EXPORT void newisospitout(const int32_t* status, const int32_t* restart, float* x, float* y, int32_t* more,
                             int32_t* first, int32_t* line, int32_t* phase, int32_t* curve);
/* The same over the curves appended since the last completed walk (the
 * sticks), the label as minus the stick's phase number. */
KV_EXPORT void newisospitoutsticks2(int32_t* first, float* x, float* y, int32_t* more, int32_t* line,
                                    int32_t* phase, int32_t* curve);
/* The other half of the current line from its first point: *status 0 with
 * the point, 3 when the line has too few points (nothing opened). */
KV_EXPORT void newisorestartpoint(int32_t* status, float* x, float* y);
/* Nothing: a line event of the calling order that needs no work. */
KV_EXPORT void newisonextline(void);
/* The number of the current point within the current curve. */
KV_EXPORT void givejpoint(int32_t* jpoint);

/* The section from the application variables XAXIS, YAXIS (axis codes 0..4:
 * 1 composition, 2 temperature, 3 pressure, 4 log10 pressure), STEPTYPE and
 * SHAPETYPE (0 or 1), each as its whole-number part. *ierr 1 at the first
 * fault (an axis absent, a text or outside 0..4; step type 1 with a system
 * mass set; a shape type not 0 or 1); the outputs not reached are untouched. */
KV_EXPORT void newiso_uservar(int32_t* xaxis, int32_t* yaxis, int32_t* steptype, int32_t* shapetype, int32_t* ierr);

#ifdef __cplusplus
}
#endif

#endif /* KALVOR_VIREON_H */
