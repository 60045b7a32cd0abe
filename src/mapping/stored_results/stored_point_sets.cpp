/*
 * Works on point sets in the caller's arrays: one routine tests overlapping triples to put the
 * points in order along a line and drop duplicates, the other splits off points far from the chain
 * and takes back those that prove near it. Both use the same scaled squared distance and close
 * gaps with remove_point, which lowers the caller's N. Points are numbered from 1, so point i is
 * X[i - 1]. XS and YS are divisors and must not be zero.
 */
#include "mapping/stored_results/stored_point_sets.h"

#include <array>
#include <cmath>
#include <utility>

#include "frame/constants.h"
#include "frame/user_variables.h"

namespace kv {
namespace {

// The distance below which a point belongs to the chain (scaled, squared).
constexpr float CHAIN_DISTANCE = 0.01f;
constexpr int MAX_SIDE_POINTS = 500;

float tolerance(std::string_view name) {
    const double v = GETNUM(name);
    return v == UNDEFINED_MARK ? POINT_SET_TOLERANCE : static_cast<float>(v);
}

float scaled_distance(float x1, float y1, float x2, float y2, float xs, float ys) {
    const float dx = (x1 - x2) / xs, dy = (y1 - y2) / ys;
    return dx * dx + dy * dy;
}

// Removes point K of the N points (1-based), closing the gap.
void remove_point(std::int32_t& n, float* x, float* y, std::int32_t k) {
    // Copying in rising order reads each point before it is overwritten; for the last point
    // nothing moves and only the count drops.
    for (std::int32_t i = k; i < n; ++i) {
        x[i - 1] = x[i];
        y[i - 1] = y[i];
    }
    --n;
}

}  // namespace

void KALVOR_ISOSRT(std::int32_t& N, float* X, const float& XS, float* Y, const float& YS, std::int32_t& IFLAG) {
    IFLAG = 0;
    const float xtol = tolerance("XTOL"), ttol = tolerance("TTOL");
    auto coincide = [&](std::int32_t a, std::int32_t b) {
        return std::fabs(X[a - 1] - X[b - 1]) / XS < xtol && std::fabs(Y[a - 1] - Y[b - 1]) / YS < ttol;
    };
    auto d = [&](std::int32_t a, std::int32_t b) { return scaled_distance(X[a - 1], Y[a - 1], X[b - 1], Y[b - 1], XS, YS); };
    auto swap_points = [&](std::int32_t a, std::int32_t b) {
        std::swap(X[a - 1], X[b - 1]);
        std::swap(Y[a - 1], Y[b - 1]);
    };
    std::int32_t i = 1;
    long long passes = 0;
    while (true) {
        ++passes;
        // Steps back could repeat without end, so the passes are limited by the current N: 4
        // points allow 16. On giving up, the swaps and removals already made stay in the arrays.
        if (passes > static_cast<long long>(N) * N) {
            IFLAG = 1;
            return;
        }
        if (i > N - 2) return;
        if (coincide(i, i + 1)) {
            remove_point(N, X, Y, i + 1);
            continue;
        }
        if (coincide(i + 1, i + 2) || coincide(i, i + 2)) {
            remove_point(N, X, Y, i + 2);
            continue;
        }
        // With XS = 1, equal y and x = 0, 2, 1, d12 = 4 is largest and the swap gives 0, 1, 2.
        // With x = 1, 0, 3, d23 = 9 is largest and the turn at i = 1 gives 3, 1, 0.
        const float d12 = d(i, i + 1), d13 = d(i, i + 2), d23 = d(i + 1, i + 2);
        if (d13 > d12 && d13 > d23) {
            ++i;
        } else if (d12 > d13 && d12 > d23) {
            swap_points(i + 1, i + 2);
            i = std::max(1, i - 1);
        } else if (d23 > d12 && d23 > d13) {
            if (i == 2) {
                swap_points(i + 1, i + 2);
                i = 1;
            } else {
                // (i, i + 1, i + 2) := (old i + 2, old i, old i + 1).
                swap_points(i, i + 2);      // (c, b, a)
                swap_points(i + 1, i + 2);  // (c, a, b)
                i = std::max(1, i - 2);
            }
        } else {
            IFLAG = 1;
            return;
        }
    }
}

void KALVOR_ISOSPL(std::int32_t& N, float* X, const float& XS, float* Y, const float& YS, std::int32_t& M) {
    M = 0;
    std::array<float, MAX_SIDE_POINTS> sx{}, sy{};
    std::int32_t side = 0;
    auto near_chain = [&](float x, float y, std::int32_t upto) {
        for (std::int32_t q = 1; q <= upto; ++q)
            if (scaled_distance(x, y, X[q - 1], Y[q - 1], XS, YS) < CHAIN_DISTANCE) return true;
        return false;
    };
    for (std::int32_t p = 2; p <= N;) {
        if (near_chain(X[p - 1], Y[p - 1], p - 1)) {
            ++p;
            continue;
        }
        if (side < MAX_SIDE_POINTS) {
            sx[static_cast<std::size_t>(side)] = X[p - 1];
            sy[static_cast<std::size_t>(side)] = Y[p - 1];
            ++side;
        }
        // Counted even when the side list is full, so M ends as the fall in N from entry to
        // return.
        ++M;
        remove_point(N, X, Y, p);
    }
    for (std::int32_t k = 0; k < side;) {
        const float x = sx[static_cast<std::size_t>(k)], y = sy[static_cast<std::size_t>(k)];
        if (!near_chain(x, y, N)) {
            ++k;
            continue;
        }
        // The point came out of these arrays, so N cannot pass its value at entry.
        ++N;
        X[N - 1] = x;
        Y[N - 1] = y;
        for (std::int32_t j = k + 1; j < side; ++j) {
            sx[static_cast<std::size_t>(j - 1)] = sx[static_cast<std::size_t>(j)];
            sy[static_cast<std::size_t>(j - 1)] = sy[static_cast<std::size_t>(j)];
        }
        --side;
        --M;
        // The appended point may bring side points already passed within reach; the list is one
        // shorter each time, so the restarts end.
        k = 0;
    }
}

}  // namespace kv
