// Phase-field and compound labels: drawn, kept in the label file and, for a
// phase field, logged as a replayable comment.
#include "mapping/binary/binary_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapping/binary/binary_test_support.h"
#include "plot/device_state.h"
#include "plot/primitives.h"

namespace kv {
namespace {

using Lines = std::vector<std::string>;

class BinaryLabels : public test::BinaryDiagramTest {
protected:
    void SetUp() override {
        BinaryDiagramTest::SetUp();
        if (HasFatalFailure()) return;
        active_system().REFERENCE_PARTIAL_GIBBS(1) = -1.0e4;
        active_system().REFERENCE_PARTIAL_GIBBS(2) = -2.0e4;
        active_system().PHASE_NAME(3) = "BCC A2";  // a blank inside the name
        FILE_OPEN(labels, "SCRT2", "SS");
        start_metafile();
        PAPER();
        MAP(0.0f, 1.0f, 300.0f, 1300.0f);
    }
    /// The lines of the label file so far.
    Lines label_lines() {
        unit_rewind(labels);
        Lines lines;
        for (std::string line; unit_read_line(labels, line) == UNIT_OK;) lines.push_back(line);
        return lines;
    }
    /// The LABEL records of the metafile: text, then x, y, size and angle.
    std::vector<test::MetafileRecord> drawn_labels() { return test::metafile_records(metafile_lines(), "LABEL"); }
    Lines log_lines() { return file_lines("run.log"); }

    int labels = 0;
};

TEST_F(BinaryLabels, APhaseFieldOfOnePhaseIsDrawnKeptAndLogged) {
    const std::int32_t positions[] = {1};
    BINLAB(positions, 1, 0.25f, 1000.0f, 300.0f, 1300.0f, labels);
    EXPECT_EQ(label_lines(), (Lines{"1", "0.2500  1000.00   0.0  LIQUID   -10000.00000   -20000.00000 "}));
    const std::vector<test::MetafileRecord> drawn = drawn_labels();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, "|ILIQUID");
    EXPECT_FLOAT_EQ(drawn[0].values[0], 0.25f);
    EXPECT_FLOAT_EQ(drawn[0].values[1], 1000.0f);
    EXPECT_FLOAT_EQ(drawn[0].values[2], 0.4f);
    EXPECT_EQ(mod_graphics().HARDWARE_TEXT, 0);
    EXPECT_EQ(log_lines(), (Lines{";Phase field label: compositions and temperature used",
                                  ";set n( ) 0.7500000000   0.2500000000 temperature  1000.000000 !"}));
}

TEST_F(BinaryLabels, ATwoPhaseFieldPutsItsNamesAboveAndBelowThePoint) {
    const std::int32_t positions[] = {1, 3};
    // dT is taken as a difference: the range may come in either order.
    BINLAB(positions, 2, 0.4f, 800.0f, 1300.0f, 300.0f, labels);
    EXPECT_EQ(label_lines(), (Lines{"2", "0.4000   800.00   0.0  LIQUID BCC   -10000.00000   -20000.00000 "}));
    const std::vector<test::MetafileRecord> drawn = drawn_labels();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, "|ILIQUID +");
    EXPECT_NEAR(drawn[0].values[1], 800.0 + 0.012 * 1000.0, 1e-3);
    EXPECT_EQ(drawn[1].text, "|IBCC");  // the name up to its first blank
    EXPECT_NEAR(drawn[1].values[1], 800.0 - 0.013 * 1000.0, 1e-3);
    EXPECT_FLOAT_EQ(drawn[1].values[0], 0.4f);
}

TEST_F(BinaryLabels, AnyOtherCountOnlyLogsThePoint) {
    const std::int32_t positions[] = {1, 2, 3};
    BINLAB(positions, 3, 0.5f, 600.0f, 300.0f, 1300.0f, labels);
    EXPECT_TRUE(label_lines().empty());
    EXPECT_TRUE(drawn_labels().empty());
    EXPECT_EQ(log_lines().size(), 2u);
}

TEST_F(BinaryLabels, ACompoundIsLabelledUprightAndTheAngleGoesBack) {
    SYSTEM_DEFINITION& sd = system_definition();
    sd.NUMBER_OF_PHASES = 2;
    sd.PHASE_NAME(1) = "AB";
    sd.PHASE_NAME(2) = std::string(80, 'C');  // no blank: no label
    CPDLAB(1, 0.5f, 600.0f, labels);
    CPDLAB(2, 0.7f, 600.0f, labels);
    EXPECT_EQ(mod_graphics().TEXT_ANGLE, 0.0f);
    EXPECT_EQ(label_lines(), (Lines{"1", "0.5000   600.00  90.0  AB"}));
    const std::vector<test::MetafileRecord> drawn = drawn_labels();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, "AB");
    EXPECT_FLOAT_EQ(drawn[0].values[3], 90.0f);
    EXPECT_FLOAT_EQ(drawn[0].values[2], 0.4f);
    EXPECT_TRUE(log_lines().empty());
}

}  // namespace
}  // namespace kv
