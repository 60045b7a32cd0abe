// WRTISF: the interaction block of a sublattice phase (models 5, 11, 12,
// 16 and a phase of model 0): binaries between end members that differ on
// one sublattice, the ternaries, quaternaries and reciprocal interactions
// the search found, each record led by the ordinals of its constituents.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/text_helpers.h"
#include "database/builder_support.h"
#include "database/interaction_writers.h"

namespace kv {

using namespace builder;

namespace {

// Picks the record form in the helpers below: how many ordinals are collected, which magnetic
// counts are written, and whether a pressure part exists at all.
enum class Kind { BINARY, TERNARY, QUATERNARY, RECIPROCAL };

std::vector<std::string> split(std::string_view text, char separator) { return split_at(text, separator); }

/// The names of the block are cleaned: "<+" loses its "+" (binaries and
/// ternaries), and "*:1:1>" with what follows becomes ">".
std::string cleaned(std::string name, bool plus) {
    // Takes out the plus sign and keeps the bracket: "A,B<+BCC>" becomes "A,B<BCC>". The erase
    // starts one character after the "<" that find() returned.
    if (plus)
        if (const std::size_t q = name.find("<+"); q != std::string::npos) name.erase(q + 1, 1);
    // The text from the star on is dropped and the bracket closed again, so "A:C<BCC*:1:1>"
    // becomes "A:C<BCC>". constituent_ordinals compares against a phase text cut the same way.
    if (const std::size_t q = name.find("*:1:1>"); q != std::string::npos) name = name.substr(0, q) + ">";
    return name;
}

/// The quaternary name: the first species' name up to the end of its
/// constituent on the first sublattice where the first two differ, the
/// constituents of the other three there, the rest of the fourth.
std::string quaternary_name(int p, const int (&s)[4]) {
    // Four species A:X, B:X, C:X and D:X of phase P give d = 0, then "A", ",B,C,D" and ":X", which
    // with the label makes "A,B,C,D:X<P>".
    std::vector<std::vector<std::string>> parts;
    for (const int k : s) parts.push_back(split(up_to(species_name(k).view(), '<'), ':'));
    std::size_t d = 0;
    while (d < parts[0].size() && d < parts[1].size() && parts[0][d] == parts[1][d]) ++d;
    std::string name;
    for (std::size_t k = 0; k < d && k < parts[0].size(); ++k) name += parts[0][k] + ":";
    if (d < parts[0].size()) name += parts[0][d];
    // A species with fewer sublattices than d + 1 adds an empty name after its comma, so the name
    // keeps its four places and nothing is read past the end of the list.
    for (int k = 1; k < 4; ++k) name += "," + (d < parts[at(k)].size() ? parts[at(k)][d] : std::string());
    for (std::size_t k = d + 1; k < parts[3].size(); ++k) name += ":" + parts[3][k];
    return cleaned(name + "<" + trimmed(label(p).view()) + ">", false);
}

/// The constituent ordinals of an interaction NAME: each constituent's
/// position among the phase's species in the file, sublattice by sublattice.
std::vector<int> constituent_ordinals(int p, const std::string& name, Kind kind) {
    // With the entries FE:1, CR:1, C:2 and Va:2 of phase BCC in the file, the name "FE,CR:Va<BCC>"
    // wants FE:1, CR:1 and Va:2 and yields the ordinals 1, 2 and 4. The result is shorter when a
    // wanted constituent is not met, and empty when the first one is not.
    const int nsub = bd().NSUB;
    const std::string l = trimmed(label(p).view());
    // find() returns npos, the largest value, for a mark that is absent, so min() takes whichever
    // mark comes first, and a label with neither is kept whole. "FCC*:1:1" gives "FCC".
    const std::size_t cut = std::min(l.find('*'), l.find(':'));
    const std::string phase_text = l.substr(0, cut);
    std::vector<std::string> wanted;
    const std::vector<std::string> lattices = split(up_to(name, '<'), ':');
    for (std::size_t s = 0; s < lattices.size(); ++s) {
        std::vector<std::string> cs = split(lattices[s], ',');
        if (kind == Kind::TERNARY && cs.size() == 2) cs = {cs[0], "", cs[1]};
        else if (kind == Kind::TERNARY && cs.size() > 3) cs.resize(3);
        // The sublattice is written as one digit, the tenth as 0, in the form the entries of
        // WRITTEN carry: "FE:1<FCC>".
        for (const std::string& c : cs) wanted.push_back(c + ":" + std::to_string((s + 1) % 10) + "<" + phase_text + ">");
    }
    const std::size_t limit = at(nsub + (kind == Kind::QUATERNARY ? 3 : 2));
    std::vector<int> ordinals;
    std::size_t next = 0;
    int number = 0;
    // One forward walk serves the whole name, so the constituents must be wanted in the order in
    // which WRITTEN lists them: an entry already passed is not looked at again.
    for (const WRITTEN_ENTRY& e : bd().WRITTEN) {
        if (next >= wanted.size() || ordinals.size() >= limit) break;
        std::string en = trimmed(e.NAME.view());
        // Entries of other phases, and those without both ":" and ">", are left out before the
        // count. Counting them would shift the ordinals that follow.
        if (e.PHASE != p || !contains(en, ":") || !contains(en, ">")) continue;
        // The vacancy an interstitial phase does not list is still its constituent.
        if (begins(en, "**:")) en = "Va" + en.substr(2);
        // Counted for matching and other entries alike, since the ordinal is the place in the
        // phase's list and starts at 1.
        ++number;
        if (en == wanted[next]) {
            ordinals.push_back(number);
            ++next;
        }
    }
    return ordinals;
}

// Lays the ordinals out in fields of five columns, ten to a line: the first is a blank plus I4,
// the rest I5. Twelve ordinals give a line of ten and a line of two. An empty list still gives one
// blank line, so the record keeps its leading line.
std::vector<std::string> ordinal_lines(const std::vector<int>& ordinals) {
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < ordinals.size(); ++k) {
        if (k % 10 == 0) lines.push_back(" " + write_record("(I4)", {ordinals[k]}));
        else lines.back() += write_record("(I5)", {ordinals[k]});
    }
    if (lines.empty()) lines.emplace_back(" ");
    return lines;
}

// The row of zeros that closes a group of records, standing where the next record would have its
// ordinals. Callers pass the number of constituents such a record names: one per sublattice, plus
// one for each further constituent that mixes. A count below 1 is raised to 1.
std::vector<std::string> zero_lines(int count) { return ordinal_lines(std::vector<int>(at(std::max(count, 1)), 0)); }

// Writes one interaction order from the second member of its pairs. The first six values go on the
// coefficient line, which is written even for an empty set; from the seventh term on, pair_lines
// takes over and is given whole pairs. The factor scales the values and leaves the first members
// alone.
void write_order(const INTERACTION_PHASE& ph, const std::vector<std::pair<double, double>>& set, double factor = 1.0) {
    const int n = static_cast<int>(set.size());
    std::vector<double> v;
    for (int k = 0; k < std::min(n, 6); ++k) v.push_back(set[at(k)].second * factor);
    put_line(ph, interaction_coefficient_line(v));
    if (n >= 7) {
        // The set belongs to the caller and is const, so the factor is applied to a copy. The copy
        // holds the leading six terms too, because the start index 7 counts from the beginning of
        // the set.
        std::vector<std::pair<double, double>> scaled = set;
        for (auto& t : scaled) t.second *= factor;
        put_lines(ph, pair_lines(scaled, 7));
    }
}

/// An order of a record whose reader takes M1 values per order: the order,
/// then fill zeros for the terms it lacks.
void write_filled_order(const INTERACTION_PHASE& ph, const std::vector<std::pair<double, double>>& set, int m1,
                        double factor = 1.0) {
    // With m1 = 4, an order of two terms is followed by the lines for two zeros. An order that
    // already has m1 terms gets no fill.
    write_order(ph, set, factor);
    if (static_cast<int>(set.size()) < m1) put_lines(ph, zero_fill_lines(m1 - static_cast<int>(set.size())));
}

/// Step 8: the magnetic part of a record, or the report of a phase that takes none.
void magnetic_part(const INTERACTION_PHASE& ph, const INTERACTION_DATA& d, const std::string& name, Kind kind) {
    // A phase that is not magnetic gets no magnetic lines at all, not even a pair of zero counts,
    // so this test has to stay ahead of the switch.
    if (!ph.MAGNETIC) {
        if (d.MAGNETIC_CODE == 0) return;
        if (report_magnetic_data(d))
            message_then("INCONSISTENT DATA IGNORED: PHASE NON MAGNETIC BUT MAGNETIC DATA FOR", 28, name);
        return;
    }
    const bool negative = d.MAGNETIC_CODE < 0;
    // MAGNETIC_VALUES holds the KC values first and the KM values after them. With KC = 2 and KM =
    // 1 the list is t0, t1, m0: tc is entry 0 and moment is entry 2. A value that is not there
    // counts as 0.
    const double tc = d.KC >= 1 && !d.MAGNETIC_VALUES.empty() ? d.MAGNETIC_VALUES[0] : 0.0;
    const double moment = d.KM >= 1 && at(d.KC) < d.MAGNETIC_VALUES.size() ? d.MAGNETIC_VALUES[at(d.KC)] : 0.0;
    switch (kind) {
    case Kind::BINARY:
        if (!negative) {
            put_line(ph, two_counts_line(0, 0));
            return;
        }
        // A binary record takes the whole list, so the counts written are the full KC and KM. The
        // forms below keep the first value of each kind.
        put_line(ph, two_counts_line(d.KC, d.KM));
        for (const double v : d.MAGNETIC_VALUES) put_line(ph, magnetic_value_line(v));
        return;
    case Kind::TERNARY:
    case Kind::QUATERNARY: {
        const int form = kind == Kind::TERNARY ? 4 : 1;
        if (kind == Kind::QUATERNARY && d.KC >= 1 && d.KM >= 1 && (d.KC > 1 || d.KM > 1))
            message_then("EXTRA MAGNETIC TERMS IGNORED: TOO MANY MAGNETIC TERMS FOR ", 31, name);
        // These two forms need both kinds of value. With one of them absent, or a code that is not
        // negative, the record says 0 0 and has no value lines.
        if (!(negative && d.KC >= 1 && d.KM >= 1)) {
            put_line(ph, two_counts_line(0, 0));
            return;
        }
        put_line(ph, two_counts_line(form, form));
        // The ternary form has three places per quantity, so the single value is repeated: first
        // three lines of tc, then three of moment. A quaternary record has one line of each.
        const int copies = kind == Kind::TERNARY ? 3 : 1;
        for (int k = 0; k < copies; ++k) put_line(ph, magnetic_value_line(tc));
        for (int k = 0; k < copies; ++k) put_line(ph, magnetic_value_line(moment));
        return;
    }
    case Kind::RECIPROCAL:
        if (!negative) {
            put_line(ph, two_counts_line(0, 0));
            return;
        }
        if (d.KC > 1 || d.KM > 1)
            message_then("UNSUPPORTED DATA TYPE: MAGNETIC DATA HAVE BEEN TRUNCATED FOR ", 1, name);
        // The counts are cut to 1 in step with the two lines below, which write a value under the
        // same conditions; count and lines must change together.
        put_line(ph, two_counts_line(std::min(d.KC, 1), std::min(d.KM, 1)));
        if (d.KC >= 1) put_line(ph, magnetic_value_line(tc));
        if (d.KM >= 1) put_line(ph, magnetic_value_line(moment));
        return;
    }
}

/// Step 9: the pressure part of a binary record, or the report of data the record cannot hold.
void pressure_part(const INTERACTION_PHASE& ph, const INTERACTION_DATA& d, const std::string& name, Kind kind) {
    // Records other than binaries have no pressure field, so nothing is written for them; pressure
    // data that are present are reported and dropped.
    if (kind != Kind::BINARY) {
        if (d.P + d.S != 0)
            message_then("INCONSISTENT DATA IGNORED: UNSUPPORTED DATA TYPE (PRESSURE DEPENDENT) FOR", 28, name);
        return;
    }
    if (!ph.PRESSURE) {
        if (d.P >= 1 || d.S >= 1)
            message_then("INCONSISTENT DATA IGNORED: PHASE PRESSURE INDEPENDENT BUT PRESSURE DATA FOR", 28, name);
        return;
    }
    if (d.P > 5 || d.S >= 1)
        message_then("ERROR: DATA TRUNCATED FOR " + name, 1, "MORE PRESSURE PARAMETERS FOUND THAN ALLOWED IN CURRENT MODEL");
    // The record holds up to five pressure values: P = 7 is reported above and written as 5. The S
    // data have no place here and lead to the same report.
    const int k = std::clamp(d.P, 0, 5);
    put_line(ph, write_record("(1X,I4)", {k}));
    for (int v = 0; v < k && v < static_cast<int>(d.PRESSURE_VALUES.size()); ++v)
        put_line(ph, "     " + write_record("(1P,E16.9)", {d.PRESSURE_VALUES[at(v)]}));
}

// The tests run from special to general: pressure dependence decides first, then the absence of
// "#", and the third character of the label matters only for what is left. The length is tested
// before l[2] is read.
std::string banner_of(const INTERACTION_PHASE& ph) {
    const std::string l = label(ph.PHASE).str();
    if (ph.PRESSURE) return "*** GEX REDLICH-KISTER(T,P) DATA FORMAT ***";
    if (!contains(l, "#")) return "*** GEX REDLICH-KISTER DATA FORMAT ***";
    return l.size() > 2 && l[2] == '+' ? "*** GEX REDLICH-KISTER NEW ORDERED MODEL ***"
                                       : "*** GEX REDLICH-KISTER(ORDERED) DATA FORMAT ***";
}

/// True when end members A and B differ on exactly one sublattice.
bool binary_pair(int a, int b) {
    // The part of the names before "<" is compared sublattice by sublattice, without trailing
    // blanks. FE:C and CR:C differ once and form a pair; FE:C and CR:VA differ twice and do not.
    // Names with unequal numbers of sublattices are no pair.
    const std::vector<std::string> x = split(up_to(species_name(a).view(), '<'), ':');
    const std::vector<std::string> y = split(up_to(species_name(b).view(), '<'), ':');
    if (x.size() != y.size()) return false;
    int differ = 0;
    for (std::size_t k = 0; k < x.size(); ++k) differ += trim_right(x[k]) != trim_right(y[k]);
    return differ == 1;
}

}  // namespace

// Writes the four groups in a fixed order: binaries, ternaries, quaternaries, reciprocals. A group
// opens with a line flagged 1 when its first record is ready and closes with a row of zeros; a
// group without records is a single line flagged 0. PH.REFS must point to the search results, and
// STATUS is left as it came.
void WRTISF(INTERACTION_PHASE& PH, int& STATUS) {
    (void)STATUS;
    SEARCH_REFERENCES& refs = *PH.REFS;
    const int p = PH.PHASE, n = PH.N;
    const int nsub = bd().NSUB;
    const int model = sd().PHASE_MODEL_NUMBER(at(p));
    const std::string l = label(p).str();
    // A single end member has nothing to interact with, so one line flagged 0 stands for the whole
    // block.
    if (n <= 1) {
        put_line(PH, block_line({0}, "= NO INTERACTION DATA"));
        return;
    }
    put_line(PH, block_line({1}, "= INTERACTION DATA FOLLOWS"));

    // Binaries: the end members that differ on one sublattice.
    int missing = 0;
    bool binary = false;
    // SPECIES is counted from 1, and v starts above o so that a pair is met once: n = 4 gives 6
    // pairs.
    for (int o = 1; o < n; ++o)
        for (int v = o + 1; v <= n; ++v) {
            const int so = PH.SPECIES[at(o)], sv = PH.SPECIES[at(v)];
            if (species_class(so) != 1 || species_class(sv) != 1 || !binary_pair(so, sv)) continue;
            const std::string name = cleaned(interaction_name(p, {so, sv}), true);
            const int r = find_binary(refs, p, so, sv);
            if (r == 0) {
                ++missing;
                message("ERROR: NO DATA FOR BINARY INTERACTION " + name);
                std::string entry = name;
                // cleaned() took the "*:1:1" mark out of the name. For a phase whose label has it,
                // a star is put back behind the bracket, so "A,B:C<P>" is entered as "A,B:C<*P>".
                if (const std::size_t star = l.find("*:1:1"); star != std::string::npos && star >= 1)
                    if (const std::size_t open = entry.find('<'); open != std::string::npos) entry.insert(open + 1, "*");
                write_missing_binary(entry, banner_of(PH), redlich_kister_zero_data(PH.PRESSURE));
                continue;
            }
            const INTERACTION_DATA d = read_interaction(refs.BINARY_DATA_REF(at(r)));
            // Data that amount to zero are left out without a message and do not count as missing.
            // The test comes before the heading, so a group of nothing but zero binaries is still
            // reported as empty.
            if (zero_binary(d)) continue;
            if (!binary) put_line(PH, block_line({1}, "= SOME BINARY INTERACTIONS"));
            binary = true;
            // The first order sets the number of terms for the record; later, shorter orders are
            // filled up to it. Without any order it is 0.
            const int m1 = d.SETS >= 1 ? static_cast<int>(d.TERMS[0].size()) : 0;
            put_lines(PH, ordinal_lines(constituent_ordinals(p, name, Kind::BINARY)));
            put_line(PH, write_record("(1X,I2)", {d.SETS}));
            put_line(PH, interaction_source_line(d.DATA_CODE, "BINARY", name));
            put_line(PH, write_record("(1X,F9.3)", {d.TLOW}));
            put_line(PH, write_record("(1X,I3)", {m1}));
            for (int h = 0; h < d.SETS; ++h) write_filled_order(PH, d.TERMS[at(h)], m1);
            put_line(PH, write_record("(1X,F9.3)", {d.TUP}));
            magnetic_part(PH, d, name, Kind::BINARY);
            pressure_part(PH, d, name, Kind::BINARY);
        }
    if (binary) put_lines(PH, zero_lines(nsub + 1));
    else put_line(PH, block_line({0}, "= NO BINARY INTERACTIONS"));
    report_missing_binaries(PH, missing);

    // True when the first width species of a record exist and are of class 1. The test for a
    // positive number stands first so that species_class is not asked about an empty place.
    auto present = [&](const INTERACTION_REF& rec, int width) {
        for (int t = 1; t <= width; ++t)
            if (rec.SPECIES(at(t)) <= 0 || species_class(rec.SPECIES(at(t))) != 1) return false;
        return true;
    };

    bool ternary = false;
    if (n >= 3)
        for (int r = 1; r <= refs.TERNARY_COUNT; ++r) {
            const INTERACTION_REF& rec = refs.TERNARY_DATA_REF(at(r));
            if (rec.PHASE != p || !present(rec, 3)) continue;
            const std::string name = cleaned(interaction_name(p, {rec.SPECIES(1), rec.SPECIES(2), rec.SPECIES(3)}), true);
            const std::vector<int> ordinals = constituent_ordinals(p, name, Kind::TERNARY);
            const INTERACTION_DATA d = read_interaction(rec);
            // A ternary comes with one set for the whole interaction or with three, one per place;
            // other numbers cannot be laid out in the record and are skipped before the heading is
            // written.
            if (d.SETS != 1 && d.SETS != 3) {
                message_then("TERNARY INTERACTION IGNORED: UNSUPPORTED DATA FORMAT ENCOUNTERED FOR", 30, name);
                continue;
            }
            if (!ternary) put_line(PH, block_line({1}, "= SOME TERNARY INTERACTIONS"));
            ternary = true;
            put_lines(PH, ordinal_lines(ordinals));
            put_line(PH, write_record("(1X,I4)", {4}));
            put_line(PH, write_record("(1X,I4)", {static_cast<int>(d.TERMS[0].size())}));
            put_line(PH, interaction_source_line(d.DATA_CODE, "TERNARY", name));
            put_line(PH, write_record("(1X,F9.3)", {d.TLOW}));
            // The record has three places for orders. A single set is written three times; three
            // sets go out in their own order.
            for (int c = 0; c < 3; ++c) write_order(PH, d.TERMS[at(d.SETS == 1 ? 0 : c)]);
            put_line(PH, write_record("(1X,F9.3)", {d.TUP}));
            magnetic_part(PH, d, name, Kind::TERNARY);
            pressure_part(PH, d, name, Kind::TERNARY);
        }
    if (ternary) put_lines(PH, zero_lines(nsub + 2));
    else put_line(PH, block_line({0}, "= NO TERNARY INTERACTIONS"));

    bool quaternary = false;
    if (n >= 4)
        for (int r = 1; r <= refs.QUATERNARY_COUNT; ++r) {
            const INTERACTION_REF& rec = refs.QUATERNARY_DATA_REF(at(r));
            if (rec.PHASE != p || !present(rec, 4)) continue;
            const int s[4] = {rec.SPECIES(1), rec.SPECIES(2), rec.SPECIES(3), rec.SPECIES(4)};
            const std::string name = quaternary_name(p, s);
            const std::vector<int> ordinals = constituent_ordinals(p, name, Kind::QUATERNARY);
            const INTERACTION_DATA d = read_interaction(rec);
            if (d.SETS != 1) {
                message_then("QUATERNARY INTERACTION IGNORED: UNSUPPORTED DATA FORMAT ENCOUNTERED FOR", 30, name);
                continue;
            }
            if (!quaternary) put_line(PH, block_line({1}, "= SOME QUATERNARY INTERACTIONS"));
            quaternary = true;
            put_lines(PH, ordinal_lines(ordinals));
            put_line(PH, write_record("(1X,I4)", {1}));
            put_line(PH, write_record("(1X,I4)", {static_cast<int>(d.TERMS[0].size())}));
            put_line(PH, interaction_source_line(d.DATA_CODE, "QUATERNARY", name));
            put_line(PH, write_record("(1X,F9.3)", {d.TLOW}));
            write_order(PH, d.TERMS[0]);
            put_line(PH, write_record("(1X,F9.3)", {d.TUP}));
            magnetic_part(PH, d, name, Kind::QUATERNARY);
            pressure_part(PH, d, name, Kind::QUATERNARY);
        }
    if (quaternary) put_lines(PH, zero_lines(nsub + 3));
    else put_line(PH, block_line({0}, "= NO QUATERNARY INTERACTIONS"));

    bool reciprocal = false;
    const bool variable_sites = model == 11 || model == 12;
    for (int r = 1; r <= refs.BINARY_COUNT; ++r) {
        INTERACTION_REF& rec = refs.BINARY_DATA_REF(at(r));
        if (rec.PHASE != -p || !present(rec, 2)) continue;
        // Reciprocal data sit among the binaries under the negative phase number. Setting it
        // positive uses up that mark: the record then counts as one of phase p, and a second walk
        // would no longer pick it here.
        rec.PHASE = p;
        const std::string name = cleaned(interaction_name(p, {rec.SPECIES(1), rec.SPECIES(2)}), false);
        if (!reciprocal) put_line(PH, block_line({1}, "= RECIPROCAL INTERACTIONS FOR THIS PHASE"));
        reciprocal = true;
        put_lines(PH, ordinal_lines(constituent_ordinals(p, name, Kind::RECIPROCAL)));
        const INTERACTION_DATA d = read_interaction(rec);
        const int N = d.SETS;
        const int m1 = N >= 1 ? static_cast<int>(d.TERMS[0].size()) : 0;
        if (variable_sites) {
            for (int part = 1; part <= 2; ++part) {
                // The first order is split in halves between the two parts, and the others
                // alternate. With N = 3, part 1 announces 2 orders and writes half of TERMS[0] and
                // TERMS[1]; part 2 also announces 2 and writes the other half and TERMS[2].
                put_line(PH, write_record("(1X,I4)", {part == 1 ? N / 2 + 1 : (N + 1) / 2}));
                put_line(PH, interaction_source_line(d.DATA_CODE, "RECIPROCAL", name));
                put_line(PH, write_record("(1X,F9.3)", {d.TLOW}));
                put_line(PH, write_record("(1X,I4)", {m1}));
                // The reader takes m1 values for every order, as in the binary records.
                if (N >= 1) write_filled_order(PH, d.TERMS[0], m1, 0.5);
                for (int h = part + 1; h <= N; h += 2) write_filled_order(PH, d.TERMS[at(h - 1)], m1);
                put_line(PH, write_record("(1X,F9.3)", {d.TUP}));
            }
            // For models 11 and 12 the record ends with its two parts; no magnetic or pressure
            // lines follow.
            continue;
        }
        // Outside models 11 and 12 the record holds one order. Further orders are dropped, which
        // is noted as a quality fault, as a line in the output and on the screen.
        if (N >= 2) {
            add_quality_fault(p, FAULT_RECIPROCAL_TRUNCATED);
            remove_line(PH, "REMOVE THIS LINE TO ACCEPT TRUNCATED RECIPROCAL INTERACTION DATA");
            screen_free("WARNING: TOO MANY INTERACTION ORDERS USED IN DATA FOR");
            screen_free(std::string(10, ' ') + FText<240>(name).str());
            screen_free("*******   DATA HAVE BEEN TRUNCATED   *******");
        }
        put_line(PH, block_line({1}, "= RECIPROCAL INTERACTION TYPE"));
        put_line(PH, write_record("(1X,I4)", {m1}));
        put_line(PH, interaction_source_line(d.DATA_CODE, "RECIPROCAL", name));
        put_line(PH, write_record("(1X,F9.3)", {d.TLOW}));
        // No fill is needed here, since m1 is the length of this very order. Without orders a
        // blank line keeps the place of the coefficients.
        if (N >= 1) write_order(PH, d.TERMS[0]);
        else put_line(PH, " ");
        put_line(PH, write_record("(1X,F9.3)", {d.TUP}));
        magnetic_part(PH, d, name, Kind::RECIPROCAL);
        pressure_part(PH, d, name, Kind::RECIPROCAL);
    }
    if (reciprocal) put_lines(PH, zero_lines(nsub + 2));
    else put_line(PH, block_line({0}, "= NO RECIPROCAL INTERACTIONS"));
    // The closing line depends on the model: models 11 and 12 get it only after reciprocal
    // records, the others in either case.
    if (variable_sites) {
        if (reciprocal) put_line(PH, block_line({0}, "= NO BINARY-TERNARY INTERACTIONS"));
    } else {
        put_line(PH, block_line({0}, "= NO SQUARE ROOT RECIPROCAL INTERACTIONS"));
    }
}

}  // namespace kv
