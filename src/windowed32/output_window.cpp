/*
 * Gives the program's standard streams a text window and runs character sessions in it. Text
 * written before the window exists is kept and handed over when CREATE_STDOUT attaches it. A
 * session switches the menus off, records its plots to a temporary metafile, runs the character
 * interface to its end and then tidies up. The splash screen and the please-wait box stay open
 * through flags in the shared front-end state: clearing a flag and refreshing it closes the box.
 */
#include "windowed32/output_window.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>

#include "database/chosen_databases.h"
#include "frame/command_state.h"
#include "frame/menus.h"
#include "frame/run_log.h"
#include "frame/startup_data.h"
#include "frame/unit_io.h"
#include "library/library_start.h"
#include "platform/filesystem.h"
#include "platform/standard_streams.h"
#include "platform/window_layer.h"
#include "plot/device_state.h"
#include "plot/plot_modes.h"
#include "shell/main_menu.h"
#include "shell/options.h"
#include "windowed32/front_end_state.h"
#include "windowed32/message_boxes.h"
#include "windowed32/support_routines.h"
#include "windowed32/windowed_shell.h"

namespace kv {
namespace {

/// The standard streams of the windowed program: the output window once
/// it exists; until then the text written is kept for it.
class OutputWindowStreams final : public StandardStreams {
public:
    // Takes the kept text out under the lock but writes it after the lock is released. The mutex
    // is not recursive, so a window call that led back into this object while holding it would
    // deadlock.
    void attach(WinHandle window) {
        std::string kept;
        {
            std::lock_guard<std::mutex> guard(lock_);
            window_ = window;
            kept.swap(pending_);
        }
        if (!kept.empty()) window_layer().append_text(window, kept);
    }
    void write_text(std::string_view text, bool) override {
        WinHandle window = 0;
        {
            // Handle and kept text are examined under one lock, so text is either kept for attach
            // or sent to the window, never both.
            std::lock_guard<std::mutex> guard(lock_);
            window = window_;
            if (window == 0) pending_.append(text);
        }
        if (window != 0) window_layer().append_text(window, text);
    }
    bool read_line(std::string& line) override {
        const WinHandle window = current();
        // Before the window exists there is nowhere to read from, and the caller gets false at
        // once.
        return window != 0 && window_layer().read_line(window, line);
    }
    void set_echo(bool on) override {
        // An echo setting made before the window exists is not remembered.
        if (const WinHandle window = current()) window_layer().set_echo(window, on);
    }
    void reset() {
        std::lock_guard<std::mutex> guard(lock_);
        window_ = 0;
        pending_.clear();
    }

private:
    WinHandle current() {
        std::lock_guard<std::mutex> guard(lock_);
        return window_;
    }
    std::mutex lock_;
    WinHandle window_ = 0;
    std::string pending_;
};

OutputWindowStreams& output_streams() {
    // Created on first use and shared by binding, unbinding and CREATE_STDOUT, which must all
    // reach the same object.
    static OutputWindowStreams streams;
    return streams;
}

/// The menu file loaded after the character interface.
constexpr std::int32_t PROGRAM_MENU_FILE = 99;
/// Text cells of the output window.
constexpr WinSize OUTPUT_CELLS{90, 28};

/// The "Supply of windows exhausted." window.
void windows_exhausted() {
    show_message_window({{TextRun{"Supply of windows exhausted.", {}}}, {TextRun{"Please restart", {}}}, {}});
}

/// Deletes the current plot metafile unless a window keeps it.
void delete_unowned_metafile() {
    FText<260>& name = device_state().CURRENT_PLOT_METAFILE_NAME;
    // A file still kept by a window is left alone together with its name. Otherwise the name is
    // blanked after the delete, so a second call finds nothing to do.
    if (name.is_blank() || window_keeps_file(name)) return;
    delete_file(name.trimmed());
    name.blank();
}

/// Sets each flag to VALUE and shows it.
void set_flags(std::initializer_list<std::int32_t*> flags, std::int32_t value) {
    for (std::int32_t* f : flags) {
        *f = value;
        // The flag's address is the key by which the window layer finds the menu items bound to
        // it.
        window_layer().refresh(f);
    }
}

}  // namespace

void bind_standard_streams_to_output_window() {
    // Clears the handle and any kept text first, so nothing from an earlier binding reaches the
    // new window.
    output_streams().reset();
    install_standard_streams(&output_streams());
}

void unbind_standard_streams() {
    // Streams installed by someone else stay in place; only this object is taken out.
    if (installed_standard_streams() == &output_streams()) install_standard_streams(nullptr);
    output_streams().reset();
}

void CREATE_STDOUT() {
    FRONT_END_STATE& s = front_end_state();
    WindowLayer& ui = window_layer();
    s.CURRENT_SLOT = first_free_slot();
    if (s.CURRENT_SLOT < 1) {
        // Marks that no slot is current. OUTPUT_WINDOW_FLAG is not set on this path, and callers
        // test it to learn that no window was made.
        s.CURRENT_SLOT = -1;
        windows_exhausted();
        return;
    }
    WINDOW_SLOT& slot = s.WINDOW_TABLE(s.CURRENT_SLOT);
    s.OUTPUT_WINDOW_TITLE = "Output";
    ChildLayout c = child_window_of_slot(s.CURRENT_SLOT);
    c.caption = bind_text(s.OUTPUT_WINDOW_TITLE);
    c.kind = ChildKind::text;
    c.text_cells = OUTPUT_CELLS;
    slot.HANDLE = ui.open_child(c);
    s.OUTPUT_WINDOW_HANDLE = slot.HANDLE;
    // From here on text goes straight to the window; what was kept until now is appended first.
    output_streams().attach(slot.HANDLE);
    // Shown, not minimised: a new user sees the start-up's text at once,
    // not an empty frame.

    s.OUTPUT_WINDOW_FLAG = 1;
    slot.KIND = KIND_OUTPUT;
    slot.IN_USE = 1;
    slot.NAME = OUTPUT_WINDOW_NAME;
    add_window_menu_item(s.CURRENT_SLOT);
    // The slot is given up only after its menu item is made, because the steps above still use its
    // number.
    s.CURRENT_SLOT = -1;
    s.MENUS.CLOSE = 1;
    ui.refresh(&s.MENUS.CLOSE);
}

void write_output_line(std::string_view LINE) { unit_write_line(command_state().SCREEN_UNIT, LINE); }

void STDOUT_HEADER(std::string_view TEXT) {
    // Callers may pass blank-padded text; the padding is cut before it goes to the screen and the
    // log.
    const std::string text(trim_right(TEXT));
    write_output_line(" ");
    write_output_line(" ");
    write_output_line(" " + std::string(70, '#'));
    write_output_line(" ");
    write_output_line(" " + text);
    write_output_line(" ");
    write_output_line(" ");
    write_log_line(";");
    write_log_line("; " + text);
    write_log_line(";");
}

int CHAR_INTERFACE() {
    FRONT_END_STATE& s = front_end_state();
    WindowLayer& ui = window_layer();
    // A negative handle means that no such window is open.
    if (s.DATAFILE_WINDOW_HANDLE >= 0 || s.GRAPHFILE_WINDOW_HANDLE >= 0) {
        KV_INFOBOX("Cannot open the Character Interface with an mpi file or gph file open.");
        return CALLBACK_KEEP;
    }
    if (s.OUTPUT_WINDOW_FLAG == 0) CREATE_STDOUT();
    // Tested again because CREATE_STDOUT can run out of slots, in which case there is no window to
    // hold a session.
    if (s.OUTPUT_WINDOW_FLAG == 0) return CALLBACK_KEEP;

    run_character_session("Starting Character Interface", "Char Interface", "");
    STDOUT_HEADER("Stopping Character Interface");
    s.OUTPUT_WINDOW_TITLE = "Output";
    ui.refresh(&s.OUTPUT_WINDOW_TITLE);
    MENU_FLAGS& m = s.MENUS;
    // The session leaves the menus switched off, so they are restored here. Save As, Print and
    // Close stay off.
    set_flags({&m.FILE, &m.TOOLS, &m.WINDOW, &m.HELP, &m.NEW, &m.OPEN, &m.EXIT, &m.CONTEXT_HELP}, 1);
    set_flags({&m.SAVE_AS, &m.PRINT, &m.CLOSE}, 0);
    return CALLBACK_KEEP;
}

// Returns when the character interface has ended. An empty TITLE keeps the window's title and an
// empty MACRO keeps the start-up macro name. A caller that wants the menus back must switch them
// on itself.
void run_character_session(std::string_view HEADER, std::string_view TITLE, std::string_view MACRO) {
    FRONT_END_STATE& s = front_end_state();
    WindowLayer& ui = window_layer();
    MENU_FLAGS& m = s.MENUS;
    set_flags({&m.FILE, &m.TOOLS, &m.WINDOW, &m.HELP, &m.OPEN, &m.NEW, &m.PRINT, &m.SAVE_AS, &m.CONTEXT_HELP}, 0);
    s.CHARACTER_INTERFACE = 1;
    STDOUT_HEADER(HEADER);
    if (!TITLE.empty()) {
        s.OUTPUT_WINDOW_TITLE = TITLE;
        ui.refresh(&s.OUTPUT_WINDOW_TITLE);
    }
    show_output_window();
    // The temporary file must have its name before recording to it can start, and the plot code is
    // given the same name as its current metafile.
    GET_TEMP_FNAME(s.CHARACTER_METAFILE);
    device_state().CURRENT_PLOT_METAFILE_NAME = s.CHARACTER_METAFILE;
    KV_RECORD_TO_METAFILE(s.CHARACTER_METAFILE.view());
    command_state().ERROR_CODE = 0;
    if (!MACRO.empty()) startup_data().STARTUP_MACRO_NAME = MACRO;

    // The whole session takes place inside this call; what follows returns the program to its
    // state outside a session.
    INITIALISE_CHARACTER_INTERFACE();

    SGUMEN(PROGRAM_MENU_FILE);
    KV_SET_MODULE(0);
    KVOPTN("MODE=INTERACTIVE");
    clear_chosen_databases();
    command_state().ERROR_CODE = 0;
    s.CHARACTER_INTERFACE = 0;
    s.CALCULATION_WINDOW_SLOT = 0;
    s.CALCULATION_WINDOW_HANDLE = 0;
    // Recording stops before the files are examined, so a file is not deleted while it is still
    // being recorded to.
    KV_STOP_RECORD_TO_METAFILE();
    // The first diagram's window keeps the session's metafile (it is deleted
    // when that window closes); the file made for a next diagram that never
    // came belongs to no window.
    if (!s.CHARACTER_METAFILE.is_blank() && !window_keeps_file(s.CHARACTER_METAFILE))
        delete_file(s.CHARACTER_METAFILE.trimmed());
    // The current plot metafile may by now be another file than CHARACTER_METAFILE, so it gets its
    // own check.
    delete_unowned_metafile();
}

void show_output_window() {
    FRONT_END_STATE& s = front_end_state();
    if (s.OUTPUT_WINDOW_FLAG == 0) CREATE_STDOUT();
    if (s.OUTPUT_WINDOW_FLAG == 0) return;
    WindowLayer& ui = window_layer();
    const WinHandle h = s.OUTPUT_WINDOW_HANDLE;
    // Restored before the position is read, so that the test below sees the place of the normal
    // window.
    if (ui.window_state(h) == WindowState::minimised) ui.set_window_state(h, WindowState::normal);
    ui.bring_to_top(h);
    const WinPoint at = ui.window_position(h);
    // Brings a window back from beyond the left or top edge: (-20, 35) becomes (0, 35).
    if (at.x < 0 || at.y < 0) ui.move_window(h, {std::max(at.x, 0), std::max(at.y, 0)});
}

void KV_SPLASH() {
    FRONT_END_STATE& s = front_end_state();
    s.SPLASH_KEEP_OPEN = 1;
    SplashLayout splash;
    splash.image = "SPLASH_NEW";
    // The window layer is given a pointer to the flag, so it must outlive this call; a local
    // variable would not do.
    splash.keep_open = &s.SPLASH_KEEP_OPEN;
    splash.seconds = 3.0;
    window_layer().show_splash(splash);
}

void CLEAR_SPLASH_SCREEN() {
    FRONT_END_STATE& s = front_end_state();
    s.SPLASH_KEEP_OPEN = 0;
    window_layer().refresh(&s.SPLASH_KEEP_OPEN);
}

int SPLASH_CLOSE_FUNC() {
    CLEAR_SPLASH_SCREEN();
    return CALLBACK_KEEP;
}

void close_please_wait_box() {
    FRONT_END_STATE& s = front_end_state();
    // Zero means no box is up, which makes a repeated call harmless.
    if (s.PLEASE_WAIT_KEEP_OPEN == 0) return;
    s.PLEASE_WAIT_KEEP_OPEN = 0;
    window_layer().refresh(&s.PLEASE_WAIT_KEEP_OPEN);
}

// The first character of TEXT chooses the action and is not shown: "!" opens a please-wait box,
// "@" reports an error and ends the program. Any other text does nothing.
void PAUSE(std::string_view TEXT) {
    if (TEXT.empty()) return;
    const std::string rest(trim_right(TEXT.substr(1)));
    if (TEXT[0] == '!') {
        // Old and new box share one keep-open flag, so the old one is closed before the flag is
        // set again.
        close_please_wait_box();
        FRONT_END_STATE& s = front_end_state();
        DialogLayout d;
        d.caption = std::string(PROGRAM_CAPTION);
        d.on_top = true;
        d.no_system_menu = true;
        d.controls.push_back(dialog_text(rest, true, 1.2f));
        d.controls.push_back(dialog_new_line());
        d.controls.push_back(dialog_text("", true, 1.2f));
        d.controls.push_back(dialog_new_line());
        d.controls.push_back(dialog_text("Please Wait", true, 1.2f));
        s.PLEASE_WAIT_KEEP_OPEN = 1;
        // The box stays up after this function returns, until close_please_wait_box clears the
        // flag.
        d.keep_open = &s.PLEASE_WAIT_KEEP_OPEN;
        window_layer().open_dialog(d);
    } else if (TEXT[0] == '@') {
        KV_ERRORBOX(rest);
        // Output still held by the units is written out before the process ends.
        unit_flush(-1);
        // The message reports a failure: the exit status says so.
        std::exit(1);
    }
}

int CLOSE_DIALOG() { return CALLBACK_CLOSE; }

}  // namespace kv
