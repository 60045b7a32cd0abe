#include "interface/results_file.h"

#include "frame/file_units.h"

namespace kv {

int RESULTS_FILE() { return shared_units().RESULTS_UNIT; }

}  // namespace kv
