/*
 * Builds dialogs from flat lists of controls, keeps their widgets in step with the values behind
 * them, and runs the message boxes, file choosers and help viewer. make_dialog parses the list
 * into nested lines, measures these from the inside out to size the window, then places the
 * widgets and notes a DialogField for those to be refreshed or answered. From then on show_field
 * carries values to the widgets, while control_callback carries edits back, runs the control's
 * action and passes its result to after_control, which closes or refreshes the dialog. Widgets
 * hold bare pointers to label texts and fields in the Record, and an action may end the dialog, so
 * call-backs look the record up again by its handle.
 */
#include "platform/window_fltk_dialogs.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Help_Dialog.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Secret_Input.H>
#include <FL/Fl_Tabs.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>

#include "platform/window_fltk_layer.h"

namespace kv::fltk {

// An FLTK browser reads @ at the start of a row as a format code. "@." ends that reading, so a row
// "@bTotal" is shown as it stands and not as a bold "Total".
std::string browser_row(std::string_view text) { return "@." + std::string(text); }

namespace {

/// TEXT shown in field IN. A refresh that changes nothing leaves the field
/// as it is (a field reached by Tab keeps its text chosen, so that what is
/// typed replaces it, when the field left runs its call-back); a field that
/// has the keyboard and shows a new text has it chosen.
void show_text(Fl_Input* in, const std::string& text) {
    // A field's own call-back can lead to a refresh while the user types. Setting the same text
    // again would move the cursor, so the field is not touched.
    if (text == in->value()) return;
    in->value(text.c_str());
    // Cursor at the end and mark at 0: the selection spans the whole text.
    if (Fl::focus() == in) in->position(in->size(), 0);
}

// Dialogs are laid out as blocks of lines. A line holds controls side by
// side (those from the first "right" one on packed against the right
// edge); a group box takes a line of its own and holds a block; tabbed
// sheets hold a block per sheet, and a column (one control per line) may
// stand beside them on their line.
struct LayoutItem;
using LayoutLine = std::vector<LayoutItem>;
using LayoutBlock = std::vector<LayoutLine>;
// One entry of a line. w and h are 0 until DialogBuilder::measure fills them in, and placing
// relies on them, so an item is measured first.
struct LayoutItem {
    enum Kind { control, group, sheets, column } kind = control;
    std::size_t index = 0;  // the control, or the control that opens the group, sheets or column
    LayoutBlock block;      // groups and columns
    std::vector<std::pair<std::size_t, LayoutBlock>> pages;  // sheets: the tab's control and its block
    bool right = false;
    int w = 0, h = 0;
};

// With an empty KINDS this is false for any K, which is how the outermost parse_block runs to the
// end of the list.
bool is_one_of(ControlKind k, std::initializer_list<ControlKind> kinds) {
    return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
}

LayoutBlock parse_block(const std::vector<DialogControl>& cs, std::size_t& i, std::initializer_list<ControlKind> stops,
                        bool column) {
    LayoutBlock block(1);
    bool right = false;
    // Opens a line only when the current one holds something, so new_line twice running, or just
    // before a group, leaves no gap. Packing to the right ends with the line.
    const auto next_line = [&] {
        if (!block.back().empty()) block.emplace_back();
        right = false;
    };
    while (i < cs.size() && !is_one_of(cs[i].kind, stops)) {
        const DialogControl& c = cs[i];
        LayoutItem item;
        item.index = i;
        switch (c.kind) {
            case ControlKind::new_line: ++i; next_line(); break;
            case ControlKind::group_begin:
                next_line();
                item.kind = LayoutItem::group;
                ++i;
                item.block = parse_block(cs, i, {ControlKind::group_end}, false);
                if (i < cs.size()) ++i;
                block.back().push_back(std::move(item));
                next_line();
                break;
            case ControlKind::sheets_begin:
                next_line();
                item.kind = LayoutItem::sheets;
                ++i;
                while (i < cs.size() && cs[i].kind != ControlKind::sheets_end) {
                    // Only controls ahead of the first sheet get here, as parse_block below stops
                    // on a sheet or on sheets_end. They belong to no page and are passed over.
                    if (cs[i].kind != ControlKind::sheet) {
                        ++i;
                        continue;
                    }
                    const std::size_t tab = i++;
                    item.pages.emplace_back(tab, parse_block(cs, i, {ControlKind::sheet, ControlKind::sheets_end}, false));
                }
                if (i < cs.size()) ++i;
                block.back().push_back(std::move(item));  // the line goes on: a column may stand beside
                break;
            case ControlKind::column_begin:
                item.kind = LayoutItem::column;
                if (c.right) right = true;
                item.right = right;
                ++i;
                item.block = parse_block(cs, i, {ControlKind::column_end}, true);
                if (i < cs.size()) ++i;
                block.back().push_back(std::move(item));
                break;
            case ControlKind::group_end:
            case ControlKind::sheet:
            case ControlKind::sheets_end:
            case ControlKind::column_end: ++i; break;  // out of place: nothing to show
            default:
                if (c.right) right = true;
                item.right = right;
                block.back().push_back(std::move(item));
                ++i;
                if (column) next_line();
                break;
        }
    }
    // A new_line or a group at the end leaves an empty last line behind. It is dropped, but never
    // the only line.
    if (block.size() > 1 && block.back().empty()) block.pop_back();
    return block;
}

/// The runs of a text of several colours, each drawn in its colour.
class RunsBox : public Fl_Widget {
public:
    RunsBox(int x, int y, int w, int h, std::vector<TextRun> runs, bool centred)
        : Fl_Widget(x, y, w, h), runs_(std::move(runs)), centred_(centred) {}
    /// Lines of (text, colour) pieces.
    static std::vector<std::vector<std::pair<std::string, Fl_Color>>> lines_of(const std::vector<TextRun>& runs) {
        // A line end closes the piece in its run's colour and opens a new line; the next run goes
        // on where the last one stopped. Red "ab", line end, "c" followed by blue "d" gives red
        // "ab" on the first line, red "c" and blue "d" on the second. Empty pieces are kept and
        // draw nothing. There is at least one line, even without runs.
        std::vector<std::vector<std::pair<std::string, Fl_Color>>> lines(1);
        for (const TextRun& r : runs) {
            const Fl_Color colour = fl_rgb_color(r.colour.r, r.colour.g, r.colour.b);
            std::string piece;
            for (char ch : with_line_ends(r.text)) {
                if (ch != '\n') {
                    piece.push_back(ch);
                    continue;
                }
                lines.back().emplace_back(piece, colour);
                piece.clear();
                lines.emplace_back();
            }
            lines.back().emplace_back(piece, colour);
        }
        return lines;
    }
    // Takes the widest line and the height of all lines, with the same font and the same rounding
    // of each piece as draw, so that the box fits what is drawn. fl_width answers for the font
    // last set, so fl_font comes first.
    static void measure(const std::vector<TextRun>& runs, int& w, int& h) {
        fl_font(FL_HELVETICA, DIALOG_TEXT_SIZE);
        const auto lines = lines_of(runs);
        w = 0;
        for (const auto& line : lines) {
            int lw = 0;
            for (const auto& [text, colour] : line) lw += static_cast<int>(fl_width(text.c_str()));
            w = std::max(w, lw);
        }
        h = static_cast<int>(lines.size()) * fl_height();
    }
    void draw() override {
        fl_font(FL_HELVETICA, DIALOG_TEXT_SIZE);
        // fl_draw wants the baseline, which lies the descent above the foot of the line.
        int y0 = y() + fl_height() - fl_descent();
        for (const auto& line : lines_of(runs_)) {
            int lw = 0;
            for (const auto& [text, colour] : line) lw += static_cast<int>(fl_width(text.c_str()));
            int x0 = centred_ ? x() + (w() - lw) / 2 : x();
            for (const auto& [text, colour] : line) {
                // active_r also looks at the groups around the box, so the runs turn grey when a
                // group holding them is switched off.
                fl_color(active_r() ? colour : fl_inactive(colour));
                fl_draw(text.c_str(), x0, y0);
                x0 += static_cast<int>(fl_width(text.c_str()));
            }
            y0 += fl_height();
        }
    }

private:
    // The box's own copy, taken when the dialog is built. show_field passes over texts with runs,
    // so a refresh does not change them.
    std::vector<TextRun> runs_;
    bool centred_;
};

/// An edit field of a dialog: Enter commits it (its call-back) and then,
/// when that took the text, runs ON_ENTER (the dialog's default button).
template <typename Base>
class FieldInput : public Base {
public:
    FieldInput(int x, int y, int w, int h) : Base(x, y, w, h) {}
    // Empty until the builder sets it. While it is empty, Enter goes to the base field.
    std::function<void()> on_enter;
    /// Set by the call-back: the text was refused.
    bool refused = false;
    int handle(int event) override {
        const int key = Fl::event_key();
        if (event == FL_KEYBOARD && on_enter && (key == FL_Enter || key == FL_KP_Enter)) {
            // The call-back is run by hand, since the field's when() setting does not ask for it
            // on Enter. The flag is cleared first so that an earlier refusal does not hold back a
            // text since mended; if the call-back sets it again, the default button is not
            // pressed.
            refused = false;
            this->do_callback();
            if (!refused) on_enter();
            return 1;
        }
        return Base::handle(event);
    }
};

/// An edit field of a number: Up and Down add and take away its step.
class NumberInput : public FieldInput<Fl_Input> {
public:
    NumberInput(int x, int y, int w, int h, double step) : FieldInput<Fl_Input>(x, y, w, h), step_(step) {}
    int handle(int event) override {
        // A step of 0 leaves Up and Down to the plain field.
        if (event == FL_KEYBOARD && step_ != 0.0 && (Fl::event_key() == FL_Up || Fl::event_key() == FL_Down)) {
            double v = 0.0;
            const std::string text = value();
            // from_chars reads the number at the start and ignores the rest: "12 cm" counts as 12,
            // and Up with a step of 0.5 makes it 12.5. A text that does not start with a number,
            // one with a leading blank or plus sign included, is left alone, though the key is
            // still used up.
            const auto read = std::from_chars(text.data(), text.data() + text.size(), v);
            if (read.ec == std::errc()) {
                v += Fl::event_key() == FL_Up ? step_ : -step_;
                value(number_text(v).c_str());
                // Setting the text by code runs no call-back. Running it here has each step taken
                // or refused just as a typed number would be.
                do_callback();
            }
            return 1;
        }
        return FieldInput<Fl_Input>::handle(event);
    }

private:
    double step_;
};

/// The multiple-choice list, a row and a tick box each, worked by keys as
/// well as by the mouse: FLTK's check browser never takes the keyboard (Tab
/// stopped before it). It takes it here; Up, Down, Home, End, Page Up and
/// Page Down move its current row, framed while the list has the keyboard,
/// and Space ticks or clears that row, as a click does. A click makes the
/// row clicked current.
class CheckList : public Fl_Check_Browser {
public:
    CheckList(int x, int y, int w, int h) : Fl_Check_Browser(x, y, w, h) {}
    int handle(int event) override {
        switch (event) {
            // Answering 1 to FL_FOCUS is what makes a widget take the keyboard. The redraw puts
            // the row's frame on, or takes it off when the keyboard goes elsewhere.
            case FL_FOCUS:
            case FL_UNFOCUS:
                if (!Fl::visible_focus()) return 0;
                redraw();
                return 1;
            // Only the current row is set here; the click goes on to the base class, which does
            // the ticking. A click below the last row gives row 0 and leaves the current row as it
            // was.
            case FL_PUSH:
                if (const int row = row_at(Fl::event_y()); row > 0 && row != current_) {
                    current_ = row;
                    redraw();
                }
                break;
            case FL_KEYBOARD:
                if (moved(Fl::event_key())) return 1;
                // Space together with Ctrl, Alt or Meta is left to the base class. The test for
                // rows is needed because current() gives 1 even for an empty list.
                if (Fl::event_key() == ' ' && !(Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)) && nitems() > 0) {
                    const int row = current();
                    checked(row, !checked(row));
                    redraw();
                    // Ticking by code neither marks the widget changed nor runs its call-back, so
                    // both are done here, as after a click.
                    set_changed();
                    do_callback();  // may close the dialog: nothing of the list is read after it
                    return 1;
                }
                break;
            default: break;
        }
        return Fl_Check_Browser::handle(event);
    }
    void draw() override {
        Fl_Check_Browser::draw();
        if (Fl::focus() != this || nitems() == 0) return;
        int X = 0, Y = 0, W = 0, H = 0;
        bbox(X, Y, W, H);
        // A row scrolled partly out of view would have its frame drawn over the list's border
        // without this clip.
        fl_push_clip(X, Y, W, H);
        // Rows are taken to be all incr_height() high. With rows of 16 and the list scrolled by
        // 10, row 3 is framed at Y + 2 * 16 - 10, that is 22 pixels below the top.
        draw_focus(FL_NO_BOX, X, Y + (current() - 1) * incr_height() - position(), W, incr_height());
        fl_pop_clip();
    }

private:
    /// The current row within the rows the list holds now (1 when none).
    int current() const { return std::clamp(current_, 1, std::max(1, nitems())); }
    /// The row drawn at Y of the window; 0 outside the rows.
    int row_at(int y) {
        // Works back from a pixel to a row: with rows of 16 and the list scrolled by 20, a click
        // 15 pixels below the top gives (15 + 20) / 16 + 1 = 3.
        int X = 0, Y = 0, W = 0, H = 0;
        bbox(X, Y, W, H);
        if (y < Y || y >= Y + H || incr_height() <= 0) return 0;
        const int row = (y - Y + position()) / incr_height() + 1;
        return row <= nitems() ? row : 0;
    }
    /// KEY moves the current row: true when it is a key that does.
    bool moved(int key) {
        int X = 0, Y = 0, W = 0, H = 0;
        bbox(X, Y, W, H);
        // A page is one row less than fits, so one row of the old page stays in view: 100 pixels
        // with rows of 16 give 100 / 16 - 1 = 5. Both values are at least 1, so the division holds
        // and the key moves something in a very low list.
        const int h = std::max(1, incr_height()), page = std::max(1, H / h - 1);
        int row = current();
        switch (key) {
            case FL_Up: --row; break;
            case FL_Down: ++row; break;
            case FL_Home: row = 1; break;
            case FL_End: row = nitems(); break;
            case FL_Page_Up: row -= page; break;
            case FL_Page_Down: row += page; break;
            default: return false;
        }
        // Brought into range after the move: Page Up from row 2 ends on row 1, and End in an empty
        // list, which gives 0, ends on 1.
        current_ = std::clamp(row, 1, std::max(1, nitems()));
        // Scrolled so that the current row is shown.
        const int top = (current_ - 1) * h;
        // Scrolls no further than needed: a row above the view goes to its top, one below it to
        // its foot. With rows of 16 in a view of 100 at position 0, row 8 starts at 112, so the
        // list moves to 112 + 16 - 100 = 28.
        if (top < position()) position(top);
        else if (top + h > position() + H) position(top + h - H);
        redraw();
        return true;
    }
    // Refilling the list does not reset this, so it may lie past the last row after a refresh with
    // fewer rows; current() brings it into range.
    int current_ = 1;
};

// Sizes and then places the parsed blocks of one dialog; it lives only while make_dialog runs. The
// character widths must be set before measure_block, and measure_block must run before
// place_block. New widgets join whichever FLTK group is current, so the caller opens the window
// first. cs is the record's own list of controls, and the indexes kept in items and fields count
// in it.
struct DialogBuilder {
    FltkLayer* layer;
    Record* record;
    WinHandle handle;
    const std::vector<DialogControl>& cs;
    int cw = 8;       // width of a character
    int mono_cw = 8;  // of a fixed-width character

    // c.size is a factor on the normal text size, 1.0 leaving it as it is.
    static Fl_Fontsize size_of(const DialogControl& c) {
        return static_cast<Fl_Fontsize>(std::lround(DIALOG_TEXT_SIZE * c.size));
    }
    std::string text_of(const DialogControl& c) const { return c.text.get ? c.text.get() : std::string(); }

    // Sets the item's size from its text, or from its width in characters. The font comes first
    // because fl_width and fl_height answer for the one last set. The size is fixed here: a longer
    // label put in later by show_field gets no more room.
    void measure_control(LayoutItem& item) const {
        const DialogControl& c = cs[item.index];
        fl_font(c.bold ? FL_HELVETICA_BOLD : FL_HELVETICA, size_of(c));
        const std::string text = text_of(c);
        // Fields, choices, lists and progress bars are at least 4 characters wide, also when no
        // width is given. A field of 6 characters with cw 8 comes to 6 * 8 + 8 = 56 pixels.
        const int chars = std::max(4, c.width);
        int w = 0, h = std::max(LINE_HEIGHT - 4, static_cast<int>(fl_height()) + 6);
        switch (c.kind) {
            case ControlKind::text:
                if (!c.runs.empty()) {
                    RunsBox::measure(c.runs, w, h);
                    w += 8;
                    h = std::max(h + 4, LINE_HEIGHT - 4);
                } else {
                    w = static_cast<int>(fl_width(text.c_str())) + 8;
                }
                break;
            case ControlKind::field:
            case ControlKind::number: w = chars * (c.monospace ? mono_cw : cw) + 8; break;
            // The wider of the width asked for and the label counts, so a long label is not cut.
            case ControlKind::button: w = std::max(c.width * cw, static_cast<int>(fl_width(text.c_str()))) + 24; break;
            case ControlKind::radio:
            case ControlKind::check: w = static_cast<int>(fl_width(text.c_str())) + 30; break;
            case ControlKind::choice: w = chars * (c.monospace ? mono_cw : cw) + 30; break;
            case ControlKind::list:
            case ControlKind::multi_list:
                w = chars * (c.monospace ? mono_cw : cw) + 24 + (c.kind == ControlKind::multi_list ? 20 : 0);
                h = std::max(1, c.height) * LIST_ROW + 6;
                break;
            case ControlKind::progress: w = chars * cw; h = 20; break;
            default: break;
        }
        item.w = w;
        item.h = h;
    }

    // Gives W and H of the block and fills in the sizes of its items. measure calls back here for
    // groups, columns and sheets, so inner sizes are known before outer ones.
    void measure_block(LayoutBlock& block, int& w, int& h) const {
        w = h = 0;
        for (LayoutLine& line : block) {
            int lw = 0, lh = 0, x = 0;
            for (LayoutItem& item : line) {
                measure(item);
                const DialogControl& c = cs[item.index];
                // A column is a tab stop in characters: column 10 with cw 8 moves x to 80, but an
                // x already at 95 stays there. place_block follows the same rule, and the two must
                // agree or controls would land outside the window sized from here.
                if (item.kind == LayoutItem::control && c.column > 0) x = std::max(x, c.column * cw);
                x += item.w + GAP;
                lw = x - GAP;
                lh = std::max(lh, item.h);
            }
            w = std::max(w, lw);
            // An empty line adds no height, just as place_block passes over it.
            if (!line.empty()) h += std::max(lh, LINE_HEIGHT - 4) + 4;
        }
    }

    void measure(LayoutItem& item) const {
        int bw = 0, bh = 0;
        switch (item.kind) {
            case LayoutItem::control: measure_control(item); break;
            case LayoutItem::group:
                measure_block(item.block, bw, bh);
                item.w = bw + 2 * GROUP_PAD;
                item.h = GROUP_LABEL + bh + 2 * GROUP_PAD;
                break;
            case LayoutItem::column:
                measure_block(item.block, bw, bh);
                item.w = bw;
                item.h = bh;
                break;
            case LayoutItem::sheets:
                item.w = item.h = 0;
                fl_font(FL_HELVETICA, DIALOG_TEXT_SIZE);
                // The pages lie on top of each other in one frame, so it takes the widest and the
                // highest of them, not their sum.
                for (auto& [tab, page] : item.pages) {
                    measure_block(page, bw, bh);
                    item.w = std::max(item.w, bw + 2 * GROUP_PAD);
                    item.h = std::max(item.h, bh + 2 * GROUP_PAD);
                }
                {
                    int tabs_w = 0;
                    for (auto& [tab, page] : item.pages)
                        tabs_w += static_cast<int>(fl_width(text_of(cs[tab]).c_str())) + 20;
                    item.w = std::max(item.w, tabs_w);
                }
                item.h += TAB_HEIGHT;
                break;
        }
    }

    /// Lays BLOCK out from (X, Y) in a width of AVAIL.
    void place_block(LayoutBlock& block, int x, int y, int avail) {
        for (LayoutLine& line : block) {
            if (line.empty()) continue;
            int lh = LINE_HEIGHT - 4;
            // Width of all items packed to the right, gaps included, from which xr, the start of
            // the first one, is worked out. With x 10, avail 300, GAP 8 and two buttons of 80,
            // right_w is 176 and xr is 310 - 168 = 142; the second button starts at 230 and ends
            // on the edge at 310.
            int right_w = 0;
            for (const LayoutItem& item : line) {
                lh = std::max(lh, item.h);
                if (item.right) right_w += item.w + GAP;
            }
            int xl = x, xr = x + avail - std::max(0, right_w - GAP);
            for (LayoutItem& item : line) {
                int ix = 0;
                if (item.right) {
                    // On a line too narrow for everything, the packed items start after the left
                    // ones and run past the edge; they do not cover them.
                    ix = std::max(xr, xl);
                    xr = ix + item.w + GAP;
                } else {
                    const DialogControl& c = cs[item.index];
                    ix = xl;
                    if (item.kind == LayoutItem::control && c.column > 0) ix = std::max(ix, x + c.column * cw);
                    xl = ix + item.w + GAP;
                }
                // Boxed items start at the top of the line, so that a column stands level with the
                // sheets beside it; plain controls are centred in the line's height. Only a group
                // is stretched to the full width.
                const bool boxed = item.kind == LayoutItem::group || item.kind == LayoutItem::sheets ||
                                   item.kind == LayoutItem::column;
                place(item, ix, boxed ? y : y + (lh - item.h) / 2, item.kind == LayoutItem::group ? avail : item.w);
            }
            y += lh + 4;
        }
    }

    void place(LayoutItem& item, int x, int y, int w) {
        const DialogControl& c = cs[item.index];
        switch (item.kind) {
            case LayoutItem::group: {
                // label() keeps only the pointer, so the text has to live in the record, in a
                // container whose entries stay in place as more are added.
                record->labels.push_back(plain_label(text_of(c)));
                Fl_Group* g = new Fl_Group(x, y + GROUP_LABEL, w, item.h - GROUP_LABEL);
                g->box(FL_ENGRAVED_FRAME);
                g->label(record->labels.back().c_str());
                g->align(FL_ALIGN_TOP_LEFT);
                // Closed before its controls are made, so they become children of the group around
                // it and not of the frame. The frame comes first and is therefore drawn beneath
                // them.
                g->end();
                add_field(item.index, g);
                place_block(item.block, x + GROUP_PAD, y + GROUP_LABEL + GROUP_PAD, w - 2 * GROUP_PAD);
                return;
            }
            case LayoutItem::column: place_block(item.block, x, y, item.w); return;
            case LayoutItem::sheets: {
                Fl_Tabs* tabs = new Fl_Tabs(x, y, item.w, item.h);
                // f is still used after the pages have added fields of their own, and its address
                // goes to the call-back, so entries of record->fields must not move as it grows.
                DialogField& f = add_field(item.index, tabs);
                for (auto& [tab, page] : item.pages) {
                    record->labels.push_back(plain_label(text_of(cs[tab])));
                    // Unlike a group's frame, the page stays open while its controls are placed:
                    // they become its children and are shown and hidden with it.
                    Fl_Group* g = new Fl_Group(x, y + TAB_HEIGHT, item.w, item.h - TAB_HEIGHT);
                    g->label(record->labels.back().c_str());
                    g->box(FL_UP_BOX);
                    place_block(page, x + GROUP_PAD, y + TAB_HEIGHT + GROUP_PAD, item.w - 2 * GROUP_PAD);
                    g->end();
                    // The order here is the numbering of the sheets: value 1 names pages[0], both
                    // in show_field and in control_callback.
                    f.pages.push_back(g);
                }
                tabs->end();
                tabs->when(FL_WHEN_CHANGED);
                tabs->callback(FltkLayer::control_callback_of(), &f);
                return;
            }
            case LayoutItem::control: break;
        }
        place_control(item, x, y);
    }

    // Notes which control WIDGET shows. The field carries the layer and the dialog's handle, which
    // is all a call-back has to find its way back.
    DialogField& add_field(std::size_t index, Fl_Widget* widget) {
        record->fields.push_back(DialogField{layer, handle, index, widget, {}});
        return record->fields.back();
    }

    void place_control(const LayoutItem& item, int x, int y) {
        const DialogControl& c = cs[item.index];
        const std::string text = text_of(c);
        const Fl_Font face = c.monospace ? FL_COURIER : FL_HELVETICA;
        Fl_Widget* w = nullptr;
        switch (c.kind) {
            case ControlKind::text:
                if (!c.runs.empty()) {
                    w = new RunsBox(x, y, item.w, item.h, c.runs, c.centred);
                } else {
                    Fl_Box* b = new Fl_Box(x, y, item.w, item.h);
                    record->labels.push_back(plain_label(text));
                    b->label(record->labels.back().c_str());
                    b->labelsize(size_of(c));
                    b->labelfont(c.bold ? FL_HELVETICA_BOLD : FL_HELVETICA);
                    b->align(c.centred ? FL_ALIGN_CENTER : (FL_ALIGN_LEFT | FL_ALIGN_INSIDE));
                    w = b;
                }
                break;
            case ControlKind::field: {
                Fl_Input* in = nullptr;
                // Captures the layer and the handle, not the builder, which is gone by the time
                // Enter is pressed.
                const auto enter = [this] { return [layer = layer, h = handle] { layer->press_default_button(h); }; };
                if (c.read_only) {
                    in = new Fl_Output(x, y, item.w, item.h);
                } else if (c.masked) {
                    auto* secret = new FieldInput<Fl_Secret_Input>(x, y, item.w, item.h);
                    secret->on_enter = enter();
                    in = secret;
                } else {
                    auto* plain = new FieldInput<Fl_Input>(x, y, item.w, item.h);
                    plain->on_enter = enter();
                    in = plain;
                }
                in->textfont(face);
                // The call-back runs at each change, so the value behind the field follows the
                // typing and needs no leaving of the field.
                in->when(FL_WHEN_CHANGED);
                w = in;
                break;
            }
            case ControlKind::number: {
                NumberInput* in = new NumberInput(x, y, item.w, item.h, c.step);
                in->textfont(face);
                // Left after an edit (a sheet hidden, or a field left unedited, is no entry).
                in->when(FL_WHEN_RELEASE);
                in->on_enter = [layer = layer, h = handle] { layer->press_default_button(h); };
                w = in;
                break;
            }
            case ControlKind::button: {
                Fl_Button* b = c.default_button ? new Fl_Return_Button(x, y, item.w, item.h)
                                                : new Fl_Button(x, y, item.w, item.h);
                record->labels.push_back(plain_label(text));
                b->label(record->labels.back().c_str());
                w = b;
                break;
            }
            case ControlKind::radio:
            case ControlKind::check: {
                Fl_Button* b = c.kind == ControlKind::radio ? static_cast<Fl_Button*>(new Fl_Round_Button(x, y, item.w, item.h))
                                                            : new Fl_Check_Button(x, y, item.w, item.h);
                // Radio buttons are plain toggles too. FLTK's own radio type would go by the
                // widget's parent group, while here c.group says which buttons belong together;
                // control_callback sets the others through choose_radio and show_field.
                b->type(FL_TOGGLE_BUTTON);
                record->labels.push_back(plain_label(text));
                b->label(record->labels.back().c_str());
                w = b;
                break;
            }
            case ControlKind::choice: {
                Fl_Choice* ch = new Fl_Choice(x, y, item.w, item.h);
                ch->textfont(face);
                w = ch;
                break;
            }
            case ControlKind::list: {
                Fl_Hold_Browser* b = new Fl_Hold_Browser(x, y, item.w, item.h);
                b->textfont(face);
                b->color(FL_BACKGROUND2_COLOR);
                w = b;
                break;
            }
            case ControlKind::multi_list: {
                Fl_Check_Browser* b = new CheckList(x, y, item.w, item.h);
                b->textfont(face);
                b->when(FL_WHEN_CHANGED);
                w = b;
                break;
            }
            case ControlKind::progress: {
                Fl_Progress* p = new Fl_Progress(x, y, item.w, item.h);
                // A progress value is a share from 0 to 1; show_field clamps to the same range.
                p->minimum(0.0f);
                p->maximum(1.0f);
                p->color(FL_BACKGROUND2_COLOR);
                p->selection_color(fl_rgb_color(c.colour.r, c.colour.g, c.colour.b));
                w = p;
                break;
            }
            default: break;
        }
        // A kind without a case above makes no widget and so gets no field.
        if (!w) return;
        DialogField& f = add_field(item.index, w);
        if (c.kind != ControlKind::text && c.kind != ControlKind::progress)
            w->callback(FltkLayer::control_callback_of(), &f);
    }
};
}  // namespace

// Builds the dialog, fills it, shows it and returns its handle without waiting; run_dialog adds
// the wait. MODAL has an effect only on a dialog with a window of its own, not on one inside the
// frame.
WinHandle FltkLayer::make_dialog(const DialogLayout& wanted, bool modal) {
    auto r = wanted.in_frame ? new_record(Record::Type::child, fixed_text(wanted.caption), wanted.on_close,
                                          wanted.keep_open, wanted.cursor_choice)
                             : std::make_unique<Record>();
    if (!wanted.in_frame) {
        r->type = Record::Type::dialog;
        r->keep_open = wanted.keep_open;
        r->on_close = wanted.on_close;
    }
    r->caption_text = wanted.caption;
    r->controls = wanted.controls;
    r->on_help_key = wanted.on_help_key;
    r->in_frame = wanted.in_frame;
    // Fields and call-backs need the handle before add_record stores the record, so the next one
    // is read ahead. Nothing may take a handle between here and add_record, or they would name
    // another window.
    const WinHandle handle = next_handle_;

    DialogBuilder b{this, r.get(), handle, r->controls};
    fl_font(FL_HELVETICA, DIALOG_TEXT_SIZE);
    // The unit for widths and columns given in characters; the extra pixel leaves a little room.
    b.cw = static_cast<int>(fl_width("0")) + 1;
    fl_font(FL_COURIER, DIALOG_TEXT_SIZE);
    b.mono_cw = static_cast<int>(fl_width("0")) + 1;
    std::size_t i = 0;
    // No stops: the whole list is read as one block.
    LayoutBlock block = parse_block(r->controls, i, {}, false);
    int bw = 0, bh = 0;
    b.measure_block(block, bw, bh);
    const int pad = 10;
    const int icon_w = wanted.icon == DialogIcon::none ? 0 : 48;
    // An icon takes a strip on the left. A block of 300 with an icon gives 300 + 2 * 10 + 48 =
    // 368; a small block is widened to 220.
    const int width = std::max(bw + 2 * pad + icon_w, 220);
    // Only number fields can refuse a text, so only dialogs with one get the extra line at the
    // foot where show_message puts the reason.
    const bool has_numbers = std::any_of(r->controls.begin(), r->controls.end(),
                                         [](const DialogControl& c) { return c.kind == ControlKind::number; });
    const int height = bh + 2 * pad + (has_numbers ? LINE_HEIGHT : 0);

    Fl_Window* win = nullptr;
    int ox = 0, oy = 0;  // where the controls start in the window
    // Without a client area, a dialog meant for the frame gets a window of its own as well.
    if (wanted.in_frame && client()) {
        ClientArea* area = client();
        const int w = width + 2 * BORDER, h = height + CAPTION_HEIGHT + BORDER;
        const WinPoint at = child_place(handle, w, h, wanted.has_position ? &wanted.position : nullptr);
        // FLTK adds a new widget to the current group: first the client area, so that it receives
        // the child window, then the child's content, which receives the controls placed below.
        Fl_Group::current(area);
        ChildWindow* c = new ChildWindow(*this, handle, at.x, at.y, w, h, false);
        c->set_caption(r->caption_text);
        c->content->begin();
        r->child = c;
        win = c;
        ox = BORDER;
        oy = CAPTION_HEIGHT;
    } else {
        // The constructor makes the window the current group, so the widgets made from here to
        // win->end() go into it.
        win = new Fl_Double_Window(width, height);
        r->labels.push_back(wanted.caption);
        win->label(r->labels.back().c_str());
    }
    if (wanted.icon != DialogIcon::none) {
        Fl_Box* icon = new Fl_Box(ox + pad, oy + pad, 36, 36);
        icon->box(FL_OVAL_BOX);
        icon->labelfont(FL_HELVETICA_BOLD);
        icon->labelsize(24);
        icon->color(wanted.icon == DialogIcon::exclamation ? FL_YELLOW : fl_rgb_color(80, 120, 220));
        icon->label(wanted.icon == DialogIcon::exclamation ? "!" : wanted.icon == DialogIcon::question ? "?" : "i");
    }
    b.place_block(block, ox + pad + icon_w, oy + pad, width - 2 * pad - icon_w);
    if (has_numbers) {
        r->message = new Fl_Box(ox + pad, oy + pad + bh + 4, width - 2 * pad, LINE_HEIGHT - 6);
        r->message->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
        r->message->labelsize(DIALOG_TEXT_SIZE);
        r->message->labelcolor(fl_rgb_color(160, 0, 0));
    }
    if (r->child) {
        // Groups are closed from the inside out, as end() makes the parent current. The client
        // area would then be current, and clearing it keeps widgets made later from landing there.
        r->child->content->end();
        r->child->end();
        Fl_Group::current(nullptr);
    } else {
        win->end();
        // The handle itself travels as the call-back's data, packed into the pointer, so no record
        // has to be alive behind it.
        win->callback(window_close_callback, reinterpret_cast<void*>(static_cast<std::intptr_t>(handle)));
        // Must come before show(), which acts on it. A modal window keeps input from the program's
        // other windows; a non-modal one only stays above them.
        if (modal) win->set_modal();
        else if (wanted.on_top) win->set_non_modal();
    }
    r->window = win;
    Record* rec = r.get();
    // Only the pointer moves. The Record stays where it is, so rec and the addresses given to
    // widgets still hold.
    add_record(std::move(r));
    for (DialogField& f : rec->fields) show_field(*rec, f);
    win->show();
    // Comes after show_field has switched controls on or off, since an inactive widget refuses the
    // keyboard. When several controls ask for it, the last one that accepts has it.
    for (DialogField& f : rec->fields)
        if (rec->controls[f.index].focus) f.widget->take_focus();
    if (rec->child) activate(handle);
    return handle;
}

// Brings a widget up to date with its control. It runs when the dialog is made and again at
// refreshes, so it must bear being repeated. Setting widgets by code runs no call-backs, so it
// does not set off control_callback.
void FltkLayer::show_field(Record& r, DialogField& f) {
    const DialogControl& c = r.controls[f.index];
    Fl_Widget* w = f.widget;
    const auto rows = [&] { return c.rows.get ? c.rows.get() : std::vector<std::string>{}; };
    switch (c.kind) {
        case ControlKind::text:
        case ControlKind::button:
        case ControlKind::radio:
        case ControlKind::check:
        case ControlKind::group_begin:
            if (c.runs.empty() && c.text.get) {
                std::string shown = plain_label(c.text.get());
                // A new text is stored only when it differs: each one is added to r.labels, which
                // would otherwise grow with every refresh.
                if (!w->label() || shown != w->label()) {
                    r.labels.push_back(std::move(shown));
                    w->label(r.labels.back().c_str());
                }
            }
            if ((c.kind == ControlKind::radio || c.kind == ControlKind::check) && c.value)
                static_cast<Fl_Button*>(w)->value(*c.value != 0 ? 1 : 0);
            break;
        case ControlKind::field:
            show_text(static_cast<Fl_Input*>(w), c.text.get ? c.text.get() : std::string());
            break;
        case ControlKind::number:
            // A refused text stays in the field for the user to mend. control_callback clears the
            // flag once a text is taken.
            if (c.number && !f.refused) show_text(static_cast<Fl_Input*>(w), number_text(*c.number));
            break;
        case ControlKind::progress:
            if (c.number) static_cast<Fl_Progress*>(w)->value(static_cast<float>(std::clamp(*c.number, 0.0, 1.0)));
            break;
        case ControlKind::choice: {
            Fl_Choice* ch = static_cast<Fl_Choice*>(w);
            const std::vector<std::string> texts = rows();
            ch->clear();
            for (std::size_t k = 0; k < texts.size(); ++k) {
                // add() would read a / in the text as a submenu and a | as a break between items,
                // so a placeholder goes in and replace() puts the text there as it is. A & would
                // still mark a shortcut letter, so it is doubled to show as one.
                ch->add("x");
                std::string label;
                for (char ch_ : plain_label(texts[k])) label += ch_ == '&' ? std::string("&&") : std::string(1, ch_);
                ch->replace(static_cast<int>(k), label.c_str());
            }
            const std::int32_t shown = shown_choice(c, texts.size());
            // Values count rows from 1, Fl_Choice from 0: a value of 3 picks item 2.
            if (shown > 0) ch->value(shown - 1);
            else ch->value(static_cast<const Fl_Menu_Item*>(nullptr));  // no row named
            break;
        }
        case ControlKind::list: {
            Fl_Hold_Browser* b = static_cast<Fl_Hold_Browser*>(w);
            b->clear();
            for (const std::string& t : rows()) b->add(browser_row(t).c_str());
            // A value of 0, or one past the last row after the list has shrunk, chooses no row;
            // the value itself is left alone.
            const int chosen = c.value ? *c.value : 0;
            if (chosen >= 1 && chosen <= b->size()) b->select(chosen);
            else b->deselect();
            break;
        }
        case ControlKind::multi_list: {
            Fl_Check_Browser* b = static_cast<Fl_Check_Browser*>(w);
            b->clear();
            const std::vector<std::string> texts = rows();
            // Flags are asked for by row number from 1. Without a getter no row is ticked.
            for (std::size_t k = 0; k < texts.size(); ++k)
                b->add(texts[k].c_str(), c.flags.get && c.flags.get(static_cast<std::int32_t>(k + 1)) != 0 ? 1 : 0);
            break;
        }
        case ControlKind::sheets_begin: {
            Fl_Tabs* t = static_cast<Fl_Tabs*>(w);
            // A value that names no sheet leaves the tab shown as it is.
            if (c.value && *c.value >= 1 && *c.value <= static_cast<std::int32_t>(f.pages.size()))
                t->value(f.pages[static_cast<std::size_t>(*c.value - 1)]);
            break;
        }
        default: break;
    }
    // A control without this pointer is never switched on or off here.
    if (c.enabled) {
        if (*c.enabled != 0) w->activate();
        else w->deactivate();
    }
    w->redraw();
}

// Stores what the user did in the control's value, runs its action and lets after_control act on
// the result. It does nothing when the dialog is no longer known.
void FltkLayer::control_callback(Fl_Widget* widget, void* data) {
    DialogField* f = static_cast<DialogField*>(data);
    FltkLayer* layer = f->layer;
    const WinHandle h = f->dialog;
    Record* r = layer->find(h);
    if (!r) return;
    const DialogControl& c = r->controls[f->index];
    int result = CALLBACK_KEEP;
    // A copy, since the action may end the dialog and with it the control that holds the original.
    WinCallback action = c.action;
    WinCallback second;
    switch (c.kind) {
        case ControlKind::button: {
            // Read before the action runs, for the same reason. A button without an action simply
            // closes the dialog with this code.
            const std::int32_t code = c.result;
            layer->after_control(h, action ? action() : CALLBACK_CLOSE, code);
            return;
        }
        case ControlKind::field:
            // An edit field only stores its text at each change: returning here means that no
            // action runs and nothing is refreshed while the user types.
            if (c.text.set) c.text.set(static_cast<Fl_Input*>(widget)->value());
            return;
        case ControlKind::number: {
            const std::string text = static_cast<Fl_Input*>(widget)->value();
            // Kept to tell a real change from a field merely left: 5 entered over a 5 runs no
            // action, and neither does a refused text.
            const double before = c.number ? *c.number : 0.0;
            const bool taken = take_number(c, text);
            // Two flags for two readers: the widget's keeps Enter from pressing the default
            // button, the field's makes show_field keep the text and lets refused_number find it.
            if (!taken) static_cast<NumberInput*>(widget)->refused = true;
            f->refused = !taken;
            layer->show_message(h, taken ? std::string() : refusal_message(c));
            layer->show_field(*r, *f);  // a refused text stays
            if (!taken || !c.number || *c.number == before) action = {};
            break;
        }
        case ControlKind::radio:
            // The click has toggled only this button. All buttons of the same group, this one
            // included, are then set again from their values.
            choose_radio(r->controls, f->index);
            for (DialogField& other : r->fields)
                if (r->controls[other.index].kind == ControlKind::radio && r->controls[other.index].group == c.group)
                    layer->show_field(*r, other);
            break;
        case ControlKind::check:
            if (c.value) *c.value = static_cast<Fl_Button*>(widget)->value() != 0 ? 1 : 0;
            break;
        case ControlKind::choice:
            // Fl_Choice counts from 0 and gives -1 for none, so adding 1 yields the row from 1, or
            // 0 for none.
            if (c.value) *c.value = static_cast<Fl_Choice*>(widget)->value() + 1;
            break;
        case ControlKind::list:
            if (c.value) *c.value = static_cast<Fl_Hold_Browser*>(widget)->value();
            // Clicks are counted from 0, so this is true from the second click of a double click
            // on. The call-back is only kept here and runs after the action.
            if (Fl::event_clicks() != 0) second = c.on_double_click;
            break;
        case ControlKind::multi_list: {
            Fl_Check_Browser* b = static_cast<Fl_Check_Browser*>(widget);
            // The call-back does not say which row was ticked, so the flags of all rows are
            // written.
            for (int k = 1; k <= b->nitems(); ++k)
                if (c.flags.set) c.flags.set(k, b->checked(k) ? 1 : 0);
            break;
        }
        case ControlKind::sheets_begin: {
            Fl_Widget* shown = static_cast<Fl_Tabs*>(widget)->value();
            for (std::size_t k = 0; k < f->pages.size(); ++k)
                if (f->pages[k] == shown && c.value) *c.value = static_cast<std::int32_t>(k + 1);
            break;
        }
        default: return;
    }
    // Without an action the result stays CALLBACK_KEEP, and after_control leaves the dialog as it
    // is.
    if (action) result = action();
    layer->after_control(h, result);
    // The action may have ended the dialog, so it is looked up again. The result is tested as
    // well, because a dialog in the frame can stay open after a close was asked for.
    if (second && layer->find(h) && result != CALLBACK_CLOSE) layer->after_control(h, second());
}

// CALLBACK_CLOSE ends the dialog, CALLBACK_REFRESH shows its values anew, and other results do
// nothing. The lookup comes first because the action just run may have closed the dialog itself.
void FltkLayer::after_control(WinHandle h, int result, std::int32_t result_code) {
    Record* r = find(h);
    if (!r) return;
    if (result == CALLBACK_CLOSE) {
        // Stored before closing, as run_dialog returns it once the dialog is closed.
        r->result = result_code;
        // A dialog in the frame closes as a child window: its close call-back decides.
        if (r->in_frame && r->on_close) close_by_user(h);
        else destroy(h);
    } else if (result == CALLBACK_REFRESH) {
        refresh_record(*r, nullptr, true);
    }
}

// Runs the event loop until the dialog is marked closed. The record is read after that, so closed
// records must stay in records_ at least until this returns. A dialog run from within another has
// a loop of its own inside the outer one, which goes on only when the inner has ended.
std::int32_t FltkLayer::run_dialog(const DialogLayout& wanted) {
    const WinHandle h = make_dialog(wanted, true);
    Record* r = records_[h].get();
    while (!r->closed) Fl::wait();
    return r->result;
}

WinHandle FltkLayer::open_dialog(const DialogLayout& wanted) { return make_dialog(wanted, false); }

// The message for the first number field whose last text was refused, or an empty string. A field
// switched off does not count.
std::string FltkLayer::refused_number(WinHandle h) {
    Record* r = find(h);
    if (!r) return {};
    for (const DialogField& f : r->fields) {
        const DialogControl& c = r->controls[f.index];
        if (c.kind == ControlKind::number && f.refused && f.widget->active()) return refusal_message(c);
    }
    return {};
}

void FltkLayer::show_message(WinHandle h, std::string_view text) {
    Record* r = find(h);
    if (!r || !r->message) return;
    // The label points into message_text, and a new text may move its characters, so label() is
    // called again after each change.
    r->message_text = text;
    r->message->label(r->message_text.c_str());
    r->message->redraw();
}

int FltkLayer::message_box(std::string_view caption, std::string_view text, BoxIcon icon, BoxButtons buttons) {
    const std::string title(caption), body = with_line_ends(text);
    // FLTK uses this title for the next box only, so it is set each time.
    fl_message_title(title.c_str());
    // Closing the box with Escape gives 0, which counts as No.
    if (buttons == BoxButtons::yes_no) {
        // fl_choice numbers its buttons from the right: 1 is "Yes".
        return fl_choice("%s", fl_no, fl_yes, nullptr, body.c_str()) == 1 ? BOX_YES : BOX_NO;
    }
    // These functions take a printf format. Passing the text through "%s" keeps a % in it, as in
    // "50% done", from being read as one.
    if (icon == BoxIcon::exclamation) fl_alert("%s", body.c_str());
    else fl_message("%s", body.c_str());
    return BOX_OK;
}

bool FltkLayer::choose_file(const FileDialogLayout& wanted, std::string& path) {
    Fl_Native_File_Chooser chooser;
    chooser.title(wanted.title.c_str());
    chooser.type(wanted.save ? Fl_Native_File_Chooser::BROWSE_SAVE_FILE : Fl_Native_File_Chooser::BROWSE_FILE);
    std::string filters;
    // FLTK wants a filter per line: name, tab, pattern, line end.
    for (const FileFilter& f : wanted.filters) filters += f.name + "\t" + chooser_pattern(f.pattern) + "\n";
    if (!filters.empty()) chooser.filter(filters.c_str());
    if (!wanted.initial_folder.empty()) chooser.directory(wanted.initial_folder.c_str());
    if (!wanted.initial_name.empty()) chooser.preset_file(wanted.initial_name.c_str());
    // show() gives 0 only when a choice was made. After a cancel or an error PATH keeps what it
    // held.
    if (chooser.show() != 0 || !chooser.filename()) return false;
    path = chooser.filename();
    return !path.empty();
}

bool FltkLayer::choose_folder(std::string_view title, std::string_view initial, std::string& folder) {
    Fl_Native_File_Chooser chooser;
    // The chooser wants strings that end in a zero, which a string_view does not promise.
    const std::string t(title), start(initial);
    chooser.title(t.c_str());
    chooser.type(Fl_Native_File_Chooser::BROWSE_DIRECTORY);
    if (!start.empty()) chooser.directory(start.c_str());
    if (chooser.show() != 0 || !chooser.filename()) return false;
    folder = chooser.filename();
    return !folder.empty();
}

bool FltkLayer::help(std::string_view file, HelpKind kind, std::int32_t context) {
    // The viewers are hidden, not deleted, so the next call uses them again. Closing succeeds even
    // when none was ever opened.
    if (kind == HelpKind::close) {
        if (help_) help_->hide();
        if (popup_) popup_->hide();
        return true;
    }
    const std::string name(file);
    // A file that cannot be opened is reported to the caller before a viewer is made or shown.
    if (!std::ifstream(name).good()) return false;
    // The contents open at the top of the file; a context goes to its anchor, as "guide.html#12"
    // for context 12.
    const std::string target = kind == HelpKind::contents ? name : name + "#" + std::to_string(context);
    // Popups have a viewer of their own, so one can be shown without replacing the topic in the
    // main viewer. Each is made on first use.
    std::unique_ptr<Fl_Help_Dialog>& viewer = kind == HelpKind::popup ? popup_ : help_;
    if (!viewer) {
        viewer = std::make_unique<Fl_Help_Dialog>();
        if (kind == HelpKind::popup) viewer->resize(viewer->x(), viewer->y(), 420, 260);
    }
    viewer->load(target.c_str());
    viewer->show();
    return true;
}

WinHandle FltkLayer::top_dialog() {
    // The last match in the order of records_ wins. Closed records are still found there and are
    // passed over.
    WinHandle top = 0;
    for (auto& [h, r] : records_)
        if (!r->closed && (r->type == Record::Type::dialog || r->in_frame)) top = h;
    return top;
}

void FltkLayer::press_button(WinHandle h, std::string_view label) {
    Record* r = find(h);
    if (!r) return;
    for (DialogField& f : r->fields) {
        const DialogControl& c = r->controls[f.index];
        // LABEL is compared with the text as the control gives it, not with the plain_label form
        // shown on the button.
        if (c.kind == ControlKind::button && c.text.get && c.text.get() == label) {
            f.widget->do_callback();
            // Returns at once: the call-back may have ended the dialog, and going on would walk
            // its fields.
            return;
        }
    }
}

// What Enter in a field leads to. Only the first default button counts: when it is switched off or
// on a hidden sheet, nothing is pressed and no other is tried.
void FltkLayer::press_default_button(WinHandle h) {
    Record* r = find(h);
    if (!r) return;
    for (DialogField& f : r->fields) {
        const DialogControl& c = r->controls[f.index];
        if (c.kind == ControlKind::button && c.default_button) {
            if (f.widget->active_r() && f.widget->visible_r()) f.widget->do_callback();
            return;
        }
    }
}

}  // namespace kv::fltk
