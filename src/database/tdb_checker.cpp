/*
 * Checks a thermodynamic database text in three passes over one unit, writing its findings to the
 * screen and, if the caller wants them, to a list. The first pass collects the phases with their
 * sublattice counts; the second joins each FUNCTION or PARAMETER statement into one buffer and
 * tests name, order, phase, constituents and data; the third tests type definitions, keywords and
 * constituents from parsed information. The passes depend on their order, because parameters are
 * looked up in the phases already collected and expressions in the functions already met. The
 * number parsers and the equation code report through the shared ERROR_CODE, which is therefore
 * cleared around their calls. Errors raise the caller's flag, while findings marked as warnings
 * are just listed.
 */
#include "database/tdb_checker.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "database/constituent_names.h"
#include "database/reaction_equation.h"
#include "database/function_expressions.h"
#include "database/tdb_syntax.h"
#include "database/text_parser.h"
#include "frame/command_state.h"
#include "frame/fixed_text.h"
#include "frame/number_text.h"
#include "frame/unit_io.h"

namespace kv {

namespace {

/// Widths of the line texts of the two passes and of the statement buffer.
constexpr std::size_t FIRST_PASS_WIDTH = 100;
// Wider than the statement buffer, so that a line of more than 2000 characters arrives long enough
// to fail the length test of statement_pass.
constexpr std::size_t SECOND_PASS_WIDTH = 5000;
constexpr std::size_t STATEMENT_WIDTH = 2000;
/// Columns of a line outside comments.
constexpr std::size_t LINE_COLUMNS = 80;

// Brings a text to exactly the given width, cutting or filling with blanks. The order rules rely
// on it: they compare parts as whole strings and look at the first two characters of a type, even
// when the type is a single letter.
std::string padded(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, std::min(text.size(), width)));
    s.resize(width, ' ');
    return s;
}

/// The previous accepted parameter of the order rules.
struct ParameterRecord {
    // A blank type means that no parameter has been recorded yet; order_rules then takes the next
    // one without applying a rule.
    std::string type = padded("", 5);
    std::string part = padded("", 50);
    std::int32_t order = 0;
};

// One PHASE line as the parameter lookup needs it. The sublattice count is 0 when its field could
// not be read as a number.
struct Phase {
    std::string name;  // without a ":" suffix, a "#" for each of O and C in the type code
    int sublattices = 0;
};

// Holds the state that the passes hand on to each other. The phases, counters and previous
// parameter are not cleared by run(), so an object serves for one run. The flag and the fault list
// belong to the caller and must outlive it.
class Checker {
public:
    Checker(int unit, std::int32_t& flag, std::vector<TdbFault>* faults)
        : unit_(unit), flag_(flag), faults_(faults), screen_(command_state().SCREEN_UNIT) {}

    void run() {
        // Cleared here once and after that only ever set to 1, so the caller finds 1 if at least
        // one error was met in any pass.
        flag_ = 0;
        out(" CHECKING PHASE NAME INFORMATION");
        out("");
        phase_pass();
        // The passes read the same unit from its first line, so it is rewound between them. The
        // first pass has no rewind before it and starts where the caller left the unit.
        unit_rewind(unit_);
        out("");
        out(" CHECKING FUNCTIONS AND PARAMETERS");
        out("");
        // RTLNP and R count as defined from the start: expressions may use them without a FUNCTION
        // statement, and a statement that defines one of them is reported as a second definition.
        functions_.assign({FText<FUNCTION_NAME_WIDTH>("RTLNP"), FText<FUNCTION_NAME_WIDTH>("R")});
        statement_pass();
        unit_rewind(unit_);
        type_definition_pass();
        final_tests();
    }

private:
    void out(std::string_view line) { unit_write_line(screen_, line); }

    void fault(int first, int last, std::string text, bool warning = false) {
        // A warning goes into the list but leaves the flag alone, so a database with nothing but
        // warnings still passes.
        if (!warning) flag_ = 1;
        if (faults_) faults_->push_back({first, last, warning, std::move(text)});
    }

    // ------------------------------------------------------------ first pass

    void line_fault(int line_no, std::string_view message, std::string_view line, bool warning = false) {
        out(" " + std::string(message));
        out(" " + std::string(trim_right(line)));
        fault(line_no, line_no, std::string(message) + ": " + std::string(trim_right(line)), warning);
    }

    // Finds the PHASE lines and tests the length of the lines on the way. Comment lines, marked by
    // "$" in the first column, are skipped after they have been counted, because the messages give
    // line numbers of the file.
    void phase_pass() {
        std::string line;
        int line_no = 0;
        while (read_tdb_line(unit_, FIRST_PASS_WIDTH, line)) {
            ++line_no;
            if (line[0] == '$') continue;
            const std::size_t last = trimmed_length(line);
            if (last > LINE_COLUMNS) line_fault(line_no, "ERROR: Line is too long", line);
            // The keyword is looked for within the first 80 columns and may be indented. It needs
            // its blank, which is why phase_line starts six characters further on.
            const std::string_view columns = std::string_view(line).substr(0, LINE_COLUMNS);
            const std::size_t first = columns.find_first_not_of(' ');
            if (first == std::string_view::npos || !text_at(line, first, "PHASE ")) continue;
            phase_line(line_no, line, first + 6, last);
        }
    }

    void phase_line(int line_no, const std::string& line, std::size_t from, std::size_t last) {
        const std::string_view text(line.data(), last);
        const TdbWord name = next_word(text, from);
        std::string stored(word_text(text, name).substr(0, 50));
        // What follows a ":" in the name is dropped, since parameters refer to the phase without
        // it; a name without ":" stays whole because find() then returns npos.
        stored = stored.substr(0, stored.find(':'));
        const TdbWord type = next_word(text, name.end);
        const std::string_view code = word_text(text, type);
        // The type code is kept as marks on the name: with O or C the phase P is stored as "P#",
        // with both as "P##". phase_lookup treats marked and unmarked names differently.
        if (code.find('O') != std::string_view::npos) stored += "#";
        if (code.find('C') != std::string_view::npos) stored += "#";
        if (stored.size() > 50) stored.resize(50);
        const TdbWord count = next_word(text, type.end);
        // The parser reports failure only through the shared code, so it is cleared before the
        // call, read after it and cleared again so that a bad count does not look like a failure
        // of the next parser.
        command_state().ERROR_CODE = 0;
        const float n = SGUCTR(word_text(text, count));
        const int sublattices = command_state().ERROR_CODE == 0 ? static_cast<int>(n) : 0;
        command_state().ERROR_CODE = 0;
        // Stored before the tests below, so that a faulty PHASE line still makes its name known
        // and does not cause a further error for each of its parameters.
        phases_.push_back({stored, sublattices});

        if (last < 2 || text.substr(last - 2, 2) != " !")
            line_fault(line_no, "ERROR: Line does not end with ! preceded by space", line);
        // The ionic liquid is exempt from the site number tests, and phase_lookup likewise accepts
        // it with whatever number of sublattices a parameter has.
        if (stored == "IONIC_LIQ") return;

        bool fractional = false;
        TdbWord site = count;
        // Takes one word per sublattice as its site number. "PHASE X % 3 1 !" has two words for
        // three sublattices, so the third is empty and the line is reported.
        for (int s = 1; s <= sublattices; ++s) {
            site = next_word(text, site.end);
            if (site.empty()) {
                line_fault(line_no, "ERROR: Incorrect number of sublattices", line);
                return;
            }
            if (word_text(text, site).find('.') != std::string_view::npos) fractional = true;
        }
        if (fractional) line_fault(line_no, "WARNING: Site numbers should be integer", line, true);
        const TdbWord after = next_word(text, site.end);
        // One number short does not show in the loop: in "PHASE X % 2 1 !" the second site number
        // is the "!" itself. Nothing follows it, which is the sign tested here.
        if (after.empty()) {
            // the "!" was taken as the last site number: one site number short
            if (sublattices > 0 && word_text(text, site) == "!")
                line_fault(line_no, "ERROR: Incorrect number of sublattices", line);
        } else if (text[after.begin] != '!') {
            line_fault(line_no, "WARNING: Extra characters found before !", line);
        }
    }

    // ----------------------------------------------------------- second pass

    void statement_pass() {
        // Joins the lines of a statement until one holds a "!", then has the whole checked.
        // Outside a statement, lines that do not begin with FUNCTION or PARAMETER and a blank are
        // passed over, PHASE lines among them.
        std::string line;
        int line_no = 0;
        bool in_statement = false;
        while (read_tdb_line(unit_, SECOND_PASS_WIDTH, line)) {
            ++line_no;
            if (line[0] == '$') continue;
            if (!in_statement) {
                const std::size_t first = line.find_first_not_of(' ');
                if (first == std::string::npos) continue;
                if (text_at(line, first, "FUNCTION ")) ++function_count_;
                else if (text_at(line, first, "PARAMETER ")) ++parameter_count_;
                else continue;
                in_statement = true;
                // The buffer starts blank at its full width, so that text can be put at a position
                // and the gaps between the lines are already blanks. next_free_ counts from 1.
                buffer_.assign(STATEMENT_WIDTH, ' ');
                next_free_ = 1;
                first_line_ = line_no;
            } else if (line.find("PARAMETER") != std::string::npos || line.find("FUNCTION") != std::string::npos) {
                out(buffer_.substr(0, 72));
                out("Function or parameter statement incomplete");
                fault(first_line_, line_no,
                      std::string(trim_right(buffer_.substr(0, 72))) + ": Function or parameter statement incomplete");
            }
            const std::size_t n = trimmed_length(line);
            // Tested before the copy, as replace() would otherwise lengthen the buffer. The
            // statement is given up, and its remaining lines are ignored until one begins with a
            // keyword again.
            if (n + next_free_ > STATEMENT_WIDTH) {
                out(" Function or Parameter statement too long or no ! found");
                fault(first_line_, line_no, "Function or Parameter statement too long or no ! found");
                in_statement = false;
                continue;
            }
            buffer_.replace(next_free_ - 1, n, line, 0, n);
            // Leaves two blanks between joined lines, so that words at the line ends do not run
            // together: a first line of 30 characters fills columns 1 to 30, and the next begins
            // at 33.
            next_free_ += n + 2;
            if (line.find('!') != std::string::npos) {
                // Set before the check, because statement_fault reports the range from first_line_
                // to last_line_.
                last_line_ = line_no;
                check_statement();
                in_statement = false;
            }
        }
        if (in_statement) {
            // cut off by the end of the file: no "!" was found
            out(" Function or Parameter statement too long or no ! found");
            fault(first_line_, line_no, std::string(trim_right(buffer_.substr(0, 72))) +
                                            ": Function or Parameter statement too long or no ! found");
        }
    }

    // ------------------------------------------------------- one statement

    /// The name field in its 80 columns, as the messages show it.
    std::string field80() const { return padded(name_, 80); }
    std::string name_trimmed() const { return std::string(trim_right(name_)); }
    void statement_fault(std::string_view message, bool warning = false) {
        fault(first_line_, last_line_, name_trimmed() + ": " + std::string(message), warning);
    }

    // Runs the checks on the joined text in buffer_. The name field is cut out first because the
    // messages quote it; then come the name rules, and last the data, which start where the name
    // ended.
    void check_statement() {
        COMMAND_STATE& cs = command_state();
        // 1. the end mark "!" is preceded by a blank
        std::size_t c = buffer_.find('!');
        bool end_mark_fault = false;
        if (c != std::string::npos && c > 0 && buffer_[c - 1] != ' ') {
            // Moves the mark one place to the right, so that "N!" is read as "N !" and the word
            // before it is clean for the later checks. The message has to wait until the name is
            // known.
            buffer_[c] = ' ';
            if (c + 1 < buffer_.size()) buffer_[c + 1] = '!';
            ++c;
            end_mark_fault = true;
        }
        // 2. keyword and name field
        const std::size_t first = buffer_.find_first_not_of(' ');
        const bool function = text_at(buffer_, first, "FUNCTION ");
        const std::size_t keyword_end = first + (function ? 8 : 9);  // the blank after the keyword
        const TdbWord name = next_word(buffer_, keyword_end);
        name_ = padded(word_text(buffer_, name), 80);
        // 3.
        if (end_mark_fault) block(" ERROR IN PARAMETER NAME: ", " ", "! should be preceded by a space");
        if (function) {
            check_function_name();
        } else {
            check_parameter_name();
        }
        check_data(name.end, cs);
    }

    void check_function_name() {
        // The name is entered even when it was there already. It joins the list before the data of
        // its statement are checked, and the list thus grows with the statements read so far.
        for (const FText<FUNCTION_NAME_WIDTH>& entry : functions_) {
            if (same_text(padded(entry.view(), 80), name_)) {
                out(" " + name_trimmed() + " has already been defined");
                statement_fault("has already been defined");
            }
        }
        functions_.emplace_back(name_.substr(0, FUNCTION_NAME_WIDTH));
    }

    void check_parameter_name() {
        // In "G(LIQUID,CR,FE;1)" the type is "G", the part "LIQUID,CR,FE" and the order 1. The
        // phase looked up is "LIQUID" and the constituent array "CR,FE". Marks that are absent
        // fall back to the end of the name, so the pieces shrink or become empty and the checks go
        // on.
        const std::string_view name(name_);
        const std::size_t last = trimmed_length(name);
        const std::size_t open = name.find('(');
        const std::size_t close = name.find(')');
        // 1. the name ends with its ")"
        if (close == std::string_view::npos || close + 1 != last)
            block(" ERROR IN PARAMETER NAME: ", " ", ") should be followed by a space");
        // 2. type, constituent part and order
        const std::size_t semicolon = name.find(';');
        const std::size_t part_end =
            semicolon != std::string_view::npos ? semicolon : (close != std::string_view::npos ? close : last);
        std::size_t after_open = open == std::string_view::npos ? last : open + 1;
        if (text_at(name, after_open, "||")) after_open += 2;
        else if (text_at(name, after_open, "|")) after_open += 1;
        const std::string type = padded(open == std::string_view::npos ? std::string_view() : name.substr(0, open), 5);
        const std::string part =
            padded(after_open < part_end ? name.substr(after_open, part_end - after_open) : std::string_view(), 50);
        // A name without ";" has order 0. The code is cleared after the conversion, so an order
        // that cannot be read raises no message at this point.
        std::int32_t order = 0;
        if (semicolon != std::string_view::npos) {
            const std::size_t to = close != std::string_view::npos && close > semicolon ? close : last;
            order = SGUINT(name.substr(semicolon + 1, to - semicolon - 1));
            command_state().ERROR_CODE = 0;
        }
        // Kept apart from previous_, because the test at the end of the file asks for the type of
        // the last parameter, whatever the order rules recorded.
        last_type_ = type;
        // 3. type test and order rules
        order_rules(type, part, order);
        // 4. phase lookup
        const std::size_t comma = name.find(',');
        const std::size_t lookup_end = comma != std::string_view::npos ? comma : last;
        const std::string lookup =
            padded(after_open < lookup_end ? name.substr(after_open, lookup_end - after_open) : std::string_view(), 50);
        int colons = 0;
        // The colons after the first comma separate the sublattices, so their number plus one is
        // compared with the phase: "CR,FE:VA" has one colon and stands for two sublattices.
        if (comma != std::string_view::npos)
            colons = static_cast<int>(std::count(name.begin() + static_cast<std::ptrdiff_t>(comma) + 1, name.end(), ':'));
        phase_lookup(lookup, colons);
        // 5. constituent order
        const std::size_t array_end = semicolon != std::string_view::npos ? semicolon : part_end;
        const std::string_view array = comma != std::string_view::npos && comma + 1 < array_end
                                           ? name.substr(comma + 1, array_end - comma - 1)
                                           : std::string_view();
        FText<50> converted;
        KV_CHNAME(padded(array, 50), converted);
        // EQTION takes its text from the shared equation state, and CHKORD then tests what it left
        // there; the three steps must stay in this order. The code is cleared before and after, so
        // that a failure of the parsing does not reach the data checks.
        reaction_equation().EQUATION_TEXT = converted.view();
        command_state().ERROR_CODE = 0;
        EQTION();
        if (!CHKORD()) {
            out("Constituent order incorrect for " + converted.trimmed_str());
            statement_fault("Constituent order incorrect for " + converted.trimmed_str());
        }
        command_state().ERROR_CODE = 0;
    }

    void phase_lookup(const std::string& lookup, int colons) {
        // Tells two faults apart: a name that is not listed, and a listed name whose number of
        // sublattices does not fit the parameter.
        bool mismatch = false;
        for (const Phase& p : phases_) {
            const std::size_t mark = p.name.find('#');
            if (mark == std::string::npos) {
                if (!same_text(p.name, lookup)) continue;
                // An unmarked name is decided by its first match, which either fits or ends the
                // search as a mismatch.
                if (colons + 1 == p.sublattices || p.name == "IONIC_LIQ") return;
                mismatch = true;
                break;
            }
            // Names with a "#" are compared without their marks, and a count that does not fit
            // does not end the search: another entry with the same name may still have the right
            // number of sublattices.
            if (!same_text(p.name.substr(0, mark), lookup)) continue;
            if (colons + 1 == p.sublattices) return;
            mismatch = true;
        }
        if (!mismatch) {
            block_r("Phase not in list of phase names");
        } else {
            out("Error in " + field80());
            out("Number of sublattices inconsistent with phase description");
            out("");
            statement_fault("Number of sublattices inconsistent with phase description");
        }
    }

    // -------------------------------------------------------- order rules

    static bool is(const std::string& type, std::string_view x) { return same_text(type, x); }
    // Compares just the first two characters. "BM" therefore covers both BM and BMAGN, and "G "
    // finds the type G because types are padded with blanks.
    static bool begins(const std::string& type, std::string_view xy) { return type.compare(0, 2, xy) == 0; }

    /// An empty line, HEAD and the name field, the message (after LEAD), an empty line.
    void block(std::string_view head, std::string_view lead, std::string_view message) {
        out("");
        out(std::string(head) + field80());
        out(std::string(lead) + std::string(message));
        out("");
        statement_fault(message);
    }
    // The three short forms differ in the words in front of the name: "before" for a break in the
    // sequence, "for" for the parameter's own order, "IN" for its relation to the previous one.
    void block_b(std::string_view message) { block("ERROR before ", "", message); }
    void block_f(std::string_view message) { block("ERROR for ", "", message); }
    void block_r(std::string_view message) { block(" ERROR IN ", " ", message); }

    // Judges a parameter against the one recorded before it. The rows below are tried from the
    // top, and the first that fits the pair of types decides, so an exact row must stand ahead of
    // a wider one that would also match.
    void order_rules(const std::string& type, const std::string& part, std::int32_t order) {
        // The empty entry lets a name without "(" through, whose type is blank; the other name
        // checks deal with it.
        static constexpr std::string_view VALID[] = {"G", "TC", "BMAGN", "V0", "ALPHA", "NP", "BM", ""};
        if (std::none_of(std::begin(VALID), std::end(VALID), [&](std::string_view v) { return is(type, v); })) {
            out("");
            out(field80() + ": Invalid parameter type");
            statement_fault("Invalid parameter type");
        }
        ParameterRecord& rec = previous_;
        // A reference into the record, not a copy: once record() has run, it shows the new type.
        // Each row therefore returns as soon as it has recorded, and same is worked out
        // beforehand.
        const std::string& was = rec.type;
        auto record = [&] { rec = {type, part, order}; };
        const bool same = part == rec.part;
        auto zero_order = [&] {
            if (order != 0) block_f("Parameter should have zero order");
        };
        // both: the message for either part; else the rule of its row
        auto both = [&](std::string_view message) {
            block_r(message);
            record();
        };
        // For pairs where the new parameter must describe the same phase and constituents as the
        // previous one. It is recorded in both branches, so after a mismatch the next parameter is
        // compared with this one and a single slip does not repeat itself down the file.
        auto same_or = [&](std::string_view other, bool check_zero) {
            if (same) {
                record();
                if (check_zero) zero_order();
            } else {
                block_r(other);
                record();
            }
        };
        if (trim_right(was).empty()) return record();
        // Orders of the same G part must go up by one, and a new part must begin at zero. After
        // G(LIQUID,CR,FE;0) the order 1 is accepted and 2 is reported; G(LIQUID,CR,NI;1) is
        // reported as well.
        if (is(was, "G") && is(type, "G")) {
            if (same) {
                if (order != rec.order + 1) block_b("Order is not sequential");
            } else if (order != 0) {
                block_b("Parameter should have zero order");
            }
            return record();
        }
        if (is(was, "G") && is(type, "TC")) return same_or("TC parameter should relate to previous G parameter", true);
        if (is(was, "G") && is(type, "V0")) return same_or("V0 parameter should relate to previous G parameter", true);
        if (is(was, "G") && begins(type, "BM")) return both("BM parameter should relate to a previous TC parameter");
        if (is(was, "G") && is(type, "ALPHA")) return both("ALPHA parameter should relate to a previous V0 parameter");
        if (is(was, "G") && begins(type, "NP")) return both("NP parameter should relate to a previous ALPHA parameter");
        if (is(was, "TC") && is(type, "TC")) return same_or("TC parameter should relate to previous TC parameter", false);
        if (is(was, "TC") && begins(type, "BM")) return same_or("BM parameter should relate to previous TC parameter", true);
        if (is(was, "TC") && begins(type, "G ")) return both("BM parameter should follow a TC parameter");
        if (is(was, "TC") && begins(type, "V0")) return both("BM parameter should follow a TC parameter");
        if (is(was, "TC") && is(type, "ALPHA")) return both("ALPHA parameter should follow a V0 parameter");
        if (is(was, "TC") && begins(type, "NP")) return both("NP parameter should follow an ALPHA parameter");
        if (begins(was, "BM") && begins(type, "BM")) return same_or("BM parameter should relate to previous BM parameter", false);
        if (is(was, "BM") && begins(type, "V0")) return same_or("V0 parameter should relate to previous BM parameter", true);
        if (begins(was, "BM") && is(type, "TC")) return both("TC parameter should relate to previous G parameter");
        if (begins(was, "BM") && is(type, "ALPHA")) return both("ALPHA parameter should relate to previous V0 parameter");
        if (begins(was, "BM") && is(type, "NP")) return both("NP parameter should relate to previous ALPHA parameter");
        // A G after a BM type opens a new group and is recorded without a test of its order.
        if (begins(was, "BM") && is(type, "G")) return record();
        if (begins(was, "V0") && is(type, "ALPHA")) return same_or("ALPHA parameter should relate to previous V0 parameter", false);
        if (begins(was, "V0") && begins(type, "NP")) return same_or("NP parameter should relate to previous V0 parameter", false);
        if (begins(was, "V0") && is(type, "TC")) return both("TC parameter should relate to previous G parameter");
        if (begins(was, "V0") && is(type, "BM")) return both("BM parameter should relate to previous G parameter");
        if (begins(was, "V0") && is(type, "G")) return record();
        if (is(was, "ALPHA") && begins(type, "NP")) return same_or("NP parameter should relate to previous ALPHA parameter", false);
        if (is(was, "ALPHA") && is(type, "G")) return both("G parameter should relate to previous NP parameter");
    }

    // ---------------------------------------------------------- data field

    void data_block(std::string_view message, bool empty_before, bool leading_blank, bool empty_after) {
        if (empty_before) out("");
        out(" ERROR IN DATA FOR PARAMETER: " + field80());
        out((leading_blank ? " " : "") + std::string(message));
        if (empty_after) out("");
        statement_fault(message);
    }

    void check_data(std::size_t name_end, COMMAND_STATE& cs) {
        // A reference, so the changes made to buffer_ further down are seen by the searches that
        // follow.
        const std::string& b = buffer_;
        // INDEX_NON_BLANK counts positions from 1 and the string from 0, hence the + 1 and the - 1
        // here and at the end of the loop.
        const std::size_t p = INDEX_NON_BLANK(b, name_end + 1) - 1;  // 0-based
        if (p < b.size() && b.find(',', p) != std::string::npos)
            data_block("Comma found in data expression", true, false, false);
        const TdbWord low = next_word(b, p);
        cs.ERROR_CODE = 0;
        float lower = static_cast<float>(SGUCTD(word_text(b, low), static_cast<int>(low.end - low.begin)));
        if (cs.ERROR_CODE != 0) data_block("Lower temperature limit has not been defined", true, true, true);
        std::size_t current = low.end;
        // One turn per temperature range: expression, semicolon, upper limit, and Y or another
        // mark. "298.15 A; 1000 Y B; 6000 N !" is checked as A from 298.15 to 1000 and B from 1000
        // to 6000.
        for (;;) {
            const std::size_t semicolon = current < b.size() ? b.find(';', current) : std::string::npos;
            if (semicolon == std::string::npos) {
                data_block("Data not terminated by a semicolon", true, true, true);
                return;
            }
            // The text begins one character after current and includes its semicolon: with current
            // = 20 and the semicolon at 30 it is the ten characters 21 to 30. Longer expressions
            // are cut to EXPRESSION_WIDTH.
            const std::string expression = b.substr(current + 1, std::min<std::size_t>(semicolon - current, EXPRESSION_WIDTH));
            const TdbWord up = next_word(b, semicolon + 1);
            const std::string_view token = word_text(b, up);
            std::size_t tail = up.end;
            // Stands in for an upper limit that is missing or written with a final point, so that
            // the expression can still be checked.
            float upper = 6000.0f;
            if (token == ",," || token == ",,N" || token.substr(0, 3) == ",,,") {
                data_block("Upper temperature limit has not been defined", true, true, true);
                if (token == ",,N") {
                    // The commas are blanked and tail is put on the N, so the test below finds the
                    // end mark of the range instead of the middle of a word.
                    buffer_[up.begin] = buffer_[up.begin + 1] = ' ';
                    tail = up.begin + 2;
                } else if (token != ",,") {
                    // Three characters are replaced by three, which keeps later positions valid.
                    // The N written in makes this the last range.
                    buffer_.replace(up.begin, 3, " N ");
                    tail = up.begin;
                }
            } else if (!token.empty() && token.back() == '.') {
                data_block("Syntax error in upper temperature limit", false, false, true);
            } else {
                cs.ERROR_CODE = 0;
                upper = static_cast<float>(SGUCTD(token, static_cast<int>(token.size())));
                if (cs.ERROR_CODE != 0) data_block("Syntax error in upper temperature limit", false, false, true);
            }
            check_expression(expression, lower, upper, cs);
            // The upper limit of a range is the lower limit of the next, which has no lower limit
            // of its own in the text.
            lower = upper;
            const std::size_t next = INDEX_NON_BLANK(b, tail + 1) - 1;
            // Only a Y leads to another range; an N, another character or the end of the buffer
            // finishes the statement.
            if (next >= b.size() || b[next] != 'Y') return;
            current = next + 1;
        }
    }

    void check_expression(const std::string& expression, float lower, float upper, COMMAND_STATE& cs) {
        // The decoded ranges, terms and coefficients are thrown away: the expression is decoded
        // just to learn whether KV_FUNDEC accepts it, and its code and message are what counts.
        std::int32_t ranges = 0, terms = 0;
        Array2<float, MAX_FUNCTION_RANGES, MAX_RANGE_TERMS> coefficients{};
        RangePowers powers{};
        std::array<float, MAX_FUNCTION_RANGES + 1> limits{};
        FText<80> message;
        cs.ERROR_CODE = 0;
        KV_FUNDEC(static_cast<int>(functions_.size()), functions_, expression, ranges, terms, coefficients, powers,
                  limits, lower, upper, message, cs.ERROR_CODE);
        // Copied before the shared code is cleared, since the tests below need it and the next
        // parser must start from zero.
        const std::int32_t code = cs.ERROR_CODE;
        cs.ERROR_CODE = 0;
        if (code == FUNDEC_OK) return;
        out(" ERROR in function or parameter : " + field80());
        out(" " + message.str());
        // With this code the message carries the names that were not found among the functions
        // defined so far, so the finding is given its own heading.
        if (code == FUNDEC_UNKNOWN_NAMES) {
            out(" Functions not defined");
            out("");
            statement_fault("Functions not defined: " + message.trimmed_str());
        } else {
            statement_fault(message.trimmed_str());
        }
    }

    // ------------------------------------------------- type definitions

    /// The TYPE_DEFINITIONs and the type letters of the phases: what the
    /// converter reads from them (a disordered part, the magnetic factors)
    /// must be there and be whole.
    void type_definition_pass() {
        const TdbTypeInformation info = read_type_information(unit_);
        // Puts a finding on the screen and into the fault list with the same words. Findings of
        // this pass are errors; none is marked as a warning.
        auto said = [&](int line_no, const std::string& message, const std::string& statement) {
            out(" " + message);
            out(" " + statement);
            fault(line_no, line_no, message + ": " + statement);
        };
        for (const TdbTypeDefinition& d : info.definitions) {
            const std::string statement = d.statement.substr(0, 72);
            if (!d.ended) said(d.line, "ERROR: TYPE_DEFINITION not ended by ! before the next statement", statement);
            // Without words there is no letter, phase or part to test. The search for an amendment
            // word further down starts at the second word and relies on this exit.
            if (d.words.empty()) {
                said(d.line, "ERROR: TYPE_DEFINITION holds nothing", statement);
                continue;
            }
            if (d.letter() == '\0') said(d.line, "ERROR: TYPE_DEFINITION without its type letter", statement);
            // A letter may amend several phases, one definition each (as the
            // tdb writer gives every magnetic phase its letter ")"); a second
            // definition that says otherwise for the same phase, or for
            // every phase, leaves the phases of that letter undecided.
            for (const TdbTypeDefinition& e : info.definitions) {
                // Compares with earlier definitions only, so a conflict is reported once, on the
                // later line. An exact repetition has equal words and is accepted.
                if (&e == &d) break;
                const bool other_phases = d.amends() && e.amends() && d.phase() != "@" && e.phase() != "@" &&
                                          d.phase() != e.phase();
                if (d.letter() != '\0' && e.letter() == d.letter() && e.words != d.words && !other_phases) {
                    said(d.line, std::string("ERROR: type letter ") + d.letter() + " defined again, otherwise than on line " +
                                     std::to_string(e.line), statement);
                    break;
                }
            }
            if (!d.amends()) {
                // An amendment the converter cannot read would be passed over.
                const bool amendment_word = std::any_of(d.words.begin() + 1, d.words.end(), [](const std::string& w) {
                    // Matches the beginning of a word, so "A_P_D" and "AMEND_PHASE" are both seen
                    // as attempts at an amendment. Definitions without such a word are left alone.
                    return w.substr(0, 3) == "A_P" || w.substr(0, 5) == "AMEND";
                });
                if (amendment_word)
                    said(d.line, "ERROR: TYPE_DEFINITION amendment not of the form <letter> GES A_P_D <phase> <part>",
                         statement);
                continue;
            }
            const std::string phase = d.phase();
            // "@" stands for every phase and needs no entry in the phase list; other names must
            // match one exactly.
            const bool known = phase == "@" || std::any_of(info.phases.begin(), info.phases.end(),
                                                           [&](const TdbPhaseCode& p) { return p.name == phase; });
            if (!known) said(d.line, "ERROR: TYPE_DEFINITION amends " + phase + ", which is not in the list of phase names",
                             statement);
            // Any other amendment would be passed over, and the phase lose what it adds.
            if (d.part_kind() == TdbTypeDefinition::Part::NONE)
                said(d.line, "ERROR: TYPE_DEFINITION amendment " + d.part() +
                                 " is not one the conversion reads (DIS_PART, MAGNETIC, COMPOSITION_SETS): " + phase +
                                 " would lose it",
                     statement);
            if (d.part_kind() == TdbTypeDefinition::Part::MAGNETIC && !magnetic_factors(d).valid())
                said(d.line, "ERROR: MAGNETIC factors must be -3.0 0.28, or -1.0 and a structure factor between 0 and 1 "
                             "other than 0.28", statement);
        }
        // The converter reads these statements by their keyword in full and
        // in capitals; written otherwise (abbreviated, in lower case, run
        // into the next word) the statement would be passed over.
        for (const auto& [line_no, written] : info.keywords) {
            std::string word = written;
            for (char& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            for (const std::string_view keyword : {"FUNCTION", "PARAMETER", "PHASE"}) {
                // Written in full and in capitals, the word is fine and the remaining keywords
                // need not be tried.
                if (written == keyword) break;
                // At least four letters are asked for, so "PARA" is taken as a short PARAMETER
                // while "PAR" is not. A lower case "function" is caught here as well, because it
                // equals the keyword once raised to capitals.
                const bool abbreviated = word.size() >= 4 && keyword.substr(0, word.size()) == word;
                if (abbreviated || word.substr(0, keyword.size()) == keyword) {
                    said(line_no, "ERROR: " + written + " is not read as a statement: write " + std::string(keyword) +
                                      " in full, in capitals", written);
                    break;
                }
            }
        }
        // A parameter names a constituent of each sublattice of its phase's
        // CONSTITUENT statement ("*" any), in their number: else the
        // converter would write a dataset of a constituent or a sublattice
        // order the phase does not have.
        for (const TdbParameterName& q : info.parameters) {
            const auto c = std::find_if(info.constituents.begin(), info.constituents.end(),
                                        [&](const TdbConstituents& k) { return k.phase == q.phase; });
            // Without a CONSTITUENT statement for the phase there is nothing to compare with, so
            // the parameter is passed over here.
            if (c == info.constituents.end()) continue;
            const std::string where = " of phase " + q.phase + " (CONSTITUENT on line " + std::to_string(c->line) + ")";
            // Settled before the names are compared: the loop below uses one index for both lists
            // and needs them to be of equal length.
            if (q.sublattices.size() != c->sublattices.size()) {
                said(q.line, "ERROR: " + std::to_string(q.sublattices.size()) + " sublattices, not the " +
                                 std::to_string(c->sublattices.size()) + where, q.name);
                continue;
            }
            for (std::size_t k = 0; k < q.sublattices.size(); ++k)
                for (const std::string& n : q.sublattices[k]) {
                    const std::vector<std::string>& listed = c->sublattices[k];
                    if (n != "*" && std::find(listed.begin(), listed.end(), n) == listed.end())
                        said(q.line, "ERROR: " + n + " is not a constituent of sublattice " + std::to_string(k + 1) + where,
                             q.name);
                }
        }
        for (const TdbPhaseCode& p : info.phases) {
            // The load file holds one structure factor for a phase.
            const TdbTypeDefinition* magnetic = nullptr;
            for (const TdbTypeDefinition* d : info.amendments_of(p)) {
                if (d->part_kind() != TdbTypeDefinition::Part::MAGNETIC) continue;
                const TdbMagneticFactors f = magnetic_factors(*d);
                // The first magnetic amendment of the phase becomes the yardstick, and later ones
                // are compared with it, not with each other. A repetition with the same two
                // factors is accepted.
                if (magnetic == nullptr) {
                    magnetic = d;
                } else if (const TdbMagneticFactors first = magnetic_factors(*magnetic);
                           f.afm != first.afm || f.p != first.p) {
                    said(d->line, "ERROR: a second MAGNETIC amendment of phase " + p.name + ", otherwise than on line " +
                                      std::to_string(magnetic->line), d->statement.substr(0, 72));
                }
            }
            for (const char letter : p.codes) {
                // O and C are read from the type code itself; "%" (by
                // custom "SEQ *") amends nothing that is converted.
                if (letter == 'O' || letter == 'C' || letter == '%') continue;
                // A letter in the phase's type code must be defined somewhere in the file; whether
                // the definition stands before or after the PHASE line makes no difference.
                const bool defined = std::any_of(info.definitions.begin(), info.definitions.end(),
                                                 [&](const TdbTypeDefinition& d) { return d.letter() == letter; });
                if (!defined)
                    said(p.line, std::string("ERROR: type letter ") + letter + " of phase " + p.name +
                                     " has no TYPE_DEFINITION", "PHASE " + p.name + " " + p.codes);
            }
        }
    }

    // --------------------------------------------------------- final tests

    void final_tests() {
        // Needs the end of the file: the order rules judge a parameter when the next one arrives,
        // and a TC in the last place has no successor to reveal the missing BM.
        if (is(last_type_, "TC")) {
            out("Last parameter is TC - missing BM parameter");
            // Line numbers 0 and 0 mark a finding that belongs to the file as a whole.
            fault(0, 0, "Last parameter is TC - missing BM parameter");
        }
        if (parameter_count_ == 0) {
            out("No parameters have been defined");
            fault(0, 0, "No parameters have been defined");
        }
        if (function_count_ == 0) {
            out("No functions have been defined");
            // A database without functions is allowed, so this is a warning and leaves the flag as
            // it is, unlike the missing parameters above.
            fault(0, 0, "No functions have been defined", true);
        }
    }

    // Read three times from its start; after the first pass run() does the rewinding itself.
    int unit_;
    std::int32_t& flag_;
    // May be null, in which case the findings go to the screen alone.
    std::vector<TdbFault>* faults_;
    int screen_;
    // Filled by the first pass and searched by phase_lookup in the second.
    std::vector<Phase> phases_;
    std::vector<FText<FUNCTION_NAME_WIDTH>> functions_;
    ParameterRecord previous_;
    std::string last_type_ = padded("", 5);
    // Counted when a statement begins, so those that turn out faulty or unfinished are included.
    int function_count_ = 0, parameter_count_ = 0;
    std::string buffer_;
    // Position in buffer_ for the next line, counted from 1; 1 means that the buffer is empty.
    std::size_t next_free_ = 1;
    int first_line_ = 0, last_line_ = 0;
    // The name field of the statement being checked, padded to 80 columns. Messages of the second
    // pass quote it, so it is set before the first of the statement's checks reports.
    std::string name_;
};

}  // namespace

// Runs all checks on UNIT, which must stand at its first line on entry. ERROR_FLAG comes back as 0
// or 1. FAULTS may be null; otherwise the findings are added behind what the list already holds.
void KV_TRANSL(int UNIT, std::int32_t& ERROR_FLAG, std::vector<TdbFault>* FAULTS) {
    Checker(UNIT, ERROR_FLAG, FAULTS).run();
}

}  // namespace kv
