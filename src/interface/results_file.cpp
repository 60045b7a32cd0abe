/*
 * Gives the unit and name of the results listing and derives from that name the names of companion
 * files, which differ only in their extension. The listing name is read afresh from the
 * calculation conditions at each call.
 */
#include "interface/results_file.h"

#include <string>

#include "frame/file_units.h"
#include "interface/conditions.h"

namespace kv {

int RESULTS_FILE() { return shared_units().RESULTS_UNIT; }

FText<260> RESULTS_FILE_NAME() {
    return calculation_conditions().RESULTS_FILE_NAME;
}

FText<260> DEFAULT_RESULT_FILE_NAME(std::string_view RESULTS_NAME, std::string_view EXTENSION) {
    const std::string_view name = trim_right(RESULTS_NAME);
    if (name.find_first_not_of(' ') == std::string_view::npos) return FText<260>(std::string("def") + std::string(EXTENSION));
    // With extension ".iso", "run.mpr" and "run.mpr.bak" both give "run.iso", while "run.txt" has
    // no match and gives just ".iso".
    const std::size_t p = name.find(".mpr");
    const std::string head = p == std::string_view::npos ? std::string() : std::string(name.substr(0, p));
    return FText<260>(head + std::string(EXTENSION));
}

namespace {
void named(FText<260>& NAME, std::string_view extension) {
    NAME = DEFAULT_RESULT_FILE_NAME(RESULTS_FILE_NAME().view(), extension);
}
}  // namespace

void ISOPLETH_FILE_NAME(FText<260>& NAME) { named(NAME, ".iso"); }
void TRISECT_FILE_NAME(FText<260>& NAME) { named(NAME, ".tri"); }
void CONTOUR_FILE_NAME(FText<260>& NAME) { named(NAME, ".con"); }
void PRESSUREX_FILE_NAME(FText<260>& NAME) { named(NAME, ".prx"); }

}  // namespace kv
