// The checks of a phase's records before its data are written: the
// interaction type its binary and ternary records share, and the
// extra-property form of its species.
#include <gtest/gtest.h>

#include "builder_test_support.h"
#include "database/phase_type_checks.h"

using namespace kv;

namespace {

// Fixture for two kinds of test. The interaction type test writes its records straight into the
// shared search references through binary() and ternary(), after ten_species() has emptied them;
// the extra-property test fills them by a real search.
class PhaseTypes : public kv::test::BuilderTest {
protected:
    /// Ten species of class 1 in phase 1, no records.
    void ten_species() {
        reset_system_definition();
        SEARCH_REFERENCES& r = search_references();
        // Setting the counts to zero is enough to empty the lists, because the helpers below
        // append at count + 1. The old contents of the slots stay until a helper overwrites them.
        r.BINARY_COUNT = r.TERNARY_COUNT = r.QUATERNARY_COUNT = 0;
        system_definition().NUMBER_OF_SPECIES = 10;
        system_definition().NUMBER_OF_PHASES = 1;
        for (std::size_t s = 1; s <= 10; ++s) system_definition().SPECIES_CLASS(s) = 1;
    }
    static void binary(int format, int a, int b, int phase = 1) {
        SEARCH_REFERENCES& r = search_references();
        INTERACTION_REF& rec = r.BINARY_DATA_REF(static_cast<std::size_t>(++r.BINARY_COUNT));
        // Clears what an earlier case left in this slot, so that only the fields set below differ
        // from their defaults.
        rec = INTERACTION_REF{};
        rec.PHASE = phase;
        rec.DATA_CODE = make_data_code(format, 10, false);
        rec.SPECIES(1) = a;
        rec.SPECIES(2) = b;
    }
    // Appends a ternary in phase 1 whose species are always 1, 2 and 3, so it never names species
    // 5, the shared first species in the format 7 cases.
    static void ternary(int format) {
        SEARCH_REFERENCES& r = search_references();
        INTERACTION_REF& rec = r.TERNARY_DATA_REF(static_cast<std::size_t>(++r.TERNARY_COUNT));
        rec = INTERACTION_REF{};
        rec.PHASE = 1;
        rec.DATA_CODE = make_data_code(format, 10, false);
        for (std::size_t t = 1; t <= 3; ++t) rec.SPECIES(t) = static_cast<std::int32_t>(t);
    }
    static int type(int& first) { return IDTYPH(search_references(), 1, first); }
};

/// A one-range G-HSER(T,P,Z) dataset of NAME with the property groups GROUPS ("19 3\n 1 2 3\n").
std::string property_unary(std::string_view name, int groups, std::string_view lines) {
    // The number of groups is written ahead of the lines and has to match them: the text " 20 5\n
    // ... 21 5\n ..." holds two groups and needs groups = 2.
    return " " + std::string(name) + " E/J\n ****** G-HSER(T,P,Z) DATASET FORMAT ******\n 298.15 0 1 TEST\n 1\n -1000.0\n"
           " 3000.0\n 0\n 0\n " + std::to_string(groups) + "\n" + std::string(lines);
}

std::string plain_unary(std::string_view name) {
    return " " + std::string(name) + " E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 0 1 TEST\n 1\n -1000.0\n 3000.0\n 0\n";
}

}  // namespace

// The wanted type is 0 without records, -1 for records that do not combine, and otherwise a format
// number. Formats 2 and 16 combine, and the later record decides. Format 7 combines with 6 only
// while the 7s share one first species that the 6 does not name; that species comes back in first.
TEST_F(PhaseTypes, InteractionTypesThatCombineAndThoseThatDoNot) {
    struct Case {
        const char* what;
        std::vector<std::array<int, 3>> binaries;  // format, species 1, species 2
        int ternary;                               // format of one ternary record, 0 none
        int want;
        int first;
    };
    const Case cases[] = {
        {"no records", {}, 0, 0, 0},
        {"2, 2, 16", {{2, 1, 2}, {2, 1, 3}, {16, 2, 3}}, 0, 16, 0},
        {"16 then 2: the last record's format", {{16, 1, 2}, {2, 1, 3}}, 0, 2, 0},
        {"2 and 4", {{2, 1, 2}, {4, 1, 3}}, 0, -1, 0},
        {"7 with one first species, 6 apart from it", {{7, 5, 6}, {7, 5, 7}, {6, 8, 9}}, 0, 7, 5},
        {"a 6 that names the first species of the 7s", {{7, 5, 6}, {6, 5, 9}}, 0, -1, 5},
        {"a 7 with another first species", {{7, 5, 6}, {7, 6, 7}}, 0, -1, 5},
        {"a ternary of format 7", {}, 7, -1, 0},
        {"a ternary of another format than the binaries", {{2, 1, 2}}, 5, -1, 0},
        {"a ternary of format 6 after 7", {{7, 5, 6}}, 6, 7, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ten_species();
        for (const auto& b : c.binaries) binary(b[0], b[1], b[2]);
        if (c.ternary != 0) ternary(c.ternary);
        // No case expects -9, so a call that left first unset would fail, also where 0 is wanted.
        int first = -9;
        EXPECT_EQ(type(first), c.want);
        EXPECT_EQ(first, c.first);
    }
    // Records with a species of class 0, or of another phase, take no part.
    ten_species();
    binary(2, 1, 2);
    binary(4, 1, 3);
    // The -1 puts this record in another phase than the one asked for. With the format 4 record
    // excluded through species 3, only format 2 remains; if the 4 counted, the result would be -1
    // as in the "2 and 4" case.
    binary(5, 1, 2, -1);
    system_definition().SPECIES_CLASS(3) = 0;
    int first = 0;
    EXPECT_EQ(type(first), 2);
}

// The form is the last item number when both species carry the same items in order (19, or 21
// after 20), 0 when there is none or the order is wrong, and -1 when only one species has them.
// The entry count is the number of items, and 0 for the last two results.
TEST_F(PhaseTypes, ExtraPropertyFormsOfThePhasesSpecies) {
    struct Case {
        const char* what;
        std::string data;
        int want;
        int entries;
    };
    const Case cases[] = {
        {"both with the viscosity item", property_unary("Cu<LIQUID>", 1, " 19 3\n 1 2 3\n") +
                                             property_unary("Ni<LIQUID>", 1, " 19 3\n 4 5 6\n"), 19, 1},
        {"both with items 20 and 21", property_unary("Cu<LIQUID>", 2, " 20 5\n 1 2 3 4 5\n 21 5\n 1 2 3 4 5\n") +
                                          property_unary("Ni<LIQUID>", 2, " 20 5\n 1 2 3 4 5\n 21 5\n 1 2 3 4 5\n"), 21, 2},
        {"items out of order", property_unary("Cu<LIQUID>", 2, " 21 5\n 1 2 3 4 5\n 20 5\n 1 2 3 4 5\n") +
                                   property_unary("Ni<LIQUID>", 2, " 21 5\n 1 2 3 4 5\n 20 5\n 1 2 3 4 5\n"), 0, 0},
        {"none", plain_unary("Cu<LIQUID>") + plain_unary("Ni<LIQUID>"), 0, 0},
        {"only one", property_unary("Cu<LIQUID>", 1, " 19 3\n 1 2 3\n") + plain_unary("Ni<LIQUID>"), -1, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own database name, p1, p2 and so on, so its search does not meet the
        // data of an earlier case.
        search({database(c.data, "p" + std::to_string(++n))}, "Cu,Ni");
        ASSERT_EQ(system_definition().NUMBER_OF_PHASES, 1);
        // The entries are indexed by phase number, so phase 1 needs a size of two. The 7 is a
        // value no case expects, which shows that IXTYPH really sets the entry.
        datafile_builder().PROPERTY_ENTRIES.assign(2, 7);
        command_state().SCREEN_OUTPUT_ON = KV_TRUE;
        shared_units().RESULTS_UNIT = SCREEN;
        // Empties the screen text after the search, so that the text taken below comes from IXTYPH
        // alone.
        take(SCREEN);
        EXPECT_EQ(IXTYPH(search_references(), 1), c.want);
        EXPECT_EQ(datafile_builder().PROPERTY_ENTRIES[1], c.entries);
        const bool warned = take(SCREEN).find("WARNING: MISSING EXTRA PROPERTY PARAMETERS IN PHASE  LIQUID - DATA IGNORED") !=
                            std::string::npos;
        // The warning belongs to -1 only; a result of 0 must stay silent.
        EXPECT_EQ(warned, c.want == -1);
        // Set back inside the loop, so that the search of the next case does not start with
        // results going to the screen.
        shared_units().RESULTS_UNIT = 0;
    }
}
