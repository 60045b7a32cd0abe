// The key of a predominance diagram: the species of the active system by
// number, the constraints of the calculation (temperatures, gas volumes,
// component amounts, the values of the type 2 components), the stamps.
#include <algorithm>
#include <string>

#include "frame/constants.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "mapping/predominance/predominance.h"
#include "plot/diagram_key.h"
#include "plot/primitives.h"

namespace kv {

namespace {

void add_constraint(DIAGRAM_KEY& k, const std::string& label, double value) {
    if (k.CONSTRAINT_COUNT >= DIAGRAM_KEY::MAX_CONSTRAINTS) return;
    ++k.CONSTRAINT_COUNT;
    k.CONSTRAINT_LABEL(k.CONSTRAINT_COUNT) = label;
    k.CONSTRAINT_VALUE(k.CONSTRAINT_COUNT) = static_cast<float>(value);
}

/// The constraint label of a type 2 component of species NAME and CODE.
std::string type2_label(const std::string& name, int code) {
    if (name.find("<g>") != std::string::npos) return "log p(" + name + ")";
    if (name.starts_with("H2O<aq>")) return "log a(" + name + ")";
    switch (code) {
        case 6: return "pH";
        case 7: return "Eh/V";
        case 4: return "log a(" + name + ")";
        default: return "log m(" + name + ")";
    }
}

}  // namespace

void COKYST() {
    const SYSTEM_DEFINITION& sd = system_definition();
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    DIAGRAM_KEY& k = diagram_key();
    k.KIND_WORD = 1;
    k.ENTRY_COUNT = 0;
    k.UNDEFINED_MARKER = static_cast<float>(UNDEFINED_MARK);
    // The species that take part in the active system.
    for (int j = 1; j <= sd.NUMBER_OF_SPECIES && k.ENTRY_COUNT < DIAGRAM_KEY::MAX_ENTRIES; ++j) {
        if (SPECIES_INIT_TO_ACT(j) <= 0) continue;
        ++k.ENTRY_COUNT;
        k.ENTRY_NAME(k.ENTRY_COUNT) = sd.SPECIES_NAME(j);
        k.ENTRY_NUMBER(k.ENTRY_COUNT) = j;
        k.ENTRY_FLAG(k.ENTRY_COUNT) = 1;
    }
    // The constraints.
    k.CONSTRAINT_COUNT = 0;
    // The temperature of this diagram only: a run over several temperatures
    // draws one page for each.
    if (const double t = predominance_texts().DIAGRAM_TEMPERATURE; t > 0.0) add_constraint(k, "T/K", t);
    for (int i = 1; i <= std::clamp(c.NUMBER_OF_VOLUMES, 0, CALCULATION_CONDITIONS::MAX_PRESSURES); ++i)
        if (c.GAS_VOLUME_LIST(i) > 0.0) add_constraint(k, "V/m3", c.GAS_VOLUME_LIST(i));
    for (int j = 1; j <= sd.NUMBER_OF_COMPONENTS; ++j) {
        const double amount = sd.COMPONENT_AMOUNT[static_cast<std::size_t>(j)];
        if (amount > 0.0) add_constraint(k, "n(" + sd.COMPONENT_NAME(j).trimmed_str() + ")/mol", amount);
    }
    const PREDOMINANCE_SETUP s = predominance_setup();
    for (int i = 1; i <= s.TYPE2_COUNT; ++i) {
        const int species = s.TYPE2_SPECIES(i);
        const std::string name = species >= 1 && species <= sd.NUMBER_OF_SPECIES ? sd.SPECIES_NAME(species).trimmed_str() : "";
        add_constraint(k, type2_label(name, s.TYPE2_CODE(i)), s.TYPE2_VALUE(i));
    }
    k.CALCULATION_STAMP = predominance_texts().CALCULATION_STAMP;
    PSPACE(1.0f, 1.299f, 0.02f, 0.98f);
    std::int32_t kind = 1, info = 0, third = 1;
    KEYLAB(kind, info, third);
}

}  // namespace kv
