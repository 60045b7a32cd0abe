// Damaged result files, one table over every kind: the files of the bundled
// macros and the hand-written ones (fixtures in tests/mapping/data, the lens
// of data/examples), each cut after every line, every line deleted, doubled
// and followed by a blank line, numbers made NaN, 1e300 and text, counts -1
// (tests/frame/damaged_file_test_support.h). Each copy is refused with the
// file and a record named and counted for the run's exit status, or drawn
// (read) exactly as the undamaged file; no drawing and no PostScript page
// holds a number that is not finite, and no unit stays open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "frame/damaged_file_test_support.h"
#include "frame/record_check.h"
#include "frame/user_variables.h"
#include "mapping/applications/section_surface_view.h"
#include "mapping/applications/surfaces.h"
#include "mapping/isopleth/diagram_page_test_support.h"
#include "mapping/isopleth/edge_storage.h"
#include "mapping/isopleth/replot.h"
#include "mapping/stored_results/stored_diagrams.h"
#include "mapping/ternary/section_replot.h"
#include "mapping/binary/binary_replot.h"
#include "plot/graph_state.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

/// The edge table as read back: its count and every entry, one line each.
Lines edge_table(std::int32_t count) {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    Lines out{"count " + std::to_string(count)};
    for (int e = 1; e <= count; ++e) {
        std::string l = std::to_string(m.izst(static_cast<std::size_t>(e)));
        for (int k = 1; k <= STORED_EDGE_SLOTS; ++k)
            l += " " + std::to_string(m.xst(static_cast<std::size_t>(e), static_cast<std::size_t>(k))) + " " +
                 std::to_string(m.yst(static_cast<std::size_t>(e), static_cast<std::size_t>(k)));
        out.push_back(l);
    }
    return out;
}

/// One kind of result file: its undamaged text, the name its reader opens,
/// the files beside it (written undamaged), and the run that reads it.
struct FileKind {
    const char* label;
    fs::path fixture;
    std::string name;
    std::vector<std::pair<fs::path, std::string>> beside;
    /// The read; the drawing of the file (or for a file that is not drawn,
    /// what was read) is what the plot recorder kept, or what this gives.
    std::function<Lines()> run;
    /// The damaged copies that are sound files of other records, which no
    /// reader can tell from the files its writer makes (drawn as such).
    std::function<bool(const Lines&, const DamagedForm&)> sound_copy = [](const Lines&, const DamagedForm&) {
        return false;
    };
    /// A refused file draws nothing at all (the reader checks it through first).
    bool refused_draws_nothing = false;
};

/// The lines of a long file that are damaged: its first 40 and last 15
/// (head, first records, end) and every tenth between, records of the same
/// kinds as those (every line of the isopleths and sections is damaged in
/// their own reader's tests as well).
bool damaged_line(std::size_t lines, std::size_t n) { return n <= 40 || n + 15 > lines || n % 10 == 0; }

const fs::path DATA = fs::path(KV_TEST_DATA);
const fs::path EXAMPLES = DATA / "../../../data/examples";

using Kind = DamagedForm::Kind;

/// A boundary record of a binary diagram file: a temperature, then a
/// fraction and a phase twice, then two chemical potentials.
bool boundary_record(const std::string& line) {
    const std::vector<std::pair<std::size_t, std::size_t>> w = line_words(line);
    if (w.size() != 7) return false;
    bool whole = false;
    const auto number = [&](std::size_t k) { return number_word(std::string_view(line).substr(w[k].first, w[k].second), whole); };
    return number(0) && number(1) && !number(2) && number(3) && !number(4);
}

/// A binary diagram file has no counts and no end: a boundary record
/// deleted or doubled leaves a diagram of other boundaries, and so does a
/// cut after the temperature range or after any boundary record.
bool sound_binary_copy(const Lines& lines, const DamagedForm& f) {
    const std::string& line = lines[f.line - 1];
    const bool last_of_head = f.line < lines.size() && boundary_record(lines[f.line]) && !boundary_record(line);
    switch (f.kind) {
        case Kind::DELETED:
        case Kind::DOUBLED: return boundary_record(line);
        case Kind::CUT: return last_of_head || boundary_record(line);
        default: return false;
    }
}

/// An invariant file lists what the mapping met, with no count: a line of
/// the list deleted or doubled, or the list cut, is a list of other
/// invariants.
bool sound_invariants_copy(const Lines&, const DamagedForm& f) {
    return (f.kind == Kind::CUT && f.line >= 2) || ((f.kind == Kind::DELETED || f.kind == Kind::DOUBLED) && f.line >= 3);
}

/// The lines (1-based) of the curves' label phases in an isopleth or
/// section file: the curve count follows the two file names of the head,
/// and each curve holds its line, label phase, list sizes, two lists, point
/// count and points, a record a line.
std::vector<std::size_t> label_phase_lines(const Lines& lines) {
    std::size_t at = 1;
    while (at < lines.size() && !(lines[at - 1].size() > 200 && lines[at].size() > 200)) ++at;
    std::vector<std::size_t> found;
    std::size_t i = at + 1;  // 0-based: the curve count
    const auto number = [&](std::size_t k) { return k < lines.size() ? std::atoi(lines[k].c_str()) : 0; };
    for (int c = number(i++); c > 0 && i + 5 < lines.size(); --c) {
        found.push_back(i + 2);
        i += 6;
        i += static_cast<std::size_t>(std::max(0, number(i - 1)));
    }
    return found;
}

/// An isopleth or section: a curve's label phase made negative marks a stick
/// (drawn unbroken), which no reader can tell from the mapper's own; and the
/// label block may be missing (the file of NEWISOWRITEISO), so a cut or
/// deletion of its count leaves a whole file.
bool sound_curves_copy(const Lines& lines, const DamagedForm& f) {
    if ((f.kind == Kind::CUT && f.line + 1 == lines.size()) || (f.kind == Kind::DELETED && f.line == lines.size()))
        return true;
    if (f.kind != Kind::COUNT_CHANGED) return false;
    const std::vector<std::size_t> phases = label_phase_lines(lines);
    return std::find(phases.begin(), phases.end(), f.line) != phases.end();
}

std::vector<FileKind> kinds() {
    const auto binary = [](const char* title) {
        return [title] {
            graph_module_state().GRAPH_TITLE = title;
            NBRPLT(0);
            return Lines{};
        };
    };
    const auto surface = [](double option) {
        return [option] {
            PUTNUM("PLOTTING_OPTION", option);
            PUTNUM("LABELLING_OPTION", 0.0);
            ITR15();
            return Lines{};
        };
    };
    const auto stored = [] {
        int unit = 0;
        FILE_OPEN(unit, "run7.con", "SOR");
        if (unit > 0) KALVOR_ISOPLT(unit);
        return Lines{};
    };
    return {
        // A run with no command writes the head of 10 lines alone.
        {"ternary section", DATA / "def1.tnr", "def1.tnr", {}, [] {
             graph_module_state().TERNARY_RESULTS_NAME = "def1";
             REPLOT();
             return Lines{};
         }, [](const Lines&, const DamagedForm& f) { return f.kind == Kind::CUT && f.line == 10; }},
        {"mapped binary diagram", DATA / "pbsn_binary1.nbr", "pbsn.nbr", {{DATA / "pbsn_binary1.inv", "pbsn.inv"}},
         binary("pbsn.nbr"), sound_binary_copy},
        {"mapped binary invariants", DATA / "pbsn_binary1.inv", "pbsn.inv", {{DATA / "pbsn_binary1.nbr", "pbsn.nbr"}},
         binary("pbsn.nbr"), sound_invariants_copy},
        {"hand-written binary diagram", EXAMPLES / "lens.nbr", "lens.nbr", {{EXAMPLES / "lens.inv", "lens.inv"}},
         binary("lens.nbr"), sound_binary_copy},
        {"hand-written binary invariants", EXAMPLES / "lens.inv", "lens.inv", {{EXAMPLES / "lens.nbr", "lens.nbr"}},
         binary("lens.nbr"), sound_invariants_copy},
        // The invariants annotated with their temperatures: every word of an
        // invariant line is drawn.
        {"annotated binary invariants", EXAMPLES / "lens.inv", "lens.inv", {{EXAMPLES / "lens.nbr", "lens.nbr"}},
         [] {
             PUTNUM("Annotation", 2.0);
             graph_module_state().GRAPH_TITLE = "lens.nbr";
             NBRPLT(0);
             PUTNUM("Annotation", 0.0);
             return Lines{};
         },
         sound_invariants_copy},
        {"isopleth", DATA / "pbsn_isopleth.iso", "run7.iso", {}, [] {
             SET_PRINT_LEVEL(-2);
             replot_isopleth_file();
             return Lines{};
         }, sound_curves_copy, true},
        {"triangular section", DATA / "pbsnbi_section.tri", "run7.tri", {}, [] {
             SET_PRINT_LEVEL(-2);
             replot_section_file(20);
             return Lines{};
         }, sound_curves_copy, true},
        {"contour diagram", DATA / "pbsn_contours.con", "run7.con", {}, stored},
        {"liquidus surface", DATA / "pbsn_surface.liq", "run7.liq", {}, surface(1.0)},
        {"enthalpy surface view", DATA / "pbsnbi_contours.liq", "run7.liq", {}, [] {
             ITR24();
             return Lines{};
         }},
        {"edge storage", DATA / "pbsn_edges.str", "run7.str", {}, [] {
             reset_isopleth_mapping();
             std::int32_t count = -1;
             NEWISOEDGES_READ_FILE(count);
             return edge_table(count);
         }},
    };
}

/// A word of TEXT that stands for a number that is not finite.
bool holds_non_finite(const std::string& text) {
    static const std::regex word("(^|[^A-Za-z])[-+]?(nan|inf|infinity)([^A-Za-z]|$)", std::regex::icase);
    return std::regex_search(text, word);
}

class DamagedResultFiles : public DiagramPageTest, public ::testing::WithParamInterface<std::size_t> {
protected:
    void SetUp() override {
        DiagramPageTest::SetUp();
        KV_STOP_RECORD_TO_METAFILE();
        command_state().BATCH_MODE = KV_TRUE;
    }
    void TearDown() override {
        command_state().BATCH_MODE = KV_FALSE;
        DiagramPageTest::TearDown();
    }

    /// What the results listing got since the last call.
    static std::string listing() {
        std::string s = unit_capture_end(RESULTS_UNIT);
        unit_capture_begin(RESULTS_UNIT);
        return s;
    }

    struct Outcome {
        Lines drawn;
        std::string said, plot;
        int refused = 0;
        int units_open = 0;
    };

    /// Writes LINES as NAME (and the files beside it), runs the read, and
    /// gives what it drew, said and left.
    Outcome read(const FileKind& kind, const Lines& lines) {
        {
            std::ofstream out(dir / kind.name);
            for (const std::string& l : lines) out << l << '\n';
        }
        for (const auto& [from, to] : kind.beside) write_file(dir / to, read_file(from));
        reset_plot_state();
        start_plot_file(DEVICE_EPS);
        plot_recorder_attach();
        contour_point_store() = CONTOUR_POINT_STORE{};
        const int refused = refused_file_count();
        screen_output();
        listing();
        Outcome o;
        o.drawn = kind.run();
        if (o.drawn.empty()) o.drawn = plot_recorder_lines();
        plot_recorder_detach();
        o.said = screen_output();
        listing();
        o.refused = refused_file_count() - refused;
        // The units still connected to the file or those beside it.
        for (int unit = 0; unit <= MAX_UNIT; ++unit) {
            const std::string connected = fs::path(unit_connected_name(unit)).filename().string();
            bool ours = connected == kind.name;
            for (const auto& b : kind.beside) ours = ours || connected == b.second;
            o.units_open += ours ? 1 : 0;
        }
        // Every page's plot file (a page a file), then none left for the next read.
        unit_flush(-1);
        if (device_state().PLOT_UNIT > 0) FILE_CLOSE(device_state().PLOT_UNIT);
        device_state().PLOT_UNIT = 0;
        for (const fs::directory_entry& e : fs::directory_iterator(dir))
            if (e.path().filename().string().starts_with("plot")) {
                o.plot += read_file(e.path());
                fs::remove(e.path());
            }
        command_state().ERROR_CODE = 0;
        INIT_ERROR();
        return o;
    }
};

TEST_P(DamagedResultFiles, AreRefusedAtARecordOrDrawnAsBefore) {
    const FileKind kind = kinds()[GetParam()];
    SCOPED_TRACE(kind.label);
    const Lines lines = lines_of(read_file(kind.fixture));
    ASSERT_GT(lines.size(), 4u) << kind.fixture;
    const Outcome whole = read(kind, lines);
    ASSERT_EQ(whole.refused, 0) << whole.said;
    ASSERT_FALSE(whole.drawn.empty());
    std::vector<std::string> failures;
    std::size_t refusals = 0;
    const std::string file = fs::path(kind.name).filename().string();
    const std::regex named("The file [^ ]*" + file + " is refused at record [1-9][0-9]*: |Replot of [^ ]*" + file +
                           " ended at record [1-9][0-9]*: ");
    for (const DamagedForm& f : damaged_forms(lines, [&](std::size_t n) { return damaged_line(lines.size(), n); })) {
        const Outcome o = read(kind, f.lines);
        std::string wrong;
        if (o.refused > 0) {
            ++refusals;
            if (o.refused != 1) wrong = "refused " + std::to_string(o.refused) + " times";
            else if (!std::regex_search(o.said, named)) wrong = "refused without the file and record named: " + o.said;
            else if (kind.refused_draws_nothing && !o.drawn.empty())
                wrong = "refused after drawing " + std::to_string(o.drawn.size()) + " lines: " + o.drawn.front();
        } else if (o.drawn != whole.drawn && !kind.sound_copy(lines, f)) {
            // The first line drawn otherwise, against the undamaged file's.
            std::size_t d = 0;
            while (d < o.drawn.size() && d < whole.drawn.size() && o.drawn[d] == whole.drawn[d]) ++d;
            wrong = "drawn otherwise without a refusal at drawing line " + std::to_string(d + 1) + ": " +
                    (d < o.drawn.size() ? o.drawn[d] : "-") + " for " + (d < whole.drawn.size() ? whole.drawn[d] : "-") +
                    "; said: " + o.said;
        }
        for (const std::string& l : o.drawn)
            if (holds_non_finite(l)) wrong += " drawn: " + l;
        if (holds_non_finite(o.plot)) wrong += " a PostScript number that is not finite";
        if (o.units_open != 0) wrong += " " + std::to_string(o.units_open) + " units left open";
        if (!wrong.empty()) failures.push_back(f.what + ": " + wrong);
    }
    EXPECT_GT(refusals, 0u);
    std::string shown;
    for (std::size_t k = 0; k < failures.size() && k < 25; ++k) shown += failures[k] + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " damaged copies:\n" << shown;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DamagedResultFiles, ::testing::Range<std::size_t>(0, kinds().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             std::string name = kinds()[info.param].label;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace kv::test
