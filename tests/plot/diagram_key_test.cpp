// The diagram key: species names as plot text, the size of a key by its
// number of lines, and what KEYLAB draws for one entry, a key too large
// for its panel, undefined constraint values and extra lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/diagram_key.h"
#include "plot/plot_test_support.h"

using namespace kv;

namespace {

TEST(SpeciesPlotText, SubscriptsAndCharges) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"SO4/2-<aq>", "SO|74|8|52-|6<aq>"},  // subscript 4, superscript 2-
        {"/-<aq>", "e|5-|6<aq>"},             // the electron
        {"H2O<aq>", "H|72|8O<aq>"},
        {"Fe/+3<aq>", "Fe|5+3|6<aq>"},
        {"CO2", "CO|72"},
        {"Fe", "Fe"},
    };
    for (const auto& c : cases) EXPECT_EQ(SPRSUB(c.name).trimmed_str(), c.text) << c.name;
    EXPECT_EQ(KV_CHTST('7'), 1);
    EXPECT_EQ(KV_CHTST('-'), 2);
    EXPECT_EQ(KV_CHTST('/'), 3);
    EXPECT_EQ(KV_CHTST('a'), 0);
}

TEST(SpeciesPlotText, TheSizeOfAKeyByItsLines) {
    const struct {
        int lines;
        float h;
        int w;
    } cases[] = {{20, 1.1f, 10}, {21, 1.0f, 11}, {40, 0.9f, 12}, {75, 0.7f, 15}, {120, 0.5f, 22}, {121, 0.4f, 27}};
    for (const auto& c : cases) {
        const KeySize s = key_size(c.lines);
        EXPECT_FLOAT_EQ(s.h, c.h) << c.lines;
        EXPECT_EQ(s.w, c.w) << c.lines;
        EXPECT_FLOAT_EQ(s.d, 2.3f * c.h) << c.lines;
    }
}

class Key : public kv::test::PlotTest {
protected:
    DIAGRAM_KEY& key = diagram_key();
    void SetUp() override {
        PlotTest::SetUp();
        key = *std::make_unique<DIAGRAM_KEY>();
        PAPER();
        PSPACE(1.0f, 1.299f, 0.02f, 0.98f);
    }
    void entries(int n) {
        key.ENTRY_COUNT = n;
        for (int i = 1; i <= n; ++i) {
            key.ENTRY_NAME(i) = "S" + std::to_string(i);
            key.ENTRY_NUMBER(i) = i;
            key.ENTRY_FLAG(i) = 1;
        }
    }
    void constraints(int n) {
        key.CONSTRAINT_COUNT = n;
        for (int i = 1; i <= n; ++i) {
            key.CONSTRAINT_LABEL(i) = "C" + std::to_string(i);
            key.CONSTRAINT_VALUE(i) = static_cast<float>(i);
        }
    }
    /// The texts KEYLAB drew, with their heights in user units of the key (0..100).
    std::vector<std::pair<std::string, double>> drawn(int kind, int info) {
        plot_recorder_attach();
        std::int32_t k = kind, i = info, third = 1;
        KEYLAB(k, i, third);
        std::vector<std::pair<std::string, double>> texts;
        for (const PlotEvent& e : plot_recorder_events(PlotEvent::Kind::TEXT))
            texts.emplace_back(e.text, (e.points[0].y - 0.02) / 0.96 * 100.0);
        return texts;
    }
    static const std::pair<std::string, double>* find(const std::vector<std::pair<std::string, double>>& texts,
                                                      const std::string& text) {
        for (const auto& t : texts)
            if (t.first == text) return &t;
        return nullptr;
    }
};

TEST_F(Key, EntriesTwoToARowThenTheConstraintsAndTheBottomLines) {
    entries(3);
    constraints(2);
    key.CONSTRAINT_VALUE(2) = key.UNDEFINED_MARKER;
    key.DATA_NAME = " /work/run.mpi";
    key.RESULTS_NAME = " /work/run1.gph";
    const auto texts = drawn(1, 1);
    ASSERT_NE(find(texts, "|9KEY|D"), nullptr);
    const auto* s1 = find(texts, "1 S1");
    const auto* s2 = find(texts, "2 S2");
    const auto* s3 = find(texts, "3 S3");
    ASSERT_TRUE(s1 && s2 && s3);
    // Rows at 96.5 - g d, d = 2.3 x 1.1.
    EXPECT_NEAR(s1->second, 96.5 - 2.53, 1e-3);
    EXPECT_NEAR(s2->second, s1->second, 1e-4);
    EXPECT_NEAR(s3->second, 96.5 - 2 * 2.53, 1e-3);
    // An undefined constraint value shows its label only.
    ASSERT_NE(find(texts, "C1=1"), nullptr);
    EXPECT_NEAR(find(texts, "C1=1")->second, 89.5 - 2 * 2.53, 1e-3);
    EXPECT_NE(find(texts, "C2"), nullptr);
    EXPECT_NE(find(texts, "|9CONSTRAINTS|D"), nullptr);
    EXPECT_NE(find(texts, "|I Data /work/run.mpi"), nullptr);
    EXPECT_NE(find(texts, "|I Results /work/run1.gph"), nullptr);
}

TEST_F(Key, OneEntryShowsNoTitleNoEntriesAndTheConstraintsHigherUp) {
    entries(1);
    constraints(3);
    const auto texts = drawn(1, 0);
    EXPECT_EQ(find(texts, "|9KEY|D"), nullptr);
    EXPECT_EQ(find(texts, "1 S1"), nullptr);
    const KeySize s = key_size(4);
    ASSERT_NE(find(texts, "|9CONSTRAINTS|D"), nullptr);
    EXPECT_NEAR(find(texts, "|9CONSTRAINTS|D")->second, 92.5 + 1.755 * s.d, 1e-3);
    EXPECT_NEAR(find(texts, "C1=1")->second, 89.5 + 1.755 * s.d, 1e-3);
    // Label modes 0 and above 3 list no entries either.
    entries(3);
    EXPECT_EQ(find(drawn(0, 0), "1 S1"), nullptr);
}

TEST_F(Key, AKeyTooLargeForItsPanelPointsToTheKeyFile) {
    entries(60);
    constraints(40);
    const auto texts = drawn(1, 0);
    ASSERT_NE(find(texts, "|9KEY|D"), nullptr);
    ASSERT_NE(find(texts, "* See graphics key file *"), nullptr);
    EXPECT_NEAR(find(texts, "* See graphics key file *")->second, 94.43, 1e-3);
    EXPECT_EQ(find(texts, "1 S1"), nullptr);
    // With extra lines the reduced key keeps them, under the title.
    entries(20);
    constraints(100);
    key.EXTRA_COUNT = 1;
    key.EXTRA_LINE(1) = "X1=1-3";
    const auto reduced = drawn(1, 1);
    ASSERT_NE(find(reduced, "* See graphics key file *"), nullptr);
    EXPECT_NE(find(reduced, "X1=1-3"), nullptr);
    EXPECT_EQ(find(reduced, "1 S1"), nullptr);
}

TEST_F(Key, AKeyWithoutConstraintsIsDrawnInOnePassAndLongExtraLinesSplit) {
    entries(2);
    key.EXTRA_COUNT = 2;
    key.EXTRA_LINE(1) = "X1=1,2";
    key.EXTRA_LINE(2) = "X2=1-3,5,7,9,11,13-15,17";  // longer than 2 x 10 characters
    const auto texts = drawn(1, 1);
    EXPECT_EQ(find(texts, "|9KEY|D"), nullptr);
    EXPECT_NE(find(texts, "X1=1,2"), nullptr);
    // Split at the last "-" or "," of characters 10 to 20.
    EXPECT_NE(find(texts, "X2=1-3,5,7,9,11,13-"), nullptr);
    EXPECT_NE(find(texts, "15,17"), nullptr);
    // Extra lines but no constraints: no constraint section.
    EXPECT_EQ(find(texts, "|9CONSTRAINTS|D"), nullptr);
}

}  // namespace
