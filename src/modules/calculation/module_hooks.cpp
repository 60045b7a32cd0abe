/*
 * Forwards calls from the calculation modules to routines of higher subsystems through one table
 * of function pointers. The shell fills the table at start-up; each run function then tests its
 * own entry and either calls it or records an error. The lower code thus needs no link dependency
 * on the subsystems above it.
 */
#include "modules/calculation/module_hooks.h"

#include <string>

#include "frame/error_store.h"
#include "interface/calculation_seams.h"

namespace kv {

namespace {

// All entries begin as null, so a call made before registration takes the error branch instead of
// following a bad pointer.
MODULE_CALCULATIONS g_calculations;

void not_available(std::string_view routine, std::string_view what) {
    // The run functions return nothing, so a caller learns of a missing routine from the recorded
    // error.
    SET_ERROR(CALCULATION_NOT_BUILT_CODE,
              std::string(routine) + ": " + std::string(what) + " is not available in this build");
}

}  // namespace

// The whole table is replaced, not merged: entries left null in the new one become unregistered,
// even if they were set before.
void set_module_calculations(const MODULE_CALCULATIONS& calculations) { g_calculations = calculations; }

const MODULE_CALCULATIONS& module_calculations() { return g_calculations; }

void run_ternary_section(double& step) {
    // step goes by reference, so a change made by the routine reaches the caller's variable.
    if (g_calculations.TERNRY) g_calculations.TERNRY(step);
    else not_available("TERNRY", "the ternary section");
}

void run_ternary_replot() {
    if (g_calculations.REPLOT) g_calculations.REPLOT();
    else not_available("REPLOT", "the ternary replot");
}

void run_predominance_diagram() {
    if (g_calculations.COPLOT) g_calculations.COPLOT();
    else not_available("COPLOT", "the predominance diagram");
}

void run_gibbs_energy_curves() {
    if (g_calculations.NEWGPL) g_calculations.NEWGPL();
    else not_available("NEWGPL", "the Gibbs-energy curves");
}

void run_binary_diagram() {
    if (g_calculations.NBINRY) g_calculations.NBINRY();
    else not_available("NBINRY", "the binary phase diagram");
}

void run_application() {
    if (g_calculations.APPLIC) g_calculations.APPLIC();
    else not_available("APPLIC", "the application dispatcher");
}

void run_fixed_parameter_changes() {
    if (g_calculations.TAGINIT) g_calculations.TAGINIT();
    else not_available("TAGINIT", "the fixed parameter changes of the assessment");
}

void run_optimisation() {
    if (g_calculations.OPTDATA) g_calculations.OPTDATA();
    else not_available("OPTDATA", "the optimisation run of the assessment");
}

void run_parameter_stepping() {
    if (g_calculations.TAGSTEP) g_calculations.TAGSTEP();
    else not_available("TAGSTEP", "the stepping table of the assessment");
}

void run_parameter_listing(int unit, int kind, int phase) {
    // The error names the routine KV_ASSSHO, not the table entry LIST_PARAMETERS.
    if (g_calculations.LIST_PARAMETERS) g_calculations.LIST_PARAMETERS(unit, kind, phase);
    else not_available("KV_ASSSHO", "the parameter listing of the assessment");
}

void run_assessment_plot(int kind) {
    if (g_calculations.KV_ASSREG) g_calculations.KV_ASSREG(kind);
    else not_available("KV_ASSREG", "the assessment plots");
}

void run_load_file_datasets(int unit) {
    if (g_calculations.LOAD_FILE_DATASETS) g_calculations.LOAD_FILE_DATASETS(unit);
    else not_available("KV_WRTGLOAD", "the load-file writer of the assessment");
}

}  // namespace kv
