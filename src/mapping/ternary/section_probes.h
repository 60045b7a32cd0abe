// The probe lattice of an isothermal ternary section: points fixed by the
// triangle alone (a coarse lattice inside, rows close to each side and
// points close to each corner, where small fields live), the equilibrium
// found at each, and the tests that tell whether the mapped geometry (its
// tie-triangles and the strips between neighbouring tie-lines) holds what
// the probe found. Compositions are the fractions (x, y) of components 1
// and 2 in the section's units.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>


namespace kv {

struct Fraction2 {
    double x = 0.0, y = 0.0;
};

/// A lattice point and what its equilibrium gave.
struct SectionProbe {
    Fraction2 at;
    bool computed = false;
    /// The calculation ended without error and found at least one phase.
    bool ok = false;
    std::int32_t nph = 0;
    std::array<std::int32_t, 3> phases{};
    std::array<Fraction2, 3> ends{};
    /// Mapping has been started from this point (once at most).
    bool started = false;
    /// Its place is in the run's list of probes that may start others.
    bool listed = false;
};

/// The lattice of the triangle: the inner points of 16 divisions, and on
/// rows 0.005 and 0.02 from each side the points at 1/40 of the row and,
/// towards the corners, at 0.006 and 0.0125 of the row from each end.
std::vector<SectionProbe> section_probe_lattice();

/// Distance of P from the segment A-B.
double segment_distance(Fraction2 p, Fraction2 a, Fraction2 b);
/// True when P lies inside the polygon C (even-odd) more than BAND from
/// each of its edges. The edges' distances are measured only for a point
/// inside, and only until one is within BAND: the probe tests ask this of
/// every strip of a section for every lattice point.
bool inside_beyond(std::span<const Fraction2> c, Fraction2 p, double band);
/// inside_beyond for a tie-triangle's and a strip's corners, the same test
/// unrolled.
bool inside_beyond(const std::array<Fraction2, 3>& c, Fraction2 p, double band);
bool inside_beyond(const std::array<Fraction2, 4>& c, Fraction2 p, double band);

/// The strip between two neighbouring tie-lines of one region: the ends A1,
/// B1 of the one and A2, B2 of the other, A ends of phase 1.
struct TieStrip {
    std::array<std::int32_t, 2> phases{};
    Fraction2 a1, b1, a2, b2;
};

/// The place of P across STRIP: the T for which P lies on the line through
/// A1 + T (A2 - A1) and B1 + T (B2 - B1), 0 on the tie-line A1-B1 and 1 on
/// A2-B2 (within [0, 1] for a point inside the strip); -1 when no such T
/// lies within [0, REACH] (a point outside, or a strip folded over itself).
/// A REACH above 1 takes the strip's tie-lines on past A2-B2, as far as
/// REACH, for a point beyond the strip.
double strip_place(const TieStrip& strip, Fraction2 p, double reach = 1.0);

/// The species amounts at place T between two calculations of one phase
/// set, FIRST (T = 0) and SECOND (T = 1), into OUT: in each phase its
/// constitution (its amounts over their sum) and its size (that sum) each
/// linear in T, so that a phase's amounts keep the proportions its model
/// asks of them wherever both calculations keep them. The species are
/// numbered phase by phase as in narrow_to_phases. False, and OUT
/// unchanged, when the lists do not fit the layout, an amount is negative,
/// or a phase holds something in one calculation and nothing in the other.
/// T lies within [0, REACH]: beyond 1 the two lines go on past SECOND, and
/// a size or an amount that would go below 0 there is false too.
bool amounts_between(std::span<const std::int32_t> layout, std::span<const double> first,
                     std::span<const double> second, double t, std::span<double> out, double reach = 1.0);

/// Phases of one name (the calculation's numbers of composition sets).
using SamePhase = std::function<bool(std::int32_t, std::int32_t)>;

/// Points closer than this to a strip's or a triangle's edges belong to
/// either side: the lattice tells nothing there.
constexpr double PROBE_EDGE_BAND = 0.002;

/// False when the probe lies inside STRIP (more than PROBE_EDGE_BAND from
/// its edges) and its equilibrium is not the strip's: not a tie-line of the
/// strip's phases with its ends on the strip's two sides (each end within
/// 0.004 + a quarter of that side's length of it: the boundary between two
/// tie-lines is curved), nor one phase within that distance of a side.
/// True for a probe outside, or one whose calculation failed.
bool strip_holds(const TieStrip& strip, const SectionProbe& probe, const SamePhase& same);
/// strip_holds for a probe known to lie inside STRIP more than
/// PROBE_EDGE_BAND from its edges (its place tested already).
bool strip_holds_inside(const TieStrip& strip, const SectionProbe& probe, const SamePhase& same);

/// The mapped geometry of a section: the tie-lines of each region written
/// and each tie-triangle.
struct MappedSection {
    struct Region {
        std::array<std::int32_t, 2> phases{};
        std::vector<Fraction2> a, b;
        /// The box of the points of A and B when BOXED (box_region): the
        /// probe tests read it at every probe instead of the points.
        bool boxed = false;
        double low_x = 0.0, high_x = 0.0, low_y = 0.0, high_y = 0.0;
        /// When BOXED, the box of each strip (low x, high x, low y, high y
        /// of its four corners) and a grid of CELLS x CELLS over the
        /// region's box: cell k lists, from CELL_START[k] to CELL_START[k +
        /// 1] of CELL_STRIPS, in their order, the strips whose box meets it.
        std::vector<std::array<double, 4>> strip_boxes{};
        std::int32_t cells = 0;
        std::vector<std::uint32_t> cell_start{}, cell_strips{};
    };
    struct Triangle {
        std::array<std::int32_t, 3> phases{};
        std::array<Fraction2, 3> corners{};
    };
    std::vector<Region> regions;
    std::vector<Triangle> triangles;
};

/// Fixes the box of R's points as they stand, and its strips' boxes and
/// grid (its points changed after need box_region again).
void box_region(MappedSection::Region& r);

/// The first strip of R from FROM on (strip i between tie-lines i and i +
/// 1) inside which P lies more than BAND from its edges (inside_beyond), or
/// NO_STRIP: read through R's grid when it is boxed, the same strips in
/// the same order as a test of each.
constexpr std::size_t NO_STRIP = static_cast<std::size_t>(-1);
std::size_t strip_inside(const MappedSection::Region& r, Fraction2 p, double band, std::size_t from = 0);

/// True when P lies inside a tie-triangle or a strip of MAP, more than
/// PROBE_EDGE_BAND from its edges.
bool mapped_over(const MappedSection& map, Fraction2 p);

/// The phases the mapped geometry leads one to expect at P: a
/// tie-triangle's three when P lies inside it, a strip's pair when P lies
/// inside the strip (edges included), else the one phase of the region side
/// nearest to P; none (count 0) when nothing is mapped. Only a guess, for
/// choosing which computed probe a probe starts from.
struct ExpectedPhases {
    std::int32_t count = 0;
    std::array<std::int32_t, 3> phases{};
};
ExpectedPhases expected_phases(const MappedSection& map, Fraction2 p);
/// True when the probe's calculation gave exactly the phases of E (by name, in any order).
bool holds_phases(const SectionProbe& probe, const ExpectedPhases& e, const SamePhase& same);
/// True when the probe's calculation gave each phase of E (by name, each
/// matched by a phase of its own), and perhaps others.
bool contains_phases(const SectionProbe& probe, const ExpectedPhases& e, const SamePhase& same);

/// Narrows a calculation's start to the phases of E: takes out of AMOUNTS,
/// and of ALSO when it is not empty (a second list of the same species),
/// the species of every phase that holds something there and is none of
/// E's (amount 0, so that stage 2 sets the phase aside and its exit search
/// tests it). The species are numbered phase by phase, phase k having
/// LAYOUT[k - 1] of them. A phase kept keeps its species amounts as they
/// are (its constitution, sublattices and composition sets alike). False,
/// and nothing changed, when some phase of E holds nothing, nothing would
/// be taken out, or the lists do not fit the layout.
bool narrow_to_phases(std::span<const std::int32_t> layout, const ExpectedPhases& e, const SamePhase& same,
                      std::span<double> amounts, std::span<double> also);

/// True when the mapped geometry holds the probe's equilibrium: inside a
/// strip (strip_holds), inside a tie-triangle (that tie-triangle), or else
/// one phase, a tie-line of a region of its phases whose two sides pass its
/// ends within 0.004 + a quarter of the nearest side segment, or a
/// tie-triangle of its phases with its corners within 0.01 of the probe's.
/// A failed calculation agrees with anything.
bool section_holds(const MappedSection& map, const SectionProbe& probe, const SamePhase& same);

}  // namespace kv
