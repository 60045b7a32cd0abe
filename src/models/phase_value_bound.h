// A lower bound of a solution or fixed-sublattice phase's driving value
// over its whole composition space, from the phase's own model data at the
// point: where it lies above the tangent plane, no composition of the phase
// can lie below.
#pragma once

#include <cstdint>
#include <vector>

namespace kv {

/// A lower bound, in units of R T per formula unit, of
///   D(y) = G_m(y) / (R T) - sum_v a_v sum_(i in v) y_i LAMBDA_i
/// over every composition of active phase K (species FIRST .. FIRST + COUNT
/// - 1, sublattice after sublattice) whose species outside TAKES_PART hold
/// nothing; LAMBDA and TAKES_PART by species number - 1, the imposed shift
/// of the phase's driving force included. The plain bound: the end
/// members' part, less the potentials' part, no lower than its least value
/// per constituent of one sublattice, whose ideal mixing then has its exact
/// least value, the mixing of the others no lower than -a_v ln n_v (n_v
/// species in play); or the sublattices eliminated one by one from the
/// last (the least over it, with its mixing, -a ln sum exp(-c / a), is
/// concave in each other sublattice's fractions and lies above the
/// interpolation of its values at their end members); an excess term no
/// lower than minus its coefficients' negative parts (a binary's powers by
/// magnitude) times the largest its product of fractions can be (1/4 for a
/// pair on one sublattice, 1/27 a triple, 1/256 a quadruple, 1/16 a
/// reciprocal pair), terms of one window that differ outside it by the
/// largest of them. Where that bound is not above GOAL, the finer one: the
/// last sublattice eliminated at each end member of the others with the
/// binaries of its own there, each no lower than minus its part times the
/// best of a few convex combinations of y_i y_j <= 1/4 and y_i y_j <=
/// min(y_i, y_j) (whose linear part goes into the constituents' values),
/// the other plain terms into the values of the end members they name.
/// False (no bound) for a phase of another model or of the older layout,
/// with magnetic, pressure or charge data, a sublattice with no species in
/// play, an excess record naming a constituent twice, data that do not fit,
/// or when the model's values are not those of the present temperature.
bool fixed_sublattice_value_bound(int K, int FIRST, int COUNT, const double* LAMBDA, const std::int32_t* TAKES_PART,
                                  double& BOUND, double GOAL = 1e300);

/// The same bound for a phase of the Redlich-Kister solution (model 4, the
/// general layout): the reference part less the potentials with the ideal
/// mixing at its exact least value, -ln sum_i exp(-c_i); each excess term
/// no lower than minus the negative parts of its coefficients (an odd power
/// of a binary by magnitude) times the largest its product of fractions can
/// be (y_i y_j |y_i - y_j|^v at most (1 - s) s^(v/2) / 4, s = v / (v + 2);
/// 1/27 a triple, 1/256 a quadruple); the magnetic term no lower than ln(1
/// + beta_most) g(T / Tc_most), Tc_most and beta_most the largest
/// magnitudes their sums can take. False (no bound) for another model or
/// layout, pressure data, a structure factor outside (0, 1], data that do
/// not fit, or when the model's values are not those of the present
/// temperature.
bool solution_value_bound(int K, int FIRST, int COUNT, const double* LAMBDA, const std::int32_t* TAKES_PART,
                          double& BOUND);

/// True when D of active phase K (a Redlich-Kister solution, model 4, the
/// general layout, without pressure data) is strictly convex over the
/// compositions of its species in TAKES_PART, so that it has one least
/// value and every local search ends at it: the curvature of the ideal
/// mixing along any change v of the fractions, sum v_i^2 / y_i, is at
/// least (sum |v_i|)^2, and bounds of the magnitudes of the excess terms'
/// second derivatives over the compositions keep theirs below that, with
/// the magnetic term's: from the ranges of Tc and beta over the
/// compositions and of their first and second derivatives, and of g and
/// its derivatives over that range of Tc / T. A magnetic phase whose Tc or
/// beta may change sign over the compositions (where the antiferromagnetic
/// conversion puts a kink into the term) counts as not convex. Also true
/// for one species in play.
bool solution_has_one_basin(int K, int FIRST, int COUNT, const std::int32_t* TAKES_PART);

/// The values D of active phase K is made of at the present temperature, in
/// units of R T: its species' Gibbs energies, then its excess coefficients
/// as the model reads them; with the lists that name the terms.
struct PhaseValues {
    std::vector<double> VALUES;
    std::vector<std::int32_t> LIST;
};

/// The values of active phase K (species FIRST .. FIRST + COUNT - 1) at the
/// present temperature into VALUES: of a Redlich-Kister solution (model 4,
/// the general layout, its magnetic data left out) or a fixed-sublattice
/// phase (model 5, the general layout, without magnetic data), without
/// pressure data; false (and VALUES empty) for any other phase.
bool phase_values_now(int K, int FIRST, int COUNT, PhaseValues& VALUES);

/// A lower bound of D_now(y) - D_then(y) over the compositions of active
/// phase K whose species outside TAKES_PART hold nothing: D_then made of
/// THEN (phase_values_now at another point) at the potentials LAMBDA_THEN,
/// D_now of the model's present values at LAMBDA (both by species number -
/// 1). The ideal mixing is the same at both; the end members' part less
/// the potentials' changes by no less than its least change over the end
/// members in play (their weights add up to 1), each excess term by no
/// less than minus the negative parts of its coefficients' changes (a
/// binary's powers by magnitude) times the most its product of fractions
/// can be; a solution's magnetic term (never positive) by no less than its
/// least now (solution_value_bound's). False when the phase is not one of
/// phase_values_now or its lists (or site numbers) differ from those of
/// THEN.
bool phase_change_bound(int K, int FIRST, int COUNT, const PhaseValues& THEN, const double* LAMBDA_THEN,
                        const double* LAMBDA, const std::int32_t* TAKES_PART, double& LOWER);

/// A lower bound of the least value of D_now for active phase K over the
/// compositions of phase_change_bound, from the record that D_then made of
/// THEN at LAMBDA_THEN stays above LEVEL everywhere: LEVEL plus
/// phase_change_bound's LOWER; where that is not above GOAL, for a
/// Redlich-Kister solution (model 4, as phase_values_now takes it), the
/// best found of the mixtures t (LEVEL plus the change, an affine function
/// of the fractions) + (1 - t) (the model's own bound function at LAMBDA,
/// as solution_value_bound's), each of which D_now lies above. False when
/// phase_change_bound gives no bound.
bool carried_value_bound(int K, int FIRST, int COUNT, const PhaseValues& THEN, const double* LAMBDA_THEN,
                         double LEVEL, const double* LAMBDA, const std::int32_t* TAKES_PART, double& BOUND,
                         double GOAL = 1e300);

/// The bound of active phase K by its model (4 or 5, as above; GOAL as for
/// model 5); false for the others.
bool phase_value_bound(int K, int FIRST, int COUNT, const double* LAMBDA, const std::int32_t* TAKES_PART,
                       double& BOUND, double GOAL = 1e300);

}  // namespace kv
