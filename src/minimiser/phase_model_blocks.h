// The per-phase blocks of the model data as the stage-1 set-up reads them:
// the integer and real block of a phase, found through its model's end
// records by its ordinal among the phases of that model, and the sublattice
// description (sublattices, constituents per sublattice, charge flag, site
// ratios, charges) that the sublattice and aqueous models keep at their start.
#pragma once

#include <cstdint>

namespace kv {

/// The integer block I(1..NI) and real block R(1..NR) of one phase.
struct PhaseModelBlocks {
    const std::int32_t* I = nullptr;
    int NI = 0;
    const double* R = nullptr;
    int NR = 0;
};

/// The blocks of the phase of model MODEL (1..22) at ORDINAL: I1 from
/// L1(1, ORDINAL-1) + 1 to L1(1, ORDINAL), R1 from L1(3, ORDINAL-1) + 1 to
/// L1(3, ORDINAL). False (blocks empty) when the model, the ordinal or the
/// end records are outside the store.
bool phase_model_blocks(int model, int ordinal, PhaseModelBlocks& blocks);

/// The sublattice description of a phase of H species.
struct SublatticeLayout {
    static constexpr int MAX_SUBLATTICES = 5;
    /// Sublattices K and constituents N(1..K) (index 0 unused).
    int K = 0;
    int N[MAX_SUBLATTICES + 1] = {};
    /// Nonzero when the phase carries charges.
    int CHARGE_FLAG = 0;
    /// Site ratios a(1..K) (models 5 and 16; 0 for the others).
    double A[MAX_SUBLATTICES + 1] = {};
    /// Charges z(1..h) of the constituents in constituent order; null
    /// without charges.
    const double* Z = nullptr;
    double z(int k) const { return Z != nullptr ? Z[k - 1] : 0.0; }
    /// Hybrid phases (model 13): the amount of constituent k in one mole of
    /// the phase's species j, A(j, k) = MATRIX[(j - 1) + H (k - 1)] for its
    /// H species; null for the other models, whose constituents are species.
    const double* MATRIX = nullptr;
    int H = 0;
    double amount(int j, int k) const { return MATRIX != nullptr ? MATRIX[(j - 1) + H * (k - 1)] : 0.0; }
    /// Last constituent number of sublattice l (C(0) = 0).
    int last(int l) const {
        int c = 0;
        for (int i = 1; i <= l && i <= K; ++i) c += N[i];
        return c;
    }
};

/// Reads the description of phase ORDINAL of model MODEL with H species:
/// models 5 and 16 integers K, N(1..K), charge flag; reals a(1..K), then
/// the charges; models 11 and 12 integers K, N(1..K) (then their binary or
/// further-data flag, not read) and always the H charges first in the reals,
/// so CHARGE_FLAG is 1 (model 12 may count its vacancy beyond the H species,
/// so N(1) + ... + N(K) = H + 1). False for any other model, a block too
/// short or a description that does not fit the phase.
bool read_sublattice_layout(int model, int ordinal, int h, SublatticeLayout& layout);

/// The charges of an aqueous phase (models 14, 19, 22) of H species: the
/// first integer is the charge flag, and the real block begins with the H
/// charges when it is nonzero. Z stays null (every charge 0) otherwise.
/// False when the blocks cannot be found or are too short.
bool read_aqueous_charges(int model, int ordinal, int h, SublatticeLayout& layout);

/// The charges of an ideal-gas phase (model 2) of H species and option code
/// 5 or more: the first integer of its block is the number of charged
/// species (the charge flag), and its real block begins with one charge per
/// species. False when the blocks cannot be found or are too short.
bool read_gas_charges(int ordinal, int h, SublatticeLayout& layout);

/// The constituents of a hybrid phase (model 13) of H species (associates):
/// the sublattices K, N(1..K), the constituent charges (CHARGE_FLAG 1) and
/// the matrix of constituents in associates (constituents numbered over the
/// sublattices). Integers K, N(1..K) start the phase's I1; the
/// N(1) + .. + N(K) charges start its R1 and the matrix its R2. False for a
/// block too short or outside the store.
bool read_hybrid_layout(int ordinal, int h, SublatticeLayout& layout);

/// Data format types of a real-gas phase (model 20) from which its block is
/// the model's own (below, the Redlich-Kister layout of model 4).
constexpr int REAL_GAS_NEWER_FORMAT = 18;

/// The charges of a real-gas phase (model 20) of H species: in the newer
/// layout (data format type 18 or more) the first integer of its block is
/// the number of charged species and its real block begins with one charge
/// per species when that is not 0; the older layout keeps no charges
/// (CHARGE_FLAG 0). False when the blocks cannot be found or are too short.
bool read_real_gas_charges(int ordinal, int format, int h, SublatticeLayout& layout);

/// The two species groups of a phase of model 9, 11 or 12 as the problem
/// preparation and the initial point read them: the first sublattice (the
/// cations) and the constituents after it, each with a position in the phase
/// and a value, the absolute charge the reader stored. Models 9 and 12 count
/// the vacancy as the last constituent of the second group; it is no species
/// (position H + 1, value 0) unless the layout counts it among the H.
struct SpeciesGroups {
    static constexpr int MAX_MEMBERS = 40;
    int COUNT1 = 0, COUNT2 = 0;
    std::int32_t SPECIES1[MAX_MEMBERS] = {};
    std::int32_t SPECIES2[MAX_MEMBERS] = {};
    double VALUE1[MAX_MEMBERS] = {};
    double VALUE2[MAX_MEMBERS] = {};
};
/// The species-limit list of a model-18 phase (a species position and a
/// fraction per item).
struct SpeciesLimits {
    int COUNT = 0;
    const std::int32_t* SPECIES = nullptr;
    const double* FRACTION = nullptr;
};

/// The groups of phase ORDINAL of model MODEL (9, 11 or 12) with H species,
/// from its sublattice layout (K, N(1..K), then the H charges in its reals).
/// False, with error 159 recorded, when the layout cannot be read or a
/// group would hold more than MAX_MEMBERS.
bool read_species_groups(int model, int ordinal, int h, SpeciesGroups& groups);
/// The species-limit list of a model-18 phase: the readers keep none, so it
/// is always empty.
bool read_species_limits(int ordinal, SpeciesLimits& limits);
/// The ionic-strength limit kind of a model-14 phase of option code OPTION
/// (0 none, 1 Debye-Huckel, other Pitzer): the reader's Debye-Huckel switch,
/// the integer after the charge flag (data form 6 and up) or the first one.
/// False, with error 159 recorded, when the block cannot be found.
bool read_ionic_strength_limit_kind(int ordinal, int option, int& kind);
/// Records that the model-MODEL data WHAT of a phase do not fit its species
/// (MODEL_DATA_CODE, 159) and gives false.
bool model_data_not_fitting(int model, const char* what);

}  // namespace kv
