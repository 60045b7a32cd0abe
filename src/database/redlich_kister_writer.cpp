// WRTIRK: the interaction block of a Redlich-Kister phase (models 4 and
// 17), in the general layout or, for a phase of Cp-H-S unaries (header
// code 3), the Cp-H-S layout.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/builder_support.h"
#include "database/interaction_writers.h"

namespace kv {

using namespace builder;

namespace {

/// A coefficient set whose first coefficient lies within 0.01 of 999999.0.
bool property_carrier(const std::vector<std::pair<double, double>>& set) {
    // An empty set is never a carrier. WRTIRK applies the same test to find the set whose later
    // values go into the VARIANT 21 lines.
    return !set.empty() && std::fabs(set[0].second - 999999.0) <= 0.01;
}

/// The coefficient lines of the sets of a record with T terms per set;
/// FILL: the zero-fill lines of shorter sets (binary records).
void write_sets(const INTERACTION_PHASE& ph, const INTERACTION_DATA& d, int t, bool fill, int carrier = -1) {
    // The first line of a set holds at most six coefficients, and terms from the seventh on follow
    // through pair_lines. WRTIRK passes no carrier number, so its carrier sets are recognised here
    // by property_carrier alone.
    for (int v = 0; v < d.SETS; ++v) {
        const auto& set = d.TERMS[at(v)];
        const int n = static_cast<int>(set.size());
        // A carrier's first terms are no interaction coefficients, so as many zeros as the line
        // would have held take their place. A carrier of four terms gives a line of four zeros.
        if (v == carrier || property_carrier(set)) put_line(ph, interaction_coefficient_line(std::vector<double>(at(std::min(n, 6)), 0.0)));
        else put_line(ph, set_coefficient_line(set, 1, std::min(n, 6)));
        // The record announces one term count for all its sets. With t = 5, a set of three terms
        // therefore gets the fill for two more.
        if (fill && n < t) put_lines(ph, zero_fill_lines(t - n));
        if (n >= 7) put_lines(ph, pair_lines(set, 7));
    }
}

/// The magnetic lines of a binary record (step 2.5).
void binary_magnetic(const INTERACTION_PHASE& ph, const INTERACTION_DATA& d, const std::string& name) {
    // A magnetic phase gets a count line whatever the data hold, followed by the values just when
    // MAGNETIC_CODE is negative. For other phases nothing is written into the block; magnetic data
    // found there lead at most to a message.
    if (ph.MAGNETIC) {
        if (d.MAGNETIC_CODE < 0) {
            put_line(ph, two_counts_line(d.KC, d.KM));
            for (const double v : d.MAGNETIC_VALUES) put_line(ph, magnetic_value_line(v));
        } else {
            put_line(ph, two_counts_line(0, 0));
        }
        return;
    }
    // Code 0 is passed over silently; for other codes report_magnetic_data decides whether the
    // message is given.
    if (d.MAGNETIC_CODE == 0) return;
    if (report_magnetic_data(d))
        message_then("INCONSISTENT DATA IGNORED: PHASE NON MAGNETIC BUT MAGNETIC DATA FOR", 28, name);
}

/// The magnetic lines of a ternary (FORM 4, three values per kind) or a
/// quaternary (FORM 1) record of a magnetic phase, or the report of a phase
/// that takes none. Count lines and value lines always agree.
void higher_magnetic(const INTERACTION_PHASE& ph, const INTERACTION_DATA& d, const std::string& name, int form) {
    if (!ph.MAGNETIC) {
        if (d.MAGNETIC_CODE != 0 && report_magnetic_data(d))
            message_then("INCONSISTENT DATA IGNORED: PHASE NON MAGNETIC BUT MAGNETIC DATA FOR", 28, name);
        return;
    }
    const bool both = d.MAGNETIC_CODE < 0 && d.KC >= 1 && d.KM >= 1;
    // A quaternary record carries one value of each kind, so further ones are reported here and
    // left out below.
    if (form == 1 && d.KC >= 1 && d.KM >= 1 && (d.KC > 1 || d.KM > 1))
        message_then("EXTRA MAGNETIC TERMS IGNORED: TOO MANY MAGNETIC TERMS FOR ", 31, name);
    if (!both) {
        put_line(ph, two_counts_line(0, 0));
        return;
    }
    put_line(ph, two_counts_line(form, form));
    const int copies = form == 4 ? 3 : 1;
    // MAGNETIC_VALUES holds the KC values first and the KM values after them, so index 0 is the
    // first of one kind and index KC the first of the other. With KC = 2 and KM = 1 these are
    // elements 0 and 2. A ternary repeats each of the two three times.
    for (int k = 0; k < copies; ++k) put_line(ph, magnetic_value_line(d.MAGNETIC_VALUES[0]));
    for (int k = 0; k < copies; ++k) put_line(ph, magnetic_value_line(d.MAGNETIC_VALUES[at(d.KC)]));
}

// Reports pressure data of a ternary or quaternary record; nothing of them is written into the
// block.
void higher_pressure(const INTERACTION_DATA& d, const std::string& name) {
    if (d.P != 0 || d.S != 0)
        message_then("INCONSISTENT DATA IGNORED: UNSUPPORTED DATA TYPE (PRESSURE DEPENDENT) FOR", 28, name);
}

// The type number that selects the Flory-Huggins text depends on PRESSURE: 10 with pressure terms,
// 9 without.
std::string banner_of(const INTERACTION_PHASE& ph) {
    if (ph.PRESSURE) return ph.TYPE == 10 ? "*** GEX FLORY-HUGGINS(T,P) DATA FORMAT ***" : "*** GEX REDLICH-KISTER(T,P) DATA FORMAT ***";
    return ph.TYPE == 9 ? "*** GEX FLORY-HUGGINS DATA FORMAT ***" : "*** GEX REDLICH-KISTER DATA FORMAT ***";
}

}  // namespace

void WRTIXX(int& STATUS) { STATUS = WRITER_UNKNOWN_DATA_TYPE; }

// Works in three passes over the phase's species: pairs, triples, then quadruples. A closing line
// ends a pass that wrote records, and a zero line stands for an empty ternary pass. STATUS is left
// as the caller set it.
void WRTIRK(INTERACTION_PHASE& PH, int& STATUS) {
    (void)STATUS;
    const SEARCH_REFERENCES& refs = *PH.REFS;
    const int p = PH.PHASE, n = PH.N;
    // A single species has no pairs, so not even the closing lines are written.
    if (n <= 1) return;
    const bool cp = sd().PHASE_FOURTH_CODE(at(p)) == 3;
    const std::string phase_label = trimmed(label(p).view());
    int missing = 0;
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j) {
            const int si = PH.SPECIES[at(i)], sj = PH.SPECIES[at(j)];
            const std::string name = interaction_name(p, {si, sj});
            const int r = find_binary(refs, p, si, sj, true);
            if (r == 0) {
                message("ERROR: NO DATA FOR BINARY INTERACTION " + name);
                ++missing;
                std::string entry = misbin_entry_name(p, si, sj, name);
                // Everything from "<GAS>" to the end of the entry is replaced by "<g>".
                if (const std::size_t g = entry.find("<GAS>"); g != std::string::npos) entry = entry.substr(0, g) + "<g>";
                write_missing_binary(entry, banner_of(PH), redlich_kister_zero_data(PH.PRESSURE));
                // Cp-H-S records carry no pair numbers, so a missing pair needs a placeholder to
                // keep the following records in their places. The general layout can simply leave
                // the pair out.
                if (cp) {
                    add_quality_fault(p, FAULT_MISSING_BINARY);
                    remove_line(PH, "REMOVE THIS LINE TO ALLOW IDEAL INTERACTION");
                    put_lines(PH, placeholder_record(name));
                }
                continue;
            }
            const INTERACTION_DATA d = read_interaction(refs.BINARY_DATA_REF(at(r)));
            // An all-zero binary may be dropped where records are numbered. In the Cp-H-S layout
            // it has to be written, because position alone identifies the pair.
            if (!cp && zero_binary(d)) continue;
            // The first set fixes the term count announced for the record; write_sets fills
            // shorter sets up to it.
            const int t = d.SETS >= 1 ? static_cast<int>(d.TERMS[0].size()) : 0;
            int carrier = -1;
            for (int v = 0; v < d.SETS; ++v)
                if (property_carrier(d.TERMS[at(v)])) carrier = v;
            // These are positions within the phase, counted from 1, not the species numbers si and
            // sj.
            if (!cp) put_line(PH, " " + write_record("(I4,1X,I4)", {i, j}));
            put_line(PH, write_record("(1X,I2)", {d.SETS}));
            put_line(PH, interaction_source_line(d.DATA_CODE, "BINARY", name));
            if (!cp) put_line(PH, write_record("(1X,F9.3)", {d.TLOW}));
            put_line(PH, write_record("(1X,I3)", {t}));
            write_sets(PH, d, t, true);
            if (cp) continue;
            put_line(PH, write_record("(1X,F9.3)", {d.TUP}));
            binary_magnetic(PH, d, name);
            if (PH.PRESSURE) {
                if (d.P >= 6 || d.S >= 1)
                    message_then("ERROR: DATA TRUNCATED FOR " + name, 1, "MORE PRESSURE PARAMETERS FOUND THAN ALLOWED IN CURRENT MODEL");
                // At most five pressure values are kept. With P = 7 the message above is given,
                // the count line says 5 and the first five values follow.
                const int k = std::clamp(d.P, 0, 5);
                put_line(PH, write_record("(1X,I4)", {k}));
                for (int v = 0; v < k && v < static_cast<int>(d.PRESSURE_VALUES.size()); ++v)
                    put_line(PH, pressure_value_line(d.PRESSURE_VALUES[at(v)]));
            } else if (d.P >= 1 || d.S >= 1) {
                message_then("INCONSISTENT DATA IGNORED: PHASE PRESSURE INDEPENDENT BUT PRESSURE DATA FOR", 28, name);
            }
            if (PH.VARIANT == 20 || PH.VARIANT == 21) {
                if (PH.VARIANT == 20 || bd().PROPERTY_ENTRIES[at(p)] == 2) {
                    put_line(PH, write_record("(1X,I4)", {100}));
                    put_line(PH, write_record("(1X,I4)", {0}));
                }
                if (PH.VARIANT == 21) {
                    put_line(PH, write_record("(1X,I4)", {200}));
                    if (carrier >= 0) {
                        const auto& set = d.TERMS[at(carrier)];
                        // Terms 1 and 2 of the carrier are not passed on, and terms beyond the
                        // sixth are not considered. A carrier of five terms gives q = 3 and writes
                        // the second members of terms 3, 4 and 5.
                        const int q = std::clamp(std::min(static_cast<int>(set.size()), 6) - 2, 0, 4);
                        put_line(PH, write_record("(1X,I4)", {q}));
                        put_line(PH, write_record("(1X,I4)", {1}));
                        for (int v = 0; v < q; ++v) put_line(PH, pressure_value_line(set[at(v + 2)].second));
                    } else {
                        put_line(PH, write_record("(1X,I4)", {0}));
                    }
                }
            }
        }
    if (cp) {
        if (n == 2) {
            put_line(PH, block_line({0}, "= NO TERNARY INTERACTIONS"));
            put_line(PH, block_line({0}, "= NO MAGNETIC DATA"));
            return;
        }
    } else {
        report_missing_binaries(PH, missing, phase_label != "GAS");
        // Pair numbers start at 1, so 0 0 cannot be mistaken for a further record.
        put_line(PH, block_line({0, 0}, "= NO MORE BINARY INTERACTIONS"));
        if (n == 2) return;
    }

    bool ternary = false;
    bool stop = false;
    for (int i = 1; i <= n - 2 && !stop; ++i)
        for (int j = i + 1; j <= n - 1 && !stop; ++j)
            for (int k = j + 1; k <= n && !stop; ++k) {
                const int si = PH.SPECIES[at(i)], sj = PH.SPECIES[at(j)], sk = PH.SPECIES[at(k)];
                const int r = find_ternary(refs, p, si, sj, sk);
                if (r == 0) continue;
                if (cp) {
                    // The first ternary found for a Cp-H-S phase ends the search. The flag is
                    // needed because break leaves just the innermost loop; ternary stays false, so
                    // the closing zero lines below are still written.
                    refuse_cp_ternary(PH);
                    stop = true;
                    break;
                }
                const std::string name = interaction_name(p, {si, sj, sk});
                const INTERACTION_DATA d = read_interaction(refs.TERNARY_DATA_REF(at(r)));
                if (d.SETS != 1 && d.SETS != 3) {
                    message_then("TERNARY INTERACTION IGNORED: UNSUPPORTED DATA FORMAT ENCOUNTERED FOR", 30, name);
                    continue;
                }
                // The heading waits for the first accepted record. A phase whose ternaries all
                // have an unsupported number of sets thus gets the "NO TERNARY" line instead.
                if (!ternary) put_line(PH, block_line({1}, "= SOME TERNARY INTERACTIONS"));
                ternary = true;
                const int t = static_cast<int>(d.TERMS[0].size());
                put_line(PH, " " + write_record("(I4,I5,I5)", {i, j, k}));
                put_line(PH, write_record("(1X,I4)", {4}));
                put_line(PH, write_record("(1X,I4)", {t}));
                put_line(PH, interaction_source_line(d.DATA_CODE, "TERNARY", name));
                put_line(PH, write_record("(1X,F9.3)", {d.TLOW}));
                for (int c = 0; c < 3; ++c) {
                    // Three sets are always written; a record that has one set repeats it three
                    // times.
                    const auto& set = d.TERMS[at(d.SETS == 1 ? 0 : c)];
                    put_line(PH, set_coefficient_line(set, 1, std::min(static_cast<int>(set.size()), 6)));
                    if (set.size() >= 7) put_lines(PH, pair_lines(set, 7));
                }
                put_line(PH, write_record("(1X,F9.3)", {d.TUP}));
                higher_magnetic(PH, d, name, 4);
                higher_pressure(d, name);
            }
    if (ternary) put_line(PH, block_line({0, 0, 0}, "= NO MORE TERNARY INTERACTIONS"));
    else put_line(PH, block_line({0}, "= NO TERNARY INTERACTIONS"));
    if (cp) {
        if (!ternary) put_line(PH, block_line({0}, "= NO MAGNETIC DATA"));
        return;
    }
    // A quadruple needs four species; smaller phases end with the ternary section.
    if (n < 4) return;

    one_set_quaternary_pass(PH, 1, true, [&](const INTERACTION_DATA& d, const std::string& name) {
        higher_magnetic(PH, d, name, 1);
        higher_pressure(d, name);
    });
}

}  // namespace kv
