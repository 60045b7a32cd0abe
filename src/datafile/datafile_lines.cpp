/*
 * Builds the text lines of the system data file and reads lines of it back. The write side is made
 * of functions that return strings and leave writing them to the caller; their column widths and
 * line order must agree with what the readers expect. The read side takes lines from a unit,
 * reduces each outcome to 0, -1 or a positive error, and leaves the status in the shared
 * IO_STATUS. Reads move the unit forward, so they must be called in file order.
 */
#include "datafile/datafile_lines.h"

#include <cmath>

#include "datafile/datafile_state.h"
#include "frame/list_directed.h"
#include "frame/unit_io.h"

namespace kv {

namespace {

/// An integer right-aligned in W columns; wider when it needs more digits.
std::string int_field(long long v, std::size_t w) {
    std::string s = std::to_string(v);
    // Pads but never cuts: 7 in 3 columns becomes "  7", while 12345 in 4 columns keeps its five
    // digits.
    if (s.size() < w) s.insert(0, w - s.size(), ' ');
    return s;
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

std::string fixed(double v, std::string_view format) { return write_record(format, {v}); }

// A name that starts with a blank gives an empty text.
std::string up_to_first_blank(std::string_view name) {
    const std::size_t b = name.find(' ');
    return std::string(b == std::string_view::npos ? name : name.substr(0, b));
}

int status_of(const ReadResult& r) {
    if (r.status == READ_OK) return DATA_READ_OK;
    if (r.status == READ_END) return DATA_END_OF_FILE;
    return r.status;
}

}  // namespace

// ------------------------------------------------------------ write side

std::vector<std::string> system_lines(const std::vector<std::string>& component_names) {
    return name_list_lines(" SYSTEM = ", component_names);
}

std::vector<std::string> name_list_lines(std::string_view first, const std::vector<std::string>& names,
                                         std::string_view continuation) {
    std::vector<std::string> lines(1, std::string(first));
    // The opening text counts as one, so the first line takes 39 names and later ones 40; 80 names
    // fall into lines of 39, 40 and 1. A line is added only when another name is waiting, so none
    // ends up without a name.
    int texts = 1;
    for (const std::string& name : names) {
        if (texts == SYSTEM_LINE_TEXTS) {
            lines.emplace_back(continuation);
            texts = 0;
        }
        lines.back() += up_to_first_blank(name) + ",";
        ++texts;
    }
    return lines;
}

std::vector<std::string> head_lines(const std::vector<std::string>& history, std::string_view head_line,
                                    const std::vector<std::string>& component_names, int phases, int species) {
    const std::vector<std::string> system = system_lines(component_names);
    // Counts the lines after this number: the history, one head line, the SYSTEM lines, and three
    // for the two counts and the blank line. Two history lines and one SYSTEM line give 7. A line
    // added below must be added here too.
    const std::size_t count = history.size() + 1 + system.size() + 3;
    std::vector<std::string> lines;
    lines.push_back(" " + std::to_string(count));
    for (const std::string& h : history) lines.emplace_back(trim_right(h));
    lines.push_back(FText<HEAD_LINE_WIDTH>(head_line).str());
    lines.insert(lines.end(), system.begin(), system.end());
    lines.push_back(" NUMBER OF PHASES  = " + int_field(phases, 4));
    lines.push_back(" NUMBER OF SPECIES = " + int_field(species, 4));
    lines.emplace_back("  ");
    return lines;
}

std::vector<std::string> header_value_lines(int phases, int species, int components, int extra_constraints) {
    // The value comes first on each line because a free-form read takes what it needs and skips
    // the words behind it.
    return {" 0000",
            " 0",
            " 1.0E-6",
            " 3",
            " " + int_field(phases, 4) + " PHASES",
            " " + int_field(species, 4) + " SPECIES",
            " 1 IS THE DEFAULT STAGE",
            " " + int_field(components, 3) + " COMPONENTS",
            " " + int_field(extra_constraints, 3) + " EXTRA CONSTRAINTS"};
}

std::string component_line(std::string_view name, double molar_mass) {
    // The blank and the 24-column number fill columns 41 to 65, the 25 columns that
    // read_component_line reads as E25.0.
    return write_record("(A40,1X,1P,E24.14E3)", {FText<40>(name), molar_mass});
}

std::string stoichiometry_format_line() { return "  0 IS THE FORMAT OF STOICHIOMETRY ARRAY"; }

std::vector<std::string> species_lines(std::string_view name, std::span<const double> coefficients) {
    // The quotes keep a name with blanks together as one free-form value. Two blanks, two quotes
    // and 40 characters make 44 columns, which is why continuation lines start with 44 blanks.
    std::vector<std::string> lines(1, "  '" + FText<40>(name).str() + "'");
    for (std::size_t k = 0; k < coefficients.size(); ++k) {
        // Seven coefficients give lines of 3, 3 and 1; the test on k keeps the first three on the
        // name's own line.
        if (k > 0 && k % COEFFICIENTS_PER_LINE == 0) lines.push_back(blanks(44));
        // The magnitude is compared, so a rounding remainder such as -1.0E-15 also becomes zero
        // while -0.5 stays.
        const double c = std::fabs(coefficients[k]) < SMALLEST_WRITTEN_COEFFICIENT ? 0.0 : coefficients[k];
        lines.back() += write_record("(1X,1P,D19.12)", {c});
    }
    return lines;
}

std::string phase_name_from_label(std::string_view label) {
    std::string_view name = label;
    // The longer prefix must be tested first, since "O#" also matches "O#+" and would leave the
    // "+" in the name.
    if (name.starts_with("O#+"))
        name.remove_prefix(3);
    else if (name.starts_with("O#"))
        name.remove_prefix(2);
    // The search runs on the name after the prefix is gone and starts at its second character.
    // "O#+AB*C" gives "AB"; "*A:B" has no later "*", so it is cut at the colon and gives "*A".
    std::size_t end = name.find('*', 1);
    if (end == std::string_view::npos) end = name.find(':');
    if (end == std::string_view::npos) end = trimmed_length(name);
    return std::string(trim_right(name.substr(0, end)));
}

std::string phase_name_line(std::string_view name, int bars) {
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // length.
    return std::string(static_cast<std::size_t>(std::max(0, bars)), '|') + std::string(trim_right(name));
}

std::string phase_counts_line(int species, int model, int ordinal) {
    return " " + blanks(2) + int_field(species, 3) + blanks(2) + int_field(model, 3) + blanks(2) +
           int_field(ordinal, 3);
}

std::string phase_value_line(int value) { return blanks(3) + int_field(value, 3); }

std::string real_unaries_line(int n) { return phase_value_line(n) + " = NUMBER OF REAL UNARIES"; }

std::string valency_line(std::string_view first, std::string_view second) {
    return blanks(5) + std::string(first) + blanks(4) + std::string(second);
}

std::optional<std::string> model15_form_line(int phase_header_code) {
    if (phase_header_code == 6) return blanks(10) + int_field(1, 3) + " = FOR SYMMETRIC FORM OF MODEL";
    if (phase_header_code == 7) return blanks(10) + int_field(0, 3) + " = FOR ASYMMETRIC FORM OF MODEL";
    return std::nullopt;
}

std::string model15_unary_items_line(int n) { return blanks(10) + int_field(n, 3) + " = NUMBER OF UNARY DATA ITEMS"; }

std::vector<std::string> gas_pressure_lines() {
    return {phase_value_line(0) + " = CONSTANT PRESSURE",
            blanks(3) + fixed(101325.0, "(F10.1)") + " = DEFAULT PRESSURE IN Pa"};
}

std::vector<std::string> charged_gas_lines(const std::vector<std::pair<int, double>>& charged) {
    // With no charged species the count line is still written, with 0, so the reader finds a count
    // in either case.
    if (charged.empty()) return {phase_value_line(0) + " = NO CHARGED SPECIES IN GAS PHASE"};
    std::vector<std::string> lines{phase_value_line(static_cast<int>(charged.size())) +
                                   " = NUMBER OF CHARGED SPECIES IN GAS PHASE"};
    for (const auto& [position, charge] : charged)
        lines.push_back(phase_value_line(position) + " " + fixed(charge, "(F10.6)"));
    return lines;
}

std::string gas_debye_huckel_line(bool on) {
    return blanks(4) + (on ? "1 = DEBYE-HUCKEL TERMS ON" : "0 = DEBYE-HUCKEL TERMS OFF");
}

std::string aqueous_charge_switch_line(int value) { return phase_value_line(value); }

std::string charge_line(double charge) { return " " + fixed(charge, "(F10.6)"); }

std::string water_line(double amount) { return " " + fixed(amount, "(F10.6)") + " = amount of water added"; }

std::string aqueous_debye_huckel_line(int option, bool switch_on) {
    // An option of 1 or -1 decides the line alone; switch_on matters only for other values.
    if (option == 1) return blanks(5) + "1 = DEBYE-HUCKEL TERMS ON";
    if (option == -1) return blanks(5) + "0 = DEBYE-HUCKEL TERMS OFF";
    return phase_value_line(switch_on ? 1 : 0) + " = 1 FOR DEBYE-HUCKEL TERMS";
}

std::vector<std::string> sublattice_lines(const std::vector<int>& constituents,
                                          const std::vector<std::string>& sites,
                                          const std::vector<double>& charges, bool starred) {
    std::vector<std::string> lines{" " + int_field(static_cast<long long>(constituents.size()), 3)};
    // The starred form groups its lines: all counts first, then all charge magnitudes, with no
    // site texts and no charge flag. The other form pairs each count with its site line.
    if (starred) {
        for (int n : constituents) lines.push_back(" " + int_field(n, 3));
        for (double c : charges) lines.push_back(" " + fixed(std::fabs(c), "(F10.5)"));
        return lines;
    }
    for (std::size_t l = 0; l < constituents.size(); ++l) {
        lines.push_back(" " + int_field(constituents[l], 3));
        // A missing or blank site text falls back to 1.0, so sites may be shorter than
        // constituents.
        const std::string site = l < sites.size() ? std::string(trim_right(sites[l])) : std::string();
        lines.push_back(blanks(3) + (site.empty() ? fixed(1.0, "(F3.1)") : site));
    }
    bool charged = false;
    // One charge above 1.0E-6 in magnitude sets the flag, and then all charges are written, zeros
    // included. Charges 0 and 0 give just the flag 0; 3 and -2 give the flag 1 and two signed
    // lines.
    for (double c : charges) charged = charged || std::fabs(c) > 1.0e-6;
    lines.push_back(" " + int_field(charged ? 1 : 0, 3));
    if (charged)
        for (double c : charges) lines.push_back(" " + fixed(c, "(F10.5)"));
    return lines;
}

// ------------------------------------------------------------- read side

int read_free_form(int unit, const ReadTargets& targets) {
    const int status = status_of(read_list(unit, targets));
    datafile_state().IO_STATUS = status;
    return status;
}

int read_text_line(int unit, std::string& line, std::size_t width) {
    const int r = unit_read_line(unit, line);
    const int status = r == UNIT_OK ? DATA_READ_OK : r == UNIT_END_OF_FILE ? DATA_END_OF_FILE : r;
    // Longer lines are cut, but shorter ones are not padded, so callers cannot count on WIDTH
    // characters.
    if (status == DATA_READ_OK && line.size() > width) line.resize(width);
    datafile_state().IO_STATUS = status;
    return status;
}

int read_component_line(int unit, FText<40>& name, double& molar_mass) {
    std::string text;
    if (const int s = read_text_line(unit, text, 120); s != DATA_READ_OK) return s;
    // Both attempts fill local values, so the caller's name and mass stay unchanged unless a read
    // succeeds.
    FText<40> n;
    double m = 0.0;
    // Fixed columns are tried first, because they keep an unquoted name with blanks whole, where a
    // free-form read would split it.
    if (read_record("(A40,E25.0)", std::string_view(text), {n, m}).status == READ_OK) {
        name = n;
        molar_mass = m;
        return DATA_READ_OK;
    }
    // The failed attempt may have filled part of these, so they are reset before the second one.
    n.blank();
    m = 0.0;
    const int s = status_of(read_list(std::string_view(text), {n, m}));
    datafile_state().IO_STATUS = s;
    // Here the end means that the line ran out of values, not the file. It becomes READ_BAD_VALUE
    // so that -1 from this function still means end of file.
    if (s != DATA_READ_OK) return s == DATA_END_OF_FILE ? READ_BAD_VALUE : s;
    name = n;
    molar_mass = m;
    return DATA_READ_OK;
}

int read_phase_header(int unit, PhaseHeader& header, int& steps) {
    steps = 0;
    // Resets the batch count, since a header object used again could still hold the count of an
    // earlier model 1 phase.
    header.batch = 1;
    if (const int s = read_free_form(unit, {header.name}); s != DATA_READ_OK) return s;
    steps = 1;
    // The model number read here decides whether a batch line follows, so it must be known before
    // the next read.
    if (const int s = read_free_form(unit, {header.species, header.model, header.ordinal}); s != DATA_READ_OK)
        return s;
    steps = 2;
    // After a failure steps tells which read it was, but 2 means the batch line for model 1 and
    // the gradient type otherwise. A complete header ends with 5 for model 1 and 4 for other
    // models.
    if (header.model == 1) {
        if (const int s = read_free_form(unit, {header.batch}); s != DATA_READ_OK) return s;
        ++steps;
    }
    if (const int s = read_free_form(unit, {header.gradient_type}); s != DATA_READ_OK) return s;
    ++steps;
    if (const int s = read_free_form(unit, {header.data_format_type}); s != DATA_READ_OK) return s;
    ++steps;
    return DATA_READ_OK;
}

}  // namespace kv
