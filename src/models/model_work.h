// Work storage of the Gibbs-energy term evaluators of the core models: two
// work values, and the species work vectors that the magnetic and pressure
// terms keep between their sums and their integrals. The vectors are
// indexed like the species vectors (the system's species numbering), so
// they are as long as the longest species vector; nothing is allocated per
// call and only a phase's own slice is written.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"
#include "frame/arrays.h"
#include "interface/system_state.h"

namespace kv {

struct MODEL_WORK_VALUES {
    /// Two work values of the Redlich-Kister and related term evaluators;
    /// the undefined value until an evaluator sets them.
    double WORK_VALUE_1 = -1234567.0;
    double WORK_VALUE_2 = -1234567.0;
};

/// The one process-wide set of model work values.
MODEL_WORK_VALUES& model_work_values();

struct TERM_WORK_VECTORS {
    static constexpr int LENGTH = SYSTEM_DEFINITION::MAX_SPECIES;
    /// Partial values of the critical temperature and of the magnetic moment.
    Array1<double, LENGTH> TC_PARTIALS{};
    Array1<double, LENGTH> BETA_PARTIALS{};
    /// The columns of the species' pressure-volume coefficients: nine for
    /// the older treatment, ten (the tenth the volume Z) for the newer.
    Array2<double, LENGTH, 10> PV_COLUMNS{};
    /// Scratch partials of an excess sum of one pressure coefficient.
    Array1<double, LENGTH> PV_SCRATCH{};
    /// The species' quotients n / F of a property sum of the Redlich-Kister model.
    Array1<double, LENGTH> PROPERTY_QUOTIENTS{};
};

/// The one process-wide set of term work vectors (about 3.3 MB, static storage).
TERM_WORK_VECTORS& term_work_vectors();

/// The pressure columns (nine, a tenth for the newer treatment) as one pool,
/// entry (species i, coefficient c)
/// at (i + (c - 1) LD); LD := the column length.
DataPool<double> pv_work_columns(int& LD);

/// Work storage of the fixed-sublattice bodies, overwritten by every call:
/// the site fractions and a copy of the amounts of the phase's constituents
/// (phase-local positions 1 .. NSPK), a derivative vector of the same
/// positions for the excess sums, and per sublattice (1 .. 5) the
/// constituent counts, their running sums, the sublattice amounts, the
/// entropy sums, and the fraction and constituent of a combination.
struct SUBLATTICE_WORK {
    static constexpr int LENGTH = SYSTEM_DEFINITION::MAX_SPECIES;
    static constexpr int MAX_SUBLATTICES = 5;
    Array1<double, LENGTH> Y{};
    Array1<double, LENGTH> AMOUNTS{};
    Array1<double, LENGTH> DG{};
    Array1<std::int32_t, MAX_SUBLATTICES> KS{};
    Array1<std::int32_t, MAX_SUBLATTICES> KCUM{};
    Array1<double, MAX_SUBLATTICES> NS{};
    Array1<double, MAX_SUBLATTICES> ENTROPY{};
    Array1<double, MAX_SUBLATTICES> YP{};
    Array1<std::int32_t, MAX_SUBLATTICES> IC{};
};

/// The one process-wide set of sublattice work storage.
SUBLATTICE_WORK& sublattice_work();

}  // namespace kv
