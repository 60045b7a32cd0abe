// The listing of the tagged parameters, on the hand-written Redlich-Kister
// fixture of the reader tests (a liquid without, and a phase with, a
// magnetic structure factor; a "*T**power" term with a temperature range).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assessment/tag_listing.h"
#include "datafile/datafile_test_support.h"

using namespace kv;

namespace {

constexpr int LIST_UNIT = 44;

class TagListing : public test::ReaderTest {
protected:
    std::string fixture_text() {
        // KV_TEST_DATA is tests/assessment/data; the fixture lives with the reader tests.
        std::string data = KV_TEST_DATA;
        data = data.substr(0, data.rfind("/assessment/"));
        return test::read_file(data + "/datafile/data/redlich_kister.mpi");
    }
    /// Runs TAGLIST on LIST_UNIT with the screen on; the unit's and the screen's lines.
    void list(std::vector<std::string>& on_unit, std::vector<std::string>& on_screen) {
        command_state().SCREEN_OUTPUT_ON = KV_TRUE;
        unit_capture_begin(LIST_UNIT);
        unit_capture_begin(command_state().SCREEN_UNIT);
        TAGLIST(LIST_UNIT);
        on_screen = test::lines_of(unit_capture_end(command_state().SCREEN_UNIT));
        on_unit = test::lines_of(unit_capture_end(LIST_UNIT));
    }
};

TEST_F(TagListing, ASystemWithoutTagsListsOnlyTheCount) {
    std::vector<std::string> u, s;
    list(u, s);
    ASSERT_EQ(u.size(), 2u);
    EXPECT_EQ(u[0], "");
    EXPECT_NE(u[1].find("Total number of tagged data items"), std::string::npos);
    EXPECT_EQ(u[1].substr(u[1].find_last_not_of(' ')), "0");
    EXPECT_EQ(s, std::vector<std::string>{u[1]});
}

TEST_F(TagListing, ListsEveryTagByPhaseAndClearsTheChanges) {
    ASSERT_EQ(load(fixture_text()), 0) << error_text(1);
    TAGGED_PARAMETER_STORE& t = tag_store();
    ASSERT_EQ(t.NUMBER_OF_TAGS, 61);
    for (int k = 1; k <= t.NUMBER_OF_TAGS; ++k) t.TAG_SHIFT(static_cast<std::size_t>(k)) = 0.5 * k;

    std::vector<std::string> u, s;
    list(u, s);

    for (int k = 1; k <= t.NUMBER_OF_TAGS; ++k) EXPECT_EQ(t.TAG_SHIFT(static_cast<std::size_t>(k)), 0.0) << k;

    // The screen has the unit's lines less the blank separators, in the same order.
    std::vector<std::string> unit_text;
    for (const std::string& l : u)
        if (!l.empty()) unit_text.push_back(l);
    EXPECT_EQ(s, unit_text);

    // The liquid (tag 1) has no magnetic factor; FCC_A1 begins at tag 35 with -3.
    auto at = [&](const std::string& line) {
        for (std::size_t i = 0; i < u.size(); ++i)
            if (u[i] == line) return static_cast<int>(i);
        return -1;
    };
    const int liquid = at("     Magnetic constant = undefined");
    ASSERT_GE(liquid, 1);
    EXPECT_EQ(u[static_cast<std::size_t>(liquid) - 1].rfind(" New phase, Phase type =", 0), 0u);
    const int fcc = at("     Magnetic constant =  -3.00000000E+00");
    ASSERT_GT(fcc, liquid);
    // The tag line of 35 follows its phase lines after one blank line.
    EXPECT_EQ(u[static_cast<std::size_t>(fcc) + 1], "");
    EXPECT_EQ(u[static_cast<std::size_t>(fcc) + 2].substr(0, 6), "   35 ");

    // Tag 17: "*T**power" with power -9 and the range 1358.02 to its upper limit.
    const std::string head17 = write_record("(I5,1X,A50,1X,A20,1X,A20)", {17, t.TAG_NAME(17), t.TAG_FORM(17), t.TAG_TERM(17)});
    const int l17 = at(head17);
    ASSERT_GE(l17, 0);
    EXPECT_EQ(u[static_cast<std::size_t>(l17) + 1], "      power =  -9.00000000E+00");
    const std::string range = u[static_cast<std::size_t>(l17) + 2];
    EXPECT_EQ(range.substr(0, 21), "      TLO =   1358.02");
    EXPECT_NE(range.find("  Parameter value = "), std::string::npos);

    // Every tag in order: its head line after a blank line, the power line
    // only for a power, then the range line, undefined where TLO is 0.
    std::size_t i = 0;
    int without_range = 0;
    for (int k = 1; k <= t.NUMBER_OF_TAGS; ++k) {
        const auto n = static_cast<std::size_t>(k);
        const std::string head = write_record("(I5,1X,A50,1X,A20,1X,A20)", {k, t.TAG_NAME(n), t.TAG_FORM(n), t.TAG_TERM(n)});
        while (i < u.size() && u[i] != head) ++i;
        ASSERT_LT(i + 1, u.size()) << "tag " << k;
        EXPECT_EQ(u[i - 1], "") << k;
        std::size_t r = i + 1;
        if (t.TAG_POWER(n) != 0.0) {
            EXPECT_EQ(u[r].rfind("      power = ", 0), 0u) << k;
            ++r;
        }
        if (t.TAG_T_LOW(n) == 0.0) {
            ++without_range;
            EXPECT_EQ(u[r].rfind("      TLO = undefined  THI = undefined  Parameter value = ", 0), 0u) << u[r];
        } else {
            EXPECT_EQ(u[r].rfind("      TLO = ", 0), 0u) << u[r];
            EXPECT_NE(u[r].find("  THI = "), std::string::npos) << u[r];
        }
        i = r;
    }
    EXPECT_GT(without_range, 0);
}

}  // namespace
