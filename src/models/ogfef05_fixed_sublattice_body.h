// OGFEF5: the older body of the fixed-sublattice model, the whole
// evaluation of a model-5 phase whose layout code is below 19 (data forms 0
// to 8 once 10 is taken off), in the model-routine contract. Every quantity
// is carried in units of R T; with N the phase's amount, N_s the sublattice
// amounts (at least 1e-12), y = n / N_s and A the sum of the site numbers,
//   GPH = (1 / A) N [ (a_1 / N_1) sum n_k ln y_k + (G_ref + G_ex + G_rec) / (R T) ]
//         + (1 / A) (magnetic + pressure terms),
// each part with its exact derivative by the amounts (MU = dGPH / dn over A),
// MU0 = MU - XLOG, XLOGCO = 1. What each form holds:
//   0 .. 2  end members and binary/ternary terms (GUN2, GBIN, GTER; GSOLUS, GSLBTS)
//   3       + magnetic terms of constants in the main pools (GSOLUS, GSLBTS, GMAG2)
//   4, 5    + reciprocal terms (5 with charges)
//   6       binary/ternary records with limits (GBIN2, GTER2; GSBTSM), the
//           magnetic pools (GSLUSM, GSBTSM, GMAG2)
//   7       + the pressure term (GPORVS)
//   8       as 7 behind a presence word of the excess and reciprocal data.
// Form 0 is never evaluated at a temperature. A reference component's
// REF_G is its end member's energy (J/mol); REF_G2 is left as it is.
// Failures (" FAIL IN GFEF5, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL",
// " ***FAIL IN GFEF5, TEMPERATURE NOT IN ALLOWED RANGE" on the listing)
// set GFAIL to 1.
#pragma once

#include "models/model_state.h"

namespace kv {

void OGFEF5(int IOPT, int NSYS, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector XFRAC, SpeciesVector XLOG, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO);

}  // namespace kv
