// Loading a system data file for a calculation module: the results listing
// (".mpr") beside the file, the system read (SGMC10), the phase markers and
// the data-quality trailer the data file writer left, and the tail every
// definition ends with (module settings, new conditions, the molar masses).
#include <algorithm>
#include <string>
#include <vector>

#include "datafile/datafile_state.h"
#include "datafile/system_loader.h"
#include "frame/banner.h"
#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "modules/calculation/command_segments.h"
#include "modules/calculation/command_support.h"
#include "platform/filesystem.h"

namespace kv {

namespace {

/// Code of a data file or results file that cannot be opened.
constexpr int FILE_NOT_OPENED = 7003;
/// Where the results listing goes when its file cannot be opened.
constexpr std::string_view NULL_DEVICE = "/dev/null";
/// The warning codes of the trailer's records, by record code 1 to 9.
struct TrailerCode {
    int warning;
    const char* text;
    bool absent;
};
constexpr TrailerCode TRAILER_CODES[9] = {
    {301, " Missing data for unary(s)", true},     {302, " Missing data for binary(s)", true},
    {303, " Ternary data IGNORED", false},         {304, " Magnetic data", false},
    {305, " Reciprocal data TRUNCATED", false},    {306, " Binary data TRUNCATED", false},
    {304, " Magnetic parameter values", false},    {303, " Phase contains vacancies only", true},
    {309, " Classify NORMAL to include", true},
};

SYSTEM_DEFINITION& sd() { return system_definition(); }

void close_unit(std::int32_t& unit) {
    if (unit > 0) FILE_CLOSE(unit);
    unit = 0;
}

void close_results_file() {
    close_unit(shared_units().RESULTS_UNIT);
}

/// The system left undefined.
void undefine(MODULE_WORK& work) {
    sd().NUMBER_OF_COMPONENTS = 0;
    sd().NUMBER_OF_PHASES = 0;
    sd().NUMBER_OF_SPECIES = 0;
    work.SYSTEM_DEFINED = KV_FALSE;
}

/// The name of the results listing of the file-name root: the root with
/// the extension of its simple name replaced by ".mpr" ("" for a simple
/// name that begins with ".").
std::string results_file_name(std::string_view root) {
    const std::string r(trim_right(root));
    const std::string s(SIMFIL(r).trimmed());
    const std::size_t p = s.find('.');
    if (p == std::string::npos) return r + ".mpr";
    if (p == 0) return {};
    return r.substr(0, r.size() - (s.size() - p)) + ".mpr";
}

/// Leading "|" of the stored phase names: the number of bars is the phase's
/// miscibility-gap count; every other phase is normal with no count.
void apply_phase_markers() {
    for (int i = 1; i <= sd().NUMBER_OF_PHASES; ++i) {
        FText<80>& name = sd().PHASE_NAME(static_cast<std::size_t>(i));
        int bars = 0;
        while (bars < 4 && name.at(static_cast<std::size_t>(bars + 1)) == '|') ++bars;
        if (bars == 0) {
            SET_INIT_PHASE_CLASS(i, 99);
            continue;
        }
        SET_INIT_PHASE_CLASS(i, -bars);
        name = name.view().substr(static_cast<std::size_t>(bars));
    }
}

/// The species listed after a negative count: made absent.
void read_absent_species(int unit, int count) {
    CENTRE(command_state().SCREEN_UNIT, "WARNING: UNNECESSARY Va CLASSIFIED ABSENT");
    for (int k = 1; k <= -count; ++k) {
        std::int32_t s = 0;
        if (read_list(unit, {s}).status != READ_OK) return;
        if (s >= 1 && s <= sd().NUMBER_OF_SPECIES) sd().SPECIES_CLASS(static_cast<std::size_t>(s)) = 0;
    }
}

/// The trailer of the data file. False when it asks to remove the system.
bool read_trailer(int unit) {
    std::string line;
    if (unit_read_line(unit, line) != UNIT_OK) return true;
    if (line.rfind(" REMOVE", 0) == 0) {
        CENTRE(command_state().SCREEN_UNIT, "ERROR IN DATAFILE: SYSTEM UNDEFINED");
        return false;
    }
    std::int32_t n = 0;
    if (read_record("(1X,I5)", std::string_view(line), {n}).status != READ_OK) return true;
    if (n > 0) {
        CENTRE(command_state().SCREEN_UNIT, "UNASSESSED OR INCORRECT DATA");
        for (int k = 1; k <= n; ++k) {
            std::int32_t index = 0, code = 0;
            if (read_list(unit, {index, code}).status != READ_OK) return true;
            if (code < 1 || code > 9) continue;
            const TrailerCode& t = TRAILER_CODES[code - 1];
            SET_WARNING(t.warning, t.text);
            if (t.absent && index >= 1 && index <= sd().NUMBER_OF_PHASES) {
                if (code == 9) sd().PHASE_CLASS(static_cast<std::size_t>(index)) = 0;
                else SET_INIT_PHASE_CLASS(index, 0);
            }
        }
        WRITE_ERROR();
        std::int32_t v = 0;
        if (read_list(unit, {v}).status != READ_OK) return true;
        n = v;
    }
    if (n < 0) read_absent_species(unit, n);
    return true;
}

/// The conditions a reload of the same file keeps: temperatures, pressure
/// and gas volume, component amounts and masses.
struct KeptConditions {
    CALCULATION_CONDITIONS conditions;
    std::vector<double> amounts, masses;
    void restore() const {
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.TEMPERATURE_LIST = conditions.TEMPERATURE_LIST;
        c.NUMBER_OF_TEMPERATURES = conditions.NUMBER_OF_TEMPERATURES;
        c.TEMPERATURE_GIVEN = conditions.TEMPERATURE_GIVEN;
        c.CALC_TEMPERATURE = conditions.CALC_TEMPERATURE;
        c.PRESSURE_LIST = conditions.PRESSURE_LIST;
        c.CALC_PRESSURE = conditions.CALC_PRESSURE;
        c.GAS_VOLUME_LIST = conditions.GAS_VOLUME_LIST;
        c.CALC_GAS_VOLUME = conditions.CALC_GAS_VOLUME;
        c.PRESSURE_VOLUME_SWITCH = conditions.PRESSURE_VOLUME_SWITCH;
        const std::size_t n = std::min(amounts.size(), static_cast<std::size_t>(sd().NUMBER_OF_COMPONENTS + 1));
        for (std::size_t j = 0; j < n; ++j) {
            sd().COMPONENT_AMOUNT[j] = amounts[j];
            sd().COMPONENT_MASS[j] = masses[j];
        }
    }
};

KeptConditions keep_conditions() {
    KeptConditions k;
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    k.conditions.TEMPERATURE_LIST = c.TEMPERATURE_LIST;
    k.conditions.NUMBER_OF_TEMPERATURES = c.NUMBER_OF_TEMPERATURES;
    k.conditions.TEMPERATURE_GIVEN = c.TEMPERATURE_GIVEN;
    k.conditions.CALC_TEMPERATURE = c.CALC_TEMPERATURE;
    k.conditions.PRESSURE_LIST = c.PRESSURE_LIST;
    k.conditions.CALC_PRESSURE = c.CALC_PRESSURE;
    k.conditions.GAS_VOLUME_LIST = c.GAS_VOLUME_LIST;
    k.conditions.CALC_GAS_VOLUME = c.CALC_GAS_VOLUME;
    k.conditions.PRESSURE_VOLUME_SWITCH = c.PRESSURE_VOLUME_SWITCH;
    for (int j = 0; j <= sd().NUMBER_OF_COMPONENTS; ++j) {
        k.amounts.push_back(sd().COMPONENT_AMOUNT[static_cast<std::size_t>(j)]);
        k.masses.push_back(sd().COMPONENT_MASS[static_cast<std::size_t>(j)]);
    }
    return k;
}

}  // namespace

bool load_system_data_file(std::string_view data_file, bool searched, MODULE_WORK& work,
                           const std::string* results_name) {
    COMMAND_STATE& cs = command_state();
    MODULE_STATE& m = module_state();
    std::int32_t& data_unit = datafile_state().DATAFILE_UNIT;
    m.SECOND_FILE_NAME = trim_right(data_file);
    data_unit = 0;
    int unit = 0;
    // A file that cannot be opened reads nothing: only the files are closed,
    // and the system loaded before stays.
    auto failed = [&]() {
        show_message_line(FILE_NOT_OPENED);
        cs.ERROR_CODE = 0;
        close_unit(data_unit);
        close_results_file();
        return false;
    };
    if (KALVOR_FXOPEN(unit, m.SECOND_FILE_NAME.trimmed(), "SOR")) {
        NOTE_INPUT_FILE_FAILURE();
        return failed();
    }
    data_unit = unit;
    const std::string full = full_path(OSUNAM(unit).trimmed());
    m.SECOND_FILE_NAME = full.empty() ? OSUNAM(unit) : FText<260>(full);
    close_results_file();
    cs.ERROR_CODE = 0;

    const std::string results = results_name == nullptr ? results_file_name(m.FILE_NAME_ROOT.view())
                                : results_name->empty()   ? std::string(NULL_DEVICE)
                                                          : *results_name;
    if (results.empty()) return failed();
    int results_unit = 0;
    FText<260> listing_name;
    if (!KALVOR_FXOPEN(results_unit, results, "SU")) {
        listing_name = results_name != nullptr && results_name->empty() ? FText<260>() : OSUNAM(results_unit);
    } else if (results_name != nullptr) {
        return failed();
    } else {
        listing_name = SIMFIL(m.FILE_NAME_ROOT.view());
        screen_free("WARNING: COULD NOT OPEN MPR FILE, REDIRECTED TO NULL");
        if (KALVOR_FXOPEN(results_unit, NULL_DEVICE, "SU")) return failed();
    }
    shared_units().RESULTS_UNIT = results_unit;
    calculation_conditions().RESULTS_FILE_NAME = listing_name;
    m.FILE_NAME_ROOT = listing_name;

    // The same file again without a new search keeps the conditions, which the reader resets.
    const bool reload = !searched && m.SECOND_FILE_NAME == work.LOADED_FILE_NAME;
    const KeptConditions kept = keep_conditions();
    SGMC10();
    if (reload && cs.ERROR_CODE == 0) kept.restore();
    if (cs.ERROR_CODE != 0) {
        const std::int32_t code = cs.ERROR_CODE;
        close_unit(data_unit);
        // Reported while the listing is still open: with screen output off the report goes there.
        WRITE_ERROR();
        close_results_file();
        cs.ERROR_CODE = code;
        finish_definition(searched, work);
        return true;
    }
    if (NUMBER_OF_ERRORS() > 0) {
        WRITE_ERROR();
        close_unit(data_unit);
        finish_definition(searched, work);
        return true;
    }
    apply_phase_markers();
    if (!read_trailer(data_unit)) {
        close_unit(data_unit);
        undefine(work);
        return true;
    }
    const FText<260> shown = OSFNAM(m.SECOND_FILE_NAME.view());
    for (const std::string& line : write_record_lines("(/,1X,A12,A,/)", {"DATA FILE = ", shown.trimmed_str()}))
        unit_write_line(shared_units().RESULTS_UNIT, line);
    close_unit(data_unit);
    finish_definition(searched, work);
    return true;
}

bool finish_definition(bool searched, MODULE_WORK& work) {
    COMMAND_STATE& cs = command_state();
    MODULE_STATE& m = module_state();
    CALCULATION_CONDITIONS& c = calculation_conditions();
    const int module = cs.MODULE_NUMBER;
    if (module == 4 || module == 8) {
        c.PRINT_LEVEL = 18;
        sd().INIT_POINT_OPTION = 4;
    }
    if (module == 12 || module == 13) c.PRINT_LEVEL = -3;
    if (module == 6 || module == 13) sd().INIT_POINT_OPTION = 4;
    // A new system leaves the binary diagram mode undefined.
    if (module == 13) m.SECOND_COMPUTE_REAL = UNDEFINED_MARK;
    if (module == 7) SET_STAGES_REQUIRED(3);

    const bool new_system = searched || !(m.SECOND_FILE_NAME == work.LOADED_FILE_NAME);
    if (new_system) {
        work.BALANCE_COMPONENT = 0;
        for (int j = 1; j <= sd().NUMBER_OF_COMPONENTS; ++j) {
            sd().COMPONENT_AMOUNT[static_cast<std::size_t>(j)] = UNDEFINED_MARK;
            sd().COMPONENT_MASS[static_cast<std::size_t>(j)] = UNDEFINED_MARK;
        }
        c.RANGE_POINT_COUNT = 0;
        c.NUMBER_OF_GROUPS = 0;
        c.NUMBER_OF_GROUP_STEPS = 0;
        c.START_GROUP = 0;
        c.END_GROUP = 0;
        c.SUBSTANCE_INPUT_COUNT = 0;
    }
    if (cs.ERROR_CODE != 0) {
        undefine(work);
        SGUEBF();
        show_message_line(cs.ERROR_CODE);
        cs.ERROR_CODE = 0;
        return false;
    }
    work.SYSTEM_DEFINED = KV_TRUE;
    if (module != DEFINITION_MODULE) {
        for (int j = 1; j <= sd().NUMBER_OF_COMPONENTS; ++j) {
            if (sd().COMPONENT_MOLAR_MASS(static_cast<std::size_t>(j)) > 0.0) continue;
            for (const std::string& line : write_record_lines(
                     "(/,1X,2A)", {"ERROR: Component mass is undefined,", " mass based calculations are not allowed"}))
                unit_write_line(cs.SCREEN_UNIT, line);
            for (int k = 1; k <= sd().NUMBER_OF_COMPONENTS; ++k) sd().COMPONENT_MOLAR_MASS(static_cast<std::size_t>(k)) = -1.0;
            break;
        }
    }
    EXPERIMENT_STORE& e = experiment_store();
    e.SUM_OF_SQUARES = 0.0;
    e.SUM_OF_WEIGHTS = 0.0;
    e.PENALISED_COUNT = 0;
    if (module == ASSESSMENT_MODULE_17) PUTNUM("penalty_function", 1.0e12);

    if (!new_system) {
        work.LOADED_FILE_NAME = m.SECOND_FILE_NAME;
        return true;
    }
    work.LOADED_FILE_NAME = m.SECOND_FILE_NAME;
    c.TEMPERATURE_LIST(1) = UNDEFINED_MARK;
    c.CALC_TEMPERATURE = UNDEFINED_MARK;
    c.NUMBER_OF_TEMPERATURES = 1;
    c.TEMPERATURE_GIVEN = 1;
    SET_PRESSURE(101325.0);
    sd().COMPONENT_AMOUNT[0] = UNDEFINED_MARK;
    sd().COMPONENT_MASS[0] = UNDEFINED_MARK;
    return true;
}

}  // namespace kv
