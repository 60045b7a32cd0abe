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

double mole_fraction_of(double x) {
    if (!mass_fraction_diagram()) return x;
    const double m1 = binary_run().MOLAR_MASS_1, m2 = binary_run().MOLAR_MASS_2;
    return (x / m2) / (x / m2 + (1.0 - x) / m1);
}

double diagram_fraction_of(double x) {
    if (!mass_fraction_diagram()) return x;
    const double m1 = binary_run().MOLAR_MASS_1, m2 = binary_run().MOLAR_MASS_2;
    return x * m2 / (x * m2 + (1.0 - x) * m1);
}

}  // namespace kv
