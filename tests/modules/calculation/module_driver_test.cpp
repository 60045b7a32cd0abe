// The module driver: the state of a new stay in a module, the items the
// driver refuses, a module menu file without the module menu, the change
// of module that keeps the system, the error report and the Units command.
#include <filesystem>
#include <string>
#include <vector>

#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/menus.h"
#include "frame/units_dates.h"
#include "modules/calculation/calculation_test_support.h"

using namespace kv;
namespace fs = std::filesystem;

namespace {

class ModuleDriver : public test::CalculationModuleTest {};

TEST_F(ModuleDriver, AnEntryStartsWithAnEmptySystemAndItsConditions) {
    define_pbsn("Set Temperature 500 N(1) 1 !\nStep Temperature 300 400 50 !");
    EXPECT_EQ(system_definition().NUMBER_OF_COMPONENTS, 2);
    run(3, "");
    const SYSTEM_DEFINITION& s = system_definition();
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    EXPECT_EQ(s.NUMBER_OF_COMPONENTS, 0);
    EXPECT_EQ(s.NUMBER_OF_SPECIES, 0);
    EXPECT_DOUBLE_EQ(c.TEMPERATURE_LIST(1), UNDEFINED_MARK);
    EXPECT_DOUBLE_EQ(c.PRESSURE_LIST(1), 101325.0);
    EXPECT_EQ(c.RANGE_POINT_COUNT, 0);
    EXPECT_EQ(c.PRINT_LEVEL, 0);
    EXPECT_EQ(module_state().TEMPERATURE_UNIT, 1);
    EXPECT_EQ(module_state().PRESSURE_UNIT, 3);
    // The ternary module starts with three components "undefined" and a quiet print level.
    run(4, "");
    EXPECT_EQ(s.NUMBER_OF_COMPONENTS, 3);
    EXPECT_EQ(s.COMPONENT_NAME(3), "undefined");
    EXPECT_EQ(c.PRINT_LEVEL, -2);
    EXPECT_EQ(s.INIT_POINT_OPTION, 4);
}

TEST_F(ModuleDriver, ANumberOrAnItemMarkedUnavailableIsRefused) {
    const std::vector<std::string> lines = run(3, "5\n#Spare_8");
    EXPECT_TRUE(has(lines, message(2612))) << lines.size();
    EXPECT_TRUE(has(lines, message(2640)));
}

TEST_F(ModuleDriver, AModuleMenuFileWithoutTheModuleMenuIsReportedAndLeft) {
    folder_settings().PREFIX_FOLDER = std::string(KV_TEST_DATA) + "/menus_no41/";
    command_state().MODULE_NUMBER = 3;
    unit_feed_input(KEYBOARD, "Return\n");
    take(SCREEN);
    SGMC00("Vuvuzodedi");
    const std::vector<std::string> lines = lines_of(take(SCREEN));
    EXPECT_TRUE(has(lines, " MENU NOT LOADED")) << lines.size();
    EXPECT_EQ(module_state().SCRATCH_UNIT, 0);
}

TEST_F(ModuleDriver, AMissingMenuFileIsReportedAndTheModuleLeft) {
    folder_settings().PREFIX_FOLDER = std::string(KV_TEST_DATA) + "/menus_no41/";
    command_state().MODULE_NUMBER = 13;
    take(SCREEN);
    SGMC00("Binary");
    const std::vector<std::string> lines = lines_of(take(SCREEN));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), message(9997));
}

TEST_F(ModuleDriver, AChangeOfModuleKeepsTheSystemAndTheConditions) {
    define_pbsn("Set Temperature 700 !\nChange_Module Binary\nReturn");
    EXPECT_EQ(command_state().MODULE_NUMBER, 13);
    EXPECT_EQ(system_definition().NUMBER_OF_COMPONENTS, 2);
    EXPECT_DOUBLE_EQ(calculation_conditions().TEMPERATURE_LIST(1), 700.0);
    EXPECT_EQ(calculation_conditions().PRINT_LEVEL, -3);
    // Only the calculation modules of the main menu are accepted.
    const std::vector<std::string> lines = run(3, "Change_Module Tables\nReturn");
    EXPECT_EQ(command_state().MODULE_NUMBER, 3);
    EXPECT_TRUE(has(lines, message(2604)));
}

TEST_F(ModuleDriver, LeavingDeletesTheScratchFileAndClosesTheResultsFile) {
    define_pbsn();
    EXPECT_EQ(shared_units().RESULTS_UNIT, 0);
    EXPECT_EQ(module_state().SCRATCH_UNIT, 0);
    EXPECT_TRUE(fs::exists("def.mpr"));
}

TEST_F(ModuleDriver, TheErrorReportShowsAndEmptiesTheStore) {
    SET_ERROR(4711, "a test error");
    const std::vector<std::string> lines = run(3, "Errors");
    EXPECT_TRUE(contains(lines, "a test error"));
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
}

TEST_F(ModuleDriver, UnitsAreStoredOnlyByTheCommitWord) {
    run(3, "Units Temperature Celsius Pressure Pa !");
    EXPECT_EQ(module_state().TEMPERATURE_UNIT, 2);
    EXPECT_EQ(module_state().PRESSURE_UNIT, 1);
    // The module's one temperature unit: the conversions of its diagrams read it too.
    EXPECT_EQ(unit_settings().TEMPERATURE_UNIT, 2);
    EXPECT_FLOAT_EQ(CTRT(26.85f), 300.0f);
    // Within one stay: leaving with Cancel keeps the units, a pressure entry 2 is not taken.
    run(3, "Units Temperature Fahrenheit !\nUnits Temperature Celsius Cancel\nUnits Pressure Bar !");
    EXPECT_EQ(module_state().TEMPERATURE_UNIT, 4);
    EXPECT_EQ(unit_settings().TEMPERATURE_UNIT, 4);
    EXPECT_EQ(module_state().PRESSURE_UNIT, 3);
    // Outside modules 3, 13 and 14 the command changes nothing; a new stay starts in K.
    run(4, "Units");
    EXPECT_EQ(module_state().TEMPERATURE_UNIT, 1);
    EXPECT_EQ(unit_settings().TEMPERATURE_UNIT, 1);
}

}  // namespace
