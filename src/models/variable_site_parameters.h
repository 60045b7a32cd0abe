// The parameter stage that the variable-site sublattice models share (9, 11
// and 12 in the older layout, 11 and 12 in the newer one): the values of a
// phase's end members and interaction parameters at the temperature, read
// in the order the readers stored them, into the model's value pool R2.
//
// A phase's cursors start one past the end records of the ordinal before
// it (L1: I1, I2, R1, R2; LM: IT, IB, RT, RB; LPV: IPV, RPV).
//
// Older layout (I1 from the phase's start): NSUB, the counts, the binary
// flag and, when it is not 0, for each sublattice l and each combination of
// one constituent on the other sublattices the older binary and ternary
// records over the n_l constituents (GBIN, GTER); with layout code 4 the
// reciprocal count and per entry its two constituents a, b and the records
// over the other sublattice (n_1 constituents when b > n_1, else n_2).
//
// Newer layout: NSUB, the counts; the temperature and pressure-volume
// switches (first entries of IT and IPV; a magnetic phase's factor first in
// RT); the end members (GUN3); the excess flag, then the binary, ternary and
// quaternary sections, the reciprocal section and, after a non-zero
// reciprocal flag, the ternary-reciprocal section: a flag, then index
// records (NSUB + 1, + 2, + 3, + 2, + 3 integers) each followed by its
// record's data (GBIN3, GTER3, GQUAT, GBIN3 twice, GTER3), ended by a record
// whose first index is 0. A magnetic phase's IT and IB copy every flag but
// the reciprocal one and every index record; a pressure-dependent phase's
// IPV the binary flag (0 for the ternary, quaternary and ternary-reciprocal
// flags) and the records of the binary and reciprocal sections.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "datafile/data_pool.h"
#include "datafile/model_data.h"
#include "models/model_routines.h"

namespace kv {

/// The pools of one variable-site model as its evaluators take them, with
/// the capacities its routine passes.
struct VariableSitePools {
    DataPool<const std::int32_t> I1, I2;
    DataPool<const double> R1;
    DataPool<double> R2;
    DataPool<const std::int32_t> IT, IB, IPV;
    DataPool<double> RT, RB, RPV;
    int cap_i1, cap_i2, cap_r1, cap_r2;
};

template <int M>
VariableSitePools variable_site_pools(MODEL_DATA_SPACE<M>& d, int cap_r1, int cap_r2) {
    return {pool_of(std::as_const(d.I1)), pool_of(std::as_const(d.I2)), pool_of(std::as_const(d.R1)),
            pool_of(d.R2),
            pool_of(std::as_const(d.IT)), pool_of(std::as_const(d.IB)), pool_of(std::as_const(d.IPV)),
            pool_of(d.RT), pool_of(d.RB), pool_of(d.RPV),
            static_cast<int>(d.I1.size()), static_cast<int>(d.I2.size()), cap_r1, cap_r2};
}

/// The older-layout parameter stage of a phase of NSP species with layout
/// code CODE (after the reduction); RECIPROCAL_TITLE heads the reciprocal
/// values at print level 2. Leaves C.r2 after the phase's values. Status:
/// 0, TERMS_VALUES_FULL or TERMS_NO_RANGE (the evaluators' status).
int older_variable_site_parameters(const VariableSitePools& pools, SpaceCursors& c, int nsp, int code,
                                   std::string_view reciprocal_title, int ifirst);

/// The newer-layout parameter stage of a phase of NSP species. Status as above.
int newer_variable_site_parameters(const VariableSitePools& pools, SpaceCursors& c, int nsp, int ifirst);

/// The calculation's diagnostic level (its message level): at 2 or more the
/// vacancy checks write their details.
int diagnostic_level();

/// The most species of a variable-site phase (the routines' work space).
constexpr int MAX_VARIABLE_SITE_SPECIES = 39;

/// The constituent counts n(1), n(2) of a phase read at C.i1 (NSUB first),
/// which is left after them; false unless they describe two sublattices of
/// NSP species (NSP + 1 constituents with the VACANCY), NSP at most MAX_SPECIES.
bool variable_site_counts(const VariableSitePools& pools, SpaceCursors& c, int nsp, bool vacancy,
                          int max_species, int (&n)[3]);

/// What differs between the routines of models 11 and 12 in their entry
/// and parameter stage: the failure texts and the data-space reports.
struct VariableSiteTexts {
    std::string_view array_size, temperature;
    /// Older layout: the first line and the header of the report.
    std::string_view older_title, older_header;
    /// Newer layout: the headers of the three report rows.
    std::string_view newer_header, newer_extra_header, newer_pv_header;
};

/// The entry steps and the parameter stage of a model-11 or model-12 phase
/// (request RQ, NSP species, ordinal Q): the species test of the older
/// layout (more than 19: the array-size failure), requests 3 and 4, the
/// layout code reduced by 10 (CODE, also written back into NTDEPK), the
/// assessment position of a newer-layout phase, the parameter stage when
/// due (a phase taking no part books no values unless watched; request 5
/// clears the phase's MU), the report and the watched values. True when
/// the composition stage follows.
template <int M>
bool variable_site_prologue(MODEL_DATA_SPACE<M>& d, const VariableSiteTexts& texts, const ModelRequest& rq, int nsp,
                            int q, int& NTDEPK, int ifirst, SpeciesVector MU, int& code);

}  // namespace kv
