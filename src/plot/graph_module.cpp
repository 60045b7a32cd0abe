// The graph commands of the calculation modules: the entry, which finds the
// newest graph file through "count.lis", and the graph-file menu with its
// naming, title, style, stacking and data items and its plot, table, apply
// and leave paths. The menus change pending settings; the apply and plot
// paths commit them to the ones the graph calculation reads, and the leave
// path copies those back.
#include <cmath>
#include <string>

#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/messages.h"
#include "frame/module_menu.h"
#include "frame/number_text.h"
#include "frame/unit_io.h"
#include "frame/user_commands.h"
#include "frame/user_variables.h"
#include "interface/calculation_seams.h"
#include "plot/graph_commands.h"
#include "plot/graph_data.h"
#include "plot/graph_module_paths.h"
#include "plot/graph_naming.h"
#include "plot/graph_quantities.h"
#include "plot/graph_reader.h"
#include "plot/graph_state.h"
#include "plot/phase_function_plot.h"

namespace kv {

namespace {

ApplicationReplot application_replot = nullptr;
BinaryReplot binary_replot = nullptr;
DataFileNameSource data_file_name_source = nullptr;

/// Items of the graph-file menu.
enum MenuItem : std::int32_t {
    NAME_FILE = 1,
    LIST_FILES = 2,
    TITLE = 3,
    LABELS = 4,
    DEVICE = 5,
    LAYOUT = 6,
    BASIS = 7,
    PLOT = 8,
    TABLE = 9,
    APPLY = 10,
    LEAVE = 11,
    STACK = 12,
    OVERLAY = 13,
    DATA_MODE = 14,
    DATA_KEY = 15,
    LAST_ITEM = 15,
};
/// The module items that reach the graph commands.
constexpr std::int32_t GRAPH_FILE_ITEM = 10;
constexpr std::int32_t ABSCISSA_ITEM = 15;
constexpr std::int32_t ORDINATE_ITEM = 16;

/// Sub-menus of the graph-file menu.
constexpr int NAME_MENU = 53;
constexpr int TITLE_MENU = 94;
constexpr int LABEL_MENU = 113;
constexpr int DEVICE_MENU = 114;
constexpr int LAYOUT_MENU = 115;
constexpr int BASIS_MENU = 116;
constexpr int STACK_MENU = 118;
constexpr int OVERLAY_MENU = 141;
constexpr int DATA_KEY_MENU = 150;
constexpr int DATA_MODE_MENU = 151;
constexpr int TERNARY_FACTOR_MENU = 200;

/// The table layout item that means "no table".
constexpr std::int32_t NO_TABLE = 4;
/// Device items that keep the choice.
constexpr std::int32_t FIRST_KEPT_DEVICE = 4, LAST_KEPT_DEVICE = 5;
/// Stack items: none, and a phase removed from the stack.
constexpr std::int32_t NO_STACK = 1, REMOVE_PHASE = 6;
/// Longest graph file name typed, in characters.
constexpr std::size_t LONGEST_NAME = 256;
/// Positions of the extension table: graph files, ternary and binary result files.
constexpr int GRAPH_EXTENSION = 5, TERNARY_EXTENSION = 14, BINARY_EXTENSION = 17;
constexpr int TERNARY_MODULE = 4, GIBBS_CURVES_MODULE = 12, BINARY_MODULE = 13;

GRAPH_MODULE_STATE& gm() { return graph_module_state(); }

std::string count_file() { return file_name_tables().FILE_NAME(6).trimmed_str(); }
std::string extension(int position) { return file_name_tables().FILE_EXTENSION(position).trimmed_str(); }

/// What an item leaves to its menu: the next keyword, or the end of the call.
enum class Next { MENU, END };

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

/// A new count file holding 0; false when it cannot be made.
bool create_count_file() {
    int unit = 0;
    FILE_OPEN(unit, count_file(), "SN");
    if (command_state().ERROR_CODE != 0) {
        command_state().ERROR_CODE = 0;
        return false;
    }
    unit_write_line(unit, write_list({0}));
    FILE_CLOSE(unit);
    return true;
}

/// The name of graph file COUNT of the results file; false (8000) when it would be too long.
bool newest_graph_name(std::int32_t count, std::string& name) {
    const std::string root = gm().GRAPH_ROOT.trimmed_str() + std::to_string(count);
    if (root.size() >= LONGEST_NAME + 1) {
        command_state().ERROR_CODE = GRAPH_NAME_TOO_LONG;
        return false;
    }
    name = root + extension(GRAPH_EXTENSION);
    return true;
}

/// The newest graph file becomes the pending and the read one.
bool name_newest_graph_file(std::int32_t count) {
    std::string name;
    if (!newest_graph_name(count, name)) return false;
    gm().PENDING_GPH_NAME = name;
    gm().GPH_FILE_NAME = name;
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
    if (command_state().MODULE_NUMBER == TERNARY_MODULE) g.TERNARY_RESULTS_NAME = g.PENDING_GPH_NAME;
    g.GRAPH_TITLE = g.PENDING_TITLE;
    graph_request_committed();
}

/// Entry in mode 0: a new count in the count file names the newest graph file.
bool entry(std::int32_t item) {
    GRAPH_MODULE_STATE& g = gm();
    const int results = shared_units().RESULTS_UNIT;
    const std::string results_name = results > 0 ? OSUNAM(results).trimmed_str() : std::string();
    g.GRAPH_ROOT = graph_file_root(results_name);
    if (!OSFINQ(count_file())) return true;
    std::int32_t n = 0;
    if (!read_count(n)) {
        command_state().ERROR_CODE = COUNT_FILE_FAILED;
        return false;
    }
    if (n == g.LAST_GPH_COUNT) return true;
    g.LAST_GPH_COUNT = n;
    g.GPH_LOADED = g.GPH_NAMED = KV_TRUE;
    g.TITLE_FIXED = KV_FALSE;
    if (!name_newest_graph_file(n)) return false;
    if (item == GRAPH_FILE_ITEM) {
        g.GPH_LOADED = KV_FALSE;
        return true;
    }
    const bool read = read_graph_file();
    pending_basis();
    if (!read) {
        g.GPH_LOADED = KV_FALSE;
        return false;
    }
    return true;
}

/// The replot of an application's result file.
void replot_application() {
    if (application_replot == nullptr) return not_built("the replot of an application's result file");
    application_replot();
}

/// Commits, reads the newest or the named file when needed, then draws or tabulates it.
void plot_path(GraphMode mode) {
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
    const bool graph_file = mode != GraphMode::GRAPH_FILES || KV_BIAFEX() == GRAPH_EXTENSION;
    if (graph_file) {
        if (g.GPH_NAMED == KV_FALSE) {
            std::int32_t n = 0;
            if ((!OSFINQ(count_file()) && !create_count_file()) || !read_count(n)) {
                command_state().ERROR_CODE = COUNT_FILE_FAILED;
                return;
            }
            if (!name_newest_graph_file(n)) return;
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
        if (mode == GraphMode::BINARY_DIAGRAMS) g.TITLE_FIXED = KV_TRUE;
        if (g.GRAPH_TITLE.view() != graph_data().GD_HEAD.view().substr(0, 260) && g.TITLE_FIXED == KV_FALSE)
            g.GRAPH_TITLE = graph_data().GD_HEAD.view().substr(0, 260);
    }
    switch (mode) {
    case GraphMode::PHASE_FUNCTIONS:
        FCALC();
        return graph_leave_path();
    case GraphMode::BINARY_DIAGRAMS:
        if (binary_replot == nullptr) return not_built("the replot of a stored binary diagram");
        return binary_replot(R(REQ_LAYOUT) - 1);
    case GraphMode::GRAPH_FILES:
        break;
    }
    if (!graph_file) {
        replot_application();
        return graph_leave_path();
    }
    // The "containing" filter fits only some quantities.
    const int q = R(REQ_QUANTITY);
    if (R(REQ_CONTAINING) != 0 &&
        ((q >= 7 && q != 9 && q != 18) || (R(REQ_ENTITY) != 0 && R(REQ_SUBOPTION) != 1))) {
        graph_message(CONTAINING_REFUSED);
        graph_notice(CONTAINING_CLEARED);
        R(REQ_CONTAINING) = 0;
        g.PENDING_REQUEST(REQ_CONTAINING) = 0;
    }
    KVGPH2(g.GPH_FILE_NAME.view(), &g.STACK_PHASES, g.TABLE_OPTION, 0);
    graph_leave_path();
}

/// Item 1: the graph file by name, or the newest one.
Next name_file(GraphMode mode, std::string_view prompt) {
    GRAPH_MODULE_STATE& g = gm();
    ModuleMenu names;
    if (!fetch_menu(NAME_MENU, prompt, names)) return Next::END;
    if (mode == GraphMode::GRAPH_FILES) g.GPH_LOADED = KV_FALSE;
    g.GPH_NAMED = KV_TRUE;
    g.TITLE_FIXED = KV_FALSE;
    for (;;) {
        const MenuAnswer a = read_menu_answer(names);
        if (a.is_text()) {
            if (!a.text.empty() && a.text.front() == '?') {
                OSDIR("*" + extension(GRAPH_EXTENSION));
                continue;
            }
            std::string name;
            if (!graph_file_name_of(a.text, name)) {
                graph_notice(GRAPH_NAME_TOO_LONG);
                continue;
            }
            g.PENDING_GPH_NAME = name;
            return Next::MENU;
        }
        if (!a.is_keyword() || a.item != 1) return Next::MENU;
        // The newest graph file; without a count file, one holding 0 ends the command.
        if (!OSFINQ(count_file())) {
            if (create_count_file()) return Next::END;
            graph_notice(COUNT_FILE_FAILED);
            continue;
        }
        std::int32_t n = 0;
        if (!read_count(n)) {
            graph_notice(COUNT_FILE_FAILED);
            continue;
        }
        std::string name;
        if (!newest_graph_name(n, name)) return Next::END;
        g.PENDING_GPH_NAME = name;
        g.GPH_NAMED = KV_TRUE;
        g.GPH_LOADED = KV_FALSE;
        g.TITLE_FIXED = KV_FALSE;
        return Next::MENU;
    }
}

/// Item 6 in module 4: up to two numbers, the plot factors of the ternary diagram.
Next ternary_factors(std::string_view prompt) {
    ModuleMenu factors;
    if (!fetch_menu(TERNARY_FACTOR_MENU, prompt, factors)) return Next::END;
    for (int stored = 0; stored < 2;) {
        const MenuAnswer a = read_menu_answer(factors);
        if (a.is_number()) {
            gm().TERNARY_PLOT_FACTORS(static_cast<std::size_t>(++stored)) = static_cast<float>(std::fabs(a.value));
        } else if (a.is_text() || a.is_keyword()) {
            unit_write_line(command_state().SCREEN_UNIT, " ERROR : PARAMETER MUST BE A NUMBER");
        } else {
            break;
        }
    }
    return Next::MENU;
}

/// Item 12: the stack option, and the phases removed from the stack.
Next stack_option(std::string_view prompt) {
    GRAPH_MODULE_STATE& g = gm();
    const std::int32_t q = g.PENDING_REQUEST(REQ_QUANTITY);
    if (q != 2 && q != 3 && q != 6 && q != 13 && q != 18) {
        graph_notice(GRAPH_CANNOT_STACK);
        graph_leave_path();
        return Next::END;
    }
    ModuleMenu options;
    if (!fetch_menu(STACK_MENU, prompt, options)) return Next::END;
    for (;;) {
        const MenuAnswer a = read_menu_answer(options);
        if (!a.is_keyword()) return Next::MENU;
        if (a.item != REMOVE_PHASE) {
            if (a.item == NO_STACK) g.PENDING_REQUEST(REQ_STACK_OPTION) = 0;
            else if (a.item <= 7) g.PENDING_REQUEST(REQ_STACK_OPTION) = a.item;
            return Next::MENU;
        }
        if (a.bracketed == 0 || a.argument.is_blank()) return Next::MENU;
        const int phase = graph_phase(a.argument.view());
        STACK_PHASE_LIST& removed = g.STACK_PHASES;
        if (phase == 0) {
            removed.COUNT = 0;
            return Next::MENU;
        }
        if (removed.COUNT < STACK_PHASE_LIST::MAX_PHASES) removed.PHASE(static_cast<std::size_t>(++removed.COUNT)) = phase;
    }
}

/// Item 14, keyword 1: the columns "a,b" or "a,b,c" of the key-text lines.
bool data_columns(std::string_view argument, Array1<std::int32_t, 3>& fields) {
    const std::string text(trim_right(argument));
    const std::size_t comma = text.find(',');
    if (text.size() < 3 || comma == std::string::npos || comma == 0) return false;
    const std::size_t second = text.find(',', comma + 1);
    const std::string parts[3] = {text.substr(0, comma),
                                  text.substr(comma + 1, second == std::string::npos ? std::string::npos : second - comma - 1),
                                  second == std::string::npos ? std::string() : text.substr(second + 1)};
    Array1<std::int32_t, 3> read{};
    for (std::size_t k = 0; k < 3; ++k) {
        float v = 0.0f;
        const bool good = !parts[k].empty() && graph_number(parts[k], v) && std::fabs(v) < 2e9f;
        if (!good && k < 2) return false;
        read(k + 1) = good ? static_cast<std::int32_t>(std::lround(v)) : 0;
    }
    fields = read;
    return true;
}

/// Item 14: the kind of experimental data; keyword 1 with its columns.
Next data_mode(std::string_view prompt) {
    GRAPH_MODULE_STATE& g = gm();
    ModuleMenu kinds;
    if (!fetch_menu(DATA_MODE_MENU, prompt, kinds)) return Next::END;
    const MenuAnswer a = read_menu_answer(kinds);
    if (!a.is_keyword()) return Next::MENU;
    if (a.item != 1) {
        g.EXP_DATA_MODE = a.item;
    } else if (a.bracketed != 0 && data_columns(a.argument.view(), g.EXP_DATA_FIELDS)) {
        g.EXP_DATA_MODE = 1;
    } else {
        graph_notice(GRAPH_BAD_ARGUMENT);
        g.EXP_DATA_MODE = 0;
        g.EXP_DATA_FIELDS(1) = g.EXP_DATA_FIELDS(2) = 0;
    }
    return Next::MENU;
}

/// Items 13 and 15: a quoted text, or keyword 1 for none, into TARGET.
template <std::size_t N>
Next text_or_none(int number, std::string_view prompt, FText<N>& target) {
    ModuleMenu menu;
    if (!fetch_menu(number, prompt, menu)) return Next::END;
    const MenuAnswer a = read_menu_answer(menu);
    if (a.is_text()) target = a.text;
    else if (a.is_keyword() && a.item == 1) target.blank();
    return Next::MENU;
}

/// One item of the graph-file menu other than the paths.
Next graph_file_item(GraphMode mode, const ModuleMenu& menu, std::int32_t item) {
    GRAPH_MODULE_STATE& g = gm();
    auto& P = g.PENDING_REQUEST;
    const std::string_view prompt = menu.text(item);
    switch (item) {
    case NAME_FILE: return name_file(mode, prompt);
    case LIST_FILES: {
        const int position = mode == GraphMode::GRAPH_FILES        ? KV_BIAFEX()
                             : mode == GraphMode::PHASE_FUNCTIONS ? TERNARY_EXTENSION
                                                                  : BINARY_EXTENSION;
        OSDIR("*" + extension(position));
        return Next::MENU;
    }
    case TITLE: {
        ModuleMenu titles;
        if (!fetch_menu(TITLE_MENU, prompt, titles)) return Next::END;
        const MenuAnswer a = read_menu_answer(titles);
        if (a.is_text()) {
            g.PENDING_TITLE = a.text;
            g.TITLE_FIXED = KV_TRUE;
        } else if (a.is_keyword() && a.item == 1) {
            g.PENDING_TITLE = graph_data().GD_HEAD.view().substr(0, 260);
        }
        return Next::MENU;
    }
    case LABELS:
    case DEVICE:
    case BASIS: {
        const int number = item == LABELS ? LABEL_MENU : item == DEVICE ? DEVICE_MENU : BASIS_MENU;
        const std::int32_t chosen = graph_keyword(number, prompt);
        if (chosen == 0) return Next::END;
        if (item == LABELS) P(REQ_LABEL_MODE) = chosen;
        else if (item == BASIS) P(REQ_AMOUNT_BASIS) = chosen;
        else if (chosen < FIRST_KEPT_DEVICE || chosen > LAST_KEPT_DEVICE) P(REQ_DEVICE_CHOICE) = chosen;
        return Next::MENU;
    }
    case LAYOUT: {
        if (command_state().MODULE_NUMBER == TERNARY_MODULE) return ternary_factors(prompt);
        const std::int32_t chosen = graph_keyword(LAYOUT_MENU, prompt);
        if (chosen == 0) return Next::END;
        P(REQ_LAYOUT) = chosen;
        return Next::MENU;
    }
    case STACK: return stack_option(prompt);
    case OVERLAY: return text_or_none(OVERLAY_MENU, prompt, g.OVERLAY_FILE);
    case DATA_KEY: return text_or_none(DATA_KEY_MENU, prompt, g.EXP_DATA_KEY);
    case DATA_MODE: return data_mode(prompt);
    default: return Next::MENU;
    }
}

/// The graph-file menu.
void graph_file_menu(GraphMode mode, std::string_view prompt, std::int32_t& code) {
    GRAPH_MODULE_STATE& g = gm();
    for (;;) {
        ModuleMenu menu;
        if (!fetch_menu(GRAPH_FILE_MENU, prompt, menu)) return;
        const std::int32_t item = read_menu_keyword(menu);
        code = item;
        // An experiment file read to its end (or a refused word that ended
        // it) gives no answer: asking again would never end.
        if (item < 1 || item > LAST_ITEM) {
            if (input_ended()) return;
            continue;
        }
        switch (item) {
        case PLOT:
            g.TABLE_OPTION = 0;
            // The ternary module plots its stored section: the item commits
            // as "!" does and hands back the apply item, which the module
            // answers with the replot of the named or the newest section.
            if (command_state().MODULE_NUMBER == TERNARY_MODULE) {
                code = APPLY;
                return graph_apply_path(mode);
            }
            return plot_path(mode);
        case TABLE: {
            const std::int32_t layout = graph_keyword(TABLE_LAYOUT_MENU, menu.text(item));
            if (layout == 0) return;
            g.TABLE_OPTION = layout == NO_TABLE ? 0 : layout;
            continue;
        }
        case APPLY:
            return g.TABLE_OPTION >= 1 ? plot_path(mode) : graph_apply_path(mode);
        case LEAVE:
            return graph_leave_path();
        default:
            if (graph_file_item(mode, menu, item) == Next::END) return;
        }
    }
}

}  // namespace

void graph_message(std::int32_t code) {
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = code;
    SGUEMS();
    unit_write_line(cs.SCREEN_UNIT, " " + cs.MESSAGE_LINE.trimmed_str());
}

void graph_notice(std::int32_t code) {
    graph_message(code);
    command_state().ERROR_CODE = 0;
}

std::int32_t graph_keyword(int number, std::string_view prompt) {
    ModuleMenu menu;
    return fetch_menu(number, prompt, menu) ? read_menu_keyword(menu) : 0;
}

bool graph_number(std::string_view text, float& value) {
    COMMAND_STATE& cs = command_state();
    const std::int32_t kept = cs.ERROR_CODE;
    cs.ERROR_CODE = 0;
    value = SGUCTR(text);
    const bool read = cs.ERROR_CODE == 0 && std::isfinite(value);
    cs.ERROR_CODE = kept;
    return read;
}

void graph_apply_path(GraphMode mode) {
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
    if (mode == GraphMode::GRAPH_FILES) {
        drop(REQ_QUANTITY, 1, 1, REQ_ORDINATE_SCALE);
        drop(REQ_ABSCISSA_CODE, 3, 2, REQ_ABSCISSA_SCALE);
    }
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

void graph_leave_path() {
    GRAPH_MODULE_STATE& g = gm();
    g.PENDING_GPH_NAME = g.SAVED_GPH_NAME;
    g.PENDING_TITLE = g.GRAPH_TITLE;
    g.PENDING_REQUEST = graph_request().FIELDS;
    g.PENDING_LIMITS = g.AXIS_LIMITS;
}

bool graph_file_name_of(std::string_view TEXT, std::string& NAME) {
    const std::string text(trim_right(TEXT));
    if (text.size() > LONGEST_NAME) return false;
    const std::size_t separator = text.find_last_of("/:\\]");
    const std::string_view last = std::string_view(text).substr(separator == std::string::npos ? 0 : separator + 1);
    if (text.empty()) NAME.clear();
    else if (last.find('.') == std::string_view::npos) NAME = text + extension(GRAPH_EXTENSION);
    else if (text.back() == '.') NAME = text + extension(GRAPH_EXTENSION).substr(1);
    else NAME = text;
    return true;
}

void set_application_replot(ApplicationReplot replot) { application_replot = replot; }

void set_binary_replot(BinaryReplot replot) { binary_replot = replot; }

void set_data_file_name_source(DataFileNameSource source) { data_file_name_source = source; }

FText<260> current_data_file_name() { return data_file_name_source != nullptr ? data_file_name_source() : FText<260>(); }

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
    default: return GRAPH_EXTENSION;
    }
}

void SGMGPH(std::string_view ITEM_TEXT, std::int32_t& ITEM_CODE) {
    COMMAND_STATE& cs = command_state();
    GRAPH_MODULE_STATE& g = gm();
    const std::int32_t code = ITEM_CODE;
    if (cs.MODULE_NUMBER == GIBBS_CURVES_MODULE || cs.MODULE_NUMBER == BINARY_MODULE)
        graph_data().GD_MOLAR_MASS.fill(0.0);
    GraphMode mode = GraphMode::GRAPH_FILES;
    std::int32_t item = code;
    if (code >= 1001) {
        graph_data().GD_HEAD.blank();
        g.GPH_LOADED = g.GPH_NAMED = KV_TRUE;
        if (code >= 10001) {
            mode = GraphMode::PHASE_FUNCTIONS;
            item = code - 10000;
        } else if (code >= 2001) {
            mode = GraphMode::BINARY_DIAGRAMS;
            item = code - 2000;
        } else {
            mode = GraphMode::PHASE_FUNCTIONS;
            item = code - 1000;
        }
        if (mode == GraphMode::BINARY_DIAGRAMS || code <= 10000) g.PENDING_GPH_NAME.blank();
    }
    if (mode == GraphMode::GRAPH_FILES && !entry(item)) return;
    g.GRAPH_TITLE.blank();
    switch (item) {
    case ABSCISSA_ITEM: return graph_abscissa_menu(mode, ITEM_TEXT, ITEM_CODE);
    case ORDINATE_ITEM: return graph_ordinate_menu(mode, ITEM_TEXT, ITEM_CODE);
    case GRAPH_FILE_ITEM: return graph_file_menu(mode, ITEM_TEXT, ITEM_CODE);
    default: return;
    }
}

}  // namespace kv
