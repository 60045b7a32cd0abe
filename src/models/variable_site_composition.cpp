/*
 * Turns species amounts into site fractions and carries a Gibbs energy and its gradient between
 * bases. The amounts come first through load, then vacancy_amount where there is a vacancy, then
 * fractions; the conversions and vacancy_chain rely on the totals these leave behind. The gradient
 * g is changed in place, so each conversion must be applied just once.
 */
#include "models/variable_site_composition.h"

#include <cmath>

#include "datafile/reader_output.h"
#include "frame/record_format.h"
#include "interface/results_file.h"

namespace kv {

namespace {

/// The stand-in of an amount or charge sum that is 0.
constexpr double EMPTY = 1e-12;
constexpr double VACANCY_LIMIT = -9.999999999999999e-6;
constexpr double VACANCY_FLOOR = 1e-12;

}  // namespace

void VariableSiteComposition::load(int counts1, int counts2, int nsp_, bool vacancy, DataPool<const double> r1,
                                   int& r1_at, SpeciesVector amount, int ifirst) {
    n1 = counts1;
    n2 = counts2;
    nsp = nsp_;
    nc = nsp + (vacancy ? 1 : 0);
    double cation_charge = 0.0;
    // The sums are added to, not cleared, so load expects a fresh object.
    for (int k = 1; k <= nsp; ++k) {
        z[at(k)] = r1(r1_at++);
        const double nk = amount(ifirst + k - 1);
        a[at(k)] = nk;
        species += nk;
        if (k <= n1) {
            cations += nk;
            s1 += nk * z[at(k)];
            cation_charge += z[at(k)];
        } else {
            s2 += nk * z[at(k)];
        }
    }
    // Keeps Q finite without cations: charges 2 and 3 give S1 = 5e-12, fractions sets M1 = 2e-12,
    // and Q is their plain mean, 2.5.
    if (cations == 0.0) s1 = EMPTY * cation_charge;
}

bool VariableSiteComposition::vacancy_amount(std::string_view fail_text, std::string_view warn_text) {
    // The vacancies carry the charge Q = S1 / C that balances the sublattices: 2 mol of charge 3
    // against S2 = 4 gives (6 - 4) 2 / 6 = 0.667.
    double n_va = s1 != 0.0 ? (s1 - s2) * cations / s1 : 0.0;
    if (n_va <= VACANCY_LIMIT) {
        const int unit = RESULTS_FILE();
        unit_line(unit, fail_text);
        unit_line(unit, write_list({"Vacancy amount", n_va}));
        if (diagnostic_level() >= 2) unit_line(unit, write_list({"SUM1,SUM2", s1, s2}));
        return false;
    }
    if (n_va < 0.0) {
        if (diagnostic_level() >= 2) {
            const int unit = RESULTS_FILE();
            unit_line(unit, warn_text);
            unit_line(unit, write_list({"SUM1,SUM2,Vacancy amount", s1, s2, n_va}));
        }
        n_va = VACANCY_FLOOR;
    }
    a[at(nc)] = n_va;
    return true;
}

void VariableSiteComposition::fractions() {
    double sum1 = 0.0, sum2 = 0.0;
    for (int k = 1; k <= n1; ++k) sum1 += a[at(k)];
    for (int k = n1 + 1; k <= nc; ++k) sum2 += a[at(k)];
    for (int k = 1; k <= nc; ++k) {
        const bool first = k <= n1;
        const double sum = first ? sum1 : sum2;
        y[at(k)] = sum != 0.0 ? a[at(k)] / sum : 1.0 / (first ? n1 : n2);
    }
    m1 = sum1 > 0.0 ? sum1 : n1 * EMPTY;
    m2 = sum2 > 0.0 ? sum2 : n2 * EMPTY;
    q = s1 / m1;
    // Quotient rule on S1 / M1, as one more mole of cation k adds z to S1 and 1 to M1.
    for (int k = 1; k <= n1; ++k) dq[at(k)] = (z[at(k)] * m1 - s1) / (m1 * m1);
}

double VariableSiteComposition::to_formula_units(double gm) {
    for (int k = 1; k <= nc; ++k) {
        double& gk = g[at(k)];
        // A cation changes M1 and S1, a constituent of sublattice 2 only M2, hence the two forms.
        // S1 must not be 0.
        if (k <= n1)
            gk = m2 * (m1 * gk / s1 + gm * (s1 - z[at(k)] * m1) / (s1 * s1));
        else
            gk = m1 * (m2 * gk + gm) / s1;
    }
    return gm * m1 * m2 / s1;
}

void VariableSiteComposition::ideal_mixing(double& gph, bool skip_none, double log_of_none) {
    for (int k = 1; k <= nc; ++k) {
        const double yk = y[at(k)];
        if (!(yk > 0.0) && skip_none) continue;
        const double l = yk > 0.0 ? std::log(yk) : log_of_none;
        // The gradient is ln y alone because the changes of the logarithms, weighted by the
        // amounts, cancel within a sublattice.
        g[at(k)] += l;
        gph += a[at(k)] * l;
    }
}

void VariableSiteComposition::vacancy_chain() {
    const double dva = g[at(nc)];
    for (int k = 1; k <= nsp; ++k) {
        // Differentiates C - S2 C / S1, with M1 as C. For M1 = 2, S1 = 6, an anion of charge 2
        // takes -2/3 of the vacancy's derivative.
        if (k <= n1)
            g[at(k)] += (s1 * s1 + (z[at(k)] * m1 - s1) * s2) * dva / (s1 * s1);
        else
            g[at(k)] -= z[at(k)] * m1 * dva / s1;
    }
}

}  // namespace kv
