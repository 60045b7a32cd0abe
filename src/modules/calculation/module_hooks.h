// Calculations of the compute item that belong to subsystems above the
// calculation modules (the mappers, the applications, the assessment):
// the shell registers them; while one is not registered its call records
// error 9100 ("<ROUTINE>: ... is not available in this build") and does
// nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

/// The routines registered from above. A null entry is not registered.
struct MODULE_CALCULATIONS {
    /// The isothermal ternary section (module 4) with its step (made
    /// positive in the caller's variable).
    void (*TERNRY)(double& step) = nullptr;
    /// The stored ternary diagram drawn again.
    void (*REPLOT)() = nullptr;
    /// The predominance-area diagram (module 7).
    void (*COPLOT)() = nullptr;
    /// The Gibbs-energy curves across a binary (module 12).
    void (*NEWGPL)() = nullptr;
    /// The binary phase diagram (module 13).
    void (*NBINRY)() = nullptr;
    /// The application of the application variable "APPLICATION_CODE" (module 14).
    void (*APPLIC)() = nullptr;
    /// The fixed parameter changes of the assessment added to the parameters.
    void (*TAGINIT)() = nullptr;
    /// The optimisation run of the assessment (module item 13).
    void (*OPTDATA)() = nullptr;
    /// The stepping table of the assessment (module item 8).
    void (*TAGSTEP)() = nullptr;
    /// The parameter listing of the assessment with the tags' values as the
    /// current changes: unit, kind, phase (module item 9).
    void (*LIST_PARAMETERS)(const int& unit, const int& kind, const int& phase) = nullptr;
    /// An assessment plot of the chosen experiments by its kind (module item 10).
    void (*KV_ASSREG)(const int& kind) = nullptr;
    /// The datasets of the assessment's load file on an open unit (module item 11).
    void (*LOAD_FILE_DATASETS)(int unit) = nullptr;
};

/// Registers the routines (the shell, at start-up).
void set_module_calculations(const MODULE_CALCULATIONS& calculations);
/// The routines registered.
const MODULE_CALCULATIONS& module_calculations();

/// Each runs its registered routine, or records 9100 under the routine's name.
void run_ternary_section(double& step);
void run_ternary_replot();
void run_predominance_diagram();
void run_gibbs_energy_curves();
void run_binary_diagram();
void run_application();
void run_fixed_parameter_changes();
void run_optimisation();
void run_parameter_stepping();
void run_parameter_listing(int unit, int kind, int phase);
void run_assessment_plot(int kind);
void run_load_file_datasets(int unit);

}  // namespace kv
