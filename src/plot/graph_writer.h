// The writer of the graph (results) file of a run of calculations and its
// key file: a head describing the system and the conditions, one record
// per calculation, and an end block.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/fixed_text.h"

namespace kv {

/// Writes the results of the current calculation as one record of the graph
/// file named after DATA_FILE_NAME: STAGE 1 when only stage 1 runs, 2 when
/// stage 2 follows; STEP 1 for the first calculation of a run (new files
/// under the next number of "count.lis"), 2, 3, ... for the following ones,
/// negative for the end of the run (KV_END_PLOT); the fourth argument is
/// not read. Runs KALVOR_USER_PLOT first. Failures are shown on the screen only.
void STPLOT(std::string_view DATA_FILE_NAME, std::int32_t STAGE, std::int32_t STEP, std::int32_t UNUSED);
template <std::size_t N>
inline void STPLOT(const FText<N>& DATA_FILE_NAME, int STAGE, int STEP, int UNUSED) {
    STPLOT(DATA_FILE_NAME.view(), STAGE, STEP, UNUSED);
}

/// Writes the end block to the graph file on UNIT, closes it and clears UNIT;
/// nothing when UNIT is 0 or less.
void KV_END_PLOT(std::int32_t& UNIT);

/// The state the writer keeps between calls.
struct GRAPH_WRITER_STATE {
    /// Unit of the open graph file; 0 when none.
    std::int32_t UNIT = 0;
    /// The path the unit was opened with: the writer writes only while the
    /// unit still holds it.
    std::string OPEN_PATH;
    /// The run steps between two composition groups (decided at step 1).
    bool COMPOSITION_STEPPING = false;
    /// The trimmed name of the graph file last created.
    FText<260> CURRENT_GRAPH_FILE;
    /// The application variables listed in the head (their slots) and the
    /// constraint variables after them (their settings).
    std::vector<int> LISTED_VARIABLES;
    std::vector<int> CONSTRAINT_SETTINGS;
    /// Composition position of the last record.
    float COMPOSITION_POSITION = 0.0f;
};

GRAPH_WRITER_STATE& graph_writer_state();

/// The values of one calculation record as the writer formed them, in the
/// numbering of the file (tests compare the file with them).
struct GRAPH_RECORD {
    double SYSTEM[6]{};       // G, H, Cp, V, pH, Eh
    double ACCURACY[4]{};     // total amount, resize, absolute and relative error
    struct Component {
        int number = 0, status = 0;
        double potential = 0.0, activity = 0.0;
        std::string reference;
    };
    std::vector<Component> COMPONENTS;
    double STEP_PV = 0.0, STEP_T = 0.0;
    int STATUS = 0;
    float POSITION = 0.0f;
    struct Phase {
        int form = 0;         // 0 no lines, 1 present, 2 one substance not present, 3 other
        float values[4]{};
        float transport[2]{};
        std::vector<float> amounts, potentials;  // species lines
    };
    std::vector<Phase> PHASES;
    std::vector<double> VARIABLES;
};

/// The record formed by the last STPLOT call that wrote one.
const GRAPH_RECORD& last_graph_record();

/// The source of the phases' viscosity (Pa.s) and electrical conductivity
/// (S/m) of an active phase; without one both are the undefined value.
using PhaseTransportSource = void (*)(int active_phase, double& viscosity, double& conductivity);
void set_phase_transport_source(PhaseTransportSource source);

}  // namespace kv
