/*
 * Draws what surrounds a triangular diagram: the triangle with its names, title and conditions,
 * the stamp lines with times and file names, and a box listing the defined compositions. A frame
 * routine draws the triangle first, then the texts, and ends with KV_TRIANG_END, which prepares
 * the plot space for the diagram's curves. The stamp routines use the triangle's coordinates, so
 * they belong after a frame. The box routines set a plot space and map of their own and leave them
 * in force, so anything drawn later in triangle coordinates needs its map set again.
 */
#include "mapping/triangle_pages/triangle_pages.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/file_units.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/text_helpers.h"
#include "frame/units_dates.h"
#include "modules/calculation/module_state.h"
#include "plot/axis_logo.h"
#include "plot/device_state.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"
#include "plot/triangle_frame.h"

namespace kv {
namespace {

std::string short_text(float x) { return std::string(SGURTC(x).trimmed()); }

std::string trimmed(std::string_view s) { return std::string(trim_right(s)); }

std::int32_t length_of(const std::string& s) { return static_cast<std::int32_t>(s.size()); }

// Steps 1 to 3 of every frame: the triangle with the corner labels and the
// names line at (X, 91).
void triangle_with_names(const std::array<std::string_view, 3>& NAMES, float x = 100.0f) {
    // The formatted names serve twice, as corner labels and joined by hyphens in the names line,
    // so both show the same spelling.
    const std::array<FText<80>, 3> labels = {FORMAT_COMPONENT_NAME(NAMES[0]), FORMAT_COMPONENT_NAME(NAMES[1]),
                                             FORMAT_COMPONENT_NAME(NAMES[2])};
    KV_TRIANG({labels[0].trimmed(), labels[1].trimmed(), labels[2].trimmed()});
    const FText<160> names(trimmed(labels[0].view()) + "-" + trimmed(labels[1].view()) + "-" +
                           trimmed(labels[2].view()));
    PLOTCS(x, 91.0f, names.trimmed(), length_of(std::string(names.trimmed())));
}

// The temperature and pressure lines, the logo, and the triangle's plot
// space and map with clipping on.
void conditions_and_logo(const std::string& temperature_line, const float& PRESSURE) {
    PLOTCS(100.0f, 86.0f, temperature_line);
    PLOTCS(100.0f, 81.0f, short_text(PRESSURE) + " Pa");
    KV_TRIANG_END();
}

// "START(STEP)END", the numbers as SGURTC writes them.
std::string contour_range_text(float start, float end, float step) {
    // The step stands in the middle of the text but is the last argument.
    return short_text(start) + "(" + short_text(step) + ")" + short_text(end);
}

void kind_title(std::string_view title) {
    PLOTCS(85.0f, 96.0f, title, static_cast<std::int32_t>(title.size()));
}

// The first N characters of KIND, blank-padded.
std::string kind_head(std::string_view KIND, std::size_t n) {
    std::string s(KIND.substr(0, std::min(n, KIND.size())));
    s.resize(n, ' ');
    return s;
}

/// Room kept between a stamp line and the triangle's left side, in user units.
constexpr double STAMP_SIDE_GAP = 1.0;

// Time and date are read once, when the object is made, so all lines and results a routine takes
// from one Stamp agree.
struct Stamp {
    FText<8> time = TIME_STRING();
    FText<11> date = OSDAT_EX();
};

// With the full fixed widths the length is constant: "Calculated " 11, time 8, blank 1 and date 11
// make 31, and "Replotted " with its 10 makes 30. These are the counts the callers give to PLOTCS,
// so a changed heading needs a changed count.
std::string stamp_line(std::string_view head, std::string_view time, std::string_view date) {
    return std::string(head) + std::string(time) + " " + std::string(date);
}

// A line of a prefix and a name, drawn up to the name's last non-blank.
void name_line(float y, std::string_view prefix, std::string_view name) {
    const std::string text = triangle_stamp_text(y, prefix, name);
    PLOTCS(12.0f, y, text, length_of(text));
}

// The stamp lines are drawn in character size 0.25 with clipping at the
// device edges; clipping to the plot space is on again afterwards.
void begin_stamps() {
    // Each caller ends its stamp lines with CLIPON(0); without it the curves drawn next would not
    // be cut at the plot space.
    CTRSIZ(0.25f);
    CLIPON(1);
}

}  // namespace

std::string triangle_stamp_text(float Y, std::string_view HEAD, std::string_view NAME) {
    // Stamp lines start at x = 12, where the triangle's left side also starts at y = 12 and rises
    // at 60 degrees. At height Y that side is (Y - 12) / sqrt(3) further right. For Y = 89 this is
    // 44.46, leaving 43.46 after the gap; for Y = 85 it leaves 41.15, so lower lines have less
    // room.
    const double room = (static_cast<double>(Y) - 12.0) / std::sqrt(3.0) - STAMP_SIDE_GAP;
    return fitted_file_text(HEAD, trimmed(NAME), room);
}

FText<260> data_file_shown() { return OSFNAM(module_state().SECOND_FILE_NAME.view()); }

std::string_view log_name() { return file_name_tables().LOG_FILE_NAME.view(); }

void DRTRIN(const std::array<std::string_view, 3>& NAMES, const float& TEMPERATURE, const float& PRESSURE) {
    triangle_with_names(NAMES);
    conditions_and_logo(short_text(TEMPERATURE) + " K", PRESSURE);
}

void KALVOR_DRTRIN2(std::string_view KIND, const std::array<std::string_view, 3>& NAMES, const float& LOW,
                    const float& HIGH, const float& STEP, const float& PRESSURE) {
    struct Title {
        const char* kind;
        std::string_view title;
    };
    static constexpr Title TITLES[] = {
        {"Liqcont", "Liquidus Contours - Triangular Section"},
        {"Solcont", "Solidus Contours - Triangular Section"},
        {"Phscont", "Phase Boundary Contours - Triangular Section"},
        {"Liqsect", "Liquidus Surface - Triangular Section"},
        {"Solsect", "Solidus Surface - Triangular Section"},
        {"Phssect", "Phase Boundary Surface - Triangular Section"},
        {"2ndLiqs", "Secondary Solidification Surface - Triangular Section"},
    };
    triangle_with_names(NAMES);
    // Seven characters is the length of each key in the table, so KIND may carry further text
    // after its key. A KIND that matches no key gets a frame without a title.
    const std::string head = kind_head(KIND, 7);
    for (const Title& t : TITLES) {
        if (head == t.kind) {
            kind_title(t.title);
            break;
        }
    }
    conditions_and_logo(contour_range_text(LOW, HIGH, STEP) + "K", PRESSURE);
}

void KALVOR_DRTRIN3(std::string_view KIND, const std::array<std::string_view, 3>& NAMES, const float& TEMPERATURE,
                    const float& PRESSURE) {
    triangle_with_names(NAMES);
    // Eight characters are compared, the length of "Isotherm"; any other KIND leaves the title
    // out.
    if (kind_head(KIND, 8) == "Isotherm") kind_title(" Phase Boundaries - Triangular Section");
    conditions_and_logo(short_text(TEMPERATURE) + "K", PRESSURE);
}

void KALVOR_DRTRIN4(std::string_view WORD, const std::array<std::string_view, 3>& NAMES, const float& TEMPERATURE,
                    const float& PRESSURE, const float& START, const float& END, const float& STEP) {
    triangle_with_names(NAMES, 85.0f);
    // Twelve characters are needed to tell "Liquidusmisc" from the other words. It must be tested
    // before the prefix "Liquidus", which it also begins with and which would give it the wrong
    // title.
    const std::string word = kind_head(WORD, 12);
    const bool isotherm = word.starts_with("Isotherm");
    if (isotherm) kind_title("Phase Boundaries - Triangular Section");
    else if (word == "Liquidusmisc") kind_title("Liquidus-misc Phase Boundaries");
    else if (word.starts_with("Solidus")) kind_title("Solidus Phase Boundaries");
    else if (word.starts_with("Liquidus")) kind_title("Liquidus Phase Boundaries");
    // An isotherm shows TEMPERATURE and ignores the range; the other words show the range and
    // ignore TEMPERATURE.
    const std::string temperature = isotherm ? short_text(TEMPERATURE) : contour_range_text(START, END, STEP);
    // These lines stand at x = 85 under the names, while conditions_and_logo writes at x = 100, so
    // the steps are written out here, including the closing KV_TRIANG_END.
    PLOTCS(85.0f, 86.0f, temperature + " K");
    PLOTCS(85.0f, 81.0f, short_text(PRESSURE) + " Pa");
    KV_TRIANG_END();
}

void KALVOR_DRTRIN6(const std::array<std::string_view, 3>& NAMES, const float& START, const float& END,
                    const float& STEP, const float& PRESSURE, const float& TEMPERATURE) {
    triangle_with_names(NAMES);
    // The 20 characters hold the range alone; in KALVOR_DRTRIN5 they must hold the " K" as well.
    // The unit is missing here because the line below carries the temperature with its own.
    PLOTCS(100.0f, 86.0f, FText<20>(contour_range_text(START, END, STEP)).trimmed());
    PLOTCS(100.0f, 81.0f, short_text(TEMPERATURE) + " K");
    PLOTCS(120.0f, 81.0f, short_text(PRESSURE) + " Pa");
    KV_TRIANG_END();
}

void KALVOR_DRTRIN5(const std::array<std::string_view, 3>& NAMES, const float& START, const float& END,
                    const float& STEP, const float& PRESSURE) {
    triangle_with_names(NAMES);
    PLOTCS(100.0f, 86.0f, FText<20>(contour_range_text(START, END, STEP) + " K").trimmed());
    PLOTCS(100.0f, 81.0f, short_text(PRESSURE) + " Pa");
    KV_TRIANG_END();
}

void KALVOR_TIMDATCALC(std::array<FText<260>, 3>& STAMPS, const float& /*MODE*/, std::string_view RESULTS_NAME,
                       FText<11>& DATE, FText<8>& TIME) {
    const Stamp now;
    // The caller receives the same time and date that are drawn, in the form the replot routines
    // take as CALC_TIME and CALC_DATE.
    DATE = now.date;
    TIME = now.time;
    const FText<260> data = data_file_shown();
    begin_stamps();
    PLOTCS(12.0f, 91.0f, stamp_line("Calculated ", now.time.view(), now.date.view()), 31);
    name_line(89.0f, "Data ", data.view());
    name_line(87.0f, "Results ", RESULTS_NAME);
    name_line(85.0f, "Log ", log_name());
    CLIPON(0);
    // The returned lines repeat the stamp as text. File names go in without the fitting that the
    // drawn lines get from triangle_stamp_text, because the triangle does not limit them.
    STAMPS[0] = stamp_line("Calculated ", now.time.view(), now.date.trimmed());
    STAMPS[1] = "from TERNARY input data file " + trimmed(data.view());
    STAMPS[2] = "Log file " + trimmed(log_name());
}

void KALVOR_TIMDATREPLOT(std::string_view CALC_TIME, std::string_view CALC_DATE, std::string_view DATA_NAME,
                         std::string_view /*UNUSED*/, const float& /*MODE*/, std::string_view RESULTS_NAME) {
    const Stamp now;
    begin_stamps();
    // The given texts are brought to the fixed widths 8 and 11 first, so that the count 31 holds
    // for a shorter time or date as well. Starting at 93 gives room for two time lines above the
    // file names at 89, 87 and 85.
    PLOTCS(12.0f, 93.0f, stamp_line("Calculated ", FText<8>(CALC_TIME).view(), FText<11>(CALC_DATE).view()), 31);
    PLOTCS(12.0f, 91.0f, stamp_line("Replotted ", now.time.view(), now.date.view()), 30);
    name_line(89.0f, "Data ", DATA_NAME);
    name_line(87.0f, "Results ", RESULTS_NAME);
    name_line(85.0f, "Log ", log_name());
    CLIPON(0);
}

void KALVOR_TIMDATAPP(const LOGICAL& REPLOT, std::string_view RESULTS_NAME, std::string_view CALC_TIME,
                      std::string_view CALC_DATE) {
    const Stamp now;
    const FText<260> data = data_file_shown();
    begin_stamps();
    // The lowest bit alone decides, so -1 counts as true and 2 as false. On a replot the second
    // time line takes y = 89, the place of the data file line, which is therefore drawn in the
    // other case only.
    if ((REPLOT & 1) != 0) {
        PLOTCS(12.0f, 91.0f, stamp_line("Calculated ", FText<8>(CALC_TIME).view(), FText<11>(CALC_DATE).view()),
               31);
        PLOTCS(12.0f, 89.0f, stamp_line("Replotted ", now.time.view(), now.date.view()), 30);
    } else {
        PLOTCS(12.0f, 91.0f, stamp_line("Calculated ", now.time.view(), now.date.view()), 31);
        name_line(89.0f, "Data ", data.view());
    }
    name_line(87.0f, "Results ", RESULTS_NAME);
    name_line(85.0f, "Log ", log_name());
    CLIPON(0);
}

std::string composition_box_amount(float value) {
    constexpr int FIELD = 15;
    const int sign = std::signbit(value) ? 1 : 0;
    const double magnitude = std::fabs(static_cast<double>(value));
    // Tries four decimals first and gives up one at a time until the number fits 15 characters.
    // 12.5 needs 2 + 1 + 4 = 7 and is written with F7.4 as 12.5000; 1e10 has 11 integer digits,
    // needs 16 with four decimals and is written with F15.3.
    for (int decimals = 4; decimals >= 0; --decimals) {
        // The integer digits of the value as it rounds to these decimals.
        const double scale = std::pow(10.0, decimals);
        // Digits are counted after rounding because rounding can add one: 9.99996 becomes 10.0000,
        // which needs a width of 7, while the unrounded value would suggest 6 and overflow the
        // field.
        const double shown = std::round(magnitude * scale) / scale;
        int digits = 1;
        while (digits <= FIELD && shown >= std::pow(10.0, digits)) ++digits;
        // Integer digits, a place for the minus sign if there is one, the decimal point and the
        // decimals.
        const int width = digits + sign + 1 + decimals;
        if (width <= FIELD)
            return write_record("(F" + std::to_string(width) + "." + std::to_string(decimals) + ")", {value});
    }
    // Reached when even zero decimals do not fit, from 15 integer digits on, or 14 with a minus
    // sign. The exponent form is padded on the left to 13 characters, and those blanks are removed
    // so that the text starts with the number as in the F forms.
    std::string text = write_record("(1P,E13.6)", {value});
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

namespace {

// The box outline from BOTTOM to 79, its caption and rule.
void box_outline(float bottom, std::int32_t UNIT_FLAG) {
    // The box has its own coordinates, 0..10 across and 0..100 up, and the y values in the box
    // routines below refer to them.
    PSPACE(0.97f, 1.28f, 0.112f, 0.9f);
    MAP(0.0f, 10.0f, 0.0f, 100.0f);
    HRDLIN(1);
    mod_graphics().HARDWARE_TEXT = 0;
    POSITN(0.0f, bottom);
    JOIN(0.0f, 79.0f);
    JOIN(10.0f, 79.0f);
    JOIN(10.0f, bottom);
    JOIN(0.0f, bottom);
    CTRSIZ(0.36f);
    if (UNIT_FLAG == 1) {
        // The count includes the leading "|I": 26 characters here and 29 for the moles caption.
        PLOTCS(5.0f, 76.6f, "|IDEFINED COMPOSITIONS /kg", 26);
    } else {
        PLOTCS(5.0f, 76.6f, "|IDEFINED COMPOSITIONS /moles", 29);
    }
    POSITN(0.0f, 75.5f);
    JOIN(10.0f, 75.5f);
}

// A row per component c = 1..N not classified absent at y TOP - 2c.
void box_rows(std::int32_t N, const TriangleComponentNames& NAMES, const TriangleCornerAmounts& AMOUNTS, float top) {
    // Limits N to the components the arrays can hold; box_count does the same, so the outline and
    // the rows agree.
    const int n = std::clamp(N, 0, TRIANGLE_MAX_COMPONENTS);
    static constexpr float AMOUNT_X[3] = {5.0f, 7.35f, 9.7f};
    for (int c = 1; c <= n; ++c) {
        // The row position follows c, so a component left out leaves its line empty and the others
        // keep their places.
        if (INIT_COMPONENT_CLASS(c) == 0) continue;
        const float y = top - 2.0f * static_cast<float>(c);
        PLOTCS(0.4f, y, NAMES(static_cast<std::size_t>(c)).view());
        for (std::size_t k = 1; k <= 3; ++k)
            PLOTCS(AMOUNT_X[k - 1], y, "|J" + composition_box_amount(AMOUNTS(k, static_cast<std::size_t>(c))));
    }
}

float box_count(std::int32_t N) { return static_cast<float>(std::clamp(N, 0, TRIANGLE_MAX_COMPONENTS)); }

}  // namespace

void KALVOR_COMPBOX(const std::int32_t& N, const std::int32_t& UNIT_FLAG, const std::array<std::string_view, 3>& GROUPS,
                    const TriangleComponentNames& NAMES, const TriangleCornerAmounts& AMOUNTS) {
    // The bottom edge follows the number of rows. For N = 3 it is 2 * 17 + 26 = 60, and the last
    // row, at 68.5 - 6 = 62.5, stays 2.5 above it. The start of the rows and this formula have to
    // be changed together.
    box_outline(2.0f * (20.0f - box_count(N)) + 26.0f, UNIT_FLAG);
    static constexpr const char* COLUMNS[3] = {"Column 1 =", "Column 2 =", "Column 3 ="};
    for (int k = 0; k < 3; ++k) {
        const float y = 73.0f - 2.0f * static_cast<float>(k);
        PLOTCS(0.4f, y, COLUMNS[k], 10);
        PLOTCS(3.3f, y, GROUPS[static_cast<std::size_t>(k)]);
    }
    box_rows(N, NAMES, AMOUNTS, 68.5f);
}

void KALVOR_COMPBOX_ENTH(const std::int32_t& N, const std::int32_t& UNIT_FLAG,
                         const std::array<std::string_view, 3>& GROUPS, const TriangleComponentNames& NAMES,
                         const TriangleCornerAmounts& AMOUNTS, const double& ENTHALPY_LL, const double& ENTHALPY_TOP,
                         const double& ENTHALPY_LR) {
    // For N = 3 the bottom edge is 20 + 2 * 16 = 52 and the last row is at 62.5 - 6 = 56.5. The
    // rows begin 6 lower than in KALVOR_COMPBOX because each column heading takes two lines here.
    box_outline(20.0f + 2.0f * (20.0f - (box_count(N) + 1.0f)), UNIT_FLAG);
    // Column order is LL, TOP, LR, and GROUPS must follow it, since both are read with the same
    // index.
    const double enthalpies[3] = {ENTHALPY_LL, ENTHALPY_TOP, ENTHALPY_LR};
    static constexpr const char* COLUMNS[3] = {"Column 1  =", "Column 2  =", "Column 3  ="};
    static constexpr const char* ENTHALPIES[3] = {"Enthalpy 1 =", "Enthalpy 2 =", "Enthalpy 3 ="};
    for (int k = 0; k < 3; ++k) {
        // Headings are 4 apart with the enthalpy 2 below each, which gives 73, 71, 69, 67, 65 and
        // 63, all above the first component row at 60.5.
        const float y = 73.0f - 4.0f * static_cast<float>(k);
        PLOTCS(0.4f, y, COLUMNS[k]);
        PLOTCS(3.7f, y, GROUPS[static_cast<std::size_t>(k)]);
        PLOTCS(0.4f, y - 2.0f, ENTHALPIES[k]);
        PLOTCS(3.7f, y - 2.0f, short_text(static_cast<float>(enthalpies[k])));
    }
    box_rows(N, NAMES, AMOUNTS, 62.5f);
}

}  // namespace kv
