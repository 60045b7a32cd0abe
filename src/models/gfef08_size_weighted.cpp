// GFEF8: the size-weighted solution model (model 8). Each species i mixes
// by its size-weighted fraction phi_i = r_i x_i / L, L = sum r_j x_j (r_i
// the phase's size factors): the molar Gibbs energy is
//   G_m = sum phi_i G_i + R T L sum phi_i ln phi_i + sum over i < j of phi_i phi_j W_ij,
// G / RT = N G_m / RT, and the chemical potentials follow in closed form by
// changing x_I with the other fractions in fixed ratio (y_o = x_o / (1 - x_I),
// delta = r_I - sum over o != I of r_o y_o):
//   A = phi_I G_I / x_I - (1 - x_I) delta sum_o phi_o G_o / L,
//   B = phi_I - 1 - (1 - x_I) delta / L + phi_I ln phi_I / x_I + (1 - x_I) phi_I / x_I,
//   C = (-1 - 2 (1 - x_I) delta / L) sum phi_o phi_q W_oq + sum over o != I of phi_I phi_o W_Io / x_I,
//   mu_I / RT = (A + R T L B + C) / RT (the phi_I / x_I parts only for phi_I not 0);
// a phase of pure I has mu_I = G_I. The fractions x are the caller's XFRAC.
//
// Store MODEL08: per phase p (two at most) the size factors, the unary
// values (code 0) or six-term coefficients (code 1) or range records in I2 /
// R1 (codes 2 and up, L1 record p - 1 giving where phase p's begin), and the
// pair values (code 0) or six-term coefficients. Values are made again when
// the phase's key temperature differs from the calculation's.
#include <array>
#include <cmath>
#include <utility>

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/model_dimensions.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "models/model_routines.h"
#include "models/unary_terms.h"

namespace kv {

namespace {

constexpr std::string_view ARRAY_SIZE_FAILURE = " FAIL IN GFEF8, ARRAY SIZE TOO SMALL";
constexpr std::string_view TEMPERATURE_FAILURE = " FAIL IN GFEF8, TEMPERATURE OUT OF RANGE";
constexpr std::string_view FRACTIONS_FAILURE = " FAIL IN GFEF8, SIZE-WEIGHTED FRACTIONS NOT DEFINED";

/// The first COUNT (0..6) of a, b T, c T ln T, d T^2, e T^3, f / T.
double six_terms(int count, const std::array<double, 6>& c, double t) {
    const double terms[6] = {1.0, t, t * std::log(t), t * t, t * t * t, 1.0 / t};
    double g = 0.0;
    for (int k = 0; k < std::min(count, 6); ++k) g += c[static_cast<std::size_t>(k)] * terms[k];
    return g;
}

}  // namespace

void GFEF8(int IOPT, int /*NSYS*/, int NSPK, int NIFTK, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
           SpeciesVector XFRAC, SpeciesVector /*XLOG*/, double& GPH, SpeciesVector MU, SpeciesVector MU0,
           SpeciesVector XLOGCO) {
    const ModelRequest rq = model_routine_entry(IOPT);
    if (!rq.taking_part || rq.request >= 3) return;
    MODEL08_DATA& d = model_data_store().MODEL08;
    const int n = NSPK, p = NIFTK;
    if (p < 1 || p > MODEL08_DATA::MAX_PHASES || n < 1 || n != d.SPECIES_COUNT(static_cast<std::size_t>(p)))
        return model_routine_failed(ARRAY_SIZE_FAILURE);
    const auto ph = static_cast<std::size_t>(p);
    const int code = NTDEPK >= 10 ? NTDEPK - 10 : NTDEPK;
    const double t = model_temperature();
    const double rt = RGAS * t;

    if (code != 0 && !(t == d.VALUES_TEMPERATURE[ph - 1])) {
        if (code == 1) {
            for (int i = 1; i <= n; ++i)
                d.UNARY_VALUE(static_cast<std::size_t>(i), ph) =
                    six_terms(d.SIMPLE_COUNT(static_cast<std::size_t>(i), ph), d.SIMPLE_COEFF(static_cast<std::size_t>(i), ph), t);
        } else {
            int pos_i = d.L1(1, ph - 1) + 1, pos_r = d.L1(2, ph - 1) + 1, pos_v = 1, status = 0;
            const DataPool<double> values{&d.UNARY_VALUE(1, ph), MODEL08_DATA::MAX_SPECIES};
            GUN2(IFIRST, system_definition().DEFAULT_PRINT_LEVEL, RESULTS_FILE(), n, static_cast<int>(d.I2.size()),
                 static_cast<int>(d.R1.size()), n, t, pos_i, pos_r, pos_v, pool_of(std::as_const(d.I2)),
                 pool_of(std::as_const(d.R1)), values, status);
            if (status == TERMS_VALUES_FULL) return model_routine_failed(ARRAY_SIZE_FAILURE);
            if (status == TERMS_NO_RANGE) return model_routine_failed(TEMPERATURE_FAILURE);
        }
        for (int i = 1; i < n; ++i)
            for (int j = i + 1; j <= n; ++j) {
                const std::size_t s = MODEL08_DATA::pair_slot(i, j);
                d.PAIR_VALUE(s, ph) = six_terms(d.PAIR_COUNT(s, ph), d.PAIR_COEFF(s, ph), t);
            }
        d.VALUES_TEMPERATURE[ph - 1] = t;
    }

    double amount = 0.0;
    for (int s = IFIRST; s < IFIRST + n; ++s) {
        amount += AMOUNT(s);
        MU(s) = MU0(s) = XLOGCO(s) = 0.0;
    }
    if (amount == 0.0) {
        GPH = 0.0;
        return;
    }
    auto x = [&](int i) { return XFRAC(IFIRST + i - 1); };
    auto r = [&](int i) { return d.SIZE_FACTOR(static_cast<std::size_t>(i), ph); };
    auto g = [&](int i) { return d.UNARY_VALUE(static_cast<std::size_t>(i), ph); };
    auto w = [&](int i, int j) {
        return d.PAIR_VALUE(MODEL08_DATA::pair_slot(std::min(i, j), std::max(i, j)), ph);
    };
    double l = 0.0;
    for (int i = 1; i <= n; ++i) l += r(i) * x(i);
    if (!(l > 0.0) || !std::isfinite(l)) return model_routine_failed(FRACTIONS_FAILURE);
    std::array<double, MODEL08_DATA::MAX_SPECIES + 1> phi{};
    for (int i = 1; i <= n; ++i) phi[static_cast<std::size_t>(i)] = r(i) * x(i) / l;
    auto f = [&](int i) { return phi[static_cast<std::size_t>(i)]; };
    double unary = 0.0, entropy = 0.0, excess = 0.0;
    for (int i = 1; i <= n; ++i) {
        unary += f(i) * g(i);
        if (f(i) != 0.0) entropy += f(i) * std::log(f(i));
        for (int j = i + 1; j <= n; ++j) excess += f(i) * f(j) * w(i, j);
    }
    const double gm = unary + rt * l * entropy + excess;
    GPH = amount * gm / rt;

    for (int big = 1; big <= n; ++big) {
        double mu = 0.0;
        const double xi = x(big), rest = 1.0 - xi;
        if (rest <= 0.0) {
            // A phase of species I alone: the limit G_I.
            mu = g(big) / rt;
        } else {
            double delta = r(big);
            for (int o = 1; o <= n; ++o)
                if (o != big) delta -= r(o) * x(o) / rest;
            double a = -rest * delta * unary / l;
            double b = f(big) - 1.0 - rest * delta / l;
            double c = (-1.0 - 2.0 * rest * delta / l) * excess;
            if (f(big) != 0.0) {
                a += f(big) * g(big) / xi;
                b += f(big) * std::log(f(big)) / xi + rest * f(big) / xi;
                for (int o = 1; o <= n; ++o)
                    if (o != big) c += f(big) * f(o) * w(big, o) / xi;
            }
            mu = (a + rt * l * b + c) / rt;
        }
        MU(IFIRST + big - 1) = MU0(IFIRST + big - 1) = mu;
    }
}

}  // namespace kv
