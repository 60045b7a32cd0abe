// Loads the shared library as an outside program does (dlopen, C calls by
// name) and drives it through its exports.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/text_file_test_support.h"
#include "shell/startup.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "mapping/isopleth/mapping_state.h"
#include "minimiser/calculation_state.h"
#include "library/library_loader.h"

namespace {

using namespace kvtest;

// ---- the C side: the further calls this test declares ----------------------
extern "C" {
// The exports take numbers by address, and texts as a pointer with the length by value directly
// behind it. Calls are resolved by name at run time, so the compiler cannot notice a typedef here
// that disagrees with the library's real signature.
typedef double (*real_fn)(void);
typedef double (*real_of_index_fn)(const int32_t*);
typedef void (*set_real_fn)(const int32_t*, const double*);
typedef int32_t (*index_of_text_fn)(const char*, int32_t);
typedef double (*real_of_text_fn)(const char*, int32_t);
// Two indices and a mode, all by address. The order of the indices depends on the export:
// phase_amount takes phase then component, component_x_of_phase takes component then phase.
typedef double (*real_of_pair_mode_fn)(const int32_t*, const int32_t*, const int32_t*);
typedef int32_t (*int_of_index_fn)(const int32_t*);
typedef void (*set_int_fn)(const int32_t*, const int32_t*);
typedef void (*int_out_fn)(int32_t*);
typedef void (*text_fn)(char*, int32_t);
typedef void (*first_point_fn)(const int32_t*, const int32_t*, const int32_t*, int32_t*, float*, float*, int32_t*);
// The argument order is easy to get wrong: boundary count, the two arrays, record length, record
// count of the first array, the flags written, record count of the second array, and last the
// all-same result.
typedef void (*compare_sets_fn)(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                                int32_t*, const int32_t*, int32_t*);
}

// Most tests write a small state straight into the library's own objects and read it back through
// the C exports, so a failure points at the boundary or the routine behind it and needs no data
// file.
class LibraryExportsTest : public ::testing::Test, protected LibraryCaller {
protected:
    // A failed assertion here skips the test body, but TearDown still runs. The old folder is
    // therefore stored first, so that there is always a folder to return to.
    void SetUp() override {
        // The start-up writes its run log and counter into the current folder.
        old_folder_ = std::filesystem::current_path();
        // The process id keeps test programs that run at the same time apart. Tests within one
        // process share the name, which is why TearDown removes the folder.
        folder_ = std::filesystem::temp_directory_path() / ("kv_library_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
        ASSERT_NE(open_library(), nullptr) << dlerror();
    }
    void TearDown() override {
        close_library();
        // The process leaves the folder before deleting it, so that the next test does not start
        // in a current folder that no longer exists.
        std::filesystem::current_path(old_folder_);
        // With an error code the removal reports trouble instead of throwing, so a leftover file
        // cannot fail a test that has passed.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    // The library's own copies of the system and active state, reached by
    // their C++ names, so that the test can lay down a small system as the
    // system data file reader would.
    kv::SYSTEM_DEFINITION& library_system() {
        // The mangled form of kv::system_definition(), where 17 is the length of the identifier.
        // Renaming or moving the function breaks this lookup at run time, not at compile time, and
        // the type given must have the same layout in the test and in the library.
        return library_state<kv::SYSTEM_DEFINITION>("_ZN2kv17system_definitionEv");
    }
    kv::ACTIVE_SYSTEM& library_active() {
        return library_state<kv::ACTIVE_SYSTEM>("_ZN2kv13active_systemEv");
    }
    // The test's temporary folder serves as the program folder; it holds a menu file only if the
    // test writes one there.
    int32_t initialise(int32_t code) { return initialise_library(code, folder_, "   ", " "); }
    /// The library's message line for CODE, as its error reports read it.
    std::string message_of(int32_t code) {
        // The code goes in through ERROR_CODE and the text comes out in MESSAGE_LINE, both in the
        // library's command state. ERROR_CODE is set back to 0 so that later calls do not find an
        // error that never happened.
        auto& cs = library_state<kv::COMMAND_STATE>("_ZN2kv13command_stateEv");
        cs.ERROR_CODE = code;
        reinterpret_cast<void (*)()>(dlsym(lib_, "_ZN2kv6SGUEMSEv"))();
        cs.ERROR_CODE = 0;
        return cs.MESSAGE_LINE.trimmed_str();
    }
    std::string text_of(text_of_index_fn f, int32_t i, int32_t width) {
        // The buffer starts full of '#' and is returned at its full width, so a position that the
        // export fails to fill with text or a blank shows up in the comparison.
        std::string buf(width, '#');
        f(buf.data(), width, &i);
        return buf;
    }

    std::filesystem::path old_folder_, folder_;
};

// The outputs start at -1, so an export that leaves them unwritten fails the test.
TEST_F(LibraryExportsTest, CalculationBeforeStartUpRecords9000) {
    sym<void_fn>("init_error")();
    sym<void_fn>("compute_equilibrium")();
    EXPECT_EQ(sym<int_fn>("number_of_errors")(), 1);
    char text[200];
    int32_t i = 1, code = -1, count = -1;
    sym<get_error_fn>("get_error")(text, 200, &i, &code, &count);
    EXPECT_EQ(code, 9000);
    EXPECT_EQ(count, 1);
    // The text has 44 characters and is padded with 156 blanks to the 200 of the buffer; no NUL
    // ends it.
    EXPECT_EQ(std::string(text, 200), std::string("KALVOR has not been successfully initialised") + std::string(156, ' '));
    i = 2;  // past the end: code 0, blanks
    sym<get_error_fn>("get_error")(text, 200, &i, &code, &count);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(std::string(text, 200), std::string(200, ' '));
    EXPECT_EQ(sym<int_fn>("number_of_errors")(), 1);  // the store is not changed
}

// The same refusal as for compute_equilibrium, reached through another export and read with a
// shorter buffer; only the 44 characters of the message are compared.
TEST_F(LibraryExportsTest, PricingTheAmountsBeforeStartUpRecords9000) {
    sym<void_fn>("init_error")();
    sym<void_fn>("compute_non_equilibrium")();
    EXPECT_EQ(sym<int_fn>("number_of_errors")(), 1);
    char text[60];
    int32_t i = 1, code = -1, count = -1;
    sym<get_error_fn>("get_error")(text, 60, &i, &code, &count);
    EXPECT_EQ(code, 9000);
    EXPECT_EQ(std::string(text, 44), "KALVOR has not been successfully initialised");
}

TEST_F(LibraryExportsTest, RefusedCallerCodes) {
    EXPECT_EQ(initialise(kv::FRONT_END_CALLER_CODE), -6);
    EXPECT_EQ(initialise(-1), -6);
    // Called directly, since the helper passes real arguments: with every pointer null and every
    // length 0 the start-up must return the same -6 and not read through a pointer.
    EXPECT_EQ(sym<init_fn>("initialise_kalvor_dll")(nullptr, nullptr, 0, nullptr, 0, nullptr, 0), -6);
}

TEST_F(LibraryExportsTest, SetAmountsAndReadThemBack) {
    ASSERT_EQ(initialise(1), 0);
    kv::SYSTEM_DEFINITION& sd = library_system();
    sd.NUMBER_OF_COMPONENTS = 2;
    sd.COMPONENT_NAME(1) = "FE";
    sd.COMPONENT_NAME(2) = "C";
    // Molar masses are in kg/mol. They tie the two setters together: 2.0 mol of component 1 is 2.0
    // * 0.05 = 0.1 kg, and 0.5 kg of component 2 is 20 mol.
    sd.COMPONENT_MOLAR_MASS(1) = 0.05;
    sd.COMPONENT_MOLAR_MASS(2) = 0.025;

    const int32_t one = 1, two = 2, three = 3;
    const double amount = 2.0, mass = 0.5;
    sym<set_real_fn>("set_component_amount")(&one, &amount);
    sym<set_real_fn>("set_component_mass")(&two, &mass);
    sym<set_real_fn>("set_component_amount")(&three, &amount);  // out of range: nothing
    sym<set_real_fn>("set_component_amount")(&one, nullptr);    // no value: nothing

    auto component_amount = sym<real_of_index_fn>("component_amount");
    auto component_mass = sym<real_of_index_fn>("component_mass");
    EXPECT_DOUBLE_EQ(component_amount(&one), 2.0);
    EXPECT_DOUBLE_EQ(component_mass(&one), 0.1);
    EXPECT_DOUBLE_EQ(component_amount(&two), 20.0);  // 0.5 kg / 0.025 kg/mol
    // The getters answer -1234567.0 when they have no value to give, here for an index above the
    // number of components and for a null pointer. It is compared exactly because it is a marker,
    // not a computed result.
    EXPECT_EQ(component_amount(&three), -1234567.0);
    EXPECT_EQ(component_amount(nullptr), -1234567.0);
    // The totals also show that the two refused calls changed nothing: 2.0 + 20.0 = 22.0 mol and
    // 0.1 + 0.5 = 0.6 kg.
    EXPECT_DOUBLE_EQ(sym<real_fn>("total_initial_moles")(), 22.0);
    EXPECT_DOUBLE_EQ(sym<real_fn>("system_mass")(), 0.6);

    EXPECT_EQ(text_of(sym<text_of_index_fn>("component_name"), 1, 40), "FE" + std::string(38, ' '));
    EXPECT_EQ(text_of(sym<text_of_index_fn>("component_name"), 2, 3), "C  ");  // cut to the buffer
    EXPECT_EQ(text_of(sym<text_of_index_fn>("component_name"), 9, 4), "    ");
    // Blanks behind the name do not count in the search, but case does: "c" is not found, and 0
    // means no such component.
    EXPECT_EQ(sym<index_of_text_fn>("component_num")("C   ", 4), 2);
    EXPECT_EQ(sym<index_of_text_fn>("component_num")("c", 1), 0);
}

// The composition range's getters and the mapper's stepping routines reach
// their routines: the groups and the stored range as the conditions hold
// them; a set-up of an isopleth without edge entries starts no line.
TEST_F(LibraryExportsTest, TheMappingExportsAndTheRangeGetters) {
    ASSERT_EQ(initialise(1), 0);
    auto& c = library_state<kv::CALCULATION_CONDITIONS>("_ZN2kv22calculation_conditionsEv");
    c.NUMBER_OF_GROUPS = 2;
    c.GROUP_NAME(1) = "Pb";
    c.GROUP_NAME(2) = "Sn";
    c.START_GROUP = 2;
    c.END_GROUP = 3;  // no such group: blanks
    c.NUMBER_OF_GROUP_STEPS = 50;
    // The start lies above the end on purpose: the getters must hand the two values back as
    // stored, without sorting them.
    c.RANGE_START = 6.0;
    c.RANGE_END = 5.0;
    char name[24];
    sym<text_fn>("group_name_start")(name, 24);
    EXPECT_EQ(std::string(name, 24), "Sn" + std::string(22, ' '));
    sym<text_fn>("group_name_end")(name, 24);
    EXPECT_EQ(std::string(name, 24), std::string(24, ' '));
    EXPECT_EQ(sym<int_fn>("no_of_group_steps")(), 50);
    EXPECT_EQ(sym<real_fn>("pressure_range_start")(), 6.0);
    EXPECT_EQ(sym<real_fn>("pressure_range_end")(), 5.0);

    // The set-ups refuse without group steps, with one error entry each.
    c.NUMBER_OF_GROUP_STEPS = 0;
    sym<void_fn>("init_error")();
    sym<void_fn>("newisosetup_x_t")();
    sym<void_fn>("newtrisect_setup")();
    EXPECT_EQ(sym<int_fn>("number_of_errors")(), 2);
    // The step count is restored because newtrisect_setup divides the unit range by it: 50 steps
    // give the dx of 0.02 expected below.
    c.NUMBER_OF_GROUP_STEPS = 50;
    sym<void_fn>("init_error")();
    sym<void_fn>("newtrisect_setup")();
    EXPECT_EQ(sym<int_fn>("number_of_errors")(), 0);
    auto& mapping = library_state<kv::ISOPLETH_MAPPING>("_ZN2kv16isopleth_mappingEv");
    EXPECT_DOUBLE_EQ(mapping.dx, 0.02);
    EXPECT_EQ(mapping.triangle_shape, 1);
    mapping.axis_type(2) = kv::AXIS_TEMPERATURE, mapping.triangle_shape = 0;  // back to the isopleth below

    // Outputs are preset to values that the calls are not expected to return, here and before the
    // later calls, so that an unwritten output is not taken for a result.
    int32_t ierr = -1, status = -1, iz = -1;
    sym<int_out_fn>("newisosetup")(&ierr);
    EXPECT_EQ(ierr, 0);
    const int32_t one = 1;
    float x = -1.0f, y = -1.0f;
    sym<first_point_fn>("newisofirstpoint")(&one, &one, &one, &status, &x, &y, &iz);
    EXPECT_EQ(status, 3);
    sym<void_fn>("newisophases2")();
    sym<int_out_fn>("newisophases1")(&status);
    EXPECT_EQ(status, 2);
    // No system: the scan finds nothing; with no line the step ends it.
    using edges_fn = void (*)(int32_t*, int32_t*);
    using next_fn = void (*)(const int32_t*, const int32_t*, const int32_t*, int32_t*, float*, float*, int32_t*);
    // Both outputs start away from 0, so the zeros expected below must have been written by the
    // scan.
    int32_t n = -1, side = 2;
    sym<edges_fn>("newisoedges")(&n, &side);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(side, 0);
    for (const char* name : {"newisonextpoint", "newisonextpoint3"}) {
        status = -1, ierr = -1;
        sym<next_fn>(name)(&one, &one, &one, &status, &x, &y, &ierr);
        EXPECT_EQ(status, 2) << name;
        EXPECT_EQ(ierr, 0) << name;
    }
    // Nothing traced: no line begins inside.
    using part6_fn = void (*)(const int32_t*, int32_t*, int32_t*, int32_t*);
    using part63_fn = void (*)(const int32_t*, const int32_t*, int32_t*, int32_t*, int32_t*);
    int32_t ist = -1, j = -1;
    status = -1;
    sym<part6_fn>("newnewisopart6")(&one, &status, &ist, &j);
    EXPECT_EQ(status, 1);
    status = -1;
    sym<part63_fn>("newnewisopart63")(&one, &one, &status, &ist, &j);
    EXPECT_EQ(status, 1);
    // No node to refine, no level curve.
    using extra_fn = void (*)(const int32_t*, int32_t*, float*, float*);
    using sticks_fn = void (*)(const int32_t*, int32_t*);
    const int32_t ended = 4;
    status = -1;
    sym<extra_fn>("newisoextrappoints")(&ended, &status, &x, &y);
    EXPECT_EQ(status, 2);
    int32_t found = -1;
    sym<sticks_fn>("newisosticks3")(&one, &found);
    EXPECT_EQ(found, 0);
    // No curve of three points: no stick to carry on, either way.
    for (const char* name : {"newisosticks2", "newisosticks4"}) {
        found = -1;
        sym<sticks_fn>(name)(&one, &found);
        EXPECT_EQ(found, 0) << name;
    }
}

TEST_F(LibraryExportsTest, TheTracedPointsOneCallAtATime) {
    ASSERT_EQ(initialise(1), 0);
    auto& m = library_state<kv::ISOPLETH_MAPPING>("_ZN2kv16isopleth_mappingEv");
    m.icurvemax = m.icurve = 1;
    m.line(1) = 3, m.zph(1) = 2, m.jpointmin(1) = 1, m.jpointmax(1) = 2;
    m.xpoint(1, 1) = 0.1, m.tpoint(1, 1) = 0.7, m.xpoint(1, 2) = 0.2, m.tpoint(1, 2) = 0.75;
    m.jpoint = 2;
    using walk_fn = void (*)(const int32_t*, const int32_t*, float*, float*, int32_t*, int32_t*, int32_t*, int32_t*,
                             int32_t*);
    const int32_t status = 2, restart = 1;  // true read on bit 0
    // The flag first is both input and output: 1 begins the walk and the call clears it, so
    // passing the same variable again gives the next point. The flag more is -1 while a point is
    // delivered and 0 when the walk has ended.
    int32_t first = 1, more = 0, line = 0, phase = 0, curve = 0;
    float x = 0.0f, y = 0.0f;
    sym<walk_fn>("newisospitout")(&status, &restart, &x, &y, &more, &first, &line, &phase, &curve);
    EXPECT_EQ(more, -1);
    EXPECT_EQ(first, 0);
    // The outputs are single precision, so the expected values must be float literals; the double
    // 0.1 would not compare equal.
    EXPECT_EQ(x, 0.1f);
    EXPECT_EQ(y, 0.7f);
    EXPECT_EQ(std::vector<int32_t>({line, phase, curve}), std::vector<int32_t>({3, 2, 1}));
    sym<walk_fn>("newisospitout")(&status, &restart, &x, &y, &more, &first, &line, &phase, &curve);
    EXPECT_EQ(x, 0.2f);
    // All outputs are overwritten before the third call, since the values of the second point
    // would otherwise hide whether the ended walk writes to them.
    x = y = -1.0f, line = phase = curve = -1;
    sym<walk_fn>("newisospitout")(&status, &restart, &x, &y, &more, &first, &line, &phase, &curve);
    EXPECT_EQ(more, 0);
    EXPECT_EQ(x, -1.0f) << "an ended walk leaves the outputs";
    EXPECT_EQ(std::vector<int32_t>({line, phase, curve}), std::vector<int32_t>({-1, -1, -1}));
    EXPECT_EQ(m.walks.delivered, 1);
    using sticks_walk_fn = void (*)(int32_t*, float*, float*, int32_t*, int32_t*, int32_t*, int32_t*);
    first = -1, more = -1;
    sym<sticks_walk_fn>("newisospitoutsticks2")(&first, &x, &y, &more, &line, &phase, &curve);
    EXPECT_EQ(more, 0) << "nothing appended";
    int32_t jpoint = 0;
    sym<void (*)(int32_t*)>("givejpoint")(&jpoint);
    EXPECT_EQ(jpoint, 2);
    // One curve of two points: too few to go back along the line.
    int32_t restarted = -1;
    sym<void (*)(int32_t*, float*, float*)>("newisorestartpoint")(&restarted, &x, &y);
    EXPECT_EQ(restarted, 3);
    // The refused restart must not add a curve: the number of curves stays 1.
    EXPECT_EQ(m.icurvemax, 1);
    sym<void_fn>("newisonextline")();
}

TEST_F(LibraryExportsTest, ResultQuantitiesThroughTheBoundary) {
    ASSERT_EQ(initialise(1), 0);
    library_system().NUMBER_OF_COMPONENTS = 2;
    kv::ACTIVE_SYSTEM& a = library_active();
    a.NUMBER_OF_COMPONENTS = 2;
    a.COMPONENT_NAME(1) = "FE";
    a.COMPONENT_NAME(2) = "C";
    a.NUMBER_OF_PHASES = 1;
    a.NUMBER_OF_SPECIES = 2;
    a.PHASE_NAME(1) = "LIQUID";
    a.PHASE_SPECIES_COUNT(1) = 2;
    a.PHASE_PRESENT(1) = 1;
    // The comments beside the amounts give each species' content of components 1 and 2. Species 1
    // brings 1.0 * (1, 0) and species 2 brings 3.0 * (1, 2), so the phase holds 4 mol of component
    // 1 and 6 mol of component 2.
    a.SPECIES_AMOUNT(1) = 1.0;  // (1, 0)
    a.SPECIES_AMOUNT(2) = 3.0;  // (1, 2)
    a.STOICHIOMETRY(1, 1) = 1.0;
    a.STOICHIOMETRY(2, 1) = 1.0;
    a.STOICHIOMETRY(2, 2) = 2.0;
    as_a_calculation_leaves_it();

    auto phase_amount = sym<real_of_pair_mode_fn>("phase_amount");
    const int32_t p = 1, whole = 0, c2 = 2, active = 2;
    // Component index 0 asks for the whole phase: 4 + 6 = 10. A null component pointer is not read
    // as 0 but gives the no-value marker.
    EXPECT_DOUBLE_EQ(phase_amount(&p, &whole, &active), 10.0);
    EXPECT_DOUBLE_EQ(phase_amount(&p, &c2, &active), 6.0);
    EXPECT_EQ(phase_amount(&p, nullptr, &active), -1234567.0);
    auto x_of = sym<real_of_pair_mode_fn>("component_x_of_phase");
    const int32_t c1 = 1;
    // The component now comes first and the phase second. The fractions are 4 / 10 and 6 / 10.
    EXPECT_DOUBLE_EQ(x_of(&c1, &p, &active), 0.4);
    EXPECT_DOUBLE_EQ(x_of(&c2, &p, &active), 0.6);
    const char fe_liquid[] = "FE<LIQUID>                    ";
    // The text names a component and, in angle brackets, a phase. The length of 30 includes the
    // trailing blanks, which must not disturb the reading, but not the closing NUL.
    EXPECT_DOUBLE_EQ(sym<real_of_text_fn>("mole_fraction")(fe_liquid, 30), 0.4);
    // For an unknown component the two exports differ: mole_fraction gives the no-value marker,
    // weight_fraction gives 0.0. Callers see this difference, so both answers are pinned.
    EXPECT_EQ(sym<real_of_text_fn>("mole_fraction")("CR<LIQUID>", 10), -1234567.0);
    EXPECT_EQ(sym<real_of_text_fn>("weight_fraction")("CR<LIQUID>", 10), 0.0);
    EXPECT_EQ(sym<real_of_text_fn>("mole_fraction")(nullptr, 10), -1234567.0);
}

TEST_F(LibraryExportsTest, SaveAndRestoreTheClassesThroughTheBoundary) {
    ASSERT_EQ(initialise(1), 0);
    kv::SYSTEM_DEFINITION& sd = library_system();
    sd.NUMBER_OF_PHASES = 2;
    sd.PHASE_CLASS(1) = 1;
    sd.PHASE_CLASS(2) = 1;
    // The save must come before the two changes below, because the restore is expected to bring
    // back exactly this state: class 1 for both phases and no miscibility number.
    sym<void_fn>("kalvor_save_system_class")();
    const int32_t one = 1, two = 2, absent = 0;
    sym<set_int_fn>("set_init_phase_class")(&one, &absent);
    sym<set_int_fn>("set_phase_misc")(&two, &two);
    auto init_phase_class = sym<int_of_index_fn>("init_phase_class");
    // Setting a miscibility number of 2 makes the class of the phase read as -2, although its
    // stored class was 1. After the restore it reads 1 again.
    EXPECT_EQ(init_phase_class(&two), -2);
    sym<void_fn>("kalvor_restore_system_class")();
    EXPECT_EQ(init_phase_class(&one), 1);
    EXPECT_EQ(init_phase_class(&two), 1);
    EXPECT_EQ(sym<int_of_index_fn>("init_phase_misc")(&two), 0);

    kv::ACTIVE_SYSTEM& a = library_active();
    a.NUMBER_OF_PHASES = 2;
    a.PHASE_CLASS(1) = 1;
    a.MISC_COPY_NUMBER(2) = 2;
    as_a_calculation_leaves_it();
    auto act_phase_class = sym<int_of_index_fn>("act_phase_class");
    EXPECT_EQ(act_phase_class(&one), 1);
    // In the active system the copy number comes back as a positive 2, unlike the -2 that
    // init_phase_class gives for the initial system.
    EXPECT_EQ(act_phase_class(&two), 2);
    EXPECT_EQ(act_phase_class(nullptr), -1);
}

TEST_F(LibraryExportsTest, TheResultsListingOfTheLastCalculation) {
    ASSERT_EQ(initialise(1), 0);
    typedef void (*write_results_fn)(const int32_t*, const int32_t*, const int32_t*);
    auto write_results = sym<write_results_fn>("vuvuzodedi_write_results");
    auto errors = sym<int_fn>("number_of_errors");
    // The flag for true is -1, with all bits set, so it also counts as true for a reader that
    // looks at bit 0 only.
    const int32_t option = 0, yes = -1, no = 0;
    // Before any calculation nothing is written: "no equilibrium computed"
    // is recorded; the two null pointers are recorded as bad arguments.
    write_results(&option, &yes, &yes);
    EXPECT_EQ(errors(), 1);
    write_results(nullptr, &yes, nullptr);
    // The store adds up over calls: one entry from the first call and one for each of the two null
    // pointers make 3.
    EXPECT_EQ(errors(), 3);
    sym<void_fn>("init_error")();
    // After a usable stage the results listing runs: the library's start-up
    // registered it, so no "not available" failure is recorded.
    auto& state = library_state<kv::CALCULATION_STATE>("_ZN2kv17calculation_stateEv");
    // This is the state that the listing needs. The store was emptied just before, so the count of
    // 0 below speaks for this call alone.
    state.LAST_STAGE = 1;
    as_a_calculation_leaves_it();
    write_results(&option, &yes, &no);
    EXPECT_EQ(errors(), 0);
}

TEST_F(LibraryExportsTest, CompareBoundarySetsStaysInsideTheCallersArrays) {
    // Two arrays of four records of 51 integers; boundary 1 differs (counts 1 and 2).
    std::vector<int32_t> sets1(4 * 51, 0), sets2(4 * 51, 0);
    // The first integer of a record is the count of its boundary. Only boundary 1 differs between
    // the arrays, so any comparison that includes it must report a difference.
    sets1[0] = 1;
    sets2[0] = 2;
    auto compare = sym<compare_sets_fn>("compare_boundary_sets");
    const int32_t record = 51;
    struct Case { int32_t n, count1, count2, compared; };
    // Boundaries 1..n need n + 1 records of each array: at most count - 1 are compared.
    const Case cases[] = {{3, 4, 4, 3}, {3, 2, 4, 1}, {3, 1, 4, 0}, {3, 0, 4, 0}, {3, -1, -1, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.n << " " << k.count1 << " " << k.count2);
        std::vector<int32_t> flags(4, 99);
        int32_t all_same = 99;
        compare(&k.n, sets1.data(), sets2.data(), &record, &k.count1, flags.data(), &k.count2, &all_same);
        // The filler 99 must survive exactly from the first boundary not compared. For one
        // compared boundary, flags[0] is overwritten and flags[1] to flags[3] still hold 99, which
        // shows that nothing was written beyond the range.
        for (int b = 0; b < 4; ++b) EXPECT_EQ(flags[b] == 99, b >= k.compared) << "boundary " << b + 1;
        // With nothing compared the result is -1, true, since no difference was found.
        EXPECT_EQ(all_same, k.compared > 0 ? 0 : -1);  // boundary 1 differs when it is compared
    }
    // A count beyond the library's tables is a bad argument: recorded, nothing compared or written.
    for (const int32_t huge : {INT32_MIN, INT32_MAX}) {
        // Emptied for each value, so that the single entry expected below belongs to this call.
        sym<void_fn>("init_error")();
        std::vector<int32_t> flags(4, 99);
        int32_t all_same = 99;
        const int32_t n = 3, four = 4;
        compare(&n, sets1.data(), sets2.data(), &record, &four, flags.data(), &huge, &all_same);
        // A refused call leaves the result at 99, unlike a comparison of no boundaries, which
        // writes -1.
        EXPECT_EQ(all_same, 99);
        EXPECT_EQ(flags, std::vector<int32_t>(4, 99));
        EXPECT_EQ(sym<int_fn>("number_of_errors")(), 1);
    }
}

TEST_F(LibraryExportsTest, ShutDownAndStartAgain) {
    ASSERT_EQ(initialise(1), 0);
    // The program folder is the library's own folder, not the test program's.
    auto& startup = library_state<kv::STARTUP_DATA>("_ZN2kv12startup_dataEv");
    EXPECT_EQ(startup.PROGRAM_FOLDER, KV_LIB_DIR "/");
    EXPECT_EQ(startup.PROGRAM_FILE_NAME, "libkalvor_vireon.so");
    sym<void_fn>("init_error")();
    sym<void_fn>("compute_equilibrium")();
    int32_t i = 1, code = 0, count = 0;
    char text[200];
    sym<get_error_fn>("get_error")(text, 200, &i, &code, &count);
    EXPECT_NE(code, 9000);  // initialised: the calculation itself was asked for

    sym<void_fn>("deinitialise_kalvor")();
    sym<void_fn>("init_error")();
    sym<void_fn>("compute_equilibrium")();
    sym<get_error_fn>("get_error")(text, 200, &i, &code, &count);
    EXPECT_EQ(code, 9000);

    // The second start-up runs in the same loaded library, so it must work with whatever state the
    // first run and the shut-down left behind.
    EXPECT_EQ(initialise(1), 0);
    sym<void_fn>("init_error")();
    sym<void_fn>("compute_equilibrium")();
    sym<get_error_fn>("get_error")(text, 200, &i, &code, &count);
    EXPECT_NE(code, 9000);
}

TEST_F(LibraryExportsTest, StartUpLoadsTheMessageTable) {
    // A program folder without menu files: the library's own folder has them.
    ASSERT_EQ(initialise(1), 0);
    // The table holds this message in capitals, while the entry recorded before start-up is in
    // mixed case, so the comparison shows that the text came from the table.
    EXPECT_EQ(message_of(9000), "KALVOR HAS NOT BEEN SUCCESSFULLY INITIALISED");
    EXPECT_EQ(message_of(7046), "NO SPECIES FOUND FOR THE SYSTEM");
    // Shut down between the start-ups, so that each one reads the menu file for its own program
    // folder.
    sym<void_fn>("deinitialise_kalvor")();

    // A blank program folder: the library's own folder.
    ASSERT_EQ(initialise_with_blank_folders(1), 0);
    EXPECT_EQ(message_of(9000), "KALVOR HAS NOT BEEN SUCCESSFULLY INITIALISED");
    sym<void_fn>("deinitialise_kalvor")();

    // A program folder with its own menu file: its messages.
    std::string menu = kv::test::read_file(KV_LIB_DIR "/menu01");
    const std::string shipped = "9000 KALVOR HAS NOT BEEN SUCCESSFULLY INITIALISED";
    const std::size_t at = menu.find(shipped);
    // Without a match the replace below would throw, so the test stops here if the shipped line
    // has changed.
    ASSERT_NE(at, std::string::npos);
    menu.replace(at, shipped.size(), "9000 THE CALLER'S OWN TEXT");
    // The changed copy must be in place before the start-up, which is when the messages are
    // loaded. Only the line for 9000 differs from the shipped file, so its new text proves that
    // the caller's folder goes before the library's own.
    kv::test::write_file(folder_ / "menu01", menu);
    ASSERT_EQ(initialise(1), 0);
    EXPECT_EQ(message_of(9000), "THE CALLER'S OWN TEXT");
}

}  // namespace
