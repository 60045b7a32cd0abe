/*
 * Walks the interaction list of one phase at the model temperature, has GBIN3, GTER3 and GQUAT
 * evaluate its records, and prints where the phase's regions end. One set of cursors runs through
 * all the parts, so a record must be consumed in each space that holds a copy of it before the
 * next is read. The temperature stage in the header calls the walk after the unary records, and
 * stores the end of R2 before it asks for the report.
 */
#include "models/solution_family_stage.h"

#include <utility>

#include "datafile/reader_output.h"
#include "frame/record_format.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "models/interaction_terms.h"
#include "models/temperature_function.h"
#include "models/unary_terms.h"

namespace kv {

namespace {

// The format follows the item count: 2 and 3 have their own, and any other n gets four fields, as
// the quaternary records need.
void trace_numbers(int unit, const std::int32_t* v, int n) {
    RecordItems items;
    for (int k = 0; k < n; ++k) items.emplace_back(v[k]);
    unit_line(unit, write_record(n == 2 ? "(2I5)" : n == 3 ? "(3I5)" : "(4I5)", items));
}

}  // namespace

int family_print_level() { return system_definition().DEFAULT_PRINT_LEVEL; }
int family_listing_unit() { return RESULTS_FILE(); }

// The result tells only a full value space from the rest: any other status an evaluator sets is
// dropped and the walk goes on. The index numbers in front of a record are stepped over here, its
// body by the evaluator.
template <typename Space>
int family_interaction_values(Space& d, FamilyCursors& c, int nspk, bool every_part, int magnetic, int pressure) {
    constexpr auto D = Space::D;
    const int print = system_definition().DEFAULT_PRINT_LEVEL;
    const int unit = RESULTS_FILE();
    const double t = model_temperature();
    const DataPool<const std::int32_t> i1 = pool_of(std::as_const(d.I1)), i2 = pool_of(std::as_const(d.I2));
    const DataPool<const std::int32_t> it = pool_of(std::as_const(d.IT)), ib = pool_of(std::as_const(d.IB));
    const DataPool<const std::int32_t> ipv = pool_of(std::as_const(d.IPV));
    const DataPool<const double> r1 = pool_of(std::as_const(d.R1));
    const DataPool<double> r2 = pool_of(d.R2), rt = pool_of(d.RT), rb = pool_of(d.RB), rpv = pool_of(d.RPV);
    int status = TERMS_DONE;
    if (every_part || nspk >= 2) {
        if (print >= 2) unit_line(unit, "");
        if (print >= 2) unit_line(unit, trace_header("Binary", t));
        for (;;) {
            const std::int32_t v[2] = {i1(c.i1), i1(c.i1 + 1)};
            c.i1 += 2;
            // The end record has its copies too, so these steps come before the test for 0; after
            // it, they would leave the IT, IB and IPV cursors two entries behind.
            if (magnetic != 0) c.it += 2, c.ib += 2;
            if (pressure != 0) c.ipv += 2;
            if (print >= 2) trace_numbers(unit, v, 2);
            if (v[0] == 0) break;
            GBIN3(print, unit, D.IDI1, D.IDI2, D.IDR1, D.IDR2, t, c.i1, c.i2, c.r1, c.r2, i1, i2, r1, r2, status,
                  D.IDIT, D.IDIB, D.IDRT, D.IDRB, c.it, c.ib, c.rt, c.rb, it, ib, rt, rb, magnetic, D.IDIPV, D.IDRPV,
                  c.ipv, c.rpv, ipv, rpv, pressure);
            if (status == TERMS_VALUES_FULL) return status;
        }
    }
    // Walks a ternary or quaternary part. A flag of 0 ends it after one entry; otherwise records
    // follow until a first index of 0. The IPV cursor stays put, as neither evaluator here takes
    // pressure data.
    auto higher = [&](int width, std::string_view what) {
        if (print >= 2) unit_line(unit, trace_header(what, t));
        const int flag = i1(c.i1++);
        if (magnetic != 0) ++c.it, ++c.ib;
        if (flag == 0) return TERMS_DONE;
        for (;;) {
            std::int32_t v[4] = {0, 0, 0, 0};
            for (int k = 0; k < width; ++k) v[k] = i1(c.i1 + k);
            c.i1 += width;
            if (magnetic != 0) c.it += width, c.ib += width;
            if (print >= 2) trace_numbers(unit, v, width);
            if (v[0] == 0) return TERMS_DONE;
            if (width == 3)
                GTER3(print, unit, D.IDI1, D.IDI2, D.IDR1, D.IDR2, t, c.i1, c.i2, c.r1, c.r2, i1, i2, r1, r2, status,
                      D.IDIT, D.IDIB, D.IDRT, D.IDRB, c.it, c.ib, c.rt, c.rb, it, ib, rt, rb, magnetic);
            else
                GQUAT(print, unit, D.IDI1, D.IDI2, D.IDR1, D.IDR2, t, c.i1, c.i2, c.r1, c.r2, i1, i2, r1, r2, status,
                      D.IDIT, D.IDIB, D.IDRT, D.IDRB, c.it, c.ib, c.rt, c.rb, it, ib, rt, rb, magnetic);
            if (status == TERMS_VALUES_FULL) return status;
        }
    };
    // The list holds no part lengths, so the ternary part must be walked to its end before the
    // quaternary flag can be found. With three species and every_part false, that flag is not read
    // and c.i1 stops in front of it.
    if ((every_part || nspk >= 3) && higher(3, "Ternary") == TERMS_VALUES_FULL) return TERMS_VALUES_FULL;
    if ((every_part || nspk >= 4) && higher(4, "Quaternary") == TERMS_VALUES_FULL) return TERMS_VALUES_FULL;
    return TERMS_DONE;
}

// LM is printed in the field order 3, 4, 1, 2, which puts the RT and RB ends before those of IT
// and IB.
template <typename Space>
void family_data_space_report(int unit, std::string_view title, const std::string_view (&headers)[3], const Space& d,
                              int q) {
    data_space_head(unit, title, q);
    unit_line(unit, headers[0]);
    unit_line(unit, write_list({d.L1(1, q), d.L1(2, q), d.L1(3, q), d.L1(4, q), 5 * q}));
    unit_line(unit, headers[1]);
    unit_line(unit, write_list({d.LM(3, q), d.LM(4, q), d.LM(1, q), d.LM(2, q), 5 * q}));
    unit_line(unit, headers[2]);
    unit_line(unit, write_list({d.LPV(1, q), d.LPV(2, q), 2 * q}));
}

// The template bodies stand in this source, so other sources can link only against the space types
// instantiated here.
template int family_interaction_values(MODEL17_DATA&, FamilyCursors&, int, bool, int, int);
template int family_interaction_values(MODEL18_DATA&, FamilyCursors&, int, bool, int, int);
template int family_interaction_values(MODEL20_DATA&, FamilyCursors&, int, bool, int, int);
template void family_data_space_report(int, std::string_view, const std::string_view (&)[3], const MODEL17_DATA&, int);
template void family_data_space_report(int, std::string_view, const std::string_view (&)[3], const MODEL18_DATA&, int);
template void family_data_space_report(int, std::string_view, const std::string_view (&)[3], const MODEL20_DATA&, int);

}  // namespace kv
