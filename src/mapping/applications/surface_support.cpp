/*
 * Turns the user variables of a triangular section into checked corner data, mixtures and a file
 * header, and wraps the opening and reading of the section's result file. A run begins with
 * start_section_run and then fills one TriangleCorners in a fixed order: the names, the group
 * numbers found from them, and the amounts read through those numbers. The mixture and header
 * functions only read that structure, so they depend on the earlier steps having succeeded. The
 * readers of variables hand back a message or false and leave ending the run to the caller.
 */
#include "mapping/applications/surface_support.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/number_text.h"
#include "frame/unit_io.h"
#include "interface/results_file.h"
#include "frame/units_dates.h"
#include "interface/boundary_sets.h"
#include "frame/undefined.h"
#include "frame/user_variables.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "modules/calculation/module_state.h"
#include "minimiser/phase_set_constraints.h"
#include "mapping/applications/boundary_temperatures.h"
#include "mapping/stored_results/result_files.h"
#include "plot/primitives.h"

namespace kv {

namespace {

/// Characters of a grid value drawn beside its point.
constexpr std::size_t SECTION_LABEL_WIDTH = 4;

constexpr std::array<std::string_view, 3> CORNER_VARIABLES{"GROUP_LOWER_LEFT", "GROUP_TOP", "GROUP_LOWER_RIGHT"};

// The per-component arrays have TRIANGLE_MAX_COMPONENTS columns, so the component loops stop there
// even when the loaded system has more.
int component_count() { return std::min(INIT_NO_OF_COMPONENTS(), TRIANGLE_MAX_COMPONENTS); }

}  // namespace

// The result is false in every case, so a check can report and leave in one return statement.
bool refuse_section_variable(std::string_view LISTING, std::string_view SCREEN_TEXT) {
    const int results = RESULTS_FILE();
    if (results > 0) unit_write_line(results, write_list({LISTING}));
    unit_write_line(SCREEN, write_list({SCREEN_TEXT.empty() ? LISTING : SCREEN_TEXT}));
    diagram_message(VARIABLE_FAILURE);
    return false;
}

std::int32_t triangle_unit_flag() {
    const double basis = MASS_OF_SYSTEM();
    // The undefined marker is ruled out before the comparison. A basis of 1.0000005 still counts
    // as 1, while 1000 gives 0.
    return !is_true(UNDEFINED(basis)) && std::fabs(basis - 1.0) <= 1e-6 ? 1 : 0;
}

bool read_corner_name(TriangleCorners& CORNERS, int K) {
    const FText<80> name = GETCHR(CORNER_VARIABLES[static_cast<std::size_t>(K - 1)]);
    // An unset variable is recognised by its text, so a group that is itself called undefined is
    // refused too.
    if (name.trimmed() == "undefined") return false;
    CORNERS.NAMES(static_cast<std::size_t>(K)) = name.view().substr(0, 20);
    return true;
}

std::string corner_wrong_message(int K) {
    std::string name(CORNER_VARIABLES[static_cast<std::size_t>(K - 1)]);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return " " + name + " wrong";
}

std::string read_corner_names(TriangleCorners& CORNERS) {
    for (int k = 1; k <= 3; ++k)
        if (!read_corner_name(CORNERS, k)) return corner_wrong_message(k);
    return {};
}

std::string read_grid_steps(std::int32_t MAX, std::int32_t& STEPS) {
    // Truncation comes before both tests: 7.9 is accepted as 7 steps, while 0.9 becomes 0 and is
    // refused. STEPS keeps its old value on a refusal.
    const double s = std::trunc(GETNUM("NUMBER_OF_STEPS"));
    if (!is_true(UNDEFINED(s)) && s > MAX) return "Fail, number_of_steps > " + std::to_string(MAX);
    if (is_true(UNDEFINED(s)) || !(s >= 1.0)) return "Fail, number_of_steps < 0 or undefined";
    STEPS = static_cast<std::int32_t>(s);
    return {};
}

bool find_corner_groups(TriangleCorners& CORNERS) {
    // There is no early exit: all three entries of GROUPS are filled even when the first name has
    // no group.
    bool all = true;
    for (std::size_t k = 1; k <= 3; ++k) {
        CORNERS.GROUPS[k - 1] = COMPOSITION_GROUP_NO(CORNERS.NAMES(k).view());
        all = all && CORNERS.GROUPS[k - 1] != 0;
    }
    return all;
}

bool read_corner_amounts(TriangleCorners& CORNERS) {
    CORNERS.UNIT_FLAG = triangle_unit_flag();
    for (int c = 1; c <= component_count(); ++c) {
        const auto cc = static_cast<std::size_t>(c);
        // Zeroed before the class test, so an absent component adds nothing to a mixture and no
        // amount from an earlier use of the structure survives.
        for (std::size_t k = 1; k <= 3; ++k) CORNERS.AMOUNTS(k, cc) = CORNERS.BOX_AMOUNTS(k, cc) = 0.0;
        if (INIT_COMPONENT_CLASS(c) == 0) continue;
        CORNERS.COMPONENT_NAMES(cc) = INIT_COMPONENT_NAME(c).view().substr(0, 20);
        for (std::size_t k = 1; k <= 3; ++k) {
            const double v = GROUP_COMPOSITION(CORNERS.GROUPS[k - 1], c);
            // The amounts are only partly filled at this point, so the corners must not be mixed
            // after a false result.
            if (is_true(UNDEFINED(v))) return false;
            CORNERS.AMOUNTS(k, cc) = v;
            CORNERS.BOX_AMOUNTS(k, cc) = static_cast<float>(v);
        }
    }
    return true;
}

void set_corner_mixture(const TriangleCorners& CORNERS, double A, double B, double C, double DIVISOR,
                        bool SET_MASSES) {
    for (int c = 1; c <= component_count(); ++c) {
        if (INIT_COMPONENT_CLASS(c) == 0) continue;
        const auto cc = static_cast<std::size_t>(c);
        // The weights may be fractions with DIVISOR 1 or grid counts with the step number as
        // DIVISOR. With A = 2, B = 3, C = 5, DIVISOR 10 and corner amounts 1, 2 and 4 for lower
        // left, top and lower right, x is (6 + 2 + 20) / 10 = 2.8.
        const double x = (B * CORNERS.AMOUNTS(2, cc) + A * CORNERS.AMOUNTS(1, cc) + C * CORNERS.AMOUNTS(3, cc)) / DIVISOR;
        if (CORNERS.UNIT_FLAG != 1) SET_INIT_COMPONENT_AMOUNT(c, x);
        else if (SET_MASSES) SET_INIT_COMPONENT_MASS(c, x);
        else SET_INIT_COMPONENT_AMOUNT(c, x / COMPONENT_MOLAR_MASS(c));
    }
}

SurfaceFileHeader corner_file_header(const TriangleCorners& CORNERS, std::string_view TIME, std::string_view DATE) {
    SurfaceFileHeader h;
    h.UNIT_FLAG = CORNERS.UNIT_FLAG;
    h.COMPONENT_COUNT = INIT_NO_OF_COMPONENTS();
    h.PRESSURE = static_cast<float>(calculation_conditions().PRESSURE_LIST(1));
    h.GROUPS = CORNERS.NAMES;
    for (int c = 1; c <= component_count(); ++c) {
        const auto cc = static_cast<std::size_t>(c);
        h.NAMES(cc) = INIT_COMPONENT_NAME(c).view().substr(0, 20);
        // Copies what read_corner_amounts left, so that must have run first; an absent component
        // is still named, with zero amounts.
        for (std::size_t k = 1; k <= 3; ++k) h.AMOUNTS(k, cc) = CORNERS.AMOUNTS(k, cc);
    }
    h.TIME = TIME;
    h.DATE = DATE;
    h.DATA_FILE = module_state().SECOND_FILE_NAME.view();
    h.LOG_FILE = file_name_tables().LOG_FILE_NAME.view();
    return h;
}

void section_grid_point(std::int32_t STEPS, int ROW, int K, float& A, float& B, float& C) {
    const float s = static_cast<float>(STEPS);
    // B is limited first because the limit of A depends on it. With 10 steps, row 1 and K = 0 give
    // B = A = 0.0001 and C = 0.9998; row 11 gives B = 0.9998 and leaves about 0.0001 for each of
    // the others, so no corner fraction reaches 0.
    B = std::min(std::max(static_cast<float>(ROW - 1) / s, 1e-4f), 0.9998f);
    A = std::min(std::max(static_cast<float>(K) / s, 1e-4f), 0.9999f - B);
    C = 1.0f - B - A;
}

std::string section_value_label(double VALUE, bool DEFINED) {
    if (!DEFINED) return "undef";
    if (std::fabs(VALUE) < 0.01) return SGURTC(0.0f).trimmed_str();
    // The most decimals that keep the rounded value within four characters;
    // the file keeps the value to two decimals, so a cut-off text would read
    // another value than the file's.
    for (int decimals = 3; decimals >= 0; --decimals) {
        // 12.346 is tried as 12.346, 12.35, 12.3 and 12, and the first text that fits is returned.
        const double scale = std::pow(10.0, decimals);
        const std::string text = SGURTC(static_cast<float>(std::round(VALUE * scale) / scale)).trimmed_str();
        if (text.size() <= SECTION_LABEL_WIDTH) return text;
    }
    // Reached when even the value rounded to a whole number takes more than four characters; only
    // then is the text cut.
    return std::string(SGURTC(static_cast<float>(VALUE)).view().substr(0, SECTION_LABEL_WIDTH));
}

void triangle_plot_map() {
    PSPACE(0.0f, 1.2f, 0.0f, 0.93f);
    MAP(0.0f, 130.0f, 0.0f, 100.0f);
}

void SurfaceFileReader::close() {
    // The file a run has written takes its name here, before it is read.
    close_result_file(UNIT);
}

bool SurfaceFileReader::open(std::string_view FAILURE) {
    // Closing first lets the same object go from writing a file to reading it, since the name must
    // be in place before FILE_OPEN looks for it.
    close();
    FILE_OPEN(UNIT, FILE, "SOR");
    if (UNIT <= 0) {
        UNIT = 0;
        diagram_message(FAILURE);
        return false;
    }
    // Every picture is drawn from the file: a damaged one is refused before any.
    if (surface_file_sound(UNIT, FILE)) return true;
    close();
    return false;
}

bool SurfaceFileReader::read_header(float* TEMPERATURE) {
    if (HEADER.read(UNIT, TEMPERATURE) == LIQUIDUS_HEADER_READ) return true;
    diagram_message(LIQUIDUS_FILE_READ_FAILURE);
    close();
    return false;
}

void report_phase_kinds(bool SHOW_IGNORED) {
    const LIQUIDUS_PHASE_SETS& s = liquidus_phase_sets();
    if (is_true(s.L)) diagram_message(" Liquidus surface requested");
    if (is_true(s.LM)) diagram_message(" Liquidus boundary above miscibility gap requested");
    if (is_true(s.S)) diagram_message(" Solidus surface requested");
    // With no surface kind requested there is no phase list to report.
    if (!(is_true(s.L) || is_true(s.LM) || is_true(s.S))) return;
    const int np = INIT_NO_OF_PHASES();
    const auto names_of_kind = [&](std::int32_t kind) {
        for (int i = 1; i <= np; ++i)
            if (INIT_PHASE_CLASS(i) != 0 && s.KIND_INIT(i) == kind) diagram_message(INIT_PHASE_NAME(i).trimmed());
    };
    diagram_message(" Phases of type gas or liquid are:");
    names_of_kind(PHASE_KIND_LIQUID);
    if (!SHOW_IGNORED) return;
    diagram_message(" Phases to be ignored boundary-wise are:");
    names_of_kind(PHASE_KIND_IGNORED);
}

bool start_section_run(TriangleCorners& CORNERS, FText<8>& TIME, FText<11>& DATE, SurfaceFileReader& FILE,
                       std::int32_t MAX_OPTION, std::int32_t& OPTION) {
    INITIALISE_BOUNDARY_SET();
    CORNERS.UNIT_FLAG = triangle_unit_flag();
    TIME = TIME_STRING();
    DATE = OSDAT_EX();
    FILE.FILE = std::string(LIQUIDUS_FILE_NAME().trimmed());
    // The option is tested last, so the stamp, the unit flag and the file name are set even when
    // the result is false.
    return user_variable_integer("PLOTTING_OPTION", OPTION) && OPTION >= 0 && OPTION <= MAX_OPTION;
}

}  // namespace kv
