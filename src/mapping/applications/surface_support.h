// What the applications of a triangular section share: the three corner
// composition groups named by "GROUP_LOWER_LEFT", "GROUP_TOP" and
// "GROUP_LOWER_RIGHT", their amounts of every component, the mixture of
// them at a point of the triangle, and the header of their ".liq" file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/arrays.h"
#include "frame/fixed_text.h"
#include "mapping/liquidus/liquidus_file.h"
#include "mapping/triangle_pages/triangle_pages.h"

namespace kv {

/// The failure line that ends a run with a refused variable.
inline constexpr std::string_view VARIABLE_FAILURE = " ***FAIL, A variable is undefined or out of range";

/// The corners, in the order lower left, top, lower right.
struct TriangleCorners {
    /// The groups' names (the variables' first 20 characters) and indices.
    Array1<FText<20>, 3> NAMES{};
    std::array<int, 3> GROUPS{};
    /// Per component of the system as loaded: its name (first 20
    /// characters) and (k, c) its amount in corner k, 0 for an absent one.
    TriangleComponentNames COMPONENT_NAMES{};
    Array2<double, 3, TRIANGLE_MAX_COMPONENTS> AMOUNTS{};
    TriangleCornerAmounts BOX_AMOUNTS{};
    /// 1 when the groups hold masses in kg (the mass basis is 1 within
    /// 1e-6), 0 for amounts in mol.
    std::int32_t UNIT_FLAG = 0;

    std::array<std::string_view, 3> names() const { return {NAMES(1).trimmed(), NAMES(2).trimmed(), NAMES(3).trimmed()}; }
};

/// A refused variable: LISTING on the results listing, SCREEN_TEXT (LISTING
/// when empty) on the screen, then the failure line on both; false.
bool refuse_section_variable(std::string_view LISTING, std::string_view SCREEN_TEXT = {});

/// 1 when the mass basis of the calculation equals 1 within 1e-6, else 0.
std::int32_t triangle_unit_flag();

/// Reads the variable of corner K into NAMES(K); false when it is unset
/// ("undefined").
bool read_corner_name(TriangleCorners& CORNERS, int K);
/// " group_lower_left wrong", " group_top wrong", " group_lower_right wrong".
std::string corner_wrong_message(int K);
/// The three corner names; the message of the first that is unset, else
/// an empty text.
std::string read_corner_names(TriangleCorners& CORNERS);
/// "NUMBER_OF_STEPS" (truncated) into STEPS when it is 1..MAX; else the
/// message "Fail, number_of_steps > MAX" or "Fail, number_of_steps < 0 or
/// undefined" (an empty text when accepted).
std::string read_grid_steps(std::int32_t MAX, std::int32_t& STEPS);
/// The group of each name (COMPOSITION_GROUP_NO); false when one is none.
bool find_corner_groups(TriangleCorners& CORNERS);
/// The names and amounts of every component not classified absent; false
/// when an amount is undefined.
bool read_corner_amounts(TriangleCorners& CORNERS);
/// Sets the initial amount of every component not classified absent to the
/// mixture (A LL + B TOP + C LR) / DIVISOR of the corners' values; masses
/// (UNIT_FLAG 1) are divided by the molar mass, or with SET_MASSES set as
/// the masses themselves.
void set_corner_mixture(const TriangleCorners& CORNERS, double A, double B, double C, double DIVISOR = 1.0,
                        bool SET_MASSES = false);
/// Items 1 and 3 to 19 of the ".liq" file from the corners (the number
/// form, kind, title and the three values are the caller's): the unit
/// flag, N, the groups, names and amounts, the pressure of the calculation,
/// the stamp, the system data file and the run log.
SurfaceFileHeader corner_file_header(const TriangleCorners& CORNERS, std::string_view TIME, std::string_view DATE);

/// The fractions of grid point K (0..STEPS + 1 - ROW) of row ROW (1..STEPS
/// + 1): the apex B = (ROW - 1) / STEPS and the lower-left corner A =
/// K / STEPS, each kept 1e-4 from the edges (B at most 0.9998, A at most
/// 0.9999 - B), and the lower-right corner C = 1 - A - B.
void section_grid_point(std::int32_t STEPS, int ROW, int K, float& A, float& B, float& C);
/// The label of a grid value drawn beside its point while a section is
/// computed: the value's short text in at most four characters, rounded to
/// the digits shown (0 below 0.01 in magnitude); "undef" without a value.
std::string section_value_label(double VALUE, bool DEFINED);

/// The triangle's plot space (x 0..1.2, y 0..0.93) and map (0..130 by 0..100).
void triangle_plot_map();

/// The ".liq" file of a run as its pictures read it: opened read-only, its
/// header read again at every pass.
struct SurfaceFileReader {
    std::string FILE;
    int UNIT = 0;
    SurfaceHeaderRead HEADER;

    /// Closes UNIT; the file a run wrote on it (open_result_file_to_write)
    /// takes its name then.
    void close();
    /// Opens FILE read-only ("SOR"), closing it first, and checks it whole
    /// (surface_file_sound); FAILURE (results listing, screen) when it
    /// cannot be opened; false, closed, when refused.
    bool open(std::string_view FAILURE);
    /// Reads the header from where the file stands (the temperature of an
    /// "Ent" file into TEMPERATURE when given); when it does not read, the
    /// read-failure line and the file closed.
    bool read_header(float* TEMPERATURE = nullptr);
};

/// The report of the option step (results listing, then screen): the kind
/// requested, the phases of liquid type and, with SHOW_IGNORED, those to be
/// ignored (phases not classified absent).
void report_phase_kinds(bool SHOW_IGNORED);

/// The start of a run of a section application: the boundary store
/// cleared, the unit flag, the stamp (TIME, DATE), the file's name, and
/// "PLOTTING_OPTION" (truncated) into OPTION; false when it is not
/// 0..MAX_OPTION.
bool start_section_run(TriangleCorners& CORNERS, FText<8>& TIME, FText<11>& DATE, SurfaceFileReader& FILE,
                       std::int32_t MAX_OPTION, std::int32_t& OPTION);

}  // namespace kv
