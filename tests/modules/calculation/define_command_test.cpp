// The Define command and the loading of a system data file: the Pb-Sn
// system searched, written and read in module 3, the results listing beside
// the data file, the failures of a load, and module 2's search without a file.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "modules/calculation/calculation_test_support.h"
#include "datafile/datafile_state.h"
#include "frame/file_units.h"
#include "interface/results_file.h"
#include "modules/calculation/system_search.h"
#include "platform/filesystem.h"

using namespace kv;
namespace fs = std::filesystem;

namespace {

class DefineCommand : public test::CalculationModuleTest {};

TEST_F(DefineCommand, PbSnIsSearchedWrittenAndReadInModuleThree) {
    const std::vector<std::string> lines = define_pbsn();
    EXPECT_TRUE(contains(lines, " SEARCHING FOR SYSTEM Pb,Sn")) << lines.size();
    EXPECT_TRUE(contains(lines, "GOOD DATAFILE CREATED"));
    const SYSTEM_DEFINITION& s = system_definition();
    ASSERT_EQ(s.NUMBER_OF_COMPONENTS, 2);
    EXPECT_EQ(s.COMPONENT_NAME(1), "Pb");
    EXPECT_EQ(s.COMPONENT_NAME(2), "Sn");
    // Relative atomic masses 207.2 and 118.71 g/mol.
    EXPECT_NEAR(s.COMPONENT_MOLAR_MASS(1), 0.2072, 1e-9);
    EXPECT_NEAR(s.COMPONENT_MOLAR_MASS(2), 0.11871, 1e-9);
    EXPECT_EQ(s.NUMBER_OF_PHASES, 3);
    EXPECT_EQ(s.NUMBER_OF_SPECIES, 6);
    // Each species is one mole of its element.
    for (int sp = 1; sp <= s.NUMBER_OF_SPECIES; ++sp) {
        const double pb = s.STOICHIOMETRY(static_cast<std::size_t>(sp), 1), sn = s.STOICHIOMETRY(static_cast<std::size_t>(sp), 2);
        EXPECT_DOUBLE_EQ(pb + sn, 1.0) << sp;
        EXPECT_EQ(s.SPECIES_NAME(static_cast<std::size_t>(sp)).view().substr(0, 2), pb == 1.0 ? "Pb" : "Sn");
    }
    // The data file and its results listing def.mpr, which names the full path.
    ASSERT_TRUE(fs::exists("def.mpi"));
    ASSERT_TRUE(fs::exists("def.mpr"));
    EXPECT_EQ(RESULTS_FILE(), 0);  // closed when the module was left
    const std::vector<std::string> mpr = lines_of(slurp("def.mpr"));
    const std::string wanted = " DATA FILE = " + fs::canonical("def.mpi").string();
    bool found = false;
    for (std::size_t i = 1; i + 1 < mpr.size(); ++i)
        found = found || (mpr[i] == wanted && mpr[i - 1].empty() && mpr[i + 1].empty());
    EXPECT_TRUE(found) << slurp("def.mpr");
}

TEST_F(DefineCommand, AMissingDataFileGives7003AndLeavesTheSystemUndefined) {
    define_pbsn();
    const std::vector<std::string> lines = run(3, "Define Data 'nothere.mpi' !\nReturn");
    EXPECT_TRUE(has(lines, message(7003))) << lines.size();
    EXPECT_EQ(system_definition().NUMBER_OF_COMPONENTS, 0);
    EXPECT_FALSE(fs::exists("nothere.mpr"));
    // Compute is refused: no system.
    const std::vector<std::string> after = run(3, "Compute !");
    EXPECT_TRUE(has(after, message(7005)));
}

TEST_F(DefineCommand, TheResultsFileIsNamedAfterTheRoot) {
    define_pbsn();
    fs::copy_file("def.mpi", "pbsn_system.mpi");
    // An output name with an extension: its results file drops it.
    run(3, "Define Data 'pbsn_system.mpi' !");
    EXPECT_TRUE(fs::exists("pbsn_system.mpr"));
    EXPECT_EQ(module_state().FILE_NAME_ROOT.trimmed(), fs::canonical("pbsn_system.mpr").string());
    run(3, "Define Data 'pbsn_system.mpi' Output_Data_File 'other' !");
    EXPECT_TRUE(fs::exists("other.mpr"));
}

TEST_F(DefineCommand, ReadingTheSameFileAgainKeepsTheConditions) {
    // Within one stay: a second Define of the same file keeps what was set.
    run(3,
        "Define System 'Pb,Sn' Source PBSN !\n"
        "Set Temperature 500 N(1) 0.7 N(2) 0.3 !\n"
        "Define Data 'def.mpi' !\n"
        "Set !\n");
    EXPECT_DOUBLE_EQ(calculation_conditions().TEMPERATURE_LIST(1), 500.0);
    EXPECT_DOUBLE_EQ(system_definition().COMPONENT_AMOUNT[1], 0.7);
    EXPECT_DOUBLE_EQ(system_definition().COMPONENT_AMOUNT[2], 0.3);
    // A new search starts the conditions anew.
    run(3,
        "Define System 'Pb,Sn' Source PBSN !\n"
        "Set Temperature 500 N(1) 0.7 !\n"
        "Define System 'Pb,Sn' Source PBSN !\n");
    EXPECT_FALSE(calculation_conditions().TEMPERATURE_LIST(1) == 500.0);
    EXPECT_DOUBLE_EQ(system_definition().COMPONENT_AMOUNT[1], UNDEFINED_MARK);
}

TEST_F(DefineCommand, ModuleTwoSearchesAndWritesTheFileOnlyWithItsDataFileItem) {
    const std::vector<std::string> lines = run(2, "Define System 'Pb,Sn' Source PBSN Save");
    EXPECT_TRUE(contains(lines, " SEARCHING FOR SYSTEM Pb,Sn"));
    EXPECT_FALSE(fs::exists("def.mpi"));
    EXPECT_EQ(system_definition().NUMBER_OF_COMPONENTS, 2);
    EXPECT_DOUBLE_EQ(system_definition().COMPONENT_AMOUNT[1], UNDEFINED_MARK);
    // Search, then item 11 writes def.mpi; a second item 11 finds no system.
    const std::vector<std::string> written =
        run(2, "Define System 'Pb,Sn' Source PBSN Save\nWrite_Data_File\nWrite_Data_File");
    EXPECT_TRUE(fs::exists("def.mpi"));
    EXPECT_TRUE(has(written, message(7005, 2)));
}

TEST_F(DefineCommand, TheDataFileItemWritesUnderTheWholeNameTyped) {
    // Longer than 80 characters; cut, the name would be another file's.
    for (const std::string& name : {std::string(86, 'o') + ".mpi", std::string(120, 'p')}) {
        const std::string written = name.find('.') == std::string::npos ? name + ".mpi" : name;
        run(2, "Define System 'Pb,Sn' Source PBSN Output_Data_File\n'" + name + "' Save\nWrite_Data_File");
        EXPECT_TRUE(fs::exists(written)) << name;
        EXPECT_FALSE(fs::exists(written.substr(0, 80))) << name;
    }
}

TEST_F(DefineCommand, TheLaterOfDataAndSystemWinsAndAnEmptyAnswerKeepsTheText) {
    define_pbsn();
    fs::copy_file("def.mpi", "copy.mpi");
    // System after Data: the system is searched (written anew as def.mpi).
    fs::remove("def.mpi");
    run(3, "Define Data 'copy.mpi' System 'Pb,Sn' Source PBSN !");
    EXPECT_TRUE(fs::exists("def.mpi"));
    // Data after System: the file is read, nothing searched or written.
    fs::remove("def.mpi");
    run(3, "Define System 'Pb,Sn' Data 'copy.mpi' !");
    EXPECT_FALSE(fs::exists("def.mpi"));
    EXPECT_EQ(system_definition().NUMBER_OF_COMPONENTS, 2);
    // A Data sub-command without a text changes nothing.
    run(3, "Define Data 'copy.mpi' Data !");
    EXPECT_EQ(module_state().SECOND_FILE_NAME.trimmed(), fs::canonical("copy.mpi").string());
}

TEST_F(DefineCommand, PhaseBarsGiveMiscibilityCountsAndTheTrailerMakesPhasesAbsent) {
    define_pbsn();
    // Two bars before FCC_A1, and a trailer of one missing-binary record for phase 2.
    std::vector<std::string> lines = lines_of(slurp("def.mpi"));
    for (std::string& l : lines)
        if (l.rfind("FCC_A1", 0) == 0) l = "||" + l;
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    text += "     1 = NUMBER OF PHASES WITH INCORRECT OR UNASSESSED DATA\n     2     2  Missing data\n";
    spit("marked.mpi", text);
    const std::vector<std::string> out = run(3, "Define Data 'marked.mpi' !");
    const SYSTEM_DEFINITION& s = system_definition();
    ASSERT_EQ(s.NUMBER_OF_PHASES, 3);
    EXPECT_TRUE(contains(out, "UNASSESSED OR INCORRECT DATA"));
    int fcc = 0;
    for (int p = 1; p <= 3; ++p)
        if (s.PHASE_NAME(static_cast<std::size_t>(p)).trimmed().rfind("FCC_A1", 0) == 0) fcc = p;
    ASSERT_NE(fcc, 0);
    EXPECT_EQ(s.PHASE_CLASS(static_cast<std::size_t>(fcc)), -2);
    EXPECT_EQ(s.PHASE_MISC(static_cast<std::size_t>(fcc)), 2);
    EXPECT_EQ(s.PHASE_CLASS(2), 0);  // the missing binary
}

TEST_F(DefineCommand, ADataFileTheReaderRefusesLeavesTheSystemUndefinedAndTheFileClosed) {
    define_pbsn();
    spit("broken.mpi", "this is no system data file\n");
    run(3, "Define Data 'broken.mpi' !");
    EXPECT_EQ(system_definition().NUMBER_OF_COMPONENTS, 0);
    EXPECT_EQ(datafile_state().DATAFILE_UNIT, 0);
    const std::vector<std::string> out = run(3, "Compute !");
    EXPECT_TRUE(has(out, message(7005)));
}

TEST_F(DefineCommand, ADataFilePathOfMoreThanEightyCharactersIsKeptWhole) {
    define_pbsn();
    const std::string folder = std::string(90, 'd');
    fs::create_directory(folder);
    fs::copy_file("def.mpi", folder + "/long.mpi");
    run(3, "Define Data '" + folder + "/long.mpi' !");
    EXPECT_EQ(system_definition().NUMBER_OF_COMPONENTS, 2);
    EXPECT_EQ(module_state().SECOND_FILE_NAME.trimmed(), fs::canonical(folder + "/long.mpi").string());
    // The results listing is named after the simple name, in the current folder.
    EXPECT_TRUE(fs::exists("long.mpr"));
}

}  // namespace
