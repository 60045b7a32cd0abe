// The line conventions of the system data file (".mpi"), both sides: the
// head (title count, history, head line, SYSTEM line, counts), the header
// values, the component lines, the stoichiometry format line, the species
// groups, the phase header (name, counts line, batch, gradient type, data
// format type) and the model-specific header lines that follow it. The
// writer builds its lines here; the loader and the model readers read them
// with the readers below. Every written line begins with a blank.
//
// Integer fields keep their width (I3, I4) while the number fits and widen
// to the digits otherwise, so a count never turns into asterisks; the
// readers read every value after the title in free form.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/fixed_text.h"
#include "frame/record_format.h"

namespace kv {

// ------------------------------------------------------------ write side

/// Texts of one SYSTEM line at most (the " SYSTEM = " text counts as one).
constexpr int SYSTEM_LINE_TEXTS = 40;
/// Coefficients of a species group per line.
constexpr int COEFFICIENTS_PER_LINE = 3;
/// Coefficients below this magnitude are written as exact zeros.
constexpr double SMALLEST_WRITTEN_COEFFICIENT = 2.3e-14;
/// Width of the written head line.
constexpr int HEAD_LINE_WIDTH = 120;

/// The SYSTEM lines: " SYSTEM = " then each component name up to its first
/// blank followed by ","; a new line (without the " SYSTEM = " text) after
/// every 40 texts.
std::vector<std::string> system_lines(const std::vector<std::string>& component_names);
/// The same record with FIRST in place of " SYSTEM = " and CONTINUATION
/// beginning the further lines (a load-file head line: "; SELECTED DATA FOR
/// SYSTEM " and "; ", so that every line stays a comment).
std::vector<std::string> name_list_lines(std::string_view first, const std::vector<std::string>& names,
                                         std::string_view continuation = " ");

/// The whole head up to the header values: the title count (the number of
/// lines between it and the header values), the history lines (trailing
/// blanks cut), the head line (120 characters whole), the SYSTEM lines,
/// " NUMBER OF PHASES  = " I4, " NUMBER OF SPECIES = " I4 and a line of two blanks.
std::vector<std::string> head_lines(const std::vector<std::string>& history, std::string_view head_line,
                                    const std::vector<std::string>& component_names, int phases, int species);

/// Lines 10 to 18: message level, print level, tolerance, optimisation
/// routine type, phases, species, stage type, components, extra constraints.
std::vector<std::string> header_value_lines(int phases, int species, int components, int extra_constraints);

/// One component line: the name in 40 columns, a blank, the molar mass
/// (kg/mol) as 1P E24.14E3.
std::string component_line(std::string_view name, double molar_mass);

/// "  0 IS THE FORMAT OF STOICHIOMETRY ARRAY".
std::string stoichiometry_format_line();

/// The lines of one species: two blanks, the name quoted in 40 columns and
/// the first three coefficients (1X, 1P D19.12 each); continuation lines of
/// 44 blanks and three more. Magnitudes below 2.3E-14 are written as 0.
std::vector<std::string> species_lines(std::string_view name, std::span<const double> coefficients);

/// The phase name written for a 50-character phase label: up to the
/// character before its first "*" (one in the first position does not
/// count), or else before its first ":", or else trimmed; a leading "O#+"
/// or "O#" is left out.
std::string phase_name_from_label(std::string_view label);
/// The phase name line: BARS (0..4) vertical bars directly before NAME.
std::string phase_name_line(std::string_view name, int bars);
/// 1X, then three times 2X, I3: species, model number, ordinal.
std::string phase_counts_line(int species, int model, int ordinal);
/// 3X, I3: the batch count (model 1), the gradient type or the data format type.
std::string phase_value_line(int value);

// Model-specific header lines (the phase's reader reads them).
/// 3X, I3, " = NUMBER OF REAL UNARIES" (the coordination-number form).
std::string real_unaries_line(int n);
/// 5X, A, 4X, A: the two valency marks of a model-6 species.
std::string valency_line(std::string_view first, std::string_view second);
/// Model 15 form line by phase header code: 6 symmetric, 7 asymmetric, else none.
std::optional<std::string> model15_form_line(int phase_header_code);
/// 10X, I3, " = NUMBER OF UNARY DATA ITEMS".
std::string model15_unary_items_line(int n);
/// Model 2: "     0 = CONSTANT PRESSURE" and "    101325.0 = DEFAULT PRESSURE IN Pa".
std::vector<std::string> gas_pressure_lines();
/// Charged gas species: the count line, then per (position, charge) 3X, I3, 1X, F10.6.
std::vector<std::string> charged_gas_lines(const std::vector<std::pair<int, double>>& charged);
/// The gas phase's Debye-Hueckel line: 4X, "0 = ... OFF" or "1 = ... ON".
std::string gas_debye_huckel_line(bool on);
/// Aqueous lines: the charge switch (3X, I3), a charge (1X, F10.6), the
/// water line (1X, F10.6, 1X, "= amount of water added") and the
/// Debye-Hueckel line: OPTION 1 (Y) or -1 (N), 0 when not set (then SWITCH_ON
/// gives the value of "= 1 FOR DEBYE-HUCKEL TERMS").
std::string aqueous_charge_switch_line(int value);
std::string charge_line(double charge);
std::string water_line(double amount);
std::string aqueous_debye_huckel_line(int option, bool switch_on);
/// Sublattice lines of a label with ":" separators. SITES: the sublattice
/// texts ("" gives 1.0); CHARGES: the constituent charges; STARRED: the
/// label holds "*" (counts and charge magnitudes only).
std::vector<std::string> sublattice_lines(const std::vector<int>& constituents,
                                          const std::vector<std::string>& sites,
                                          const std::vector<double>& charges, bool starred);

// ------------------------------------------------------------- read side

/// Status of a read of the file, as IO_STATUS keeps it: 0 read, -1 end of
/// file, > 0 a read error (the value of the record reader).
constexpr int DATA_READ_OK = 0;
constexpr int DATA_END_OF_FILE = -1;

/// One free-form read from UNIT (every read starts on a new line, takes the
/// values it needs, goes on over lines, skips the rest of its last line).
/// The status is also left in DATAFILE_STATE.IO_STATUS.
int read_free_form(int unit, const ReadTargets& targets);

/// The next line of UNIT as text cut to WIDTH characters. Status as above.
int read_text_line(int unit, std::string& line, std::size_t width);

/// A component line: read whole (120 characters); the name from columns
/// 1-40 and the molar mass from the next 25; when that does not read, both
/// in free form from the same text. Status: 0, -1, or > 0 when neither reads.
int read_component_line(int unit, FText<40>& name, double& molar_mass);

/// The first lines of a phase header as the loader reads them.
struct PhaseHeader {
    FText<80> name;
    std::int32_t species = 0;
    std::int32_t model = 0;
    std::int32_t ordinal = 0;
    /// Model 1 only: phases of this batch (1 when none is read).
    std::int32_t batch = 1;
    std::int32_t gradient_type = 0;
    std::int32_t data_format_type = 0;
};

/// Reads the phase header lines in their order: the name (free-form text
/// into 80 characters), the counts line, for model 1 the batch count, the
/// gradient type and the data format type. STEPS (out) counts the values
/// read (name 1, counts 2, then 3, 4, 5 with the batch line counted for
/// model 1 only); the status is that of the first read that failed.
int read_phase_header(int unit, PhaseHeader& header, int& steps);

}  // namespace kv
