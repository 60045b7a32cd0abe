// The interaction records of the aqueous Pitzer models, each read after the
// caller has read the record's index line and put the parameter's name into
// DATAFILE_STATE.INTERACTION_NAME: RDBIN4 and RDTER4 (models 14 and 19: one
// temperature function per parameter) and RDBIN6 and RDTER5 (model 22: each
// parameter with the temperature function of its pressure derivative).
//
// Stored, appended at the callers' positions:
//   I1: the set count m (binary) or the ternary kind;
//   I2: when that entry is not 0, the term count k (RDBIN6, RDTER5: k and kp);
//   R1: the lower limit, the sets' coefficient blocks (k values, or 2k - 6
//       for k > 6: six coefficients, then pairs power, coefficient; RDBIN6
//       and RDTER5 the k-block and then the kp-block of every set), the
//       upper limit.
// The binary sets are named by PAIR_CODE: 0 (a neutral species, or a phase
// without charges) "Lambda"; 1 (cation-anion) "Beta(0)", "Beta(1)",
// "Beta(2)", "Cphi" (set 4 and later); 2 and 3 (like charges) "Theta".
// Ternary sets are "Psi"; the pressure derivatives add "P" ("BetaP(0)",
// "CphiP", "ThetaP", "LambdaP", "PsiP"). Every coefficient gets a tag under
// INTERACTION_NAME with that name as its form and the record's temperature
// limits. The database-name line sets BAR_MARK / DOUBLE_BAR_MARK; both are
// cleared first, so a record without data leaves neither set.
//
// STATUS (out): 0 done; 1 a space or the tag store full (reported); 2 a term
// count below 1 (RDBIN6, RDTER5: below 0), a ternary kind other than 0, 1
// and 4 (RDTER5: 0 and 1); 5 end of file; 5 + k read error k.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

/// One binary record of models 14 and 19 (I1 positions next-free). A read
/// error on its first line writes " ***FAIL in read, binary data incorrect"
/// to IOUT and IOUT2.
void RDBIN4(int PAIR_CODE, int IN, int IOUT, int IOUT2, int IPRINT, int N, int IDI1, int IDI2, int IDR1, int& I1USED,
            int& I2USED, int& R1USED, DataPool<std::int32_t> I1, DataPool<std::int32_t> I2, DataPool<double> R1,
            int& STATUS);
/// One ternary record of models 14 and 19 (kinds 0, 1 and 4).
void RDTER4(int IN, int IOUT, int IPRINT, int N, int IDI1, int IDI2, int IDR1, int& I1USED, int& I2USED, int& R1USED,
            DataPool<std::int32_t> I1, DataPool<std::int32_t> I2, DataPool<double> R1, int& STATUS);
/// One binary record of model 22: I1LAST is the last used position of I1
/// (the record's count goes one after it); the other positions next-free.
void RDBIN6(int PAIR_CODE, int IN, int IOUT, int IOUT2, int IPRINT, int N, int IDI1, int IDI2, int IDR1, int& I1LAST,
            int& I2USED, int& R1USED, DataPool<std::int32_t> I1, DataPool<std::int32_t> I2, DataPool<double> R1,
            int& STATUS);
/// One ternary record of model 22 (kinds 0 and 1), positions as RDBIN6.
void RDTER5(int IN, int IOUT, int IPRINT, int N, int IDI1, int IDI2, int IDR1, int& I1LAST, int& I2USED, int& R1USED,
            DataPool<std::int32_t> I1, DataPool<std::int32_t> I2, DataPool<double> R1, int& STATUS);

}  // namespace kv
