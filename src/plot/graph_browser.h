// What a caller that browses graph files asks of them: load one, its
// components, phases and species and which of them appear, which optional
// series it carries, the output units, the curves of one plot ready to draw
// (the caller draws them), and the name of the graph file written last.
// The library's graph exports and the windowed graph browser share these.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "frame/constants.h"
#include "frame/fixed_text.h"

namespace kv {

/// Reads the graph file NAME into GRAPH_DATA (KVGPH1). 0 when read; else the
/// reader's code (8007 not opened, 8024, 8010 a bad head or record), also
/// recorded in the error store with its message; nothing is loaded then
/// (no points, components, phases, species or user variables).
int GPH_LOAD_FILE(std::string_view NAME);

/// The numbers of components, phases and species of the loaded graph; the
/// result is the number of components.
int GPH_NUM_ITEMS(std::int32_t& COMPONENTS, std::int32_t& PHASES, std::int32_t& SPECIES);
/// LIST 1 component, 2 phase, 3 species ITEM's name; blanks outside the lists.
FText<20> GPH_ITEM_NAME(int LIST, int ITEM);
/// The phase species S belongs to; 0 outside the species.
int GPH_PHASE_NUM_FROM_SPECIES(int S);
/// True (-1) when species S has an amount above 0 at some loaded point.
LOGICAL GPH_SPECIES_STABLE(int S);
/// True (-1) in AMOUNT / VOLUME when phase P's amount / volume is defined
/// (not the file's marker) at some loaded point; 0 outside the phases.
void GET_GPH_PHASE_INFO(int P, std::int32_t& AMOUNT, std::int32_t& VOLUME);

/// The state of the loaded graph, in order: 1 every point at the first
/// point's stepped value (also with no point); 2 the pressure flag of the
/// file (-1 set pressure, 0 set volume); 3 a viscosity defined somewhere; 4
/// phases and a system volume defined somewhere; 5 a pH defined somewhere;
/// 6 the named user variables (ABS_ERROR included); 7 the temperature unit.
std::array<std::int32_t, 7> GET_GPH_INFO();

/// Sets one output unit: KIND 1 the energy unit to 1 (VALUE not read); 2 the
/// temperature unit to VALUE 1..4; 3 the pressure unit, VALUE 1 to 1 (Pa)
/// and 2 to 3 (atm); 4 the amount basis and request field 13 to VALUE 1 or
/// 2. Anything else changes nothing.
void KV_SET_GPH_UNITS(int KIND, int VALUE);

/// An output unit as KV_SET_GPH_UNITS sets it: KIND 1 gives 1; 2 the
/// temperature unit; 3 1 for Pa, else 2; 4 2 when request field 13 is 2,
/// else 1; any other KIND 0.
int KV_GET_GPH_UNITS(int KIND);

/// The name of the graph file the writer created last, as it opened it;
/// blanks before the first.
FText<260> KV_GET_GPH_FILE_NAME();

/// The curves of one plot of the loaded graph as they would be drawn.
struct GRAPH_PLOT {
    std::int32_t POINTS = 0;
    /// 0 when the request gave no graph (refused, or every curve undefined).
    std::int32_t CURVES = 0;
    FText<80> ABSCISSA_TITLE, ORDINATE_TITLE, GRAPH_TITLE;
};
static constexpr int GRAPH_PLOT_POINTS = 1125;
static constexpr int GRAPH_PLOT_CURVES = 1500;
/// OPTIONS (20 numbers) become the graph request and the catalogue (KVGPH2)
/// builds the plot without drawing it. X gets the 1125 abscissa values, Y
/// the 1500 x 1125 curve values as 4-byte reals, curve k at point j in
/// Y[(j - 1) 1500 + k - 1], the entries past the counts included. FILE_NAME
/// is the catalogue's (it names only tables).
GRAPH_PLOT GPH_CREATE_PLOT(std::string_view FILE_NAME, const std::int32_t* OPTIONS, double* X, float* Y);

}  // namespace kv
