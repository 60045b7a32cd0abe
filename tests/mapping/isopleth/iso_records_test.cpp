// The records of the isopleth and triangular-section result files: the
// lines written (by hand from the record layout), the reader's shapes
// against them, its refusals, the rule of the next section, and the
// isopleth file of a finished mapping on the Pb-Sn system.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "interface/results_file.h"
#include "mapping/isopleth/iso_records.h"
#include "mapping/isopleth/isopleth_test_support.h"
#include "modules/calculation/module_state.h"

namespace kv::test {
namespace {

using Lines = std::vector<std::string>;

// Blanks at the end of a record count in the comparisons, so the expected lines spell out the
// padding of fixed-width fields with this.
std::string blanks(std::size_t n) { return std::string(n, ' '); }

// Gives each test its own empty directory and points the results file name into it. The tests fill
// the mapping state through m, let the writer put it in a file, and compare that file as text or
// through the reader.
class ResultRecords : public IsoplethTest {
protected:
    // Bound when the fixture is constructed, before SetUp runs, so the tests rely on
    // isopleth_mapping() handing out the same object for the whole test.
    ISOPLETH_MAPPING& m = isopleth_mapping();
    std::filesystem::path dir_;

    void SetUp() override {
        IsoplethTest::SetUp();
        // The process id keeps test processes running side by side apart. Tests of one process use
        // the same path one after the other, which works because TearDown removes the directory.
        dir_ = std::filesystem::temp_directory_path() / ("kv_iso_records_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        // Only this name is set; the isopleth writer derives its own from it, so run.mpr here
        // leads to run.iso in the same directory.
        calculation_conditions().RESULTS_FILE_NAME = (dir_ / "run.mpr").string();
    }
    void TearDown() override {
        // Cleared before the directory goes, so that the name does not point into a removed
        // directory afterwards.
        calculation_conditions().RESULTS_FILE_NAME = "";
        std::filesystem::remove_all(dir_);
        IsoplethTest::TearDown();
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }

    // A file that does not exist gives an empty list, not an error, so callers that index the
    // result check its size first or compare it whole.
    static Lines lines_of(const std::string& file) {
        Lines out;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    /// The lines that WRITE puts on a fresh unit of the file NAME.
    template <class F>
    Lines written(const char* name, F write) {
        int unit = 0;
        FILE_OPEN(unit, path(name), "SU");
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile
        // in a function that returns Lines.
        EXPECT_EQ(command_state().ERROR_CODE, 0);
        ResultFileWriter w(unit);
        write(w);
        EXPECT_EQ(w.failed(), 0);
        // Closed before the file is read back, since lines_of opens it a second time and could
        // miss records still held in a buffer.
        FILE_CLOSE(unit);
        return lines_of(path(name));
    }
    void write_file(const char* name, const Lines& lines) {
        std::ofstream out(path(name));
        for (const std::string& l : lines) out << l << '\n';
    }
    /// Runs READ on a unit of the file NAME opened for reading and closes it.
    template <class F>
    void reading(const char* name, F read) {
        int unit = 0;
        FILE_OPEN(unit, path(name), "SOR");
        // A failure here leaves only this helper, and the calling test goes on. In the same way an
        // ASSERT inside the callback returns from the callback alone, so the unit is still closed
        // below.
        ASSERT_EQ(command_state().ERROR_CODE, 0);
        ResultFileReader r(unit);
        read(r);
        FILE_CLOSE(unit);
    }

    /// Curve 1: line 1, label phase 3, phases 1 and 3 above, 1 below, the
    /// points (0.1, 0.5) and (0.2, 0.25) stored at places 4 and 5; curve 2 a
    /// stick of phase 2 without phase lists, one point (0.5, 0).
    void two_curves() {
        // Sets only the entries named here and does not clear the tables first; the two curves
        // hold 2 + 1 = 3 points, the total that the writer's tests expect.
        m.icurvemax = 2;
        m.line(1) = 1, m.zph(1) = 3, m.jhimax(1) = 2, m.jlomax(1) = 1;
        m.iphhi(1, 1) = 1, m.iphhi(1, 2) = 3, m.iphlo(1, 1) = 1;
        // The first point is deliberately not at place 1: the number of points is 5 - 4 + 1 = 2,
        // so a writer that took jpointmax as the count, or began at place 1, would be caught.
        m.jpointmin(1) = 4, m.jpointmax(1) = 5;
        m.xpoint(1, 4) = 0.1, m.tpoint(1, 4) = 0.5, m.xpoint(1, 5) = 0.2, m.tpoint(1, 5) = 0.25;
        // With both list sizes 0 the writer still puts a record for each list, which shows as two
        // empty lines in the expected files.
        m.line(2) = 2, m.zph(2) = -2, m.jhimax(2) = 0, m.jlomax(2) = 0;
        m.jpointmin(2) = m.jpointmax(2) = 1;
        m.xpoint(2, 1) = 0.5, m.tpoint(2, 1) = 0.0;
    }
};

// The contour loop and the replot count blocks by the same rule.
TEST_F(ResultRecords, TheNextSectionRule) {
    struct Case {
        double start, end, step;
        int blocks;
        double last;
    };
    // The second and last rows bracket the tolerance: from 1000 by 50 the next value is 1050,
    // which is accepted 0.05 beyond the end 1049.95 but refused 0.2 beyond 1049.8. The row of 101
    // blocks shows that steps of 1 do not gain an extra block.
    const Case cases[] = {{1500, 1800, 100, 4, 1800}, {1000, 1049.95, 50, 2, 1050}, {1000, 1100, 1, 101, 1100},
                          {400, 400, 10, 1, 400}, {1000, 1049.8, 50, 1, 1000}};
    for (const Case& c : cases) {
        int blocks = 1;
        // The first block exists before the rule is asked, so equal start and end give one block.
        // The rule is given the present value and itself looks one step ahead.
        double value = c.start;
        while (another_section_follows(value, c.step, c.end)) value += c.step, ++blocks;
        EXPECT_EQ(blocks, c.blocks) << c.start << " " << c.end << " " << c.step;
        EXPECT_DOUBLE_EQ(value, c.last);
    }
    // The same limit asked directly: 1000 + 50 still counts as reaching 1049.95, while from 1050
    // the next value would be 1100. An end met exactly is included, so 1700 leads to 1800 and 1800
    // to nothing.
    EXPECT_TRUE(another_section_follows(1000, 50, 1049.95));
    EXPECT_FALSE(another_section_follows(1050, 50, 1049.95));
    EXPECT_TRUE(another_section_follows(1700, 100, 1800));
    EXPECT_FALSE(another_section_follows(1800, 100, 1800));
}

// Application 27 on Pb-Sn: the whole file line by line, the centre
// calculation, the report on the results listing.
TEST_F(ResultRecords, TheIsoplethFileOfAFinishedMapping) {
    pbsn_isopleth();
    two_curves();
    captured([] { NEWISOWRITEISO(); });
    const Lines got = lines_of(path("run.iso"));
    // The three phase names have six characters each, and 14 blanks fill them up to 20. A phase
    // with a longer or shorter name would need its own padding.
    const std::string phase_pad = blanks(14);
    const Lines head = {"Mole units", "New Isopleth T-x", " 2", "Composition", "Temperature", "Pressure", " 1E5",
                        "Pb", "PB", " 1.0", "SN", " 0.0", "Sn", "PB", " 0.0", "SN", " 1.0",
                        " 0.0 1.0 400.0 650.0", "Active phases", " 3", "    1  LIQUID" + phase_pad,
                        "    2  FCC_A1" + phase_pad, "    3  BCT_A5" + phase_pad};
    // The head is followed by four stamp records and 16 curve records, 23 + 4 + 16 = 43 in all.
    // This has to stop the test on a mismatch, because the loops below index up to that size.
    ASSERT_EQ(got.size(), head.size() + 4 + 16);
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(got[i], head[i]) << "record " << i + 1;
    std::size_t k = head.size();
    // Equality with the mapping state would also hold for two empty stamps, so the pattern after
    // it checks that a time was really filled in.
    EXPECT_EQ(got[k], m.time_stamp.view());
    EXPECT_TRUE(std::regex_match(got[k], std::regex("\\d\\d:\\d\\d:\\d\\d")));
    EXPECT_EQ(got[k + 1], m.date_stamp.view());
    EXPECT_TRUE(std::regex_match(got[k + 1], std::regex("\\d\\d-[A-Z]{3}-\\d{4}"))) << got[k + 1];
    EXPECT_EQ(got[k + 2], module_state().SECOND_FILE_NAME.view());
    // Only the width of this record is checked, not its text.
    EXPECT_EQ(got[k + 3].size(), 260u);
    // Third value of a point: 400 + 250 t.
    const Lines curves = {" 2",   " 1", " 3", " 2 1", " 1 3", " 1", " 2", " 0.1 0.5 525.0", " 0.2 0.25 462.5",
                          " 2",   " -2", " 0 0", "", "", " 1", " 0.5 0.0 400.0"};
    // For each curve the order is its number, the label phase, the two list sizes, the phases
    // above, those below, the number of points and then the points. The second point's third value
    // is 400 + 250 * 0.25 = 462.5.
    for (std::size_t i = 0; i < curves.size(); ++i) EXPECT_EQ(got[k + 4 + i], curves[i]) << "curve record " << i + 1;
    EXPECT_EQ(got.back(), " 0.5 0.0 400.0") << "no label count";
    // The centre of the diagram was calculated last: x(Sn) 0.5 at 525 K.
    EXPECT_DOUBLE_EQ(TEMPERATURE(), 525.0);
    const std::regex report(
        " Number of calls of \\.\\.\\. \\d+\n CPU time in reduced phase constrained equilibrium \\S+\n"
        " Number of calls of \\.\\.\\. \\d+\n CPU time in full phase constrained equilibrium \\S+\n"
        " Number of calls of \\.\\.\\. \\d+\n CPU time in unconstrained equilibrium \\S+\n"
        " Total CPU time \\S+\n Total number of points in diagram 3\n");
    // Call counts and times differ from run to run, so they are matched as patterns. The whole
    // listing has to match, so an additional line fails the test too; the 3 points are those of
    // two_curves.
    EXPECT_TRUE(std::regex_match(results_, report)) << results_;
}

TEST_F(ResultRecords, AFileThatCannotBeOpenedGetsOnlyTheReport) {
    pbsn_isopleth();
    // The directory "missing" is not created, which makes the opening of the file fail.
    calculation_conditions().RESULTS_FILE_NAME = (dir_ / "missing" / "run.mpr").string();
    captured([] { NEWISOWRITEISO(); });
    EXPECT_NE(results_.find(" Total CPU time"), std::string::npos);
    // The message is built with write_list so that it has the same layout as on the listing.
    const std::string failed = write_list({" ***FAILED TO OPEN FILE *.iso"}) + "\n";
    EXPECT_NE(results_.find(failed), std::string::npos);
    // The point total belongs to a written file and must be absent here, while the timing report
    // still appears.
    EXPECT_EQ(results_.find("Total number of points"), std::string::npos);
    // The screen gets the failure message and nothing else; the timing report goes to the results
    // listing alone.
    EXPECT_EQ(screen_, failed);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
}

// The heads of the other isopleth kinds, built from the mapping state.
TEST_F(ResultRecords, TheHeadsByAxisKindAndMode) {
    pbsn_isopleth();
    struct Case {
        int y_axis;
        bool mass, liquidus, liquidus_misc, titles;
        const char *heading, *label2, *label3;
    };
    // The liquidus words need both titles and a temperature axis: the third row lacks titles and
    // the last has a log pressure axis, and both lose the word. Mass units turn x into w, and the
    // two pressure axes share the heading P and differ only in the second label.
    const Case cases[] = {
        {AXIS_TEMPERATURE, false, true, false, true, "New Isopleth Liquidus T-x", "Temperature", "Pressure"},
        {AXIS_TEMPERATURE, true, false, true, true, "New Isopleth Liquidusmisc T-w", "Temperature", "Pressure"},
        {AXIS_TEMPERATURE, false, true, false, false, "New Isopleth T-x", "Temperature", "Pressure"},
        {AXIS_PRESSURE, true, false, false, true, "New Isopleth P-w", "Pressure", "Temperature"},
        {AXIS_LOG_PRESSURE, false, true, false, true, "New Isopleth P-x", "Log Pressure", "Temperature"},
    };
    for (const Case& c : cases) {
        // The mapping state outlasts a case, so each one sets every switch, the false ones
        // included.
        m.axis_type(2) = c.y_axis;
        m.plot_mass_units = to_logical(c.mass);
        liquidus_phase_sets().L = to_logical(c.liquidus);
        liquidus_phase_sets().LM = to_logical(c.liquidus_misc);
        const IsoFileHead h = isopleth_file_head(c.titles);
        EXPECT_EQ(h.heading.trimmed(), c.heading);
        EXPECT_EQ(h.label2.trimmed(), c.label2);
        EXPECT_EQ(h.label3.trimmed(), c.label3);
        // The condition is the quantity held fixed: the pressure when temperature is the axis, the
        // temperature when pressure is.
        EXPECT_EQ(h.condition.trimmed(), c.y_axis == AXIS_TEMPERATURE ? "1E5" : "400") << c.heading;
    }
    // A constant-volume isopleth: the gas volume as the fixed condition.
    m.axis_type(2) = AXIS_TEMPERATURE;
    SET_VOLUME_OF_GAS(0.0125);
    const IsoFileHead v = isopleth_file_head(false);
    EXPECT_EQ(v.label3.trimmed(), "Volume");
    EXPECT_EQ(v.condition.trimmed(), "0.0125");
}

// A head in masses whose condition text is longer than 15 characters is cut;
// the record reads back into the same shape.
TEST_F(ResultRecords, AnIsoplethHeadReadsBack) {
    IsoFileHead h;
    h.mass_units = true;
    h.heading = "New Isopleth T-w";
    h.components = 2;
    h.label1 = "Composition", h.label2 = "Temperature", h.label3 = "Volume";
    // This text has 18 characters; the record keeps the first 15, 1.2345678901234, after a leading
    // blank.
    h.condition = "1.2345678901234567";
    h.start.name = "A", h.end.name = "B2";
    h.start.component(1) = h.end.component(1) = "Fe";
    h.start.component(2) = h.end.component(2) = "Cr";
    // Amounts are carried as plain numbers and need not lie between 0 and 1, so a negative one and
    // one above 100 have to survive the round trip.
    h.start.amount(1) = 0.75, h.start.amount(2) = 0.25, h.end.amount(1) = -1.5, h.end.amount(2) = 123.456;
    // The second range runs downwards, and its ends must keep their order.
    h.ranges = {0.0f, 1.0f, 1800.0f, 1200.0f};
    const Lines got = written("h.iso", [&](ResultFileWriter& w) { w.iso_head(h); });
    const Lines want = {"Mass units", "New Isopleth T-w", " 2", "Composition", "Temperature", "Volume",
                        " 1.2345678901234", "A", "Fe", " 0.75", "Cr", " 0.25", "B2", "Fe", " -1.5", "Cr",
                        " 123.456", " 0.0 1.0 1800.0 1200.0"};
    EXPECT_EQ(got, want);
    reading("h.iso", [&](ResultFileReader& r) {
        IsoFileHead b;
        ASSERT_TRUE(r.iso_head(b)) << r.problem();
        EXPECT_TRUE(b.mass_units);
        EXPECT_EQ(b.heading.trimmed(), "New Isopleth T-w");
        EXPECT_EQ(b.label3.trimmed(), "Volume");
        EXPECT_EQ(b.condition.trimmed(), "1.2345678901234");
        EXPECT_EQ(b.end.name.trimmed(), "B2");
        EXPECT_EQ(b.end.component(2).trimmed(), "Cr");
        // Compared exactly: 123.456 has no finite binary form, so the written digits must be
        // enough to give back the same double.
        EXPECT_EQ(b.end.amount(2), 123.456);
        EXPECT_EQ(b.ranges[3], 1200.0f);
        // The reader counts records as it goes, and the head has 18, one for each expected line
        // above.
        EXPECT_EQ(r.record(), 18);
    });
}

// The Pb-Sn-Bi section at 400 K: its block head, phases, stamp, curves and
// labels; then a contour block and the valleys.
TEST_F(ResultRecords, TheTriangularBlockAndTheValleys) {
    pbsnbi_section(1, "Sn", "Bi");
    SET_INIT_COMPONENT_CLASS(3, 0);
    const TriBlockHead h = section_block_head(20);
    // The class is put back before the phases and the stamp are collected below; only the block
    // head is built with class 0.
    SET_INIT_COMPONENT_CLASS(3, 1);
    const std::vector<ResultLabel> labels = {{0.5f, 0.3f, "|ILIQUID"}, {0.0125f, 1.0f, "|I1 + 3"}};
    const Lines got = written("def.tri", [&](ResultFileWriter& w) {
        w.tri_head(h);
        w.phases(active_result_phases());
        w.stamp(mapping_result_stamp());
        // The curve count, here zero, so the labels follow it directly, as the reader expects
        // further down.
        w.values({0});
        w.labels(labels);
    });
    const Lines want = {"Mole units", "Pb-Sn-Bi" + blanks(72), " 3", "Isotherm    ", "Triangle", "Pressure",
                        " 100000.0", "Temperature", " 400.0", "Pb", "Pb", " 1.0", "Sn", " 0.0", "Bi", " 0.0",
                        "Sn", "Pb", " 0.0", "Sn", " 1.0", "Bi", " 0.0", "Bi", "Pb", " 0.0", "Sn", " 0.0", "Bi",
                        " 0.0", " 0.0 1.3 1000.0 1100.0", "Active phases"};
    // The number of phase records depends on the system, so only the records up to the words
    // "Active phases" are compared here and the last four separately.
    ASSERT_GT(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "record " << i + 1;
    // G12.5: 0.5 as " 0.50000" and four blanks, 0.0125 in the exponent form.
    const Lines tail = {" 0", " 2", " 0.50000" + blanks(6) + " 0.30000" + blanks(6) + "|ILIQUID" + blanks(42),
                        " 0.12500E-01" + blanks(2) + "  1.0000" + blanks(6) + "|I1 + 3" + blanks(43)};
    // The text of a label fills 50 characters: 8 + 42 for the first and 7 + 43 for the second.
    EXPECT_EQ(Lines(got.end() - 4, got.end()), tail);

    // A contour block: the range, the block's value; amounts below 1e-4 as 0.0.
    TriBlockHead c = h;
    c.word = "Liquidus";
    c.contours = true;
    // In a contour block the record with the three range values stands where an isotherm has the
    // word Temperature, and the block's own value 1600 follows it.
    c.range_start = 1500, c.range_end = 1800, c.range_step = 100, c.temperature = 1600;
    // The limit goes by size, whatever the sign, so -0.00009 becomes 0.0 as well. An amount of
    // exactly 0.0001 is kept and appears as 1.0E-04.
    c.corner[0].amount(1) = 0.00005, c.corner[0].amount(2) = 0.25, c.corner[0].amount(3) = -0.00009;
    c.corner[1].amount(1) = 0.0001;
    // The first valley has a single point and is left out. The count becomes 1, and the second
    // valley is written as number 1 with its phases 2 and 3.
    const std::vector<Valley> valleys = {{4, 5, {{1500, 0.1f, 0.1f, 0.2f, 0.2f}}},
                                         {2, 3, {{1500, 0.25f, 0.5f, 0.3f, 0.5f}, {1600, 0.375f, 0.125f, 0.4f, 0.125f}}}};
    const Lines block = written("c.tri", [&](ResultFileWriter& w) {
        w.tri_head(c);
        w.valleys(valleys);
    });
    const Lines contour = {"Liquidus    ", "Triangle", "Pressure", " 100000.0", " 1500.0 1800.0 100.0", " 1600.0",
                           "Pb", "Pb", " 0.0", "Sn", " 0.25", "Bi", " 0.0", "Sn", "Pb", " 1.0E-04"};
    // Skips the units, the heading and the number of components, then compares the 16 records in
    // which a contour block differs or the small amounts show.
    EXPECT_EQ(Lines(block.begin() + 3, block.begin() + 19), contour);
    const Lines valley_lines = {"Valleys", " 1", " 1", " 2", " 3", " 2", " 1", " 1500.0", " 0.25 0.5", " 0.3 0.5",
                                " 2", " 1600.0", " 0.375 0.125", " 0.4 0.125"};
    // After the phases and the number of points, each point takes four records: its number, its
    // value and the two ends of the valley there.
    EXPECT_EQ(Lines(block.end() - 14, block.end()), valley_lines);

    reading("c.tri", [&](ResultFileReader& r) {
        TriBlockHead b;
        std::vector<Valley> v;
        ASSERT_TRUE(r.tri_head(b)) << r.problem();
        EXPECT_TRUE(b.contours);
        // Viewed untrimmed, because the reader has to keep the word at its full width of 12.
        EXPECT_EQ(b.word.view(), "Liquidus    ");
        EXPECT_EQ(b.heading.trimmed(), "Pb-Sn-Bi");
        EXPECT_EQ(b.range_step, 100.0);
        EXPECT_EQ(b.temperature, 1600.0);
        EXPECT_EQ(b.corner[0].amount(2), 0.25);
        EXPECT_EQ(b.corner[2].name.trimmed(), "Bi");
        ASSERT_TRUE(r.valleys(v)) << r.problem();
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0].phase_low, 2);
        EXPECT_EQ(v[0].phase_high, 3);
        ASSERT_EQ(v[0].points.size(), 2u);
        EXPECT_EQ(v[0].points[1].value, 1600.0);
        EXPECT_EQ(v[0].points[1].x1, 0.375f);
        EXPECT_EQ(v[0].points[1].y2, 0.125f);
    });
    reading("def.tri", [&](ResultFileReader& r) {
        TriBlockHead b;
        ResultPhases p;
        ResultStamp s;
        // Starts at -1 so that a count of 0 read from the file can be told from one that was not
        // read.
        std::int32_t n = -1;
        std::vector<ResultLabel> l;
        // The calls follow the order in which the records were written. The chain stops at the
        // first failure, so problem() names the record that broke it.
        ASSERT_TRUE(r.tri_head(b) && r.phases(p) && r.stamp(s) && r.curve_count(n) && r.labels(l)) << r.problem();
        EXPECT_FALSE(b.contours);
        EXPECT_EQ(b.temperature, 400.0);
        EXPECT_EQ(p.count, ACT_NO_OF_PHASES());
        EXPECT_EQ(p.name(1).trimmed(), ACT_PHASE_NAME(1).trimmed());
        EXPECT_EQ(s.time.view(), m.time_stamp.view());
        EXPECT_EQ(n, 0);
        ASSERT_EQ(l.size(), 2u);
        EXPECT_EQ(l[1].x, 0.0125f);
        EXPECT_EQ(l[1].text.trimmed(), "|I1 + 3");
    });
}

// The curves read back in the shape they were written, two values a point
// or three; a file of the writer of finished mappings has no label count.
TEST_F(ResultRecords, CurvesReadBackWithTwoOrThreeValues) {
    two_curves();
    for (const bool third : {false, true}) {
        const Lines got = written("k.iso", [&](ResultFileWriter& w) { EXPECT_EQ(w.curves(third, 400, 650), 3); });
        // Seven records stand before the first point: the number of curves, the curve's number,
        // its label phase, the list sizes, the two lists and the number of points.
        EXPECT_EQ(got[7], third ? " 0.1 0.5 525.0" : " 0.1 0.5");
        reading("k.iso", [&](ResultFileReader& r) {
            std::int32_t n = 0;
            StoredCurve a, b;
            ASSERT_TRUE(r.curve_count(n) && r.curve(a) && r.curve(b)) << r.problem();
            EXPECT_EQ(n, 2);
            EXPECT_EQ(a.zph, 3);
            EXPECT_EQ(a.jhimax, 2);
            EXPECT_EQ(a.iphhi(2), 3);
            EXPECT_EQ(a.iphlo(1), 1);
            EXPECT_EQ(a.points, 2);
            // Points are numbered from 1 again when read, so places 4 and 5 of the table come back
            // as 1 and 2.
            EXPECT_EQ(a.x(2), 0.2);
            EXPECT_EQ(a.y(2), 0.25);
            EXPECT_EQ(b.zph, -2);
            EXPECT_EQ(b.jhimax + b.jlomax, 0);
            EXPECT_EQ(b.points, 1);
            EXPECT_EQ(b.x(1), 0.5);
            std::vector<ResultLabel> l;
            // Asking for labels fails because nothing is left to read; ended() tells this from a
            // record that does not read.
            EXPECT_FALSE(r.labels(l));
            EXPECT_TRUE(r.ended());
        });
    }
}

// A curve of the tables without a point (one a line ended on before its
// point was stored) is no curve of the diagram: the count and the records
// leave it out, wherever it stands.
TEST_F(ResultRecords, ACurveWithoutAPointIsNotWritten) {
    for (const int empty : {1, 2, 3}) {
        SCOPED_TRACE("empty curve " + std::to_string(empty));
        // Filled anew on each turn, since the shifting below overwrites the curves of the turn
        // before.
        two_curves();
        // Curve EMPTY of three is the one without a point; the two of
        // two_curves keep their order around it.
        m.icurvemax = 3;
        // Runs from the top down so that each curve is copied before its place is overwritten:
        // with the first one empty, curve 2 goes to 3 and then 1 to 2. With the third one empty
        // nothing moves.
        for (int c = 3; c > empty; --c) {
            const auto d = static_cast<std::size_t>(c), s = static_cast<std::size_t>(c - 1);
            m.line(d) = m.line(s), m.zph(d) = m.zph(s), m.jhimax(d) = m.jhimax(s), m.jlomax(d) = m.jlomax(s);
            m.iphhi(d, 1) = m.iphhi(s, 1), m.iphhi(d, 2) = m.iphhi(s, 2), m.iphlo(d, 1) = m.iphlo(s, 1);
            m.jpointmin(d) = m.jpointmin(s), m.jpointmax(d) = m.jpointmax(s);
            // Five places are enough, as the points of two_curves lie at places 1, 4 and 5.
            for (std::size_t j = 1; j <= 5; ++j) m.xpoint(d, j) = m.xpoint(s, j), m.tpoint(d, j) = m.tpoint(s, j);
        }
        const auto e = static_cast<std::size_t>(empty);
        // A last place of 0 with a first place of 1 means no points. The line number 7 occurs
        // nowhere in the expected records, so it would show up if this curve were written.
        m.line(e) = 7, m.zph(e) = 3, m.jhimax(e) = m.jlomax(e) = 0, m.jpointmin(e) = 1, m.jpointmax(e) = 0;
        // The returned total counts points, which the empty curve leaves at 3, while the first
        // record must count 2 curves and not 3.
        const Lines got = written("e.iso", [&](ResultFileWriter& w) { EXPECT_EQ(w.curves(), 3); });
        EXPECT_EQ(got, (Lines{" 2", " 1", " 3", " 2 1", " 1 3", " 1", " 2", " 0.1 0.5", " 0.2 0.25", " 2", " -2", " 0 0", "",
                              "", " 1", " 0.5 0.0"}));
    }
}

// Damaged records end the reading at their record, with what was wrong.
TEST_F(ResultRecords, DamagedRecordsStopTheReader) {
    // The smallest complete sequence, one curve with two points and no labels; each case spoils
    // one record of it.
    const Lines good = {" 1", " 1", " 3", " 2 1", " 1 3", " 1", " 2", " 0.1 0.5", " 0.2 0.25", " 0"};
    struct Case {
        std::size_t line;      // the record replaced (from 0), or cut from there
        const char* with;      // nullptr: the file ends before it
        int record;
        const char* problem;
    };
    const Case cases[] = {{0, " 751", 1, "the number of curves: 751 is outside 0 to 750"},
                          {0, " curves", 1, "the number of curves: a value does not read"},
                          {3, " 57 1", 4, "a curve's list sizes: 57 is outside 0 to 56"},
                          {3, " 2 -5", 4, "a curve's list sizes: -5 is outside 0 to 56"},
                          {6, " 99999999", 7, "a curve's number of points: 99999999 is outside 0 to 400"},
                          {8, nullptr, 9, "a point: the file ends"},
                          {9, " 41", 10, "the number of labels: 41 is outside 0 to 40"},
                          {9, nullptr, 10, "the number of labels: the file ends"}};
    for (const Case& c : cases) {
        Lines file(good.begin(), c.with ? good.end() : good.begin() + static_cast<long>(c.line));
        if (c.with) file[c.line] = c.with;
        write_file("d.iso", file);
        reading("d.iso", [&](ResultFileReader& r) {
            std::int32_t n = 0;
            StoredCurve k;
            std::vector<ResultLabel> l;
            // The chain ends at the first refusal, and the problem and record asked for next
            // belong to that one.
            EXPECT_FALSE(r.curve_count(n) && r.curve(k) && r.labels(l)) << c.problem;
            EXPECT_EQ(r.problem(), c.problem);
            EXPECT_EQ(r.record(), c.record) << c.problem;
            // Only a file that runs out counts as ended; a value that is out of range or does not
            // read leaves this false.
            EXPECT_EQ(r.ended(), c.with == nullptr) << c.problem;
            EXPECT_FALSE(r.curve(k)) << "a failed reader stays failed";
        });
    }
    // One letter short of the expected word, so the reader refuses at the first record and does
    // not come to the count.
    write_file("v.tri", {"Valley", " 0"});
    reading("v.tri", [&](ResultFileReader& r) {
        std::vector<Valley> v;
        EXPECT_FALSE(r.valleys(v));
        EXPECT_EQ(r.problem(), "the word Valleys: another record stands there");
    });
}

}  // namespace
}  // namespace kv::test
