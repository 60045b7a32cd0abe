/*
 * Converts the FUNCTION and PARAMETER statements of a tdb file into the datasets of a load file,
 * reading the input unit several times and rewinding it between passes. The order of the passes
 * matters: functions are decoded first because parameter expressions refer to them, then the phase
 * and constituent lists are built because dataset names and missing binaries depend on them, and
 * parameters come last. Successive parameters collect in one pending dataset, which is written
 * when a parameter opens another or when the input ends. Binaries that have no parameter are then
 * written as zero interactions. Messages go to the screen unit and, if the caller gave a list,
 * findings are added to it as well.
 */
#include "database/tdb_to_load.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "database/constituent_names.h"
#include "database/reaction_equation.h"
#include "database/function_expressions.h"
#include "database/tdb_checker.h"
#include "database/tdb_syntax.h"
#include "database/text_parser.h"
#include "frame/command_state.h"
#include "frame/fixed_text.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"

namespace kv {

namespace {

// Widths in characters. Input records are read at up to 5000, but a joined statement keeps 2000,
// and PHASE statements are read from records of 80.
constexpr std::size_t RECORD_WIDTH = 5000;
constexpr std::size_t STATEMENT_WIDTH = 2000;
constexpr std::size_t PHASE_LINE_WIDTH = 80;
constexpr std::size_t NAME_WIDTH = 80;
constexpr std::size_t PHASE_NAME_WIDTH = 50;
/// Values of one kind of magnetic term that a load-file interaction holds.
constexpr std::size_t MAX_MAGNETIC_VALUES = 9;
/// The most binaries of a phase that the conversion writes as zero where
/// the file gives them no parameter.
constexpr int MAX_ZERO_BINARIES = 20000;

/// The standard terms every Gibbs-energy range of a dataset carries first.
constexpr std::array<int, 6> STANDARD_POWERS = {0, 1, 100, 2, 3, -1};

// These go through the same path as statements from the file, before its first record, so
// expressions there can refer to both names.
const char* const BUILT_IN_STATEMENTS[] = {"FUNCTION RTLNP 298.15 0.109444*T; 6000 N !",
                                           "FUNCTION R 298.15 8.31451; 6000 N !"};

std::string cut(std::string_view text, std::size_t width) {
    return std::string(text.substr(0, std::min(text.size(), width)));
}

// The last character of the marked name selects the model later on: "#" or "@" means ordered,
// anything else a plain phase.
struct PhaseEntry {
    std::string marked;     // the name cut at ":", then "#" for O and "@" for C in the type code
    std::string converted;  // the phase label of the load file
    std::string key;        // the name cut at ":", upper case
};

/// What the name of a PARAMETER statement gives.
struct ParameterName {
    std::string type;
    std::int32_t degree = 0;
    bool interaction = false;
    bool ordered = false;
    std::string dataset;
    std::string phase;  // the key of the phase it belongs to (empty when not in the phase list)
};

/// One temperature range with its six standard terms first.
struct NormalRange {
    std::vector<double> c;  // c[0..5] the standard terms, then the others
    std::vector<int> p;     // their power codes
    int used = 0;           // position of the last non-zero coefficient
    double upper = 0.0;
};

// Brings range r (counted from 1) into a fixed layout, so that callers can address a standard term
// by position. Terms with powers 0, 2 and -2 and coefficients 5, 3 and 7 give c = {5, 0, 0, 3, 0,
// 0, 7} and used = 7, since power 2 is fourth among the standard powers and -2 is not one of them.
NormalRange normalise(const RANGE_TABLES& t, int r) {
    NormalRange n;
    // A standard power the range lacks still gets its place, with coefficient 0, so c and p have
    // at least six entries.
    for (int code : STANDARD_POWERS) {
        double c = 0.0;
        for (int k = 1; k <= t.TERM_COUNT(r); ++k) {
            if (t.POWER(r, k) == code) {
                c = t.COEFFICIENT(r, k);
                break;
            }
        }
        n.c.push_back(c);
        n.p.push_back(code);
    }
    // The other terms follow in the order of the table, from position 7 on.
    for (int k = 1; k <= t.TERM_COUNT(r); ++k) {
        const int code = t.POWER(r, k);
        if (std::find(STANDARD_POWERS.begin(), STANDARD_POWERS.end(), code) != STANDARD_POWERS.end()) continue;
        n.c.push_back(t.COEFFICIENT(r, k));
        n.p.push_back(code);
    }
    // Cuts trailing zeros only: zeros before the last non-zero term keep their places. The
    // position counts from 1, and used stays 0 when all coefficients are zero.
    for (int i = static_cast<int>(n.c.size()); i >= 1; --i) {
        if (n.c[static_cast<std::size_t>(i - 1)] != 0.0) {
            n.used = i;
            break;
        }
    }
    n.upper = t.LIMIT[static_cast<std::size_t>(r)];
    return n;
}

// NONE means that no parameter has been taken up yet.
enum class Kind { NONE, UNARY, INTERACTION };

enum class Type { GIBBS, TC, BM, V0, NP, ALPHA };

// Goes by the leading characters, so a longer type with the same start counts too. Any type not
// listed, such as "G" or "L", is taken as Gibbs energy.
Type type_of(std::string_view type) {
    if (type.substr(0, 2) == "TC") return Type::TC;
    if (type.substr(0, 2) == "BM") return Type::BM;
    if (type.substr(0, 2) == "V0") return Type::V0;
    if (type.substr(0, 2) == "NP") return Type::NP;
    if (type.substr(0, 5) == "ALPHA") return Type::ALPHA;
    return Type::GIBBS;
}

// Gathers what several PARAMETER statements give for one dataset. The kind decides which half is
// filled: ranges and single values for a unary, degrees and value lists for an interaction.
struct Dataset {
    std::string name;
    std::string phase;  // the key of its phase in the phase list
    Kind kind = Kind::NONE;
    double low = 0.0;
    bool ordered = false;
    // unary
    std::vector<NormalRange> ranges;
    // Set by a TC parameter alone; without it the values of tc and bm are not written. The
    // pressure flag depends on V0 in the same way.
    bool magnetic = false;
    double tc = 0.0, bm = 0.0;
    bool pressure = false;
    double v0 = 0.0, np = 0.0;
    std::array<double, 4> alpha{};
    // interaction
    struct Degree {
        // How many leading terms matter, from 1 to 6. The array holds six values whatever the
        // count.
        int count = 0;
        std::array<double, 6> c{};
    };
    // One entry per Gibbs parameter, in the order they arrive from the file; that order is also
    // the order of writing.
    std::vector<Degree> degrees;
    double upper = 0.0;
    std::vector<double> tcs, bms;
};

/// A phase with a disordered part: its name and the TYPE_DEFINITION that gives it.
struct PartitionedPhase {
    std::string phase;
    int line = 0;  // the line of the TYPE_DEFINITION statement
    std::string statement;
};

/// A phase name as the phase list keeps it: cut at ":".
std::string phase_key(std::string_view name) { return std::string(UPPER_CASE(name.substr(0, name.find(':')))); }

/// The phases of INFO that a TYPE_DEFINITION gives a disordered part
/// (DIS_PART, DISORDERED_PART) and whose PHASE statement carries that type
/// code. The load file has no form for such a phase: converted alone, its
/// ordered part would be a different phase.
std::vector<PartitionedPhase> partitioned_phases(const TdbTypeInformation& info) {
    std::vector<PartitionedPhase> found;
    for (const TdbPhaseCode& p : info.phases)
        for (const TdbTypeDefinition* d : info.amendments_of(p))
            if (d->part_kind() == TdbTypeDefinition::Part::DISORDERED) {
                // One definition is enough to report the phase, so the search stops at the first
                // and its statement is the one named.
                found.push_back({p.name, d->line, d->statement});
                break;
            }
    return found;
}

// Carries out one conversion. The passes share state through the members: each list is filled by
// one pass and read by later ones, so the passes in run() cannot be reordered freely.
class Decoder {
public:
    Decoder(int input, int output, std::int32_t& flag, bool leave_out_partitioned, std::vector<TdbFault>* faults)
        : in_(input), out_(output), flag_(flag), screen_(command_state().SCREEN_UNIT),
          leave_out_partitioned_(leave_out_partitioned), faults_(faults) {}

    // Leaves the flag at 0 when everything was converted, at 1 when something was lost or needs
    // checking by hand, and at PARTITIONED_PHASES_REFUSED when nothing was converted.
    void run() {
        flag_ = 0;
        // Before anything is written: a phase with a disordered part is
        // refused, or left out when the caller asks so.
        left_out_.clear();
        // This reads the input unit, which is why a rewind has to follow before the function pass.
        types_ = read_type_information(in_);
        unit_rewind(in_);
        const std::vector<PartitionedPhase> partitioned = partitioned_phases(types_);
        // Every such phase is reported before the decision to stop, so the user sees the full list
        // in one run.
        for (const PartitionedPhase& p : partitioned) {
            const std::string where = " (line " + std::to_string(p.line) + ": " + p.statement + ")";
            if (leave_out_partitioned_) {
                finding("WARNING: phase " + p.phase + " has a disordered part", where, "; it is left out", p.line,
                        true);
                left_out_.push_back(p.phase);
            } else {
                finding("ERROR: phase " + p.phase + " has a disordered part", where, "; a load file cannot hold it",
                        p.line, false);
            }
        }
        if (!partitioned.empty() && !leave_out_partitioned_) {
            screen(" Nothing is converted; such phases can be left out on request");
            flag_ = PARTITIONED_PHASES_REFUSED;
            return;
        }
        // Decoded functions are kept outside this object. They are cleared here and again at the
        // end, so functions of one conversion do not serve the next.
        clear_decoded_functions();
        const std::string stars(38, '*');
        screen("");
        screen("        " + stars);
        screen("        Orvane Solution Database Function Decoder");
        screen("             Version 2.23 - 14 October 1999");
        screen("        " + stars);
        screen("");
        screen(" Decoding Functions");
        // The same statement loop runs twice; this switch makes it take functions now and
        // parameters on the second run.
        function_pass_ = true;
        statements();
        function_pass_ = false;
        unit_rewind(in_);
        // Must come before the parameters: analyse() looks up phase labels in the list built here.
        phase_pass();
        unit_rewind(in_);
        constituent_pass();
        unit_rewind(in_);
        screen(" Decoding Parameters");
        written_binaries_.clear();
        statements();
        // The last dataset is still pending, so its key is added by hand. Otherwise the search for
        // missing binaries would list it and a zero dataset would be written beside the real one.
        if (d_.kind == Kind::INTERACTION && !d_.degrees.empty()) written_binaries_.insert(array_key(d_.name));  // not yet written
        // Found before the last dataset is written, because that dataset is laid out as the end of
        // the file only when no zero binaries follow it.
        const std::vector<std::string> zeros = unlisted_binaries();
        write_dataset(zeros.empty());
        for (std::size_t k = 0; k < zeros.size(); ++k) write_zero_binary(zeros[k], k + 1 == zeros.size());
        clear_decoded_functions();
    }

private:
    void screen(std::string_view line) { unit_write_line(screen_, line); }
    void put(std::string_view line) { unit_write_line(out_, line); }
    void numbers(const RecordItems& items) { put(write_list(items)); }

    /// Data of the tdb file that have no place in the load file: named on
    /// the screen, and the conversion counts as failed.
    void lost(std::string_view what) {
        // There is no statement line at hand here, so both line fields of the finding are 0.
        screen(" ERROR: " + std::string(what));
        if (faults_) faults_->push_back({0, 0, false, "ERROR: " + std::string(what)});
        flag_ = 1;
    }

    /// A finding about the statement at LINE: HEAD, WHERE (the statement)
    /// and TAIL on the screen; HEAD and TAIL in the caller's list of findings.
    void finding(const std::string& head, const std::string& where, const std::string& tail, int line, bool warning) {
        // Does not touch the flag: a phase left out on request gives a warning, yet the conversion
        // can still end with 0.
        screen(" " + head + where + tail);
        if (faults_) faults_->push_back({line, line, warning, head + tail});
    }

    // ------------------------------------------------------ statement loop

    void statements() {
        // In the parameter run complete() drops these two again, since they are functions.
        for (const char* s : BUILT_IN_STATEMENTS) {
            // The buffer is blank-filled to its full width first, so nothing of a longer statement
            // before it remains.
            buffer_.assign(STATEMENT_WIDTH, ' ');
            buffer_.replace(0, std::char_traits<char>::length(s), s);
            complete();
        }
        std::string record;
        while (read_tdb_line(in_, RECORD_WIDTH, record)) {
            // Records that start with "$$" are dropped in both runs, before the tests for a single
            // "$" could turn them into load-file comments.
            if (text_at(record, 0, "$$")) continue;
            // The "$" is removed and the rest copied as it stands, so "$TITLE=ABC" becomes
            // "TITLE=ABC". Waiting for the parameter run keeps the line from being written twice.
            if (text_at(record, 0, "$TITLE=") || text_at(record, 0, "$PASSWORD=")) {
                if (!function_pass_) {
                    const std::string line = record.substr(1, trimmed_length(record) - 1);
                    put(line);
                    if (text_at(record, 0, "$TITLE=")) screen(line);
                }
                continue;
            }
            if (record[0] == '$') {
                comment(record);
                continue;
            }
            const std::size_t first = record.find_first_not_of(' ');
            if (first == std::string::npos) continue;
            // Other statements are passed over record by record; PHASE, CONSTITUENT and
            // TYPE_DEFINITION are read by passes of their own.
            if (!text_at(record, first, "FUNCTION ") && !text_at(record, first, "PARAMETER ")) {
                if (function_pass_ && record.compare(15, 8, "48000000") == 0)
                    screen(" " + record.substr(5, 3) + "   (SYMBOL)");
                continue;
            }
            buffer_.assign(STATEMENT_WIDTH, ' ');
            // Position of the next record in the buffer, counted from 1.
            std::size_t next_free = 1;
            // Appends a record and leaves two blanks after it, so the last word of one record and
            // the first of the next stay apart: a first record of 10 characters puts the second at
            // position 13. Characters beyond the buffer width are not stored.
            auto join = [&](const std::string& r) {
                const std::size_t n = trimmed_length(r);
                if (next_free <= STATEMENT_WIDTH) {
                    const std::size_t room = STATEMENT_WIDTH - (next_free - 1);
                    buffer_.replace(next_free - 1, std::min(n, room), r, 0, std::min(n, room));
                }
                next_free += n + 2;
            };
            join(record);
            bool ended = false;
            // A statement runs on until a record that holds "!". Comment records in between do not
            // become part of it.
            while (record.find('!') == std::string::npos) {
                if (!read_tdb_line(in_, RECORD_WIDTH, record)) {
                    ended = true;  // the unfinished statement is dropped
                    break;
                }
                if (text_at(record, 0, "$$")) continue;
                if (record[0] == '$') {
                    comment(record);
                    continue;
                }
                join(record);
            }
            // Reached when the input ran out before a "!". The second word of the buffer is the
            // name, so the message can say which statement is missing.
            if (ended) {
                const TdbWord name = next_word(buffer_, next_word(buffer_, first).end);
                lost("the file ends inside the statement of " + std::string(word_text(buffer_, name)) +
                     " (no !); it is left out");
                return;
            }
            complete();
        }
    }

    /// A "$" record of the tdb file: a comment line of the load file.
    void comment(const std::string& record) {
        // Written at once, while parameters wait in the pending dataset, so a comment can come out
        // ahead of a dataset whose statements stood before it. Tested against the function run so
        // that it appears once.
        if (!function_pass_) put(";" + record.substr(1, trimmed_length(record) - 1));
    }

    // Handles the one statement in the buffer: picks out its name, reads its ranges, then stores
    // it as a function or adds it to the pending dataset, depending on the run.
    void complete() {
        std::string& b = buffer_;
        // Sets the end mark apart from the word before it, so that "6000 N!" is read as "6000 N !"
        // and the mark does not become part of the last word.
        const std::size_t mark = b.find('!');
        if (mark != std::string::npos && mark > 0 && b[mark - 1] != ' ') {
            b[mark] = ' ';
            if (mark + 1 < b.size()) b[mark + 1] = '!';
        }
        const std::size_t first = b.find_first_not_of(' ');
        if (first == std::string::npos) return;
        // Each run takes its own kind of statement; three letters are enough to tell them apart
        // here.
        const bool function = text_at(b, first, "FUN");
        if (function != function_pass_ || (!function && !text_at(b, first, "PAR"))) return;
        const TdbWord keyword = next_word(b, first);
        const TdbWord name = next_word(b, keyword.end);
        name_ = cut(word_text(b, name), NAME_WIDTH);
        // Tested before the name is analysed and the data read, so a phase that was left out
        // causes no further messages or losses.
        if (!function_pass_ && left_out(name_)) return;
        if (function_pass_) screen(" " + name_);
        ParameterName parameter;
        if (!function_pass_) parameter = analyse(name_);
        RANGE_TABLES tables;
        read_data(name.end, tables);
        if (function_pass_) store_decoded_function(name_, tables);
        else add_parameter(parameter, tables);
    }

    // ----------------------------------------------------------- data part

    void read_data(std::size_t name_end, RANGE_TABLES& t) {
        // Reads the ranges after the name. "298.15 A; 1000 Y B; 6000 N" gives LIMIT[0] = 298.15, a
        // range for A up to 1000 and one for B up to 6000, unless an expression decodes into more
        // ranges. Range r thus lies between LIMIT[r-1] and LIMIT[r].
        COMMAND_STATE& cs = command_state();
        std::string& b = buffer_;
        const TdbWord low = next_word(b, name_end);
        // The error code is shared by the whole program, so it is cleared before a call whose
        // outcome matters.
        cs.ERROR_CODE = 0;
        double running = SGUCTD(word_text(b, low), static_cast<int>(low.end - low.begin));
        t = RANGE_TABLES{};
        t.LIMIT[0] = running;
        std::size_t scan = low.end;
        // Keeps the message about too many ranges to one per statement.
        bool full = false;
        for (;;) {
            // Without a further ";" there is no complete expression; the ranges collected so far
            // stand, which may be none.
            const std::size_t semicolon = scan < b.size() ? b.find(';', scan) : std::string::npos;
            if (semicolon == std::string::npos) return;
            // Starts after the separator that follows the previous word and includes the ";"
            // itself: with scan at 10 and the ";" at 20 it takes positions 11 to 20.
            const std::string expression = b.substr(scan + 1, std::min<std::size_t>(semicolon - scan, EXPRESSION_WIDTH));
            const TdbWord up = next_word(b, semicolon + 1);
            const std::string_view word = word_text(b, up);
            // Upper limit when the statement leaves it open, which it does with commas in place of
            // a number.
            double upper = 6000.0;
            if (word == ",,") {
                scan = up.end;
            } else if (word == ",,N") {
                // The commas are blanked but the N attached to them stays, and scanning resumes
                // there, so the test for a further range below finds it.
                b[up.begin] = b[up.begin + 1] = ' ';
                scan = up.begin;
            } else if (word.substr(0, 3) == ",,,") {
                // Three commas also leave out the letter. An N is written in their place, which
                // ends the ranges.
                b.replace(up.begin, 3, " N ");
                scan = up.begin;
            } else {
                cs.ERROR_CODE = 0;
                upper = SGUCTD(word, static_cast<int>(word.size()));
                scan = up.end;
            }
            // One expression can come back as several ranges, so the count is returned and they
            // are appended one by one.
            std::int32_t count = 0;
            Array1<std::int32_t, MAX_FUNCTION_RANGES> terms{};
            RangeCoefficients c{};
            RangePowers p{};
            RangeLimits limits{};
            FUNCTIONDECODE2(expression, count, terms, c, p, limits, running, upper);
            // The failure is reported, and the ranges that did come back are still stored.
            if (cs.ERROR_CODE == FUNCTION_NOT_DECODED)
                lost(name_ + " uses a function that has not been decoded before it");
            if (cs.ERROR_CODE == FUNCTION_TABLES_FULL)
                lost(name_ + " has more than 20 temperature ranges or terms in a range");
            for (int k = 1; k <= count; ++k) {
                if (t.RANGE_COUNT == MAX_FUNCTION_RANGES) {
                    if (!full) lost(name_ + " has more than 20 temperature ranges");
                    full = true;
                    break;
                }
                const int r = ++t.RANGE_COUNT;
                t.TERM_COUNT(r) = terms(static_cast<std::size_t>(k));
                for (int j = 1; j <= terms(static_cast<std::size_t>(k)); ++j) {
                    t.COEFFICIENT(r, j) = c(static_cast<std::size_t>(k), static_cast<std::size_t>(j));
                    t.POWER(r, j) = p(static_cast<std::size_t>(k), static_cast<std::size_t>(j));
                }
                t.LIMIT[static_cast<std::size_t>(r)] = limits[static_cast<std::size_t>(k)];
            }
            // The next expression begins where this one ended; the statement does not repeat the
            // limit.
            running = upper;
            // INDEX_NON_BLANK counts from 1 and string positions from 0, hence the +1 and -1. A
            // "Y" announces another range; any other character ends the data.
            const std::size_t next = INDEX_NON_BLANK(b, scan + 1) - 1;
            if (next >= b.size() || b[next] != 'Y') return;
            scan = next + 1;
        }
    }

    // --------------------------------------------------------- phase list

    void phase_pass() {
        // Takes the phase name, type code, sublattice count and site numbers, in that order, from
        // each PHASE statement.
        screen(" Compiling list of phase names");
        phases_.clear();
        std::string line;
        while (read_tdb_line(in_, PHASE_LINE_WIDTH, line)) {
            const std::size_t first = line.find_first_not_of(' ');
            if (first == std::string::npos || !text_at(line, first, "PHASE ")) continue;
            screen(line.substr(first));
            const TdbWord name = next_word(line, first + 6);
            PhaseEntry e;
            e.marked = cut(word_text(line, name), PHASE_NAME_WIDTH);
            e.marked = e.marked.substr(0, e.marked.find(':'));
            e.key = phase_key(word_text(line, name));
            const TdbWord type = next_word(line, name.end);
            const std::string_view code = word_text(line, type);
            // The marks are added after the name is cut at ":", so they stay the last characters,
            // where analyse() looks for them.
            if (code.find('O') != std::string_view::npos) e.marked += "#";
            if (code.find('C') != std::string_view::npos) e.marked += "@";
            const TdbWord count = next_word(line, type.end);
            command_state().ERROR_CODE = 0;
            const double n = SGUCTD(word_text(line, count), static_cast<int>(count.end - count.begin));
            // The bound comes before the cast because converting a double that does not fit an int
            // is undefined. A value out of bounds, or not a number, counts as no sublattices.
            const int sublattices = std::abs(n) < 1e6 ? static_cast<int>(n) : 0;
            command_state().ERROR_CODE = 0;
            // The comparison includes the marks, so these two fixed labels apply only to phases
            // without an ordered model.
            if (e.marked == "IONIC_LIQ") {
                e.converted = "LIQUID*";
            } else if (e.marked == "GAS") {
                e.converted = "g";
            } else {
                e.converted = e.marked;
                if (!e.converted.empty() && (e.converted.back() == '#' || e.converted.back() == '@'))
                    e.converted.pop_back();
                // A phase with one sublattice is labelled by its name alone. Otherwise the site
                // numbers are added: "PHASE SIGMA % 3 8 4 18" gives "SIGMA:8:4:18".
                if (sublattices != 1) {
                    TdbWord site = count;
                    for (int s = 1; s <= sublattices; ++s) {
                        site = next_word(line, site.end);
                        // The record may hold fewer site numbers than the count says; the label
                        // then has those that are there.
                        if (site.empty()) break;
                        e.converted += ":" + std::string(word_text(line, site));
                    }
                }
            }
            phases_.push_back(e);
        }
    }

    /// Type, degree, kind, ordered mark and dataset name of a parameter name.
    ParameterName analyse(const std::string& name) {
        // Letter case aside, "L(FCC_A1,CR,FE:VA;1)" gives type L, degree 1, an interaction, and
        // the dataset "CR,FE:VA<FCC_A1:1:1>" if the phase list holds FCC_A1 with sites 1 and 1.
        ParameterName r;
        const std::size_t open = name.find('(');
        const std::size_t comma = name.find(',');
        const std::size_t last = trimmed_length(name);
        r.type = cut(name.substr(0, std::min(open, name.size())), 10);
        std::string phase;
        if (open != std::string::npos && comma != std::string::npos && comma > open)
            phase = cut(std::string_view(name).substr(open + 1, comma - open - 1), PHASE_NAME_WIDTH);
        std::string array;
        // The first comma ends the phase name. The length stops one short of the end, which drops
        // the closing parenthesis.
        if (comma != std::string::npos && last > comma + 1) array = cut(std::string_view(name).substr(comma + 1, last - comma - 2), NAME_WIDTH);
        // A comma left in the array means that two constituents share a sublattice.
        r.interaction = array.find(',') != std::string::npos;
        array = std::string(trim_right(mixed_case_name(array, NAME_WIDTH)));
        const std::size_t semicolon = array.find(';');
        if (semicolon != std::string::npos) {
            // The degree is taken off the array, so that all degrees of an interaction share one
            // dataset name. A name without a degree keeps 0.
            const std::string degree(trim_right(cut(std::string_view(array).substr(semicolon + 1), 5)));
            if (!degree.empty()) r.degree = SGUINT(degree);
            command_state().ERROR_CODE = 0;
            array = array.substr(0, semicolon);
        }
        array += "<";
        std::string prefix;
        // Leading bars are not part of the name in the phase list. They are set aside for the
        // lookup and put back in front of the label.
        if (phase.compare(0, 2, "||") == 0) {
            prefix = "||";
            phase.erase(0, 2);
        } else if (phase.compare(0, 1, "|") == 0) {
            prefix = "|";
            phase.erase(0, 1);
        }
        const auto colons = [](std::string_view s) { return static_cast<int>(std::count(s.begin(), s.end(), ':')); };
        bool found = false;
        // The first entry that fits wins. When none does, the name from the statement is used as
        // the label and the phase key stays empty.
        for (const PhaseEntry& e : phases_) {
            const char mark = e.marked.empty() ? ' ' : e.marked.back();
            if (mark != '#' && mark != '@') {
                if (!same_text(phase, e.marked)) continue;
                phase = prefix + e.converted;
                r.ordered = false;
            } else {
                if (!same_text(phase, std::string_view(e.marked).substr(0, e.marked.size() - 1))) continue;
                // An ordered phase must also agree in its sublattices: the label has one colon per
                // sublattice and the array one fewer. "A:B" has 1 colon and "X:1:1" has 2, which
                // fits. On a mismatch the search goes on, as the same name may be listed again.
                if (colons(array) + 1 != colons(e.converted)) continue;
                // The "@" kind is told apart in the load file by a "!" before the label.
                phase = prefix + (mark == '@' ? "!" : "") + e.converted;
                r.ordered = true;
            }
            r.phase = e.key;
            found = true;
            break;
        }
        if (!found) r.ordered = false;
        phase = cut(phase, PHASE_NAME_WIDTH);
        const std::string dataset = array + phase + ">";
        if (dataset.size() > NAME_WIDTH) lost("the dataset name of " + name_ + " is longer than 80 characters");
        r.dataset = cut(dataset, NAME_WIDTH);
        return r;
    }

    // ---------------------------------------------------- dataset assembly

    void start(const ParameterName& p, const RANGE_TABLES& t) {
        // Discards whatever was pending, so a dataset that is to be kept must be written before
        // this call.
        d_ = Dataset{};
        d_.name = p.dataset;
        d_.phase = p.phase;
        d_.kind = p.interaction ? Kind::INTERACTION : Kind::UNARY;
        d_.low = t.LIMIT[0];
        d_.ordered = p.ordered;
    }

    void add_parameter(const ParameterName& p, const RANGE_TABLES& t) {
        // Decides whether a parameter joins the pending dataset or opens a new one. This works by
        // order of arrival: it relies on the parameters of a dataset standing together in the
        // file, with degree 0 first for an interaction.
        const Type type = type_of(p.type);
        const bool magnetic = type == Type::TC || type == Type::BM;
        if (d_.kind == Kind::NONE) {
            start(p, t);  // the first parameter begins a dataset of its own
        } else if (p.dataset == d_.name) {
            // the same dataset
        } else if (d_.kind == Kind::UNARY) {
            // Magnetic parameters join the unary that is pending, even under a different dataset
            // name.
            if (magnetic) {
                d_.ordered = p.ordered;
            } else {
                write_dataset(false);
                start(p, t);
            }
        } else if (magnetic || p.degree != 0) {
            d_.ordered = p.ordered;
        } else if (d_.degrees.empty()) {
            // Nothing is written here, because an interaction without a Gibbs parameter makes no
            // dataset.
            start(p, t);
        } else {
            write_dataset(false);
            start(p, t);
        }
        // The pending dataset decides the branch, not the parameter, since the parameter may have
        // joined a dataset of another name.
        if (d_.kind == Kind::UNARY) add_unary(type, t);
        else add_interaction(type, t);
    }

    void add_unary(Type type, const RANGE_TABLES& t) {
        // Both flags are set before the test for ranges, so a parameter without data still gives
        // its section, with zeros.
        if (type == Type::TC) d_.magnetic = true;
        if (type == Type::V0) d_.pressure = true;
        if (t.RANGE_COUNT == 0) return;
        if (type == Type::GIBBS) {
            // A second Gibbs parameter for the same dataset replaces the ranges of the first.
            d_.ranges.clear();
            for (int r = 1; r <= t.RANGE_COUNT; ++r) d_.ranges.push_back(normalise(t, r));
        }
        // The single values come from the leading terms of the last temperature range; earlier
        // ranges are not used for them.
        const NormalRange last = normalise(t, t.RANGE_COUNT);
        switch (type) {
        case Type::TC: d_.tc = last.c[0]; break;
        case Type::BM: d_.bm = last.c[0]; break;
        case Type::V0: d_.v0 = last.c[0]; break;
        case Type::NP: d_.np = last.c[0]; break;
        case Type::ALPHA:
            d_.alpha[0] = last.c[0];
            d_.alpha[1] = last.c[1];
            // Index 3 holds the term of power 2, because the standard order has code 100 in
            // between.
            d_.alpha[2] = last.c[3];
            // Position 7 is the first place after the standard terms. A term of power -2 there is
            // stored with its sign reversed, so a coefficient of 7 becomes -7.
            if (last.used > 6 && last.p[6] == -2) d_.alpha[3] = -last.c[6];
            else if (last.used <= 6) d_.alpha[3] = 0.0;
            break;
        case Type::GIBBS: break;
        }
    }

    void add_interaction(Type type, const RANGE_TABLES& t) {
        if (type == Type::V0 || type == Type::NP || type == Type::ALPHA) {
            lost(name_ + ": a pressure parameter of an interaction has no place in a load file; it is left out");
            return;
        }
        if (t.RANGE_COUNT == 0) return;
        // The loss sets the flag, but the first range is still added below.
        if (t.RANGE_COUNT > 1)
            lost(name_ + " has " + std::to_string(t.RANGE_COUNT) +
                 " temperature ranges; an interaction of a load file has one range per order: only the range up to " +
                 std::string(SGUDTC(t.LIMIT[1]).trimmed()) + " K is kept");
        const NormalRange n = normalise(t, 1);
        if (type == Type::GIBBS) {
            if (n.used > 6) lost(name_ + ": only the six standard terms of an interaction are kept");
            Dataset::Degree g;
            // At least one term, so that an interaction of zero is still written as a dataset with
            // one zero coefficient.
            g.count = std::clamp(n.used, 1, 6);
            // Copying six is within bounds because normalise() puts the six standard terms first.
            std::copy_n(n.c.begin(), 6, g.c.begin());
            d_.degrees.push_back(g);
            // The load file has one upper limit for all degrees, so the latest parameter sets it.
            d_.upper = n.upper;
        } else {
            std::vector<double>& list = type == Type::TC ? d_.tcs : d_.bms;
            // Both magnetic lists have the same limit; further values are reported and dropped.
            if (list.size() == MAX_MAGNETIC_VALUES) {
                lost(name_ + ": an interaction holds at most 9 values of each magnetic parameter");
                return;
            }
            list.push_back(n.c[0]);
        }
    }

    // ------------------------------------------------- writing a dataset

    void write_dataset(bool end_of_input) {
        // An interaction that has gathered only magnetic values, or no dataset at all, leaves
        // nothing in the output.
        if (d_.kind == Kind::UNARY) write_unary(end_of_input);
        else if (d_.kind == Kind::INTERACTION && !d_.degrees.empty()) write_interaction(end_of_input);
    }

    static bool holds(std::string_view text, std::string_view key) { return text.find(key) != std::string_view::npos; }

    void write_unary(bool end_of_input) {
        // Writes the name and heading, the ranges, then the magnetic and pressure sections. For a
        // unary, end_of_input alters nothing but the indent of the ordered-model headings.
        screen(" " + d_.name);
        put(" " + d_.name + "     E/J");
        if (d_.ordered && !d_.pressure)
            put(std::string(end_of_input ? 8 : 6, ' ') + "*** G-HSER NEW ORDERED MODEL ***");
        else if (d_.ordered)
            put(std::string(end_of_input ? 4 : 3, ' ') + "*** G-HSER(T,P) NEW ORDERED MODEL ***");
        else if (!d_.pressure)
            put("        *** G-HSER DATASET FORMAT ***");
        else
            put("        *** G-HSER(T,P) DATASET FORMAT ***");
        numbers({d_.low, 0, static_cast<int>(d_.ranges.size())});
        for (const NormalRange& r : d_.ranges) {
            // A range whose coefficients are all zero is written as one term of 0, so the term
            // count is never 0.
            if (r.used == 0) {
                numbers({1});
                numbers({0.0f});
            } else {
                numbers({r.used});
                for (int i = 1; i <= std::min(r.used, 6); ++i) numbers({r.c[static_cast<std::size_t>(i - 1)]});
                // The first six terms are known by position and need no power. Later ones are
                // written as power and coefficient, with the code POWER_SQRT_T turned into the
                // exponent 0.5.
                for (int i = 7; i <= r.used; ++i) {
                    const std::size_t k = static_cast<std::size_t>(i - 1);
                    if (r.p[k] == POWER_SQRT_T) numbers({0.5f, r.c[k]});
                    else numbers({r.p[k], r.c[k]});
                }
            }
            numbers({r.upper});
        }
        // A 1 announces the three values that follow; a 0 stands alone.
        numbers({d_.magnetic ? 1 : 0});
        if (d_.magnetic) {
            numbers({d_.tc});
            numbers({d_.bm});
            numbers({static_cast<float>(structure_factor())});
        }
        if (d_.pressure) {
            numbers({6});
            numbers({d_.v0, d_.alpha[0], d_.alpha[1], d_.alpha[2], d_.alpha[3], d_.np});
        }
        put("");
    }

    void write_interaction(bool end_of_input) {
        // Remembers the interaction, so that it is not listed as missing when the zero binaries
        // are worked out.
        written_binaries_.insert(array_key(d_.name));
        COMMAND_STATE& cs = command_state();
        // The check works on the shared equation text, so the name is placed there first. The
        // error code is cleared on both sides, so that a failed check leaves nothing for later
        // calls to find.
        reaction_equation().EQUATION_TEXT = d_.name;
        cs.ERROR_CODE = 0;
        EQTION();
        const bool in_order = CHKORD();
        cs.ERROR_CODE = 0;
        if (in_order) {
            screen(" " + d_.name);
            put(" " + d_.name + "     E/J");
        } else {
            // The constituents are not reordered here: the dataset is written with its name
            // between asterisks and the flag asks the user to look at it.
            screen(" " + d_.name + (end_of_input ? "  check order of component" : "  check order of components"));
            put(" Check order of components and modify data if necessary");
            put(" ***" + d_.name + "***     E/J");
            if (end_of_input) put("");
            flag_ = 1;
        }
        put(d_.ordered ? "      *** GEX(REDLICH-KISTER) NEW ORDERED MODEL ***"
                       : "      *** (REDLICH-KISTER) DATASET FORMAT ***");
        numbers({d_.low, static_cast<int>(d_.degrees.size())});
        // All degrees are written with the same number of terms, that of the longest. With counts
        // of 2 and 1, m is 2 and the second degree gets a zero at its end.
        int m = 1;
        for (const Dataset::Degree& g : d_.degrees) m = std::max(m, g.count);
        for (const Dataset::Degree& g : d_.degrees) {
            numbers({m});
            RecordItems values;
            for (int i = 0; i < m; ++i) values.emplace_back(i < g.count ? g.c[static_cast<std::size_t>(i)] : 0.0);
            numbers(values);
        }
        numbers({d_.upper});
        numbers({static_cast<int>(d_.tcs.size()), static_cast<int>(d_.bms.size())});
        for (double v : d_.tcs) numbers({v});
        for (double v : d_.bms) numbers({v});
        // The closing blank line separates datasets, so the last one goes without it.
        if (!end_of_input) put("");
    }

    /// The magnetic structure factor p of the dataset's phase: that of the
    /// MAGNETIC type definition its phase names (checked before), else 0.4
    /// for a name that holds BCC_A2, BCC_B2 or B2_BCC and 0.28 for any other.
    double structure_factor() const {
        for (const TdbPhaseCode& p : types_.phases) {
            if (p.name != d_.phase) continue;
            for (const TdbTypeDefinition* d : types_.amendments_of(p)) {
                if (d->part_kind() != TdbTypeDefinition::Part::MAGNETIC) continue;
                const TdbMagneticFactors f = magnetic_factors(*d);
                // A definition whose factors are not valid is passed over, and the search goes on
                // to the next one.
                if (f.valid()) return f.p;
            }
        }
        const bool bcc = holds(d_.name, "BCC_A2") || holds(d_.name, "BCC_B2") || holds(d_.name, "B2_BCC");
        return bcc ? 0.4 : 0.28;
    }

    // ------------------------------------- binaries the tdb file leaves out

    /// The CONSTITUENT statements: the constituents of each sublattice, in
    /// upper case, by phase key. A statement whose layout is not
    /// "CONSTITUENT NAME[:X] :A,B,...: ... :" is passed over.
    void constituent_pass() {
        constituents_.clear();
        std::string record;
        while (read_tdb_line(in_, RECORD_WIDTH, record)) {
            const std::size_t first = record.find_first_not_of(' ');
            if (first == std::string::npos || record[0] == '$' || !text_at(record, first, "CONSTITUENT")) continue;
            std::string text = record.substr(first);
            // Joins records up to the "!", with comment records left out. If the input ends first,
            // the text so far is used.
            while (text.find('!') == std::string::npos && read_tdb_line(in_, RECORD_WIDTH, record))
                if (record[0] != '$') text += " " + record;
            text = text.substr(0, text.find('!'));
            const TdbWord keyword = next_word(text, 0);
            const TdbWord name = next_word(text, keyword.end);
            std::string word(word_text(text, name));
            std::string rest = text.substr(name.end);
            // "LIQUID:L" gives the name LIQUID with nothing carried over, while "FCC_A1:CR,FE:VA:"
            // gives FCC_A1 and puts ":CR,FE:VA:" back in front of the rest.
            if (const std::size_t colon = word.find(':'); colon != std::string::npos) {
                // "NAME:L", the letter of the phase's kind, or "NAME:A,B:..." written without a blank
                std::size_t from = colon;
                if (colon + 1 < word.size() && std::isalpha(static_cast<unsigned char>(word[colon + 1])) != 0 &&
                    (colon + 2 == word.size() || word[colon + 2] == ':'))
                    from = colon + 2;
                rest = word.substr(from) + rest;
                word.erase(colon);
            }
            // Blanks go out here, so a list spread over several records becomes one unbroken
            // string.
            std::string list;
            for (const char c : rest)
                if (c != ' ' && c != '\t') list += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // The length test comes first because the substring below takes two characters off the
            // length.
            if (list.size() < 2 || list.front() != ':' || list.back() != ':') continue;
            std::vector<std::vector<std::string>> sublattices;
            for (const std::string& part : split_at(list.substr(1, list.size() - 2), ':')) {
                std::vector<std::string> names;
                for (std::string c : split_at(part, ',')) {
                    while (!c.empty() && (c.back() == '%' || c.back() == '#')) c.pop_back();
                    if (!c.empty()) names.push_back(c);
                }
                sublattices.push_back(names);
            }
            constituents_.push_back({phase_key(word), sublattices});
        }
    }

    /// The constituent array of a dataset name with each sublattice's
    /// constituents sorted, and the phase label: the same key for the same
    /// interaction however the file orders its constituents.
    static std::string array_key(std::string_view name) {
        // "Cr,Fe:Va<FCC_A1:1:1>" and "Fe,Cr:Va<FCC_A1:1:1>" both give "<FCC_A1:1:1>:CR,FE,:VA,".
        // The order of the sublattices is kept, as it carries meaning.
        const std::size_t open = name.find('<');
        std::string key(UPPER_CASE(name.substr(open == std::string_view::npos ? name.size() : open)));
        for (const std::string& part : split_at(std::string(UPPER_CASE(name.substr(0, open))), ':')) {
            std::vector<std::string> names = split_at(part, ',');
            std::sort(names.begin(), names.end());
            key += ":";
            for (const std::string& n : names) key += n + ",";
        }
        return key;
    }

    /// The binary interactions of each phase that the file gives no
    /// parameter: a tdb file means them as zero, while a database search
    /// takes a binary without a dataset as missing data and leaves its phase
    /// out. Named with their constituents in the order the database wants.
    /// Phases with an ordered model, the gas and phases left out are passed.
    std::vector<std::string> unlisted_binaries() {
        // For each sublattice, pairs two of its constituents and combines the pair with each
        // choice on the other sublattices. What has no dataset yet is listed, in the order of
        // generation.
        std::vector<std::string> out;
        // Keys already listed, so a phase with more than one CONSTITUENT statement does not give
        // the same binary twice.
        std::set<std::string> named;
        for (const PhaseConstituents& pc : constituents_) {
            const auto e = std::find_if(phases_.begin(), phases_.end(), [&](const PhaseEntry& p) { return p.key == pc.phase; });
            // The empty test has to come before the looks at the last character.
            if (e == phases_.end() || e->marked.empty() || e->marked.back() == '#' || e->marked.back() == '@' ||
                e->marked == "GAS" || std::find(left_out_.begin(), left_out_.end(), pc.phase) != left_out_.end())
                continue;
            const std::size_t n = pc.sublattices.size();
            // An empty sublattice would leave nothing to pick from below, and its size minus one
            // would wrap around in the count.
            if (n == 0 || std::any_of(pc.sublattices.begin(), pc.sublattices.end(), [](const auto& s) { return s.empty(); }))
                continue;
            // Counts before anything is built, in double so that a large product cannot overflow
            // an integer. Sublattices of 3 and 2 constituents give 3 pairs times 2, plus 1 pair
            // times 3, which is 9.
            double count = 0.0;
            for (std::size_t s = 0; s < n; ++s) {
                double c = 0.5 * static_cast<double>(pc.sublattices[s].size()) * static_cast<double>(pc.sublattices[s].size() - 1);
                for (std::size_t k = 0; k < n; ++k)
                    if (k != s) c *= static_cast<double>(pc.sublattices[k].size());
                count += c;
            }
            // The phase is skipped as a whole, not cut at the limit. This is a warning on the
            // screen and leaves the flag alone.
            if (count > MAX_ZERO_BINARIES) {
                screen(" WARNING: phase " + pc.phase + " has more than " + std::to_string(MAX_ZERO_BINARIES) +
                       " binaries; those the file gives no parameter are not written as zero");
                continue;
            }
            for (std::size_t s = 0; s < n; ++s) {
                const std::vector<std::string>& mixing = pc.sublattices[s];
                for (std::size_t i = 0; i < mixing.size(); ++i)
                    for (std::size_t j = i + 1; j < mixing.size(); ++j) {
                        // every choice of one constituent on each other sublattice
                        std::vector<std::size_t> pick(n, 0);
                        for (;;) {
                            // The same binary with its two mixing constituents in either order.
                            std::string a, b;
                            for (std::size_t k = 0; k < n; ++k) {
                                const std::string sep = k == 0 ? "" : ":";
                                if (k == s) {
                                    a += sep + mixing[i] + "," + mixing[j];
                                    b += sep + mixing[j] + "," + mixing[i];
                                } else {
                                    a += sep + pc.sublattices[k][pick[k]];
                                    b += sep + pc.sublattices[k][pick[k]];
                                }
                            }
                            const std::string label = "<" + e->converted + ">";
                            std::string name = std::string(trim_right(mixed_case_name(a, NAME_WIDTH))) + label;
                            // The insertion comes last, so a key is recorded only for a name that
                            // is really added. Names too long for a dataset are passed over.
                            if (name.size() <= NAME_WIDTH && written_binaries_.count(array_key(name)) == 0 &&
                                named.insert(array_key(name)).second) {
                                // The swapped name is taken only if it passes the check. If
                                // neither order does, the first stays and write_interaction()
                                // marks it.
                                if (!in_database_order(name)) {
                                    const std::string other = std::string(trim_right(mixed_case_name(b, NAME_WIDTH))) + label;
                                    if (in_database_order(other)) name = other;
                                }
                                out.push_back(name);
                            }
                            // Steps to the next choice: an index that runs over returns to 0 and
                            // the next sublattice moves on. When all have run over, k reaches n
                            // and the pair is done; with a single sublattice that happens after
                            // the first round.
                            std::size_t k = 0;
                            for (; k < n; ++k) {
                                if (k == s) continue;
                                if (++pick[k] < pc.sublattices[k].size()) break;
                                pick[k] = 0;
                            }
                            if (k == n) break;
                        }
                    }
            }
        }
        return out;
    }

    static bool in_database_order(const std::string& name) {
        // Overwrites the shared equation text, which write_interaction() sets again before its own
        // check.
        COMMAND_STATE& cs = command_state();
        reaction_equation().EQUATION_TEXT = name;
        cs.ERROR_CODE = 0;
        EQTION();
        const bool in_order = CHKORD();
        cs.ERROR_CODE = 0;
        return in_order;
    }

    /// A binary interaction of zero excess Gibbs energy.
    void write_zero_binary(const std::string& name, bool end_of_input) {
        // Takes the place of the pending dataset, so that one must have been written before.
        d_ = Dataset{};
        d_.name = name;
        d_.kind = Kind::INTERACTION;
        d_.low = 298.15;
        d_.upper = 6000.0;
        // One degree with one coefficient of zero, valid over the whole range set above.
        d_.degrees.push_back({1, {}});
        write_interaction(end_of_input);
    }

    /// The parameter NAME belongs to a phase that is left out.
    bool left_out(std::string_view name) const {
        // A name without a phase between "(" and the first comma belongs to no phase and is kept.
        const std::size_t open = name.find('('), comma = name.find(',');
        if (open == std::string_view::npos || comma == std::string_view::npos || comma < open) return false;
        const std::string phase = phase_key(name.substr(open + 1, comma - open - 1));
        return std::find(left_out_.begin(), left_out_.end(), phase) != left_out_.end();
    }

    int in_, out_;
    // Refers to the caller's variable, which must outlive this object.
    std::int32_t& flag_;
    int screen_;
    bool leave_out_partitioned_ = false;
    // May be null; findings then go to the screen alone.
    std::vector<TdbFault>* faults_ = nullptr;
    std::vector<std::string> left_out_;
    bool function_pass_ = true;
    // The statement being worked on, joined from its records and padded with blanks.
    std::string buffer_;
    // The name from the current statement, kept for the messages.
    std::string name_;
    std::vector<PhaseEntry> phases_;
    struct PhaseConstituents {
        std::string phase;  // the phase key
        std::vector<std::vector<std::string>> sublattices;
    };
    std::vector<PhaseConstituents> constituents_;
    // Keys from array_key(), so the order of the constituents in the file does not matter when
    // they are compared.
    std::set<std::string> written_binaries_;
    TdbTypeInformation types_;
    // The pending dataset. It is complete only once the next one begins or the input ends.
    Dataset d_;
};

}  // namespace

// Findings are appended to the caller's list without clearing it first, so one list can serve
// several calls.
void KV_FUNDEC1(int INPUT_UNIT, int OUTPUT_UNIT, std::int32_t& ERROR_FLAG, bool LEAVE_OUT_PARTITIONED,
                std::vector<TdbFault>* FAULTS) {
    Decoder(INPUT_UNIT, OUTPUT_UNIT, ERROR_FLAG, LEAVE_OUT_PARTITIONED, FAULTS).run();
}

}  // namespace kv
