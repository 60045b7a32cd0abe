/*
 * Evaluates one interaction term over the constituents of a solution and its derivatives. GBTSV6
 * and GBTSV7 share inner_term, which reads the lists, adds dT/dy of the two or three constituents
 * to P and returns the other parts; they differ in the weights they hand it and in what they do
 * for fewer than two constituents. close_partials then shifts and divides the N partials, so it
 * has to run after inner_term. P is added to and then divided as a whole: what it holds on entry
 * must be an undivided share of the same derivatives.
 */
#include "models/variable_site_inner_sums.h"

namespace kv {

namespace {

/// A constituent counts as present above this fraction of the presence set.
constexpr double PRESENCE_LIMIT = 1e-6;

// All zeros stand for an absent term, which makes the shift in close_partials vanish; three tells
// it which ternary form ran.
struct TermParts {
    double g1 = 0.0, g2 = 0.0, h1 = 0.0, h2 = 0.0, v3 = 0.0, e2 = 0.0, s3 = 0.0;
    bool three = false;
};

/// The presence weights (a, b) of a term; WITH_PRESENCE false: (1, 0).
struct Weights {
    // a scales the Gibbs-energy parts and the partials, b enters h1 and h2 alone.
    double a = 1.0, b = 0.0;
};

/// One term on the solution at offset O; PRESENT(list of constituents)
/// gives the weights. Reads the lists as the term's form requires.
template <typename Presence>
TermParts inner_term(bool binary, int i, int j, int k, int flag_switch, int n, int o, DataPool<const double> x,
                     DataPool<const double> y, int& pos_codes, int& pos_flags, int& pos_values,
                     DataPool<const std::int32_t> codes, DataPool<const std::int32_t> flags,
                     DataPool<const double> values, DataPool<double> p, Presence present) {
    TermParts r;
    auto yy = [&](int c) { return y(o + c - 1); };
    auto xx = [&](int c) { return x(o + c - 1); };
    auto pp = [&](int c) -> double& { return p(o + c - 1); };
    // Moves pos_flags only when a switch list is in use, so it may be asked once per term, and
    // only after a non-zero code.
    auto switched_on = [&] { return flag_switch == 0 || flags(pos_flags++) != 0; };
    if (binary) {
        // The last constituent has no partner after it, so no code is consumed; the ternary branch
        // reads its code before its range test.
        if (i >= n) return r;
        const int m = codes(pos_codes++);
        if (m == 0 || !switched_on()) return r;
        const double yi = yy(i), yj = yy(j), d = yi - yj;
        double a_sum = 0.0, b_sum = 0.0, ci = 0.0, cj = 0.0, dv = 1.0, dv1 = 0.0;
        // With y = 0.6 and 0.4 and coefficients 10 and 5, d = 0.2: a_sum = 11, b_sum = 12, ci =
        // 14, cj = 9. The partials gain 5.6 and 5.4, and e2 = 0.24 * 12 = 2.88, which is the sum
        // of y dT/dy (5.52) less T (2.64).
        for (int v = 0; v < m; ++v) {
            const double l = values(pos_values++);
            a_sum += l * dv;
            b_sum += (v + 1) * l * dv;
            // The general form needs d to the power v - 1, which dv1 holds only from v = 1 on.
            if (v == 0) {
                ci += l;
                cj += l;
            } else {
                ci += l * dv1 * ((v + 1) * yi - yj);
                cj += l * dv1 * (yi - (v + 1) * yj);
            }
            dv1 = dv;
            dv *= d;
        }
        const Weights w = present(i, j, 0);
        pp(i) += w.a * yj * ci;
        pp(j) += w.a * yi * cj;
        r.e2 = w.a * yi * yj * b_sum;
        // Linear in X; when X equals Y this is yi yj a_sum, the plain term.
        const double mix = 0.5 * (xx(i) * yj + xx(j) * yi) * a_sum;
        r.g1 = w.a * mix;
        r.h1 = w.b * mix;
        return r;
    }
    const int t = codes(pos_codes++);
    if (t == 0) return r;
    if (n < 3 || i > n - 2 || j > n - 1) return r;
    if (!switched_on()) return r;
    const double yi = yy(i), yj = yy(j), yk = yy(k);
    const double prod = yi * yj * yk;
    // One factor at a time comes from X, so a third of xs equals prod when X equals Y.
    const double xs = (xx(i) * yj + yi * xx(j)) * yk + yi * yj * xx(k);
    const Weights w = present(i, j, k);
    if (t == 4) {
        const double li = values(pos_values++), lj = values(pos_values++), lk = values(pos_values++);
        // Spreads the rest of the solution evenly, so the three corrected fractions sum to 1: 0.5,
        // 0.3 and 0.1 each gain 0.0333.
        const double delta = (1.0 - yi - yj - yk) / 3.0;
        const double big_w = li * (yi + delta) + lj * (yj + delta) + lk * (yk + delta);
        pp(i) += w.a * (big_w * yj * yk + prod * (2.0 * li - lj - lk) / 3.0);
        pp(j) += w.a * (big_w * yi * yk + prod * (2.0 * lj - li - lk) / 3.0);
        pp(k) += w.a * (big_w * yi * yj + prod * (2.0 * lk - li - lj) / 3.0);
        r.v3 = w.a * big_w * prod;
        r.s3 = prod * (li + lj + lk) / 3.0;
        r.g2 = w.a * big_w * xs / 3.0;
        r.h2 = w.b * big_w * xs / 3.0;
        r.three = true;
        return r;
    }
    const double l = values(pos_values++);
    pp(i) += w.a * l * yj * yk;
    pp(j) += w.a * l * yi * yk;
    pp(k) += w.a * l * yi * yj;
    r.v3 = w.a * l * prod;
    r.g2 = w.a * l * xs / 3.0;
    r.h2 = w.b * l * xs / 3.0;
    return r;
}

/// The closing transformation of the N partials.
void close_partials(bool binary, const TermParts& r, double rt, int n, int o, DataPool<double> p) {
    // The one-parameter term has degree three in y, so its sum of y dT/dy is 3 T and T - 3 T
    // leaves -2 T.
    const double shift = binary ? -r.e2 : r.three ? r.s3 - 3.0 * r.v3 : -2.0 * r.v3;
    for (int c = 1; c <= n; ++c) p(o + c - 1) = (p(o + c - 1) + shift) / rt;
}

}  // namespace

void GBTSV6(double& G1, double& G2, double& H1, double& H2, double& V3, double& E2, double& S3, bool BINARY, int,
            int I, int J, int K, int R_OFF, DataPool<const double> W, double Z, int, double R, double T,
            int FLAG_SWITCH, int N, int O, int, DataPool<const double> X, DataPool<const double> Y, int, int, int,
            int& POS_CODES, int& POS_FLAGS, int& POS_VALUES, DataPool<const std::int32_t> CODES,
            DataPool<const std::int32_t> FLAGS, DataPool<const double> VALUES, double& G, double& H,
            DataPool<double> P) {
    const double rt = R * T;
    TermParts r;
    if (N >= 2) {
        auto present = [&](int i, int j, int k) {
            // One constituent above the limit is enough for full weight.
            bool any = W(R_OFF + i - 1) > PRESENCE_LIMIT || W(R_OFF + j - 1) > PRESENCE_LIMIT;
            if (k != 0) any = any || W(R_OFF + k - 1) > PRESENCE_LIMIT;
            return any ? Weights{1.0, 0.0} : Weights{Z, 1.0};
        };
        r = inner_term(BINARY, I, J, K, FLAG_SWITCH, N, O, X, Y, POS_CODES, POS_FLAGS, POS_VALUES, CODES, FLAGS,
                       VALUES, P, present);
        G += (r.g1 + r.g2) / rt;
    }
    G1 = r.g1;
    G2 = r.g2;
    H1 = r.h1;
    H2 = r.h2;
    V3 = r.v3;
    E2 = r.e2;
    S3 = r.s3;
    H = (r.h1 + r.h2) / rt;
    // Runs even without a term or for N = 1, where it just divides P by R T.
    close_partials(BINARY, r, rt, N, O, P);
}

void GBTSV7(double& G1, double& G2, double& V3, double& E2, double& S3, bool BINARY, int, int I, int J, int K,
            double R, double T, int FLAG_SWITCH, int N, int O, int, DataPool<const double> X,
            DataPool<const double> Y, int, int, int, int& POS_CODES, int& POS_FLAGS, int& POS_VALUES,
            DataPool<const std::int32_t> CODES, DataPool<const std::int32_t> FLAGS, DataPool<const double> VALUES,
            double& G, DataPool<double> P) {
    // Leaves all outputs and P untouched, unlike GBTSV6, which zeroes its parts.
    if (N == 1) return;
    TermParts r;
    if (N >= 2) {
        r = inner_term(BINARY, I, J, K, FLAG_SWITCH, N, O, X, Y, POS_CODES, POS_FLAGS, POS_VALUES, CODES, FLAGS,
                       VALUES, P, [](int, int, int) { return Weights{}; });
        const double rt = R * T;
        G += (r.g1 + r.g2) / rt;
        close_partials(BINARY, r, rt, N, O, P);
    }
    G1 = r.g1;
    G2 = r.g2;
    V3 = r.v3;
    E2 = r.e2;
    S3 = r.s3;
}

}  // namespace kv
