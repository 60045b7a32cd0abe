// The stored-diagram plotter: the point ordering and curve joining on small
// hand-made point sets (distances worked by hand with both ranges 1), the
// label placement, and whole pages drawn from hand-written ".con", ".tri"
// and ".iso" files in the layout the plotter reads.
#include "mapping/stored_results/stored_diagrams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/record_check.h"
#include "frame/file_units.h"
#include "frame/units_dates.h"
#include "mapping/applications/section_test_support.h"

namespace kv::test {
namespace {

TEST(StoredPointOrder, EqualKeysKeepTheirOrder) {
    struct Case {
        const char* name;
        std::vector<float> a, b, sorted_a, sorted_b;
    };
    // Keys a / 1 + 0.567 b / 1: 1, 0.567, 0.567 (the last two equal).
    const Case cases[] = {
        {"equal keys", {1.0f, 0.567f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.567f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}},
        {"equal keys swapped", {1.0f, 0.0f, 0.567f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.567f, 1.0f}, {1.0f, 0.0f, 0.0f}},
        {"all zero", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {"one point", {5.0f}, {7.0f}, {5.0f}, {7.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> a = c.a, b = c.b;
        KALVOR_PIKSR2(static_cast<std::int32_t>(a.size()), a.data(), b.data());
        EXPECT_EQ(a, c.sorted_a);
        EXPECT_EQ(b, c.sorted_b);
    }
}

// Points (x, y) joined on a triangle diagram with both ranges 1 and no grid (D = 0.05).
JoinedCurves joined(std::vector<std::array<float, 2>> xy) {
    std::vector<float> y, x;
    for (const auto& p : xy) {
        x.push_back(p[0]);
        y.push_back(p[1]);
    }
    KALVOR_PIKSR2(static_cast<std::int32_t>(x.size()), y.data(), x.data());
    JoinedCurves out;
    KALVOR_SMHSORT(0, 0, BoundaryListing{}, static_cast<std::int32_t>(x.size()), y.data(), x.data(), 1.0f, 1.0f, out);
    return out;
}

TEST(StoredCurveJoining, JoinDistance) {
    EXPECT_NEAR(stored_join_distance(11, 21), 2.0 * (0.01 + 0.0025), 1e-7);
    EXPECT_FLOAT_EQ(stored_join_distance(0, 0), 0.05f);
    EXPECT_FLOAT_EQ(stored_join_distance(1, 21), 0.05f);
}

TEST(StoredCurveJoining, CurvesAndOddPoints) {
    // A line of six points 0.1 apart (squared distance 0.01 < 0.05), and a
    // repeat of its last point 0.002 below it (squared 4e-6 < 1e-5, and
    // farther from the fifth point than the last is): the chain ends at the
    // last point of the sorted order and the repeat is an odd point.
    JoinedCurves c = joined({{0.0f, 0.5f}, {0.1f, 0.5f}, {0.2f, 0.5f}, {0.3f, 0.5f}, {0.4f, 0.5f}, {0.5f, 0.5f},
                             {0.5f, 0.498f}});
    ASSERT_EQ(c.CURVES[0].size(), 6u);
    EXPECT_TRUE(c.CURVES[1].empty());
    ASSERT_EQ(c.ODD.size(), 1u);
    EXPECT_FLOAT_EQ(c.ODD[0][0], 0.498f);
    EXPECT_FLOAT_EQ(c.CURVES[0].back()[1], 0.5f);

    // A U whose chain runs from its lower left along the base and up the
    // right arm; the left arm is a second chain whose first point lies
    // 0.02 from the first chain's first point: one curve of 9, ends apart.
    c = joined({{0.3f, 0.1f}, {0.3f, 0.2f}, {0.3f, 0.3f}, {0.4f, 0.0f}, {0.5f, 0.0f}, {0.6f, 0.0f}, {0.7f, 0.1f},
                {0.7f, 0.2f}, {0.7f, 0.3f}});
    ASSERT_EQ(c.CURVES[0].size(), 9u);
    EXPECT_TRUE(c.CURVES[1].empty());
    EXPECT_FALSE(c.odd_present());
    EXPECT_FLOAT_EQ(c.CURVES[0].front()[1], 0.3f);
    EXPECT_FLOAT_EQ(c.CURVES[0].front()[0], 0.3f);
    EXPECT_FLOAT_EQ(c.CURVES[0].back()[1], 0.7f);

    // A ring of 12 points of radius 0.2 (neighbours 0.0107 apart): closed.
    std::vector<std::array<float, 2>> ring;
    for (int k = 0; k < 12; ++k) {
        const double a = k * M_PI / 6.0;
        ring.push_back({static_cast<float>(0.5 + 0.2 * std::cos(a)), static_cast<float>(0.5 + 0.2 * std::sin(a))});
    }
    c = joined(ring);
    ASSERT_EQ(c.CURVES[0].size(), 13u);
    EXPECT_EQ(c.CURVES[0].front(), c.CURVES[0].back());

    // Six pairs far apart: five chains, three curves; the sixth pair and the
    // chains beyond three curves are odd points.
    std::vector<std::array<float, 2>> pairs;
    for (int k = 0; k < 6; ++k) {
        pairs.push_back({0.1f + 0.3f * k, 0.1f + 0.3f * k});
        pairs.push_back({0.11f + 0.3f * k, 0.1f + 0.3f * k});
    }
    c = joined(pairs);
    for (const auto& curve : c.CURVES) EXPECT_EQ(curve.size(), 2u);
    EXPECT_EQ(c.ODD.size(), 6u);

    // One point: curve 1 of one point.
    c = joined({{0.4f, 0.4f}});
    EXPECT_EQ(c.CURVES[0].size(), 1u);
    EXPECT_FALSE(c.odd_present());
}

TEST(StoredLabels, CollisionsOrderAndTexts) {
    LabelSets sets;
    EXPECT_EQ(KALVOR_CHKLAB(0.5f, 0.5f, sets, 1.0f, 1.0f), 0);
    sets.PRIMARY.push_back({0.5f, 0.5f});
    EXPECT_EQ(KALVOR_CHKLAB(0.53f, 0.5f, sets, 1.0f, 1.0f), 1);   // 0.0009
    EXPECT_EQ(KALVOR_CHKLAB(0.5f, 0.534f, sets, 1.0f, 1.0f), 0);  // 0.001156
    EXPECT_EQ(KALVOR_CHKLAB(0.53f, 0.5f, sets, 1.0f, 1.0f, 0.0005f), 0);
    EXPECT_EQ(contour_label_order(10), (std::vector<int>{6, 7, 8, 9, 10, 5, 4, 3, 2, 1}));
    EXPECT_EQ(contour_label_order(2), (std::vector<int>{2, 1}));
    EXPECT_EQ(contour_label_order(3), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(contour_label_text(1234.9), "|I1234");
    EXPECT_EQ(primary_label_text({12, 15, 20}), "|I12+15+20");
    EXPECT_EQ(constraint_amount_text(123.4), "|J123.4000");
    EXPECT_EQ(constraint_amount_text(-0.25), "|J-0.2500");
}

class StoredPages : public SectionTest {
protected:
    std::vector<MetafileRecord> records_;
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name) << text;
    }
    void plot(const std::string& name) {
        std::filesystem::remove(dir_ / "metafile.txt");
        KV_RECORD_TO_METAFILE("metafile.txt");
        unit_capture_begin(SCREEN);
        unit_capture_begin(CALCULATION_RESULTS_UNIT);
        int unit = 0;
        FILE_OPEN(unit, name, "SOR");
        ASSERT_GT(unit, 0);
        KALVOR_ISOPLT(unit);
        results_ = unit_capture_end(CALCULATION_RESULTS_UNIT);
        screen_ = unit_capture_end(SCREEN);
        KV_STOP_RECORD_TO_METAFILE();
        metafile_ = read_file(dir_ / "metafile.txt");
        records_ = metafile_records(text_lines(metafile_));
    }
    std::vector<MetafileRecord> labels(std::string_view prefix) const {
        std::vector<MetafileRecord> out;
        for (const MetafileRecord& r : records_)
            if (r.keyword == "LABEL" && r.text.substr(0, prefix.size()) == prefix) out.push_back(r);
        return out;
    }
    std::string text_of(std::string_view keyword) const {
        for (const MetafileRecord& r : records_)
            if (r.keyword == keyword) return r.text;
        return {};
    }
    double value_of(std::string_view keyword) const {
        for (const MetafileRecord& r : records_)
            if (r.keyword == keyword && !r.values.empty()) return r.values[0];
        return -1.0;
    }
    // A contour file of the ternary A-B-C: the head, BOUNDARIES and TAIL.
    static std::string contour_file(const std::string& kind, int units, const std::string& boundaries,
                                    const std::string& tail = "") {
        std::string f = " " + std::to_string(units) + "\n";
        if (units >= 2) f += " 11\n 21\n";
        f += "Liquidus contours A-B-C\n 3\n" + kind + "\nTriangle\n 101325.0\n 1000.0 1020.0 10.0\n";
        for (const char* corner : {"A", "B", "C"}) {
            f += std::string(corner) + "\n";
            for (const char* c : {"A", "B", "C"}) f += std::string(c) + "\n " + (c == corner ? "1.0" : "0.0") + "\n";
        }
        f += " 0.12 1.1 1010.0 1100.0\nActive phases\n 2\n    1  LIQUID\n    2  FCC_A1\n12:00:00\n01-JAN-2026\n"
             "data.mpi\nrun.log\n";
        return f + boundaries + tail;
    }
};

TEST_F(StoredPages, AContourFileWithoutBoundariesIsACompletePage) {
    write("def.con", contour_file("Liqcont", 3, " 0\n"));
    plot("def.con");
    EXPECT_EQ(diagram_pages(metafile_), 1);
    EXPECT_TRUE(has(results_, " Liquidus Contours\n\n Number of phase boundaries 0\n")) << results_;
    EXPECT_EQ(device_state().TRIANGLE_MASS_UNITS, 1);
    EXPECT_EQ(screen_.find("Error"), std::string::npos);
}

TEST_F(StoredPages, BoundariesLabelsAndListing) {
    // One boundary of level 1 (1010 K) with three points on a line, primary
    // phase 2; an area label.
    const std::string boundary = " 1\n 1 2\n 1001\n 1001 1002\n 1\n 2\n 3\n 0.4 1030.0\n 0.5 1030.0\n 0.6 1030.0\n";
    const std::string area = " 1\n" + write_record("(G12.5,2X,G12.5,2X,A50)", {0.62f, 1040.0f, padded_text("|ILIQUID", 50)}) + "\n";
    write("def.con", contour_file("Liqcont", 0, boundary, area));
    plot("def.con");
    EXPECT_TRUE(has(results_, " Phases one side of boundary\n " + padded_text("LIQUID", 80)));
    EXPECT_TRUE(has(results_, " Temperature = 1010.0"));
    // The triangle fractions of (0.5, 1030): u = 0.38, v = 18 / 173.20508.
    const double v = 18.0 / 173.20508;
    EXPECT_TRUE(has(results_, write_record("(3F10.6)", {float(1.0 - 0.38 - v), float(2.0 * v), float(0.38 - v)})));
    EXPECT_TRUE(labels("|I1010").empty());  // interactive: no contour label
    ASSERT_EQ(labels("|I2").size(), 2u);    // both ends of the curve
    const std::vector<MetafileRecord> area_labels = labels("|ILIQUID");
    ASSERT_EQ(area_labels.size(), 1u);
    EXPECT_NEAR(area_labels[0].values[2], 0.3, 1e-6);
    command_state().BATCH_MODE = KV_TRUE;
    plot("def.con");
    ASSERT_EQ(labels("|I1010").size(), 1u);
    EXPECT_NEAR(labels("|I1010")[0].values[0], 0.5, 1e-6);  // point G/2 + 1 of 3
}

TEST_F(StoredPages, RefusedAndCutFiles) {
    // A file of the isothermal-section mapper's own layout.
    write("def.tri", "Mole units\nIsotherm\n");
    plot("def.tri");
    EXPECT_TRUE(has(screen_, "def.tri is not a stored diagram of this layout")) << screen_;
    EXPECT_EQ(diagram_pages(metafile_), 0);
    // Cut inside the phase records; a side count above 56.
    std::string cut = contour_file("Liqcont", 0, "");
    cut = cut.substr(0, cut.find("    2  FCC_A1"));
    write("cut.con", cut);
    plot("cut.con");
    EXPECT_TRUE(has(screen_, "a phase record is missing or out of range")) << screen_;
    EXPECT_EQ(diagram_pages(metafile_), 0);
    write("wide.con", contour_file("Liqcont", 0, " 1\n 57 1\n"));
    plot("wide.con");
    EXPECT_TRUE(has(screen_, "the side counts of a boundary is missing or out of range")) << screen_;
    EXPECT_EQ(diagram_pages(metafile_), 1);
}

// Values no drawing can use refuse the file at their record, before any
// label is made of them: a series start of 1e300 (every label read
// -9223372036854775808), a point that is NaN, a level beyond the integers.
TEST_F(StoredPages, ValuesBeyondTheDiagramRefuseTheFileAtTheirRecord) {
    EXPECT_EQ(contour_label_text(1e300), "|I");
    EXPECT_EQ(contour_label_text(-1234.9), "|I-1234");
    command_state().BATCH_MODE = KV_TRUE;
    const std::string boundary = " 1\n 1 2\n 1001\n 1001 1002\n 1\n 2\n 3\n 0.4 1030.0\n 0.5 1030.0\n 0.6 1030.0\n";
    std::string start = contour_file("Liqcont", 0, boundary);
    start.replace(start.find(" 1000.0 1020.0 10.0"), 19, " 1e300 1020.0 10.0");
    std::string point = contour_file("Liqcont", 0, boundary);
    point.replace(point.find(" 0.5 1030.0"), 11, " NaN 1030.0");
    std::string step = contour_file("Liqcont", 0, boundary);
    step.replace(step.find(" 1000.0 1020.0 10.0"), 19, " 1000.0 1020.0 1e29");
    struct Case { const std::string& text; const char* refused; };
    for (const Case& c : {Case{start, "start.con is refused at record 7: the contour levels"},
                          Case{point, "start.con is refused at record 46: a boundary point"},
                          Case{step, "start.con is refused at record 47: the contour value of a boundary"}}) {
        SCOPED_TRACE(c.refused);
        write("start.con", c.text);
        const int refused = refused_file_count();
        plot("start.con");
        EXPECT_TRUE(has(screen_, c.refused)) << screen_;
        EXPECT_EQ(refused_file_count(), refused + 1);
        EXPECT_EQ(metafile_.find("-9223372036854775808"), std::string::npos);
        EXPECT_EQ(metafile_.find("NaN"), std::string::npos);
        EXPECT_TRUE(labels("|I1010").empty());
    }
}

TEST_F(StoredPages, PrimaryLabelsOfShortAndClosedCurves) {
    KV_RECORD_TO_METAFILE("metafile.txt");
    PAPER();
    LabelSets sets;
    // Two points: one label, at point 1, even with point 1 crowded.
    sets.CONTOUR.push_back({0.4f, 1030.0f});
    place_primary_labels({{0.4f, 1030.0f}, {0.5f, 1030.0f}}, "|I2", sets, 1.0f, 100.0f);
    ASSERT_EQ(sets.PRIMARY.size(), 1u);
    EXPECT_EQ(sets.PRIMARY[0], (std::array<float, 2>{0.4f, 1030.0f}));
    // A closed curve (last point = first): one label.
    sets = LabelSets{};
    place_primary_labels({{0.4f, 1030.0f}, {0.5f, 1030.0f}, {0.5f, 1040.0f}, {0.4f, 1030.0f}}, "|I2", sets, 1.0f,
                         100.0f);
    EXPECT_EQ(sets.PRIMARY.size(), 1u);
    // An open curve of 4: the second label at the far end.
    sets = LabelSets{};
    place_primary_labels({{0.1f, 1030.0f}, {0.3f, 1030.0f}, {0.5f, 1030.0f}, {0.7f, 1030.0f}}, "|I2", sets, 1.0f,
                         100.0f);
    ASSERT_EQ(sets.PRIMARY.size(), 2u);
    EXPECT_FLOAT_EQ(sets.PRIMARY[1][0], 0.7f);
    // A contour label of 10 points with points 6 to 10 crowded: point 5.
    sets = LabelSets{};
    std::vector<std::array<float, 2>> line;
    for (int k = 1; k <= 10; ++k) line.push_back({0.1f * static_cast<float>(k), 1030.0f});
    for (int k = 6; k <= 10; ++k) sets.PRIMARY.push_back(line[static_cast<std::size_t>(k - 1)]);
    place_contour_label(line, "|I1010", sets, 1.0f, 100.0f);
    ASSERT_EQ(sets.CONTOUR.size(), 1u);
    EXPECT_FLOAT_EQ(sets.CONTOUR[0][0], 0.5f);
    KV_STOP_RECORD_TO_METAFILE();
}

TEST_F(StoredPages, IsothermAreaLabelsAreLarger) {
    std::string f = " 0\nIsothermal section\n 3\nIsotherm\nTriangle\n 101325.0\n 1000.0\n";
    for (const char* corner : {"A", "B", "C"}) {
        f += std::string(corner) + "\n";
        for (const char* c : {"A", "B", "C"}) f += std::string(c) + "\n " + (c == corner ? "1.0" : "0.0") + "\n";
    }
    f += " 0.12 1.1 1010.0 1100.0\nActive phases\n 1\n    1  LIQUID\n12:00:00\n01-JAN-2026\nd\nl\n 0\n 1\n" +
         write_record("(G12.5,2X,G12.5,2X,A50)", {0.62f, 1040.0f, padded_text("|ILIQUID", 50)}) + "\n";
    write("def.tri", f);
    plot("def.tri");
    ASSERT_EQ(labels("|ILIQUID").size(), 1u);
    EXPECT_NEAR(labels("|ILIQUID")[0].values[2], 0.42, 1e-6);
}

// An isopleth of Pb-Sn over temperature: x from 1 Pb to 1 Sn (masses with
// UNITS 1), or with equal growth of both components.
std::string isopleth(int units, const char* start_sn, const char* end_pb) {
    return " " + std::to_string(units) + "\nPb-Sn isopleth\n 2\nComposition\nTemperature\n 101325.0\nPB\nPB\n 1.0\nSN\n " +
           start_sn + "\nSN\nPB\n " + end_pb + "\nSN\n 123.4\n 0.0 1.0 1000.0 1100.0\nActive phases\n 1\n    1  LIQUID\n"
           "12:00:00\n01-JAN-2026\ndata.mpi\nrun.log\n 0\n";
}

TEST_F(StoredPages, IsoplethAxesAndConstraints) {
    write("def.iso", isopleth(1, "0.0", "1.0"));
    unit_settings().TEMPERATURE_UNIT = 4;
    plot("def.iso");
    EXPECT_EQ(diagram_pages(metafile_), 1);
    EXPECT_EQ(text_of("XANNOT"), "Mass of SN / kg");
    EXPECT_EQ(text_of("YANNOT"), "Temperature / F");
    EXPECT_NEAR(value_of("YMIN"), 1000.0 * 1.8 - 459.67, 1e-3);
    EXPECT_NEAR(value_of("YMAX"), 1100.0 * 1.8 - 459.67, 1e-3);
    EXPECT_EQ(labels("|J123.4000").size(), 1u);
    EXPECT_EQ(labels("|IResults def.iso").size(), 1u);
    EXPECT_EQ(labels(" P/Pa or V/m3").size(), 1u);
    EXPECT_TRUE(labels("|ITemperature").empty());
    unit_settings().TEMPERATURE_UNIT = 3;
    // Equal growth (Pb 1 -> 1, Sn 0 -> 123.4 against Pb 1 -> 124.4 is not
    // equal; take Pb 1 -> 124.4): the lower-numbered PB names the axis.
    write("def.iso", isopleth(0, "0.0", "124.4"));
    plot("def.iso");
    EXPECT_EQ(text_of("XANNOT"), "Amount of PB / mol");
    EXPECT_EQ(text_of("YANNOT"), "Temperature / R");
    EXPECT_NEAR(value_of("YMIN"), 1800.0, 1e-3);
    EXPECT_NEAR(value_of("YMAX"), 1980.0, 1e-3);
    unit_settings().TEMPERATURE_UNIT = 1;
    // Over pressure: the temperature text in the box, no pressure line.
    write("def.prx", " 0\nPb-Sn at 500 K\n 2\nComposition\nPressure\n 500.0\nPB\nPB\n 1.0\nSN\n 0.0\nSN\nPB\n 0.0\n"
                     "SN\n 1.0\n 0.0 1.0 1000.0 100000.0\nActive phases\n 1\n    1  LIQUID\n12:00:00\n01-JAN-2026\nd\nl\n 0\n");
    plot("def.prx");
    EXPECT_EQ(text_of("YANNOT"), "Pressure / Pa");
    EXPECT_EQ(labels("|ITemperature 500.0 K").size(), 1u);
    EXPECT_TRUE(labels(" P/Pa or V/m3").empty());
    EXPECT_EQ(labels("|IResults def.prx").size(), 1u);
}

}  // namespace
}  // namespace kv::test
