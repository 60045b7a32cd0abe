// WRTIDS: the interaction block of a dilute-solution phase (model 18):
// binaries, ternaries and quaternaries among the solutes (position 1 is
// the solvent), one coefficient set each, a solute pairing with itself.
#include <algorithm>
#include <string>

#include "database/builder_support.h"
#include "database/interaction_writers.h"

namespace kv {

using namespace builder;

namespace {

enum class Record { BINARY, HIGHER };

/// Step 4: the checks after the upper limit of a record. The lines the
/// reader expects (magnetic "0 0", pressure "0") are written also when the
/// data they stand for were dropped.
void after_record(const INTERACTION_PHASE& ph, const INTERACTION_DATA& d, const std::string& name, Record kind) {
    bool dropped = false;
    if (d.MAGNETIC_CODE != 0) {
        message_then("ERROR: DATA TRUNCATED FOR " + name, 8, "NO MAGNETIC DATA ALLOWED FOR DILUTE SOLUTION MODEL");
        dropped = true;
    } else if (d.P != 0) {
        message_then("ERROR: DATA TRUNCATED FOR " + name, 8, "NO PRESSSURE DEPENDENT DATA ALLOWED FOR DILUTE SOLUTION MODEL");
        dropped = true;
    }
    if (ph.MAGNETIC) put_line(ph, two_counts_line(0, 0));
    if (kind == Record::BINARY) {
        if (ph.PRESSURE) {
            if (!dropped && d.S >= 1)
                message_then("ERROR: DATA TRUNCATED FOR " + name, 1, "MORE PRESSURE PARAMETERS FOUND THAN ALLOWED IN CURRENT MODEL");
            put_line(ph, write_record("(1X,I4)", {0}));
        } else if (!dropped && d.S >= 1) {
            message_then("INCONSISTENT DATA IGNORED: PHASE PRESSURE INDEPENDENT BUT PRESSURE DATA FOR", 28, name);
        }
    } else if (!dropped && d.S >= 1) {
        message_then("INCONSISTENT DATA IGNORED: UNSUPPORTED DATA TYPE (PRESSURE DEPENDENT) FOR", 28, name);
    }
}

void write_one_set(const INTERACTION_PHASE& ph, const INTERACTION_DATA& d) {
    const auto& set = d.TERMS[0];
    put_line(ph, set_coefficient_line(set, 1, std::min(static_cast<int>(set.size()), 6)));
    if (set.size() >= 7) put_lines(ph, pair_lines(set, 7));
}

std::string banner_of(const INTERACTION_PHASE& ph) {
    if (ph.PRESSURE) return ph.TYPE == 10 ? "*** GEX FLORY-HUGGINS(T,P) DATA FORMAT ***" : "*** GEX REDLICH-KISTER(T,P) DATA FORMAT ***";
    return ph.TYPE == 9 ? "*** GEX FLORY-HUGGINS DATA FORMAT ***" : "*** DILUTE SOLUTION DATA FORMAT ***";
}

}  // namespace

void WRTIDS(INTERACTION_PHASE& PH, int& STATUS) {
    (void)STATUS;
    const SEARCH_REFERENCES& refs = *PH.REFS;
    const int p = PH.PHASE, n = PH.N;
    const bool cp = sd().PHASE_FOURTH_CODE(at(p)) == 3;
    if (cp && n < 2) return;
    int missing = 0;
    for (int i = 2; i <= n; ++i)
        for (int j = i; j <= n; ++j) {
            const int si = PH.SPECIES[at(i)], sj = PH.SPECIES[at(j)];
            const std::string name = interaction_name(p, {si, sj});
            const int r = find_binary(refs, p, si, sj);
            if (r == 0) {
                message("ERROR: NO DATA FOR BINARY INTERACTION " + name);
                ++missing;
                write_missing_binary(misbin_entry_name(p, si, sj, name), banner_of(PH), redlich_kister_zero_data(PH.PRESSURE));
                if (cp) {
                    add_quality_fault(p, FAULT_MISSING_BINARY);
                    remove_line(PH, "REMOVE THIS LINE TO ALLOW IDEAL INTERACTION");
                    put_lines(PH, placeholder_record(name));
                }
                continue;
            }
            INTERACTION_DATA d = read_interaction(refs.BINARY_DATA_REF(at(r)));
            if (!cp && zero_binary(d)) continue;
            if (d.SETS > 1) {
                message_then("ERROR: DATA TRUNCATED FOR " + name, 8, "TOO MANY INTERACTION TERMS FOR DILUTE SOLUTION MODEL");
                d.SETS = 1;
            }
            if (d.SETS < 1) d.TERMS.assign(1, {});
            if (!cp) put_line(PH, " " + write_record("(I4,1X,I4)", {i, j}));
            put_line(PH, write_record("(1X,I2)", {1}));
            put_line(PH, interaction_source_line(d.DATA_CODE, "BINARY", name));
            if (!cp) put_line(PH, write_record("(1X,F9.3)", {d.TLOW}));
            put_line(PH, write_record("(1X,I3)", {static_cast<int>(d.TERMS[0].size())}));
            write_one_set(PH, d);
            if (cp) continue;
            put_line(PH, write_record("(1X,F9.3)", {d.TUP}));
            after_record(PH, d, name, Record::BINARY);
        }
    if (!cp) {
        report_missing_binaries(PH, missing);
        put_line(PH, block_line({0, 0}, "= NO MORE BINARY INTERACTIONS"));
        if (n < 2) return;
    }

    one_set_ternary_pass(PH, 2, false, cp, [&](const INTERACTION_DATA& d, const std::string& name) {
        after_record(PH, d, name, Record::HIGHER);
    });
    if (cp) {
        put_line(PH, block_line({0}, "= NO MAGNETIC DATA"));
        return;
    }
    one_set_quaternary_pass(PH, 2, false, [&](const INTERACTION_DATA& d, const std::string& name) {
        after_record(PH, d, name, Record::HIGHER);
    });
}

}  // namespace kv
