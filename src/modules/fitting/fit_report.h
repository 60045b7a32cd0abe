// The fit report: titles and substance values, the tolerance, per fitted
// range its points with observed and calculated values, their difference
// (calculated - observed) and the weight the fit gave them, the
// coefficients, the closing temperature and jump of each block, and the
// function of every range with its numbers.
#pragma once

#include "frame/fixed_text.h"

namespace kv {

/// Writes the report of the last fit (FUNCTION_FITTING) on SCREEN_UNIT.
/// Changes no module data but RANGE_FUNCTION_TEXT (YFUNC).
void FAPPRN(const FText<128>& CODE, const FText<128>& SUBST, const FText<128>& SOURCE, const FText<128>& ERROR,
            const float& H298_H0, const float& DFH298, const float& S298);

}  // namespace kv
