#include "mapping/liquidus/liquidus_file.h"

#include <algorithm>

#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/record_check.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/results_file.h"
#include "mapping/contours/contour_reading.h"
#include "plot/device_state.h"

namespace kv {
namespace {

void put(int unit, std::string_view layout, const RecordItems& items) {
    for (const std::string& line : write_record_lines(layout, items)) unit_write_line(unit, line);
}

std::string_view value_layout(SurfaceNumbers n) { return n == SurfaceNumbers::FIXED ? "(1X,F10.2)" : "(1X,E12.6)"; }

std::string_view pressure_layout(SurfaceNumbers n) {
    return n == SurfaceNumbers::FIXED ? "(1X,D15.8)" : "(1X,E12.6)";
}

// Text K of a list line in 20 characters (an A20 field shows a shorter
// text right-aligned).
FText<20> text20(const SurfaceListLine& l, std::size_t k) {
    return k < l.TEXTS.size() ? FText<20>(l.TEXTS[k]) : FText<20>();
}

int component_count(std::int32_t n) { return std::clamp(n, 0, TRIANGLE_MAX_COMPONENTS); }

// Reads of the header: a failed one leaves the status at BAD_ITEM. With a
// record check every item read is checked there as well (its record named).
class HeaderReader {
public:
    HeaderReader(int unit, RecordCheck* check) : unit_(unit), check_(check) {}
    bool numbers(const ReadTargets& targets, std::string_view what) {
        if (check_ != nullptr) return check_->read(unit_, targets, what);
        return read_list(unit_, targets).status == READ_OK;
    }
    template <std::size_t N>
    bool text(FText<N>& t, std::string_view what) {
        const int status = read_record("(A)", unit_, {t}).status;
        if (check_ == nullptr || status == READ_OK) {
            if (check_ != nullptr) check_->at(unit_records_read(unit_));
            return status == READ_OK;
        }
        check_->at(unit_records_read(unit_));
        return check_->present(status != READ_END, what) && check_->refuse(std::string(what) + " does not read");
    }
    /// V within [LO, HI]; always true without a check.
    bool within(double v, double lo, double hi, std::string_view what) {
        return check_ == nullptr || check_->within(v, lo, hi, what);
    }
    /// Refuses for WHY (false) with a check; true without one.
    bool refuse(std::string_view why) { return check_ == nullptr || check_->refuse(why); }

private:
    int unit_;
    RecordCheck* check_;
};

/// What the values of a kind of surface file are.
enum class SurfaceValues {
    /// Temperatures (K) of a boundary searched between the low and high
    /// temperatures, 0 where none was found.
    SEARCHED,
    /// Activities of component "high" (or their logarithms).
    ACTIVITIES,
    /// Enthalpies or temperatures at a fixed enthalpy, not bounded by the head.
    FREE,
};

struct SurfaceKindWord {
    std::string_view word;  // as read: at most 12 characters
    SurfaceValues values;
};

constexpr SurfaceKindWord SURFACE_KIND_WORDS[] = {
    {"Liqsect", SurfaceValues::SEARCHED},      {"Liqsectmisc", SurfaceValues::SEARCHED},
    {"Solsec2", SurfaceValues::SEARCHED},      {"Phssect", SurfaceValues::SEARCHED},
    {"2ndLiqsect", SurfaceValues::SEARCHED},   {"Actsect", SurfaceValues::ACTIVITIES},
    {"Enthcont-fix", SurfaceValues::FREE},     {"Tempcont-fix", SurfaceValues::FREE},
};

const SurfaceKindWord* kind_word(std::string_view kind) {
    for (const SurfaceKindWord& k : SURFACE_KIND_WORDS)
        if (trim_right(kind) == k.word) return &k;
    return nullptr;
}

/// Values of the file are drawn in single precision; beyond this they are damage.
constexpr double SURFACE_VALUE_LIMIT = 1e30;

}  // namespace

FText<260> LIQUIDUS_FILE_NAME() { return DEFAULT_RESULT_FILE_NAME(RESULTS_FILE_NAME().view(), ".liq"); }

FText<80> liquidus_file_title(std::string_view KIND_TITLE, const Array1<FText<20>, 3>& GROUPS) {
    return FText<80>(std::string(KIND_TITLE) + std::string(GROUPS(1).trimmed()) + "-" +
                     std::string(GROUPS(2).trimmed()) + "-" + std::string(GROUPS(3).trimmed()));
}

std::vector<double> liquidus_file_levels(double LOW, double HIGH, double STEP) {
    std::vector<double> levels;
    if (!(LOW < HIGH) || !(STEP > 1e-4)) return levels;
    for (double level = LOW; level <= HIGH; level += STEP) levels.push_back(level);
    return levels;
}

void LIQUIDUS_FILE_HEADER(int UNIT, const SurfaceFileHeader& H) {
    const int n = component_count(H.COMPONENT_COUNT);
    unit_write_line(UNIT, write_list({H.UNIT_FLAG}));
    unit_write_line(UNIT, H.TITLE.view());
    unit_write_line(UNIT, write_list({n}));
    unit_write_line(UNIT, H.KIND);
    unit_write_line(UNIT, H.DIAGRAM);
    if (H.TEMPERATURE) put(UNIT, pressure_layout(H.NUMBERS), {*H.TEMPERATURE});
    put(UNIT, pressure_layout(H.NUMBERS), {H.PRESSURE});
    for (const double v : {H.LOW, H.HIGH, H.STEP}) put(UNIT, value_layout(H.NUMBERS), {v});
    for (std::size_t k = 1; k <= 3; ++k) {
        unit_write_line(UNIT, H.GROUPS(k).trimmed());
        for (int c = 1; c <= n; ++c) {
            unit_write_line(UNIT, H.NAMES(static_cast<std::size_t>(c)).trimmed());
            unit_write_line(UNIT, write_list({H.AMOUNTS(k, static_cast<std::size_t>(c))}));
        }
    }
    unit_write_line(UNIT, H.TIME.view());
    unit_write_line(UNIT, H.DATE.view());
    unit_write_line(UNIT, H.DATA_FILE.view());
    unit_write_line(UNIT, H.LOG_FILE.view());
}

void LIQUIDUS_FILE_COUNTS(int UNIT, std::int32_t STEPS) {
    put(UNIT, "(1X,I5)", {(STEPS + 1) * (STEPS + 2) / 2});
    put(UNIT, "(1X,I5)", {STEPS + 1});
}

void LIQUIDUS_FILE_POINT(int UNIT, std::int32_t ROW, float A, float B, double VALUE, std::int32_t NUMBER,
                         std::string_view TEXT, SurfaceNumbers NUMBERS) {
    put(UNIT,
        NUMBERS == SurfaceNumbers::FIXED ? "(1X,I5,F10.5,1X,F10.5,1X,F10.2,1X,I5,1X,A)"
                                         : "(1X,I5,F10.5,1X,F10.5,1X,E12.6,1X,I5,1X,A)",
        {ROW, A, B, VALUE, NUMBER, TEXT});
}

void LIQUIDUS_FILE_TAIL(int UNIT, const SurfaceFileTail& T) {
    put(UNIT, "(1X,I10)", {static_cast<std::int64_t>(T.LEVELS.size())});
    if (T.LEVELS.empty()) return;
    for (const double level : T.LEVELS) put(UNIT, value_layout(T.NUMBERS), {level});
    const auto count = static_cast<std::int64_t>(T.LINES.size());
    switch (T.LIST) {
    case SurfaceList::PHASES:
        put(UNIT, "(1X,I5)", {count});
        for (const SurfaceListLine& l : T.LINES)
            put(UNIT, "(1X,I5,1X,A20)", {l.NUMBER, text20(l, 0)});
        break;
    case SurfaceList::PHASE_SETS:
        put(UNIT, "(1X,I10)", {count});
        for (const SurfaceListLine& l : T.LINES) {
            std::string names;
            for (const std::string& name : l.TEXTS) {
                if (!names.empty()) names += "+";
                names += std::string(FText<20>(name).trimmed());
            }
            std::string number = std::to_string(l.NUMBER);
            number.resize(std::max<std::size_t>(number.size(), 4), ' ');
            unit_write_line(UNIT, trim_right(FText<255>(number + " " + names).view()));
        }
        break;
    case SurfaceList::REFERENCES:
        put(UNIT, "(1X,I5)", {count});
        for (const SurfaceListLine& l : T.LINES) put(UNIT, "(1X,I5,1X,A20,1X,A20)", {l.NUMBER, text20(l, 0), text20(l, 1)});
        break;
    }
}

int KALVOR_READAPP15(const std::int32_t& UNIT, std::int32_t& UNIT_FLAG, FText<80>& TITLE, std::int32_t& N,
                     FText<12>& KIND, FText<12>& DIAGRAM, float& PRESSURE, float& LOW, float& HIGH, float& STEP,
                     Array1<FText<20>, 3>& GROUPS, TriangleComponentNames& NAMES, TriangleCornerAmounts& AMOUNTS,
                     FText<8>& TIME, FText<11>& DATE, FText<80>& DATA_FILE, FText<80>& LOG_FILE,
                     float* TEMPERATURE, RecordCheck* CHECK) {
    HeaderReader in(UNIT, CHECK);
    if (!in.numbers({UNIT_FLAG}, "the unit flag") || !in.within(UNIT_FLAG, 0.0, 1.0, "the unit flag"))
        return LIQUIDUS_HEADER_BAD_ITEM;
    device_state().TRIANGLE_MASS_UNITS = UNIT_FLAG == 1 ? 1 : 0;
    if (!in.text(TITLE, "the title") || !in.numbers({N}, "the number of components")) return LIQUIDUS_HEADER_BAD_ITEM;
    if (N < 1 || N > TRIANGLE_MAX_COMPONENTS) {
        in.refuse("the number of components " + std::to_string(N) + " is outside 1 to " +
                  std::to_string(TRIANGLE_MAX_COMPONENTS));
        return LIQUIDUS_HEADER_BAD_COUNT;
    }
    if (!in.text(KIND, "the kind word")) return LIQUIDUS_HEADER_BAD_ITEM;
    const SurfaceKindWord* kind = kind_word(KIND.view());
    if (kind == nullptr && !in.refuse("the kind word \"" + KIND.trimmed_str() + "\" is none of the surface files'"))
        return LIQUIDUS_HEADER_BAD_ITEM;
    if (!in.text(DIAGRAM, "the diagram word")) return LIQUIDUS_HEADER_BAD_ITEM;
    if (DIAGRAM.trimmed() != "Triangle" && !in.refuse("the diagram word is not \"Triangle\""))
        return LIQUIDUS_HEADER_BAD_ITEM;
    if (KIND.view().starts_with("Ent")) {
        float temperature = 0.0f;
        if (!in.numbers({temperature}, "the temperature") ||
            !in.within(temperature, 0.0, SURFACE_VALUE_LIMIT, "the temperature"))
            return LIQUIDUS_HEADER_BAD_ITEM;
        if (TEMPERATURE != nullptr) *TEMPERATURE = temperature;
    }
    if (!in.numbers({PRESSURE}, "the pressure") || !in.within(PRESSURE, 0.0, SURFACE_VALUE_LIMIT, "the pressure") ||
        !in.numbers({LOW, HIGH, STEP}, "the low, high and step values") ||
        !in.within(LOW, -SURFACE_VALUE_LIMIT, SURFACE_VALUE_LIMIT, "the low value") ||
        !in.within(HIGH, -SURFACE_VALUE_LIMIT, SURFACE_VALUE_LIMIT, "the high value") ||
        !in.within(STEP, -SURFACE_VALUE_LIMIT, SURFACE_VALUE_LIMIT, "the step"))
        return LIQUIDUS_HEADER_BAD_ITEM;
    // The values of a searched surface lie between low and high; the high
    // value of the activity contours is their component.
    const SurfaceValues values = kind != nullptr ? kind->values : SurfaceValues::FREE;
    if (values == SurfaceValues::SEARCHED && !in.within(HIGH, LOW, SURFACE_VALUE_LIMIT, "the high value"))
        return LIQUIDUS_HEADER_BAD_ITEM;
    if (values == SurfaceValues::ACTIVITIES && !in.within(HIGH, 1.0, N + 1.0 - 1e-3, "the component of the activities"))
        return LIQUIDUS_HEADER_BAD_ITEM;
    for (std::size_t k = 1; k <= 3; ++k) {
        if (!in.text(GROUPS(k), "the name of a corner")) return LIQUIDUS_HEADER_BAD_ITEM;
        for (std::size_t c = 1; c <= static_cast<std::size_t>(N); ++c)
            if (!in.text(NAMES(c), "the name of a component") ||
                !in.numbers({AMOUNTS(k, c)}, "an amount of a corner") ||
                !in.within(AMOUNTS(k, c), -SURFACE_VALUE_LIMIT, SURFACE_VALUE_LIMIT, "an amount of a corner"))
                return LIQUIDUS_HEADER_BAD_ITEM;
    }
    if (!in.text(TIME, "the time") || !in.text(DATE, "the date") || !in.text(DATA_FILE, "the data file name") ||
        !in.text(LOG_FILE, "the log name"))
        return LIQUIDUS_HEADER_BAD_ITEM;
    return LIQUIDUS_HEADER_READ;
}

namespace {

/// The check of a value of the file (a point's value or a level): the
/// searched temperatures within one span of the head's range around it
/// (0 where none was found), every value finite within single precision.
bool value_sound(RecordCheck& c, SurfaceValues values, const SurfaceHeaderRead& h, double v, std::string_view what) {
    if (values != SurfaceValues::SEARCHED || v == 0.0)
        return c.within(v, -SURFACE_VALUE_LIMIT, SURFACE_VALUE_LIMIT, what);
    const double span = std::max(1.0, static_cast<double>(h.high) - h.low);
    return c.within(v, h.low - span, h.high + span, what);
}

/// Items 20 to 26 after a sound header H.
bool points_and_tail_sound(int unit, RecordCheck& c, const SurfaceHeaderRead& h) {
    const SurfaceKindWord* kind = kind_word(h.kind.view());
    const SurfaceValues values = kind != nullptr ? kind->values : SurfaceValues::FREE;
    double p = 0.0, r = 0.0;
    std::int32_t points = 0, rows = 0;
    if (!c.read(unit, {p}, "the number of points") || !c.integer(p, 1, INT32_MAX, points, "the number of points"))
        return false;
    const long long points_at = c.record();
    if (!c.read(unit, {r}, "the number of rows") || !c.integer(r, 1, SURFACE_MAX_ROWS, rows, "the number of rows"))
        return false;
    if (static_cast<std::int64_t>(points) != static_cast<std::int64_t>(rows) * (rows + 1) / 2) {
        c.at(points_at);
        return c.refuse("the number of points " + std::to_string(points) + " is not that of " + std::to_string(rows) +
                        " rows");
    }
    // The greatest identifying number and its record, tested against the list.
    std::int32_t greatest = 0;
    long long greatest_at = 0;
    const std::int32_t least = values == SurfaceValues::ACTIVITIES ? 1 : 0;
    const std::int32_t most = values == SurfaceValues::ACTIVITIES ? h.n : INT32_MAX;
    for (std::int32_t row = 1; row <= rows; ++row)
        for (std::int32_t k = 0; k <= rows - row; ++k) {
            double v[5] = {};
            std::int32_t in_row = 0, number = 0;
            if (!c.read(unit, {v[0], v[1], v[2], v[3], v[4]}, "a point record") ||
                !c.integer(v[0], 1, rows, in_row, "the row of a point"))
                return false;
            if (in_row != row)
                return c.refuse("a point of row " + std::to_string(in_row) + " stands where row " +
                                std::to_string(row) + " goes on");
            if (!c.fraction(v[1], "a fraction of a point") || !c.fraction(v[2], "a fraction of a point") ||
                !c.within(v[1] + v[2], -2.0 * RECORD_FRACTION_SLACK, 1.0 + RECORD_FRACTION_SLACK,
                          "the two fractions of a point together") ||
                !value_sound(c, values, h, v[3], "the value of a point") ||
                !c.integer(v[4], least, most, number, "the number of a point"))
                return false;
            if (number > greatest) {
                greatest = number;
                greatest_at = c.record();
            }
        }
    double l = 0.0;
    std::int32_t levels = 0;
    if (!c.read(unit, {l}, "the number of levels") ||
        !c.integer(l, 0, CONTOUR_MAX_LEVELS, levels, "the number of levels"))
        return false;
    if (levels == 0) return true;  // the file ends here
    for (std::int32_t k = 1; k <= levels; ++k) {
        double level = 0.0;
        if (!c.read(unit, {level}, "a level") || !value_sound(c, values, h, level, "a level")) return false;
    }
    double m = 0.0;
    std::int32_t lines = 0;
    if (!c.read(unit, {m}, "the length of the list") || !c.integer(m, 0, INT32_MAX, lines, "the length of the list"))
        return false;
    // Each line of the list begins with its number, 1, 2, ...
    std::string line;
    for (std::int32_t k = 1; k <= lines; ++k) {
        const bool there = unit_read_line(unit, line) == 0;
        c.at(unit_records_read(unit));
        double number = 0.0;
        std::int32_t n = 0;
        if (!c.present(there, "the end of the list")) return false;
        if (read_list(std::string_view(line), {number}).status != READ_OK)
            return c.refuse("a line of the list does not begin with its number");
        if (!c.integer(number, k, k, n, "the number of a line of the list")) return false;
    }
    // The phases or phase sets that the points name are in the list.
    if (values != SurfaceValues::ACTIVITIES && greatest > lines) {
        c.at(greatest_at);
        return c.refuse("the number " + std::to_string(greatest) + " of a point is beyond the " +
                        std::to_string(lines) + " of the list");
    }
    return true;
}

}  // namespace

bool check_surface_file(int UNIT, RecordCheck& CHECK) {
    unit_rewind(UNIT);
    SurfaceHeaderRead h;
    float temperature = 0.0f;
    const bool sound = h.read(UNIT, &temperature, &CHECK) == LIQUIDUS_HEADER_READ &&
                       points_and_tail_sound(UNIT, CHECK, h);
    unit_rewind(UNIT);
    return sound && CHECK.ok();
}

bool surface_file_sound(int UNIT, std::string_view NAME) {
    RecordCheck check{std::string(NAME)};
    if (check_surface_file(UNIT, check)) return true;
    diagram_message(LIQUIDUS_FILE_READ_FAILURE);
    check.report();
    return false;
}

void diagram_message(std::string_view TEXT) {
    const std::string line = write_list({TEXT});
    const int results = RESULTS_FILE();
    if (results > 0) unit_write_line(results, line);
    unit_write_line(SCREEN, line);
}

}  // namespace kv
