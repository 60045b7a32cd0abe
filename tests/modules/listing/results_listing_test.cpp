// The results listing of a calculation filled by hand: the whole stage-2
// listing line by line and column by column, the brief listing, the stage-1
// cases, the early end, the rule of the second unit, the gradient table,
// the stoichiometric groups, the component-table variants, the reference
// tables and the relisting command.
#include "modules/listing/results_listing.h"

#include <gtest/gtest.h>

#include "datafile/reader_tables.h"
#include "frame/options.h"
#include "interface/phase_quantities.h"
#include "modules/listing/listing_fixture.h"
#include "minimiser/stage1_driver.h"

using namespace kv;
using namespace kv::test;

namespace {

/// A value written E15.7 (13 characters of mantissa and exponent given).
std::string e15(const std::string& v) { return blanks(15 - v.size()) + v; }

/// A fraction row: total (E13.6), name (A17), then (1X,E15.7,1X) per value.
std::string fraction_row(const std::string& total, const std::string& phase, const std::vector<std::string>& v) {
    std::string s = total + " " + pad(phase, 17);
    for (const std::string& x : v) s += " " + e15(x) + " ";
    s.pop_back();  // a trailing 1X writes nothing
    return s;
}
/// A distribution row of a stage-2 listing: 14X, name A16, then (2X,E15.7) per value.
std::string distribution_row(const std::string& phase, const std::vector<std::string>& v) {
    std::string s = blanks(14) + pad(phase, 16);
    for (const std::string& x : v) s += "  " + e15(x);
    return s;
}
/// The column-head line of a stage-2 table: 33X, then (1X,A16) per name.
std::string column_head(const std::vector<std::string>& names) {
    std::string s = blanks(33);
    for (const std::string& n : names) s += " " + pad(n, 16);
    return s;
}

class ResultsListing : public ListingTest {
protected:
    std::vector<std::string> first, second;
    void print(bool second_on = false) {
        unit_capture_begin(FIRST);
        unit_capture_begin(SECOND);
        WORK_ARRAYS& w = work_arrays();
        PRNTNEW(w.WORK.data(), WORK_ARRAYS::LWORK, FIRST, SECOND, second_on ? 1 : 0);
        first = lines_of(unit_capture_end(FIRST));
        second = lines_of(unit_capture_end(SECOND));
    }
    bool has(const std::string& line) const { return std::find(first.begin(), first.end(), line) != first.end(); }
    bool has_start(const std::string& start) const {
        for (const std::string& l : first)
            if (l.rfind(start, 0) == 0) return true;
        return false;
    }
};

TEST_F(ResultsListing, TheStage2ListingLineByLine) {
    print();
    const std::vector<std::string> want = {
        "",
        "*** VUVUZODEDI - Stage 2 Results ***",
        "",
        "Temperature =  1000.0000 K",
        "",
        "Fixed pressure =  1.013250E+05 Pa,    1.000000E+00 atm",
        // Column heads of a solution and a gas phase, full names, stage 2.
        "",
        blanks(20) + "       Amount    Site fraction ",
        blanks(20) + "        mole   Partial pressure/atm",
        " " + blanks(34) + "Notional activity",
        "Phase " + pad("SLAG", 20),
        " " + pad("CaO", 20) + "  6.000000E-01  6.000000E-01",
        " " + pad("SiO2", 20) + "  4.000000E-01  4.000000E-01",
        " Phase total is" + blanks(6) + "  1.000000E+00  1.000000E+00",
        "Phase " + pad("GAS", 20),
        " " + pad("O2", 20) + "  5.000000E-01  1.000000E+00",
        " Phase total is" + blanks(6) + "  5.000000E-01  1.000000E+00",
        // A pure phase named like its species, not stable: activity exp(-0.5).
        "Stoichiometric phases",
        " " + pad("CaSiO3", 20) + blanks(14) + "  6.065307E-01",
        "",
        "Component      Ref.Phase     Chem.Pot.    Activity     Amount/mol   Mass/kg",
        pad("CaO", 15) + blanks(13) + "-0.700000E+06 0.100000E-02 0.600000E+00 0.336464E-01",
        pad("SiO2", 15) + blanks(13) + "-0.900000E+06 0.200000E-02 0.400000E+00 0.240337E-01",
        pad("O2", 15) + blanks(13) + "-0.200000E+06 0.500000E+00 0.500000E+00 0.159994E-01",
        "Total" + blanks(49) + " 0.150000E+01 0.736796E-01",
        // Element potentials solve CaO = Ca + O, SiO2 = Si + 2 O, O2 = 2 O;
        // activities exp(mu / RT): exp(-72.1630) = 4.57095e-32, ...
        "",
        "Element                      Chem.Pot.    Activity     Amount/mol   Mass/kg",
        pad("Ca", 15) + blanks(13) + "-0.600000E+06 0.457095E-31 0.600000E+00 0.240468E-01",
        pad("O", 15) + blanks(13) + "-0.100000E+06 0.597954E-05 0.240000E+01 0.383986E-01",
        pad("Si", 15) + blanks(13) + "-0.700000E+06 0.273322E-36 0.400000E+00 0.112342E-01",
        "Total" + blanks(49) + " 0.340000E+01 0.736796E-01",
        "",
        " Number of Gibbs Energy evaluations in Stage 1 =       120",
        " Number of Gibbs Energy, compnt residual calculations in Stage 2 =12,  7",
        "",
        " Estimated maximum relative error on species amounts =  1.0E-05",
        // Fraction and distribution tables of the components ...
        "",
        "              Percentage distribution of components between phases",
        column_head({"CaO", "SiO2", "O2"}),
        distribution_row("SLAG", {"0.1000000E+03", "0.1000000E+03", "0.0000000E+00"}),
        distribution_row("GAS", {"0.0000000E+00", "0.0000000E+00", "0.1000000E+03"}),
        "",
        "Amount        Phase               Mole fraction of component within phase",
        "compnt moles",
        column_head({"CaO", "SiO2", "O2"}),
        fraction_row(" 0.100000E+01", "SLAG", {"0.6000000E+00", "0.4000000E+00", "0.0000000E+00"}),
        fraction_row(" 0.500000E+00", "GAS", {"0.0000000E+00", "0.0000000E+00", "0.1000000E+01"}),
        "",
        "Mass/kg       Phase               Mass fraction of component within phase",
        column_head({"CaO", "SiO2", "O2"}),
        // 0.6 x 0.0560774 / 0.05768016 = 0.5833278
        fraction_row(" 0.576802E-01", "SLAG", {"0.5833278E+00", "0.4166722E+00", "0.0000000E+00"}),
        fraction_row(" 0.159994E-01", "GAS", {"0.0000000E+00", "0.0000000E+00", "0.1000000E+01"}),
        // ... and of the elements: O is 1.4 mol in the slag, 1.0 in the gas.
        "",
        "              Percentage distribution of elements between phases",
        column_head({"Ca", "O", "Si"}),
        distribution_row("SLAG", {"0.1000000E+03", "0.5833333E+02", "0.1000000E+03"}),
        distribution_row("GAS", {"0.0000000E+00", "0.4166667E+02", "0.0000000E+00"}),
        "",
        "Amount        Phase               Mole fraction of element within phase",
        "elemt moles",
        column_head({"Ca", "O", "Si"}),
        fraction_row(" 0.240000E+01", "SLAG", {"0.2500000E+00", "0.5833333E+00", "0.1666667E+00"}),
        fraction_row(" 0.100000E+01", "GAS", {"0.0000000E+00", "0.1000000E+01", "0.0000000E+00"}),
        "",
        "Mass/kg       Phase               Mass fraction of element within phase",
        column_head({"Ca", "O", "Si"}),
        // 24.0468 g Ca, 22.39916 g O, 11.2342 g Si in 57.68016 g.
        fraction_row(" 0.576802E-01", "SLAG", {"0.4168990E+00", "0.3883339E+00", "0.1947671E+00"}),
        fraction_row(" 0.159994E-01", "GAS", {"0.0000000E+00", "0.1000000E+01", "0.0000000E+00"}),
        "",
        "Viscosity / Pa.s  " + pad("SLAG", 20) + "  1.2500000000E-01",
        "",
        "Gibbs Energy = -1.0000000000E+06 J   System Enthalpy = -5.0000000000E+05 J",
        "",
        "System Volume =  2.5000000000E-05 m3",
    };
    EXPECT_TRUE(same_lines(first, want));
    EXPECT_TRUE(second.empty());
    // The listing changes no result.
    EXPECT_EQ(calculation_results().PRINT_STYLE, 0);
    EXPECT_EQ(calculation_results().LAST_STAGE, 2);
}

TEST_F(ResultsListing, TheBriefListing) {
    // Detail level -1, table selector 0, print level -1, stage 2.
    calculation_results().IPRINT = -1;
    calculation_conditions().PRINT_LEVEL = -1;
    active_system().PH_RESULT = 7.25;
    print();
    const std::vector<std::string> want = {
        "",
        "*** VUVUZODEDI - Stage 2 Results ***",
        "",
        "Temperature =  1000.0000 K",
        "",
        "Fixed pressure =  1.013250E+05 Pa,    1.000000E+00 atm",
        "",
        "Component      Ref.Phase     Chem.Pot.    Activity     Amount/mol   Mass/kg",
        pad("CaO", 15) + blanks(13) + "-0.700000E+06 0.100000E-02 0.600000E+00 0.336464E-01",
        pad("SiO2", 15) + blanks(13) + "-0.900000E+06 0.200000E-02 0.400000E+00 0.240337E-01",
        pad("O2", 15) + blanks(13) + "-0.200000E+06 0.500000E+00 0.500000E+00 0.159994E-01",
        "Total" + blanks(49) + " 0.150000E+01 0.736796E-01",
        "",
        "Element                      Chem.Pot.    Activity     Amount/mol   Mass/kg",
        pad("Ca", 15) + blanks(13) + "-0.600000E+06 0.457095E-31 0.600000E+00 0.240468E-01",
        pad("O", 15) + blanks(13) + "-0.100000E+06 0.597954E-05 0.240000E+01 0.383986E-01",
        pad("Si", 15) + blanks(13) + "-0.700000E+06 0.273322E-36 0.400000E+00 0.112342E-01",
        "Total" + blanks(49) + " 0.340000E+01 0.736796E-01",
        "  ",
        "pH =    7.2500",
        "",
        "Gibbs Energy = -1.0000000000E+06 J   System Enthalpy = -5.0000000000E+05 J",
        "",
        "System Volume =  2.5000000000E-05 m3",
    };
    EXPECT_TRUE(same_lines(first, want));
}

TEST_F(ResultsListing, StageOneHeadersByStageModeAndMethod) {
    CALCULATION_RESULTS& r = calculation_results();
    r.LAST_STAGE = 1;
    struct Case {
        int mode, detail;
        bool is_new, minus;
        const char* header;  // "" none
    };
    const Case cases[] = {
        {0, 0, true, false, ""},  // mode 0 hides the header below detail level 1
        {3, 0, true, false, ""},
        {3, 1, true, false, "*** VUVUZODEDI - Stage 1* Results ***"},
        {1, 0, true, false, "*** VUVUZODEDI - Stage 1* Results ***"},
        {1, 0, false, false, "*** VUVUZODEDI - Stage 1 Results ***"},
        {1, -1, true, true, "*** VUVUZODEDI - Stage 1* minus Results ***"},
        {5, 0, true, false, ""},  // "Stage 1 plus" mode: only from detail level 1
        {5, 1, true, false, "*** VUVUZODEDI - Stage 1* Results ***"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode * 10 + k.detail);
        stage1_data().ISTAGE = k.mode;
        r.IPRINT = k.detail;
        option_switches().STAGE_1_NEW = to_logical(k.is_new);
        option_switches().STAGE_1_MINUS = to_logical(k.minus);
        print();
        ASSERT_GE(first.size(), 2u);
        if (*k.header == '\0')
            EXPECT_EQ(first[1], "Temperature =  1000.0000 K");
        else
            EXPECT_EQ(first[1], k.header);
    }
    // Stage 2 in the "Stage 1 plus" mode.
    r.LAST_STAGE = 2;
    r.IPRINT = 0;
    stage1_data().ISTAGE = 5;
    option_switches().STAGE_1_NEW = option_switches().STAGE_1_MINUS = KV_FALSE;
    print();
    EXPECT_EQ(first[1], "*** VUVUZODEDI - Stage 1 plus Results ***");
}

TEST_F(ResultsListing, StageOneRowsTotalsAndNotionalActivities) {
    // Stage 1, a solution phase not present: its rows carry names only and
    // the notional activity follows; Errabs 1e-6 makes 5e-9 mol a zero.
    CALCULATION_RESULTS& r = calculation_results();
    ACTIVE_SYSTEM& a = active_system();
    r.LAST_STAGE = 1;
    r.ERRABS = 1.0e-6;
    r.ERRREL = UNDEFINED_MARK;
    a.SPECIES_AMOUNT(2) = 5.0e-9;
    a.PHASE_PRESENT(2) = 0;  // the gas
    a.SPECIES_DRIVING_VALUE(3) = 2.0;
    print();
    const std::vector<std::string> head = {
        "",
        blanks(20) + "       Amount         Mole fraction ",
        blanks(20) + "        mole        Partial pressure/atm",
        " " + blanks(39) + "Notional activity",
        "Phase " + pad("SLAG", 20),
        " " + pad("CaO", 20) + "      6.00000E-01      0.6000000",
        " " + pad("SiO2", 20) + "      0.00000E+00      0.0000000",
        " Phase total is" + blanks(11) + " 6.00000E-01      0.6000000",
        "Phase " + pad("GAS", 20),
        " " + pad("O2", 20),
        // A gas of one species: the notional activity is its activity exp(-2).
        " Notional activity" + blanks(22) + "  1.353353E-01",
        "Stoichiometric phases",
        " " + pad("CaSiO3", 20) + blanks(19) + "  6.065307E-01",
    };
    auto at = std::find(first.begin(), first.end(), head[1]);
    ASSERT_NE(at, first.end());
    EXPECT_TRUE(same_lines(std::vector<std::string>(at - 1, std::min(first.end(), at - 1 + head.size())), head));
    // The stage-1 error estimate with Errrel undefined; its blank closing record on the first unit only.
    EXPECT_TRUE(has("Estimate of Stage 1* calculational inaccuracy in species mole amount ni"));
    EXPECT_TRUE(has(" (ignoring inaccuracies in data) = Errabs + Errrel * ni where"));
    EXPECT_TRUE(has(" Errabs =  1.0E-06"));
    EXPECT_TRUE(has(" Errrel = undefined"));
    // Stage-1 fractions in F10.7, percentages in F10.5.
    EXPECT_TRUE(has(" 0.600000E+00 " + pad("SLAG", 17) + "  1.0000000" + blanks(5) + "  0.0000000" + blanks(5) +
                    "  0.0000000"));
    EXPECT_TRUE(has_start(blanks(14) + pad("SLAG", 16) + " 100.00000" + blanks(6) + "   0.00000"));
}

TEST_F(ResultsListing, ShortNamesAndNoNames) {
    CALCULATION_RESULTS& r = calculation_results();
    system_definition().SPECIES_LAYOUT_CODE = 1;
    r.SPECIES_SHORT_NAME(1) = "CaO_short";
    print();
    EXPECT_TRUE(has(blanks(10) + "                Amount     Site fraction "));
    EXPECT_TRUE(has(blanks(10) + "                 mole    Partial pressure/atm"));
    EXPECT_TRUE(has(" " + blanks(39) + "Notional activity"));
    EXPECT_TRUE(has(" " + pad("CaO_short", 10) + blanks(10) + "  6.000000E-01  6.000000E-01"));
    EXPECT_TRUE(has(" Phase total is" + blanks(6) + "  1.000000E+00  1.000000E+00"));
    // With short names the pure phase is compared with its species' short name.
    EXPECT_TRUE(has("Stoichiometric phases"));

    system_definition().SPECIES_LAYOUT_CODE = 7;
    print();
    EXPECT_TRUE(has("                Amount     Site fraction "));
    EXPECT_TRUE(has(" " + blanks(24) + "Notional activity"));
    EXPECT_TRUE(has(" " + blanks(10) + "  6.000000E-01  6.000000E-01"));
    EXPECT_TRUE(has(" Phase sum   1.000000E+00  1.000000E+00"));
}

TEST_F(ResultsListing, StoichiometricPhasesShareOneGroupLine) {
    // Three pure phases named like their species, then a solution, then one more.
    ACTIVE_SYSTEM& a = active_system();
    CALCULATION_RESULTS& r = calculation_results();
    const char* names[5] = {"A", "B", "C", "LIQ", "D"};
    a.NUMBER_OF_PHASES = a.NUMBER_OF_SPECIES = 5;
    for (int p = 1; p <= 5; ++p) {
        a.PHASE_NAME(p) = names[p - 1];
        a.SPECIES_NAME(p) = names[p - 1];
        a.PHASE_SPECIES_COUNT(p) = 1;
        a.PHASE_MODEL_NUMBER(p) = p == 4 ? 4 : 1;
        a.PHASE_TYPE_CODE(p) = p == 4 ? 5 : 1;
        a.PHASE_PRESENT(p) = 1;
        r.PHASE_SHOWN(p) = 1;
        for (int k = 1; k <= 3; ++k) r.SPECIES_LIST_FLAG(p, k) = 1;
    }
    print();
    const std::vector<std::string> want = {"Stoichiometric phases",
                                           " " + pad("A", 20) + "  6.000000E-01  1.000000E+00",
                                           " " + pad("B", 20) + "  4.000000E-01  1.000000E+00",
                                           " " + pad("C", 20) + "  5.000000E-01  1.000000E+00",
                                           "Phase " + pad("LIQ", 20),
                                           " " + pad("LIQ", 20) + "  0.000000E+00  0.000000E+00",
                                           " Phase total is" + blanks(6) + "  0.000000E+00",
                                           "Stoichiometric phases",
                                           " " + pad("D", 20) + "  0.000000E+00  1.000000E+00"};
    auto at = std::find(first.begin(), first.end(), want[0]);
    ASSERT_NE(at, first.end());
    EXPECT_TRUE(same_lines(std::vector<std::string>(at, std::min(first.end(), at + want.size())), want));
}

TEST_F(ResultsListing, ComponentRowsLabelsUndefinedValuesAndMissingMasses) {
    CALCULATION_RESULTS& r = calculation_results();
    ACTIVE_SYSTEM& a = active_system();
    SYSTEM_DEFINITION& sd = system_definition();
    sd.PHASE_NAME(2) = "GAS_PHASE_LONG_NAME";
    // CaO: an equilibrium reference; SiO2: an equilibrium in phase 2; O2: a
    // reference phase without a reference species, and no molar mass.
    a.COMPONENT_REFERENCE_PHASE(1) = -1000;
    r.RECORDED_REFERENCE(1) = -1000;
    a.COMPONENT_REFERENCE_PHASE(2) = -2;
    r.RECORDED_REFERENCE(2) = -2;
    a.COMPONENT_REFERENCE_PHASE(3) = 2;
    r.RECORDED_REFERENCE(3) = 2;
    a.REFERENCE_PARTIAL_GIBBS(2) = UNDEFINED_MARK;
    a.COMPONENT_ACTIVITY(2) = UNDEFINED_MARK;
    a.COMPONENT_MOLAR_MASS(3) = -1.0;
    r.ACTIVE_SWITCH(2) = 0;  // no row, but counted in the total
    print();
    EXPECT_TRUE(has(pad("CaO", 15) + pad("Equilib", 13) + "-0.700000E+06 0.100000E-02 0.600000E+00 0.336464E-01"));
    EXPECT_FALSE(has_start("SiO2 "));
    EXPECT_TRUE(has(pad("O2", 15) + blanks(13) + "-0.200000E+06 0.500000E+00 0.500000E+00   ******    "));
    EXPECT_TRUE(has("Total" + blanks(49) + " 0.150000E+01   ******    "));
    // No element table: a component without row, mass or potential.
    EXPECT_FALSE(has_start("Element "));

    r.ACTIVE_SWITCH(2) = 1;
    print();
    EXPECT_TRUE(has(pad("SiO2", 15) + "Eq_GAS_PHASE_" + "undef        undef         0.400000E+00 0.240337E-01"));
}

TEST_F(ResultsListing, ReferenceTables) {
    SYSTEM_DEFINITION& sd = system_definition();
    ACTIVE_SYSTEM& a = active_system();
    CALCULATION_RESULTS& r = calculation_results();
    REFERENCE_LIST& refs = reference_list();
    reference_list().NREF = 3;
    // CaO referred to the second species of phase 1 (multiplier 1 / 0.5);
    // SiO2 retrieved at a given pressure; O2 the default.
    sd.REFERENCE_CODE(1) = a.COMPONENT_REFERENCE_PHASE(1) = 1;
    r.RECORDED_REFERENCE(1) = 1;
    refs.REF_SPECIES(1) = 2;
    refs.REF_NU(1) = 0.5;
    refs.REF_G(1) = -650000.0;
    unary_register().UNARY_ENTRY_NAME(2) = "SIO2<SLAG>";
    sd.REFERENCE_CODE(2) = a.COMPONENT_REFERENCE_PHASE(2) = -1500;
    r.RECORDED_REFERENCE(2) = -1500;
    r.RETRIEVED_G(2) = -910000.0;
    r.RETRIEVED_P(2) = 101325.0;
    r.RETRIEVED_T(2) = 1000.0;
    r.RETRIEVED_PHASE(2, 1) = 1;
    r.RETRIEVED_PHASE(2, 2) = 3;
    print();
    const std::vector<std::string> want = {
        "  ",
        "Component       Multiplier  Ref.Unary",
        pad("CaO", 15) + "      2.000" + "  " + pad("SIO2<SLAG>", 40),
        "  ",
        "Component  Ref.Phase         G0ref              Ref.PorV  Ref.P/V Ref.T  ",
        pad("CaO", 12) + pad("Un_SLAG", 15) + "-0.65000000000E+06",
        pad("SiO2", 12) + pad("Retrieved", 15) + "-0.91000000000E+06P     0.101325E+06   0.100000E+04",
        "  ",
        "Component  Ref.Phase  ref_init_ph_1 ref_init_ph_2 ref_init_ph_3    ",
        pad("SiO2", 12) + pad("Retrieved", 15) + pad("SLAG", 15) + pad("CaSiO3", 15) + blanks(15),
    };
    auto at = std::find(first.begin(), first.end(), want[1]);
    ASSERT_NE(at, first.end());
    EXPECT_TRUE(same_lines(std::vector<std::string>(at - 1, std::min(first.end(), at - 1 + want.size())), want));
    // The label column of the component table: a positive code with a reference species.
    EXPECT_TRUE(has_start(pad("CaO", 15) + pad("Un_SLAG", 13) + "-0.700000E+06"));
}

TEST_F(ResultsListing, GradientTableAndEnergyContributionsAtDetailLevelOne) {
    calculation_results().IPRINT = 1;
    calculation_results().NEVAL_S2 = 100;  // too wide for I2
    STAGE1_DATA& d = stage1_data();
    for (int i = 1; i <= 4; ++i) d.GRADIENT(i) = 0.5;
    d.XLAGR(4 + 1) = -84.0;  // row of CaO; the other rows have no multiplier
    d.XLAGR(4 + 2) = d.XLAGR(4 + 3) = 999.0;
    print();
    // RT = 8314.51: a gradient of 0.5 is 4157.255 J/mol, a multiplier of -84 is -698418.84 J/mol.
    const std::vector<std::string> want = {
        "",
        "        Amount        Gradient   Lagrange multipliers Compt Amount set   Compnt Amount recalc      Compnt "
        "Mass recalc",
        "   1  6.000000E-01  4.157255E+03",
        "   2  4.000000E-01  4.157255E+03",
        "   3  5.000000E-01  4.157255E+03",
        "   4  0.000000E+00  4.157255E+03  4.157255E+03",
        "   5" + blanks(28) + " -6.984188E+05  5.9999999999999998E-01  5.9999999999999998E-01  3.3646440000000000E-02",
        "   6" + blanks(42) + "  4.0000000000000002E-01  4.0000000000000002E-01  2.4033720000000001E-02",
        "   7" + blanks(42) + "  5.0000000000000000E-01  5.0000000000000000E-01  1.5999400000000000E-02",
        "",
        "Gibbs/Helmholtz Energy contributions per phase",
        pad("SLAG", 20) + " -1.00000000000000E+05",
        pad("GAS", 20) + " -2.00000000000000E+05",
        pad("CaSiO3", 20) + " -3.00000000000000E+05",
    };
    auto at = std::find(first.begin(), first.end(), want[1]);
    ASSERT_NE(at, first.end());
    EXPECT_TRUE(same_lines(std::vector<std::string>(at - 1, std::min(first.end(), at - 1 + want.size())), want));
    EXPECT_TRUE(has(" Number of Gibbs Energy, compnt residual calculations in Stage 2 =**,  7"));
    // The property-of-phases tables of the present phases, first unit only.
    EXPECT_TRUE(has(" Enthalpy of phases"));
    EXPECT_TRUE(has(" " + pad("SLAG", 80) + " -300000.0"));
    EXPECT_TRUE(has(" Volume of phases"));
    EXPECT_TRUE(has(" " + pad("GAS", 80) + " 5.0E-06"));
    EXPECT_FALSE(has_start(" " + pad("CaSiO3", 80)));
}

TEST_F(ResultsListing, TheSecondUnitGetsEveryLineButTheFirstUnitOnes) {
    command_state().MODULE_NUMBER = 4;
    calculation_results().IPRINT = 1;
    print(true);
    // Module 4 keeps the temperature line off the second unit; the property
    // tables are written to the first unit only.
    EXPECT_TRUE(has("Temperature =  1000.0000 K"));
    EXPECT_EQ(std::count(second.begin(), second.end(), "Temperature =  1000.0000 K"), 0);
    EXPECT_EQ(std::count(second.begin(), second.end(), " Enthalpy of phases"), 0);
    EXPECT_EQ(std::count(second.begin(), second.end(), "Phase " + pad("SLAG", 20)), 1);
    EXPECT_EQ(std::count(second.begin(), second.end(), " Number of Gibbs Energy evaluations in Stage 1 =       120"),
              1);

    // Detail level -1 at stage 1: the evaluation count goes to the first unit only.
    calculation_results().LAST_STAGE = 1;
    calculation_results().IPRINT = -1;
    calculation_results().PRINT_STYLE = 4;
    print(true);
    EXPECT_TRUE(has(" Number of Gibbs Energy evaluations in Stage 1 =       120"));
    EXPECT_EQ(std::count(second.begin(), second.end(), " Number of Gibbs Energy evaluations in Stage 1 =       120"),
              0);
}

TEST_F(ResultsListing, FailureCodeFourEndsTheListingAfterTheStageMessages) {
    calculation_results().IPRINT = 1;
    calculation_conditions().IERR = 4;
    calculation_conditions().S1STATUS = 6;
    stage1_data().ISTAGE = 8;
    print();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back(), " ***FAILURE TO CONVERGE IN STAGE 3, INFORM =  4");
}

TEST_F(ResultsListing, TheRelistingCommand) {
    command_state().SCREEN_UNIT = FIRST;
    int a = 0, b = 0;
    unit_capture_begin(FIRST);
    calculation_results().IPRINT = 2;
    LIST_LAST_RESULTS(a, KV_FALSE, b);
    std::vector<std::string> lines = lines_of(unit_capture_end(FIRST));
    EXPECT_EQ(lines[1], "*** VUVUZODEDI - Stage 2 Results ***");
    // Detail level 0 for the listing, put back after it.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Gibbs/Helmholtz Energy contributions per phase"), 0);
    EXPECT_EQ(calculation_results().IPRINT, 2);

    struct Case {
        int stage, status;
        LOGICAL screen;
    };
    for (const Case k : {Case{1, 2, KV_TRUE}, Case{0, 0, KV_TRUE}, Case{2, 0, KV_FALSE}}) {
        calculation_results().LAST_STAGE = k.stage;
        calculation_conditions().S1STATUS = k.status;
        command_state().SCREEN_OUTPUT_ON = k.screen;
        unit_capture_begin(FIRST);
        LIST_LAST_RESULTS(a, KV_FALSE, b);
        EXPECT_TRUE(unit_capture_end(FIRST).empty());
    }
}

}  // namespace
