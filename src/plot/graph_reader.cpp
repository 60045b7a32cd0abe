/*
 * Loads a graph file into the shared graph_data() state and prepares its setting entries, totals
 * and labels for plotting. KVGPH1 opens the file, lets read_head take in everything before the
 * points, then reads the points one by one and finally derives settings from them. The head has to
 * come first: its component classes and its phase and species flags decide which records a point
 * contains, and its marker value stands for "undefined" in what follows. Text and numbers are read
 * through one Reader, which reports the end of the file or a bad record as a Stop value. A failure
 * closes the unit, sets the point count to zero and leaves an error code in command_state().
 */
#include "plot/graph_reader.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/messages.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "plot/graph_assembly.h"
#include "plot/graph_data.h"
#include "plot/graph_naming.h"
#include "plot/graph_records.h"
#include "plot/graph_state.h"

namespace kv {

namespace {

// Stays null until set_graph_formula_mass is called. Until then graph_formula_mass answers -1,
// which read_head counts as a missing mass because it is not positive.
GraphFormulaMass g_formula_mass = nullptr;

using graph_records::trimmed;
// A text shorter than the prefix gives false, because substr clips the length instead of throwing.
bool starts(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

/// Why a read stopped.
enum class Stop { NONE, END, BAD };

// The marker here is a starting value; read_head replaces it with the one on the file's unit line,
// so single and dbl must not be used on file data before that.
struct Reader {
    int unit = 0;
    LineSource source;
    float marker = -1234567.0f;

    // A zero status from the source means a line was delivered, a negative one the end of the file
    // and a positive one a read error.
    Stop line(std::string& s) {
        const int st = source(s);
        return st == 0 ? Stop::NONE : st < 0 ? Stop::END : Stop::BAD;
    }
    Stop list(const ReadTargets& t) {
        const ReadResult r = read_list(source, t);
        return r.status == READ_OK ? Stop::NONE : r.status == READ_END ? Stop::END : Stop::BAD;
    }
    // Takes one line from the source whatever the layout, so a line that does not fit is consumed
    // and cannot be tried again with another layout.
    Stop fixed(std::string_view layout, const ReadTargets& t) {
        std::string s;
        const Stop st = line(s);
        if (st != Stop::NONE) return st;
        return read_record(layout, std::string_view(s), t).status == READ_OK ? Stop::NONE : Stop::BAD;
    }
    /// A real read from the file: non-finite values become the marker.
    float single(double x) const {
        // Both the double and the narrowed value are tested: 1e39 is finite as a double but
        // overflows a float, and becomes the marker.
        const float f = static_cast<float>(x);
        return std::isfinite(x) && std::isfinite(f) ? f : marker;
    }
    // Keeps double precision for finite values, and widens the float marker so that it still
    // compares equal to the one in GRAPH_DATA.
    double dbl(double x) const { return std::isfinite(x) ? x : static_cast<double>(marker); }
};

// ERROR_CODE is set before the message is built and once more after it is written, so the caller
// finds this code whatever SGUEMS and the write leave there.
void show_error(int code) {
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = code;
    SGUEMS();
    unit_write_line(cs.SCREEN_UNIT, write_list({cs.MESSAGE_LINE}));
    cs.ERROR_CODE = code;
}

/// Moves the entries FROM..GD_NSETTING to start at AT (AT <= FROM).
void move_entries_to(int from, int at) {
    GRAPH_DATA& d = graph_data();
    // The tail block is copied aside, the entries between are shifted up, and the block is put in
    // the gap. With 5 entries, from 5 and at 2, count is 1: entries 4, 3 and 2 go to 5, 4 and 3,
    // and the old entry 5 lands at 2.
    const int count = d.GD_NSETTING - from + 1;
    if (count <= 0 || at >= from) return;
    std::vector<std::pair<FText<20>, float>> moved;
    for (int e = from; e <= d.GD_NSETTING; ++e)
        moved.emplace_back(d.GD_SETTING_TITLE(static_cast<std::size_t>(e)), d.GD_SETTING_VALUE(static_cast<std::size_t>(e)));
    // Runs downwards so that an entry is copied before its own place is overwritten; running
    // upwards would repeat the first one.
    for (int e = from - 1; e >= at; --e) {
        d.GD_SETTING_TITLE(static_cast<std::size_t>(e + count)) = d.GD_SETTING_TITLE(static_cast<std::size_t>(e));
        d.GD_SETTING_VALUE(static_cast<std::size_t>(e + count)) = d.GD_SETTING_VALUE(static_cast<std::size_t>(e));
    }
    for (int k = 0; k < count; ++k) {
        d.GD_SETTING_TITLE(static_cast<std::size_t>(at + k)) = moved[static_cast<std::size_t>(k)].first;
        d.GD_SETTING_VALUE(static_cast<std::size_t>(at + k)) = moved[static_cast<std::size_t>(k)].second;
    }
}

// The margin is absolute, so a value within 0.01 of the marker counts as undefined. NaN also gives
// false.
bool defined(float v, float marker) { return std::fabs(v - marker) > 0.01f; }

/// Steps 2 to 7: the head. 0 or an error code.
int read_head(Reader& r) {
    // Results go straight into graph_data(), so an error return leaves it partly filled; the
    // caller has to discard it, which KVGPH1 does by setting GD_NPOINT to zero.
    GRAPH_DATA& d = graph_data();
    GRAPH_MODULE_STATE& g = graph_module_state();
    std::string s;
    if (r.line(s) != Stop::NONE) return GRAPH_HEAD_BAD;
    // Column one is dropped from head and comment lines; a line of one character or none gives an
    // empty text.
    d.GD_HEAD = s.size() > 1 ? s.substr(1) : std::string();
    const std::string head(trim_right(d.GD_HEAD.view()));
    bool accepted = head.find("!FILE") != std::string::npos;
    // Without "!FILE" the line must look like it holds a time or a date. In "12:34:56" the first
    // colon is at 2 and the next at 5, three further on; in "05-Jan-" the dashes are at 2 and 6,
    // four apart. The first colon and the first dash alone are tried.
    if (!accepted) {
        const std::size_t c = head.find(':'), m = head.find('-');
        if (c != std::string::npos) accepted = c + 3 < head.size() && head[c + 3] == ':';
        if (!accepted && m != std::string::npos) accepted = m + 4 < head.size() && head[m + 4] == '-';
    }
    if (!accepted) return GRAPH_HEAD_BAD;
    // Done after the head is accepted, so a file rejected above leaves the axis limits as they
    // were.
    g.AXIS_LIMITS.fill(0.0);
    d.GD_MPI_NAME.blank();
    d.GD_GPH_NAME.blank();
    // The date text runs from the first double blank to the file root mark. With no double blank
    // it is empty, with no mark it runs to the end, and the from < to test keeps the length from
    // wrapping below zero.
    const std::size_t p = head.find("  "), q = file_root_mark(head);
    const std::size_t from = p == std::string::npos ? head.size() : p + 2;
    const std::size_t to = q == std::string::npos ? head.size() : q;
    d.GD_DATE_TEXT = from < to ? head.substr(from, to - from) : std::string();

    // Comments.
    if (r.line(s) != Stop::NONE) return GRAPH_RECORD_BAD;
    d.GD_COMMENTS(1) = s.size() > 1 ? s.substr(1) : std::string();
    d.GD_NCOMMENT = 0;
    // In the counted form slot 1 first holds this announcing sentence and is then overwritten by
    // the first real comment. Otherwise the single line stays there while GD_NCOMMENT remains 0.
    if (d.GD_COMMENTS(1).str().substr(0, 32) == "A NUMBER OF COMMENT LINES FOLLOW") {
        std::int32_t n = 0;
        if (r.list({n}) != Stop::NONE || n < 0 || n > GRAPH_DATA::MAX_COMMENTS) return GRAPH_RECORD_BAD;
        for (int i = 1; i <= n; ++i) {
            if (r.line(s) != Stop::NONE) return GRAPH_RECORD_BAD;
            const std::string c = s.size() > 1 ? s.substr(1, 100) : std::string();
            d.GD_COMMENTS(static_cast<std::size_t>(i)) = c;
            const std::string full = d.GD_COMMENTS(static_cast<std::size_t>(i)).str();
            // The phrases are 14 and 16 characters long, so the offsets 15 and 17 also skip the
            // separator after them. The min keeps substr from throwing when the phrase ends the
            // line, and a later matching comment replaces an earlier name.
            const std::size_t m = full.find("reads MPI file"), k = full.find("creates GPH file");
            if (m != std::string::npos) d.GD_MPI_NAME = full.substr(std::min(full.size(), m + 15));
            if (k != std::string::npos) d.GD_GPH_NAME = full.substr(std::min(full.size(), k + 17));
        }
        d.GD_NCOMMENT = n;
    }
    // Taken after the counted block, so that it sees what that block has put in slot 1.
    d.GD_FIRST_LINE = d.GD_COMMENTS(1).view();

    // Components.
    std::int32_t nc = 0;
    if (r.list({nc}) != Stop::NONE || nc == 0 || nc > GRAPH_DATA::MAX_COMPONENTS) return GRAPH_RECORD_BAD;
    d.GD_NCOMP = std::max(nc, 0);
    d.GD_NO_MASS = 0;
    bool missing = false;
    for (int k = 1; k <= d.GD_NCOMP; ++k) {
        if (r.line(s) != Stop::NONE) return GRAPH_RECORD_BAD;
        // The name is the first 20 characters, while the class and mass are read from the first
        // blank onwards; a name with a blank inside would therefore put text where the class is
        // expected.
        std::string t = trimmed(s.substr(0, std::min<std::size_t>(s.size(), 120)));
        d.GD_COMP_NAME(static_cast<std::size_t>(k)) = t.substr(0, 20);
        const std::size_t blank = t.find(' ');
        const std::string rest = blank == std::string::npos ? std::string() : t.substr(blank);
        std::int32_t cls = 0;
        double mass = 0.0;
        // A line may hold a class without a usable mass. The second attempt reads the class alone,
        // and the line is rejected when that fails too.
        if (read_list(std::string_view(rest), {cls, mass}).status != READ_OK || !std::isfinite(mass)) {
            if (read_list(std::string_view(rest), {cls}).status != READ_OK) return GRAPH_RECORD_BAD;
            missing = true;
        }
        d.GD_COMP_CLASS(static_cast<std::size_t>(k)) = cls;
        d.GD_MOLAR_MASS(static_cast<std::size_t>(k)) = mass;
    }
    d.GD_BALANCE_COMP = 0;
    // The first component of class 2 becomes the balance component; zero means there is none.
    for (int k = 1; k <= d.GD_NCOMP && d.GD_BALANCE_COMP == 0; ++k)
        if (d.GD_COMP_CLASS(static_cast<std::size_t>(k)) == 2) d.GD_BALANCE_COMP = k;
    // One missing mass replaces the masses of all components, including those read from the file,
    // so that they come from a single source.
    if (missing)
        for (int k = 1; k <= d.GD_NCOMP; ++k)
            d.GD_MOLAR_MASS(static_cast<std::size_t>(k)) =
                graph_formula_mass(trim_right(d.GD_COMP_NAME(static_cast<std::size_t>(k)).view()));
    for (int k = 1; k <= d.GD_NCOMP; ++k) d.GD_NO_MASS += d.GD_MOLAR_MASS(static_cast<std::size_t>(k)) > 0.0 ? 0 : 1;

    // Phases and species; a phase line is read by its columns.
    std::int32_t np = 0;
    if (r.list({np}) != Stop::NONE || np <= 0 || np > GRAPH_DATA::MAX_PHASES) return GRAPH_RECORD_BAD;
    d.GD_NPHASE = np;
    d.GD_NSPECIES = 0;
    // GD_PHASE_FIRST is a running sum with one entry beyond the last phase. Phases of 3 and 2
    // species give 1, 4, 6, so phase 2 owns species 4 up to, but not including, 6.
    d.GD_PHASE_FIRST(1) = 1;
    for (int p = 1; p <= np; ++p) {
        FText<20> name;
        std::int32_t flag = 0, n = 0;
        if (r.fixed("(1X,A20,60X,2I10)", {name, flag, n}) != Stop::NONE) return GRAPH_RECORD_BAD;
        // Checked before anything is stored, because the loop below uses the running species count
        // as an index.
        if (n < 0 || d.GD_NSPECIES + n > GRAPH_DATA::MAX_SPECIES) return GRAPH_RECORD_BAD;
        const std::size_t pp = static_cast<std::size_t>(p);
        d.GD_PHASE_NAME(pp) = name;
        d.GD_PHASE_FLAG(pp) = flag;
        d.GD_PHASE_NSPECIES(pp) = n;
        d.GD_PHASE_FIRST(pp + 1) = d.GD_PHASE_FIRST(pp) + n;
        for (int j = 1; j <= n; ++j) {
            const std::size_t sp = static_cast<std::size_t>(++d.GD_NSPECIES);
            d.GD_SPECIES_PHASE(sp) = p;
            FText<20> sname;
            std::int32_t sflag = 0;
            float lo = 0.0f, hi = 0.0f;
            // A phase with flag 0 has names only. Its species keep flag 0, and that later means no
            // stoichiometry record and no values at the points.
            if (flag != 0) {
                if (r.fixed("(1X,A20,I10,2E13.6)", {sname, sflag, lo, hi}) != Stop::NONE) return GRAPH_RECORD_BAD;
            } else if (r.fixed("(1X,A20)", {sname}) != Stop::NONE) {
                return GRAPH_RECORD_BAD;
            }
            d.GD_SPECIES_NAME(sp) = sname;
            d.GD_SPECIES_FLAG(sp) = sflag;
            d.GD_T_LOW(sp) = lo;
            d.GD_T_HIGH(sp) = hi;
        }
    }
    // The order of this list is the order of the numbers in the file. KVGPH1 builds the same list
    // for the point records, so the two tests on the class must stay alike.
    std::vector<int> active;
    for (int k = 1; k <= d.GD_NCOMP; ++k)
        if (d.GD_COMP_CLASS(static_cast<std::size_t>(k)) != 0) active.push_back(k);
    for (int sp = 1; sp <= d.GD_NSPECIES; ++sp) {
        // Cleared for all components first, so inactive components and flag 0 species add nothing
        // when the totals are summed.
        for (int k = 1; k <= d.GD_NCOMP; ++k) d.GD_STOICH(static_cast<std::size_t>(k), static_cast<std::size_t>(sp)) = 0.0f;
        if (d.GD_SPECIES_FLAG(static_cast<std::size_t>(sp)) == 0 || active.empty()) continue;
        std::vector<double> v(active.size(), 0.0);
        ReadTargets t;
        // The targets refer to the elements of v, so v has its full size before this and must not
        // grow until the read is done.
        for (double& x : v) t.emplace_back(x);
        if (r.list(t) != Stop::NONE) return GRAPH_RECORD_BAD;
        for (std::size_t a = 0; a < active.size(); ++a)
            d.GD_STOICH(static_cast<std::size_t>(active[a]), static_cast<std::size_t>(sp)) =
                std::isfinite(v[a]) ? static_cast<float>(v[a]) : 0.0f;
    }

    // Unit line.
    FText<5> code;
    std::int32_t stage = 0, axis = KV_TRUE;
    double marker = 0.0;
    if (r.fixed("(1X,A5,4X,I2,L2,2X,D18.0)", {code, stage, ReadTarget::logical(axis), marker}) != Stop::NONE)
        return GRAPH_RECORD_BAD;
    // The limit lies below the largest float, about 3.4e38, so the narrowing on the next line
    // stays finite.
    if (!std::isfinite(marker) || std::fabs(marker) > 3e38) return GRAPH_RECORD_BAD;
    d.GD_MARKER = static_cast<float>(marker);
    r.marker = d.GD_MARKER;
    d.GD_PRESSURE_AXIS = axis;
    const std::string c = code.str();
    // A '*' as fourth character of the code announces one more line with unit codes.
    if (c[3] == '*') {
        std::int32_t e = 0, t = 0, pcode = 0, a = 0;
        if (r.fixed("(15X,4(1X,I3))", {e, t, pcode, a}) != Stop::NONE) return GRAPH_RECORD_BAD;
        UNIT_SETTINGS& u = unit_settings();
        u.ENERGY_UNIT = 1;
        // Codes out of range fall back to a default instead of failing the read: a temperature
        // code of 7 becomes 1, a pressure code other than 1 becomes 3, an amount code of 0 becomes
        // 1.
        u.TEMPERATURE_UNIT = t >= 1 && t <= 4 ? t : 1;
        u.PRESSURE_UNIT = pcode == 1 ? 1 : 3;
        u.AMOUNT_UNIT = a >= 1 && a <= 2 ? a : 1;
        graph_request().AMOUNT_BASIS() = u.AMOUNT_UNIT;
    }
    // Both totals start undefined and at most one is read below, since MAS and MOL exclude each
    // other. KVGPH1 relies on this to tell a mass total from a mole total.
    d.GD_TOTAL_MOLES = d.GD_TOTAL_MASS = d.GD_MARKER;
    d.GD_MASS_BASIS = 0;
    if (starts(c, "MAS") || starts(c, "MOL")) {
        double total = 0.0;
        if (r.list({total}) != Stop::NONE) return GRAPH_RECORD_BAD;
        if (starts(c, "MAS")) {
            d.GD_MASS_BASIS = 1;
            d.GD_TOTAL_MASS = r.single(total);
        } else {
            d.GD_TOTAL_MOLES = r.single(total);
        }
    }
    d.GD_LOG_FLOOR = 1e-36f;
    // Stage 3 differs from stage 1 by its smaller limit alone, and is stored as stage 1.
    if (stage == 1) d.GD_TINY = 1e-5f;
    else if (stage == 3) d.GD_TINY = 1e-7f, stage = 1;
    else d.GD_TINY = 1e-36f;
    d.GD_STAGES = stage;

    // Settings and the stepped quantity; the fields a file does not set are reset.
    d.GD_NSETTING = 0;
    d.GD_NPOINT = 0;
    d.GD_ABSCISSA_TITLE.blank();
    d.GD_VOLUME_KIND = is_true(d.GD_PRESSURE_AXIS) ? 1 : 0;
    d.GD_T_SETTING = d.GD_P_SETTING = d.GD_MARKER;
    const int nactive = static_cast<int>(active.size());
    std::int32_t error = 0, kind = 1;
    // XGRPH works on the same unit as the reader, so the calls must keep the order of the file:
    // temperature, pressure, components, species.
    XGRPH(r.unit, kind, 1, d.GD_T_SETTING, nactive, error);
    if (error != 0) return GRAPH_RECORD_BAD;
    kind = 2;
    XGRPH(r.unit, kind, 1, d.GD_P_SETTING, nactive, error);
    if (error != 0) return GRAPH_RECORD_BAD;
    kind = 3;
    for (int k = 1; k <= d.GD_NCOMP; ++k) {
        const std::size_t kk = static_cast<std::size_t>(k);
        d.GD_COMP_SETTING(kk) = d.GD_MARKER;
        const int cls = d.GD_COMP_CLASS(kk);
        // Components of class zero or below have no record here, but their setting has already
        // been reset to the marker, so nothing is left over from an earlier file.
        if (cls <= 0) continue;
        // XGRPH may hand back a changed kind. The value -3 is carried on to the components that
        // follow; any other is set back to 3.
        if (kind != -3) kind = 3;
        // The balance class is passed as a negative component number.
        XGRPH(r.unit, kind, cls == 2 ? -k : k, d.GD_COMP_SETTING(kk), nactive, error);
        if (error != 0) return GRAPH_RECORD_BAD;
    }
    for (int sp = 1; sp <= d.GD_NSPECIES; ++sp) {
        // Species with a flag above 1 have a record that must be consumed to keep the reading in
        // step; the value itself goes to a scratch variable.
        if (d.GD_SPECIES_FLAG(static_cast<std::size_t>(sp)) <= 1) continue;
        float scratch = 0.0f;
        kind = 4;
        XGRPH(r.unit, kind, sp, scratch, nactive, error);
        if (error != 0) return GRAPH_RECORD_BAD;
    }
    for (int k = 1; k <= d.GD_NCOMP; ++k) {
        const int cls = d.GD_COMP_CLASS(static_cast<std::size_t>(k));
        const std::string name = trimmed(d.GD_COMP_NAME(static_cast<std::size_t>(k)).view());
        // These entries carry their meaning in the title, so the value is the marker and the later
        // value conversions pass over them.
        if (cls == 3 && !add_graph_setting(name + " = PARA", d.GD_MARKER)) return GRAPH_RECORD_BAD;
        if (cls == -1 && !add_graph_setting(name + " = FREE", d.GD_MARKER)) return GRAPH_RECORD_BAD;
    }
    return 0;
}

}  // namespace

void set_graph_formula_mass(GraphFormulaMass mass) { g_formula_mass = mass; }

double graph_formula_mass(std::string_view name) { return g_formula_mass != nullptr ? g_formula_mass(name) : -1.0; }

// Success ends with ERROR_CODE 0 and at least two points. A file that breaks off later keeps its
// whole points, while a bad head or fewer than two points discards the graph.
void KVGPH1(std::string_view FILE_NAME, const STACK_PHASE_LIST* STACK_PHASES) {
    GRAPH_DATA& d = graph_data();
    GRAPH_MODULE_STATE& g = graph_module_state();
    COMMAND_STATE& cs = command_state();
    g.ORDINATE_TITLE.blank();
    // Units from 8 up that already hold this file are closed first, so it is not connected twice.
    const std::string path(trim_right(FILE_TEST(FILE_NAME).view()));
    for (int u = 8; u <= MAX_UNIT; ++u)
        if (unit_is_connected(u) && unit_connected_name(u) == path) FILE_CLOSE(u);
    Reader r;
    FILE_OPEN(r.unit, FILE_NAME, "SO");
    // Nothing is connected yet, so this path returns without the FILE_CLOSE that fail performs.
    if (cs.ERROR_CODE != 0) {
        d.GD_NPOINT = 0;
        show_error(GRAPH_FILE_NOT_OPENED);
        NOTE_INPUT_FILE_FAILURE();
        return;
    }
    r.source = lines_of_unit(r.unit);
    // For errors once the unit is open. It returns void, which lets the callers leave with "return
    // fail(...)".
    auto fail = [&](int code) {
        FILE_CLOSE(r.unit);
        d.GD_NPOINT = 0;
        show_error(code);
    };
    const int head = read_head(r);
    if (head != 0) return fail(head);
    const float marker = d.GD_MARKER;

    // Starts true when the abscissa title does not begin with T; the point loop clears it as soon
    // as two successive temperatures differ by more than 0.01.
    d.GD_TLIMIT_TEST = d.GD_ABSCISSA_TITLE.str().front() != 'T' ? KV_TRUE : KV_FALSE;
    // The last matching entry wins; zero means there is none.
    int f = 0;
    for (int e = 1; e <= d.GD_NSETTING; ++e)
        if (d.GD_SETTING_TITLE(static_cast<std::size_t>(e)).str().substr(0, 17) == "FINAL COMPOSITION") f = e;
    // With no stepped quantity the points are numbered. Their number is unknown here, so the array
    // limit bounds the loop until an end record or failed read stops it.
    if (d.GD_NPOINT == 0) {
        d.GD_ABSCISSA_TITLE = "Calculation number";
        d.GD_NPOINT = GRAPH_DATA::MAX_POINTS;
        if (!add_graph_setting("INITIAL SETTINGS:", marker)) return fail(GRAPH_RECORD_BAD);
        // The heading was appended last and is moved to the front. That shifts the other entries
        // up by one, so f has to follow.
        move_entries_to(d.GD_NSETTING, 1);
        if (f > 0) ++f;
    }
    // Number of entries before the point loop adds its own; used below both to cut those off and
    // as the place to insert others.
    const int h = d.GD_NSETTING;
    const bool by_number = trim_right(d.GD_ABSCISSA_TITLE.view()) == "Calculation number";

    // The points.
    d.GD_NUSER = 0;
    d.GD_RESIZE = marker;
    d.GD_POINT_STATUS[0] = 0;
    // complete advances only at the end of the loop body, so leaving the loop anywhere earlier
    // drops the half-read point.
    int complete = 0, failures = 0, warnings = 0, previous_status = 0;
    bool entries_open = true, stepped_named = false;
    std::vector<int> active;
    for (int k = 1; k <= d.GD_NCOMP; ++k)
        if (d.GD_COMP_CLASS(static_cast<std::size_t>(k)) != 0) active.push_back(k);
    for (int i = 1; i <= d.GD_NPOINT; ++i) {
        const std::size_t ii = static_cast<std::size_t>(i);
        d.GD_SYS_VALUE(ii, 5) = d.GD_SYS_VALUE(ii, 6) = marker;
        auto header = [&](float& pv, double& second, std::int32_t& status, FText<5>& code) {
            double first = 0.0;
            const Stop st = r.fixed("(1X,E15.0,1X,E15.0,I4,1X,A5)", {first, second, status, code});
            pv = r.single(first);
            return st == Stop::NONE;
        };
        float pv = 0.0f;
        double second = 0.0;
        std::int32_t status = 0;
        FText<5> code;
        if (!header(pv, second, status, code)) break;
        std::string c = code.str();
        // In this record the status field carries the application number. It is then handled as a
        // user record, whose count and names come next.
        if (starts(c, "AP")) {
            c = "USER ";
            if (!add_graph_setting("APPLICATION NO.", static_cast<float>(status))) break;
        }
        // A user record precedes the point it is met at, so the real point header is read again
        // after the names.
        if (starts(c, "US")) {
            std::int32_t nu = 0;
            if (r.list({nu}) != Stop::NONE) break;
            // The count must stay below the limit, not reach it, which leaves a column for
            // ABS_ERROR at the end.
            if (nu < 0 || nu >= GRAPH_DATA::MAX_USER) return fail(GRAPH_RECORD_BAD);
            d.GD_NUSER = nu;
            bool ok = true;
            for (int u = 1; u <= nu && ok; ++u) ok = r.fixed("(1X,A20)", {d.GD_USER_NAME(static_cast<std::size_t>(u))}) == Stop::NONE;
            if (!ok || !header(pv, second, status, code)) break;
            c = code.str();
        }
        d.GD_POINT_PV(ii) = pv;
        d.GD_POINT_STATUS[ii] = status;
        int level = 0;
        bool with_block = true;
        // The end record may be followed by the user names again, and these replace the earlier
        // ones. The inner break leaves the name loop, the outer one the point loop, without
        // counting this point.
        if (starts(c, "EN")) {
            for (int u = 1; u <= d.GD_NUSER; ++u)
                if (r.fixed("(1X,A20)", {d.GD_USER_NAME(static_cast<std::size_t>(u))}) != Stop::NONE) break;
            break;
        }
        const bool is_new = starts(c, "NEW");
        if (is_new || starts(c, "NE")) {
            const char dg = is_new ? c[3] : ' ';
            // The digit after NEW tells how many system values follow: "NEW4" has 5, "NEW5" and
            // "NEW6" have 6, "NEW3" has 4 and the other NEW forms 3. Plain "NE" has one.
            const int nvalues = !is_new ? 1 : (dg == '5' || dg == '6') ? 6 : dg == '4' ? 5 : dg == '3' ? 4 : 3;
            double sys[6] = {};
            ReadTargets t;
            for (int k = 0; k < nvalues; ++k) t.emplace_back(sys[k]);
            if (r.list(t) != Stop::NONE) break;
            // Values 2 to 4 are rounded to float precision, the others stay double. Values 5 and 6
            // need no filling when absent, as they were set to the marker at the top of the loop.
            for (int k = 1; k <= 6; ++k) {
                double v = k <= nvalues ? r.dbl(sys[k - 1]) : static_cast<double>(marker);
                if (k >= 2 && k <= 4) v = r.single(v);
                if (k <= nvalues || k <= 4) d.GD_SYS_VALUE(ii, static_cast<std::size_t>(k)) = v;
            }
            // Used when the point gives no error of its own: a limit of 1e-5 gives 5e-4, whereas
            // 1e-36 is taken unscaled.
            const float tiny_error = d.GD_TINY < 1e-10f ? d.GD_TINY : 50.0f * d.GD_TINY;
            d.GD_ABS_ERROR(ii) = tiny_error;
            // Digits 2 to 6 bring a line of four numbers, of which the second and third are kept.
            // GD_RESIZE is one value for the graph, so the last such point decides it.
            if (is_new && dg >= '2' && dg <= '6') {
                double acc[4] = {};
                if (r.list({acc[0], acc[1], acc[2], acc[3]}) != Stop::NONE) break;
                d.GD_RESIZE = r.single(acc[1]);
                d.GD_ABS_ERROR(ii) = r.single(acc[2]);
                level = dg == '2' ? 2 : dg == '6' ? 6 : 3;
            } else {
                level = is_new && dg == '1' ? 1 : 0;
            }
            bool ok = true;
            for (int k : active) {
                const std::size_t kk = static_cast<std::size_t>(k);
                std::int32_t st = 0;
                double v1 = 0.0, v2 = 0.0;
                if (r.list({st, v1, v2}) != Stop::NONE) {
                    ok = false;
                    break;
                }
                d.GD_COMP_STATUS(kk) = st;
                d.GD_COMP_VALUE(kk, ii, 1) = r.single(v1);
                d.GD_COMP_VALUE(kk, ii, 2) = r.single(v2);
                // A negative status is followed by a line with a reference name, which must be
                // read here or the next component would get it.
                if (st < 0 && r.fixed("(1X,A20)", {d.GD_COMP_REF(kk)}) != Stop::NONE) {
                    ok = false;
                    break;
                }
            }
            double spv = 0.0, st = 0.0;
            std::int32_t sst = 0;
            // When a component failed, the test on ok comes first and no further record is read.
            // The values from this record replace those of the point header.
            if (!ok || r.list({spv, st, sst}) != Stop::NONE) break;
            d.GD_POINT_PV(ii) = r.single(spv);
            d.GD_POINT_T(ii) = r.dbl(st);
            d.GD_POINT_STATUS[ii] = sst;
        } else {
            for (int k = 1; k <= 4; ++k) d.GD_SYS_VALUE(ii, static_cast<std::size_t>(k)) = marker;
            for (int k : active) {
                d.GD_COMP_STATUS(static_cast<std::size_t>(k)) = 0;
                d.GD_COMP_VALUE(static_cast<std::size_t>(k), ii, 1) = marker;
                d.GD_COMP_VALUE(static_cast<std::size_t>(k), ii, 2) = marker;
            }
            with_block = true;
        }
        // Point temperature.
        if (is_new) {
            // GD_T_SETTING keeps the first temperature while the temperatures agree, and follows
            // the current point once they differ.
            if (i == 1) {
                d.GD_T_SETTING = static_cast<float>(d.GD_POINT_T(1));
            } else {
                if (is_true(d.GD_TLIMIT_TEST) && std::fabs(d.GD_POINT_T(ii) - d.GD_POINT_T(ii - 1)) > 0.01)
                    d.GD_TLIMIT_TEST = KV_FALSE;
                if (!is_true(d.GD_TLIMIT_TEST)) d.GD_T_SETTING = static_cast<float>(d.GD_POINT_T(ii));
            }
        } else {
            // Without a NEW record the temperature is the first setting if its title starts with
            // "T/", otherwise the abscissa.
            d.GD_POINT_T(ii) = h >= 1 && starts(d.GD_SETTING_TITLE(1).view(), "T/") ? d.GD_SETTING_VALUE(1) : d.GD_ABSCISSA(ii);
        }
        // Failure and warning entries.
        const int pst = d.GD_POINT_STATUS[ii];
        if (pst != 0) {
            (pst == 6 ? warnings : failures) += 1;
            const float at = by_number ? static_cast<float>(i) : static_cast<float>(d.GD_ABSCISSA(ii));
            // The stepped quantity is named once, ahead of the first failure or warning. After
            // FINAL COMPOSITION its name is taken from the entry that follows, with a prefix
            // chosen from the abscissa title.
            if (!stepped_named && entries_open) {
                stepped_named = true;
                std::string what;
                if (f == 0) {
                    what = d.GD_ABSCISSA_TITLE.str().substr(0, 20);
                } else {
                    const std::string a = d.GD_ABSCISSA_TITLE.str();
                    const std::string prefix = a.find("stepping in moles") != std::string::npos ? "x of "
                                               : a.find("stepping in mass") != std::string::npos ? "w of " : "fraction ";
                    what = prefix + (f + 1 <= d.GD_NSETTING ? d.GD_SETTING_TITLE(static_cast<std::size_t>(f + 1)).str() : "");
                }
                // Blanking the brackets turns "x(CU)" into "x CU ", which the relabelling and the
                // counts below no longer take for an amount.
                const std::size_t o = what.find('('), cl = what.find(')');
                if (o != std::string::npos) what[o] = ' ';
                if (cl != std::string::npos) what[cl] = ' ';
                entries_open = add_graph_setting("STEPPED VARIABLE IS:", marker) && add_graph_setting(what, marker);
            }
            if (entries_open) {
                // A change of status opens a new pair of entries, and a run of equal ones extends
                // it. Failures at steps 3, 4 and 5 give "at step value" 3 and "to step value" 4,
                // the latter then raised to 5. The limits 997 and 998 leave room for two entries
                // or one, so this block ends at 999 at most.
                if (pst != previous_status) {
                    if (d.GD_NSETTING > 997) entries_open = false;
                    else
                        entries_open = add_graph_setting(pst == 6 ? "WARNING IN STAGE" : "FAILURE IN STAGE",
                                                   static_cast<float>(d.GD_STAGES)) &&
                                       add_graph_setting("at step value", at);
                } else if (starts(d.GD_SETTING_TITLE(static_cast<std::size_t>(d.GD_NSETTING)).view(), "to")) {
                    d.GD_SETTING_VALUE(static_cast<std::size_t>(d.GD_NSETTING)) = at;
                } else if (d.GD_NSETTING > 998) {
                    entries_open = false;
                } else {
                    entries_open = add_graph_setting("to step value", at);
                }
            }
        }
        // Zero is remembered too, so a good point ends the run and a later failure starts a new
        // pair.
        previous_status = pst;
        // Phase blocks.
        bool ok = true;
        for (int p = 1; p <= d.GD_NPHASE && ok && with_block; ++p) {
            const std::size_t pp = static_cast<std::size_t>(p);
            if (d.GD_PHASE_FLAG(pp) == 0) continue;
            // The level from the record code fixes the length of the phase record: 1 value at
            // level 0, 2 at levels 1 and 2, and 4 above. Missing ones become the marker.
            const int nread = level == 0 ? 1 : level <= 2 ? 2 : 4;
            double v[4] = {};
            ReadTargets t;
            for (int k = 0; k < nread; ++k) t.emplace_back(v[k]);
            if (r.list(t) != Stop::NONE) {
                ok = false;
                break;
            }
            for (int k = 1; k <= 6; ++k) d.GD_PHASE_VALUE(pp, ii, static_cast<std::size_t>(k)) = k <= nread ? r.single(v[k - 1]) : marker;
            if (level == 6 && d.GD_PHASE_VALUE(pp, ii, 1) == 1.0f) {
                // The count of transport values and the values share one line.
                std::string s;
                std::int32_t m = 0;
                // The line is read twice from the same string: first for the count m, then for the
                // count and m values. The bound of 16 is tested before m sizes the vector, and
                // values are stored only when m is 2.
                if (r.line(s) != Stop::NONE || read_list(std::string_view(s), {m}).status != READ_OK || m < 0 ||
                    m > 16) {
                    ok = false;
                    break;
                }
                std::vector<double> extra(static_cast<std::size_t>(m), 0.0);
                ReadTargets et{m};
                for (double& x : extra) et.emplace_back(x);
                if (read_list(std::string_view(s), et).status != READ_OK) {
                    ok = false;
                    break;
                }
                if (m == 2) {
                    d.GD_PHASE_VALUE(pp, ii, 5) = r.single(extra[0]);
                    d.GD_PHASE_VALUE(pp, ii, 6) = r.single(extra[1]);
                }
            }
            for (int sp = d.GD_PHASE_FIRST(pp); sp < d.GD_PHASE_FIRST(pp + 1) && ok; ++sp) {
                if (d.GD_SPECIES_FLAG(static_cast<std::size_t>(sp)) == 0) continue;
                double a = 0.0, b = 0.0;
                // A failed read still fills this point's slots, but the point is not counted
                // afterwards.
                if (r.list({a, b}) != Stop::NONE) ok = false;
                d.GD_SPECIES_VALUE(static_cast<std::size_t>(sp), ii, 1) = r.single(a);
                d.GD_SPECIES_VALUE(static_cast<std::size_t>(sp), ii, 2) = r.single(b);
            }
        }
        if (!ok) break;
        for (int u = 1; u <= d.GD_NUSER && ok; ++u) {
            double x = 0.0;
            if (r.list({x}) != Stop::NONE) ok = false;
            // Magnitudes above 1e36 count as undefined here, a tighter limit than the float
            // overflow that single tests for.
            d.GD_USER_VALUE(ii, static_cast<std::size_t>(u)) = std::fabs(x) > 1e36 || !std::isfinite(x) ? marker : static_cast<float>(x);
        }
        if (!ok) break;
        complete = i;
    }
    d.GD_NPOINT = complete;
    if (complete < 2) return fail(GRAPH_RECORD_BAD);
    if (by_number)
        for (int i = 1; i <= complete; ++i) d.GD_ABSCISSA(static_cast<std::size_t>(i)) = i;

    // Settings after the data.
    if (d.GD_NSETTING - h > 20) d.GD_NSETTING = h;
    if (failures > 0) add_graph_setting("NO. OF FAILURES", static_cast<float>(failures));
    if (warnings > 0) add_graph_setting("NO. OF WARNINGS", static_cast<float>(warnings));
    for (int u = 1; u <= d.GD_NUSER; ++u) {
        const std::size_t uu = static_cast<std::size_t>(u);
        if (trim_right(d.GD_USER_NAME(uu).view()) == "UNDEFINED") continue;
        const float first = d.GD_USER_VALUE(1, uu);
        if (!defined(first, marker)) continue;
        bool constant = true;
        // The tolerance is relative, so a column that starts with 0 counts as constant only if it
        // is exactly 0 throughout.
        for (int i = 2; i <= complete && constant; ++i)
            constant = std::fabs(d.GD_USER_VALUE(static_cast<std::size_t>(i), uu) - first) <= 1e-6f * std::fabs(first);
        // A constant column becomes a setting in front of the failure entries. As the place is h +
        // 1 each time, the last column found stands first.
        if (constant && add_graph_setting(d.GD_USER_NAME(uu).view(), first)) move_entries_to(d.GD_NSETTING, h + 1);
    }

    // Totals.
    const bool balance = d.GD_BALANCE_COMP != 0;
    if (!balance) d.GD_TOTAL_MOLES = d.GD_TOTAL_MASS = marker;
    // With no total to go by, one is derived from the species amounts, which is valid only if it
    // is the same at both ends of the step.
    if (!defined(d.GD_TOTAL_MOLES, marker) && !defined(d.GD_TOTAL_MASS, marker)) {
        auto sums = [&](int i, double& moles, double& mass) {
            moles = mass = 0.0;
            for (int sp = 1; sp <= d.GD_NSPECIES; ++sp) {
                if (d.GD_SPECIES_FLAG(static_cast<std::size_t>(sp)) == 0) continue;
                const float n = d.GD_SPECIES_VALUE(static_cast<std::size_t>(sp), static_cast<std::size_t>(i), 1);
                if (!defined(n, marker)) continue;
                for (int k = 1; k <= d.GD_NCOMP; ++k) {
                    const double a = d.GD_STOICH(static_cast<std::size_t>(k), static_cast<std::size_t>(sp)) * n;
                    moles += a;
                    mass += a * d.GD_MOLAR_MASS(static_cast<std::size_t>(k));
                }
            }
        };
        double m1 = 0, w1 = 0, m2 = 0, w2 = 0;
        sums(1, m1, w1);
        sums(complete, m2, w2);
        // Relative difference against the mean: 1.0 and 1.000001 differ by about 1e-6 and agree. A
        // zero sum is refused before the division. Moles are tried first, and mass is set only
        // when the moles disagree.
        auto agree = [](double a, double b) { return a + b != 0.0 && 2.0 * std::fabs(a - b) / std::fabs(a + b) < 1e-5; };
        if (agree(m1, m2)) d.GD_TOTAL_MOLES = static_cast<float>(m1);
        else if (agree(w1, w2)) d.GD_TOTAL_MASS = static_cast<float>(w1);
    }
    // Makes a title fit the known total. With a mass total of 2, "x(CU)" becomes "w(CU)" and then
    // "mass(CU)/kg"; with a mole total of 2 it becomes "n(CU)/mol". A total of 1 keeps the
    // fraction form, and balance titles get no unit.
    auto relabel = [&](std::string t) {
        const bool to_balance = t.find("to ba") != std::string::npos;
        if (!defined(d.GD_TOTAL_MOLES, marker) && defined(d.GD_TOTAL_MASS, marker)) {
            if (starts(t, "x(")) t[0] = 'w';
            if (std::fabs(d.GD_TOTAL_MASS - 1.0f) > 1e-5f && starts(t, "w("))
                t = "mass" + std::string(trim_right(t.substr(1))) + (to_balance ? "" : "/kg");
        } else if (defined(d.GD_TOTAL_MOLES, marker) && std::fabs(d.GD_TOTAL_MOLES - 1.0f) > 1e-5f && starts(t, "x(")) {
            t = "n" + std::string(trim_right(t.substr(1))) + (to_balance ? "" : "/mol");
        }
        return t;
    };
    // Titles are changed before the values, because the loop below picks the conversion from the
    // new prefix.
    for (int e = 1; e <= d.GD_NSETTING; ++e)
        d.GD_SETTING_TITLE(static_cast<std::size_t>(e)) = relabel(d.GD_SETTING_TITLE(static_cast<std::size_t>(e)).str());
    d.GD_ABSCISSA_TITLE = relabel(d.GD_ABSCISSA_TITLE.str());
    const bool mass_basis = defined(d.GD_TOTAL_MASS, marker) && !defined(d.GD_TOTAL_MOLES, marker);
    int mass_type = 0, mole_type = 0, n_or_mass = 0, x_or_w = 0;
    bool to_balance = false;
    for (int e = 1; e <= d.GD_NSETTING; ++e) {
        const std::string t = d.GD_SETTING_TITLE(static_cast<std::size_t>(e)).str();
        to_balance = to_balance || t.find("to ba") != std::string::npos;
        float& v = d.GD_SETTING_VALUE(static_cast<std::size_t>(e));
        // Entries without a value are left out of the counts, but their titles have already been
        // searched for a balance entry.
        if (!defined(v, marker)) continue;
        const std::size_t close = t.rfind(')');
        for (int k = 1; k <= d.GD_NCOMP && close != std::string::npos; ++k) {
            const std::string name = trimmed(d.GD_COMP_NAME(static_cast<std::size_t>(k)).view());
            const double mm = d.GD_MOLAR_MASS(static_cast<std::size_t>(k));
            // The prefixes use 2 and 5 of the title's 20 characters, so names are compared over at
            // most 18 and 15.
            if (starts(t, "w(") && t.substr(2, close - 2) == name.substr(0, 18) && defined(d.GD_TOTAL_MASS, marker) &&
                std::fabs(d.GD_TOTAL_MASS) > 1e-36f) {
                // Turns an amount into a mass fraction in place: 0.5 with a molar mass of 40 and a
                // total of 80 gives 0.25.
                v = static_cast<float>(v * mm / d.GD_TOTAL_MASS);
                break;
            }
            if (starts(t, "mass(") && t.substr(5, close - 5) == name.substr(0, 15)) {
                v = static_cast<float>(v * mm);
                break;
            }
        }
        if (starts(t, "w(") || starts(t, "mass(")) ++mass_type;
        if (starts(t, "n(") || starts(t, "x(")) ++mole_type;
        if (starts(t, "n(") || starts(t, "mass(")) ++n_or_mass;
        if (starts(t, "x(") || starts(t, "w(")) ++x_or_w;
    }
    d.GD_MASS_DOMINANT = mass_type > mole_type ? KV_TRUE : KV_FALSE;
    // Entries for the balance component are added when amounts and fractions are not equally many
    // and no title contains "to ba" yet.
    if (balance && n_or_mass != x_or_w && !to_balance) {
        const int before = d.GD_NSETTING;
        const std::string b = trimmed(d.GD_COMP_NAME(static_cast<std::size_t>(d.GD_BALANCE_COMP)).view());
        std::string head_word = mass_basis ? (std::fabs(d.GD_TOTAL_MASS - 1.0f) <= 1e-6f ? "w(" : "mass(")
                                           : (std::fabs(d.GD_TOTAL_MOLES - 1.0f) <= 1e-6f ? "x(" : "n(");
        add_graph_setting(head_word + b + ") to balance", marker);
        if (mass_basis) add_graph_setting("mass(total)/kg", d.GD_TOTAL_MASS);
        else add_graph_setting("n(total)/mol", d.GD_TOTAL_MOLES);
        // Both new entries are moved as one block, so the balance line stays ahead of its total.
        move_entries_to(before + 1, h + 1);
    }
    d.GD_BALANCE_USED = balance ? 1 : 0;

    // Heading and pairs.
    const std::string head_line(d.GD_HEAD.str());
    const std::size_t q = file_root_mark(head_line);
    d.GD_HEADING = q == std::string::npos ? head_line : head_line.substr(0, q);
    match_gap_pairs();

    // Close, and check the heat capacities of a temperature step.
    FILE_CLOSE(r.unit);
    selection_request().MODE = 0;
    g.ABSCISSA_SHIFT = g.ORDINATE_SHIFT = g.ABSCISSA_FACTOR = g.ORDINATE_FACTOR = 0.0;
    check_negative_heat_capacity(FILE_NAME, STACK_PHASES);

    g.NEW_RESULTS = KV_FALSE;
    // Appended after the search for constant columns, so the error column does not turn into a
    // setting even when it is the same at all points.
    if (d.GD_NUSER < GRAPH_DATA::MAX_USER) {
        ++d.GD_NUSER;
        d.GD_USER_NAME(static_cast<std::size_t>(d.GD_NUSER)) = "ABS_ERROR";
        for (int i = 1; i <= complete; ++i)
            d.GD_USER_VALUE(static_cast<std::size_t>(i), static_cast<std::size_t>(d.GD_NUSER)) = d.GD_ABS_ERROR(static_cast<std::size_t>(i));
    }
    std::string stage_title = d.GD_STAGES == 2 ? "Stage 2" : "Stage 1";
    float stage_value = marker;
    if (defined(d.GD_RESIZE, marker)) {
        stage_title += ", Resize";
        stage_value = d.GD_RESIZE;
    }
    add_graph_setting(stage_title, stage_value);
    // Cleared last, so that a code left by the calls above does not make a finished read look
    // failed.
    cs.ERROR_CODE = 0;
}

}  // namespace kv
