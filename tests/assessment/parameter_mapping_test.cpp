// The parameter mapping on tag tables set by hand: start values, links to
// the last tag of a parameter or to none, scaled changes that reach the
// tags that follow, and the fixed changes of TAGINIT with their listing.
#include "assessment/parameter_mapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/file_units.h"
#include "frame/fixed_text.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "modules/calculation/modify_command.h"

using namespace kv;

namespace {

constexpr int RESULTS = 45;
constexpr double JUNK = -99.5;

class ParameterMapping : public ::testing::Test {
protected:
    void SetUp() override {
        TAGGED_PARAMETER_STORE& t = tag_store();
        t.NUMBER_OF_TAGS = 6;
        for (int b = 1; b <= 6; ++b) {
            const std::size_t i = static_cast<std::size_t>(b);
            t.TAG_NAME(i) = "L0(LIQUID,Pb,Sn)";
            t.TAG_FORM(i) = "*xi*xj";
            t.TAG_TERM(i) = "*1";
            t.TAG_VALUE(i) = 1000.0 * b;
            set_addition(b, JUNK);
        }
        modified_parameters().COMMITTED = 0;
    }
    void TearDown() override {
        modified_parameters().COMMITTED = 0;
        tag_store().NUMBER_OF_TAGS = 0;
        shared_units().RESULTS_UNIT = 0;
    }
    /// Appends the tag (parameter, link, kind, offset, scale).
    static void tag(int parameter, int link, int kind, double offset, double scale = 0.0) {
        MODIFIED_PARAMETERS& m = modified_parameters();
        MODIFIED_PARAMETER& s = m.SLOT(static_cast<std::size_t>(++m.COMMITTED));
        s = MODIFIED_PARAMETER{};
        s.PARAMETER = parameter;
        s.LINK = link;
        s.KIND = kind;
        s.OFFSET = offset;
        s.SCALE = scale;
    }
    static std::vector<double> additions() {
        std::vector<double> a;
        for (int b = 1; b <= 6; ++b) {
            a.push_back(addition(b));
            EXPECT_EQ(tag_store().TAG_SHIFT(static_cast<std::size_t>(b)), addition(b)) << b;
        }
        return a;
    }
};

TEST_F(ParameterMapping, StartValuesAndLinks) {
    // No optimised tag: X is not read and only the start values are written.
    tag(2, 0, 1, 5.0);
    tag(3, 0, 2, 7.0);
    map_parameters(nullptr);
    EXPECT_EQ(additions(), (std::vector<double>{JUNK, 5.0, 7.0, JUNK, JUNK, JUNK}));
    // Two tags of parameter 2: a link takes the later one's value; a link
    // to a parameter no tag carries keeps its addition.
    tag(2, 0, 1, 6.0);
    tag(4, 2, 0, 0.0);
    tag(5, 9, 0, 0.0);
    map_parameters(nullptr);
    EXPECT_EQ(additions(), (std::vector<double>{JUNK, 6.0, 7.0, 6.0, JUNK, JUNK}));
}

TEST_F(ParameterMapping, ScaledChangesReachTheTagsThatFollow) {
    struct Case {
        double scale, x, change;
    };
    for (const Case c : {Case{0.01, 1.0, 0.01}, Case{0.0, 2.0, 2.0}, Case{-3.0, 2.0, 2.0}, Case{10.0, 0.5, 5.0}}) {
        SCOPED_TRACE(c.scale);
        modified_parameters().COMMITTED = 0;
        tag(2, 0, 3, 1.0, c.scale);
        tag(4, 2, 0, 1.0);
        tag(5, 2, 0, 1.0);
        tag(6, 0, 3, 0.0, 1.0);
        const double x[2] = {c.x, 4.0};
        map_parameters(x);
        const double moved = 1.0 + c.change;
        EXPECT_EQ(additions(), (std::vector<double>{JUNK, moved, JUNK, moved, moved, 4.0}));
    }
}

TEST_F(ParameterMapping, TheFixedChangesAndTheirListing) {
    tag(2, 0, 1, 5.0);
    tag(2, 0, 2, 6.5);
    tag(3, 2, 0, 6.5);
    shared_units().RESULTS_UNIT = RESULTS;
    unit_capture_begin(RESULTS);
    TAGINIT();
    const std::vector<std::string> lines = test::lines_of(unit_capture_end(RESULTS));
    EXPECT_EQ(additions(), (std::vector<double>{0.0, 6.5, 6.5, 0.0, 0.0, 0.0}));
    ASSERT_EQ(lines.size(), 3u + 3u * 5u);
    EXPECT_EQ(lines[1], " ***Parameters from data file to be added to***");
    EXPECT_EQ(lines[3], "  Index, Data variable to have fixed change");
    EXPECT_EQ(std::string(trim_right(lines[4])), "    2 " + std::string("L0(LIQUID,Pb,Sn)") + std::string(34, ' ') + " *xi*xj" +
                            std::string(14, ' ') + " *1");
    EXPECT_EQ(lines[5], " Original value  Value added   New total");
    // 2000 + 5 and, for the second tag of the same parameter, 2000 + 6.5.
    EXPECT_EQ(lines[6], "  2.000000E+03  5.000000E+00  2.005000E+03");
    EXPECT_EQ(lines[11], "  2.000000E+03  6.500000E+00  2.006500E+03");
    EXPECT_EQ(lines[7], "");
    // The additions survive a read of the data file that zeroes the parameters.
    tag_store().TAG_SHIFT(2) = 0.0;
    install_additions();
    EXPECT_EQ(tag_store().TAG_SHIFT(2), 6.5);
    modified_parameters().COMMITTED = 0;
    TAGINIT();
    EXPECT_EQ(additions(), (std::vector<double>(6, 0.0)));
}

}  // namespace
