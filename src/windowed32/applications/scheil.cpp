/*
 * Keeps each solid's running total in a user variable by reading the stored number, adding the
 * mass and storing it back.
 */
#include "windowed32/applications/scheil.h"

#include <string>

#include "frame/user_variables.h"
#include "mapping/solid_names.h"

namespace kv {

void SETMASS(const std::int32_t& K, const double& MASS) {
    if (K < 1 || K > MAX_NAMED_SOLIDS) return;
    const std::string name = "MASS SOLID " + std::to_string(K);
    PUTNUM(name, GETNUM(name) + MASS);
}

}  // namespace kv
