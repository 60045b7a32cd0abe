// What the optimiser's monitors take from the program that runs them. The
// optimiser knows no chemistry and no assessment: the caller's part comes in
// through these call-backs, which the shell registers at start-up
// (install_layer_hooks). Before they are registered LCMON prints the Gibbs
// energy as undefined, and the assessment monitors take message level 0 and
// offsets 0 (lines, no graph). The constrained polytope search's monitor
// (MONCON, minimiser/constrained_polytope.h) reads them here too.
#pragma once

namespace kv {

/// The calculation temperature [K] (CALCULATION_CONDITIONS.CALC_TEMPERATURE).
using TemperatureSource = double (*)();
void set_monitor_temperature_source(TemperatureSource source);
/// The temperature through the source; UNDEFINED_MARK without one.
double monitor_temperature();

/// The assessment's monitor settings (ASSESSMENT_STATE): its message level and
/// the iterations and evaluations of earlier runs (progress-graph offsets).
struct AssessmentMonitorSettings {
    int ASSMSG = 0;
    int ASSIT0 = 0;
    int ASSNF0 = 0;
};
using AssessmentSettingsSource = AssessmentMonitorSettings (*)();
void set_assessment_settings_source(AssessmentSettingsSource source);
/// The settings through the source; all 0 without one.
AssessmentMonitorSettings assessment_monitor_settings();

/// The progress graph of the running assessment: KV_ASSGPH's arguments
/// (iteration number, n parameters, evaluation number, objective, x(1..n)).
using ProgressGraph = void (*)(const int& iter, const int& n, const int& nfun, const double& f,
                               const double* x);
void set_progress_graph(ProgressGraph graph);
/// Adds the point through the registered graph; nothing without one.
void progress_graph(const int& iter, const int& n, const int& nfun, const double& f, const double* x);

}  // namespace kv
