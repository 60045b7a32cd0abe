// The end-member and interaction sums of the variable-site sublattice
// models 11 (no vacancy) and 12 (the vacancy as the last constituent of
// sublattice 2): GUSV3 and GUSV2 (end members), GBTSV9 and GBTSV5 (binary
// and ternary entries of the newer layout, extensive: ntot times the molar
// sum), GBTSV10 and GBTSV8 (reciprocal and ternary-reciprocal entries of the
// newer layout, per mole), GBTSV2 (the older layout's excess of model 12),
// and the older layout's reciprocal list of both models.
//
// Constituents are numbered over the phase: cations 1 .. n_1, sublattice 2
// n_1 + 1 .. n_1 + n_2 (model 12: the vacancy last). The constituent vectors
// (charges Z, site fractions Y, amounts A, the derivative work vector W) are
// 1-based over the constituents, DQ over the cations; the gradient entries
// of constituent l are GRADIENT(FIRST + l - 1), the vacancy's DVA. A
// constituent of sublattice 2 is uncharged below 1e-6 in the end-member and
// excess sums, at or below 1e-6 in the reciprocal sums. The coefficient
// values are those the parameter stage stored, read at the cursors of
// structure_ints (I1), term_ints (I2) and param_values (R2), which advance.
// The interaction sums come from GBTSV6 and GBTSV7 (newer layout), GSOLBT
// and GBTSV1 (older layout). Arguments passed only as dimensions (or not
// read) are unnamed. None of them reports a failure of its own.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"

namespace kv {

/// The end-member sum of a model-12 phase: ntot sum y_i y_j f_j G_ij / RT
/// into G_PHASE (f_j = Q for the vacancy and uncharged j), with its
/// derivatives into GRADIENT and DVA; the R2 cursor moves past the n_1 n_2 values.
void GUSV2(DataPool<const double> Z, double Q, DataPool<const double> DQ, double R, double T, int, int NC, int FIRST,
           DataPool<const std::int32_t> COUNTS, int, DataPool<const double> Y, int, DataPool<double>, int& POS_VALUES,
           DataPool<const double> VALUES, int, int NSUB, double NTOT, DataPool<const double> M,
           DataPool<const std::int32_t> ENDS, DataPool<const double>, double& G_PHASE, DataPool<double> GRADIENT,
           double& DVA);
/// The same for a model-11 phase (N the amount of its species), no vacancy.
void GUSV3(DataPool<const double> Z, double Q, DataPool<const double> DQ, double R, double T, int, int NC, int FIRST,
           DataPool<const std::int32_t> COUNTS, int, DataPool<const double> Y, int, DataPool<double>, int& POS_VALUES,
           DataPool<const double> VALUES, int, int NSUB, double N, DataPool<const double> M,
           DataPool<const std::int32_t> ENDS, DataPool<const double>, double& G_PHASE, DataPool<double> GRADIENT);

/// The excess entries of the newer layout of a model-12 phase (its excess
/// flag, the binary and ternary sections, the quaternary section stepped
/// over): ntot times their molar sum into G_PHASE, derivatives into GRADIENT, DVA.
void GBTSV5(DataPool<const double> Z, double Q, DataPool<const double> DQ, double R, double T, int, int FIRST,
            DataPool<const std::int32_t> COUNTS, int, DataPool<const double> Y, int, int CODE, int NSUB,
            DataPool<double>, DataPool<std::int32_t>, DataPool<const std::int32_t> ENDS, DataPool<double> W,
            DataPool<const double> A, DataPool<const double> M, double NTOT, double, int, int, int, int& POS_I1,
            int& POS_I2, int& POS_R2, DataPool<const std::int32_t> I1, DataPool<const std::int32_t> I2,
            DataPool<const double> R2, int NC, double& G_PHASE, DataPool<double> GRADIENT, double& DVA);
/// The reciprocal and ternary-reciprocal entries of the newer layout of a
/// model-12 phase, added per mole to G_PHASE (which holds G_m) and to the
/// derivatives of G_m.
void GBTSV8(DataPool<const double> Z, double Q, DataPool<const double> DQ, double R, double T, int, int FIRST,
            DataPool<const std::int32_t> COUNTS, int, DataPool<const double> Y, int, int CODE, int NSUB,
            DataPool<double>, DataPool<std::int32_t>, DataPool<const std::int32_t> ENDS, DataPool<double> W,
            DataPool<const double> A, DataPool<const double> M, double NTOT, double, int, int, int, int& POS_I1,
            int& POS_I2, int& POS_R2, DataPool<const std::int32_t> I1, DataPool<const std::int32_t> I2,
            DataPool<const double> R2, int NC, double& G_PHASE, DataPool<double> GRADIENT, double& DVA);
/// The older layout's excess of a model-12 phase (its excess flag, then per
/// sublattice the blocks of every constituent of the other): ntot times the
/// molar sum into G_PHASE; the blocks of sublattice 2 through GBTSV1.
void GBTSV2(DataPool<const double> Z, double Q, DataPool<const double> DQ, double R, double T, int, int FIRST,
            DataPool<const std::int32_t> COUNTS, int, DataPool<const double> Y, int, int CODE, int NSUB,
            DataPool<double>, DataPool<std::int32_t>, DataPool<const std::int32_t> ENDS, DataPool<double> W,
            DataPool<const double> A, DataPool<const double> M, double NTOT, double, int, int, int, int& POS_I1,
            int& POS_I2, int& POS_R2, DataPool<const std::int32_t> I1, DataPool<const std::int32_t> I2,
            DataPool<const double> R2, int NC, double& G_PHASE, DataPool<double> GRADIENT, double& DVA);
/// GBTSV5 for a model-11 phase (no vacancy; N the amount of its species).
void GBTSV9(DataPool<const double> Z, double Q, DataPool<const double> DQ, double R, double T, int, int FIRST,
            DataPool<const std::int32_t> COUNTS, int, DataPool<const double> Y, int, int CODE, int NSUB,
            DataPool<double>, DataPool<std::int32_t>, DataPool<const std::int32_t> ENDS, DataPool<double> W,
            DataPool<const double> A, DataPool<const double> M, double N, double, int, int, int, int& POS_I1,
            int& POS_I2, int& POS_R2, DataPool<const std::int32_t> I1, DataPool<const std::int32_t> I2,
            DataPool<const double> R2, int NSP, double& G_PHASE, DataPool<double> GRADIENT);
/// GBTSV8 for a model-11 phase.
void GBTSV10(DataPool<const double> Z, double Q, DataPool<const double> DQ, double R, double T, int, int FIRST,
             DataPool<const std::int32_t> COUNTS, int, DataPool<const double> Y, int, int CODE, int NSUB,
             DataPool<double>, DataPool<std::int32_t>, DataPool<const std::int32_t> ENDS, DataPool<double> W,
             DataPool<const double> A, DataPool<const double> M, double N, double, int, int, int, int& POS_I1,
             int& POS_I2, int& POS_R2, DataPool<const std::int32_t> I1, DataPool<const std::int32_t> I2,
             DataPool<const double> R2, int NSP, double& G_PHASE, DataPool<double> GRADIENT);

/// The older layout's reciprocal list of a model-11 or model-12 phase (the
/// count at POS_I1, then per entry a pair of constituents of one
/// sublattice and the blocks over the other: GSOLBT over the cations for a
/// pair of sublattice 2, GBTSV1 over sublattice 2 for a cation pair), added
/// per mole to G_M and to the derivatives of G_M. NSP counts the species
/// (a vacancy, NC = NSP + 1, takes DVA). False when GBTSV1 failed.
bool older_reciprocal_terms(DataPool<const double> Z, double Q, DataPool<const double> DQ, int FIRST, int N1,
                            int N2, int NSP, DataPool<const double> Y, DataPool<const double> A, DataPool<double> W,
                            double M1, double M2, int CODE, int& POS_I1, int& POS_I2, int& POS_R2,
                            DataPool<const std::int32_t> I1, DataPool<const std::int32_t> I2,
                            DataPool<const double> R2, double& G_M, DataPool<double> GRADIENT, double& DVA);

}  // namespace kv
