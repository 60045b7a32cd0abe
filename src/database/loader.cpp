/*
 * Reads a load file line by line and saves its datasets into a database, or, for a check, just
 * counts those that can be read. run_load opens the files, finds the database and sorts the lines:
 * title, password, alias and element lines are dealt with on the spot, and another line goes to
 * load_dataset, which pulls the rest of the dataset from the same reader. Much of the state is
 * shared by the program: the alias table, the parser's equation state, the counts and ERROR_CODE,
 * so two loads must not overlap. Aliases act on the datasets that follow them, and their lines are
 * written to the alias file before such a dataset is saved.
 */
#include "database/loader.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "database/database_files.h"
#include "database/database_records.h"
#include "database/file_hash.h"
#include "database/index_search.h"
#include "database/index_tree.h"
#include "database/load_formats.h"
#include "database/load_settings.h"
#include "database/reaction_equation.h"
#include "database/text_parser.h"
#include "database/utilities.h"
#include "datafile/component_mass.h"
#include "datafile/ram.h"
#include "frame/banner.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/keywords.h"
#include "frame/messages.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "platform/filesystem.h"

namespace kv {

namespace {

/// Width to which load-file lines are read (a format line: twice that).
constexpr std::size_t LINE_WIDTH = 120;
// In force while load_dataset looks for the format line; it switches the reader's width to this
// value and back.
constexpr std::size_t FORMAT_LINE_WIDTH = 240;
constexpr int ERROR_FILE_CELL = 21;  // "kvload.err"

// The result points into S and is good for as long as that text lives. Blank text gives an empty
// view.
std::string_view trim_view(std::string_view s) {
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const std::size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// Unlike trim_view this keeps leading blanks and returns a copy of its own.
std::string right_trimmed(std::string_view s) {
    const std::size_t e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

// Changes ASCII letters one for one, so a position found in the copy is valid in the original too;
// run_load relies on this when it searches the capitals and cuts the line as it was typed.
std::string upper_copy(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }
bool is_small(char c) { return c >= 'a' && c <= 'z'; }

/// Two-character codes the parser uses itself: never an element symbol.
bool internal_code(std::string_view s) { return s == "Va" || s == "Zx" || s == "Zz" || s == "Zy"; }

// Such a target is a symbol already given to an element, or used by a plain alias, and cannot be
// handed out again. The comparison respects case.
bool is_two_character_target(std::string_view symbol) {
    const ALIAS_TABLE& t = alias_table();
    for (int i = 1; i <= t.ALIAS_COUNT; ++i) {
        const std::string_view target = t.TARGET(i).trimmed();
        if (target.size() == 2 && target == symbol) return true;
    }
    return false;
}

// The length test comes first because the next ones read both characters. A negative mass from RAM
// is taken to mean that no known element has the symbol.
bool free_symbol(std::string_view s) {
    return s.size() == 2 && is_capital(s[0]) && is_small(s[1]) && RAM(s) < 0.0 && !internal_code(s) &&
           !is_two_character_target(s);
}

/// Appends (TARGET, ALIAS) to the alias table; false when it is full.
bool append_alias(std::string_view target, std::string_view alias) {
    // Entries are numbered from 1, so the count is raised before the new entry is filled.
    // Duplicates are not looked for here; the callers do that.
    ALIAS_TABLE& t = alias_table();
    if (t.ALIAS_COUNT >= ALIAS_TABLE::MAX_ALIASES) return false;
    ++t.ALIAS_COUNT;
    t.TARGET(t.ALIAS_COUNT) = target;
    t.ALIAS(t.ALIAS_COUNT) = alias;
    return true;
}

/// Splits the text of an alias line (after "ALIAS ") into target and alias.
void split_alias_text(std::string_view text, std::string& target, std::string& alias) {
    // The target ends at the first blank and the rest is the alias: "Fe2O3 HEMATITE" gives Fe2O3
    // and HEMATITE. The alias may itself hold blanks. Text without a blank is all target, with an
    // empty alias.
    const std::size_t blank = text.find(' ');
    target = std::string(text.substr(0, blank));
    alias = blank == std::string_view::npos ? std::string() : std::string(trim_view(text.substr(blank + 1)));
}

/// Blank- or comma-separated words of TEXT; quotes around a word are dropped.
std::vector<std::string> words_of(std::string_view text) {
    // "Xy, 'New metal', 12.5" gives three words. Several separators in a row make no empty word,
    // so a field cannot be left out by typing two commas; an empty pair of quotes does give one.
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
        if (i >= text.size()) break;
        if (text[i] == '\'' || text[i] == '"') {
            const char q = text[i];
            const std::size_t end = text.find(q, i + 1);
            // Without a closing quote the word runs to the end of the text. The position then
            // lands one past the end, which the loop test catches.
            const std::size_t stop = end == std::string_view::npos ? text.size() : end;
            words.emplace_back(text.substr(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != ',') ++i;
        words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

/// The state of one load.
struct LoadRun {
    /// Only read: no database, no alias file, no error file; nothing saved.
    bool check_only = false;
    // 0 while no file is open; close_files goes by that.
    int load_unit = 0;
    /// The load file's name, and the line of the name line being read.
    std::string file;
    // Taken from the unit's record count when a name is found, and shown with a refusal.
    long long name_line = 0;
    /// A dataset was refused and no name line followed yet: the lines read
    /// now are its rest.
    bool in_refused_dataset = false;
    // 0 until the first refusal of a real load opens the error file.
    int error_unit = 0;
    // Keeps report_refused from trying to open the error file again after a failure.
    bool error_file_failed = false;
    // Decides the final code of the load: once it is set, run_load ends with
    // LOAD_DATASETS_REFUSED.
    bool refused = false;
    // Empty when there is no alias file to care for: in a check, after one that could not be
    // opened, and once close_files is through with it.
    std::string alias_file;
    /// Alias lines already in the alias file (so a reload adds no copies).
    std::vector<std::string> alias_lines;
    /// The data lines of the alias file as it is on the disk (its hash line
    /// left out), and the lines of this load not yet written to it.
    std::vector<std::string> file_lines;
    // Lines move from here to file_lines when a write succeeds; until then they stay and go into
    // the next attempt.
    std::vector<std::string> new_lines;
    /// The alias file exists and fails its hash check (or is empty): it is
    /// written anew at the end, or deleted when it has no line.
    bool file_needs_repair = false;
    /// The alias file could not be written (LOAD_FILES_CANNOT_BE_OPENED).
    bool alias_file_failed = false;
};

void write_screen(std::string_view text) { unit_write_line(SCREEN, text); }

/// Writes the alias file when this load has lines for it: a complete new
/// file (the lines on the disk, the new ones and the hash line of them all)
/// renamed over the old one, so the file is never empty, half-written or
/// with a stale hash line. True when nothing was to be written or it was.
bool write_alias_file(LoadRun& run) {
    if (run.alias_file.empty() || run.new_lines.empty()) return true;
    // The full text is put together in a copy, so a failed write leaves both lists as they were.
    // The next dataset or close_files can then try again without losing or doubling a line.
    std::vector<std::string> lines = run.file_lines;
    lines.insert(lines.end(), run.new_lines.begin(), run.new_lines.end());
    std::int32_t status = 0;
    write_hashed_file(run.alias_file, lines, status);
    if (status != HASH_OK) return false;
    run.file_lines = std::move(lines);
    run.new_lines.clear();
    run.file_needs_repair = false;
    return true;
}

// May be called more than once: the unit is set to 0 and the alias file name emptied, so a second
// call does nothing.
void close_files(LoadRun& run) {
    if (run.load_unit != 0) FILE_CLOSE(run.load_unit);
    run.load_unit = 0;
    if (run.alias_file.empty()) return;
    // New lines make write_alias_file produce a complete file with a fresh hash line, which
    // repairs a damaged one as well; this branch is for a load that brought none.
    if (run.file_needs_repair && run.new_lines.empty()) {
        // A damaged file left by an earlier run: rewritten with a fresh hash
        // line, or deleted when it holds no line.
        if (run.file_lines.empty()) {
            delete_file(FILE_TEST(run.alias_file).trimmed_str());
            run.file_needs_repair = false;
        } else {
            // write_alias_file does nothing without new lines, so the old ones are passed off as
            // new. The swap empties file_lines at the same time, which keeps them from being
            // written twice.
            run.new_lines.swap(run.file_lines);
        }
    }
    if (!write_alias_file(run)) {
        run.alias_file_failed = true;
        COMMAND_STATE& cs = command_state();
        // SGUEMS takes its text from ERROR_CODE, so the code is borrowed for the message and put
        // back. The failure itself reaches run_load through alias_file_failed.
        const std::int32_t kept = cs.ERROR_CODE;
        cs.ERROR_CODE = LOAD_FILES_CANNOT_BE_OPENED;
        SGUEMS();
        unit_write_line(cs.MESSAGE_UNIT, " " + right_trimmed(cs.MESSAGE_LINE.view()));
        cs.ERROR_CODE = kept;
    }
    run.alias_file.clear();
}

/// Reports the refused dataset NAME with the message of CODE; a dataset
/// (LINE, the line of its name, above 0) also gets the file and line on a
/// line of their own on MESSAGE_UNIT.
void report_refused(LoadRun& run, std::string_view name, int code, long long line = 0) {
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = code;
    SGUEMS();
    // Copied now because a failure to open the error file, just below, puts another text into
    // MESSAGE_LINE.
    const std::string message = " " + right_trimmed(cs.MESSAGE_LINE.view());
    // The error file is made at the first refusal, so a load without any leaves it untouched. A
    // check does not open it.
    if (!run.refused && !run.error_file_failed && !run.check_only) {
        int unit = 0;
        FILE_OPEN(unit, file_name_tables().FILE_NAME(ERROR_FILE_CELL).trimmed(), "SU");
        if (cs.ERROR_CODE == 0) {
            run.error_unit = unit;
        } else {
            run.error_file_failed = true;
            cs.ERROR_CODE = LOAD_ERROR_FILE_FAILED;
            SGUEMS();
            unit_write_line(cs.MESSAGE_UNIT, " " + right_trimmed(cs.MESSAGE_LINE.view()));
        }
    }
    run.refused = true;
    const std::string head = " *** ERROR AFTER : " + std::string(trim_view(name));
    unit_write_line(cs.MESSAGE_UNIT, head);
    unit_write_line(cs.MESSAGE_UNIT, message);
    if (line > 0) unit_write_line(cs.MESSAGE_UNIT, " " + run.file + ", line " + std::to_string(line));
    if (run.error_unit != 0) {
        unit_write_line(run.error_unit, head);
        unit_write_line(run.error_unit, message);
    }
    // A refusal does not stop the load, so the next step starts with a clean code; run_load sets
    // the final one from REFUSED.
    cs.ERROR_CODE = 0;
}

/// Reads the header of the database on UNIT, lets CHANGE alter it and writes
/// it back. True when written.
template <typename Change>
bool rewrite_header(int unit, Change change) {
    // The index numbers FIRST and COUNT go back as they were read; CHANGE gets the other fields by
    // reference. A header that cannot be read is left alone, and CHANGE is not called.
    std::int32_t first = 0, count = 0, status = 0;
    double access = 0.0, title_hash = 0.0;
    FText<TITLE_WIDTH> title;
    READ_INDEX_HEADER(unit, first, count, access, title, title_hash, status);
    if (status != HEADER_OK) return false;
    change(access, title, title_hash);
    WRITE_INDEX_HEADER(unit, first, count, access, title, title_hash, status);
    return status == HEADER_OK;
}

void report_header_not_written() {
    COMMAND_STATE& cs = command_state();
    // As in close_files, the code is borrowed for the message. A header that cannot be written is
    // reported but does not end the load.
    const std::int32_t kept = cs.ERROR_CODE;
    cs.ERROR_CODE = 5016;  // the database header cannot be written
    SGUEMS();
    unit_write_line(cs.MESSAGE_UNIT, " " + right_trimmed(cs.MESSAGE_LINE.view()));
    cs.ERROR_CODE = kept;
}

/// Reads the alias file: an existing one keeps its lines (its aliases are
/// read into the emptied alias table and new lines go after them); nothing
/// is made yet (write_alias_file makes the file when there are lines for
/// it). False when an existing file cannot be read.
bool open_alias_file(LoadRun& run) {
    // Aliases of another database must not act on this load, so the table is emptied even when
    // there is no alias file to read.
    clear_alias_table();
    if (!OSFINQ(run.alias_file)) return true;
    std::int32_t check = 0;
    FILE_CHECK_HASH_CODE(run.alias_file, check);
    // A failed check does not stop the reading: the lines are still taken over and the file is
    // marked to be rewritten.
    run.file_needs_repair = check != HASH_OK;
    int unit = 0;
    FILE_OPEN(unit, run.alias_file, "SOR");
    // Emptying the name keeps write_alias_file and close_files from replacing a file whose lines
    // are not known.
    if (command_state().ERROR_CODE != 0) {
        run.alias_file.clear();  // left as it is
        return false;
    }
    std::string line;
    for (bool first = true; unit_read_line(unit, line) == UNIT_OK; first = false) {
        const std::string text = right_trimmed(line);
        // The old hash line must not be kept as data, because every write adds a new one for the
        // lines it then holds. It is looked for in the first line alone.
        if (first && is_hash_line(text)) continue;
        run.file_lines.push_back(text);
        // Other lines, such as ELEMENT lines, stay in file_lines so that they survive a rewrite,
        // but they add nothing to the alias table.
        if (text.rfind("ALIAS ", 0) != 0) continue;
        run.alias_lines.push_back(text);
        std::string target, alias;
        split_alias_text(std::string_view(text).substr(6), target, alias);
        if (!target.empty()) append_alias(target, alias);
    }
    FILE_CLOSE(unit);
    return true;
}

// P is where "ALIAS" starts; P + 6 passes the word and the character after it. run_load has made
// sure that text is left behind it.
void alias_line(LoadRun& run, const std::string& line, std::size_t p, const std::string& name_for_errors) {
    const std::string text = right_trimmed(std::string_view(line).substr(p + 6));
    std::string target, alias;
    split_alias_text(text, target, alias);
    // The line is rebuilt in the form it has in the alias file, with ALIAS in capitals and one
    // blank after it, so that it compares equal to a line read from there.
    const std::string record = write_record("(A,1X,A)", {"ALIAS", text});
    const bool known = std::find(run.alias_lines.begin(), run.alias_lines.end(), record) != run.alias_lines.end();
    // The table comes first: when it is full, the line is refused and nothing is recorded for the
    // file, which thus gets no alias that this load could not use.
    if (!target.empty() && !known && !append_alias(target, alias)) {
        report_refused(run, name_for_errors, LOAD_ALIAS_TABLE_FULL);
        return;
    }
    if (known) return;
    run.new_lines.push_back(record);
    run.alias_lines.push_back(record);
}

// Takes a symbol, a name and a mass. The name becomes an alias of the symbol, and the pair is
// recorded for the alias file as an ALIAS line and an ELEMENT line with the mass. A line with
// fewer than three words is passed over without a message.
void element_line(LoadRun& run, const std::string& line, std::size_t p) {
    const std::vector<std::string> fields = words_of(std::string_view(line).substr(p + 7));
    if (fields.size() < 3) return;
    const std::string given = fields[0].substr(0, 2);
    // Cut to the width of the table, so that the comparison with stored aliases below finds a long
    // name again.
    const std::string name = fields[1].substr(0, ALIAS_TABLE::TEXT_WIDTH);
    if (name.size() < 3) return;
    std::string symbol;
    if (given[0] == '*') {
        // an element already made up under this name (in this load or an
        // earlier one kept in the alias file) keeps its symbol
        const ALIAS_TABLE& t = alias_table();
        for (int i = 1; i <= t.ALIAS_COUNT; ++i) {
            if (t.ALIAS(i).trimmed() == name && t.TARGET(i).trimmed().size() == 2) {
                if (!run.check_only) write_screen(" " + name + " has symbol " + t.TARGET(i).trimmed_str());
                return;
            }
        }
        // Starts from the first two letters of the name. Two blanks come back when no symbol is
        // free, and the line is then dropped.
        symbol = MAKE_UP_ELEMENT_SYMBOL(name);
        if (!run.check_only) write_screen(" " + name + " has symbol " + symbol);
        if (trim_view(symbol).empty()) return;
    } else {
        // A symbol from an earlier load is already a target in the alias table and so not free;
        // loading the same line again therefore ends here and adds no second copy.
        if (!free_symbol(given)) return;
        symbol = given;
    }
    const double mass = element_mass_from_text(fields[2]);
    // Tested before anything is recorded, so that the file lines and the table stay in step; the
    // append at the end then has room.
    if (alias_table().ALIAS_COUNT >= ALIAS_TABLE::MAX_ALIASES) {
        report_refused(run, line, LOAD_ALIAS_TABLE_FULL);
        return;
    }
    const std::string alias_record = write_record("(A,1X,A,1X,A)", {"ALIAS", symbol, name});
    run.new_lines.push_back(alias_record);
    run.new_lines.push_back(write_record("(A,1X,A,1X,1P,E24.14E3)", {"ELEMENT", symbol, mass}));
    run.alias_lines.push_back(alias_record);
    append_alias(symbol, name);
}

/// Parses the parser's texts: CHEKEQ, then PROCES for a valid name with
/// elements and terms. 0, LOAD_NAME_NUMBERS_BAD or LOAD_NAME_INVALID.
int parse_name(std::string_view name) {
    // The parser works on this shared state, so whatever the previous name left in it is cleared
    // first. The outcome stays there as well: load_dataset reads CONSTITUENT_FORM from it after
    // the call.
    EQUATION_STATE& eq = equation_state();
    eq.TERM_COUNT = 0;
    eq.ELEMENT_COUNT = 0;
    eq.VALID = KV_TRUE;
    eq.NUMBERS_VALID = KV_TRUE;
    eq.ERROR_SHOWN = KV_FALSE;
    command_state().ERROR_CODE = 0;
    set_equation_text(name);
    CHEKEQ();
    // PROCES runs just for a name that gave at least one element and one term; without them the
    // name is invalid, whatever its numbers are.
    if (!is_true(eq.VALID) || eq.ELEMENT_COUNT < 1 || eq.TERM_COUNT < 1) return LOAD_NAME_INVALID;
    PROCES();
    if (!is_true(eq.VALID) || !is_true(eq.NUMBERS_VALID)) {
        eq.VALID = KV_FALSE;
        return LOAD_NAME_NUMBERS_BAD;
    }
    return 0;
}

/// The dataset whose name line is LINE: parsed, read and saved into DB.
void load_dataset(LoadRun& run, int db, const std::string& line, DatasetLines& lines, std::size_t& width,
                  bool& file_ended) {
    COMMAND_STATE& cs = command_state();
    LOAD_COUNTS& counts = load_counts();
    // Counts and reports the dataset and marks its remaining lines as leftovers. run_load then
    // meets those lines one by one, and those without a name are passed over until the next name
    // line.
    auto refuse = [&](std::string_view name, int code) {
        ++counts.REFUSED;
        report_refused(run, name, code, run.name_line);
        run.in_refused_dataset = true;
    };
    // A file cut inside a dataset leaves it without the lines it needs, or
    // with its last line ended by the end of the file: refused as unreadable.
    auto cut = [&run] { return unit_line_unended(run.load_unit); };
    std::string text = line;
    // Aliases are replaced in front of "<" alone; the label is cut off and put back unchanged, so
    // a phase name that looks like an alias survives.
    const std::size_t lt = text.find('<');
    const std::string label = lt == std::string::npos ? std::string() : text.substr(lt);
    text = right_trimmed(substitute_aliases(text.substr(0, lt == std::string::npos ? text.size() : lt))) + label;

    // The name ends before "E/" or just after the first ">", whichever comes first. In "CO2<g>
    // E/J" the ">" is at 5 and "E/" at 7, so K is 6 and the name is "CO2<g>". Since npos is the
    // largest value, the comparison also holds when there is no "E/".
    const std::size_t e = text.find("E/");
    const std::size_t g = text.find('>');
    std::size_t k = std::string::npos;  // 0-based end of the name
    if (e != std::string::npos) k = e;
    if (g != std::string::npos && g + 1 < k) k = g + 1;
    if (k == std::string::npos) {
        // the name line of a dataset the end of the file cut off
        if (cut() && !run.in_refused_dataset) {
            run.name_line = unit_records_read(run.load_unit);
            refuse(right_trimmed(line), DATASET_VALUE_UNREADABLE);
        }
        return;
    }
    // A new name ends the leftovers of a refused dataset. The line number has to be set before the
    // first call of refuse, which reports it.
    run.in_refused_dataset = false;
    run.name_line = unit_records_read(run.load_unit);
    // Set anew by each name line, so DEBUG on one line acts on that dataset alone; run_load
    // restores the switch at its end.
    cs.DEBUG_SWITCH = to_logical(text.find("DEBUG") != std::string::npos);
    std::string name = right_trimmed(text.substr(0, k));
    name = normalise_label_sites(name);
    cs.ERROR_CODE = 0;

    if (cs.MODULE_NUMBER == UTILITY_MODULE_NUMBER) {
        // Padded to 65 characters because "\r" keeps the cursor on the same line: a short name
        // must cover the longer one shown before it.
        std::string shown = name.substr(0, 65);
        shown.resize(65, ' ');
        unit_write_text(cs.SCREEN_UNIT, " Loading : " + shown + "\r");
    }

    // The parser gets this altered copy, while NAME stays as it is for the messages.
    std::string parsed = name;
    const std::size_t lt2 = parsed.find('<');
    const std::string before = parsed.substr(0, lt2 == std::string::npos ? parsed.size() : lt2);
    // A name with "*" but no charge mark, and no ":" ahead of its label, gets "Va:" in front:
    // "Fe<BCC*>" is parsed as "Va:Fe<BCC*>".
    if (parsed.find('*') != std::string::npos && parsed.find("/-") == std::string::npos &&
        parsed.find("/+") == std::string::npos && before.find(':') == std::string::npos)
        parsed = "Va:" + parsed;
    // The mark moves from the formula into the label as "@": "H2O(SOLVENT)<AQ>" becomes
    // "H2O<@AQ>". Without a label the "@" goes to the very front.
    if (const std::size_t s = parsed.find("(SOLVENT)"); s != std::string::npos) {
        parsed.erase(s, 9);
        const std::size_t open = parsed.find('<');
        parsed.insert(open == std::string::npos ? 0 : open + 1, "@");
    }
    if (int code = parse_name(parsed); code != 0) {
        refuse(name, code);
        return;
    }

    // the format line, passing over ";" lines
    std::string format_line;
    // The reader in run_load cuts lines at this variable. It must go back to the normal width on
    // both ways out of the search, or the data lines would be read at the wide setting.
    width = FORMAT_LINE_WIDTH;
    for (;;) {
        if (lines.next(format_line) != READ_OK) {
            width = LINE_WIDTH;
            file_ended = true;
            refuse(name, DATASET_VALUE_UNREADABLE);
            return;
        }
        if (format_line.empty() || format_line[0] != ';') break;
    }
    width = LINE_WIDTH;

    // The format line decides part of the name here: "Cu,Zn<LIQUID>" becomes "Cu,Zn<~LIQUID>". It
    // has to be parsed a second time, because the shared state still describes the name without
    // the mark.
    if (format_line.find("QC ALLOY") != std::string::npos) {
        if (const std::size_t open = parsed.find('<'); open != std::string::npos) parsed.insert(open + 1, "~");
        if (int code = parse_name(parsed); code != 0) {
            refuse(name, code);
            return;
        }
    }

    // The parsed name, not the format line, tells an interaction from a substance. The two have
    // separate format lookups, and the interaction one can answer that the line names no format,
    // which refuses the dataset.
    const bool interaction = is_true(equation_state().CONSTITUENT_FORM);
    int format = 0;
    if (interaction) {
        const std::optional<int> f = interaction_dataset_format(format_line);
        if (!f) {
            write_screen(right_trimmed(format_line));
            refuse(name, DATASET_NAMES_NO_FORMAT);
            return;
        }
        format = *f;
    } else {
        format = unary_dataset_format(format_line);
    }
    float tmax = 0.0f;
    // The order matters: cut looks at the last line read, so it is asked after the reading. A
    // dataset whose numbers were all readable is still refused when its last line has no line end,
    // since a number there may be incomplete.
    if (int code = read_dataset_lines(format, interaction, lines, tmax); code != 0 || cut()) {
        refuse(name, code != 0 ? code : DATASET_VALUE_UNREADABLE);
        return;
    }
    // A check ends here: the dataset counts as loaded because it could be read, and nothing is
    // saved.
    if (run.check_only) {
        ++counts.LOADED;
        return;
    }

    // A request table with just its first entry filled. The values themselves are not in it; they
    // stay in the shared buffers, so no other name or dataset may be read before SAVE02.
    INDEX_REQUESTS requests;
    requests.DATABASE(1) = db;
    requests.DATA_NUMBERS(2, 1) = format;
    requests.THIRD_NUMBER(1) = tmax;
    Array1<std::int32_t, MAX_REQUESTS> status{};
    SAVE02(requests, status);
    cs.ERROR_CODE = 0;
    // a dataset that could not be saved is refused like any other; the
    // user's STOP in the duplicate dialogue is no failure
    if (status(1) == INDEX_SAVE_OK) ++counts.LOADED;
    else if (status(1) == INDEX_SAVE_STOPPED) ++counts.KEPT;
    else if (status(1) != INDEX_SAVE_SKIPPED) refuse(name, status(1));
    // Counted on top of the refusal above, so UNANSWERED is a part of REFUSED and must not be
    // added to it. A skipped save raises none of the counts.
    if (status(1) == INDEX_DUPLICATE_REFUSED) ++counts.UNANSWERED;
}

}  // namespace

// One table for the whole program, made at the first call. check_load_file copies it aside and
// puts it back.
ALIAS_TABLE& alias_table() {
    static ALIAS_TABLE instance;
    return instance;
}

// Resets just the count; old entries stay in place but are out of reach of the searches here,
// which stop at ALIAS_COUNT.
void clear_alias_table() { alias_table().ALIAS_COUNT = 0; }

// Set back at the start of every run_load, so read the counts before another load or check begins.
LOAD_COUNTS& load_counts() {
    static LOAD_COUNTS instance;
    return instance;
}

// A tab becomes one blank and is not widened to a tab stop, so the length of the line stays the
// same.
void REPLACE_TABS(std::string& TEXT) { std::replace(TEXT.begin(), TEXT.end(), '\t', ' '); }

// Tries capital and small letter pairs onward from the start of the name: if "Sl" is taken it goes
// on to "Sm" and so to "Sz", then "Ta". The search does not wrap round, so after "Zz" it gives up
// with two blanks. When the second character is no letter, as in "A1", it moves straight on to
// "Ba".
std::string MAKE_UP_ELEMENT_SYMBOL(std::string_view NAME) {
    char first = NAME.empty() ? ' ' : NAME[0];
    char second = NAME.size() < 2 ? ' ' : NAME[1];
    if (is_small(first)) first = static_cast<char>(first - 'a' + 'A');
    if (is_capital(second)) second = static_cast<char>(second - 'A' + 'a');
    for (;;) {
        // The braces make a string of these two characters; round brackets would be read as a
        // count and a fill character.
        const std::string candidate{first, second};
        if (free_symbol(candidate)) return candidate;
        if (is_small(second) && second < 'z') {
            ++second;
        } else if (is_capital(first) && first < 'Z') {
            ++first;
            second = 'a';
        } else {
            return "  ";
        }
    }
}

// Accepts a quotient, a product, a plain number or else a formula: "12/4" gives 3, "2*16" gives
// 32. A sign at either end of the text is not taken as an operator.
double element_mass_from_text(std::string_view MASS_TEXT) {
    COMMAND_STATE& cs = command_state();
    const std::string text(trim_view(MASS_TEXT));
    const std::size_t length = text.size();
    const std::size_t a = text.find('/');
    const std::size_t w = text.find('*');
    double mass = 0.0;
    bool done = false;
    auto number = [&cs](std::string_view s, double& v) {
        v = SGUCDF(s);
        return cs.ERROR_CODE == 0;
    };
    if (length > 0) {
        double x = 0.0, y = 0.0;
        if (a != std::string::npos && w == std::string::npos && a != 0 && a != length - 1) {
            // A zero divisor leaves DONE false, so the text goes on to the formula attempt instead
            // of being divided.
            if (number(text.substr(0, a), x) && number(text.substr(a + 1), y) && y != 0.0) {
                mass = x / y;
                done = true;
            }
        } else if (w != std::string::npos && w != 0 && w != length - 1) {
            if (number(text.substr(0, w), x) && number(text.substr(w + 1), y)) {
                mass = x * y;
                done = true;
            }
        } else if (number(text, x)) {
            mass = x;
            done = true;
        }
    }
    if (!done) {
        std::vector<FormulaTerm> terms;
        // The last resort reads the text as a formula and adds up its molar mass; -1.0 tells the
        // caller that this failed too.
        mass = split_formula(text, is_true(load_settings().UPPER_CASE_FORMULA), terms) ? molar_mass_of_terms(terms)
                                                                                      : -1.0;
    }
    // A failed number is a normal step on the way to the formula, so its error code must not reach
    // the caller.
    cs.ERROR_CODE = 0;
    return mass;
}

// The alias file stands beside the index file and differs in its extension. When the index name
// ends in neither of the two known extensions, the alias extension is added to the whole name.
std::string database_alias_file(int DB) {
    const std::string index = unit_connected_name(available_databases().DB(DB).INDEX_UNIT);
    std::string base = index;
    for (int cell : {NEW_INDEX_EXTENSION, OLD_INDEX_EXTENSION}) {
        const std::string ext = file_name_tables().FILE_EXTENSION(cell).trimmed_str();
        // The length test keeps the subtraction from wrapping below zero, and a name made of the
        // extension alone is not stripped to nothing.
        if (index.size() > ext.size() && index.compare(index.size() - ext.size(), ext.size(), ext) == 0) {
            base = index.substr(0, index.size() - ext.size());
            break;
        }
    }
    return base + file_name_tables().FILE_EXTENSION(ALIAS_EXTENSION).trimmed_str();
}

// Goes through the table in order, so a later alias can act on the result of an earlier one. Each
// alias is replaced at most once in brackets and once as a whole constituent: with HEMATITE for
// Fe2O3, "HEMATITE,SiO2" becomes "Fe2O3,SiO2", while "HEMATITEX" stays.
std::string substitute_aliases(std::string_view LINE) {
    std::string text(LINE);
    const ALIAS_TABLE& t = alias_table();
    for (int i = 1; i <= t.ALIAS_COUNT; ++i) {
        const std::string alias = t.ALIAS(i).trimmed_str();
        // An empty alias would be found at every position of the text.
        if (alias.empty()) continue;
        const std::string target = std::string(trim_view(t.TARGET(i).view()));
        if (const std::size_t at = text.find("[" + alias + "]"); at != std::string::npos)
            text.replace(at, alias.size() + 2, target);
        // Measured after the bracket replacement, which may have changed the length. Trailing
        // blanks do not count, so an alias in front of them still ends the text.
        const std::size_t end = right_trimmed(text).size();
        for (std::size_t at = text.find(alias); at != std::string::npos; at = text.find(alias, at + 1)) {
            const bool starts = at == 0 || text[at - 1] == ',' || text[at - 1] == ':';
            const std::size_t after = at + alias.size();
            const bool ends = after == end || (after < text.size() && (text[after] == ',' || text[after] == ':'));
            if (starts && ends) {
                text.replace(at, alias.size(), target);
                // The replacement shifts the text, so END and the search position no longer fit;
                // the search for this alias stops here.
                break;
            }
        }
    }
    return text;
}

// Rewrites the numbers after the first ":" of the label in one standard form, so that "1.0" and
// "1" as site numbers give the same name. The part before that colon and anything that is no
// number are kept as typed; a name without a label or without ":" comes back unchanged.
std::string normalise_label_sites(std::string_view NAME) {
    const std::size_t open = NAME.find('<');
    if (open == std::string_view::npos) return std::string(NAME);
    const std::size_t close = NAME.find('>', open);
    const std::size_t end = close == std::string_view::npos ? NAME.size() : close;
    const std::string_view label = NAME.substr(open + 1, end - open - 1);
    const std::size_t colon = label.find(':');
    if (colon == std::string_view::npos) return std::string(NAME);
    COMMAND_STATE& cs = command_state();
    // SGUCRF reports through ERROR_CODE, used here just to tell a number from other text, so the
    // caller's code is put back at the end.
    const std::int32_t kept = cs.ERROR_CODE;
    std::string out(label.substr(0, colon));
    std::size_t from = colon + 1;
    for (;;) {
        const std::size_t next = label.find(':', from);
        const std::string_view field = label.substr(from, next == std::string_view::npos ? std::string_view::npos : next - from);
        out += ':';
        const float value = field.empty() ? 0.0f : SGUCRF(field);
        if (!field.empty() && cs.ERROR_CODE == 0)
            out += SGURTC(value).trimmed();
        else
            out += field;
        if (next == std::string_view::npos) break;
        from = next + 1;
    }
    cs.ERROR_CODE = kept;
    return std::string(NAME.substr(0, open + 1)) + out + std::string(NAME.substr(end));
}

// Passes its arguments on through the shared settings, since LOAD_DATABASE takes none; they keep
// these values afterwards.
void load_database(std::string_view LOAD_FILE, std::string_view DATABASE) {
    utility_module().LOADER_FILE_NAME = LOAD_FILE;
    load_settings().TARGET_DATABASE = DATABASE;
    LOAD_DATABASE();
}

namespace {

/// The load of LOAD_DATABASE, or only its reading when RUN.check_only.
void run_load(LoadRun& run) {
    COMMAND_STATE& cs = command_state();
    load_counts() = LOAD_COUNTS{};
    // Name lines change the switch, so every way out after the reading has begun puts this value
    // back.
    const LOGICAL saved_debug = cs.DEBUG_SWITCH;
    // Holds the outcome until the files are closed, because the steps in between use ERROR_CODE
    // for their own results.
    int pending = 0;
    compact_dataset() = COMPACT_DATASET{};
    // The names read are parsed only, never balanced.
    reaction_equation().AUTO_BALANCE_SPECIES = 1;
    reaction_equation().BALANCE_OPTION = BALANCE_OFF;

    cs.ERROR_CODE = 0;
    FILE_OPEN(run.load_unit, run.file, "SOR");
    if (cs.ERROR_CODE != 0) {
        // Tells close_files that there is no unit to close.
        run.load_unit = 0;
        close_files(run);
        NOTE_INPUT_FILE_FAILURE();
        cs.ERROR_CODE = LOAD_FILES_CANNOT_BE_OPENED;
        return;
    }

    int db = 0;
    if (!run.check_only) {
        const std::string target_name = load_settings().TARGET_DATABASE.trimmed_str();
        const AVAILABLE_DATABASES& a = available_databases();
        std::vector<std::string> names;
        for (int i = 1; i <= a.DATABASE_COUNT; ++i) names.push_back(a.DB(i).DB_NAME.str());
        std::string token(trim_view(target_name));
        std::int32_t match = 0, bracketed = 0;
        std::string argument;
        // The matcher is called just when there is a name and at least one open database;
        // otherwise, or when it fails, DB stays 0 and the load ends with LOAD_NO_SUCH_DATABASE.
        if (!token.empty() && !names.empty()) {
            SGUMAT(token, static_cast<std::int32_t>(token.size()), KeywordList(names),
                   static_cast<std::int32_t>(names.size()), match, bracketed, argument);
            if (cs.ERROR_CODE != 0) match = 0;
        }
        cs.ERROR_CODE = 0;
        db = match;
    }

    // When false, the reading loop is skipped but the common ending still runs, which closes the
    // files and hands PENDING over to ERROR_CODE.
    bool go = true;
    if (run.check_only) {
        reset_equation_state();
    } else if (db < 1) {
        pending = LOAD_NO_SUCH_DATABASE;
        go = false;
    } else {
        std::int32_t first = 0, count = 0, status = 0;
        double access = 0.0, title_hash = 0.0;
        FText<TITLE_WIDTH> title;
        READ_INDEX_HEADER(available_databases().DB(db).INDEX_UNIT, first, count, access, title, title_hash, status);
        // Checked before the alias file or any header is touched, so a load without access changes
        // nothing in the database.
        if (status != HEADER_OK || !access_granted(access)) {
            pending = LOAD_ACCESS_REFUSED;
            go = false;
        }
    }

    if (go && !run.check_only) {
        reset_equation_state();
        run.alias_file = database_alias_file(db);
        if (!open_alias_file(run)) {
            close_files(run);
            cs.ERROR_CODE = LOAD_FILES_CANNOT_BE_OPENED;
            return;
        }
    }

    std::size_t width = LINE_WIDTH;
    // The single source of lines for this loop and for load_dataset, so both share one position in
    // the file. WIDTH is held by reference, which lets load_dataset change the cut for the lines
    // it reads. Tabs are replaced before the cut.
    DatasetLines lines([&run, &width](std::string& line) {
        const int status = unit_read_line(run.load_unit, line);
        if (status != UNIT_OK) return status == UNIT_END_OF_FILE ? READ_END : READ_SOURCE_ERROR;
        REPLACE_TABS(line);
        if (line.size() > width) line.resize(width);
        return READ_OK;
    });
    // Stays 0 in a check, where the title and password lines that would use it are passed over.
    const int index_unit = go && !run.check_only ? available_databases().DB(db).INDEX_UNIT : 0;
    bool file_ended = !go;
    while (!file_ended) {
        std::string raw;
        if (lines.next(raw) != READ_OK) break;
        // The flag is cleared at once so that it does not also stop the next load. In the utility
        // module the loop ends and the common ending follows; elsewhere the function returns from
        // here and must close its files and restore the switch itself. Datasets already saved stay
        // in the database.
        if (cs.ABORT_FLAG.load() != KV_FALSE) {
            cs.ABORT_FLAG.store(KV_FALSE);
            if (cs.MODULE_NUMBER == UTILITY_MODULE_NUMBER) {
                unit_write_line(cs.MESSAGE_UNIT, std::string(1, '\a'));
                pending = LOAD_INTERRUPTED_IN_UTILITIES;
                break;
            }
            close_files(run);
            if (run.error_unit != 0) FILE_CLOSE(run.error_unit);
            cs.DEBUG_SWITCH = saved_debug;
            cs.ERROR_CODE = LOAD_INTERRUPTED;
            return;
        }
        const std::size_t lead = raw.find_first_not_of(' ');
        if (lead == std::string::npos) continue;
        // With leading blanks gone the keywords can be tested at position 0, and the line has at
        // least one character, so reading line[0] is valid.
        const std::string line = right_trimmed(std::string_view(raw).substr(lead));
        if (line[0] == ';') continue;
        const std::string upper = upper_copy(line);
        const std::size_t length = line.size();

        // Both kinds of line would write to the database header, which a check must not do. Alias
        // and element lines are still handled, since later names need them.
        if (run.check_only && (upper.rfind("TITLE=", 0) == 0 || upper.rfind("PASSWORD=", 0) == 0)) continue;
        // "TITLE=" is six characters, so a length of 7 means at least one character of title.
        // Title and password are tested before the alias and element words, which are looked for
        // anywhere in the line and could also stand in a title.
        if (upper.rfind("TITLE=", 0) == 0 && length >= 7) {
            const std::string title = line.substr(6, TITLE_WIDTH);
            // The hash is taken from the title field after the assignment, not from the text of
            // the line, so it belongs to what the header will hold.
            const bool written = rewrite_header(index_unit, [&title](double&, FText<TITLE_WIDTH>& t, double& th) {
                t = title;
                th = NCRYPT(t.view());
            });
            if (written)
                write_screen(" Title set : " + right_trimmed(title));
            else
                report_header_not_written();
            continue;
        }
        if (upper.rfind("PASSWORD=", 0) == 0) {
            // "PASSWORD=" is nine characters, so 13 asks for at least four more.
            if (length >= 13) {
                const std::string word = line.substr(9, ACCESS_WORD_WIDTH);
                const bool written = rewrite_header(index_unit, [&word](double& access, FText<TITLE_WIDTH>&, double&) {
                    access = access_word_hash(word);
                });
                if (written) {
                    // The session takes over the new word once the header holds it, and not when
                    // the write failed. The screen message does not show the word.
                    available_databases().CURRENT_ACCESS_WORD = word;
                    write_screen(" Password set : ");
                } else {
                    report_header_not_written();
                }
            } else {
                write_screen(" Password too short");
            }
            continue;
        }
        // The length test leaves at least one character after the word and its blank, so the cut
        // in alias_line stays inside the text. A line that holds both words counts as an alias
        // line, because this test comes first.
        if (const std::size_t p = upper.find("ALIAS"); p != std::string::npos && length > p + 6) {
            alias_line(run, line, p, line);
            continue;
        }
        if (const std::size_t p = upper.find("ELEMENT"); p != std::string::npos && length > p + 8) {
            element_line(run, line, p);
            continue;
        }
        // The aliases read so far are in the alias file before the datasets
        // that use them are saved.
        write_alias_file(run);
        // Anything not recognised so far is tried as a name line. The call reads the whole
        // dataset, so the next turn of the loop starts behind it, or at its leftovers when it was
        // refused.
        load_dataset(run, db, line, lines, width, file_ended);
    }

    close_files(run);
    // Must follow close_files, which makes the last attempt to write and sets the flag.
    if (run.alias_file_failed && pending == 0) pending = LOAD_FILES_CANNOT_BE_OPENED;
    // A refused dataset outweighs the other outcomes: the code of an interrupted load or of a
    // failed alias file is replaced by LOAD_DATASETS_REFUSED.
    if (run.refused) {
        if (run.error_unit != 0) FILE_CLOSE(run.error_unit);
        cs.ERROR_CODE = LOAD_DATASETS_REFUSED;
        if (!run.check_only) {
            SGUEMS();
            CENTRE(cs.MESSAGE_UNIT, cs.MESSAGE_LINE.view());
        }
    } else {
        cs.ERROR_CODE = pending;
    }
    cs.DEBUG_SWITCH = saved_debug;
    if (!run.check_only) write_screen("");
}

}  // namespace

// Each load starts from a fresh LoadRun; the outcome is left in ERROR_CODE and in load_counts.
void LOAD_DATABASE() {
    LoadRun run;
    run.file = utility_module().LOADER_FILE_NAME.trimmed_str();
    run_load(run);
}

// Runs the same reading as a load with CHECK_ONLY set. The alias table and the counts of the last
// load are copied aside and put back; other shared state, ERROR_CODE among it, keeps what the
// check left.
LOAD_COUNTS check_load_file(std::string_view FILE) {
    const ALIAS_TABLE aliases = alias_table();
    const LOAD_COUNTS counts = load_counts();
    // A check does not go through open_alias_file, which empties the table for a real load.
    // Without this, aliases left by an earlier load would act on the file.
    clear_alias_table();
    LoadRun run;
    run.check_only = true;
    run.file = std::string(FILE);
    run_load(run);
    // Copied before the older counts are put back over it.
    const LOAD_COUNTS read = load_counts();
    alias_table() = aliases;
    load_counts() = counts;
    return read;
}

}  // namespace kv
