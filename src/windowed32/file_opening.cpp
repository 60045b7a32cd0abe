#include "windowed32/file_opening.h"

#include <string>

#include "frame/fixed_text.h"
#include "platform/filesystem.h"
#include "platform/window_layer.h"
#include "windowed32/action_log.h"
#include "windowed32/datafile_dialog.h"
#include "windowed32/front_end_state.h"
#include "windowed32/graph_browser.h"
#include "windowed32/message_boxes.h"
#include "windowed32/output_window.h"
#include "windowed32/metafile_windows.h"
#include "windowed32/pavon_seams.h"
#include "windowed32/windowed_shell.h"

namespace kv {
namespace {

/// Characters of a dropped file's name and of a menu item's text, and the
/// number prefix of a Recently Opened Files item ("&" + three characters).
constexpr std::size_t DROPPED_NAME = 256;
constexpr std::size_t MENU_ITEM_TEXT = 256;
constexpr std::size_t RECENT_PREFIX = 4;

/// The name to open without the double quotes around it.
std::string unquoted(std::string_view name) {
    name = trim_right(name);
    if (name.empty() || name.front() != '"') return std::string(name);
    const std::size_t close = name.find('"', 1);
    return std::string(name.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

/// Whether another window of KIND may give way to the file NAME: none is
/// open, or the user chose to close it (PREFIX begins the question) and
/// it closed.
bool open_window_gives_way(std::int32_t kind, std::string_view prefix, std::string_view name) {
    const std::int32_t open_slot = first_slot_of_kind(kind);
    if (open_slot == 0) return true;
    WINDOW_SLOT& other = front_end_state().WINDOW_TABLE(open_slot);
    window_layer().bring_to_top(other.HANDLE);
    const std::string open = other.NAME.trimmed_str();
    const bool same = other.NAME.view() == FText<260>(name).view();
    const std::string question = std::string(prefix) + "\"" + open + "\" is already open.\r\r" +
                                 (same ? std::string("Do you wish to reload it ?")
                                       : "Do you wish to close this file and open \"" + std::string(name) + "\" ?");
    if (KV_QUESTIONBOX(question) != BOX_YES) return false;
    set_and_show(other.KEEP_OPEN, 0);
    if (other.IN_USE == 0) return true;
    // Its close call-back refused (a calculation runs): it stays.
    other.KEEP_OPEN = 1;
    return false;
}

/// The slot of a file that opened: in use, in the Window menu, no current slot.
void opened(std::int32_t slot) {
    FRONT_END_STATE& f = front_end_state();
    f.WINDOW_TABLE(slot).IN_USE = 1;
    add_window_menu_item(slot);
    f.CURRENT_SLOT = -1;
}

/// Hands SLOT to OPENER as a window of KIND showing NAME: true when it opened.
bool open_in_slot(std::int32_t slot, std::int32_t kind, std::string_view name, void (*opener)()) {
    FRONT_END_STATE& f = front_end_state();
    WINDOW_SLOT& w = f.WINDOW_TABLE(slot);
    w.KIND = kind;
    w.NAME = name;
    opener();
    if (f.OPEN_FAILED == 0) {
        opened(slot);
        return true;
    }
    // The slot stays free.
    w.KIND = 0;
    w.NAME.blank();
    w.HANDLE = 0;
    return false;
}

}  // namespace

int OPEN_FILE() {
    FRONT_END_STATE& f = front_end_state();
    if (f.MENUS.OPEN == 0) return CALLBACK_KEEP;
    FileDialogLayout chooser;
    chooser.title = "Open file...";
    chooser.initial_folder = f.WORKING_FOLDER.trimmed_str();
    chooser.must_exist = true;
    chooser.filters = {FileFilter{"KALVOR Files", "*.mpi;*.gph;*.kva;*.kvf"},
                       FileFilter{"Thermodynamic Data Files", "*.mpi"}, FileFilter{"Vuvuzodedi plot files", "*.gph"},
                       FileFilter{"KALVOR metafiles", "*.kva;*.kvf"}, FileFilter{"All files", "*.*"}};
    std::string chosen;
    if (!window_layer().choose_file(chooser, chosen) || trim_right(chosen).empty()) return CALLBACK_KEEP;
    f.START_FILE = chosen;
    FILE_OPEN_FUNC();
    return CALLBACK_KEEP;
}

int DRAG_FUNC(std::string_view FILE) {
    FRONT_END_STATE& f = front_end_state();
    f.START_FILE = FILE.substr(0, std::min(FILE.size(), DROPPED_NAME));
    FILE_OPEN_FUNC();
    return CALLBACK_REFRESH;
}

int FILE_MENU_CALLBACK() {
    std::string text = window_layer().current_menu_item();
    text.resize(MENU_ITEM_TEXT, ' ');
    front_end_state().START_FILE = std::string_view(text).substr(RECENT_PREFIX);
    FILE_OPEN_FUNC();
    return CALLBACK_REFRESH;
}

int FILE_OPEN_FUNC() {
    FRONT_END_STATE& f = front_end_state();
    const std::string name = unquoted(f.START_FILE.view());
    f.START_FILE = name;
    // The name goes into the command lines of the run log.
    if (!replayable_text("The file name", name)) return CALLBACK_REFRESH;
    if (name.empty() || !file_exists(name)) {
        KV_ERRORBOX("File \"" + name + "\"\rdoes not exist (\"file_open_func()\")");
        return CALLBACK_REFRESH;
    }
    if (f.OUTPUT_WINDOW_FLAG == 0) CREATE_STDOUT();
    const std::size_t length = name.size();
    if (length < 4 || name[length - 4] != '.') {
        KV_ERRORBOX("Could not identify file type (\"file_open_func()\")");
        return CALLBACK_REFRESH;
    }
    const std::string extension = name.substr(length - 3);
    const std::int32_t slot = first_free_slot();
    if (slot == 0) {
        KV_ERRORBOX("Supply of windows exhausted in \"file_open_func()\"");
        return CALLBACK_REFRESH;
    }
    f.CURRENT_SLOT = slot;
    f.OPEN_FAILED = 0;
    MENU_FLAGS& m = f.MENUS;
    if (extension == "kva" || extension == "KVA" || extension == "kvf" || extension == "KVF") {
        if (open_in_slot(slot, KIND_METAFILE, name, KVAOPEN)) {
            set_and_show(m.CLOSE, 1);
            set_and_show(m.PRINT, 1);
            set_and_show(m.SAVE_AS, 0);
        }
    } else if (extension == "mpi" || extension == "MPI" || extension == "gph" || extension == "GPH") {
        // One data-file window and one graph browser at a time.
        const bool data = extension == "mpi" || extension == "MPI";
        const std::int32_t kind = data ? KIND_DATA_FILE : KIND_GRAPH_FILE;
        if (!open_window_gives_way(kind, data ? "Data file " : "File ", name)) {
            f.CURRENT_SLOT = -1;
            return CALLBACK_REFRESH;
        }
        if (open_in_slot(slot, kind, name, data ? MPIOPEN : GPHOPEN) && data) {
            set_and_show(m.PRINT, 0);
            set_and_show(m.SAVE_AS, 0);
            set_and_show(m.CLOSE, 1);
        }
    } else {
        if (extension == "tnr" || extension == "TNR") KV_INFOBOX("Opening TNR files is not yet implemented yet");
        else if (extension == "nbr" || extension == "NBR") KV_INFOBOX("Opening NBR files is not yet implemented yet");
        else if (extension == "mpr" || extension == "MPR") KV_INFOBOX("Opening MPR files is not yet implemented yet");
        else KV_INFOBOX("Cannot open, unknown file type");
        f.CURRENT_SLOT = -1;
    }
    return CALLBACK_REFRESH;
}

}  // namespace kv
