// The liquidus projection's module data, the phase-set keys, the branch
// stack and the geometry of the composition triangle.
#include "mapping/liquidus/liquidus_valleys.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frame/list_directed.h"
#include "frame/unit_io.h"
#include "interface/system_state.h"
#include "plot/graphics_input.h"
#include "plot/triangle_frame.h"

namespace kv {

// Encodes sets of phase numbers as integers, remembers the branches still to be traced and does
// the plane geometry behind saddle and invariant points. One static object holds the shared state:
// MHRSTACK copies between its BRANCH record and its slots, so BRANCH must be filled before a push
// and read after a pop. CALCSET sorts through KB07AI, which makes a key independent of input
// order, and SETS unpacks two keys to build new ones. The geometry routines store nothing; the
// weights from PROP3 are what invariant_kind classifies.
MOD_ITR16& mod_itr16() {
    static MOD_ITR16 data;
    return data;
}

// Assigns into the existing object, so references already obtained from mod_itr16 stay valid and
// see the defaults.
void reset_mod_itr16() { mod_itr16() = MOD_ITR16{}; }

// ------------------------------------------------------------ phase-set keys

void KB07AI(std::int32_t* VALUES, const std::int32_t& N, std::int32_t* INDEX) {
    if (N < 1) {
        for (int k = 0; k < 3; ++k) unit_write_line(SCREEN, "");
        unit_write_line(SCREEN, std::string(20, ' ') + " ***KB07AI***NO NUMBERS TO BE SORTED ** ");
        return;
    }
    // The old positions are filled in before any exchange because the comparison below uses them
    // to break ties.
    for (int i = 0; i < N; ++i) INDEX[i] = i + 1;
    if (N == 1) return;
    // A pair before another: the smaller value, or the same value from an
    // earlier position (what makes the sort stable).
    const auto before = [&](int a, int b) {
        return VALUES[a] < VALUES[b] || (VALUES[a] == VALUES[b] && INDEX[a] < INDEX[b]);
    };
    // Value and old position must move together, or both INDEX and the tie-break would be wrong.
    const auto swap = [&](int a, int b) {
        std::swap(VALUES[a], VALUES[b]);
        std::swap(INDEX[a], INDEX[b]);
    };
    constexpr int SHORT_SEGMENT = 12;
    // Segments still to be sorted (0-based first and last); the larger part
    // of a split waits, so the stack holds at most log2(N) of them.
    std::vector<std::pair<int, int>> pending;
    int first = 0, last = N - 1;
    for (;;) {
        if (last - first + 1 > SHORT_SEGMENT) {
            swap((first + last) / 2, last);  // the middle pair as the pivot, kept at the end
            // Pairs from first up to store - 1 order before the pivot. As store cannot pass i, the
            // pivot at last stays untouched during the loop.
            int store = first;
            for (int i = first; i < last; ++i)
                if (before(i, last)) swap(i, store++);
            // The pivot reaches its final place and belongs to neither part, so each split shrinks
            // and the loop ends. A part may be empty (last = first - 1); the insertion sort then
            // does nothing.
            swap(store, last);
            std::pair<int, int> low{first, store - 1}, high{store + 1, last};
            if (low.second - low.first > high.second - high.first) std::swap(low, high);
            pending.push_back(high);
            first = low.first;
            last = low.second;
            continue;
        }
        for (int i = first + 1; i <= last; ++i)
            for (int j = i; j > first && before(j, j - 1); --j) swap(j, j - 1);
        if (pending.empty()) return;
        first = pending.back().first;
        last = pending.back().second;
        pending.pop_back();
    }
}

int CALCSET(std::int32_t& KEY, std::int32_t* LIST, const std::int32_t& N) {
    // Cleared first, so each early return leaves KEY at 0.
    KEY = 0;
    std::int32_t index[MAX_KEY_PHASES] = {};
    if (N < 1) {
        KB07AI(LIST, N, index);
        return KEY_NOT_FORMED;
    }
    // Tested before the sort because index has room for four entries; the range check also comes
    // first so that a refused LIST keeps its order.
    if (N > MAX_KEY_PHASES) return KEY_NOT_FORMED;
    for (int j = 0; j < N; ++j)
        if (LIST[j] < 1 || LIST[j] > MAX_KEY_PHASE) return KEY_NOT_FORMED;
    KB07AI(LIST, N, index);
    // Sorted 3, 5, 12 builds up as 3, 305, 30512. Four phases give at most 99999999, which fits 32
    // bits.
    for (int j = 0; j < N; ++j) KEY = 100 * KEY + LIST[j];
    return KEY_FORMED;
}

int key_phase_count(std::int32_t KEY) {
    if (KEY < 1) return 0;
    // The divisor is ln(100). For 30512 the logarithm is about 10.33, the quotient 2.24, and the
    // cut sum 3.
    return static_cast<int>(1.0f + std::log(static_cast<float>(KEY)) / 4.6051702f);
}

void key_phases(std::int32_t KEY, int N, std::int32_t* PHASES) {
    for (int j = N - 1; j >= 0; --j) {
        // Groups come off the low end, hence the backward loop: 30512 with N = 3 yields 12, then
        // 5, then 3.
        PHASES[j] = KEY % 100;
        KEY /= 100;
    }
}

namespace {

/// The phases of KEY (N of them) other than LIQUID, in their order; their count.
int solids_of_key(std::int32_t KEY, int N, std::int32_t LIQUID, std::int32_t (&solids)[MAX_KEY_PHASES]) {
    std::int32_t phases[MAX_KEY_PHASES] = {};
    // Keeps key_phases within the four-element buffer, whatever count the caller derived.
    N = std::clamp(N, 0, MAX_KEY_PHASES);
    key_phases(KEY, N, phases);
    int count = 0;
    for (int j = 0; j < N; ++j)
        if (phases[j] != LIQUID) solids[count++] = phases[j];
    return count;
}

}  // namespace

void SETS(const std::int32_t& LIQUID, ValleyKeys& KEYS, std::int32_t& INVARIANT_KEY, std::int32_t& LAST,
          std::int32_t& OTHER) {
    std::int32_t old_solids[MAX_KEY_PHASES] = {}, new_solids[MAX_KEY_PHASES] = {};
    // At most two old solids are kept, since 1 - a below picks the partner of solid a.
    const int old_count = std::min(2, solids_of_key(KEYS(1), 3, LIQUID, old_solids));
    const int new_count = solids_of_key(KEYS(2), key_phase_count(KEYS(2)), LIQUID, new_solids);
    // Example with liquid 1, KEYS(1) = 10203 and KEYS(2) = 10204: the old solids are 2, 3 and the
    // new ones 2, 4. Pair (2, 4) writes 10204 to KEYS(3) and sets INVARIANT_KEY to 1020304; (3, 2)
    // gives KEYS(1) again and is skipped; (3, 4) writes 10304 to KEYS(4). LAST ends at 4 and OTHER
    // at 2.
    std::size_t n = 3;
    for (int a = 0; a < old_count; ++a)
        for (int b = 0; b < new_count; ++b) {
            if (new_solids[b] == old_solids[a]) continue;
            if (n > ValleyKeys::size()) break;
            std::int32_t set[3] = {old_solids[a], new_solids[b], LIQUID};
            // A rejected set does not advance n, so the next candidate overwrites it; elements
            // beyond LAST may hold such leftovers.
            if (CALCSET(KEYS(n), set, 3) != KEY_FORMED || KEYS(n) == KEYS(1)) continue;
            OTHER = old_count == 2 ? old_solids[1 - a] : 0;
            if (n == 3) {
                std::int32_t four[4] = {old_solids[a], new_solids[b], LIQUID, OTHER};
                CALCSET(INVARIANT_KEY, four, 4);
            }
            ++n;
        }
    LAST = static_cast<std::int32_t>(n) - 1;
}

// ------------------------------------------------------------ branch stack

namespace {

bool value_matches(float stored, float current, float tolerance) {
    // Relative to the current value: with tolerance 0.01 and current 1200, a stored 1211 matches
    // and 1213 does not. A current value of zero takes the other test to avoid the division.
    if (current != 0.0f) return std::fabs(1.0f - stored / current) <= tolerance;
    return std::fabs(stored - current) <= 0.1f * tolerance;
}

}  // namespace

bool branch_record_stored() {
    const MOD_ITR16& m = mod_itr16();
    for (int k = 1; k <= m.STACK_TOTAL; ++k) {
        bool all = true;
        for (int j = 1; j <= MOD_ITR16::BRANCH_VALUES && all; ++j)
            all = value_matches(m.STACK_RECORD(j, k), m.BRANCH(j), m.COINCIDENCE_TOLERANCE);
        if (all) return true;
    }
    return false;
}

void MHRSTACK(const std::int32_t& DIRECTION) {
    MOD_ITR16& m = mod_itr16();
    if (DIRECTION == 1) {
        // Checked before the capacity, so a duplicate is dropped silently even when the stack is
        // full.
        if (branch_record_stored()) return;
        if (m.STACK_TOTAL >= MOD_ITR16::MAX_BRANCHES) {
            unit_write_line(SCREEN, write_list({"Branch stack full: the valley is not stored"}));
            return;
        }
        // Slots are not reused after a pop, which keeps taken branches visible to the duplicate
        // test. MAX_BRANCHES therefore limits the pushes of a whole run, not the live branches.
        const int k = ++m.STACK_TOTAL;
        m.STACK_FLAG(k) = 1.0f;
        for (int j = 1; j <= MOD_ITR16::BRANCH_VALUES; ++j) m.STACK_RECORD(j, k) = m.BRANCH(j);
        ++m.STACK_LIVE;
    } else if (DIRECTION == -1) {
        // The newest live slot wins: after pushes to 1 and 2, a pop takes 2, the next push fills
        // 3, and later pops give 3, then 1. With none live BRANCH keeps its old contents, so
        // STACK_LIVE must be consulted beforehand.
        for (int k = m.STACK_TOTAL; k >= 1; --k)
            if (m.STACK_FLAG(k) == 1.0f) {
                m.STACK_FLAG(k) = 0.0f;
                for (int j = 1; j <= MOD_ITR16::BRANCH_VALUES; ++j) m.BRANCH(j) = m.STACK_RECORD(j, k);
                --m.STACK_LIVE;
                return;
            }
    } else {
        unit_write_line(SCREEN, write_list({"Error in call to Stack, abs(irw).ne.1"}));
    }
}

// ------------------------------------------------------------ triangle geometry

void MCNVRT(const std::int32_t& MASS_FLAG, const float& x, const float& y, float& X, float& Y) {
    float a = x, b = y;
    if (MASS_FLAG == 1) {
        // Mole fractions 0.5, 0.25, 0.25 with molar masses 20, 40, 60 weigh 10, 10, 15, so a and b
        // both become 10/35.
        const float ma = x * static_cast<float>(COMPONENT_MOLAR_MASS(1));
        const float mb = y * static_cast<float>(COMPONENT_MOLAR_MASS(2));
        const float total = ma + mb + (1.0f - x - y) * static_cast<float>(COMPONENT_MOLAR_MASS(3));
        a = ma / total;
        b = mb / total;
    }
    CNVRT(a, b, X, Y);
}

void PROP3(const Array1<float, 4>& X, const Array1<float, 4>& Y, Array1<float, 3>& L) {
    // Twice the signed area of the triangle. Its sign cancels in the quotients, so the corners may
    // run either way round.
    const float d = (Y(2) - Y(3)) * (X(1) - X(3)) - (Y(1) - Y(3)) * (X(2) - X(3));
    if (d == 0.0f) {
        // The third weight comes out negative, so invariant_kind reads a degenerate triangle as
        // kind 2.
        L(1) = 0.8f;
        L(2) = 0.8f;
        L(3) = 1.0f - 0.8f - 0.8f;
        return;
    }
    L(1) = ((X(4) - X(3)) * (Y(2) - Y(3)) - (X(2) - X(3)) * (Y(4) - Y(3))) / d;
    L(2) = ((X(4) - X(3)) * (Y(3) - Y(1)) + (X(1) - X(3)) * (Y(4) - Y(3))) / d;
    L(3) = 1.0f - L(1) - L(2);
}

void ACROSS(Array1<double, 10>& P, const std::int32_t& LIQUID) {
    if (LIQUID < 1 || LIQUID > 3) return;
    // The liquid L and the two solids S1, S2 in ascending index order.
    std::size_t solid[2] = {0, 0};
    std::size_t k = 0;
    for (std::size_t i = 1; i <= 3; ++i)
        if (static_cast<std::int32_t>(i) != LIQUID) solid[k++] = i;
    const auto l = static_cast<std::size_t>(LIQUID);
    const double lx = P(l), ly = P(l + 5);
    const double s1x = P(solid[0]), s1y = P(solid[0] + 5), s2x = P(solid[1]), s2y = P(solid[1] + 5);
    // The foot F of the perpendicular from L to the line S1-S2.
    double fx = 0.0, fy = 0.0;
    // A vertical line has no finite slope and must be handled before g is formed.
    if (s1x == s2x) {
        fx = s1x;
        fy = ly;
    } else if (s1y == s2y) {
        fx = lx;
        fy = s1y;
    } else {
        const double g = (s2y - s1y) / (s2x - s1x);
        fx = (g * g * s1x + lx + g * (ly - s1y)) / (g * g + 1.0);
        fy = (g * g * ly + g * (lx - s1x) + s1y) / (g * g + 1.0);
    }
    // The mirrored liquid Q = 2F - L, and the centroid of Q, S1 and S2.
    P(5) = (2.0 * fx - lx + s1x + s2x) / 3.0;
    // For solids (0.2, 0.2) and (0.4, 0.4) and liquid (0.5, 0.1), F is (0.3, 0.3), Q is (0.1, 0.5)
    // and the centroid about (0.233, 0.367), beyond the tie-line.
    P(10) = (2.0 * fy - ly + s1y + s2y) / 3.0;
}

void GETCOM(char& KEY, Array1<float, 3>& COMPOSITION) {
    float X = 0.0f, Y = 0.0f;
    CURSOR(X, Y, KEY);
    float a = 0.0f, b = 0.0f;
    CNREV(X, Y, a, b);
    COMPOSITION(1) = a;
    COMPOSITION(2) = b;
    COMPOSITION(3) = 1.0f - a - b;
}

int invariant_kind(const Array1<float, 3>& L, Array1<int, 3>& DIRECTIONS) {
    int kind = 1;
    for (std::size_t i = 1; i <= 3; ++i) kind += L(i) < 0.0f ? 1 : 0;
    // Weights (0.5, 0.3, 0.2) give kind 1, sign -1 and three directions of +1. Weights (0.6, 0.7,
    // -0.3) give kind 2, sign +1 and directions -1, +1, +1. A zero weight does not count as
    // negative, and its pairs get -1.
    const float sign = kind % 2 == 0 ? 1.0f : -1.0f;  // (-1) to the power kind
    constexpr std::size_t PAIRS[3][2] = {{1, 2}, {1, 3}, {2, 3}};
    for (std::size_t p = 0; p < 3; ++p)
        DIRECTIONS(p + 1) = sign * L(PAIRS[p][0]) * L(PAIRS[p][1]) < 0.0f ? 1 : -1;
    return kind;
}

}  // namespace kv
