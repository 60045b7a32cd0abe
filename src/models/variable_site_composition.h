// The composition of a phase of the variable-site models 9, 11 and 12 as
// their routines work with it: per constituent (cations 1 .. n_1, then
// sublattice 2, models 9 and 12 with the vacancy last) the charge z, the
// amount a, the site fraction y and the derivative g of the running G / RT;
// the cation amount and charge, the charge of sublattice 2, the sublattice
// totals M1, M2 (n_l x 1e-12 for an empty one, its fractions 1 / n_l), the
// mean cation charge Q = S1 / M1 and dQ / da over the cations. Fixed size:
// no allocation per call.
#pragma once

#include <array>
#include <string_view>

#include "datafile/data_pool.h"
#include "models/model_state.h"
#include "models/variable_site_parameters.h"

namespace kv {

struct VariableSiteComposition {
    static constexpr int W = MAX_VARIABLE_SITE_SPECIES + 2;
    int n1 = 0, n2 = 0, nsp = 0, nc = 0;
    std::array<double, W> z{}, a{}, y{}, dq{}, w{}, g{};
    double cations = 0.0, s1 = 0.0, s2 = 0.0, species = 0.0, m1 = 0.0, m2 = 0.0, q = 0.0;

    std::size_t at(int l) const { return static_cast<std::size_t>(l); }
    /// Constituent vectors as 1-based pools.
    DataPool<const double> Z() const { return {z.data() + 1, nc}; }
    DataPool<const double> Y() const { return {y.data() + 1, nc}; }
    DataPool<const double> A() const { return {a.data() + 1, nc}; }
    DataPool<const double> DQ() const { return {dq.data() + 1, nc}; }
    DataPool<double> WORK() { return {w.data() + 1, nc}; }

    /// The charges (R1 from R1_AT, which advances) and the amounts of the NSP
    /// species, their sums; the vacancy (VACANCY) is constituent NSP + 1
    /// with charge 0. No cation amount: S1 = 1e-12 x the cation charges.
    void load(int counts1, int counts2, int nsp, bool vacancy, DataPool<const double> r1, int& r1_at,
              SpeciesVector amount, int ifirst);
    /// The vacancy amount (S1 - S2) C / S1 (0 when S1 is 0) into a(nc): at or
    /// below -1e-5 the failure FAIL_TEXT and " Vacancy amount" (" SUM1,SUM2"
    /// at diagnostic level 2) on the listing, false; a smaller negative one,
    /// after WARN_TEXT and " SUM1,SUM2,Vacancy amount" at diagnostic level 2,
    /// 1e-12.
    bool vacancy_amount(std::string_view fail_text, std::string_view warn_text);
    /// The sublattice totals, the site fractions, Q and dQ (after the amounts).
    void fractions();
    /// The total amount of the constituents.
    double total() const { return species + (nc > nsp ? a[at(nc)] : 0.0); }
    /// G / RT per formula unit from GM per mole of constituents: (M1 M2 / S1) GM,
    /// with the gradient G(1..nc) of GM turned likewise.
    double to_formula_units(double gm);
    /// Adds the ideal mixing a ln y of every constituent to GPH and ln y to its
    /// gradient; a fraction of 0 takes LOG_OF_NONE, or adds nothing when SKIP_NONE.
    void ideal_mixing(double& gph, bool skip_none, double log_of_none);
    /// The vacancy's gradient folded into the species' through dnVa / dn.
    void vacancy_chain();
};

}  // namespace kv
