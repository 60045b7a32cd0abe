/*
 * Helpers shared by the model routines: they copy unary values, head the data-space report, turn
 * evaluator statuses into failures and add the magnetic and pressure terms. A failure is a message
 * plus GFAIL, and the bool results tell the routine whether to go on.
 */
#include "models/model_routines.h"

#include <string>

#include "datafile/datafile_state.h"
#include "datafile/reader_output.h"
#include "frame/record_format.h"
#include "models/magnetic_terms.h"
#include "models/pressure_terms.h"
#include "models/unary_terms.h"

namespace kv {

void copy_unary_values(int nspk, int ifirst, DataPool<const double> values, int start, SpeciesVector mu) {
    for (int s = 0; s < nspk; ++s) mu(ifirst + s) = values(start + s);
}

void data_space_head(int unit, std::string_view title, int q) {
    unit_line(unit, free_form(title));
    unit_line(unit, write_list({"Number of phases of this type so far", q}));
    unit_line(unit, free_form("See code of DIR0 for meaning of parameter names"));
}

// Only raises the flag; model_request clears it when the next routine starts.
void model_routine_failed(std::string_view message) {
    listing_and_screen(message);
    datafile_state().GFAIL = 1;
}

// With unary false, TERMS_NO_RANGE passes as success, whereas a full value space fails either way.
bool terms_status_ok(int status, bool unary, std::string_view array_size, std::string_view temperature) {
    if (status == TERMS_VALUES_FULL) {
        model_routine_failed(array_size);
        return false;
    }
    if (unary && status == TERMS_NO_RANGE) {
        model_routine_failed(temperature);
        return false;
    }
    return true;
}

// Each switch is tested on its own; solution_form_terms already returns early when both are 0.
bool solution_form_terms_added(bool lsw, int nspk, int ifirst, DataPool<const double> y,
                               const SolutionTermData& data, double& g, DataPool<double> dg) {
    int it = data.it0, ib = data.ib0, rt = data.rt0, rb = data.rb0;
    // Without magnetic data (its flag 0) the term adds nothing.
    if (data.it(it) != 0)
        GMGTB4(lsw, 0, 0, nspk, ifirst, y, 0, 0, 0, 0, 0, it, ib, rt, rb, data.it, data.ib, data.rt, data.rb, g, dg);
    int ipv = data.ipv0, rpv = data.rpv0;
    // Without pressure data (its code 0) the term adds nothing.
    if (data.ipv(ipv) != 0)
        GPORV4(lsw, RGAS, model_temperature(), nspk, ifirst, y, 0, 0, 0, ipv, rpv, data.ipv, data.rpv, g, dg);
    // GFAIL is not cleared here, so one set before the call also gives false.
    return datafile_state().GFAIL == 0;
}

}  // namespace kv
