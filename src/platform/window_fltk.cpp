/*
 * Implements the window layer on FLTK: the frame, child windows inside its client area, separate
 * drawing windows, text panes and a splash window. A window has a record under a handle, and the
 * methods look it up again after a callback, which may have closed it. Results of start and scroll
 * callbacks go through after_callback, which closes or refreshes the owner. destroy marks a record
 * closed but leaves it in records_. Widgets belong to the window thread; other threads reach them
 * through run_on_window_thread or under FLTK's lock, while typed lines cross threads under the
 * pane's own lock.
 */
#include "platform/window_fltk.h"

#include <FL/Fl_Scrollbar.H>
#include <X11/Xatom.h>

#include <cmath>
#include <future>

#include "platform/window_fltk_layer.h"

namespace kv::fltk {

// The X connection fltk_display_available opened, or nullptr. It is returned by reference so that
// the caller can store the connection in it.
Display*& probed_display() {
    static Display* display = nullptr;
    return display;
}

// Turns "\r\n" and a lone "\r" into "\n"; a "\n" by itself passes unchanged. "a\r\nb\rc" becomes
// "a\nb\nc", and "\r\r\n" gives two line ends.
std::string with_line_ends(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// FLTK reads "@" in a label as the start of a symbol and draws "@@" as one plain "@", so "a@b"
// becomes "a@@b".
std::string plain_label(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '@') out.push_back('@');
        out.push_back(c);
    }
    return out;
}

// Fills the fields the window types share; the caller still sets the window and its widgets before
// add_record. KEEP_OPEN and CURSOR_CHOICE are kept as pointers, so the variables must outlive the
// record. refresh also compares these addresses to find what a changed variable affects.
std::unique_ptr<Record> new_record(Record::Type type, const TextBinding& caption, const WinCallback& on_close,
                                   std::int32_t* keep_open, const std::int32_t* cursor_choice) {
    auto r = std::make_unique<Record>();
    r->type = type;
    r->caption = caption;
    r->on_close = on_close;
    r->keep_open = keep_open;
    r->cursor_choice = cursor_choice;
    return r;
}

namespace {

/// Shows top-level window WIN with the hint that it is not to be focused as
/// it is mapped (a user time of 0, the standard one): a window manager
/// focuses a new window, and a diagram drawn with no pick would take the
/// keyboard from the window the user types in. FLTK creates and maps the
/// window in one call, so the server is held until the hint is set: the
/// manager reads the window's properties only once the map request is
/// served. (The call waits for no other client meanwhile.)
void show_unfocused(Fl_Window* win) {
    XGrabServer(fl_display);
    win->show();
    if (const Window xid = fl_xid(win)) {
        // Xlib takes property data of format 32 as an array of long, also where long has 64 bits,
        // so the value must not be a 32-bit integer.
        const long zero = 0;
        XChangeProperty(fl_display, xid, XInternAtom(fl_display, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&zero), 1);
    }
    XUngrabServer(fl_display);
    // Sends the release at once. Left in Xlib's buffer, it would keep the server held for the
    // other clients until the next flush.
    XFlush(fl_display);
}

}  // namespace

// ---- Widgets that need the layer ----------------------------------------

void ClientArea::resize(int x, int y, int w, int h) {
    // FLTK first moves and scales the children in its own way. The loop then makes maximised
    // windows fill the new area exactly, and restack_minimised puts the minimised ones back along
    // the bottom edge.
    Fl_Group::resize(x, y, w, h);
    if (!layer) return;
    for (int i = 0; i < children(); ++i) {
        ChildWindow* c = dynamic_cast<ChildWindow*>(child(i));
        if (c && c->state == WindowState::maximised) c->resize(x, y, w, h);
    }
    layer->restack_minimised();
}

void ChildWindow::draw() {
    Fl_Double_Window::draw();
    fl_color(active_ ? ACTIVE_CAPTION : INACTIVE_CAPTION);
    fl_rectf(BORDER, BORDER, w() - 2 * BORDER, CAPTION_HEIGHT - BORDER);
    fl_color(FL_WHITE);
    fl_font(FL_HELVETICA_BOLD, 13);
    // The clip keeps a long caption from running under the buttons at the right end, which are
    // drawn after it.
    fl_push_clip(BORDER + 4, BORDER, w() - 80, CAPTION_HEIGHT - BORDER);
    fl_draw(caption_.c_str(), BORDER + 6, CAPTION_HEIGHT - 7);
    fl_pop_clip();
    const int right = w() - BORDER - 2;
    auto box = [&](int left, const char* symbol) {
        fl_draw_box(FL_UP_BOX, left, 3, 18, CAPTION_HEIGHT - 5, FL_BACKGROUND_COLOR);
        fl_color(FL_BLACK);
        fl_font(FL_HELVETICA_BOLD, 12);
        fl_draw(symbol, left, 3, 18, CAPTION_HEIGHT - 5, FL_ALIGN_CENTER);
    };
    // The buttons are 18 pixels wide at a spacing of 20, counted from the right: close at right -
    // 18, maximise at right - 38, minimise at right - 58. In a window that cannot be maximised,
    // the minimise button moves up to right - 38.
    box(right - 18, "x");
    if (can_maximise_) box(right - 38, state == WindowState::maximised ? "=" : "[]");
    box(right - (can_maximise_ ? 58 : 38), "_");
}

int ChildWindow::handle(int event) {
    // A press on the caption bar activates the window first, then works a button or begins a drag.
    // Each path returns 1, so the press is not offered to the controls of the window.
    if (event == FL_PUSH && Fl::event_y() < CAPTION_HEIGHT) {
        layer_.activate(handle_);
        switch (button_at(Fl::event_x(), Fl::event_y())) {
            case close: layer_.close_by_user(handle_); return 1;
            case minimise:
                // The button works both ways: pressed on a minimised window it asks for the normal
                // state, even if the window was maximised before.
                layer_.set_window_state(handle_, state == WindowState::minimised ? WindowState::normal
                                                                                  : WindowState::minimised);
                return 1;
            case maximise:
                layer_.set_window_state(handle_, state == WindowState::maximised ? WindowState::normal
                                                                                  : WindowState::maximised);
                return 1;
            case none: break;
        }
        // Only a normal window can be dragged; the places of the other two states are computed
        // from the client area.
        if (state != WindowState::normal) return 1;
        dragging_ = true;
        // The distance from the pointer to the window's corner stays constant during the drag.
        // Screen coordinates are used because the window moves under the pointer, which would
        // shift coordinates relative to it.
        drag_dx_ = Fl::event_x_root() - x();
        drag_dy_ = Fl::event_y_root() - y();
        return 1;
    }
    if (event == FL_DRAG && dragging_) {
        ClientArea* area = layer_.client();
        int nx = Fl::event_x_root() - drag_dx_, ny = Fl::event_y_root() - drag_dy_;
        if (area) {
            // At least 40 pixels of the width and the whole height of the caption bar stay within
            // the client area, so the window can be caught again. With an area from x = 0 to 1000
            // and a window 300 wide, x may run from -260 to 960.
            nx = std::clamp(nx, area->x() - w() + 40, area->x() + area->w() - 40);
            ny = std::clamp(ny, area->y(), area->y() + area->h() - CAPTION_HEIGHT);
        }
        position(nx, ny);
        return 1;
    }
    if (event == FL_RELEASE && dragging_) {
        dragging_ = false;
        return 1;
    }
    if (event == FL_PUSH) {
        // The window on top takes the click, whether a control of it
        // does or not: it never falls through to a window below.
        layer_.activate(handle_);
        Fl_Double_Window::handle(event);
        return 1;
    }
    return Fl_Double_Window::handle(event);
}

// ---- Windows -----------------------------------------------------------

WinHandle FltkLayer::open_frame(const FrameLayout& wanted) {
    // The layout is kept for the frame's lifetime because the scroll callbacks and activate read
    // their functions from this copy, long after WANTED may be gone.
    frame_spec_ = wanted;
    auto r = new_record(Record::Type::frame, wanted.caption, wanted.on_close, wanted.keep_open, wanted.cursor_choice);
    const WinSize screen = screen_size();
    // A size of 0 or less picks a share of the screen: 1920 by 1080 gives a client area of 1728 by
    // 720, with the height of menu and toolbar added afterwards. A text frame replaces both
    // numbers with the size of its cells.
    int w = wanted.client_size.width > 0 ? wanted.client_size.width : screen.width * 9 / 10;
    int h = wanted.client_size.height > 0 ? wanted.client_size.height : screen.height * 2 / 3;
    int top = 0;
    if (wanted.text_frame) {
        // fl_width and fl_height measure the current font, so it must be chosen before them. With
        // cells 8 pixels wide, 90 columns need 90 * 8 + 24 = 744 pixels.
        fl_font(FL_COURIER, TEXT_SIZE);
        w = static_cast<int>(wanted.text_cells.width * fl_width("M")) + 24;
        h = wanted.text_cells.height * fl_height() + INPUT_HEIGHT + 8;
    }
    const bool has_menu = !wanted.menu.empty();
    const bool has_tools = !wanted.toolbar.empty();
    if (has_menu) top += MENU_HEIGHT;
    if (has_tools) top += TOOL_SIZE + 6;
    // From here until end(), FLTK adds new widgets to the frame by itself, which is why the menu,
    // panes and scrollbars are made without an explicit add.
    FrameWindow* f = new FrameWindow(wanted.position.x, wanted.position.y, w, h + top);
    frame_ = f;
    r->window = f;
    r->caption_text = wanted.caption.get ? wanted.caption.get() : std::string();
    f->copy_label(r->caption_text.c_str());
    if (has_menu) {
        f->menu = new FrameMenuBar(0, 0, w, MENU_HEIGHT);
        f->menu->box(FL_FLAT_BOX);
    }
    if (has_tools) {
        Fl_Group* bar = new Fl_Group(0, has_menu ? MENU_HEIGHT : 0, w, TOOL_SIZE + 6);
        bar->box(FL_FLAT_BOX);
        build_toolbar(wanted.toolbar, bar->y() + 3);
        bar->end();
        // No child of the toolbar stretches, so the buttons keep their size when the frame grows.
        bar->resizable(nullptr);
    }
    if (wanted.text_frame) {
        f->text = new TextPane(0, top, w, h);
        r->text = f->text;
        f->resizable(f->text);
    } else {
        const bool scrolls = wanted.on_vertical_scroll || wanted.on_horizontal_scroll;
        const int bar = scrolls ? Fl::scrollbar_size() : 0;
        f->client = new ClientArea(0, top, w - bar, h - bar);
        f->client->layer = this;
        f->resizable(f->client);
        if (scrolls) {
            const int visible = wanted.scroll_page, total = wanted.scroll_range;
            // One function serves both scrollbars and tells them apart by their type. It takes no
            // captures, as FLTK needs a plain function pointer; the layer arrives through DATA.
            const auto moved = [](Fl_Widget* widget, void* data) {
                auto* layer = static_cast<FltkLayer*>(data);
                const auto* b = static_cast<Fl_Scrollbar*>(widget);
                const auto& call = b->type() == FL_VERTICAL ? layer->frame_spec_.on_vertical_scroll
                                                            : layer->frame_spec_.on_horizontal_scroll;
                if (call) layer->after_callback(layer->frame_handle_, call(static_cast<std::int32_t>(b->value())));
            };
            auto* v = new Fl_Scrollbar(w - bar, top, bar, h - bar);
            v->type(FL_VERTICAL);
            auto* hb = new Fl_Scrollbar(0, top + h - bar, w - bar, bar);
            hb->type(FL_HORIZONTAL);
            for (Fl_Scrollbar* b : {v, hb}) {
                // Position, visible part, first value and total. A page of 10 in a range of 100
                // lets the value run from 0 to 90, so that the last page ends with the range.
                b->value(0, visible, 0, total);
                b->linesize(1);  // an arrow moves one step of the range (FLTK's default is 16)
                b->callback(moved, this);
            }
        }
    }
    f->end();
    // The handle itself travels in the pointer argument. It is read from next_handle_ before
    // add_record gives the frame that number, so no other record may be added in between.
    f->callback(window_close_callback, reinterpret_cast<void*>(static_cast<std::intptr_t>(next_handle_)));
    const WinHandle handle = add_record(std::move(r));
    frame_handle_ = handle;
    if (has_menu) build_menu(wanted.menu, "");
    if (!wanted.icon.empty()) {
        if (Fl_RGB_Image* icon = image(wanted.icon)) f->icon(icon);
    }
    f->show();
    if (wanted.maximised) {
        int x = 0, y = 0, sw = 0, sh = 0;
        Fl::screen_work_area(x, y, sw, sh);
        f->resize(x, y, sw, sh);
    }
    if (f->text) f->text->take_focus();
    if (wanted.on_start) {
        // With a delay of 0 the start callback runs from the message loop, after open_frame has
        // returned and the caller holds the handle.
        add_timer(0.0, [this, start = wanted.on_start] { after_callback(frame_handle_, start()); });
    }
    return handle;
}
WinHandle FltkLayer::open_drawing(const ChildLayout& wanted) {
    auto r = new_record(Record::Type::drawing, wanted.caption, wanted.on_close, wanted.keep_open, wanted.cursor_choice);
    r->region = wanted.region;
    // Empty or negative sizes are raised to 1, so the window has at least one pixel each way.
    const int w = std::max(wanted.region_size.width, 1), h = std::max(wanted.region_size.height, 1);
    const WinHandle handle = next_handle_;
    // With no current group the new window becomes a top-level one; otherwise FLTK would make it a
    // child of whatever group was left open.
    Fl_Group::current(nullptr);
    Fl_Double_Window* win = wanted.has_position ? new Fl_Double_Window(wanted.position.x, wanted.position.y, w, h)
                                                : new Fl_Double_Window(w, h);
    r->region_widget = new RegionWidget(0, 0, w, h);
    // The record holds the inbox too, so that destroy can close it before the region widget is
    // deleted.
    r->keys = r->region_widget->inbox;
    win->end();
    win->size_range(w, h, w, h);  // the diagram keeps its size
    win->callback(window_close_callback, reinterpret_cast<void*>(static_cast<std::intptr_t>(handle)));
    r->window = win;
    r->caption_text = wanted.caption.get ? wanted.caption.get() : std::string();
    win->copy_label(r->caption_text.c_str());
    // The record moves into the layer here, so R must not be used below; only WIN and HANDLE are.
    add_record(std::move(r));
    show_unfocused(win);  // the keyboard stays where it is until a pick begins
    if (wanted.on_start) {
        add_timer(0.0, [this, handle, start = wanted.on_start] { after_callback(handle, start()); });
    }
    return handle;
}

// Chooses the top left corner for a new child of outer size W by H, in the frame's pixels. A
// WANTED place counts from the client area's corner and is taken as it is; otherwise windows are
// staggered and then moved into the visible part.
WinPoint FltkLayer::child_place(WinHandle handle, int w, int h, const WinPoint* wanted) {
    ClientArea* area = client();
    if (!area) return {};
    if (wanted) return {area->x() + wanted->x, area->y() + wanted->y};
    // Ten steps down the diagonal, then from the start again: handle 13 is offset by 10 + 20 * 3 =
    // 70 pixels, handle 20 by 10.
    const int step = 10 + 20 * (static_cast<int>(handle) % 10);
    int x = area->x() + step, y = area->y() + step;
    // The part of the client area on the screen, in the frame's pixels: the
    // area may reach past the screen's edge (a frame of the work area's
    // size below a window manager's caption bar).
    int sx = 0, sy = 0, sw = 0, sh = 0;
    Fl::screen_work_area(sx, sy, sw, sh);
    // The work area is in screen pixels; taking off the frame's own screen position turns it into
    // the frame's pixels, which the client area uses as well.
    const int left = std::max(area->x(), sx - frame_->x_root()), top = std::max(area->y(), sy - frame_->y_root());
    const int right = std::min(area->x() + area->w(), sx + sw - frame_->x_root());
    const int bottom = std::min(area->y() + area->h(), sy + sh - frame_->y_root());
    // Whole in that part where it fits; else from its top left corner, so
    // that the caption bar and the controls' start are seen.
    x = std::max(std::min(x, right - w), left);
    // The outer max wins when the two limits conflict. With top = 50, bottom = 450 and h = 500,
    // bottom - h is -50 and the result is 50.
    y = std::max(std::min(y, bottom - h), top);
    return {x, y};
}

WinHandle FltkLayer::open_child(const ChildLayout& wanted) {
    ClientArea* area = client();
    // A frame without a client area, as a text frame is, cannot hold children: a graphics window
    // then opens as a separate drawing window, and a text window is refused with 0.
    if (!area) return wanted.kind == ChildKind::graphics && frame_ ? open_drawing(wanted) : 0;
    auto r = new_record(Record::Type::child, wanted.caption, wanted.on_close, wanted.keep_open, wanted.cursor_choice);
    r->region = wanted.region;
    int cw = 0, ch = 0;
    if (wanted.kind == ChildKind::text) {
        fl_font(FL_COURIER, TEXT_SIZE);
        cw = static_cast<int>(wanted.text_cells.width * fl_width("M")) + 20;
        ch = wanted.text_cells.height * fl_height() + INPUT_HEIGHT;
    } else {
        cw = wanted.region_size.width;
        ch = wanted.region_size.height;
    }
    // The content sits inside a border on the left, right and bottom and below the caption bar, so
    // the outer size adds these to it.
    const int w = cw + 2 * BORDER, h = ch + CAPTION_HEIGHT + BORDER;
    const WinHandle handle = next_handle_;
    const WinPoint at = child_place(handle, w, h, wanted.has_position ? &wanted.position : nullptr);
    // Makes the client area the parent of the new window. The current group is cleared again
    // below, or widgets made later would land in this window or area.
    Fl_Group::current(area);
    ChildWindow* c = new ChildWindow(*this, handle, at.x, at.y, w, h, !wanted.no_maximise);
    c->content->begin();
    if (wanted.kind == ChildKind::text) {
        r->text = new TextPane(BORDER, CAPTION_HEIGHT, cw, ch);
        c->content->resizable(r->text);
    } else {
        r->region_widget = new RegionWidget(BORDER, CAPTION_HEIGHT, cw, ch);
        r->keys = r->region_widget->inbox;
    }
    c->content->end();
    c->end();
    Fl_Group::current(nullptr);
    r->window = c;
    r->child = c;
    r->caption_text = wanted.caption.get ? wanted.caption.get() : std::string();
    c->set_caption(r->caption_text);
    add_record(std::move(r));
    c->show();
    // Only now, since activate finds the window by its handle and needs the record in place.
    activate(handle);
    if (wanted.on_start) {
        add_timer(0.0, [this, handle, start = wanted.on_start] { after_callback(handle, start()); });
    }
    return handle;
}

void FltkLayer::show_splash(const SplashLayout& wanted) {
    Fl_RGB_Image* img = image(wanted.image);
    // An unknown image leaves a black box of 320 by 200.
    const int w = img ? img->w() : 320, h = img ? img->h() : 200;
    const WinSize screen = screen_size();
    Fl_Double_Window* win = new Fl_Double_Window((screen.width - w) / 2, (screen.height - h) / 2, w, h);
    win->color(FL_BLACK);
    Fl_Box* box = new Fl_Box(0, 0, w, h);
    box->box(FL_FLAT_BOX);
    box->color(FL_BLACK);
    if (img) box->image(img);
    win->end();
    // Takes the window out of the window manager's hands, so it has no caption bar and stays where
    // it is put. This must be set before show.
    win->set_override();
    auto r = std::make_unique<Record>();
    r->type = Record::Type::splash;
    r->window = win;
    r->keep_open = wanted.keep_open;
    const WinHandle h2 = add_record(std::move(r));
    win->show();
    // The timer holds the handle rather than the record, so a splash already closed through its
    // keep_open variable is looked up afresh and not reached through an old pointer.
    add_timer(wanted.seconds, [this, h2] { destroy(h2); });
}

// Closes a window without asking its on_close. The record is marked closed first, so the nested
// calls made when the frame goes pass over it; then threads waiting for its input are released,
// and the widgets go last.
void FltkLayer::destroy(WinHandle h) {
    Record* r = find(h);
    if (!r) return;
    r->closed = true;
    if (r->keys) r->keys->close();
    if (r->text) {
        {
            // The flag is set under the lock the reader checks it with. Otherwise a reader could
            // test it just before the change, miss the notification and wait on.
            std::lock_guard<std::mutex> guard(r->text->lock);
            r->text->ended = true;
        }
        r->text->changed.notify_all();
    }
    if (r->window) {
        r->window->hide();
        // Text windows, and the frame that holds them, stay in memory until
        // the layer goes: another thread may still write to them.
        if (!r->text && r->type != Record::Type::frame) {
            // The window leaves the client area at once, but Fl::delete_widget puts the deletion
            // off to the event loop: destroy may have been called from a callback of a widget
            // inside this window. The pointers are cleared so that nothing reaches the widgets
            // meanwhile.
            if (r->child && client()) client()->remove(r->child);
            Fl::delete_widget(r->window);
            r->window = nullptr;
            r->child = nullptr;
            r->region_widget = nullptr;
        }
    }
    if (r->child) {
        if (r->child->state == WindowState::minimised) restack_minimised();
    }
    if (active_ == h) {
        // The window on top after the close is the active one.
        active_ = 0;
        if (h != frame_handle_ && find(frame_handle_)) {
            if (const WinHandle next = top_child()) activate(next);
        }
    }
    // The frame takes the other windows with it and ends the loop in run. destroy keeps the
    // entries in records_, so the loop over them can go on during the nested calls.
    if (h == frame_handle_) {
        for (auto& [other, rec] : records_)
            if (other != h && !rec->closed) destroy(other);
        quit_ = true;
    }
    if (client()) client()->redraw();
}

// FLTK keeps the topmost child last, and activate moves the raised window there, so the search
// runs from the end. It returns 0 when no open child window is left.
WinHandle FltkLayer::top_child() {
    ClientArea* area = client();
    if (!area) return 0;
    for (int i = area->children() - 1; i >= 0; --i) {
        for (auto& [h, r] : records_)
            if (!r->closed && r->child && r->child == area->child(i)) return h;
    }
    return 0;
}

void FltkLayer::close_by_user(WinHandle h) {
    Record* r = find(h);
    // in_close stops a second request while on_close still runs, for example when the callback
    // itself leads back here.
    if (!r || r->in_close) return;
    if (r->type == Record::Type::dialog && !r->on_close) {
        for (DialogField& f : r->fields) {
            const DialogControl& c = r->controls[f.index];
            if (c.kind == ControlKind::button && c.cancel_button) {
                // Without a close callback, closing a dialog counts as pressing its cancel button.
                // The loop must stop here, as that press may close the dialog and its fields with
                // it.
                f.widget->do_callback();
                return;
            }
        }
        r->result = 0;
        destroy(h);
        return;
    }
    if (!r->on_close) {
        destroy(h);
        return;
    }
    r->in_close = true;
    // The copy stays valid whatever the callback does to the record. The record is then looked up
    // anew, because the callback may have closed the window.
    WinCallback on_close = r->on_close;
    const int result = on_close();
    r = find(h);
    if (!r) return;
    r->in_close = false;
    if (result == CALLBACK_CLOSE) destroy(h);
    else if (result == CALLBACK_REFRESH) refresh_record(*r, nullptr, true);
}
void FltkLayer::activate(WinHandle h) {
    Record* r = find(h);
    if (!r || r->type != Record::Type::child) return;
    // The highlight changes hands only when another window becomes active, while raising and
    // focusing below happen also for the active one. The old window's focused widget is noted in
    // last_focus before the focus moves on.
    if (active_ != h) {
        if (Record* old = find(active_); old && old->child) {
            old->child->set_active(false);
            if (Fl_Widget* focus = Fl::focus(); focus && old->window && old->window->contains(focus))
                old->last_focus = focus;
        }
        active_ = h;
        r->child->set_active(true);
    }
    // FLTK hands the mouse to the last of the client area's children that
    // holds the pointer, and X shows the window raised last on top: the
    // window goes to the end of the children as it is raised, so that the
    // window shown on top is the one that gets the clicks.
    if (ClientArea* area = client(); area && area->find(r->child) < area->children()) area->add(r->child);
    r->child->show();  // raises it above its sisters
    if (r->text) r->text->take_focus();
    else if (r->region_widget) r->region_widget->take_focus();
    else if (!r->fields.empty()) focus_dialog(*r);
    // Called on every activation that gets this far, also when H was the active window already.
    if (frame_spec_.on_focus) frame_spec_.on_focus(h);
}

void FltkLayer::restack_minimised() {
    ClientArea* area = client();
    if (!area) return;
    int k = 0;
    // K counts only minimised windows, so they stand side by side without gaps: the first starts 2
    // pixels from the left edge, each further one MINIMISED_WIDTH + 2 to the right.
    for (auto& [h, r] : records_) {
        if (r->closed || !r->child || r->child->state != WindowState::minimised) continue;
        r->child->resize(area->x() + 2 + k * (MINIMISED_WIDTH + 2), area->y() + area->h() - CAPTION_HEIGHT - 2,
                         MINIMISED_WIDTH, CAPTION_HEIGHT + BORDER);
        ++k;
    }
    minimised_count_ = k;
}

void FltkLayer::set_window_state(WinHandle h, WindowState state) {
    Record* r = find(h);
    if (!r) return;
    if (r->type == Record::Type::frame) {
        // The frame belongs to the window manager, so it is iconised there instead of being laid
        // out by this layer.
        if (state == WindowState::minimised) r->window->iconize();
        else r->window->show();
        return;
    }
    ChildWindow* c = r->child;
    if (!c || c->state == state) return;
    // The place is saved only on leaving the normal state. A window that goes from maximised to
    // minimised and then to normal thus returns to its original place, not to the maximised size.
    if (c->state == WindowState::normal) {
        c->saved_x = c->x(), c->saved_y = c->y(), c->saved_w = c->w(), c->saved_h = c->h();
    }
    // Set before the calls below, since restack_minimised picks its windows by this state.
    c->state = state;
    ClientArea* area = client();
    if (state == WindowState::maximised && area) {
        c->content->show();
        c->resize(area->x(), area->y(), area->w(), area->h());
    } else if (state == WindowState::normal) {
        c->content->show();
        c->resize(c->saved_x, c->saved_y, c->saved_w, c->saved_h);
    } else {
        c->content->hide();
    }
    // Needed on each change: a newly minimised window gets its slot, and one that leaves the row
    // has its gap closed.
    restack_minimised();
    c->redraw();
    if (area) area->redraw();
}

WindowState FltkLayer::window_state(WinHandle h) {
    Record* r = find(h);
    if (!r) return WindowState::normal;
    if (r->child) return r->child->state;
    // For windows that are not children, being invisible is reported as minimised; an unknown
    // handle counts as normal.
    return r->window && !r->window->visible() ? WindowState::minimised : WindowState::normal;
}

void FltkLayer::bring_to_top(WinHandle h) {
    Record* r = find(h);
    if (!r) return;
    if (r->child) activate(h);
    else if (r->window) r->window->show();
}

void FltkLayer::move_window(WinHandle h, WinPoint where) {
    Record* r = find(h);
    if (!r || !r->window) return;
    if (r->child && client()) {
        // A minimised or maximised window keeps its computed place, so the request is dropped.
        // Otherwise a child's position counts from the client area's corner and a top-level
        // window's from the screen's.
        if (r->child->state != WindowState::normal) return;
        r->child->position(client()->x() + where.x, client()->y() + where.y);
        client()->redraw();
    } else {
        r->window->position(where.x, where.y);
    }
}

WinPoint FltkLayer::window_position(WinHandle h) {
    Record* r = find(h);
    if (!r || !r->window) return {};
    if (r->child && client()) return {r->child->x() - client()->x(), r->child->y() - client()->y()};
    return {r->window->x(), r->window->y()};
}
// ---- Refreshing bound controls ------------------------------------------

void FltkLayer::refresh_record(Record& r, const void* variable, bool all) {
    // Bindings are matched by the address of the variable, not by its value. ALL renews
    // everything, including a caption without a key, which no variable can reach.
    if ((all || (r.caption.key && r.caption.key == variable)) && r.caption.get) {
        r.caption_text = r.caption.get();
        if (r.child) r.child->set_caption(r.caption_text);
        else if (r.window && r.type != Record::Type::dialog) r.window->copy_label(r.caption_text.c_str());
    }
    if (r.cursor_choice && (all || r.cursor_choice == variable) && r.window) {
        r.window->cursor(*r.cursor_choice == CURSOR_HOURGLASS ? FL_CURSOR_WAIT : FL_CURSOR_DEFAULT);
    }
    for (DialogField& f : r.fields)
        if (all || control_bound_to(r.controls[f.index], variable)) show_field(r, f);
}

void FltkLayer::refresh(const void* variable) {
    if (!variable) return;
    refresh_menus(variable, false);
    for (ToolRecord& t : tools_)
        if (t.enabled == variable) show_tool(t);
    // Closing runs callbacks that may open or close windows, so the handles are collected first
    // and the closing waits until the loop over records_ is done.
    std::vector<WinHandle> to_close;
    for (auto& [h, r] : records_) {
        if (r->closed) continue;
        refresh_record(*r, variable, false);
        // VARIABLE is not null here, so an equal keep_open can be read. The value 0 asks for the
        // window to close.
        if (r->keep_open == variable && *r->keep_open == 0) to_close.push_back(h);
    }
    for (WinHandle h : to_close) {
        Record* r = find(h);
        if (!r) continue;
        // A window whose on_close is running has set its own variable to 0: it is destroyed
        // directly, because close_by_user would return without doing anything.
        if (r->in_close || !r->on_close) destroy(h);
        else close_by_user(h);
    }
}

void FltkLayer::after_callback(WinHandle owner, int result) {
    Record* r = find(owner);
    if (!r) return;
    // Closing this way still asks the window's on_close. A refresh asked for by the frame also
    // renews the menus and the toolbar; other results change nothing.
    if (result == CALLBACK_CLOSE) {
        close_by_user(owner);
    } else if (result == CALLBACK_REFRESH) {
        refresh_record(*r, nullptr, true);
        if (owner == frame_handle_) {
            refresh_menus(nullptr, true);
            for (ToolRecord& t : tools_) show_tool(t);
        }
    }
}
// ---- The loop ----------------------------------------------------------

void FltkLayer::run() {
    // The window thread holds FLTK's lock while the loop runs, and Fl::wait gives it up while it
    // sleeps, which is when other threads can get in. The limit of one second makes the loop look
    // at its conditions even if no event arrives.
    if (!holds_lock_) {
        Fl::lock();
        holds_lock_ = true;
    }
    {
        std::lock_guard<std::mutex> guard(jobs_lock_);
        serving_jobs_ = true;
    }
    while (!quit_ && frame_ && find(frame_handle_)) Fl::wait(1.0);
    // Cleared so that run can be called again.
    quit_ = false;
    {
        std::lock_guard<std::mutex> guard(jobs_lock_);
        // This must come before Fl::check. A job posted earlier is served by that call, and a
        // later caller sees the flag and runs its action itself; in the other order a job could
        // slip in between and its thread wait forever.
        serving_jobs_ = false;
    }
    Fl::check();  // the jobs posted before the loop stopped
    Fl::unlock();
    holds_lock_ = false;
}

// FLTK keeps the address of the list entry, which stays put while other timers come and go.
// Negative delays count as 0.
void FltkLayer::add_timer(double seconds, std::function<void()> action) {
    timers_.push_back(Timer{this, std::move(action)});
    Fl::add_timeout(std::max(seconds, 0.0), fire_timer, &timers_.back());
}

void FltkLayer::fire_timer(void* data) {
    Timer* t = static_cast<Timer*>(data);
    FltkLayer* layer = t->layer;
    // Action and layer are taken out first, as the entry T points to is gone after remove_if.
    // Removing it before the call lets the action add timers of its own.
    std::function<void()> action = std::move(t->action);
    layer->timers_.remove_if([t](const Timer& other) { return &other == t; });
    action();
}

void FltkLayer::run_on_window_thread(const std::function<void()>& action) {
    // The window thread must not post a job and wait for it: it would wait for itself.
    if (on_window_thread()) {
        action();
        return;
    }
    // The job can live on this stack because the function does not return before the window thread
    // has fulfilled the promise.
    struct Job {
        const std::function<void()>* action;
        std::promise<void> done;
    } job{&action, {}};
    std::future<void> finished = job.done.get_future();
    {
        std::unique_lock<std::mutex> guard(jobs_lock_);
        if (!serving_jobs_) {
            // No loop serves jobs now: the action runs here, under FLTK's lock.
            guard.unlock();
            Fl::lock();
            action();
            Fl::unlock();
            return;
        }
        // Posted while jobs_lock_ is held, so run cannot stop serving between the check of the
        // flag and the posting. The wait below comes after the lock is released, as run needs it
        // to finish.
        Fl::awake(
            [](void* data) {
                Job* j = static_cast<Job*>(data);
                (*j->action)();
                j->done.set_value();
            },
            &job);
    }
    finished.wait();
}

void FltkLayer::register_image(std::string_view name, const WinImage& img) {
    // Fl_RGB_Image keeps a pointer to the pixels and makes no copy, so image_pixels_ holds the
    // bytes for as long as the image is used. They are four per pixel: an image of 2 by 2 needs
    // 16.
    std::vector<std::uint8_t>& pixels = image_pixels_[std::string(name)];
    pixels = img.rgba;
    images_[std::string(name)] = std::make_unique<Fl_RGB_Image>(pixels.data(), img.width, img.height, 4);
}

Fl_RGB_Image* FltkLayer::image(std::string_view name) {
    auto it = images_.find(std::string(name));
    return it == images_.end() ? nullptr : it->second.get();
}
// ---- Text windows ------------------------------------------------------

TextPane* FltkLayer::text_pane(WinHandle h) {
    // Looks into records_ itself, where a closed window's record remains, so the text and the end
    // of input of a closed text window can still be reached.
    auto it = records_.find(h);
    return it == records_.end() ? nullptr : it->second->text;
}

void FltkLayer::append_text(WinHandle h, std::string_view text) {
    if (on_window_thread()) {
        if (TextPane* p = text_pane(h)) p->append(text);
        return;
    }
    Fl::lock();
    if (TextPane* p = text_pane(h)) p->append(text);
    Fl::unlock();
    // Wakes the event loop so that the new text is drawn without waiting for another event.
    Fl::awake();
}

// Takes the oldest typed line, waiting for one if need be. Lines are looked at before the end of
// input, so those typed before the end are still delivered; false comes only once they are used
// up.
bool FltkLayer::read_line(WinHandle h, std::string& line) {
    TextPane* p = nullptr;
    if (on_window_thread()) {
        p = text_pane(h);
    } else {
        Fl::lock();
        p = text_pane(h);
        Fl::unlock();
    }
    if (!p) return false;
    if (on_window_thread()) {
        // The message loop runs while the window waits for a line.
        for (;;) {
            {
                std::lock_guard<std::mutex> guard(p->lock);
                if (!p->lines.empty()) {
                    line = std::move(p->lines.front());
                    p->lines.pop_front();
                    return true;
                }
                if (p->ended) return false;
            }
            // Runs with the pane's lock released, since the typed line arrives through events
            // handled in here and is stored under that lock.
            Fl::wait();
        }
    }
    std::unique_lock<std::mutex> guard(p->lock);
    // Counted under the lock for waits_for_line. The wait on the window thread above is not
    // counted.
    ++p->readers_waiting;
    p->changed.wait(guard, [p] { return !p->lines.empty() || p->ended; });
    --p->readers_waiting;
    // The wait ended without a line, so the input is over.
    if (p->lines.empty()) return false;
    line = std::move(p->lines.front());
    p->lines.pop_front();
    return true;
}

void FltkLayer::set_echo(WinHandle h, bool on) {
    run_on_window_thread([&] {
        if (TextPane* p = text_pane(h)) p->set_echo(on);
    });
}

void FltkLayer::end_input(WinHandle h) {
    TextPane* p = text_pane(h);
    if (!p) return;
    {
        std::lock_guard<std::mutex> guard(p->lock);
        p->ended = true;
    }
    p->changed.notify_all();
    // A window thread waiting in read_line sleeps in Fl::wait, which the condition variable does
    // not wake.
    if (!on_window_thread()) Fl::awake();
}
// ---- For the tests -------------------------------------------------------

WinImage FltkLayer::pixels(WinHandle h) {
    WinImage out;
    Record* r = find(h);
    if (!r || !r->window || !r->window->shown()) return out;
    // What the screen shows once the server has done every request sent so
    // far (a window shown is mapped) and the redraws the events it sent
    // back ask for are drawn. A window the server never exposes (off the
    // screen, covered) keeps FLTK's damage set: the rounds are bounded.
    for (int round = 0; round < 100; ++round) {
        Fl::flush();
        XSync(fl_display, False);
        Fl::check();
        if (!Fl::damage()) break;
    }
    Fl_Window* win = r->window;
    // fl_read_image reads from the current window, so this one has to be selected first.
    win->make_current();
    const int w = win->w(), hh = win->h();
    uchar* rgb = fl_read_image(nullptr, 0, 0, w, hh);
    if (!rgb) return out;
    out.width = w;
    out.height = hh;
    out.rgba.resize(static_cast<std::size_t>(w * hh * 4));
    // Widens three bytes per pixel to four with full opacity: pixel 2 comes from bytes 6 to 8 and
    // goes to 8 to 10, with 255 in byte 11.
    for (int i = 0; i < w * hh; ++i) {
        out.rgba[static_cast<std::size_t>(4 * i)] = rgb[3 * i];
        out.rgba[static_cast<std::size_t>(4 * i + 1)] = rgb[3 * i + 1];
        out.rgba[static_cast<std::size_t>(4 * i + 2)] = rgb[3 * i + 2];
        out.rgba[static_cast<std::size_t>(4 * i + 3)] = 255;
    }
    delete[] rgb;
    return out;
}
/// Widget W on the screen.
ScreenBox screen_box(Fl_Widget* w) {
    if (!w) return {};
    // A widget's x and y count from the window that holds it, while a window knows its own screen
    // position; hence the two cases. A null widget or a window not shown gives an empty box.
    Fl_Window* win = w->as_window() ? w->as_window() : w->window();
    if (!win || !win->shown()) return {};
    const int x = w->as_window() ? win->x_root() : win->x_root() + w->x();
    const int y = w->as_window() ? win->y_root() : win->y_root() + w->y();
    return {x, y, w->w(), w->h()};
}

ScreenBox FltkLayer::window_box(WinHandle h) {
    Record* r = find(h);
    return r ? screen_box(r->window) : ScreenBox{};
}

ScreenBox FltkLayer::control_box(WinHandle h, ControlKind kind, int n) {
    Record* r = find(h);
    if (!r) return {};
    // N counts from 1 among the controls of this kind, in field order: N = 2 skips the first
    // match. K advances only on a match of the kind.
    int k = 0;
    for (DialogField& f : r->fields)
        if (r->controls[f.index].kind == kind && ++k == n) return screen_box(f.widget);
    return {};
}

ScreenBox FltkLayer::button_box(WinHandle h, std::string_view label) {
    Record* r = find(h);
    if (!r) return {};
    for (DialogField& f : r->fields) {
        const DialogControl& c = r->controls[f.index];
        // Compares with what the bound text yields now, not with the label of the widget.
        if (c.kind == ControlKind::button && c.text.get && c.text.get() == label) return screen_box(f.widget);
    }
    return {};
}

ScreenBox FltkLayer::input_box(WinHandle h) {
    Record* r = find(h);
    return r && r->text ? screen_box(r->text->input()) : ScreenBox{};
}

ScreenBox FltkLayer::region_box(std::int32_t region) { return screen_box(region_widget(region)); }

unsigned long FltkLayer::x_window(WinHandle h) {
    Record* r = find(h);
    // An X window exists only once FLTK has shown the window; until then the answer is 0.
    return r && r->window && r->window->shown() ? static_cast<unsigned long>(fl_xid(r->window)) : 0;
}

std::string FltkLayer::message_shown(WinHandle h) {
    Record* r = find(h);
    return r ? r->message_text : std::string();
}

std::string FltkLayer::text_shown(WinHandle h) {
    TextPane* p = text_pane(h);
    return p ? p->text() : std::string();
}

void FltkLayer::type_line(WinHandle h, std::string_view line) {
    if (TextPane* p = text_pane(h)) p->enter(line);
}

bool FltkLayer::waits_for_line(WinHandle h) {
    Record* r = find(h);
    if (!r || !r->text) return false;
    std::lock_guard<std::mutex> guard(r->text->lock);
    // True only while a thread is blocked with nothing to read. A line already queued gives false,
    // even if the reader has not woken yet.
    return r->text->readers_waiting > 0 && r->text->lines.empty();
}

}  // namespace kv::fltk

namespace kv {

using fltk::FltkLayer;

// An open connection answers at once. Otherwise the first success is kept for later calls, while a
// failed attempt is repeated on the next call.
bool fltk_display_available() {
    if (fl_display != nullptr || fltk::probed_display() != nullptr) return true;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return false;
    fltk::probed_display() = XOpenDisplay(display);
    return fltk::probed_display() != nullptr;
}

std::unique_ptr<WindowLayer> make_fltk_window_layer() { return std::make_unique<fltk::FltkLayer>(); }

// Like the functions below, this takes any WindowLayer and answers with an empty value, or does
// nothing, when it is not the FLTK one.
WinImage fltk_window_pixels(WindowLayer& layer, WinHandle h) {
    FltkLayer* f = dynamic_cast<FltkLayer*>(&layer);
    return f ? f->pixels(h) : WinImage{};
}

void fltk_type_line(WindowLayer& layer, WinHandle h, std::string_view line) {
    if (FltkLayer* f = dynamic_cast<FltkLayer*>(&layer)) f->type_line(h, line);
}

std::string fltk_text_of(WindowLayer& layer, WinHandle h) {
    auto* fl = dynamic_cast<FltkLayer*>(&layer);
    return fl ? fl->text_shown(h) : std::string();
}

std::string fltk_message_line(WindowLayer& layer, WinHandle h) {
    auto* fl = dynamic_cast<FltkLayer*>(&layer);
    return fl ? fl->message_shown(h) : std::string();
}

bool fltk_waits_for_line(WindowLayer& layer, WinHandle h) {
    FltkLayer* f = dynamic_cast<FltkLayer*>(&layer);
    return f && f->waits_for_line(h);
}

WinHandle fltk_top_dialog(WindowLayer& layer) {
    FltkLayer* f = dynamic_cast<FltkLayer*>(&layer);
    return f ? f->top_dialog() : 0;
}

void fltk_press_button(WindowLayer& layer, WinHandle h, std::string_view label) {
    if (FltkLayer* f = dynamic_cast<FltkLayer*>(&layer)) f->press_button(h, label);
}

ScreenBox fltk_window_box(WindowLayer& layer, WinHandle h) {
    FltkLayer* f = dynamic_cast<FltkLayer*>(&layer);
    return f ? f->window_box(h) : ScreenBox{};
}

ScreenBox fltk_control_box(WindowLayer& layer, WinHandle h, ControlKind kind, int n) {
    FltkLayer* f = dynamic_cast<FltkLayer*>(&layer);
    return f ? f->control_box(h, kind, n) : ScreenBox{};
}

ScreenBox fltk_button_box(WindowLayer& layer, WinHandle h, std::string_view label) {
    FltkLayer* f = dynamic_cast<FltkLayer*>(&layer);
    return f ? f->button_box(h, label) : ScreenBox{};
}

ScreenBox fltk_input_box(WindowLayer& layer, WinHandle h) {
    FltkLayer* f = dynamic_cast<FltkLayer*>(&layer);
    return f ? f->input_box(h) : ScreenBox{};
}

ScreenBox fltk_region_box(WindowLayer& layer, std::int32_t region) {
    FltkLayer* f = dynamic_cast<FltkLayer*>(&layer);
    return f ? f->region_box(region) : ScreenBox{};
}

ScreenBox fltk_focus_box(WindowLayer& layer) {
    // The focus is global to FLTK, so the layer is only tested for its type. Without a focused
    // widget, screen_box returns an empty box.
    return dynamic_cast<FltkLayer*>(&layer) ? fltk::screen_box(Fl::focus()) : ScreenBox{};
}

unsigned long fltk_x_window(WindowLayer& layer, WinHandle h) {
    FltkLayer* f = dynamic_cast<FltkLayer*>(&layer);
    return f ? f->x_window(h) : 0;
}

}  // namespace kv
