// The records of the isopleth result file (".iso") and of the diagram blocks
// and valleys of the triangular-section result file (".tri"), held once for
// the writers (the application-27 writer, the cursor runs, the driver) and
// for the replot, which reads them back through the same shapes.
//
// Record kinds: text records from column 1 (read by their first w
// characters, a short line padded with blanks); free records written
// list-directed with one leading blank and read list-directed across line
// ends (the rest of the last line skipped, so a third value of a point is
// passed over); fixed records "(I5,2X,A20)" for the phases and
// "(G12.5,2X,G12.5,2X,A50)" for the user labels. An empty phase list is an
// empty line.
//
// An isopleth file: head, phases, stamp, curves, and (the cursor's files
// only) the label count and the labels. A ".tri" block: block head, phases,
// stamp, curves, label count and labels; after the last block of a contour
// series the valleys block.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/arrays.h"
#include "frame/fixed_text.h"
#include "frame/record_format.h"

namespace kv {

/// Capacities a reader checks every count against.
constexpr int RESULT_MAX_COMPONENTS = 50;
constexpr int RESULT_MAX_PHASES = 750;
constexpr int RESULT_MAX_CURVES = 750;
constexpr int RESULT_MAX_CURVE_POINTS = 400;
/// Numbers of the head are drawn in single precision; beyond this they are damage.
constexpr double RESULT_VALUE_LIMIT = 1e30;
constexpr int RESULT_MAX_SIDE_PHASES = 56;
constexpr int RESULT_MAX_LABELS = 40;
constexpr int RESULT_MAX_VALLEYS = 100;
constexpr int RESULT_MAX_VALLEY_POINTS = 101;

/// A composition group as the files keep it: its name and, per component
/// i = 1..n, the component's name (20 characters) and amount (mol or kg).
struct ResultGroup {
    FText<20> name{};
    Array1<FText<20>, RESULT_MAX_COMPONENTS> component{};
    Array1<double, RESULT_MAX_COMPONENTS> amount{};
};

/// Records 1 to 12 of an isopleth file.
struct IsoFileHead {
    bool mass_units = false;          // "Mass units" / "Mole units"
    FText<80> heading{};              // "New Isopleth T-x", ...
    std::int32_t components = 0;      // n
    FText<12> label1{}, label2{}, label3{};  // "Composition", y quantity, fixed quantity
    FText<15> condition{};            // the fixed condition's short text
    ResultGroup start{}, end{};
    /// x low, x high (fractions), y start, y end.
    std::array<float, 4> ranges{};
};

/// Records 1 to 11 of a ".tri" diagram block.
struct TriBlockHead {
    bool mass_units = false;
    FText<80> heading{};              // "A-B-C" padded to 80
    std::int32_t components = 0;
    FText<12> word{};                 // "Isotherm    ", "Liquidus    ", "Solidus     ", "Liquidusmisc"
    double pressure = 0.0;            // Pa
    /// A contour block (application 31): the range start, end and step;
    /// otherwise the block carries the word "Temperature".
    bool contours = false;
    double range_start = 0.0, range_end = 0.0, range_step = 0.0;
    /// The isotherm or this block's contour value (K).
    double temperature = 0.0;
    /// Lower left, top, lower right.
    std::array<ResultGroup, 3> corner{};
};

/// The phases of the active state (records "Active phases", m, m phases).
struct ResultPhases {
    std::int32_t count = 0;
    Array1<FText<20>, RESULT_MAX_PHASES> name{};
};

/// The stamp of the calculation: time, date, data file and log file.
struct ResultStamp {
    FText<8> time{};
    FText<11> date{};
    FText<260> data_file{}, log_file{};
};

/// One curve of the curve table as stored: its line, label phase (minus the
/// phase for a stick), the phases of its two sides and its points as
/// fractions of the two axes.
struct StoredCurve {
    std::int32_t line = 0, zph = 0;
    std::int32_t jhimax = 0, jlomax = 0;
    Array1<std::int32_t, RESULT_MAX_SIDE_PHASES> iphhi{}, iphlo{};
    std::int32_t points = 0;
    Array1<double, RESULT_MAX_CURVE_POINTS> x{}, y{};
};

/// A user label: position (diagram or triangle fractions) and its text.
struct ResultLabel {
    float x = 0.0f, y = 0.0f;
    FText<50> text{};
};

/// One point of a valley: the contour value it was found at and the two
/// junction points, whose midpoint the valley passes through.
struct ValleyPoint {
    double value = 0.0;
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
};

/// A valley chain: the two integers kept with it (the primary phases,
/// smaller first) and its points.
struct Valley {
    std::int32_t phase_low = 0, phase_high = 0;
    std::vector<ValleyPoint> points;
};

// ------------------------------------------------------------- the rule

/// A ".tri" block: label 2 begins with "Triangle" and label 1 is a title
/// word of a section ("Isotherm", "Liquidus", "Liquidusmisc", "Solidus",
/// told by their leading characters).
bool section_block_labels(std::string_view label1, std::string_view label2);

/// Another section (contour block) follows the one at VALUE when
/// VALUE + STEP <= END + 0.1, in double. The contour loop and the replot
/// both ask this.
bool another_section_follows(double value, double step, double end);

// ------------------------------------------------------------- writing

/// Writes the records of one file or block on UNIT; counts the records that
/// did not write (a full disc) in `failed`.
class ResultFileWriter {
public:
    explicit ResultFileWriter(int unit) : unit_(unit) {}
    int unit() const { return unit_; }
    int failed() const { return failed_; }

    /// A text record as it stands.
    void text(std::string_view record);
    /// A free record (list-directed).
    void values(const RecordItems& items);

    /// Records 1 to 12 of an isopleth file.
    void iso_head(const IsoFileHead& head);
    /// Records 1 to 11 of a ".tri" block; corner amounts below 0.0001 in
    /// magnitude as the single-precision 0.0, the others as doubles.
    void tri_head(const TriBlockHead& head);
    /// "Active phases", the count and one "(I5,2X,A20)" record a phase.
    void phases(const ResultPhases& phases);
    /// The time (8), the date (11), the data and log file names padded to 260.
    void stamp(const ResultStamp& stamp);
    /// The curve count and the curves of the mapper's curve table that hold
    /// a point (a curve without one is left out), two values a point, or
    /// with Y_QUANTITY the third value Y_START + (Y_END - Y_START) * y.
    /// Gives the number of point records.
    int curves(bool y_quantity = false, double y_start = 0.0, double y_end = 0.0);
    /// One curve's records a to g (two values a point).
    void curve(const StoredCurve& curve);
    /// The label count and one "(G12.5,2X,G12.5,2X,A50)" record a label.
    void labels(const std::vector<ResultLabel>& labels);
    /// "Valleys", the count of the chains of more than one point, and each
    /// of them numbered from 1 (chains of one point or none are left out).
    void valleys(const std::vector<Valley>& valleys);

private:
    int unit_;
    int failed_ = 0;
};

/// The head of the isopleth of the mapping state: the unit mode by the
/// system mass, the heading by the axis kinds and the plot mass units
/// ("Liquidus" and "Liquidusmisc" forms when LIQUIDUS_TITLES and the mode
/// is set), the components, the labels, the fixed condition (pressure or
/// gas volume of an x-T isopleth, temperature of an x-P one), the start and
/// end group and the ranges x_low, x_high, y_low, y_high.
IsoFileHead isopleth_file_head(bool liquidus_titles);

/// The title word of a triangular section of application APP: 20
/// "Isotherm"; 31 "Liquidus", "Solidus" or "Liquidusmisc" by the liquidus
/// switches (liquidus first); 12 characters.
FText<12> section_title_word(int app);

/// The head of a ".tri" block of application APP (20 or 31) from the
/// mapping state and the conditions: the corner names and compositions of
/// the mapping state (components of class 0 as 0.0), the title word by the
/// liquidus switches, the pressure and temperature conditions and the
/// stored range.
TriBlockHead section_block_head(int app);

/// The phases of the active state, the names cut to 20 characters.
ResultPhases active_result_phases();

/// The stamp of the mapping state with the system data file and the run log.
ResultStamp mapping_result_stamp();

// ------------------------------------------------------------- the writers

/// The equilibrium at diagram point (X, Y) as the result files compute the
/// diagram's centre: XY_TO_QUANTITIES, print level -3, the calculation
/// prepared again, resizing on while the SYSTEM_RESIZE setting is defined,
/// the calculation (before the start-up: error 9000 recorded, none run),
/// resizing off.
void calculate_at_diagram_point(double x, double y);

/// The seven CPU-time records of the mapping on the results listing: per
/// statistic (reduced constrained, full constrained, unconstrained) "Number
/// of ..." and its count, the CPU text and its seconds; then "Total CPU
/// time" since the edge scan began.
/// WITH_STAGE1_CALLS (a triangular section's statistics) adds " Total
/// number of Stage1 calculations" and the count of stage-1 minimisations
/// before the total.
void report_mapping_cpu_times(bool with_stage1_calls = false);

/// Opens the isopleth result file (named like the results listing with
/// ".iso") with ACCESS ("SU" to write, "SOR" to read) on the first free
/// unit; 0 after " ***FAILED TO OPEN FILE *.iso" on the results listing and
/// the screen when it cannot be opened.
int open_isopleth_file(std::string_view access = "SU");

/// The isopleth result file of a finished mapping (application 27): the CPU
/// times; the file named like the results listing with ".iso" (a failed
/// open: " ***FAILED TO OPEN FILE *.iso" on the results listing and the
/// screen, nothing more); the head, the equilibrium at the centre (0.5,
/// 0.5), its phases, the stamp and the curves with three values a point
/// (the third the y quantity over the stored range); no label count. Then
/// "Total number of points in diagram" and the count on the results
/// listing. The print level is left at -3.
void NEWISOWRITEISO();

// ------------------------------------------------------------- reading

/// Reads the records of one file or block from UNIT. Each call returns
/// false once a record is missing (end of file), does not read, or holds a
/// count beyond its capacity; the reader then stays failed and tells the
/// record (line) number and what was wrong.
class ResultFileReader {
public:
    explicit ResultFileReader(int unit) : unit_(unit) {}
    int unit() const { return unit_; }
    bool ok() const { return problem_.empty(); }
    /// The file ended where a record was expected (and nothing else failed).
    bool ended() const { return ended_; }
    /// Lines read so far; on failure the line of the failed record.
    int record() const { return record_; }
    const std::string& problem() const { return problem_; }

    /// A text record into TEXT (its first N characters, padded).
    template <std::size_t N>
    bool text(FText<N>& out, std::string_view what) {
        std::string line;
        if (!line_of(line, what)) return false;
        out = std::string_view(line);
        return true;
    }
    /// A free record of TARGETS.
    bool values(const ReadTargets& targets, std::string_view what);
    /// A free record of TARGETS on its own line (blank lines passed over):
    /// the records the writers write one a line.
    bool on_its_line(const ReadTargets& targets, std::string_view what);
    /// A free record of one integer within LOW..HIGH.
    bool count(std::int32_t& n, int low, int high, std::string_view what);

    bool iso_head(IsoFileHead& head);
    /// A block head; the word decides record 8: "Isotherm" the text
    /// "Temperature", otherwise the contour range.
    bool tri_head(TriBlockHead& head);
    /// The head of a block of either file: records 1 to 6 are alike, and
    /// the labels decide what follows. TRIANGULAR (out) is true when label 2
    /// begins with "Triangle" and label 1 with "Isotherm", "Liquidus" or
    /// "Solidus" (a ".tri" block, read into TRI; ISO keeps the first six
    /// records); otherwise the rest of an isopleth head is read into ISO.
    bool diagram_head(IsoFileHead& iso, TriBlockHead& tri, bool& triangular);
    bool phases(ResultPhases& phases);
    bool stamp(ResultStamp& stamp);
    /// The curve count (0..750).
    bool curve_count(std::int32_t& n);
    /// One curve; the values after the second of a point record are passed over.
    bool curve(StoredCurve& curve);
    /// The label count (0..40) and the labels. A file that ends before the
    /// count fails with ended() true (the application-27 file has none).
    bool labels(std::vector<ResultLabel>& labels);
    /// The last labels() failed because the file ended before the label count.
    bool labels_absent() const { return labels_absent_; }
    /// The valleys block, "Valleys" first.
    bool valleys(std::vector<Valley>& valleys);

private:
    bool line_of(std::string& line, std::string_view what);
    bool fail(std::string_view what, std::string_view why);
    bool group(ResultGroup& g, int n, std::string_view what);
    bool opening(IsoFileHead& head);
    bool iso_rest(IsoFileHead& head);
    bool tri_rest(TriBlockHead& head);

    int unit_;
    int record_ = 0;
    bool ended_ = false;
    bool labels_absent_ = false;
    std::string problem_;
};

}  // namespace kv
