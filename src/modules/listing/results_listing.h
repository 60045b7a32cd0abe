// The results listing of one equilibrium calculation (PRNTNEW): stage
// header, conditions, species and phase tables, component and element
// tables, reference data, diagnostics, fraction and distribution tables,
// timing, transport properties and the energy summary, to one unit or to a
// first and a second unit; and the module's relisting of the last results.
#pragma once

#include <cstdint>

namespace kv {

/// Lists the last calculation's results. WORK (WORK_LENGTH reals) is scratch
/// for the element and fraction sections. Every line goes to FIRST_UNIT and,
/// when SECOND_SWITCH is 1, to SECOND_UNIT (except the lines the listing
/// keeps off it). Reads CALCULATION_RESULTS (LAST_STAGE, IPRINT, PRINT_STYLE
/// and the stage figures), the active state and the conditions; changes no
/// result (PRINT_STYLE and LAST_STAGE are put back as they were). Callers
/// call with LAST_STAGE 1 or 2, IPRINT -1 or more, S1STATUS 0 or 6.
void PRNTNEW(double* WORK, const std::int32_t& WORK_LENGTH, const std::int32_t& FIRST_UNIT,
             const std::int32_t& SECOND_UNIT, const std::int32_t& SECOND_SWITCH);

// The screen unit of the command segments is the frame's constant SCREEN
// (frame/unit_io.h, unit 6).

/// Lists the results of the last calculation again with detail level 0:
/// with FILE_FLAG to the results file and, when screen output is on, to the
/// screen; without it to the screen only (nothing when screen output is
/// off). Nothing unless LAST_STAGE is 1 or 2 and S1STATUS is 0 or 6. The
/// first and third arguments are not read.
void LIST_LAST_RESULTS(std::int32_t& UNUSED_1, const std::int32_t& FILE_FLAG, std::int32_t& UNUSED_3);

}  // namespace kv
