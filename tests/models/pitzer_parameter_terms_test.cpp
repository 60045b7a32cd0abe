// The Pitzer parameter evaluators on records filled by hand in the readers'
// layout, against hand values of the temperature functions.
#include "models/pitzer_parameter_terms.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model_test_support.h"

namespace kv::test {
namespace {

using PitzerParameterTerms = ModelTest;

TEST_F(PitzerParameterTerms, UnaryRecordsWithoutWarnings) {
    set_conditions(500.0, 101325.0);
    // Three species, one range each: the second covers 273.15..495 K (5 K
    // short), the third has a ln T pair (9999) and a T^0.5 pair.
    Ints counts = {1, 2, 1, 1, 1, 8};
    Reals coefs = {273.15, -1000.0, 2.0, 600.0, 273.15, 10.0, 495.0, 273.15, 1.0,  0.0,
                   0.0,    0.0,     0.0, 0.0,   9999.0, 3.0,  0.5,   4.0,    600.0};
    Reals values(3, 0.0);
    int pc = 1, pk = 1, po = 1, status = -1;
    GUN4(1, 0, LISTING, 3, 0, 0, 3, 500.0, pc, pk, po, ints(counts), reals(coefs), out(values), status);
    EXPECT_EQ(status, 102);
    EXPECT_DOUBLE_EQ(values[0], 0.0);
    EXPECT_DOUBLE_EQ(values[1], 10.0);
    EXPECT_NEAR(values[2], 1.0 + 3.0 * std::log(500.0) + 4.0 * std::sqrt(500.0), 1e-12);
    EXPECT_EQ(pc, 7);
    EXPECT_EQ(pk, 20);
    EXPECT_EQ(po, 4);
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
    // The value array full: nothing stored past the capacity.
    pc = pk = po = 1;
    Reals two(2, 0.0);
    GUN4(1, 0, LISTING, 3, 0, 0, 2, 500.0, pc, pk, po, ints(counts), reals(coefs), out(two), status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(po, 3);
}

TEST_F(PitzerParameterTerms, BinaryAndTernaryRecords) {
    set_conditions(500.0, 101325.0);
    // A pair of four sets of three terms over 273.15..473.15 (500 K lies
    // outside: status 100, no warning); a ternary of kind 4 (three values),
    // one of kind 1 and one of kind 0 (only its kind).
    Ints counts = {4, 4, 1, 0};
    Ints terms = {3, 1, 1};
    Reals coefs = {273.15, 1.0, 0.01,   0.0,    2.0, 0.0, 0.0, 3.0,   0.0,    0.0,  4.0,
                   0.0,    1.0, 473.15, 273.15, 5.0, 6.0, 7.0, 600.0, 273.15, -0.5, 600.0};
    Reals values(8, 0.0);
    int pc = 1, pt = 1, pk = 1, po = 1, status = -1;
    GBIN4(0, LISTING, 0, 0, 0, 8, 500.0, pc, pt, pk, po, ints(counts), ints(terms), reals(coefs), out(values), status);
    EXPECT_EQ(status, 100);
    const double want[] = {6.0, 2.0, 3.0, 4.0 + 500.0 * std::log(500.0)};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(values[static_cast<std::size_t>(k)], want[k], 1e-9) << k;
    EXPECT_EQ(pk, 15);
    GTER4(0, LISTING, 0, 0, 0, 8, 500.0, pc, pt, pk, po, ints(counts), ints(terms), reals(coefs), out(values), status);
    EXPECT_EQ(status, 0);
    EXPECT_DOUBLE_EQ(values[6], 7.0);
    GTER4(0, LISTING, 0, 0, 0, 8, 500.0, pc, pt, pk, po, ints(counts), ints(terms), reals(coefs), out(values), status);
    EXPECT_DOUBLE_EQ(values[7], -0.5);
    GTER4(0, LISTING, 0, 0, 0, 8, 500.0, pc, pt, pk, po, ints(counts), ints(terms), reals(coefs), out(values), status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(pc, 5);
    EXPECT_EQ(po, 9);
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
    // Parameters without terms: status 1 before anything is stored.
    Ints c2 = {2}, t2 = {0};
    Reals k2 = {273.15, 473.15};
    pc = pt = pk = po = 1;
    GBIN4(0, LISTING, 0, 0, 0, 8, 500.0, pc, pt, pk, po, ints(c2), ints(t2), reals(k2), out(values), status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(po, 1);
}

TEST_F(PitzerParameterTerms, PressureDependentRecords) {
    set_conditions(400.0, 1e7);
    const double dp = 1e7 - 101325.0;
    // After the last used position 2: a pair of two sets (k = 2, kp = 1),
    // then a ternary of kind 1 with k = 0 (its value is the pressure part only).
    Ints counts = {9, 9, 2, 1};
    Ints terms = {2, 1, 0, 1};
    Reals coefs = {273.15, 0.1, 1e-4, 1e-9, 0.2, 0.0, 2e-9, 600.0, 273.15, 3e-9, 600.0};
    Reals values(3, 0.0);
    int pc = 2, pt = 1, pk = 1, po = 1, status = -1;
    GBIN6(0, LISTING, 0, 0, 0, 3, 400.0, dp, pc, pt, pk, po, ints(counts), ints(terms), reals(coefs), out(values),
          status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(values[0], 0.1 + 1e-4 * 400.0 + dp * 1e-9, 1e-14);
    EXPECT_NEAR(values[1], 0.2 + dp * 2e-9, 1e-14);
    EXPECT_EQ(pc, 3);
    GTER5(0, LISTING, 0, 0, 0, 3, 400.0, dp, pc, pt, pk, po, ints(counts), ints(terms), reals(coefs), out(values),
          status);
    EXPECT_NEAR(values[2], dp * 3e-9, 1e-15);
    EXPECT_EQ(pk, 12);
    // At P = P0 every value is its temperature function.
    pc = 2;
    pt = pk = po = 1;
    GBIN6(0, LISTING, 0, 0, 0, 3, 400.0, 0.0, pc, pt, pk, po, ints(counts), ints(terms), reals(coefs), out(values),
          status);
    EXPECT_NEAR(values[0], 0.1 + 1e-4 * 400.0, 1e-15);
}

}  // namespace
}  // namespace kv::test
