// The readers and name builders of the quasichemical phases (models 15 and
// 21) beside the solution unary family (RDUN7, RDUN9 there): the
// coefficient blocks of the older model-15 layout (RDBIN5) and the names of
// the components, pairs and quadruplets in the unary register.
#pragma once

#include <cstddef>
#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

/// One coefficient block of an older quasichemical phase (a pair, or a
/// listed ternary): S composition terms of NT temperature coefficients over
/// one range. Stored: I1 S; for S not 0 I2 NT and R1 the lower limit, the
/// terms (every term after the first, for FORM 10 and above every term,
/// preceded by its power) and the upper limit. FORM selects the composition
/// label of the powered terms: 0 "*(Ui/Sum Ui)**POWER", 1
/// "*(Ui/(Ui+Uj))**POWER", 10 "*(Uk/Uj+Uk)**POWER"; the first term of a
/// pair is "*1". Every coefficient is tagged under INTERACTION_NAME. The
/// source line sets BAR_MARK / DOUBLE_BAR_MARK (S not 0 only). The species
/// count and the I1 pool argument are not read (I1 is MODEL15's). IERR: 0
/// done, 1 a space or the tag store full (reported on IOUT and IOUT2), 2 NT
/// below 1, 5 end of file, 5 + k read error k (" ***FAIL in read, binary
/// data incorrect" for the first record only).
void RDBIN5(int FORM, int IN, int IOUT, int IOUT2, int IPRINT, int NSPECIES, int IDI1, int IDI2, int IDR1,
            int& I1USED, int& I2USED, int& R1USED, DataPool<std::int32_t> I1, DataPool<std::int32_t> I2,
            DataPool<double> R1, int& IERR);

/// Component names of an older quasichemical phase: for component i (the
/// phase's species i) its species name before ":" and "-", "<", the first
/// 20 characters of the phase name after at most four leading bars, ">",
/// into UNARY_ENTRY_NAME(count + i); the part before ":" becomes the
/// species' base name. The count is unchanged; nothing for NCOMP <= 0.
void OLDNMQCHUNRY(int NCOMP);

/// Names of a newer quasichemical phase: with P = 3 NCOMP (NCOMP - 1) / 2,
/// three names per pair (i, j), i < j in order, at count + 1 .. count + P
/// ("a-b<PHASE>;0", ";a", ";b" after the pair), then the component names at
/// count + P + i.
void NMQCHUNRY(int NCOMP);

/// Names of the NA (NA + 1) / 2 * NB (NB + 1) / 2 quadruplets of a model-21
/// phase, the phase's species in order: each species' name cut at ":", "-"
/// or "<", then "<" the phase name ">", at count + q (the count unchanged).
void NMQCHLIQUNRY(int NA, int NB);

/// The magnetic, pressure and viscosity end records of model-15 record
/// RECORD copied from record PREVIOUS: a phase that writes none of those
/// spaces (older layout, model 21) leaves the next phase their ends.
void carry_model15_records(std::size_t record, std::size_t previous);

}  // namespace kv
