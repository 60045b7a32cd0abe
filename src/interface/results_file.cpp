#include "interface/results_file.h"

namespace kv {

// Placeholder until the calculation entry owns the results unit: the screen.
int RESULTS_FILE() { return 6; }

}  // namespace kv
