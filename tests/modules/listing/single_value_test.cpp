// Single values of the last calculation on the system of the listing tests:
// each code with its sentence, the failures and their codes, the reference
// calculations of the enthalpy and the Gibbs energy with what they change
// for a while and put back.
#include "modules/listing/single_value.h"

#include <gtest/gtest.h>

#include <cmath>

#include "frame/error_store.h"
#include "frame/undefined.h"
#include "interface/calculation_entry.h"
#include "interface/phase_quantities.h"
#include "interface/system_totals.h"
#include "modules/listing/listing_fixture.h"
#include "minimiser/stage1_objective.h"
#include "modules/listing/property_differences.h"

using namespace kv;
using namespace kv::test;

namespace {

/// The component enthalpies and Gibbs energies of the fake calculation (J/mol).
constexpr double H_OF[3] = {-1.0e5, -2.0e5, -3.0e5};
constexpr double G_OF[3] = {-1.5e5, -2.5e5, -3.5e5};

struct FakeCalculation {
    int calls = 0;
    int fail_call = 0;  // the call (1-based) that fails with stage failure code -2
    std::vector<std::vector<int>> normal_phases;
    std::vector<int> print_levels, reference_codes;
};
FakeCalculation fake;

/// A calculation stand-in: the Gibbs energy of the normal components at
/// their amounts (the fixture's -1e6 J for the whole system).
int fake_calculation() {
    ++fake.calls;
    const SYSTEM_DEFINITION& sd = system_definition();
    std::vector<int> phases;
    for (int p = 1; p <= sd.NUMBER_OF_PHASES; ++p)
        if (sd.PHASE_CLASS(p) != 0) phases.push_back(p);
    fake.normal_phases.push_back(phases);
    fake.print_levels.push_back(calculation_conditions().PRINT_LEVEL);
    fake.reference_codes.push_back(system_definition().REFERENCE_CODE(1));
    CALCULATION_CONDITIONS& c = calculation_conditions();
    c.IERR = fake.calls == fake.fail_call ? -2 : 0;
    bool all = true;
    double g = 0.0;
    for (int k = 1; k <= 3; ++k) {
        if (sd.COMPONENT_CLASS(k) == 0) {
            all = false;
            continue;
        }
        g += sd.COMPONENT_AMOUNT[static_cast<std::size_t>(k)] * G_OF[k - 1];
    }
    calculation_results().GIBBS_ENERGY = all ? -1.0e6 : g;
    return 0;
}

/// The enthalpy stand-in: the sum of the component amounts times H_OF, with
/// every reference code as it is during the evaluation recorded.
std::vector<int> heat_reference_codes;
void amount_heat(int, double& h, double& cp, double, int& status) {
    heat_reference_codes.push_back(system_definition().REFERENCE_CODE(1));
    h = 0.0;
    for (int k = 1; k <= 3; ++k) h += system_definition().COMPONENT_AMOUNT[static_cast<std::size_t>(k)] * H_OF[k - 1];
    cp = 0.0;
    status = 0;
}
void failing_heat(int, double&, double&, double, int& status) { status = -1; }

/// A whole-system evaluation whose phases have the volumes 2e-5 (SLAG) and
/// 3e-4 (GAS) m3: G_j = V_j P.
void volume_evaluation(int& mode, const int&, const double*, double& f, double*, int*, const int&, double*,
                       const int&) {
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    const double rt = GAS_CONSTANT_VALUE * c.CALC_TEMPERATURE;
    active_system().PHASE_G(1) = 2.0e-5 * c.CALC_PRESSURE / rt;
    active_system().PHASE_G(2) = 3.0e-4 * c.CALC_PRESSURE / rt;
    active_system().PHASE_G(3) = 0.0;
    f = active_system().PHASE_G(1) + active_system().PHASE_G(2);
    (void)mode;
}

class SingleValue : public ListingTest {
protected:
    void SetUp() override {
        ListingTest::SetUp();
        fake = FakeCalculation{};
        heat_reference_codes.clear();
        command_state().SCREEN_UNIT = FIRST;
        command_state().INITIALISED_FLAG = KV_TRUE;
        set_problem_preparation(fake_calculation);
        set_calculation_entry([] { fake_calculation(); });
        set_system_evaluation(volume_evaluation);
    }
    void TearDown() override {
        set_problem_preparation(nullptr);
        set_calculation_entry(nullptr);
        set_system_evaluation(nullptr);
        ListingTest::TearDown();
    }
    /// KV_LIST_VALUE with the sentence to the screen unit; the lines written.
    double value(int code, int named, const std::string& text, std::vector<std::string>* lines = nullptr,
                 int print = 1) {
        double v = 0.0;
        unit_capture_begin(FIRST);
        KV_LIST_VALUE(code, named, text, v, print, KV_TRUE);
        const std::vector<std::string> out = lines_of(unit_capture_end(FIRST));
        if (lines) *lines = out;
        return v;
    }
    static bool recorded(int code, const std::string& text) {
        const ERROR_STORE& s = error_store();
        for (int e = 1; e <= s.ENTRY_COUNT; ++e)
            if (s.ENTRY_CODE(e) == code && s.ENTRY_TEXT(e) == text) return true;
        return false;
    }
};

TEST_F(SingleValue, NothingWhileTheErrorStoreHoldsErrorsAndForCodesWithoutAQuantity) {
    std::vector<std::string> lines;
    for (int code : {0, 11, 15, 19, 22}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(value(code, 0, "", &lines), UNDEFINED_MARK);
        EXPECT_TRUE(lines.empty());
    }
    SET_ERROR(123, "an earlier error");
    EXPECT_EQ(value(3, 0, "", &lines), UNDEFINED_MARK);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(calculation_conditions().PRINT_LEVEL, 0);
}

TEST_F(SingleValue, TemperaturePressureAndTheirBoundaries) {
    std::vector<std::string> lines;
    EXPECT_EQ(value(3, 0, "", &lines), 1000.0);
    EXPECT_EQ(lines, (std::vector<std::string>{" The temperature is :  1000.0"}));
    EXPECT_EQ(value(4, 0, "", &lines), 101325.0);
    EXPECT_EQ(lines, (std::vector<std::string>{" The pressure is :  101325.0"}));

    // A stored boundary outside the stored ones reads as undefined, written as a number.
    EXPECT_EQ(value(3, 1, "1", &lines), UNDEFINED_MARK);
    EXPECT_EQ(lines, (std::vector<std::string>{" The phase boundary temperature is : -1234567.0"}));
    EXPECT_EQ(value(3, 1, "2x", &lines), UNDEFINED_MARK);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(recorded(NOT_A_WHOLE_NUMBER_CODE, "2x"));

    // A gas species gives its partial pressure; a number the boundary pressure.
    INIT_ERROR();
    active_system().SPECIES_NAME(3) = "O2<g>";
    EXPECT_EQ(value(4, 1, "O2<g>", &lines), 101325.0);
    EXPECT_EQ(lines, (std::vector<std::string>{" The partial pressure of O2<g> is  101325.0"}));
    EXPECT_EQ(value(4, 1, "2", &lines), UNDEFINED_MARK);
    EXPECT_EQ(lines, (std::vector<std::string>{" The phase boundary pressure is : -1234567.0"}));
    EXPECT_EQ(command_state().ERROR_CODE, 0);

    calculation_conditions().PRESSURE_LIST(1) = UNDEFINED_MARK;
    EXPECT_EQ(value(4, 0, "", &lines), UNDEFINED_MARK);
    EXPECT_EQ(lines, (std::vector<std::string>{" The pressure is not defined"}));
}

TEST_F(SingleValue, VolumesOfTheSystemAndOfAPhase) {
    std::vector<std::string> lines;
    EXPECT_EQ(value(5, 1, "0", &lines), UNDEFINED_MARK);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(recorded(PHASE_NUMBER_OUT_OF_BOUNDS_CODE, "NUMBER OUT OF BOUNDS"));
    INIT_ERROR();
    EXPECT_EQ(value(5, 1, "1a", &lines), UNDEFINED_MARK);
    EXPECT_TRUE(recorded(NOT_A_WHOLE_NUMBER_CODE, "1a"));
    INIT_ERROR();
    EXPECT_NEAR(value(5, 1, "1", &lines), 2.0e-5, 1e-11);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(" The volume of phase SLAG is : ", 0), 0u) << lines[0];
    EXPECT_NEAR(value(5, 0, "", &lines), 3.2e-4, 1e-10);
    EXPECT_EQ(lines[0].rfind(" The system volume is : ", 0), 0u) << lines[0];
    calculation_conditions().CALC_PRESSURE = UNDEFINED_MARK;
    EXPECT_EQ(value(5, 0, "", &lines), UNDEFINED_MARK);
    EXPECT_EQ(lines, (std::vector<std::string>{" The system volume is undefined"}));
}

TEST_F(SingleValue, FractionsOfTheSystemAndOfAPhase) {
    std::vector<std::string> lines;
    EXPECT_DOUBLE_EQ(value(6, 1, "CaO", &lines), 0.6 / 1.5);
    EXPECT_EQ(lines, (std::vector<std::string>{" The mole fraction of CaO is  0.39999999999999997"}));  // 0.6 / 1.5
    EXPECT_DOUBLE_EQ(value(7, 1, "CaO", &lines), 0.6 * 0.0560774 / (0.6 * 0.0560774 + 0.4 * 0.0600843 + 0.5 * 0.0319988));
    EXPECT_DOUBLE_EQ(value(6, 1, "SiO2<SLAG>", &lines), 0.4);
    EXPECT_EQ(value(6, 1, "FeO", &lines), UNDEFINED_MARK);
    EXPECT_TRUE(recorded(NO_SUCH_NAME_CODE, "FeO"));
    INIT_ERROR();  // with errors in the store nothing more is done
    EXPECT_EQ(value(6, 1, "CaO<LIQUID>", &lines), UNDEFINED_MARK);
    EXPECT_TRUE(recorded(8033, "CaO<LIQUID>"));
    INIT_ERROR();

    // The table of one phase, and of every present phase (each followed by an empty record).
    EXPECT_EQ(value(6, 1, "<GAS>", &lines), UNDEFINED_MARK);
    const std::string names = " " + pad("CaO", 40) + pad("SiO2", 40) + pad("O2", 40);
    EXPECT_EQ(lines, (std::vector<std::string>{" GAS", "", names, " 0.0 0.0 1.0"}));
    value(6, 0, "", &lines);
    EXPECT_EQ(lines, (std::vector<std::string>{" " + pad("SLAG", 80), "", names, " 0.6 0.4 0.0", "",
                                               " " + pad("GAS", 80), "", names, " 0.0 0.0 1.0", ""}));
    // Without the print switch the tables do nothing.
    value(6, 0, "", &lines, 0);
    EXPECT_TRUE(lines.empty());
}

TEST_F(SingleValue, ActivityAmountAndMass) {
    std::vector<std::string> lines;
    EXPECT_DOUBLE_EQ(value(8, 0, "CaO", &lines), std::exp(-700000.0 / (8.31451 * 1000.0)));
    EXPECT_EQ(lines[0].rfind(" The activity of CaO is :  ", 0), 0u) << lines[0];
    // An activity above 1e300 is undefined, and written so.
    active_system().REFERENCE_PARTIAL_GIBBS(2) = 8.31451 * 1000.0 * 700.0;
    EXPECT_EQ(value(8, 0, "SiO2", &lines), UNDEFINED_MARK);
    EXPECT_EQ(lines, (std::vector<std::string>{" The activity of SiO2 is :  -1234567.0"}));

    EXPECT_EQ(value(9, 0, "SiO2", &lines), 0.4);
    EXPECT_EQ(lines, (std::vector<std::string>{" The amount (moles) of SiO2 is :  0.4"}));
    active_system().SPECIES_NAME(1) = "CaO<SLAG>";
    EXPECT_EQ(value(9, 0, "CaO<SLAG>", &lines), 0.6);
    EXPECT_DOUBLE_EQ(value(10, 0, "CaO<SLAG>", &lines), 0.6 * 0.0560774);
    EXPECT_EQ(value(10, 0, "CaO<GAS>", &lines), UNDEFINED_MARK);
    EXPECT_TRUE(recorded(NO_SUCH_NAME_CODE, "CaO<GAS>"));
}

TEST_F(SingleValue, ViscosityAndConductivityOfThePhases) {
    model_state().PHASE_ECOND(2) = 4.0;
    model_state().PHASE_ECOND(3) = 9.0;  // CaSiO3 is not stable
    std::vector<std::string> lines;
    EXPECT_EQ(value(20, 0, "", &lines), 0.125);
    EXPECT_EQ(lines, (std::vector<std::string>{" The viscosity of SLAG is :  0.125"}));
    EXPECT_EQ(value(21, 0, "", &lines), 4.0);
    EXPECT_EQ(value(20, 1, "SLAG", &lines), 0.125);
    // The viscosity needs the whole name with its case; the conductivity takes an abbreviation.
    EXPECT_EQ(value(20, 1, "slag", &lines), UNDEFINED_MARK);
    EXPECT_TRUE(recorded(NO_SUCH_NAME_CODE, "slag"));
    INIT_ERROR();  // with errors in the store nothing more is done
    EXPECT_EQ(value(21, 1, "ga", &lines), 4.0);
    EXPECT_EQ(lines, (std::vector<std::string>{" The electrical conductivity of GAS is :  4.0"}));
    EXPECT_EQ(value(21, 1, "LIQ", &lines), UNDEFINED_MARK);
    EXPECT_TRUE(recorded(NO_SUCH_NAME_CODE, "LIQ"));
    EXPECT_EQ(VISCOSITY_OF_PHASE(4), UNDEFINED_MARK);
}

TEST_F(SingleValue, EnthalpyRelativeToAReferenceState) {
    // CaO refers to an equilibrium in phase 3: one reference calculation of
    // 0.6 mol CaO with phase 3 alone, then the unchanged system again.
    set_property_evaluators(stub_volumes, stub_enthalpies, amount_heat);
    system_definition().REFERENCE_CODE(1) = -3;
    calculation_conditions().SUBSTANCE_INPUT_COUNT = 2;
    std::vector<std::string> lines;
    const double h = value(1, 0, "", &lines);
    const double system = 0.6 * H_OF[0] + 0.4 * H_OF[1] + 0.5 * H_OF[2];
    EXPECT_DOUBLE_EQ(h, system - 0.6 * H_OF[0]);
    EXPECT_EQ(lines, (std::vector<std::string>{" The system enthalpy is :  -230000.0"}));
    ASSERT_EQ(fake.calls, 2);
    EXPECT_EQ(fake.normal_phases[0], (std::vector<int>{3}));
    EXPECT_EQ(fake.normal_phases[1], (std::vector<int>{1, 2, 3}));
    // The reference codes are 0 for the evaluations and the reference
    // calculation, the print level -2 while the routine runs.
    EXPECT_EQ(heat_reference_codes, (std::vector<int>{0, 0}));
    EXPECT_EQ(fake.reference_codes, (std::vector<int>{0, -3}));
    EXPECT_EQ(fake.print_levels, (std::vector<int>{-2, -2}));
    // Everything as on entry.
    EXPECT_EQ(system_definition().REFERENCE_CODE(1), -3);
    EXPECT_EQ(calculation_conditions().PRINT_LEVEL, 0);
    EXPECT_EQ(calculation_conditions().SUBSTANCE_INPUT_COUNT, 2);
    EXPECT_EQ(COMPONENT_AMOUNT(1), 0.6);
    EXPECT_EQ(COMPONENT_AMOUNT(2), 0.4);
    EXPECT_EQ(system_definition().PHASE_CLASS(1), 1);

    // A failed reference calculation: undefined, no sentence, the closing
    // calculation made and the amounts put back all the same.
    fake = FakeCalculation{};
    fake.fail_call = 1;
    EXPECT_EQ(value(1, 0, "", &lines), UNDEFINED_MARK);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(fake.calls, 2);
    EXPECT_EQ(COMPONENT_AMOUNT(3), 0.5);

    // A failed enthalpy evaluation gives the undefined value.
    fake = FakeCalculation{};
    set_property_evaluators(stub_volumes, stub_enthalpies, failing_heat);
    system_definition().REFERENCE_CODE(1) = 0;
    EXPECT_EQ(value(1, 0, "", &lines), UNDEFINED_MARK);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(fake.calls, 0);
}

TEST_F(SingleValue, GibbsEnergyRelativeToAReferenceState) {
    system_definition().REFERENCE_CODE(1) = -3;
    std::vector<std::string> lines;
    // The phase of the absolute reference code takes part, as for the enthalpy.
    EXPECT_DOUBLE_EQ(value(2, 0, "", &lines), -1.0e6 - 0.6 * G_OF[0]);
    EXPECT_EQ(lines, (std::vector<std::string>{" The Gibbs energy is :  -910000.0"}));
    ASSERT_EQ(fake.calls, 2);
    EXPECT_EQ(fake.normal_phases[0], (std::vector<int>{3}));
    EXPECT_EQ(system_definition().COMPONENT_CLASS(2), 1);

    // Named: the partial Gibbs energy, -700000 + REF_G, less G_ref / n.
    fake = FakeCalculation{};
    reference_list().REF_G(1) = 1000.0;
    EXPECT_DOUBLE_EQ(value(2, 1, "CaO", &lines), -700000.0 + 1000.0 - G_OF[0]);
    EXPECT_EQ(fake.calls, 2);
    EXPECT_EQ(lines, (std::vector<std::string>{" The partial Gibbs energy of CaO is :  -549000.0"}));
    // A component with the default reference: no calculation.
    fake = FakeCalculation{};
    EXPECT_DOUBLE_EQ(value(2, 1, "O2", &lines), -200000.0);
    EXPECT_EQ(fake.calls, 0);
    EXPECT_EQ(value(2, 1, "Fe", &lines), UNDEFINED_MARK);
    EXPECT_TRUE(recorded(NO_SUCH_NAME_CODE, "Fe"));
}

}  // namespace
