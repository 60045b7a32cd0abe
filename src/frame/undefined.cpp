#include "frame/undefined.h"

namespace kv {

namespace {

double& undefined_store() {
    static double value = UNDEFINED_MARK;
    return value;
}

}  // namespace

double UNDEFINED_VALUE() { return undefined_store(); }

void SET_TO_UNDEFINED(double& x) { x = undefined_store(); }

// -1234567.0 is exact in single precision, so a float copy still tests equal.
void SET_TO_UNDEFINED(float& x) { x = static_cast<float>(undefined_store()); }

LOGICAL UNDEFINED(double x) { return to_logical(x == undefined_store()); }

void reset_undefined_value() { undefined_store() = UNDEFINED_MARK; }

}  // namespace kv
