// The drawing of a binary diagram while it is mapped: boundary steps, the
// drawings of the mapping events, the temperature column, and the picture
// of a Pb-Sn diagram rendered by Ghostscript.
#include "mapping/binary/binary_drawing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mapping/binary/binary_test_support.h"
#include "plot/device_state.h"
#include "plot/primitives.h"
#include "plot/rendered_page.h"

namespace kv {
namespace {

/// A segment drawn (a POSITN record and the JOIN after it), in user units.
struct Segment {
    // The pen position before the JOIN comes first and the JOIN's own point second, so a line
    // drawn the other way round counts as a different segment.
    float x1, y1, x2, y2;
    // Floats are compared exactly, so an expected coordinate has to equal what is read back from
    // the metafile text to the last bit.
    bool operator==(const Segment&) const = default;
};

// Lets GoogleTest print the coordinates when a comparison of segments fails; it has to stay in the
// namespace of Segment to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const Segment& s) {
    return os << "(" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << ")";
}

// Checks drawing calls through the metafile records they leave: recorded() runs the calls and
// drawing_of() turns the records into segments and labels.
class BinaryDrawing : public test::BinaryDiagramTest {
protected:
    /// The segments and the LABEL records of a metafile, in their order.
    struct Drawing {
        std::vector<Segment> segments;
        // Lines and labels share this one list because the two vectors beside it cannot tell
        // whether a label came before or after a line.
        std::vector<std::string> events;  // "line" or the text of a label
        std::vector<std::pair<std::string, float>> labels;  // text and y
    };
    // Follows the pen through the records: POSITN only moves it, JOIN draws from where it stands,
    // and LABEL leaves it alone. Other keywords are passed over.
    static Drawing drawing_of(const std::vector<std::string>& lines) {
        Drawing d;
        float px = 0, py = 0;
        for (const std::string& line : lines) {
            const test::MetafileRecord r = test::parse_metafile_record(line);
            // Every record used below needs an x and a y, so shorter ones are dropped before
            // values[0] and values[1] are read.
            if (r.values.size() < 2) continue;
            const auto x = static_cast<float>(r.values[0]), y = static_cast<float>(r.values[1]);
            if (r.keyword == "POSITN") {
                px = x;
                py = y;
            } else if (r.keyword == "JOIN") {
                d.segments.push_back({px, py, x, y});
                d.events.push_back("line");
                // The end of one line is the start of the next, so a POSITN followed by two JOINs
                // gives two connected segments.
                px = x;
                py = y;
            } else if (r.keyword == "LABEL") {
                d.events.push_back(r.text);
                d.labels.emplace_back(r.text, y);
            }
        }
        return d;
    }
    /// What the drawing calls of F record.
    template <class F>
    Drawing recorded(F f) {
        // The metafile is started afresh before F runs, so the result holds what F draws and not
        // what an earlier call drew.
        start_metafile();
        f();
        return drawing_of(metafile_lines());
    }
};

TEST_F(BinaryDrawing, TlplotJoinsLikeOrderedEndsAndEqualOrCrossedPairsCrosswise) {
    struct Case {
        float xa1, xa2, xb1, xb2;
        std::vector<Segment> want;
    };
    const float ya = 600.0f, yb = 500.0f;
    // Each wanted segment runs from the b end at 500 to the a end at 600, and the order of the two
    // segments counts. With xa1 = xa2 both ways of pairing reach 0.4, so that case cannot tell
    // them apart; with xb1 = xb2 the line to 0.6 coming first shows the crosswise pairing.
    const Case cases[] = {
        {0.2f, 0.6f, 0.3f, 0.5f, {{0.3f, yb, 0.2f, ya}, {0.5f, yb, 0.6f, ya}}},
        {0.2f, 0.6f, 0.5f, 0.3f, {{0.5f, yb, 0.6f, ya}, {0.3f, yb, 0.2f, ya}}},  // crossed pairs
        {0.6f, 0.2f, 0.5f, 0.3f, {{0.5f, yb, 0.6f, ya}, {0.3f, yb, 0.2f, ya}}},  // both falling
        {0.4f, 0.4f, 0.3f, 0.5f, {{0.3f, yb, 0.4f, ya}, {0.5f, yb, 0.4f, ya}}},  // xa1 = xa2
        {0.2f, 0.6f, 0.4f, 0.4f, {{0.4f, yb, 0.6f, ya}, {0.4f, yb, 0.2f, ya}}},  // xb1 = xb2: crosswise
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.xa1) + " " + std::to_string(c.xb1));
        const Drawing d = recorded([&] { TLPLOT(c.xa1, c.xa2, c.xb1, c.xb2, ya, yb); });
        EXPECT_EQ(d.segments, c.want);
    }
}

TEST_F(BinaryDrawing, TheTemperatureColumnStepsDownAFortiethAndStopsAfter33) {
    module_state().SECOND_FILE_NAME = "pbsn.mpi";
    const Drawing d = recorded([] {
        DRAW_RUN_FRAME(1300.0f, 300.0f);  // put in order by the frame
        EXPECT_EQ(binary_run().TEMPERATURE_COLUMN_COUNTER, 4);
        EXPECT_EQ(mod_graphics().CLIP_MODE, 0);
        EXPECT_EQ(mod_graphics().CTRSIZ_FACTOR, 0.4f);
        // One call more than the column holds: the counter still goes from 4 to 38, but the last
        // call writes no label.
        for (int k = 0; k < 34; ++k) TEMPERATURE_LABEL(1000.5f);
        EXPECT_EQ(binary_run().TEMPERATURE_COLUMN_COUNTER, 38);
        EXPECT_EQ(mod_graphics().CLIP_MODE, 0);
    });
    std::vector<float> column;
    // Selecting by text leaves out labels with other texts, such as any the frame writes.
    for (const auto& [text, y] : d.labels)
        if (text == "1000.50") column.push_back(y);
    ASSERT_EQ(column.size(), 33u);
    // The axis spans 1000 K, so a step is 25 K: the first label stands at 300 + 35 x 25 = 1175 and
    // the 33rd at 300 + 3 x 25 = 375, whatever temperature the text shows.
    EXPECT_FLOAT_EQ(column[0], 1175.0f);
    EXPECT_FLOAT_EQ(column[1], 1150.0f);
    EXPECT_FLOAT_EQ(column[32], 375.0f);  // three fortieths of the axis
}

TEST_F(BinaryDrawing, InCelsiusTheColumnShowsCelsiusAtItsHeightInKelvin) {
    unit_settings().TEMPERATURE_UNIT = 2;
    const Drawing d = recorded([] {
        // The frame takes its limits in Celsius here, 300 to 1300 K, while the label below is
        // given its temperature in kelvin.
        DRAW_RUN_FRAME(26.85f, 1026.85f);
        TEMPERATURE_LABEL(1000.0f);
    });
    ASSERT_FALSE(d.labels.empty());
    EXPECT_EQ(d.labels.back().first, "726.85");
    // 26.85 + 1000 x 35/40 degrees Celsius is 1175 K.
    EXPECT_NEAR(d.labels.back().second, 1175.0f, 1e-3);
}

TEST_F(BinaryDrawing, EventsDrawTheirLinesAndLabelsInTheirOrder) {
    module_state().SECOND_FILE_NAME = "pbsn.mpi";
    const BoundaryPair last{0.32f, 0.68f, 510.0f}, bracket{0.3f, 0.7f, 500.0f};
    // Both compositions are 0, so the two boundaries meet in one point on the side of the pure
    // first component.
    const BoundaryPair melting{0.0f, 0.0f, 600.65f};
    // Drawn outside recorded(), so the lines and labels of the frame stay out of the lists
    // compared below.
    DRAW_RUN_FRAME(300.0f, 700.0f);
    // The two boundaries are carried from 510 down to the bracket at 500 and then joined by a
    // horizontal line. That line stays at 500, although the label gives (500 + 499.98) / 2 =
    // 499.99.
    Drawing d = recorded([&] { DRAW_INVARIANT(bracket, last, 499.98f); });
    EXPECT_EQ(d.segments, (std::vector<Segment>{{0.32f, 510.0f, 0.3f, 500.0f},
                                                {0.68f, 510.0f, 0.7f, 500.0f},
                                                {0.3f, 500.0f, 0.7f, 500.0f}}));
    EXPECT_EQ(d.events.back(), "499.99");  // the mean of the bracket

    d = recorded([&] { DRAW_MELTING_POINT(last, melting); });
    EXPECT_EQ(d.events, (std::vector<std::string>{"line", "line", "600.65"}));
    EXPECT_EQ(d.segments, (std::vector<Segment>{{0.32f, 510.0f, 0.0f, 600.65f}, {0.68f, 510.0f, 0.0f, 600.65f}}));
    // Takes the same arguments as the melting point above, so the order of the events is what
    // tells the two drawings apart.
    d = recorded([&] { DRAW_CLOSING_POINT(last, melting); });
    EXPECT_EQ(d.events, (std::vector<std::string>{"600.65", "line", "line"}));  // the label first
    d = recorded([&] { DRAW_TIE_LINE(0.263f, 0.976f, 454.56f); });
    EXPECT_EQ(d.segments, (std::vector<Segment>{{0.263f, 454.56f, 0.976f, 454.56f}}));
}

TEST_F(BinaryDrawing, APbSnDiagramRendersWithItsTieLineAndCaption) {
    module_state().SECOND_FILE_NAME = "pbsn.mpi";
    binary_run().NBR_FILE_NAME = "pbsn1.nbr";
    start_plot_file(5);
    const std::string eps = plot_file.string();
    DRAW_RUN_FRAME(300.0f, 700.0f);
    DRAW_TIE_LINE(0.263f, 0.976f, 454.56f);
    for (const float t : {600.65f, 505.08f, 454.56f}) TEMPERATURE_LABEL(t);
    // The drawing is ended before the plot file is handed to the renderer.
    END_RUN_DRAWING();

    const std::filesystem::path png = dir / "pbsn.png";
    ASSERT_EQ(test::render_page(eps, png, "png16m"), 0);
    ASSERT_TRUE(std::filesystem::exists(png));
    // The error code keeps copy_file from throwing, and it is not examined, so a copy that fails
    // does not fail the test.
    std::error_code ec;
    std::filesystem::copy_file(png, std::filesystem::path(old_folder) / "binary_diagram_pbsn.png",
                               std::filesystem::copy_options::overwrite_existing, ec);
    // Rendered a second time as a PPM, since the pixel checks below read that format; the PNG is
    // only checked for existence.
    ASSERT_EQ(test::render_page(eps, dir / "pbsn.ppm", "ppmraw"), 0);
    const test::RenderedPage im = test::read_ppm(test::read_file(dir / "pbsn.ppm"));
    ASSERT_EQ(im.width, 800);
    ASSERT_TRUE(im.any_ink());
    // Device points of the layout-0 plot space 0.2..0.98211 by 0.1459..0.93342.
    const auto device = [](double x, double t) {
        // The 300 and 400 repeat the lower limit and span of the frame drawn above and must change
        // with it. The tie line at x = 0.6 and 454.56 K comes out near (0.669, 0.450).
        return std::pair{0.2 + x * (0.98211 - 0.2), 0.1459 + (t - 300.0) / 400.0 * (0.93342 - 0.1459)};
    };
    const auto ink = [&](double x, double t, int r) {
        const auto [dx, dy] = device(x, t);
        return im.ink_at_device(dx, dy, r);
    };
    EXPECT_TRUE(ink(0.6, 454.56, 1));   // the tie line
    // An x above 1 lies to the right of the diagram, where the caption box is: 1.1 maps to about
    // 1.060, beyond the plot edge at 0.98211.
    EXPECT_TRUE(ink(1.1, 300.0, 1));    // the caption box
    EXPECT_TRUE(ink(1.35, 700.0, 1));
    EXPECT_FALSE(ink(0.6, 600.0, 4));   // nothing in the open field
}

}  // namespace
}  // namespace kv
