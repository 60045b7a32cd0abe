/*
 * Works out the equilibrium at one composition point and reduces it to at most three phases for
 * the section mapper. TMCALC reads the component amounts already set in the system, turns masses
 * into mole fractions where needed, runs the calculation, then filters, merges and ranks the
 * stable phases. The amounts must be set afresh before each call in a mass-fraction section, since
 * the conversion overwrites them. Callers must look at the global error code before using the
 * phases.
 */
#include "mapping/ternary/ternary_point.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/phase_quantities.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "minimiser/equilibrium_energies.h"
#include "minimiser/stage1_driver.h"
#include "plot/device_state.h"

namespace kv {
namespace {

struct PhaseEntry {
    std::int32_t phase = 0;
    float amount = 0.0f;
    float x[3] = {0.0f, 0.0f, 0.0f};
};

// The diagram type is the calculation's own setting while it is defined, so
// it is undefined for the calculation and put back on every path.
class DiagramTypeMasked {
public:
    DiagramTypeMasked() : kept_(mod_graphics().DIAGRAM_TYPE) { mod_graphics().DIAGRAM_TYPE = UNDEFINED_MARK; }
    ~DiagramTypeMasked() { mod_graphics().DIAGRAM_TYPE = kept_; }
    // A copy would write the kept type back a second time when it is destroyed.
    DiagramTypeMasked(const DiagramTypeMasked&) = delete;
    DiagramTypeMasked& operator=(const DiagramTypeMasked&) = delete;

private:
    double kept_;
};

void to_mole_fractions() {
    const TERNARY_COMMONS& t = ternary_commons();
    float n[3];
    // Each mass is divided by its molar mass and the sum scaled to 1: masses 0.5, 0.3, 0.2 with
    // molar masses 50, 30, 20 give 0.01 each, so 1/3 each.
    for (int j = 1; j <= 3; ++j)
        n[j - 1] = static_cast<float>(COMPONENT_AMOUNT(j)) / static_cast<float>(t.WEIGHT_FACTORS(static_cast<std::size_t>(j)));
    const float s = std::fabs(n[0] + n[1] + n[2]);
    for (int j = 1; j <= 3; ++j) SET_COMPONENT_AMOUNT(j, static_cast<double>(n[j - 1] / s));
}

void report_failure() {
    const int unit = RESULTS_FILE();
    if (stage1_data().TRACE_LEVEL > -2 || unit <= 0) return;
    unit_write_line(unit, write_list({"Failed at point with component mole amounts"}));
    unit_write_line(unit, write_list({COMPONENT_AMOUNT(1), COMPONENT_AMOUNT(2), COMPONENT_AMOUNT(3)}));
    unit_write_line(unit, write_list({"Inform value =", calculation_conditions().S1STATUS}));
    unit_write_line(unit, " ");
}

bool same_entry(const PhaseEntry& a, const PhaseEntry& b) {
    if (!(ACT_PHASE_NAME(a.phase) == ACT_PHASE_NAME(b.phase))) return false;
    for (int j = 0; j < 3; ++j)
        if (std::fabs(a.x[j] - b.x[j]) > 0.0001f) return false;
    return true;
}

}  // namespace

void TMCALC(std::int32_t& NPH, Array1<std::int32_t, 3>& IPH, PhaseFractions& X, Array1<double, 3>& MU) {
    // Set before the calculation so that the early return on failure leaves no energies of an
    // earlier point.
    for (std::size_t j = 1; j <= 3; ++j) MU(j) = UNDEFINED_MARK;
    const bool mass = ternary_commons().MASS_FRACTION_SWITCH == 1;
    if (mass) to_mole_fractions();
    {
        // The inner block ends the mask straight after the calculation, so the diagram type is
        // back before the error check and the reading of results.
        const DiagramTypeMasked masked;
        SGMCC0();
    }
    if (command_state().ERROR_CODE != 0) {
        report_failure();
        return;
    }

    // The stable phases of at least 0.0001, one per phase and composition.
    // The work list holds six; a seventh and further compete for the three
    // largest with the rest.
    static PhaseEntry list[ACTIVE_SYSTEM::MAX_PHASES];
    // The list is static and keeps entries of earlier calls; only the first n belong to this one.
    int n = 0;
    // By amount a phase's species are found once for its four sums, which
    // are PHASE_AMOUNT's own (a stable phase is present, and the section's
    // three components are in both numberings).
    const bool by_amount = !mass && ACT_NO_OF_COMPONENTS() >= 3 && INIT_NO_OF_COMPONENTS() >= 3;
    for (int p = 1; p <= ACT_NO_OF_PHASES(); ++p) {
        if (PHASE_STABLE(p) != 1) continue;
        const phase_species ps = by_amount ? active_phase_species(p) : phase_species{};
        const auto amount_of = [&](int j) {
            if (mass) return PHASE_MASS(p, j, ACTIVE_MODE);
            if (!by_amount || !ps.PRESENT) return PHASE_AMOUNT(p, j, ACTIVE_MODE);
            return j > 0 ? component_amount_in(ps, j) : total_amount_in(ps);
        };
        const double a = amount_of(0);
        // Besides dropping traces, this keeps the division by a below away from zero.
        if (a < 0.0001) continue;
        PhaseEntry e;
        e.phase = p;
        e.amount = static_cast<float>(a);
        for (int j = 1; j <= 3; ++j) e.x[j - 1] = static_cast<float>(amount_of(j) / a);
        bool duplicate = false;
        for (int k = 0; k < n && !duplicate; ++k) duplicate = same_entry(list[k], e);
        // A duplicate is dropped whole: its amount is not added to the entry kept, so the ranking
        // below sees the first one's amount alone.
        if (!duplicate) list[n++] = e;
    }

    int chosen[3] = {0, 1, 2};
    // Up to three entries are already in increasing phase number from the loop above. Beyond that
    // each pass takes the largest amount left and zeroes it: 0.1, 0.4, 0.2, 0.3 picks entries 1,
    // 3, 2, which the sort turns into 1, 2, 3.
    if (n > 3) {
        for (int c = 0; c < 3; ++c) {
            float best = 0.0f;
            int at = -1;
            for (int k = 0; k < n; ++k)
                if (list[k].amount > best) {
                    best = list[k].amount;
                    at = k;
                }
            chosen[c] = at;
            if (at >= 0) list[at].amount = 0.0f;
        }
        // Reported in increasing phase number.
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b)
                if (chosen[b] >= 0 && (chosen[a] < 0 || list[chosen[b]].phase < list[chosen[a]].phase))
                    std::swap(chosen[a], chosen[b]);
    }
    int reported = 0;
    for (int k = 0; k < std::min(n, 3); ++k) {
        if (chosen[k] < 0) continue;
        const PhaseEntry& e = list[chosen[k]];
        ++reported;
        IPH(static_cast<std::size_t>(reported)) = e.phase;
        for (std::size_t j = 1; j <= 3; ++j) X(static_cast<std::size_t>(reported), j) = e.x[j - 1];
    }
    // Rows of IPH and X past this count keep their former values.
    NPH = reported;
    for (int j = 1; j <= 3; ++j) MU(static_cast<std::size_t>(j)) = COMPONENT_GIBBS_ENERGY(j);
}

}  // namespace kv
