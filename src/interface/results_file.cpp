#include "interface/results_file.h"

#include "interface/conditions.h"

namespace kv {

int RESULTS_FILE() { return calculation_conditions().RESULTS_UNIT; }

}  // namespace kv
