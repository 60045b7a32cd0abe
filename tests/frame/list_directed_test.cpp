/*
 * Checks that list-directed output has its exact expected form and that list-directed input gives
 * back the right values, status and counts. Writes are compared as whole lines, leading blank
 * included. Reads take their text from one string, a vector of lines or the KEYBOARD unit, and
 * store through the targets into local variables. Many of those variables hold a known value
 * beforehand, so a target that the read passed over can be told from one it filled.
 */
#include "frame/list_directed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frame/unit_io.h"

namespace kv {
namespace {

// Each value gets one blank before it, but a text directly after a text gets none, so the two
// parts of the datafile message join up. In these cases reals from 0.1 to below 1.0E15 are written
// plainly, and 0.05 already takes the exponent form. Zero stays plain and keeps its sign.
TEST(ListWrite, DefaultForms) {
    struct Case { RecordItems items; const char* want; };
    const std::vector<Case> cases = {
        {{}, " "},
        {{12, -3, 0}, " 12 -3 0"},
        {{1.0, 0.25, -0.1, 1234.5678}, " 1.0 0.25 -0.1 1234.5678"},
        {{0.0, -0.0}, " 0.0 -0.0"},
        {{100000.0, 123456789012345.0}, " 100000.0 123456789012345.0"},
        {{1.0e15, 1.0e-5, 0.05, 6.02214076e23}, " 1.0E+15 1.0E-05 5.0E-02 6.02214076E+23"},
        {{2.5e-300, -1.0e100}, " 2.5E-300 -1.0E+100"},
        {{0.1 + 0.2}, " 0.30000000000000004"},  // shortest form that reads back
        {{0.1f}, " 0.1"},                         // a float keeps float digits
        {{true, false}, " T F"},
        {{"ERROR IN OPENING DATAFILE : ", "x.mpi"}, " ERROR IN OPENING DATAFILE : x.mpi"},
        {{"i,ib", 3, 4.5, "done"}, " i,ib 3 4.5 done"},
        {{FText<8>("AB")}, " AB      "},       // texts keep their trailing blanks
        {{std::numeric_limits<double>::infinity(), std::nan("")}, " Infinity NaN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(write_list(c.items), c.want);
    }
}

TEST(ListWrite, RealsReadBackExactly) {
    // Includes a subnormal (1.0e-310) and the largest finite double, where a lost digit or a
    // rounding up would show. The comparison below is exact, without a tolerance.
    const double values[] = {1.0 / 3.0, -2.0 / 7.0, 1.0e-310, 1.7976931348623157e308, 8.31451, 298.15, 1e14 + 0.5};
    for (double v : values) {
        const std::string line = write_list({v});
        SCOPED_TRACE(line);
        double back = 0.0;
        ASSERT_EQ(read_list(line, {back}).status, READ_OK);
        EXPECT_EQ(back, v);
    }
}

TEST(ListRead, SeparatorsAndLines) {
    std::int32_t a = 0, b = 0, c = 0, d = 0;
    double x = 0;
    // The empty line counts in lines_read but gives no value. The list is full after 4.5E1, so the
    // words behind it cause no error.
    ReadResult r = read_list(std::vector<std::string>{"  1, 2", "", "3   4.5E1 trailing text"}, {a, b, c, x});
    EXPECT_EQ(r.status, READ_OK);
    EXPECT_EQ(r.items_read, 4);
    EXPECT_EQ(r.lines_read, 3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    EXPECT_DOUBLE_EQ(x, 45.0);
    // A number followed by words: only the number is read.
    r = read_list(" 12 PHASES", {d});
    EXPECT_EQ(r.status, READ_OK);
    EXPECT_EQ(d, 12);
    // Comma and blanks around it are one separator; a comma at a line end too.
    r = read_list(std::vector<std::string>{"5 ,  6,", "7"}, {a, b, c});
    EXPECT_EQ(r.status, READ_OK);
    // One number checks all three targets and their order. Had the comma at the line end made a
    // null value, c would still be 3 from the read above and the sum 563.
    EXPECT_EQ(a * 100 + b * 10 + c, 567);
}

// Here -1 marks a target left alone. A null value leaves its target as it was yet counts as an
// item: "1,,3" gives 3 items, then the input ends before the fourth. A slash ends the read with
// READ_OK and leaves the remaining targets uncounted. A repeat larger than the list, as in 9*1,
// just fills it.
TEST(ListRead, NullValuesRepeatsAndSlash) {
    struct Case { const char* line; std::vector<std::int32_t> want; int status; int items; };
    const Case cases[] = {
        {"1,,3", {1, -1, 3, -1}, READ_END, 3},
        {",2", {-1, 2, -1, -1}, READ_END, 2},
        {"1, ,3 4", {1, -1, 3, 4}, READ_OK, 4},
        {"3*7 8", {7, 7, 7, 8}, READ_OK, 4},
        {"2* 9 9", {-1, -1, 9, 9}, READ_OK, 4},
        {"2*,5,6", {-1, -1, 5, 6}, READ_OK, 4},
        {"1 2 / 3 4", {1, 2, -1, -1}, READ_OK, 2},
        {"1,2,/", {1, 2, -1, -1}, READ_OK, 2},
        {"/", {-1, -1, -1, -1}, READ_OK, 0},
        {"9*1", {1, 1, 1, 1}, READ_OK, 4},
        {"1 2 x 4", {1, 2, -1, -1}, READ_BAD_VALUE, 2},
        {"1 2.5", {1, -1, -1, -1}, READ_BAD_VALUE, 1},
        {"1 '2'", {1, -1, -1, -1}, READ_BAD_VALUE, 1},
        {"0*3", {-1, -1, -1, -1}, READ_BAD_VALUE, 0},
        {"1 99999999999", {1, -1, -1, -1}, READ_BAD_VALUE, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::int32_t> v(4, -1);
        // The targets refer to the elements of v, so v must keep its size until the read is done.
        ReadTargets t(v.begin(), v.end());
        const ReadResult r = read_list(c.line, t);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.items_read, c.items);
        EXPECT_EQ(v, c.want);
    }
}

TEST(ListRead, TextsRealsAndLogicals) {
    FText<20> name;
    double x = 0;
    std::string word, quoted;
    std::int32_t flag = 0;
    float f = 0;
    // A doubled quote inside a quoted text stands for one, while the apostrophe between double
    // quotes is an ordinary character. A true logical is stored as -1.
    ReadResult r = read_list(" 'FILE_HASH_CODE=' 12345.5 word,\"it's \"\"q\"\"\" .TRUE. 2.5D-3",
                             {name, x, word, quoted, ReadTarget::logical(flag), f});
    EXPECT_EQ(r.status, READ_OK);
    EXPECT_EQ(name.trimmed(), "FILE_HASH_CODE=");
    EXPECT_DOUBLE_EQ(x, 12345.5);
    EXPECT_EQ(word, "word");
    EXPECT_EQ(quoted, "it's \"q\"");
    EXPECT_EQ(flag, -1);
    EXPECT_FLOAT_EQ(f, 2.5e-3f);
    // A quoted text may hold blanks, commas and slashes, and go over a line end.
    FText<6> cut;
    // The two halves of the quoted text join with nothing between them at the line end.
    r = read_list(std::vector<std::string>{"'a b,/c", "d' 'LONGER THAN SIX'"}, {quoted, cut});
    EXPECT_EQ(r.status, READ_OK);
    EXPECT_EQ(quoted, "a b,/cd");
    EXPECT_EQ(cut.str(), "LONGER");  // a fixed text keeps its first characters
    // An unquoted text ends at a slash.
    r = read_list("abc/def", {word, quoted});
    EXPECT_EQ(word, "abc");
    EXPECT_EQ(r.items_read, 1);
    // A real target takes integers and every real form.
    const char* forms[] = {"3", "-3.", "+.3E1", "0.3d1", "30E-1", "3.0+0"};
    for (const char* s : forms) {
        SCOPED_TRACE(s);
        // Cleared each time so that a form that stores nothing cannot pass on the value of the
        // form before it.
        x = 0;
        EXPECT_EQ(read_list(s, {x}).status, READ_OK);
        EXPECT_DOUBLE_EQ(x, 3.0 * (s[0] == '-' ? -1 : 1));
    }
    EXPECT_EQ(read_list("1.2.3", {x}).status, READ_BAD_VALUE);
    EXPECT_EQ(read_list("-", {x}).status, READ_BAD_VALUE);
    EXPECT_EQ(read_list("-Inf", {x}).status, READ_OK);
    EXPECT_TRUE(std::isinf(x) && x < 0);
    EXPECT_EQ(read_list("T", {x}).status, READ_BAD_VALUE);
    EXPECT_EQ(read_list("maybe", {ReadTarget::logical(flag)}).status, READ_BAD_VALUE);
}

TEST(ListRead, LinesTaken) {
    // A read with no targets still takes one line; an empty input ends it.
    ReadResult r = read_list(std::vector<std::string>{"anything", "more"}, {});
    EXPECT_EQ(r.status, READ_OK);
    EXPECT_EQ(r.lines_read, 1);
    std::int32_t a = 4;
    r = read_list(std::vector<std::string>{"", "   ", ""}, {a});
    EXPECT_EQ(r.status, READ_END);
    EXPECT_EQ(r.lines_read, 3);
    EXPECT_EQ(a, 4);
    // The input runs out before the quote closes, and that is reported as READ_END even though a
    // text could not go into an integer, which "1 '2'" above reports as READ_BAD_VALUE.
    r = read_list(std::vector<std::string>{"'open quote"}, {a});
    EXPECT_EQ(r.status, READ_END);
}

TEST(ListRead, FromUnitTakesWholeLines) {
    unit_feed_input(KEYBOARD, "1 2 3 junk\n4 5\n");
    std::int32_t a = 0, b = 0, c = 0;
    ReadResult r = read_list(KEYBOARD, {a, b});
    EXPECT_EQ(r.status, READ_OK);
    EXPECT_EQ(a + b, 3);
    r = read_list(KEYBOARD, {c});  // the rest of the first line was passed over
    EXPECT_EQ(r.status, READ_OK);
    EXPECT_EQ(c, 4);
    r = read_list(KEYBOARD, {c});
    EXPECT_EQ(r.status, READ_END);
    // The same through a field list.
    unit_feed_input(KEYBOARD, "   7   8\n");
    // The format takes two fields of four columns each, so the 7 in column 4 and the 8 in column 8
    // each end their field.
    EXPECT_EQ(read_record("(2I4)", KEYBOARD, {a, b}).status, READ_OK);
    EXPECT_EQ(a * 10 + b, 78);
}

}  // namespace
}  // namespace kv
