// OGFEF4: the older Redlich-Kister model body, the whole evaluation of a
// model-4 phase (and of the model-17 and model-20 phases of this layout)
// whose layout code is below 18. It follows the model-routine contract.
#pragma once

#include "datafile/model_data.h"
#include "models/model_state.h"

namespace kv {

/// The data-space report of the model-4 phase of ordinal Q on UNIT (both
/// layouts): its end records under the names of MOD_DIR0.
void redlich_kister_data_space_report(int unit, const MODEL04_DATA& d, int q);

/// Gibbs energy over R T of one phase of the older model-4 layout and the
/// chemical potentials over R T of its species.
///
/// MODE: 0, 1, 2, 4 full evaluation; 3 returns at once; 5 the unary values
/// (J/mol) into CHEM_POT; + 100 an offsets-only call of a phase that does
/// not take part. DATA_FORM (in/out) loses 10 when above 9; the reduced
/// form selects the layout: 0 constants, 1 unary functions of at most six
/// terms with the older binary and ternary terms, 2 and 3 ranged unary
/// functions and the older magnetic data, 4 and 5 the binary and ternary
/// records with temperature limits and the newer magnetic data, 6 and up
/// with pressure-volume data. The values at the temperature are evaluated
/// only when the temperature differs from TEMP_LAST (form not 0) or in mode
/// 5, into the model-4 R2 space from the phase's start, and the phase's
/// end record (L1 field 4) is rewritten.
///
/// Reads the model-4 store: L1 records (field 1 I1, 2 I2, 3 R1, 4 R2, 5 the
/// last R1 position of the phase's temperature coefficients, after which
/// the older magnetic reals of forms 2 and 3 begin), LM (IT, IB, RT, RB),
/// LPV (IPV, RPV); the print level, the listing unit, IPHASE_CUR and the
/// watched list. Failures (" FAIL IN GFEF4, ARRAY SIZE IN  R-K  MODEL TOO
/// SMALL", " ***FAIL IN GFEF4, TEMPERATURE NOT IN ALLOWED RANGE" on the
/// listing unit) set GFAIL to 1 and return.
void OGFEF4(int MODE, int NSPEC_TOTAL, int NSPEC_PHASE, int PHASE_IN_MODEL, int& DATA_FORM, int FIRST_SPECIES,
            SpeciesVector AMOUNTS, SpeciesVector FRACTIONS, SpeciesVector LOG_FRACTIONS, double& PHASE_G,
            SpeciesVector CHEM_POT, SpeciesVector CHEM_POT_NONIDEAL, SpeciesVector MIXING_FACTOR);

}  // namespace kv
