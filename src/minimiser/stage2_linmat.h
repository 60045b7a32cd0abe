// What the linearised mass-balance step of stage 2 took, for a caller that
// checks it: the rows over the basic variables in the order they came, the
// ones found dependent, and the step of least norm.
#pragma once

#include <vector>

namespace kv::stage2 {

/// One step: NIB basic variables (VARIABLE: their numbers); every row
/// formed, NIB entries each, with its right-hand side and whether it was
/// taken; STEP the correction of the basic variables before any clamp.
struct LinmatRecord {
    int nib = 0;
    std::vector<int> variable;
    std::vector<std::vector<double>> rows;
    std::vector<double> rhs;
    std::vector<bool> taken;
    std::vector<double> step;
};

/// Called at the end of each step's solve (nullptr: none, the default).
using LinmatListener = void (*)(const LinmatRecord&);
void set_linmat_listener(LinmatListener listener);

}  // namespace kv::stage2
