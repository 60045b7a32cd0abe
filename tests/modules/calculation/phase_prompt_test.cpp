// The prompt for a phase or a species number.
#include "modules/calculation/phase_prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "interface/system_state.h"

using namespace kv;
using kv::test::lines_of;

namespace {

class PhasePrompt : public ::testing::Test {
protected:
    std::vector<FText<20>> names{"LIQUID", "FCC_A1", "BCC_A2", "HCP_A3", "GAS"};
    std::vector<std::int32_t> present{1, 1, 0, 1, 1};

    void SetUp() override {
        reset_command_state();
        unit_test_hooks_clear();
        reset_system_definition();
        system_definition().NUMBER_OF_PHASES = 5;
        system_definition().NUMBER_OF_SPECIES = 4;
    }
    void TearDown() override {
        unit_test_hooks_clear();
        reset_system_definition();
    }

    /// Runs the prompt of KIND on the answers ANSWERS; gives the number
    /// chosen and what was written.
    std::int32_t ask(std::int32_t kind, const std::string& answers, std::string& shown) {
        unit_feed_input(KEYBOARD, answers);
        unit_capture_begin(SCREEN);
        std::int32_t chosen = -9;
        PSGRPH(kind, chosen, present, names);
        shown = unit_capture_end(SCREEN);
        unit_feed_end(KEYBOARD);
        return chosen;
    }
};

std::string entry(int number, const char* name) {
    std::string text = (number < 10 ? "  " : " ") + std::to_string(number) + " " + name;
    text.resize(24, ' ');
    return text;
}

TEST_F(PhasePrompt, ListsThreeToALineAndTakesAPresentPhase) {
    std::string shown;
    EXPECT_EQ(ask(1, "2\n", shown), 2);
    const std::vector<std::string> lines = lines_of(shown);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], " ");
    EXPECT_EQ(lines[1], " " + entry(1, "LIQUID") + entry(2, "FCC_A1") + entry(3, "BCC_A2"));
    EXPECT_EQ(lines[2], " " + entry(4, "HCP_A3") + entry(5, "GAS"));
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(shown.substr(shown.size() - 16), " PHASE NUMBER ? ");  // no line end
}

TEST_F(PhasePrompt, AsksAgainUntilTheNumberIsOfAPresentEntry) {
    struct Case { std::int32_t kind; std::string answers; std::int32_t chosen; std::vector<std::string> said; };
    const Case cases[] = {
        // 0, a number above the count and an absent phase are not present.
        {1, "0\n6\n3\n5\n", 5, {" PHASE NOT PRESENT", " PHASE NOT PRESENT", " PHASE NOT PRESENT"}},
        {1, "two\n1\n", 1, {" INVALID INPUT"}},
        // Species: the count is that of the species (4), so 5 is not present.
        {2, "5\n4\n", 4, {" SPECIES NOT PRESENT"}},
        // The end of the input cancels: nobody is left to answer.
        {1, "3\n", 0, {" PHASE NOT PRESENT"}},
        {2, "", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        std::string shown;
        EXPECT_EQ(ask(c.kind, c.answers, shown), c.chosen);
        std::vector<std::string> said;
        for (const std::string& l : lines_of(shown))
            if (l.find("NOT PRESENT") != std::string::npos || l.find("INVALID") != std::string::npos) said.push_back(l);
        EXPECT_EQ(said, c.said);
        const std::string prompt = c.kind == 1 ? " PHASE NUMBER ? " : " SPECIES NUMBER ? ";
        std::size_t asked = 0;
        for (std::size_t at = shown.find(prompt); at != std::string::npos; at = shown.find(prompt, at + 1)) ++asked;
        EXPECT_EQ(asked, c.said.size() + 1);
    }
}

}  // namespace
