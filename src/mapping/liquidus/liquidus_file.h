// The surface result file ".liq" of a triangular section: its name, its
// writer (header, point records, tail) and the reader of its header. Every
// picture of a surface, of activity contours and of the contour applications
// of the ternary section is drawn from such a file.
//
// Layout, one item per line:
//   1 unit flag (free: 1 masses in kg, 0 amounts in mol)
//   2 title (80 characters)          3 N, the number of components (free)
//   4 kind word                       5 diagram word ("Triangle")
//   [temperature, before the pressure only for kind words beginning "Ent"]
//   6 pressure                        7..9 low, high, step (one line each)
//   10..15 per corner (lower left, top, lower right): its name, then N
//          pairs of lines: component name (at most 20 characters), amount (free)
//   16 time "hh:mm:ss"  17 date "DD-MON-YYYY"
//   18 system data file name  19 run log name (260 characters each)
//   20 P, point records (_I5)  21 rows (_I5)
//   22 P records: _I5 F10.5 _F10.5 _F10.2 _I5 _A (row, a, b, value, number, text)
//   23 L, levels (_I10)  24 L levels (_F10.2) -- with L = 0 the file ends here
//   25/26 the list: phases (_I5, then _I5_A20 lines), phase sets (_I10, then
//          "nnnn names+names" lines) or components with their reference
//          states (_I5, then _I5_A20_A20 lines)
// The fixed forms of the pressure, the values and the levels are D15.8 and
// F10.2; the activity contours write E12.6 in their place. A point without
// a value is written 0.00 with number 0: readers test the number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/arrays.h"
#include "frame/fixed_text.h"
#include "mapping/triangle_pages/triangle_pages.h"

namespace kv {

class RecordCheck;

/// The text the callers of the readers write when a ".liq" file does not read.
constexpr std::string_view LIQUIDUS_FILE_READ_FAILURE = " ***FAIL, end of file/error on reading .liq file";

/// KALVOR_READAPP15's status: read; an item missing or holding text where a
/// number belongs; N outside 1..TRIANGLE_MAX_COMPONENTS.
constexpr int LIQUIDUS_HEADER_READ = 0;
constexpr int LIQUIDUS_HEADER_BAD_ITEM = 1;
constexpr int LIQUIDUS_HEADER_BAD_COUNT = 2;

/// The name of the surface file: the results listing's name up to its first
/// ".mpr", or "def" when it is blank, followed by ".liq".
FText<260> LIQUIDUS_FILE_NAME();

/// Forms of the numbers: the surface application's fixed forms (D15.8 for
/// the pressure, F10.2 for values and levels) or the activity contours'
/// exponent form (E12.6).
enum class SurfaceNumbers { FIXED, EXPONENT };

/// Items 1 to 19.
struct SurfaceFileHeader {
    std::int32_t UNIT_FLAG = 0;
    FText<80> TITLE;
    std::int32_t COMPONENT_COUNT = 0;
    std::string KIND;
    std::string DIAGRAM = "Triangle";
    /// The temperature record of the kinds that begin "Ent" (K).
    std::optional<double> TEMPERATURE;
    float PRESSURE = 0.0f;
    /// Items 7 to 9: the low and high values and the contour step.
    double LOW = 0.0, HIGH = 0.0, STEP = 0.0;
    Array1<FText<20>, 3> GROUPS{};
    TriangleComponentNames NAMES{};
    /// (k, c): the amount of component c in corner composition k.
    Array2<double, 3, TRIANGLE_MAX_COMPONENTS> AMOUNTS{};
    FText<8> TIME;
    FText<11> DATE;
    FText<260> DATA_FILE;
    FText<260> LOG_FILE;
    SurfaceNumbers NUMBERS = SurfaceNumbers::FIXED;
};

/// The list that ends the file (items 25 and 26).
enum class SurfaceList { PHASES, PHASE_SETS, REFERENCES };

/// One line of the list: PHASES one text, the phase name; PHASE_SETS the
/// names of the set's phases; REFERENCES the component's reference-state
/// text and its name.
struct SurfaceListLine {
    std::int32_t NUMBER = 0;
    std::vector<std::string> TEXTS;
};

/// Items 23 to 26.
struct SurfaceFileTail {
    std::vector<double> LEVELS;
    SurfaceList LIST = SurfaceList::PHASES;
    std::vector<SurfaceListLine> LINES;
    SurfaceNumbers NUMBERS = SurfaceNumbers::FIXED;
};

/// The title of item 2: KIND_TITLE followed by the three group names, each
/// up to its last non-blank, joined by "-", cut at 80 characters.
FText<80> liquidus_file_title(std::string_view KIND_TITLE, const Array1<FText<20>, 3>& GROUPS);

/// The contour levels of a surface: LOW, LOW + STEP, ... for as long as they
/// do not exceed HIGH, each the one before plus STEP; none unless LOW < HIGH
/// and STEP > 1e-4.
std::vector<double> liquidus_file_levels(double LOW, double HIGH, double STEP);

/// Writes items 1 to 19 on UNIT. N is taken within 0..TRIANGLE_MAX_COMPONENTS.
void LIQUIDUS_FILE_HEADER(int UNIT, const SurfaceFileHeader& HEADER);
/// Writes items 20 and 21: (s + 1)(s + 2) / 2 points in s + 1 rows.
void LIQUIDUS_FILE_COUNTS(int UNIT, std::int32_t STEPS);
/// Writes one point record (item 22).
void LIQUIDUS_FILE_POINT(int UNIT, std::int32_t ROW, float A, float B, double VALUE, std::int32_t NUMBER,
                         std::string_view TEXT, SurfaceNumbers NUMBERS = SurfaceNumbers::FIXED);
/// Writes items 23 to 26; with no level only item 23 (0), and the file ends.
void LIQUIDUS_FILE_TAIL(int UNIT, const SurfaceFileTail& TAIL);

/// Reads items 1 to 19 from UNIT, which must stand at the start of the
/// file, and leaves it at item 20. With CHECK every item is also checked
/// there (a known kind word, "Triangle", the unit flag 0 or 1, numbers
/// finite and within single precision, the high value of a searched
/// surface not below its low one, that of the activity contours a
/// component 1..N), the first damaged one refused at its record. Texts are read with the lengths of their
/// arguments (the two file names cut to 80 characters), numbers free-form
/// (single precision). The unit flag also sets the triangular diagrams'
/// amounts-or-masses switch (DEVICE_STATE.TRIANGLE_MASS_UNITS: 1 when it is
/// 1, else 0). When the kind word begins "Ent" the temperature record before
/// the pressure is read into TEMPERATURE (when given). The component names
/// of the three corners go into the same NAMES. Returns
/// LIQUIDUS_HEADER_READ, LIQUIDUS_HEADER_BAD_ITEM (reading stops there) or
/// LIQUIDUS_HEADER_BAD_COUNT (N outside 1..50; nothing after N is read).
int KALVOR_READAPP15(const std::int32_t& UNIT, std::int32_t& UNIT_FLAG, FText<80>& TITLE, std::int32_t& N,
                     FText<12>& KIND, FText<12>& DIAGRAM, float& PRESSURE, float& LOW, float& HIGH, float& STEP,
                     Array1<FText<20>, 3>& GROUPS, TriangleComponentNames& NAMES, TriangleCornerAmounts& AMOUNTS,
                     FText<8>& TIME, FText<11>& DATE, FText<80>& DATA_FILE, FText<80>& LOG_FILE,
                     float* TEMPERATURE = nullptr, RecordCheck* CHECK = nullptr);

/// The items of a surface file's header as KALVOR_READAPP15 gives them back.
struct SurfaceHeaderRead {
    std::int32_t flag = -5, n = 0;
    FText<80> title, data, log;
    FText<12> kind, diagram;
    float pressure = 0, low = 0, high = 0, step = 0;
    Array1<FText<20>, 3> groups{};
    TriangleComponentNames names{};
    TriangleCornerAmounts amounts{};
    FText<8> time;
    FText<11> date;

    int read(int unit, float* temperature = nullptr, RecordCheck* check = nullptr) {
        return KALVOR_READAPP15(unit, flag, title, n, kind, diagram, pressure, low, high, step, groups, names, amounts,
                                time, date, data, log, temperature, check);
    }
};

/// The most rows a surface file holds: the grid of 500 steps.
constexpr std::int32_t SURFACE_MAX_ROWS = 501;

/// Reads the whole surface file open on UNIT through CHECK, from its start,
/// and rewinds it: the header (KALVOR_READAPP15 with the check), the counts
/// (rows 1..501, the points of that many rows), every point record (its row
/// in order, its two fractions on the triangle, its value: finite within
/// single precision, for a searched surface 0 or within one span of low to
/// high around them; its number a whole number, a component 1..N for the
/// activity contours, else not beyond the list), the levels (0..220,
/// values as the points'), and the list (each line begins with its number).
/// False at the first damaged item, refused at its record in CHECK.
bool check_surface_file(int UNIT, RecordCheck& CHECK);

/// check_surface_file for the file NAME open on UNIT; a refused file gives
/// LIQUIDUS_FILE_READ_FAILURE and the refusal (file and record named) on
/// the results listing and the screen, counted for the run's exit status.
bool surface_file_sound(int UNIT, std::string_view NAME);

/// A message of the diagram applications and their file readers: one
/// free-format line of TEXT to the results listing (when open), then the
/// same line to the screen.
void diagram_message(std::string_view TEXT);

}  // namespace kv
