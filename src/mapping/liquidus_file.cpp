/*
 * Writes a triangular liquidus surface to a text unit, line by line, and reads the header of such
 * a file back. The header writer and KALVOR_READAPP15 share no table of fields: they agree only
 * because both go through the same items in the same order, so a line added, dropped or moved in
 * one has to change in the other. The writers go through fixed Fortran-style layouts, where
 * SurfaceNumbers picks plain decimals or exponent form for the values. The reader also sets the
 * mass-units switch in the shared device state.
 */
#include "mapping/liquidus_file.h"

#include <algorithm>

#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/results_file.h"
#include "plot/device_state.h"

namespace kv {
namespace {

void put(int unit, std::string_view layout, const RecordItems& items) {
    for (const std::string& line : write_record_lines(layout, items)) unit_write_line(unit, line);
}

std::string_view value_layout(SurfaceNumbers n) { return n == SurfaceNumbers::FIXED ? "(1X,F10.2)" : "(1X,E12.6)"; }

// Pressure keeps eight decimals and an exponent even in FIXED form, since the F10.2 used for the
// other values would print 0.001 as 0.00.
std::string_view pressure_layout(SurfaceNumbers n) {
    return n == SurfaceNumbers::FIXED ? "(1X,D15.8)" : "(1X,E12.6)";
}

// Text K of a list line in 20 characters (an A20 field shows a shorter
// text right-aligned).
FText<20> text20(const SurfaceListLine& l, std::size_t k) {
    return k < l.TEXTS.size() ? FText<20>(l.TEXTS[k]) : FText<20>();
}

// Keeps the written count and the loops over names and amounts within the array bounds; a negative
// count becomes 0 and writes no component lines.
int component_count(std::int32_t n) { return std::clamp(n, 0, TRIANGLE_MAX_COMPONENTS); }

// Reads of the header: a failed one leaves the status at BAD_ITEM.
class HeaderReader {
public:
    explicit HeaderReader(int unit) : unit_(unit) {}
    bool numbers(const ReadTargets& targets) { return ok(read_list(unit_, targets).status); }
    template <std::size_t N>
    bool text(FText<N>& t) {
        return ok(read_record("(A)", unit_, {t}).status);
    }

private:
    static bool ok(int status) { return status == READ_OK; }
    int unit_;
};

}  // namespace

FText<260> LIQUIDUS_FILE_NAME() { return DEFAULT_RESULT_FILE_NAME(RESULTS_FILE_NAME().view(), ".liq"); }

// No separator is added after KIND_TITLE, so it must bring its own trailing blank: "T " with
// groups A, B and C gives "T A-B-C".
FText<80> liquidus_file_title(std::string_view KIND_TITLE, const Array1<FText<20>, 3>& GROUPS) {
    return FText<80>(std::string(KIND_TITLE) + std::string(GROUPS(1).trimmed()) + "-" +
                     std::string(GROUPS(2).trimmed()) + "-" + std::string(GROUPS(3).trimmed()));
}

std::vector<double> liquidus_file_levels(double LOW, double HIGH, double STEP) {
    std::vector<double> levels;
    // The negated comparisons also turn away NaN, which would pass LOW >= HIGH or STEP <= 1e-4
    // unnoticed. An empty result makes the tail stop after its zero count.
    if (!(LOW < HIGH) || !(STEP > 1e-4)) return levels;
    // HIGH itself is included when the sum lands on it: 1000 to 1100 by 50 gives 1000, 1050 and
    // 1100.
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
    // The line exists only when a temperature is set, while the reader expects it only when KIND
    // starts with "Ent"; the caller has to keep the two in step.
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
    // Points of a triangular grid with STEPS intervals per side: 10 steps give 11 * 12 / 2 = 66
    // points, then 11 points along a side.
    put(UNIT, "(1X,I5)", {(STEPS + 1) * (STEPS + 2) / 2});
    put(UNIT, "(1X,I5)", {STEPS + 1});
}

void LIQUIDUS_FILE_POINT(int UNIT, std::int32_t ROW, float A, float B, double VALUE, std::int32_t NUMBER,
                         std::string_view TEXT, SurfaceNumbers NUMBERS) {
    // Nothing separates ROW from A except the padding of F10.5, which leaves a blank for 100.00000
    // (nine characters).
    put(UNIT,
        NUMBERS == SurfaceNumbers::FIXED ? "(1X,I5,F10.5,1X,F10.5,1X,F10.2,1X,I5,1X,A)"
                                         : "(1X,I5,F10.5,1X,F10.5,1X,E12.6,1X,I5,1X,A)",
        {ROW, A, B, VALUE, NUMBER, TEXT});
}

void LIQUIDUS_FILE_TAIL(int UNIT, const SurfaceFileTail& T) {
    put(UNIT, "(1X,I10)", {static_cast<std::int64_t>(T.LEVELS.size())});
    // Without levels the file ends at the count 0, and the list in LINES is not written either.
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
            // Pads to four characters but never cuts: 7 with Olivine and Spinel becomes "7", four
            // blanks, "Olivine+Spinel", while 12345 keeps all its digits.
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

// Stops at the first item that fails, so on an error return the arguments read before it already
// hold values from the file.
int KALVOR_READAPP15(const std::int32_t& UNIT, std::int32_t& UNIT_FLAG, FText<80>& TITLE, std::int32_t& N,
                     FText<12>& KIND, FText<12>& DIAGRAM, float& PRESSURE, float& LOW, float& HIGH, float& STEP,
                     Array1<FText<20>, 3>& GROUPS, TriangleComponentNames& NAMES, TriangleCornerAmounts& AMOUNTS,
                     FText<8>& TIME, FText<11>& DATE, FText<80>& DATA_FILE, FText<80>& LOG_FILE,
                     float* TEMPERATURE) {
    HeaderReader in(UNIT);
    if (!in.numbers({UNIT_FLAG})) return LIQUIDUS_HEADER_BAD_ITEM;
    // Takes effect before the rest of the header is checked, so it stays changed even if a later
    // item fails.
    device_state().TRIANGLE_MASS_UNITS = UNIT_FLAG == 1 ? 1 : 0;
    if (!in.text(TITLE) || !in.numbers({N})) return LIQUIDUS_HEADER_BAD_ITEM;
    // Must come before the component loop, which uses N as the index bound for NAMES and AMOUNTS.
    if (N < 1 || N > TRIANGLE_MAX_COMPONENTS) return LIQUIDUS_HEADER_BAD_COUNT;
    if (!in.text(KIND) || !in.text(DIAGRAM)) return LIQUIDUS_HEADER_BAD_ITEM;
    if (KIND.view().starts_with("Ent")) {
        float temperature = 0.0f;
        // Read even when the caller passes no TEMPERATURE, because the line has to be consumed
        // before the pressure.
        if (!in.numbers({temperature})) return LIQUIDUS_HEADER_BAD_ITEM;
        if (TEMPERATURE != nullptr) *TEMPERATURE = temperature;
    }
    if (!in.numbers({PRESSURE}) || !in.numbers({LOW, HIGH, STEP})) return LIQUIDUS_HEADER_BAD_ITEM;
    for (std::size_t k = 1; k <= 3; ++k) {
        if (!in.text(GROUPS(k))) return LIQUIDUS_HEADER_BAD_ITEM;
        // Names are repeated under each corner and land in the same NAMES entries, so those of the
        // third corner remain; AMOUNTS keeps a value per corner.
        for (std::size_t c = 1; c <= static_cast<std::size_t>(N); ++c)
            if (!in.text(NAMES(c)) || !in.numbers({AMOUNTS(k, c)})) return LIQUIDUS_HEADER_BAD_ITEM;
    }
    if (!in.text(TIME) || !in.text(DATE) || !in.text(DATA_FILE) || !in.text(LOG_FILE))
        return LIQUIDUS_HEADER_BAD_ITEM;
    return LIQUIDUS_HEADER_READ;
}

// The screen always gets the message; the results file gets the same line only when its unit
// number is positive.
void diagram_message(std::string_view TEXT) {
    const std::string line = write_list({TEXT});
    const int results = RESULTS_FILE();
    if (results > 0) unit_write_line(results, line);
    unit_write_line(SCREEN, line);
}

}  // namespace kv
