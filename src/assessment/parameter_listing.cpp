/*
 * Walks the tag store phase by phase, filters the parameters by kind and name, and writes a row
 * for each one left to the screen and, when the unit is positive, to that unit. Values include the
 * additions as they stand at the call, so list_tagged_parameters remaps the tags before it runs
 * the same listing.
 */
#include "assessment/parameter_listing.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "assessment/parameter_mapping.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/system_state.h"

namespace kv {

namespace {

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Works by exclusion: a term with a logarithm, a power of T, a division by T, or the text Pre or
// Mag is refused, and anything else, such as "*1", counts as constant.
bool constant_term(std::string_view term) {
    return !has(term, "*ln") && !has(term, "*T**") && !has(term, "/T") && !has(term, "Pre") && !has(term, "Mag");
}

/// The term text written behind the name.
std::string term_text(double exponent, std::string_view term) {
    const std::string_view t = trim_right(term);
    // With exponent 0 the stored term is shown, except "*1", which adds nothing to the name; an
    // exponent within 0.1 of 9999 marks the logarithm.
    if (exponent == 0.0) return t == "*1" ? std::string() : std::string(t);
    if (exponent > 9998.9 && exponent < 9999.1) return "*ln(T)";
    return "*T**" + SGURTC(static_cast<float>(exponent)).trimmed_str();
}

}  // namespace

void KV_ASSSHO(const int& unit, const int& kind, const int& phase) {
    const TAGGED_PARAMETER_STORE& t = tag_store();
    const int parameters = std::clamp(t.NUMBER_OF_TAGS, 0, TAGGED_PARAMETER_STORE::MAX_TAGS);
    const int phases = std::clamp(system_definition().NUMBER_OF_PHASES, 0, TAGGED_PARAMETER_STORE::MAX_PHASES);
    const bool brief = kind >= 4 && kind <= 6;
    const int form = brief ? kind - 3 : kind;
    int listed = 0;
    auto both = [unit](std::string_view line) {
        screen_line(line);
        if (unit > 0) unit_write_line(unit, line);
    };
    if (form >= 1 && form <= 3) {
        for (int q = 1; q <= phases; ++q) {
            if (phase != phases + 1 && phase != q) continue;
            const int g = t.TAG_FIRST(static_cast<std::size_t>(q));
            // The block ends just before the next later phase that starts beyond it: with starts 1
            // and 31 and 50 parameters, phase 1 covers 1 to 30 and phase 2 covers 31 to 50.
            int j = parameters;
            for (int r = q + 1; r <= phases; ++r) {
                const int next = t.TAG_FIRST(static_cast<std::size_t>(r));
                if (next > g && next < parameters) {
                    j = next - 1;
                    break;
                }
            }
            for (int b = std::max(g, 1); b <= j; ++b) {
                const std::size_t i = static_cast<std::size_t>(b);
                if (brief) {
                    if (!constant_term(t.TAG_TERM(i).view())) continue;
                    bool earlier = false;
                    // Rows that differ only in index, temperature limit or value collapse to the
                    // first of them.
                    for (int e = g; e < b && !earlier; ++e) {
                        const std::size_t k = static_cast<std::size_t>(e);
                        earlier = t.TAG_NAME(k).view() == t.TAG_NAME(i).view() &&
                                  t.TAG_FORM(k).view() == t.TAG_FORM(i).view() &&
                                  t.TAG_TERM(k).view() == t.TAG_TERM(i).view();
                    }
                    if (earlier) continue;
                }
                // A comma in the name is what tells an interaction from a species.
                const bool interaction = has(t.TAG_NAME(i).view(), ",");
                if ((form == 1 && interaction) || (form == 2 && !interaction)) continue;
                // The heading waits for the first row, so an empty listing leaves the unit
                // untouched.
                if (listed++ == 0) {
                    screen_line(" ");
                    both(" Index  T(high)    Current    Parameter");
                    both("          /K        Value       Name");
                }
                const std::string description = t.TAG_NAME(i).trimmed_str();
                both(write_record("(I6,1X,F8.2,1X,1PE12.5)", {b, t.TAG_T_HIGH(i), t.TAG_VALUE(i) + addition(b)}) +
                     " " + (description.empty() ? std::string(" ") : description) + " " +
                     t.TAG_FORM(i).trimmed_str() + term_text(t.TAG_POWER(i), t.TAG_TERM(i).view()));
            }
        }
    }
    if (listed == 0) screen_line(" NO PARAMETERS OF SPECIFIED TYPE FOUND");
    screen_line(" ");
}

void list_tagged_parameters(const int& unit, const int& kind, const int& phase) {
    map_tag_values();
    KV_ASSSHO(unit, kind, phase);
}

}  // namespace kv
