/*
 * Sums the contributions of phases whose constituents sit on several sublattices, adding each sum
 * to the caller's running total and its derivatives to the caller's partials vector; GSUPS4
 * instead overwrites its own outputs. End-member routines walk the combinations in odometer order,
 * spread each term over its constituents' slots, then subtract a common part. Excess blocks are
 * first decoded into plans, kept per thread, which excess_block evaluates against the values.
 * Position arguments are cursors shared between calls, so routines must run in the order in which
 * their data lie in the lists, and a skipped term must still consume its entries.
 */
#include "models/sublattice_sums.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "models/solution_sums.h"
#include "models/sublattice_sum_support.h"

namespace kv {

namespace sublattice_sums {

namespace {

/// Decodes the excess block whose flag is IDATA(IP) into PLAN: the records'
/// interaction windows (WIDTH consecutive entries in one sublattice, two
/// windows of 2 for the reciprocal section: the window in the lowest
/// sublattice, at its first place there, the second in a higher one) and
/// their coefficient counts, as the record readers store them.
void decode(const Sublattices& sub, int IP, DataPool<const std::int32_t> IDATA, ExcessPlan& plan) {
    const int nsub = sub.nsub;
    plan.pool = IDATA.p;
    plan.ip = IP;
    plan.nsub = nsub;
    std::fill(std::begin(plan.count), std::end(plan.count), 0);
    for (int s = 1; s <= nsub; ++s) plan.count[s] = sub.count[s];
    plan.records.clear();
    // Four sections follow the flag, in the order binary, ternary, quaternary, reciprocal. Each
    // starts with its own flag, and a section whose flag is 0 takes up only that one integer.
    int ip = IP + 1;  // past the flag
    constexpr int WIDTH[4] = {2, 3, 4, 2};
    for (int section = 0; section < 4; ++section) {
        if (IDATA(ip++) == 0) continue;
        const bool reciprocal = section == 3;
        const int width = WIDTH[section];
        // A record holds one constituent per sublattice plus the extra ones that interact. With
        // two sublattices a binary record has 3 entries, a ternary 4, a quaternary 5 and a
        // reciprocal 4.
        const int length = nsub + (reciprocal ? 2 : width - 1);
        for (;;) {
            int rec[MAX_RECORD + 1] = {}, own[MAX_RECORD + 1] = {};
            for (int k = 1; k <= length; ++k) rec[k] = IDATA(ip + k - 1);
            // The cursor moves before the test for the end because the closing record is as long
            // as any other and only its first entry must be 0. Nothing follows it, whereas every
            // other record is followed by its count or flag.
            ip += length;
            if (rec[1] == 0) break;
            for (int k = 1; k <= length; ++k) own[k] = sub.of(rec[k]);
            int windows = 0, win_sub[2] = {0, 0}, win_pos[2] = {0, 0};
            const int wanted = reciprocal ? 2 : 1;
            // Keeps the whole window inside the record: with 3 entries and a width of 2 the last
            // start is 2, so own[k + q] never reads beyond entry 3.
            const int last_pos = std::min(reciprocal ? nsub + 1 : nsub, length - width + 1);
            while (windows < wanted) {
                const int above = windows == 0 ? 0 : win_sub[0];
                int best_sub = 0, best_pos = 0;
                for (int k = 1; k <= last_pos; ++k) {
                    const int s = own[k];
                    // Window starts may come in any sublattice order, so all are scanned. A second
                    // window must lie above the first one's sublattice, and of equal sublattices
                    // the first place wins. Entries that belong to no sublattice have s = 0 and
                    // are never chosen.
                    if (s <= above || (best_sub != 0 && s >= best_sub)) continue;
                    bool inside = true;
                    for (int q = 1; q < width && inside; ++q) inside = own[k + q] == s;
                    if (inside) {
                        best_sub = s;
                        best_pos = k;
                    }
                }
                if (best_sub == 0) break;
                win_sub[windows] = best_sub;
                win_pos[windows] = best_pos;
                ++windows;
            }
            // The term's count or flag. A ternary of type 1 or 3 has one
            // coefficient (L yi yj yk), any other non-zero type three.
            const int n = IDATA(ip++);
            const bool one_ternary = section == 1 && (n == 1 || n == 3);
            // For a binary the integer is itself the number of coefficients, elsewhere it only
            // selects: 3 means three values in a binary but one in a ternary, 2 in a ternary means
            // three, and any non-zero flag in the last two sections means one.
            const int coefficients = section == 0 ? n : (n != 0 ? (section == 1 && !one_ternary ? 3 : 1) : 0);
            if (coefficients <= 0) continue;
            ExcessRecord r;
            r.n = n;
            r.coefficients = coefficients;
            // Kept with kind -1 rather than dropped, since its coefficients still occupy places in
            // the value list; without it every later record would read the wrong values.
            if (windows != wanted) {
                // A record without its interaction window(s) (never written
                // by the readers) is passed over.
                plan.records.push_back(r);
                continue;
            }
            r.kind = section == 0 ? 0 : section == 1 ? (one_ternary ? 1 : 2) : section == 2 ? 3 : 4;
            r.windows = windows;
            r.width = width;
            // Bit k stands for entry k of the record, counted from 1. With binary entries 1 and 2
            // as the window the mask is 6, and entry 3 is left as an outside constituent.
            std::uint32_t in_window = 0;
            for (int w = 0; w < windows; ++w) {
                r.win_first[w] = sub.start[win_sub[w]];
                r.win_end[w] = sub.start[win_sub[w] + 1];
                for (int q = 0; q < width; ++q) {
                    r.inter[w * width + q] = rec[win_pos[w] + q];
                    in_window |= std::uint32_t{1} << (win_pos[w] + q);
                }
            }
            for (int k = 1; k <= length; ++k) {
                if (in_window >> k & 1u) continue;
                r.out_con[r.outside] = rec[k];
                r.out_first[r.outside] = sub.start[own[k]];
                r.out_end[r.outside] = sub.start[own[k] + 1];
                ++r.outside;
            }
            plan.records.push_back(r);
        }
    }
    ++ip;  // the square-root reciprocal switch
    // The copy runs from the flag through the switch. Its length is what excess_block adds to the
    // cursor, and its contents are what plan_holds compares later.
    plan.raw.assign(&IDATA(IP), &IDATA(IP) + (ip - IP));
}

/// True when PLAN was decoded from the block at IDATA(IP) as it stands,
/// for sublattices SUB.
bool plan_holds(const ExcessPlan& plan, const Sublattices& sub, int IP, DataPool<const std::int32_t> IDATA) {
    // An empty copy marks a plan that was just created and has never been decoded.
    if (plan.raw.empty() || plan.nsub != sub.nsub) return false;
    for (int s = 1; s <= sub.nsub; ++s)
        if (plan.count[s] != sub.count[s]) return false;
    const auto size = static_cast<int>(plan.raw.size());
    // The block must fit in the present pool before its integers are compared, as the pool may now
    // be shorter than when the plan was made.
    if (IP + size - 1 > IDATA.n) return false;
    // The key holds only an address and a position, and other integers may have been written there
    // since, so the contents themselves are compared.
    return std::memcmp(plan.raw.data(), IDATA.p + (IP - 1), plan.raw.size() * sizeof(std::int32_t)) == 0;
}

struct PlanKey {
    const std::int32_t* pool;
    int ip;
    bool operator==(const PlanKey&) const = default;
};

struct PlanKeyHash {
    std::size_t operator()(const PlanKey& k) const {
        // The multiplication carries differences in the position into the high bits, which matter
        // because the slot index is taken from the top eight bits.
        return std::hash<const void*>()(k.pool) ^ (static_cast<std::size_t>(k.ip) * 0x9e3779b97f4a7c15ull);
    }
};

/// The most plans kept: past it the store starts again.
constexpr std::size_t MAX_PLANS = 4096;

}  // namespace

// Tries the slot, then the map, and decodes again if the block or the counts have changed. The
// reference belongs to the calling thread and holds only until a later call there decodes the same
// place anew or empties the store.
const ExcessPlan& excess_plan(const Sublattices& sub, int IP, DataPool<const std::int32_t> IDATA) {
    // The plans by block, and in front of them one slot per hash of the
    // block's place for the plan found last there.
    thread_local std::unordered_map<PlanKey, ExcessPlan, PlanKeyHash> plans;
    thread_local std::array<ExcessPlan*, 256> slots{};
    const PlanKey key{IDATA.p, IP};
    // Shifting a 64-bit hash by 56 leaves 0 .. 255, the range of the slots. Two blocks that share
    // a slot merely replace each other there; both plans stay in the map.
    ExcessPlan*& slot = slots[PlanKeyHash()(key) >> 56];
    if (slot == nullptr || slot->pool != key.pool || slot->ip != key.ip) {
        auto found = plans.find(key);
        if (found == plans.end()) {
            if (plans.size() >= MAX_PLANS) {
                // Clearing the map destroys the plans the slots point to, so the slots must be
                // reset with it. Mere growth needs no such step, since an unordered_map keeps its
                // elements in place when it rehashes.
                plans.clear();
                slots.fill(nullptr);
            }
            found = plans.emplace(key, ExcessPlan{}).first;
            found->second.pool = key.pool;
            found->second.ip = key.ip;
        }
        slot = &found->second;
    }
    ExcessPlan& plan = *slot;
    if (!plan_holds(plan, sub, IP, IDATA)) decode(sub, IP, IDATA, plan);
    return plan;
}

}  // namespace sublattice_sums

using namespace sublattice_sums;


namespace {

/// The end members of sublattices S .. N below the constituents already
/// chosen on sublattices 1 .. S - 1 (their fractions YC and partial slots
/// PC), in odometer order: end_member_term's sum with the loops unrolled by
/// sublattice. VALUES walks the end-member values, TOTAL takes their terms.
template <int S, int N>
void end_members(const Sublattices& sub, double* (&pc)[N + 1], double (&yc)[N + 1], const double*& values,
                 const double* y, double* partials, double& total) {
    if constexpr (S > N) {
        // One value is consumed per end member even when its term turns out to be 0, which keeps
        // values and combinations in step.
        double t = *values++;
        for (int s = 1; s <= N; ++s) t *= yc[s];
        // A non-zero term implies non-zero fractions, so the division is defined. With g = -10000
        // and fractions 0.4 and 0.5 the term is -2000, and the two slots receive -5000 and -4000.
        if (t != 0.0)
            for (int s = 1; s <= N; ++s) *pc[s] += t / yc[s];
        total += t;
    } else {
        for (int l = sub.start[S]; l < sub.start[S + 1]; ++l) {
            pc[S] = partials + (l - 1);
            yc[S] = y[l - 1];
            end_members<S + 1, N>(sub, pc, yc, values, y, partials, total);
        }
    }
}

// Runs the recursion from sublattice 1 and moves the cursor by the number of values read, the
// product of the counts: 6 for sublattices of 2 and 3 constituents.
template <int N>
double end_member_sum(const Sublattices& sub, int& ir, DataPool<const double> rdata, DataPool<const double> y,
                      int koff, DataPool<double> partials) {
    double* pc[N + 1];
    double yc[N + 1];
    double total = 0.0;
    const double* values = rdata.p + (ir - 1);
    const double* const start = values;
    end_members<1, N>(sub, pc, yc, values, y.p, partials.p + (koff - 1), total);
    ir += static_cast<int>(values - start);
    return total;
}

}  // namespace

void GSLUS4(int NCONST, int NSUB, DataPool<const std::int32_t> NCON, int KOFF, DataPool<const double> Y, int, int,
            int& IR, DataPool<const double> RDATA, double& G_SUM, DataPool<double> PARTIALS) {
    sublattice_sums::end_member_block(Sublattices(NSUB, NCON), NCONST, KOFF, Y, IR, RDATA, G_SUM, PARTIALS);
}

// Gives each slot the sum of t / y over the end members containing its constituent, less the
// total. Where a sublattice's fractions are non-zero and add up to 1, its partials weighted by
// them therefore sum to 0.
void sublattice_sums::end_member_block(const Sublattices& sub, int NCONST, int KOFF, DataPool<const double> Y, int& IR,
                                       DataPool<const double> RDATA, double& G_SUM, DataPool<double> PARTIALS) {
    double total = 0.0;
    switch (sub.nsub) {
        case 1: total = end_member_sum<1>(sub, IR, RDATA, Y, KOFF, PARTIALS); break;
        case 2: total = end_member_sum<2>(sub, IR, RDATA, Y, KOFF, PARTIALS); break;
        case 3: total = end_member_sum<3>(sub, IR, RDATA, Y, KOFF, PARTIALS); break;
        case 4: total = end_member_sum<4>(sub, IR, RDATA, Y, KOFF, PARTIALS); break;
        default:
            for_each_end_member(
                sub, [&](const int* c) { total += end_member_term(sub, c, RDATA(IR++), Y, KOFF, PARTIALS); });
    }
    subtract_total(NCONST, total, KOFF, PARTIALS);
    G_SUM += total;
}

// Reads each value once and applies it at both sets of fractions. The sum takes the Y2 result
// minus the Y1 result, but PARTIALS1 receives its derivatives with a positive sign, so the two
// vectors are not yet combined.
void NEWGSLUC4(DataPool<const double> Y1, int NCONST, int NSUB, DataPool<const std::int32_t> NCON, int KOFF,
               DataPool<const double> Y2, int, int, int& IR, DataPool<const double> RDATA, double& G_SUM,
               DataPool<double> PARTIALS2, DataPool<double> PARTIALS1) {
    const Sublattices sub(NSUB, NCON);
    double total2 = 0.0, total1 = 0.0;
    for_each_end_member(sub, [&](const int* c) {
        const double g = RDATA(IR++);
        total2 += end_member_term(sub, c, g, Y2, KOFF, PARTIALS2);
        total1 += end_member_term(sub, c, g, Y1, KOFF, PARTIALS1);
    });
    subtract_total(NCONST, total2, KOFF, PARTIALS2);
    subtract_total(NCONST, total1, KOFF, PARTIALS1);
    G_SUM += total2 - total1;
}

void GSUSM4(int NCONST, int NSUB, DataPool<const std::int32_t> NCON, int KOFF, DataPool<const double> Y, int, int, int,
            int& IP, int& IR, DataPool<const std::int32_t> IDATA, DataPool<const double> RDATA, double& G_SUM,
            DataPool<double> PARTIALS) {
    const Sublattices sub(NSUB, NCON);
    double total = 0.0;
    for_each_end_member(sub, [&](const int* c) {
        // An absent end member uses up its flag but no value: flags 1, 0, 1 move IP by 3 and IR by
        // 4, as values lie two apart.
        if (IDATA(IP++) == 0) return;
        const double g = RDATA(IR);
        IR += 2;
        total += end_member_term(sub, c, g, Y, KOFF, PARTIALS);
    });
    subtract_total(NCONST, total, KOFF, PARTIALS);
    G_SUM += total;
}

void GSLSM4(bool UNARY_ONLY, int NCONST, int NSUB, DataPool<const std::int32_t> NCON, int KOFF,
            DataPool<const double> Y, int E7, int E8, int E9, int& IP, int& IR, DataPool<const std::int32_t> IDATA,
            DataPool<const double> RDATA, double& G_SUM, DataPool<double> PARTIALS) {
    // Must come first, because it leaves both cursors at the start of the excess block. With
    // UNARY_ONLY they stay there and the block is not passed over.
    GSUSM4(NCONST, NSUB, NCON, KOFF, Y, E7, E8, E9, IP, IR, IDATA, RDATA, G_SUM, PARTIALS);
    if (!UNARY_ONLY) GSBTS4(NSUB, NCON, Y, KOFF, E7, E8, E9, IP, IR, 2, IDATA, RDATA, G_SUM, PARTIALS);
}

// Evaluates up to nine independent sums, one per coefficient number, where each end member states
// how many coefficients it has. DPV stores one column of LDPV entries per coefficient: with KOFF 1
// and LDPV 10, constituent 2 of coefficient 3 is at 22.
void GSUPS4(int NCONST, int NSUB, DataPool<const std::int32_t> NCON, int KOFF, DataPool<const double> Y, int, int, int,
            int& IP, int& IR, DataPool<const std::int32_t> IDATA, DataPool<const double> RDATA, DataPool<double> PV,
            DataPool<double> DPV, int LDPV) {
    const Sublattices sub(NSUB, NCON);
    double s[PV_COEFFICIENTS + 1] = {};
    for (int m = 1; m <= PV_COEFFICIENTS; ++m) {
        PV(m) = 0.0;
        for (int l = 1; l <= NCONST; ++l) DPV(KOFF + l - 1 + (m - 1) * LDPV) = 0.0;
    }
    for_each_end_member(sub, [&](const int* c) {
        const int k = IDATA(IP++);
        for (int m = 1; m <= k; ++m) {
            const double coef = RDATA(IR);
            IR += 2;
            // Tested after the cursor has moved, so surplus coefficients are passed over without
            // upsetting the next end member.
            if (m > PV_COEFFICIENTS) continue;
            double t = coef;
            for (int q = 1; q <= sub.nsub; ++q) t *= Y(c[q]);
            if (t != 0.0)
                for (int q = 1; q <= sub.nsub; ++q) DPV(KOFF + c[q] - 1 + (m - 1) * LDPV) += t / Y(c[q]);
            s[m] += t;
        }
    });
    for (int m = 1; m <= PV_COEFFICIENTS; ++m) {
        for (int l = 1; l <= NCONST; ++l) DPV(KOFF + l - 1 + (m - 1) * LDPV) -= s[m];
        PV(m) = s[m];
    }
}

void GSBTS4(int NSUB, DataPool<const std::int32_t> NCON, DataPool<const double> Y, int KOFF, int, int, int, int& IP,
            int& IR, int STRIDE, DataPool<const std::int32_t> IDATA, DataPool<const double> RDATA, double& G_SUM,
            DataPool<double> PARTIALS) {
    const sublattice_sums::FractionSet sets[1] = {{Y, PARTIALS, 1.0}};
    sublattice_sums::excess_block(NSUB, NCON, sets, KOFF, IP, IR, STRIDE, IDATA, RDATA, G_SUM);
}

// For each sublattice w with at least two constituents, and each choice of constituents on the
// others, GSLBT2 gives the excess of mixing on w, which is weighted by the product h of the chosen
// fractions.
void GSBTSM(double A, double B, int PASSED_3, int IDX0, DataPool<const std::int32_t> KS, int, DataPool<const double> Y,
            int, int COUNT_TEST, int NSUB, DataPool<double>, DataPool<std::int32_t>,
            DataPool<const std::int32_t> KCUM, DataPool<double> DGW, DataPool<const double> W,
            DataPool<const double> NS, double F, int, int SIZE_19, int SIZE_20, int& POS_CODES, int& POS_VALUES,
            DataPool<const std::int32_t> CODES, DataPool<const double> VALUES, int NT, double& GOUT,
            DataPool<double> DOUT) {
    auto kcum = [&](int s) { return s == 0 ? 0 : KCUM(s); };
    double v = 0.0;
    for (int w = 1; w <= NSUB; ++w) {
        if (KS(w) < 2) continue;
        // Odometer over the other sublattices (sublattice 1 slowest).
        int ic[MAX_SUBLATTICES + 1];
        for (int d = 1; d <= NSUB; ++d) ic[d] = 1;
        for (;;) {
            double h = 1.0;
            for (int d = 1; d <= NSUB; ++d)
                if (d != w) h *= Y(kcum(d - 1) + ic[d]);
            // GSLBT2 builds on whatever DGW holds on entry, so results of the previous combination
            // must be wiped.
            for (int o = 1; o <= NT; ++o) DGW(o) = 0.0;
            double gsum = 0.0;
            // Called even when h is 0, since the call is what moves the cursors past this
            // combination's codes and values.
            GSLBT2(A, B, COUNT_TEST, KS(w), kcum(w - 1) + 1, PASSED_3, W, Y, SIZE_19, SIZE_20, POS_CODES, POS_VALUES,
                   CODES, VALUES, gsum, DGW);
            v += gsum * h / NS(w);
            // Also protects the division by Y(o) below: there o is a chosen constituent, whose
            // fraction is a factor of h.
            if (h != 0.0) {
                for (int p = 1; p <= NSUB; ++p)
                    for (int q = 1; q <= KS(p); ++q) {
                        const int o = kcum(p - 1) + q;
                        double& out = DOUT(IDX0 + o - 1);
                        if (p == w)
                            out += (DGW(o) - gsum / NS(w)) * F * h / NS(w);
                        else if (q == ic[p])
                            out += (1.0 - Y(o)) * F * gsum * h / (Y(o) * NS(p) * NS(w));
                        else
                            out -= F * gsum * h / (NS(p) * NS(w));
                    }
            }
            // Advances the choice on every sublattice but w, the last one fastest. With counts 2,
            // 3, 2 and w = 2 this gives four combinations; d drops below 1 once all have wrapped.
            int d = NSUB;
            while (d >= 1) {
                if (d != w && ++ic[d] <= KS(d)) break;
                if (d != w) ic[d] = 1;
                --d;
            }
            if (d < 1) break;
        }
    }
    GOUT += F * v;
    for (int i = 1; i <= NT; ++i) DOUT(IDX0 + i - 1) += v;
}

void GSLUSM(double A, double B, int, int, int IDX0, DataPool<const std::int32_t> KS, int, DataPool<const double> Y, int,
            DataPool<double>, int& POS_CODES, DataPool<const std::int32_t> CODES, int& POS_VALUES,
            DataPool<const double> VALUES, int, int, int NSUB, double F, DataPool<const double> NS,
            DataPool<const std::int32_t> KCUM, int, double& GOUT, DataPool<double> DOUT) {
    auto kcum = [&](int s) { return s == 0 ? 0 : KCUM(s); };
    double sum = 0.0;
    if (NSUB >= 1 && KS(1) >= 1) {
        Sublattices sub(NSUB, KS);
        for_each_end_member(sub, [&](const int* c) {
            if (CODES(POS_CODES++) == 0) return;
            const double value = VALUES(POS_VALUES++);
            double vp = value;
            for (int s = 1; s <= sub.nsub; ++s) vp *= Y(c[s]);
            // Leaves only after both cursors have moved, and keeps a zero fraction out of the
            // division below.
            if (vp == 0.0) return;
            sum += vp;
            const double d = vp / (A * B);
            for (int l = 1; l <= sub.nsub; ++l) {
                const double e = d * F / NS(l);
                for (int m = 1; m <= KS(l); ++m) {
                    const int o = kcum(l - 1) + m;
                    double& out = DOUT(IDX0 + o - 1);
                    // Every slot of sublattice l gets d - e and the chosen one e / Y(o) more. With
                    // d = 100, e = 50 and Y(o) = 0.25 that is 250 against 50, whose weighted mean
                    // is again 100.
                    out += d - e;
                    // Matches only if KCUM holds the running totals of KS, because c[l] is
                    // numbered from the counts and o from KCUM.
                    if (o == c[l]) out += e / Y(o);
                }
            }
        });
    }
    GOUT += F * sum / (A * B);
}

}  // namespace kv
