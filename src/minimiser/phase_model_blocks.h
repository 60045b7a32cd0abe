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

/// The two species groups of a phase of model 9, 11 or 12 (positions in the
/// phase and a value per species), the species-limit list of a model-18
/// phase (a species position and a fraction per item) and the
/// ionic-strength limit kind of a model-14 phase (0 none, 1 Debye-Huckel,
/// other Pitzer), as the problem preparation reads them.
struct SpeciesGroups {
    static constexpr int MAX_MEMBERS = 1500;
    int COUNT1 = 0, COUNT2 = 0;
    const std::int32_t* SPECIES1 = nullptr;
    const std::int32_t* SPECIES2 = nullptr;
    const double* VALUE1 = nullptr;
    const double* VALUE2 = nullptr;
};
struct SpeciesLimits {
    int COUNT = 0;
    const std::int32_t* SPECIES = nullptr;
    const double* FRACTION = nullptr;
};

/// The readers of these data are not part of this build: each records error
/// 9100 "READM2: the model-N <what> are not available in this build" and
/// gives false.
bool read_species_groups(int model, int ordinal, int h, SpeciesGroups& groups);
bool read_species_limits(int ordinal, SpeciesLimits& limits);
bool read_ionic_strength_limit_kind(int ordinal, int& kind);
/// Records that the model-MODEL data WHAT are not available in this build
/// (9100) and gives false.
bool model_data_not_available(int model, const char* what);

}  // namespace kv
