/*
 * Holds the process-wide active state and answers questions about it by number or by name. Three
 * numberings meet here: the initial one of the system definition, the active one of the
 * calculation, and one that counts only phases whose PHASE_PRESENT flag is set. present_phase and
 * EQUIL_SPECIES_NO turn the last into active numbers; PHASE_INIT_TO_ACT and SPECIES_INIT_TO_ACT
 * lead from initial to active numbers and need a current PHASE_ACT_TO_INIT map. Out-of-range
 * numbers give 0, -1 or a blank name.
 */
#include "interface/active_state.h"

#include <algorithm>
#include <memory>

namespace kv {

// The accessor is inline in its header; its own symbol is kept for callers
// that reach the store by name (a program that loads the library).
[[gnu::used]] constexpr ACTIVE_SYSTEM& (*KEEP_ACTIVE_SYSTEM)() = active_system;

// The deferred_pages constructor is constexpr, which constinit requires. Taking the page blocks
// needs run-time code, so the initialiser of the constant below does it.
constinit ACTIVE_SYSTEM ACTIVE_SYSTEM_INSTANCE{deferred_pages};

namespace {
// Before main and before any library call: nothing reads the active state
// while the program's objects are being built.
[[maybe_unused]] const bool ACTIVE_SYSTEM_PAGES_TAKEN = (ACTIVE_SYSTEM_INSTANCE.take_pages(), true);
}  // namespace

// The state is rebuilt at the same address by the default constructor, which takes the page blocks
// at once, so no separate take_pages call is needed.
void reset_active_system() {
    ACTIVE_SYSTEM& a = active_system();
    std::destroy_at(&a);
    std::construct_at(&a);
}

namespace {

const ACTIVE_SYSTEM& as() { return active_system(); }

// Caps the count at the table size so that loops over 1..n stay inside the arrays. A negative
// count passes through and gives empty loops. ACT_NO_OF_PHASES returns the stored count without
// this cap.
int active_phase_count() {
    const int n = as().NUMBER_OF_PHASES;
    return n < ACTIVE_SYSTEM::MAX_PHASES ? n : ACTIVE_SYSTEM::MAX_PHASES;
}
int active_component_count() {
    const int n = as().NUMBER_OF_COMPONENTS;
    return n < ACTIVE_SYSTEM::MAX_COMPONENTS ? n : ACTIVE_SYSTEM::MAX_COMPONENTS;
}

// Active number of the k-th present phase; 0 when there is none.
int present_phase(int k) {
    if (k < 1) return 0;
    int count = 0;
    for (int j = 1; j <= active_phase_count(); ++j) {
        // The count rises only for present phases, because && skips the increment when the flag is
        // 0. With flags 1, 0, 1, k = 2 returns 3.
        if (as().PHASE_PRESENT(j) != 0 && ++count == k) return j;
    }
    return 0;
}

}  // namespace

int ACT_NO_OF_PHASES() { return as().NUMBER_OF_PHASES; }
int ACT_NO_OF_COMPONENTS() { return as().NUMBER_OF_COMPONENTS; }
int ACT_NO_OF_SPECIES() { return as().NUMBER_OF_SPECIES; }

FText<80> ACT_PHASE_NAME(int i) {
    return i >= 1 && i <= active_phase_count() ? as().PHASE_NAME(i) : FText<80>();
}

FText<40> ACT_COMPONENT_NAME(int i) {
    return i >= 1 && i <= active_component_count() ? as().COMPONENT_NAME(i) : FText<40>();
}

int ACT_COMPONENT_NO(std::string_view name) {
    for (int i = 1; i <= active_component_count(); ++i)
        if (as().COMPONENT_NAME(i) == name) return i;
    return 0;
}

int PHASE_INIT_TO_ACT(int i) {
    const int n = active_phase_count();
    if (n <= 0) return -1;
    // The first entry doubles as the stale mark for the whole map, so it is tested before the
    // search, which could otherwise answer from leftover entries.
    if (as().PHASE_ACT_TO_INIT(1) == -1) return -1;
    if (i < 1 || i > INIT_NO_OF_PHASES()) return -1;
    for (int k = 1; k <= n; ++k)
        if (as().PHASE_ACT_TO_INIT(k) == i) return k;
    return 0;
}

int SPECIES_INIT_TO_ACT(int i) {
    const SYSTEM_DEFINITION& sd = system_definition();
    const int phases = std::min(sd.NUMBER_OF_PHASES, SYSTEM_DEFINITION::MAX_PHASES);
    for (int p = 1; p <= phases; ++p) {
        const int first = sd.PHASE_FIRST_SPECIES(p);
        if (i < first || i >= first + sd.PHASE_SPECIES_COUNT(p)) continue;
        const int k = PHASE_INIT_TO_ACT(p);
        if (k <= 0) return 0;
        int next = 1;
        // Active species lie phase by phase, so phase k starts after the species of all phases
        // before it. With counts 3 and 2 ahead of k = 3, next is 6; initial species 12 in a phase
        // whose first is 10 becomes active species 8.
        for (int j = 1; j < k; ++j) next += as().PHASE_SPECIES_COUNT(j);
        const int a = next + i - first;
        return a <= std::clamp(as().NUMBER_OF_SPECIES, 0, ACTIVE_SYSTEM::MAX_SPECIES) ? a : 0;
    }
    return 0;
}

int INIT_PHASE_NO_FROM_ACTIVE_NO(int k) {
    if (k < 1 || k > active_phase_count() || INIT_NO_OF_PHASES() < 1) return 0;
    // The match goes by name and not through PHASE_ACT_TO_INIT, so it does not depend on the map
    // being current. Of several initial phases with one name the lowest number wins.
    const FText<80>& name = as().PHASE_NAME(k);
    for (int i = 1; i <= INIT_NO_OF_PHASES(); ++i)
        if (INIT_PHASE_NAME(i) == name) return i;
    return 0;
}

int EQUIL_NO_OF_PHASES() {
    int count = 0;
    for (int j = 1; j <= active_phase_count(); ++j)
        if (as().PHASE_PRESENT(j) != 0) ++count;
    return count;
}

int PHASE_PRESENT_AT_EQUILIBRIUM(int k) { return present_phase(k); }

int PHASE_STABLE(int p) {
    if (p < 1 || p > active_phase_count()) return 0;
    return as().PHASE_PRESENT(p) != 0 ? 1 : 0;
}

FText<80> EQUIL_PHASE_NAME(int k) {
    const int j = present_phase(k);
    return j > 0 ? as().PHASE_NAME(j) : FText<80>();
}

int EQUIL_PHASE_NO(std::string_view name) {
    // The presence flags are 0 or 1, so their sum is the number of present phases.
    int n = 0;
    for (int j = 1; j <= active_phase_count(); ++j) n += as().PHASE_PRESENT(j);
    for (int k = 1; k <= n; ++k)
        if (EQUIL_PHASE_NAME(k) == name) return k;
    return 0;
}

void SET_ACTIVE_SPECIES_MOLES(int k, double amount) {
    // Only this table entry changes; mole fractions and presence flags stay as they were. The
    // limit is the table size, not the number of active species.
    if (k >= 1 && k <= ACTIVE_SYSTEM::MAX_SPECIES) active_system().SPECIES_AMOUNT(static_cast<std::size_t>(k)) = amount;
}

int EQUIL_NO_OF_SPECIES() {
    int count = 0;
    for (int j = 1; j <= active_phase_count(); ++j)
        if (as().PHASE_PRESENT(j) != 0) count += as().PHASE_SPECIES_COUNT(j);
    return count;
}

int EQUIL_SPECIES_NO(int k) {
    if (k < 1) return 0;
    int all_before = 0;
    int present_before = 0;
    // Two running totals are kept: all_before over every earlier phase, present_before over the
    // present ones alone. With species counts 3, 4, 2 and flags 1, 0, 1, k = 4 falls in phase 3,
    // where the totals are 7 and 3, so s = 7 + (4 - 3) = 8.
    for (int j = 1; j <= active_phase_count(); ++j) {
        const int nj = as().PHASE_SPECIES_COUNT(j);
        if (as().PHASE_PRESENT(j) != 0) {
            if (k > present_before && k <= present_before + nj) {
                const int s = all_before + (k - present_before);
                return s >= 1 && s <= NUM_SPECIES(0, 2) && s <= ACTIVE_SYSTEM::MAX_SPECIES ? s : 0;
            }
            present_before += nj;
        }
        all_before += nj;
    }
    return 0;
}

FText<20> EQUIL_SPECIES_NAME(int k) {
    const int s = EQUIL_SPECIES_NO(k);
    return s > 0 ? as().SPECIES_NAME(s) : FText<20>();
}

}  // namespace kv
