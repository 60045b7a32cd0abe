// GBTSV1 and GBTSV3 until the two-sublattice excess sums are built: each
// records error 9100 "<ROUTINE>: the two-sublattice excess sums are not
// available in this build", writes it and sets GFAIL, so the calling model
// routine fails honestly (it tests GFAIL after the call) and no energy is
// given without them.
#include <string>

#include "frame/error_store.h"
#include "interface/calculation_seams.h"
#include "models/model_routines.h"
#include "models/two_sublattice_excess.h"

namespace kv {

namespace {

void excess_not_built(const char* routine) {
    const std::string text = std::string(routine) + ": the two-sublattice excess sums are not available in this build";
    SET_ERROR(CALCULATION_NOT_BUILT_CODE, text);
    model_routine_failed(" " + text);
}

}  // namespace

void GBTSV1(int, DataPool<const double>, double, DataPool<const double>, double, double, int, int, int, int,
            DataPool<const double>, DataPool<const double>, int, int, int, int&, int&, int&,
            DataPool<const std::int32_t>, DataPool<const std::int32_t>, DataPool<const double>, double&, double&,
            DataPool<double>) {
    excess_not_built("GBTSV1");
}

void GBTSV3(DataPool<const double>, double, DataPool<const double>, double, double, int, int,
            DataPool<const std::int32_t>, int, DataPool<const double>, int, int, int, DataPool<double>,
            DataPool<std::int32_t>, DataPool<const std::int32_t>, DataPool<double>, DataPool<const double>,
            DataPool<const double>, double, int, int, int, int, int&, int&, int&, DataPool<const std::int32_t>,
            DataPool<const std::int32_t>, DataPool<const double>, int, double&, DataPool<double>) {
    excess_not_built("GBTSV3");
}

}  // namespace kv
