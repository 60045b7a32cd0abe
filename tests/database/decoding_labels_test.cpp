// Entries whose species text carries several phase labels: every label's
// species has the name and the amounts of the text, the first label's as
// the last's, charges and multi-species sets included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/record_decoding.h"
#include "database/search.h"
#include "frame/error_store.h"
#include "frame/options.h"
#include "index_test_support.h"
#include "interface/system_state.h"

using namespace kv;

namespace {

class DecodingLabels : public kv::test::IndexTest {
protected:
    static constexpr int UNIT = 21;
    void SetUp() override {
        IndexTest::SetUp();
        reset_system_definition();
        reset_option_defaults();
        INIT_ERROR();
        SEARCH_REFERENCES& r = search_references();
        r.BINARY_COUNT = r.TERNARY_COUNT = r.QUATERNARY_COUNT = 0;
        unit_capture_begin(command_state().MESSAGE_UNIT);
    }
    void TearDown() override {
        unit_capture_end(command_state().MESSAGE_UNIT);
        IndexTest::TearDown();
    }
    int decode(std::string_view entry, const std::vector<std::string>& names, const std::vector<int>& key) {
        for (std::size_t i = 0; i < names.size(); ++i) system_definition().COMPONENT_NAME(i + 1) = names[i];
        Array1<std::int32_t, MAX_COMBINATION> k{};
        for (std::size_t i = 0; i < key.size(); ++i) k(i + 1) = key[i];
        return DCODE(entry, search_references(), static_cast<int>(key.size()), k, UNIT);
    }
    static std::string species(int s) { return std::string(mod_search().SPECIES_SEARCH_NAME(s).trimmed()); }
};

TEST_F(DecodingLabels, EveryLabelOfATextGetsItsNameAndAmounts) {
    // A cation (charge -2 read as "/+2") in the aqueous phase, the gas and a condensed label.
    ASSERT_EQ(decode("/CuZy)1 -2<W0 3 1 1000<G0 4 1 1000<C0 5 1 2000/", {"Cu", "Zy", "Zz"}, {1, 2}), DECODE_OK);
    ASSERT_EQ(INIT_NO_OF_SPECIES(), 3);
    EXPECT_EQ(species(1), "Cu/+2<aq>");
    EXPECT_EQ(species(2), "Cu/+2<g>");
    EXPECT_EQ(species(3), "Cu/+2");
    for (int s = 1; s <= 3; ++s) {
        EXPECT_DOUBLE_EQ(system_definition().STOICHIOMETRY(s, 1), 1.0) << s;
        EXPECT_DOUBLE_EQ(system_definition().STOICHIOMETRY(s, 2), -2.0) << s;
    }
    EXPECT_EQ(system_definition().COMPONENT_NAME(2), "/-");
    // The same text with a single label, decoded on its own, names its species alike.
    EXPECT_EQ(decode("/CuZy)1 -2<C0 6 1 2000/", {"Cu", "Zy", "Zz"}, {1, 2}), DECODE_OK);
    EXPECT_EQ(species(INIT_NO_OF_SPECIES()), "Cu/+2");
}

}  // namespace
