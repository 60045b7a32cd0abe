// Triangular diagram pages: frames and titles, stamp lines and the box of
// the corner compositions, checked on the metafile records they write.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/file_units.h"
#include "interface/system_state.h"
#include "mapping/diagram_test_support.h"
#include "mapping/triangle_pages/triangle_pages.h"
#include "modules/calculation/module_state.h"
#include "platform/clock.h"
#include "plot/device_state.h"
#include "plot/plot_test_support.h"

using namespace kv;
using kv::test::labels_with_text;
using kv::test::MetafileRecord;

namespace {

// Draws triangular diagram pages into a metafile, reads the records back and checks texts,
// positions, pen moves and the graphics state left behind. A test calls a page routine, then
// records(), which hands over what was drawn and starts an empty metafile for the next call. The
// fixture pins the clock and the log file name because both are printed in the stamp lines. A
// derived fixture adds the global system definition and the corner amounts that the composition
// box reads. The amount formatter is tested on its own, without a page.
const std::array<std::string_view, 3> OXIDES = {"Al2O3", "CaO", "SiO2"};

// The clock, the data file name and the log file name are process-wide state, so what SetUp
// changes here TearDown puts back; otherwise the stamp texts of later tests would depend on the
// order of running.
class TrianglePages : public kv::test::PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        // The clock is handed over by address, which is why NOW is a static constant that outlives
        // the fixture object. TearDown passes nullptr to end the override.
        fix_local_time_for_tests(&NOW);
        saved_data_file_ = module_state().SECOND_FILE_NAME;
        file_name_tables().LOG_FILE_NAME = "kv12.log";
        start_metafile();
    }
    void TearDown() override {
        fix_local_time_for_tests(nullptr);
        module_state().SECOND_FILE_NAME = saved_data_file_;
        file_name_tables().LOG_FILE_NAME = "";
        PlotTest::TearDown();
    }

    // Reading empties the store: a second call returns only what was drawn after the first. A test
    // that checks several things on one page must therefore keep the returned vector.
    std::vector<MetafileRecord> records() {
        const std::vector<MetafileRecord> r = kv::test::metafile_records(metafile_lines());
        // A fresh file: an existing one is only cut at the first record written.
        std::filesystem::remove(dir / "metafile.txt");
        start_metafile();
        return r;
    }
    /// The one LABEL of TEXT in R stands at (X, Y).
    static void expect_label(const std::vector<MetafileRecord>& r, std::string_view text, double x, double y) {
        // The text must occur exactly once on the whole page, so a label drawn twice fails even
        // when both stand in the right place. The ASSERT also guards found[0], but it leaves only
        // this helper and the calling test goes on.
        const std::vector<MetafileRecord> found = labels_with_text(r, text);
        ASSERT_EQ(found.size(), 1u) << text;
        EXPECT_NEAR(found[0].values.at(0), x, 1e-4) << text;
        EXPECT_NEAR(found[0].values.at(1), y, 1e-4) << text;
    }
    /// The texts of the LABEL records at (X, Y).
    static std::vector<std::string> texts_at(const std::vector<MetafileRecord>& r, double x, double y) {
        // Unlike expect_label this accepts no label or several, so it serves to show that a place
        // is empty or holds exactly the given texts. The keyword is tested first, so that the
        // coordinates of records of other kinds are not looked up.
        std::vector<std::string> t;
        for (const MetafileRecord& m : r)
            if (m.keyword == "LABEL" && std::abs(m.values.at(0) - x) < 1e-4 && std::abs(m.values.at(1) - y) < 1e-4)
                t.push_back(m.text);
        return t;
    }

    static constexpr LocalDateTime NOW{2027, 3, 5, 9, 5, 7};
    FText<260> saved_data_file_;
};

TEST_F(TrianglePages, LiquidusSurfaceFrameWithSubscriptedCornerNames) {
    // The numbers are low, high, step and pressure, while the printed range puts the step in the
    // middle: 1000, 1500, 50 gives 1000(50)1500K.
    KALVOR_DRTRIN2("Liqsect", OXIDES, 1000.0f, 1500.0f, 50.0f, 0.0f);
    const std::vector<MetafileRecord> r = records();
    expect_label(r, "Liquidus Surface - Triangular Section", 85.0, 96.0);
    // Each digit of a formula is wrapped in |7 and |8, so Al2O3 becomes Al|72|8O|73|8; the hyphens
    // between the components are added by the page.
    expect_label(r, "Al|72|8O|73|8-CaO-SiO|72|8", 100.0, 91.0);
    expect_label(r, "1000(50)1500K", 100.0, 86.0);
    expect_label(r, "0 Pa", 100.0, 81.0);
    // The corner labels carry the same subscripts.
    expect_label(r, "|JAl|72|8O|73|8", 12.0, 8.5);
    expect_label(r, "SiO|72|8", 112.0, 8.5);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back().keyword, "CLIPON");
    const MOD_GRAPHICS& g = mod_graphics();
    // The frame leaves its own space and map selected, with upper limits 130 by 100, so a caller
    // can go on drawing in the coordinates of the triangle.
    EXPECT_FLOAT_EQ(g.XS1, 1.2f);
    EXPECT_FLOAT_EQ(g.YS1, 0.93f);
    EXPECT_FLOAT_EQ(g.XMAX, 130.0f);
    EXPECT_FLOAT_EQ(g.YMAX, 100.0f);
    EXPECT_EQ(g.CLIP_MODE, 0);
}

TEST_F(TrianglePages, KindTitlesGoByTheFirstSevenCharacters) {
    struct Case {
        const char* kind;
        const char* title;  // nullptr: none
    };
    // Liqsectmisc passes because only Liqsect is compared, and 2ndLiqsect is recognised by
    // 2ndLiqs. The last three fail on the case of the first letter, on the seventh character and
    // on being too short.
    const Case cases[] = {{"Liqsectmisc", "Liquidus Surface - Triangular Section"},
                          {"2ndLiqsect", "Secondary Solidification Surface - Triangular Section"},
                          {"Phscont", "Phase Boundary Contours - Triangular Section"},
                          {"Solsect", "Solidus Surface - Triangular Section"},
                          {"liqsect", nullptr},
                          {"Solsec2", nullptr},
                          {"Liqs", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        KALVOR_DRTRIN2(c.kind, OXIDES, 1000.0f, 1500.0f, 50.0f, 101325.0f);
        // Taken inside the loop so that each kind is checked on its own page; the pressure label
        // would otherwise be found more than once from the second case on.
        const std::vector<MetafileRecord> r = records();
        if (c.title) {
            EXPECT_EQ(texts_at(r, 85.0, 96.0), std::vector<std::string>{c.title});
        } else {
            // An unknown kind loses only its title: the page is still drawn, as the pressure label
            // checked below shows.
            EXPECT_TRUE(texts_at(r, 85.0, 96.0).empty());
        }
        expect_label(r, "1.01325E5 Pa", 100.0, 81.0);  // SGURTC's exponent form from 10000 up
    }
}

TEST_F(TrianglePages, IsothermalFramesWriteTheTemperatureTwoWays) {
    // The float nearest to 1273.15 is about 1273.15002, so the expected text also shows that the
    // number is rounded to the digits a float can hold.
    KALVOR_DRTRIN3("Isotherm", OXIDES, 1273.15f, 1.0e5f);
    std::vector<MetafileRecord> r = records();
    expect_label(r, " Phase Boundaries - Triangular Section", 85.0, 96.0);
    expect_label(r, "1273.15K", 100.0, 86.0);
    expect_label(r, "1E5 Pa", 100.0, 81.0);

    KALVOR_DRTRIN3("Isothermal", OXIDES, 1273.15f, 1.0e5f);  // matched on its first 8
    EXPECT_EQ(texts_at(records(), 85.0, 96.0), std::vector<std::string>{" Phase Boundaries - Triangular Section"});
    // Seven characters are one short of Isotherm, so the title is left out.
    KALVOR_DRTRIN3("Isother", OXIDES, 1273.15f, 1.0e5f);
    EXPECT_TRUE(texts_at(records(), 85.0, 96.0).empty());

    // DRTRIN takes no kind and so writes no title, and it puts a blank before the K where
    // KALVOR_DRTRIN3 has none.
    DRTRIN(OXIDES, 1273.15f, 1.0e5f);
    r = records();
    expect_label(r, "1273.15 K", 100.0, 86.0);
    EXPECT_TRUE(texts_at(r, 85.0, 96.0).empty());
    EXPECT_EQ(mod_graphics().CLIP_MODE, 0);
}

TEST_F(TrianglePages, ContourFramesShowTheRangeAsGiven) {
    // Here the temperature takes the place at x = 100 and the pressure moves to x = 120 on the
    // same line. KALVOR_DRTRIN5 has no single temperature, so its pressure stands at x = 100 and x
    // = 120 stays empty.
    KALVOR_DRTRIN6(OXIDES, 0.0f, 1.0f, 0.5f, 1.0e5f, 600.0f);
    std::vector<MetafileRecord> r = records();
    expect_label(r, "Al|72|8O|73|8-CaO-SiO|72|8", 100.0, 91.0);
    expect_label(r, "0(0.5)1", 100.0, 86.0);
    expect_label(r, "600 K", 100.0, 81.0);
    expect_label(r, "1E5 Pa", 120.0, 81.0);
    EXPECT_EQ(mod_graphics().CLIP_MODE, 0);
    EXPECT_FLOAT_EQ(mod_graphics().XMAX, 130.0f);
    KALVOR_DRTRIN6(OXIDES, 1.0f, 0.0f, 0.5f, 1.0e5f, 600.0f);  // the order given
    expect_label(records(), "1(0.5)0", 100.0, 86.0);
    KALVOR_DRTRIN5(OXIDES, 800.0f, 1200.0f, 50.0f, 1.0e5f);
    r = records();
    expect_label(r, "800(50)1200 K", 100.0, 86.0);
    expect_label(r, "1E5 Pa", 100.0, 81.0);
    EXPECT_TRUE(texts_at(r, 120.0, 81.0).empty());
    // A range text beyond 20 characters is cut there.
    KALVOR_DRTRIN5(OXIDES, 1234.567f, 2345.678f, 12.34567f, 1.0e5f);
    // The full text would begin 1234.567(12.34567)2345.678; the first number, the bracketed step
    // and the digits 23 make 8 + 10 + 2 = 20 characters, so the unit is lost as well.
    expect_label(records(), "1234.567(12.34567)23", 100.0, 86.0);
}

TEST_F(TrianglePages, StampLinesOfCalculatedAndReplottedDiagrams) {
    // The file has to exist for the Data line to show its full path; a missing one is printed by
    // its bare name followed by "does not exist".
    kv::test::write_file(dir / "abc.mpi", "system\n");
    module_state().SECOND_FILE_NAME = "abc.mpi";
    const std::string full = (std::filesystem::current_path() / "abc.mpi").string();

    // With KV_FALSE the time and date passed in are ignored and the clock is printed as the time
    // of calculation.
    KALVOR_TIMDATAPP(KV_FALSE, "x.liq", "10:00:00", "01-JAN-2027");
    std::vector<MetafileRecord> r = records();
    expect_label(r, "Calculated 09:05:07 05-MAR-2027", 12.0, 91.0);
    expect_label(r, "Data " + full, 12.0, 89.0);
    expect_label(r, "Results x.liq", 12.0, 87.0);
    expect_label(r, "Log kv12.log", 12.0, 85.0);
    EXPECT_FLOAT_EQ(mod_graphics().CTRSIZ_FACTOR, 0.25f);
    EXPECT_EQ(mod_graphics().CLIP_MODE, 0);

    // With KV_TRUE the passed time becomes the Calculated line and the clock the Replotted line,
    // which takes the place of the Data line at y = 89.
    KALVOR_TIMDATAPP(KV_TRUE, "x.liq", "10:00:00", "01-JAN-2027");
    r = records();
    expect_label(r, "Calculated 10:00:00 01-JAN-2027", 12.0, 91.0);
    expect_label(r, "Replotted 09:05:07 05-MAR-2027", 12.0, 89.0);
    expect_label(r, "Results x.liq", 12.0, 87.0);
    expect_label(r, "Log kv12.log", 12.0, 85.0);
    EXPECT_TRUE(labels_with_text(r, "Data " + full).empty());

    // Five lines are needed here, so the stamp begins one step higher, at 93 instead of 91. The
    // data file name is printed as given, with no remark that it is missing.
    KALVOR_TIMDATREPLOT("10:00:00", "01-JAN-2027", "stored.mpi", "", 2.0f, "y.con");
    r = records();
    expect_label(r, "Calculated 10:00:00 01-JAN-2027", 12.0, 93.0);
    expect_label(r, "Replotted 09:05:07 05-MAR-2027", 12.0, 91.0);
    expect_label(r, "Data stored.mpi", 12.0, 89.0);
    expect_label(r, "Results y.con", 12.0, 87.0);
    expect_label(r, "Log kv12.log", 12.0, 85.0);
}

TEST_F(TrianglePages, CalculatedStampsComeBackForTheResultFile) {
    module_state().SECOND_FILE_NAME = "abc.mpi";  // not there
    std::array<FText<260>, 3> stamps;
    FText<11> date;
    FText<8> time;
    KALVOR_TIMDATCALC(stamps, 2.0f, "sec.tri", date, time);
    const std::vector<MetafileRecord> r = records();
    expect_label(r, "Calculated 09:05:07 05-MAR-2027", 12.0, 91.0);
    expect_label(r, "Data abc.mpi does not exist", 12.0, 89.0);
    expect_label(r, "Results sec.tri", 12.0, 87.0);
    expect_label(r, "Log kv12.log", 12.0, 85.0);
    // The date and the time fill their 11 and 8 characters exactly, so they compare without
    // trimming; the longer stamps are padded and need it.
    EXPECT_EQ(date.view(), "05-MAR-2027");
    EXPECT_EQ(time.view(), "09:05:07");
    EXPECT_EQ(stamps[0].trimmed(), "Calculated 09:05:07 05-MAR-2027");
    // The returned texts are worded differently from the drawn ones, and the results file name is
    // drawn but not returned.
    EXPECT_EQ(stamps[1].trimmed(), "from TERNARY input data file abc.mpi does not exist");
    EXPECT_EQ(stamps[2].trimmed(), "Log file kv12.log");
}

// Adds a system of three components to the page fixture. The box draws a component's row only if
// its class in the global definition is not 0, so the classes are set before drawing and the
// definition is reset afterwards.
class CompositionBox : public TrianglePages {
protected:
    void SetUp() override {
        TrianglePages::SetUp();
        SYSTEM_DEFINITION& sd = system_definition();
        sd.NUMBER_OF_COMPONENTS = 3;
        for (int c = 1; c <= 3; ++c) sd.COMPONENT_CLASS(static_cast<std::size_t>(c)) = 1;
        names(1) = "Al2O3";
        names(2) = "CaO";
        names(3) = "SiO2";
        // Written as the box shows it, a row per component and a column per corner, whereas
        // amounts takes the corner first: amounts(2, 1) is -0.25, the Al2O3 amount of the second
        // corner.
        const float a[3][3] = {{0.0f, -0.25f, 12.5f}, {1.0f, 2.0f, 3.0f}, {1234.5f, 0.5f, 0.0f}};
        for (std::size_t c = 1; c <= 3; ++c)
            for (std::size_t k = 1; k <= 3; ++k) amounts(k, c) = a[c - 1][k - 1];
    }
    void TearDown() override {
        reset_system_definition();
        TrianglePages::TearDown();
    }
    void draw(int unit_flag) { KALVOR_COMPBOX(3, unit_flag, {"LEFT", "TOP", "RIGHT"}, names, amounts); }

    TriangleComponentNames names;
    TriangleCornerAmounts amounts;
};

TEST_F(CompositionBox, OutlineCaptionColumnsAndRows) {
    draw(1);
    const std::vector<MetafileRecord> r = records();
    // The outline from (0, 66 - 2 N) up to 79, and the rule under the caption.
    std::vector<std::vector<double>> pen;
    // Pen moves and lines are collected together in drawing order, so the comparison fixes the
    // path as well as the corners. With N = 3 the bottom lies at 66 - 6 = 60.
    for (const MetafileRecord& m : r)
        if (m.keyword == "POSITN" || m.keyword == "JOIN") pen.push_back(m.values);
    const std::vector<std::vector<double>> want = {{0, 60}, {0, 79}, {10, 79}, {10, 60}, {0, 60}, {0, 75.5}, {10, 75.5}};
    EXPECT_EQ(pen, want);
    expect_label(r, "|IDEFINED COMPOSITIONS /kg", 5.0, 76.6);
    expect_label(r, "Column 1 =", 0.4, 73.0);
    expect_label(r, "Column 3 =", 0.4, 69.0);
    expect_label(r, "TOP", 3.3, 71.0);
    expect_label(r, "Al2O3", 0.4, 66.5);
    expect_label(r, "CaO", 0.4, 64.5);
    expect_label(r, "SiO2", 0.4, 62.5);
    EXPECT_EQ(texts_at(r, 5.0, 66.5), std::vector<std::string>{"|J0.0000"});
    EXPECT_EQ(texts_at(r, 7.35, 66.5), std::vector<std::string>{"|J-0.2500"});
    EXPECT_EQ(texts_at(r, 9.7, 66.5), std::vector<std::string>{"|J12.5000"});
    EXPECT_EQ(texts_at(r, 5.0, 62.5), std::vector<std::string>{"|J1234.5000"});
    // The box leaves its own space selected, 10 units wide, so a caller must set PSPACE and MAP
    // again before drawing on the triangle.
    const MOD_GRAPHICS& g = mod_graphics();
    EXPECT_FLOAT_EQ(g.XS0, 0.97f);
    EXPECT_FLOAT_EQ(g.YS1, 0.9f);
    EXPECT_FLOAT_EQ(g.XMAX, 10.0f);
    EXPECT_FLOAT_EQ(g.CTRSIZ_FACTOR, 0.36f);

    // Only flag 1 gives kg; 0 and 2 both give moles.
    for (const int flag : {0, 2}) {
        draw(flag);
        EXPECT_EQ(texts_at(records(), 5.0, 76.6), std::vector<std::string>{"|IDEFINED COMPOSITIONS /moles"});
    }
}

TEST_F(CompositionBox, AnAbsentComponentLeavesItsRowEmpty) {
    // The rows below do not move up: SiO2 keeps its place at 62.5 and a gap is left at 64.5.
    system_definition().COMPONENT_CLASS(2) = 0;
    draw(0);
    const std::vector<MetafileRecord> r = records();
    for (const double x : {0.4, 5.0, 7.35, 9.7}) EXPECT_TRUE(texts_at(r, x, 64.5).empty()) << x;
    expect_label(r, "SiO2", 0.4, 62.5);
    EXPECT_EQ(texts_at(r, 5.0, 62.5), std::vector<std::string>{"|J1234.5000"});
}

TEST_F(CompositionBox, TheEnthalpyBoxListsTheCornerEnthalpies) {
    // Each corner takes two lines here, its name and its enthalpy, so the component rows start at
    // 60.5 instead of 66.5. The enthalpies use the general number form, in which 20000.5 becomes
    // 2.00005E4.
    KALVOR_COMPBOX_ENTH(3, 0, {"LEFT", "TOP", "RIGHT"}, names, amounts, -5000.0, 0.0, 20000.5);
    const std::vector<MetafileRecord> r = records();
    // The outline from 58 - 2 N = 52 up to 79.
    std::vector<std::vector<double>> pen;
    for (const MetafileRecord& m : r)
        if (m.keyword == "POSITN" || m.keyword == "JOIN") pen.push_back(m.values);
    const std::vector<std::vector<double>> want = {{0, 52}, {0, 79}, {10, 79}, {10, 52}, {0, 52}, {0, 75.5}, {10, 75.5}};
    EXPECT_EQ(pen, want);
    expect_label(r, "|IDEFINED COMPOSITIONS /moles", 5.0, 76.6);
    const struct {
        const char* label;
        double y;
        const char* value;
    } lines[] = {{"Column 1  =", 73, "LEFT"},  {"Enthalpy 1 =", 71, "-5000"}, {"Column 2  =", 69, "TOP"},
                 {"Enthalpy 2 =", 67, "0"},    {"Column 3  =", 65, "RIGHT"},  {"Enthalpy 3 =", 63, "2.00005E4"}};
    for (const auto& l : lines) {
        expect_label(r, l.label, 0.4, l.y);
        EXPECT_EQ(texts_at(r, 3.7, l.y), std::vector<std::string>{l.value}) << l.label;
    }
    expect_label(r, "Al2O3", 0.4, 60.5);
    expect_label(r, "CaO", 0.4, 58.5);
    expect_label(r, "SiO2", 0.4, 56.5);
    EXPECT_EQ(texts_at(r, 9.7, 60.5), std::vector<std::string>{"|J12.5000"});
}

TEST(CompositionBoxAmounts, FourDecimalsInTheWidthTheRoundedValueNeeds) {
    struct Case {
        float value;
        const char* text;
    };
    // The width follows from the rounded value, so 9.99996 gains a digit. Beyond 15 characters
    // decimals are given up: 1.0e10 has 11 digits and a point, leaving 3, and a minus sign leaves
    // 2. When even the whole part does not fit, the exponent form is used.
    const Case cases[] = {{0.0f, "0.0000"},
                          {0.25f, "0.2500"},
                          {-0.25f, "-0.2500"},
                          {12.5f, "12.5000"},
                          {1234.5f, "1234.5000"},
                          {9.99996f, "10.0000"},  // one more digit once rounded
                          {-9.99996f, "-10.0000"},
                          {1.0e10f, "10000000000.000"},  // 15 characters at most
                          {-1.0e10f, "-10000000000.00"},
                          {3.0e38f, "3.000000E+38"}};
    for (const Case& c : cases) EXPECT_EQ(composition_box_amount(c.value), c.text) << c.value;
}

}  // namespace
