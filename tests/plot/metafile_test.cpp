#include "plot/metafile.h"

#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

#include "frame/file_units.h"
#include "frame/record_check.h"
#include "frame/unit_io.h"
#include "plot/axis_logo.h"
#include "plot/colour_fill.h"
#include "plot/plot_test_support.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

using namespace kv;
using kv::test::read_file;
using kv::test::write_file;
using Lines = std::vector<std::string>;

namespace {

class Metafile : public kv::test::PlotTest {
protected:
    /// Replays the file NAME onto the recorder; its events.
    Lines replay(const std::string& name, int percent = 0) {
        int unit = 0;
        FILE_OPEN(unit, name, "SOR");
        EXPECT_EQ(command_state().ERROR_CODE, 0);
        reset_plot_state();
        plot_recorder_attach();
        UTPLOT(unit, percent);
        FILE_CLOSE(unit);
        return plot_recorder_lines();
    }
};

TEST_F(Metafile, ReplayDrawsWhatTheCallsDrew) {
    start_metafile();
    PAPER();
    PSPACE(0.15f, 1.15f, 0.15f, 0.9f);
    CTRSIZ(0.6f);
    KV_AXIS(300.0f, 1750.0f, -1.3e5f, 2.2e4f, -5, 0.0f, -6, 0.0f, "T / K", "G / J", "Gibbs energy");
    HRDLIN(2);
    POSITN(300.0f, -1.0e5f);
    JOIN(1750.0f, 1.0e4f);
    JOIN(2000.0f, 0.0f);  // clipped
    CTRORI(90.0f);
    PLOTCS(500.0f, -5.0e4f, "|JSay \"hello\", x|7i|8");
    CTRORI(0.0f);
    const float xs[4] = {400.0f, 800.0f, 800.0f, 400.0f}, ys[4] = {-1e5f, -1e5f, -5e4f, -5e4f};
    COLSET(0.2f, 0.4f, 0.6f, 3);
    FILCOL(1);
    KV_POLYGON(xs, ys, 4);
    FILCOL(0);
    KVLOGO(KV_TRUE, 0.15f, 0.1f, 0.054f);
    PSPACE(0.05f, 0.25f, 0.02f, 0.06f);
    MAP(1.2f, 1.3f, 0.955f, 0.995f);
    CTRSIZ(4.5f);
    PLOTCS(1.205f, 0.98f, "Pressure / Pa = 101325");
    const Lines drawn = plot_recorder_lines();
    const Lines meta = metafile_lines();

    // The same drawing; only the font selections differ (each LABEL
    // record sets its size again).
    auto without_fonts = [](Lines l) {
        std::erase_if(l, [](const std::string& s) { return s.starts_with("FONT"); });
        return l;
    };
    EXPECT_EQ(without_fonts(replay("metafile.txt")), without_fonts(drawn));
    // The axis group as KV_AXIS recorded it, then its user coordinates.
    const Lines axis(meta.begin() + 4, meta.begin() + 18);
    EXPECT_EQ(axis, (Lines{" TITLE \"Gibbs energy\"", " XANNOT \"T / K\"", " YANNOT \"G / J\"", " XMIN 300.0",
                           " XMAX 1750.0", " YMIN -130000.0", " YMAX 22000.0", " NXTIC -5", " XTIC 0.0",
                           " NYTIC -6", " YTIC 0.0", " AXIS", " MAP 300.0 1750.0 -130000.0 22000.0", " CLIPON"}));
    EXPECT_NE(std::find(meta.begin(), meta.end(), " LABEL \"|JSay \"\"hello\"\", x|7i|8\" 500.0 -50000.0 0.6 90.0"),
              meta.end());
    EXPECT_NE(std::find(meta.begin(), meta.end(), " LOGO 0.15 0.1 5.4E-02"), meta.end());
}

TEST_F(Metafile, ReplayShrinksThePlotSpaceAndStartsEachDiagram) {
    write_file(dir / "two.txt",
               "; NEW DIAGRAM STARTS\n PSPACE 0.2 1.2 0.1 0.9\n MAP 0 10 0 10\n POSITN 0 0\n JOIN 10 10\n"
               ";==\n; NEW DIAGRAM STARTS\n  posit 1 1\n POSITN 0.1 0.1\n JOIN 0.5\n JOIN x 0.5\n");
    // A JOIN with one number keeps y of the line before, an unreadable
    // number keeps x; unknown keywords pass; the second diagram starts on
    // the whole device.
    const Lines second{"PAGE_END", "MOVE 0.1000 0.1000", "LINE 0.1000 0.1000 0.5000 0.1000",
                       "LINE 0.5000 0.1000 0.5000 0.5000"};
    Lines want{"MOVE 0.1000 0.0500", "LINE 0.1000 0.0500 0.6000 0.4500"};
    want.insert(want.end(), second.begin(), second.end());
    EXPECT_EQ(replay("two.txt", 50), want);
    want = {"MOVE 0.2000 0.1000", "LINE 0.2000 0.1000 1.2000 0.9000"};  // 100 leaves the plot space
    want.insert(want.end(), second.begin(), second.end());
    EXPECT_EQ(replay("two.txt", 100), want);
}

TEST_F(Metafile, SymbolRecordsReadQuotedOrNot) {
    write_file(dir / "sym.txt", " SYMBOL \"E\" 0.5 0.5 0.4\n SYMBOL B 0.2 0.3 0.6\n SYMBOL \"a\" 0.1 0.1\n");
    const Lines events = replay("sym.txt");
    ASSERT_EQ(events.size(), 6u);  // FONT and TEXT for each
    EXPECT_EQ(events[1], "TEXT 0.5000 0.5000 0.0200 0.0000 START \"|2E|1\"");
    EXPECT_EQ(events[3], "TEXT 0.2000 0.3000 0.0300 0.0000 START \"|2B|1\"");
    EXPECT_EQ(events[5], "TEXT 0.1000 0.1000 0.0300 0.0000 START \"|2A|1\"");  // the size in force
}

TEST_F(Metafile, PlotCommandFile) {
    // No name: nothing. A missing file: 8023 and nothing drawn.
    KV_PLTEXP();
    EXPECT_TRUE(plot_recorder_lines().empty());
    graph_module_state().OVERLAY_FILE = "missing.exp";
    KV_PLTEXP();
    EXPECT_EQ(command_state().ERROR_CODE, PLOT_COMMAND_FILE_NOT_OPENED);
    EXPECT_TRUE(plot_recorder_lines().empty());

    command_state().ERROR_CODE = 0;
    const std::string long_label = " label \"" + std::string(140, 'x') + "\" 0.3 0.3";
    write_file(dir / "overlay.exp", " hrdlin 3\n PSPACE 0 0.5 0 0.5\n positn 0.1 0.1\n Join 0.2 0.1\n"
                                    " LABEL \"|IA|72|8\" 0.5 0.5\n clipoff\n symbol E 0.1 0.2 0.5\n" +
                                        long_label + "\n");
    graph_module_state().OVERLAY_FILE = "overlay.exp";
    start_metafile();
    CTRSIZ(0.8f);
    CTRORI(30.0f);
    plot_recorder_attach();
    KV_PLTEXP();
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    const Lines events = plot_recorder_lines();
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(events[0], "STYLE 3");
    EXPECT_EQ(events[2], "LINE 0.1000 0.1000 0.2000 0.1000");  // PSPACE is no plot command
    EXPECT_EQ(events[4], "TEXT 0.5000 0.5000 0.0400 30.0000 CENTRE \"|IA|72|8\"");  // size and angle in force
    EXPECT_EQ(events[6], "TEXT 0.1000 0.2000 0.0250 30.0000 START \"|2E|1\"");
    // The line is read up to 132 characters: the text is cut, no numbers follow.
    EXPECT_EQ(plot_recorder_events(PlotEvent::Kind::TEXT).back().text, std::string(124, 'x'));
    const Lines meta = metafile_lines();
    EXPECT_EQ(meta[0], " HRDLIN 3");
    EXPECT_EQ(meta[4], " CLIPOFF");
    EXPECT_EQ(meta[5], " SYMBOL \"E\" 0.1 0.2 0.5");
}

// A number no device can draw ends the replay before its line is drawn:
// every integer field beyond the 32-bit integers (checked before its cast),
// every value not finite or beyond single precision. The file and the line
// are named on the screen, and the refusal counts for the run's exit status.
TEST_F(Metafile, ANumberNoDeviceCanDrawEndsTheReplayAtItsLine) {
    struct Case { const char* line; int record; };
    const Case damaged[] = {{" HRDLIN 3e9", 3},      {" NXTIC 3e9", 3},         {" NYTIC -3e9", 3},
                            {" FILCOL 1e300", 3},    {" COLSET 0.1 0.2 0.3 4e9", 3}, {" POLYGON 3e9", 3},
                            {" JOIN NaN 0.5", 3},    {" JOIN 0.5 inf", 3},      {" POSITN 1e300 0.2", 3},
                            {" MAP 0 1e39 0 1", 3},  {" LABEL \"x\" nan 0.5", 3}, {" POLYGON 2\n 0.1 0.1\n 0.2 nan", 5}};
    for (const auto& [line, record] : damaged) {
        SCOPED_TRACE(line);
        write_file(dir / "damaged.txt", std::string(" POSITN 0.1 0.1\n JOIN 0.2 0.2\n") + line + "\n JOIN 0.3 0.3\n");
        const int refused = refused_file_count();
        unit_capture_begin(SCREEN);
        const Lines events = replay("damaged.txt");
        const std::string screen = unit_capture_end(SCREEN);
        EXPECT_EQ(events, (Lines{"MOVE 0.1000 0.1000", "LINE 0.1000 0.1000 0.2000 0.2000"}));
        EXPECT_NE(screen.find("damaged.txt is refused at record " + std::to_string(record) + ": value "),
                  std::string::npos)
            << screen;
        EXPECT_EQ(refused_file_count(), refused + 1);
    }
    // A word that is no number keeps the value before, as it always did.
    write_file(dir / "words.txt", " POSITN 0.1 0.1\n JOIN x 0.3\n");
    EXPECT_EQ(replay("words.txt"), (Lines{"MOVE 0.1000 0.1000", "LINE 0.1000 0.1000 0.1000 0.3000"}));
}

// A call with a number that is not finite or beyond single precision (an
// axis of an experiment whose uncertainty is 1e300) records nothing, as the
// PostScript device draws nothing of it: the file holds no "Infinity" or
// "NaN", and what it holds replays.
TEST_F(Metafile, NoRecordHoldsANumberThatNoReplayReads) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    start_metafile();
    POSITN(0.1f, 0.1f);
    JOIN(inf, 0.2f);
    JOIN(0.2f, nan);
    MAP(-inf, inf, 0.0f, 1.0f);
    record_values("XMIN", {-1e300});
    PLOTCS(nan, 0.5f, "label");
    JOIN(0.3f, 0.3f);
    const Lines lines = metafile_lines();
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find("Infinity"), std::string::npos) << l;
        EXPECT_EQ(l.find("NaN"), std::string::npos) << l;
        EXPECT_EQ(l.find("E+300"), std::string::npos) << l;
    }
    // The pen is lost at the left-out JOINs: the next one moves, drawing nothing.
    EXPECT_TRUE(test::metafile_records(lines, "JOIN").empty());
    EXPECT_EQ(test::metafile_records(lines, "POSITN").size(), 2u);
    EXPECT_TRUE(test::metafile_records(lines, "MAP").empty());
    EXPECT_TRUE(test::metafile_records(lines, "LABEL").empty());
}

TEST_F(Metafile, NothingIsRecordedWithoutAUnitOrWhilePaused) {
    device_state().METAFILE_ON = KV_TRUE;
    device_state().METAFILE_UNIT = 0;
    EXPECT_FALSE(metafile_recording());
    start_metafile();
    EXPECT_TRUE(metafile_recording());
    const LOGICAL was = pause_recording();
    POSITN(0.1f, 0.1f);
    resume_recording(was);
    JOIN(0.2f, 0.2f);
    EXPECT_EQ(metafile_lines(), (Lines{" JOIN 0.2 0.2"}));
}

}  // namespace
