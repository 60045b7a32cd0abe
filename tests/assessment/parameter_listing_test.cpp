// The listing of the parameters an assessment can tag, on a hand-made
// catalogue of two phases: the kinds, the brief kinds, the phase choice,
// the term texts and the fields of a row.
#include "assessment/parameter_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parameter_catalogue.h"

namespace kv {
namespace {

class ParameterListing : public test::CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        catalogue({{{{"LIQUID Pb", "*xi", "*1", -1000.0, 0.0, 298.15, 600.61},
                     {"LIQUID Pb", "*xi", "*T", 20.0},
                     {"LIQUID Pb", "*xi", "*T*ln(T)", -3.5},
                     {"LIQUID Pb", "*xi", "*T**power", 1.0e-3, 2.0},
                     {"LIQUID Pb", "*xi", "*ln", 4.0, 9999.0},
                     {"LIQUID Pb,Sn", "*xi*xj", "*1", 5125.0},
                     {"LIQUID Pb,Sn", "*xi*xj", "*1", 5125.0}}},
                   {{{"FCC Pb", "*xi", "*1", -2000.0, 0.0, 298.15, 100000.0},
                     {"FCC Pb", "*xi", "/T", 7.0}}}});
    }

    /// The indices the listing of KIND and PHASE writes on the unit, and its lines.
    std::vector<int> listed(int kind, int phase, std::vector<std::string>* unit = nullptr,
                            std::vector<std::string>* screen = nullptr) {
        capture();
        KV_ASSSHO(test::CATALOGUE_UNIT, kind, phase);
        const auto [u, s] = captured();
        if (unit) *unit = u;
        if (screen) *screen = s;
        std::vector<int> indices;
        for (std::size_t k = 2; k < u.size(); ++k) indices.push_back(std::stoi(u[k].substr(0, 6)));
        return indices;
    }
};

TEST_F(ParameterListing, KindsAndPhasesChooseTheParameters) {
    struct Case { int kind, phase; std::vector<int> indices; };
    const Case cases[] = {
        {1, 3, {1, 2, 3, 4, 5, 8, 9}},  // species of all phases
        {2, 3, {6, 7}},                 // interactions
        {3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {3, 2, {8, 9}},
        {4, 3, {1, 2, 8}},              // constant terms once: no "*ln", "*T**", "/T"
        {5, 3, {6}},                    // the second 5125 differs only in its index
        {6, 1, {1, 2, 6}},
        {0, 3, {}},
        {7, 3, {}},
        {3, 0, {}},
        {3, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.phase));
        std::vector<std::string> unit, screen;
        EXPECT_EQ(listed(c.kind, c.phase, &unit, &screen), c.indices);
        const bool none = c.indices.empty();
        EXPECT_EQ(std::find(screen.begin(), screen.end(), " NO PARAMETERS OF SPECIFIED TYPE FOUND") != screen.end(),
                  none);
        EXPECT_EQ(screen.back(), " ");
        if (none) {
            EXPECT_TRUE(unit.empty());
            continue;
        }
        ASSERT_GE(unit.size(), 2u);
        EXPECT_EQ(unit[0], " Index  T(high)    Current    Parameter");
        EXPECT_EQ(unit[1], "          /K        Value       Name");
        EXPECT_EQ(screen[0], " ");
        // The screen gets the unit's lines between its blank lines.
        EXPECT_EQ(std::vector<std::string>(screen.begin() + 1, screen.end() - 1), unit);
    }
}

// I6, F8.2, 1PE12.5 of value + change, the description and the name with
// its term: "*1" none, the power 2 as "*T**2", 9999 as "*ln(T)"; a limit of
// 100000 K fills its field with asterisks.
TEST_F(ParameterListing, RowsShowTheLimitTheCurrentValueAndTheTerm) {
    set_addition(6, 250.0);
    std::vector<std::string> unit;
    listed(3, 3, &unit);
    ASSERT_EQ(unit.size(), 11u);
    EXPECT_EQ(unit[2], "     1   600.61 -1.00000E+03 LIQUID Pb *xi");
    EXPECT_EQ(unit[3], "     2  6000.00  2.00000E+01 LIQUID Pb *xi*T");
    EXPECT_EQ(unit[4], "     3  6000.00 -3.50000E+00 LIQUID Pb *xi*T*ln(T)");
    EXPECT_EQ(unit[5], "     4  6000.00  1.00000E-03 LIQUID Pb *xi*T**2");
    EXPECT_EQ(unit[6], "     5  6000.00  4.00000E+00 LIQUID Pb *xi*ln(T)");
    EXPECT_EQ(unit[7], "     6  6000.00  5.37500E+03 LIQUID Pb,Sn *xi*xj");
    EXPECT_EQ(unit[9], "     8 ******** -2.00000E+03 FCC Pb *xi");
}

}  // namespace
}  // namespace kv
