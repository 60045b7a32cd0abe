// The graph quantity catalogue: KVGPH2 turns the loaded graph file and the
// graph request into the curves of one graph (curve values in GRAPH_SERIES,
// the curve lists, ranges and entity kind here, the ordinate title in the
// graph module state), in one or two passes, and hands each pass to the
// graph assembly step.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"

namespace kv {

/// Field numbers of GRAPH_REQUEST.FIELDS.
constexpr int REQ_RANGE_MODE = 1;
constexpr int REQ_ABSCISSA_ARG1 = 2;
constexpr int REQ_ABSCISSA_ARG2 = 3;
constexpr int REQ_SUBOPTION = 4;
constexpr int REQ_QUANTITY = 5;
constexpr int REQ_SCOPE = 6;
constexpr int REQ_ENTITY = 7;
constexpr int REQ_ORDINATE_SCALE = 8;
constexpr int REQ_ABSCISSA_SCALE = 9;
constexpr int REQ_LABEL_MODE = 10;
constexpr int REQ_DEVICE_CHOICE = 11;
constexpr int REQ_LAYOUT = 12;
constexpr int REQ_AMOUNT_BASIS = 13;
constexpr int REQ_CONTAINING = 14;
constexpr int REQ_ABSCISSA_CODE = 15;
constexpr int REQ_STACK_OPTION = 16;
constexpr int REQ_FORM = 17;
constexpr int REQ_GAP_COMPONENT = 18;
constexpr int REQ_VARIABLE = 19;
constexpr int REQ_ABSCISSA_VARIABLE = 20;

/// Refusals of the quantity codes.
constexpr int GRAPH_BAD_COMPONENT = 8003;
constexpr int GRAPH_BAD_SPECIES = 8004;
constexpr int GRAPH_BAD_PHASE = 8005;
constexpr int GRAPH_VACANCY_MASS = 8014;
constexpr int GRAPH_PRESSURE_GIVEN = 8015;
constexpr int GRAPH_NO_GAS_VOLUME = 8016;
constexpr int GRAPH_NO_COMPONENT = 8021;
constexpr int GRAPH_NO_VARIABLE = 8025;

/// The curves of the pass in hand (their values are in GRAPH_SERIES).
struct GRAPH_CURVES {
    static constexpr int MAX_CURVES = 1500;
    std::int32_t COUNT = 0;
    /// Component, species, phase or user variable each curve stands for.
    Array1<std::int32_t, MAX_CURVES> ENTITY{};
    Array1<FText<20>, MAX_CURVES> NAME{};
    /// Temperature range of curve k: RANGE[2k-2] lower, RANGE[2k-1] upper.
    std::array<float, 2 * MAX_CURVES> RANGE{};
    /// 1 phases, 2 species, 0 other.
    std::int32_t ENTITY_KIND = 0;
    /// The activity logarithm has been taken (code 14).
    LOGICAL LOG_TAKEN = KV_FALSE;
    /// First and last point where some phase is present (energy codes).
    std::int32_t FIRST_PRESENT = 0;
    std::int32_t LAST_PRESENT = 0;
};

/// The one process-wide curve lists.
GRAPH_CURVES& graph_curves();

struct GRAPH_REQUEST;
struct STACK_PHASE_LIST;

/// What KVGPH2 hands to the graph assembly at the end of each pass.
struct GRAPH_PASS {
    /// 1 or 2; a run without an abscissa quantity has the single pass 1.
    int PASS = 1;
    bool TWO_PASS = false;
    /// KVGPH2's arguments.
    int MODE = 0;
    std::string_view FILE_NAME;
    const STACK_PHASE_LIST* STACK_PHASES = nullptr;
    std::int32_t* TABLE_OPTION = nullptr;
    /// The request as it was at entry (a two-pass run), else none.
    const GRAPH_REQUEST* ENTRY_REQUEST = nullptr;
    /// Pass 2 of a two-pass run: the stepped quantity's title, with its
    /// first and last value.
    std::string_view STEPPED_TITLE;
    double FIRST_STEPPED = 0.0;
    double LAST_STEPPED = 0.0;
    /// The drawing pass: the single pass or pass 2.
    bool drawing() const { return !TWO_PASS || PASS == 2; }
};

/// The step that turns the curves of each pass into a graph or a table:
/// the graph assembly (graph_assembly.h) unless another step is put in its
/// place (tests; null puts the assembly back). False: KVGPH2 returns at once.
using GraphAssemblyStep = bool (*)(const GRAPH_PASS& PASS);
void set_graph_assembly_step(GraphAssemblyStep step);

/// Relative atomic mass of an element symbol, installed by the program shell
/// (the electron's mass of code 2 and the density). Without it, 0.
using GraphAtomicMass = double (*)(std::string_view symbol);
void set_graph_atomic_mass(GraphAtomicMass mass);

/// The curves of one graph from GRAPH_DATA and the graph request, drawn or
/// tabulated by the graph assembly. MODE 0 a normal graph (two passes when
/// an abscissa quantity is chosen), 1 a single pass (the heat-capacity
/// check). TABLE_OPTION (in/out) 0 draws, 1 to 3 write the table in that
/// layout. Refusals through the command ERROR_CODE.
void KVGPH2(std::string_view FILE_NAME, const STACK_PHASE_LIST* STACK_PHASES, std::int32_t& TABLE_OPTION, int MODE);

/// The next call is the first of the run again (sets the default request).
void reset_graph_quantities();

/// The graph commands have committed the request in force: the calls that
/// follow keep it, so the first graph of a run is the one asked for and
/// not the default.
void graph_request_committed();

}  // namespace kv
