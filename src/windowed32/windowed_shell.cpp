/*
 * Builds the main window at start-up and then manages the child windows through call-backs run by
 * the window layer. PAVON resets the shared front-end state, runs the common start-up and opens
 * the frame with its menus and toolbar. From then on the slots of WINDOW_TABLE record which
 * windows are open: a window is opened into a free slot, gets a Window menu item, and is released
 * again in CC_FUNC. Menus, ticks and keep-open controls are tied to integers in that state by
 * address, so a changed value must be followed by a refresh of the same address.
 */
#include "windowed32/windowed_shell.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "frame/command_state.h"
#include "frame/menus.h"
#include "frame/options.h"
#include "frame/polling.h"
#include "frame/run_log.h"
#include "frame/startup_data.h"
#include "library/library_start.h"
#include "platform/filesystem.h"
#include "plot/device_state.h"
#include "plot/plot_modes.h"
#include "shell/options.h"
#include "shell/startup.h"
#include "windowed32/database_dialogs.h"
#include "windowed32/file_opening.h"
#include "windowed32/front_end_state.h"
#include "windowed32/function_plot_dialog.h"
#include "windowed32/help_topics.h"
#include "windowed32/message_boxes.h"
#include "windowed32/output_window.h"
#include "windowed32/pavon_resources.h"
#include "windowed32/metafile_windows.h"
#include "windowed32/registry_settings.h"
#include "windowed32/support_routines.h"
#include "windowed32/system_dialog.h"
#include "windowed32/window_drawing.h"

namespace kv {
namespace {

/// The menu file of the windowed program.
constexpr std::int32_t PROGRAM_MENU_FILE = 99;
/// Width of a Window menu item rebuilt after a window closed.
constexpr std::size_t REBUILT_ITEM_WIDTH = 123;
/// Characters of the first command-line argument taken as the start file.
constexpr std::size_t START_FILE_CHARACTERS = 120;
/// The print device "none" and the Tektronix code it replaces.
constexpr std::int32_t NO_PRINT_DEVICE = -1;
constexpr std::int32_t TEKTRONIX_DEVICE = 0;
constexpr std::int32_t WINDOW_SCREEN_DEVICE = 3;

// PROGRAM_CAPTION and PROGRAM_VERSION are joined by " - Version ".
std::string frame_caption() {
    return std::string(PROGRAM_CAPTION) + " - Version " + std::string(PROGRAM_VERSION);
}

// The entry stores the address of FLAG and not its value, so a later change of the flag followed
// by a refresh reaches the menu. The flag must therefore live as long as the menu. A null FLAG
// ties the entry to no flag.
MenuEntry item(std::string label, std::string shortcut, const std::int32_t* flag, WinCallback action) {
    MenuEntry e;
    e.label = std::move(label);
    e.shortcut = std::move(shortcut);
    e.enabled = flag;
    e.action = std::move(action);
    return e;
}

// A submenu differs from a plain item in having ITEMS and no action. An empty ITEMS is used for
// menus that are filled while the program runs.
MenuEntry menu(std::string label, const std::int32_t* flag, std::vector<MenuEntry> items) {
    MenuEntry e;
    e.label = std::move(label);
    e.enabled = flag;
    e.items = std::move(items);
    return e;
}

// The Recently Opened Files and Window menus start empty and carry a runtime_id. That name is what
// add_menu_item and remove_menu_items are given later, so it must match the constant used there.
std::vector<MenuEntry> menu_tree() {
    MENU_FLAGS& f = front_end_state().MENUS;
    MenuEntry recent = menu("&Recently Opened Files", &f.OPEN, {});
    recent.runtime_id = std::string(RECENT_FILES_MENU);
    MenuEntry window = menu("&Window", &f.WINDOW, {});
    window.runtime_id = std::string(WINDOW_MENU);
    return {
        menu("&File", &f.FILE,
             {item("&New...", "Ctrl+N", &f.NEW, NEW_SYSTEM), item("&Open...", "Ctrl+O", &f.OPEN, OPEN_FILE),
              item("&Save As...", "Ctrl+S", &f.SAVE_AS, SAVE_FILE), item("&Close", "", &f.CLOSE, WIN_CLOSE_FUNC),
              menu_separator(), item("&Print...", "Ctrl+P", &f.PRINT, PRINT_FUNC),
              item("Print Setup...", "", nullptr, PRINT_SETUP), menu_separator(),
              item("Change &Working Folder...", "", &f.CHANGE_FOLDER, CHANGE_PWD), menu_separator(), recent,
              menu_separator(),
              // The window library's standard exit: the frame closes through its call-back.
              item("E&xit", "", &f.EXIT, [] { return CALLBACK_CLOSE; })}),
        menu("&Tools", &f.TOOLS,
             {item("&Create New Database", "", nullptr, pavon_databases::CREATE_NEW_DATABASE),
              item("&Add New Data to Database", "", nullptr, pavon_databases::LOAD_DATABASE),
              item("&List Contents of Database", "", nullptr, pavon_databases::LIST_DATABASE),
              item("&Modify Database Properties", "", nullptr, pavon_databases::MODIFY_DATABASE),
              item("Add Database to List", "", nullptr, pavon_databases::ADD_DATABASE_TO_LIST), menu_separator(),
              item("Plot Thermodynamic Function", "", nullptr, CALL_THERMOTAB), menu_separator(),
              item("Start C&haracter Interface", "", &f.CHARACTER_INTERFACE, CHAR_INTERFACE), menu_separator(),
              item("Clear Recently Used Systems", "", nullptr, CLEAR_MRU_SYSTEMS), menu_separator(),
              item("Options...", "", nullptr, WIN_OPTIONS)}),
        window,
        menu("&Help", &f.HELP,
             {item("General Introduction", "", nullptr, WINHELP_INTRO),
              item("Getting Started", "", nullptr, WINHELP_START), menu_separator(),
              item("&Contents", "", nullptr, WINHELP_CONTENTS),
              item("About Current Window", "", nullptr, WINHELP_CONTEXT), menu_separator(),
              item("About KALVOR for Windows...", "", nullptr, ABOUT_PROG)}),
    };
}

// STEM gives four image names, for example NEW1, NEW2, NEW3 and NEW4 for the stem NEW. Images by
// these names have to be known to the window layer before the frame is opened, which is why PAVON
// registers the images early.
ToolButton tool(std::string_view stem, std::string tooltip, const std::int32_t* flag, WinCallback action, int group,
                bool framed = false) {
    ToolButton b;
    for (int i = 0; i < 4; ++i) b.images[static_cast<std::size_t>(i)] = std::string(stem) + std::to_string(i + 1);
    b.tooltip = std::move(tooltip);
    b.enabled = flag;
    b.action = std::move(action);
    b.group = group;
    b.framed = framed;
    return b;
}

// The buttons share the flags of the menu entries, so one change of a flag serves both. The
// thermodynamic plot button has no flag of its own and follows Open, although its entry in the
// Tools menu is tied to no flag.
std::vector<ToolButton> toolbar() {
    MENU_FLAGS& f = front_end_state().MENUS;
    return {
        tool("NEW", "New System", &f.NEW, NEW_SYSTEM, 1),
        tool("OPEN", "Open File", &f.OPEN, OPEN_FILE, 1),
        tool("SAVE", "Save File", &f.SAVE_AS, SAVE_FILE, 1),
        tool("PRINT", "Print", &f.PRINT, PRINT_FUNC, 1),
        tool("DELTAH", "Plot Thermodynamic Function", &f.OPEN, CALL_THERMOTAB, 2),
        tool("HELP", "Context sensitive help", &f.CONTEXT_HELP, WINHELP_CONTEXT, 3, true),
    };
}

/// Diagram window geometry from the screen size (integer divisions).
void diagram_geometry(FRONT_END_STATE& s) {
    // On a 1920 by 1080 screen, 4 * 1080 / 3 is 1440, which is below 1920, so the width is 0.8 *
    // 1440 = 1152. The height starts from that reduced width: 3 * 1152 / 4 is 864, and 0.8 of it
    // is cut to 691. X becomes 1920 - 1152 - 50 = 718, which leaves 50 pixels free at the right.
    const std::int32_t w = s.SCREEN_WIDTH, d = s.SCREEN_DEPTH;
    s.DIAGRAM_WIDTH = static_cast<std::int32_t>(0.8 * std::min(4 * d / 3, w));
    s.DIAGRAM_HEIGHT = static_cast<std::int32_t>(0.8 * std::min(3 * s.DIAGRAM_WIDTH / 4, d));
    s.DIAGRAM_X = w - s.DIAGRAM_WIDTH - 50;
    s.DIAGRAM_Y = 0;
}

/// The Window menu item text of SLOT at position POSITION.
std::string window_item_text(std::int32_t position, const WINDOW_SLOT& slot, std::size_t width) {
    // Position 7 and the name a.dat give "&7  a.dat". The ampersand makes the first digit the
    // access key, so positions 10 to 19 share the key 1 with position 1.
    std::string text = "&" + INT2CHAR_SIZE(position, 3) + slot.NAME.str();
    if (text.size() > width) text.resize(width);
    return std::string(trim_right(text));
}

/// Puts NAME at the head of the recent-file list (once), as CC_FUNC does.
void enter_recent_file(const FText<260>& name) {
    // With the list A, B, C and the new name B, the count grows to 4 and the shift gives B, A, B,
    // C. The second B is found at 3, C moves up over it, and the list ends as B, A, C with the
    // count back at 3.
    FRONT_END_STATE& s = front_end_state();
    if (s.RECENT_FILE_COUNT <= 0) {
        s.RECENT_FILE_COUNT = 1;
        s.RECENT_FILES(1) = name;
        return;
    }
    // At the maximum the count stays, and the shift below overwrites the oldest entry.
    if (s.RECENT_FILE_COUNT < s.RECENT_FILE_MAX) ++s.RECENT_FILE_COUNT;
    // Runs from the end downwards, because going upwards would copy the first entry into the whole
    // list.
    for (std::int32_t i = s.RECENT_FILE_COUNT; i >= 2; --i) s.RECENT_FILES(i) = s.RECENT_FILES(i - 1);
    s.RECENT_FILES(1) = name;
    for (std::int32_t i = 2; i <= s.RECENT_FILE_COUNT; ++i) {
        if (s.RECENT_FILES(i).view() != name.view()) continue;
        for (std::int32_t j = i; j < s.RECENT_FILE_COUNT; ++j) s.RECENT_FILES(j) = s.RECENT_FILES(j + 1);
        s.RECENT_FILES(s.RECENT_FILE_COUNT).blank();
        --s.RECENT_FILE_COUNT;
        // One pass is enough: a list without duplicates can hold the new name only once more below
        // the head.
        break;
    }
}

/// True when a window in use is one that File > Close closes (any but the
/// output window).
bool closable_window_open() {
    const FRONT_END_STATE& s = front_end_state();
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i)
        if (s.WINDOW_TABLE(i).IN_USE != 0 && s.WINDOW_TABLE(i).KIND != KIND_OUTPUT) return true;
    return false;
}

// Graph plots and metafiles are not counted here, so CC_FUNC can still put their names into the
// recent-file list.
bool is_diagram_kind(std::int32_t kind) {
    return kind == KIND_DIAGRAM_RUNNING || kind == KIND_BINARY || kind == KIND_TERNARY ||
           kind == KIND_CHARACTER_DIAGRAM;
}

}  // namespace

// The value is stored first, because the refresh identifies the control by the address of FLAG and
// shows what it finds there. FLAG must be the very variable the control was built with; a copy
// would have no effect on the screen.
void set_and_show(std::int32_t& FLAG, std::int32_t VALUE) {
    FLAG = VALUE;
    window_layer().refresh(&FLAG);
}

// Slots count from 1, which leaves 0 free to mean that no window of this kind is open.
std::int32_t first_slot_of_kind(std::int32_t KIND) {
    const FRONT_END_STATE& s = front_end_state();
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i)
        if (s.WINDOW_TABLE(i).IN_USE != 0 && s.WINDOW_TABLE(i).KIND == KIND) return i;
    return 0;
}

// A blank NAME is refused first, since windows without a temporary file hold a blank one and would
// otherwise match.
bool window_keeps_file(const FText<260>& NAME) {
    if (NAME.is_blank()) return false;
    const FRONT_END_STATE& s = front_end_state();
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i)
        if (s.WINDOW_TABLE(i).IN_USE != 0 && s.WINDOW_TABLE(i).TEMPORARY_FILE == NAME) return true;
    return false;
}

// The slot is only found here, not reserved: a second call returns the same number until IN_USE is
// set. Check for 0 before using the result as an index, since the table starts at 1.
std::int32_t first_free_slot() {
    const FRONT_END_STATE& s = front_end_state();
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i)
        if (s.WINDOW_TABLE(i).IN_USE == 0) return i;
    return 0;
}

// Captures the slot number and reads the handle when the window closes. The call-back is built
// before the window is opened, so the handle is not known yet at this point.
WinCallback close_callback_of_slot(std::int32_t SLOT) {
    return [SLOT] { return CC_FUNC(front_end_state().WINDOW_TABLE(SLOT).HANDLE); };
}

// The layout holds addresses inside the slot and the front-end state, which the open window goes
// on using. KEEP_OPEN is set to 1 here because 0 in that control means close.
ChildLayout child_window_of_slot(std::int32_t SLOT) {
    FRONT_END_STATE& s = front_end_state();
    WINDOW_SLOT& slot = s.WINDOW_TABLE(SLOT);
    slot.KEEP_OPEN = 1;
    ChildLayout c;
    c.caption = bind_text(slot.CAPTION);
    c.no_border = true;
    c.no_maximise = true;
    c.icon = "ICON_1";
    c.cursor_choice = &s.CURSOR_CHOICE;
    c.keep_open = &slot.KEEP_OPEN;
    c.on_close = close_callback_of_slot(SLOT);
    return c;
}

// Takes the region from the slot and the geometry from the front-end state as they are now, so
// GRAPHICS_REGION must be filled in and diagram_geometry must have run before the call.
ChildLayout diagram_window_of_slot(std::int32_t SLOT) {
    const FRONT_END_STATE& s = front_end_state();
    ChildLayout c = child_window_of_slot(SLOT);
    c.kind = ChildKind::graphics;
    c.region = s.WINDOW_TABLE(SLOT).GRAPHICS_REGION;
    c.region_size = {s.DIAGRAM_WIDTH, s.DIAGRAM_HEIGHT};
    c.position = {s.DIAGRAM_X, s.DIAGRAM_Y};
    c.has_position = true;
    return c;
}

// Fills in the slot's caption, keep-open control and handle only. IN_USE, KIND and NAME are left
// to the caller, and until IN_USE is set CC_FUNC does not find the window and releases nothing.
WinHandle open_slot_dialog(std::int32_t SLOT, const std::string& CAPTION, std::vector<DialogControl> CONTROLS,
                           WinCallback HELP) {
    FRONT_END_STATE& s = front_end_state();
    WINDOW_SLOT& slot = s.WINDOW_TABLE(SLOT);
    slot.CAPTION = CAPTION;
    DialogLayout d;
    d.caption = CAPTION;
    d.controls = std::move(CONTROLS);
    d.in_frame = true;
    d.icon_image = "ICON_1";
    d.cursor_choice = &s.CURSOR_CHOICE;
    slot.KEEP_OPEN = 1;
    d.keep_open = &slot.KEEP_OPEN;
    d.on_close = close_callback_of_slot(SLOT);
    d.on_help_key = std::move(HELP);
    slot.HANDLE = window_layer().open_dialog(d);
    return slot.HANDLE;
}

void clear_window_menu_ticks() {
    FRONT_END_STATE& s = front_end_state();
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i) {
        WINDOW_SLOT& slot = s.WINDOW_TABLE(i);
        // Only ticks that are set are changed, which spares a refresh for each of the other slots.
        if (slot.MENU_TICK != 0) set_and_show(slot.MENU_TICK, 0);
    }
}

// The slot's NAME must be set before this call, since the item text is made from it and
// WIN_MENU_CALLBACK later finds the window by that name.
void add_window_menu_item(std::int32_t SLOT, std::size_t WIDTH) {
    FRONT_END_STATE& s = front_end_state();
    WINDOW_SLOT& slot = s.WINDOW_TABLE(SLOT);
    ++s.WINDOW_MENU_COUNT;
    clear_window_menu_ticks();
    // Set after the clearing, which would otherwise remove it, and before the item is added, so no
    // separate refresh is made.
    slot.MENU_TICK = 1;
    slot.MENU_POSITION = s.WINDOW_MENU_COUNT;
    window_layer().add_menu_item(WINDOW_MENU, window_item_text(slot.MENU_POSITION, slot, WIDTH), &slot.MENU_TICK,
                                 WIN_MENU_CALLBACK);
}

void GET_OS_INFO() {
    const std::int32_t family = window_layer().os_family();
    front_end_state().OS_ACCEPTED = (family == OS_FAMILY_NT || family == OS_FAMILY_9X) ? 1 : 0;
}

// Runs after the common start-up, so that these settings are the ones left standing.
void INITIALISE_PAVON() {
    DEVICE_STATE& d = device_state();
    d.GRAPHICS_WIDTH = 0;
    d.GRAPHICS_HEIGHT = 0;
    d.GRAPHICS_REGION_SELECTED = KV_FALSE;
    SET_SCREEN_MODE(WINDOW_SCREEN_DEVICE);
    const std::int32_t colours[6] = {0, 9, 2, 12, 1, 13};
    // The array counts from 0 and FOREGROUND_COLOURS from 1, so colour 1 becomes 0 and colour 6
    // becomes 13.
    for (int i = 1; i <= 6; ++i) option_settings().FOREGROUND_COLOURS(i) = colours[i - 1];
    KVOPTN("MODE=INTERACTIVE");
    KVOPTN("MISSING_DATA=CONTINUE");
    KVOPTN("MAX_CHAR=32000");
    KVOPTN("PAGE=none");
    command_state().ERROR_CODE = 0;
    if (GET_PRINT_MODE() == TEKTRONIX_DEVICE) SET_PRINT_MODE(NO_PRINT_DEVICE);
}

void PAVON() {
    WindowLayer& ui = window_layer();
    // The state is reset before anything is stored in it; a later reset would lose the start file,
    // the screen size and the handles.
    reset_front_end_state();
    FRONT_END_STATE& s = front_end_state();
    // The common code asks KV_GUI whether it runs under the dialogs.
    command_state().WINDOWED_PROGRAM = KV_TRUE;
    // Everything written from here on belongs in the output window.
    bind_standard_streams_to_output_window();
    register_pavon_images(ui);
    set_poll_action(poll_message_loop);
    register_window_drawing();
    device_state().POINT_PATCHES = KV_TRUE;

    GET_OS_INFO();
    if (s.OS_ACCEPTED == 0) {
        KV_ERRORBOX("KALVOR for Windows can only run on Windows 9x or Windows NT");
        std::exit(1);
    }
    const std::string_view first = command_line_argument(1);
    // The minimum keeps the length within a short argument; a missing one that arrives as empty
    // text leaves START_FILE blank, which is tested twice below.
    s.START_FILE = first.substr(0, std::min(first.size(), START_FILE_CHARACTERS));
    KV_SPLASH();
    KV_SET_MODULE(0);
    GRINIT(0, 0);
    SET_PRINT_MODE(NO_PRINT_DEVICE);
    INITIALISE_KALVOR_2(FRONT_END_CALLER_CODE);
    // The help file sits in the program's folder (the start-up found it).
    s.HELP_FILE_PATH = startup_data().PROGRAM_FOLDER.trimmed_str() + "pavon.hlp";
    SGUMEN(PROGRAM_MENU_FILE);
    // Clears whatever error code the start-up steps left, so that later work starts from 0.
    command_state().ERROR_CODE = 0;
    close_please_wait_box();
    INITIALISE_THERMOTAB();
    INITIALISE_PAVON();

    // The screen size is needed here for the diagram geometry and again below for the size of the
    // frame.
    const WinSize screen = ui.screen_size();
    s.SCREEN_WIDTH = screen.width;
    s.SCREEN_DEPTH = screen.height;
    diagram_geometry(s);
    s.WORKING_FOLDER = current_folder();
    s.WINDOW_MENU_COUNT = 0;

    FrameLayout f;
    f.caption = fixed_text(frame_caption());
    f.on_close = CLOSE_MAIN_WINDOW;
    // The start file is not opened here but handed on as the frame's start action, because the
    // frame does not exist yet.
    if (!s.START_FILE.is_blank()) f.on_start = FILE_OPEN_FUNC;
    f.on_drop = DRAG_FUNC;
    f.on_help_key = WINHELP_CONTEXT;
    f.on_focus = [](WinHandle h) { FOCUS_MONITOR(h); };
    f.menu = menu_tree();
    f.toolbar = toolbar();
    // On a 1920 by 1080 screen this gives 1728 by 702.
    f.client_size = {static_cast<std::int32_t>(std::lround(0.9 * screen.width)),
                     static_cast<std::int32_t>(std::lround(0.65 * screen.height))};
    f.position = {20, 20};
    f.maximised = true;
    f.icon = "ICON_1";
    f.cursor_choice = &s.CURSOR_CHOICE;
    // Must be 1 before the frame is opened with this control.
    s.FRAME_KEEP_OPEN = 1;
    f.keep_open = &s.FRAME_KEEP_OPEN;
    f.on_vertical_scroll = VS_FUNC;
    f.on_horizontal_scroll = HS_FUNC;
    f.scroll_range = s.DIALOGS.SCROLL_RANGE;
    f.scroll_page = s.DIALOGS.SCROLL_PAGE;
    s.FRAME_HANDLE = ui.open_frame(f);
    READ_RECENT_SYS_LIST();
    // Set before the file list is read; enter_recent_file also uses it as the upper limit of the
    // list.
    s.RECENT_FILE_MAX = 10;
    READ_RECENT_FILE_LIST();
    READ_PAGE_MARGINS();
    // With a start file the output window is not created here, and the flag prevents a second one.
    if (s.START_FILE.is_blank() && s.OUTPUT_WINDOW_FLAG == 0) CREATE_STDOUT();
}

// Checks for reasons to refuse first, then frees the slot, then rebuilds both run-time menus and
// sets the flags. Nothing in the state is changed before the last of the checks that show a box,
// so a refused window stays fully usable.
int CC_FUNC(WinHandle H) {
    FRONT_END_STATE& s = front_end_state();
    WindowLayer& ui = window_layer();
    if (s.PLOT_BUILDING != 0) return CALLBACK_KEEP;
    if (s.CHARACTER_INTERFACE != 0) {
        KV_INFOBOX("Cannot close window whilst the Character Interface is active.");
        return CALLBACK_KEEP;
    }
    // The data-file dialog stays while its vuvuzodedi run serves the loop.
    const bool running_here = (s.CALCULATION_WINDOW_HANDLE != 0 && H == s.CALCULATION_WINDOW_HANDLE) ||
                              (s.CALCULATION_RUNNING != 0 && H == s.DATAFILE_WINDOW_HANDLE);
    if (running_here) {
        KV_INFOBOX("Cannot close window whilst calculation is in progress\r\rUse ctrl + left mouse button to end "
                   "calculation first");
        return CALLBACK_KEEP;
    }
    // The handles are reset before the slot search, so they are cleared even when the window is in
    // no slot.
    if (H == s.DATAFILE_WINDOW_HANDLE) s.DATAFILE_WINDOW_HANDLE = -1;
    if (H == s.GRAPHFILE_WINDOW_HANDLE) s.GRAPHFILE_WINDOW_HANDLE = -1;
    std::int32_t found = 0;
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS && found == 0; ++i)
        if (s.WINDOW_TABLE(i).IN_USE != 0 && s.WINDOW_TABLE(i).HANDLE == H) found = i;
    if (found == 0) return CALLBACK_REFRESH;
    WINDOW_SLOT& slot = s.WINDOW_TABLE(found);
    if (slot.KIND == KIND_OUTPUT) return CALLBACK_KEEP;

    // Freed before the window is closed, so that a call-back arriving meanwhile with the same
    // handle finds no slot in use and does not release it twice.
    slot.IN_USE = 0;
    if (!slot.TEMPORARY_FILE.is_blank()) delete_file(slot.TEMPORARY_FILE.trimmed());
    // Name and kind are copied because the slot is blanked below, while the recent-file list needs
    // both after that.
    const FText<260> name = slot.NAME;
    const std::int32_t kind = slot.KIND;
    // The refresh of this control is what closes the window.
    slot.KEEP_OPEN = 0;
    ui.refresh(&slot.KEEP_OPEN);
    // Clearing IN_USE alone would not do: FOCUS_MONITOR looks for the window to tick by its handle
    // only.
    slot.HANDLE = 0;
    slot.KIND = 0;
    slot.NAME.blank();
    slot.TEMPORARY_FILE.blank();
    slot.CAPTION.blank();
    slot.MENU_TICK = 0;

    // The old items go before the count is set to 0, since the count says how many there are. The
    // loop below then numbers the remaining windows without gaps: if position 2 of 3 closes, the
    // former 3 becomes 2.
    ui.remove_menu_items(WINDOW_MENU, s.WINDOW_MENU_COUNT);
    s.WINDOW_MENU_COUNT = 0;
    // The window that took the focus when this one closed keeps its tick
    // (its focus call-back ticked it before the menu is rebuilt here).
    const WinHandle focused = ui.active_child();
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i) {
        WINDOW_SLOT& other = s.WINDOW_TABLE(i);
        if (other.IN_USE == 0) continue;
        other.MENU_TICK = focused != 0 && other.HANDLE == focused ? 1 : 0;
        ++s.WINDOW_MENU_COUNT;
        other.MENU_POSITION = s.WINDOW_MENU_COUNT;
        ui.add_menu_item(WINDOW_MENU, window_item_text(other.MENU_POSITION, other, REBUILT_ITEM_WIDTH),
                         &other.MENU_TICK, WIN_MENU_CALLBACK);
    }

    // Has to precede enter_recent_file, which may change the count; the number removed must be the
    // number of items now in the menu.
    ui.remove_menu_items(RECENT_FILES_MENU, s.RECENT_FILE_COUNT);
    if (name.at(1) != '[' && !is_diagram_kind(kind)) enter_recent_file(name);
    for (std::int32_t k = 1; k <= s.RECENT_FILE_COUNT; ++k) add_recent_file_item(k);

    MENU_FLAGS& m = s.MENUS;
    // Stays 0 during a calculation, so closing some other window then does not enable New, Open,
    // Close or Exit.
    const std::int32_t idle = s.CALCULATION_RUNNING != 0 ? 0 : 1;
    m.NEW = idle;
    m.OPEN = idle;
    // Save As and Print depend on the focused window, and FOCUS_MONITOR enables them again when a
    // suitable one gets the focus.
    m.SAVE_AS = 0;
    // Close stays while a window that it can close is left.
    m.CLOSE = closable_window_open() ? idle : 0;
    m.PRINT = 0;
    m.EXIT = idle;
    for (std::int32_t* flag : {&m.NEW, &m.OPEN, &m.SAVE_AS, &m.CLOSE, &m.PRINT, &m.EXIT}) ui.refresh(flag);
    return CALLBACK_REFRESH;
}

// Works in two steps: the tick moves to the focused window's item, then the menu flags are set
// from that window's kind. A handle that belongs to no slot changes neither.
int FOCUS_MONITOR(WinHandle H) {
    FRONT_END_STATE& s = front_end_state();
    WinHandle h = H;
    bool auxiliary = false;
    for (int i = 1; i <= 6; ++i)
        if (s.AUXILIARY_HANDLES(i) != 0 && s.AUXILIARY_HANDLES(i) == H) auxiliary = true;
    // An auxiliary window has no menu item of its own, so the first data-file window stands in for
    // it. Replacing h makes the flags below follow that window too.
    if (auxiliary) {
        clear_window_menu_ticks();
        for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i) {
            WINDOW_SLOT& slot = s.WINDOW_TABLE(i);
            if (slot.IN_USE != 0 && slot.KIND == KIND_DATA_FILE) {
                set_and_show(slot.MENU_TICK, 1);
                h = slot.HANDLE;
                break;
            }
        }
    } else {
        for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i) {
            WINDOW_SLOT& slot = s.WINDOW_TABLE(i);
            if (slot.HANDLE != 0 && slot.HANDLE == h) {
                clear_window_menu_ticks();
                set_and_show(slot.MENU_TICK, 1);
                break;
            }
        }
    }
    // The ticks above follow the focus even now, but the flags keep the values set for the running
    // calculation or character interface.
    if (s.CALCULATION_RUNNING != 0 || s.CHARACTER_INTERFACE != 0) return CALLBACK_REFRESH;
    MENU_FLAGS& m = s.MENUS;
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i) {
        const WINDOW_SLOT& slot = s.WINDOW_TABLE(i);
        // The test for 0 keeps empty slots, whose handle is 0, from matching.
        if (slot.HANDLE == 0 || slot.HANDLE != h) continue;
        // A window that File > Close can close has the focus.
        if (slot.IN_USE != 0 && slot.KIND != KIND_OUTPUT) m.CLOSE = 1;
        switch (slot.KIND) {
            case KIND_METAFILE: m.SAVE_AS = 0, m.PRINT = 1; break;
            case KIND_GRAPH_PLOT:
            case KIND_BINARY:
            case KIND_TERNARY:
            case KIND_CHARACTER_DIAGRAM: m.SAVE_AS = 1, m.PRINT = 1; break;
            default: m.SAVE_AS = 0, m.PRINT = 0; break;
        }
    }
    for (std::int32_t* flag : {&m.NEW, &m.OPEN, &m.SAVE_AS, &m.CLOSE, &m.PRINT, &m.EXIT}) window_layer().refresh(flag);
    return CALLBACK_REFRESH;
}

// The item passes no slot number, so its text is searched for the name of each window in use, and
// the lowest matching slot is taken.
int WIN_MENU_CALLBACK() {
    FRONT_END_STATE& s = front_end_state();
    WindowLayer& ui = window_layer();
    FText<264> text(FText<256>(ui.current_menu_item()).view());
    std::int32_t target = 0;
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS && target == 0; ++i) {
        const WINDOW_SLOT& slot = s.WINDOW_TABLE(i);
        if (slot.IN_USE != 0 && text.view().find(slot.NAME.view()) != std::string_view::npos) target = i;
    }
    if (target == 0) {
        KV_ERRORBOX("Window not found");
        return CALLBACK_REFRESH;
    }
    const WINDOW_SLOT& t = s.WINDOW_TABLE(target);
    WinHandle maximised = 0;
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS && maximised == 0; ++i) {
        const WINDOW_SLOT& slot = s.WINDOW_TABLE(i);
        if (slot.IN_USE != 0 && ui.window_state(slot.HANDLE) == WindowState::maximised) maximised = slot.HANDLE;
    }
    // These kinds take over the maximised state directly. For other kinds the maximised window is
    // first set back to normal, as it would cover the chosen one.
    if (maximised != 0 && (t.KIND == KIND_GRAPH_PLOT || t.KIND == KIND_METAFILE || t.KIND == KIND_OUTPUT)) {
        ui.set_window_state(t.HANDLE, WindowState::maximised);
        return CALLBACK_REFRESH;
    }
    if (maximised != 0) ui.set_window_state(maximised, WindowState::normal);
    if (ui.window_state(t.HANDLE) == WindowState::minimised) ui.set_window_state(t.HANDLE, WindowState::normal);
    ui.bring_to_top(t.HANDLE);
    WinPoint at = ui.window_position(t.HANDLE);
    // Brings a window back that was moved off the left or top edge: (-30, 12) becomes (0, 12).
    // Positions too far right or down are left alone.
    at.x = std::max(at.x, 0);
    at.y = std::max(at.y, 0);
    ui.move_window(t.HANDLE, at);
    return CALLBACK_REFRESH;
}

// Only the keep-open control is cleared here. The slot stays in use, because CC_FUNC needs to find
// it when the window's close call-back runs.
int WIN_CLOSE_FUNC() {
    FRONT_END_STATE& s = front_end_state();
    const WinHandle active = window_layer().active_child();
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i) {
        WINDOW_SLOT& slot = s.WINDOW_TABLE(i);
        if (slot.IN_USE != 0 && active != 0 && slot.HANDLE == active) {
            set_and_show(slot.KEEP_OPEN, 0);
            return CALLBACK_REFRESH;
        }
    }
    KV_ERRORBOX("win_close_func() failed\rNo matching window handle found");
    return CALLBACK_REFRESH;
}

// Both refusals come before any clean-up, so a refused exit leaves files, lists and windows as
// they were.
int CLOSE_MAIN_WINDOW() {
    FRONT_END_STATE& s = front_end_state();
    if (s.CALCULATION_RUNNING != 0) {
        KV_INFOBOX("Cannot end main program while calculation is in progress\r\rUse ctrl + left mouse button to "
                   "end calculation first");
        return CALLBACK_KEEP;
    }
    if (s.CHARACTER_INTERFACE != 0) {
        KV_INFOBOX("Cannot end main program while character interface is active\r\rExit the character interface "
                   "first, by typing EXIT at the \"Which Module ?\" prompt.");
        return CALLBACK_KEEP;
    }
    bool asked = false;
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i) {
        WINDOW_SLOT& slot = s.WINDOW_TABLE(i);
        // Only windows that keep a temporary file lead to the question; others are closed with the
        // frame without asking.
        if (slot.IN_USE == 0 || slot.TEMPORARY_FILE.is_blank()) continue;
        if (!asked) {
            asked = true;
            // Asked at the first such window, before any file is deleted, so answering No loses
            // nothing. After Yes the loop goes on deleting without asking again.
            if (KV_QUESTIONBOX("You still have diagram windows open.\r\rDo you really want to quit ?") != BOX_YES)
                return CALLBACK_KEEP;
        }
        delete_file(slot.TEMPORARY_FILE.trimmed());
    }
    close_help_viewer();
    write_log_line(";");
    write_log_line("; KALVOR for Windows Exits");
    clean_up_plot_file();
    // These three are the counterparts of the reads at the end of PAVON and are reached only when
    // the program really ends.
    WRITE_RECENT_SYS_LIST();
    WRITE_RECENT_FILE_LIST();
    WRITE_PAGE_MARGINS();
    return CALLBACK_CLOSE;
}

// Unlike CC_FUNC, this touches no slot or menu, so it does not suit a window held in WINDOW_TABLE.
int MPI_CLOSE_FUNC() { return CALLBACK_CLOSE; }

}  // namespace kv
