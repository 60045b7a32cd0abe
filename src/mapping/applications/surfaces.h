// Application 15: a surface over a triangular section whose corners are
// three composition groups -- the liquidus, the liquidus above a liquid
// miscibility gap, the solidus, the top phase boundary or the secondary
// solidification surface. Every point of a triangular grid is one
// temperature search of the boundary finder and goes straight to the
// ".liq" file; the pictures (the point map with raw isotherms, smoothed
// isotherms, raw phase-field borders, smoothed borders with cursor labels)
// are drawn from that file, after a calculation or later (PLOTTING_OPTION
// 1 to 7). Every message goes to the results listing, then to the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

/// The phase sets of a solidus surface, numbered 1, 2, ... in the order they
/// first appear; emptied at the start of each calculation.
struct SURFACE_PHASE_SETS {
    static constexpr int MAX_SETS = 20;
    /// Active phase numbers of each set, in the order the finder lists them.
    std::vector<std::vector<std::int32_t>> SETS;
    /// A set beyond the table has been met in this run (one warning).
    bool FULL_WARNED = false;
};
SURFACE_PHASE_SETS& surface_phase_sets();

/// The number of SET in the table: the number of an equal set (member by
/// member, in order), else the set appended with the next number. An empty
/// set is 0; a new set beyond MAX_SETS is 0, with one warning line per run
/// on the results listing and the screen.
std::int32_t surface_phase_set_number(const std::vector<std::int32_t>& SET);

/// The active phases that form at the boundary of the last search, by the
/// surface kind of the finder's switches: with no switch set (the top phase
/// boundary) the phases of field 2 that are not in field 1; otherwise the
/// candidates (solid kind, or with the miscibility-gap switch a liquid
/// beyond its first composition set) on the finder's high-side list of
/// field 2 -- for the solidus all of them, for the liquidus kinds those not
/// in field 1's set; the secondary surface compares field 3 with field 2.
std::vector<std::int32_t> phases_forming_at_boundary();

/// A point label: "." followed by VALUE written without leading blanks in a
/// field of at least 4 characters (wider when VALUE needs it, never
/// asterisks). A grid point without a phase is labelled ".none" instead.
std::string surface_point_label(std::int64_t VALUE);

/// The labels the cursor step keeps for its listing.
inline constexpr int SURFACE_MAX_CURSOR_LABELS = 40;

/// The colour of a point patch of identifying number N: a wheel of 24 steps
/// from red through green to blue, each component kept within 0..1.
void surface_patch_colour(std::int32_t N, float& R, float& G, float& B);

/// Labels placed with the graphics cursor on a surface diagram: "L" computes
/// the boundary at the composition under the cursor, then "1".."5", "N" or
/// "L" places the names (their first 1..5 characters, numbers, whole
/// names) of the phases that form there at the next cursor position; "A"
/// finishes and lists the count and each label (lower-right and top
/// fractions, G12.5, and the first 50 characters) on UNIT. In batch mode
/// it finishes at once. The positions are masses when the surface file's
/// unit flag (DEVICE_STATE.TRIANGLE_MASS_UNITS) is 1. At most 40 labels are
/// kept for the listing; a further one is drawn and announced on the
/// screen. UNUSED is not read.
void LIQSECTCURSOR(const std::int32_t& UNIT, const std::int32_t& UNUSED);

/// The whole application (no arguments; parameters from application
/// variables and the temperature range of the diagram).
void ITR15();

}  // namespace kv
