// The progress graph of a running assessment optimisation (KV_ASSGPH) and
// the parameter table beside it (KV_ASSTRC). The upper panel plots the mean
// square of error against the evaluations, turning logarithmic once the
// error has fallen far enough; the lower panel the scaled changes of the
// optimised parameters. Everything is drawn through the plot primitives, so
// it goes to every active device and into the metafile.
#pragma once

#include "frame/arrays.h"
#include "frame/fixed_text.h"
#include "plot/device_state.h"

namespace kv {

/// The graph of one run, kept between the calls; a first point resets it.
struct PROGRESS_GRAPH {
    static constexpr int MAX_POINTS = 1125;
    static constexpr int MAX_PARAMETERS = 100;
    /// Points stored.
    int COUNT = 0;
    /// Per point: the evaluations so far (X) and the scaled objective (Y).
    Array1<float, MAX_POINTS> X{};
    Array1<float, MAX_POINTS> Y{};
    /// Per parameter and point: the scaled change of the parameter.
    Array2<float, MAX_PARAMETERS, MAX_POINTS> P{};
    float XMIN = 0.0f, XMAX = 1.0f;
    /// Linear and logarithmic range of the upper panel, range of the lower panel.
    float YMIN = 0.0f, YMAX = 1.0f, LOGMIN = 0.0f, LOGMAX = 0.0f, PMIN = -1.0f, PMAX = 1.0f;
    /// The scale 10^EXPONENT of the objective.
    int EXPONENT = 0;
    float SCALE = 1.0f;
    /// The point at which the logarithmic scale starts; 0: none yet.
    int LOG_START = 0;
    /// Points added since the last redraw.
    int SINCE_REDRAW = 0;
    FText<40> Y_TITLE;
    FText<40> TITLE;
    /// Per optimised parameter, in tag order: its parameter index; -1 once its label is drawn.
    Array1<int, MAX_PARAMETERS> LABEL{};
};

/// The one process-wide progress graph.
PROGRESS_GRAPH& progress_graph_state();

/// Adds point ITER (n parameter changes X(1..n), NFUN evaluations so far,
/// objective F) to the graph: point 1 starts a new graph; a point that is
/// not the next one, or beyond 1125, changes nothing; the polytope method
/// (method 2) numbers from 0. A negative ITER is the final call: the graph
/// is drawn once more with the method's end state, the terminal device
/// given back that the run put aside, and the parameter table beside it.
/// The triangular-coordinate switch, the text size and angle and the
/// no-wait switch are as before afterwards.
void KV_ASSGPH(const int& iter, const int& n, const int& nfun, const double& f, const double* x);

/// The parameter table beside a graph: MODE 1 the end of a run (value in
/// the data file, start and end of the run), any other the current values
/// and the current mean square of error.
void KV_ASSTRC(const int& mode);

/// Divides the changes of optimised parameter J (1-based) that the graph
/// recorded at its first POINTS points by SCALE, so that the graph shows
/// them in the units of the scale the automatic scaling chose.
void rescale_graph_changes(int j, double scale, int points);

/// Keeps the plot settings an assessment plot changes (the triangular-
/// coordinate switch, the text size, angle and hardware-text switch) and
/// puts them back when it goes; the switch is off meanwhile.
class AssessmentPlotSettingsKept {
public:
    AssessmentPlotSettingsKept();
    ~AssessmentPlotSettingsKept();
    AssessmentPlotSettingsKept(const AssessmentPlotSettingsKept&) = delete;
    AssessmentPlotSettingsKept& operator=(const AssessmentPlotSettingsKept&) = delete;

private:
    LOGICAL triangular_;
    float size_, factor_, angle_;
    std::int32_t hardware_;
};

}  // namespace kv
