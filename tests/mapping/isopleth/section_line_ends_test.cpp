// The ends of the boundary lines of a triangular section: on the Cr-Fe-Nb
// sections of application 20 every line, as the replot draws it, ends on
// another line or on a side of the triangle, at 50 and 100 steps and at
// two temperatures; and the walk that names an open end.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "frame/text_file_test_support.h"
#include "mapping/isopleth/diagram_grid.h"
#include "mapping/isopleth/line_ends.h"
#include "mapping/isopleth/next_point.h"
#include "mapping/isopleth/result_file_curves.h"
#include "programs/program_runner.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;


/// A line of a ".tri" file as the replot draws it, with the name of its
/// zero-fraction phase.
struct DrawnLine {
    std::string phase;
    Polyline points;
};

/// The lines of a ".tri" file drawn in STEPS steps: a curve of the line and
/// phase of the one before continues it when it begins within four steps of
/// its end, as the replot draws them.
std::vector<DrawnLine> drawn_lines_of_file(const std::vector<std::string>& text, int steps) {
    std::vector<DrawnLine> lines;
    const double gap = 4.0 / steps;
    int last_line = 0;
    std::string last_phase;
    for (FileCurve& c : file_curves(text)) {
        if (c.points.empty()) continue;
        const bool joined = !lines.empty() && c.line == last_line && c.phase == last_phase &&
                            std::fabs(c.points.front().first - lines.back().points.back().first) <= gap &&
                            std::fabs(c.points.front().second - lines.back().points.back().second) <= gap;
        last_line = c.line;
        last_phase = c.phase;
        if (joined) lines.back().points.insert(lines.back().points.end(), c.points.begin(), c.points.end());
        else lines.push_back({c.phase, std::move(c.points)});
    }
    return lines;
}

std::vector<Polyline> lines_of_file(const std::vector<std::string>& text, int steps) {
    std::vector<Polyline> lines;
    for (DrawnLine& l : drawn_lines_of_file(text, steps)) lines.push_back(std::move(l.points));
    return lines;
}

/// The curves of a ".tri" file as stored: each with its line number.
std::vector<std::pair<int, Polyline>> curves_of_file(const std::vector<std::string>& text) {
    std::vector<std::pair<int, Polyline>> curves;
    for (FileCurve& c : file_curves(text)) curves.emplace_back(c.line, std::move(c.points));
    return curves;
}

double distance_to(const std::pair<double, double>& p, const Polyline& line) {
    double d = 1.0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto a = line[i], b = i + 1 < line.size() ? line[i + 1] : line[i];
        const double dx = b.first - a.first, dy = b.second - a.second, l = dx * dx + dy * dy;
        const double t = l > 0.0 ? std::clamp(((p.first - a.first) * dx + (p.second - a.second) * dy) / l, 0.0, 1.0) : 0.0;
        d = std::min(d, std::hypot(p.first - a.first - t * dx, p.second - a.second - t * dy));
    }
    return d;
}

/// A section of crfenb.mpi: its temperature and its number of steps.
struct SectionRun {
    double t;
    int steps;
};
std::string text_of(const SectionRun& r) { return std::to_string(r.t) + " K, " + std::to_string(r.steps) + " steps"; }

/// A system data file of the tests: its path and its corner groups (lower
/// left, top, lower right; the components in this order, 1 mol each).
struct SectionSystem {
    fs::path file;
    std::array<const char*, 3> corners;
};
SectionSystem crfenb() { return {fs::path(KV_TEST_DATA) / "../../minimiser/data/crfenb.mpi", {"Cr", "Fe", "Nb"}}; }
SectionSystem alcuy() { return {fs::path(KV_TEST_DATA) / "alcuy.mpi", {"Al", "Cu", "Y"}}; }

/// The section of S at T in STEPS steps, mapped and replotted by the
/// program in a folder of its own: the stored curves and the listing.
std::pair<std::vector<Polyline>, std::string> section_of(const SectionSystem& s, double t, int steps,
                                                         std::vector<std::pair<int, Polyline>>* stored = nullptr,
                                                         std::vector<DrawnLine>* drawn = nullptr,
                                                         std::vector<FileCurve>* file = nullptr) {
    kvtest::TempFolder cwd;
    fs::copy_file(s.file, cwd.path() / "system.mpi");
    const auto [left, top, right] = s.corners;
    std::ostringstream mac;
    mac << "[TER=NO\n[HCPY=EPS\n[MODE=B\nApplications\nDefine Data 'system.mpi' !\n"
        << "Set Temperature " << t << " Pressure 1e5 N(1) 0.4 N(2) 0.3 N(3) 0.3 !\n"
        << "Set '" << left << "' 1 0 0 '" << top << "' 0 1 0 '" << right << "' 0 0 1 !\n"
        << "Set User_Var(APPLICATION_CODE) 20 User_Var(NUMBER_OF_STEPS) " << steps << " !\n"
        << "Set User_Var(GROUP_LOWER_LEFT) '" << left << "' User_Var(GROUP_TOP) '" << top << "' User_Var(GROUP_LOWER_RIGHT) '"
        << right << "' !\n"
        << "Compute Stages_Required Stage_1 Print_Level Graphics_Output !\n"
        << "Compute Stages_Required Stage_1 Print_Level Quiet !\nReturn\nExit\n";
    write_file(cwd.path() / "section.mac", mac.str());
    const kvtest::RunResult run = kvtest::run_program(std::string(KV_BIN_DIR) + "/kalvor_cmd", {"section.mac"}, cwd.path(),
                                                      {{"KALVOR_PREFIX", std::string(KV_BIN_DIR) + "/"}}, "", 600);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_FALSE(run.timed_out);
    // The mapped page and the replot of the Quiet Compute.
    int pages = 0;
    for (const auto& e : fs::directory_iterator(cwd.path())) pages += e.path().extension() == ".out" ? 1 : 0;
    EXPECT_EQ(pages, 2);
    const std::vector<std::string> text = lines_of(read_file(cwd.path() / "system.tri"));
    if (stored != nullptr) *stored = curves_of_file(text);
    if (drawn != nullptr) *drawn = drawn_lines_of_file(text, steps);
    if (file != nullptr) *file = file_curves(text);
    return {lines_of_file(text, steps), run.out};
}

std::pair<std::vector<Polyline>, std::string> crfenb_section(double t, int steps,
                                                             std::vector<std::pair<int, Polyline>>* stored = nullptr,
                                                             std::vector<DrawnLine>* drawn = nullptr) {
    return section_of(crfenb(), t, steps, stored, drawn);
}

TEST(SectionLineEnds, EveryLineOfTheCrFeNbSectionsEndsOnAnotherLineOrASide) {
    // At 1000 K the LAVES_C14 field's boundary towards LAVES_C14 + MU_PHASE
    // stopped 0.04-0.05 short of its other half at x(Nb) 0.34, and a
    // MU_PHASE + BCC_A2 line near the Nb corner at x(Nb) 0.84 and 0.88.
    for (const SectionRun& c : {SectionRun{1000.0, 50}, SectionRun{1000.0, 100}, SectionRun{1400.0, 50}}) {
        SCOPED_TRACE(text_of(c));
        const auto [curves, out] = crfenb_section(c.t, c.steps);
        ASSERT_GT(curves.size(), 5u);
        EXPECT_EQ(out.find("could not be closed"), std::string::npos) << out;
        EXPECT_EQ(out.find("was not traced"), std::string::npos) << out;
        // An end within 1.5 steps of another curve or of a side meets it.
        const double tol = 1.5 / c.steps;
        int ends = 0;
        for (std::size_t i = 0; i < curves.size(); ++i) {
            if (curves[i].empty()) continue;
            for (const auto& e : {curves[i].front(), curves[i].back()}) {
                ++ends;
                if (e.first <= tol || e.second <= tol || 1.0 - e.first - e.second <= tol) continue;
                double d = 1.0;
                for (std::size_t j = 0; j < curves.size(); ++j)
                    if (j != i) d = std::min(d, distance_to(e, curves[j]));
                EXPECT_LE(d, tol) << "an open end at x(Cr) " << 1.0 - e.first - e.second << " x(Nb) " << e.first;
            }
        }
        EXPECT_GT(ends, 20);
    }
}

TEST(SectionLineEnds, EachLineOfTheCrFeNbSectionIsOneBoundaryDrawnOnce) {
    // At 1473 K and 50 steps a step of the sum along the BCC_A2 line came
    // out 3.4 steps away in x(Nb) on another boundary and was taken, so the
    // replot joined the two by a line 0.061 long across the FCC_A1 field;
    // at a corner of a tie-triangle the line went round one piece of the
    // triangle's edge again and again and wrote it five times. A curve of a
    // line begins where the curve before it ends, within the 2.5 steps a
    // point may move; no curve record is written twice, whatever its line
    // and its number of points (at 20 steps lines bouncing between two
    // nodes of the thin BCC_A2 + LAVES_C14 band wrote one-point curves
    // again and again, and both halves of a start wrote the start), and
    // none is empty.
    // At 20 steps a step of the sum from the start of an FCC_A1 line beside
    // the Laves corners came out 5.1 steps away on the FCC_A1 boundary at
    // the Cr-Fe side and began a curve of the line there; at 1173 K and 50
    // steps the first point of a curve found again on its reduced set came
    // out 14 steps away along its constant sum.
    for (const SectionRun& c : {SectionRun{1473.0, 50}, SectionRun{1473.0, 20}, SectionRun{1173.0, 50}}) {
        SCOPED_TRACE(text_of(c));
        const int STEPS = c.steps;
        std::vector<std::pair<int, Polyline>> curves;
        std::vector<FileCurve> file;
        const auto [lines, out] = section_of(crfenb(), c.t, STEPS, &curves, nullptr, &file);
        ASSERT_GT(curves.size(), 40u);
        EXPECT_EQ(out.find("could not be closed"), std::string::npos) << out;
        for (std::size_t k = 1; k < curves.size(); ++k) {
            const auto& [line, curve] = curves[k];
            const auto& [before_line, before] = curves[k - 1];
            if (line != before_line || curve.empty() || before.empty()) continue;
            const double jump = std::max(std::fabs(curve.front().first - before.back().first),
                                         std::fabs(curve.front().second - before.back().second));
            EXPECT_LE(jump * STEPS, 2.5) << "line " << line << " jumps from x(Nb) " << before.back().first << " x(Fe) "
                                         << before.back().second << " to " << curve.front().first << " "
                                         << curve.front().second;
        }
        // A record's boundary: its zero phase and its two sides, either way round.
        const auto boundary = [](const FileCurve& f) {
            std::vector<int> hi = f.hi, lo = f.lo;
            std::sort(hi.begin(), hi.end());
            std::sort(lo.begin(), lo.end());
            if (lo < hi) std::swap(hi, lo);
            return std::tuple{f.phase, hi, lo};
        };
        for (std::size_t k = 0; k < file.size(); ++k) {
            const Polyline& a = file[k].points;
            EXPECT_FALSE(a.empty()) << "curve " << k + 1;
            for (std::size_t m = 0; m < k; ++m) {
                const Polyline& b = file[m].points;
                if (a.size() != b.size() || boundary(file[k]) != boundary(file[m])) continue;
                bool same = true;
                for (std::size_t p = 0; p < a.size() && same; ++p)
                    same = std::fabs(a[p].first - b[p].first) < 1e-4 && std::fabs(a[p].second - b[p].second) < 1e-4;
                EXPECT_FALSE(same) << "line " << file[k].line << " writes the curve of line " << file[m].line
                                   << " from x(Nb) " << a.front().first << " x(Fe) " << a.front().second << " again";
            }
        }
    }
}

/// The phases of the single equilibria of S at T at POINTS (x the fraction
/// of the lower-right group, y of the top one), computed by the program one
/// after the other and read back from its results (sorted names, none where
/// it failed).
std::vector<std::vector<std::string>> equilibria_of(const SectionSystem& s, double t,
                                                    const std::vector<std::pair<double, double>>& points) {
    kvtest::TempFolder cwd;
    fs::copy_file(s.file, cwd.path() / "system.mpi");
    std::ostringstream mac;
    mac.precision(10);
    mac << "[TER=NO\n[MODE=B\nVuvuzodedi\nDefine Data 'system.mpi' !\n";
    for (const auto& [x, y] : points)
        mac << "Set Temperature " << t << " Pressure 1e5 N(1) " << 1.0 - x - y << " N(2) " << y << " N(3) " << x
            << " !\nCompute Stages_Required Stage_1_And_2 Print_Level Default_Results !\n";
    mac << "Return\nExit\n";
    write_file(cwd.path() / "points.mac", mac.str());
    const kvtest::RunResult run =
        kvtest::run_program(std::string(KV_BIN_DIR) + "/kalvor_cmd", {"points.mac"}, cwd.path(),
                            {{"KALVOR_PREFIX", std::string(KV_BIN_DIR) + "/"}}, "", 300);
    EXPECT_EQ(run.status, 0);
    // Each result lists its phases under the amounts' heading, after the
    // line of units and the line of the components.
    std::vector<std::vector<std::string>> found;
    const std::vector<std::string> text = lines_of(run.out);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i].find("Mole fraction of component within phase") == std::string::npos) continue;
        std::vector<std::string> phases;
        for (std::size_t k = i + 3; k < text.size(); ++k) {
            std::istringstream in(text[k]);
            std::string amount, name;
            if (!(in >> amount >> name) || amount.find('E') == std::string::npos) break;
            phases.push_back(name);
        }
        std::sort(phases.begin(), phases.end());
        found.push_back(phases);
    }
    EXPECT_EQ(found.size(), points.size());
    found.resize(points.size());
    return found;
}

std::vector<std::vector<std::string>> crfenb_equilibria(double t, const std::vector<std::pair<double, double>>& points) {
    return equilibria_of(crfenb(), t, points);
}

/// Where segment A-B crosses segment C-D, as a fraction of A-B (none when
/// they do not cross or only touch).
std::optional<double> crossing(std::pair<double, double> a, std::pair<double, double> b, std::pair<double, double> c,
                               std::pair<double, double> d) {
    const auto side = [](auto p, auto q, auto r) {
        return (q.first - p.first) * (r.second - p.second) - (q.second - p.second) * (r.first - p.first);
    };
    const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    if (!((d1 < 0.0 && d2 > 0.0) || (d1 > 0.0 && d2 < 0.0)) || !((d3 < 0.0 && d4 > 0.0) || (d3 > 0.0 && d4 < 0.0)))
        return std::nullopt;
    return d1 / (d1 - d2);
}

TEST(SectionLineEnds, EveryCheckPointOfTheCrFeNbSectionsLiesInItsField) {
    // Neighbouring points of a grid of single equilibria (over the triangle
    // and, finer, beside the Fe corner) against the drawn lines: a phase is
    // present at one end of a segment and not at the other exactly when an
    // odd number of lines of that phase cross it (lines drawn twice over
    // one boundary count once), unless a line of the phase passes within
    // half a step of an end. At 1473 K and 100 steps the BCC_A2 boundary of
    // the FCC_A1 field near x(Nb) 0.009 was not mapped, its ends on the
    // Fe-Nb side never found: the edge scan computed them with the phases
    // of the inset points, without BCC_A2; the FCC_A1 field was merged into
    // the BCC_A2 + FCC_A1 band. At 1173 K the BCC_A2 boundary of the FCC_A1
    // + LAVES_C14 band from the Cr-Fe side at x(Fe) 0.983 ended at its first
    // step (20 and 50 steps), and at 1073 K and 20 steps a piece of the
    // BCC_A2 line beside a tie-triangle was passed over. (At 1473 K and 20
    // steps the FCC_A1 + LAVES_C14 band beside the Fe corner is narrower
    // than a third of a step.)
    struct Grid {
        std::vector<std::pair<double, double>> points;
        std::vector<std::pair<std::size_t, std::size_t>> segments;
    };
    const Grid grid = [] {
        Grid g;
        // (x0, y0, side, divisions): the triangle, and the Fe corner.
        for (const std::array<double, 4>& box : {std::array<double, 4>{0.0, 0.0, 1.0, 40.0}, {0.0, 0.95, 0.05, 50.0}}) {
            const int n = static_cast<int>(box[3]);
            const double h = box[2] / n;
            std::vector<std::vector<long>> index(static_cast<std::size_t>(n + 1),
                                                 std::vector<long>(static_cast<std::size_t>(n + 1), -1));
            for (int i = 0; i <= n; ++i)
                for (int j = 0; j <= n; ++j) {
                    // Off the lattice of the steps, so that no check point lies on a start.
                    const double x = box[0] + (i + 0.137) * h, y = box[1] + (j + 0.291) * h;
                    if (x < 0.0005 || y < 0.0005 || x + y > 0.9995) continue;
                    index[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                        static_cast<long>(g.points.size());
                    g.points.emplace_back(x, y);
                }
            for (int i = 0; i <= n; ++i)
                for (int j = 0; j <= n; ++j) {
                    const long a = index[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
                    if (a < 0) continue;
                    for (const auto& [di, dj] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, -1}}) {
                        if (i + di > n || j + dj < 0 || j + dj > n) continue;
                        const long b = index[static_cast<std::size_t>(i + di)][static_cast<std::size_t>(j + dj)];
                        if (b >= 0) g.segments.emplace_back(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
                    }
                }
        }
        return g;
    }();
    std::map<double, std::vector<std::vector<std::string>>> equilibria;
    for (const SectionRun& c : {SectionRun{1473.0, 100}, SectionRun{1473.0, 50}, SectionRun{1173.0, 20},
                                SectionRun{1173.0, 50}, SectionRun{1073.0, 20}}) {
        SCOPED_TRACE(text_of(c));
        std::vector<DrawnLine> lines;
        const auto [polylines, out] = crfenb_section(c.t, c.steps, nullptr, &lines);
        ASSERT_GT(lines.size(), 10u);
        EXPECT_EQ(out.find("was not traced"), std::string::npos) << out;
        if (equilibria.count(c.t) == 0) equilibria[c.t] = crfenb_equilibria(c.t, grid.points);
        const std::vector<std::vector<std::string>>& phases = equilibria[c.t];
        std::set<std::string> names;
        for (const DrawnLine& l : lines) names.insert(l.phase);
        const double near = 0.5 / c.steps;
        int checked = 0, wrong = 0;
        for (const auto& [a, b] : grid.segments) {
            const std::vector<std::string> &pa = phases[a], &pb = phases[b];
            if (pa.empty() || pb.empty()) continue;
            ++checked;
            const auto pointA = grid.points[a], pointB = grid.points[b];
            const double length = std::hypot(pointB.first - pointA.first, pointB.second - pointA.second);
            for (const std::string& name : names) {
                bool beside = false;
                std::vector<double> at;
                for (const DrawnLine& l : lines) {
                    if (l.phase != name) continue;
                    beside = beside || distance_to(pointA, l.points) < near || distance_to(pointB, l.points) < near;
                    for (std::size_t k = 0; k + 1 < l.points.size(); ++k)
                        if (const auto f = crossing(pointA, pointB, l.points[k], l.points[k + 1])) at.push_back(*f);
                }
                if (beside) continue;
                std::sort(at.begin(), at.end());
                int crossings = 0;
                for (std::size_t k = 0; k < at.size(); ++k)
                    crossings += k == 0 || (at[k] - at[k - 1]) * length > 1e-3 ? 1 : 0;
                const bool differs = std::count(pa.begin(), pa.end(), name) != std::count(pb.begin(), pb.end(), name);
                if ((crossings % 2 == 1) == differs) continue;
                if (++wrong <= 5)
                    ADD_FAILURE() << name << " from x(Nb) " << pointA.first << " x(Fe) " << pointA.second << " to "
                                  << pointB.first << " " << pointB.second << ": " << ::testing::PrintToString(pa)
                                  << " | " << ::testing::PrintToString(pb) << ", " << crossings << " lines crossed";
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(checked, 5000);
    }
}

TEST(SectionLineEnds, NoLineOfTheCrFeNbSectionCrossesTheLavesBand) {
    // At 1000 K and 20 steps a BCC_A2 line with the sides LAVES_C14 +
    // BCC_A2 | LAVES_C14 retraced the curve of another line of that phase
    // and those sides (the closure test compared the side its probe read
    // first, which the free coordinate decides) and closed across the
    // LAVES_C14 band onto the band's other boundary: a stroke 0.06 long
    // through points of LAVES_C14 alone.
    const std::vector<std::pair<double, double>> band = {{0.322, 0.347}, {0.311, 0.348}, {0.333, 0.346}};
    for (const std::vector<std::string>& phases : crfenb_equilibria(1000.0, band))
        ASSERT_EQ(phases, (std::vector<std::string>{"LAVES_C14"}));
    std::vector<DrawnLine> lines;
    const auto [polylines, out] = crfenb_section(1000.0, 20, nullptr, &lines);
    ASSERT_GT(lines.size(), 10u);
    for (const auto& p : band)
        for (const DrawnLine& l : lines)
            EXPECT_GT(distance_to(p, l.points), 0.1 / 20) << l.phase << " line at x(Nb) " << p.first << " x(Fe) " << p.second;
}

TEST(SectionLineEnds, EachRecordOfTheCrFeNbSectionIsABoundaryOfItsOwn) {
    // The phases of Cr-Fe-Nb are solutions: along each boundary of a
    // phase the fields on its two sides differ in that phase alone. At
    // 1000 K and 50 steps the probe of a point beside a node or a thin
    // tie-triangle reached past the field next to it and read the field
    // beyond, and the line wrote the point as a record of its own (13
    // records, 9 of one point), sides that bound no field of the section.
    std::vector<FileCurve> file;
    const auto [lines, out] = section_of(crfenb(), 1000.0, 50, nullptr, nullptr, &file);
    ASSERT_GT(file.size(), 30u);
    for (const FileCurve& c : file) {
        std::vector<std::string> apart;
        std::set_symmetric_difference(c.hi_names.begin(), c.hi_names.end(), c.lo_names.begin(), c.lo_names.end(),
                                      std::back_inserter(apart));
        EXPECT_EQ(apart, std::vector<std::string>{c.phase})
            << "line " << c.line << " at x(Nb) " << c.points.front().first << " x(Fe) " << c.points.front().second << ": "
            << ::testing::PrintToString(c.hi_names) << " | " << ::testing::PrintToString(c.lo_names);
    }
}

/// A piece the replot draws of a ".tri" file, with the curves whose sides
/// it bounds (a join between two curves bounds what either of them does).
struct Piece {
    std::pair<double, double> a, b;
    std::vector<const FileCurve*> curves;
};

/// The pieces of the curves FILE of a section in STEPS steps: each curve's
/// own, and the join to the curve before of its line and phase within the
/// replot's gap of four steps.
std::vector<Piece> drawn_pieces(const std::vector<FileCurve>& file, int steps) {
    std::vector<Piece> pieces;
    for (std::size_t k = 0; k < file.size(); ++k) {
        const FileCurve& c = file[k];
        for (std::size_t p = 0; p + 1 < c.points.size(); ++p) pieces.push_back({c.points[p], c.points[p + 1], {&c}});
        if (k == 0 || c.points.empty() || file[k - 1].points.empty() || c.line != file[k - 1].line || c.phase != file[k - 1].phase)
            continue;
        const auto a = file[k - 1].points.back(), b = c.points.front();
        if (std::fabs(a.first - b.first) <= 4.0 / steps && std::fabs(a.second - b.second) <= 4.0 / steps)
            pieces.push_back({a, b, {&file[k - 1], &c}});
    }
    return pieces;
}

TEST(SectionLineEnds, TheThinTieTrianglesBesideTheFeCornerAreBoundedByLinesThatNameThem) {
    // At 1473 K two BCC_A2 + FCC_A1 + LAVES_C14 tie-triangles run from
    // beside the Fe corner to the Laves phase, a few ten-thousandths wide
    // along x(Fe). The probe of the lines along their edges reached across
    // them and the lines named the two-phase fields on either side: the
    // triangles lay in pieces no line named (100 steps). Single equilibria
    // along x(Nb) = 0.1 find the triangles; the first piece drawn above and
    // below the middle of each names the triangle's phases as a side.
    constexpr int STEPS = 100;
    constexpr double X_NB = 0.1;
    std::vector<std::pair<double, double>> scan;
    for (int k = 0; k <= 600; ++k) scan.emplace_back(X_NB, 0.86 + 0.00005 * k);
    const std::vector<std::vector<std::string>> phases = crfenb_equilibria(1473.0, scan);
    const std::vector<std::string> triangle = {"BCC_A2", "FCC_A1", "LAVES_C14"};
    std::vector<double> middles;
    for (std::size_t k = 0; k < scan.size();) {
        if (phases[k] != triangle) {
            ++k;
            continue;
        }
        std::size_t e = k;
        while (e + 1 < scan.size() && phases[e + 1] == triangle) ++e;
        middles.push_back(0.5 * (scan[k].second + scan[e].second));
        k = e + 1;
    }
    ASSERT_EQ(middles.size(), 2u);
    std::vector<FileCurve> file;
    const auto [lines, out] = section_of(crfenb(), 1473.0, STEPS, nullptr, nullptr, &file);
    ASSERT_GT(file.size(), 40u);
    const std::vector<Piece> pieces = drawn_pieces(file, STEPS);
    for (const double y : middles)
        for (const double way : {1.0, -1.0}) {
            const Piece* first = nullptr;
            double nearest = 1.0;
            for (const Piece& piece : pieces) {
                const auto [a, b] = std::pair{piece.a, piece.b};
                if ((a.first - X_NB) * (b.first - X_NB) > 0.0 || a.first == b.first) continue;
                const double at = a.second + (X_NB - a.first) / (b.first - a.first) * (b.second - a.second);
                if ((at - y) * way > 0.0 && std::fabs(at - y) < nearest) nearest = std::fabs(at - y), first = &piece;
            }
            ASSERT_NE(first, nullptr) << "x(Fe) " << y;
            bool named = false;
            for (const FileCurve* c : first->curves) named = named || c->hi_names == triangle || c->lo_names == triangle;
            EXPECT_TRUE(named) << "the piece " << (way > 0.0 ? "above" : "below") << " x(Fe) " << y << " of line "
                               << first->curves.front()->line << " (" << first->curves.front()->phase << ") "
                               << nearest << " away names "
                               << ::testing::PrintToString(first->curves.front()->hi_names) << " | "
                               << ::testing::PrintToString(first->curves.front()->lo_names);
        }
}

TEST(SectionLineEnds, EachEdgeOfTheThinTieTrianglesBesideTheFeCornerIsTracedWhole) {
    // At 1473 K and 50 steps the edges of the two BCC_A2 + FCC_A1 +
    // LAVES_C14 tie-triangles beside the Fe corner run at the slope of the
    // third side, the FCC_A1 + LAVES_C14 band between them a step wide. The
    // section step's trial after a swap of its roles lay a step off the
    // second triangle's BCC_A2 edge, beside the first one's, and each line
    // along it stopped after a step: the grid started ten of them. Single
    // equilibria across the band at four values of x(Nb) place the four
    // edges (the zero phase where the set changes). A line of that phase
    // crosses each edge within a quarter of a step at each column, one line
    // only (nothing drawn twice), and at most two lines share an edge's four
    // columns: a line may end where it meets one drawn before on its
    // boundary, but no edge is drawn in short pieces.
    constexpr int STEPS = 50;
    constexpr double STEP = 1.0 / STEPS;
    const std::vector<double> columns = {0.06, 0.10, 0.14, 0.18};
    // A coarse scan along each column, then a fine one over each change.
    const auto scan = [](double x, double from, double to, int n) {
        std::vector<std::pair<double, double>> points;
        for (int k = 0; k <= n; ++k) points.emplace_back(x, from + (to - from) * k / n);
        return points;
    };
    std::vector<std::pair<double, double>> coarse;
    for (const double x : columns) {
        const auto column = scan(x, 0.93 - x, 1.0 - x - 0.01, 80);
        coarse.insert(coarse.end(), column.begin(), column.end());
    }
    const std::vector<std::vector<std::string>> coarse_sets = crfenb_equilibria(1473.0, coarse);
    std::vector<std::pair<double, double>> fine;
    for (std::size_t k = 0; k + 1 < coarse.size(); ++k) {
        if (coarse[k].first != coarse[k + 1].first || coarse_sets[k] == coarse_sets[k + 1]) continue;
        const auto part = scan(coarse[k].first, coarse[k].second, coarse[k + 1].second, 40);
        fine.insert(fine.end(), part.begin(), part.end());
    }
    const std::vector<std::vector<std::string>> fine_sets = crfenb_equilibria(1473.0, fine);
    struct Edge {
        double y;
        std::string phase;
    };
    std::map<double, std::vector<Edge>> edges;  // by column, up x(Fe)
    for (std::size_t k = 0; k + 1 < fine.size(); ++k) {
        if (fine[k].first != fine[k + 1].first || fine_sets[k] == fine_sets[k + 1]) continue;
        std::vector<std::string> differ;
        std::set_symmetric_difference(fine_sets[k].begin(), fine_sets[k].end(), fine_sets[k + 1].begin(), fine_sets[k + 1].end(),
                                      std::back_inserter(differ));
        ASSERT_EQ(differ.size(), 1u) << fine[k].first << " " << fine[k].second;
        edges[fine[k].first].push_back({0.5 * (fine[k].second + fine[k + 1].second), differ[0]});
    }
    ASSERT_EQ(edges.size(), columns.size());
    for (const auto& [x, e] : edges) ASSERT_EQ(e.size(), 4u) << "x(Nb) " << x;
    std::vector<FileCurve> file;
    section_of(crfenb(), 1473.0, STEPS, nullptr, nullptr, &file);
    const std::vector<Piece> pieces = drawn_pieces(file, STEPS);
    for (std::size_t i = 0; i < 4; ++i) {
        std::set<int> all;
        for (const auto& [x, e] : edges) {
            std::set<int> lines;
            for (const Piece& piece : pieces) {
                const auto [a, b] = std::pair{piece.a, piece.b};
                if ((a.first - x) * (b.first - x) > 0.0 || a.first == b.first || piece.curves.front()->phase != e[i].phase)
                    continue;
                const double at = a.second + (x - a.first) / (b.first - a.first) * (b.second - a.second);
                if (std::fabs(at - e[i].y) <= 0.25 * STEP) lines.insert(piece.curves.front()->line);
            }
            EXPECT_FALSE(lines.empty()) << "no line of " << e[i].phase << " crosses x(Nb) " << x << " at x(Fe) " << e[i].y;
            EXPECT_LE(lines.size(), 1u) << e[i].phase << " is drawn twice at x(Nb) " << x << ", x(Fe) " << e[i].y;
            all.insert(lines.begin(), lines.end());
        }
        EXPECT_LE(all.size(), 2u) << "edge " << i << " (" << edges.begin()->second[i].phase << ") is drawn by pieces of several lines";
    }
}

TEST(SectionLineEnds, TheBccLineTurnsAtTheMuCornerOfItsTieTriangle) {
    // At 1200 K the BCC_A2 line runs along the LAVES_C14 + MU_PHASE edge of
    // the BCC_A2 + LAVES_C14 + MU_PHASE triangle to its MU_PHASE corner near
    // x(Nb) 0.474, x(Fe) 0.426 and turns up the MU_PHASE field's boundary,
    // 0.001 wide there. At 50 steps the line stopped a step short of the
    // corner and the replot joined it to its next curve 2.3 steps up the
    // boundary, across LAVES_C14 + MU_PHASE; grid starts drew the corner as
    // lines of their own. Single equilibria along short scans across the two
    // boundaries place them (where BCC_A2 comes or goes); one line of
    // BCC_A2 crosses every scan within a quarter of a step of that place.
    constexpr int STEPS = 50;
    constexpr double STEP = 1.0 / STEPS;
    using P = std::pair<double, double>;
    // Up across the edge at three values of x(Nb), and along x(Nb) across
    // the MU_PHASE field's boundary at three of x(Fe); x(Nb), x(Fe) each.
    const std::vector<std::pair<P, P>> scans = {
        {{0.40, 0.40}, {0.40, 0.43}},   {{0.44, 0.405}, {0.44, 0.435}},  {{0.465, 0.41}, {0.465, 0.44}},
        {{0.465, 0.435}, {0.485, 0.435}}, {{0.465, 0.45}, {0.485, 0.45}}, {{0.465, 0.47}, {0.485, 0.47}}};
    constexpr int N = 60;
    std::vector<P> points;
    for (const auto& [a, b] : scans)
        for (int k = 0; k <= N; ++k)
            points.emplace_back(a.first + (b.first - a.first) * k / N, a.second + (b.second - a.second) * k / N);
    const std::vector<std::vector<std::string>> sets = crfenb_equilibria(1200.0, points);
    const auto bcc = [&](std::size_t k) { return std::binary_search(sets[k].begin(), sets[k].end(), std::string("BCC_A2")); };
    std::vector<FileCurve> file;
    section_of(crfenb(), 1200.0, STEPS, nullptr, nullptr, &file);
    const std::vector<Piece> pieces = drawn_pieces(file, STEPS);
    std::optional<std::set<int>> common;
    for (std::size_t s = 0; s < scans.size(); ++s) {
        const auto [a, b] = scans[s];
        SCOPED_TRACE("scan from x(Nb) " + std::to_string(a.first) + " x(Fe) " + std::to_string(a.second));
        std::vector<double> changes;  // along the scan, a share of its length
        for (int k = 0; k < N; ++k)
            if (bcc(s * (N + 1) + k) != bcc(s * (N + 1) + k + 1)) changes.push_back((k + 0.5) / N);
        ASSERT_EQ(changes.size(), 1u);
        const double length = std::hypot(b.first - a.first, b.second - a.second);
        std::set<int> lines;
        for (const Piece& piece : pieces) {
            if (piece.curves.front()->phase != "BCC_A2") continue;
            const std::optional<double> at = crossing(a, b, piece.a, piece.b);
            if (at && std::fabs(*at - changes[0]) * length <= 0.25 * STEP) lines.insert(piece.curves.front()->line);
        }
        EXPECT_FALSE(lines.empty()) << "no BCC_A2 line crosses the boundary at " << changes[0] * length << " along";
        if (!common) common = lines;
        std::set<int> both;
        std::set_intersection(common->begin(), common->end(), lines.begin(), lines.end(), std::inserter(both, both.end()));
        common = both;
    }
    EXPECT_FALSE(common->empty()) << "the edge and the boundary above its corner are drawn by pieces of several lines";
}

/// No line of FILE holds more than one point (its meeting point) within a
/// tenth of a step of an earlier line of its boundary (zero phase and sides
/// either way round), its first point aside.
void expect_no_line_runs_along_an_earlier_one(const std::vector<FileCurve>& file, int steps) {
    const auto same_boundary = [](const FileCurve& c, const FileCurve& d) {
        return c.phase == d.phase &&
               ((c.hi_names == d.hi_names && c.lo_names == d.lo_names) || (c.hi_names == d.lo_names && c.lo_names == d.hi_names));
    };
    std::map<int, int> on_earlier;
    std::set<int> started;
    for (const FileCurve& c : file)
        for (const auto& p : c.points) {
            if (started.insert(c.line).second) continue;
            bool on = false;
            for (const FileCurve& d : file)
                on = on || (d.line < c.line && same_boundary(c, d) && distance_to(p, d.points) <= 0.1 / steps);
            on_earlier[c.line] += on ? 1 : 0;
        }
    for (const auto& [line, points] : on_earlier) EXPECT_LE(points, 1) << "line " << line << " runs on along an earlier one";
}

TEST(SectionLineEnds, ALineEndsWhereItMeetsALineOfItsBoundaryDrawnBefore) {
    // At 1100 K and 150 steps a line the grid started beside the corner of
    // the thin LAVES_C14 + SIGMA band met the SIGMA line drawn before and
    // went on along it for five points: a section's grid lines were neither
    // ended where they met a line of their boundary nor dropped when they
    // drew nothing the grid asked for. No line runs on along an earlier
    // line of its boundary, and every phase set of a grid of single
    // equilibria is still a side of some record.
    constexpr int STEPS = 150;
    std::vector<FileCurve> file;
    const auto [lines, out] = section_of(crfenb(), 1100.0, STEPS, nullptr, nullptr, &file);
    ASSERT_GT(file.size(), 30u);
    expect_no_line_runs_along_an_earlier_one(file, STEPS);
    std::vector<std::pair<double, double>> grid;
    constexpr int N = 20;
    for (int i = 0; i < N; ++i)
        for (int j = 0; i + j < N; ++j) grid.emplace_back((j + 1.0 / 3.0) / N, (i + 1.0 / 3.0) / N);
    std::set<std::vector<std::string>> sides;
    for (const FileCurve& c : file) {
        sides.insert(c.hi_names);
        sides.insert(c.lo_names);
    }
    const std::vector<std::vector<std::string>> sets = crfenb_equilibria(1100.0, grid);
    for (std::size_t k = 0; k < grid.size(); ++k) {
        if (sets[k].empty()) continue;
        EXPECT_EQ(sides.count(sets[k]), 1u) << ::testing::PrintToString(sets[k]) << " at x(Nb) " << grid[k].first
                                            << " x(Fe) " << grid[k].second;
    }
}

TEST(SectionLineEnds, TheAlCuYSectionIsWholeAtFiftySteps) {
    // Al-Cu-Y (line compounds) at 773 K and 50 steps: the next curve of a
    // line of AL45CU65Y10 began 2.9 steps from the end of its last one, on
    // another boundary of the phase, and the replot joined the two across a
    // tie-triangle. Every piece drawn (a curve's chords and each join to the
    // curve after it) follows one boundary of its line's phase: a third of
    // a step and a tenth of the piece either way across its middle, single
    // equilibria find the phase on exactly one side.
    constexpr int STEPS = 50;
    std::vector<FileCurve> file;
    const auto [lines, out] = section_of(alcuy(), 773.0, STEPS, nullptr, nullptr, &file);
    ASSERT_GT(file.size(), 200u);
    struct Piece {
        std::pair<double, double> a, b;
        std::string phase;
        bool join;
    };
    std::vector<Piece> pieces;
    for (std::size_t k = 0; k < file.size(); ++k) {
        const FileCurve& c = file[k];
        for (std::size_t p = 0; p + 1 < c.points.size(); ++p) pieces.push_back({c.points[p], c.points[p + 1], c.phase, false});
        if (k == 0 || c.points.empty() || file[k - 1].points.empty() || c.line != file[k - 1].line ||
            c.phase != file[k - 1].phase)
            continue;
        const auto a = file[k - 1].points.back(), b = c.points.front();
        if (std::fabs(a.first - b.first) <= 4.0 / STEPS && std::fabs(a.second - b.second) <= 4.0 / STEPS)
            pieces.push_back({a, b, c.phase, true});
    }
    // A piece next to a corner of a field may have a side in the field
    // beyond the corner: only pieces longer than a step and a quarter are
    // probed (the join across the tie-triangle was 2.9 steps long).
    const auto steps_of = [&](const Piece& piece) {
        return std::max(std::fabs(piece.b.first - piece.a.first), std::fabs(piece.b.second - piece.a.second)) * STEPS;
    };
    const auto joins = std::count_if(pieces.begin(), pieces.end(), [](const Piece& piece) { return piece.join; });
    std::vector<std::pair<double, double>> probes;
    std::vector<std::size_t> probed;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (steps_of(pieces[k]) <= 1.25) continue;
        const auto [a, b] = std::pair{pieces[k].a, pieces[k].b};
        const double length = std::hypot(b.first - a.first, b.second - a.second);
        const double ux = -(b.second - a.second) / length, uy = (b.first - a.first) / length;
        const std::pair<double, double> m{0.5 * (a.first + b.first), 0.5 * (a.second + b.second)};
        // Beside an edge the probes come in to the room left inside the
        // triangle (the join across the tie-triangle ran 0.011 from the Al-Cu
        // side); a piece along the edge itself is not probed.
        double across = 1.0 / (3.0 * STEPS) + 0.1 * length;
        if (std::fabs(ux) > 0.0) across = std::min(across, 0.98 * m.first / std::fabs(ux));
        if (std::fabs(uy) > 0.0) across = std::min(across, 0.98 * m.second / std::fabs(uy));
        if (std::fabs(ux + uy) > 0.0) across = std::min(across, 0.98 * (1.0 - m.first - m.second) / std::fabs(ux + uy));
        if (across < 0.1 / STEPS) continue;
        const double nx = ux * across, ny = uy * across;
        const std::pair<double, double> p{m.first + nx, m.second + ny}, q{m.first - nx, m.second - ny};
        probes.push_back(p);
        probes.push_back(q);
        probed.push_back(k);
    }
    ASSERT_GT(probed.size(), 40u);
    const std::vector<std::vector<std::string>> phases = equilibria_of(alcuy(), 773.0, probes);
    int across = 0;
    for (std::size_t i = 0; i < probed.size(); ++i) {
        const Piece& piece = pieces[probed[i]];
        const int sides = static_cast<int>(std::count(phases[2 * i].begin(), phases[2 * i].end(), piece.phase) +
                                           std::count(phases[2 * i + 1].begin(), phases[2 * i + 1].end(), piece.phase));
        if (sides == 1 || phases[2 * i].empty() || phases[2 * i + 1].empty()) continue;
        ++across;
        ADD_FAILURE() << piece.phase << (piece.join ? " join" : " chord") << " from x(Y) " << piece.a.first << " x(Cu) "
                      << piece.a.second << " to " << piece.b.first << " " << piece.b.second << " (" << steps_of(piece)
                      << " steps)";
    }
    EXPECT_EQ(across, 0);
    EXPECT_GT(joins, 20);
    EXPECT_EQ(out.find("were ended"), std::string::npos) << out;
    // An ordinary line (not started by the grid) that reaches a line drawn
    // before of its boundary ends there: lines of AL8CU4Y, AL7CU2Y3 and
    // AL2Y came to a tie-triangle edge drawn before between two of its
    // points, or at a node placed a little apart from the earlier line's,
    // and went on along it for up to ten points.
    expect_no_line_runs_along_an_earlier_one(file, STEPS);
}

TEST(SectionLineEnds, TheWalkNamesTheEndsThatMeetNothing) {
    // Two lines crossing the triangle from side to side, one that stops
    // on the first, one that stops short of it, one near the third side.
    const std::vector<std::vector<SectionPoint2>> lines = {
        {{0.0, 0.5}, {0.25, 0.5}, {0.5, 0.5}},   // from the Cr-Fe side to the Fe-Nb side
        {{0.3, 0.0}, {0.3, 0.25}, {0.3, 0.49}},  // from the base onto the first line
        {{0.6, 0.0}, {0.6, 0.2}, {0.6, 0.3}},    // from the base, stopping 0.1 short of the Fe-Nb side
        {{0.1, 0.0}, {0.1, 0.2}},                // from the base into the field
    };
    const std::vector<SectionPoint2> open = open_line_ends(lines, 0.03);
    ASSERT_EQ(open.size(), 2u);
    EXPECT_DOUBLE_EQ(open[0].y, 0.3);
    EXPECT_DOUBLE_EQ(open[1].y, 0.2);
    EXPECT_TRUE(open_line_ends({}, 0.03).empty());
    // A line closed on itself: a zero line round the field of its phase
    // (Al-Cu-Y at 773 K and 150 steps, ALCU11Y3) begins and ends at one
    // point, and one that ends on its own middle. Each such end meets its
    // own line; the free end of the second and the ends of a line shorter
    // than the tolerance do not.
    const std::vector<std::vector<SectionPoint2>> own = {
        {{0.2, 0.2}, {0.4, 0.2}, {0.4, 0.4}, {0.2, 0.4}, {0.2, 0.2}},
        {{0.5, 0.1}, {0.5, 0.3}, {0.6, 0.3}, {0.6, 0.2}, {0.51, 0.2}},
        {{0.1, 0.6}, {0.11, 0.6}},
        {{0.3, 0.5}, {0.38, 0.5}},
    };
    const std::vector<SectionPoint2> ends = open_line_ends(own, 0.03);
    ASSERT_EQ(ends.size(), 5u);
    EXPECT_DOUBLE_EQ(ends[0].y, 0.1);
    EXPECT_DOUBLE_EQ(ends[1].x, 0.1);
    EXPECT_DOUBLE_EQ(ends[2].x, 0.11);
    EXPECT_DOUBLE_EQ(ends[3].x, 0.3);
    EXPECT_DOUBLE_EQ(ends[4].x, 0.38);
}

TEST(SectionLineEnds, AStartIsOnADrawnLineBesideItsPiecesNotBeyondItsEnds) {
    // Steps of 0.02. A line of B from (0.1, 0.1) up to (0.1, 0.2), its next
    // curve (other sides) from (0.1, 0.22) on to (0.2, 0.3), joined to it by
    // the replot. A start past either end of a curve goes on from it,
    // however near; the join cuts the corner of the node between the two.
    const auto curve = [](int line, const char* phase, std::vector<std::string> high, std::vector<SectionPoint2> points,
                          bool joined = false) {
        DrawnCurve c;
        c.line = line;
        c.phase = phase;
        c.high = std::move(high);
        c.low = {"A"};
        c.points = std::move(points);
        c.joined = joined;
        return c;
    };
    const std::vector<DrawnCurve> drawn = {curve(1, "B", {"A", "B"}, {{0.1, 0.1}, {0.1, 0.15}, {0.1, 0.2}}),
                                           curve(1, "B", {"A", "B", "C"}, {{0.1, 0.2}, {0.1, 0.22}, {0.2, 0.3}}, true)};
    const DrawnCurve start = curve(2, "B", {"A"}, {}), other = curve(2, "B", {"A", "B", "C"}, {}), c = curve(2, "C", {"A"}, {});
    // START's sides are those of the first curve the other way round.
    DrawnCurve crosswise = start;
    crosswise.high = {"A"};
    crosswise.low = {"A", "B"};
    struct Case {
        SectionPoint2 p;
        const DrawnCurve* start;
        bool on;
    };
    const Case cases[] = {
        {{0.104, 0.13}, &crosswise, true},   // 0.2 steps beside the first curve
        {{0.106, 0.13}, &crosswise, false},  // 0.3 steps beside it
        {{0.1, 0.203}, &crosswise, false},   // on the join, past the first curve's end
        {{0.1, 0.2185}, &other, false},      // past the next curve's first point
        {{0.1, 0.097}, &crosswise, false},   // 0.15 steps past the line's first point
        {{0.096, 0.1}, &crosswise, false},   // beside its first point, not beside its piece
        {{0.21, 0.31}, &other, false},       // past the line's last point
        {{0.15, 0.2615}, &other, true},      // 0.05 steps beside the next curve (its own sides)
        {{0.15, 0.2615}, &crosswise, true},  // within a tenth of a step of a curve of other sides
        {{0.15, 0.264}, &crosswise, false},  // 0.16 steps off it
        {{0.15, 0.264}, &other, true},       // within a quarter of a curve of its own sides
        {{0.104, 0.13}, &c, false},          // a line of another phase
    };
    for (const Case& k : cases)
        EXPECT_EQ(on_a_drawn_line(k.p, *k.start, drawn, 0.02, 0.02), k.on) << k.p.x << " " << k.p.y;
    // The start's own line is no line drawn before.
    DrawnCurve own = crosswise;
    own.line = 1;
    EXPECT_FALSE(on_a_drawn_line({0.104, 0.13}, own, drawn, 0.02, 0.02));
}

TEST(SectionLineEnds, AGridSegmentBetweenTwoPhaseSetsThatNoLineCrossesIsNamed) {
    // Rows of equal y: A below y 0.25, A + B above; a line of B along y
    // 0.25 from x 0 to X_END separates them.
    const auto grid = [] {
        std::vector<std::vector<GridPoint>> g;
        for (int i = 1; i <= 3; ++i) {
            std::vector<GridPoint> row;
            for (int j = 1; i + j <= 4; ++j) {
                GridPoint p;
                p.at = {0.2 * j, 0.2 * i - 0.1};
                p.solved = true;
                p.phases = p.at.y < 0.25 ? std::vector<std::string>{"A"} : std::vector<std::string>{"A", "B"};
                row.push_back(p);
            }
            g.push_back(row);
        }
        return g;
    }();
    const auto line_of = [](const std::string& phase, double x_end, double y = 0.25) {
        DrawnCurve c;
        c.phase = phase;
        c.high = {"A", "B"};
        c.low = {"A"};
        c.points = {{0.0, y}, {x_end, y}};
        return std::vector<DrawnCurve>{c};
    };
    struct Case {
        double x_end;
        std::size_t untraced;
    };
    // Row 1 (y 0.1) has three points, row 2 (y 0.3) two: the segments up
    // at x 0.2 and 0.4 and the two slanting ones cross y 0.25 between x 0.2
    // and 0.6.
    for (const Case& c : {Case{1.0, 0}, Case{0.3, 2}, Case{0.0, 4}}) {
        const std::vector<UntracedBoundary> untraced = untraced_segments(grid, line_of("B", c.x_end), 0.0, true);
        EXPECT_EQ(untraced.size(), c.untraced) << c.x_end;
        for (const UntracedBoundary& u : untraced) EXPECT_EQ(u.phase, "B");
    }
    // A line of another phase draws no boundary of B; an end within NEAR of
    // a line of B (along y 0.33, 0.03 above row 2) is on it.
    EXPECT_EQ(untraced_segments(grid, line_of("C", 1.0), 0.0, true).size(), 4u);
    EXPECT_EQ(untraced_segments(grid, line_of("B", 1.0, 0.33), 0.0, true).size(), 4u);
    EXPECT_TRUE(untraced_segments(grid, line_of("B", 1.0, 0.33), 0.05, true).empty());
    // Without the third side the slanting segments are not neighbours.
    EXPECT_EQ(untraced_segments(grid, line_of("B", 0.0), 0.0, false).size(), 2u);
    // A point that did not solve tells nothing.
    std::vector<std::vector<GridPoint>> failed = grid;
    for (GridPoint& p : failed[0]) p.solved = false;
    EXPECT_TRUE(untraced_segments(failed, {}, 0.0, true).empty());
}

TEST(SectionLineEnds, AGridPointWhoseSetNoBoundingLineCarriesIsFound) {
    // Row y 0.1: A, A + C, A; rows y 0.3 and 0.5: A + B. A line of B along y
    // 0.25 bounds A and A + B; the field A + C at (0.4, 0.1) is drawn only
    // by a line of C beside it.
    std::vector<std::vector<GridPoint>> grid(3);
    const auto point = [](double x, double y, std::vector<std::string> phases) {
        GridPoint p;
        p.at = {x, y};
        p.solved = true;
        p.phases = std::move(phases);
        return p;
    };
    grid[0] = {point(0.2, 0.1, {"A"}), point(0.4, 0.1, {"A", "C"}), point(0.6, 0.1, {"A"})};
    grid[1] = {point(0.2, 0.3, {"A", "B"}), point(0.4, 0.3, {"A", "B"})};
    grid[2] = {point(0.2, 0.5, {"A", "B"})};
    const auto line = [](const char* phase, std::vector<std::string> high, std::vector<std::string> low,
                         std::vector<SectionPoint2> points) {
        DrawnCurve c;
        c.phase = phase;
        c.high = std::move(high);
        c.low = std::move(low);
        c.points = std::move(points);
        return c;
    };
    const DrawnCurve b = line("B", {"A", "B"}, {"A"}, {{0.0, 0.25}, {1.0, 0.25}});
    std::vector<const GridPoint*> unbounded = unbounded_points(grid, {b}, 0.0);
    ASSERT_EQ(unbounded.size(), 1u);
    EXPECT_EQ(unbounded[0], &grid[0][1]);
    // Its nearest change along its row and column: the next point along the row.
    GridSegment change;
    ASSERT_TRUE(nearest_change(grid, *unbounded[0], change));
    EXPECT_EQ(change.a, &grid[0][1]);
    EXPECT_EQ(change.b, &grid[0][2]);
    // A line of C across the row between it and its neighbours bounds it; so
    // does one within NEAR of it that crosses neither its row nor its column.
    const DrawnCurve c = line("C", {"A", "C"}, {"A"}, {{0.5, 0.0}, {0.5, 0.2}});
    EXPECT_TRUE(unbounded_points(grid, {b, c}, 0.0).empty());
    const DrawnCurve ring = line("C", {"A", "C"}, {"A"}, {{0.43, 0.12}, {0.45, 0.12}});
    EXPECT_EQ(unbounded_points(grid, {b, ring}, 0.0).size(), 1u);
    EXPECT_TRUE(unbounded_points(grid, {b, ring}, 0.05).empty());
    // A point alone in its row and column, every other set its own: no change.
    std::vector<std::vector<GridPoint>> one = {{point(0.5, 0.5, {"A"})}};
    EXPECT_FALSE(nearest_change(one, one[0][0], change));
}

}  // namespace
}  // namespace kv::test
