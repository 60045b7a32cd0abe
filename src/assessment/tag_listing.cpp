#include "assessment/tag_listing.h"

#include <string>
#include <string_view>

#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/system_state.h"

namespace kv {

namespace {

// Every text line goes to the given unit first, then to the screen; a
// library caller (screen output off) still gets the listing on its unit.
void both(int unit, std::string_view line) {
    if (unit > 0) unit_write_line(unit, line);
    screen_line(line);
}

void blank(int unit) {
    if (unit > 0) unit_write_line(unit, "");
}

}  // namespace

void TAGLIST(int unit) {
    TAGGED_PARAMETER_STORE& t = tag_store();
    const int tags = t.NUMBER_OF_TAGS < 0 ? 0
                     : t.NUMBER_OF_TAGS > TAGGED_PARAMETER_STORE::MAX_TAGS ? TAGGED_PARAMETER_STORE::MAX_TAGS
                                                                           : t.NUMBER_OF_TAGS;
    int phases = system_definition().NUMBER_OF_PHASES;
    if (phases < 0) phases = 0;
    if (phases > TAGGED_PARAMETER_STORE::MAX_PHASES) phases = TAGGED_PARAMETER_STORE::MAX_PHASES;

    blank(unit);
    both(unit, write_list({"Total number of tagged data items", tags}));
    for (int k = 1; k <= tags; ++k) {
        const auto i = static_cast<std::size_t>(k);
        for (int q = 1; q <= phases; ++q) {
            if (t.TAG_FIRST(q) != k) continue;
            blank(unit);
            both(unit, write_list({"New phase, Phase type = ", t.PHASE_TAG_MODEL(q)}));
            if (t.MAG_FACTOR(q) != 0.0)
                both(unit, write_record("(A,1P,E16.8)", {"     Magnetic constant = ", t.MAG_FACTOR(q)}));
            else
                both(unit, "     Magnetic constant = undefined");
        }
        t.TAG_SHIFT(i) = 0.0;
        parameters_changed();
        blank(unit);
        both(unit, write_record("(I5,1X,A50,1X,A20,1X,A20)", {k, t.TAG_NAME(i), t.TAG_FORM(i), t.TAG_TERM(i)}));
        if (t.TAG_POWER(i) != 0.0) both(unit, write_record("(A,1P,E16.8)", {"      power = ", t.TAG_POWER(i)}));
        if (t.TAG_T_LOW(i) != 0.0)
            both(unit, write_record("(A,F9.2,A,F9.2,A,1P,E16.8)", {"      TLO = ", t.TAG_T_LOW(i), "  THI = ",
                                                                   t.TAG_T_HIGH(i), "  Parameter value = ",
                                                                   t.TAG_VALUE(i)}));
        else
            both(unit, write_record("(A,A,1P,E16.8)", {"      TLO = undefined  THI = undefined",
                                                       "  Parameter value = ", t.TAG_VALUE(i)}));
    }
}

}  // namespace kv
