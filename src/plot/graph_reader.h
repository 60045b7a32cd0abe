// The graph file reader: loads a graph (results) file into GRAPH_DATA, with
// the setting records of its head (XGRPH), the species selection lists of
// the graph module (KV_SELSPE) and the matching of miscibility-gap pairs.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/fixed_text.h"

namespace kv {

/// Error codes of the reader (the message texts are in the menu files).
constexpr int GRAPH_FILE_NOT_OPENED = 8007;
constexpr int GRAPH_RECORD_BAD = 8010;
constexpr int GRAPH_HEAD_BAD = 8024;

struct STACK_PHASE_LIST;

/// Reads the graph file FILE_NAME ("KV-"/"DB-" prefixes allowed) into
/// GRAPH_DATA, then checks a temperature-stepped file for negative heat
/// capacities (graph_assembly.h). ERROR_CODE 0, or 8007, 8024 or 8010 with
/// its message line on the screen; after a failure the file is closed and
/// GRAPH_DATA holds no points. STACK_PHASES is handed on to the check.
void KVGPH1(std::string_view FILE_NAME, const STACK_PHASE_LIST* STACK_PHASES = nullptr);

/// Reads one setting record from UNIT (KIND 1 temperature, 2 pressure or
/// volume, 3 component INDEX (a balance component negated), 4 species INDEX,
/// -3 a further component of a composition step; written back) and adds its
/// settings entry, or sets the abscissa of the stepped quantity. VALUE gets
/// a single setting; ACTIVE is the number of components not absent. ERROR:
/// 1 a record is missing or unreadable, 2 it does not fit the store.
void XGRPH(int UNIT, std::int32_t& KIND, std::int32_t INDEX, float& VALUE, std::int32_t ACTIVE, std::int32_t& ERROR);

/// The species selection TEXT ("3:7", "2,5-8,11") into LIST; MODE the
/// count of numbers, -2 for a pair a:b, 0 when the text is no selection.
void KV_SELSPE(std::string_view TEXT, std::int32_t* LIST, std::int32_t& MODE);

/// Matches the branches of miscibility-gap pairs point by point and marks
/// phases holding a species of no component (flag 10).
void match_gap_pairs();

/// Molar mass (kg/mol) of a formula: -1 not a formula, -2 an element
/// without an atomic mass. Installed by the program shell; without it every
/// name reads as no formula.
using GraphFormulaMass = double (*)(std::string_view name);
void set_graph_formula_mass(GraphFormulaMass mass);
/// The molar mass of NAME read as a formula through the installed
/// routine: kg/mol, -1 when it is not a formula (or none is installed),
/// -2 for an element without an atomic mass.
double graph_formula_mass(std::string_view name);

}  // namespace kv
