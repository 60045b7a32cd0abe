// Restart points of the phases with a miscibility gap from the marks of the
// system data file: each marked data line (a species, an end member or an
// interaction) gives compositions that the copies of the phase start from,
// by the phase's model family (pure species; sublattices with fixed site
// ratios, models 5 and 16; two ionic sublattices, models 11 and 12; aqueous
// solutions, models 14, 19 and 22), and every marked phase ends with a
// centre point.
#pragma once

namespace kv {

/// Warning code (and text) when a phase asks for more points than the table holds.
constexpr int TOO_MANY_RESTARTS_CODE = 125;

/// Fills restart points from READER_LISTS.MISC_GAP_MARKS for the marked
/// phases of class -1 or -2 of the system as loaded. IPHCOPY(1..NPH) out:
/// the copy number (1, 2, 3) of each active copy of a processed phase, else
/// 0 (LIPHCOPY its length). ISTMAX raised to the largest count; ISTART(g..)
/// set for the copies of each phase that got a point; RSTART (LDR x MAXR,
/// column-major, the phase's rows cleared on entry) gets the points, one
/// column per point, in the rows of every copy. Nothing but the clearing of
/// IPHCOPY under MISC_GAP=OLD. Reads the initial phase table, the active
/// copy numbers, the trace level and the model data. Records warning 125
/// "Too many miscibility gap restarts requested" (also written to the
/// results listing at trace level above 0) when a phase lost a point for
/// want of columns, and warning 125 "Miscibility gap mark outside its phase
/// ignored" for a marked line whose indices do not belong to the phase.
void KV_S1SUBBAS3(int* IPHCOPY, const int& LIPHCOPY, int& ISTMAX, int* ISTART, const int& NPH, double* RSTART,
                  const int& LDR, const int& MAXR);

}  // namespace kv
