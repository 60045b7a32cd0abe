/*
 * Evaluates Pitzer parameters at the model temperature and appends them to OUT in the order in
 * which pitzer_terms later reads its values. GUN4 handles a run of unary records; each of the
 * other routines takes one count or kind from COUNTS and, if the record has content, passes it to
 * pitzer_record or, with a pressure part, to pressure_record. The position arguments are
 * references, so successive calls walk the streams record by record and must follow the stored
 * order.
 */
#include "models/pitzer_parameter_terms.h"

#include "models/term_records.h"

namespace kv {

using namespace terms;

namespace {

/// The sets of a model-22 record: X(T) of k terms plus DP X'(T) of kp terms each.
int pressure_record(int print_level, int out_unit, int capacity, double dp, int sets, int& pos_terms, int& pos_coefs,
                    int& pos_out, DataPool<const std::int32_t> TERMS, DataPool<const double> COEFS,
                    DataPool<double> OUT) {
    AssessmentIncrements inc;
    const double t = model_temperature();
    const TemperaturePowers tp(t);
    // The two term counts stand once per record and hold for all its sets, while the coefficient
    // blocks repeat per set. A count of 0 means that its block is absent, not that it is filled
    // with zeros.
    const int k = TERMS(pos_terms), kp = TERMS(pos_terms + 1);
    pos_terms += 2;
    const double low = COEFS(pos_coefs++);
    for (int j = 1; j <= sets; ++j) {
        double v = 0.0;
        if (k > 0) {
            v = range_value(COEFS, pos_coefs, k, tp, true, inc);
            pos_coefs += range_length(k);
        }
        if (kp > 0) {
            v += dp * range_value(COEFS, pos_coefs, kp, tp, true, inc);
            pos_coefs += range_length(kp);
        }
        // Tested before the store, so a full array is not overrun. The return leaves pos_coefs
        // inside the record, before the upper limit, so reading cannot go on from there.
        if (!OUT.holds(pos_out, capacity)) return TERMS_VALUES_FULL;
        OUT(pos_out++) = v;
        if (print_level >= 2) unit_line(out_unit, write_record("(I6,1P,E22.14)", {j, v}));
    }
    // The upper limit stands after all the blocks, so the range is tested only once the values are
    // stored. TERMS_OUT_OF_RANGE therefore comes with a complete set of extrapolated values in
    // OUT.
    const double high = COEFS(pos_coefs++);
    return outside_limits(t, low, high) ? TERMS_OUT_OF_RANGE : TERMS_DONE;
}

/// The record of GBIN4 and GTER4 with NPARAMS parameters.
int pitzer_record(int print_level, int out_unit, int capacity, int nparams, int& pos_terms, int& pos_coefs,
                  int& pos_out, DataPool<const std::int32_t> TERMS, DataPool<const double> COEFS,
                  DataPool<double> OUT) {
    AssessmentIncrements inc;
    const RecordStreams s{capacity, pos_terms, pos_coefs, pos_out, TERMS, COEFS, OUT};
    return newer_record(s, nparams, print_level, out_unit, 0, {}, true, inc);
}

}  // namespace

void GUN4(int, int PRINT_LEVEL, int OUT_UNIT, int N_ENTRIES, int, int, int CAPACITY, double, int& POS_COUNTS,
          int& POS_COEFS, int& POS_OUT, DataPool<const std::int32_t> COUNTS, DataPool<const double> COEFS,
          DataPool<double> OUT, int& STATUS) {
    AssessmentIncrements inc;
    unary_records(model_temperature(), true, false, inc, PRINT_LEVEL, OUT_UNIT, N_ENTRIES, CAPACITY, POS_COUNTS,
                  POS_COEFS, POS_OUT, COUNTS, COEFS, OUT, STATUS,
                  [](const TemperaturePowers&, AssessmentIncrements&) {});
}

void GBIN4(int PRINT_LEVEL, int OUT_UNIT, int, int, int, int CAPACITY, double, int& POS_COUNTS, int& POS_TERMS,
           int& POS_COEFS, int& POS_OUT, DataPool<const std::int32_t> COUNTS, DataPool<const std::int32_t> TERMS,
           DataPool<const double> COEFS, DataPool<double> OUT, int& STATUS) {
    STATUS = TERMS_DONE;
    const int m = COUNTS(POS_COUNTS++);
    // An empty record has used up just its count; the term, coefficient and output positions stay
    // where they were.
    if (m == 0) return;
    STATUS = pitzer_record(PRINT_LEVEL, OUT_UNIT, CAPACITY, m, POS_TERMS, POS_COEFS, POS_OUT, TERMS, COEFS, OUT);
}

void GTER4(int PRINT_LEVEL, int OUT_UNIT, int, int, int, int CAPACITY, double, int& POS_COUNTS, int& POS_TERMS,
           int& POS_COEFS, int& POS_OUT, DataPool<const std::int32_t> COUNTS, DataPool<const std::int32_t> TERMS,
           DataPool<const double> COEFS, DataPool<double> OUT, int& STATUS) {
    STATUS = TERMS_DONE;
    const int kind = COUNTS(POS_COUNTS++);
    if (kind == 0) return;
    // Kinds other than 0, 1 and 4 still go through pitzer_record with no parameters, so their
    // record is read rather than left in the streams. pitzer_terms uses the same mapping to step
    // over the values.
    const int nparams = kind == 1 ? 1 : kind == 4 ? 3 : 0;
    STATUS = pitzer_record(PRINT_LEVEL, OUT_UNIT, CAPACITY, nparams, POS_TERMS, POS_COEFS, POS_OUT, TERMS, COEFS, OUT);
}

void GBIN6(int PRINT_LEVEL, int OUT_UNIT, int, int, int, int CAPACITY, double, double DP, int& POS_COUNTS,
           int& POS_TERMS, int& POS_COEFS, int& POS_OUT, DataPool<const std::int32_t> COUNTS,
           DataPool<const std::int32_t> TERMS, DataPool<const double> COEFS, DataPool<double> OUT, int& STATUS) {
    STATUS = TERMS_DONE;
    // The position is advanced before the read, unlike in GBIN4: from 7 this reads entry 8 and
    // leaves 8, where GBIN4 would read entry 7 and leave 8.
    const int m = COUNTS(++POS_COUNTS);
    if (m == 0) return;
    STATUS = pressure_record(PRINT_LEVEL, OUT_UNIT, CAPACITY, DP, m, POS_TERMS, POS_COEFS, POS_OUT, TERMS, COEFS, OUT);
}

void GTER5(int PRINT_LEVEL, int OUT_UNIT, int, int, int, int CAPACITY, double, double DP, int& POS_COUNTS,
           int& POS_TERMS, int& POS_COEFS, int& POS_OUT, DataPool<const std::int32_t> COUNTS,
           DataPool<const std::int32_t> TERMS, DataPool<const double> COEFS, DataPool<double> OUT, int& STATUS) {
    STATUS = TERMS_DONE;
    const int kind = COUNTS(++POS_COUNTS);
    // Any other kind, 4 included, returns without touching the term and coefficient streams, so
    // such a record must have nothing stored there. This differs from GTER4, which returns early
    // only for kind 0.
    if (kind != 1) return;
    STATUS = pressure_record(PRINT_LEVEL, OUT_UNIT, CAPACITY, DP, 1, POS_TERMS, POS_COEFS, POS_OUT, TERMS, COEFS, OUT);
}

}  // namespace kv
