/*
 * Finds one phase's slice of the packed model data and decodes its leading entries into layouts,
 * charges and species groups. The lookup by model and ordinal comes first, and the decoders then
 * check block lengths before they read counts or place pointers. Layouts point into the shared
 * model data store and own nothing, so they are usable only while that data stays in place. The
 * plain layout readers report a misfit just by returning false, while the species-group and
 * ionic-strength readers also record an error.
 */
#include "minimiser/phase_model_blocks.h"

#include "datafile/model_data.h"

#include <string>

#include "frame/error_store.h"
#include "minimiser/problem_preparation.h"

namespace kv {

namespace {

// The end record of the previous phase doubles as the zero-based start of this one: ends of 10 and
// 17 give a block starting at element 10 with 7 entries. Row 1 of L1 holds the integer ends and
// row 3 the real ends.
template <int M>
bool blocks_of(const MODEL_DATA_SPACE<M>& space, int q, PhaseModelBlocks& b) {
    using S = MODEL_DATA_SPACE<M>;
    if (q < 1 || static_cast<std::size_t>(q) > S::D.PHASES) return false;
    const auto uq = static_cast<std::size_t>(q);
    const int i0 = space.L1(1, uq - 1), i1 = space.L1(1, uq);
    const int r0 = space.L1(3, uq - 1), r1 = space.L1(3, uq);
    // Tested before any pointer is formed. Equal ends pass and give an empty block, which is why
    // callers still check NI and NR themselves.
    if (i0 < 0 || i1 < i0 || i1 > S::D.IDI1 || r0 < 0 || r1 < r0 || r1 > S::D.IDR1) return false;
    b.I = space.I1.data() + i0;
    b.NI = i1 - i0;
    b.R = space.R1.data() + r0;
    b.NR = r1 - r0;
    return true;
}

}  // namespace

// Each model's store is a different template type, so the choice has to be a switch rather than an
// index. The blocks are cleared first, so a failed lookup leaves null pointers and zero lengths.
bool phase_model_blocks(int model, int ordinal, PhaseModelBlocks& blocks) {
    blocks = PhaseModelBlocks{};
    const MODEL_DATA_STORE& s = model_data_store();
    switch (model) {
        case 2: return blocks_of(s.MODEL02, ordinal, blocks);
        case 5: return blocks_of(s.MODEL05, ordinal, blocks);
        case 9: return blocks_of(s.MODEL09, ordinal, blocks);
        case 11: return blocks_of(s.MODEL11, ordinal, blocks);
        case 12: return blocks_of(s.MODEL12, ordinal, blocks);
        case 13: return blocks_of(s.MODEL13, ordinal, blocks);
        case 14: return blocks_of(s.MODEL14, ordinal, blocks);
        case 16: return blocks_of(s.MODEL16, ordinal, blocks);
        case 18: return blocks_of(s.MODEL18, ordinal, blocks);
        case 19: return blocks_of(s.MODEL19, ordinal, blocks);
        case 20: return blocks_of(s.MODEL20, ordinal, blocks);
        case 22: return blocks_of(s.MODEL22, ordinal, blocks);
        default: return false;
    }
}

// A false return can leave the layout partly filled, for instance with K and some counts, so
// callers must test the result before using it.
bool read_sublattice_layout(int model, int ordinal, int h, SublatticeLayout& layout) {
    layout = SublatticeLayout{};
    const bool fixed_ratios = model == 5 || model == 16;
    if (!fixed_ratios && model != 11 && model != 12) return false;
    PhaseModelBlocks b;
    if (!phase_model_blocks(model, ordinal, b) || b.NI < 1) return false;
    const int k = b.I[0];
    // The block must hold K, the k counts and the flag after them: two sublattices need 4
    // integers. The upper bound on k also keeps the writes to N and A inside their arrays.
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
    // Ratios come before charges in the reals. With model 5, k = 2, h = 5 and a nonzero flag, 7
    // reals are needed and Z starts at the third.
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
    // An uncharged phase succeeds here without its real block being looked at, so that block may
    // be empty.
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
    // Unlike the aqueous reader, this one requires h reals and sets Z even when the flag is 0.
    if (b.NR < h) return false;
    layout.Z = b.R;
    return true;
}

bool read_hybrid_layout(int ordinal, int h, SublatticeLayout& layout) {
    layout = SublatticeLayout{};
    PhaseModelBlocks b;
    if (h < 1 || !phase_model_blocks(13, ordinal, b) || b.NI < 1) return false;
    const int k = b.I[0];
    if (k < 1 || k > SublatticeLayout::MAX_SUBLATTICES || b.NI < k + 2) return false;
    layout.K = k;
    for (int l = 1; l <= k; ++l) {
        layout.N[l] = b.I[l];
        // An empty sublattice is refused here, whereas read_sublattice_layout accepts a count of
        // 0.
        if (layout.N[l] < 1) return false;
    }
    // The sum depends on K and N being set already. Charges are counted per constituent here, not
    // per species, so h plays no part in this length check.
    const int constituents = layout.last(k);
    if (b.NR < constituents) return false;
    layout.CHARGE_FLAG = 1;
    layout.Z = b.R;
    // The matrix starts the phase's R2, behind the end of the previous phase.
    const MODEL13_DATA& m = model_data_store().MODEL13;
    // The successful block lookup above has already proved that ordinal is at least 1, so the
    // subtraction cannot wrap when cast to an unsigned index.
    const int r0 = m.L1(4, static_cast<std::size_t>(ordinal - 1));
    // The matrix takes h reals per constituent: 6 species and 4 constituents occupy 24 entries
    // from r0.
    if (r0 < 0 || r0 + h * constituents > MODEL13_DATA::D.IDR2) return false;
    layout.MATRIX = m.R2.data() + r0;
    layout.H = h;
    return true;
}

bool read_real_gas_charges(int ordinal, int format, int h, SublatticeLayout& layout) {
    layout = SublatticeLayout{};
    // The older (Redlich-Kister) layout has no block of its own and no charges.
    if (format < REAL_GAS_NEWER_FORMAT) return true;
    PhaseModelBlocks b;
    if (!phase_model_blocks(20, ordinal, b) || b.NI < 1) return false;
    layout.CHARGE_FLAG = b.I[0];
    if (layout.CHARGE_FLAG == 0) return true;
    if (b.NR < h) return false;
    layout.Z = b.R;
    return true;
}

bool model_data_not_fitting(int model, const char* what) {
    SET_ERROR(MODEL_DATA_CODE, "READM2: the model-" + std::to_string(model) + " " + what +
                                   " of a phase do not fit its species");
    return false;
}

// The groups are filled only after all checks have passed, so a false return leaves both counts at
// 0.
bool read_species_groups(int model, int ordinal, int h, SpeciesGroups& groups) {
    groups = SpeciesGroups{};
    PhaseModelBlocks b;
    if ((model != 9 && model != 11 && model != 12) || !phase_model_blocks(model, ordinal, b) || b.NI < 1)
        return model_data_not_fitting(model, "species groups");
    // K, N(1..K), then the absolute charges of the H species first among the reals.
    const int k = b.I[0];
    // One integer fewer than in read_sublattice_layout is enough, because the flag after the
    // counts is not read here.
    if (k < 2 || k > SublatticeLayout::MAX_SUBLATTICES || b.NI < k + 1 || b.NR < h)
        return model_data_not_fitting(model, "species groups");
    int total = 0;
    for (int l = 1; l <= k; ++l) {
        if (b.I[l] < 1) return model_data_not_fitting(model, "species groups");
        total += b.I[l];
    }
    const bool vacancy = model != 11;
    if (!(total == h || (vacancy && total == h + 1)) || b.I[1] > SpeciesGroups::MAX_MEMBERS ||
        total - b.I[1] > SpeciesGroups::MAX_MEMBERS)
        return model_data_not_fitting(model, "species groups");
    // A vacancy counted beyond the h species has no stored real, so it gets 0 instead of a read
    // past the charges.
    const auto value = [&](int j) { return j <= h ? b.R[j - 1] : 0.0; };
    groups.COUNT1 = b.I[1];
    for (int i = 0; i < groups.COUNT1; ++i) {
        groups.SPECIES1[i] = i + 1;
        groups.VALUE1[i] = value(i + 1);
    }
    groups.COUNT2 = total - b.I[1];
    // Positions continue after the first group. With h = 5 and counts 2 and 4, this group holds
    // positions 3 to 6, and position 6 is the vacancy with value 0.
    for (int i = 0; i < groups.COUNT2; ++i) {
        groups.SPECIES2[i] = b.I[1] + i + 1;
        groups.VALUE2[i] = value(b.I[1] + i + 1);
    }
    return true;
}

bool read_species_limits(int, SpeciesLimits& limits) {
    limits = SpeciesLimits{};
    return true;
}

bool read_ionic_strength_limit_kind(int ordinal, int option, int& kind) {
    kind = 0;
    PhaseModelBlocks b;
    // Zero-based index of the switch: option 6 reads the second integer and so needs a block of at
    // least 2, while option 5 reads the first.
    const int at = option >= 6 ? 1 : 0;
    if (!phase_model_blocks(14, ordinal, b) || b.NI < at + 1)
        return model_data_not_fitting(14, "ionic-strength limits");
    kind = b.I[at];
    return true;
}

}  // namespace kv
