// The files of a binary mapping run: the tie-line records of the scratch
// file "SCRT1" (written by WRTFIL, put in order by BNORD, copied by WRTNBR),
// the label lines of "SCRT2", the lines of the results file ".nbr" and of
// the invariants file ".inv", and the opening and closing of them all. The
// replot of a stored diagram reads the ".nbr" and ".inv" lines as written
// here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/fixed_text.h"

namespace kv {

/// The chemical potential a record carries when none is known (not the
/// system's undefined value -1234567.0).
constexpr double UNDEFINED_POTENTIAL = -1234567.89012;
/// Chemical potentials at or beyond this magnitude (J/mol) are not kept.
constexpr double POTENTIAL_LIMIT = 1.0e7;

/// The chemical potentials of components 1 and 2 as a record carries them:
/// both UNDEFINED_POTENTIAL when either lies at or beyond +-1.0E7 J/mol.
std::array<double, 2> record_potentials(double mu1, double mu2);

/// Record length with which "SCRT1" and "SCRT3" are opened (bytes); a
/// record holds 200 of them.
constexpr int TIE_LINE_RECORD_LENGTH = 240;
/// The phase name of a separator record (followed by blanks).
constexpr std::string_view SEPARATOR_NAME = "XXXXXXXXXX";

/// One record of "SCRT1": the temperature (K), the fraction of component 1
/// (1 - x) and the 80-character name of each phase, and the chemical
/// potentials of components 1 and 2 (J/mol, or UNDEFINED_POTENTIAL).
struct TieLineRecord {
    double t = 0.0;
    double fraction1 = 0.0;
    FText<80> phase1;
    double fraction2 = 0.0;
    FText<80> phase2;
    double mu1 = UNDEFINED_POTENTIAL;
    double mu2 = UNDEFINED_POTENTIAL;

    /// A separator: its first name is "XXXXXXXXXX" followed by blanks.
    bool is_separator() const { return phase1 == FText<80>(SEPARATOR_NAME); }
    /// The same record with both names "XXXXXXXXXX": a separator.
    TieLineRecord as_separator() const;
};

/// Reads record RECORD of the direct unit UNIT; the unit_read_direct
/// status (0, -1 past the end, > 0 a failure).
int read_tie_line_record(int unit, int record, TieLineRecord& r);
/// Writes R as record RECORD; the unit_write_direct status.
int write_tie_line_record(int unit, int record, const TieLineRecord& r);
/// Writes R as the next record: COUNTER + 1, and leaves COUNTER at it.
void append_tie_line_record(int unit, std::int32_t& counter, const TieLineRecord& r);

/// Writes one "SCRT1" record at COUNTER + 1 and leaves COUNTER there: a
/// separator (fractions 1.0, names "XXXXXXXXXX") when PHASE_A < 0, else the
/// tie line at T between the active phases PHASE_A at composition XA and
/// PHASE_B at XB, the two phases in the order given unless they carry the
/// same name (a miscibility gap), when the larger x comes first. Fractions
/// 1 - x are formed in single precision; MU1, MU2 as record_potentials
/// keeps them.
void WRTFIL(const std::int32_t& UNIT, std::int32_t& COUNTER, const float& T, const float& XA, const float& XB,
            const std::int32_t& PHASE_A, const std::int32_t& PHASE_B, const double& MU1, const double& MU2);

/// Begins a new boundary line in "SCRT1": a separator at COUNTER + 1 unless
/// COUNTER holds none yet (1 or less) or a separator already; so the replot
/// never joins the last record of one line to the first of the next.
void start_new_line(std::int32_t UNIT, std::int32_t& COUNTER);

/// Puts the start boundary of a pass, "SCRT1" records FIRST..LAST, into one
/// running order: the records FIRST..TURN of the first direction reversed
/// (so that they end at the start point, where the second direction
/// begins), then those of the second direction, then the separators met in
/// the first direction (at its closing points).
void order_start_boundary(std::int32_t UNIT, std::int32_t FIRST, std::int32_t TURN, std::int32_t LAST);

/// True when records FIRST..LAST of UNIT already hold the boundary of the
/// active phases PHASE_A and PHASE_B whose tie line at T (K) runs from XA to
/// XB: a record of the same two phases at T, or two neighbouring records of
/// them on one line bracketing T, one of whose tie lines (interpolated) holds
/// the middle of the other.
/// Two tie lines of one pair at one temperature overlap only on one
/// boundary; two boundaries meeting at a compound share an end only.
bool boundary_recorded(std::int32_t UNIT, std::int32_t FIRST, std::int32_t LAST, std::int32_t PHASE_A,
                       std::int32_t PHASE_B, float T, float XA, float XB);

/// Records FIRST..LAST of UNIT, up to the first that does not read.
std::vector<TieLineRecord> read_tie_line_records(std::int32_t UNIT, std::int32_t FIRST, std::int32_t LAST);

/// Where the boundary lines of RECORDS cross a line of the diagram,
/// interpolated between two neighbouring records of one line (the same
/// two phases, no separator between): AT_COMPOSITION, the temperatures (K,
/// highest first) at which the composition of either phase passes the
/// fraction AT of component 2; AT_TEMPERATURE, the compositions of both
/// phases (lowest first) where the line passes AT (K). Crossings closer
/// than MERGE count once.
enum class Crossing { AT_COMPOSITION, AT_TEMPERATURE };
std::vector<double> recorded_crossings(const std::vector<TieLineRecord>& RECORDS, Crossing ALONG, double AT,
                                       double MERGE);

/// Puts the first boundary of the records FIRST..LAST + 1 of "SCRT1" (the
/// records of one mapping pass) into one running order: the leading
/// stretch traced away from the start point is reversed, and separators met
/// inside it move to the end of the pass. Uses the scratch file "SCRT3";
/// when it does not open, nothing changes.
void BNORD(const std::int32_t& UNIT, const std::int32_t& LAST, const std::int32_t& FIRST);

/// Copies "SCRT1" records 2..COUNTER (SCRT1_UNIT) into the results file
/// (NBR_UNIT) as boundary lines, stopping at a record that does not read,
/// then the lines of "SCRT2" (rewound first) as 120 characters each between
/// "**PHASE LABELS**" and "****************" when there is at least one.
void WRTNBR(const std::int32_t& NBR_UNIT, const std::int32_t& SCRT1_UNIT, const std::int32_t& SCRT2_UNIT,
            const std::int32_t& COUNTER);

/// The boundary line of the results file for record R.
std::string boundary_line(const TieLineRecord& r);

/// Writes a phase-field label of COUNT (1 or 2) phases to the label file
/// UNIT: the count line and the label line at (X, T) with the angle 0.0,
/// the trimmed names (NAME2 only for 2) each followed by a blank and the
/// chemical potentials MU1, MU2.
void write_phase_field_label(int unit, int count, float x, float t, std::string_view name1, std::string_view name2,
                             double mu1, double mu2);
/// Writes a compound label: the count line 1 and the label line at (X, T)
/// with the angle 90.0 and the trimmed NAME.
void write_compound_label(int unit, float x, float t, std::string_view name);

/// Opens the files of a run and keeps their units and names in a fresh run
/// state (reset_binary_run: record counter 1): steps the binary counter of
/// "count.rep" and names the results after the system data file
/// (MODULE_STATE.SECOND_FILE_NAME without its folder and its last "." part)
/// and the counter, in the working folder; opens the ".nbr" file ("SU"),
/// takes its full name, rewrites "count.rep", opens "SCRT1" ("DS", 240
/// bytes), "SCRT2" ("SS") and the ".inv" file. False when a file does not
/// open (or "count.rep" cannot be rewritten): what was opened is closed,
/// ERROR_CODE stays set and "count.rep" is rewritten only once the ".nbr"
/// file is open.
bool OPEN_BINARY_RUN_FILES();
/// Closes the files of the run that are open (the scratch files go).
void CLOSE_BINARY_RUN_FILES();

/// The three head lines of the results file: "Log file  " and the run
/// log's 260-character name, "Data file  " and the system data file's,
/// "Pressure " and the system pressure (Pa) as the 20-character SGURTC text.
void write_nbr_head(int unit);
/// The start line of a pass: "Starting composition  " and the fractions
/// of components 1 and 2.
void write_nbr_start_line(int unit, double fraction1, double fraction2);
/// The component lines (name and molar mass) of components 1 and 2, the
/// composition unit (2 mole, 3 mass fractions, as BINARY_FRAME says) and
/// the temperature range T_LOW, T_HIGH (K).
void write_nbr_end_lines(int unit, float t_low, float t_high);

/// The system text (the names of components 1 and 2 joined by "-", as 85
/// characters) and the heading line of the invariants file.
void write_inv_head(int unit);
/// A transformation of a pure component at T between PHASE1 and PHASE2.
void write_inv_transformation(int unit, double t, std::string_view phase1, std::string_view phase2);
/// A congruent point at T and composition X.
void write_inv_congruent(int unit, double t, std::string_view phase1, std::string_view phase2, double x);
/// An invariant at T: the phases of the last pair and the new phase, with
/// their compositions, and the closing "*".
void write_inv_invariant(int unit, double t, std::string_view phase1, std::string_view phase2,
                         std::string_view phase3, double x1, double x2, double x3);

}  // namespace kv
