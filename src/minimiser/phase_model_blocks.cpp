#include "minimiser/phase_model_blocks.h"

#include "datafile/model_data.h"

#include <string>

#include "frame/error_store.h"
#include "interface/calculation_seams.h"

namespace kv {

namespace {

template <int M>
bool blocks_of(const MODEL_DATA_SPACE<M>& space, int q, PhaseModelBlocks& b) {
    using S = MODEL_DATA_SPACE<M>;
    if (q < 1 || static_cast<std::size_t>(q) > S::D.PHASES) return false;
    const auto uq = static_cast<std::size_t>(q);
    const int i0 = space.L1(1, uq - 1), i1 = space.L1(1, uq);
    const int r0 = space.L1(3, uq - 1), r1 = space.L1(3, uq);
    if (i0 < 0 || i1 < i0 || i1 > S::D.IDI1 || r0 < 0 || r1 < r0 || r1 > S::D.IDR1) return false;
    b.I = space.I1.data() + i0;
    b.NI = i1 - i0;
    b.R = space.R1.data() + r0;
    b.NR = r1 - r0;
    return true;
}

}  // namespace

bool phase_model_blocks(int model, int ordinal, PhaseModelBlocks& blocks) {
    blocks = PhaseModelBlocks{};
    const MODEL_DATA_STORE& s = model_data_store();
    switch (model) {
        case 2: return blocks_of(s.MODEL02, ordinal, blocks);
        case 5: return blocks_of(s.MODEL05, ordinal, blocks);
        case 11: return blocks_of(s.MODEL11, ordinal, blocks);
        case 12: return blocks_of(s.MODEL12, ordinal, blocks);
        case 14: return blocks_of(s.MODEL14, ordinal, blocks);
        case 16: return blocks_of(s.MODEL16, ordinal, blocks);
        case 19: return blocks_of(s.MODEL19, ordinal, blocks);
        case 22: return blocks_of(s.MODEL22, ordinal, blocks);
        default: return false;
    }
}

bool read_sublattice_layout(int model, int ordinal, int h, SublatticeLayout& layout) {
    layout = SublatticeLayout{};
    const bool fixed_ratios = model == 5 || model == 16;
    if (!fixed_ratios && model != 11 && model != 12) return false;
    PhaseModelBlocks b;
    if (!phase_model_blocks(model, ordinal, b) || b.NI < 1) return false;
    const int k = b.I[0];
    if (k < 1 || k > SublatticeLayout::MAX_SUBLATTICES || b.NI < k + 2) return false;
    layout.K = k;
    int total = 0;
    for (int l = 1; l <= k; ++l) {
        layout.N[l] = b.I[l];
        if (layout.N[l] < 0) return false;
        total += layout.N[l];
    }
    if (total != h && !(model == 12 && total == h + 1)) return false;
    // Models 5 and 16 keep a charge flag after the counts; models 11 and 12
    // keep their binary (further-data) flag there and always store the charges.
    layout.CHARGE_FLAG = fixed_ratios ? b.I[k + 1] : 1;
    const int ratios = fixed_ratios ? k : 0;
    const int charges = layout.CHARGE_FLAG != 0 ? h : 0;
    if (b.NR < ratios + charges) return false;
    for (int l = 1; l <= ratios; ++l) layout.A[l] = b.R[l - 1];
    if (charges > 0) layout.Z = b.R + ratios;
    return true;
}

bool read_aqueous_charges(int model, int ordinal, int h, SublatticeLayout& layout) {
    layout = SublatticeLayout{};
    if (model != 14 && model != 19 && model != 22) return false;
    PhaseModelBlocks b;
    if (!phase_model_blocks(model, ordinal, b) || b.NI < 1) return false;
    layout.CHARGE_FLAG = b.I[0];
    if (layout.CHARGE_FLAG == 0) return true;
    if (b.NR < h) return false;
    layout.Z = b.R;
    return true;
}

bool read_gas_charges(int ordinal, int h, SublatticeLayout& layout) {
    layout = SublatticeLayout{};
    PhaseModelBlocks b;
    if (!phase_model_blocks(2, ordinal, b) || b.NI < 1) return false;
    layout.CHARGE_FLAG = b.I[0];
    if (b.NR < h) return false;
    layout.Z = b.R;
    return true;
}

bool model_data_not_available(int model, const char* what) {
    SET_ERROR(CALCULATION_NOT_BUILT_CODE,
              "READM2: the model-" + std::to_string(model) + " " + what + " are not available in this build");
    return false;
}

bool read_species_groups(int model, int, int, SpeciesGroups& groups) {
    groups = SpeciesGroups{};
    return model_data_not_available(model, "species groups");
}

bool read_species_limits(int, SpeciesLimits& limits) {
    limits = SpeciesLimits{};
    return model_data_not_available(18, "species limits");
}

bool read_ionic_strength_limit_kind(int, int& kind) {
    kind = 0;
    return model_data_not_available(14, "ionic-strength limits");
}

}  // namespace kv
