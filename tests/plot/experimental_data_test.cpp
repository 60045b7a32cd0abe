// Measured points over a diagram: symbol codes, key-text lines, ".LUK"
// records and the free-format experimental-data files.
#include "plot/experimental_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "plot/device_state.h"
#include "plot/plot_test_support.h"
#include "plot/primitives.h"

namespace kv {
namespace {

using test::MetafileRecord;
using test::write_file;

class ExperimentalData : public test::PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        if (HasFatalFailure()) return;
        start_metafile();
        PAPER();
        PSPACE(0.2f, 1.0f, 0.1f, 0.9f);
        MAP(0.0f, 1.0f, 0.0f, 100.0f);
        CTRSIZ(0.4f);
    }
    /// EXPLOT of the file TEXT; the metafile's records of it.
    std::vector<std::string> explot(const std::string& text, LOGICAL mirror = KV_FALSE) {
        write_file(dir / "data.exp", text);
        int unit = 0;
        FILE_OPEN(unit, "data.exp", "SO");
        EXPLOT(unit, mirror);
        FILE_CLOSE(unit);
        return metafile_lines();
    }
    /// The symbols recorded: letter, x, y, size.
    static std::vector<MetafileRecord> symbols(const std::vector<std::string>& lines) {
        return test::metafile_records(lines, "SYMBOL");
    }
};

/// Letter, x and y of a SYMBOL record.
void expect_symbol(const MetafileRecord& r, const std::string& letter, double x, double y) {
    EXPECT_EQ(r.text, letter);
    ASSERT_GE(r.values.size(), 2u);
    EXPECT_NEAR(r.values[0], x, 1e-5);
    EXPECT_NEAR(r.values[1], y, 1e-4);
}

TEST(SymbolCodes, CodesFoldIntoTheEighteenLetters) {
    const std::pair<char, char> cases[] = {{'A', 'A'}, {'R', 'R'}, {'S', 'A'}, {'T', 'B'}, {'a', 'O'},
                                           {'@', 'R'}, {'3', 'E'}, {'0', 'B'}, {' ', 'D'}, {'Z', 'H'}};
    for (const auto& [code, letter] : cases) EXPECT_EQ(fold_symbol_code(code), letter) << code;
}

TEST_F(ExperimentalData, CompositeCodesDrawTwoSymbolsEachRecordedOnce) {
    draw_symbol_code('N', 0.5f, 50.0f);
    draw_symbol_code('Q', 0.5f, 50.0f);
    draw_symbol_code('R', 0.5f, 50.0f);
    draw_symbol_code('C', 0.5f, 50.0f);
    const std::vector<std::string> lines = metafile_lines();
    std::string letters;
    for (const MetafileRecord& r : symbols(lines)) letters += r.text;
    EXPECT_EQ(letters, "BFEBEFC");
    EXPECT_EQ(symbols(lines)[0].values, (std::vector<double>{0.5, 50.0, 0.4}));
    // Recording is paused while a symbol is drawn: no LABEL for it.
    EXPECT_TRUE(test::metafile_records(lines, "LABEL").empty());
    EXPECT_EQ(plot_recorder_events(PlotEvent::Kind::TEXT).size(), 7u);
}

TEST_F(ExperimentalData, KeyTextLinesGiveTheirPointsByColumn) {
    write_file(dir / "keys.txt",
               "600 0.30 A LIQ\n"
               "650 LIQ\n"           // fewer tokens than the largest column
               "\n"
               "700 0.50 S LIQ\n"    // S folds to A
               "720 0.60 B SOL\n");  // no key
    KV_GENEXP("keys.txt", "LIQ", 2, 1, 3);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(mod_graphics().CTRSIZ_FACTOR, 0.4f);
    const std::vector<MetafileRecord> liquid = symbols(metafile_lines());
    ASSERT_EQ(liquid.size(), 2u);
    expect_symbol(liquid[0], "A", 0.30, 600);
    expect_symbol(liquid[1], "A", 0.50, 700);
    start_metafile();
    KV_GENEXP("keys.txt", "", 2, 1, 3);  // a blank key lets every line through
    const std::vector<MetafileRecord> blank_key = symbols(metafile_lines());
    ASSERT_EQ(blank_key.size(), 3u);
    expect_symbol(blank_key[0], "A", 0.30, 600);
    expect_symbol(blank_key[1], "A", 0.50, 700);
    expect_symbol(blank_key[2], "B", 0.60, 720);
    EXPECT_FALSE(unit_is_connected(8));  // the file is closed again
}

TEST_F(ExperimentalData, KeyTextLinesOnlyOfTheKeyAndNothingFromAMissingFile) {
    write_file(dir / "keys.txt", "600 0.30 A LIQ\n720 0.60 B SOL\n");
    KV_GENEXP("keys.txt", "SOL", 2, 1, 3);
    KV_GENEXP("missing.txt", "SOL", 2, 1, 3);
    EXPECT_EQ(command_state().ERROR_CODE, FILE_OPEN_FAILED);
    const std::vector<MetafileRecord> found = symbols(metafile_lines());
    ASSERT_EQ(found.size(), 1u);
    expect_symbol(found[0], "B", 0.60, 720);
}

TEST_F(ExperimentalData, LukRecordsOfTypeSixAreDrawnWithTheirImpliedDecimals) {
    // Columns: 1-2 text, 3-14 six integers (the fifth the type), 15-54 six
    // reals (the third the temperature, F7.2), 55-63 the composition under 8P.
    const std::string head = "AB01020304";
    const std::string reals = "      0.0    0.0 123456  0.0    0.0  0.0";
    write_file(dir / "exp1.LUK", head + " 6 0" + reals + " 25000000\n" +  // 1234.56 K, x 0.25
                                     head + " 5 0" + reals + " 50000000\n" +  // type 5: not drawn
                                     head + " 6 0" + reals + "   0.40E0\n");  // an exponent: no scale
    int unit = 0;
    FILE_OPEN(unit, "exp1.LUK", "SO");
    EXPLUK(unit);
    EXPECT_TRUE(unit_is_connected(unit));
    FILE_CLOSE(unit);
    const std::vector<MetafileRecord> found = symbols(metafile_lines());
    ASSERT_EQ(found.size(), 2u);
    expect_symbol(found[0], "A", 0.25, 1234.56);
    expect_symbol(found[1], "A", 0.40, 1234.56);
}

TEST_F(ExperimentalData, AnExperimentalDataFileDrawsPointsKeyLabelsAndLines) {
    const std::vector<std::string> lines = explot(
        "0.2 10 A\n"
        "\n"
        "xxxx\n"           // not the end of the points: a point at 0, 0 with code D
        "0.5 20/2 N\n"     // a quotient; two symbols
        "XXXX\n"
        "0.7 90 0.4\n"     // the key's head
        "0Key zero\n"      // the code as written
        "A\n"              // only a code: no text
        "YYYY\n"
        "-1 5 0.3 90 left\n"
        "-1 -1 0 0 end\n"  // ends the labels
        "0 0 1 100\n");
    const std::vector<MetafileRecord> found = symbols(lines);
    ASSERT_EQ(found.size(), 6u);
    expect_symbol(found[0], "A", 0.2, 10);
    expect_symbol(found[1], "D", 0.0, 0.0);
    expect_symbol(found[2], "B", 0.5, 10);
    expect_symbol(found[3], "F", 0.5, 10);
    // Key entries 100/40 apart at size 0.4, their symbols 0.625 above.
    expect_symbol(found[4], "0", 0.7, 90.625);
    expect_symbol(found[5], "A", 0.7, 88.125);
    const std::vector<MetafileRecord> labels = test::metafile_records(lines, "LABEL");
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, "Key zero");
    EXPECT_NEAR(labels[0].values[0], 0.7 + 1.0 / 80.0, 1e-6);
    EXPECT_NEAR(labels[0].values[1], 90.0, 1e-6);
    EXPECT_EQ(labels[1].text, "left");  // x < 0 alone does not end the labels
    EXPECT_EQ(labels[1].values, (std::vector<double>{-1.0, 5.0, 0.3, 90.0}));
    const std::vector<MetafileRecord> joins = test::metafile_records(lines, "JOIN");
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].values, (std::vector<double>{1.0, 100.0}));
    // The last label's size and angle stay for the caller.
    EXPECT_EQ(mod_graphics().CTRSIZ_FACTOR, 0.3f);
    EXPECT_EQ(mod_graphics().TEXT_ANGLE, 90.0f);
}

TEST_F(ExperimentalData, AKeyEntryBelowTheDiagramEndsEverything) {
    const std::vector<std::string> lines = explot(
        "XXXX\n"
        "0.1 3 0.4\n"
        "Aone\n"    // at 3
        "Btwo\n"    // at 0.5
        "Cthree\n"  // at -2: below the diagram
        "YYYY\n"
        "0.5 50 0.4 0 label\n"
        "0 0 1 100\n");
    std::string letters;
    for (const MetafileRecord& r : symbols(lines)) letters += r.text;
    EXPECT_EQ(letters, "AB");
    EXPECT_EQ(test::metafile_records(lines, "LABEL").size(), 2u);  // "one" and "two"
    EXPECT_TRUE(test::metafile_records(lines, "JOIN").empty());
}

TEST_F(ExperimentalData, MirroredFilesTakeOneLessX) {
    const std::vector<std::string> lines = explot("0.2 10 A\nXXXX\n0.3 90 0.4\nYYYY\n0.1 20 0.4 0 t\n-1 -1 0 0 e\n0.1 0 0.4 100\n", KV_TRUE);
    const std::vector<MetafileRecord> found = symbols(lines);
    ASSERT_EQ(found.size(), 1u);
    expect_symbol(found[0], "A", 0.8, 10);
    EXPECT_NEAR(test::metafile_records(lines, "LABEL")[0].values[0], 0.9, 1e-6);
    EXPECT_NEAR(test::metafile_records(lines, "JOIN")[0].values[0], 0.6, 1e-6);
}

TEST_F(ExperimentalData, AnEmptyFileOrPointsWithoutTheirEndDrawOnlyThePoints) {
    EXPECT_TRUE(symbols(explot("")).empty());
    start_metafile();
    const std::vector<std::string> lines = explot("0.2 10 A\n0.3 20 B\n");
    EXPECT_EQ(symbols(lines).size(), 2u);
    EXPECT_TRUE(test::metafile_records(lines, "LABEL").empty());
}

}  // namespace
}  // namespace kv
