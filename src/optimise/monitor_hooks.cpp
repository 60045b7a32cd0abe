/*
 * Keeps one set of call-backs for the whole program and answers with neutral values while a
 * call-back is null. Registering again replaces the earlier source, and registering null restores
 * the neutral answer.
 */
#include "optimise/monitor_hooks.h"

#include "frame/constants.h"

namespace kv {

namespace {

struct MonitorHooks {
    TemperatureSource temperature = nullptr;
    AssessmentSettingsSource assessment = nullptr;
    ProgressGraph graph = nullptr;
};

MonitorHooks& hooks() {
    // Built on first use, so a registration made during static initialisation already finds it.
    static MonitorHooks h;
    return h;
}

}  // namespace

void set_monitor_temperature_source(TemperatureSource source) { hooks().temperature = source; }

double monitor_temperature() { return hooks().temperature ? hooks().temperature() : UNDEFINED_MARK; }

void set_assessment_settings_source(AssessmentSettingsSource source) { hooks().assessment = source; }

AssessmentMonitorSettings assessment_monitor_settings() {
    return hooks().assessment ? hooks().assessment() : AssessmentMonitorSettings{};
}

void set_progress_graph(ProgressGraph graph) { hooks().graph = graph; }

void progress_graph(const int& iter, const int& n, const int& nfun, const double& f, const double* x) {
    if (hooks().graph) hooks().graph(iter, n, nfun, f, x);
}

}  // namespace kv
