// The master index held by a lookup: one database's master after another's
// is that master alone, its blank tail included, and selects its records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index_test_support.h"

using namespace kv;
using kv::test::IndexTest;

namespace {

class IndexMaster : public IndexTest {};

TEST_F(IndexMaster, AShorterMasterAfterALongerOneLeavesNoTail) {
    // "wide": a master of many keys (in key order); "narrow": two keys.
    const std::vector<std::string> keys = {"Ag", "Al", "Au", "B",  "Ba", "Be", "Bi", "C",  "Ca", "Cd", "Co", "Cr", "Cu",
                                           "Fe", "Ga", "Ge", "In", "K",  "Li", "Mg", "Mn", "Mo", "Nb", "Ni", "Pb", "Zr"};
    std::vector<std::string> daughters;
    std::string wide_master = "/";
    for (const std::string& key : keys) {
        daughters.push_back("/" + key + ")1<C0 0 0 298/");
        wide_master += key + "/";
    }
    const int wide = make_database("wide", 200, daughters, wide_master);
    const int narrow = make_database("narrow", 200, {"/A)1<C0 0 0 298/", "/FeO)1 1<C0 3 1 2000/"}, "/A/FeO/");
    INDEX_REQUESTS r;
    lookup("NiO", narrow, r, LOOKUP_SEARCH);
    const std::string alone(lookup_.MASTER_TEXT.view());
    EXPECT_EQ(trim_right(alone), "/A/FeO/");

    struct Case { int db; const char* text; int record; };
    const Case cases[] = {
        {wide, "Zr", 26}, {narrow, "FeO", 2}, {wide, "Al", 2}, {narrow, "CO", 1}, {wide, "Mg", 20}, {narrow, "NiO", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        lookup(c.text, c.db, r, LOOKUP_SEARCH);
        EXPECT_EQ(lookup_.RECORD_ORDINAL, c.record);
        if (c.db == narrow) EXPECT_EQ(std::string(lookup_.MASTER_TEXT.view()), alone);
        else EXPECT_EQ(lookup_.MASTER_TEXT.trimmed(), wide_master);
    }
    // A database given up leaves a blank master.
    lookup_.MASTER_LENGTH = static_cast<std::int32_t>(wide_master.size());
    COMPCT(1, "A", 1, STOICHIOMETRY_TARGETS{}, LOOKUP_SEARCH, 0, 0, r, lookup_);
    EXPECT_TRUE(lookup_.MASTER_TEXT.is_blank());
}

}  // namespace
