/*
 * Keeps the one run state in a function-local static, with its in-place reset, the test hook and
 * the composition conversions that read its unit and molar masses.
 */
#include "mapping/binary/binary_run.h"

#include <memory>

#include "frame/command_state.h"

namespace kv {

namespace {

BinaryRunHook g_hook = nullptr;
/// The run's state has been built: a reset before its first use (every
/// start-up) has nothing to clear.
bool g_built = false;

}  // namespace

BINARY_RUN& binary_run() {
    static BINARY_RUN instance;
    g_built = true;
    return instance;
}

void reset_binary_run() {
    if (!g_built) return;
    BINARY_RUN& r = binary_run();
    // Destroyed and rebuilt at the same address, so references to the run state stay usable after
    // a reset; references to elements of its lists do not.
    std::destroy_at(&r);
    std::construct_at(&r);
}

void set_binary_run_hook(BinaryRunHook hook) { g_hook = hook; }

void binary_run_event(BinaryRunEvent event) {
    if (g_hook != nullptr) g_hook(event, binary_run());
}

bool abort_requested() { return is_true(command_state().ABORT_FLAG.load(std::memory_order_relaxed)); }

bool mass_fraction_diagram() { return binary_run().COMPOSITION_UNIT == MASS_FRACTION_UNIT; }

double mole_fraction_of(double x) {
    if (!mass_fraction_diagram()) return x;
    const double m1 = binary_run().MOLAR_MASS_1, m2 = binary_run().MOLAR_MASS_2;
    // With molar masses 0.02 and 0.06, mass fraction 0.5 gives 8.33 / (8.33 + 25) = 0.25.
    return (x / m2) / (x / m2 + (1.0 - x) / m1);
}

double diagram_fraction_of(double x) {
    if (!mass_fraction_diagram()) return x;
    const double m1 = binary_run().MOLAR_MASS_1, m2 = binary_run().MOLAR_MASS_2;
    return x * m2 / (x * m2 + (1.0 - x) * m1);
}

}  // namespace kv
