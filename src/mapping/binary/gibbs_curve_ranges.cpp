// The composition range a solution phase allows across the binary, by the
// rule of its model: from its species, from its charged species paired
// into neutral ones, from the end members of its sublattices, or from the
// constituents of its two ionic sublattices. The model data are read
// through the minimiser's block readers, here alone.
#include <algorithm>
#include <cmath>
#include <vector>

#include "interface/system_state.h"
#include "mapping/binary/gibbs_energy_curves.h"
#include "minimiser/phase_model_blocks.h"
#include "minimiser/preparation_steps.h"

namespace kv {

namespace {

/// Below this magnitude a total amount counts as none, a charge as neutral.
constexpr double NO_AMOUNT = 1.0e-20;
constexpr double NEUTRAL = 1.0e-5;

/// The species of one phase: class, coefficients in components 1 and 2.
class PhaseSpecies {
public:
    explicit PhaseSpecies(int phase) : sd_(system_definition()) {
        const auto up = static_cast<std::size_t>(phase);
        first_ = sd_.PHASE_FIRST_SPECIES(up);
        count_ = sd_.PHASE_SPECIES_COUNT(up);
    }
    int count() const { return count_; }
    /// Species J (1..count) takes part; a constituent beyond the species
    /// (the vacancy of model 12) always does.
    bool present(int j) const { return j > count_ || sd_.SPECIES_CLASS(index(j)) != 0; }
    double c1(int j) const { return j > count_ ? 0.0 : sd_.STOICHIOMETRY(index(j), 1); }
    double c2(int j) const { return j > count_ ? 0.0 : sd_.STOICHIOMETRY(index(j), 2); }

private:
    std::size_t index(int j) const { return static_cast<std::size_t>(first_ + j - 1); }
    const SYSTEM_DEFINITION& sd_;
    int first_ = 0, count_ = 0;
};

/// The range so far: m <= x(1) <= M, from m = 1, M = 0.
struct Range {
    double low = 1.0, high = 0.0;
    /// Adds x(1) = A / B; nothing when B holds no amount.
    void add(double a, double b) {
        if (std::abs(b) < NO_AMOUNT) return;
        const double x = a / b;
        low = std::min(low, x);
        high = std::max(high, x);
    }
};

void species_range(const PhaseSpecies& s, Range& r) {
    for (int j = 1; j <= s.count(); ++j)
        if (s.present(j)) r.add(s.c1(j), s.c1(j) + s.c2(j));
}

/// The neutral species, and every pair of species a, b (b after a) of
/// charges of opposite sign in their neutral proportion |qb| a + |qa| b.
void charged_species_range(const PhaseSpecies& s, const SublatticeLayout& charges, Range& r) {
    for (int a = 1; a <= s.count(); ++a) {
        if (!s.present(a)) continue;
        const double qa = charges.z(a);
        if (std::abs(qa) < NEUTRAL) {
            r.add(s.c1(a), s.c1(a) + s.c2(a));
            continue;
        }
        for (int b = a + 1; b <= s.count(); ++b) {
            const double qb = charges.z(b);
            if (!s.present(b) || std::abs(qb) < NEUTRAL || (qa > 0.0) == (qb > 0.0)) continue;
            const double wa = std::abs(qa), wb = std::abs(qb);
            r.add(s.c1(a) * wb + s.c1(b) * wa, (s.c1(a) + s.c2(a)) * wb + (s.c1(b) + s.c2(b)) * wa);
        }
    }
}

/// The end members of the sublattices (one present constituent on each,
/// weighted by the site numbers): the neutral ones, and every positive one
/// with every negative one in their neutral proportion.
void end_member_range(const PhaseSpecies& s, const SublatticeLayout& layout, Range& r) {
    struct Member {
        double x1, charge;
    };
    std::vector<Member> positive, negative;
    int pick[SublatticeLayout::MAX_SUBLATTICES + 1] = {};
    for (int l = 1; l <= layout.K; ++l) pick[l] = layout.last(l - 1) + 1;
    const auto advance = [&] {
        // The next combination, the last sublattice fastest; false after the last.
        for (int l = layout.K; l >= 1; --l) {
            if (++pick[l] <= layout.last(l)) return true;
            pick[l] = layout.last(l - 1) + 1;
        }
        return false;
    };
    for (int l = 1; l <= layout.K; ++l)
        if (layout.N[l] < 1) return;
    do {
        bool present = true;
        double amount1 = 0.0, total = 0.0, charge = 0.0;
        for (int l = 1; l <= layout.K && present; ++l) {
            const int j = pick[l];
            present = s.present(j);
            amount1 += layout.A[l] * s.c1(j);
            total += layout.A[l] * (s.c1(j) + s.c2(j));
            charge += layout.A[l] * layout.z(j);
        }
        if (!present || std::abs(total) < NO_AMOUNT) continue;
        const double q = layout.CHARGE_FLAG != 0 ? charge / total : 0.0;
        const Member m{amount1 / total, q};
        if (std::abs(q) < NEUTRAL) r.add(m.x1, 1.0);
        else (q > 0.0 ? positive : negative).push_back(m);
    } while (advance());
    for (const Member& p : positive)
        for (const Member& n : negative)
            r.add(std::abs(n.charge) * p.x1 + p.charge * n.x1, p.charge + std::abs(n.charge));
}

/// Every present constituent a of the first sublattice with every one b of
/// the second, weighted by the magnitudes of their charges; in model 12 the
/// last constituent of the second sublattice (the vacancy) leaves a alone.
void ionic_range(int model, const PhaseSpecies& s, const SublatticeLayout& layout, Range& r) {
    if (layout.K < 2) return;
    const int last = layout.last(2);
    for (int a = 1; a <= layout.last(1); ++a) {
        if (!s.present(a)) continue;
        for (int b = layout.last(1) + 1; b <= last; ++b) {
            if (!s.present(b)) continue;
            if (model == 12 && b == last) {
                r.add(s.c1(a), s.c1(a) + s.c2(a));
                continue;
            }
            const double wa = std::abs(layout.z(a)), wb = b <= s.count() ? std::abs(layout.z(b)) : 0.0;
            r.add(wb * s.c1(a) + wa * s.c1(b), wb * (s.c1(a) + s.c2(a)) + wa * (s.c1(b) + s.c2(b)));
        }
    }
}

}  // namespace

bool phase_composition_range(int phase, double& low_x1, double& high_x1) {
    const SYSTEM_DEFINITION& sd = system_definition();
    const auto up = static_cast<std::size_t>(phase);
    const int model = sd.PHASE_MODEL_NUMBER(up), ordinal = sd.PHASE_MODEL_ORDINAL(up);
    const int variant = option_code_of(sd.PHASE_DATA_FORMAT_TYPE(up));
    const PhaseSpecies species(phase);
    const int h = species.count();
    Range r;
    SublatticeLayout layout;
    switch (model) {
        case 4:
        case 6:
        case 7:
        case 8:
        case 10:
        case 15:
        case 17:
        case 18:
        case 20: species_range(species, r); break;
        case 2:
        case 14:
        case 19:
        case 22: {
            if ((model == 2 && variant < 5) || (model == 14 && variant < 6)) return false;
            const bool read = model == 2 ? read_gas_charges(ordinal, h, layout)
                                         : read_aqueous_charges(model, ordinal, h, layout);
            if (read && layout.CHARGE_FLAG != 0 && layout.Z != nullptr) charged_species_range(species, layout, r);
            else species_range(species, r);
            break;
        }
        case 5:
        case 16:
            if (model == 5 && variant < 5) return false;
            if (read_sublattice_layout(model, ordinal, h, layout)) end_member_range(species, layout, r);
            break;
        case 11:
        case 12:
            if (read_sublattice_layout(model, ordinal, h, layout)) ionic_range(model, species, layout, r);
            break;
        default: return false;
    }
    low_x1 = r.low;
    high_x1 = r.high;
    return true;
}

}  // namespace kv
