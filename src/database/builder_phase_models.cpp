// The phase steps of the system data file builder before the written
// species list: the model checks of each phase (its variant from the
// dataset formats of its records, marked in its label or model number),
// the pairing of ordered and disordered phases with the phase order, the
// sublattice constituents with the check of each ordered pair, the
// simplified sublattice models and the composition order of species.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/builder_steps.h"
#include "database/builder_support.h"
#include "database/database_records.h"
#include "database/phase_type_checks.h"
#include "frame/command_state.h"
#include "frame/number_text.h"
#include "frame/options.h"
#include "frame/text_helpers.h"

namespace kv::builder {

namespace {

constexpr double SITE_TOLERANCE = 1.0e-5;
constexpr double AMOUNT_TOLERANCE = 1.0e-6;
constexpr std::string_view ABSENT_LINE = "****** PHASE CLASSIFIED ABSENT ******";

/// A number of a label (a site number, a pair number), read by SGUCTR; a
/// text that does not read counts as 0 and leaves no error code.
double label_number(std::string_view text) {
    COMMAND_STATE& cs = command_state();
    const int code = cs.ERROR_CODE;
    std::string_view t = text;
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    const double v = SGUCTR(trim_right(t));
    cs.ERROR_CODE = code;
    return v;
}

std::string label_text(int p) { return trimmed(label(p).view()); }

/// Positions (0-based) of the ":" of TEXT.
std::vector<std::size_t> colons_of(std::string_view text) {
    std::vector<std::size_t> out;
    const std::string_view t = trim_right(text);
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] == ':') out.push_back(i);
    return out;
}

/// The message of a phase: T and the 50-character label, then CLOSING.
void phase_message(std::string_view t, int p, std::string_view closing) {
    screen_record("(1X,2A,/,1X,A)", {t, label(p).str(), closing});
}

void classify_absent(int p, std::string_view t) {
    sd().PHASE_CLASS(at(p)) = 0;
    phase_message(t, p, ABSENT_LINE);
}

void add_prefix(int p, std::string_view prefix) { label(p) = std::string(prefix) + label(p).str(); }

/// Removes "O#"/"D#"/"##" (or with "+" as the third character) from a label.
void drop_order_prefix(int p) {
    const std::string l = label(p).str();
    label(p) = l.substr(l.size() > 2 && l[2] == '+' ? 3 : 2);
}

/// The present species (class 1) of phase P, in index order.
std::vector<int> present_species(const SEARCH_REFERENCES& refs, int p) {
    std::vector<int> out;
    for (int s = 1; s <= sd().NUMBER_OF_SPECIES; ++s)
        if (sd().SPECIES_CLASS(at(s)) == 1 && phase_of(refs, s) == p) out.push_back(s);
    return out;
}

/// The dataset formats of the records of phase P mapped back to the plain
/// ones: species (present) by SPECIES_MAP, binaries, ternaries and
/// quaternaries (phase index P) as the tables say.
void map_formats_back(SEARCH_REFERENCES& refs, int p, bool disordered) {
    for (const int s : present_species(refs, p)) {
        std::int32_t& code = refs.SPECIES_DATA_REF(at(s)).DATA_CODE;
        const int f = data_code_format(code);
        if (f == 8 || f == 13 || (disordered && f == 14)) code = with_format(code, 1);
        else if (f == 14) code = with_format(code, 4);
    }
    for (int r = 1; r <= refs.BINARY_COUNT; ++r) {
        INTERACTION_REF& rec = refs.BINARY_DATA_REF(at(r));
        if (rec.PHASE != p) continue;
        const int f = data_code_format(rec.DATA_CODE);
        if (f == 8 || f == 13 || (disordered && f == 15)) rec.DATA_CODE = with_format(rec.DATA_CODE, 2);
        else if (f == 15) rec.DATA_CODE = with_format(rec.DATA_CODE, 5);
    }
    auto plain = [&](auto& list, int count) {
        for (int r = 1; r <= count; ++r) {
            INTERACTION_REF& rec = list(at(r));
            const int f = data_code_format(rec.DATA_CODE);
            if (rec.PHASE == p && (f == 8 || f == 13 || f == 15)) rec.DATA_CODE = with_format(rec.DATA_CODE, 2);
        }
    };
    plain(refs.TERNARY_DATA_REF, refs.TERNARY_COUNT);
    plain(refs.QUATERNARY_DATA_REF, refs.QUATERNARY_COUNT);
}

/// Steps 1 and 2: the model type of phase P.
int model_type(const SEARCH_REFERENCES& refs, int p, int& first7) {
    const int type = IDTYPH(refs, p, first7);
    if (type != 0) return type;
    const std::vector<int> species = present_species(refs, p);
    const int n = static_cast<int>(species.size());
    const int N = sd().NUMBER_OF_SPECIES;
    int n8 = 0, n13 = 0, n14 = 0;
    for (const int s : species) {
        const int f = data_code_format(refs.SPECIES_DATA_REF(at(s)).DATA_CODE);
        n8 += f == 8;
        n13 += f == 13;
        n14 += f == 14;
    }
    const int S = n8 - n13 - N * n14;
    if (S == 0) return 0;
    if (S == n) return 8;
    if (S == -n) return 13;
    if (N != 0 && S / N == -n) return 14;
    return -1;
}

/// Step 3 for the chemical-ordering types 8, 13, 14 and 15.
void mark_ordering(SEARCH_REFERENCES& refs, int p, int type) {
    const std::string l = label_text(p);
    const std::vector<std::size_t> c = colons_of(l);
    const int k = static_cast<int>(c.size());
    const bool plus = type != 8;
    bool marked = false;
    if (k >= 3) {
        double sum = 0.0;
        for (int i = 0; i + 1 < k; ++i) sum += label_number(std::string_view(l).substr(c[at(i)] + 1, c[at(i + 1)] - c[at(i)] - 1));
        if (std::fabs(1.0 - sum) < SITE_TOLERANCE) {
            add_prefix(p, plus ? "O#+" : "O#");
            marked = true;
        }
    } else if (k == 2) {
        if (std::fabs(1.0 - label_number(std::string_view(l).substr(c[0] + 1, c[1] - c[0] - 1))) < SITE_TOLERANCE) {
            add_prefix(p, plus ? "D#+" : "D#");
            marked = true;
        }
    }
    if (!marked) classify_absent(p, "ERROR: CHEMICAL ORDERING MODEL INAPPROPRIATE FOR ");
    map_formats_back(refs, p, false);
}

/// Step 5: the species of a "<" phase are put into the order of its binary records.
void order_interacting_species(SEARCH_REFERENCES& refs, int p) {
    const int m = static_cast<int>(present_species(refs, p).size());
    for (int pass = 1;; ++pass) {
        bool exchanged = false;
        for (int r = 1; r <= refs.BINARY_COUNT; ++r) {
            const INTERACTION_REF& rec = refs.BINARY_DATA_REF(at(r));
            if (rec.PHASE != p) continue;
            const int a = rec.SPECIES(1), b = rec.SPECIES(2);
            if (!valid_species(a) || !valid_species(b) || a <= b) continue;
            exchange_species(refs, a, b);
            exchanged = true;
        }
        if (!exchanged) return;
        if (pass == m + 1) {
            classify_absent(p, "ERROR: INCONSISTENT ORDER OF INTERACTING SPECIES IN ");
            return;
        }
    }
}

/// Step 6: the name part of a label for the one-name check.
std::string name_part(std::string_view l) {
    std::size_t start = 0;
    while (start < 4 && start < l.size() && l[start] == '|') ++start;
    const std::string_view t = trim_right(l);
    std::size_t end = t.size();
    if (const std::size_t star = t.find('*'); star != std::string_view::npos && star >= 1) end = star;
    else if (const std::size_t colon = t.find(':'); colon != std::string_view::npos && colon >= 1) end = colon;
    return start < end ? std::string(t.substr(start, end - start)) : std::string();
}

void warn_phases_with_one_name() {
    const int n = sd().NUMBER_OF_PHASES;
    if (n < 2) return;
    std::vector<bool> marked(at(n + 1), false);
    for (int i = 1; i < n; ++i) {
        if (sd().PHASE_CLASS(at(i)) == 0) continue;
        const std::string a = name_part(label(i).view());
        int count = 0;
        for (int j = i + 1; j <= n; ++j) {
            if (sd().PHASE_CLASS(at(j)) == 0 || marked[at(j)] || name_part(label(j).view()) != a) continue;
            ++count;
            marked[at(j)] = true;
        }
        if (count < 1) continue;
        const std::string shown = !a.empty() && (a[0] == '#' || a[0] == '<') ? a.substr(std::min<std::size_t>(2, a.size()))
                                  : !a.empty() && a[0] == '>'               ? a.substr(1)
                                                                             : a;
        screen_record("(1X,A,I4,2A)", {"WARNING:", count + 1, " PHASES FOUND WITH THE NAME ", shown});
    }
}

// ------------------------------------------------------------ ordered pairs

/// Label from its second character up to and including its first ":".
std::string pair_key(std::string_view l) {
    const std::size_t colon = l.find(':');
    if (l.size() < 2) return std::string();
    return std::string(l.substr(1, colon == std::string_view::npos ? std::string_view::npos : colon));
}

double pair_number(std::string_view l) {
    const std::string_view t = trim_right(l);
    const std::size_t colon = t.rfind(':');
    return colon == std::string_view::npos ? 0.0 : label_number(t.substr(colon + 1));
}

void drop_ordering(int o, std::string_view t) {
    sd().PHASE_CLASS(at(o)) = 0;
    drop_order_prefix(o);
    phase_message(t, o, "****** ORDERING IGNORED FOR THIS PHASE ******");
}

/// Step 2 of the pairing for the ordered phase O. True when the pair is made.
bool pair_ordered(SEARCH_REFERENCES& refs, int o) {
    DATAFILE_BUILDER& b = bd();
    const std::string lo = label_text(o);
    int d = 0;
    for (int q = 1; q <= sd().NUMBER_OF_PHASES && d == 0; ++q) {
        const std::string lq = label_text(q);
        if (begins(lq, "D#") && pair_key(lq) == pair_key(lo) && std::fabs(pair_number(lq) - pair_number(lo)) < SITE_TOLERANCE)
            d = q;
    }
    if (d == 0) {
        sd().PHASE_CLASS(at(o)) = 0;
        drop_order_prefix(o);
        phase_message("ERROR: NO DATA FOR DISORDERED PART OF PHASE ", o, ABSENT_LINE);
        return false;
    }
    const std::string ld = label_text(d);
    const bool plus = ld.size() > 2 && ld[2] == '+';
    const std::vector<int> ordered = present_species(refs, o);
    if (!plus)
        for (const int s : ordered) {
            const SPECIES_REF& r = refs.SPECIES_DATA_REF(at(s));
            if (data_code_format(r.DATA_CODE) == 0 || read_dataset(r.DATA_CODE, r.FIRST_RECORD) != DATASET_OK) continue;
            bool large = false;
            for (const double v : magnetic_values()) large = large || std::fabs(v) > AMOUNT_TOLERANCE;
            if (dataset_buffer().EXTRA_CODE != 0 && large) {
                drop_ordering(o, "ERROR: INCONSISTENT MAGNETIC DATA IN ORDERED PHASE ");
                return false;
            }
        }
    const int sites = static_cast<int>(colons_of(lo).size()) - 1;
    const std::vector<int> disordered = present_species(refs, d);
    for (const int ds : disordered) {
        const std::string name = trimmed(species_name(ds).view());
        const std::size_t colon = name.find(':');
        const std::size_t open = name.find('<');
        if (colon == std::string::npos || open == std::string::npos || open < colon) {
            drop_ordering(o, "ERROR: ORDERED/DISORDERED UNARY MISMATCH FOR ");
            return false;
        }
        std::string wanted;
        for (int k = 0; k < sites; ++k) wanted += name.substr(0, colon + 1);
        wanted += name.substr(colon + 1, open - colon);
        int m = 0;
        for (const int s : ordered) {
            const std::string sn = trimmed(species_name(s).view());
            const std::size_t so = sn.find('<');
            if (so != std::string::npos && sn.substr(0, so + 1) == wanted) {
                m = s;
                break;
            }
        }
        if (m == 0) {
            drop_ordering(o, "ERROR: ORDERED/DISORDERED UNARY MISMATCH FOR ");
            return false;
        }
        SPECIES_REF& mr = refs.SPECIES_DATA_REF(at(m));
        const bool read = data_code_format(mr.DATA_CODE) != 0 && read_dataset(mr.DATA_CODE, mr.FIRST_RECORD) == DATASET_OK;
        const DATASET_BUFFER& dsb = dataset_buffer();
        if (!read || dsb.NRANGE != 1 || dsb.NTERM(1) != 1 || !(std::fabs(dsb.SLOT(2, at(dsb.RANGE_START(1)))) < AMOUNT_TOLERANCE)) {
            drop_ordering(o, "ERROR: INCONSISTENT CHEMICAL DATA IN ORDERED PHASE ");
            return false;
        }
        if (!plus) {
            const SPECIES_REF& dr = refs.SPECIES_DATA_REF(at(ds));
            mr.DATA_CODE = dr.DATA_CODE;
            mr.FIRST_RECORD = dr.FIRST_RECORD;
        }
    }
    if (disordered.size() < 2) {
        drop_ordering(o, "ERROR: ONLY ONE ORDERED UNARY FOR PHASE ");
        return false;
    }
    b.ORDERED_PAIRS.emplace_back(d, o);
    b.PHASE_ORDER.push_back(d);
    label(d) = "#" + label(d).str().substr(1);
    std::int32_t& cd = sd().PHASE_CLASS(at(d));
    std::int32_t& co = sd().PHASE_CLASS(at(o));
    if (cd == -2 || co == -2) {
        cd = 1;
        co = -2;
    } else if (cd == -1 || co == -1) {
        cd = 1;
        co = -1;
    }
    return true;
}

// ------------------------------------------------------ sublattice entries

/// The text of entry E up to and including its first "<".
std::string entry_head(std::string_view e) {
    const std::size_t open = e.find('<');
    return std::string(open == std::string_view::npos ? trim_right(e) : e.substr(0, open + 1));
}

/// Entries of phase P whose text, up to and not including "<", is TEXT.
int entries_matching(int p, std::string_view text) {
    int n = 0;
    for (const SUBLATTICE_ENTRY& e : bd().SUBLATTICE_SPECIES) {
        if (e.PHASE != p) continue;
        const std::string head = entry_head(e.NAME.view());
        if (!head.empty() && head.substr(0, head.size() - 1) == text) ++n;
    }
    return n;
}

/// Step 2 of the "sublattice constituents" check: one ordered pair.
bool pair_consistent(int d, int o) {
    const int m = static_cast<int>(colons_of(label(o).view()).size());
    int a = 0, b = 0;
    for (const SUBLATTICE_ENTRY& e : bd().SUBLATTICE_SPECIES) {
        if (e.PHASE != d) continue;
        const std::string text = trimmed(e.NAME.view());
        if (contains(text, "/")) return false;
        const std::string stem = text.substr(0, text.find(':') + 1);
        if (e.SUBLATTICE == 1) {
            for (int k = 1; k <= m - 1; ++k)
                if (entries_matching(o, stem + std::to_string(k)) != 1) return false;
            ++a;
        } else {
            if (entries_matching(o, stem + std::to_string(m)) != 1) return false;
            ++b;
        }
    }
    return b + (m - 1) * a == bd().ITEM_COUNT[at(o)];
}

// --------------------------------------------------------- simplification

/// Charge text of a sublattice entry: between its "/" and the next ":";
/// a lone sign reads as one; "0" without "/".
std::string entry_charge(std::string_view text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return "0";
    const std::size_t colon = text.find(':', slash);
    std::string q(text.substr(slash + 1, colon == std::string_view::npos ? std::string_view::npos : colon - slash - 1));
    if (q == "+" || q == "-") q += "1";
    return q;
}

/// Sublattice texts of a label: after colon l up to the next colon or the end.
std::vector<std::string> sublattice_texts(std::string_view l) {
    const std::string t = trimmed(l);
    const std::vector<std::size_t> c = colons_of(t);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const std::size_t end = i + 1 < c.size() ? c[i + 1] : t.size();
        out.push_back(t.substr(c[i] + 1, end - c[i] - 1));
    }
    return out;
}

/// One constituent written by its site number.
std::string by_site(const std::string& c, const std::string& site_text, double site) {
    if (std::fabs(site - 1.0) <= AMOUNT_TOLERANCE) return c;
    const auto upper = [](char ch) { return ch >= 'A' && ch <= 'Z'; };
    if (c.size() == 1 || (c.size() == 2 && upper(c[0]) && !upper(c[1]))) return c + site_text;
    return "(" + c + ")" + site_text;
}

/// Base name of the label of an earlier phase Q, for the suffix count.
std::string base_name(int q) {
    const std::string l = label_text(q);
    const std::size_t colon = l.find(':');
    if (colon != std::string::npos) {
        std::string base = l.substr(0, colon);
        if (!base.empty() && base.back() == '*') base.pop_back();
        return base;
    }
    if (bd().SIMPLIFIED[at(q)] == 2) {
        const std::size_t bar = l.rfind('_');
        if (bar != std::string::npos) return l.substr(0, bar);
    }
    return l;
}

/// The composition rule: true when A and B are to be exchanged.
bool composition_exchange(const std::vector<double>& x, const std::vector<double>& y) {
    enum Who { NONE, A, B };
    bool started = false, mixed = false;
    Who lone = NONE, larger = NONE;
    for (std::size_t r = 1; r < x.size() && r < y.size(); ++r) {
        const bool pa = std::fabs(x[r]) > AMOUNT_TOLERANCE, pb = std::fabs(y[r]) > AMOUNT_TOLERANCE;
        if (pa != pb && !started) return pb;
        if (pa && pb) {
            if (larger == NONE) {
                if (x[r] - y[r] > AMOUNT_TOLERANCE) larger = A;
                else if (y[r] - x[r] > AMOUNT_TOLERANCE) larger = B;
            }
            if (started && lone != NONE) mixed = true;
            started = true;
        } else if (pa != pb) {
            const Who who = pa ? A : B;
            if (lone == NONE) lone = who;
            else if (lone != who) mixed = true;
        }
    }
    if (lone == A) return !mixed;
    if (lone == B) return mixed;
    return larger == A;
}

/// Puts the species LIST into composition order by the rows of TABLE (one
/// composition per list position, rows 1..); MIXING follows the species.
void composition_order(SEARCH_REFERENCES& refs, const std::vector<int>& list, std::vector<std::vector<double>>& table,
                       std::vector<std::string>* mixing) {
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            if (!composition_exchange(table[i], table[i + 1])) continue;
            exchange_species(refs, list[i], list[i + 1]);
            std::swap(table[i], table[i + 1]);
            if (mixing) std::swap((*mixing)[i], (*mixing)[i + 1]);
            exchanged = true;
        }
    }
}

/// Step 1 of the simplification for phase P.
void simplify_phase(SEARCH_REFERENCES& refs, int p) {
    DATAFILE_BUILDER& b = bd();
    constexpr int MAX_SUBLATTICES = 10;
    int count[MAX_SUBLATTICES + 1] = {};
    std::string charge[MAX_SUBLATTICES + 1];
    for (const SUBLATTICE_ENTRY& e : b.SUBLATTICE_SPECIES) {
        if (e.PHASE != p || e.SUBLATTICE < 1 || e.SUBLATTICE > MAX_SUBLATTICES) continue;
        const std::string q = entry_charge(e.NAME.view());
        if (count[e.SUBLATTICE]++ == 0) charge[e.SUBLATTICE] = q;
        else if (charge[e.SUBLATTICE] != q) return;
    }
    int n = 0, mixing_count = 0, mixing = 0;
    for (int l = 1; l <= MAX_SUBLATTICES && count[l] > 0; ++l) {
        n = l;
        if (count[l] >= 2) {
            ++mixing_count;
            mixing = l;
        }
    }
    const std::string l = label_text(p);
    data_name(p) = l.substr(l.find(':'));
    const std::vector<std::string> sites = sublattice_texts(l);
    auto site_of = [&](int k) { return k >= 1 && k <= static_cast<int>(sites.size()) ? sites[at(k - 1)] : std::string(); };
    double Q = 0.0;
    for (int k = 1; k <= n; ++k) Q += label_number(charge[k]) * label_number(site_of(k));
    if (std::fabs(Q) > AMOUNT_TOLERANCE) {
        if (mixing_count > 0) return;
        sd().PHASE_CLASS(at(p)) = 0;
        b.TOTAL_ITEMS -= b.ITEM_COUNT[at(p)];
        b.ITEM_COUNT[at(p)] = 0;
        screen_record("(1X,A,A)", {"WARNING: CHARGED PHASE CLASSIFIED ABSENT - ", l});
        return;
    }
    if (mixing_count >= 2 || (mixing_count == 1 && std::fabs(label_number(site_of(mixing)) - 1.0) > AMOUNT_TOLERANCE))
        return;
    screen_record("(1X,A)", {"SIMPLIFIED MODEL USED FOR PHASE " + l});
    const std::string base = l.substr(0, l.find(':'));
    int same = 0;
    for (int q = 1; q < p; ++q) same += base_name(q) == base;
    const std::string new_label = same == 0 ? base : base + "_" + std::to_string(same % 10);
    b.SIMPLIFIED[at(p)] = same == 0 ? 1 : 2;
    label(p) = new_label;

    const int old_items = b.ITEM_COUNT[at(p)];
    b.ITEM_COUNT[at(p)] = 0;
    const std::vector<int> species = present_species(refs, p);
    std::vector<std::string> mixing_constituent;
    for (const int s : species) {
        ++b.ITEM_COUNT[at(p)];
        const std::string name = trimmed(species_name(s).view());
        const std::string own = up_to(name, '<');
        std::vector<std::string> parts;
        for (std::size_t from = 0;;) {
            const std::size_t c = own.find(':', from);
            parts.push_back(own.substr(from, c == std::string::npos ? std::string::npos : c - from));
            if (c == std::string::npos) break;
            from = c + 1;
        }
        std::string formula;
        for (int k = 1; k <= static_cast<int>(parts.size()); ++k) {
            const std::string c = up_to(parts[at(k - 1)], '/');
            const bool last = k == static_cast<int>(parts.size());
            if (c == "Va" && !(last && formula.empty())) continue;
            formula += by_site(c, site_of(k), label_number(site_of(k)));
        }
        species_name(s) = formula + "<" + new_label + ">";
        sd().SPECIES_NAME(at(s)) = species_name(s).view().substr(0, 20);
        mixing_constituent.push_back(mixing >= 1 && mixing <= static_cast<int>(parts.size()) ? parts[at(mixing - 1)] : "");
    }
    if (species.size() >= 2) {
        std::vector<std::vector<double>> table;
        for (const std::string& c : mixing_constituent) {
            const int E = static_cast<int>(b.ELEMENTS.size());
            std::vector<double> row(at(E + 2), 0.0);
            if (contains(c, "Va")) {
                row[at(E + 1)] = 1.0;
                std::string rest = c;
                rest.erase(rest.find("Va"), 2);
                if (c != "Va") {
                    const std::vector<double> a = element_amounts_of_formula(rest);
                    for (int j = 1; j <= E; ++j) row[at(j)] = a[at(j)];
                }
            } else {
                const std::vector<double> a = element_amounts_of_formula(c);
                for (int j = 1; j <= E; ++j) row[at(j)] = a[at(j)];
            }
            table.push_back(row);
        }
        composition_order(refs, species, table, &mixing_constituent);
    }
    b.TOTAL_ITEMS += b.ITEM_COUNT[at(p)] - old_items;
    std::erase_if(b.SUBLATTICE_SPECIES, [p](const SUBLATTICE_ENTRY& e) { return e.PHASE == p; });
}

}  // namespace

void check_phase_models(SEARCH_REFERENCES& refs) {
    for (int p = 1; p <= sd().NUMBER_OF_PHASES; ++p) {
        if (sd().PHASE_CLASS(at(p)) == 0) continue;
        int first7 = 0;
        const int type = model_type(refs, p, first7);
        const bool colon = contains(label(p).view(), ":");
        switch (type) {
        case -1: classify_absent(p, "ERROR: INCONSISTENT MODEL TYPES FOR "); break;
        case 3:
            if (bd().OXYGEN == 0) classify_absent(p, "ERROR: NO OXYGEN BUT IRSID CELLULAR MODEL USED FOR ");
            else if (colon) classify_absent(p, "ERROR: INCONSISTENT MODEL TYPES FOR ");
            else add_prefix(p, ">");
            break;
        case 6:
        case 7:
            if (colon) classify_absent(p, "ERROR: INCONSISTENT MODEL TYPES FOR ");
            else add_prefix(p, type == 6 ? "<6" : "<7");
            break;
        case 8: case 13: case 14: case 15: mark_ordering(refs, p, type); break;
        case 9: case 10: sd().PHASE_MODEL_NUMBER(at(p)) = 17; break;
        case 11: sd().PHASE_MODEL_NUMBER(at(p)) = 18; break;
        default:
            if (label_text(p) == "AQUEOUS") {
                const bool water = sd().NUMBER_OF_SPECIES >= 1 && begins(species_name(1).view(), "H2O<aq>") &&
                                   sd().SPECIES_CLASS(1) != 0 && sd().SPECIES_CLASS(1) != 3;
                if (!water) {
                    sd().PHASE_CLASS(at(p)) = 0;
                    screen_record("(1X,2A)", {"ERROR: NO DATA FOUND FOR H2O<aq> ", "SO AQUEOUS PHASE CLASSIFIED ABSENT"});
                }
            }
        }
        const std::string l = label_text(p);
        if (!begins(l, "<") || sd().PHASE_CLASS(at(p)) == 0) continue;
        const std::vector<int> species = present_species(refs, p);
        if (species.size() < 2) continue;
        if (l.size() > 1 && l[1] == '7' && valid_species(first7) && species.front() != first7)
            exchange_species(refs, species.front(), first7);
        order_interacting_species(refs, p);
    }
    warn_phases_with_one_name();
}

void pair_ordered_phases(SEARCH_REFERENCES& refs) {
    DATAFILE_BUILDER& b = bd();
    b.PHASE_ORDER.clear();
    b.ORDERED_PAIRS.clear();
    for (int p = 1; p <= sd().NUMBER_OF_PHASES; ++p) {
        const std::string l = label_text(p);
        if (begins(l, "O#")) {
            b.PHASE_ORDER.push_back(p);
            pair_ordered(refs, p);
        } else if (!begins(l, "D#") && !begins(l, "##")) {
            b.PHASE_ORDER.push_back(p);
        }
    }
    for (int p = 1; p <= sd().NUMBER_OF_PHASES; ++p) {
        const std::string l = label_text(p);
        if (begins(l, "D#")) {
            b.PHASE_ORDER.push_back(p);
            sd().PHASE_MODEL_NUMBER(at(p)) = 1;
            drop_order_prefix(p);
            add_quality_fault(p, FAULT_CHEMICAL_ORDERING);
            map_formats_back(refs, p, true);
            phase_message("ERROR: NO DATA FOR ORDERED PART OF PHASE ", p, "****** CHEMICAL ORDERING MODEL NOT USED ******");
        } else if (begins(l, "##")) {
            label(p) = "D" + label(p).str().substr(1);
        }
    }
}

void count_sublattice_items(SEARCH_REFERENCES& refs) {
    DATAFILE_BUILDER& b = bd();
    b.SUBLATTICE_SPECIES.clear();
    b.TOTAL_ITEMS = 0;
    std::fill(b.ITEM_COUNT.begin(), b.ITEM_COUNT.end(), 0);
    const bool fewer_components = b.COMPONENTS < static_cast<int>(b.ELEMENTS.size());
    for (int s = 1; s <= sd().NUMBER_OF_SPECIES; ++s) {
        const int p = phase_of(refs, s);
        if (sd().SPECIES_CLASS(at(s)) != 1 || phase_class(p) == 0) continue;
        const std::string l = label(p).str();
        const std::string name = trimmed(species_name(s).view());
        if (contains(l, "*") && contains(name, ":Va<") && fewer_components) {
            sd().SPECIES_CLASS(at(s)) = 0;
            continue;
        }
        const std::size_t open = name.find('<');
        if (open == std::string::npos || name.substr(0, open).find(':') == std::string::npos) {
            ++b.ITEM_COUNT[at(p)];
            ++b.TOTAL_ITEMS;
            continue;
        }
        const std::string own = name.substr(0, open);
        std::size_t from = 0;
        for (int k = 1;; ++k) {
            const std::size_t c = own.find(':', from);
            const std::string constituent = own.substr(from, c == std::string::npos ? std::string::npos : c - from);
            const std::string head = constituent + ":" + std::to_string(k % 10) + "<";
            bool found = false;
            for (const SUBLATTICE_ENTRY& e : b.SUBLATTICE_SPECIES) found = found || (e.PHASE == p && entry_head(e.NAME.view()) == head);
            if (!found) {
                b.SUBLATTICE_SPECIES.push_back({FText<SEARCH_NAME_WIDTH>(head + l + ">"), k, p});
                ++b.ITEM_COUNT[at(p)];
                if (!contains(l, "D#")) ++b.TOTAL_ITEMS;
            }
            if (c == std::string::npos) break;
            from = c + 1;
        }
    }
    for (const auto& [d, o] : b.ORDERED_PAIRS) {
        if (pair_consistent(d, o)) continue;
        sd().PHASE_CLASS(at(d)) = 0;
        sd().PHASE_CLASS(at(o)) = 0;
        drop_order_prefix(d);
        drop_order_prefix(o);
        b.TOTAL_ITEMS -= b.ITEM_COUNT[at(o)];
        phase_message("ERROR: CHEMICAL ORDERING MODEL INAPPROPRIATE FOR ", d, ABSENT_LINE);
    }
}

void simplify_sublattice_phases(SEARCH_REFERENCES& refs) {
    DATAFILE_BUILDER& b = bd();
    if (is_true(option_switches().SUBLATTICE_SIMPLIFY))
        for (int p = 1; p <= sd().NUMBER_OF_PHASES; ++p) {
            const std::string l = label_text(p);
            if (sd().PHASE_CLASS(at(p)) == 0 || !contains(l, ":") || contains(l, "*") || contains(l, "#")) continue;
            simplify_phase(refs, p);
        }
    if (ms().DATABASES_SEARCHED < 2) return;
    for (int p = 1; p <= sd().NUMBER_OF_PHASES; ++p) {
        const std::string l = label_text(p);
        const int items = b.ITEM_COUNT[at(p)];
        if (sd().PHASE_CLASS(at(p)) == 0 || contains(l, ":") || contains(l, "*") || begins(l, ">") || begins(l, "<") ||
            begins(l, "GAS") || items == 1 || (items == 2 && begins(l, "AQUEOUS")) || b.SIMPLIFIED[at(p)] != 0)
            continue;
        std::vector<int> list;
        for (const int s : present_species(refs, p))
            if (!begins(species_name(s).view(), "H2O<aq>")) list.push_back(s);
        std::vector<std::vector<double>> table;
        for (const int s : list) {
            std::vector<double> row = element_amounts_of_row(stoichiometry_row(s));
            row.push_back(0.0);
            table.push_back(row);
        }
        composition_order(refs, list, table, nullptr);
    }
}

void mark_interstitial_phases() {
    DATAFILE_BUILDER& b = bd();
    bool vacancy = false;
    for (const SUBLATTICE_ENTRY& e : b.SUBLATTICE_SPECIES) vacancy = vacancy || begins(e.NAME.view(), "Va:2<");
    for (int p = 1; p <= sd().NUMBER_OF_PHASES; ++p) {
        const std::string l = label(p).str();
        const std::size_t star = l.find('*');
        if (sd().PHASE_CLASS(at(p)) == 0 || b.ITEM_COUNT[at(p)] < 1 || star == std::string::npos) continue;
        if (vacancy) ++b.INTERSTITIALS;
        else label(p) = l.substr(0, star + 1) + "*" + l.substr(star + 1);
    }
}

}  // namespace kv::builder
