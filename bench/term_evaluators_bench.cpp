// Speed of the term evaluators in the inner loop of an equilibrium: the
// unary evaluation of a phase at a new temperature (GUN2, GUN3) and the
// Redlich-Kister sums of a solution phase at every evaluation (GSOL4).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "datafile/data_pool.h"
#include "interface/conditions.h"
#include "models/solution_sums.h"
#include "models/unary_terms.h"

namespace {

using kv::DataPool;

/// N unary records of three ranges of eight terms (six, then T^7 and T^-9).
struct UnaryRecords {
    // Four integers per species: the number of ranges, then the number of terms in each.
    std::vector<std::int32_t> counts;
    // Per species the lower temperature limit, then for each range its coefficients and its upper
    // limit: 1 + 3 * 11 = 34 numbers, so 340 for 10 species.
    std::vector<double> coefs;
    explicit UnaryRecords(int n) {
        for (int s = 0; s < n; ++s) {
            counts.insert(counts.end(), {3, 8, 8, 8});
            coefs.push_back(298.15);
            // The first limit differs by species but stays at or below 799 for 100 of them, so
            // 1234.5 K falls in the second range for every record.
            const double upper[3] = {700.0 + s, 1800.0, 6000.0};
            for (double u : upper) {
                // Eight terms take ten numbers, because each of the last two is an exponent
                // followed by its coefficient: 7 with 2e-20, -9 with 1e28.
                coefs.insert(coefs.end(), {-8000.0 + s, 130.0, -24.0, -0.003, 1e-7, 70000.0, 7.0, 2e-20, -9.0, 1e28});
                coefs.push_back(u);
            }
        }
    }
};

void unary_gun2(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const UnaryRecords r(n);
    std::vector<double> values(n);
    for (auto _ : state) {
        // The positions go back to 1 in each pass, so every call starts at the first record.
        int pc = 1, cc = 1, vc = 1, status = 0;
        kv::GUN2(1, 0, 0, n, 0, 0, n, 1234.5, pc, cc, vc, {r.counts.data(), static_cast<int>(r.counts.size())},
                 {r.coefs.data(), static_cast<int>(r.coefs.size())}, {values.data(), n}, status);
        benchmark::DoNotOptimize(values.data());
    }
    // Counted in species, so the rates for 10 and 100 species can be compared directly.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(unary_gun2)->Arg(10)->Arg(100);

void unary_gun3(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const UnaryRecords r(n);
    std::vector<double> values(n), none;
    // The temperature is set once, ahead of the loop; the argument that carries 1234.5 in the GUN2
    // call is 0.0 here.
    kv::SET_TEMPERATURE(1234.5);
    const DataPool<const std::int32_t> no_ints{nullptr, 0};
    for (auto _ : state) {
        int pc = 1, cc = 1, vc = 1, status = 0, m1 = 1, m2 = 1, m3 = 1, m4 = 1, p1 = 1, p2 = 1;
        kv::GUN3(1, 0, 0, n, 0, 0, n, 0.0, pc, cc, vc, {r.counts.data(), static_cast<int>(r.counts.size())},
                 {r.coefs.data(), static_cast<int>(r.coefs.size())}, {values.data(), n}, status, 0, 0, 0, 0, m1, m2,
                 m3, m4, no_ints, no_ints, {nullptr, 0}, {nullptr, 0}, 0, 0, 0, p1, p2, no_ints, {nullptr, 0}, 0);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(unary_gun3)->Arg(10)->Arg(100);

/// A phase of N species: every binary with three orders, one three-valued
/// ternary per species, no quaternary.
struct SolutionPhase {
    std::vector<std::int32_t> list;
    std::vector<double> values;
    std::vector<double> x;
    explicit SolutionPhase(int n) {
        // One value per species comes first; the binary and then the ternary values follow in the
        // order of the list.
        for (int s = 1; s <= n; ++s) values.push_back(-1000.0 * s);
        for (int i = 1; i < n; ++i)
            for (int j = i + 1; j <= n; ++j) {
                // Two species numbers and the count of values. 8 species give 28 pairs, hence 84
                // values.
                list.insert(list.end(), {i, j, 3});
                values.insert(values.end(), {-20000.0 + i, 3000.0 - j, 500.0});
            }
        // A pair of zeros closes the binaries.
        list.insert(list.end(), {0, 0});
        // With 2 species the list ends at the zeros above: 1, 2, 3, 0, 0.
        if (n >= 3) {
            list.push_back(1);
            // Neighbouring triples only: 8 species give 6, from 1, 2, 3 to 6, 7, 8.
            for (int i = 1; i + 2 <= n; ++i) {
                list.insert(list.end(), {i, i + 1, i + 2, 4});
                values.insert(values.end(), {4000.0, -2000.0, 1000.0});
            }
            list.insert(list.end(), {0, 0, 0});
        }
        if (n >= 4) list.push_back(0);
        // The divisor is the sum of s + 1 over the species, so the fractions add up to 1: for 2
        // species 2/5 and 3/5.
        for (int s = 1; s <= n; ++s) x.push_back((s + 1.0) / (n * (n + 3) / 2.0));
    }
};

void solution_gsol4(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const SolutionPhase p(n);
    std::vector<double> partials(n);
    for (auto _ : state) {
        int pl = 1, pv = 1;
        double g = 0.0;
        kv::GSOL4(n, 1, {p.x.data(), n}, 0, 0, 0, pl, pv, {p.list.data(), static_cast<int>(p.list.size())},
                  {p.values.data(), static_cast<int>(p.values.size())}, g, {partials.data(), n});
        benchmark::DoNotOptimize(g);
        benchmark::DoNotOptimize(partials.data());
    }
}
BENCHMARK(solution_gsol4)->Arg(2)->Arg(8)->Arg(20);

}  // namespace

BENCHMARK_MAIN();
