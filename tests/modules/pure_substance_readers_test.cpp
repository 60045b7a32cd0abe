// The readers of the pure-substance data set: the module's own data file
// (UNINP) and a system data file of one component (MPUINP).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/folder_test_support.h"
#include "frame/run_log.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "modules/pure_substance/data_file_reader.h"
#include "modules/pure_substance/property_evaluators.h"
#include "modules/pure_substance/pure_substance_data.h"
#include "modules/pure_substance_test_support.h"

using namespace kv;

namespace {

const std::string DATA = std::string(KV_TEST_DATA) + "/";
using kvtest::TEST_LOG_UNIT;

class Readers : public kvtest::PureSubstanceFolder {
protected:
    Readers() : PureSubstanceFolder("kvuna") {}
    /// Reads PATH with READER; the screen text.
    std::string read_with(void (*reader)(int), const std::string& path) {
        int unit = 0;
        FILE_OPEN(unit, path, "SOR");
        EXPECT_EQ(command_state().ERROR_CODE, 0) << path;
        reader(unit);
        code = command_state().ERROR_CODE;
        FILE_CLOSE(unit);
        const std::string screen = unit_capture_end(SCREEN);
        unit_capture_begin(SCREEN);
        return screen;
    }
    std::string read_text(void (*reader)(int), const std::string& text) {
        test::write_file(dir / "input.txt", text);
        return read_with(reader, (dir / "input.txt").string());
    }
    const PURE_SUBSTANCE_DATA& d = pure_substance_data();
    int code = -1;
};

/// A system data file of one component X: the head with the species
/// coefficients X, then the phase blocks.
std::string mpi_file(const std::vector<double>& x, int phases, const std::string& blocks, int components = 1) {
    std::string s = " 1\n SYSTEM = X,\n 0000\n 0\n 1.0E-6\n 3\n " + std::to_string(phases) + " PHASES\n " +
                    std::to_string(x.size()) + " SPECIES\n 1\n " + std::to_string(components) +
                    " COMPONENTS\n 0\nX                                           1.0E-002\n  0 IS THE FORMAT\n";
    for (double v : x) s += "  'X' " + std::to_string(v) + "\n";
    return s + blocks;
}

/// A model-1 phase block in G form: NAME, format code F, then the lines given.
std::string g_phase(const std::string& name, int species, int model, int format, const std::string& rest) {
    return name + "\n " + std::to_string(species) + " " + std::to_string(model) + " 1\n 1\n 1\n " +
           std::to_string(format) + "\n" + rest;
}

}  // namespace

TEST_F(Readers, PureSubstanceFileOfOneEntry) {
    const std::string screen = read_with(UNINP, DATA + "solid.una");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(screen, " X         \n");
    ASSERT_EQ(d.UNA_COUNT, 1);
    EXPECT_EQ(d.UNA_NAME(1).view(), "SOLID" + std::string(35, ' '));
    EXPECT_EQ(d.UNA_NRANGE(1), 1);
    EXPECT_EQ(d.UNA_NTERM(1, 1), 3);
    EXPECT_EQ(d.UNA_COEF(1, 3, 1), -25.0);
    EXPECT_EQ(d.UNA_POWER(1, 3, 1), 100.0f);
    EXPECT_EQ(d.UNA_TLOW(1, 1), 298.15);
    EXPECT_EQ(d.UNA_THIGH(1, 1), 1000.0);
}

TEST_F(Readers, PureSubstanceFileExtraCodes) {
    read_text(UNINP,
              "FE\nFE\n3\n"
              "BCC_A2_LONGER_THAN_TWENTY\n1\n1043.0\n2.22\n0.4   = a comment after the values\n1\n0\n298.15 6000.0\n"
              "GAS\n2\n1.0E-5 3.0E-5 1.0E-9 2.0E-13 0.5\n1.0E-11 2.0E-15 3.0E-19 4.0\n2\n"
              "2\n-100.0 0\n-5.0 1\n298.15 1000.0\n1\n7.0 0.5\n1000.0 3000.0\n"
              "ODD\n7\n0\n");
    EXPECT_EQ(code, 0);
    ASSERT_EQ(d.UNA_COUNT, 3);
    EXPECT_EQ(d.UNA_NAME(1).view(), "BCC_A2_LONGER_THAN_T" + std::string(20, ' '));
    EXPECT_EQ(d.UNA_EXTRA_CODE(1), 1);
    EXPECT_EQ(d.UNA_TC(1), 1043.0);
    EXPECT_EQ(d.UNA_BETA(1), 2.22);
    EXPECT_EQ(d.UNA_PMAG(1), 0.4);
    EXPECT_EQ(d.UNA_NTERM(1, 1), 0);  // a range without terms: its temperatures follow at once
    EXPECT_EQ(d.UNA_THIGH(1, 1), 6000.0);
    // The nine pressure terms in slot order, nM last.
    const double slots[9] = {1.0E-5, 3.0E-5, 1.0E-9, 2.0E-13, 0.5, 1.0E-11, 2.0E-15, 3.0E-19, 4.0};
    for (std::size_t k = 1; k <= 9; ++k) EXPECT_EQ(d.UNA_PTERM(k, 2), slots[k - 1]) << k;
    EXPECT_EQ(d.UNA_NRANGE(2), 2);
    EXPECT_EQ(d.UNA_POWER(2, 1, 2), 0.5f);
    EXPECT_EQ(d.UNA_TLOW(2, 2), 1000.0);
    EXPECT_EQ(d.UNA_EXTRA_CODE(3), 7);  // stored as it stands, nothing more read for it
    EXPECT_EQ(d.UNA_NRANGE(3), 0);
}

TEST_F(Readers, PureSubstanceFileRefusals) {
    struct Case {
        const char* what;
        std::string text;
        int count;  // UNA_COUNT after the failure
    };
    std::string thirteen = "X\nX\n13\n";
    for (int n = 1; n <= 13; ++n) thirteen += "E\n0\n0\n";
    const Case cases[] = {
        {"ends inside an entry", "X\nX\n2\nA\n0\n1\n1\n1.0 0\n300 400\nB\n0\n1\n", 2},
        {"a text for the extra code", "X\nX\n1\nA\nnone\n", 1},
        {"13 entries", thirteen, 0},
        {"11 ranges", "X\nX\n1\nA\n0\n11\n", 1},
        {"9 terms", "X\nX\n1\nA\n0\n1\n9\n", 1},
        {"no entry count", "X\nX\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pure_substance_data() = PURE_SUBSTANCE_DATA{};
        read_text(UNINP, c.text);
        EXPECT_EQ(code, UNARY_FILE_UNREADABLE);
        EXPECT_EQ(d.UNA_COUNT, c.count);
    }
    EXPECT_EQ(d.UNA_NRANGE(1), 0);  // the refused counts are not stored
    pure_substance_data() = PURE_SUBSTANCE_DATA{};
    const std::string screen = read_text(UNINP, "NOTHING\nX\n0\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(d.UNA_COUNT, 0);
    EXPECT_EQ(screen, " NOTHING   \n");
}

// SOLID: H298 0, S298 30, Cp 25 up to 1000 K, a transition of 5000 J there,
// Cp 30 up to 2000 K. Range 1 is G = A + B T + C T ln T with C = -25,
// A = H298 + C T0 = -7453.75, B = -S298 - C (1 + ln T0) = 137.4399179, so
// H(T) = A - C T is 0 at 298.15 and 17546.25 at 1000 K; range 2 starts
// from H + 5000 and S + 5000/1000.
TEST_F(Readers, SystemDataFileOfOneComponent) {
    const std::string screen = read_with(MPUINP, DATA + "one_component.mpi");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(screen, "  Hand-written system data file of one component X\n  SYSTEM = X,\n  \n");
    const std::string log = unit_capture_end(TEST_LOG_UNIT);
    // The run log names the file in its first 80 characters (a checkout at
    // a long path makes the name longer).
    const std::string event = "Module 15 reads MPI file: " + (DATA + "one_component.mpi").substr(0, 80);
    EXPECT_NE(log.find(event), std::string::npos) << log;
    ASSERT_EQ(d.UNA_COUNT, 3);
    EXPECT_EQ(d.UNA_COMPONENT, "X");

    // SOLID, from heat-capacity data.
    EXPECT_EQ(d.UNA_NAME(1), "SOLID");
    EXPECT_EQ(d.UNA_EXTRA_CODE(1), 0);
    ASSERT_EQ(d.UNA_NRANGE(1), 2);
    EXPECT_EQ(d.UNA_NTERM(1, 1), 3);  // A, B and the T ln T term
    EXPECT_EQ(d.UNA_TLOW(1, 1), 298.15);
    EXPECT_EQ(d.UNA_THIGH(1, 1), 1000.0);
    EXPECT_EQ(d.UNA_TLOW(2, 1), 1000.0);
    EXPECT_NEAR(d.UNA_COEF(1, 1, 1), -7453.75, 1e-9);
    EXPECT_NEAR(d.UNA_COEF(1, 2, 1), 137.4399178892, 1e-9);
    EXPECT_NEAR(ENTH(d, 1, 1, 298.15, 0.0), 0.0, 1e-9);
    EXPECT_NEAR(ENTRO(d, 1, 1, 298.15, 0.0), 30.0, 1e-12);
    EXPECT_NEAR(ENTH(d, 1, 1, 1000.0, 0.0), 17546.25, 1e-9);
    EXPECT_NEAR(ENTH(d, 2, 1, 1000.0, 0.0) - ENTH(d, 1, 1, 1000.0, 0.0), 5000.0, 1e-9);
    EXPECT_NEAR(ENTRO(d, 2, 1, 1000.0, 0.0) - ENTRO(d, 1, 1, 1000.0, 0.0), 5.0, 1e-11);
    EXPECT_NEAR(CP(d, 2, 1, 1500.0, 0.0), 30.0, 1e-12);

    // GAS X2, a G function per mole of atoms: the file's coefficients halved.
    EXPECT_EQ(d.UNA_NAME(2), "GAS");
    ASSERT_EQ(d.UNA_NTERM(1, 2), 3);
    EXPECT_EQ(d.UNA_COEF(1, 1, 2), -10000.0);
    EXPECT_EQ(d.UNA_COEF(1, 2, 2), 5.0);
    EXPECT_EQ(d.UNA_COEF(1, 3, 2), -20.0);
    EXPECT_EQ(d.UNA_POWER(1, 3, 2), 100.0f);
    EXPECT_EQ(d.UNA_THIGH(1, 2), 3000.0);

    // BCC (X)1(VA)3: divisor 1 x 1 + 3 x 0 = 1; six pressure values fill slots 1-5 and nM.
    EXPECT_EQ(d.UNA_NAME(3), "BCC");
    EXPECT_EQ(d.UNA_COEF(1, 1, 3), -5000.0);
    EXPECT_EQ(d.UNA_EXTRA_CODE(3), UNARY_EXTRA_PRESSURE);
    const double slots[9] = {7e-6, 2e-5, 1e-9, 0.0, 0.0, 0.0, 0.0, 0.0, 4.0};
    for (std::size_t k = 1; k <= 9; ++k) EXPECT_EQ(d.UNA_PTERM(k, 3), slots[k - 1]) << k;
}

TEST_F(Readers, SystemDataFileUnaryForms) {
    // Eight terms take ten values: six coefficients, then (power, coefficient) pairs.
    read_text(MPUINP, mpi_file({2.0}, 1,
                               g_phase("EIGHT", 1, 1, 18,
                                       " 1 = MAGNETIC TERMS\n 0\n 0.28\n 'S'\n 1\n 300\n 8\n"
                                       " 2 4 6 8 10 12\n 0.5 14 7 16\n 3000\n 1 0\n 1043.0\n")));
    EXPECT_EQ(code, 0);
    ASSERT_EQ(d.UNA_NTERM(1, 1), 8);
    const float powers[8] = {0, 1, 100, 2, 3, -1, 0.5f, 7};
    for (std::size_t t = 1; t <= 8; ++t) {
        EXPECT_EQ(d.UNA_POWER(1, t, 1), powers[t - 1]) << t;
        EXPECT_EQ(d.UNA_COEF(1, t, 1), static_cast<double>(t)) << t;  // divided by 2 atoms
    }
    EXPECT_EQ(d.UNA_EXTRA_CODE(1), UNARY_EXTRA_MAGNETIC);
    EXPECT_EQ(d.UNA_PMAG(1), 0.28);
    EXPECT_EQ(d.UNA_TC(1), 1043.0);
    EXPECT_EQ(d.UNA_BETA(1), 0.0);

    // Heat-capacity data with magnetic terms carry no structure factor: 0, so no magnetic term.
    pure_substance_data() = PURE_SUBSTANCE_DATA{};
    pure_substance_data().UNA_PMAG(1) = 0.4;
    read_text(MPUINP, mpi_file({1.0}, 1,
                               g_phase("CPMAG", 1, 1, 14,
                                       " 'S'\n 0 30\n 1\n 298.15\n 4\n 25 0 0 0\n 2000 0\n 1\n 1 1\n 1000\n 2\n")));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(d.UNA_EXTRA_CODE(1), UNARY_EXTRA_MAGNETIC);
    EXPECT_EQ(d.UNA_TC(1), 1000.0);
    EXPECT_EQ(d.UNA_PMAG(1), 0.0);
    EXPECT_NEAR(ENTRO(d, 1, 1, 298.15, 0.0), 30.0, 1e-12);

    // A format code neither 14 nor 18: no ranges.
    pure_substance_data() = PURE_SUBSTANCE_DATA{};
    pure_substance_data().UNA_NRANGE(1) = 5;
    read_text(MPUINP, mpi_file({1.0}, 1, g_phase("ODD", 1, 1, 13, " 0\n 0\n 'S'\n")));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(d.UNA_NRANGE(1), 0);

    // Three sublattices of sites 2, 1, 1 holding X, X, VA: divisor 2 + 1 + 0 = 3.
    pure_substance_data() = PURE_SUBSTANCE_DATA{};
    read_text(MPUINP, mpi_file({1.0, 1.0, 0.0}, 1,
                               "SIGMA\n 3 5 1\n 5\n 11\n 3\n 1\n 2.0\n 1\n 1.0\n 1\n 1.0\n 0\n 0\n 0\n 'S'\n"
                               " 1\n 298.15\n 1\n -9000\n 3000\n 0\n"));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(d.UNA_COEF(1, 1, 1), -3000.0);
}

TEST_F(Readers, SystemDataFileRefusals) {
    const std::string one_range = " 'S'\n 1\n 298.15\n 1\n -9000\n 3000\n";
    struct Case {
        const char* what;
        std::string text;
        int code;
        int count;
    };
    const Case cases[] = {
        {"two components", mpi_file({1.0}, 1, g_phase("A", 1, 1, 18, " 0\n 0\n" + one_range), 2),
         UNARY_NOT_ONE_COMPONENT, 0},
        {"two species in model 1", mpi_file({1.0, 1.0}, 1, g_phase("A", 2, 1, 18, "")), UNARY_SPECIES_MODEL, 0},
        {"model 3", mpi_file({1.0}, 1, g_phase("A", 1, 3, 12, "")), UNARY_MODEL_REFUSED, 0},
        {"model 5 of two sublattices and two constituents in the first",
         mpi_file({1.0, 0.0}, 1, "S\n 2 5 1\n 5\n 11\n 2\n 2\n 1.0\n 0\n 3.0\n"), UNARY_MODEL_REFUSED, 0},
        {"no atoms of the component", mpi_file({1.0, 0.0}, 2,
                                               g_phase("A", 1, 1, 18, " 0\n 0\n" + one_range) +
                                                   g_phase("VA", 1, 1, 18, " 0\n 0\n" + one_range)),
         UNARY_FILE_UNREADABLE, 2},
        {"ends in a range", mpi_file({1.0}, 1, g_phase("A", 1, 1, 18, " 0\n 0\n 'S'\n 1\n 298.15\n 3\n 1 2\n")),
         UNARY_FILE_UNREADABLE, 1},
        {"a phase beyond the species", mpi_file({1.0}, 2, g_phase("A", 1, 1, 18, " 0\n 0\n" + one_range) +
                                                              g_phase("B", 1, 1, 18, "")),
         UNARY_FILE_UNREADABLE, 1},
        {"25 phases", mpi_file({1.0}, 25, ""), UNARY_FILE_UNREADABLE, 0},
        {"9 terms", mpi_file({1.0}, 1, g_phase("A", 1, 1, 18, " 0\n 0\n 'S'\n 1\n 298.15\n 9\n")),
         UNARY_FILE_UNREADABLE, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        read_text(MPUINP, c.text);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(d.UNA_COUNT, c.count);
    }
    // A file without phases is an empty data set.
    read_text(MPUINP, mpi_file({}, 0, ""));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(d.UNA_COUNT, 0);
}

TEST_F(Readers, ThirteenPhasesOverflowTheEntries) {
    std::string blocks;
    std::vector<double> x;
    for (int i = 1; i <= 13; ++i) {
        blocks += g_phase("P" + std::to_string(i), 1, 1, 18, " 0\n 0\n 'S'\n 1\n 298.15\n 1\n -9000\n 3000\n");
        x.push_back(1.0);
    }
    read_text(MPUINP, mpi_file(x, 13, blocks));
    EXPECT_EQ(code, UNARY_FILE_UNREADABLE);
    EXPECT_EQ(d.UNA_COUNT, MAX_UNARY_ENTRIES);
    EXPECT_EQ(d.UNA_NAME(12), "P12");
}
