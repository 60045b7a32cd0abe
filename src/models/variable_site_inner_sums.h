// One binary or one ternary interaction term of the variable-site
// sublattice models (models 11 and 12) over the constituents of one
// solution: its Gibbs-energy parts and its partial quantities, divided by R T.
//
// Constituent c (1 .. N) of the solution is entry O + c - 1 of the fraction
// sets X (which weighs the Gibbs-energy term) and Y (products and
// Redlich-Kister differences) and of the partials P; GBTSV6's presence set W
// has its own offset R_OFF. The lists are read forward from the caller's
// positions: CODES one code per interaction (binary: the number m of
// coefficients; ternary: 4 the three-parameter form, another non-zero value
// the one-parameter form; 0 no term), FLAGS one switch per interaction when
// FLAG_SWITCH is not 0 (0: switched off; the parameters are then not read),
// VALUES the parameters evaluated at the temperature.
//
// GBTSV6 weighs a term by a = 1 when one of its constituents has a W
// fraction above 1e-6, else by a = Z, and reports the part (b = 1 for the
// latter, 0 for the former) in H1, H2 and H. Both add (G1 + G2) / R T to G
// and turn the N partials into (P + a dT/dy - the term's sum of y dT/dy + T)
// / R T: binary (P - E2) / R T; ternary three-parameter (P + S3 - 3 V3) / R T;
// otherwise (P - 2 V3) / R T. Arguments not read are unnamed.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

void GBTSV6(double& G1, double& G2, double& H1, double& H2, double& V3, double& E2, double& S3, bool BINARY, int,
            int I, int J, int K, int R_OFF, DataPool<const double> W, double Z, int, double R, double T,
            int FLAG_SWITCH, int N, int O, int, DataPool<const double> X, DataPool<const double> Y, int, int, int,
            int& POS_CODES, int& POS_FLAGS, int& POS_VALUES, DataPool<const std::int32_t> CODES,
            DataPool<const std::int32_t> FLAGS, DataPool<const double> VALUES, double& G, double& H,
            DataPool<double> P);

void GBTSV7(double& G1, double& G2, double& V3, double& E2, double& S3, bool BINARY, int, int I, int J, int K,
            double R, double T, int FLAG_SWITCH, int N, int O, int, DataPool<const double> X,
            DataPool<const double> Y, int, int, int, int& POS_CODES, int& POS_FLAGS, int& POS_VALUES,
            DataPool<const std::int32_t> CODES, DataPool<const std::int32_t> FLAGS, DataPool<const double> VALUES,
            double& G, DataPool<double> P);

}  // namespace kv
