// The headless layer's dialogs: controls shown from their variables, the
// topmost dialog, call-back results, modal and modeless dialogs, the message
// line, boxes, choosers and help requests.
#include "platform/window_headless.h"

#include <algorithm>
#include <fstream>

#include "platform/window_headless_support.h"

namespace kv {

using namespace headless;

// ---- Dialogs and boxes -------------------------------------------------

HeadlessWindowLayer::Window* HeadlessWindowLayer::top_dialog() {
    // The search runs from the back of order_, so of several open dialogs the one latest in that
    // list wins; windows of other types are passed over.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        Window* w = find(*it);
        if (w && w->type == WindowView::dialog) return w;
    }
    return nullptr;
}

// A button without an action counts as having returned CALLBACK_CLOSE, so a plain button closes
// its dialog with its own result.
void HeadlessWindowLayer::press_in(Window& dialog, std::size_t control) {
    const WinHandle h = dialog.handle;
    // Handle and control are copied first: the action may close the dialog, and then the reference
    // and its controls are gone. From here on only the handle is used.
    const DialogControl c = dialog.controls[control];
    after_control(h, c.action ? c.action() : CALLBACK_CLOSE, c.result);
}

void HeadlessWindowLayer::after_control(WinHandle h, int result, std::int32_t result_code) {
    // Looked up afresh by handle, as the call-back that gave RESULT may itself have closed the
    // dialog; then nothing is left to do. Results other than close and refresh change nothing.
    Window* w = find(h);
    if (w == nullptr) return;
    if (result == CALLBACK_CLOSE) {
        // The result goes into the record, not the window, because run_dialog reads it after the
        // window has gone.
        dialogs_[w->record].result = result_code;
        // A dialog in the frame closes as a child window: its close call-back decides.
        if (w->in_frame && w->on_close) close_by_user(h);
        else destroy(h);
    } else if (result == CALLBACK_REFRESH) {
        refresh_window(*w);
    }
}

void HeadlessWindowLayer::run_control_action(Window& w, const WinCallback& action) {
    if (!action) return;
    const WinHandle h = w.handle;
    const WinCallback act = action;  // the control may go with its dialog
    // No result code is passed, so a dialog closed by a control's action gets result 0, unlike one
    // closed by a button with its own code.
    after_control(h, act());
}

bool HeadlessWindowLayer::visible(const Window& w, std::size_t i) const {
    const auto [sheets, page] = w.on_sheet[i];
    if (sheets == NONE) return true;
    const DialogControl& c = w.controls[sheets];
    // The sheet shown is read from the program's variable at the time of the call. With nested
    // sheets each level must match: a field on sheet 2 of sheets that lie on sheet 1 of others
    // shows only while the inner variable is 2 and the outer is 1. Without a variable no sheet
    // matches.
    return c.value != nullptr && *c.value == page && visible(w, sheets);
}

bool HeadlessWindowLayer::takes_input(Window& w, std::size_t i) {
    // Enabled is the state last shown, which changes when show_control runs; the sheet is read
    // live.
    return w.shown[i].enabled && visible(w, i);
}

std::size_t HeadlessWindowLayer::nth_control(Window& w, int n, std::initializer_list<ControlKind> kinds) {
    int k = 0;
    for (std::size_t i = 0; i < w.controls.size(); ++i) {
        // k counts only controls of a wanted kind. Greyed and hidden ones count too, so numbers do
        // not shift: in text, field, number, field, the second field is index 3 whatever the state
        // of the first.
        if (std::find(kinds.begin(), kinds.end(), w.controls[i].kind) == kinds.end() || ++k != n) continue;
        return takes_input(w, i) ? i : NONE;
    }
    return NONE;
}

void HeadlessWindowLayer::show_control(Window& w, std::size_t i) {
    const DialogControl& c = w.controls[i];
    ControlView& v = w.shown[i];
    v.kind = c.kind;
    v.enabled = flag_on(c.enabled);
    const auto number = [&] { return c.number ? *c.number : 0.0; };
    switch (c.kind) {
        case ControlKind::text:
            v.runs = c.runs;
            // Cleared first because the runs are appended; otherwise the label would grow each
            // time the control is shown again.
            v.label.clear();
            if (c.runs.empty()) v.label = shown_text(c.text);
            for (const TextRun& r : c.runs) v.label += r.text;
            break;
        case ControlKind::field: {
            const std::string t = shown_text(c.text);
            v.value = c.masked ? std::string(t.size(), '*') : t;
            break;
        }
        case ControlKind::radio:
        case ControlKind::check:
            v.label = shown_text(c.text);
            v.value.assign(1, c.value && *c.value != 0 ? '1' : '0');
            break;
        case ControlKind::choice:
            // The rows are fetched anew at each showing and before the index, since shown_choice
            // needs their count.
            v.rows = c.rows.get ? c.rows.get() : std::vector<std::string>{};
            v.value = std::to_string(shown_choice(c, v.rows.size()));
            break;
        case ControlKind::list:
            v.rows = c.rows.get ? c.rows.get() : std::vector<std::string>{};
            v.value = std::to_string(c.value ? *c.value : 0);
            break;
        case ControlKind::multi_list:
            v.rows = c.rows.get ? c.rows.get() : std::vector<std::string>{};
            // Flags are asked for by 1-based row, so marks[0] holds the flag of row 1. Without a
            // flag getter all marks stay 0.
            v.marks.assign(v.rows.size(), 0);
            for (std::size_t r = 0; r < v.rows.size() && c.flags.get; ++r)
                v.marks[r] = c.flags.get(static_cast<std::int32_t>(r + 1)) != 0 ? 1 : 0;
            break;
        case ControlKind::number:
            if (!w.refused_numbers.count(i)) v.value = number_text(number());  // a refused text stays
            break;
        // Kept within 0 to 1: a variable at 1.7 shows as 1, and a missing one as 0.
        case ControlKind::progress: v.value = number_text(std::clamp(number(), 0.0, 1.0)); break;
        case ControlKind::sheets_begin: v.value = std::to_string(c.value ? *c.value : 0); break;
        default: v.label = shown_text(c.text); break;
    }
}

std::vector<HeadlessWindowLayer::ControlView> HeadlessWindowLayer::controls(WinHandle h) {
    Lock lock(mutex_);
    std::vector<ControlView> out;
    Window* w = find(h);
    if (w == nullptr || w->type != WindowView::dialog) return out;
    out = w->shown;
    // Visibility is worked out on the copy at the time of the call, so it follows the current
    // sheet even if nothing was refreshed since.
    for (std::size_t i = 0; i < out.size(); ++i) out[i].visible = visible(*w, i);
    return out;
}

WinHandle HeadlessWindowLayer::top_dialog_handle() {
    Lock lock(mutex_);
    const Window* d = top_dialog();
    return d ? d->handle : 0;
}

std::int32_t HeadlessWindowLayer::run_dialog(const DialogLayout& wanted) {
    Lock lock(mutex_);
    const WinHandle h = open_dialog(wanted);
    find(h)->modal = true;
    // An index, not a reference: the window is gone when the result is read, and dialogs opened
    // meanwhile may make dialogs_ reallocate.
    const std::size_t record = find(h)->record;
    while (find(h) != nullptr) {
        if (!serve_next()) {
            // The user has gone: the dialog closes as by Esc.
            close_by_user(h);
            // The close call-back may have kept the dialog open. With no events left this loop
            // would never end, so it is removed regardless, with result 0.
            if (find(h) != nullptr) {
                dialogs_[record].result = 0;
                destroy(h);
            }
        }
    }
    return dialogs_[record].result;
}

WinHandle HeadlessWindowLayer::open_dialog(const DialogLayout& wanted) {
    Lock lock(mutex_);
    const WinHandle h = add_window(WindowView::dialog, fixed_text(wanted.caption), wanted.on_close, wanted.keep_open);
    Window& w = windows_[h];
    w.on_top = wanted.on_top;
    w.in_frame = wanted.in_frame;
    w.on_help_key = wanted.on_help_key;
    w.position = wanted.position;
    // The controls are copied, but their values and numbers are still reached by pointer, so those
    // variables must outlive the dialog.
    w.controls = wanted.controls;
    const std::size_t n = w.controls.size();
    w.shown.assign(n, ControlView{});
    w.on_sheet.assign(n, {NONE, 0});
    // Which sheet each control lies on: (the sheets control, the sheet's number).
    std::vector<std::pair<std::size_t, std::int32_t>> open;
    // The open sheets form a stack, each entry counting its tabs so far. For sheets_begin, sheet,
    // field, sheet, button, sheets_end at indexes 0 to 5, the field gets (0, 1) and the button (0,
    // 2), while the tabs and the end take the place of index 0.
    for (std::size_t i = 0; i < n; ++i) {
        const ControlKind kind = w.controls[i].kind;
        const std::pair<std::size_t, std::int32_t> outer = open.empty() ? std::pair{NONE, 0} : open.back();
        if (kind == ControlKind::sheets_begin) {
            // Number 0 means that no tab has come yet, so such a control lies on no sheet of that
            // group.
            w.on_sheet[i] = outer.second > 0 ? outer : std::pair{NONE, 0};
            open.emplace_back(i, 0);
        } else if (kind == ControlKind::sheet && !open.empty()) {
            ++open.back().second;
            w.on_sheet[i] = w.on_sheet[open.back().first];  // a tab shows with its sheets
        } else if (kind == ControlKind::sheets_end && !open.empty()) {
            w.on_sheet[i] = w.on_sheet[open.back().first];
            open.pop_back();
        } else if (outer.second > 0) {
            w.on_sheet[i] = outer;
        }
    }
    DialogRecord record;
    record.caption = wanted.caption;
    for (std::size_t i = 0; i < n; ++i) {
        show_control(w, i);
        switch (w.controls[i].kind) {
            case ControlKind::text:
            case ControlKind::button:
            case ControlKind::group_begin:
            case ControlKind::radio:
            case ControlKind::check:
            case ControlKind::sheet: record.texts.push_back(w.shown[i].label); break;
            default: break;
        }
    }
    // Taken before the push, so it is the index the new record is about to get.
    w.record = dialogs_.size();
    dialogs_.push_back(std::move(record));
    if (w.in_frame) active_ = h;
    return h;
}

void HeadlessWindowLayer::show_message(WinHandle h, std::string_view text) {
    Lock lock(mutex_);
    if (Window* w = find(h); w && w->type == WindowView::dialog) w->message = text;
}

std::string HeadlessWindowLayer::refused_number(WinHandle h) {
    Lock lock(mutex_);
    const Window* w = find(h);
    if (w == nullptr || w->type != WindowView::dialog) return {};
    // The set is ordered by index, so the message is about the first refused field in control
    // order that is not greyed; greyed state is read from the variable, not from what was shown.
    for (const std::size_t i : w->refused_numbers)
        if (flag_on(w->controls[i].enabled)) return refusal_message(w->controls[i]);
    return {};
}

int HeadlessWindowLayer::message_box(std::string_view caption, std::string_view text, BoxIcon icon,
                                     BoxButtons buttons) {
    Lock lock(mutex_);
    BoxRecord r;
    r.caption = std::string(caption);
    r.text = std::string(text);
    r.icon = icon;
    r.buttons = buttons;
    // The default when no answer is queued: Yes for a yes/no box, OK for the other button sets.
    const int first = buttons == BoxButtons::yes_no ? BOX_YES : BOX_OK;
    r.answer = first;
    if (!box_answers_.empty()) {
        r.answer = box_answers_.front();
        r.answered = true;
        box_answers_.pop_front();
    }
    boxes_.push_back(r);
    return r.answer;
}

bool HeadlessWindowLayer::choose_file(const FileDialogLayout& wanted, std::string& path) {
    Lock lock(mutex_);
    // Recorded before the answer is looked at, so cancelled choosers are listed too. An empty
    // queue and a queued nullopt both return false and leave path alone, but only the second uses
    // up an entry.
    choosers_.push_back(ChooserRecord{wanted.title, wanted.initial_name, wanted.initial_folder, false});
    if (file_answers_.empty()) return false;
    std::optional<std::string> a = std::move(file_answers_.front());
    file_answers_.pop_front();
    if (!a) return false;
    path = *a;
    return true;
}

bool HeadlessWindowLayer::choose_folder(std::string_view title, std::string_view initial, std::string& folder) {
    Lock lock(mutex_);
    choosers_.push_back(ChooserRecord{std::string(title), "", std::string(initial), true});
    // Works as choose_file does, with a queue of its own, so file answers are never taken for
    // folders.
    if (folder_answers_.empty()) return false;
    std::optional<std::string> a = std::move(folder_answers_.front());
    folder_answers_.pop_front();
    if (!a) return false;
    folder = *a;
    return true;
}

bool HeadlessWindowLayer::help(std::string_view file, HelpKind kind, std::int32_t context) {
    Lock lock(mutex_);
    help_.push_back(HelpRecord{std::string(file), kind, context});
    // Closing help needs no file and succeeds at once; other requests succeed only if the file can
    // be opened for reading. The request is recorded in either case.
    if (kind == HelpKind::close) return true;
    std::ifstream in{std::string(file)};
    return in.good();
}

}  // namespace kv
