/*
 * Loads a phase's sublattice layout into shared work arrays, decides whether its evaluation pass
 * goes on, and prints the space used. FixedSublattices only views those arrays, so the next
 * read_fixed_sublattices changes what an earlier object sees.
 */
#include "models/fixed_sublattice_data.h"

#include "datafile/reader_output.h"
#include "frame/record_format.h"
#include "models/model_routines.h"
#include "models/model_work.h"

namespace kv {

// For counts 2, 3 the running sums are 2, 5: constituent 4 lies in 3 .. 5 and gives 2, while 6
// gives 0.
int FixedSublattices::of(int k) const {
    for (int l = 1; l <= s; ++l)
        if (k >= first(l) && k <= kcum(l)) return l;
    return 0;
}

bool read_fixed_sublattices(const MODEL05_DATA& m, int& i1, FixedSublattices& sub) {
    SUBLATTICE_WORK& w = sublattice_work();
    sub.s = m.I1(i1++);
    // On this failure I1 has moved past S alone and the work arrays keep their former contents.
    if (sub.s < 1 || sub.s > SUBLATTICE_WORK::MAX_SUBLATTICES) return false;
    int sum = 0;
    sub.members = 1;
    for (int k = 1; k <= sub.s; ++k) {
        w.KS(k) = m.I1(i1++);
        sum += w.KS(k);
        w.KCUM(k) = sum;
        sub.members *= w.KS(k);
    }
    sub.ks = DataPool<const std::int32_t>{w.KS.data(), sub.s};
    sub.kcum = DataPool<const std::int32_t>{w.KCUM.data(), sub.s};
    return true;
}

bool fixed_sublattice_pass_goes_on(MODEL05_DATA& m, const ModelRequest& req, int niftk, int ifirst, int nspk,
                                   SpeciesVector mu) {
    if (!req.taking_part && !req.holds_reference) {
        const auto q = static_cast<std::size_t>(niftk);
        // Ordinal 1 copies from record 0, which must therefore hold the end position before the
        // first phase.
        m.L1(4, q) = m.L1(4, q - 1);
        return false;
    }
    // Tested second, so a phase turned away above keeps its MU as it was.
    if (req.request == IOPT_UNARY_VALUES) {
        for (int i = ifirst; i < ifirst + nspk; ++i) mu(i) = 0.0;
        return false;
    }
    return true;
}

void fixed_sublattice_space_report(int unit, const MODEL05_DATA& d, int q) {
    const auto r = static_cast<std::size_t>(q);
    data_space_head(unit, "Sublattice (fixed) model, data space used so far", q);
    unit_line(unit, "      IDI15       IDI25       IDR15       IDR25       IDL15");
    unit_line(unit, write_list({d.L1(1, r), d.L1(2, r), d.L1(3, r), d.L1(4, r), 5 * q}));
    unit_line(unit, "      IDRT5       IDRB5       IDIT5       IDIB5       IDLM5");
    unit_line(unit, write_list({d.LM(3, r), d.LM(4, r), d.LM(1, r), d.LM(2, r), 5 * q}));
    unit_line(unit, "        IDIPV5       IDRPV5       IDLPV5");
    unit_line(unit, write_list({d.LPV(1, r), d.LPV(2, r), 2 * q}));
}

}  // namespace kv
