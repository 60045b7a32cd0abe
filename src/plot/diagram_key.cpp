/*
 * Draws the key panel beside a diagram and turns species names into plot text. KEYLAB reads the
 * shared key record and, unless the entry count is 1, runs Layout in passes: with constraints
 * present, pass 1 only counts rows, then pass 2 draws everything or, when the rows do not fit, the
 * entries give way to a pointer to the key file. The row counter that Layout returns tells
 * constraints() where to go on below. The file and time lines come last, at fixed heights.
 */
#include "plot/diagram_key.h"

#include <algorithm>
#include <string>

#include "frame/file_units.h"
#include "frame/number_text.h"
#include "frame/units_dates.h"
#include "plot/device_state.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {

namespace {

/// Width of the key in user units (its height is 100).
constexpr float W = 7.142857f;
/// A key whose rows reach this far down does not fit.
constexpr float FULL = 87.5f;

std::string trimmed(std::string_view s) { return std::string(trim_right(s)); }

void text_at(float x, float y, const std::string& text) {
    const std::string t = trimmed(text);
    PLOTCS(x, y, t, static_cast<std::int32_t>(t.size()));
}

void line_across(float y) {
    POSITN(0.0f, y);
    JOIN(W, y);
}

/// Lays out the entries and extra lines of one pass; draws in passes 2 and 3.
class Layout {
public:
    Layout(DIAGRAM_KEY& key, int kind, int pass) : k_(key), kind_(kind), pass_(pass) {
        // Pass 3 leaves the entries out of the count, so its letters can be larger: 200 entries,
        // 10 constraints and 5 extra lines give V = 215 and h = 0.4 in pass 1, but V = 15 and h =
        // 1.1 in pass 3.
        const int v = pass == 3 ? key.CONSTRAINT_COUNT + key.EXTRA_COUNT
                                : key.CONSTRAINT_COUNT + key.ENTRY_COUNT + key.EXTRA_COUNT;
        v_ = v;
        size_ = key_size(v);
    }
    const KeySize& size() const { return size_; }
    float row_y(float g) const { return 96.5f - g * size_.d; }

    /// Steps 5 to 7 of a pass: the row counter after the entries and extra
    /// lines (-1.755 for a key of one entry, which has neither).
    float entries_and_extras() {
        const float h = size_.h;
        CTRSIZ(0.4592f * h);
        x_ = W / 2.0f;
        // The negative row lifts the constraint heading to the top of the panel: with d = 2.53 it
        // lands at 92.5 + 4.44 = 96.94.
        if (k_.ENTRY_COUNT == 1) return -1.755f;
        CTRSIZ(0.348f * h);
        g_ = 0.0f;
        if (pass_ == 3) {
            CTRSIZ(0.4092f * h);
            text_at(W / 2.5f, 97.5f, "|9KEY|D");
            text_at(W / 50.0f, row_y(1.0f), "* See graphics key file *");
            g_ = 1.0f;
        } else {
            entries();
        }
        extras();
        return g_;
    }

private:
    // Pass 1 takes the same steps as pass 2 and only omits the text, so the rows it counts are
    // those pass 2 will use.
    bool drawing() const { return pass_ >= 2; }

    void entries() {
        for (int i = 1; i <= k_.ENTRY_COUNT && i <= DIAGRAM_KEY::MAX_ENTRIES; ++i) {
            const std::string number = std::to_string(k_.ENTRY_NUMBER(i)).substr(0, 4);
            const std::string stored = trimmed(k_.ENTRY_NAME(i).view());
            const std::string name = (kind_ == 2 || kind_ == 3) ? SPRSUB(k_.ENTRY_NAME(i).view()).trimmed_str() : stored;
            const std::string separator = (k_.ENTRY_FLAG(i) == 0 && k_.KIND_WORD > 0) ? "-" : " ";
            std::string text = (number + separator + name).substr(0, 80);
            if (v_ > 110) text = text.substr(0, static_cast<std::size_t>(size_.w));
            // Measured on the stored name, since the markup added by SPRSUB takes no room: SO4/2-
            // has 6 characters but 11 as plot text, and with number 12 it counts as 9.
            const int length = static_cast<int>(number.size() + 1 + stored.size());
            if (text.rfind("0- *=Removed from plot", 0) == 0) text = "* Removed from plot";
            // An entry too long for half the panel gets a row of its own; x_ is then set to the
            // right half so that the next entry starts a new row.
            if (length > size_.w) {
                x_ = W / 50.0f;
                g_ += 1.0f;
                if (drawing()) text_at(x_, row_y(g_), text);
                x_ = W / 2.0f;
                continue;
            }
            next_cell();
            if (drawing()) text_at(x_, row_y(g_), text);
        }
    }

    void extras() {
        x_ = W / 2.0f;
        const int w = size_.w;
        for (int i = 1; i <= k_.EXTRA_COUNT && i <= DIAGRAM_KEY::MAX_EXTRA_LINES; ++i) {
            const std::string line = trimmed(k_.EXTRA_LINE(i).view());
            const int L = static_cast<int>(line.size());
            // A short line joins the row only if the left half was filled last; the first line and
            // one after a long line start a new row.
            if (L <= w && x_ < W / 4.0f) {
                x_ = W / 2.0f;
            } else {
                x_ = W / 50.0f;
                g_ += 1.0f;
            }
            if (L <= 2 * w) {
                if (drawing()) text_at(x_, row_y(g_), line);
            } else {
                // Split at the rightmost "-" or "," of positions w to 2w.
                int c = 0;
                // Positions count from 1 and the mark stays on the first row. With w = 10, a line
                // of 24 characters with commas at 9 and 18 splits into 18 and 6.
                for (int p = 2 * w; p >= w && c == 0; --p)
                    if (line[static_cast<std::size_t>(p - 1)] == '-' || line[static_cast<std::size_t>(p - 1)] == ',') c = p;
                if (drawing()) text_at(x_, row_y(g_), line.substr(0, static_cast<std::size_t>(c)));
                g_ += 1.0f;
                if (drawing()) text_at(W / 7.0f, row_y(g_), line.substr(static_cast<std::size_t>(c), 20));
            }
            if (L > w) x_ = W / 2.0f;
        }
    }

    /// Two entries share a row.
    void next_cell() {
        if (x_ < W / 4.0f) {
            x_ = W / 2.0f;
        } else {
            x_ = W / 50.0f;
            g_ += 1.0f;
        }
    }

    DIAGRAM_KEY& k_;
    int kind_, pass_;
    int v_ = 0;
    KeySize size_;
    float x_ = W / 2.0f, g_ = 0.0f;
};

/// The constraint section below the entries, from row G on.
void constraints(const DIAGRAM_KEY& k, float g, float h, bool separator) {
    const float d = 2.3f * h;
    const int n = k.CONSTRAINT_COUNT;
    if (n == 0 && k.EXTRA_COUNT > 0) return;
    if (separator) line_across(95.0f - g * d);
    CTRSIZ(0.4092f * h);
    text_at(W / 4.5f, 92.5f - g * d, "|9CONSTRAINTS|D");
    // Same limit as in KEYLAB, but here only the list is dropped and the heading stays. With g = 1
    // and h = 0.9, d is 2.07, so 42 constraints fit (86.94) and 43 do not (89.01).
    if ((static_cast<float>(n) + g) * d - d >= FULL) return;
    CTRSIZ(0.348f * h);
    for (int i = 1; i <= n && i <= DIAGRAM_KEY::MAX_CONSTRAINTS; ++i) {
        std::string line = trimmed(k.CONSTRAINT_LABEL(i).view());
        const float v = k.CONSTRAINT_VALUE(i);
        line += v == k.UNDEFINED_MARKER ? std::string(" ") : "=" + SGURTC(v).trimmed_str();
        text_at(W / 50.0f, 89.5f - (g + static_cast<float>(i) - 1.0f) * d, line);
    }
}

/// A name as the bottom lines show it: from its first non-blank character.
std::string shown_name(std::string_view name) {
    const std::string t = trimmed(name);
    const std::size_t first = t.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : t.substr(first);
}

void bottom_lines(const DIAGRAM_KEY& k, int info) {
    const float x = W / 2.0f;
    auto line = [&](float y, const std::string& text) { text_at(x, y, text.substr(0, 100)); };
    // Centred in the key: a long file name gives up its leading folders
    // until its line fits the key, a fiftieth of its width in from each side;
    // the whole name is fitted, so its own name stays, and the line then cut.
    auto name_line = [&](float y, std::string_view head, std::string_view name) {
        line(y, fitted_file_text(head, name, W * 0.96));
    };
    CTRSIZ(0.3061f);
    if (info == 1) {
        CTRSIZ(0.25f);
        line_across(8.55f);
        name_line(7.0f, "|I Data ", shown_name(k.DATA_NAME.view()));
        name_line(5.5f, "|I Results ", shown_name(k.RESULTS_NAME.view()));
    } else {
        line_across(8.55f);
    }
    name_line(4.0f, "|I Log ", file_name_tables().LOG_FILE_NAME.trimmed_str());
    line(2.5f, "|I Calculated " + trimmed(k.CALCULATION_STAMP.view()));
    line(1.0f, "|IPlotted  " + TIME_STRING().str() + " " + OSDAT_EX().str());
}

}  // namespace

DIAGRAM_KEY& diagram_key() {
    static DIAGRAM_KEY* const key = new DIAGRAM_KEY();
    return *key;
}

// Larger V gives smaller rows with more characters: V = 60 gives h = 0.7, w = 15 (15.71 cut down)
// and d = 1.61.
KeySize key_size(int V) {
    KeySize s;
    s.h = V <= 20 ? 1.1f : V <= 30 ? 1.0f : V <= 40 ? 0.9f : V <= 50 ? 0.8f : V <= 75 ? 0.7f : V <= 100 ? 0.6f
        : V <= 120 ? 0.5f : 0.4f;
    s.w = static_cast<int>(11.0f / s.h);
    s.d = 2.3f * s.h;
    return s;
}

void KEYLAB(std::int32_t& KIND, std::int32_t& INFO, std::int32_t& /*THIRD*/) {
    DIAGRAM_KEY& k = diagram_key();
    // These resets change the shared record and remain after the call.
    if (KIND == 0 || KIND > 3) k.ENTRY_COUNT = 1;
    if (INFO == 0) k.EXTRA_COUNT = 0;
    // When KIND + INFO is -1 no MAP is made here, so the bottom lines use the user ranges already
    // in force.
    if (KIND + INFO != -1) {
        MAP(0.0f, W, 0.0f, 100.0f);
        POSITN(0.0f, 0.0f);
        JOIN(0.0f, 100.0f);
        JOIN(W, 100.0f);
        JOIN(W, 0.0f);
        JOIN(0.0f, 0.0f);
        // With -1 here PLOTCS would send the texts to the terminal's text line instead of
        // lettering them.
        mod_graphics().HARDWARE_TEXT = 0;
        int pass = k.CONSTRAINT_COUNT > 0 ? 1 : 2;
        for (;;) {
            Layout layout(k, KIND, pass);
            const float g = layout.entries_and_extras();
            const float h = layout.size().h, d = layout.size().d;
            if (k.ENTRY_COUNT == 1) {
                constraints(k, g, h, false);
                break;
            }
            if (pass == 1) {
                // g counts the rows used and the constraints add one each: 5 rows and 5
                // constraints at d = 2.53 reach 22.77, well under 87.5.
                if ((g + static_cast<float>(k.CONSTRAINT_COUNT)) * d - d >= FULL) {
                    if (k.EXTRA_COUNT > 0) {
                        pass = 3;
                        continue;
                    }
                    // No room for the entries: the title, a pointer to the key file and the constraints.
                    CTRSIZ(0.36828f);
                    text_at(W / 2.5f, 97.5f, "|9KEY|D");
                    text_at(W / 50.0f, 94.43f, "* See graphics key file *");
                    constraints(k, 1.0f, 0.9f, true);
                    break;
                }
                CTRSIZ(0.4092f * h);
                text_at(W / 2.5f, 97.5f, "|9KEY|D");
                pass = 2;
                continue;
            }
            constraints(k, g, h, true);
            break;
        }
    }
    bottom_lines(k, INFO);
}

std::int32_t KV_CHTST(char C) {
    if (C >= '0' && C <= '9') return 1;
    if (C == '+' || C == '-') return 2;
    if (C == '/') return 3;
    return 0;
}

FText<80> SPRSUB(std::string_view NAME) {
    const std::string name = trimmed(NAME);
    // Handled apart because the loop copies the first character as it is and would print the
    // slash.
    if (name.rfind("/-", 0) == 0) return FText<80>("e|5-|6" + name.substr(2));
    if (name.empty()) return FText<80>();
    std::string text(1, name[0]);
    // 0 is the baseline, 1 a subscript, 2 a superscript, and a slash after a letter sets 3; in
    // SO4/2- it is 1 at the 4 and 2 from the slash on.
    int S = 0;
    for (std::size_t p = 1; p < name.size(); ++p) {
        const char a = name[p - 1], b = name[p];
        int f = KV_CHTST(a);
        if (a == '_') {
            // The character after an underscore stays on the baseline: A_2 keeps its 2 as it is.
            f = 1;
            S = 0;
        }
        const int e = KV_CHTST(b);
        // Cutting the end at every step drops blanks inside the name: Fe (s) becomes Fe(s).
        text = trimmed(text);
        auto add = [&](const std::string& s, int next) {
            text += s;
            S = next;
        };
        const std::string B(1, b);
        switch (f) {
        case 0:
            if (e == 0) add(B, 0);
            else if (e == 1) add("|7" + B, 1);
            else if (e == 3) add("|5", 3);
            break;
        case 1:
            if (S == 0) {
                if (e == 3) add("|5", 0);
                else add(B, 0);
            } else if (S == 1) {
                if (e == 0) add("|8" + B, 0);
                else if (e == 1) add(B, 1);
                else if (e == 3) add("|8|5", 2);
            } else if (S == 2) {
                if (e == 0) add("|6" + B, 0);
                else if (e == 1 || e == 2) add(B, 2);
            }
            break;
        case 2:
            if (e == 0) add("|6" + B, 0);
            else if (e == 1 && (S == 1 || S == 2)) add(B, S);
            break;
        default:  // 3: after "/"
            if (e == 0) add("|6" + B, 0);
            else if (e == 1 || e == 2) add(B, 2);
            break;
        }
    }
    return FText<80>(text);
}

}  // namespace kv
