/*
 * Keeps each addition in two places, the process-wide store here and TAG_SHIFT of the tag store,
 * and calls parameters_changed() after writing. Single changes go through set_addition, while
 * install_additions copies the kept values back in one pass. The mapping sets start values first
 * and adds the scaled optimisation steps on top, so that order must hold.
 */
#include "assessment/parameter_mapping.h"

#include <algorithm>

#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/results_file.h"

namespace kv {

PARAMETER_ADDITIONS& parameter_additions() {
    static PARAMETER_ADDITIONS additions;
    return additions;
}

namespace {

bool in_range(int b) { return b >= 1 && b <= TAGGED_PARAMETER_STORE::MAX_TAGS; }

int parameter_count() { return std::clamp(tag_store().NUMBER_OF_TAGS, 0, TAGGED_PARAMETER_STORE::MAX_TAGS); }

}  // namespace

double addition(int B) { return in_range(B) ? parameter_additions().VALUE(static_cast<std::size_t>(B)) : 0.0; }

void set_addition(int B, double VALUE) {
    if (!in_range(B)) return;
    const std::size_t b = static_cast<std::size_t>(B);
    parameter_additions().VALUE(b) = VALUE;
    tag_store().TAG_SHIFT(b) = VALUE;
    parameters_changed();
}

void clear_additions() {
    for (int b = 1; b <= parameter_count(); ++b) set_addition(b, 0.0);
}

void install_additions() {
    TAGGED_PARAMETER_STORE& t = tag_store();
    for (int b = 1; b <= parameter_count(); ++b)
        t.TAG_SHIFT(static_cast<std::size_t>(b)) = parameter_additions().VALUE(static_cast<std::size_t>(b));
    parameters_changed();
}

int tag_count() { return committed_parameter_count(); }

MODIFIED_PARAMETER& tag_at(int J) { return modified_parameters().SLOT(static_cast<std::size_t>(J)); }

// Following is one level deep: parameters linked to B move with it, but those linked to the
// followers do not.
void add_change(int B, double D) {
    set_addition(B, addition(B) + D);
    for (int k = 1; k <= tag_count(); ++k)
        if (tag_at(k).LINK == B) set_addition(tag_at(k).PARAMETER, addition(tag_at(k).PARAMETER) + D);
}

void map_start_value(int J) {
    const MODIFIED_PARAMETER& t = tag_at(J);
    if (t.LINK == 0) return set_addition(t.PARAMETER, t.OFFSET);
    // The backward search lets the last tag of the followed parameter win. It reads that tag's
    // OFFSET, not the parameter's addition, so a linked tag may stand before the one it follows.
    for (int k = tag_count(); k >= 1; --k)
        if (tag_at(k).PARAMETER == t.LINK) return set_addition(t.PARAMETER, tag_at(k).OFFSET);
}

void map_tag_values() {
    clear_additions();
    for (int j = 1; j <= tag_count(); ++j)
        if (tag_at(j).PARAMETER >= 1) map_start_value(j);
}

void map_parameters(const double* X) {
    const int n = tag_count();
    // Start values replace the old additions, so steps from an earlier X do not pile up over
    // repeated evaluations.
    for (int j = 1; j <= n; ++j)
        if (tag_at(j).PARAMETER >= 1) map_start_value(j);
    int i = 0;
    for (int j = 1; j <= n; ++j) {
        const MODIFIED_PARAMETER& t = tag_at(j);
        if (t.KIND != OPTIMISED_TAG) continue;
        // X holds the optimised tags alone, so i advances apart from j. With OFFSET 100, SCALE 50
        // and x 0.2 the step is 10 and the addition becomes 110.
        const double x = X[i++];
        add_change(t.PARAMETER, t.SCALE > 0.0 ? t.SCALE * x : x);
    }
}

void TAGINIT() {
    // Comes before the tag count is tested, so earlier additions are zeroed even when there are no
    // tags.
    clear_additions();
    const int n = tag_count();
    if (n == 0) return;
    const int unit = RESULTS_FILE();
    auto out = [unit](std::string_view line) {
        if (unit > 0) unit_write_line(unit, line);
    };
    out(write_list({}));
    out(write_list({"***Parameters from data file to be added to***"}));
    out(write_list({}));
    const TAGGED_PARAMETER_STORE& s = tag_store();
    for (int j = 1; j <= n; ++j) {
        const MODIFIED_PARAMETER& t = tag_at(j);
        if (t.PARAMETER < 1 || !in_range(t.PARAMETER)) continue;
        const std::size_t b = static_cast<std::size_t>(t.PARAMETER);
        set_addition(t.PARAMETER, t.OFFSET);
        out(write_list({" Index, Data variable to have fixed change"}));
        out(write_record("(I5,1X,A50,1X,A20,1X,A20)", {t.PARAMETER, s.TAG_NAME(b), s.TAG_FORM(b), s.TAG_TERM(b)}));
        out(write_list({"Original value  Value added   New total"}));
        out(write_record("(4(1P,E14.6))", {data_file_value(t.PARAMETER), t.OFFSET, data_file_value(t.PARAMETER) + t.OFFSET}));
        out("");
    }
}

}  // namespace kv
