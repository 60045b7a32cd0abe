/*
 * Evaluates runs of unary records at one temperature, writing one value per record and refreshing
 * the magnetic, pressure, viscosity and property pairs that belong to it. GUN3, GUN3VISC and
 * GUN11PROP bundle their cursors into small structs and go through unary_run, which picks the
 * increment type, and unary_run_with, which hands unary_records a callback for the pairs. GUN2
 * calls unary_records directly with no pairs, and simple_unary_values has its own loop for records
 * without temperature limits. Cursors are the caller's own variables and are left where reading
 * stopped. GUN2 and simple_unary_values use the temperature passed in, while the other three
 * ignore theirs and take model_temperature().
 */
#include "models/unary_terms.h"

#include <algorithm>
#include <string>

#include "datafile/reader_output.h"
#include "frame/error_store.h"
#include "frame/record_format.h"
#include "models/model_state.h"
#include "models/temperature_function.h"
#include "models/term_records.h"

namespace kv {

namespace {

using namespace terms;

/// The viscosity arguments of GUN3VISC.
struct ViscosityPairs {
    // These are references to the caller's cursors, so they advance even though the struct is
    // passed as const.
    int& pos_a;
    int& pos_b;
    int& pos_e;
    int& pos_f;
    DataPool<double> a, b, e, f;
    // 0 means no viscosity pairs, and then none of the cursors or pools above is touched. The b
    // pair exists only for the value 2.
    int visc_switch;
};

/// The working slot of the pair at POS: stored value (plus its increment)
/// times FACTOR; POS moves to the next pair.
template <typename Increments>
void refresh_pair(DataPool<double> pool, int& pos, Increments& inc, double factor = 1.0) {
    // The working slot is rebuilt from the stored slot, which stays unchanged, so repeated
    // refreshes do not pile up increments or factors. With pos 5, a stored 3000 and a factor of
    // 1/1500, slot 6 becomes 2 and pos moves to 7.
    pool(pos + 1) = (pool(pos) + inc.next()) * factor;
    pos += 2;
}

// The cursors, pools and switches of the magnetic and pressure pairs. The entry points fill it by
// position and many neighbours share a type, so a changed member order would still compile but mix
// up the streams.
struct UnaryPairs {
    int& pos_tc_flags;
    int& pos_moment_flags;
    int& pos_tc;
    int& pos_moment;
    DataPool<const std::int32_t> tc_flags, moment_flags;
    DataPool<double> tc, moment;
    int magnetic_switch;
    int& pos_pv_counts;
    int& pos_pv;
    DataPool<const std::int32_t> pv_counts;
    DataPool<double> pv;
    int pv_switch;
};

/// The property records of each unary record (GUN11PROP): NPROP records,
/// each a code in CODES and, for the codes 100 and 200, a count c and
/// min(c, 4) pairs of VALUES (the reader stores nothing more for other codes).
struct PropertyPairs {
    int& pos_codes;
    int& pos_values;
    DataPool<const std::int32_t> codes;
    DataPool<double> values;
    int nprop;
};

/// GUN3VISC, GUN11PROP (and GUN3, with neither): the records, then each
/// record's pairs, with the increments INC.
template <typename Increments>
void unary_run_with(Increments& inc, int print_level, int out_unit, int n, int capacity, int& pos_counts,
                    int& pos_coefs, int& pos_out, DataPool<const std::int32_t> counts, DataPool<const double> coefs,
                    DataPool<double> out, int& status, const UnaryPairs& pairs, const ViscosityPairs& visc,
                    const PropertyPairs* props) {
    // The callback runs after a record's value is stored. A record that finds no range or no room
    // in OUT ends the run before its pairs are refreshed, whereas one merely out of range still
    // gets them. The order of the refreshes inside matters: each takes the next increment, so
    // moving one would shift the assessment positions of those behind it.
    unary_records(model_temperature(), true, true, inc, print_level, out_unit, n, capacity, pos_counts, pos_coefs, pos_out,
                  counts, coefs, out, status, [&](const TemperaturePowers& tp, Increments& in) {
                      if (pairs.magnetic_switch != 0) {
                          // Each record has a flag in both flag streams, but a pair only where the
                          // flag is not 0; an absent pair takes no increment and leaves the pair
                          // cursor in place.
                          if (pairs.tc_flags(pairs.pos_tc_flags++) != 0) refresh_pair(pairs.tc, pairs.pos_tc, in);
                          if (pairs.moment_flags(pairs.pos_moment_flags++) != 0)
                              refresh_pair(pairs.moment, pairs.pos_moment, in);
                      }
                      if (pairs.pv_switch != 0) {
                          // The count word is consumed even when it is 0; it then simply refreshes
                          // no pairs.
                          const int npv = pairs.pv_counts(pairs.pos_pv_counts++);
                          for (int k = 1; k <= npv; ++k) refresh_pair(pairs.pv, pairs.pos_pv, in);
                      }
                      if (visc.visc_switch != 0) {
                          refresh_pair(visc.a, visc.pos_a, in);
                          // The factor folds the temperature into the working slot: b is held
                          // times ln T and e divided by T, while a and f carry no temperature
                          // factor. When the switch is not 2, b is skipped along with its
                          // increment.
                          if (visc.visc_switch == 2) refresh_pair(visc.b, visc.pos_b, in, tp.LN_T);
                          refresh_pair(visc.e, visc.pos_e, in, tp.INV_T);
                          refresh_pair(visc.f, visc.pos_f, in);
                      }
                      if (props == nullptr) return;
                      for (int b = 1; b <= props->nprop; ++b) {
                          const int code = props->codes(props->pos_codes++);
                          // Other codes have no count word or pairs, so going straight on keeps
                          // both cursors aligned.
                          if (code != PROPERTY_VISCOSITY && code != PROPERTY_CONDUCTIVITY) continue;
                          const int c = props->codes(props->pos_codes++);
                          // The cap must match what was stored: a count of 6 refreshes four pairs
                          // and moves the value cursor by 8.
                          for (int k = 1; k <= std::min(c, 4); ++k) refresh_pair(props->values, props->pos_values, in);
                      }
                  });
}

/// unary_run_with the assessment's increments while it runs, else with none
/// (the same sums: a coefficient then takes 0 either way).
void unary_run(int print_level, int out_unit, int n, int capacity, int& pos_counts, int& pos_coefs, int& pos_out,
               DataPool<const std::int32_t> counts, DataPool<const double> coefs, DataPool<double> out,
               int& status, const UnaryPairs& pairs, const ViscosityPairs& visc, const PropertyPairs* props = nullptr) {
    // The switch is read once here and holds for the whole run. The two branches differ only in
    // the type of the increments, so the template is built once for each.
    AssessmentIncrements inc;
    if (inc.on()) {
        unary_run_with(inc, print_level, out_unit, n, capacity, pos_counts, pos_coefs, pos_out, counts, coefs, out,
                       status, pairs, visc, props);
    } else {
        NoIncrements none;
        unary_run_with(none, print_level, out_unit, n, capacity, pos_counts, pos_coefs, pos_out, counts, coefs, out,
                       status, pairs, visc, props);
    }
}

}  // namespace

// Unlike unary_records, this loop reads no temperature limits, so it gives no range warning and
// its only failure is a full VALUES.
void simple_unary_values(int FORM, int PRINT_LEVEL, int UNIT_OUT, int N, int CAPACITY, double TEMP, int& POS_COUNTS,
                         int& POS_COEFS, int& POS_VALUES, DataPool<const std::int32_t> COUNTS,
                         DataPool<const double> COEFS, DataPool<double> VALUES, int& STATUS) {
    STATUS = TERMS_DONE;
    // A local set of powers leaves the one kept by temperature_powers() as it is.
    const TemperaturePowers tp(TEMP);
    const bool trace = PRINT_LEVEL >= 2;
    if (trace)
        unit_line(UNIT_OUT, "    Unary data, coeffs evaluated at temperature = " + write_record("(F9.3)", {TEMP}));
    NoIncrements none;
    for (int s = 1; s <= N; ++s) {
        double g = 0.0;
        if (FORM <= 1) {
            // Form 1 or lower is a plain cubic with four coefficients and no count word: 10, 2,
            // 0.5 and 0 at T = 2 give 10 + 4 + 2 + 0 = 16.
            g = COEFS(POS_COEFS) + COEFS(POS_COEFS + 1) * tp.T + COEFS(POS_COEFS + 2) * tp.T2 +
                COEFS(POS_COEFS + 3) * tp.T3;
            POS_COEFS += 4;
        } else {
            const int n = COUNTS(POS_COUNTS++);
            // At most six terms are summed, so the power terms are never reached and the false for
            // the logarithm rule has no effect. A count of 0 or less gives 0.
            g = range_value(COEFS, POS_COEFS, std::min(n, 6), tp, false, none);
            // The cursor moves by the full count, not by the number of terms used: with n = 8, six
            // terms are summed and eight reals are passed.
            POS_COEFS += std::max(n, 0);
        }
        // The room test follows the reading, so on this return POS_COEFS already stands past the
        // record whose value was not stored.
        if (!VALUES.holds(POS_VALUES, CAPACITY)) {
            STATUS = TERMS_VALUES_FULL;
            return;
        }
        VALUES(POS_VALUES++) = g;
        if (trace) unit_line(UNIT_OUT, write_record("(4X,I3,1X,F15.7)", {s, g}));
    }
}

void GUN2(int /*IFIRST*/, int DATA_PRINT, int UNIT_OUT, int N, int /*COUNT_BOUND*/, int /*COEF_BOUND*/,
          int CAPACITY, double TEMP, int& POS_COUNTS, int& POS_COEFS, int& POS_VALUES,
          DataPool<const std::int32_t> COUNTS, DataPool<const double> COEFS, DataPool<double> VALUES,
          int& STATUS) {
    // No increments are used even while the assessment runs, so TAG_COUNT does not move here.
    NoIncrements none;
    // The power 9999 is the ln T term of the Cp-H-S reader (a q / T heat
    // capacity); as a power it would overflow for any T above about 1.07 K.
    unary_records(TEMP, true, true, none, DATA_PRINT, UNIT_OUT, N, CAPACITY, POS_COUNTS, POS_COEFS, POS_VALUES, COUNTS, COEFS,
                  VALUES, STATUS, [](const TemperaturePowers&, NoIncrements&) {});
}

void GUN3(int /*FIRST_SPECIES*/, int PRINT_LEVEL, int OUT_UNIT, int N_ENTRIES, int, int, int CAPACITY, double /*T*/,
          int& POS_COUNTS, int& POS_COEFS, int& POS_OUT, DataPool<const std::int32_t> COUNTS,
          DataPool<const double> COEFS, DataPool<double> OUT, int& STATUS, int, int, int, int,
          int& POS_TC_FLAGS, int& POS_MOMENT_FLAGS, int& POS_TC, int& POS_MOMENT, DataPool<const std::int32_t> TC_FLAGS,
          DataPool<const std::int32_t> MOMENT_FLAGS, DataPool<double> TC_VALUES, DataPool<double> MOMENT_VALUES,
          int MAGNETIC_SWITCH, int, int, int& POS_PV_COUNTS, int& POS_PV, DataPool<const std::int32_t> PV_COUNTS,
          DataPool<double> PV_VALUES, int PV_SWITCH) {
    // GUN3VISC without viscosity data.
    int none = 1;
    // The initializers follow the member order of UnaryPairs, not the order of the parameters.
    const UnaryPairs pairs{POS_TC_FLAGS, POS_MOMENT_FLAGS, POS_TC,        POS_MOMENT,
                           TC_FLAGS,     MOMENT_FLAGS,     TC_VALUES,     MOMENT_VALUES,
                           MAGNETIC_SWITCH, POS_PV_COUNTS, POS_PV,        PV_COUNTS,
                           PV_VALUES,    PV_SWITCH};
    // The four cursors may all refer to the one dummy because a switch of 0 keeps it and the empty
    // pools from being used.
    const ViscosityPairs visc{none, none, none, none, {}, {}, {}, {}, 0};
    unary_run(PRINT_LEVEL, OUT_UNIT, N_ENTRIES, CAPACITY, POS_COUNTS, POS_COEFS, POS_OUT, COUNTS, COEFS, OUT, STATUS,
              pairs, visc);
}

void GUN3VISC(int /*FIRST_SPECIES*/, int PRINT_LEVEL, int OUT_UNIT, int N_ENTRIES, int, int, int CAPACITY,
              double /*T*/, int& POS_COUNTS, int& POS_COEFS, int& POS_OUT, DataPool<const std::int32_t> COUNTS,
              DataPool<const double> COEFS, DataPool<double> OUT, int& STATUS, int, int, int, int,
              int& POS_TC_FLAGS, int& POS_MOMENT_FLAGS, int& POS_TC, int& POS_MOMENT,
              DataPool<const std::int32_t> TC_FLAGS, DataPool<const std::int32_t> MOMENT_FLAGS,
              DataPool<double> TC_VALUES, DataPool<double> MOMENT_VALUES, int MAGNETIC_SWITCH, int, int,
              int& POS_PV_COUNTS, int& POS_PV, DataPool<const std::int32_t> PV_COUNTS, DataPool<double> PV_VALUES,
              int PV_SWITCH, int, int, int, int, int& POS_VISC_A, int& POS_VISC_B, int& POS_VISC_E,
              int& POS_VISC_F, DataPool<double> VISC_A, DataPool<double> VISC_B, DataPool<double> VISC_E,
              DataPool<double> VISC_F, int VISC_SWITCH) {
    const UnaryPairs pairs{POS_TC_FLAGS, POS_MOMENT_FLAGS, POS_TC,        POS_MOMENT,
                           TC_FLAGS,     MOMENT_FLAGS,     TC_VALUES,     MOMENT_VALUES,
                           MAGNETIC_SWITCH, POS_PV_COUNTS, POS_PV,        PV_COUNTS,
                           PV_VALUES,    PV_SWITCH};
    // With these cursors filled in, the run differs from GUN3 only in the viscosity pairs, which
    // come after the pressure pairs of each record.
    const ViscosityPairs visc{POS_VISC_A, POS_VISC_B, POS_VISC_E, POS_VISC_F, VISC_A,
                              VISC_B,     VISC_E,     VISC_F,     VISC_SWITCH};
    unary_run(PRINT_LEVEL, OUT_UNIT, N_ENTRIES, CAPACITY, POS_COUNTS, POS_COEFS, POS_OUT, COUNTS, COEFS, OUT, STATUS,
              pairs, visc);
}

void GUN11PROP(int /*FIRST_SPECIES*/, int PRINT_LEVEL, int OUT_UNIT, int N_ENTRIES, int, int, int CAPACITY,
               double /*T*/, int& POS_COUNTS, int& POS_COEFS, int& POS_OUT, DataPool<const std::int32_t> COUNTS,
               DataPool<const double> COEFS, DataPool<double> OUT, int& STATUS, int, int, int, int,
               int& POS_TC_FLAGS, int& POS_MOMENT_FLAGS, int& POS_TC, int& POS_MOMENT,
               DataPool<const std::int32_t> TC_FLAGS, DataPool<const std::int32_t> MOMENT_FLAGS,
               DataPool<double> TC_VALUES, DataPool<double> MOMENT_VALUES, int MAGNETIC_SWITCH, int, int,
               int& POS_PV_COUNTS, int& POS_PV, DataPool<const std::int32_t> PV_COUNTS, DataPool<double> PV_VALUES,
               int PV_SWITCH, int, int, int& POS_PROP_CODES, int& POS_PROP_VALUES,
               DataPool<const std::int32_t> PROP_CODES, DataPool<double> PROP_VALUES, int NPROP) {
    const UnaryPairs pairs{POS_TC_FLAGS, POS_MOMENT_FLAGS, POS_TC,        POS_MOMENT,
                           TC_FLAGS,     MOMENT_FLAGS,     TC_VALUES,     MOMENT_VALUES,
                           MAGNETIC_SWITCH, POS_PV_COUNTS, POS_PV,        PV_COUNTS,
                           PV_VALUES,    PV_SWITCH};
    int none = 1;
    // Viscosity arrives here as property records, so the separate viscosity pairs are switched off
    // as in GUN3.
    const ViscosityPairs visc{none, none, none, none, {}, {}, {}, {}, 0};
    // It is passed by address, and a null pointer means no property records. The local object
    // outlives the call that uses it.
    const PropertyPairs props{POS_PROP_CODES, POS_PROP_VALUES, PROP_CODES, PROP_VALUES, NPROP};
    unary_run(PRINT_LEVEL, OUT_UNIT, N_ENTRIES, CAPACITY, POS_COUNTS, POS_COEFS, POS_OUT, COUNTS, COEFS, OUT, STATUS,
              pairs, visc, &props);
}

}  // namespace kv
