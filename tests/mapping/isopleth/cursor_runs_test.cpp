// The cursor runs of a mapped diagram, scripted as "key x y" lines at an
// interactive terminal: labels in the styles of the keys at the picked
// equilibrium of the Pb-Sn isopleth (its phases and mass shares against
// the hand-solved tangent and the lever rule), keys that must be ignored,
// the result file written twice; and the picks of a triangular section.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "interface/calculation_seams.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "isopleth_test_support.h"
#include "mapping/binary/binary_calculation_support.h"
#include "curve_tables.h"
#include "mapping/isopleth/cursor_runs.h"
#include "mapping/isopleth/mapping_driver.h"
#include "minimiser/phase_set_constraints.h"
#include "mapping/isopleth/mapping_state.h"
#include "plot/device_state.h"
#include "plot/graphics_input.h"
#include "plot/plot_recorder.h"
#include "plot/primitives.h"
#include "programs/program_runner.h"

namespace {

using namespace kv;
namespace fs = std::filesystem;

TEST(MassShares, PerCentTenthsHundredthsAndThousandths) {
    struct Case {
        double f;
        const char* text;
    };
    const Case cases[] = {{0.5, "50%"},      {0.125, "13%"},     {0.003, "0.3%"}, {0.0002, "0.02%"},
                          {0.00004, "0.004%"}, {0.000004, "0.000%"}, {0.005, "1%"}};
    for (const Case& c : cases) EXPECT_EQ(mass_share_text(c.f), c.text) << c.f;
}

class CursorRuns : public kv::test::IsoplethTest {
protected:
    void SetUp() override {
        IsoplethTest::SetUp();
        old_ = fs::current_path();
        fs::current_path(folder_.path());
        device_state() = DEVICE_STATE{};
        mod_graphics() = MOD_GRAPHICS{};
        device_state().SCREEN_DEVICE = -1;
        device_state().HARDCOPY_DEVICE = -1;
        calculation_conditions().RESULTS_FILE_NAME = "cur.mpr";
    }
    void TearDown() override {
        plot_recorder_detach();
        set_keyboard_terminal_check(nullptr);
        command_state().BATCH_MODE = KV_FALSE;
        fs::current_path(old_);
        IsoplethTest::TearDown();
    }
    /// Runs RUN with the picks INPUT at an interactive terminal; the texts drawn.
    /// The isopleth's diagram space, or with TRIANGLE the triangle's.
    std::vector<std::string> picks(const std::string& input, const std::function<void()>& run, bool triangle = false) {
        command_state().BATCH_MODE = KV_FALSE;
        set_keyboard_terminal_check([] { return true; });
        PAPER();
        if (triangle) {
            PSPACE(0.0f, 1.2f, 0.0f, 0.93f);
            MAP(0.0f, 130.0f, 0.0f, 100.0f);
        } else {
            PSPACE(0.16f, 1.04f, 0.16f, 0.9f);
            MAP(0.0f, 1.0f, 0.0f, 1.0f);
        }
        plot_recorder_attach();
        unit_feed_input(KEYBOARD, input);
        run();
        std::vector<std::string> texts;
        for (const PlotEvent& e : plot_recorder_events(PlotEvent::Kind::TEXT)) texts.push_back(e.text);
        return texts;
    }
    /// The label records at the end of the isopleth file.
    static std::vector<std::string> file_labels(const std::string& name) {
        const std::vector<std::string> lines = kv::test::lines_of(kv::test::read_file(name));
        std::vector<std::string> labels;
        for (std::size_t i = lines.size(); i-- > 0;) {
            if (lines[i].size() > 28 && lines[i].substr(28, 2) == "|I") labels.insert(labels.begin(), lines[i]);
            else break;
        }
        return labels;
    }
    kvtest::TempFolder folder_;
    fs::path old_;
};

TEST_F(CursorRuns, LabelsNameThePickedPhasesInTheStyleOfTheirKey) {
    pbsn_isopleth();
    // (0.5, 0.3) is x(Sn) 0.5 at 475 K: liquid and fcc, between the eutectic
    // and the liquidus. L computes, the next key places its label where it
    // is pressed; a label key before any L, and one right after W, do nothing.
    const std::vector<std::string> texts = picks("2 0.4 0.4\n"
                                                 "L 0.5 0.3\n2 0.52 0.32\n"
                                                 "L 0.5 0.3\nN 0.5 0.35\n"
                                                 "L 0.5 0.3\nL 0.55 0.3\n"
                                                 "L 0.5 0.3\nW 0.9 0.9\n3 0.5 0.4\n"
                                                 "L 0.5 0.3\nM 0.6 0.3\n"
                                                 "L 1.2 0.3\nN 0.5 0.3\n"
                                                 "L 0.5 0.3\nE 0.5 0.3\nN 0.7 0.7\n1 0.5 0.4\n"
                                                 "A 0.5 0.5\n",
                                                 NEWISOCURSOR);
    namespace hand = kv::test::binary;
    const auto [fcc, liquid] = hand::common_tangent(hand::FCC_PHASE, hand::LIQUID_PHASE, 475.0, 0.26, 0.73);
    // The lever rule on 1 mol of x(Sn) 0.5, then the phases' masses.
    const double n_liquid = (0.5 - fcc) / (liquid - fcc), n_fcc = 1.0 - n_liquid;
    const auto grams = [](double x) { return (1.0 - x) * 207.2 + x * 118.71; };
    const double m_liquid = n_liquid * grams(liquid), m_fcc = n_fcc * grams(fcc);
    const double f_liquid = m_liquid / (m_liquid + m_fcc);
    const std::string mass = "|I" + mass_share_text(f_liquid) + " + " + mass_share_text(1.0 - f_liquid);
    int fcc_number = 0;
    for (int j = 1; j <= ACT_NO_OF_PHASES(); ++j)
        if (ACT_PHASE_NAME(j).trimmed() == "FCC_A1") fcc_number = j;
    // E takes the next pick away (the N) and keeps the point.
    EXPECT_EQ(texts, (std::vector<std::string>{"|ILI + FC", "|I1 + " + std::to_string(fcc_number), "|ILIQUID + FCC_A1",
                                               mass, "|IL + F"}));
    // The second file holds every label, at the pick that placed it.
    const std::vector<std::string> labels = file_labels("cur.iso");
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(labels[0].substr(0, 28), " 0.52000       0.32000      ");
    EXPECT_EQ(labels[0].substr(28), "|ILI + FC" + std::string(41, ' '));
    EXPECT_EQ(labels[2].substr(28, 17), "|ILIQUID + FCC_A1");
    const std::vector<std::string> lines = kv::test::lines_of(kv::test::read_file("cur.iso"));
    EXPECT_EQ(lines[lines.size() - 6], " 5");
}

TEST_F(CursorRuns, AFortyFirstLabelIsRefusedWithOneScreenLine) {
    pbsn_isopleth();
    std::string input;
    for (int k = 0; k < 41; ++k) input += "L 0.5 0.3\nN 0.5 0.3\n";
    std::vector<std::string> texts;
    captured([&] { texts = picks(input + "A 0.5 0.5\n", NEWISOCURSOR); });
    EXPECT_EQ(texts.size(), 40u);
    EXPECT_EQ(file_labels("cur.iso").size(), 40u);
    std::size_t lines = 0;
    for (std::size_t at = screen_.find("No room for more than 40 labels"); at != std::string::npos;
         at = screen_.find("No room for more than 40 labels", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << screen_;
}

TEST_F(CursorRuns, APointComputedBeforeTheStartUpIsAFailedPoint) {
    pbsn_isopleth();
    command_state().INITIALISED_FLAG = KV_FALSE;
    const std::vector<std::string> texts = picks("L 0.5 0.3\nN 0.5 0.3\nA 0.5 0.5\n", NEWISOCURSOR);
    command_state().INITIALISED_FLAG = KV_TRUE;
    EXPECT_EQ(texts, (std::vector<std::string>{"|Ifail"}));
    EXPECT_EQ(file_labels("cur.iso").size(), 1u);
}

TEST_F(CursorRuns, BatchModeWritesTheFileAtOnceWithoutLabels) {
    pbsn_isopleth();
    command_state().BATCH_MODE = KV_TRUE;
    NEWISOCURSOR();
    const std::vector<std::string> lines = kv::test::lines_of(kv::test::read_file("cur.iso"));
    ASSERT_GT(lines.size(), 20u);
    EXPECT_EQ(lines[0], "Mole units");
    EXPECT_EQ(lines.back(), " 0");
    // A file that cannot be opened: one line on the listing and the screen.
    calculation_conditions().RESULTS_FILE_NAME = "no/such/folder/cur.mpr";
    captured([] { NEWISOCURSOR(); });
    EXPECT_NE(screen_.find(" ***FAILED TO OPEN FILE *.iso"), std::string::npos) << screen_;
}

TEST_F(CursorRuns, TheSectionPicksMixTheCornersAndAMissingCornerFails) {
    pbsnbi_section(1);
    int unit = 0;
    FILE_OPEN(unit, "cur.tri", "SU");
    ASSERT_GT(unit, 0);
    // The centre (62, 40.8675) mixes a third of each corner: at 400 K the
    // alloy of a third of Pb, Sn and Bi; L then N at any position.
    std::vector<std::string> texts = picks("L 62 40.8675\nN 120 20\nM 62 40.8675\nA 0 0\n",
                                           [unit] { NEWTRISECTCURSOR(unit, 20); }, true);
    FILE_CLOSE(unit);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].starts_with("|I")) << texts[0];
    EXPECT_NE(texts[0], "|Ifail");
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(COMPONENT_AMOUNT(i), 1.0 / 3.0, 1e-5) << i;
    // A corner group that is not there: the pick fails, nothing is set.
    PUTCHR("GROUP_TOP", "Zn");
    SET_INIT_COMPONENT_AMOUNT(1, 0.7);
    texts = picks("L 62 40.8675\nN 62 40.8675\nA 0 0\n", [] {
        int u = 0;
        FILE_OPEN(u, "cur2.tri", "SU");
        NEWTRISECTCURSOR(u, 20);
        FILE_CLOSE(u);
    }, true);
    EXPECT_EQ(texts, (std::vector<std::string>{"|Ifail"}));
    EXPECT_EQ(COMPONENT_AMOUNT(1), 0.7);
}

}  // namespace

namespace {

using kv::test::add_curves;
using kv::test::CurveRow;

TEST_F(CursorRuns, ASeriesSectionKeepsItsJunctionsOfDifferentPrimaryPhases) {
    pbsnbi_section(1);
    command_state().BATCH_MODE = KV_TRUE;
    LIQUIDUS_PHASE_SETS& s = liquidus_phase_sets();
    s.L = KV_TRUE;
    s.KIND_ACT.fill(1);
    s.KIND_ACT(2) = 2;
    s.KIND_ACT(3) = 2;
    struct Case {
        float gap;
        int junctions;
    };
    for (const Case& c : {Case{0.01f, 1}, Case{0.0101f, 0}}) {
        SCOPED_TRACE(c.gap);
        reset_isopleth_mapping();
        // Line 1 changes its primary phase from 2 to 3 where its curves
        // meet; line 2 keeps phase 3.
        add_curves({CurveRow{1, -999, {1, 2}, {1}, true, {{0.1, 0.1}, {0.3, 0.3}}},
                    CurveRow{1, -999, {1, 3}, {1}, true, {{0.3 + c.gap, 0.3 + c.gap}, {0.5, 0.4}}},
                    CurveRow{2, -999, {1, 3}, {1}, true, {{0.5, 0.4}, {0.6, 0.2}}}});
        SECTION_SERIES& series = section_series();
        series = SECTION_SERIES{};
        series.section_index = 1;
        int unit = 0;
        FILE_OPEN(unit, "series.tri", "SU");
        NEWTRISECTCURSOR(unit, 31);
        FILE_CLOSE(unit);
        EXPECT_EQ(series.line_count(1), 3);
        EXPECT_EQ(series.primary_phase(1, 1), 2);
        EXPECT_EQ(series.primary_phase(2, 1), 3);
        ASSERT_EQ(series.valley_count(1), c.junctions);
        if (c.junctions == 1) {
            EXPECT_EQ(series.valley_phase_low(1, 1), 2);
            EXPECT_EQ(series.valley_phase_high(1, 1), 3);
            EXPECT_FLOAT_EQ(series.valley_x1(1, 1), 0.3f);
            EXPECT_FLOAT_EQ(series.valley_x2(1, 1), 0.31f);
        }
    }
}

TEST(ValleyChains, JunctionsOfTheSamePhasesJoinAcrossTheSections) {
    SECTION_SERIES& s = section_series();
    s = SECTION_SERIES{};
    s.section_index = 4;
    // Junction (phases, x, t) per section; the (2, 3) chain moves by 0.1 a
    // section, far less than the 0.5 allowed; the (2, 5) junction of
    // section 2 has no partner; section 4's (2, 3) lies too far off.
    struct J {
        int section, low, high;
        float x, t;
    };
    for (const J& j : {J{1, 2, 3, 0.2f, 0.5f}, J{2, 2, 5, 0.2f, 0.5f}, J{2, 2, 3, 0.25f, 0.55f}, J{3, 2, 3, 0.3f, 0.6f},
                       J{4, 2, 3, 0.9f, 0.1f}}) {
        const auto S = static_cast<std::size_t>(j.section);
        const auto k = static_cast<std::size_t>(++s.valley_count(S));
        s.temperature(S) = 1000.0 + 10.0 * (j.section - 1);
        s.valley_phase_low(k, S) = j.low;
        s.valley_phase_high(k, S) = j.high;
        s.valley_x1(k, S) = s.valley_x2(k, S) = j.x;
        s.valley_t1(k, S) = s.valley_t2(k, S) = j.t;
    }
    const std::vector<Valley> v = chain_valleys();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].phase_low, 2);
    EXPECT_EQ(v[0].phase_high, 3);
    ASSERT_EQ(v[0].points.size(), 3u);
    EXPECT_EQ(v[0].points[0].value, 1000.0);
    EXPECT_EQ(v[0].points[2].value, 1020.0);
    EXPECT_FLOAT_EQ(v[0].points[1].x1, 0.25f);
    s = SECTION_SERIES{};
}

}  // namespace

namespace {

TEST_F(CursorRuns, AReplotReadsTheStoredFileAndComputesNothing) {
    pbsn_isopleth();
    PUTNUM("APPLICATION_CODE", 14);
    SET_PRINT_LEVEL(-2);
    captured([] { ITR14(); });
    EXPECT_NE(screen_.find(" ***FAILED TO OPEN FILE *.iso"), std::string::npos) << screen_;
    EXPECT_TRUE(entries().empty());
    kv::test::write_file("cur.iso", "Mole units\n");
    SET_PRINT_LEVEL(-2);
    captured([] { ITR14(); });
    // The file ends after its first record: the replot says so and ends.
    EXPECT_NE(screen_.find("cur.iso ended at record 2"), std::string::npos) << screen_;
    EXPECT_TRUE(entries().empty());
    // Nothing was computed: no curve, the file as it was.
    EXPECT_EQ(isopleth_mapping().icurvemax, 0);
    EXPECT_EQ(kv::test::read_file("cur.iso"), "Mole units\n");
    // The bundled macro's file is drawn whole, and no equilibrium is calculated.
    fs::copy_file(std::string(KV_TEST_DATA) + "/pbsn_isopleth.iso", "cur.iso", fs::copy_options::overwrite_existing);
    static int calculations = 0;
    calculations = 0;
    set_calculation_entry([] { ++calculations; });
    const Array1<std::int32_t, 3> counted = isopleth_mapping().calculation_count;
    plot_recorder_attach();
    SET_PRINT_LEVEL(-2);
    captured([] { ITR14(); });
    EXPECT_EQ(screen_, "");
    EXPECT_EQ(calculations, 0);
    for (std::size_t k = 1; k <= 3; ++k) EXPECT_EQ(isopleth_mapping().calculation_count(k), counted(k));
    EXPECT_GT(plot_recorder_events(PlotEvent::Kind::LINE).size(), 200u);
    EXPECT_EQ(plot_recorder_events(PlotEvent::Kind::PAGE_END).size(), 1u);
}

}  // namespace

namespace {

TEST_F(CursorRuns, AHundredAndFirstValleyIsDroppedWithOneListingLine) {
    SECTION_SERIES& s = section_series();
    s = SECTION_SERIES{};
    s.section_index = 2;
    for (std::size_t S = 1; S <= 2; ++S) {
        s.valley_count(S) = SECTION_SERIES::MAX_JUNCTIONS;
        for (std::size_t k = 1; k <= SECTION_SERIES::MAX_JUNCTIONS; ++k) {
            s.valley_phase_low(k, S) = 1;
            s.valley_phase_high(k, S) = static_cast<int>(k) + 1;
        }
    }
    std::vector<Valley> v;
    captured([&] { v = chain_valleys(); });
    EXPECT_EQ(v.size(), 100u);
    EXPECT_EQ(v.back().phase_high, 101);
    const std::vector<std::string> lines = kv::test::lines_of(results_);
    ASSERT_EQ(lines.size(), 1u) << results_;
    EXPECT_EQ(lines[0], " ***More than 100 valleys: the rest are not kept");
    s = SECTION_SERIES{};
}

}  // namespace

namespace {

TEST_F(CursorRuns, ASeriesIsLabelledInItsLastSectionOnly) {
    // Application 31 on Pb-Sn-Bi from 440 to 480 K by 20: the first two
    // sections run in batch mode, the last waits for the picks. L at the
    // middle of the Pb-Sn side searches the liquidus there (application 5
    // puts it at 510.450 K for x(Sn) 0.5; the search steps by 1 K), N names
    // its primary solid, FCC_A1, A writes the last block.
    pbsnbi_section(1);
    stored_range(440.0, 480.0);
    calculation_conditions().RANGE_TOLERANCE = 20.0;
    PUTNUM("APPLICATION_CODE", 31);
    PUTNUM("NUMBER_OF_STEPS", 10);
    PUTNUM("liq_solidus", 1);
    PUTCHR("Liq_Phs_Nos", "1");
    SET_PRINT_LEVEL(-3);  // not -2, the replot
    std::vector<std::string> texts;
    captured([&] { texts = picks("L 62 12\nN 30 20\nA 0 0\n", ITR14, true); });
    EXPECT_FALSE(is_true(command_state().BATCH_MODE));
    EXPECT_NEAR(PHASE_BOUNDARY_TEMPERATURE(1), 510.450, 1.0);
    int fcc_number = 0;
    for (int j = 1; j <= ACT_NO_OF_PHASES(); ++j)
        if (ACT_PHASE_NAME(j).trimmed() == "FCC_A1") fcc_number = j;
    ASSERT_FALSE(texts.empty());
    const std::string label = "|I" + std::to_string(fcc_number);
    EXPECT_EQ(texts.back(), label);
    // Three blocks, the label in the last, stored at the fractions of the
    // pick that placed it, (30, 20): top 8 / 86.6025, lower right
    // 1 - top - (112 - 30 - 50 top) / 100; below 0.1 in the exponent form.
    const std::vector<std::string> lines = kv::test::lines_of(kv::test::read_file("cur.tri"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Liquidus    "), 3);
    std::vector<std::size_t> blocks;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == "Liquidus    ") blocks.push_back(i);
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.size() > 28 && l.substr(28) == label + std::string(50 - label.size(), ' ');
    });
    ASSERT_NE(at, lines.end());
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_GT(static_cast<std::size_t>(at - lines.begin()), blocks[2]);
    EXPECT_EQ(at->substr(0, 28), " 0.13381       0.92376E-01  ");
    EXPECT_EQ(*(at - 1), " 1");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Valleys");
}

}  // namespace
