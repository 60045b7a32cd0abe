// List-directed reads made one after another and one inside another: each
// read sees its own lines whole, whatever the reads before it held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/list_directed.h"
#include "frame/unit_io.h"

namespace kv {
namespace {

TEST(ListReads, TextValuesRepeatedAndOverLineEnds) {
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {{"2*ab cd"}, {"ab", "ab", "cd"}},
        {{"2*'x y' z"}, {"x y", "x y", "z"}},
        {{"'a", "b' c"}, {"ab", "c", "-"}},          // the text after a quote's line end
        {{"first,", "second third"}, {"first", "second", "third"}},
        {{"'it''s'", "2*q"}, {"it's", "q", "q"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front());
        std::vector<std::string> got(3, "-");
        const ReadResult r = read_list(c.lines, {got[0], got[1], got[2]});
        EXPECT_EQ(r.status, c.want.back() == "-" ? READ_END : READ_OK);
        EXPECT_EQ(got, c.want);
    }
}

TEST(ListReads, ALongLineLeavesNothingInTheReadsAfterIt) {
    // Reals, texts and counts read a few at a time from one unit, a long
    // line first: every read takes its own line's values only.
    unit_feed_input(KEYBOARD,
                    " 1.25E+01 -3.5 'A TEXT LONGER THAN ANY SHORT LINE AFTER IT' 7 8 9 10 11 12 13 14\n"
                    " 2\n"
                    " x\n"
                    " 4.0 5\n");
    double a = 0, b = 0;
    std::string text, word;
    std::int32_t n = 0, m = -1;
    EXPECT_EQ(read_list(KEYBOARD, {a, b, text}).status, READ_OK);
    EXPECT_EQ(a, 12.5);
    EXPECT_EQ(b, -3.5);
    EXPECT_EQ(text, "A TEXT LONGER THAN ANY SHORT LINE AFTER IT");
    EXPECT_EQ(read_list(KEYBOARD, {n}).status, READ_OK);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(read_list(KEYBOARD, {word}).status, READ_OK);
    EXPECT_EQ(word, "x");
    EXPECT_EQ(read_list(KEYBOARD, {a, m, n}).status, READ_END);  // the input ends before the third value
    EXPECT_EQ(a, 4.0);
    EXPECT_EQ(m, 5);
}

TEST(ListReads, AReadInsideAnotherHasItsOwnLines) {
    // The outer read's line source reads a list itself before it gives
    // each line: both reads get their values, neither the other's.
    const std::vector<std::string> inner_lines = {" 100 200", " 300"};
    std::size_t inner_next = 0, outer_next = 0;
    const std::vector<std::string> outer_lines = {" 1 'two words'", " 3"};
    std::vector<std::int32_t> inner(3, 0);
    const LineSource outer_source = [&](std::string& line) {
        if (outer_next >= outer_lines.size()) return -1;
        std::int32_t v = 0;
        const std::vector<std::string> one = {inner_lines[std::min(inner_next, inner_lines.size() - 1)]};
        ++inner_next;
        if (read_list(one, {v}).status != READ_OK) return 1;
        inner[outer_next] = v;
        line = outer_lines[outer_next++];
        return 0;
    };
    std::int32_t first = 0, third = 0;
    std::string second;
    const ReadResult r = read_list(outer_source, {first, second, third});
    EXPECT_EQ(r.status, READ_OK);
    EXPECT_EQ(r.lines_read, 2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, "two words");
    EXPECT_EQ(third, 3);
    EXPECT_EQ(inner, (std::vector<std::int32_t>{100, 300, 0}));
}

}  // namespace
}  // namespace kv
