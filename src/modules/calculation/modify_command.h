// The parameters of the loaded system that take part in an assessment
// (the modified-parameter list) and the Modify command that edits it.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "frame/constants.h"

namespace kv {

/// One listed parameter.
struct MODIFIED_PARAMETER {
    /// Index into the tagged parameters of the loaded system (1..NUMBER_OF_TAGS).
    std::int32_t PARAMETER = 0;
    /// -1 not given; 0 independent; m > 0: follows the slot of parameter m.
    std::int32_t LINK = -1;
    /// -1 not given; 1 fixed, 2 stepped, 3 optimised, 4 taken out at the commit; 0 linked.
    std::int32_t KIND = -1;
    /// Offset from the data-file value; undefined when not given.
    double OFFSET = UNDEFINED_MARK;
    double SCALE = UNDEFINED_MARK;
    double SETUP_SCALE = UNDEFINED_MARK;
    /// The data-file value when the slot was listed.
    double STORED_VALUE = 0.0;
};

struct MODIFIED_PARAMETERS {
    static constexpr int MAX_SLOTS = 100;
    std::int32_t COMMITTED = 0;
    Array1<MODIFIED_PARAMETER, MAX_SLOTS> SLOT{};
};

/// The one process-wide list.
MODIFIED_PARAMETERS& modified_parameters();

/// The committed slots, 0 to MAX_SLOTS.
int committed_parameter_count();

/// The data-file value of parameter K of the loaded system (0 outside the tag store).
double data_file_value(int K);

}  // namespace kv
