// Graph files: names, the writer and the reader agreeing by round trip and
// on hand-written files, the setting records, selection lists, the store's
// small routines, and damaged files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/run_log.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/calculation_results.h"
#include "interface/conditions.h"
#include "interface/phase_quantities.h"
#include "interface/system_state.h"
#include "plot/graph_data.h"
#include "plot/graph_naming.h"
#include "plot/graph_reader.h"
#include "plot/graph_writer.h"
#include "plot/hand_graph_file.h"
#include "plot/user_plot.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the line ends as written. A file that cannot be opened reads as an empty
// string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
// The temporary stream closes at the end of the statement, so the text is on disk before the next
// call reads it. An existing file is replaced.
void spit(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
// A final line end adds no empty line: " 1\n 0\n" gives two lines. A last line without its line
// end still counts.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> l;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) l.push_back(line);
    return l;
}

// The writer takes its input from global state and the files are named relative to the current
// folder. Each test therefore starts from reset globals inside a fresh temporary folder, with the
// screen output captured.
class GraphFiles : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("kv_graph_" + std::to_string(::getpid()));
        // A run that was cut short may have left a folder of the same process number; an old
        // count.lis in it would change the numbers of the files.
        fs::remove_all(dir_);
        // The subfolder must exist beforehand because most tests write their graphs under the root
        // dir/steel.
        fs::create_directories(dir_ / "dir");
        fs::current_path(dir_);
        reset_file_access_for_tests();
        reset_system_definition();
        reset_active_system();
        reset_calculation_conditions();
        reset_calculation_results();
        user_variables().COUNT = 0;
        // A fresh state has UNIT 0, meaning no graph file is open, so a test that stopped halfway
        // cannot pass its open file on to the next one.
        graph_writer_state() = GRAPH_WRITER_STATE{};
        command_state().ERROR_CODE = 0;
        command_state().MODULE_NUMBER = 3;
        unit_capture_begin(command_state().SCREEN_UNIT);
    }
    // Units are released and the old folder is made current again before the deletion, so that the
    // process is not left standing in a folder that no longer exists.
    void TearDown() override {
        unit_capture_end(command_state().SCREEN_UNIT);
        reset_file_access_for_tests();
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    // Returns what was shown since the last call and starts a new capture at once, so later output
    // is still caught and TearDown has a capture to end.
    std::string screen() {
        const std::string s = unit_capture_end(command_state().SCREEN_UNIT);
        unit_capture_begin(command_state().SCREEN_UNIT);
        return s;
    }
    // Counting starts at unit 8, so the lower units do not matter. The tests expect 0 after
    // success and after failure, which catches a path that forgets to close its file.
    static int open_units() {
        int n = 0;
        for (int u = 8; u <= MAX_UNIT; ++u) n += unit_is_connected(u) ? 1 : 0;
        return n;
    }

    /// Pb-Sn: LIQUID (PB, SN), FCC (PB, SN) absent, and the pure phase SN_BCT.
    /// At each point the amounts and potentials obey G = sum n mu.
    void build_system() {
        SYSTEM_DEFINITION& sd = system_definition();
        sd.NUMBER_OF_COMPONENTS = 2;
        sd.NUMBER_OF_COLUMNS = 2;
        sd.COMPONENT_NAME(1) = "Pb";
        sd.COMPONENT_NAME(2) = "Sn";
        for (int k = 1; k <= 2; ++k) sd.COMPONENT_CLASS(k) = 1;
        sd.COMPONENT_MOLAR_MASS(1) = 0.2072;
        sd.COMPONENT_MOLAR_MASS(2) = 0.11871;
        // Square brackets reach element 0, which holds the total: 0.7 + 0.3 = 1.0. Elements 1 and
        // 2 are Pb and Sn.
        sd.COMPONENT_AMOUNT[1] = 0.7;
        sd.COMPONENT_AMOUNT[2] = 0.3;
        sd.COMPONENT_AMOUNT[0] = 1.0;
        sd.COMPONENT_MASS[0] = sd.COMPONENT_MASS[1] = sd.COMPONENT_MASS[2] = UNDEFINED_MARK;
        const char* phases[] = {"LIQUID", "FCC_A1", "SN_BCT"};
        const int counts[] = {2, 2, 1};
        sd.NUMBER_OF_PHASES = 3;
        int s = 1;
        for (int p = 1; p <= 3; ++p) {
            sd.PHASE_NAME(p) = phases[p - 1];
            sd.PHASE_CLASS(p) = 1;
            sd.PHASE_SPECIES_COUNT(p) = counts[p - 1];
            // Species are numbered through the phases without gaps: the counts 2, 2, 1 make the
            // phases start at species 1, 3 and 5.
            sd.PHASE_FIRST_SPECIES(p) = s;
            sd.PHASE_MODEL_NUMBER(p) = p == 3 ? 1 : 4;
            s += counts[p - 1];
        }
        sd.NUMBER_OF_SPECIES = 5;
        const char* species[] = {"Pb", "Sn", "Pb", "Sn", "Sn"};
        const int comp[] = {1, 2, 1, 2, 2};
        for (int i = 1; i <= 5; ++i) {
            sd.SPECIES_NAME(i) = species[i - 1];
            sd.SPECIES_CLASS(i) = 1;
            sd.STOICHIOMETRY(i, comp[i - 1]) = 1.0;
        }
        // The active system repeats the definition's numbering, so species 3 is Pb in FCC_A1 in
        // both. A phase with two copies breaks that match; the test of the species limits sets it
        // up on purpose.
        ACTIVE_SYSTEM& a = active_system();
        a.NUMBER_OF_COMPONENTS = 2;
        a.NUMBER_OF_PHASES = 3;
        a.NUMBER_OF_SPECIES = 5;
        for (int p = 1; p <= 3; ++p) {
            a.PHASE_IN_PLAY(p) = 1;
            a.PHASE_SPECIES_COUNT(p) = counts[p - 1];
        }
        for (int i = 1; i <= 5; ++i) {
            a.STOICHIOMETRY(i, comp[i - 1]) = 1.0;
            a.SPECIES_STAGE_STATUS(i) = 1;
        }
        a.ROW_AMOUNT(1) = 0.7;
        a.ROW_AMOUNT(2) = 0.3;
        CALCULATION_CONDITIONS& c = calculation_conditions();
        // Eleven points 20 K apart from 560 to 760 K, the same temperatures that point(1) to
        // point(11) set. Changing one without the other would make the states disagree with the
        // stepped range.
        c.RANGE_VARIABLE = -1;
        c.RANGE_POINT_COUNT = 11;
        c.RANGE_START = 560.0;
        c.RANGE_END = 760.0;
        c.RANGE_TOLERANCE = 20.0;
        c.CALC_PRESSURE = 101325.0;
        c.PRESSURE_VOLUME_SWITCH = KV_TRUE;
    }
    /// The state of point I: T = 540 + 20 I, liquid present, FCC and SN_BCT not.
    void point(int i) {
        CALCULATION_CONDITIONS& c = calculation_conditions();
        ACTIVE_SYSTEM& a = active_system();
        const double t = 540.0 + 20.0 * i;
        c.CALC_TEMPERATURE = t;
        c.TEMPERATURE_LIST(1) = t;
        c.S1STATUS = 0;
        // For i = 1 the potentials are -30010 and -25007, so G = 0.7 * -30010 + 0.3 * -25007 =
        // -28509.1. They change with i, so a record read back at the wrong point is noticed.
        const double mu[2] = {-30000.0 - 10.0 * i, -25000.0 - 7.0 * i};
        a.REFERENCE_PARTIAL_GIBBS(1) = mu[0];
        a.REFERENCE_PARTIAL_GIBBS(2) = mu[1];
        // Activities follow from the same potentials as exp(mu / RT), which keeps the two columns
        // of a component consistent.
        a.COMPONENT_ACTIVITY(1) = std::exp(mu[0] / (GAS_CONSTANT_VALUE * t));
        a.COMPONENT_ACTIVITY(2) = std::exp(mu[1] / (GAS_CONSTANT_VALUE * t));
        a.PHASE_PRESENT(1) = 1;
        a.PHASE_PRESENT(2) = 0;
        a.PHASE_PRESENT(3) = 0;
        a.SPECIES_AMOUNT(1) = 0.7;
        a.SPECIES_AMOUNT(2) = 0.3;
        a.SPECIES_AMOUNT(3) = a.SPECIES_AMOUNT(4) = a.SPECIES_AMOUNT(5) = 0.0;
        a.SPECIES_DRIVING_VALUE(3) = 0.5;
        a.SPECIES_DRIVING_VALUE(4) = 0.8;
        // Point 3 gets the extreme distance 999, where the indicator must take its bound instead
        // of exp(-d).
        a.SPECIES_DRIVING_VALUE(5) = i == 3 ? 999.0 : 0.1 * i;
        calculation_results().GIBBS_ENERGY = 0.7 * mu[0] + 0.3 * mu[1];
        // The liquid is the one phase present, so its energy is the energy of the whole system.
        calculation_results().PHASE_ENERGY(1) = 0.7 * mu[0] + 0.3 * mu[1];
        a.PH_RESULT = UNDEFINED_MARK;
    }

    fs::path old_, dir_;
};

TEST_F(GraphFiles, NamesComeFromTheDataFileAndTheCountFile) {
    // The root ends at the last dot, but a dot inside a folder name does not count: "my.dir/def"
    // stays whole. Trailing blanks go with the extension.
    EXPECT_EQ(graph_file_root("a.b.c"), "a.b");
    EXPECT_EQ(graph_file_root("my.dir/def"), "my.dir/def");
    EXPECT_EQ(graph_file_root("dir/steel.mpi   "), "dir/steel");
    EXPECT_EQ(graph_file_root(""), "");

    FText<550> head;
    FText<290> gph, gky;
    // Without a count file FIGRPH creates one and starts at number 1; the second line is then 0.
    ASSERT_TRUE(FIGRPH("my.dir/def", head, gph, gky));
    EXPECT_NE(screen().find(" ***** CREATING FILE count.lis       *****"), std::string::npos);
    EXPECT_EQ(trim_right(gph.view()), "my.dir/def1.gph");
    EXPECT_EQ(lines_of(slurp("count.lis")), (std::vector<std::string>{" 1", " 0"}));

    // The first line is the number of the last graph, here raised from 41 to 42. The second line
    // is another count, which FIGRPH must write back unchanged.
    spit("count.lis", " 41\n 7\n");
    ASSERT_TRUE(FIGRPH("dir/steel.mpi", head, gph, gky));
    EXPECT_EQ(trim_right(gph.view()), "dir/steel42.gph");
    EXPECT_EQ(trim_right(gky.view()), "dir/steel42.gky");
    const std::string h = head.str();
    EXPECT_EQ(h.size(), 550u);
    // The head has fixed columns after the name: 11 characters of name and 2 blanks put the time
    // at 13 to 20 and the date at 22 to 32. That is why the colons are at 15 and 18, the dashes at
    // 24 and 28, and the file root begins at 33.
    EXPECT_EQ(h.substr(0, 13), "dir/steel42  ");
    EXPECT_EQ(h[15], ':');
    EXPECT_EQ(h[18], ':');
    EXPECT_EQ(h[21], ' ');
    EXPECT_EQ(h[24], '-');
    EXPECT_EQ(h[28], '-');
    EXPECT_EQ(std::string(trim_right(h)).substr(33), " !FILE ROOT = dir/steel");
    EXPECT_EQ(lines_of(slurp("count.lis")), (std::vector<std::string>{" 42", " 7"}));

    // Above 9999 the number widens; a count that is no whole number names nothing.
    spit("count.lis", " 9999\n");
    ASSERT_TRUE(FIGRPH("x", head, gph, gky));
    EXPECT_EQ(trim_right(gph.view()), "x10000.gph");
    spit("count.lis", " abc\n 3\n");
    // On failure the names keep what the previous call gave them and count.lis stays untouched, so
    // a caller has to look at the result before using gph.
    EXPECT_FALSE(FIGRPH("y", head, gph, gky));
    EXPECT_EQ(trim_right(gph.view()), "x10000.gph");
    EXPECT_EQ(slurp("count.lis"), " abc\n 3\n");
    EXPECT_NE(screen().find("FAILURE TO ACCESS FILE count.lis"), std::string::npos);
    EXPECT_EQ(open_units(), 0);
}

// The step check comes before a name is taken: a refused call neither uses up a graph number nor
// creates count.lis.
TEST_F(GraphFiles, NothingSteppedWritesNoFile) {
    build_system();
    calculation_conditions().RANGE_POINT_COUNT = 1;
    point(1);
    STPLOT("dir/steel.mpi", 2, 1, 0);
    EXPECT_NE(screen().find(" **** NO QUANTITY IS BEING STEPPED ****"), std::string::npos);
    EXPECT_FALSE(fs::exists("count.lis"));
    EXPECT_FALSE(fs::exists("dir/steel1.gph"));
}

TEST_F(GraphFiles, TheUserPlotRoutineRunsFirstOnEveryEntry) {
    // Being static, the list can be used by a lambda without captures. It also outlives the test,
    // hence the clear() before use.
    static std::vector<std::int32_t> units_seen;  // the graph unit at each call
    units_seen.clear();
    set_user_plot_routine([] { units_seen.push_back(graph_writer_state().UNIT); });
    build_system();
    for (int i = 1; i <= 3; ++i) {
        point(i);
        STPLOT("dir/steel.mpi", 2, i, 0);
    }
    STPLOT("dir/steel.mpi", 2, -1, 0);
    calculation_conditions().RANGE_POINT_COUNT = 1;
    STPLOT("dir/steel.mpi", 2, 1, 0);  // nothing stepped: STPLOT does nothing else
    // The routine is a global setting that SetUp does not reset; left in place it would run during
    // the tests that follow.
    set_user_plot_routine(nullptr);
    STPLOT("dir/steel.mpi", 2, 1, 0);  // without a routine nothing runs
    // Three steps, the closing call and the call with nothing stepped make five; the call after
    // the routine was removed adds none.
    ASSERT_EQ(units_seen.size(), 5u);
    EXPECT_EQ(units_seen[0], 0);  // before the first step opened the file
    EXPECT_NE(units_seen[1], 0);
    EXPECT_EQ(units_seen[2], units_seen[1]);
    EXPECT_EQ(units_seen[3], units_seen[1]);  // before the end closed it
    EXPECT_EQ(units_seen[4], 0);
}

TEST_F(GraphFiles, RoundTripOfATemperatureStep) {
    build_system();
    spit("count.lis", " 4\n 9\n");
    mod_trace().TRACE_HISTORY.COUNT = 0;
    std::vector<GRAPH_RECORD> records;
    // Step 11 equals RANGE_POINT_COUNT and closes the file by itself. Tests that stop earlier have
    // to close it with step -1.
    for (int i = 1; i <= 11; ++i) {
        point(i);
        STPLOT("dir/steel.mpi", 2, i, 0);
        // The record is kept as the writer built it, so the values read back are compared with
        // what was written and not with a second calculation.
        records.push_back(last_graph_record());
    }
    STPLOT("dir/steel.mpi", 2, -1, 0);  // after the closing step: nothing more
    EXPECT_EQ(graph_writer_state().UNIT, 0);
    EXPECT_EQ(open_units(), 0);
    EXPECT_EQ(lines_of(slurp("count.lis")), (std::vector<std::string>{" 5", " 9"}));
    const std::vector<std::string> file = lines_of(slurp("dir/steel5.gph"));
    int records_written = 0;
    for (const std::string& l : file) records_written += l == std::string(37, ' ') + "NEW6 EQUILIBRIUM CALCULATION";
    EXPECT_EQ(records_written, 11);
    EXPECT_EQ(file.back(), std::string(37, ' ') + "END OF EQUILIBRIUM CALCULATIONS");
    // One character more than the 550 of the head that FIGRPH makes.
    EXPECT_EQ(file[0].size(), 551u);

    // The key file numbers what the head numbers.
    const std::vector<std::string> key = lines_of(slurp("dir/steel5.gky"));
    ASSERT_GE(key.size(), 14u);
    EXPECT_EQ(key[0], "          KEY FOR GRAPHICS FILE dir/steel5.gph");
    EXPECT_EQ(key[3].substr(0, 16), "           1  Pb");
    EXPECT_EQ(key[8].substr(0, 20), "           2  FCC_A1");

    KVGPH1("dir/steel5.gph");
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(open_units(), 0);
    const GRAPH_DATA& d = graph_data();
    ASSERT_EQ(d.GD_NPOINT, 11);
    EXPECT_EQ(trim_right(d.GD_ABSCISSA_TITLE.view()), "T/K");
    EXPECT_EQ(d.GD_NCOMP, 2);
    EXPECT_EQ(d.GD_NPHASE, 3);
    EXPECT_EQ(d.GD_NSPECIES, 5);
    EXPECT_EQ(d.GD_MARKER, -1234567.0f);
    EXPECT_EQ(trim_right(d.GD_COMMENTS(1).view()).substr(0, 0), "");
    for (int i = 1; i <= 11; ++i) {
        const auto ii = static_cast<std::size_t>(i);
        const GRAPH_RECORD& r = records[ii - 1];
        EXPECT_DOUBLE_EQ(d.GD_ABSCISSA(ii), 540.0 + 20.0 * i);
        // Temperature and system energy must survive to 1e-14, nearly full double precision. The
        // component values are held to 1e-6.
        EXPECT_NEAR(d.GD_POINT_T(ii), r.STEP_T, 1e-14 * r.STEP_T);
        EXPECT_NEAR(d.GD_SYS_VALUE(ii, 1), r.SYSTEM[0], 1e-14 * std::fabs(r.SYSTEM[0]));
        // G = sum n mu of the components.
        const double g = 0.7 * d.GD_COMP_VALUE(1, ii, 1) + 0.3 * d.GD_COMP_VALUE(2, ii, 1);
        EXPECT_NEAR(d.GD_SYS_VALUE(ii, 1), g, 1e-6 * std::fabs(g));
        for (int k = 1; k <= 2; ++k) {
            EXPECT_NEAR(d.GD_COMP_VALUE(static_cast<std::size_t>(k), ii, 1), r.COMPONENTS[k - 1].potential,
                        1e-6 * std::fabs(r.COMPONENTS[k - 1].potential));
            EXPECT_NEAR(d.GD_COMP_VALUE(static_cast<std::size_t>(k), ii, 2), r.COMPONENTS[k - 1].activity,
                        1e-6 * r.COMPONENTS[k - 1].activity);
        }
        EXPECT_EQ(d.GD_PHASE_VALUE(1, ii, 1), 1.0f);
        EXPECT_FLOAT_EQ(d.GD_PHASE_VALUE(1, ii, 2), r.PHASES[0].values[1]);
        EXPECT_FLOAT_EQ(d.GD_SPECIES_VALUE(1, ii, 1), 0.7f);
        EXPECT_FLOAT_EQ(d.GD_SPECIES_VALUE(2, ii, 2), r.PHASES[0].potentials[1]);
        // The species potential is its component's.
        EXPECT_NEAR(d.GD_SPECIES_VALUE(2, ii, 2), d.GD_COMP_VALUE(2, ii, 1), 1e-6 * 3e4);
        // FCC absent: several species, weighted distance 0 with no amounts: 0.
        EXPECT_EQ(d.GD_PHASE_VALUE(2, ii, 1), 0.0f);
        // SN_BCT: exp(-d), and 0.999999 for the distance 999.
        const float want = i == 3 ? 0.999999f : static_cast<float>(std::exp(-0.1 * i));
        EXPECT_FLOAT_EQ(d.GD_PHASE_VALUE(3, ii, 1), want);
        EXPECT_EQ(d.GD_POINT_STATUS[ii], 0);
    }
}

// A solution phase that stage 2 set aside holds nothing, so its species
// weigh nothing; its kept least driving value d gives the indicator
// exp(-d), the same number as its notional activity. Once a species of it
// has a status above 0 again (a later calculation), the value no longer holds.
TEST_F(GraphFiles, APhaseSetAsideShowsItsLeastDrivingValue) {
    build_system();
    spit("count.lis", " 4\n 9\n");
    ACTIVE_SYSTEM& a = active_system();
    point(1);
    a.PHASE_LEAST_DRIVING_VALUE(2) = 0.25;
    // Both species of the phase need status 0 for the kept value to count; further down, raising
    // one of them is enough to drop it.
    a.SPECIES_STAGE_STATUS(3) = a.SPECIES_STAGE_STATUS(4) = 0;
    STPLOT("dir/steel.mpi", 2, 1, 0);
    // Starts at -1, which no result here equals, so the value checked must have been written by
    // the call. The arguments 2, 3, 2 fit FCC_A1: phase 2, whose two species begin at 3.
    double notional = -1.0;
    PHASE_NOTIONAL_ACTIVITY(2, 3, 2, notional);
    EXPECT_DOUBLE_EQ(notional, std::exp(-0.25));
    EXPECT_FLOAT_EQ(last_graph_record().PHASES[1].values[0], static_cast<float>(std::exp(-0.25)));
    // Unstable enough to read as 0, and a value below 0 (the phase should
    // be present) is bounded like any other.
    for (const double d : {171.0, -0.5}) {
        a.PHASE_LEAST_DRIVING_VALUE(2) = d;
        STPLOT("dir/steel.mpi", 2, 2, 0);
        PHASE_NOTIONAL_ACTIVITY(2, 3, 2, notional);
        EXPECT_EQ(notional, 0.0);
        EXPECT_EQ(last_graph_record().PHASES[1].values[0], 0.0f);
    }
    // The driving value goes back to the one that gave 0.7788 above, so the 0 that follows can
    // come from the changed status alone.
    a.PHASE_LEAST_DRIVING_VALUE(2) = 0.25;
    a.SPECIES_STAGE_STATUS(3) = 1;
    STPLOT("dir/steel.mpi", 2, 3, 0);
    PHASE_NOTIONAL_ACTIVITY(2, 3, 2, notional);
    EXPECT_EQ(notional, 0.0);
    EXPECT_EQ(last_graph_record().PHASES[1].values[0], 0.0f);
    // Step 3 is not the last of the 11, so the file is still open and has to be closed explicitly.
    STPLOT("dir/steel.mpi", 2, -1, 0);
    EXPECT_EQ(open_units(), 0);
}

// The head gives each species the temperature limits the load kept for it
// (the defaults where none is kept); both copies of a miscibility gap give
// their phase's limits.
TEST_F(GraphFiles, TheHeadCarriesTheLimitsOfEachSpecies) {
    build_system();
    SYSTEM_DEFINITION& sd = system_definition();
    sd.PHASE_CLASS(2) = -1;  // FCC_A1 with two copies
    // The limits belong to the five defined species. The active system below has seven, because
    // FCC_A1 counts twice: active species 5 and 6 must take the limits of defined 3 and 4, and
    // active 7 those of defined 5.
    const double low[] = {300.0, 350.0, 400.0, 400.0, UNDEFINED_MARK};
    const double high[] = {2000.0, 1800.0, 1500.0, 1500.0, UNDEFINED_MARK};
    for (int s = 1; s <= 5; ++s) {
        sd.SPECIES_T_LOW(static_cast<std::size_t>(s)) = low[s - 1];
        sd.SPECIES_T_HIGH(static_cast<std::size_t>(s)) = high[s - 1];
    }
    ACTIVE_SYSTEM& a = active_system();
    a.NUMBER_OF_PHASES = 4;
    a.NUMBER_OF_SPECIES = 7;
    const int counts[] = {2, 2, 2, 1};
    for (int p = 1; p <= 4; ++p) {
        a.PHASE_IN_PLAY(p) = 1;
        a.PHASE_SPECIES_COUNT(p) = counts[p - 1];
        a.PHASE_PRESENT(p) = 0;
    }
    const int comp[] = {1, 2, 1, 2, 1, 2, 2};
    for (int i = 1; i <= 7; ++i) {
        a.STOICHIOMETRY(i, comp[i - 1]) = 1.0;
        a.SPECIES_STAGE_STATUS(i) = 1;
    }
    spit("count.lis", " 4\n 9\n");
    // Must follow the loops above: point() marks the liquid present after the loop has set every
    // phase absent.
    point(1);
    STPLOT("dir/steel.mpi", 2, 1, 0);
    STPLOT("dir/steel.mpi", 2, -1, 0);
    std::vector<std::string> species;
    // A species line is 57 characters long with its two limits in the last 26, 13 columns each.
    // Testing the length keeps out other lines that begin with the same names.
    for (const std::string& l : lines_of(slurp("dir/steel5.gph")))
        if (l.size() == 57 && (l.starts_with(" Pb ") || l.starts_with(" Sn "))) species.push_back(l.substr(31));
    const std::vector<std::string> want = {
        " 0.300000E+03 0.200000E+04", " 0.350000E+03 0.180000E+04",  // LIQUID
        " 0.400000E+03 0.150000E+04", " 0.400000E+03 0.150000E+04",  // FCC_A1
        " 0.400000E+03 0.150000E+04", " 0.400000E+03 0.150000E+04",  // its second copy
        " 0.298150E+03 0.300000E+04"};                              // SN_BCT: none kept
    EXPECT_EQ(species, want);
}

TEST_F(GraphFiles, AHandWrittenFileReadsBack) {
    set_graph_formula_mass([](std::string_view n) { return n == "Fe" ? 0.055845 : -1.0; });
    spit("hand.gph", test::hand_graph_file(11));
    KVGPH1("hand.gph");
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    const GRAPH_DATA& d = graph_data();
    EXPECT_DOUBLE_EQ(d.GD_MOLAR_MASS(1), 0.055845);
    EXPECT_EQ(d.GD_MOLAR_MASS(2), -1.0);
    EXPECT_EQ(d.GD_NO_MASS, 1);
    EXPECT_EQ(trim_right(d.GD_GPH_NAME.view()), " hand.gph");
    ASSERT_EQ(d.GD_NPOINT, 11);
    EXPECT_EQ(trim_right(d.GD_ABSCISSA_TITLE.view()), "P/Pa");
    EXPECT_EQ(d.GD_VOLUME_KIND, 2);
    EXPECT_DOUBLE_EQ(d.GD_ABSCISSA(1), 1e5);
    EXPECT_DOUBLE_EQ(d.GD_ABSCISSA(11), 2e5);
    // The pair reads as two smooth branches.
    for (int i = 1; i <= 11; ++i) {
        // Species 2 and 4 are Cr in the two copies of the pair. If the copies changed places at
        // one point, a 0.2 would turn up among the 0.9s.
        EXPECT_FLOAT_EQ(d.GD_SPECIES_VALUE(2, static_cast<std::size_t>(i), 1), 0.9f) << i;
        EXPECT_FLOAT_EQ(d.GD_SPECIES_VALUE(4, static_cast<std::size_t>(i), 1), 0.2f) << i;
    }
    // The constant variable stands in the settings, the rising one does not;
    // ABS_ERROR is added.
    bool constant = false, rising = false;
    // The settings are searched by title because their position is not fixed by the test; trailing
    // blanks are cut before comparing.
    for (int e = 1; e <= d.GD_NSETTING; ++e) {
        constant = constant || trim_right(d.GD_SETTING_TITLE(static_cast<std::size_t>(e)).view()) == "CONST";
        rising = rising || trim_right(d.GD_SETTING_TITLE(static_cast<std::size_t>(e)).view()) == "RISING";
    }
    EXPECT_TRUE(constant);
    EXPECT_FALSE(rising);
    EXPECT_EQ(d.GD_NUSER, 3);
    EXPECT_EQ(trim_right(d.GD_USER_NAME(3).view()), "ABS_ERROR");
    EXPECT_EQ(trim_right(d.GD_SETTING_TITLE(static_cast<std::size_t>(d.GD_NSETTING)).view()), "Stage 2");
    // The mass routine is global and SetUp does not reset it, so it is removed here for the sake
    // of later tests.
    set_graph_formula_mass(nullptr);
}

// Each kind of failure has its own code: a file without a proper head, a file that is not there,
// and a file with too few points. After the last of these the store holds no point, so a caller
// cannot plot the single one that was read.
TEST_F(GraphFiles, HeadsThatAreNoGraphFileAndMissingFiles) {
    spit("bad.gph", " no mark here\n more\n");
    KVGPH1("bad.gph");
    EXPECT_EQ(command_state().ERROR_CODE, GRAPH_HEAD_BAD);
    EXPECT_EQ(open_units(), 0);
    KVGPH1("missing.gph");
    EXPECT_EQ(command_state().ERROR_CODE, GRAPH_FILE_NOT_OPENED);
    // One complete point is too few.
    spit("one.gph", test::hand_graph_file(1));
    KVGPH1("one.gph");
    EXPECT_EQ(command_state().ERROR_CODE, GRAPH_RECORD_BAD);
    EXPECT_EQ(graph_data().GD_NPOINT, 0);
    EXPECT_EQ(open_units(), 0);
}

TEST_F(GraphFiles, DamagedFilesEndInAKnownCode) {
    const std::string good = test::hand_graph_file(4);
    const std::vector<std::string> lines = lines_of(good);
    std::vector<std::string> variants;
    std::string prefix;
    for (const std::string& l : lines) {
        // Two cuts for each line: just before it and in its middle. The reader thus meets the end
        // of the file both between records and inside a number or name.
        variants.push_back(prefix);
        variants.push_back(prefix + l.substr(0, l.size() / 2));
        prefix += l + "\n";
    }
    // Seven more variants for each line: the line missing, the line twice, and its first word
    // replaced by text, a negative number, a huge one, NaN and one too large for a double. A
    // missing or doubled line shifts all that follows it.
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::string deleted, doubled;
        for (std::size_t j = 0; j < lines.size(); ++j) {
            if (j != k) deleted += lines[j] + "\n";
            doubled += lines[j] + "\n" + (j == k ? lines[j] + "\n" : "");
        }
        variants.push_back(deleted);
        variants.push_back(doubled);
        for (const char* word : {"text", "-5", "99999999", "NaN", "1e999"}) {
            std::string replaced;
            for (std::size_t j = 0; j < lines.size(); ++j) {
                std::string l = lines[j];
                if (j == k) {
                    const std::size_t p = l.find_first_not_of(' ');
                    if (p != std::string::npos) {
                        const std::size_t e = l.find(' ', p);
                        l = l.substr(0, p) + word + (e == std::string::npos ? "" : l.substr(e));
                    }
                }
                replaced += l + "\n";
            }
            variants.push_back(replaced);
        }
    }
    // The fixed seed gives the same 300 files on every run, so the index k printed with a failure
    // points to a file that can be made again.
    std::mt19937 random(37);
    for (int n = 0; n < 300; ++n) {
        std::string v = good;
        // The new characters run from 32 to 126, the printable ones, but they may land on a line
        // end and so join two lines.
        for (int c = 0; c < 3; ++c) v[random() % v.size()] = static_cast<char>(32 + random() % 95);
        variants.push_back(v);
    }
    for (std::size_t k = 0; k < variants.size(); ++k) {
        spit("damaged.gph", variants[k]);
        KVGPH1("damaged.gph");
        const int code = command_state().ERROR_CODE;
        // The file is there each time, so GRAPH_FILE_NOT_OPENED is not among the accepted codes.
        EXPECT_TRUE(code == 0 || code == GRAPH_HEAD_BAD || code == GRAPH_RECORD_BAD) << k << " " << code;
        EXPECT_EQ(open_units(), 0) << k;
        const GRAPH_DATA& d = graph_data();
        // Counts such as 99999999 can come straight from the damaged text; they must not carry the
        // store past its array sizes, whether or not the load succeeds.
        EXPECT_LE(d.GD_NPOINT, GRAPH_DATA::MAX_POINTS);
        EXPECT_LE(d.GD_NSETTING, GRAPH_DATA::MAX_SETTINGS);
        EXPECT_LE(d.GD_NUSER, GRAPH_DATA::MAX_USER);
        if (code != 0) {
            // A refused file leaves no points behind, so a half-read graph cannot be taken for a
            // usable one.
            EXPECT_EQ(d.GD_NPOINT, 0) << k;
        }
    }
    // A cut that leaves two complete points loads them.
    const std::size_t third = good.find("NEW2", good.find("NEW2", good.find("NEW2") + 1) + 1);
    spit("cut.gph", good.substr(0, good.rfind('\n', third) + 1));
    KVGPH1("cut.gph");
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(graph_data().GD_NPOINT, 2);
}

TEST_F(GraphFiles, SelectionListsRangesAndLogarithms) {
    struct Case {
        const char* text;
        int mode;
        std::vector<int> list;
    };
    // A colon gives mode -2 and keeps just the two ends. A list gives its count with the ranges
    // written out: 2,5-8,11 makes 6 numbers. Mode 0 refuses the whole text: a range running
    // backwards, an open end, a 0, an empty item or 1600 numbers at once.
    const Case cases[] = {{"3:7", -2, {3, 7}},      {"2,5-8,11", 6, {2, 5, 6, 7, 8, 11}},
                          {"5-3", 0, {}},           {":4", 0, {}},
                          {"4:", 0, {}},            {"0", 0, {}},
                          {"0-4", 0, {}},           {"2,,3", 0, {}},
                          {"1-1600", 0, {}}};
    for (const Case& c : cases) {
        std::int32_t list[SELECTION_REQUEST::MAX_NUMBERS] = {};
        // Starts at 99 so that the 0 of a refused text must have been set by KV_SELSPE.
        std::int32_t mode = 99;
        KV_SELSPE(c.text, list, mode);
        EXPECT_EQ(mode, c.mode) << c.text;
        for (std::size_t k = 0; k < c.list.size(); ++k) EXPECT_EQ(list[k], c.list[k]) << c.text;
    }

    // The three species share the range where each of them is valid: the highest lower limit, 500,
    // to the lowest upper limit, 1500. The second entry of first is where the next phase would
    // begin.
    const float lo[] = {300.0f, 500.0f, 400.0f}, hi[] = {2000.0f, 1500.0f, 3000.0f};
    const std::int32_t first[] = {1, 4}, count[] = {3};
    float range[2] = {};
    unit_settings().TEMPERATURE_UNIT = 1;
    TLGRPH(range, lo, hi, 1000.0f, 1e10f, first, count, 2, 1, 1, false);
    EXPECT_EQ(range[0], 500.0f);
    EXPECT_EQ(range[1], 1500.0f);
    // With unit 2 the same limits come out in Celsius: 500 - 273.15 = 226.85. The unit is a global
    // that SetUp leaves alone, so it is set back to 1 afterwards.
    unit_settings().TEMPERATURE_UNIT = 2;
    TLGRPH(range, lo, hi, 1000.0f, 1e10f, first, count, 2, 1, 1, false);
    EXPECT_FLOAT_EQ(range[0], 226.85f);
    EXPECT_FLOAT_EQ(range[1], 1226.85f);
    unit_settings().TEMPERATURE_UNIT = 1;

    GRAPH_SERIES& s = graph_series();
    // Three curves with one point each: 1000 becomes log10 = 3, 0 lies below the smallest value
    // allowed and turns into the undefined mark, and a value already undefined keeps the mark
    // instead of being treated as a negative number.
    s(1, 1) = 1000.0;
    s(2, 1) = 0.0;
    s(3, 1) = -1234567.0;
    FText<80> title("x(Fe)");
    LOGRPH(title, 3, 1, 1e-36f, -1234567.0f, 0);
    EXPECT_DOUBLE_EQ(s(1, 1), 3.0);
    EXPECT_EQ(s(2, 1), -1234567.0);
    EXPECT_EQ(s(3, 1), -1234567.0);
    EXPECT_EQ(std::string(trim_right(title.view())), "log|710|8 x(Fe)");
}

}  // namespace
}  // namespace kv
