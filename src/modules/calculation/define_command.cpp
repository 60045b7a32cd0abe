// SGMC01 and its first item, the Define command: the name of an existing
// system data file, or the components, the databases to search and the
// name of the data file to write; its commit word loads the file, or
// searches (and outside module 2 writes and loads the file).
#include <string>
#include <vector>

#include "database/chosen_databases.h"
#include "database/database_files.h"
#include "database/datafile_builder.h"
#include "database/loader.h"
#include "database/search.h"
#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/keywords.h"
#include "frame/module_menu.h"
#include "frame/options.h"
#include "frame/text_helpers.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "modules/calculation/command_segments.h"
#include "modules/calculation/command_support.h"
#include "modules/calculation/experiment_command.h"
#include "modules/calculation/module_hooks.h"
#include "modules/calculation/system_search.h"

namespace kv {

namespace {

/// Menus of the Define command.
constexpr int DEFINE_MENU = 42;
constexpr int SYSTEM_TEXT_MENU = 52;
constexpr int FILE_TEXT_MENU = 53;
constexpr int SOURCE_MENU = 85;

/// Sub-commands of menu 42.
enum DefineItem : int {
    DATA_ITEM = 1,
    OUTPUT_ITEM = 2,
    SYSTEM_ITEM = 3,
    EXPERIMENT_ITEM = 4,
    SOURCE_ITEM = 5,
    SAVE_ITEM = 6,
    RETURN_ITEM = 7,
};

/// Codes of the Define command.
constexpr int NUMBER_FOR_TEXT = 7001;
constexpr int BAD_SOURCE = 7007;

/// Items of SGMC01.
enum SegmentItem : int { DEFINE = 1, EXPERIMENTS = 2, CLASSIFY = 3, UNITS = 4, MODIFY = 5 };

/// The texts of one visit to the Define command.
struct Definition {
    FText<260> data_file;
    FText<260> output_file;
    FText<160> system;
    FText<160> spare;
    CHOSEN_DATABASES sources;
};

bool has_dot(std::string_view name) { return trim_right(name).find('.') != std::string_view::npos; }

/// Reads one text at MENU with the prompt PROMPT: true with TEXT set; false
/// when nothing was given (the answer is left for the sub-command loop).
/// A number is refused with 7001 and asked again.
bool read_text(int menu_number, std::string_view prompt, std::string& text) {
    ModuleMenu menu;
    if (!fetch_menu(menu_number, prompt, menu)) {
        show_message_line(command_state().ERROR_CODE);
        command_state().ERROR_CODE = 0;
        return false;
    }
    for (;;) {
        const MenuAnswer a = read_menu_answer(menu);
        if (a.is_text()) {
            text = a.text;
            return true;
        }
        if (!a.is_number()) return false;
        show_message_line(NUMBER_FOR_TEXT);
        command_state().ERROR_CODE = 0;
    }
}

void set_system_text(Definition& d, std::string text) {
    const FText<10>& implicit = option_settings().IMPLICIT_COMPONENT;
    if (!implicit.is_blank() && implicit.at(1) != ' ' && UPPER_CASE(implicit.sub(1, 4)) != "AUTO" &&
        text.find("/+") == std::string::npos && text.find("/-") == std::string::npos)
        text = std::string(trim_right(text)) + "," + implicit.trimmed_str();
    d.system = text;
    d.data_file.blank();
}

/// The experiment file of the assessment: an existing file, taken by its
/// full name; a file that cannot be opened for reading is refused (no
/// experiment file is then set) and never created.
void set_experiment_file(std::string_view text) {
    MODULE_STATE& m = module_state();
    const FText<260> name(trim_right(text));
    int unit = 0;
    if (!KALVOR_FXOPEN(unit, name.trimmed(), "SOR")) {
        m.EXPERIMENT_FILE_NAME = OSUNAM(unit);
        FILE_CLOSE(unit);
    } else {
        m.EXPERIMENT_FILE_NAME.blank();
        screen_free("THE EXPERIMENT FILE " + name.trimmed_str() + " CANNOT BE OPENED - NO EXPERIMENT FILE IS SET");
        NOTE_INPUT_FILE_FAILURE();
    }
    command_state().ERROR_CODE = 0;
}

/// The Source sub-command: database entries while the line holds them.
void read_sources(std::string_view prompt, Definition& d) {
    COMMAND_STATE& cs = command_state();
    ModuleMenu menu;
    if (!fetch_menu(SOURCE_MENU, prompt, menu)) {
        show_message_line(cs.ERROR_CODE);
        cs.ERROR_CODE = 0;
        return;
    }
    constexpr std::int32_t ALL = -1, NONE = -2;
    std::vector<std::int32_t> entries;
    for (;;) {
        const AVAILABLE_DATABASES& a = available_databases();
        const int n = a.DATABASE_COUNT;
        std::vector<std::string> keys;
        for (int k = 1; k <= n; ++k) keys.emplace_back(a.DB(static_cast<std::size_t>(k)).DB_NAME.view());
        keys.emplace_back(menu.keys(1).view());
        keys.emplace_back(menu.keys(2).view());
        std::int32_t item = 0, kind = 0, bracketed = 0;
        std::string text;
        double value = 0.0;
        FText<60> argument;
        SGUSND(menu.prompt.view(), menu.number, KeywordList(keys), n + 2, 0, 0, item, kind, text, value, bracketed,
               argument);
        if (kind == READ_KEYWORD && item == 0) break;
        if (kind == READ_QUOTED_TEXT) {
            std::int32_t failed = 0;
            OPEN_DATABASE(FText<160>(text).view(), failed, cs.SCREEN_UNIT);
            if (failed != 0) {
                show_message_line(BAD_SOURCE);
                cs.ERROR_CODE = 0;
                continue;
            }
            item = available_databases().DATABASE_COUNT;
            if (item <= CHOSEN_DATABASES::MAX_POSITIONS) d.sources.DATABASE(static_cast<std::size_t>(item)) = 0;
        } else if (kind == READ_NUMBER) {
            show_message_line(BAD_SOURCE);
            cs.ERROR_CODE = 0;
            continue;
        } else if (item == n + 1) {
            item = ALL;
        } else if (item > n + 1) {
            item = NONE;
        }
        entries.push_back(item);
        if (cs.READ_POSITION > cs.LINE_END) break;
    }
    const int n = available_databases().DATABASE_COUNT;
    for (std::int32_t& e : entries) e = e == ALL ? n + 1 : e == NONE ? n + 2 : e;
    fill_source_list(d.sources, entries);
}

/// The failure of a save: the message of ERROR_CODE, the system undefined.
void save_failed(MODULE_WORK& work) {
    COMMAND_STATE& cs = command_state();
    show_message_line(cs.ERROR_CODE);
    cs.ERROR_CODE = 0;
    system_definition().NUMBER_OF_COMPONENTS = 0;
    work.SYSTEM_DEFINED = KV_FALSE;
}

/// The save (commit) of the Define command. True when the command ends.
bool save(Definition& d, MODULE_WORK& work) {
    COMMAND_STATE& cs = command_state();
    MODULE_STATE& m = module_state();
    chosen_databases() = d.sources;
    if (!d.output_file.is_blank()) m.FILE_NAME_ROOT = d.output_file.view();

    bool searched = false;
    if (!d.data_file.is_blank()) {
        m.SECOND_FILE_NAME = d.data_file.view();
        m.FILE_NAME_ROOT = d.output_file.is_blank() ? SIMFIL(d.data_file.view()) : FText<260>(d.output_file.view());
    } else if (d.system.is_blank()) {
        m.SECOND_FILE_NAME = work.DEFAULT_FILE_NAME;
        if (d.output_file.is_blank()) m.FILE_NAME_ROOT = work.DEFAULT_FILE_NAME;
    } else {
        const FText<260> name = d.output_file.is_blank() ? work.DEFAULT_FILE_NAME : FText<260>(d.output_file.view());
        m.FILE_NAME_ROOT = name;
        m.SECOND_FILE_NAME = name;
        d.output_file = std::string(m.FILE_NAME_ROOT.trimmed()) + (has_dot(m.FILE_NAME_ROOT.view()) ? "" : ".mpi");
        if (SEARCH_DEFINED_SYSTEM(d.system.view(), d.output_file.view()) != 0) {
            save_failed(work);
            return false;
        }
        d.system = system_search().SYSTEM_TEXT.view();
        work.SYSTEM_DEFINED = KV_TRUE;
        searched = true;
    }

    if (cs.MODULE_NUMBER == DEFINITION_MODULE) {
        SYSTEM_DEFINITION& s = system_definition();
        for (int c = 1; c <= s.NUMBER_OF_COMPONENTS; ++c) {
            const std::size_t j = static_cast<std::size_t>(c);
            s.COMPONENT_CLASS(j) = 1;
            s.COMPONENT_AMOUNT[j] = UNDEFINED_MARK;
            s.COMPONENT_MASS[j] = UNDEFINED_MARK;
            s.COMPONENT_ASSESSMENT_VALUE(j) = UNDEFINED_MARK;
        }
        calculation_conditions().TEMPERATURE_CLASS = 1;
        calculation_conditions().PRESSURE_CLASS = 1;
        finish_definition(searched, work);
        return true;
    }

    // The data file keeps its folder: it is written and read by its whole name.
    FText<260> file = m.SECOND_FILE_NAME;
    if (!has_dot(SIMFIL(file.view()).view())) file = file.trimmed_str() + ".mpi";
    cs.ERROR_CODE = 0;
    if (searched) {
        int unit = 0;
        MPFILE(system_definition().NUMBER_OF_COMPONENTS, search_references(), file.trimmed(), unit, chosen_databases(),
               cs.MODULE_NUMBER);
        // A file that was not written must not be replaced by an older one of the same name.
        if (cs.ERROR_CODE != 0) {
            save_failed(work);
            return false;
        }
    }
    return load_system_data_file(file.view(), searched, work);
}

/// The guided definition (sub-command numbers above 7).
void guided(const ModuleMenu& menu, Definition& d) {
    std::string text;
    if (!read_text(FILE_TEXT_MENU, menu.text(DATA_ITEM), text)) return;
    d.data_file = text;
    d.system.blank();
    if (!read_text(SYSTEM_TEXT_MENU, menu.text(OUTPUT_ITEM), text)) return;
    d.spare = text;
    read_sources(menu.text(SYSTEM_ITEM), d);
}

}  // namespace

bool define_command(std::string_view prompt, MODULE_WORK& work) {
    COMMAND_STATE& cs = command_state();
    module_state().DEFINITION_SWITCH = KV_TRUE;
    Definition d;
    d.sources = chosen_databases();
    bool failed = false;
    for (;;) {
        // Nothing is left to read once the assessment's experiment file has ended.
        if (input_ended()) return !failed;
        ModuleMenu menu;
        if (!fetch_menu(DEFINE_MENU, prompt, menu)) {
            show_message_line(cs.ERROR_CODE);
            cs.ERROR_CODE = 0;
            return !failed;
        }
        const std::int32_t item = read_menu_keyword(menu);
        std::string text;
        switch (item) {
            case 0: break;
            case DATA_ITEM:
                if (read_text(FILE_TEXT_MENU, menu.text(item), text)) {
                    d.data_file = text;
                    d.system.blank();
                }
                break;
            case OUTPUT_ITEM:
                if (read_text(FILE_TEXT_MENU, menu.text(item), text)) d.output_file = text;
                break;
            case SYSTEM_ITEM:
                if (read_text(SYSTEM_TEXT_MENU, menu.text(item), text)) set_system_text(d, text);
                break;
            case EXPERIMENT_ITEM:
                if (read_text(FILE_TEXT_MENU, menu.text(item), text)) set_experiment_file(text);
                break;
            case SOURCE_ITEM: read_sources(menu.text(item), d); break;
            case SAVE_ITEM:
                if (save(d, work)) return true;
                failed = true;
                break;
            case RETURN_ITEM: return !failed;
            default: guided(menu, d); break;
        }
    }
}

void SGMC01(std::string_view ITEM_TEXT, std::int32_t& ITEM, MODULE_WORK& WORK) {
    COMMAND_STATE& cs = command_state();
    clear_alias_table();
    switch (ITEM) {
        case EXPERIMENTS: experiment_command(ITEM_TEXT, ExperimentForm::MODULE_ITEM, WORK.RESULTS_GOOD); break;
        case CLASSIFY: classify_command(ITEM_TEXT, WORK); break;
        case UNITS: units_command(ITEM_TEXT); break;
        case MODIFY: modify_command(ITEM_TEXT); break;
        default: define_command(ITEM_TEXT, WORK); break;
    }
    if (cs.ERROR_CODE != 0) {
        SGUEBF();
        show_message_line(cs.ERROR_CODE);
        cs.ERROR_CODE = 0;
    }
    report_error_store();
}

}  // namespace kv
