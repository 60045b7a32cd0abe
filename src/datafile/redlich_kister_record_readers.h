// The interaction records of the solution and sublattice models in the
// general layout, each read after the caller has read the record's index
// line and put the parameter's name into DATAFILE_STATE.INTERACTION_NAME:
// RDBIN3 (one binary: Redlich-Kister coefficient sets with one temperature
// range, magnetic and pressure series), RDBIN11PROP (the same with property
// blocks, for model-4 phases of data format types 20 and 21) and RDTER3 (one
// ternary: one set, or three sets, one per corner, and its magnetic terms).
//
// Stored, appended at the callers' next-free indices:
//   I1: the set count N (RDBIN3, RDBIN11PROP) or the ternary type (RDTER3);
//   I2: the term count k shared by the sets (when I1's entry is not 0);
//   R1: the lower limit, the sets' coefficient blocks one after the other
//       (k values, or 2k - 6 for k > 6: six coefficients, then pairs power,
//       coefficient), the upper limit;
//   IT, IB: the Tc and beta counts (binary) or types 0/3/4 (ternary);
//   RT, RB: a value pair (as read, in use) per term;
//   IPV: the A count and, for a pressure switch other than 1, the Z count;
//   RPV: a value pair per A term, then per Z term;
//   RDBIN11PROP, per property block: I, J, the code and, for codes 100 and
//       200, the term-kind count t and (t >= 1) the composition-term count K
//       in PROP_I; t series of K value pairs (log10 A, E, B) in PROP_R.
// Set v of a binary multiplies xi xj (xi - xj)^(v-1) (tag forms "*xi*xj" ..
// "*xi*xj*(xi-xj)**4", the fifth kept beyond); set s of a ternary of type 4
// multiplies xi xj xk (v_s + (1 - xi - xj - xk)/3), v = xi, xj, xk. Every
// coefficient and value gets a tag named after INTERACTION_NAME; the tags
// of the sets carry the record's temperature limits. The database-name line
// sets BAR_MARK / DOUBLE_BAR_MARK (a record without one leaves them).
//
// IERR: 0 done, 1 a space or the tag store full (reported), 2 a bad count
// or type, 4 (RDTER3) a bad magnetic type or its line unreadable, 5 end of
// file, 5 + k read error k.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

void RDBIN3(int IN, int IOUT, int IOUT2, int IPRINT, int SPARE, int IDI1, int IDI2, int IDR1, int& I1USED,
            int& I2USED, int& R1USED, DataPool<std::int32_t> I1, DataPool<std::int32_t> I2, DataPool<double> R1,
            int& IERR, int IDIT, int IDIB, int IDRT, int IDRB, int& ITUSED, int& IBUSED, int& RTUSED, int& RBUSED,
            DataPool<std::int32_t> IT, DataPool<std::int32_t> IB, DataPool<double> RT, DataPool<double> RB,
            int MAGFLG, int IDIPV, int IDRPV, int& IPUSED, int& RPUSED, DataPool<std::int32_t> IPV,
            DataPool<double> RPV, int PRSFLG);

void RDBIN11PROP(int IN, int IOUT, int IOUT2, int IPRINT, int NSPK, int IDI1, int IDI2, int IDR1, int& I1USED,
                 int& I2USED, int& R1USED, DataPool<std::int32_t> I1, DataPool<std::int32_t> I2, DataPool<double> R1,
                 int& IERR, int IDIT, int IDIB, int IDRT, int IDRB, int& ITUSED, int& IBUSED, int& RTUSED,
                 int& RBUSED, DataPool<std::int32_t> IT, DataPool<std::int32_t> IB, DataPool<double> RT,
                 DataPool<double> RB, int MAGFLG, int IDIPV, int IDRPV, int& IPUSED, int& RPUSED,
                 DataPool<std::int32_t> IPV, DataPool<double> RPV, int PRSFLG, int I, int J, int B_PI, int B_PR,
                 int& N_PI, int& N_PR, DataPool<std::int32_t> PI, DataPool<double> PR, int NPROP);

void RDTER3(int IN, int IOUT, int IPRINT, int SPARE, int IDI1, int IDI2, int IDR1, int& I1USED, int& I2USED,
            int& R1USED, DataPool<std::int32_t> I1, DataPool<std::int32_t> I2, DataPool<double> R1, int& IERR,
            int IDIT, int IDIB, int IDRT, int IDRB, int& ITUSED, int& IBUSED, int& RTUSED, int& RBUSED,
            DataPool<std::int32_t> IT, DataPool<std::int32_t> IB, DataPool<double> RT, DataPool<double> RB,
            int MAGFLG);

}  // namespace kv
