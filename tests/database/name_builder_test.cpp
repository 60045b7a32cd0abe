/*
 * Checks the printable names MKNAM builds for interactions, using small name tables and no
 * database. Each case lists its own species names, which the constituent numbers 1, 2 and
 * optionally 3 pick out, and compares the joined text with the expected one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/name_builder.h"

using namespace kv;

TEST(NameBuilder, InteractionNamesBySublattice) {
    struct Case {
        std::vector<const char*> names;
        std::int32_t third;
        const char* phase;
        const char* want;
    };
    const Case cases[] = {
        {{"FE", "NI"}, 0, "FCC", "FE,NI<FCC>"},
        {{"FE:VA", "NI:VA"}, 0, "BCC", "FE,NI:VA<BCC>"},
        {{"AL:VA", "AL:C"}, 0, "LIQUID", "AL:VA,C<LIQUID>"},
        // Equal cells in the only sublattice are both written.
        {{"AL", "AL"}, 0, "LIQUID", "AL,AL<LIQUID>"},
        {{"CU", "SN", "ZN"}, 3, "LIQUID", "CU,SN,ZN<LIQUID>"},
        // Only the part before "<" counts; a phase text with "#" second loses two characters.
        {{"PB<LIQUID>", "SN<LIQUID>"}, 0, "1#LIQUID", "PB,SN<LIQUID>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        std::vector<FText<120>> names;
        for (const char* n : c.names) names.emplace_back(n);
        Array1<std::int32_t, 4> constituents{};
        constituents(1) = 1;
        constituents(2) = 2;
        // Zero means that there is no third constituent; the fourth always stays zero from the
        // initialisation.
        constituents(3) = c.third;
        FText<PRINTABLE_NAME_WIDTH> result;
        MKNAM(constituents, names, c.phase, result);
        EXPECT_EQ(result.trimmed_str(), c.want);
    }
}
