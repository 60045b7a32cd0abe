#include "mapping/binary/binary_run.h"

#include <memory>

namespace kv {

BINARY_RUN& binary_run() {
    static BINARY_RUN instance;
    return instance;
}

void reset_binary_run() {
    BINARY_RUN& r = binary_run();
    std::destroy_at(&r);
    std::construct_at(&r);
}

bool mass_fraction_diagram() { return binary_run().COMPOSITION_UNIT == MASS_FRACTION_UNIT; }

}  // namespace kv
