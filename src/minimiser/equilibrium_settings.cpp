// The equilibrium settings of a calculation mapped onto the active system:
// the table of settings in force is EQUILIB_CONSTRAINTS (FIX_PHASE =
// EQC_PHASE, FIX_POS = EQC_INDEX, FIX_TYPE = EQC_TYPE, FIX_SPECIES =
// EQC_MODE, FIX_VALUE = EQC_TARGET and the three second fields; NFIX =
// NO_OF_EQUILIB_CONSTRAINTS).

#include <algorithm>

#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/preparation_steps.h"
#include "minimiser/problem_preparation.h"

namespace kv {

namespace {

const CALCULATION_CONDITIONS& cc() { return calculation_conditions(); }
EQUILIB_CONSTRAINTS& fix() { return equilib_constraints(); }

bool not_permitted() {
    return preparation_failed(SETTING_TYPE_CODE, "Equilibrium value set not of permitted type",
                              " Equilibrium value set not of permitted type");
}
bool in_absent_phase() {
    return preparation_failed(ABSENT_PHASE_SETTING_CODE, "Fixing equilibrium value in absent phase",
                              " Fixing equilibrium value in absent phase");
}

// A species setting of TYPE on position J of a phase of KIND.
bool permitted(int type, int kind, int j) {
    const bool solvent = kind == 6 && j == 1;
    const bool solute = kind == 6 && j != 1;
    switch (type) {
        case 0: return kind == 1 || kind == 2 || kind == 4 || solvent;
        case 1: return kind == 2 || kind == 4;
        case 2:
        case 21:
        case 22: return solute;
        case 3:
        case 4:
        case 31:
        case 41: return kind == 3 || kind == 5;
        case 5:
        case 51:
        case 52:
        case 53: return kind == 2 || kind == 3 || kind == 5;
        default:
            if ((type >= 6 && type <= 13) || type == 61 || type == 71)
                return (kind >= 2 && kind <= 5) || solute;
            return false;
    }
}

// Types whose first index is a phase-component pair when negative.
bool reads_a_pair(int type) {
    return type != 8 && type != 9 && type != 10 && type != 11 && type != 13 && type != 15 && type != 16;
}
bool phase_copy_type(int type) { return type == 10 || type == 11 || type == 15; }
bool two_targets(int type) { return type == 41 || type == 53 || type == 61 || type == 71; }

// The entries 1..n of the table that may hold a value: the mappings of this
// file are the only writers of a setting's entries, and write entries
// 1..nfix of the preparation they serve, after its clear. A table that
// counts more settings in force is cleared as far as its count.
int& entries_written() {
    static int written = EQUILIB_CONSTRAINTS::MAX_CONSTRAINTS;
    return written;
}

}  // namespace

// The clear below names every field of the table.
static_assert(sizeof(EQUILIB_CONSTRAINTS) <= 2 * sizeof(std::int32_t) +
                                                8 * sizeof(Array1<std::int32_t, EQUILIB_CONSTRAINTS::MAX_CONSTRAINTS>) +
                                                sizeof(Array1<double, EQUILIB_CONSTRAINTS::MAX_CONSTRAINTS>) + 8);

void clear_settings(int nfix) {
    EQUILIB_CONSTRAINTS& e = fix();
    const auto n = static_cast<std::size_t>(
        std::clamp(std::max(entries_written(), e.NO_OF_EQUILIB_CONSTRAINTS), 0, EQUILIB_CONSTRAINTS::MAX_CONSTRAINTS));
    for (auto* entries : {&e.EQC_PHASE, &e.EQC_INDEX, &e.EQC_TYPE, &e.EQC_MODE, &e.EQC_PHASE2, &e.EQC_INDEX2,
                          &e.EQC_MODE2, &e.EQC_INIT_REF})
        std::fill_n(entries->data(), n, 0);
    std::fill_n(e.EQC_TARGET.data(), n, 0.0);
    e.IN_CONSTRAINT_EVAL = KV_FALSE;
    e.NO_OF_EQUILIB_CONSTRAINTS = std::clamp(nfix, 0, EQUILIB_CONSTRAINTS::MAX_CONSTRAINTS);
    entries_written() = e.NO_OF_EQUILIB_CONSTRAINTS;
}

bool map_species_settings(PreparationContext& c, int e, int j, int si, int s, int kind, bool phase_absent) {
    EQUILIB_CONSTRAINTS& f = fix();
    for (int i = 1; i <= c.nfix; ++i) {
        const int type = cc().EQSET_TYPE(i);
        if (type == 15 || type == 9 || type == 16) continue;  // no species target
        if ((type == 41 || type == 53) && cc().EQSET_INDEX2(i) == si) {
            if (phase_absent) return in_absent_phase();
            f.EQC_MODE2(i) = s;
            f.EQC_PHASE2(i) = e;
            f.EQC_INDEX2(i) = j;
            c.resolved2(i) = true;
        }
        if (cc().EQSET_INDEX(i) != si) continue;
        if (phase_absent) return in_absent_phase();
        f.EQC_MODE(i) = s;
        f.EQC_PHASE(i) = e;
        f.EQC_INDEX(i) = j;
        f.EQC_TYPE(i) = type;
        f.EQC_TARGET(i) = cc().EQSET_VALUE(i);
        c.resolved(i) = true;
        if (!c.predominance() && !permitted(type, kind, j)) return not_permitted();
        if (kind == 6 && j == 1) f.EQC_TARGET(i) -= c.bulk_water;
    }
    return true;
}

bool map_phase_settings(PreparationContext& c) {
    const SYSTEM_DEFINITION& s = system_definition();
    const ACTIVE_SYSTEM& a = active_system();
    EQUILIB_CONSTRAINTS& f = fix();
    const int t = c.nfix;
    // Without settings in force the walk below finds nothing to map.
    if (t == 0) return true;
    const int nc = c.components;
    const int ncact = a.NUMBER_OF_COMPONENTS;
    const int np = std::min(s.NUMBER_OF_PHASES, SYSTEM_DEFINITION::MAX_PHASES);
    auto pair_species = [&](int e, int k) { return -((e - 1) * ncact) - k; };

    // The slot each phase takes (a phase of class c < 0 takes 1 - c, ten
    // fewer below -10; an absent phase none), and its first copy.
    int e = 1;
    for (int p = 1; p <= np; ++p) {
        const int cls = s.PHASE_CLASS(p);
        const bool absent = cls == 0;
        // 1. Phase-component pairs.
        for (int k = 1; k <= nc; ++k) {
            const int pair = (p - 1) * nc + k;
            const bool component_absent = s.COMPONENT_CLASS(k) == 0;
            for (int i = 1; i <= t; ++i) {
                const int type = cc().EQSET_TYPE(i);
                if ((type == 61 || type == 71) && cc().EQSET_INDEX2(i) == -pair) {
                    if (absent || component_absent) return in_absent_phase();
                    f.EQC_PHASE2(i) = e;
                    f.EQC_INDEX2(i) = k;
                    f.EQC_MODE2(i) = pair_species(e, k);
                    c.resolved2(i) = true;
                }
                if (cc().EQSET_INDEX(i) != -pair || !reads_a_pair(type)) continue;
                if (absent) return in_absent_phase();
                f.EQC_TARGET(i) = cc().EQSET_VALUE(i);
                f.EQC_PHASE(i) = e;
                f.EQC_INDEX(i) = k;
                f.EQC_TYPE(i) = type;
                c.resolved(i) = true;
                if (type != 6 && type != 7 && type != 61 && type != 71) return not_permitted();
                if (component_absent) return in_absent_phase();
                f.EQC_MODE(i) = pair_species(e, k);
            }
        }
        // 2. The phase itself.
        for (int i = 1; i <= t; ++i) {
            if (cc().EQSET_TYPE(i) != 8 || cc().EQSET_INDEX(i) != -p) continue;
            if (absent) return in_absent_phase();
            f.EQC_TYPE(i) = 8;
            f.EQC_PHASE(i) = e;
            f.EQC_INDEX(i) = 0;
            f.EQC_MODE(i) = -e;
            f.EQC_TARGET(i) = cc().EQSET_VALUE(i);
            c.resolved(i) = true;
        }
        // 4. A copy of the phase: -(p + (n - 1) x phases), n = 1, 2, 3.
        for (int i = 1; i <= t; ++i) {
            const int type = cc().EQSET_TYPE(i);
            if (!phase_copy_type(type) || cc().EQSET_INDEX(i) >= 0) continue;
            const int q = -cc().EQSET_INDEX(i);
            const int n = (q - 1) / std::max(np, 1) + 1;
            if (q - (n - 1) * np != p || n > 3) continue;
            if (absent) return in_absent_phase();
            f.EQC_PHASE(i) = e;
            f.EQC_INDEX(i) = n;
            f.EQC_TYPE(i) = type;
            f.EQC_TARGET(i) = 0.0;
            f.EQC_INIT_REF(i) = cc().EQSET_INDEX(i);
            c.resolved(i) = true;
            const int slot = e + n - 1;
            if (n >= 2 && (slot > a.NUMBER_OF_PHASES || a.MISC_COPY_NUMBER(slot) != n))
                return preparation_failed(UNCLASSIFIED_GAP_CODE,
                                          " Equilibrium constraint species a miscibility gap that has not been classified ",
                                          " Equilibrium constraint specifies a miscibility gap that has not been classified");
        }
        if (cls != 0) e += cls < 0 ? (cls < -10 ? -9 - cls : 1 - cls) : 1;
    }

    for (int i = 1; i <= t; ++i) {
        const int type = cc().EQSET_TYPE(i);
        if (type == 13 && cc().EQSET_INDEX(i) < 0) {
            // 3. A component, in its place among the active components.
            const int k = -cc().EQSET_INDEX(i);
            if (k > nc) continue;
            f.EQC_TYPE(i) = 13;
            f.EQC_PHASE(i) = 0;
            f.EQC_INDEX(i) = 0;
            f.EQC_TARGET(i) = cc().EQSET_VALUE(i);
            if (s.COMPONENT_CLASS(k) == 0) return in_absent_phase();
            f.EQC_MODE(i) = -k;
            c.resolved(i) = true;
        } else if (type == 9 || type == 16 || type == 15) {
            // 5, 6. The system as a whole; type 15 keeps only its copy reference.
            f.EQC_TYPE(i) = type;
            f.EQC_TARGET(i) = type == 15 ? 0.0 : cc().EQSET_VALUE(i);
            f.EQC_PHASE(i) = f.EQC_INDEX(i) = f.EQC_MODE(i) = 0;
            if (type == 15) f.EQC_INIT_REF(i) = cc().EQSET_INDEX(i);
            c.resolved(i) = true;
        }
    }
    // Every setting must have found its target (and its second one).
    for (int i = 1; i <= t; ++i) {
        if (!c.resolved(i) || (two_targets(cc().EQSET_TYPE(i)) && !c.resolved2(i))) return not_permitted();
    }
    return true;
}

}  // namespace kv
