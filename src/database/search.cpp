/*
 * Walks the index of each chosen database over the combinations of the system's components,
 * gathers the data found and then tidies the gathered tables. SEARCH resets the counts, fills in
 * the component names and calls search_database, which forms keys, fetches index records and hands
 * matching entries to DCODE. Afterwards post_process expands wildcard phases, turns names into
 * species numbers and classes phases absent; its order matters because later steps match names and
 * phases that earlier ones have rewritten. State is shared through mod_search (names, lookup
 * buffer, NEXT_KEY), the system definition and the SEARCH_REFERENCES passed along.
 */
#include "database/search.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/database_files.h"
#include "database/record_decoding.h"
#include "database/text_parser.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/options.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/system_state.h"

namespace kv {

// One object for the whole program, built on the first call. SEARCH itself works on the object
// handed to it as REFS.
SEARCH_REFERENCES& search_references() {
    static SEARCH_REFERENCES refs;
    return refs;
}

namespace {
// Constant-initialised: no first-use guard (it would lie past the table's end).
constinit MOD_SEARCH g_mod_search;
}  // namespace

MOD_SEARCH& mod_search() { return g_mod_search; }

namespace {

/// Amounts at or below this count as absent in the metastable passes.
constexpr double AMOUNT_TOLERANCE = 1e-6;

SYSTEM_DEFINITION& sd() { return system_definition(); }
std::size_t at(int i) { return static_cast<std::size_t>(i); }

void screen_line(std::string_view text) { unit_write_line(command_state().SCREEN_UNIT, text); }
void message_list_line(const RecordItems& items) {
    unit_write_line(command_state().MESSAGE_UNIT, write_list(items));
}
void message_phase_line(std::string_view a, std::string_view b, std::string_view c) {
    unit_write_line(command_state().MESSAGE_UNIT, write_record("(1X,3A)", {a, b, c}));
}

// Returns a copy, so the old name stays usable after the table entry has been overwritten, as
// expand_wildcard_phase needs.
std::string name_of(int s) { return std::string(mod_search().SPECIES_SEARCH_NAME(at(s)).trimmed()); }
std::string phase_name_of(int j) { return std::string(mod_search().PHASE_SEARCH_NAME(at(j)).trimmed()); }
int phase_of(int s, const SEARCH_REFERENCES& refs) { return refs.SPECIES_DATA_REF(at(s)).PHASE; }

/// Text of KEY up to its first blank.
std::string key_head(std::string_view key) { return std::string(key.substr(0, std::min(key.find(' '), key.size()))); }

/// Reads index record RECORD of database DB into the search buffer, cut.
bool read_next_record(int db, int record) {
    std::string text;
    if (read_index_record(db, record, text) != UNIT_OK) {
        unit_write_line(command_state().SCREEN_UNIT, write_list({"DATABASE INDEX FILE READ ERROR: RECORD LOCKED ?"}));
        return false;
    }
    mod_search().LOOKUP.INDEX_BUFFER = cut_index_record(text);
    // search_database takes RECORD_ORDINAL + 2 as the next record to read. After record 5 the
    // ordinal is 4, which leads to record 6. On a failed read both the buffer and the ordinal keep
    // their old values.
    mod_search().LOOKUP.RECORD_ORDINAL = record - 1;
    return true;
}

/// The first key of the buffer that does not sort below KEY (40 characters); blank when none.
void next_key_after(std::string_view key) {
    // A key stands between a slash and the next closing bracket; the scan starts at 1 to pass over
    // the leading slash. For KEY "AlMn" and a buffer with "/AlFe)" and then "/AlNi)", the first
    // sorts below and is passed over, and NEXT_KEY becomes "AlNi".
    MOD_SEARCH& m = mod_search();
    const std::string_view buffer = m.LOOKUP.INDEX_BUFFER.view();
    // Both sides are brought to 40 characters, so the order does not depend on trailing blanks.
    const FText<40> full(key);
    std::size_t from = 1;
    m.NEXT_KEY.blank();
    while (from < buffer.size()) {
        const std::size_t close = buffer.find(')', from);
        if (close == std::string_view::npos) return;
        const FText<40> candidate(buffer.substr(from, close - from));
        if (!(candidate.view() < full.view())) {
            m.NEXT_KEY = candidate;
            return;
        }
        const std::size_t slash = buffer.find('/', close);
        if (slash == std::string_view::npos) return;
        from = slash + 1;
    }
}

/// Walks one database. Returns DECODE_OK, or the DCODE result that stops the search.
int search_database(int d, int E, int KMAX, SEARCH_REFERENCES& refs) {
    MOD_SEARCH& m = mod_search();
    const DATABASE_ENTRY& db = available_databases().DB(at(d));
    // A blank NEXT_KEY sorts before any real key, so the first combination is looked up instead of
    // being skipped.
    m.NEXT_KEY.blank();
    m.LOOKUP.LOADED_DATABASE = 0;
    m.REQUESTS.DATABASE(1) = d;
    Array1<std::int32_t, MAX_COMBINATION> C{};
    int K = 1;
    C(1) = 1;
    while (true) {
        std::string key;
        for (int i = 1; i <= K; ++i) {
            const std::string_view name = sd().COMPONENT_NAME(at(C(at(i)))).view();
            // At most two characters of a component name enter the key, fewer when a blank comes
            // first. A name that begins with a slash is entered as "Zy", since the slash separates
            // index entries.
            key += name[0] == '/' ? std::string("Zy") : key_head(name.substr(0, 2));
        }
        m.KEY = key;
        // The closing bracket belongs to the pattern: without it "/Al" would also match the entry
        // "/AlFe)".
        const std::string head = "/" + key_head(m.KEY.view()) + ")";
        // NEXT_KEY is the next key known to be in the index. With NEXT_KEY "CrFe", a key "AlFe"
        // sorts below it, cannot be present and costs no lookup. This relies on ascending keys
        // both in the index and in the order of the combinations.
        if (!(FText<40>(m.KEY.view()).view() < m.NEXT_KEY.view())) {
            unit_write_text(command_state().SCREEN_UNIT, "SEARCHING FOR : " + m.KEY.str() + "\r");
            COMPCT(1, m.KEY.view(), K, m.TARGETS, LOOKUP_SEARCH, db.INDEX_UNIT, 0, m.REQUESTS, m.LOOKUP);
            std::size_t q = m.LOOKUP.INDEX_BUFFER.view().find(head);
            bool followed = false;
            // An entry may run over several records. Each turn decodes the piece in the buffer
            // and, when it continues, reads the next record and looks for the same head again.
            while (q != std::string_view::npos) {
                const std::string_view buffer = m.LOOKUP.INDEX_BUFFER.view();
                const std::size_t end = buffer.find('/', q + 1);
                const std::size_t last = end == std::string_view::npos ? buffer.size() - 1 : end;
                // A percent sign directly after the closing slash says that the entry goes on in
                // the next record.
                const bool continued = last + 1 < buffer.size() && buffer[last + 1] == '%';
                const int r = DCODE(buffer.substr(q, last - q + 1), refs, K, C, db.INDEX_UNIT);
                // A failure reported by DCODE takes precedence over the full species table. Either
                // one ends the search of this and the remaining databases.
                if (r != DECODE_OK || sd().NUMBER_OF_SPECIES >= SEARCH_MAX_SPECIES)
                    return r != DECODE_OK ? r : DECODE_SPECIES_FULL;
                const int record = m.LOOKUP.RECORD_ORDINAL + 2;
                if (!continued) {
                    // Marks NEXT_KEY as settled, so that next_key_after does not replace it below.
                    followed = true;
                    const std::size_t close = buffer.find(')', last);
                    if (close != std::string_view::npos) {
                        // The slash at last ends this entry and opens the next, so the text up to
                        // the following bracket is the next key.
                        m.NEXT_KEY = buffer.substr(last + 1, close - last - 1);
                    } else if (read_next_record(d, record)) {
                        const std::string_view next = m.LOOKUP.INDEX_BUFFER.view();
                        const std::size_t c2 = next.find(')');
                        m.NEXT_KEY.blank();
                        // The next record may or may not begin with a slash, which is no part of
                        // the key and is dropped.
                        if (c2 != std::string_view::npos) m.NEXT_KEY = next.substr(next[0] == '/' ? 1 : 0, c2 - (next[0] == '/' ? 1 : 0));
                    } else {
                        m.NEXT_KEY.blank();
                    }
                    break;
                }
                if (!read_next_record(d, record)) {
                    // With the continuation unreadable the following key is unknown. Blank makes
                    // the next combination go through the lookup again.
                    m.NEXT_KEY.blank();
                    followed = true;
                    break;
                }
                q = m.LOOKUP.INDEX_BUFFER.view().find(head);
            }
            // Reached when the head was not in the record last read; the scan then finds the next
            // key present there.
            if (!followed) next_key_after(m.KEY.view());
        }
        // Next combination, indices strictly increasing, depth first.
        if (C(1) == E) return DECODE_OK;
        int& CK = C(at(K));
        if (K < KMAX && CK < E) {
            ++K;
            C(at(K)) = C(at(K - 1)) + 1;
        } else if (CK == E) {
            --K;
            ++C(at(K));
        } else {
            ++CK;
        }
    }
}

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

/// Number of species added so far beyond the table (the expansion step checks room itself).
bool room_for_species() { return sd().NUMBER_OF_SPECIES < SEARCH_MAX_SPECIES; }

template <std::size_t N>
void renumber(Array1<INTERACTION_REF, N>& records, int count, const std::vector<std::pair<int, int>>& pairs) {
    // All four species slots are looked at, whatever the kind of record. The break lets a
    // reference change once: with pairs (5, 9) and (9, 12), a 5 becomes 9 and not 12.
    for (int r = 1; r <= count; ++r)
        for (std::size_t k = 1; k <= 4; ++k) {
            std::int32_t& ref = records(at(r)).SPECIES(k);
            for (const auto& [from, to] : pairs)
                if (ref == from) {
                    ref = to;
                    break;
                }
        }
}

/// Repeats the interaction records of PHASE whose species are all vacancy
/// end-members once per further constituent (EXPANSION[h][k]: the k-th
/// expansion of vacancy end-member h). Returns false when a table is full.
template <std::size_t N>
bool expand_records(Array1<INTERACTION_REF, N>& records, std::int32_t& count, int width, int phase,
                    const std::vector<int>& members, const std::vector<std::vector<int>>& expansion, int nk) {
    // The count is fixed beforehand so that copies appended below are not expanded in turn.
    const int original = count;
    for (int r = 1; r <= original; ++r) {
        const INTERACTION_REF rec = records(at(r));
        // The sign of PHASE is ignored in matching, but the copies keep it.
        if (std::abs(rec.PHASE) != phase) continue;
        std::vector<std::size_t> index;
        for (int t = 1; t <= width; ++t) {
            const auto it = std::find(members.begin(), members.end(), rec.SPECIES(at(t)));
            if (it == members.end()) break;
            index.push_back(static_cast<std::size_t>(it - members.begin()));
        }
        // A species that is not a vacancy end-member cut the search short, so the record does not
        // qualify.
        if (static_cast<int>(index.size()) != width) continue;
        // Constituent 1 took over the original end-members, so the original record already serves
        // it.
        for (int k = 2; k <= nk; ++k) {
            INTERACTION_REF copy = rec;
            // All species move to the same constituent. If end-members 5 and 6 were expanded to 11
            // and 12 for k = 2, the record (5, 6) yields (11, 12).
            for (int t = 1; t <= width; ++t) copy.SPECIES(at(t)) = expansion[index[at(t - 1)]][at(k)];
            int same = 0;
            for (int o = 1; o <= count && same == 0; ++o) {
                bool equal = std::abs(records(at(o)).PHASE) == phase;
                for (int t = 1; t <= width && equal; ++t) equal = records(at(o)).SPECIES(at(t)) == copy.SPECIES(at(t));
                if (equal) same = o;
            }
            if (same != 0) {
                // A record for the same species in the same order exists already; it is pointed to
                // the wildcard's data instead of being duplicated.
                records(at(same)).DATA_CODE = rec.DATA_CODE;
                records(at(same)).FIRST_RECORD = rec.FIRST_RECORD;
            } else {
                if (count >= static_cast<std::int32_t>(N)) return false;
                records(at(++count)) = copy;
            }
        }
    }
    return true;
}

/// Step 16 for one wildcard phase. Returns false when a table is full.
bool expand_wildcard_phase(int m_phase, SEARCH_REFERENCES& refs) {
    SYSTEM_DEFINITION& s = sd();
    MOD_SEARCH& m = mod_search();
    // The list holds the first constituents between colons, so a search for ":Fe:" finds whole
    // names. Species "Fe:C", "Cr:C" and "Va:C" give ":Fe:Cr:" and one vacancy entry; "Va" itself
    // never enters the list.
    std::string list = ":";
    int vacancy_entries = 0;
    for (int sp = 1; sp <= s.NUMBER_OF_SPECIES; ++sp) {
        if (phase_of(sp, refs) != m_phase || s.SPECIES_CLASS(at(sp)) == 0) continue;
        const std::string name = name_of(sp);
        const std::size_t colon = name.find(':');
        const std::string head = colon == std::string::npos ? name : name.substr(0, colon + 1);
        if (list.find(":" + head) != std::string::npos) continue;
        if (":" + head == ":Va:") ++vacancy_entries;
        else list += head;
    }
    // Without vacancy end-members there is nothing to expand and the phase stays as it is.
    if (vacancy_entries == 0) return true;

    std::vector<std::string> constituents;  // "Fe", "Cr", ...
    for (std::size_t from = 1; from < list.size();) {
        const std::size_t colon = list.find(':', from);
        constituents.push_back(list.substr(from, colon - from));
        from = colon + 1;
    }
    std::vector<int> members;
    for (int sp = 1; sp <= s.NUMBER_OF_SPECIES; ++sp)
        if (phase_of(sp, refs) == m_phase && s.SPECIES_CLASS(at(sp)) != 0 && starts_with(name_of(sp), "Va:"))
            members.push_back(sp);

    // With vacancies alone on the first sublattice, that sublattice is dropped: "Va:C" becomes
    // "C", and the phase name is cut at the asterisk and closed with ">". Equal unary names are
    // shortened too, or step 20 would no longer find the species.
    if (constituents.empty()) {
        FText<PHASE_SEARCH_NAME_WIDTH>& pname = m.PHASE_SEARCH_NAME(at(m_phase));
        std::string p = phase_name_of(m_phase);
        if (const std::size_t star = p.find('*'); star != std::string::npos) pname = p.substr(0, star) + ">";
        for (const int sp : members) {
            const std::string old = name_of(sp);
            for (int k = 1; k <= m.UNARY_NAME_COUNT; ++k)
                if (m.UNARY_NAME_LIST(at(k)) == old) m.UNARY_NAME_LIST(at(k)) = old.substr(3);
            m.SPECIES_SEARCH_NAME(at(sp)) = old.substr(3);
        }
        return true;
    }

    const int nk = static_cast<int>(constituents.size());
    std::vector<std::pair<int, int>> pairs;
    // Indexed by member from 0 and by constituent from 1; column 0 is unused.
    std::vector<std::vector<int>> expansion(members.size(), std::vector<int>(at(nk + 1), 0));
    for (std::size_t h = 0; h < members.size(); ++h) {
        const int hs = members[h];
        const std::string hname = name_of(hs);
        const std::string rest = hname.substr(hname.find(':') + 1);
        for (int k = 1; k <= nk; ++k) {
            const std::string new_name = constituents[at(k - 1)] + ":" + rest;
            int target = hs;
            // The first constituent renames the vacancy end-member in place and each further one
            // appends a species. With Fe and Cr, "Va:C" turns into "Fe:C" and a new "Cr:C".
            if (k > 1) {
                if (!room_for_species()) return false;
                target = ++s.NUMBER_OF_SPECIES;
                ++s.PHASE_SPECIES_COUNT(at(m_phase));
                s.SPECIES_CLASS(at(target)) = s.SPECIES_CLASS(at(hs));
                // Class, data reference and stoichiometry are taken over from the end-member, but
                // the metastable mark is not.
                m.METASTABLE_MARK(at(target)) = 0;
                refs.SPECIES_DATA_REF(at(target)) = refs.SPECIES_DATA_REF(at(hs));
                for (std::size_t c = 1; c <= SYSTEM_DEFINITION::MAX_COLUMNS; ++c)
                    s.STOICHIOMETRY(at(target), c) = s.STOICHIOMETRY(at(hs), c);
                m.SPECIES_SEARCH_NAME(at(target)).blank();
            }
            // Cutting the name to the table's width first makes the comparison below one of stored
            // forms.
            const FText<SEARCH_NAME_WIDTH> wanted(new_name);
            for (int o = 1; o <= s.NUMBER_OF_SPECIES; ++o) {
                if (o == target || s.SPECIES_CLASS(at(o)) == 0 || !(m.SPECIES_SEARCH_NAME(at(o)) == wanted)) continue;
                // The expanded species wins over one already bearing the name. The older one is
                // classed absent, and the pair sends interactions that refer to it to the new
                // number.
                s.SPECIES_CLASS(at(o)) = 0;
                unit_write_line(command_state().MESSAGE_UNIT,
                                write_record("(1X,2A)", {"WARNING: TWO SETS OF DATA FOUND FOR ",
                                                         m.SPECIES_SEARCH_NAME(at(o)).str()}));
                pairs.emplace_back(o, target);
                break;
            }
            m.SPECIES_SEARCH_NAME(at(target)) = wanted;
            expansion[h][at(k)] = target;
        }
    }

    // Unary names of vacancy end-members take the first constituent.
    for (int k = 1; k <= m.UNARY_NAME_COUNT; ++k) {
        const std::string entry(m.UNARY_NAME_LIST(at(k)).trimmed());
        if (!starts_with(entry, "Va:")) continue;
        // The colon is kept from the entry: "Va:C" with first constituent Fe gives "Fe:C".
        const std::string formed = (constituents[0] + entry.substr(2)).substr(0, 40);
        m.UNARY_NAME_LIST(at(k)) = formed;
        for (int sp = 1; sp <= s.NUMBER_OF_SPECIES; ++sp) {
            if (phase_of(sp, refs) != m_phase || s.SPECIES_CLASS(at(sp)) == 0 || !(name_of(sp) == formed)) continue;
            m.UNARY_NAME_LIST(at(k)) = m.SPECIES_SEARCH_NAME(at(sp));
            // Interactions refer to entry k of the unary names as -k, so this pair turns such
            // references straight into the species number.
            pairs.emplace_back(-k, sp);
            break;
        }
    }
    // Renumbering comes before the expansion, because expand_records recognises its records by the
    // species numbers of the members.
    renumber(refs.BINARY_DATA_REF, refs.BINARY_COUNT, pairs);
    renumber(refs.TERNARY_DATA_REF, refs.TERNARY_COUNT, pairs);

    // An interaction purely among vacancy end-members takes at least two different ones.
    if (members.size() > 1) {
        if (!expand_records(refs.BINARY_DATA_REF, refs.BINARY_COUNT, 2, m_phase, members, expansion, nk)) return false;
        if (!expand_records(refs.TERNARY_DATA_REF, refs.TERNARY_COUNT, 3, m_phase, members, expansion, nk))
            return false;
    }
    return true;
}

/// Step 20: negative species references become the species of that name in the record's phase.
template <std::size_t N>
void resolve(Array1<INTERACTION_REF, N>& records, int count, int width, bool by_absolute_phase,
             const SEARCH_REFERENCES& refs, const RecordItems& warning) {
    SYSTEM_DEFINITION& s = sd();
    MOD_SEARCH& m = mod_search();
    for (int r = 1; r <= count; ++r) {
        INTERACTION_REF& rec = records(at(r));
        // Binary records may carry a negative phase number, so their sign is dropped for the
        // comparison; the other two kinds are compared as stored.
        const int phase = by_absolute_phase ? std::abs(rec.PHASE) : rec.PHASE;
        for (int t = 1; t <= width; ++t) {
            std::int32_t& ref = rec.SPECIES(at(t));
            // Zero and positive values are already settled; -k stands for entry k of the unary
            // names.
            if (ref >= 0) continue;
            const int k = -ref;
            if (k > m.UNARY_NAME_COUNT) continue;
            const FText<SEARCH_NAME_WIDTH>& wanted = m.UNARY_NAME_LIST(at(k));
            int found = 0;
            for (int sp = 1; sp <= s.NUMBER_OF_SPECIES && found == 0; ++sp)
                if (m.SPECIES_SEARCH_NAME(at(sp)) == wanted && s.SPECIES_CLASS(at(sp)) != 0 && phase_of(sp, refs) == phase)
                    found = sp;
            if (found != 0) {
                ref = found;
            } else {
                // The reference stays negative and the record stays in the table; the warning is
                // the sole effect.
                RecordItems items = warning;
                items.emplace_back(wanted.str());
                message_list_line(items);
            }
        }
    }
}

/// The class-1 species of phase J.
std::vector<int> class_one_species(int j, const SEARCH_REFERENCES& refs) {
    std::vector<int> out;
    for (int sp = 1; sp <= sd().NUMBER_OF_SPECIES; ++sp)
        if (phase_of(sp, refs) == j && sd().SPECIES_CLASS(at(sp)) == 1) out.push_back(sp);
    return out;
}

std::size_t count_of(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != std::string_view::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// Looks for a phase with sublattices whose class-1 species all consist of one and the same
// element, with that element on more than one sublattice, as in "Fe:Fe:Va". Phases still carrying
// an asterisk are not judged.
bool inferred_metastable(int j, int columns, const SEARCH_REFERENCES& refs) {
    const std::string pname = phase_name_of(j);
    if (pname.find(':') == std::string::npos || pname.find('*') != std::string::npos) return false;
    const std::vector<int> species = class_one_species(j, refs);
    int only = 0;
    for (const int sp : species)
        for (int c = 1; c <= columns; ++c) {
            if (std::abs(sd().STOICHIOMETRY(at(sp), at(c))) <= AMOUNT_TOLERANCE) continue;
            // The first column with an amount fixes the element; a second one, in this or another
            // species, rules the phase out.
            if (only == 0) only = c;
            else if (only != c) return false;
        }
    const std::string prefix = pname.substr(0, pname.find(':') + 1);
    std::string S;
    for (const int sp : species) {
        const std::string name = name_of(sp);
        const std::string F = name.substr(0, name.find(':'));
        // A first constituent longer than two characters, or with a digit 1 to 9 in second place,
        // is not a plain element symbol.
        if (F.size() > 2 || (F.size() == 2 && F[1] >= '1' && F[1] <= '9')) return false;
        if (S.empty()) {
            // Leading vacancy end-members are passed over until an element has been found for S.
            if (F == "Va") continue;
            S = F;
        }
        if (S.empty() || count_of(name, S) < 2) continue;
        // Another phase sharing the name up to the first colon prevents the inference, even if
        // that phase is classed absent.
        for (int o = 1; o <= sd().NUMBER_OF_PHASES; ++o)
            if (o != j && starts_with(phase_name_of(o), prefix)) return false;
        const std::size_t open = name.find('<', 1);
        if (open == std::string::npos) return true;
        const std::string before = name.substr(0, open);
        // Compares sublattices with occurrences of S before the "<". "Fe:Fe:Va<" has three against
        // two and is inferred metastable; "Fe:Fe<" has two against two, so the next species is
        // tried.
        if (count_of(before, ":") + 1 != count_of(before, S)) return true;
    }
    return false;
}

// Holds for a phase with a single class-1 species that is marked metastable, provided an unmarked
// class-1 species of the same composition exists somewhere in the system.
bool marked_metastable(int j, int columns, const SEARCH_REFERENCES& refs) {
    const std::vector<int> species = class_one_species(j, refs);
    if (species.size() != 1 || mod_search().METASTABLE_MARK(at(species[0])) != 1) return false;
    const int first = species[0];
    for (int o = 1; o <= sd().NUMBER_OF_SPECIES; ++o) {
        if (o == first || sd().SPECIES_CLASS(at(o)) != 1 || mod_search().METASTABLE_MARK(at(o)) == 1) continue;
        bool same = true, have_ratio = false;
        double ratio = 0.0;
        for (int c = 1; c <= columns && same; ++c) {
            const double a = sd().STOICHIOMETRY(at(first), at(c)), b = sd().STOICHIOMETRY(at(o), at(c));
            if (std::abs(a) < AMOUNT_TOLERANCE) {
                same = std::abs(b) <= AMOUNT_TOLERANCE;
            } else if (std::abs(b) >= AMOUNT_TOLERANCE) {
                // Compositions agree when all ratios are equal: (1, 2) and (2, 4) give 2 and 2 and
                // match, while (1, 2) and (2, 2) give 2 and 1 and do not.
                const double r = b / a;
                if (!have_ratio) {
                    ratio = r;
                    have_ratio = true;
                } else {
                    same = std::abs(r - ratio) <= AMOUNT_TOLERANCE;
                }
            } else {
                same = false;
            }
        }
        if (same) return true;
    }
    return false;
}

// True for a phase without class-1 species, even if it has species of another class, and for one
// whose single such species has no amounts.
bool no_elements(int j, int columns, const SEARCH_REFERENCES& refs) {
    const std::vector<int> species = class_one_species(j, refs);
    if (species.size() > 1) return false;
    for (const int sp : species)
        for (int c = 1; c <= columns; ++c)
            if (std::abs(sd().STOICHIOMETRY(at(sp), at(c))) > AMOUNT_TOLERANCE) return false;
    return true;
}

// On entry full tells whether a table overflowed during the search, in which case step 16 is
// skipped; the other steps run regardless. Step 16 sets it when a table fills there.
void post_process(int element_count, SEARCH_REFERENCES& refs, bool& full) {
    SYSTEM_DEFINITION& s = sd();
    MOD_SEARCH& m = mod_search();

    // 16. Vacancy end-members of wildcard phases.
    for (int j = 1; j <= s.NUMBER_OF_PHASES && !full; ++j)
        if (s.PHASE_CLASS(at(j)) != 0 && phase_name_of(j).find('*') != std::string::npos)
            full = !expand_wildcard_phase(j, refs);

    // 17, 18.
    screen_line("");
    auto cut_wildcard = [](FText<SEARCH_NAME_WIDTH>& name) {
        const std::string t(name.view());
        // Cuts from the pattern to the end, so "C<X*:1:1>" becomes "C<X>". Unary and species names
        // get the same cut and still match each other in step 20.
        if (const std::size_t p = t.find("*:1:1"); p != std::string::npos) name = t.substr(0, p) + ">";
    };
    for (int k = 1; k <= m.UNARY_NAME_COUNT; ++k) cut_wildcard(m.UNARY_NAME_LIST(at(k)));
    for (int sp = 1; sp <= s.NUMBER_OF_SPECIES; ++sp) cut_wildcard(m.SPECIES_SEARCH_NAME(at(sp)));

    // 19. Supplementary phases.
    for (int p = 1; p <= s.NUMBER_OF_PHASES; ++p) {
        const std::string name = phase_name_of(p);
        if (!starts_with(name, "~")) continue;
        // The supplementary phase is classed absent even when no phase of the plain name exists;
        // its binary records are then left where they are.
        s.PHASE_CLASS(at(p)) = 0;
        int q = 0;
        for (int o = 1; o <= s.NUMBER_OF_PHASES && q == 0; ++o)
            if (phase_name_of(o) == name.substr(1)) q = o;
        if (q == 0) continue;
        for (int r = 1; r <= refs.BINARY_COUNT; ++r) {
            std::int32_t& ph = refs.BINARY_DATA_REF(at(r)).PHASE;
            // The sign is carried over: with p = 7 and q = 3, a phase of -7 becomes -3. This has
            // to precede step 20, which looks for species in the record's phase.
            if (std::abs(ph) == p) ph = ph < 0 ? -q : q;
        }
    }
    for (int k = 1; k <= m.UNARY_NAME_COUNT; ++k) {
        std::string t(m.UNARY_NAME_LIST(at(k)).view());
        if (const std::size_t p = t.find('~'); p != std::string::npos) {
            // Without the tilde the unary names agree with the species names of the plain phase
            // that took over the records.
            t.erase(p, 1);
            m.UNARY_NAME_LIST(at(k)) = t;
        }
    }

    // 20. Species named by interactions.
    resolve(refs.BINARY_DATA_REF, refs.BINARY_COUNT, 2, true, refs,
            {"WARNING: BINARY INTERACTION REJECTED - MISSING ? UNARY "});
    resolve(refs.TERNARY_DATA_REF, refs.TERNARY_COUNT, 3, false, refs,
            {"WARNING: TERNARY INTERACTION REJECTED - MISSING ? UNARY "});
    resolve(refs.QUATERNARY_DATA_REF, refs.QUATERNARY_COUNT, 4, false, refs,
            {"WARNING: QUATERNARY INTERACTION REJECTED -", " MISSING ? UNARY "});

    // 21. Phases without species.
    for (int j = 1; j <= s.NUMBER_OF_PHASES; ++j) {
        // Supplementary phases were classed absent in step 19 and so raise no message here.
        if (s.PHASE_CLASS(at(j)) == 0) continue;
        bool any = false;
        for (int sp = 1; sp <= s.NUMBER_OF_SPECIES && !any; ++sp)
            any = phase_of(sp, refs) == j && s.SPECIES_CLASS(at(sp)) != 0;
        if (any) continue;
        s.PHASE_CLASS(at(j)) = 0;
        message_phase_line("**** PHASE ", phase_name_of(j), " CLASSIFIED ABSENT - NO UNARY DATA ****");
    }

    // 22. Names.
    for (int sp = 1; sp <= s.NUMBER_OF_SPECIES; ++sp) s.SPECIES_NAME(at(sp)) = m.SPECIES_SEARCH_NAME(at(sp)).view();
    for (int j = 1; j <= s.NUMBER_OF_PHASES; ++j) s.PHASE_NAME(at(j)) = m.PHASE_SEARCH_NAME(at(j)).view();

    // 23. Metastable phases.
    if (!is_true(option_switches().METASTABLE_PHASES_ABSENT_ON)) return;
    // Columns of the elements proper are tested; the additional "Zz" component lies beyond them.
    const int columns = std::min(element_count, SYSTEM_DEFINITION::MAX_COLUMNS);
    const struct {
        bool (*test)(int, int, const SEARCH_REFERENCES&);
        const char* text;
    } passes[] = {{inferred_metastable, " INFERRED METASTABLE AND CLASSIFIED ABSENT"},
                  {marked_metastable, " MARKED METASTABLE AND CLASSIFIED ABSENT"},
                  {no_elements, " CONTAINS NO ELEMENTS SO CLASSIFIED ABSENT"}};
    for (const auto& pass : passes)
        for (int j = 1; j <= s.NUMBER_OF_PHASES; ++j) {
            // A phase classed absent by an earlier pass is skipped, so it gets one message, and
            // the order of the passes decides which.
            if (s.PHASE_CLASS(at(j)) == 0 || !pass.test(j, columns, refs)) continue;
            s.PHASE_CLASS(at(j)) = 0;
            message_phase_line("**** PHASE ", phase_name_of(j), pass.text);
        }
}

}  // namespace

void SEARCH(std::string_view /*SYSTEM_TEXT*/, std::string_view /*OUTPUT_NAME*/, const CHOSEN_DATABASES& CHOSEN,
            int DATABASE_COUNT, SEARCH_REFERENCES& REFS) {
    COMMAND_STATE& cs = command_state();
    SYSTEM_DEFINITION& s = sd();
    MOD_SEARCH& m = mod_search();
    const EQUATION_STATE& eq = equation_state();

    // Set-up.
    cs.ERROR_CODE = 0;
    s.NUMBER_OF_SPECIES = 0;
    s.NUMBER_OF_PHASES = 0;
    m.DATABASES_SEARCHED = 0;
    m.UNARY_NAME_COUNT = 0;
    REFS.BINARY_COUNT = REFS.TERNARY_COUNT = REFS.QUATERNARY_COUNT = 0;
    for (std::size_t i = 1; i <= MAX_KEY_ELEMENTS; ++i) m.TARGETS(i, 1) = 0.0f;
    m.LOOKUP.LOADED_DATABASE = 0;

    const int n = std::clamp<int>(eq.ELEMENT_COUNT, 0, EQUATION_STATE::MAX_ELEMENTS);
    s.NUMBER_OF_COMPONENTS = eq.CONSTITUENT_COUNT(1);
    for (int i = 1; i <= n; ++i) {
        const int from = eq.ELEMENT_START(at(i)), to = eq.ELEMENT_START(at(i + 1));
        // An element's text ends just before the next one's start: starts 1 and 3 give characters
        // 1 to 2. The start after the last element is therefore needed too.
        s.COMPONENT_NAME(at(i)) = eq.ELEMENT_LIST.sub(at(from), at(to - 1));
    }
    // One more component follows the elements, and search_database stops after trying it alone. It
    // takes part in the combinations as well.
    s.COMPONENT_NAME(at(n + 1)) = "Zz";
    const int E = n + 1;
    // Up to nine components may all be combined; beyond that MAX_COMBINATION, the size of the
    // index array in search_database, sets the limit.
    const int KMAX = E < 10 ? E : MAX_COMBINATION;

    screen_line("");
    unit_write_text(cs.SCREEN_UNIT, "SEARCHING DATABASE(S) : ");
    if (DATABASE_COUNT < 1) {
        // The counts were cleared above, so the caller finds empty tables along with this code.
        cs.ERROR_CODE = NO_DATABASE_OPEN;
        return;
    }

    int stop = DECODE_OK;
    const int last = std::min({DATABASE_COUNT, CHOSEN_DATABASES::MAX_POSITIONS, available_databases().DATABASE_COUNT});
    for (int p = 1; p <= last && stop == DECODE_OK; ++p) {
        const int d = CHOSEN.DATABASE(at(p));
        // An invalid database number is passed over and not counted as searched.
        if (d < 1 || d > available_databases().DATABASE_COUNT) continue;
        ++m.DATABASES_SEARCHED;
        const DATABASE_ENTRY& db = available_databases().DB(at(d));
        unit_write_line(command_state().SCREEN_UNIT, write_list({db.DB_NAME}));
        std::string shown(db.DB_NAME.trimmed());
        if (!db.DB_TITLE.is_blank()) {
            const std::string_view title = db.DB_TITLE.trimmed();
            const std::size_t bar = title.find('|');
            // Of a title with a bar, the part after the first bar is shown; otherwise the whole
            // title.
            shown += " - " + std::string(bar == std::string_view::npos ? title : title.substr(bar + 1));
        }
        screen_line(shown);
        stop = search_database(d, E, KMAX, REFS);
    }

    bool full = stop == DECODE_TABLE_FULL;
    const int code_left = cs.ERROR_CODE;
    post_process(n, REFS, full);
    // Restores the code left by the walk through the databases, whatever post_process does to it.
    cs.ERROR_CODE = code_left;
    // A full species list is a warning and what was found stays usable, whereas a full table below
    // sets the error code.
    if (stop == DECODE_SPECIES_FULL)
        SET_WARNING(SPECIES_LIST_FULL, "SEARCH: species list full - 30000 species; the databases were not all searched");
    if (full) {
        cs.ERROR_CODE = SEARCH_TABLE_FULL;
        SET_ERROR(SEARCH_TABLE_FULL, "SEARCH: a species, phase, interaction or unary-name table is full; "
                                     "the search stopped there");
    }
}

}  // namespace kv
