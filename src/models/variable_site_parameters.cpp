/*
 * Turns the stored temperature functions of a variable-site phase into coefficient values in R2,
 * ahead of the model's own sums. variable_site_prologue decides from the request and the phase's
 * state whether anything is evaluated, then runs the older or the newer layout's routine on
 * cursors placed for data record q. Both routines walk the index lists strictly forward and move
 * the shared cursors, so each flag, count and record must be passed even when nothing is evaluated
 * for it. The end of the values written is kept in L1(4, q).
 */
#include "models/variable_site_parameters.h"

#include <string>
#include <vector>

#include "datafile/reader_output.h"
#include "frame/record_format.h"
#include "datafile/datafile_state.h"
#include "datafile/reader_tables.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "models/interaction_terms.h"
#include "models/model_state.h"
#include "models/unary_terms.h"

namespace kv {

namespace {

/// The stage's prints: a section title with the temperature, an index record.
struct Trace {
    int print = system_definition().DEFAULT_PRINT_LEVEL;
    int unit = RESULTS_FILE();
    void title(std::string_view text, double t) const {
        if (print >= 2) unit_line(unit, std::string(text) + write_record("(F9.3)", {t}));
    }
    void record(const VariableSitePools& p, int at, int k) const {
        if (print < 2) return;
        // Twenty indices to a line: 45 give lines of 20, 20 and 5.
        for (int from = 0; from < k; from += 20) {
            std::string line;
            for (int j = from; j < std::min(k, from + 20); ++j) line += write_record("(I5)", {p.I1(at + j)});
            unit_line(unit, line);
        }
    }
};

}  // namespace

int diagnostic_level() { return calculation_conditions().MESSAGE_LEVEL; }

// Reads the sublattice count and the two constituent counts into n[1] and n[2]; n[0] is not set.
// With a vacancy the counts must add up to one more than nsp: 3 and 2 fit nsp = 4. On false the
// cursor may have moved part of the way and n may be incomplete, so neither should be used.
bool variable_site_counts(const VariableSitePools& pools, SpaceCursors& c, int nsp, bool vacancy,
                          int max_species, int (&n)[3]) {
    const int nsub = pools.I1(c.i1++);
    if (nsub != 2 || nsp < 1 || nsp > std::min(max_species, MAX_VARIABLE_SITE_SPECIES)) return false;
    int total = 0;
    for (int l = 1; l <= 2; ++l) {
        n[l] = pools.I1(c.i1++);
        if (n[l] < 1) return false;
        total += n[l];
    }
    return total == nsp + (vacancy ? 1 : 0);
}

// Evaluates the end members first, then the binary and ternary sets of each sublattice, then, for
// code 4 alone, the reciprocal list. The order is that of the lists, since no step can find its
// data without the cursors left by the one before.
int older_variable_site_parameters(const VariableSitePools& p, SpaceCursors& c, int nsp, int code,
                                   std::string_view reciprocal_title, int ifirst) {
    const Trace tr;
    const double t = model_temperature();
    const int nsub = p.I1(c.i1++);
    int n[6] = {0, 0, 0, 0, 0, 0}, members = 1;
    for (int l = 1; l <= nsub && l <= 5; ++l) {
        n[l] = p.I1(c.i1++);
        members *= n[l];
    }
    // Steps over nsp entries of R1 that precede the end-member data.
    c.r1 += nsp;
    int status = 0;
    GUN2(ifirst, tr.print, tr.unit, members, p.cap_i2, p.cap_r1, p.cap_r2, t, c.i2, c.r1, c.r2, p.I2, p.R1, p.R2,
         status);
    if (status == TERMS_VALUES_FULL || status == TERMS_NO_RANGE) return status;
    // Evaluates the binary and then the ternary data of one solution of count constituents; the
    // caller turns any status but TERMS_DONE into TERMS_VALUES_FULL.
    auto set_of = [&](int count) {
        GBIN(tr.print, tr.unit, count, p.cap_i1, p.cap_i2, p.cap_r1, p.cap_r2, t, c.i1, c.i2, c.r1, c.r2, p.I1, p.I2,
             p.R1, p.R2, status);
        if (status != TERMS_DONE) return false;
        GTER(tr.print, tr.unit, count, p.cap_i1, p.cap_i2, p.cap_r1, p.cap_r2, t, c.i1, c.i2, c.r1, c.r2, p.I1, p.I2,
             p.R1, p.R2, status);
        return status == TERMS_DONE;
    };
    if (p.I1(c.i1++) != 0)
        for (int l = 1; l <= nsub; ++l)
            for (int k = 1; k <= members / n[l]; ++k)
                if (!set_of(n[l])) return TERMS_VALUES_FULL;
    if (code == 4) {
        const int entries = p.I1(c.i1++);
        if (entries != 0) tr.title(reciprocal_title, t);
        for (int e = 1; e <= entries; ++e) {
            // The second index of the pair tells its sublattice, and the set runs over the other
            // one. With counts 3 and 2, the pair 4, 5 takes a set of 3 and the pair 1, 2 a set of
            // 2.
            const int b = p.I1(c.i1 + 1);
            c.i1 += 2;
            if (!set_of(b > n[1] ? n[1] : n[2])) return TERMS_VALUES_FULL;
        }
    }
    return TERMS_DONE;
}

// Walks a chain of sections, each a flag and then index records followed by their data. The
// magnetic and PV lists repeat parts of I1, so their cursors must step together with c.i1; which
// parts are repeated differs by section and is given by the boolean arguments.
int newer_variable_site_parameters(const VariableSitePools& p, SpaceCursors& c, int nsp, int ifirst) {
    const Trace tr;
    const double t = model_temperature();
    const int nsub = p.I1(c.i1++);
    int members = 1;
    for (int l = 1; l <= nsub; ++l) members *= p.I1(c.i1++);
    c.r1 += nsp;
    const int magnetic = p.IT(c.it++);
    const int pv = p.IPV(c.ipv++);
    // A magnetic phase has one more RT entry to step over before the end members.
    if (magnetic != 0) ++c.rt;
    int status = 0;
    constexpr int SMALL = 100;
    GUN3(ifirst, tr.print, tr.unit, members, p.cap_i2, p.cap_r1, p.cap_r2, t, c.i2, c.r1, c.r2, p.I2, p.R1, p.R2,
         status, SMALL, SMALL, SMALL, SMALL, c.it, c.ib, c.rt, c.rb, p.IT, p.IB, p.RT, p.RB, magnetic, SMALL, SMALL,
         c.ipv, c.rpv, p.IPV, p.RPV, pv);
    if (status == TERMS_VALUES_FULL || status == TERMS_NO_RANGE) return status;
    // A flag or an index record of I1, with its copies in IT, IB and IPV.
    auto flag = [&](bool magnetic_copy, bool pv_copy) {
        const int f = p.I1(c.i1++);
        if (magnetic != 0 && magnetic_copy) ++c.it, ++c.ib;
        if (pv != 0 && pv_copy) ++c.ipv;
        return f;
    };
    auto record = [&](int k, bool pv_copy) {
        // Taken before the cursor moves, as it decides whether the section goes on. The closing
        // record with first index 0 is stepped over at full length k too.
        const int first = p.I1(c.i1);
        tr.record(p, c.i1, k);
        c.i1 += k;
        if (magnetic != 0) c.it += k, c.ib += k;
        if (pv != 0 && pv_copy) c.ipv += k;
        return first;
    };
    auto binary = [&] {
        GBIN3(tr.print, tr.unit, p.cap_i1, p.cap_i2, p.cap_r1, p.cap_r2, t, c.i1, c.i2, c.r1, c.r2, p.I1, p.I2, p.R1,
              p.R2, status, SMALL, SMALL, SMALL, SMALL, c.it, c.ib, c.rt, c.rb, p.IT, p.IB, p.RT, p.RB, magnetic,
              SMALL, SMALL, c.ipv, c.rpv, p.IPV, p.RPV, pv);
        return status != TERMS_VALUES_FULL;
    };
    auto ternary = [&] {
        GTER3(tr.print, tr.unit, p.cap_i1, p.cap_i2, p.cap_r1, p.cap_r2, t, c.i1, c.i2, c.r1, c.r2, p.I1, p.I2, p.R1,
              p.R2, status, SMALL, SMALL, SMALL, SMALL, c.it, c.ib, c.rt, c.rb, p.IT, p.IB, p.RT, p.RB, magnetic);
        return status != TERMS_VALUES_FULL;
    };
    auto quaternary = [&] {
        GQUAT(tr.print, tr.unit, p.cap_i1, p.cap_i2, p.cap_r1, p.cap_r2, t, c.i1, c.i2, c.r1, c.r2, p.I1, p.I2, p.R1,
              p.R2, status, SMALL, SMALL, SMALL, SMALL, c.it, c.ib, c.rt, c.rb, p.IT, p.IB, p.RT, p.RB, magnetic);
        return status != TERMS_VALUES_FULL;
    };
    // One section: its flag, then records until one whose first index is 0.
    auto section = [&](std::string_view title, int k, bool magnetic_flag, bool pv_flag, bool pv_records, auto evaluate) {
        // A zero flag means that no records follow, not even a closing one. The result is 0 for an
        // absent section, 1 for one read to its end and -1 when an evaluation ran out of room.
        if (flag(magnetic_flag, pv_flag) == 0) return 0;
        tr.title(title, t);
        while (record(k, pv_records) != 0)
            if (!evaluate()) return -1;
        return 1;
    };
    // This flag covers the whole excess part; when it is 0 no section flag follows.
    if (flag(true, true) == 0) return TERMS_DONE;
    // A record holds nsub + 1 indices for a binary entry and one more for each further
    // constituent: 3, 4 and 5 with two sublattices. Ternary and quaternary records have no PV
    // copy, though their flags do.
    if (section(" Binary data, coeffs evaluated at temperature = ", nsub + 1, true, true, true, binary) < 0 ||
        section(" Ternary data, coeffs evaluated at temperature = ", nsub + 2, true, true, false, ternary) < 0 ||
        section(" Quaternary data, coeffs evaluated at temperature = ", nsub + 3, true, true, false, quaternary) < 0)
        return TERMS_VALUES_FULL;
    // Each reciprocal record is followed by two binary sets, both read before the next record. The
    // flag has no copy in the other lists, but the records do.
    const int reciprocal = section(" Binary data, coeffs evaluated at temperature = ", nsub + 2, false, false, true,
                                   [&] { return binary() && binary(); });
    if (reciprocal < 0) return TERMS_VALUES_FULL;
    // The flag of this section is read only when the reciprocal section was there.
    if (reciprocal > 0 &&
        section(" Ternary data, coeffs evaluated at temperature = ", nsub + 3, true, true, false, ternary) < 0)
        return TERMS_VALUES_FULL;
    return TERMS_DONE;
}

// Returns true only when the phase takes part and its values are in place, so the caller may go on
// to the sums. False covers failures as well as requests that end here; code is set only once the
// early checks are passed.
template <int M>
bool variable_site_prologue(MODEL_DATA_SPACE<M>& d, const VariableSiteTexts& texts, const ModelRequest& rq, int nsp,
                            int q, int& NTDEPK, int ifirst, SpeciesVector MU, int& code) {
    // Must be settled before NTDEPK is reduced: 19 means the newer layout and becomes 9, while 14
    // becomes 4 and stays with the older one. The caller sees the reduced value.
    const bool newer = NTDEPK >= 19;
    const DATAFILE_STATE& ds = datafile_state();
    const bool watched = newer && phase_is_watched(ds.IPHASE_CUR);
    if (!newer && nsp > 19) {
        model_routine_failed(texts.array_size);
        return false;
    }
    if (rq.request == IOPT_CONVERSIONS || rq.request == IOPT_NOTHING) return false;
    // q indexes L1 here and places the cursors below, so it has to be a valid record first.
    if (q < 1 || q > static_cast<int>(d.L1.records())) {
        model_routine_failed(texts.array_size);
        return false;
    }
    if (NTDEPK >= 10) NTDEPK -= 10;
    code = NTDEPK;
    if (newer) {
        // Done before the test for due data, so the tag count goes back to the phase's first tag
        // even when nothing is evaluated.
        TAGGED_PARAMETER_STORE& tags = tag_store();
        if (ds.IPHASE_CUR >= 1 && ds.IPHASE_CUR <= TAGGED_PARAMETER_STORE::MAX_PHASES)
            tags.TAG_COUNT = tags.TAG_FIRST(static_cast<std::size_t>(ds.IPHASE_CUR));
    }
    if (!unary_data_due(code, rq.request)) return rq.taking_part;
    const VariableSitePools pools = variable_site_pools(d, static_cast<int>(d.R1.size()), static_cast<int>(d.R2.size()));
    SpaceCursors c = cursors_after(d, q);
    // Kept because evaluation moves c.r2; it marks where this phase's values begin.
    const int start = c.r2;
    const auto uq = static_cast<std::size_t>(q);
    // A phase left out stores an empty block: with start = 41 the end is 40. A watched phase is
    // evaluated all the same, though the result is still false.
    if (!rq.taking_part && !watched) {
        d.L1(4, uq) = start - 1;
        return false;
    }
    // This request just zeroes the phase's own nsp entries of MU and leaves L1(4, q) alone.
    if (rq.request == IOPT_UNARY_VALUES) {
        for (int s = ifirst; s < ifirst + nsp; ++s) MU(s) = 0.0;
        return false;
    }
    const int status = newer ? newer_variable_site_parameters(pools, c, nsp, ifirst)
                             : older_variable_site_parameters(
                                   pools, c, nsp, code, "0    Reciprocal data, coeffs evaluated at temperature = ", ifirst);
    if (status == TERMS_VALUES_FULL || status == TERMS_NO_RANGE) {
        model_routine_failed(status == TERMS_VALUES_FULL ? texts.array_size : texts.temperature);
        return false;
    }
    // The cursor stands one past the last value: 12 values from 41 leave it at 53 and store 52.
    // After a failure the old end remains.
    d.L1(4, uq) = c.r2 - 1;
    if (system_definition().DEFAULT_PRINT_LEVEL >= 1) {
        const int unit = RESULTS_FILE();
        if (newer) {
            data_space_head(unit, "Sublattice (variable) model, data space used so far", q);
            unit_line(unit, texts.newer_header);
            unit_line(unit, write_list({d.L1(1, uq), d.L1(2, uq), d.L1(3, uq), d.L1(4, uq), 5 * q}));
            unit_line(unit, texts.newer_extra_header);
            unit_line(unit, write_list({d.LM(3, uq), d.LM(4, uq), d.LM(1, uq), d.LM(2, uq), 5 * q}));
            unit_line(unit, texts.newer_pv_header);
            unit_line(unit, write_list({d.LPV(1, uq), d.LPV(2, uq), 2 * q}));
        } else {
            unit_line(unit, texts.older_title);
            data_space_head(unit, "data space used so far", q);
            unit_line(unit, texts.older_header);
            unit_line(unit, write_list({d.L1(1, uq), d.L1(2, uq), d.L1(3, uq), d.L1(4, uq), 5 * q}));
        }
    }
    // Needs the finished values, read from start on.
    if (newer) copy_watched_values(ds.IPHASE_CUR, pool_of(std::as_const(d.R2)), start);
    return rq.taking_part;
}

// The template body is visible in this source alone, so each model number in use needs its
// instantiation here to link.
template bool variable_site_prologue<11>(MODEL_DATA_SPACE<11>&, const VariableSiteTexts&, const ModelRequest&, int, int,
                                         int&, int, SpeciesVector, int&);
template bool variable_site_prologue<12>(MODEL_DATA_SPACE<12>&, const VariableSiteTexts&, const ModelRequest&, int, int,
                                         int&, int, SpeciesVector, int&);

}  // namespace kv
