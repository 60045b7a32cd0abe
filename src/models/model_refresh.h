// The part of a model routine between its prologue and its composition
// stage, the same in every model whose values at the temperature live in
// its R2 region: when the values are due, a phase that takes no part, is
// not watched and holds no reference species only records that its region
// is empty; any other runs its temperature stage, the reference energies of
// the components whose reference species it holds, and (IOPT 5) gives the
// values of its species; when they are not due a phase that takes no part
// is done.
#pragma once

#include "datafile/data_pool.h"
#include "datafile/reader_tables.h"
#include "models/model_routines.h"

namespace kv {

/// The running assessment position back at the phase's first one.
inline void restart_assessment_position() {
    TAGGED_PARAMETER_STORE& tags = tag_store();
    const int p = datafile_state().IPHASE_CUR;
    if (p >= 1 && p <= TAGGED_PARAMETER_STORE::MAX_PHASES) tags.TAG_COUNT = tags.TAG_FIRST(p);
}

/// True when the composition stage follows. DUE: the values are evaluated
/// now; END: the end of the phase's region (L1 field 4 of its ordinal),
/// START its first position; STAGE() the temperature stage (false: failed);
/// VALUE(s) the value of species s (1-based) for IOPT 5, REFERENCE(s) its
/// energy for the reference list and TERMS(y, e, work) the further energy
/// of a pure species (reference_energies).
template <typename Stage, typename Value, typename Reference, typename Terms>
bool refresh_phase(bool due, const ModelRequest& rq, bool watched, std::int32_t& end, int start, int nspk,
                   int ifirst, SpeciesVector mu, SpeciesVector mu0, SpeciesVector xlogco, Stage stage, Value value,
                   Reference reference, Terms terms) {
    if (!due) return rq.taking_part;
    if (!rq.taking_part && !watched && !rq.holds_reference) {
        end = start - 1;
        return false;
    }
    if (!stage()) return false;
    if (rq.holds_reference && !reference_energies(nspk, ifirst, mu0, xlogco, reference, terms)) return false;
    if (!rq.taking_part) return false;
    if (rq.request == IOPT_UNARY_VALUES) {
        for (int k = 0; k < nspk; ++k) mu(ifirst + k) = value(k + 1);
        return false;
    }
    return true;
}

/// No further energy of a pure species.
inline bool no_pure_terms(DataPool<const double>, double&, DataPool<double>) { return true; }

}  // namespace kv
