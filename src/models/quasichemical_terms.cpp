/*
 * Evaluates one stored list of temperature functions and powers at T, moving four caller-owned
 * cursors through the term, count, coefficient and output pools as it reads.
 */
#include "models/quasichemical_terms.h"

#include "frame/record_format.h"
#include "datafile/reader_output.h"
#include "models/temperature_function.h"
#include "models/term_records.h"
#include "models/unary_terms.h"

namespace kv {

void GBIN5(int BMODE, int PRINT_LEVEL, int OUT_UNIT, int, int, int, int CAPACITY, double T, int& POS_TERMS,
           int& POS_COUNTS, int& POS_COEFS, int& POS_OUT, DataPool<const std::int32_t> TERMS,
           DataPool<const std::int32_t> COUNTS, DataPool<const double> COEFS, DataPool<double> OUT, int& STATUS) {
    STATUS = TERMS_DONE;
    const int c = TERMS(POS_TERMS++);
    if (c == 0) return;
    const int f = COUNTS(POS_COUNTS++);
    const double low = COEFS(POS_COEFS++);
    const bool trace = PRINT_LEVEL >= 2;
    auto store = [&](double v) {
        if (!OUT.holds(POS_OUT, CAPACITY)) return false;
        OUT(POS_OUT++) = v;
        return true;
    };
    if (c > 0) {
        if (f <= 0) {
            STATUS = TERMS_VALUES_FULL;
            return;
        }
        const TemperaturePowers tp(T);
        AssessmentIncrements inc;
        for (int t = 1; t <= c; ++t) {
            // Below BMODE 10 the first function has no power in front, so two terms store v1, p2,
            // v2; from 10 on they store p1, v1, p2, v2.
            if (BMODE >= 10 || t > 1) {
                const double p = COEFS(POS_COEFS++);
                if (!store(p)) {
                    STATUS = TERMS_VALUES_FULL;
                    return;
                }
                if (trace) unit_line(OUT_UNIT, "Power = " + write_record("(1P,E8.0)", {p}));
            }
            const double v = range_value(COEFS, POS_COEFS, f, tp, true, inc);
            // The step past this function's coefficients is made here, so that the next power or
            // the upper limit is read from its own place.
            POS_COEFS += range_length(f);
            if (!store(v)) {
                STATUS = TERMS_VALUES_FULL;
                return;
            }
            if (trace) unit_line(OUT_UNIT, write_record("(4X,1P,E15.7)", {v}));
        }
    }
    // A negative c comes straight here from the lower limit. The returns with TERMS_VALUES_FULL
    // skip this read, so POS_COEFS then does not stand at the following list.
    const double high = COEFS(POS_COEFS++);
    if (terms::outside_limits(T, low, high)) STATUS = TERMS_OUT_OF_RANGE;
}

}  // namespace kv
