// Shared set-up of the model tests: a clean calculation state at a given
// temperature and pressure, 1-based pools over vectors filled by hand in
// the layouts the readers write, and central differences.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "datafile/data_pool.h"
#include "datafile/datafile_state.h"
#include "datafile/reader_tables.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/unit_io.h"
#include "interface/conditions.h"
#include "models/model_state.h"

namespace kv::test {

using Ints = std::vector<std::int32_t>;
using Reals = std::vector<double>;

/// 1-based pools over vectors: element i is v[i - 1].
inline DataPool<const std::int32_t> ints(const Ints& v) { return {v.data(), static_cast<int>(v.size())}; }
inline DataPool<const double> reals(const Reals& v) { return {v.data(), static_cast<int>(v.size())}; }
inline DataPool<double> out(Reals& v) { return {v.data(), static_cast<int>(v.size())}; }

/// The unit that stands for the results listing in the tests.
constexpr int LISTING = 43;

/// The repeat count of warning CODE with TEXT in the error store (0 when absent).
inline int warning_count(int code, std::string_view text) {
    const ERROR_STORE& s = error_store();
    for (int e = 1; e <= s.ENTRY_COUNT; ++e)
        if (s.ENTRY_CODE(e) == -code && s.ENTRY_TEXT(e) == text) return s.ENTRY_REPEATS(e);
    return 0;
}

/// Central difference of F at X with step H.
inline double central(const std::function<double(double)>& f, double x, double h) {
    return (f(x + h) - f(x - h)) / (2.0 * h);
}

/// The gradient of F at X by central differences, step H in each component.
inline Reals gradient(const std::function<double(const Reals&)>& f, const Reals& x, double h) {
    Reals g(x.size());
    for (std::size_t k = 0; k < x.size(); ++k) {
        Reals a = x, b = x;
        a[k] += h;
        b[k] -= h;
        g[k] = (f(a) - f(b)) / (2.0 * h);
    }
    return g;
}

/// The mole fractions of the amounts N.
inline Reals fractions_of(const Reals& n) {
    double sum = 0.0;
    for (double v : n) sum += v;
    Reals x(n.size());
    for (std::size_t i = 0; i < n.size(); ++i) x[i] = n[i] / sum;
    return x;
}

/// A clean model state at T (K) and P (Pa), screen output on (so that the
/// listing unit can be captured) and no assessment running.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        INIT_ERROR();
        unit_test_hooks_clear();
        command_state().SCREEN_OUTPUT_ON = KV_TRUE;
        reset_calculation_conditions();
        set_conditions(1000.0, 101325.0);
        model_state() = MODEL_STATE{};
        datafile_state() = DATAFILE_STATE{};
        tag_store().ASSESS_ON = KV_FALSE;
        tag_store().TAG_COUNT = 1;
    }
    void TearDown() override {
        unit_test_hooks_clear();
        tag_store().ASSESS_ON = KV_FALSE;
        INIT_ERROR();
    }
    static void set_conditions(double t, double p) {
        SET_TEMPERATURE(t);
        calculation_conditions().CALC_PRESSURE = p;
    }
};

}  // namespace kv::test
