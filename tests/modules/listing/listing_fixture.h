// A small calculated system filled by hand, as a calculation would leave
// it, for the tests of the listings: components CaO, SiO2 and O2 at 1000 K
// and 1 atm; a slag (a solution of CaO and SiO2), a gas (O2) and the pure
// phase CaSiO3, which is not stable (reduced value 0.5). Element potentials
// Ca -600000, O -100000, Si -700000 J/mol give the component potentials
// CaO -700000, SiO2 -900000, O2 -200000 J/mol.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/options.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/calculation_results.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/stage1_driver.h"
#include "datafile/reader_tables.h"
#include "models/model_state.h"

namespace kv::test {

/// Units the listing tests write to (captured).
constexpr int FIRST = 44;
constexpr int SECOND = 45;

/// TEXT cut or padded with blanks to WIDTH characters.
inline std::string pad(const std::string& text, std::size_t width) {
    // Cuts first, then fills: WIDTH 6 turns "SLAG" into "SLAG" and two blanks, WIDTH 4 turns
    // "CaSiO3" into "CaSi". The result has exactly WIDTH characters, also for an empty TEXT.
    std::string s = text.substr(0, std::min(width, text.size()));
    s.resize(width, ' ');
    return s;
}
inline std::string blanks(std::size_t n) { return std::string(n, ' '); }

/// The lines of a captured text.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // A newline ends a line and does not start another, so "a\n\nb\n" gives "a", "" and "b", and
    // an empty text gives no lines at all.
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

/// Compares two listings line by line; the message names the first line that differs.
inline ::testing::AssertionResult same_lines(const std::vector<std::string>& got,
                                             const std::vector<std::string>& want) {
    // Only the length both listings share is compared here, so a differing line is reported ahead
    // of a differing line count. The message counts lines from 1.
    for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i)
        if (got[i] != want[i])
            return ::testing::AssertionFailure() << "line " << i + 1 << ":\n  got  [" << got[i] << "]\n  want ["
                                                 << want[i] << "]";
    // Reached only when the shared lines are equal. The size of the shorter listing is then the
    // index of the first extra line in the longer one, whichever of the two that is.
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " lines, want " << want.size() << "; first extra: ["
                                             << (got.size() > want.size() ? got[want.size()] : want[got.size()])
                                             << "]";
    return ::testing::AssertionSuccess();
}

/// The stand-ins of the property evaluators the listing's energy summary
/// reaches through the interface: H = -5.0e5 J, V = 2.5e-5 m3 (one stable
/// phase of 2.0e-5 m3 and one of 0.5e-5 m3), phase enthalpies -3e5 and -2e5 J.
inline void stub_volumes(double& v, double* phases) {
    // The total is the sum of the two stable phases; keep it so when changing one of them. PHASES
    // must have room for at least three values.
    v = 2.5e-5;
    phases[0] = 2.0e-5;
    phases[1] = 0.5e-5;
    // The third phase, CaSiO3, is not present in fill_system, so it gets the undefined mark and
    // not a volume of 0.
    phases[2] = UNDEFINED_MARK;
}
inline void stub_enthalpies(double& h, double* phases, double& cp) {
    h = -5.0e5;
    phases[0] = -3.0e5;
    phases[1] = -2.0e5;
    phases[2] = UNDEFINED_MARK;
    cp = 100.0;
}
// Gives the same H and Cp as stub_enthalpies, whatever state and step are passed, so the numbers
// agree by either route. Status 0 reports success.
inline void stub_heat(int, double& h, double& cp, double, int& status) {
    h = -5.0e5;
    cp = 100.0;
    status = 0;
}

// The system lives in global state shared by all tests of the program, so it is reset and refilled
// before each test.
class ListingTest : public ::testing::Test {
protected:
    // The resets must come before fill_system, which writes only some of the fields and relies on
    // the start values for the rest.
    void SetUp() override {
        INIT_ERROR();
        unit_test_hooks_clear();
        reset_command_state();
        reset_option_defaults();
        reset_system_definition();
        reset_active_system();
        reset_calculation_conditions();
        reset_calculation_results();
        reset_stage1_state();
        model_state() = MODEL_STATE{};
        reference_list() = REFERENCE_LIST{};
        unary_register().UNARY_ENTRY_COUNT = 0;
        set_property_evaluators(stub_volumes, stub_enthalpies, stub_heat);
        fill_system();
    }
    void TearDown() override {
        // The evaluators are global pointers; taking them out keeps the stubs from reaching a
        // later test that sets none.
        set_property_evaluators(nullptr, nullptr, nullptr);
        unit_test_hooks_clear();
        INIT_ERROR();
    }

    // Fills the system as read, the active system and the results from the same local arrays, so
    // the three agree on names, amounts and phases. It resets nothing itself.
    static void fill_system() {
        SYSTEM_DEFINITION& sd = system_definition();
        sd.NUMBER_OF_COMPONENTS = sd.NUMBER_OF_COLUMNS = 3;
        sd.NUMBER_OF_PHASES = 3;
        sd.NUMBER_OF_SPECIES = 4;
        const char* components[3] = {"CaO", "SiO2", "O2"};
        const double molar[3] = {0.0560774, 0.0600843, 0.0319988};
        const double amount[3] = {0.6, 0.4, 0.5};
        // The accessors count from 1 and the local arrays from 0, hence the c - 1.
        for (int c = 1; c <= 3; ++c) {
            sd.COMPONENT_NAME(c) = components[c - 1];
            sd.COMPONENT_CLASS(c) = 1;
            sd.COMPONENT_MOLAR_MASS(c) = molar[c - 1];
            sd.COMPONENT_AMOUNT[c] = amount[c - 1];
            sd.COMPONENT_MASS[c] = amount[c - 1] * molar[c - 1];
        }
        // Element 0 holds the total of the amounts, 0.6 + 0.4 + 0.5; it must follow any change of
        // them.
        sd.COMPONENT_AMOUNT[0] = 1.5;
        const char* species[4] = {"CaO", "SiO2", "O2", "CaSiO3"};
        for (int s = 1; s <= 4; ++s) {
            sd.SPECIES_NAME(s) = species[s - 1];
            sd.SPECIES_SHORT_NAME(s) = species[s - 1];
            sd.SPECIES_CLASS(s) = 1;
        }
        // Rows are species and columns components: the first three species are the components
        // themselves, and CaSiO3 is one CaO plus one SiO2.
        sd.STOICHIOMETRY(1, 1) = sd.STOICHIOMETRY(2, 2) = sd.STOICHIOMETRY(3, 3) = 1.0;
        sd.STOICHIOMETRY(4, 1) = sd.STOICHIOMETRY(4, 2) = 1.0;
        const char* phases[3] = {"SLAG", "GAS", "CaSiO3"};
        const int counts[3] = {2, 1, 1}, models[3] = {4, 2, 1}, kinds[3] = {5, 3, 1};
        int first = 1;
        for (int p = 1; p <= 3; ++p) {
            sd.PHASE_NAME(p) = phases[p - 1];
            sd.PHASE_SPECIES_COUNT(p) = counts[p - 1];
            sd.PHASE_FIRST_SPECIES(p) = first;
            sd.PHASE_MODEL_NUMBER(p) = models[p - 1];
            sd.PHASE_TYPE_CODE(p) = kinds[p - 1];
            sd.PHASE_CLASS(p) = 1;
            // Running start of each phase's species: with counts 2, 1 and 1 the phases start at
            // species 1, 3 and 4. The counts must add up to NUMBER_OF_SPECIES.
            first += counts[p - 1];
        }

        ACTIVE_SYSTEM& a = active_system();
        a.NUMBER_OF_COMPONENTS = 3;
        a.NUMBER_OF_ROWS = 3;
        a.NUMBER_OF_PHASES = 3;
        a.NUMBER_OF_SPECIES = 4;
        const double potential[3] = {-700000.0, -900000.0, -200000.0};
        const double activity[3] = {1.0e-3, 2.0e-3, 0.5};
        for (int c = 1; c <= 3; ++c) {
            a.COMPONENT_NAME(c) = components[c - 1];
            a.ROW_AMOUNT(c) = amount[c - 1];
            a.COMPONENT_MOLAR_MASS(c) = molar[c - 1];
            a.REFERENCE_PARTIAL_GIBBS(c) = potential[c - 1];
            a.COMPONENT_ACTIVITY(c) = activity[c - 1];
        }
        CALCULATION_RESULTS& r = calculation_results();
        r.COMPONENT_COUNT = 3;
        for (int c = 1; c <= 3; ++c) {
            r.ACTIVE_SWITCH(c) = 1;
            r.ROWCALC(c) = amount[c - 1];
        }
        // The fractions x are taken within each phase: the slag has 0.6 and 0.4 of 1 mol, the gas
        // is pure O2 with 1.0 although its amount is 0.5.
        const double n[4] = {0.6, 0.4, 0.5, 0.0}, x[4] = {0.6, 0.4, 1.0, 0.0}, y[4] = {999.0, 999.0, 999.0, 0.5};
        for (int s = 1; s <= 4; ++s) {
            a.SPECIES_NAME(s) = species[s - 1];
            a.SPECIES_AMOUNT(s) = n[s - 1];
            a.SPECIES_DRIVING_VALUE(s) = y[s - 1];
            r.SPECIES_SHORT_NAME(s) = species[s - 1];
            r.SPECIES_COMPOSITION(s) = x[s - 1];
            for (int k = 1; k <= 3; ++k) r.SPECIES_LIST_FLAG(s, k) = 1;
        }
        a.STOICHIOMETRY(1, 1) = a.STOICHIOMETRY(2, 2) = a.STOICHIOMETRY(3, 3) = 1.0;
        a.STOICHIOMETRY(4, 1) = a.STOICHIOMETRY(4, 2) = 1.0;
        for (int p = 1; p <= 3; ++p) {
            a.PHASE_NAME(p) = phases[p - 1];
            a.PHASE_SPECIES_COUNT(p) = counts[p - 1];
            // No phase was left out, so active and read numbers are the same.
            a.PHASE_ACT_TO_INIT(p) = p;
            a.PHASE_MODEL_NUMBER(p) = models[p - 1];
            a.PHASE_TYPE_CODE(p) = kinds[p - 1];
            a.PHASE_CLASS(p) = 1;
            a.PHASE_PRESENT(p) = p <= 2 ? 1 : 0;
            r.PHASE_SHOWN(p) = 1;
            // Set directly as -1e5, -2e5 and -3e5 J, not formed from amounts and potentials;
            // changing those does not move it.
            r.PHASE_ENERGY(p) = -1.0e5 * p;
            model_state().PHASE_VISC(p) = UNDEFINED_MARK;
            model_state().PHASE_ECOND(p) = UNDEFINED_MARK;
        }
        // Must follow the loop, which marks every phase undefined; only the slag then has a
        // viscosity.
        model_state().PHASE_VISC(1) = 0.125;

        SET_TEMPERATURE(1000.0);
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.CALC_PRESSURE = 101325.0;
        // The working pressure and the list entry are separate fields; change both together.
        c.PRESSURE_LIST(1) = 101325.0;
        c.NUMBER_OF_PRESSURES = 1;
        c.PRESSURE_VOLUME_SWITCH = KV_TRUE;
        c.PRINT_LEVEL = 0;
        c.S1STATUS = 0;
        c.IERR = 0;
        r.LAST_STAGE = 2;
        r.IPRINT = 0;
        r.PRINT_STYLE = 0;
        // The three counts differ, so a listing that mixes them up prints a wrong number.
        r.NEVAL_S1 = 120;
        r.NEVAL_S2 = 12;
        r.NRESID_S2 = 7;
        r.ERRREL = 1.0e-5;
        r.GIBBS_ENERGY = -1.0e6;
        stage1_data().ISTAGE = 0;
    }
};

}  // namespace kv::test
