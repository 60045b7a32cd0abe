// A calculation entry that answers from an analytic diagram, registered in
// place of the minimiser: an unconstrained point gets the phases the
// diagram puts there, a constrained point (a phase held at zero) the point
// of the boundary on the line the classes of x and y allow. Every call is
// recorded with its classes, its link and the point it started from, so
// the mapper's rules can be checked where no real system meets them.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "mapping/isopleth/mapping_state.h"
#include "minimiser/equilibrium_constraints.h"

namespace kv::test {

struct FakeCall {
    bool constrained = false;
    int jx = 1, jy = 1;
    double slope = 0.0, intercept = 0.0;
    /// The diagram point of the conditions when the call began.
    double x = 0.0, y = 0.0;
    double direction = 0.0;
    bool solved = false;
    /// Active phases when the call began (fewer on a reduced set).
    int active_phases = 0;
};

struct FakeDiagram {
    /// The active phases present at (x, y).
    std::function<std::vector<int>(double x, double y)> phases;
    /// The boundary point from the start (x, y) under the classes and link
    /// of the call; none: the calculation fails.
    std::function<std::optional<std::pair<double, double>>(const FakeCall& call)> boundary;
    /// Optional: the amount of every active phase at (x, y), put into the
    /// phase's first species (its others 0), so that phase masses follow.
    std::function<std::vector<double>(double x, double y)> amounts;
    /// Optional: an unconstrained point at (x, y) fails.
    std::function<bool(double x, double y)> fails;
    std::vector<FakeCall> calls;
};

inline FakeDiagram& fake_diagram() {
    static FakeDiagram d;
    return d;
}

/// The registered entry.
inline void fake_calculation() {
    FakeDiagram& d = fake_diagram();
    CALCULATION_CONDITIONS& c = calculation_conditions();
    READM2();
    FakeCall call;
    const CONSTRAINED_SEARCH& cs = constrained_search();
    call.constrained = c.NUMBER_OF_EQUILIBRIUM_SETTINGS > 0;
    call.jx = cs.JXCLAS;
    call.jy = cs.JYCLAS;
    call.slope = cs.SLOPE;
    call.intercept = cs.INTERCEPT;
    call.direction = cs.DIRECTION;
    call.active_phases = active_system().NUMBER_OF_PHASES;
    double xcut = 0.0, ycut = 0.0;
    QUANTITIES_TO_XY(call.x, call.y, xcut, ycut);
    ACTIVE_SYSTEM& as = active_system();
    c.S1STATUS = 1;
    double x = call.x, y = call.y;
    if (call.constrained) {
        const auto point = d.boundary ? d.boundary(call) : std::nullopt;
        if (point) {
            x = point->first, y = point->second;
            call.solved = true;
        }
    } else {
        call.solved = !(d.fails && d.fails(call.x, call.y));
    }
    if (call.solved) {
        c.S1STATUS = 0;
        XY_TO_QUANTITIES(x, y);
        for (int j = 1; j <= as.NUMBER_OF_PHASES; ++j) as.PHASE_PRESENT(static_cast<std::size_t>(j)) = 0;
        for (const int j : d.phases(x, y))
            if (j >= 1 && j <= as.NUMBER_OF_PHASES) as.PHASE_PRESENT(static_cast<std::size_t>(j)) = 1;
        if (d.amounts) {
            const std::vector<double> n = d.amounts(x, y);
            int offset = 0;
            for (int j = 1; j <= as.NUMBER_OF_PHASES; ++j) {
                const int count = as.PHASE_SPECIES_COUNT(static_cast<std::size_t>(j));
                for (int k = 1; k <= count; ++k) {
                    const auto s = static_cast<std::size_t>(offset + k);
                    as.SPECIES_AMOUNT(s) = k == 1 && j <= static_cast<int>(n.size()) ? n[static_cast<std::size_t>(j - 1)] : 0.0;
                }
                offset += count;
            }
        }
    }
    d.calls.push_back(call);
}

/// Registers the fake for DIAGRAM (its call record emptied).
inline void use_fake_diagram(FakeDiagram diagram) {
    fake_diagram() = std::move(diagram);
    set_calculation_entry(fake_calculation);
}

}  // namespace kv::test
