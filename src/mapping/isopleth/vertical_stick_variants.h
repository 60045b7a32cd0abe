// Vertical sticks below groups of boundary curves, two variants beside the
// mapper's own step: for each run of consecutive curves with one
// zero-fraction phase, probe across x just below the run's top, inside the
// field where that phase is present, for another phase whose mass fraction
// falls to zero at one x; there a two-point curve runs from the top down to
// the highest point of the neighbouring curves. The mass tables the probes
// fill are kept here too: one with a column for each phase as it first
// appears, one with a column for every active phase.
#pragma once

#include <cstdint>

namespace kv {

/// Outcome of adding a probed point to a mass table.
enum MassTableStore : int {
    MASS_ROW_STORED = 0,
    /// The equilibrium failed or the start-up has not run: nothing stored.
    MASS_POINT_FAILED = 1,
    /// The row (tested before the equilibrium) or a column would not fit:
    /// nothing stored.
    MASS_TABLE_FULL = 2,
};

/// The equilibrium at (X, Y): N present phases, PHASES(1..N) their active
/// numbers in order and FRACTIONS(1..N) their shares of the mass of the
/// present phases (every share 0 when their mass is 0). False, with N 0,
/// when the equilibrium failed or more than LD phases are present. SPARE is
/// not read.
bool CHECK_PHASES(double X, double Y, std::int32_t& N, std::int32_t* PHASES, double* FRACTIONS, int LD,
                  int SPARE = 0);

/// Adds the equilibrium at (X, Y) as a row of a mass table TABLE (LD1
/// columns by LD2 rows, column index first): FIRST not 0 starts the table
/// with the present phases as its columns; otherwise a phase met for the
/// first time gets a new column (0 in the earlier rows). XROW(row) = X,
/// PHASES(column) the column's active phase; FOUND 1 when PHASE is present.
MassTableStore STORE_MASSES(int FIRST, int PHASE, double X, double Y, std::int32_t& FOUND, std::int32_t& NROW,
                            std::int32_t& NCOL, double* TABLE, int LD1, int LD2, double* XROW, std::int32_t* PHASES,
                            int SPARE = 0);

/// The same with a column for every active phase in order (NCOL the number
/// of active phases, PHASES(k) = k), each its share (0 when absent).
MassTableStore STORE_MASSES_ACT(int FIRST, int PHASE, double X, double Y, std::int32_t& FOUND, std::int32_t& NROW,
                                std::int32_t& NCOL, double* TABLE, int LD1, int LD2, double* XROW,
                                std::int32_t* PHASES, int SPARE = 0);

/// The variant on STORE_MASSES tables: a stick wherever a column's least
/// share where the group's phase is present falls to 0.0005 or below.
/// ADDED 1 when a stick was added, else 0; I1 is not read. The classes of
/// the mapper's extra save area are restored at entry and at exit.
void NEWISOSTICKS5(int I1, std::int32_t& ADDED);

/// The variant on STORE_MASSES_ACT tables, with the top inside
/// 0.005..0.995, only vertical neighbour curves, a stick within one group
/// step of the top and at the neighbour's x, 0.001..0.999, and the phase
/// confirmed present 0.001 to both sides; phases absent wherever the group's
/// phase is present are passed over.
void NEWISOSTICKS6(int I1, std::int32_t& ADDED);

}  // namespace kv
