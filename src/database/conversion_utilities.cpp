/*
 * Converts thermodynamic data files from one text form to another. KV_CPTOG and RDSDBN take units
 * that are already open and handle one substance at a time, reading it whole before writing it, so
 * a failed read leaves no partial output for that substance. The two file-level functions take
 * names instead: they check the input in a first pass, reopen it through open_pair, convert into a
 * replacement file, and decide at closing whether to keep it. Their result is a FileConversion
 * value, while messages go to the SCREEN unit.
 */
#include "database/conversion_utilities.h"

#include <array>
#include <optional>
#include <string_view>

#include "database/load_to_tdb.h"
#include "database/loader.h"
#include "database/tdb_to_load.h"
#include "frame/command_state.h"
#include "frame/fixed_text.h"
#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/record_format.h"
#include "frame/units_dates.h"
#include "frame/unit_io.h"

namespace kv {

namespace {

void screen(const std::string& line) { unit_write_line(SCREEN, line); }
void put(int out, const RecordItems& items) { unit_write_line(out, write_list(items)); }

/// Free-form reads (each from a new line) that must give every value.
bool read_values(int in, const ReadTargets& targets) { return read_list(in, targets).status == READ_OK; }

// ---- utility 1: heat capacities to Gibbs energies ---------------------------

constexpr int MAX_RANGES = 10;
constexpr double REFERENCE_TEMPERATURE = 298.15;

/// The next line that is not blank (72 characters); false at the end.
bool header_line(int in, std::string& header) {
    std::string line;
    while (unit_read_line(in, line) == 0) {
        // Only the first 72 columns count, so a line with text solely beyond them is passed over
        // as blank.
        line = line.substr(0, std::min<std::size_t>(line.size(), 72));
        if (line.find_first_not_of(' ') != std::string::npos) {
            header = std::string(trim_right(line));
            return true;
        }
    }
    return false;
}

/// One substance; false when its numbers cannot be read.
bool convert_substance(int in, int out, const std::string& header) {
    std::string unused;
    // The line after the header is read and dropped, as is the one between the substance's general
    // values and its ranges.
    if (unit_read_line(in, unused) != 0) return false;
    double h0 = 0.0, h298 = 0.0, s298 = 0.0;
    std::int32_t n = 0;
    // n is checked before it is used as a loop bound, because the arrays below have room for
    // MAX_RANGES ranges.
    if (!read_values(in, {h0, h298, s298, n}) || n < 1 || n > MAX_RANGES) return false;
    if (unit_read_line(in, unused) != 0) return false;
    std::array<double, 4 * MAX_RANGES> cp{};
    std::array<double, MAX_RANGES> top{}, dh{};
    for (int k = 0; k < n; ++k) {
        // Each range owns four consecutive places in cp: range k = 2 fills cp[8] to cp[11]. In g
        // it owns six, so the same range is written from g[12] to g[17].
        const auto c = static_cast<std::size_t>(4 * k), uk = static_cast<std::size_t>(k);
        if (!read_values(in, {cp[c], cp[c + 1], cp[c + 2], cp[c + 3], top[uk], dh[uk]})) return false;
    }
    std::array<double, 6 * MAX_RANGES> g{};
    // Called once all ranges are in, and before the first output line.
    KV_CPCONV(h298, s298, n, cp.data(), top.data(), dh.data(), g.data());
    unit_write_line(out, header);
    unit_write_line(out, "*** G-HSER DATASET FORMAT ***");
    put(out, {REFERENCE_TEMPERATURE, h0, n});
    for (int k = 0; k < n; ++k) {
        // Each range is written as the count 6, its six coefficients on separate records, and its
        // upper temperature.
        put(out, {6});
        for (int j = 0; j < 6; ++j) put(out, {g[static_cast<std::size_t>(6 * k + j)]});
        put(out, {top[static_cast<std::size_t>(k)]});
    }
    put(out, {0, 0});
    return true;
}

// ---- utility 2: the fixed-column substance database ---------------------------

constexpr int MAX_COMMENTS = 20;
constexpr int MAX_CP_TERMS = 4;
constexpr int SKIP_LIMIT = 100;
/// R ln(101325 / 100000) J/(mol K): a gas entropy from 1 atm to 1 bar.
constexpr double GAS_ENTROPY_SHIFT = 0.10944378310262749;

/// A fixed-column field of LINE (1-based FIRST, WIDTH characters).
std::string field(const std::string& line, std::size_t first, std::size_t width) {
    // A line that ends before the field gives an empty text, which value_field and integer_field
    // read as 0; a line that ends inside it gives the part that is there.
    if (first > line.size()) return {};
    return line.substr(first - 1, width);
}

/// A value field: NONE gives NONE_VALUE; blanks give 0; else a free-form
/// number. Empty when it is none of these.
std::optional<double> value_field(const std::string& text, double none_value) {
    // Tested ahead of the number, since the word would fail as a free-form value. It may stand
    // anywhere in the field.
    if (text.find("NONE") != std::string::npos) return none_value;
    if (text.find_first_not_of(' ') == std::string::npos) return 0.0;
    double v = 0.0;
    if (read_list(std::string_view(text), {v}).status != READ_OK) return std::nullopt;
    return v;
}
std::optional<std::int32_t> integer_field(const std::string& text) {
    if (text.find_first_not_of(' ') == std::string::npos) return 0;
    std::int32_t v = 0;
    if (read_list(std::string_view(text), {v}).status != READ_OK) return std::nullopt;
    return v;
}

/// One phase of a compound as read.
struct SubstancePhase {
    // Switches: the value 1 announces an extra block after the phase's coefficients.
    std::int32_t magnetic = 0, pressure = 0;
    // Temperature and heat of the transition into this phase; write_compound puts them at the end
    // of the phase before it.
    double transition_t = 0.0, transition_h = 0.0;
    // Coefficients for the powers 0, 1, 2 and -2 of temperature, in that order; terms not given
    // stay 0.
    std::array<double, MAX_CP_TERMS> cp{};
};

/// A compound read up to its "END" line.
struct Compound {
    // The key is padded to 24 columns when read, and the functions that edit it keep that width.
    std::string key, name;
    std::int32_t phases = 0;
    // tmax becomes the upper temperature of the last phase. The other three come from one line in
    // the order x1, x2, x3 but are written as x3, x1, x2.
    double tmax = 0.0, x1 = 0.0, x2 = 0.0, x3 = 0.0;
    std::vector<SubstancePhase> phase;
};

/// Why a compound could not be read: its message (empty for a line that
/// cannot be read), or the end of the input.
struct ReadFailure {
    std::string message;
    bool end = false;
    bool stop = false;  // the whole conversion ends
};

// Reads compounds from one unit in strict line order, without looking back. The small helpers
// return false for a missing line or an unreadable field, and the callers pass that on at once,
// leaving the message empty unless an expected tag, count or power was wrong. After a failure the
// unit stands somewhere inside the compound, so the caller has to skip to its END line before
// reading again.
class SubstanceReader {
public:
    explicit SubstanceReader(int in) : in_(in) {}

    /// The next compound; false with FAILURE set otherwise.
    bool read(Compound& c, ReadFailure& failure);

private:
    int in_;
    bool line(std::string& l) { return unit_read_line(in_, l) == 0; }
    // Columns are 1-based. On an unreadable field v keeps its earlier value and the result is
    // false.
    bool value(const std::string& l, std::size_t first, std::size_t width, double none_value, double& v) {
        const std::optional<double> r = value_field(field(l, first, width), none_value);
        if (r) v = *r;
        return r.has_value();
    }
    bool integer(const std::string& l, std::size_t first, std::size_t width, std::int32_t& v) {
        const std::optional<std::int32_t> r = integer_field(field(l, first, width));
        if (r) v = *r;
        return r.has_value();
    }
    bool phase(SubstancePhase& p, ReadFailure& failure);
    /// A "$" line, then a line of COUNT reals of 15 columns.
    bool dollar_block(int count, const char* message, ReadFailure& failure);
    /// A power line tagged TAG with its count, then that many (less LESS)
    /// coefficients, four to a line.
    bool coefficient_block(std::string_view tag, int less, const char* message, ReadFailure& failure);
};

bool SubstanceReader::read(Compound& c, ReadFailure& failure) {
    std::string l;
    if (!line(l)) {
        // Only a missing first line counts as the normal end of input; running out later is a
        // failure of the compound.
        failure.end = true;
        return false;
    }
    // Stored before anything else can fail, so that the error message can name the compound.
    c.key = field(l, 1, 24);
    c.key.resize(24, ' ');
    c.name = field(l, 25, 48);
    std::int32_t comments = 0;
    // The first of these two lines is dropped; the second holds the number of comment lines in
    // columns 1 to 5.
    if (!line(l) || !line(l) || !integer(l, 1, 5, comments)) return false;
    if (comments > MAX_COMMENTS) {
        failure.message = "Too many comment lines";
        // Ends the whole run, unlike the other failures, after which reading goes on with the next
        // compound.
        failure.stop = true;
        return false;
    }
    for (int k = 0; k < comments; ++k)
        if (!line(l)) return false;
    double unused = 0.0;
    // Values named unused are still parsed, so a malformed field rejects the compound even though
    // its number is not kept.
    if (!line(l) || !integer(l, 1, 5, c.phases) || !value(l, 6, 10, 0.0, unused) || !value(l, 16, 15, 0.0, c.tmax))
        return false;
    if (!line(l) || !value(l, 1, 15, 1e10, c.x1) || !value(l, 16, 15, -1e6, c.x2) || !value(l, 31, 15, 1e10, c.x3))
        return false;
    if (!line(l) || !value(l, 1, 15, 1e7, unused) || !value(l, 16, 15, 1000.0, unused) || !value(l, 31, 15, 1e7, unused))
        return false;
    // At least one phase is required, which lets RDSDBN take phase.front() without a test.
    if (c.phases < 1) return false;
    c.phase.assign(static_cast<std::size_t>(c.phases), SubstancePhase{});
    for (SubstancePhase& p : c.phase)
        if (!phase(p, failure)) return false;
    // A missing line gives the same message as a wrong one. At the end of the input skip_to_end
    // then fails too, and the next read reports the end.
    if (!line(l) || l.substr(0, 3) != "END") {
        failure.message = "**** ERROR ****   END EXPECTED";
        return false;
    }
    return true;
}

bool SubstanceReader::phase(SubstancePhase& p, ReadFailure& failure) {
    std::string l;
    double unused = 0.0;
    // Code (2), a blank, the magnetic and pressure switches, the transition.
    if (!line(l) || !integer(l, 4, 2, p.magnetic) || !integer(l, 6, 2, p.pressure) ||
        !value(l, 8, 8, 1e10, p.transition_t) || !value(l, 16, 15, -1e6, p.transition_h))
        return false;
    if (!line(l) || !value(l, 1, 15, 1e7, unused) || !value(l, 16, 15, 1000.0, unused)) return false;
    // The Cp tag, the number of terms, two values not used, the powers.
    if (!line(l)) return false;
    // The tag is compared with its trailing blank, in three spellings; "cP " is refused.
    const std::string tag = field(l, 1, 3);
    if (tag != "Cp " && tag != "CP " && tag != "cp ") {
        failure.message = "**** ERROR ****   Cp EXPECTED";
        return false;
    }
    std::int32_t terms = 0;
    if (!integer(l, 4, 4, terms) || !value(l, 8, 8, 0.0, unused) || !value(l, 16, 7, 0.0, unused)) return false;
    // Bounds the index into POWERS below. Zero or negative counts pass and leave all coefficients
    // at 0.
    if (terms > MAX_CP_TERMS) {
        failure.message = "**** ERROR ****   More than 6 cp coefficients";
        return false;
    }
    // The powers must come in this fixed order, so a coefficient's place alone tells its power.
    // Three terms need 0, 1 and 2 at columns 23, 31 and 39; a blank field reads as 0 and therefore
    // passes only for the first term.
    constexpr double POWERS[MAX_CP_TERMS] = {0.0, 1.0, 2.0, -2.0};
    for (int k = 0; k < terms; ++k) {
        double power = 0.0;
        if (!value(l, 23 + 8 * static_cast<std::size_t>(k), 8, 0.0, power)) return false;
        if (power != POWERS[k]) {
            failure.message = "**** ERROR ****   Missing coefficient";
            return false;
        }
    }
    // The coefficients; a NONE field gives none (0).
    if (!line(l)) return false;
    // All four fields must be readable, even those beyond the stated number of terms, whose values
    // are replaced by 0.
    for (int k = 0; k < MAX_CP_TERMS; ++k) {
        double v = 0.0;
        if (!value(l, 1 + 15 * static_cast<std::size_t>(k), 15, 0.0, v)) return false;
        p.cp[static_cast<std::size_t>(k)] = k < terms ? v : 0.0;
    }
    // These blocks must be consumed even though their values are not stored, or the next phase
    // would start reading at the wrong line.
    if (p.magnetic == 1 && !dollar_block(3, "**** ERROR ****   $  MAGNETIC....EXPECTED", failure)) return false;
    if (p.pressure == 1) {
        if (!dollar_block(2, "**** ERROR ****   $  PRESSURE....EXPECTED", failure)) return false;
        if (!coefficient_block("Alp", 0, "**** ERROR ****   Alp.....EXPECTED", failure)) return false;
        if (!coefficient_block("K  ", 4, "**** ERROR ****   K....EXPECTED", failure)) return false;
    }
    return true;
}

bool SubstanceReader::dollar_block(int count, const char* message, ReadFailure& failure) {
    std::string l;
    if (!line(l)) return false;
    // The empty test comes first because l[0] is then the line's terminator, not a column.
    if (l.empty() || l[0] != '$') {
        failure.message = message;
        return false;
    }
    if (!line(l)) return false;
    double v = 0.0;
    for (int k = 0; k < count; ++k)
        if (!value(l, 1 + 15 * static_cast<std::size_t>(k), 15, 0.0, v)) return false;
    return true;
}

bool SubstanceReader::coefficient_block(std::string_view tag, int less, const char* message, ReadFailure& failure) {
    std::string l;
    if (!line(l)) return false;
    if (field(l, 1, 3) != tag) {
        failure.message = message;
        return false;
    }
    std::int32_t count = 0;
    if (!integer(l, 4, 4, count)) return false;
    // LESS is taken off the count and the result held at 0 or above: a count of 7 with LESS 4
    // leaves 3 values on one line, and a count of 4 leaves none, so no further line is read.
    const int values = std::max(count - less, 0);
    // One line is read per group of four, so 9 values take three lines with 4, 4 and 1 fields.
    for (int k = 0; k < values; k += 4) {
        if (!line(l)) return false;
        double v = 0.0;
        for (int j = 0; j < 4 && k + j < values; ++j)
            if (!value(l, 1 + 15 * static_cast<std::size_t>(j), 15, 0.0, v)) return false;
    }
    return true;
}

/// The key's second word goes in front of the name.
void move_second_word(Compound& c) {
    // A key of "FE BCC" has its blank at 2 and its second word at 3: BCC moves to the name and the
    // key keeps FE. A key of one word finds nothing after the blank and stays as it is.
    const std::size_t blank = c.key.find(' ');
    if (blank == std::string::npos) return;
    const std::size_t word = c.key.find_first_not_of(' ', blank);
    if (word == std::string::npos) return;
    // The word is taken with the blanks that pad the key, so they separate it from the old name;
    // what passes 48 characters is lost.
    c.name = (c.key.substr(word) + c.name).substr(0, 48);
    c.key.replace(word, c.key.size() - word, c.key.size() - word, ' ');
}

/// "A_B<P>" becomes "A<P,B>".
void move_modifier(std::string& key) {
    const std::size_t lt = key.find('<');
    const std::size_t bar = key.find('_');
    // The underscore has to stand before the "<"; otherwise the key is left alone.
    if (lt == std::string::npos || bar == std::string::npos || bar > lt) return;
    const std::size_t gt = key.find('>', lt);
    if (gt == std::string::npos) return;
    // For "A_B<P>" the pieces are "A", "<P", "," and "B", closed by ">". The result is as long as
    // the key was up to its ">", and anything after that is dropped.
    std::string moved = key.substr(0, bar) + key.substr(lt, gt - lt) + "," + key.substr(bar + 1, lt - bar - 1) + ">";
    moved.resize(24, ' ');
    key = moved.substr(0, 24);
}

void write_compound(int out, Compound& c) {
    // Changes the caller's key, so a message printed afterwards would show the new form.
    move_modifier(c.key);
    const bool gas = c.key.find("<G") != std::string::npos || c.key.find("<g") != std::string::npos;
    unit_write_line(out, " " + c.key + "  E/J");
    unit_write_line(out, "");
    put(out, {c.x3});
    put(out, {c.x1});
    put(out, {gas ? c.x2 - GAS_ENTROPY_SHIFT : c.x2});
    put(out, {c.phases});
    unit_write_line(out, "");
    for (std::size_t k = 0; k < c.phase.size(); ++k) {
        for (const double v : c.phase[k].cp) put(out, {v});
        const bool last = k + 1 == c.phase.size();
        // A phase ends where the next one begins. With a second phase starting at 1000 and tmax
        // 2000, the first phase is closed by 1000 and the heat of that transition, the second by
        // 2000 and 0.
        put(out, {last ? c.tmax : c.phase[k + 1].transition_t});
        put(out, {last ? 0.0 : c.phase[k + 1].transition_h});
    }
}

/// Lines up to one that begins "END"; false when none came within the limit.
bool skip_to_end(int in) {
    std::string l;
    // The limit keeps a lost END line from consuming the rest of the input.
    for (int k = 0; k < SKIP_LIMIT; ++k) {
        if (unit_read_line(in, l) != 0) return false;
        if (l.substr(0, 3) == "END") return true;
    }
    return false;
}

}  // namespace

void KV_CPTOG(int IN, int OUT) {
    std::string header;
    while (header_line(IN, header)) {
        // Stops at the first failure, since this format has no END line at which reading could
        // resume; substances converted earlier stay in the output.
        if (!convert_substance(IN, OUT, header)) {
            screen(" ***FAIL, the heat capacity data after " + header + " cannot be read");
            return;
        }
    }
}

void RDSDBN(int IN, int OUT) {
    SubstanceReader reader(IN);
    int count = 0;
    for (;;) {
        // Fresh objects in each round, so no message, flag or phase of an earlier compound is
        // carried over.
        Compound c;
        ReadFailure failure;
        if (!reader.read(c, failure)) {
            if (failure.end) break;
            if (!failure.message.empty()) screen(failure.message);
            // Tested after the message is shown but before the skip, since no further compound
            // will be read.
            if (failure.stop) break;
            screen(" ERROR IN/AFTER COMPOUND : " + c.key);
            // When no END line turns up, the key is shown and reading resumes at the line reached.
            if (!skip_to_end(IN)) screen(c.key + " READ ");
            continue;
        }
        // Counts compounds that were read completely, including those the test below keeps out of
        // the output.
        ++count;
        move_second_word(c);
        screen(c.key);
        if (c.phase.front().magnetic != 0 || c.phase.front().pressure != 0) {
            screen(c.key + " ******** DATA SET WITH MAGNETIC OR PRESSURE TERMS");
            continue;
        }
        write_compound(OUT, c);
    }
    screen(write_record("(I5,A)", {count, " COMPOUNDS READ  "}));
}

int open_new_output(const std::string& name, const std::vector<FileInUse>& in_use) {
    // The name is tested before the open, so a refused file is not touched. A result of 0 means
    // that no unit is open, and the reason for a refusal has been shown.
    if (const std::string refused = write_refusal(name, in_use); !refused.empty()) {
        screen(refused);
        return 0;
    }
    int unit = 0;
    FILE_OPEN_REPLACEMENT(unit, name);
    return command_state().ERROR_CODE == 0 ? unit : 0;
}

bool close_new_output(int unit, bool keep) { return FILE_CLOSE_REPLACEMENT(unit, keep); }

namespace {

/// Opens INPUT read-only and OUTPUT as a new file (never the input itself,
/// nor one of IN_USE); the outcome when either fails.
std::optional<FileConversion> open_pair(const std::string& input, const std::string& output,
                                        const std::vector<FileInUse>& in_use, int& in, int& out) {
    in = 0;
    if (KALVOR_FXOPEN(in, input, "SOR")) return FileConversion::INPUT_NOT_OPENED;
    std::vector<FileInUse> kept = in_use;
    // Listing the input among the files in use makes the refusal test cover it too, so a
    // conversion cannot replace the file it is reading.
    kept.push_back({input, "THE INPUT OF THIS CONVERSION"});
    out = open_new_output(output, kept);
    if (out != 0) return std::nullopt;
    // Closed here because the caller returns at once on a failure; an empty result means that both
    // units are open and the caller must close them.
    FILE_CLOSE(in);
    return FileConversion::OUTPUT_NOT_OPENED;
}

}  // namespace

FileConversion tdb_file_to_load_file(const std::string& input, const std::string& output,
                                     std::vector<TdbFault>* faults, bool leave_out_partitioned,
                                     const std::vector<FileInUse>& in_use) {
    int in = 0;
    if (KALVOR_FXOPEN(in, input, "SOR")) return FileConversion::INPUT_NOT_OPENED;
    std::int32_t flag = 0;
    // A checking pass over the whole input. Faults end the conversion before any output is opened,
    // and the file is closed so that the second pass starts from its first line.
    KV_TRANSL(in, flag, faults);
    FILE_CLOSE(in);
    if (flag != 0) return FileConversion::CHECK_FAULTS;
    int out = 0;
    if (const std::optional<FileConversion> failed = open_pair(input, output, in_use, in, out)) return *failed;
    flag = 0;
    KV_FUNDEC1(in, out, flag, leave_out_partitioned, faults);
    FILE_CLOSE(in);
    // Nothing converted: no new file, and a file of that name keeps its bytes.
    const bool refused = flag == PARTITIONED_PHASES_REFUSED;
    // Faults other than the refusal still keep the new file, and the caller learns of them from
    // CONVERSION_FAULTS.
    close_new_output(out, !refused);
    if (refused) return FileConversion::PARTITIONED_REFUSED;
    return flag == 0 ? FileConversion::DONE : FileConversion::CONVERSION_FAULTS;
}

FileConversion load_file_to_tdb_file(const std::string& input, const std::string& output,
                                     const std::vector<FileInUse>& in_use) {
    int in = 0, out = 0;
    // Opened and closed at once, only to tell an input that cannot be opened from one that fails
    // the check.
    if (KALVOR_FXOPEN(in, input, "SOR")) return FileConversion::INPUT_NOT_OPENED;
    FILE_CLOSE(in);
    // A damaged load file is refused whole: each dataset read as the loader
    // reads it, and a file without one (empty, a tdb file) is no load file.
    const LOAD_COUNTS read = check_load_file(input);
    // open_new_output judges its open by ERROR_CODE, so a code from the check must not be left
    // standing.
    command_state().ERROR_CODE = 0;
    if (read.REFUSED > 0) return FileConversion::CHECK_FAULTS;
    if (read.LOADED == 0) {
        screen(" " + input + " holds no dataset of a load file");
        return FileConversion::CHECK_FAULTS;
    }
    if (const std::optional<FileConversion> failed = open_pair(input, output, in_use, in, out)) return *failed;
    const bool whole = KV_LOADTOTC(in, out);
    FILE_CLOSE(in);
    // Kept only when the conversion was complete, unlike the opposite direction, where a file with
    // conversion faults is kept.
    close_new_output(out, whole);
    return whole ? FileConversion::DONE : FileConversion::CONVERSION_FAULTS;
}

}  // namespace kv
