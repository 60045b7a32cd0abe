// The steps every edge scan of the mapper is made of: a pass of
// unconstrained equilibria along a line of points and the phases lost
// between neighbours, the constrained tests where they differ, the entries
// of the edge table and their storing rule, the band between two passes
// (its runs, its probe and the phases hidden in it), and the start and end
// of a scan with its statistics. The scans (edge_scan.*, edge_scan2.*)
// differ only in where their points lie and in a few rules named here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv::edge_engine {

/// The rules a scan follows. BORDER: no distance test between the points
/// of an entry (BAND and INSET drop a point within 0.01 of one held);
/// INSET: the liquidus-misc mode tests every side (BORDER and BAND sides 1
/// and 3 only).
enum class Kind { BORDER, BAND, INSET };

using Phases = std::vector<int>;

bool holds(const Phases& p, int j);

/// The points of one pass along a side and the phases at each, with the
/// phases lost towards the next point (up) and towards the one before
/// (down); index n - 1 for point n.
struct Pass {
    std::vector<double> x, y;
    std::vector<Phases> phases, up, down;
    int size() const { return static_cast<int>(x.size()); }
    void add(double px, double py) {
        x.push_back(px);
        y.push_back(py);
    }
};

/// One call of a scan.
struct Scan {
    Kind kind;
    /// The inset of the scanned lines (a, or a m, of the inset triangle).
    double inset = 0.0;
    /// Slots of an entry in use.
    int slots = 6;
    int nextst = 1;
    std::int32_t& ierr;
    bool entries_reported = false, band_reported = false;
};

/// (N - 1) / (COUNT - 1), 0 for a single point.
double fraction(int n, int count);

/// TEXT as one line on the results listing.
void listing_line(const std::string& text);

/// The classes of an unconstrained point, no setting, ierr 0.
void reset_classes(Scan& sc);

/// The phase held at zero for phase J: the special set in the liquidus modes.
int zero_phase_for(int j);

/// The entry of IZ: the last one with that phase, or a new one named at
/// nextst (advanced only when a point is stored); 0 when the table is full
/// (one listing line a scan).
int entry_of(Scan& sc, int iz);

/// Stores (X, Y) in entry IST: a new entry takes it in slot 1 with every
/// other slot void; an entry held takes it in its first void slot unless a
/// point held lies within 0.01 (BORDER stores without that test).
void store(Scan& sc, int ist, double x, double y);

/// The diagram point of the last calculation, stored in entry IST.
void stored_result(Scan& sc, int ist);

/// An unconstrained equilibrium at (X, Y): the active phases present, in
/// phase order (none when it failed); timed and counted when COUNTED.
Phases phases_at(Scan& sc, double x, double y, bool counted);

/// The phases at every point of P (counted) and the differences of
/// neighbours, with none lost below the first or beyond the last point.
void compute_pass(Scan& sc, Pass& p);

/// The pass of side S becomes the edge-point list S of the mapping state,
/// which NEWISOCLASS_EDGES reads (its point count is the side's).
void keep_primary(int s, const Pass& p);

/// The constrained tests of every interval of side S whose phase sets
/// differ, on the reduced set of the interval. LINE_INSET: the distance of
/// a scanned hypotenuse from x + y = 1.
void constrained_sweep(Scan& sc, int s, const Pass& p, double line_inset);

/// The band between the pass PRIM and the pass OUTER of one side: the line
/// of step P of N along which a boundary is searched across it (y = LA x +
/// LB with x free) and its start (X, Y); false where it cannot be laid.
using BandLine = std::function<bool(int p, int n, double& la, double& lb, double& x, double& y)>;
struct BandForm {
    BandLine line;
    /// Sub-points of the probe from the inner to the outer point, both included.
    int sub_points = 30;
    /// Phases the hidden-phase list holds, and the line written when more are met.
    int max_phases = 100;
    const char* full_text = "";
};

/// Per step, the phases of PRIM missing on OUTER, then those of OUTER
/// missing on PRIM.
std::vector<Phases> band_differences(const Pass& prim, const Pass& outer);

/// A run of consecutive steps at which a phase stands in the band
/// differences (0: no step); not open when an end meets a change of the
/// phase along the inner pass, which the crossing search of that pass covers.
struct BandRun {
    int start = 0, end = 0;
    bool open = true;
    /// Its ends are searched: open, begun, and longer than one step.
    bool searched() const { return open && start != 0 && start != end; }
};
/// The first four runs of a phase on one side.
using BandRuns = std::array<BandRun, 4>;

/// The runs of every active phase 1..PHASES (index 0 unused) in BAND, the
/// band differences of the steps of PRIM.
std::vector<BandRuns> band_runs(const Pass& prim, const std::vector<Phases>& band, int phases);

/// The runs of the band where a phase stands on one pass only, searched at
/// both ends unless an end meets a change of that phase along PRIM; the
/// probe of the band at every third point; the phases met there on neither
/// pass, searched from where they were met (+1 then -1).
void band_step(Scan& sc, const Pass& prim, const Pass& outer, const BandForm& form);

/// The start of a scan: the tracing state reset, the statistics zeroed,
/// every edge-point list emptied, entries from 1 (RESTART) or after istmax.
void begin(Scan& sc, bool restart);

/// The end: istmax and NFOUND, the four summary records on the results
/// listing, the statistics zeroed, both axes free.
void finish(Scan& sc, std::int32_t& nfound);

/// Sides 1 to LAST, or SIDE alone.
std::vector<int> sides(int side, int last);

}  // namespace kv::edge_engine
