// Shared set-up of the tests that evaluate loaded systems: a system data
// file read by the loader, an active system built from it as the problem
// preparation would (every phase of class not 0, miscibility copies in a
// row, all in play), and whole-system evaluations through GFECL.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "database/text_parser.h"
#include "datafile/datafile_test_support.h"
#include "datafile/component_mass.h"
#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/reader_tables.h"
#include "datafile/system_loader.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "models/model_dispatch.h"
#include "models/model_state.h"
#include "model_test_support.h"

namespace kv::test {

/// The unit the tests feed a system data file on.
constexpr int MODEL_DATA_UNIT = 42;

/// A file under tests/: "datafile/data/x.mpi" or "models/data/y.mpi".
inline std::string test_file(const std::string& path) {
    return read_file(std::string(KV_TEST_DATA) + "/../../" + path);
}

/// The magnetic function g(tau) of Inden, Hillert and Jarl for the
/// structure factor p, written out from its definition.
inline double magnetic_g(double tau, double p) {
    const double d = 518.0 / 1125.0 + 11692.0 / 15975.0 * (1.0 / p - 1.0);
    if (tau <= 1.0)
        return 1.0 - (79.0 / (140.0 * p * tau) +
                      474.0 / 497.0 * (1.0 / p - 1.0) *
                          (std::pow(tau, 3) / 6.0 + std::pow(tau, 9) / 135.0 + std::pow(tau, 15) / 600.0)) /
                         d;
    return -(std::pow(tau, -5) / 10.0 + std::pow(tau, -15) / 315.0 + std::pow(tau, -25) / 1500.0) / d;
}

/// The result of one whole-system evaluation.
struct Evaluation {
    double g = 0.0;
    Reals mu, mu0, xlogco;
    int gfail = 0;
};

class LoadedSystemTest : public ModelTest {
protected:
    void SetUp() override {
        clean_reader_state();
        ModelTest::SetUp();
        command_state().SCREEN_OUTPUT_ON = KV_FALSE;
        reset_active_system();
        reference_list() = REFERENCE_LIST{};
    }
    void TearDown() override {
        command_state().SCREEN_OUTPUT_ON = KV_TRUE;
        shared_units().RESULTS_UNIT = 0;
        ModelTest::TearDown();
    }

    /// Loads TEXT through the loader; false (with the first error) when it fails.
    ::testing::AssertionResult load(const std::string& text) {
        unit_feed_input(MODEL_DATA_UNIT, text);
        datafile_state().DATAFILE_UNIT = MODEL_DATA_UNIT;
        SGMC10();
        unit_feed_end(MODEL_DATA_UNIT);
        if (command_state().ERROR_CODE == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << error_store().ENTRY_TEXT(1).trimmed_str();
    }

    /// The phase (numbering as read) of that name; 0 when none.
    static int phase_named(const std::string& name) {
        const SYSTEM_DEFINITION& sd = system_definition();
        for (int k = 1; k <= sd.NUMBER_OF_PHASES; ++k)
            if (sd.PHASE_NAME(k) == name) return k;
        return 0;
    }

    /// Only phase K takes part (the others are absent); the active system.
    void only_phase(int k) {
        SYSTEM_DEFINITION& sd = system_definition();
        for (int p = 1; p <= sd.NUMBER_OF_PHASES; ++p) sd.PHASE_CLASS(p) = p == k ? 1 : 0;
        build_active_system();
    }

    /// The active system as the problem preparation builds it from the
    /// classes of the phases: every phase of class not 0, its copies in a
    /// row; all in play. Returns the number of active species.
    static int build_active_system() {
        const SYSTEM_DEFINITION& sd = system_definition();
        ACTIVE_SYSTEM& as = active_system();
        int j = 0, species = 0;
        for (int k = 1; k <= sd.NUMBER_OF_PHASES; ++k) {
            const int cls = sd.PHASE_CLASS(k);
            if (cls == 0) continue;
            const int copies = cls > 0 ? 1 : (cls >= -10 ? 1 - cls : -cls - 9);
            for (int c = 1; c <= copies; ++c) {
                ++j;
                as.PHASE_SPECIES_COUNT(j) = sd.PHASE_SPECIES_COUNT(k);
                as.PHASE_ACT_TO_INIT(j) = k;
                as.PHASE_MODEL_NUMBER(j) = sd.PHASE_MODEL_NUMBER(k);
                as.PHASE_MODEL_ORDINAL(j) = sd.PHASE_MODEL_ORDINAL(k);
                as.PHASE_DATA_FORMAT_TYPE(j) = sd.PHASE_DATA_FORMAT_TYPE(k);
                as.PHASE_NAME(j) = sd.PHASE_NAME(k);
                as.PHASE_IN_PLAY(j) = 1;
                as.MISC_COPY_NUMBER(j) = copies > 1 ? c : 0;
                species += sd.PHASE_SPECIES_COUNT(k);
            }
        }
        as.NUMBER_OF_PHASES = j;
        as.NUMBER_OF_SPECIES = species;
        return species;
    }

    /// GFECL with IOPT over the active species at AMOUNTS, the fractions
    /// XFRAC and the logarithmic terms XLOG (both default to the mole
    /// fractions of each active phase and their logarithms); MU, MU0 and
    /// XLOGCO hold BEFORE in every entry when GFECL is called.
    static Evaluation evaluate(int iopt, const Reals& amounts, Reals xfrac = {}, Reals xlog = {},
                               double before = 0.0) {
        const ACTIVE_SYSTEM& as = active_system();
        const int n = static_cast<int>(amounts.size());
        if (xfrac.empty() || xlog.empty()) {
            Reals x(amounts.size()), l(amounts.size());
            int first = 0;
            for (int j = 1; j <= as.NUMBER_OF_PHASES; ++j) {
                const int m = as.PHASE_SPECIES_COUNT(j);
                double sum = 0.0;
                for (int s = 0; s < m; ++s) sum += amounts[static_cast<std::size_t>(first + s)];
                for (int s = 0; s < m; ++s) {
                    const auto i = static_cast<std::size_t>(first + s);
                    x[i] = sum > 0.0 ? amounts[i] / sum : 0.0;
                    l[i] = x[i] > 0.0 ? std::log(x[i]) : 0.0;
                }
                first += m;
            }
            if (xfrac.empty()) xfrac = x;
            if (xlog.empty()) xlog = l;
        }
        Reals a = amounts;
        Evaluation e;
        e.mu.assign(amounts.size(), before);
        e.mu0.assign(amounts.size(), before);
        e.xlogco.assign(amounts.size(), before);
        GFECL(iopt, n, out(a), out(xfrac), out(xlog), e.g, out(e.mu), out(e.mu0), out(e.xlogco));
        e.gfail = datafile_state().GFAIL;
        return e;
    }
};

}  // namespace kv::test
