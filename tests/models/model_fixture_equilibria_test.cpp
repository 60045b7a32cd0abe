// The model readers' fixtures as a user computes them: every system data
// file of a model's reader loaded and its equilibrium computed with stage 1
// (and with both stages where its models allow them). Each solution phase
// is declared a solution (kind 5, as the system data file writer declares
// it); a file that declares a phase of several species pure is refused by
// the reader with the phase named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/error_store.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/calculation_state.h"

namespace kv::test {
namespace {

struct FixtureRun {
    const char* file;                 // under tests/
    double t;                         // K
    std::vector<double> amounts;      // mol, per component (none: 0.1 mol of every species)
    std::vector<const char*> absent;  // phases classified absent
    bool both_stages;                 // the models allow stage 2
};

class ModelFixtureEquilibria : public CalculationTest {
protected:
    /// Loads RUN and computes it with STAGES (1 stage 1 alone, 0 both);
    /// what went wrong ("" for nothing).
    std::string compute(const FixtureRun& run, int stages) {
        load_system(run.file, run.t, run.amounts, stages);
        if (HasFatalFailure()) return "not loaded";
        if (run.amounts.empty()) {
            // A tenth of a mole of every species: amounts the species can make up.
            const SYSTEM_DEFINITION& sd = system_definition();
            for (int c = 1; c <= sd.NUMBER_OF_COMPONENTS; ++c) {
                double v = 0.0;
                for (int sp = 1; sp <= sd.NUMBER_OF_SPECIES; ++sp) v += 0.1 * sd.STOICHIOMETRY(sp, c);
                SET_COMPONENT_AMOUNT(c, v);
            }
        }
        for (const char* name : run.absent) {
            const int p = phase_named(name);
            if (p < 1) return std::string("no phase ") + name;
            SET_INIT_PHASE_CLASS(p, 0);
        }
        INIT_ERROR();
        SGMCC0();
        std::string wrong;
        // 6: a usable result of reduced accuracy (its warning recorded).
        const int status = calculation_conditions().S1STATUS;
        if (status != 0 && status != 6) wrong += "stage 1 status " + std::to_string(status) + "; ";
        if (stages == 0 && calculation_state().LAST_STAGE != 2)
            wrong += "last stage " + std::to_string(calculation_state().LAST_STAGE) + "; ";
        for (int e = 1; e <= error_store().ENTRY_COUNT; ++e)
            if (error_store().ENTRY_CODE(e) > 0)
                wrong += std::to_string(error_store().ENTRY_CODE(e)) + " " + error_store().ENTRY_TEXT(e).trimmed_str() + "; ";
        // The amounts found make up the amounts given.
        const ACTIVE_SYSTEM& as = active_system();
        for (int c = 1; c <= as.NUMBER_OF_COMPONENTS && wrong.empty(); ++c) {
            double v = 0.0;
            for (int s = 1; s <= as.NUMBER_OF_SPECIES; ++s) v += as.STOICHIOMETRY(s, c) * as.SPECIES_AMOUNT(s);
            if (std::fabs(v - as.ROW_AMOUNT(c)) > 1e-9 * std::max(1.0, std::fabs(as.ROW_AMOUNT(c))))
                wrong += "component " + std::to_string(c) + " found " + std::to_string(v) + " of " +
                         std::to_string(as.ROW_AMOUNT(c)) + "; ";
        }
        return wrong;
    }
};

TEST_F(ModelFixtureEquilibria, EveryFixtureComputes) {
    const FixtureRun runs[] = {
        {"datafile/data/fixed_sublattice.mpi", 1200.0, {0.3, 0.5, 0.2}, {}, true},
        {"datafile/data/redlich_kister.mpi", 1000.0, {0.3, 0.3, 0.2, 0.2}, {}, true},
        {"datafile/data/redlich_kister_variants.mpi", 2000.0, {0.5, 0.5}, {}, true},
        {"datafile/data/size_weighted.mpi", 1800.0, {0.2, 0.2, 0.2, 0.8}, {}, false},
        {"datafile/data/slag_cells.mpi", 1900.0, {}, {}, false},
        {"datafile/data/solution_families.mpi", 500.0, {2.0, 1.0, 1.0}, {}, false},
        {"datafile/data/sulphide_liquid.mpi", 1000.0, {0.8, 1.4, 2.0}, {"MATTE10"}, false},
        {"datafile/data/sulphide_liquid.mpi", 1000.0, {1.0, 0.0, 1.2}, {"MATTE"}, false},
        {"datafile/data/variable_site.mpi", 1800.0, {0.2, 0.2, 0.2, 0.1, 0.3, 0.5}, {}, false},
        {"models/data/chemical_ordering.mpi", 800.0, {0.4, 0.4, 0.2}, {}, false},
        {"models/data/fixed_sublattice_models.mpi", 1200.0, {0.2, 0.4, 0.3, 0.1}, {}, true},
        {"models/data/hybrid.mpi", 1800.0, {0.4, 0.2, 0.5}, {}, false},
        {"models/data/quasichemical.mpi", 1500.0, {}, {}, false},
    };
    for (const FixtureRun& run : runs) {
        SCOPED_TRACE(run.file);
        EXPECT_EQ(compute(run, 1), "") << "stage 1";
        if (run.both_stages) {
            EXPECT_EQ(compute(run, 0), "") << "both stages";
        }
    }
}

// Model 7 where its inner solve has no minimum: at 1500 K (computed at
// 1000 K above) the energy function of the start point still falls as the
// internal variable grows past every bracket. The calculation fails, and the
// reason is in the error store, so on the screen above the failure line.
TEST_F(ModelFixtureEquilibria, AnInnerSolveWithoutAMinimumFailsTheCalculationWithItsReason) {
    load_system("datafile/data/sulphide_liquid.mpi", 1500.0, {0.8, 1.4, 2.0}, 1);
    SET_INIT_PHASE_CLASS(phase_named("MATTE10"), 0);
    INIT_ERROR();
    SGMCC0();
    const int status = calculation_conditions().S1STATUS;
    EXPECT_TRUE(status != 0 && status != 6) << status;
    bool said = false;
    for (int e = 1; e <= error_store().ENTRY_COUNT; ++e)
        said = said || (error_store().ENTRY_CODE(e) == -105 &&
                        error_store().ENTRY_TEXT(e).view().find("S OUT OF BOUNDS: model 7") == 0);
    EXPECT_TRUE(said);
}

// The reader takes a phase of several species declared pure no more.
TEST_F(ModelFixtureEquilibria, APhaseOfSeveralSpeciesDeclaredPureIsRefusedNamingIt) {
    std::string text = test_file("datafile/data/sulphide_liquid.mpi");
    const std::string header = "MATTE\n     3    7    1\n     5\n";
    const std::size_t at = text.find(header);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, header.size(), "MATTE\n     3    7    1\n     1\n");
    EXPECT_FALSE(load(text));
    bool named = false;
    for (int e = 1; e <= error_store().ENTRY_COUNT; ++e)
        named = named || error_store().ENTRY_TEXT(e).view().find(
                             "Phase MATTE has 3 species but is declared a pure phase (kind 1)") != std::string_view::npos;
    EXPECT_TRUE(named);
}

}  // namespace
}  // namespace kv::test
