// The search template of the system data file builder: a text file of
// lines that classify phases absent (ABSENT(ALL), ABSENT(label),
// ABSENT(database)), bring phases back (a label, or the name of a
// substitution) and rename phase labels (name=value).
#include <string>
#include <vector>

#include "database/builder_steps.h"
#include "database/builder_support.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/options.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"

namespace kv::builder {

namespace {

/// The class that marks a phase absent while the template is read.
constexpr std::int32_t TEMPLATE_MARK = 99;
/// Width of a template line.
constexpr std::size_t TEMPLATE_LINE_WIDTH = 240;
constexpr std::string_view ABSENT_KEY = "ABSENT(";

// Restores the saved class only where the phase still carries TEMPLATE_MARK, so a line that brings
// phases back acts on what earlier ABSENT lines marked and leaves the rest as they are. Line order
// matters: a later ABSENT line can mark the same phase again.
void bring_back(const std::vector<std::int32_t>& saved, auto matches) {
    for (int p = 1; p <= sd().NUMBER_OF_PHASES; ++p)
        if (sd().PHASE_CLASS(at(p)) == TEMPLATE_MARK && matches(trimmed(label(p).view()))) sd().PHASE_CLASS(at(p)) = saved[at(p)];
}

// The position of "=" picks the form: past the first character it is a substitution, at the first
// character the line is ignored, and without one the line is an ABSENT command or a label to bring
// back.
void apply_line(std::string_view line, const std::vector<std::int32_t>& saved, const SEARCH_REFERENCES& refs) {
    DATAFILE_BUILDER& b = bd();
    const std::size_t eq = line.find('=');
    if (eq != std::string_view::npos && eq >= 1) {
        const FText<80> name(line.substr(0, eq));
        const FText<80> value(line.substr(eq + 1));
        if (value.trimmed() == "GAS" || value.trimmed() == "AQUEOUS") return;
        // A substitution is stored only when both sides start with a non-blank character, but the
        // phases are brought back either way. Only the part of a label up to ":" is compared here,
        // whereas a plain label line must match the whole label.
        if (name.at(1) != ' ' && value.at(1) != ' ') b.SUBSTITUTIONS.push_back({name, value});
        const std::string wanted(name.trimmed());
        bring_back(saved, [&](const std::string& l) { return up_to(l, ':') == wanted; });
        return;
    }
    if (eq == 0) return;
    if (!begins(line, ABSENT_KEY)) {
        const std::string wanted = trimmed(line);
        bring_back(saved, [&](const std::string& l) { return l == wanted; });
        return;
    }
    const std::string t(line.substr(ABSENT_KEY.size()));
    if (begins(t, "ALL)") || begins(t, "*)")) {
        for (int p = 1; p <= sd().NUMBER_OF_PHASES; ++p) sd().PHASE_CLASS(at(p)) = TEMPLATE_MARK;
        return;
    }
    std::string inside = trimmed(t);
    if (!inside.empty()) inside.pop_back();
    if (!inside.empty())
        for (int p = 1; p <= sd().NUMBER_OF_PHASES; ++p)
            if (trimmed(label(p).view()) == inside) {
                sd().PHASE_CLASS(at(p)) = TEMPLATE_MARK;
                // Only the first phase with this label is marked. The return also gives labels
                // precedence over a database of the same name, which is looked up only when no
                // label matches.
                return;
            }
    const std::size_t close = line.find(')');
    // ABSENT_KEY has 7 characters, so "ABSENT()" has its bracket at index 7 and stops here (8 <
    // 9), while "ABSENT(X)" has it at index 8 and goes on.
    if (close == std::string_view::npos || close + 1 < 9) return;
    const std::string database(line.substr(ABSENT_KEY.size(), close - ABSENT_KEY.size()));
    for (int s = 1; s <= sd().NUMBER_OF_SPECIES; ++s) {
        const int p = phase_of(refs, s);
        if (!valid_phase(p)) continue;
        const std::string db = trimmed(UPPER_CASE(database_name_of(refs.SPECIES_DATA_REF(at(s)).DATA_CODE).view()));
        // One species with data from the named database is enough to mark its whole phase. The
        // database name is in upper case and the template text is compared as written.
        if (!db.empty() && db == database) sd().PHASE_CLASS(at(p)) = TEMPLATE_MARK;
    }
}

}  // namespace

void read_search_template(const SEARCH_REFERENCES& refs) {
    bd().SUBSTITUTIONS.clear();
    const FText<260>& name = option_settings().SEARCH_TEMPLATE;
    if (name.is_blank()) return;
    COMMAND_STATE& cs = command_state();
    // The error code is kept and put back on both exits after this point, so a template that
    // cannot be opened leaves the caller's code unchanged and simply has no effect.
    const int code = cs.ERROR_CODE;
    int unit = 0;
    // The template is only read: it is opened read-only.
    if (KALVOR_FXOPEN(unit, name.trimmed(), "SOR")) {
        cs.ERROR_CODE = code;
        return;
    }
    std::vector<std::int32_t> saved(at(sd().NUMBER_OF_PHASES + 1), 0);
    for (int p = 1; p <= sd().NUMBER_OF_PHASES; ++p) saved[at(p)] = sd().PHASE_CLASS(at(p));
    std::string line;
    while (unit_read_line(unit, line) == UNIT_OK) {
        if (line.size() > TEMPLATE_LINE_WIDTH) line.resize(TEMPLATE_LINE_WIDTH);
        apply_line(line, saved, refs);
    }
    // The mark becomes class 0 only after the last line. Until then it keeps phases marked by the
    // template apart from those that already had class 0, which bring_back must not touch.
    for (int p = 1; p <= sd().NUMBER_OF_PHASES; ++p)
        if (sd().PHASE_CLASS(at(p)) == TEMPLATE_MARK) sd().PHASE_CLASS(at(p)) = 0;
    FILE_CLOSE(unit);
    cs.ERROR_CODE = code;
}

}  // namespace kv::builder
