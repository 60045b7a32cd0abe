// The interaction writers of three model families that take binary (and
// some ternary) data in layouts of their own: WRTIKF, the IRSID slag cell
// model (6); WRTIAQ, the aqueous models (14, 19); WRTIQC, the
// quasichemical model (15).
#include <algorithm>
#include <cmath>
#include <string>

#include "database/builder_support.h"
#include "database/interaction_writers.h"
#include "frame/record_format.h"

namespace kv {

using namespace builder;

namespace {

// Magnitude up to which WRTIQC takes the first term of the first set, a composition power, as
// zero.
constexpr double NEGLIGIBLE = 1.0e-6;

std::string fmt(std::string_view f, const RecordItems& items) { return write_record(f, items); }

/// The pressure terms of a dataset: any count not 0.
bool has_pressure_terms(const INTERACTION_DATA& d) { return d.P != 0 || d.S != 0; }

/// The coefficient, zero-fill and pair lines of set V of a record whose
/// first set has T terms (terms FIRST.. of each set; the pair line from
/// term PAIRS_FROM on).
void set_lines(const INTERACTION_PHASE& ph, const std::vector<std::pair<double, double>>& set, int t, int first, int last,
               int pairs_from) {
    // T is the term count announced for the whole record, N that of this set. With limits 1, 6, 7
    // and 8 terms, terms 1 to 6 go on the coefficient line and 7 and 8 go out as pairs. With T = 6
    // and N = 4, zero fill for 2 terms is requested so that the set keeps to the announced count.
    const int n = static_cast<int>(set.size());
    put_line(ph, set_coefficient_line(set, first, std::min(n, last)));
    if (n != t) {
        const std::vector<std::string> fill = zero_fill_lines(std::max(t - n, 0));
        if (fill.empty()) put_line(ph, "");
        else put_lines(ph, fill);
    }
    if (n >= pairs_from) put_lines(ph, pair_lines(set, pairs_from));
}

}  // namespace

// ------------------------------------------------------------------ WRTIKF

void WRTIKF(INTERACTION_PHASE& PH, int& STATUS) {
    (void)STATUS;
    // Each pair is written twice, once in each pass, and a single line on ternaries closes the
    // phase when it has three or more species. STATUS is left untouched; trouble is reported
    // through messages, quality faults and lines the user must remove.
    const SEARCH_REFERENCES& refs = *PH.REFS;
    const int p = PH.PHASE, n = PH.N;
    const std::vector<std::string> zero = {"     " + fmt("(F8.2,1X,I4)", {298.15, 1}), std::string(14, ' ') + fmt("(I4)", {2}),
                                           "     " + fmt("(F8.2,5X,F8.2)", {0.0, 0.0}), "     " + fmt("(F8.2)", {1000.0}),
                                           "     " + fmt("(I5,3X,I4)", {0, 0})};
    // Pass 1 writes term 1 of each set, with term 3 when the record has two values per line; pass
    // 2 writes term 2, with term 4. Terms a, b, c, d therefore give "a, c" for every pair first
    // and "b, d" for every pair afterwards.
    for (int pass = 1; pass <= 2; ++pass)
        for (int i = 1; i < n; ++i)
            for (int j = i + 1; j <= n; ++j) {
                const int si = PH.SPECIES[at(i)], sj = PH.SPECIES[at(j)];
                // The lower species number goes first, so the name does not depend on the order of
                // PH.SPECIES.
                const std::string name = interaction_name(p, {std::min(si, sj), std::max(si, sj)});
                const int r = find_binary(refs, p, si, sj);
                if (r == 0) {
                    message("ERROR: NO DATA FOR BINARY INTERACTION " + name);
                    add_quality_fault(p, FAULT_MISSING_BINARY);
                    remove_line(PH, "REMOVE THIS LINE TO ACCEPT ZERO INTERACTION");
                    put_lines(PH, placeholder_record(name));
                    // The placeholder is needed in both passes to keep the pair's position, but
                    // the entry in the list of missing binaries is made once.
                    if (pass == 1) write_missing_binary(name, "*** GEX IRSID-SLAG DATA FORMAT ***", zero);
                    continue;
                }
                const INTERACTION_DATA d = read_interaction(refs.BINARY_DATA_REF(at(r)));
                // Values per line, decided by the first set and used for all sets of the record.
                // With 3 terms it is 2, and pass 2 writes term 2 followed by 0, because the term
                // lookup below returns 0 past the end of a set.
                const int k = d.SETS >= 1 && d.TERMS[0].size() >= 3 ? 2 : 1;
                put_line(PH, fmt("(1X,I2)", {d.SETS}));
                put_line(PH, interaction_source_line(d.DATA_CODE, "BINARY", name));
                put_line(PH, fmt("(1X,I3)", {k}));
                for (int v = 0; v < d.SETS; ++v) {
                    const auto& set = d.TERMS[at(v)];
                    // The two passes can take up four terms at most, so the fifth and later ones
                    // are dropped. The output then carries a line that the user has to remove to
                    // accept this.
                    if (set.size() >= 5) {
                        add_quality_fault(p, FAULT_BINARY_TRUNCATED);
                        remove_line(PH, "REMOVE THIS LINE TO ACCEPT TRUNCATED INTERACTION DATA");
                        message_then("WARNING: TOO MANY TEMPERATURE TERMS IN BINARY DATA FOR " + FText<240>(name).str(), 1,
                                     "*******  DATA HAVE BEEN TRUNCATED   *******");
                    }
                    auto term = [&](int t) { return t <= static_cast<int>(set.size()) ? set[at(t - 1)].second : 0.0; };
                    std::vector<double> values{term(pass)};
                    if (k == 2) values.push_back(term(pass + 2));
                    put_line(PH, interaction_coefficient_line(values));
                }
                // The notes on ignored magnetic and pressure data belong to the pair, not to the
                // pass, so the second pass skips them.
                if (pass != 1) continue;
                if (d.MAGNETIC_CODE != 0) {
                    message_then("WARNING: MAGNETIC DATA ARE NOT ALLOWED IN THE IRSID CELLULAR MODEL", 10,
                                 "MAGNETIC DATA FOUND AND IGNORED FOR" + name);
                    report_magnetic_data(d);
                }
                if (has_pressure_terms(d))
                    message_then("WARNING: PRESSURE DEPENDENT DATA NOT ALLOWED FOR IRSID CELLULAR MODEL", 10,
                                 "PRESSURE DATA FOUND AND IGNORED FOR" + name);
            }
    if (n < 3) return;
    // The search only needs to know whether one ternary exists, so all three loops stop at the
    // first hit. Ternary data are never written for this model, and the closing line is the same
    // in both cases.
    bool found = false;
    for (int i = 1; i <= n - 2 && !found; ++i)
        for (int j = i + 1; j <= n - 1 && !found; ++j)
            for (int k = j + 1; k <= n && !found; ++k)
                if (find_ternary(refs, p, PH.SPECIES[at(i)], PH.SPECIES[at(j)], PH.SPECIES[at(k)]) != 0) found = true;
    if (found) {
        message("ERROR: TERNARY INTERACTIONS NOT ALLOWED IN PHASES WITH IRSID CELLULAR MODEL");
        add_quality_fault(p, FAULT_TERNARY_IGNORED);
        remove_line(PH, "REMOVE THIS LINE TO ACCEPT ZERO TERNARY DATA FOR THIS PHASE");
    }
    put_line(PH, "  0 = NO TERNARY INTERACTIONS");
}

// ------------------------------------------------------------------ WRTIAQ

void WRTIAQ(INTERACTION_PHASE& PH, int& STATUS) {
    (void)STATUS;
    const SEARCH_REFERENCES& refs = *PH.REFS;
    const int p = PH.PHASE, n = PH.N;
    // This flag decides whether interactions are written at all. When it is off, no binary or
    // ternary is looked up and only the closing lines go out.
    const bool on = bd().DEBYE_HUCKEL[at(p)] != 0;
    // With fourth code 3 the lower temperature limit is left out of each binary record; the upper
    // limit is still written.
    const bool cp = sd().PHASE_FOURTH_CODE(at(p)) == 3;
    screen(on ? " ****** NOTE: DEBYE-HUCKEL TERMS INCLUDED IN AQUEOUS MODEL ******"
              : " ****** NOTE: IDEAL MODEL USED FOR AQUEOUS SOLUTION");
    // Called once a binary record is complete and also handed to the ternary pass, so that both
    // kinds of record give the same warnings. The magnetic or pressure data are ignored, but the
    // record itself stays.
    auto after_record = [&](const INTERACTION_DATA& d, const std::string& name) {
        if (d.MAGNETIC_CODE != 0) {
            message_then("WARNING: MAGNETIC DATA ARE NOT ALLOWED IN THE AQUEOUS PHASE", 10,
                         "MAGNETIC DATA FOUND AND IGNORED FOR" + name);
            report_magnetic_data(d);
        }
        if (has_pressure_terms(d))
            message_then("WARNING: PRESSURE DEPENDENT DATA NOT ALLOWED IN THE AQUEOUS PHASE", 10,
                         "PRESSURE DATA FOUND AND IGNORED FOR" + name);
    };
    const std::vector<std::string> zero = redlich_kister_zero_data(false);
    int missing = 0;
    // Pairs start at species 2, so species 1 takes part in none. With n = 4 the pairs are (2,3),
    // (2,4) and (3,4); below n = 3 there is no pair.
    if (on && n >= 3)
        for (int i = 2; i < n; ++i)
            for (int j = i + 1; j <= n; ++j) {
                const int si = PH.SPECIES[at(i)], sj = PH.SPECIES[at(j)];
                const std::string name = interaction_name(p, {si, sj});
                const int r = find_binary(refs, p, si, sj);
                if (r == 0) {
                    const std::string a(species_name(si).view()), b(species_name(sj).view());
                    // Two species whose names both contain "/+", or both "/-", may lack data: the
                    // pair is passed over without a message, a count or a missing entry. This is
                    // tested only after the lookup fails, so data that do exist for such a pair
                    // are still written.
                    if ((contains(a, "/+") && contains(b, "/+")) || (contains(a, "/-") && contains(b, "/-"))) continue;
                    message("ERROR: NO DATA FOR BINARY INTERACTION " + name);
                    ++missing;
                    std::string entry = misbin_entry_name(p, si, sj, name);
                    if (const std::size_t q = entry.find("<AQUEOUS>"); q != std::string::npos) entry = entry.substr(0, q) + "<AQ> E/J";
                    write_missing_binary(entry, "*** GEX (PITZER) DATA FORMAT ***", zero);
                    continue;
                }
                const INTERACTION_DATA d = read_interaction(refs.BINARY_DATA_REF(at(r)));
                if (zero_binary(d)) continue;
                const int t = d.SETS >= 1 ? static_cast<int>(d.TERMS[0].size()) : 0;
                put_line(PH, " " + fmt("(I4,1X,I4)", {i, j}));
                put_line(PH, fmt("(1X,I2)", {d.SETS}));
                put_line(PH, interaction_source_line(d.DATA_CODE, "BINARY", name));
                if (!cp) put_line(PH, fmt("(1X,F9.3)", {d.TLOW}));
                put_line(PH, fmt("(1X,I3)", {t}));
                for (int v = 0; v < d.SETS; ++v) set_lines(PH, d.TERMS[at(v)], t, 1, 6, 7);
                put_line(PH, fmt("(1X,F9.3)", {d.TUP}));
                after_record(d, name);
            }
    report_missing_binaries(PH, missing);
    put_line(PH, block_line({0, 0}, "= NO MORE BINARY INTERACTIONS"));
    // With two species or fewer the output ends after the binary list, without a ternary line.
    // Exactly three species get the line "0", and ternaries are looked for only from four species
    // on with the Debye-Hückel terms on.
    if (n <= 2) return;
    if (on && n >= 4) {
        one_set_ternary_pass(PH, 2, true, false, after_record);
    } else {
        put_line(PH, block_line({0}, "= NO TERNARY INTERACTIONS"));
    }
}

// ------------------------------------------------------------------ WRTIQC

void WRTIQC(INTERACTION_PHASE& PH, int& STATUS) {
    (void)STATUS;
    // In this layout the first term of a set is the power of the composition term, and the
    // coefficients start at term 2. That is why coefficient counts are one below the term count
    // and why the sets are written from term 2.
    const SEARCH_REFERENCES& refs = *PH.REFS;
    const int p = PH.PHASE, n = PH.N;
    // Affects only the heading of a missing-data entry, and there only pairs with the first
    // species (i = 1); the records themselves are written the same way.
    const bool asymmetric = sd().PHASE_FOURTH_CODE(at(p)) == 7;
    const std::vector<std::string> zero = {"     " + fmt("(F8.2,1X,I4)", {298.15, 1}), std::string(14, ' ') + fmt("(I4)", {2}),
                                           "     " + fmt("(F8.2,1X,F8.2)", {0.0, 0.0}), "     " + fmt("(F8.2)", {1000.0}),
                                           "     " + fmt("(I5,3X,I4)", {0, 0})};
    auto power_line = [&](double power) {
        put_line(PH, " " + fmt("(1P,E16.9)", {power}) + " = POWER OF NEXT COMPOSITION TERM");
    };
    int missing = 0;
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j) {
            const int si = PH.SPECIES[at(i)], sj = PH.SPECIES[at(j)];
            const std::string name = FText<120>(interaction_name(p, {si, sj})).trimmed_str();
            const int r = find_binary(refs, p, si, sj);
            if (r == 0) {
                message("ERROR: NO DATA FOR BINARY INTERACTION " + name);
                ++missing;
                write_missing_binary(name,
                                     asymmetric && i == 1 ? " *** GEX QUASI-CHEMICAL (ASYMMETRIC) DATA FORMAT ***"
                                                          : " *** GEX QUASI-CHEMICAL (SYMMETRIC) DATA FORMAT ***",
                                     zero);
                add_quality_fault(p, FAULT_MISSING_BINARY);
                // Binary records carry no species numbers here, so a pair is known by its place in
                // the sequence. A missing pair must therefore still get a full record: one set
                // with one coefficient of 0.0, valid from 298.15 to 3000. Leaving it out would
                // shift every later pair.
                put_line(PH, write_list({1}));
                put_line(PH, " 'NODATA' = SOURCE OF BINARY DATA FOR " + name);
                put_line(PH, "  " + fmt("(F7.3)", {298.15}));
                put_line(PH, "  " + fmt("(I1)", {1}));
                put_line(PH, "    " + fmt("(F3.1)", {0.0}));
                put_line(PH, " " + fmt("(F8.3)", {3000.0}));
                continue;
            }
            const INTERACTION_DATA d = read_interaction(refs.BINARY_DATA_REF(at(r)));
            const int m = d.SETS;
            const int t = m >= 1 ? static_cast<int>(d.TERMS[0].size()) : 0;
            const double c1 = t >= 1 ? d.TERMS[0][0].second : 0.0;
            const bool mode1 = std::fabs(c1) > NEGLIGIBLE;
            // The first set written has no power line. If the first power is not zero, a zero set
            // is put in front and the count grows by one: powers 1 and 2 give 3 sets. Powers 0 and
            // 1 give 2, the first set going out without its power. A power near zero with no
            // coefficients gives a single zero set.
            put_line(PH, fmt("(1X,I2)", {mode1 ? m + 1 : (t <= 1 ? 1 : m)}));
            put_line(PH, interaction_source_line(d.DATA_CODE, "BINARY", name));
            put_line(PH, fmt("(1X,F9.3)", {d.TLOW}));
            // Term 1 is the power, so 5 terms announce 4 coefficients; the count never falls below
            // 1, which matches the single 0.0 written for an empty record.
            put_line(PH, fmt("(1X,I3)", {t <= 1 ? 1 : t - 1}));
            if (t <= 1 || mode1) put_line(PH, fmt("(1X,F9.3)", {0.0}));
            if (mode1 || t >= 2)
                for (int v = 0; v < m; ++v) {
                    const auto& set = d.TERMS[at(v)];
                    if (mode1 || v >= 1) power_line(set.empty() ? 0.0 : set[0].second);
                    // Terms 2 to 7 fill the coefficient line, six values as in the aqueous layout,
                    // and pairs start at term 8.
                    set_lines(PH, set, t, 2, 7, 8);
                }
            put_line(PH, fmt("(1X,F9.3)", {d.TUP}));
            if (d.MAGNETIC_CODE != 0 && report_magnetic_data(d))
                message_then("INCONSISTENT DATA IGNORED: PHASE NON MAGNETIC BUT MAGNETIC DATA FOR", 28, name);
        }
    report_missing_binaries(PH, missing);
    if (n < 3) return;
    // The count covers the ternaries of all phases, so this is only a shortcut; a phase without
    // any of its own is settled after the loops.
    if (refs.TERNARY_COUNT < 1) {
        put_line(PH, block_line({0}, "= NO TERNARY INTERACTIONS"));
        return;
    }
    bool ternary = false;
    int errors = 0;
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j)
            for (int k = 1; k <= n; ++k) {
                if (k == i || k == j) continue;
                const int si = PH.SPECIES[at(i)], sj = PH.SPECIES[at(j)], sk = PH.SPECIES[at(k)];
                for (int r = 1; r <= refs.TERNARY_COUNT; ++r) {
                    const INTERACTION_REF& rec = refs.TERNARY_DATA_REF(at(r));
                    // The species must match in exactly this order, without trying permutations.
                    // The scan goes on after a match, so several records for one triple are all
                    // written.
                    if (rec.PHASE != p || rec.SPECIES(1) != si || rec.SPECIES(2) != sj || rec.SPECIES(3) != sk) continue;
                    const INTERACTION_DATA d = read_interaction(rec);
                    const int t = d.SETS >= 1 ? static_cast<int>(d.TERMS[0].size()) : 0;
                    // Only format 6 with at least one set, two terms (a power and one coefficient)
                    // and no magnetic data is accepted. Others count as errors and are left out,
                    // while the scan continues.
                    if (data_code_format(rec.DATA_CODE) != 6 || d.SETS < 1 || t < 2 || d.MAGNETIC_CODE != 0) {
                        message_then("ERROR: INCONSISTENT OR INCORRECT TERNARY DATA IN PHASE", 8, label(p).str());
                        ++errors;
                        add_quality_fault(p, FAULT_TERNARY_IGNORED);
                        continue;
                    }
                    // The opening line waits for the first accepted record. A phase whose
                    // ternaries were all rejected thus gets only the closing "0".
                    if (!ternary) put_line(PH, block_line({1}, "= SOME TERNARY INTERACTIONS"));
                    ternary = true;
                    const std::string name = interaction_name(p, {si, sj, sk});
                    put_line(PH, " " + fmt("(I4,I5,I5)", {i, j, k}));
                    put_line(PH, fmt("(1X,I2)", {d.SETS}));
                    put_line(PH, interaction_source_line(d.DATA_CODE, "TERNARY", name));
                    put_line(PH, fmt("(1X,F9.3)", {d.TLOW}));
                    put_line(PH, fmt("(1X,I3)", {t - 1}));
                    for (int v = 0; v < d.SETS; ++v) {
                        const auto& set = d.TERMS[at(v)];
                        // Unlike the binary records, every ternary set, the first included, is
                        // preceded by its power.
                        power_line(set.empty() ? 0.0 : set[0].second);
                        set_lines(PH, set, t, 2, 7, 8);
                    }
                    put_line(PH, fmt("(1X,F9.3)", {d.TUP}));
                }
            }
    if (errors > 0) remove_line(PH, "REMOVE THIS LINE TO IGNORE INCORRECT TERNARY DATA FOR THIS PHASE");
    // Once records have been written, the list ends with three zeros in place of the I, J, K line
    // that starts each record.
    if (ternary) put_line(PH, block_line({0, 0, 0}, "= NO MORE TERNARY INTERACTIONS"));
    else put_line(PH, block_line({0}, "= NO TERNARY INTERACTIONS"));
}

}  // namespace kv
