/*
 * Writes drawing calls as text lines of the metafile and turns such lines back into drawing calls.
 * The record functions write only while metafile_recording() holds, and a pause and resume pair
 * keeps the inner calls of a composite drawing out. For a replay, UTPLOT or KV_PLTEXP supplies a
 * source of lines; run_lines splits each line, finds its keyword in COMMANDS, updates the numbers
 * carried from line to line, checks them and runs the handler. Handlers share one Replay, which
 * also collects the axis settings until an AXIS line draws them.
 */
#include "plot/metafile.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/fixed_text.h"
#include "frame/number_text.h"
#include "frame/record_check.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"
#include "plot/axis_logo.h"
#include "plot/colour_fill.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/graph_state.h"
#include "plot/plot_devices.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {
namespace {

/// A record whose numbers the replay reads: each finite and within single
/// precision. Any other (a damaged input's, never a drawing's) is left out,
/// as the PostScript device leaves out its element: no plot file holds a
/// number that nothing can draw.
bool replayable(const RecordItems& values) {
    // Only REAL items are tested. The range test is needed beside isfinite: 1e39 is finite but
    // lies beyond FLT_MAX.
    for (const RecordItem& v : values)
        if (v.kind == RecordItem::Kind::REAL && !(std::isfinite(v.r) && std::fabs(v.r) <= FLT_MAX)) return false;
    return true;
}

void write_record_line(const std::string& line) {
    const DEVICE_STATE& d = device_state();
    // A failed write does not stop the drawing; it is noted under the name of the file connected
    // to the unit.
    if (unit_write_line(d.METAFILE_UNIT, line) != UNIT_OK)
        record_plot_output_failure(unit_connected_name(d.METAFILE_UNIT));
}

// ------------------------------------------------------------ line parsing

/// One command line: its keyword (upper case), the text of LABEL and SYMBOL
/// lines, and the words after them.
struct CommandLine {
    std::string keyword;
    std::string text;
    bool has_text = false;
    std::vector<std::string> words;
};

bool separator(char c) { return c == ' ' || c == ',' || c == '\t'; }

// TEXT_FIRST tells whether the item after the keyword is text or already a number. LABEL "a ""b"""
// 1 2 gives the keyword LABEL, the text a "b" and the words 1 and 2. Text without quotes ends at
// the first separator.
CommandLine parse_line(std::string_view line, bool text_first) {
    CommandLine c;
    std::size_t i = 0;
    while (i < line.size() && separator(line[i])) ++i;
    while (i < line.size() && !separator(line[i]) && line[i] != '"') c.keyword += line[i++];
    c.keyword = UPPER_CASE(c.keyword);
    while (i < line.size() && separator(line[i])) ++i;
    if (text_first && i < line.size()) {
        c.has_text = true;
        if (line[i] == '"') {
            for (++i; i < line.size(); ++i) {
                if (line[i] == '"') {
                    // A doubled quote stands for one quote of the text, the reverse of
                    // quoted_plot_text; a single one ends it. Without a closing quote the text
                    // takes the rest of the line and no words remain.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        c.text += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                c.text += line[i];
            }
        } else {
            while (i < line.size() && !separator(line[i])) c.text += line[i++];
        }
    }
    std::string word;
    // The loop goes one step past the end so that the last word is stored too. Separators in a row
    // make no empty word: "1,,2" gives two words, so a position cannot be skipped that way.
    for (; i <= line.size(); ++i) {
        if (i == line.size() || separator(line[i])) {
            if (!word.empty()) c.words.push_back(word);
            word.clear();
        } else {
            word += line[i];
        }
    }
    return c;
}

/// The numbers of a line: each word that reads as a number replaces the
/// value of its position on the line before.
struct Numbers {
    // Values outlive their line: after "10 20 30" a line with only "5" leaves 5 20 30, with a
    // count of 1.
    std::array<double, 8> value{};
    int given = 0;  // words on the line

    void read(const std::vector<std::string>& words) {
        given = static_cast<int>(words.size());
        for (std::size_t k = 0; k < words.size() && k < value.size(); ++k) {
            double v = 0.0;
            if (record_detail::parse_real(words[k], 0, 0, v)) value[k] = v;
        }
    }
    /// Every value a command may use is a number a device can draw: finite,
    /// within the single-precision range, and an integer where INTEGERS (a
    /// bit per position) says so, within the 32-bit integers.
    bool drawable(unsigned integers, RecordCheck& check) const {
        // All eight positions are checked, not only those given on the line, because a handler may
        // use values carried over from earlier lines.
        for (std::size_t k = 0; k < value.size(); ++k) {
            const std::string what = "value " + std::to_string(k + 1);
            if (!check.within(value[k], -FLT_MAX, FLT_MAX, what)) return false;
            std::int32_t n = 0;
            // Bit k belongs to position k: the mask 8u of COLSET has only bit 3 set, so just its
            // fourth value must be an integer.
            if ((integers >> k & 1u) != 0 && !check.integer(value[k], INT32_MIN, INT32_MAX, n, what)) return false;
        }
        return true;
    }
    float f(int k) const { return static_cast<float>(value[static_cast<std::size_t>(k)]); }
    /// Position K as an integer; drawable() has checked it.
    std::int32_t i(int k) const {
        std::int32_t n = 0;
        integer_in_range(value[static_cast<std::size_t>(k)], INT32_MIN, INT32_MAX, n);
        return n;
    }
};

/// What a replay keeps from line to line.
struct Replay {
    explicit Replay(std::string file) : check(std::move(file)) {}
    Numbers numbers;
    RecordCheck check;
    long long line_number = 0;
    // Only 1 to 99 scales the plot spaces; 0 and 100 leave them as recorded.
    std::int32_t percent = 0;
    int diagrams = 0;
    std::function<bool(std::string&)> next_line;
    // The axis group, collected until its AXIS line.
    std::string title, x_title, y_title;
    // An AXIS line does not reset this group or the titles, so a later AXIS reuses whatever was
    // not given again.
    float x_min = 0, x_max = 1, y_min = 0, y_max = 1, x_tic = 0, y_tic = 0;
    std::int32_t nx_tic = 5, ny_tic = 5;
    /// The next line, counted.
    bool next(std::string& line) {
        if (!next_line(line)) return false;
        // Polygon corners are fetched through here as well, which keeps the line number right for
        // the check.
        ++line_number;
        return true;
    }
};

void label(Replay& r, const CommandLine& c) {
    const MOD_GRAPHICS& g = mod_graphics();
    // The word count decides, not the stored value: position 2 may still hold a number from an
    // earlier command, so a line without a size takes the current one. The angle follows the same
    // rule.
    const float size = r.numbers.given >= 3 ? r.numbers.f(2) : g.CTRSIZ_FACTOR;
    const float angle = r.numbers.given >= 4 ? r.numbers.f(3) : g.TEXT_ANGLE;
    CTRSIZ(size);
    CTRORI(angle);
    PLOTCS(r.numbers.f(0), r.numbers.f(1), c.text);
}

void symbol(Replay& r, const CommandLine& c) {
    if (c.text.empty()) return;
    CTRSIZ(r.numbers.given >= 3 ? r.numbers.f(2) : mod_graphics().CTRSIZ_FACTOR);
    // Only the first character counts. The cast to unsigned char is needed because toupper is
    // undefined for negative values other than EOF.
    PLOT_SYMBOL(static_cast<char>(std::toupper(static_cast<unsigned char>(c.text[0]))), r.numbers.f(0),
                r.numbers.f(1));
}

/// All words of LINE (a corner line of a polygon has no keyword).
std::vector<std::string> words_of(std::string_view line) {
    // On the corner line "0.5 0.7" parse_line takes 0.5 for the keyword, so it is put back in
    // front to make both coordinates positions 0 and 1.
    CommandLine c = parse_line(line, false);
    if (!c.keyword.empty()) c.words.insert(c.words.begin(), c.keyword);
    return c.words;
}

void polygon(Replay& r, const CommandLine&) {
    const std::int32_t n = r.numbers.i(0);
    if (n < 1) return;
    std::vector<float> xs, ys;
    // Corners have their own numbers, so those carried between commands stay as the POLYGON line
    // left them. A corner without a y keeps the y of the corner before.
    Numbers corner;
    std::string line;
    for (std::int32_t k = 0; k < n && r.next(line); ++k) {
        corner.read(words_of(line));
        r.check.at(r.line_number);
        // Nothing is drawn once a corner is refused; run_lines then sees the failed check and ends
        // the replay.
        if (!corner.drawable(0, r.check)) return;
        xs.push_back(corner.f(0));
        ys.push_back(corner.f(1));
    }
    // The count comes from the corners read, which are fewer than n when the input ends early.
    const std::int32_t count = static_cast<std::int32_t>(xs.size());
    KV_POLYGON(xs.data(), ys.data(), count);
}

using Handler = void (*)(Replay&, const CommandLine&);
struct Command {
    std::string_view keyword;
    bool text_first;
    bool plot_command;  // also a command of the plot-command files
    Handler run;
    unsigned integers = 0;  // a bit per value position that is an integer
};

// A handler that calls i() needs the bit of that position set in its entry, since i() relies on
// the check made by drawable(). Entries without the plot_command mark are unknown to KV_PLTEXP.
const Command COMMANDS[] = {
    {"PSPACE", false, false,
     [](Replay& r, const CommandLine&) {
         // The scaling works on copies. Scaled values stored back would shrink again on a later
         // line that relies on carried numbers. At 50 percent, 0.2 and 1.2 become 0.1 and 0.6.
         float p[4] = {r.numbers.f(0), r.numbers.f(1), r.numbers.f(2), r.numbers.f(3)};
         if (r.percent >= 1 && r.percent <= 99)
             for (float& v : p) v = v * static_cast<float>(r.percent) / 100.0f;
         PSPACE(p[0], p[1], p[2], p[3]);
     }},
    {"MAP", false, false,
     [](Replay& r, const CommandLine&) { MAP(r.numbers.f(0), r.numbers.f(1), r.numbers.f(2), r.numbers.f(3)); }},
    {"CLIPON", false, true, [](Replay&, const CommandLine&) { CLIPON(0); }},
    {"CLIPOFF", false, true, [](Replay&, const CommandLine&) { CLIPON(1); }},
    {"HRDLIN", false, true, [](Replay& r, const CommandLine&) { HRDLIN(r.numbers.i(0)); }, 1u},
    {"POSITN", false, true, [](Replay& r, const CommandLine&) { POSITN(r.numbers.f(0), r.numbers.f(1)); }},
    {"JOIN", false, true, [](Replay& r, const CommandLine&) { JOIN(r.numbers.f(0), r.numbers.f(1)); }},
    {"LABEL", true, true, label},
    {"SYMBOL", true, true, symbol},
    {"POLYGON", false, false, polygon, 1u},
    {"COLSET", false, false,
     [](Replay& r, const CommandLine&) { COLSET(r.numbers.f(0), r.numbers.f(1), r.numbers.f(2), r.numbers.i(3)); },
     8u},
    {"FILCOL", false, false, [](Replay& r, const CommandLine&) { FILCOL(r.numbers.i(0)); }, 1u},
    {"TITLE", true, false, [](Replay& r, const CommandLine& c) { r.title = c.text; }},
    {"XANNOT", true, false, [](Replay& r, const CommandLine& c) { r.x_title = c.text; }},
    {"YANNOT", true, false, [](Replay& r, const CommandLine& c) { r.y_title = c.text; }},
    {"XMIN", false, false, [](Replay& r, const CommandLine&) { r.x_min = r.numbers.f(0); }},
    {"XMAX", false, false, [](Replay& r, const CommandLine&) { r.x_max = r.numbers.f(0); }},
    {"YMIN", false, false, [](Replay& r, const CommandLine&) { r.y_min = r.numbers.f(0); }},
    {"YMAX", false, false, [](Replay& r, const CommandLine&) { r.y_max = r.numbers.f(0); }},
    {"NXTIC", false, false, [](Replay& r, const CommandLine&) { r.nx_tic = r.numbers.i(0); }, 1u},
    {"XTIC", false, false, [](Replay& r, const CommandLine&) { r.x_tic = r.numbers.f(0); }},
    {"NYTIC", false, false, [](Replay& r, const CommandLine&) { r.ny_tic = r.numbers.i(0); }, 1u},
    {"YTIC", false, false, [](Replay& r, const CommandLine&) { r.y_tic = r.numbers.f(0); }},
    {"AXIS", false, false,
     [](Replay& r, const CommandLine&) {
         KV_AXIS(r.x_min, r.x_max, r.y_min, r.y_max, r.nx_tic, r.x_tic, r.ny_tic, r.y_tic, r.x_title, r.y_title,
                 r.title);
     }},
    {"LOGO", false, false,
     [](Replay& r, const CommandLine&) { KVLOGO(KV_TRUE, r.numbers.f(0), r.numbers.f(1), r.numbers.f(2)); }},
};

const Command* find_command(std::string_view keyword, bool plot_commands_only) {
    for (const Command& c : COMMANDS)
        if (c.keyword == keyword && (!plot_commands_only || c.plot_command)) return &c;
    return nullptr;
}

/// Runs the lines that R.next_line gives, to the end of its input; a
/// line whose numbers no device can draw ends the replay, refused.
void run_lines(Replay& r, std::size_t width, bool plot_commands_only) {
    std::string line;
    while (r.next(line)) {
        // The cut comes before parsing, so anything beyond the width is lost, even inside quoted
        // text.
        if (line.size() > width) line.resize(width);
        const std::string_view trimmed = trim_right(line);
        const std::size_t first = trimmed.find_first_not_of(' ');
        if (first == std::string_view::npos) continue;
        if (trimmed[first] == ';') {
            if (!plot_commands_only && trimmed.find("NEW DIAGRAM STARTS") != std::string_view::npos) {
                // The first mark only starts a page; each later one ends the page before it first.
                // Three marks give two FRAME and three PAPER calls, and the last page is left open
                // here.
                if (r.diagrams++ > 0) FRAME();
                PAPER();
            }
            continue;
        }
        // The first parse serves to find the keyword; only its table entry tells whether text
        // follows, and then the line is parsed again.
        const CommandLine head = parse_line(trimmed, false);
        const Command* c = find_command(head.keyword, plot_commands_only);
        // Skipped before the numbers are read, so an unknown command does not disturb the carried
        // values.
        if (c == nullptr) continue;
        const CommandLine cmd = c->text_first ? parse_line(trimmed, true) : head;
        r.numbers.read(cmd.words);
        r.check.at(r.line_number);
        if (!r.numbers.drawable(c->integers, r.check)) break;
        c->run(r, cmd);
        // A handler can fail the check itself, as polygon does on a bad corner.
        if (!r.check.ok()) break;
    }
    r.check.report();
}

}  // namespace

std::string quoted_plot_text(std::string_view text) {
    std::string s = "\"";
    // The text say "a" becomes "say ""a""", which parse_line reads back unchanged.
    for (const char c : text) {
        s += c;
        if (c == '"') s += '"';
    }
    return s + "\"";
}

void PLOT_SYMBOL(char LETTER, const float& X, const float& Y) {
    record_text("SYMBOL", std::string(1, LETTER), {X, Y, mod_graphics().CTRSIZ_FACTOR});
    // The SYMBOL line already stands for the whole drawing; anything PLOTCS recorded as well would
    // be drawn a second time in a replay.
    const LOGICAL was_on = pause_recording();
    PLOTCS(X, Y, std::string("|2") + LETTER + "|1");
    resume_recording(was_on);
}

bool metafile_recording() {
    const DEVICE_STATE& d = device_state();
    // Both conditions are needed: a pause clears only the switch and leaves the unit in place.
    return is_true(d.METAFILE_ON) && d.METAFILE_UNIT != 0;
}

void record_values(std::string_view keyword, const RecordItems& values) {
    if (!metafile_recording()) return;
    // A pen record left out loses the pen: no line is drawn from where it was.
    bool& lost = plot_output_state().metafile_pen_lost;
    const bool pen = keyword == "POSITN" || keyword == "JOIN";
    // If a JOIN is left out for an infinite coordinate, the next JOIN 3 4 is written as POSITN 3
    // 4, and the one after it is a JOIN again. The flag lives in the output state because it must
    // last between calls.
    if (!replayable(values)) {
        lost = lost || pen;
        return;
    }
    if (pen && lost) keyword = "POSITN";
    if (pen) lost = false;
    // An empty keyword writes the numbers alone, the form in which polygon reads its corner lines.
    std::string line = keyword.empty() ? std::string() : " " + std::string(keyword);
    if (!values.empty()) line += write_list(values);
    write_record_line(line);
}

void record_text(std::string_view keyword, std::string_view text, const RecordItems& values) {
    if (!metafile_recording() || !replayable(values)) return;
    std::string line = " " + std::string(keyword) + " " + quoted_plot_text(text);
    if (!values.empty()) line += write_list(values);
    write_record_line(line);
}

void record_line(std::string_view line) {
    if (metafile_recording()) write_record_line(std::string(line));
}

LOGICAL pause_recording() {
    // The caller must hand the returned state to resume_recording. In nested pairs the inner one
    // then restores "off", and only the outermost turns recording on again.
    const LOGICAL was_on = device_state().METAFILE_ON;
    device_state().METAFILE_ON = KV_FALSE;
    return was_on;
}

void resume_recording(LOGICAL was_on) { device_state().METAFILE_ON = was_on; }

void UTPLOT(std::int32_t UNIT, std::int32_t PLOT_SIZE_PERCENT) {
    Replay r(unit_connected_name(UNIT));
    r.percent = PLOT_SIZE_PERCENT;
    // The unit is only read here; closing it is left to the caller.
    r.next_line = [UNIT](std::string& line) { return unit_read_line(UNIT, line) == UNIT_OK; };
    run_lines(r, METAFILE_LINE_WIDTH, false);
}

void KV_PLTEXP() {
    const FText<260>& name = graph_module_state().OVERLAY_FILE;
    if (name.is_blank()) return;
    COMMAND_STATE& cs = command_state();
    int unit = 0;
    FILE_OPEN(unit, name.trimmed(), "SOR");
    if (cs.ERROR_CODE != 0) {
        // The code set by FILE_OPEN is replaced by one specific to this file, and the return skips
        // both replay and close.
        cs.ERROR_CODE = PLOT_COMMAND_FILE_NOT_OPENED;
        return;
    }
    Replay r(name.trimmed_str());
    r.next_line = [unit](std::string& line) { return unit_read_line(unit, line) == UNIT_OK; };
    run_lines(r, PLOT_COMMAND_LINE_WIDTH, true);
    // Reached after a refused line too, because run_lines reports and returns normally.
    FILE_CLOSE(unit);
}

}  // namespace kv
