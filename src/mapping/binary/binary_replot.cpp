#include "mapping/binary/binary_replot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/fixed_text.h"
#include "frame/list_directed.h"
#include "frame/record_check.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "frame/user_variables.h"
#include "interface/system_state.h"
#include "plot/binary_frame.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/graph_commands.h"
#include "plot/graph_data.h"
#include "plot/graph_module_paths.h"
#include "plot/graph_naming.h"
#include "plot/graph_quantities.h"
#include "plot/graph_reader.h"
#include "plot/graph_state.h"
#include "plot/page_content.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {
namespace {

/// Positions of the fixed file-name table and the extension table.
constexpr int DEFAULT_NAME = 7, COUNTER_FILE = 13;
constexpr int NBR_EXTENSION = 17, INV_EXTENSION = 18;
/// The phase name of a separator record.
constexpr std::string_view SEPARATOR = "XXXXXXXXXX";
/// Bits of the range mode: ordinate limits given, abscissa limits given.
constexpr std::int32_t ORDINATE_BIT = 1, ABSCISSA_BIT = 2;
/// A limit not above this counts as not given.
constexpr float NO_LIMIT = 1.0e-6f;
/// A tie line within this (K) of an end of the file's range lies on it.
constexpr double AT_LIMIT = 1.0e-3;
/// Temperatures and label positions lie within this many spans of the
/// file's range around it; farther is damage (and nothing a device can draw).
constexpr double SPANS_AROUND = 1000.0;
/// The line that opens the label block, and the start of the one that ends it.
constexpr std::string_view LABELS_OPEN = "**PHASE LABELS**";
constexpr std::string_view LABELS_CLOSE = "****";
/// The second line of an invariant file.
constexpr std::string_view INVARIANTS_HEADING = "Transformation Temperatures(K), Phases and Compositions";

bool blank(std::string_view line) { return trim_right(line).empty(); }

std::string trimmed(std::string_view s) { return std::string(trim_right(s)); }

/// The lines of the text file NAME; false when it does not open. UNENDED,
/// when given, tells whether the file ends inside its last line (no line
/// end after it: every line the mapper writes has one).
bool read_lines(const std::string& name, std::vector<std::string>& lines, bool* unended = nullptr) {
    int unit = 0;
    FILE_OPEN(unit, name, "SOR");
    if (command_state().ERROR_CODE != 0) {
        command_state().ERROR_CODE = 0;
        return false;
    }
    std::string line;
    bool last_unended = false;
    while (unit_read_line(unit, line) == UNIT_OK) {
        lines.push_back(line);
        last_unended = unit_line_unended(unit);
    }
    if (unended != nullptr) *unended = last_unended;
    FILE_CLOSE(unit);
    return true;
}

/// The second number of "count.rep": the last binary diagram written; 0 when it cannot be read.
std::int64_t diagram_counter() {
    std::vector<std::string> lines;
    std::int64_t first = 0, second = 0;
    const std::string name = file_name_tables().FILE_NAME(COUNTER_FILE).trimmed_str();
    if (!read_lines(name, lines)) return 0;
    const ReadResult r = read_list(lines, {first, second});
    return r.items_read >= 2 && second >= 0 && second <= 999999 ? second : 0;
}

std::string extension(int position) { return file_name_tables().FILE_EXTENSION(position).trimmed_str(); }

/// What the head of a boundary file holds.
struct FileHead {
    std::string log_line, data_line;
    float pressure = static_cast<float>(UNDEFINED_MARK);
    std::string name1, name2;
    double m1 = -1.0, m2 = -1.0;
    std::int32_t basis = 2;
    float t_low = 0.0f, t_high = 0.0f;
    /// The first line after the head.
    std::size_t next = 0;
};

/// Reads the head of the boundary file LINES; false (refused in CHECK)
/// when it is incomplete or holds values no diagram can have.
bool read_head(const std::vector<std::string>& lines, FileHead& h, RecordCheck& check) {
    // The writer's three head lines, each known by its start.
    constexpr std::string_view HEAD_STARTS[] = {"Log file", "Data file", "Pressure"};
    for (std::size_t k = 0; k < std::size(HEAD_STARTS); ++k) {
        check.at(static_cast<long long>(std::min(k + 1, lines.size())));
        if (!check.present(k < lines.size(), "its head lines")) return false;
        if (!lines[k].starts_with(HEAD_STARTS[k]))
            return check.refuse("the head line \"" + std::string(HEAD_STARTS[k]) + " ...\" is missing");
    }
    h.log_line = trimmed(lines[0]);
    h.data_line = trimmed(lines[1]);
    std::size_t i = 2;
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.starts_with("Pressure")) {
            float p = 0.0f;
            check.at(static_cast<long long>(i) + 1);
            if (line.size() <= 9 || !graph_number(trimmed(line.substr(9)), p) || !std::isfinite(p))
                return check.refuse("the pressure is no number");
            h.pressure = p;
        } else if (!line.starts_with("Start")) {
            break;
        }
    }
    check.at(static_cast<long long>(lines.size()));
    if (!check.present(i < lines.size(), "its component lines")) return false;
    // Two component lines of a name and a molar mass, or one line of both names.
    std::string n1, n2;
    double m1 = 0.0, m2 = 0.0;
    if (read_list(lines[i], {n1, m1}).items_read == 2 && i + 1 < lines.size() &&
        read_list(lines[i + 1], {n2, m2}).items_read == 2) {
        h.m1 = m1;
        h.m2 = m2;
        i += 2;
    } else if (read_list(lines[i], {n1, n2}).items_read == 2) {
        i += 1;
    } else {
        check.at(static_cast<long long>(i) + 1);
        return check.refuse("no component names stand here");
    }
    // A number where a name belongs: a line of another kind moved up.
    for (const std::string& n : {n1, n2}) {
        double v = 0.0;
        if (read_list(std::string_view(n), {v}).status == READ_OK)
            return check.refuse("the component name " + n + " is a number");
    }
    check.at(static_cast<long long>(i));
    if (!check.within(h.m1, -1e30, 1e30, "a molar mass") || !check.within(h.m2, -1e30, 1e30, "a molar mass"))
        return false;
    h.name1 = n1;
    h.name2 = n2;
    if (h.m1 < 0.0) h.m1 = graph_formula_mass(n1);
    if (h.m2 < 0.0) h.m2 = graph_formula_mass(n2);
    check.at(static_cast<long long>(lines.size()));
    if (!check.present(i + 1 < lines.size(), "its basis and temperature range")) return false;
    double basis = 0.0, t_low = 0.0, t_high = 0.0;
    check.at(static_cast<long long>(i) + 1);
    if (read_list(lines[i], {basis}).items_read != 1) return check.refuse("the composition basis does not read");
    if (!check.integer(basis, 0, 3, h.basis, "the composition basis")) return false;
    check.at(static_cast<long long>(i) + 2);
    if (read_list(lines[i + 1], {t_low, t_high}).items_read != 2) return check.refuse("the temperature range does not read");
    if (!check.within(t_low, -1e30, 1e30, "the lower temperature") ||
        !check.within(t_high, t_low, 1e30, "the upper temperature"))
        return false;
    h.t_low = static_cast<float>(t_low);
    h.t_high = static_cast<float>(t_high);
    if (h.m1 < 0.0 || h.m2 < 0.0) h.basis = 2;
    h.next = i + 2;
    return true;
}

/// Compositions into the basis plotted and temperatures into the user's unit.
struct Units {
    bool file_mass = false, wanted_mass = false;
    double m1 = -1.0, m2 = -1.0;
    float x(double y) const { return static_cast<float>(BMFWFC(y, file_mass, wanted_mass, m1, m2)); }
    static float t(double kelvin) { return USRT(static_cast<float>(kelvin)); }
};

/// One boundary record in plotted units, with its temperature as stored (K).
struct TieLine {
    double kelvin = 0.0;
    float t = 0.0f, a = 0.0f, b = 0.0f;
    std::string phase_a, phase_b;
    bool separator() const { return phase_a == SEPARATOR; }
    bool same_pair(const TieLine& o) const { return phase_a == o.phase_a && phase_b == o.phase_b; }
};

/// The range the temperatures of a file of head H may take.
struct Plausible {
    double t_low = 0.0, t_high = 0.0;
    explicit Plausible(const FileHead& h) {
        const double span = std::max(1.0, static_cast<double>(h.t_high) - h.t_low);
        t_low = h.t_low - SPANS_AROUND * span;
        t_high = h.t_high + SPANS_AROUND * span;
    }
    bool temperature(double t, RecordCheck& c, std::string_view what) const {
        return c.within(t, t_low, t_high, what);
    }
};

/// A boundary record, whole as the mapper writes it (the temperature, two
/// fractions and phases, the two potentials); false (refused in C) when it
/// does not read so or holds a temperature or fraction beyond the diagram.
bool read_tie_line(const std::string& line, const Units& u, const Plausible& p, RecordCheck& c, TieLine& r) {
    double t = 0.0, a = 0.0, b = 0.0, mu1 = 0.0, mu2 = 0.0;
    std::string pa, pb;
    if (read_list(line, {t, a, pa, b, pb, mu1, mu2}).items_read != 7)
        return c.refuse("a boundary record does not read (a temperature, two fractions and phases, two potentials)");
    if (!p.temperature(t, c, "a boundary temperature") || !c.fraction(a, "a boundary fraction") ||
        !c.fraction(b, "a boundary fraction") || !c.finite(mu1, "a boundary potential") ||
        !c.finite(mu2, "a boundary potential"))
        return false;
    r.kelvin = t;
    r.t = Units::t(t);
    r.a = u.x(1.0 - a);
    r.b = u.x(1.0 - b);
    r.phase_a = pa;
    r.phase_b = pb;
    return true;
}

void line(float x1, float y1, float x2, float y2) {
    POSITN(x1, y1);
    JOIN(x2, y2);
}

/// The boundaries of the tie lines read one after the other: a tie line of
/// the phase pair of the one before continues both boundary lines from it;
/// the first and the last tie line of a boundary are drawn themselves. A
/// boundary ends at a separator, at another phase pair, and where it
/// reaches an end of the temperature range of the file (the next one there
/// is a new boundary, though it may be of the same pair).
class Boundaries {
public:
    Boundaries(double t_low, double t_high) : t_low_(t_low), t_high_(t_high) {}

    void add(const TieLine& r) {
        if (r.separator()) return end();
        const bool at_limit = std::fabs(r.kelvin - t_low_) <= AT_LIMIT || std::fabs(r.kelvin - t_high_) <= AT_LIMIT;
        if (open_ && r.same_pair(last_)) {
            join(last_, r);
            ++count_;
        } else {
            end();
            tie(r);
            open_ = true;
            count_ = 1;
        }
        const bool arrived = count_ >= 2 && at_limit && !last_at_limit_;
        last_ = r;
        last_at_limit_ = at_limit;
        if (arrived) end();
    }
    /// The boundary drawn so far ends with its last tie line.
    void end() {
        if (open_) tie(last_);
        open_ = false;
        last_at_limit_ = false;
    }

private:
    static void tie(const TieLine& r) { line(r.a, r.t, r.b, r.t); }
    /// P's ends to N's: a to a and b to b when both lie the same way round, else crosswise.
    static void join(const TieLine& p, const TieLine& n) {
        if ((n.a < n.b && p.b > p.a) || (n.a > n.b && p.b < p.a)) {
            line(p.a, p.t, n.a, n.t);
            line(p.b, p.t, n.b, n.t);
        } else {
            line(p.a, p.t, n.b, n.t);
            line(p.b, p.t, n.a, n.t);
        }
    }

    double t_low_, t_high_;
    TieLine last_;
    bool open_ = false, last_at_limit_ = false;
    int count_ = 0;
};

/// The diagram's ranges in plotted units.
struct Ranges {
    float x_left = 0.0f, x_right = 1.0f, t_low = 0.0f, t_high = 0.0f;
    bool x_inside(float x) const { return x >= x_left && x <= x_right; }
    bool t_inside(float t) const { return t >= t_low && t <= t_high; }
};

/// One label of the label block: one phase (drawn at its angle) or two.
struct Label {
    bool one = true;
    double x = 0.0, y = 0.0, angle = 0.0;
    std::string text1, text2;
};

/// The label records from LINES[FROM] (the line after the block's opening
/// line): a code line, then its data line, up to the closing line. Blank
/// lines are passed over. False (refused in C) at a record that does not
/// read or places a label beyond the diagram, a code line without its
/// data line, or a block that the file ends before its closing line.
bool read_labels(const std::vector<std::string>& lines, std::size_t from, const Plausible& p, RecordCheck& c,
                 std::vector<Label>& labels) {
    const auto next_used = [&](std::size_t i) {
        while (i < lines.size() && blank(lines[i])) ++i;
        return i;
    };
    for (std::size_t i = next_used(from); i < lines.size();) {
        c.at(static_cast<long long>(i) + 1);
        const std::string& code_line = lines[i];
        if (code_line.starts_with(LABELS_CLOSE)) return true;
        const std::string_view code = trim_right(code_line);
        if (code != "1" && code != "2") return c.refuse("no label code (1 or 2) stands here");
        const std::size_t data = next_used(i + 1);
        if (!c.present(data < lines.size(), "the data of a label")) return false;
        c.at(static_cast<long long>(data) + 1);
        Label l;
        l.one = code == "1";
        const ReadResult r = l.one ? read_list(lines[data], {l.x, l.y, l.angle, l.text1})
                                   : read_list(lines[data], {l.x, l.y, l.angle, l.text1, l.text2});
        if (r.items_read != (l.one ? 4 : 5)) return c.refuse("a label record does not read");
        // A label outside the diagram is passed over when drawn; one far beyond it is damage.
        if (!c.within(l.x, -SPANS_AROUND, 1.0 + SPANS_AROUND, "a label position") ||
            !p.temperature(l.y, c, "a label temperature") ||
            !c.within(l.angle, -360.0, 360.0, "a label angle"))
            return false;
        labels.push_back(l);
        i = next_used(data + 1);
    }
    c.at(static_cast<long long>(lines.size()));
    return c.present(false, "the closing line of its labels");
}

void draw_labels(const std::vector<Label>& labels, const Units& u, const Ranges& r) {
    CLIPON(1);
    EMTBUF();
    CTRSIZ(0.4f);
    const float dt = std::fabs(r.t_low - r.t_high);
    for (const Label& l : labels) {
        const float px = u.x(l.x), py = Units::t(l.y);
        if (!r.x_inside(px) || !r.t_inside(py)) continue;
        if (l.one) {
            CTRORI(static_cast<float>(l.angle));
            PLOTCS(px, py, "|I" + l.text1);
            CTRORI(0.0f);
        } else {
            PLOTCS(px, py + 0.012f * dt, "|I" + l.text1 + " +");
            PLOTCS(px, py - 0.013f * dt, "|I" + l.text2);
        }
    }
}

/// The temperature (K) in the first 9 characters of LINE.
bool invariant_temperature(const std::string& line, double& t) {
    return read_list(std::string_view(line).substr(0, std::min<std::size_t>(line.size(), 9)), {t}).items_read == 1;
}

/// The words of an invariant line after its temperature, as the mapper
/// writes them: two phases (a transformation), two phases and the
/// composition of a congruent point, or three phases, their three
/// compositions and "*" (an invariant). False (refused in C) for any other
/// line: a word where a composition belongs, too few or too many of either.
bool invariant_line_reads(const std::string& line, RecordCheck& c) {
    std::vector<std::string> words;
    std::string_view rest = line.size() > 9 ? std::string_view(line).substr(9) : std::string_view();
    for (std::size_t at = rest.find_first_not_of(' '); at != std::string_view::npos; at = rest.find_first_not_of(' ', at)) {
        const std::size_t end = std::min(rest.find(' ', at), rest.size());
        words.emplace_back(rest.substr(at, end - at));
        at = end;
    }
    const bool starred = !words.empty() && words.back() == "*";
    if (starred) words.pop_back();
    std::size_t phases = 0;
    double x = 0.0;
    while (phases < words.size() && read_list(words[phases], {x}).items_read != 1) ++phases;
    const std::size_t numbers = words.size() - phases;
    for (std::size_t k = phases; k < words.size(); ++k) {
        if (read_list(words[k], {x}).items_read != 1) return c.refuse("a word stands where a composition belongs");
        if (!c.fraction(x, "an invariant composition")) return false;
    }
    const bool invariant = phases == 3 && numbers == 3;
    const bool two_phase = phases == 2 && (numbers == 0 || numbers == 1) && !starred;
    if (!invariant && !two_phase)
        return c.refuse("neither two phases (and a composition) nor three phases and their compositions stand here");
    return true;
}

/// The invariant file: its second line the heading, and each line from its
/// third that is not blank holds a temperature of the diagram, and an
/// invariant line (three phases and their compositions) fractions; false
/// (refused in C) at the first that does not.
bool invariants_drawable(const std::vector<std::string>& lines, const Plausible& p, RecordCheck& c) {
    // The system's name, then the writer's heading.
    c.at(static_cast<long long>(std::min<std::size_t>(2, lines.size())));
    if (!c.present(lines.size() >= 2, "its heading")) return false;
    if (!lines[1].starts_with(INVARIANTS_HEADING)) return c.refuse("the heading of the invariants is missing");
    for (std::size_t i = 2; i < lines.size(); ++i) {
        if (blank(lines[i])) continue;
        c.at(static_cast<long long>(i) + 1);
        double t = 0.0;
        if (!invariant_temperature(lines[i], t)) return c.refuse("no temperature stands in columns 1 to 9");
        if (!p.temperature(t, c, "an invariant temperature")) return false;
        if (!invariant_line_reads(lines[i], c)) return false;
    }
    return true;
}

/// The temperature of each invariant line (three phases and their
/// compositions) beside it, a hundredth of the range above or below.
void annotate_invariants(const std::vector<std::string>& lines, const Units& u, const Ranges& r) {
    CTRSIZ(0.25f);
    double previous = -1000.0;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        double t = 0.0;
        std::string p1, p2, p3;
        double c[3] = {0.0, 0.0, 0.0};
        if (line.size() <= 9 || !invariant_temperature(line, t) ||
            read_list(std::string_view(line).substr(9), {p1, p2, p3, c[0], c[1], c[2]}).items_read != 6)
            continue;
        const bool between = (c[2] > c[0] && c[2] < c[1]) || (c[2] < c[0] && c[2] > c[1]);
        const float s = (t > previous) == between ? -1.0f : 1.0f;
        previous = t;
        const float tu = Units::t(t);
        if (!r.t_inside(tu)) continue;
        std::string label = "|I" + fixed_number_text(tu, 1);
        if (label.size() > 10) label.resize(10);
        const float x = (u.x(*std::min_element(c, c + 3)) + u.x(*std::max_element(c, c + 3))) / 2.0f;
        // Beside its line, the least away from there that no boundary crosses it.
        plot_text_clear(x, tu + s * (r.t_high - r.t_low) / 100.0f, label);
    }
}

/// The invariant temperatures within the range, listed at the right of the diagram.
void list_invariants(const std::vector<std::string>& lines, const Ranges& r) {
    MAP(0.0f, 1.0f, 0.0f, 1.0f);
    CTRSIZ(0.4f);
    CLIPON(1);
    int k = 5;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        double t = 0.0;
        if (!invariant_temperature(lines[i], t)) continue;
        const float tu = Units::t(t);
        if (!r.t_inside(tu)) continue;
        PLOTCS(1.26f, static_cast<float>(40 - k) / 40.0f, "|J" + fixed_number_text(tu, 2));
        ++k;
    }
}

/// The file's component names in the system, and the frame's record, for
/// the time of the drawing.
class FileComponents {
public:
    FileComponents(const std::string& name1, const std::string& name2)
        : count_(system_definition().NUMBER_OF_COMPONENTS), frame_(binary_frame()) {
        SYSTEM_DEFINITION& sd = system_definition();
        kept_[0] = sd.COMPONENT_NAME(1);
        kept_[1] = sd.COMPONENT_NAME(2);
        sd.NUMBER_OF_COMPONENTS = std::max(count_, 2);
        sd.COMPONENT_NAME(1) = name1;
        sd.COMPONENT_NAME(2) = name2;
    }
    ~FileComponents() {
        SYSTEM_DEFINITION& sd = system_definition();
        sd.COMPONENT_NAME(1) = kept_[0];
        sd.COMPONENT_NAME(2) = kept_[1];
        sd.NUMBER_OF_COMPONENTS = count_;
        binary_frame() = frame_;
    }
    FileComponents(const FileComponents&) = delete;
    FileComponents& operator=(const FileComponents&) = delete;

private:
    decltype(SYSTEM_DEFINITION::NUMBER_OF_COMPONENTS) count_;
    FText<40> kept_[2];
    BINARY_FRAME frame_;
};

}  // namespace

double BMFWFC(double Y, bool FILE_MASS, bool WANTED_MASS, double M1, double M2) {
    if (FILE_MASS == WANTED_MASS || !(M1 > 0.0 && M2 > 0.0)) return Y;
    if (WANTED_MASS) {
        const double d = Y * M2 + (1.0 - Y) * M1;
        return d > 0.0 ? Y * M2 / d : Y;
    }
    const double d = Y / M2 + (1.0 - Y) / M1;
    return d > 0.0 ? (Y / M2) / d : Y;
}

std::string binary_diagram_file_name() {
    const FText<260>& title = graph_module_state().GRAPH_TITLE;
    const std::string nbr = extension(NBR_EXTENSION);
    if (title.at(1) != ' ') {
        const std::string name = title.trimmed_str();
        return graph_file_root(name) != name ? name : name + nbr;
    }
    const std::string counter = std::to_string(diagram_counter());
    const std::string data_file = current_data_file_name().trimmed_str();
    if (!data_file.empty() && OSFINQ(data_file)) {
        const std::string name = graph_file_root(data_file) + counter + nbr;
        if (OSFINQ(name)) return name;
    }
    return file_name_tables().FILE_NAME(DEFAULT_NAME).trimmed_str() + counter + nbr;
}

void NBRPLT(const std::int32_t& LAYOUT) {
    const std::string name = binary_diagram_file_name();
    std::vector<std::string> lines;
    bool unended = false;
    if (!OSFINQ(name) || !read_lines(name, lines, &unended)) {
        NOTE_INPUT_FILE_FAILURE();
        return;
    }
    FileHead h;
    RecordCheck check(name);
    if (!read_head(lines, h, check)) {
        graph_screen_message("THE HEAD OF THE BINARY DIAGRAM FILE " + name + " CANNOT BE READ");
        return check.report();
    }
    const GRAPH_MODULE_STATE& g = graph_module_state();
    const std::int32_t range_mode = graph_request().FIELDS(REQ_RANGE_MODE);

    Ranges r;
    if ((range_mode & ABSCISSA_BIT) != 0) {
        r.x_left = static_cast<float>(std::min(g.AXIS_LIMITS(3), g.AXIS_LIMITS(4)));
        r.x_right = static_cast<float>(std::max(g.AXIS_LIMITS(3), g.AXIS_LIMITS(4)));
        if (r.x_left <= NO_LIMIT) r.x_left = 0.0f;
        if (r.x_right <= NO_LIMIT) r.x_right = 1.0f;
    }
    r.t_low = Units::t(h.t_low);
    r.t_high = Units::t(h.t_high);
    if ((range_mode & ORDINATE_BIT) != 0 && g.AXIS_LIMITS(1) >= NO_LIMIT && g.AXIS_LIMITS(2) >= NO_LIMIT) {
        r.t_low = static_cast<float>(std::min(g.AXIS_LIMITS(1), g.AXIS_LIMITS(2)));
        r.t_high = static_cast<float>(std::max(g.AXIS_LIMITS(1), g.AXIS_LIMITS(2)));
    }

    Units u;
    u.file_mass = h.basis == 1 || h.basis == 3;
    const std::int32_t wanted = graph_request().FIELDS(REQ_AMOUNT_BASIS);
    u.wanted_mass = wanted == 1 || wanted == 2 ? wanted == 2 : u.file_mass;
    u.m1 = h.m1;
    u.m2 = h.m2;
    const bool convertible = h.m1 > 0.0 && h.m2 > 0.0;

    // Every record the drawing uses is read and checked before anything is drawn.
    const Plausible plausible(h);
    std::vector<TieLine> ties;
    std::vector<Label> labels;
    std::size_t i = h.next;
    for (; i < lines.size() && check.ok(); ++i) {
        if (blank(lines[i])) continue;  // a line the drawing does not use
        check.at(static_cast<long long>(i) + 1);
        if (lines[i].starts_with(LABELS_OPEN)) {
            read_labels(lines, i + 1, plausible, check, labels);
            break;
        }
        // A file that ends inside its last record was cut there: what followed is lost.
        if (unended && i + 1 == lines.size()) {
            check.refuse("the file ends inside this boundary record");
            break;
        }
        TieLine t;
        if (read_tie_line(lines[i], u, plausible, check, t)) ties.push_back(t);
    }
    std::vector<std::string> invariants;
    const std::string inv_name = graph_file_root(name) + extension(INV_EXTENSION);
    const bool have_invariants = check.ok() && read_lines(inv_name, invariants);
    RecordCheck inv_check(inv_name);
    if (!check.ok() || (have_invariants && !invariants_drawable(invariants, plausible, inv_check))) {
        check.report();
        inv_check.report();
        return;
    }

    const FileComponents components(h.name1, h.name2);
    BINARY_FRAME& f = binary_frame();
    f.MASS_FRACTIONS = to_logical(convertible ? u.wanted_mass : u.file_mass);
    f.REPLOT_PRESSURE = h.pressure;
    f.REPLOT_DATA_SOURCE = h.data_line;
    f.REPLOT_RESULTS_FILE = OSFNAM(name);
    f.REPLOT_LOG_LINE = h.log_line;
    const std::string data_file(g.SAVED_GPH_NAME.view().substr(0, 20));
    const std::int32_t replotted = 0, data_switch = 1;
    PLOTNB(r.x_left, r.x_right, r.t_low, r.t_high, data_file, LAYOUT, replotted, data_switch, "");
    EMTBUF();
    // The frame leaves its map in K; the diagram is drawn in the user's unit.
    MAP(r.x_left, r.x_right, r.t_low, r.t_high);

    Boundaries boundaries(h.t_low, h.t_high);
    for (const TieLine& t : ties) boundaries.add(t);
    boundaries.end();
    draw_labels(labels, u, r);

    EMTBUF();
    if (have_invariants) {
        const double annotation = GETNUM("Annotation");
        if (std::isfinite(annotation) && std::fabs(annotation) < 1e9 && std::lround(annotation) == 2) annotate_invariants(invariants, u, r);
        list_invariants(invariants, r);
    }
    FRAME();
}

}  // namespace kv
