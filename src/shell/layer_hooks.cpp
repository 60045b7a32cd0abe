#include "shell/layer_hooks.h"

#include "assessment/assessment_graphs.h"
#include "assessment/assessment_plots.h"
#include "assessment/load_file_writer.h"
#include "assessment/parameter_listing.h"
#include "assessment/parameter_stepping.h"
#include "assessment/assessment_state.h"
#include "assessment/optimisation_run.h"
#include "assessment/parameter_mapping.h"
#include "database/text_parser.h"
#include "datafile/component_mass.h"
#include "datafile/ram.h"
#include "datafile/system_loader.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/options.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "mapping/application_dispatcher.h"
#include "mapping/applications/applications.h"
#include "mapping/binary/binary_mapping_run.h"
#include "mapping/binary/binary_replot.h"
#include "mapping/ternary/section_mapper.h"
#include "mapping/ternary/section_replot.h"
#include "mapping/binary/gibbs_energy_curves.h"
#include "mapping/isopleth/diagram_points.h"
#include "mapping/isopleth/mapping_driver.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/predominance/predominance.h"
#include "mapping/surfaces/gibbs_surfaces.h"
#include "minimiser/boundary_finder.h"
#include "minimiser/calculation_entry.h"
#include "minimiser/calculation_state.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/problem_preparation.h"
#include "minimiser/results_writing.h"
#include "minimiser/stage1_driver.h"
#include "models/model_state.h"
#include "modules/calculation/module_hooks.h"
#include "modules/calculation/module_state.h"
#include "modules/listing/property_differences.h"
#include "modules/listing/results_listing.h"
#include "modules/listing/settings_listing.h"
#include "optimise/monitor_hooks.h"
#include "platform/window_hooks.h"
#include "plot/graph_commands.h"
#include "plot/graph_quantities.h"
#include "plot/graph_reader.h"
#include "plot/graph_writer.h"
#include "plot/triangle_frame.h"
#include "shell/options.h"

namespace kv {

void install_layer_hooks() {
    set_option_processor(KVOPTN);
    set_species_name_source([](int species) { return SPECIES_NAME(species, 2); });
    set_keyboard_break_action(request_user_abort);
    set_monitor_temperature_source([] { return calculation_conditions().CALC_TEMPERATURE; });
    set_assessment_settings_source([] {
        const ASSESSMENT_STATE& a = assessment_state();
        return AssessmentMonitorSettings{a.ASSMSG, a.ASSIT0, a.ASSNF0};
    });
    set_progress_graph(KV_ASSGPH);
    // The system data file reader computes molar masses through the
    // database layer's formula parser, which it cannot include itself.
    set_formula_parser(split_formula);
    // A new system makes the stage-1 set-up stale and restarts the
    // calculation's counters.
    add_load_reset(reset_stage1_for_new_system);
    add_load_reset(reset_calculation_for_new_system);
    // The ternary sections and windowed runs choose the diagram type again
    // for every system.
    add_load_reset(reset_diagram_type);
    // The interface's calculation entries reach the minimiser.
    set_problem_preparation(prepare_problem);
    set_calculation_entry(run_calculation_entry);
    set_boundary_finder(TRANSN);
    // The constrained search places the trial points of an isopleth or a
    // section through the mapper's conversions; a new system clears the
    // mapper's diagram-point and liquidus switches.
    set_xy_to_quantities(set_diagram_point_conditions);
    set_quantities_to_xy(read_diagram_point);
    add_load_reset(reset_mapping_for_new_system);
    // The calculation entry writes its settings and its results through the
    // modules' listings.
    set_settings_listing(VUVUZODEDI_WRITE_INPUT);
    set_results_listing(PRNTNEW);

    // Module 14's compute runs the application dispatcher; the applications
    // themselves register with it (register_application) as they are built.
    // Module 7's compute draws the predominance diagrams, module 12's runs
    // the Gibbs-energy curves, module 13's maps the binary phase diagram.
    MODULE_CALCULATIONS calculations = module_calculations();
    calculations.APPLIC = APPLIC;
    calculations.COPLOT = COPLOT;
    calculations.NEWGPL = NEWGPL;
    calculations.NBINRY = NBINRY;
    // Module 4's compute maps the isothermal ternary section.
    calculations.TERNRY = TERNRY;
    calculations.REPLOT = REPLOT;
    // Module 17's compute adds the assessment's fixed changes, and its
    // Optimise item runs the assessment's optimisation.
    calculations.TAGINIT = TAGINIT;
    calculations.OPTDATA = OPTDATA;
    calculations.TAGSTEP = TAGSTEP;
    calculations.LIST_PARAMETERS = list_tagged_parameters;
    calculations.KV_ASSREG = KV_ASSREG;
    calculations.LOAD_FILE_DATASETS = LOAD_FILE_DATASETS;
    set_module_calculations(calculations);
    // The graph module replots an application's result files through the
    // dispatcher in replot mode; the caller's run mode is put back after it.
    set_application_replot([] {
        std::int32_t& run_mode = application_dispatch().APPLICATION_RUN_MODE;
        const std::int32_t kept = run_mode;
        run_mode = APPLICATION_REPLOT;
        APPLIC();
        run_mode = kept;
    });
    // The graph module draws a stored binary diagram with the binary
    // mappers' replot, which reads their files.
    set_binary_replot(NBRPLT);
    // The stored binary diagrams and the phase-function plots name the
    // system data file that the calculation modules read.
    set_data_file_name_source([] { return module_state().SECOND_FILE_NAME; });
    // The volumes and enthalpies the interface gives are formed by the
    // listings' differences of the Gibbs energy.
    set_property_evaluators(KV_VOLUME_BITS, KV_ENTHALPY_BITS, HEAT3);
    // The graph file writer takes the phases' transport values from the
    // models, the reader the molar masses of formulas from the data layer.
    set_phase_transport_source([](int phase, double& viscosity, double& conductivity) {
        viscosity = model_state().PHASE_VISC(static_cast<std::size_t>(phase));
        conductivity = model_state().PHASE_ECOND(static_cast<std::size_t>(phase));
    });
    set_graph_formula_mass([](std::string_view name) { return formula_molar_mass(name, false); });
    set_graph_atomic_mass([](std::string_view symbol) { return RAM(symbol); });

    register_single_calculation_applications();
    // Application 23 draws the Gibbs-energy and volume surfaces.
    register_application(23, ITR23);
    // The isopleths and triangular sections share one driver.
    for (const int number : {14, 20, 25, 26, 27, 31}) register_application(number, ITR14);
}

}  // namespace kv
