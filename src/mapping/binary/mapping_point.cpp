#include "mapping/binary/mapping_point.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "frame/fixed_text.h"
#include "frame/record_format.h"
#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "mapping/binary/binary_run.h"
#include "mapping/binary/search_classes.h"
#include "minimiser/calculation_state.h"

namespace kv {

namespace {

constexpr float COPY_TOLERANCE = 1.0e-4f;

/// The report of one point: its first line, the amounts, the phase classes,
/// the presence entries (success only), the inform value and a blank line.
void report_point(bool ok) {
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    calculation_listing_line(
        write_list({ok ? "OK at point with temperature =" : "Failed at point with temperature =", cc.CALC_TEMPERATURE}));
    calculation_listing_line(write_list({"Component amounts: ", COMPONENT_AMOUNT(1), COMPONENT_AMOUNT(2)}));
    RecordItems classes{"Phase classifications: "};
    append_phase_classes(classes);
    calculation_listing_line(write_list(classes));
    if (ok) {
        RecordItems present{"Phases present at solution: "};
        append_presence_entries(present);
        calculation_listing_line(write_list(present));
    }
    calculation_listing_line(write_list({"Inform value = ", cc.IERR}));
    calculation_listing_line(write_list({" "}));
}

/// One phase present at the point.
struct Found {
    std::int32_t phase = 0;
    float amount = 0.0f;
    float composition = 0.0f;
};

/// The present phases of the result with their amounts and compositions,
/// each copy of a phase that lies within 1.0E-4 of one kept before it left out.
std::vector<Found> present_phases() {
    const ACTIVE_SYSTEM& as = active_system();
    const bool mass = mass_fraction_diagram();
    const double m1 = binary_run().MOLAR_MASS_1, m2 = binary_run().MOLAR_MASS_2;
    std::vector<Found> found;
    const int count = std::clamp(as.NUMBER_OF_PHASES, 0, ACTIVE_SYSTEM::MAX_PHASES);
    for (int k = 1, first = 1; k <= count; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const int species = as.PHASE_SPECIES_COUNT(uk);
        if (as.PHASE_PRESENT(uk) != 0) {
            // Both sums in single precision, as the composition axis is.
            float a = 0.0f, b = 0.0f;
            const int last = std::min(first + species - 1, ACTIVE_SYSTEM::MAX_SPECIES);
            for (int s = std::max(first, 1); s <= last; ++s) {
                const auto us = static_cast<std::size_t>(s);
                const double nu1 = as.STOICHIOMETRY(us, 1), nu2 = as.STOICHIOMETRY(us, 2);
                const double n = as.SPECIES_AMOUNT(us);
                a = static_cast<float>(a + (mass ? m1 * nu1 + m2 * nu2 : nu1 + nu2) * n);
                b = static_cast<float>(b + (mass ? m2 * nu2 : nu2) * n);
            }
            const Found f{k, a, a != 0.0f ? b / a : 0.0f};
            const bool copy = std::any_of(found.begin(), found.end(), [&](const Found& kept) {
                return as.PHASE_NAME(static_cast<std::size_t>(kept.phase)) == as.PHASE_NAME(uk) &&
                       std::abs(kept.composition - f.composition) <= COPY_TOLERANCE;
            });
            if (!copy) found.push_back(f);
        }
        first += species;
    }
    return found;
}

/// The position in FOUND of the largest amount other than the position
/// TAKEN (FOUND's size when none is): strictly larger than every earlier
/// one, so the first of equal amounts wins.
std::size_t largest(const std::vector<Found>& found, std::size_t taken) {
    std::size_t pick = taken == 0 ? 1 : 0;
    float best = 0.0f;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (i != taken && found[i].amount > best) best = found[i].amount, pick = i;
    return pick;
}

/// Of a result of more than two phases (stage 1's, handed back when stage
/// 2 failed: near an invariant the third phase is a metastable remnant),
/// the pair whose calculation alone gives the least Gibbs energy: the two
/// largest amounts need not be the stable pair (bcc, fcc and the Laves
/// phase of Fe-Nb just below their eutectoid). The names of the two; empty
/// when no pair gave a usable result or the user interrupted. The classes
/// are put back, and with them the result phase list: the caller
/// calculates the point again before it reads positions.
FText<80> as_name(const Found& f) { return active_system().PHASE_NAME(static_cast<std::size_t>(f.phase)); }

std::vector<FText<80>> least_pair(const std::vector<Found>& found) {
    const ACTIVE_SYSTEM& as = active_system();
    std::vector<FText<80>> names;
    for (const Found& f : found) names.push_back(as.PHASE_NAME(static_cast<std::size_t>(f.phase)));
    std::vector<FText<80>> best;
    double least = 0.0;
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            const SavedSearchSettings saved;
            keep_only_phases_named({names[i], names[j]});
            prune_components();
            clear_start_point_switches();
            SGMCC0();
            if (calculation_conditions().IERR == -2) return {};
            if (point_failed() || present_phases().size() > 2) continue;
            const double g = system_gibbs_energy();
            if (best.empty() || g < least) least = g, best = {names[i], names[j]};
        }
    return best;
}

}  // namespace

bool usable_result() {
    const int code = calculation_conditions().S1STATUS;
    return code == 0 || code == 6;
}

bool point_failed() { return !usable_result() || calculation_conditions().IERR == -2; }

void append_phase_classes(RecordItems& items) {
    for (int p = 1; p <= INIT_NO_OF_PHASES(); ++p) items.emplace_back(INIT_PHASE_CLASS(p));
}

void append_presence_entries(RecordItems& items) {
    const ACTIVE_SYSTEM& as = active_system();
    const int count = std::clamp(as.NUMBER_OF_PHASES, 0, ACTIVE_SYSTEM::MAX_PHASES);
    for (int k = 1; k <= count; ++k) items.emplace_back(as.PHASE_PRESENT(static_cast<std::size_t>(k)));
}

void set_point_amounts(double x) {
    set_component_amount_for_calculation(2, x);
    set_component_amount_for_calculation(1, 1.0 - x);
}

void BMCALC(std::int32_t& NUMBER_OF_PHASES, PointPhases& PHASES, PointCompositions& COMPOSITIONS) {
    PHASES.fill(0);
    COMPOSITIONS.fill(0.0f);
    const double kept1 = COMPONENT_AMOUNT(1), kept2 = COMPONENT_AMOUNT(2);
    if (mass_fraction_diagram()) {
        const BINARY_RUN& run = binary_run();
        const float q1 = static_cast<float>(kept1 / run.MOLAR_MASS_1);
        const float q2 = static_cast<float>(kept2 / run.MOLAR_MASS_2);
        const float sum = q1 + q2;
        set_component_amount_for_calculation(1, q1 / sum);
        set_component_amount_for_calculation(2, q2 / sum);
    }
    SGMCC0();
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    const auto put_back = [&] {
        set_component_amount_for_calculation(1, kept1);
        set_component_amount_for_calculation(2, kept2);
    };
    if (cc.IERR == -2) return put_back();
    if (!usable_result()) {
        report_point(false);
        return put_back();
    }
    if (cc.PRINT_LEVEL > -3) report_point(true);
    std::vector<Found> found = present_phases();
    if (found.size() > 2) {
        const std::vector<FText<80>> pair = least_pair(found);
        if (calculation_conditions().IERR == -2) return put_back();
        if (!pair.empty()) {
            SGMCC0();
            if (point_failed()) return put_back();
            found = present_phases();
            if (found.size() > 2) {
                std::vector<Found> kept;
                for (const FText<80>& name : pair)
                    for (const Found& f : found)
                        if (as_name(f) == name && std::none_of(kept.begin(), kept.end(), [&](const Found& k) {
                                return k.phase == f.phase;
                            })) {
                            kept.push_back(f);
                            break;
                        }
                if (kept.size() == 2) found = kept;
            }
        }
    }
    if (found.size() > 2) {
        const std::size_t first = largest(found, found.size());
        const std::size_t second = largest(found, first);
        const Found a = found[std::min(first, second)], b = found[std::max(first, second)];
        found = {a, b};
    }
    NUMBER_OF_PHASES = static_cast<std::int32_t>(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        PHASES(i + 1) = found[i].phase;
        COMPOSITIONS(i + 1) = found[i].composition;
    }
    put_back();
}

}  // namespace kv
