// Small systems built by hand for the stage-1 set-up tests: the phase table
// of the system as loaded, the active system as the problem preparation
// builds it from the classes (one active phase per miscibility copy), the
// model-data blocks of a phase, the miscibility-gap marks, and stand-ins for
// the preparation and the stage-1 iteration.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/reader_tables.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/options.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/phase_set_constraints.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage1_iteration.h"
#include "minimiser/system_classes.h"
#include "optimise/quasi_newton.h"

namespace kv::test {

struct PhaseSetup {
    int species = 1;
    int model = 1;
    int cls = 1;
    int ordinal = 1;
    int option = 0;
};

/// The system as loaded: the phases in order, species named "S<i>", one
/// species class 1 each; the components with amounts (mol) and molar masses.
inline void define_system(const std::vector<PhaseSetup>& phases, const std::vector<double>& amounts = {},
                          const std::vector<double>& molar_masses = {}) {
    SYSTEM_DEFINITION& sd = system_definition();
    sd.NUMBER_OF_PHASES = static_cast<int>(phases.size());
    int s = 0;
    for (std::size_t p = 1; p <= phases.size(); ++p) {
        const PhaseSetup& ph = phases[p - 1];
        sd.PHASE_NAME(p) = "PHASE" + std::to_string(p);
        sd.PHASE_SPECIES_COUNT(p) = ph.species;
        sd.PHASE_FIRST_SPECIES(p) = s + 1;
        sd.PHASE_MODEL_NUMBER(p) = ph.model;
        sd.PHASE_MODEL_ORDINAL(p) = ph.ordinal;
        sd.PHASE_DATA_FORMAT_TYPE(p) = ph.option;
        sd.PHASE_CLASS(p) = ph.cls;
        sd.PHASE_MISC(p) = ph.cls < 0 ? -ph.cls : 0;
        for (int k = 1; k <= ph.species; ++k) {
            ++s;
            sd.SPECIES_NAME(static_cast<std::size_t>(s)) = "S" + std::to_string(s);
            sd.SPECIES_CLASS(static_cast<std::size_t>(s)) = 1;
        }
    }
    sd.NUMBER_OF_SPECIES = s;
    sd.NUMBER_OF_COMPONENTS = static_cast<int>(amounts.size());
    sd.COMPONENT_AMOUNT[0] = UNDEFINED_MARK;
    sd.COMPONENT_MASS[0] = UNDEFINED_MARK;
    for (std::size_t c = 1; c <= amounts.size(); ++c) {
        sd.COMPONENT_CLASS(c) = 1;
        sd.COMPONENT_AMOUNT[c] = amounts[c - 1];
        sd.COMPONENT_MOLAR_MASS(c) = c <= molar_masses.size() ? molar_masses[c - 1] : 0.001;
        sd.COMPONENT_MASS[c] = UNDEFINED_MARK;
    }
}

/// The stoichiometry of species S of the system as loaded.
inline void set_stoichiometry(int s, const std::vector<double>& coefficients) {
    for (std::size_t c = 1; c <= coefficients.size(); ++c)
        system_definition().STOICHIOMETRY(static_cast<std::size_t>(s), c) = coefficients[c - 1];
}

/// Builds the active system from the classes of the system as loaded as the
/// preparation does: absent phases left out, a phase of class -n (or -1n)
/// followed by its n copies; every species in play; the active components
/// are those of the system. Returns 0.
inline int prepare_active_system() {
    const SYSTEM_DEFINITION& sd = system_definition();
    ACTIVE_SYSTEM& a = active_system();
    int ap = 0, as = 0, is = 0;
    bool copies = false;
    for (std::size_t p = 1; p <= static_cast<std::size_t>(sd.NUMBER_OF_PHASES); ++p) {
        const int cls = sd.PHASE_CLASS(p), h = sd.PHASE_SPECIES_COUNT(p);
        const int n = cls == 0 ? 0 : cls < 0 ? 1 + (-cls) % 10 : 1;
        for (int c = 1; c <= n; ++c) {
            const auto uap = static_cast<std::size_t>(++ap);
            a.PHASE_NAME(uap) = sd.PHASE_NAME(p);
            a.PHASE_SPECIES_COUNT(uap) = h;
            a.PHASE_ACT_TO_INIT(uap) = static_cast<int>(p);
            a.PHASE_MODEL_NUMBER(uap) = sd.PHASE_MODEL_NUMBER(p);
            a.PHASE_MODEL_ORDINAL(uap) = sd.PHASE_MODEL_ORDINAL(p);
            a.PHASE_DATA_FORMAT_TYPE(uap) = sd.PHASE_DATA_FORMAT_TYPE(p);
            a.PHASE_CLASS(uap) = cls;
            a.MISC_COPY_NUMBER(uap) = n > 1 ? c : 0;
            copies = copies || n > 1;
            for (int k = 1; k <= h; ++k) {
                const auto us = static_cast<std::size_t>(++as);
                const auto uis = static_cast<std::size_t>(is + k);
                a.SPECIES_NAME(us) = sd.SPECIES_NAME(uis);
                a.SPECIES_IN_PLAY(us) = sd.SPECIES_CLASS(uis) > 0 ? 1 : 0;
                for (std::size_t j = 1; j <= static_cast<std::size_t>(sd.NUMBER_OF_COMPONENTS); ++j)
                    a.STOICHIOMETRY(us, j) = sd.STOICHIOMETRY(uis, j);
            }
        }
        is += h;
    }
    a.NUMBER_OF_PHASES = ap;
    a.NUMBER_OF_SPECIES = as;
    a.NUMBER_OF_COMPONENTS = sd.NUMBER_OF_COMPONENTS;
    a.NUMBER_OF_ROWS = sd.NUMBER_OF_COMPONENTS;
    for (std::size_t j = 1; j <= static_cast<std::size_t>(sd.NUMBER_OF_COMPONENTS); ++j) {
        a.ROW_AMOUNT(j) = sd.COMPONENT_AMOUNT[j];
        a.COMPONENT_MOLAR_MASS(j) = sd.COMPONENT_MOLAR_MASS(j);
        a.ROW_TYPE(j) = 1;
    }
    stage1_data().SUBST_BASES_ON = copies ? 1 : 0;
    CALCULATION_CONDITIONS& c = calculation_conditions();
    c.PROBLEM_FAILED = 0;
    c.S1STATUS = 0;
    c.IERR = 0;
    return 0;
}

/// Stores the integer and real block of phase Q of model M behind the
/// blocks of its earlier phases (which must be stored first).
template <int M>
void store_blocks(MODEL_DATA_SPACE<M>& space, int q, const std::vector<int>& ints, const std::vector<double>& reals) {
    const auto uq = static_cast<std::size_t>(q);
    int i = space.L1(1, uq - 1), r = space.L1(3, uq - 1);
    for (int v : ints) space.I1(static_cast<std::size_t>(++i)) = v;
    for (double v : reals) space.R1(static_cast<std::size_t>(++r)) = v;
    space.L1(1, uq) = i;
    space.L1(3, uq) = r;
    space.L1(5, uq) = r;
}

/// Stores the sublattice description of phase Q of MODEL (5, 11, 12, 16):
/// K, N(1..K) and, for models 5 and 16, the charge flag; models 11 and 12
/// have their binary flag there, stored as 0 (no binary data), as their
/// readers write it. The reals RATIOS (models 5 and 16), then CHARGES.
inline void store_sublattices(int model, int q, const std::vector<int>& counts, const std::vector<double>& ratios,
                              const std::vector<double>& charges) {
    std::vector<int> ints{static_cast<int>(counts.size())};
    ints.insert(ints.end(), counts.begin(), counts.end());
    ints.push_back(model == 11 || model == 12 || charges.empty() ? 0 : 1);
    std::vector<double> reals = ratios;
    reals.insert(reals.end(), charges.begin(), charges.end());
    MODEL_DATA_STORE& m = model_data_store();
    switch (model) {
        case 5: store_blocks(m.MODEL05, q, ints, reals); break;
        case 11: store_blocks(m.MODEL11, q, ints, reals); break;
        case 12: store_blocks(m.MODEL12, q, ints, reals); break;
        case 16: store_blocks(m.MODEL16, q, ints, reals); break;
        default: ADD_FAILURE() << "no sublattice model " << model;
    }
}

/// The miscibility-gap marks: the given list, then the next free position.
inline void set_marks(const std::vector<int>& marks) {
    READER_LISTS& l = reader_lists();
    int j = 0;
    for (int v : marks) l.MISC_GAP_MARKS(static_cast<std::size_t>(++j)) = v;
    l.NMISC_GAP_MARKS = j + 1;
}
/// The marks of phase P: -P, then each record closed by a 0.
inline void set_marks_of(int p, const std::vector<std::vector<int>>& records) {
    std::vector<int> marks{-p};
    for (const std::vector<int>& r : records) {
        marks.insert(marks.end(), r.begin(), r.end());
        marks.push_back(0);
    }
    set_marks(marks);
}

/// RSTART(i, j) of the table.
inline double rstart(int i, int j) {
    return restart_points().RSTART(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
}
inline int istart(int i) { return restart_points().ISTART(static_cast<std::size_t>(i)); }

/// Active phase I (of H species after M, with a second copy after it) has
/// exactly POINTS, the same in the rows of both copies.
inline void expect_points(int m, int h, const std::vector<std::vector<double>>& points, int i = 1) {
    ASSERT_EQ(istart(i), static_cast<int>(points.size()));
    for (std::size_t j = 1; j <= points.size(); ++j) {
        SCOPED_TRACE(j);
        const int c = static_cast<int>(j);
        for (int k = 1; k <= h; ++k) {
            EXPECT_NEAR(rstart(m + k, c), points[j - 1][static_cast<std::size_t>(k - 1)], 1e-14) << k;
            EXPECT_EQ(rstart(m + h + k, c), rstart(m + k, c)) << k;
        }
    }
}

/// The stage-1 iteration of the tests: runs STAGE1_RESULT (if any) on the
/// active system and leaves S1STATUS = STAGE1_STATUS; counts its calls.
struct FakeStage1 {
    int calls = 0;
    int status = 0;
    std::function<void()> result;
};
inline FakeStage1& fake_stage1() {
    static FakeStage1 f;
    return f;
}
inline void fake_iteration(int&, const int&, const int&, const int&, const int&, int&, int&, int&, int*, double*,
                           const int&, int&, double*, int&, int&, double&, double&, double*, double*, double*,
                           const int&, int*, int&, double*, const int&, double*, const int&, int*, const int&,
                           double*, double*, double*, double*, double*, const int&, int*, double*, const int&,
                           double*, double*, double*, const int&, double*, int*, double*, int*, const int&, double*,
                           const int&, int& S1STATUS) {
    FakeStage1& f = fake_stage1();
    ++f.calls;
    if (f.result) f.result();
    S1STATUS = f.status;
}

/// The results listing of the tests.
constexpr int TEST_RESULTS_UNIT = 60;

/// Every state of the stage-1 set-up back to its start, the hooks of the
/// tests out, the results listing on TEST_RESULTS_UNIT.
class Stage1Test : public ::testing::Test {
protected:
    void SetUp() override {
        unit_test_hooks_clear();
        INIT_ERROR();
        command_state().ERROR_CODE = 0;
        reset_option_defaults();
        reset_system_definition();
        reset_active_system();
        reset_calculation_conditions();
        reset_model_data_store();
        reset_reader_tables();
        reset_stage1_state();
        optimiser_settings() = OPTIMISER_SETTINGS{};
        equilib_constraints() = EQUILIB_CONSTRAINTS{};
        constrained_search() = CONSTRAINED_SEARCH{};
        phase_set_constraint_state() = PHASE_SET_CONSTRAINT_STATE{};
        liquidus_phase_sets() = LIQUIDUS_PHASE_SETS{};
        fake_stage1() = FakeStage1{};
        set_stage1_iteration_for_tests(nullptr);
        set_problem_preparation(nullptr);
        datafile_state().GFAIL = 0;
        shared_units().RESULTS_UNIT = TEST_RESULTS_UNIT;
    }
    void TearDown() override {
        unit_test_hooks_clear();
        set_stage1_iteration_for_tests(nullptr);
        set_problem_preparation(nullptr);
    }
};

}  // namespace kv::test
