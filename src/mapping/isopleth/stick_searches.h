// The searches for the y of a horizontal stick: down a vertical line of an
// isopleth (fixed x) from a start y, for the y below which the amounts in
// one phase change their course. Each sample is one equilibrium at a
// diagram point, of which the amounts of the phase's species are read.
#pragma once

#include <cstdint>

namespace kv {

/// Species amounts a sample holds.
constexpr int STICK_SAMPLE_SPECIES = 100;

/// Search outcomes.
enum StickSearchStatus : int {
    STICK_Y_FOUND = 0,
    STICK_Y_NOT_FOUND = 1,
    STICK_TOO_MANY_SPECIES = 2,
};

/// The equilibrium at (X, Y); N the species count of active phase PHASE and
/// AMOUNTS(1..min(N, DIM)) the amounts (mol) of its species in the active
/// order (present or not). False, with N 0 and nothing read, when the phase
/// is not active, the calculation failed or the start-up has not run.
bool COMPUTE_SPEC(double X, double Y, int PHASE, std::int32_t& N, double* AMOUNTS,
                  int DIM = STICK_SAMPLE_SPECIES);

/// COMPUTE_SPEC and TOTAL, the sum of the amounts: the phase's amount.
bool COMPUTE_SPEC3(double X, double Y, int PHASE, std::int32_t& N, double* AMOUNTS, double& TOTAL,
                   int DIM = STICK_SAMPLE_SPECIES);

/// Follows the phase's amount (NEWISOHORSTICKT3) or the amount of the one
/// species that changes most over the first step (NEWISOHORSTICKT2) down
/// from YSTART by steps of 0.01 over a window of seven points, to the first
/// sign change of the third differences; refines it by halving the step
/// down to below 0.001. N becomes the phase's species count in the active
/// state (status 2 above 100, before any equilibrium); YSTART holds the
/// window's first point on return; RESULT the y found, 0 when none (status
/// 1: a first step changing the value by less than 0.001, the window past
/// YLIMIT, a phase not active or a sample that could not be computed).
void NEWISOHORSTICKT2(int PHASE, std::int32_t& N, double X, double& YSTART, double YLIMIT, double& RESULT,
                      std::int32_t& STATUS);
void NEWISOHORSTICKT3(int PHASE, std::int32_t& N, double X, double& YSTART, double YLIMIT, double& RESULT,
                      std::int32_t& STATUS);

/// Follows all species amounts of the phase down from YSTART on a window of
/// four points 0.002 apart, widened by doubling (clamped to YLIMIT) until
/// the middle interval's slope exceeds twice its neighbours', then bisects
/// that interval down to below 0.002. RESULT is the upper bracket point
/// (0 with status 1 when the widened window reached YLIMIT or a sample could
/// not be computed); N and status 2 as above.
void NEWISOHORSTICKT(int PHASE, std::int32_t& N, double X, double YSTART, double YLIMIT, double& RESULT,
                     std::int32_t& STATUS);

}  // namespace kv
