// The assessment tables that close an evaluation of the experiment command:
// the parameters of the assessment's slots with their values, offsets and
// temperature ranges, and the selected experiments with the weighted mean
// square of their errors.
#include <algorithm>
#include <string>
#include <vector>

#include "datafile/reader_tables.h"
#include "frame/command_state.h"
#include "frame/record_format.h"
#include "frame/text_helpers.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/results_file.h"
#include "modules/calculation/command_support.h"
#include "modules/calculation/experiment_command.h"
#include "modules/calculation/modify_command.h"
#include "modules/calculation/module_state.h"

namespace kv {

namespace {

constexpr int NO_PARAMETER_ROW = 8050;
/// Rows of the parameter tables are cut here.
constexpr std::size_t ROW_WIDTH = 120;

bool defined(double v) { return !is_true(UNDEFINED(v)); }
void screen(std::string_view line) { unit_write_line(command_state().SCREEN_UNIT, line); }
void results(std::string_view line) {
    if (RESULTS_FILE() > 0) unit_write_line(RESULTS_FILE(), line);
}
void no_row() {
    show_message_line(NO_PARAMETER_ROW);
    command_state().ERROR_CODE = 0;
}

int slot_count() { return std::clamp(modified_parameters().COMMITTED, 0, MODIFIED_PARAMETERS::MAX_SLOTS); }

/// The parameters that SWITCH selects (every one a slot holds, or the one
/// of index SWITCH), each with the first slot that holds it, by index.
std::vector<std::pair<int, int>> selected_parameters(std::int32_t sw) {
    const MODIFIED_PARAMETERS& list = modified_parameters();
    const int m = tag_store().NUMBER_OF_TAGS;
    std::vector<int> first(static_cast<std::size_t>(std::max(m, 0)) + 1, 0);
    for (int p = 1; p <= slot_count(); ++p) {
        const int k = list.SLOT(static_cast<std::size_t>(p)).PARAMETER;
        if (k >= 1 && k <= m && first[static_cast<std::size_t>(k)] == 0) first[static_cast<std::size_t>(k)] = p;
    }
    std::vector<std::pair<int, int>> rows;
    for (int k = 1; k <= m; ++k)
        if (first[static_cast<std::size_t>(k)] > 0 && (sw < 0 || sw == k))
            rows.emplace_back(k, first[static_cast<std::size_t>(k)]);
    return rows;
}

/// TEXT written into LINE from 1-based column COLUMN on.
void put(std::string& line, std::size_t column, std::string_view text) {
    for (std::size_t k = 0; k < text.size() && column - 1 + k < line.size(); ++k) line[column - 1 + k] = text[k];
}

std::string value_or_undefined(double v) {
    return defined(v) ? write_record("(1P,E12.5)", {v}) : std::string("  undefined ");
}

/// A row of the parameter or offset table: the slot, its scale and three
/// values, then the parameter's names.
std::string parameter_row(int k, const MODIFIED_PARAMETER& slot, double third, double fourth, double fifth) {
    std::string line(ROW_WIDTH, ' ');
    static constexpr std::string_view KIND[] = {"  Fix ", "  Step", "  Opt."};
    if (slot.LINK > 0) put(line, 1, write_record("(I6,I6)", {k, slot.LINK}));
    else if (slot.KIND >= 1 && slot.KIND <= 3) put(line, 1, write_record("(I6,A)", {k, KIND[slot.KIND - 1]}));
    put(line, 14, defined(slot.SCALE) ? write_record("(1P,E10.3)", {slot.SCALE}) : std::string(" undefined"));
    put(line, 25, value_or_undefined(third));
    put(line, 38, value_or_undefined(fourth));
    put(line, 51, write_record("(1P,E12.5)", {fifth}));
    const TAGGED_PARAMETER_STORE& t = tag_store();
    const std::size_t i = static_cast<std::size_t>(k);
    std::string row = std::string(trim_right(line)) + " " + t.TAG_NAME(i).str() + " " + t.TAG_FORM(i).str();
    if (t.TAG_TERM(i).view().substr(0, 2) != "*1") row += " " + t.TAG_TERM(i).str();
    return std::string(trim_right(row.substr(0, ROW_WIDTH)));
}

/// The parameter table (OFFSETS false) or the offset table of the parameters SW selects.
void value_table(std::int32_t sw, bool offsets) {
    if (slot_count() < 1) return no_row();
    const MODIFIED_PARAMETERS& list = modified_parameters();
    const TAGGED_PARAMETER_STORE& t = tag_store();
    bool any = false;
    for (const auto& [k, p] : selected_parameters(sw)) {
        if (!any) {
            screen("");
            screen(std::string("                          Data File     ") +
                   (offsets ? "Current       Stored     Parameter" : "Current      Stored      Parameter"));
            screen(std::string("  Index Type    Scale     Parameter    ") +
                   (offsets ? "  Offset       Offset        Name" : "Parameter    Parameter       Name"));
            any = true;
        }
        const MODIFIED_PARAMETER& slot = list.SLOT(static_cast<std::size_t>(p));
        const double a = t.TAG_VALUE(static_cast<std::size_t>(k)), b = t.TAG_SHIFT(static_cast<std::size_t>(k));
        const double current = defined(a) && defined(b) ? (offsets ? b : a + b) : UNDEFINED_MARK;
        screen(parameter_row(k, slot, a, current, offsets ? slot.STORED_VALUE - a : slot.STORED_VALUE));
    }
    if (any) screen(" ");
    else no_row();
}

/// The temperature ranges of the parameters SW selects.
void range_table(std::int32_t sw) {
    if (slot_count() < 1) return no_row();
    const TAGGED_PARAMETER_STORE& t = tag_store();
    bool any = false;
    for (const auto& [k, p] : selected_parameters(sw)) {
        (void)p;
        if (!any) {
            screen("");
            screen("          T(low)  T(high)");
            screen("  Index     /K      /K     Parameter Name");
            any = true;
        }
        const std::size_t i = static_cast<std::size_t>(k);
        const std::string term = t.TAG_TERM(i) == "*1" ? std::string() : t.TAG_TERM(i).trimmed_str();
        const std::string row = write_record("(I6,A,F8.2,A,F8.2,6A)",
                                             {k, "  ", t.TAG_T_LOW(i), " ", t.TAG_T_HIGH(i), "  ", t.TAG_NAME(i).trimmed_str(),
                                              " ", t.TAG_FORM(i).trimmed_str(), " ", term});
        screen(trim_right(row.substr(0, std::min(row.size(), ROW_WIDTH))));
    }
    if (any) screen(" ");
    else no_row();
}

/// The selected experiments and the weighted mean square of the errors of
/// those with a calculated value.
void experiments_table() {
    const EXPERIMENT_STORE& e = experiment_store();
    screen(" ");
    double squares = 0.0, weights = 0.0;
    bool any = false, counted = false;
    for (int n = 1; n <= std::min(e.COUNT, EXPERIMENT_STORE::MAX_EXPERIMENTS); ++n) {
        const std::size_t i = static_cast<std::size_t>(n);
        if (e.SELECTED(i) <= 0) continue;
        if (!any) {
            for (const std::string& line : experiment_comparison_head()) screen(line);
            for (const std::string& line : experiment_comparison_head()) results(line);
            any = true;
        }
        const bool undefined = !defined(e.CALCULATED(i));
        const std::string row = experiment_comparison_row(n, undefined);
        screen(row);
        results(row);
        if (undefined) continue;
        const double r = (e.CALCULATED(i) - e.EXPERIMENTAL(i)) / e.UNCERTAINTY(i);
        weights += e.WEIGHT(i);
        squares += e.WEIGHT(i) * r * r;
        counted = true;
    }
    if (any) {
        // With no defined experiment (or no weight) there is no mean.
        constexpr std::string_view MEAN = "(omitting any undefined values) = ";
        const std::string mean = counted && weights != 0.0
                                     ? write_record("(A,1P,D12.5,0P,1X)", {MEAN, squares / weights})
                                     : std::string(MEAN) + "undefined";
        for (auto* write : {&screen, &results}) {
            write(" ");
            write("Mean weighted square of errors of selected experiments");
            write(mean);
        }
    } else {
        screen(" NO EXPERIMENTS OF SELECTED TYPE");
    }
    screen(" ");
}

}  // namespace

void write_assessment_tables(const std::array<std::int32_t, 4>& SWITCHES) {
    if (SWITCHES[0] != 0) value_table(SWITCHES[0], false);
    if (SWITCHES[2] != 0) value_table(SWITCHES[2], true);
    if (SWITCHES[1] != 0) range_table(SWITCHES[1]);
    if (SWITCHES[3] != 0) experiments_table();
}

}  // namespace kv
