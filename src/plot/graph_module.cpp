// The graph-file commands of the calculation modules: the entry, which
// finds the newest graph file through "count.lis", and the graph-file menu
// with its plot, table, apply and leave paths. The menus change pending
// settings; the apply and plot paths commit them to the ones the graph
// calculation reads, and the leave path copies those back.
#include <cmath>
#include <string>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/messages.h"
#include "frame/module_menu.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/calculation_seams.h"
#include "plot/graph_commands.h"
#include "plot/graph_data.h"
#include "plot/graph_naming.h"
#include "plot/graph_quantities.h"
#include "plot/graph_reader.h"
#include "plot/graph_state.h"

namespace kv {

namespace {

/// Items of the graph-file menu.
enum MenuItem : std::int32_t {
    PLOT = 8,
    TABLE = 9,
    APPLY = 10,
    LEAVE = 11,
    LAST_ITEM = 15,
};
/// The table layout item that means "no table".
constexpr std::int32_t NO_TABLE = 4;
/// Longest graph file name, in characters.
constexpr std::size_t LONGEST_NAME = 256;

GRAPH_MODULE_STATE& gm() { return graph_module_state(); }

std::string count_file() { return file_name_tables().FILE_NAME(6).trimmed_str(); }

/// The message of CODE on the screen; the code stays set.
void show_message(std::int32_t code) {
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = code;
    SGUEMS();
    unit_write_line(cs.SCREEN_UNIT, " " + cs.MESSAGE_LINE.trimmed_str());
}

void not_built(const std::string& what) {
    SET_ERROR(CALCULATION_NOT_BUILT_CODE, "SGMGPH: " + what + " is not available in this build");
}

/// The count of the count file: false when it cannot be opened or holds no whole number.
bool read_count(std::int32_t& count) {
    int unit = 0;
    FILE_OPEN(unit, count_file(), "SO");
    if (command_state().ERROR_CODE != 0) return false;
    std::int64_t n = 0;
    const bool read = read_list(unit, {n}).status == READ_OK && n >= 0 && n <= INT32_MAX;
    FILE_CLOSE(unit);
    command_state().ERROR_CODE = 0;
    if (read) count = static_cast<std::int32_t>(n);
    return read;
}

/// The name of graph file COUNT of the results file; false (8000) when it would be too long.
bool name_graph_file(std::int32_t count) {
    const std::string name = gm().GRAPH_ROOT.trimmed_str() + std::to_string(count);
    if (name.size() >= LONGEST_NAME + 1) {
        command_state().ERROR_CODE = GRAPH_NAME_TOO_LONG;
        return false;
    }
    gm().PENDING_GPH_NAME = name + file_name_tables().FILE_EXTENSION(5).trimmed_str();
    gm().GPH_FILE_NAME = gm().PENDING_GPH_NAME;
    return true;
}

/// Reads GPH_FILE_NAME for a plot (no table then); false when the reader failed.
bool read_graph_file() {
    GRAPH_MODULE_STATE& g = gm();
    g.TABLE_OPTION = 0;
    KVGPH1(g.GPH_FILE_NAME.view(), &g.STACK_PHASES);
    if (command_state().ERROR_CODE != 0) {
        command_state().ERROR_CODE = 0;
        return false;
    }
    return true;
}

/// The committed amount basis is the pending one too.
void pending_basis() { gm().PENDING_REQUEST(REQ_AMOUNT_BASIS) = graph_request().FIELDS(REQ_AMOUNT_BASIS); }

void commit() {
    GRAPH_MODULE_STATE& g = gm();
    graph_request().FIELDS = g.PENDING_REQUEST;
    g.AXIS_LIMITS = g.PENDING_LIMITS;
    g.SAVED_GPH_NAME = g.PENDING_GPH_NAME;
    g.GPH_FILE_NAME = g.PENDING_GPH_NAME;
    g.GRAPH_TITLE = g.PENDING_TITLE;
}

/// What the drawing changed in the committed settings becomes the pending state too.
void leave() {
    GRAPH_MODULE_STATE& g = gm();
    g.PENDING_GPH_NAME = g.SAVED_GPH_NAME;
    g.PENDING_TITLE = g.GRAPH_TITLE;
    g.PENDING_REQUEST = graph_request().FIELDS;
    g.PENDING_LIMITS = g.AXIS_LIMITS;
}

/// Entry in mode 0: a new count in the count file names the newest graph file.
bool entry(std::int32_t item) {
    GRAPH_MODULE_STATE& g = gm();
    const int results = shared_units().RESULTS_UNIT;
    const std::string results_name = results > 0 ? OSUNAM(results).trimmed_str() : std::string();
    g.GRAPH_ROOT = graph_file_root(results_name);
    if (OSFINQ(count_file())) {
        std::int32_t n = 0;
        if (!read_count(n)) {
            command_state().ERROR_CODE = COUNT_FILE_FAILED;
            return false;
        }
        if (n != g.LAST_GPH_COUNT) {
            g.LAST_GPH_COUNT = n;
            g.GPH_LOADED = g.GPH_NAMED = KV_TRUE;
            g.TITLE_FIXED = KV_FALSE;
            if (!name_graph_file(n)) return false;
            if (item == APPLY) {
                g.GPH_LOADED = KV_FALSE;
            } else {
                const bool read = read_graph_file();
                pending_basis();
                if (!read) {
                    g.GPH_LOADED = KV_FALSE;
                    return false;
                }
            }
        }
    }
    g.GRAPH_TITLE.blank();
    return true;
}

/// Commits and reads the named file when it is not loaded, without drawing.
void apply_path() {
    GRAPH_MODULE_STATE& g = gm();
    GRAPH_REQUEST& committed = graph_request();
    // Settings of the previous graph that a new quantity does not keep.
    auto drop = [&](int code_field, int first_limit, int bit, int scale_field) {
        if (g.PENDING_REQUEST(code_field) == committed.FIELDS(code_field)) return;
        if (g.PENDING_LIMITS(first_limit) == g.AXIS_LIMITS(first_limit) &&
            g.PENDING_LIMITS(first_limit + 1) == g.AXIS_LIMITS(first_limit + 1)) {
            g.PENDING_LIMITS(first_limit) = g.PENDING_LIMITS(first_limit + 1) = 0.0;
            g.PENDING_REQUEST(REQ_RANGE_MODE) &= ~bit;
        }
        if (g.PENDING_REQUEST(scale_field) == committed.FIELDS(scale_field)) g.PENDING_REQUEST(scale_field) = 0;
    };
    drop(REQ_QUANTITY, 1, 1, REQ_ORDINATE_SCALE);
    drop(REQ_ABSCISSA_CODE, 3, 2, REQ_ABSCISSA_SCALE);
    commit();
    if (g.GPH_LOADED == KV_FALSE && g.GPH_NAMED != KV_FALSE) {
        if (!read_graph_file()) return;
        g.PENDING_REQUEST.fill(0);
        committed.FIELDS.fill(0);
        g.GRAPH_TITLE.blank();
        g.STACK_PHASES.COUNT = 0;
        g.GPH_LOADED = KV_TRUE;
    }
    if (g.GPH_NAMED == KV_FALSE) command_state().ERROR_CODE = NO_GRAPH_FILE;
}

/// Commits, reads the newest or the named file when needed, then draws or tabulates it.
void plot_path() {
    GRAPH_MODULE_STATE& g = gm();
    commit();
    GRAPH_REQUEST& rq = graph_request();
    auto R = [&](int field) -> std::int32_t& { return rq.FIELDS(field); };
    if (R(REQ_QUANTITY) == 0) {
        R(REQ_QUANTITY) = 1;
        R(REQ_SCOPE) = 2;
        R(REQ_ENTITY) = 0;
    }
    if (R(REQ_ABSCISSA_CODE) == 0) R(REQ_ABSCISSA_CODE) = 12;
    for (int field : {REQ_LABEL_MODE, REQ_DEVICE_CHOICE, REQ_LAYOUT})
        if (R(field) == 0) R(field) = 1;
    if (KV_BIAFEX() != 5) {
        not_built("the replot of an application's result file");
        return leave();
    }
    if (g.GPH_NAMED == KV_FALSE) {
        if (!OSFINQ(count_file())) {
            int unit = 0;
            FILE_OPEN(unit, count_file(), "SN");
            if (command_state().ERROR_CODE != 0) {
                command_state().ERROR_CODE = COUNT_FILE_FAILED;
                return;
            }
            unit_write_line(unit, write_list({0}));
            FILE_CLOSE(unit);
        }
        std::int32_t n = 0;
        if (!read_count(n)) {
            command_state().ERROR_CODE = COUNT_FILE_FAILED;
            return;
        }
        if (!name_graph_file(n)) return;
        g.GPH_NAMED = KV_TRUE;
        g.GPH_LOADED = KV_FALSE;
        g.TITLE_FIXED = KV_FALSE;
    }
    if (g.GPH_LOADED == KV_FALSE) {
        const bool read = read_graph_file();
        pending_basis();
        if (!read) return;
        g.GPH_LOADED = KV_TRUE;
    }
    if (g.GRAPH_TITLE.view() != graph_data().GD_HEAD.view().substr(0, 260) && g.TITLE_FIXED == KV_FALSE)
        g.GRAPH_TITLE = graph_data().GD_HEAD.view().substr(0, 260);
    // The "containing" filter fits only some quantities.
    const int q = R(REQ_QUANTITY);
    if (R(REQ_CONTAINING) != 0 &&
        ((q >= 7 && q != 9 && q != 18) || (R(REQ_ENTITY) != 0 && R(REQ_SUBOPTION) != 1))) {
        show_message(CONTAINING_REFUSED);
        show_message(CONTAINING_CLEARED);
        command_state().ERROR_CODE = 0;
        R(REQ_CONTAINING) = 0;
        g.PENDING_REQUEST(REQ_CONTAINING) = 0;
    }
    KVGPH2(g.GPH_FILE_NAME.view(), &g.STACK_PHASES, g.TABLE_OPTION, 0);
    leave();
}

/// The graph-file menu.
void graph_file_menu(std::string_view prompt, std::int32_t& code) {
    GRAPH_MODULE_STATE& g = gm();
    for (;;) {
        ModuleMenu menu;
        if (!fetch_menu(GRAPH_FILE_MENU, prompt, menu)) return;
        const std::int32_t item = read_menu_keyword(menu);
        code = item;
        if (item < 1 || item > LAST_ITEM) continue;
        switch (item) {
        case PLOT:
            g.TABLE_OPTION = 0;
            return plot_path();
        case TABLE: {
            ModuleMenu layouts;
            if (!fetch_menu(TABLE_LAYOUT_MENU, menu.text(item), layouts)) return;
            const std::int32_t layout = read_menu_keyword(layouts);
            g.TABLE_OPTION = layout == NO_TABLE ? 0 : layout;
            continue;
        }
        case APPLY:
            return g.TABLE_OPTION >= 1 ? plot_path() : apply_path();
        case LEAVE:
            return leave();
        default:
            not_built("item " + std::to_string(item) + " of the graph-file menu");
            return leave();
        }
    }
}

}  // namespace

std::int32_t KV_BIAFEX() {
    const double code = GETNUM("APPLICATION_CODE") + 0.1;
    const long long application = std::isfinite(code) && std::fabs(code) < 1e9 ? static_cast<long long>(code) : 0;
    switch (application) {
    case 1: case 14: case 25: case 26: return 22;
    case 8: case 20: case 31: return 23;
    case 13: return 24;
    case 15: return 25;
    case 16: return 26;
    case 19: return 27;
    default: return 5;
    }
}

void SGMGPH(std::string_view ITEM_TEXT, std::int32_t& ITEM_CODE) {
    const std::int32_t code = ITEM_CODE;
    const int mode = code >= 10001 ? 1 : code >= 2001 ? 2 : code >= 1001 ? 1 : 0;
    if (mode != 0) {
        not_built("the graph commands of the Gibbs-energy curves, the ternary sections and the binary diagrams");
        return;
    }
    if (!entry(code)) return;
    if (code == 15 || code == 16) {
        not_built(code == 15 ? "the abscissa menu" : "the ordinate menu");
        return;
    }
    if (code == APPLY) graph_file_menu(ITEM_TEXT, ITEM_CODE);
}

}  // namespace kv
