#include "modules/pure_substance/property_plot.h"

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/unit_io.h"
#include "interface/calculation_seams.h"

namespace kv {

void UPLOT(std::int32_t, double, double, double, double, float&, float&, std::int32_t, const FText<40>&,
           std::int32_t, std::int32_t, std::int32_t, const UnaryStatus&, std::int32_t, double&, double&) {
    unit_write_line(command_state().SCREEN_UNIT, " PLOT NOT AVAILABLE YET");
    SET_ERROR(CALCULATION_NOT_BUILT_CODE,
              "UPLOT: the property plot of a pure substance is not available in this build");
}

}  // namespace kv
