#include "windowed32/action_log.h"

#include <algorithm>
#include <vector>

#include "database/database_files.h"
#include "frame/number_text.h"
#include "frame/run_log.h"
#include "frame/text_helpers.h"
#include "windowed32/datafile_dialog.h"
#include "windowed32/front_end_state.h"
#include "windowed32/message_boxes.h"
#include "windowed32/support_routines.h"
#include "windowed32/windowed_shell.h"

namespace kv {
namespace {

/// Characters of a packed list of numbers on one command line.
constexpr std::size_t LIST_FIELD = 80;
/// The data file that the New System dialog writes on OK.
constexpr std::string_view DEFAULT_DATA_FILE = "def.mpi";

const DIALOG_SETTINGS& settings() { return front_end_state().DIALOGS; }
const DATAFILE_DIALOG_STATE& tables() { return datafile_dialog_state(); }

/// A real as the command lines write it: the short text of its single-precision value.
std::string real(double v) { return SGURTC(static_cast<float>(v)).trimmed_str(); }

/// A name in quotes: the text without its trailing blanks.
std::string quoted(std::string_view text) { return "'" + std::string(trim_right(text)) + "'"; }

/// A list of numbers packed one number after the other as ARRAY_TO_STRING
/// packs it, unbounded: a run of consecutive numbers keeps its first and
/// its current last member ("1-3"), the others follow after ",".
class PackedList {
public:
    void add(std::int32_t n) {
        const std::string digits = whole_number_text(n);
        if (text_.empty()) {
            text_ = digits;
            end_ = text_.size();
        } else if (n == last_ + 1) {
            text_.resize(end_);
            text_ += "-" + digits;
        } else {
            text_ += "," + digits;
            end_ = text_.size();
        }
        last_ = n;
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
    std::size_t end_ = 0;  // the end of the member that a run goes on from
    std::int32_t last_ = 0;
};

/// One line PREFIX + list + ") !" per stretch of NUMBERS whose packed list
/// fits the field: a list that is too long goes on over several lines, so
/// that no number is lost.
void list_lines(std::string_view prefix, const std::vector<std::int32_t>& numbers) {
    PackedList list;
    for (const std::int32_t n : numbers) {
        PackedList longer = list;
        longer.add(n);
        if (longer.text().size() > LIST_FIELD && !list.text().empty()) {
            write_action_line(std::string(prefix) + list.text() + ") !");
            longer = PackedList{};
            longer.add(n);
        }
        list = std::move(longer);
    }
    if (!list.text().empty()) write_action_line(std::string(prefix) + list.text() + ") !");
}

/// The name of the first slot in use of KIND; blank when none.
std::string slot_name(std::int32_t kind) {
    const std::int32_t slot = first_slot_of_kind(kind);
    return slot > 0 ? front_end_state().WINDOW_TABLE(slot).NAME.trimmed_str() : std::string();
}

void define_data_line() { write_action_line("Define Data " + quoted(slot_name(KIND_DATA_FILE)) + " !"); }

/// The classes of the phases and species and the miscibility gaps.
void classification_lines() {
    const DATAFILE_DIALOG_STATE& t = tables();
    std::vector<std::int32_t> absent, normal;
    for (std::int32_t i = 1; i <= t.PHASES.COUNT; ++i) (t.PHASES.CLASS(i) == 0 ? absent : normal).push_back(i);
    list_lines("Classify Absent Phase(", absent);
    list_lines("Classify Normal Phase(", normal);
    absent.clear();
    normal.clear();
    for (std::int32_t i = 1; i <= t.SPECIES.COUNT; ++i) {
        if (t.SPECIES.CLASS(i) == 0) absent.push_back(i);
        if (t.SPECIES.CLASS(i) == 1) normal.push_back(i);
    }
    list_lines("Classify Absent Substance(", absent);
    list_lines("Classify Normal Substance(", normal);
    for (std::int32_t i = 1; i <= t.PHASES.COUNT; ++i) {
        const std::int32_t gaps = t.MISCIBILITY(i);
        if (gaps == 1 || gaps == 2) write_action_line("Classify Miscibility(" + whole_number_text(i) + ") " + whole_number_text(gaps) + " !");
    }
}

/// "Set N(i) v !" (UNIT 1) or "Set W(i) v !" (UNIT 2) for components 1..VALUES.size().
void amount_lines(std::int32_t unit, const std::vector<double>& values) {
    if (unit != 1 && unit != 2) return;
    const std::string word = unit == 1 ? "N(" : "W(";
    for (std::size_t i = 0; i < values.size(); ++i)
        write_action_line("Set " + word + whole_number_text(static_cast<std::int32_t>(i + 1)) + ") " + real(values[i]) + " !");
}

/// The start point of a diagram run: the amounts given, or the system's
/// amount 1 in the composition unit.
void start_lines(std::int32_t start_at, std::int32_t unit, const std::vector<double>& values) {
    if (start_at == 1) amount_lines(unit, values);
    else write_action_line(unit == 1 ? "Set N 1 !" : "Set W 1 !");
}

/// The Stages_Required key of a stages code.
std::string_view stages_key(std::int32_t code) {
    switch (code) {
        case 1: return "Stage_1";
        case 3: return "Stage_1_2_Set_In_2";
        case 4: return "Robust_Stage_2";
        case 5: return "Stage_1_Plus";
        default: return {};
    }
}

/// The Print_Level key of a print level.
std::string_view print_level_key(std::int32_t level) {
    switch (level) {
        case -3: return "Graphics_Output";
        case 9: return "Tables_1";
        case 19: return "Tables_2";
        case 29: return "Tables_3";
        default: return "Default_Results";
    }
}

/// TEXT of a graph browser list with its inner blanks as "_".
std::string underscored(std::string_view text) {
    std::string out(trim_right(text));
    std::replace(out.begin(), out.end(), ' ', '_');
    return out;
}

/// TEXT without its leading and trailing blanks.
std::string trimmed_both(std::string_view text) {
    text = trim_right(text);
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

}  // namespace

void ARRAY_TO_STRING(std::string& FIELD, std::size_t LENGTH, std::span<const std::int32_t> NUMBERS,
                     std::size_t COUNT) {
    PackedList list;
    for (std::size_t k = 0; k < COUNT && k < NUMBERS.size(); ++k) list.add(NUMBERS[k]);
    FIELD = list.text();
    FIELD.resize(LENGTH, ' ');
}

void write_action_line(std::string_view COMMAND) { write_log_line(" " + std::string(COMMAND)); }

bool replayable_text(std::string_view WHAT, std::string_view TEXT) {
    const std::string_view text = trim_right(TEXT);
    const bool unsafe = std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '\'' || u < 0x20 || u == 0x7f;
    });
    if (!unsafe) return true;
    KV_ERRORBOX(std::string(WHAT) + " \"" + std::string(text) +
                "\"\r\rholds a quote (') or a control character, which the run log cannot replay.");
    return false;
}

void GPH_ACTIONS_TO_LOG_FILE() {
    const DIALOG_SETTINGS& d = settings();
    write_action_line("Vuvuzodedi");
    write_action_line("Plot File " + quoted(slot_name(KIND_GRAPH_FILE)) + " !");
    write_action_line("Plot Title " + quoted(d.GRAPH_TITLE.view()) + " !");
    write_action_line(d.Y_LOG == 1 ? "Ordinate Log Yes !" : "Ordinate Log No !");
    const auto row = [](const auto& rows, std::int32_t k) {
        return k >= 1 && k <= static_cast<std::int32_t>(rows.size()) ? rows(static_cast<std::size_t>(k)).trimmed_str()
                                                                      : std::string();
    };
    if (d.FOCUS_ON_COMPONENT == 1)
        write_action_line("Ordinate Focus_on_Component Component(" +
                          trimmed_both(row(d.COMPONENT_ROWS, d.COMPONENT_SELECTED)) + ")");
    else
        write_action_line("Ordinate Focus_on_Component None !");
    const std::string q = underscored(row(d.ORDINATE_ROWS, d.ORDINATE_SELECTION));
    const std::string e = underscored(row(d.DISPLAY_LIST, d.DISPLAY_SELECTED));
    const std::string item = underscored(trimmed_both(row(d.ITEM_ROWS, d.ITEM_SELECTED)));
    write_action_line("Ordinate " + q + " " + e + (item.empty() ? std::string() : "(" + item + ")") + " !");
    write_action_line(d.TABULATE == 1 ? "Plot Table Comma_Separated !" : "Plot Plot");
    write_action_line("Return");
}

void VUVUZODEDI_ACTIONS_TO_LOG_FILE() {
    const DIALOG_SETTINGS& d = settings();
    const DATAFILE_DIALOG_STATE& t = tables();
    const bool range = d.STEP_TEMPERATURE == 1;
    write_action_line("Vuvuzodedi");
    define_data_line();
    if (range)
        write_action_line("Step Temperature " + real(vuvuzodedi_kelvin(d.STEP_FROM)) + " " +
                          real(vuvuzodedi_kelvin(d.STEP_TO)) + " " + real(d.STEP_SIZE) + " !");
    else
        write_action_line("Set Temperature " + real(vuvuzodedi_kelvin(d.SINGLE_TEMPERATURE)) + " !");
    write_action_line("Set Pressure " + real(d.PRESSURE) + " !");
    classification_lines();
    std::vector<double> amounts;
    for (std::int32_t i = 1; i <= t.COMPONENTS.COUNT; ++i) amounts.push_back(t.AMOUNTS(static_cast<std::size_t>(i)));
    amount_lines(d.AMOUNT_UNIT, amounts);
    write_action_line("Compute");
    if (const std::string_view key = stages_key(vuvuzodedi_stages_code()); !key.empty())
        write_action_line("Stages_Required " + std::string(key));
    write_action_line("Initial_Point_Option Previous_Active_Set");
    write_action_line("Print_Level " + std::string(print_level_key(vuvuzodedi_print_level())) + " !");
}

void BINARY_ACTIONS_TO_LOG_FILE() {
    const DIALOG_SETTINGS& d = settings();
    write_action_line("Binary");
    define_data_line();
    write_action_line(binary_temperature_unit() == 1 ? "Units Temperature Kelvin !" : "Units Temperature Celsius !");
    write_action_line("Step Temperature " + real(d.BINARY_T_LOW) + " " + real(d.BINARY_T_HIGH) + " " +
                      real(d.BINARY_T_STEP) + " !");
    write_action_line("Set Pressure " + real(d.BINARY_PRESSURE) + " !");
    classification_lines();
    if (d.BINARY_START_AT == 1) write_action_line("Set Temperature " + real(d.BINARY_T) + " !");
    start_lines(d.BINARY_START_AT, d.AMOUNT_UNIT, {d.BINARY_X1, d.BINARY_X2});
    write_action_line("Compute !");
}

void TERNARY_ACTIONS_TO_LOG_FILE() {
    const DIALOG_SETTINGS& d = settings();
    write_action_line("Ternary");
    define_data_line();
    write_action_line("Set Temperature " + real(ternary_run_temperature()) + " !");
    write_action_line("Set Pressure " + real(d.TERNARY_PRESSURE) + " !");
    classification_lines();
    start_lines(d.TERNARY_START_AT, d.AMOUNT_UNIT, {d.TERNARY_CORNERS(1), d.TERNARY_CORNERS(2), d.TERNARY_CORNERS(3)});
    // The diagram type is the compute command's second setting: 2 triangular,
    // 3 reciprocal, 4 and 5 the same with an automatic start.
    const bool triangular = d.TERNARY_TYPE == 1, reciprocal = d.TERNARY_TYPE == 2;
    if (d.TERNARY_START_AUTOMATIC == 1 && triangular) write_action_line("Compute Second_Setting Four !");
    else if (d.TERNARY_START_AT == 1 && triangular) write_action_line("Compute Second_Setting Two !");
    else if (d.TERNARY_START_AUTOMATIC == 1 && reciprocal) write_action_line("Compute Second_Setting Five !");
    else if (d.TERNARY_START_AT == 1 && reciprocal) write_action_line("Compute Second_Setting Three !");
    else write_action_line("Compute !");
    write_action_line("Return");
}

void ACCESS_ACTIONS_TO_LOG_FILE() {
    const SYSTEM_DIALOG_STATE& n = front_end_state().SYSTEM_DIALOG;
    const AVAILABLE_DATABASES& a = available_databases();
    std::string sources = "None";
    for (int i = 1; i <= std::min(a.DATABASE_COUNT, DATABASE_DIALOG_STATE::MAX_DATABASES); ++i)
        if (n.CHOSEN(static_cast<std::size_t>(i)) == 1) sources += "," + a.DB(static_cast<std::size_t>(i)).DB_NAME.trimmed_str();
    write_action_line("Access");
    write_action_line("Define System " + quoted(n.SYSTEM_TEXT.view()));
    if (n.OUTPUT_FILE.view() != FText<260>(DEFAULT_DATA_FILE).view())
        write_action_line("Output_data_file " + quoted(n.OUTPUT_FILE.view()));
    write_action_line("Source " + sources);
    write_action_line("Save");
    write_action_line("Write_Data_File");
    write_action_line("Return");
}

void METAFILE_ACTIONS_TO_LOG_FILE() {
    const FRONT_END_STATE& s = front_end_state();
    const std::string name = s.CURRENT_SLOT >= 1 && s.CURRENT_SLOT <= FRONT_END_STATE::MAX_SLOTS
                                 ? s.WINDOW_TABLE(s.CURRENT_SLOT).NAME.trimmed_str()
                                 : std::string();
    write_action_line("Utilities");
    write_action_line("Plot_Files Input_File " + quoted(name) + " !");
    write_action_line("Return");
}

}  // namespace kv
