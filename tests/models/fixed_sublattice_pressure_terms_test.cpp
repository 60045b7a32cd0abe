#include "models/fixed_sublattice_pressure_terms.h"

#include <gtest/gtest.h>

#include "datafile/model_data.h"
#include "model_test_support.h"

namespace kv {
namespace {

using test::Ints;
using test::ints;
using test::out;
using test::Reals;
using test::reals;

class FixedSublatticePressure : public test::ModelTest {};

TEST_F(FixedSublatticePressure, APhaseWithoutPressureDataReadsOnlyItsFlag) {
    reset_model_data_store();
    const Ints ks = {2, 1}, kcum = {2, 3};
    const Reals y = {0.4, 0.6, 1.0}, w = {0.4, 0.6, 1.0}, ns = {1.0, 1.0};
    Reals yp(5, 0.0), dg(3, 0.0), mu(5, 3.0);
    Ints ic(5, 0);
    double g = 3.0;
    int pc = 1, pv = 1;
    GPORVS(0, 0, 5, 2, ints(ks), 0, reals(y), 0, 8, 2, out(yp), DataPool<std::int32_t>{ic.data(), 5}, ints(kcum),
           out(dg), reals(w), reals(ns), 2.0, 0, 0, 0, pc, pv, 0, 0, 3, reals(Reals(5, 1.0)), g, out(mu));
    EXPECT_EQ(pc, 2);
    EXPECT_EQ(pv, 1);
    EXPECT_EQ(g, 3.0);
    EXPECT_EQ(mu, Reals(5, 3.0));
    pc = 1;
    GPVS4(false, 0, 0, 3, 2, ints(ks), 2, reals(y), 5, 0, 0, pc, pv, ints({0, 9}), reals({}), g, out(mu));
    EXPECT_EQ(pc, 2);
    EXPECT_EQ(pv, 1);
    EXPECT_EQ(g, 3.0);
}

TEST_F(FixedSublatticePressure, TheCurrentFormReadsAnExcessBlockOnlyWithItsSwitchOffAndMixing) {
    set_conditions(1000.0, 1.0e8);
    const Ints ks = {2, 1};
    const Reals y = {0.4, 0.6, 1.0};
    // Flag; end members A:C (one coefficient), B:C (one); the excess block:
    // any flag, binary flag, record (1, 2, 3) with one coefficient, end, four empty sections.
    const Ints codes = {1, 1, 1, 1, 1, 1, 2, 3, 1, 0, 0, 0, 0, 0, 0, 0};
    // Value pairs (as read, in use): the first slot is passed over, the working slots are read.
    const Reals values = {-1.0, 7.0e-6, -1.0, 8.0e-6, -1.0, 2.0e-7};
    for (bool unary_only : {true, false}) {
        SCOPED_TRACE(unary_only);
        Reals mu(3, 0.0);
        double g = 0.0;
        int pc = 1, pv = 1;
        GPVS4(unary_only, 0, 0, 3, 2, ints(ks), 1, reals(y), 3, 0, 0, pc, pv, ints(codes), reals(values), g, out(mu));
        const double v = 0.4 * 7.0e-6 + 0.6 * 8.0e-6 + (unary_only ? 0.0 : 2.0e-7 * 0.4 * 0.6);
        EXPECT_NEAR(g, v * (1.0e8 - PSTD), 1e-12);
        EXPECT_EQ(pc, unary_only ? 4 : 17);
        EXPECT_EQ(pv, unary_only ? 6 : 8);  // past the pairs read
    }
    // One constituent: no excess block is read.
    Reals mu(1, 0.0);
    double g = 0.0;
    int pc = 1, pv = 1;
    GPVS4(false, 0, 0, 1, 1, ints({1}), 1, reals({1.0}), 1, 0, 0, pc, pv, ints({1, 1, 1, 0}), reals({-1.0, 7.0e-6}),
          g, out(mu));
    EXPECT_EQ(pc, 3);
    EXPECT_NEAR(g, 7.0e-6 * (1.0e8 - PSTD), 1e-12);
}

}  // namespace
}  // namespace kv
