// The last stretch of the system data file builder: where electric charge
// may sit, the file head, the model number and header code of each phase,
// its header and data, the data-quality trailer, the report on the screen,
// the tables the callers read, and the notice of missing interactions.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "database/builder_steps.h"
#include "database/builder_support.h"
#include "database/datafile_heads.h"
#include "database/phase_data_writer.h"
#include "database/phase_type_checks.h"
#include "frame/banner.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/options.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"

namespace kv::builder {

namespace {

// Charge amounts of this size or smaller count as zero, so a small rounding remainder does not
// make a component or a written entry charged.
constexpr double CHARGE_TOLERANCE = 1.0e-6;

/// Trailer and screen texts of the fault codes 1..10.
struct FaultText {
    const char* trailer;
    const char* screen;
    const char* screen_second;
};
// The order of the rows is the fault code: code n is row n - 1. An empty third text marks a
// message without a second part, which the report tests before choosing its format.
constexpr FaultText FAULT_TEXTS[FAULT_CODE_COUNT] = {
    {"Missing data for unary(s)", "Missing data for unary(s)", ""},
    {"Missing data for binary interaction(s)", "Missing data for binary interaction(s)", ""},
    {"Ternary data found for inappropriate model - IGNORED", "Inappropriate ternary interaction data (DATA IGNORED)", ""},
    {"Incorrect or inconsistent magnetic data", "Inconsistent magnetic data ", "(MAGNETIC DATA IGNORED IN NON-MAGNETIC PHASE)"},
    {"Reciprocal interaction data of incorrect format - TRUNCATED", "Format for reciprocal interaction data incorrect ",
     "(DATA TRUNCATED)"},
    {"Binary interction data of incorrect format - TRUNCATED",
     "Format for binary interaction data incorrect (DATA TRUNCATED)", ""},
    {"Inconsistent magnetic parameter (Pmag) values", "Inconsistent magnetic parameter (Pmag) values within phase", ""},
    {"Phase contains vacancies only", "Phase contains only vacancies", ""},
    {"Chemical ordering model", "Chemical ordering model. Classify NORMAL to include.", ""},
    {"Phase data not written - DATAFILE IN ERROR", "Phase data could not be written (DATAFILE IN ERROR)", ""},
};

// Codes outside the table are pulled to its ends, so 0 shows the text of code 1 and a code past
// the last shows the last text.
const FaultText& fault_text(int code) { return FAULT_TEXTS[at(std::clamp(code, 1, FAULT_CODE_COUNT) - 1)]; }

std::string label_text(int p) { return trimmed(label(p).view()); }

/// The charge column of the element matrix for component C.
double component_charge(int c) {
    const DATAFILE_BUILDER& b = bd();
    if (b.CHARGE_ELEMENT == 0) return 0.0;
    // The matrix is stored flat, ELEMENT_ROWS values per component. Element 3 of component 2
    // therefore sits at index 2 + ELEMENT_ROWS.
    return b.ELEMENT_MATRIX[at(b.CHARGE_ELEMENT - 1 + DATAFILE_BUILDER::ELEMENT_ROWS * (c - 1))];
}

bool has_interaction_records(const SEARCH_REFERENCES& refs, int p) {
    // Binary records are matched on the absolute phase number, so one stored with a negative phase
    // still counts.
    for (int r = 1; r <= refs.BINARY_COUNT; ++r)
        if (std::abs(refs.BINARY_DATA_REF(at(r)).PHASE) == p) return true;
    for (int r = 1; r <= refs.TERNARY_COUNT; ++r)
        if (refs.TERNARY_DATA_REF(at(r)).PHASE == p) return true;
    return false;
}

// Steps 1 and 2: the charged component and where charge may sit. False
// when MPFILE has stopped.
bool settle_charges(const SEARCH_REFERENCES& refs) {
    // The results are reset first, because the early returns for systems without charge leave them
    // as they stand here: no flag, no extra constraints, no route and C written components.
    DATAFILE_BUILDER& b = bd();
    const int C = b.COMPONENTS;
    b.CHARGE_FLAG = 0;
    b.EXTRA_CONSTRAINTS = 0;
    b.CHARGE_ROUTE = 0;
    b.WRITTEN_COMPONENTS = C;
    if (b.CHARGE_ELEMENT == 0 || C == 0) return true;
    int charged = 0, c = 0;
    for (int k = 1; k <= C; ++k)
        if (std::fabs(component_charge(k)) > CHARGE_TOLERANCE) {
            ++charged;
            c = k;
        }
    if (charged >= 2) {
        screen_record("(1X,A)", {"ONLY ONE CHARGED COMPONENT ALLOWED - THE SYSTEM SHOULD BE REDEFINED"});
        stop_builder(CHARGES_DO_NOT_FIT, "MPFILE: more than one charged component - no data file written");
        return false;
    }
    if (charged == 0) return true;
    const std::size_t ci = at(c - 1);
    // Only a charged component in the last place can be split into one column per aqueous phase,
    // since the new columns are appended from that place on. Elsewhere charge is merely checked,
    // not rearranged.
    if (c == C) {
        b.CHARGE_FLAG = 1;
        int running = 0, last_phase = 0;
        for (WRITTEN_ENTRY& e : b.WRITTEN) {
            if (std::fabs(e.ROW[ci]) <= CHARGE_TOLERANCE) {
                e.AQUEOUS_CHARGE_NUMBER = 0;
            } else if (begins(label(e.PHASE).view(), "AQUEOUS") && !has_interaction_records(refs, e.PHASE)) {
                // A new number starts when the phase differs from that of the last numbered entry.
                // This relies on the charged entries of one phase not being interleaved with those
                // of another; otherwise one phase would take two numbers.
                if (running == 0 || e.PHASE != last_phase) {
                    ++running;
                    last_phase = e.PHASE;
                }
                e.AQUEOUS_CHARGE_NUMBER = running;
            } else {
                // Outside such aqueous phases the charge is removed from the written row itself,
                // so later steps see the entry as neutral.
                e.ROW[ci] = 0.0;
            }
        }
        b.EXTRA_CONSTRAINTS = running;
        // The charge column gives way to one column per numbered phase. With C = 5 and two such
        // phases, 4 + 2 = 6 components are written; with none, only 4 remain.
        b.WRITTEN_COMPONENTS = std::min(C - 1 + running, SYSTEM_DEFINITION::MAX_COLUMNS);
        if (running >= 2)
            for (WRITTEN_ENTRY& e : b.WRITTEN) {
                // The charge is saved first, because k = 1 overwrites the very column it is read
                // from. With C = 5, number 2 and charge -1, index 4 becomes 0 and index 5 becomes
                // -1. A single numbered phase needs no such move.
                const double q = e.ROW[ci];
                for (int k = 1; k <= running && C - 1 + k <= SYSTEM_DEFINITION::MAX_COLUMNS; ++k)
                    e.ROW[at(C - 2 + k)] = e.AQUEOUS_CHARGE_NUMBER == k ? q : 0.0;
            }
        return true;
    }
    for (const WRITTEN_ENTRY& e : b.WRITTEN) {
        if (std::fabs(e.ROW[ci]) <= CHARGE_TOLERANCE) continue;
        const std::string l = label_text(e.PHASE);
        const bool aqueous = begins(l, "AQUEOUS"), gas = begins(l, "GAS");
        if (!aqueous && !gas) {
            screen_record("(1X,A,/,1X,A)", {"      A CHARGED COMPONENT APPEARS IN A NON-AQUEOUS PHASE",
                                            "THE SYSTEM SHOULD BE REDEFINED WITH THE CHARGED COMPONENT LAST"});
            stop_builder(CHARGES_DO_NOT_FIT, "MPFILE: a charged component appears in a non-aqueous phase - no data file written");
            return false;
        }
        // Route 1 means charge in aqueous phases, route 2 charge in gas. The first charged entry
        // sets the route, and an entry of the other kind falls through to the stop below.
        if (aqueous && b.CHARGE_ROUTE != 2) {
            b.CHARGE_ROUTE = 1;
        } else if (gas && b.CHARGE_ROUTE != 1) {
            b.CHARGE_ROUTE = 2;
        } else {
            screen_record("(1X,A,/,1X,A,/,1X,A)", {"THE FLOW OF CHARGE BETWEEN GAS AND AQUEOUS PHASES IS NOT ALLOWED",
                                                   " THE SYSTEM SHOULD BE REDEFINED WITH THE CHARGED COMPONENT LAST", ""});
            stop_builder(CHARGES_DO_NOT_FIT, "MPFILE: charge flows between gas and aqueous phases - no data file written");
            return false;
        }
    }
    return true;
}

/// Step 5.1: the base header code of phase P.
int base_code(const SEARCH_REFERENCES& refs, int p) {
    // The first class 1 species of the phase decides the format. If there is none, -1 remains,
    // which differs from 0 and so takes the same branch as a converted phase.
    int first_format = -1;
    for (int s = 1; s <= sd().NUMBER_OF_SPECIES && first_format < 0; ++s)
        if (sd().SPECIES_CLASS(at(s)) == 1 && phase_of(refs, s) == p) first_format = data_code_format(refs.SPECIES_DATA_REF(at(s)).DATA_CODE);
    const std::string l = label_text(p);
    const bool high = sd().PHASE_FOURTH_CODE(at(p)) >= 50;
    if (is_true(option_switches().CP_DATA_CONVERT) || first_format != 0) {
        if (begins(l, "GAS")) return bd().CHARGE_ROUTE == 2 ? 3 : 8;
        if (begins(l, "AQUEOUS")) return 5;
        return high ? 56 : 6;
    }
    return high ? 54 : 4;
}

/// Step 5.2: the model number, phase kind and header code of phase P.
void settle_model(const SEARCH_REFERENCES& refs, int p) {
    // This call must come before anything is assigned to code: base_code reads the 50-and-above
    // mark from the same PHASE_FOURTH_CODE field that is overwritten below.
    const int base = base_code(refs, p);
    const int items = bd().ITEM_COUNT[at(p)];
    std::int32_t& model = sd().PHASE_MODEL_NUMBER(at(p));
    std::int32_t& kind = sd().PHASE_TYPE_CODE(at(p));
    std::int32_t& code = sd().PHASE_FOURTH_CODE(at(p));
    const std::string l = label_text(p);
    // Turns a base code into its solution form: 6 and 56 become 8, 4 and 54 become 3, and the gas
    // and aqueous codes stay as they are.
    auto solution_code = [&] { return base == 6 || base == 56 ? 8 : base == 4 || base == 54 ? 3 : base; };
    if ((model == 17 || model == 18) && items >= 2) {
        kind = 5;
        code = base == 6 ? 8 : base == 4 ? 3 : base;
    } else if (model == 1 && items >= 2) {
        kind = 5;
        // The order of these tests carries meaning. A label with "**" also contains "*", and a
        // starred label may contain ":" as well, so the more specific mark has to be tried first.
        if (contains(l, "**")) {
            model = 11;
            code = 4;
        } else if (contains(l, "*")) {
            model = 12;
            code = 9;
        } else if (l.size() > 1 && l[1] == '#') {
            model = l[0] == 'O' ? 16 : 0;
            code = base == 54 || base == 56 ? 50 : 0;
        } else if (contains(l, ":")) {
            model = 5;
            code = base == 54 || base == 56 ? 59 : 9;
        } else if (begins(l, ">")) {
            model = 6;
            // The prefix is taken off the stored label only. The tests in this chain use the copy
            // in l, which still has it; later steps see the label without its mark.
            label(p) = l.substr(1);
            code = 4;
        } else if (begins(l, "<")) {
            model = 15;
            // The character after "<" selects the code and is removed together with it: "<7ABC"
            // gives code 7 and the label "ABC".
            code = l.size() > 1 && l[1] == '7' ? 7 : 6;
            label(p) = l.substr(2);
        } else {
            model = 4;
            code = solution_code();
        }
    } else {
        code = base;
        const int variant = property_variant_of(refs, p);
        // A phase with a single item is normally no solution, but these three property variants
        // are written as one, so model, kind and code change together. It applies only to base
        // code 6.
        if ((variant == 19 || variant == 20 || variant == 21) && items == 1 && code == 6) {
            model = 4;
            kind = 5;
            code = 8;
        }
        // Values of 50 and above are internal marks on this path and are reduced before writing:
        // 56 becomes 6 and 54 becomes 4.
        if (code >= 50) code -= 50;
    }
}

/// Step 5.5: the end members of a sublattice phase, the missing ones added,
/// and the phase's species put into end-member order.
bool order_end_members(SEARCH_REFERENCES& refs, int p) {
    DATAFILE_BUILDER& b = bd();
    // The constituents of each sublattice in the order the file lists them
    // (the readers number the end members from that order).
    std::vector<std::vector<std::string>> lattices;
    // Written names carry constituent and sublattice, so "Fe:2<ABC>" adds Fe to sublattice 2.
    // Names without a colon ahead of "<", or with a sublattice number below 1, are passed over.
    for (const WRITTEN_ENTRY& e : b.WRITTEN) {
        if (e.PHASE != p) continue;
        const std::string name = trimmed(e.NAME.view());
        const std::size_t colon = name.find(':'), open = name.find('<');
        if (colon == std::string::npos || open == std::string::npos || open < colon) continue;
        const int sublattice = std::atoi(name.substr(colon + 1, open - colon - 1).c_str());
        if (sublattice < 1) continue;
        std::string constituent = name.substr(0, colon);
        // write_system_data_file renames some vacancies to "**" in the written list. The species
        // names are compared with "Va", so the name is turned back here.
        if (constituent == "**") constituent = "Va";
        if (static_cast<int>(lattices.size()) < sublattice) lattices.resize(at(sublattice));
        lattices[at(sublattice - 1)].push_back(constituent);
    }
    if (lattices.empty()) return true;
    // An empty sublattice, left by a gap in the numbers, would make the product of sizes zero.
    // Nothing is added or reordered then, and that is not a failure.
    for (const auto& lat : lattices)
        if (lat.empty()) return true;
    const std::string l = label_text(p);
    // A mark that is not found yields npos, the largest value, so the minimum picks the first mark
    // present and a label with neither is kept whole.
    const std::string short_label = l.substr(0, std::min(l.find('*'), l.find(':')));
    // Splits the species name ahead of "<" at its colons: "Fe:C<ABC>" gives {"Fe", "C"}, one part
    // per sublattice in order.
    auto parts_of = [](int s) {
        std::vector<std::string> out;
        const std::string own = up_to(species_name(s).view(), '<');
        std::size_t from = 0;
        for (;;) {
            const std::size_t c = own.find(':', from);
            out.push_back(own.substr(from, c == std::string::npos ? std::string::npos : c - from));
            if (c == std::string::npos) return out;
            from = c + 1;
        }
    };
    std::vector<int> present;
    int first_code = 0;
    for (int s = 1; s <= sd().NUMBER_OF_SPECIES; ++s)
        if (sd().SPECIES_CLASS(at(s)) == 1 && phase_of(refs, s) == p) {
            present.push_back(s);
            if (first_code == 0) first_code = refs.SPECIES_DATA_REF(at(s)).DATA_CODE;
        }
    std::size_t total = 1;
    for (const auto& lat : lattices) total *= lat.size();
    std::vector<std::size_t> index(lattices.size(), 0);
    for (std::size_t e = 0; e < total; ++e) {
        std::vector<std::string> member;
        for (std::size_t s = 0; s < lattices.size(); ++s) member.push_back(lattices[s][index[s]]);
        bool found = false;
        // The parts must agree in number, order and spelling, so "C:Fe" does not stand for "Fe:C".
        for (const int s : present) found = found || parts_of(s) == member;
        if (!found) {
            if (sd().NUMBER_OF_SPECIES >= SEARCH_MAX_SPECIES) {
                stop_builder(WRITTEN_SPECIES_FULL, "MPFILE: more than 30000 species for the data file - no data file written");
                return false;
            }
            std::string name;
            for (std::size_t s = 0; s < member.size(); ++s) name += (s ? ":" : "") + member[s];
            name += "<" + short_label + ">";
            const int n = ++sd().NUMBER_OF_SPECIES;
            species_name(n) = name;
            sd().SPECIES_CLASS(at(n)) = 1;
            for (std::size_t c = 1; c <= SYSTEM_DEFINITION::MAX_COLUMNS; ++c) sd().STOICHIOMETRY(at(n), c) = 0.0;
            // An added end member borrows the data code of the phase's first species, or 0 when
            // there is none. Its first record is -1, as no dataset was found for it.
            refs.SPECIES_DATA_REF(at(n)) = {p, first_code, -1};
            // Index 0 is unused, so species n needs a length of n + 1. The reordering below reads
            // this table for each species present, the added ones included.
            b.ORIGINAL_NAME.resize(at(n + 1));
            b.ORIGINAL_NAME[at(n)] = name;
            // "Zz" is shown as "Va" in the message only; the stored name keeps "Zz".
            const std::size_t z = name.find("Zz");
            if (z == std::string::npos) screen_record("(1X,2A)", {"ERROR: NO DATA FOUND FOR UNARY ", name});
            else screen_record("(1X,4A)", {"ERROR: NO DATA FOUND FOR UNARY ", name.substr(0, z), "Va", name.substr(z + 2)});
            present.push_back(n);
        }
        // Counts like an odometer with the last sublattice turning fastest. Sizes 2 and 3 give 00,
        // 01, 02, 10, 11, 12, which is the same order that place_of sorts by.
        for (std::size_t s = lattices.size(); s-- > 0;) {
            if (++index[s] < lattices[s].size()) break;
            index[s] = 0;
        }
    }
    // The end-member place of every present species.
    auto place_of = [&](int s) {
        const std::vector<std::string> parts = parts_of(s);
        std::size_t place = 0;
        for (std::size_t k = 0; k < lattices.size(); ++k) {
            const auto it = k < parts.size() ? std::find(lattices[k].begin(), lattices[k].end(), parts[k]) : lattices[k].end();
            const std::size_t pos = it == lattices[k].end() ? lattices[k].size() : static_cast<std::size_t>(it - lattices[k].begin());
            // The base is one more than the sublattice size, because an unknown constituent takes
            // the position just past the end. With {Fe, Ni} and {C, Va}, Fe:Va is at 0*3 + 1 = 1
            // and Ni:C at 1*3 + 0 = 3.
            place = place * (lattices[k].size() + 1) + pos;
        }
        return place;
    };
    std::vector<int> numbers = present;
    std::sort(numbers.begin(), numbers.end());
    std::vector<int> by_place = numbers;
    // Species of equal place keep their order by number, so duplicates do not change places.
    std::stable_sort(by_place.begin(), by_place.end(), [&](int a, int c) { return place_of(a) < place_of(c); });
    struct Moved {
        FText<SEARCH_NAME_WIDTH> name, original;
        std::int32_t cls, code, record;
    };
    // All values are copied before any is written back, since the target numbers are the same set
    // as the sources and a direct move would overwrite species not yet read.
    std::vector<Moved> moved;
    for (const int s : by_place)
        moved.push_back({species_name(s), b.ORIGINAL_NAME[at(s)], sd().SPECIES_CLASS(at(s)),
                         refs.SPECIES_DATA_REF(at(s)).DATA_CODE, refs.SPECIES_DATA_REF(at(s)).FIRST_RECORD});
    std::map<int, int> renumber;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        const int to = numbers[k];
        species_name(to) = moved[k].name;
        b.ORIGINAL_NAME[at(to)] = moved[k].original;
        sd().SPECIES_CLASS(at(to)) = moved[k].cls;
        refs.SPECIES_DATA_REF(at(to)).DATA_CODE = moved[k].code;
        refs.SPECIES_DATA_REF(at(to)).FIRST_RECORD = moved[k].record;
        // The phase keeps its set of species numbers, and only their holders change. With numbers
        // 4, 7, 9 and place order 9, 4, 7, the map becomes 9 to 4, 4 to 7 and 7 to 9.
        if (by_place[k] != to) renumber[by_place[k]] = to;
    }
    if (renumber.empty()) return true;
    auto apply = [&](auto& list, int count, int width) {
        for (int r = 1; r <= count; ++r)
            for (int t = 1; t <= width; ++t) {
                std::int32_t& f = list(at(r)).SPECIES(at(t));
                // Each field is looked up once and not followed further. Replacing the numbers one
                // pair after another would send 9 to 4 and then on to 7.
                if (const auto it = renumber.find(f); it != renumber.end()) f = it->second;
            }
    };
    apply(refs.BINARY_DATA_REF, refs.BINARY_COUNT, 2);
    apply(refs.TERNARY_DATA_REF, refs.TERNARY_COUNT, 3);
    apply(refs.QUATERNARY_DATA_REF, refs.QUATERNARY_COUNT, 4);
    return true;
}

/// The label of a search phase as the report shows it, without its prefix.
std::string shown_label(int p) {
    const std::string l = label(p).str();
    if (!l.empty() && l[0] == '+') return l.substr(1);
    // This test has to precede the one for "#": "O#+ABC" loses three characters here, while
    // "O#ABC" loses two below.
    if (l.size() > 2 && l[2] == '+') return l.substr(3);
    if (l.size() > 1 && l[1] == '#') return l.substr(2);
    return l;
}

// Steps 6 to 13: the quality trailer and the report.
void write_trailer(int unit) {
    DATAFILE_BUILDER& b = bd();
    const bool none_absent = is_true(option_switches().MISSING_DATA_NONE_ABSENT);
    const bool ordering_off = is_true(option_switches().CHEMICAL_ORDERING_OFF);
    for (int p = 1; p <= sd().NUMBER_OF_PHASES; ++p) {
        if (!begins(label(p).view(), "O#")) continue;
        bool listed = false;
        for (const QUALITY_ENTRY& q : b.QUALITY) listed = listed || q.PHASE == p;
        if (listed) continue;
        // Ordered phases without a fault so far get the chemical ordering fault and lose their
        // "O#". A phase that already has an entry keeps the prefix, which shown_label removes for
        // the report.
        label(p) = label(p).str().substr(2);
        b.QUALITY.push_back({p, FAULT_CHEMICAL_ORDERING, p});
    }
    // The copy comes after the prefixes are removed, so the data names agree with the labels as
    // they now stand.
    for (int p = 1; p <= sd().NUMBER_OF_PHASES; ++p) data_name(p) = label(p).view();

    // A component that no species of the file holds was not found in the
    // databases searched: the file cannot be read back as a system, so it
    // is not called good.
    bool unfound = false;
    for (int c = 1; c <= sd().NUMBER_OF_COMPONENTS; ++c) {
        const std::string name = sd().COMPONENT_NAME(at(c)).trimmed_str();
        if (name.empty() || name[0] == '/') continue;  // the charge of ionic systems
        bool held = false;
        for (int s = 1; s <= sd().NUMBER_OF_SPECIES && !held; ++s)
            held = sd().SPECIES_CLASS(at(s)) == 1 && sd().STOICHIOMETRY(at(s), at(c)) != 0.0;
        if (held) continue;
        screen_record("(1X,A,A,A)", {"****** ", name, " WAS NOT FOUND IN THE DATABASES SEARCHED - NO SPECIES HOLDS IT"});
        unfound = true;
    }
    if (unfound) {
        screen_record("(1X,A,A,/)", {"******  BAD DATAFILE CREATED", " (a component without species)  ******"});
    } else if (b.QUALITY.empty()) {
        screen_record("(1X,/,1X,A,A,/)", {"****** ", "                GOOD DATAFILE CREATED                 ******"});
    } else {
        // Maps search phases to their numbers in the file. A phase with model number 0 does not
        // advance the count and shares the number before it: models 4, 0, 4 give 1, 1, 2. Phases
        // of class 0 get no number, and their faults are dropped below.
        std::map<int, int> number;
        int next = 0;
        for (const int p : b.PHASE_ORDER) {
            if (sd().PHASE_CLASS(at(p)) == 0) continue;
            if (sd().PHASE_MODEL_NUMBER(at(p)) != 0) ++next;
            number[p] = next;
        }
        std::vector<QUALITY_ENTRY> entries;
        for (const QUALITY_ENTRY& q : b.QUALITY) {
            const auto it = number.find(q.PHASE);
            if (it == number.end()) continue;
            entries.push_back({it->second, q.CODE, q.PHASE});
        }
        // A file phase gets one trailer line, for its first fault. Later faults on the same number
        // have it set to 0, which suppresses their trailer line but leaves them in the screen
        // report and its count.
        for (std::size_t i = 0; i < entries.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (entries[j].PHASE != 0 && entries[j].PHASE == entries[i].PHASE) {
                    entries[i].PHASE = 0;
                    break;
                }
        // The count line and the loop that writes the lines share this test, so the number
        // announced matches the lines that follow.
        auto has_line = [&](const QUALITY_ENTRY& q) {
            return q.PHASE != 0 && !none_absent && !(q.CODE == FAULT_CHEMICAL_ORDERING && ordering_off);
        };
        int lines = 0;
        for (const QUALITY_ENTRY& q : entries) lines += has_line(q);
        if (!none_absent && !entries.empty())
            unit_write_line(unit, write_record("(1X,I5,A)", {lines, " = NUMBER OF PHASES WITH INCORRECT OR UNASSESSED DATA"}));
        screen_record("(1X,/,1X,A,I5,A)", {"******", static_cast<int>(entries.size()),
                                           " PHASES IDENTIFIED WITH INCORRECT OR MISSING DATA ******"});
        bool magnetic = false, in_error = false;
        for (const QUALITY_ENTRY& q : entries) {
            magnetic = magnetic || q.CODE == FAULT_MAGNETIC_DATA || q.CODE == FAULT_MAGNETIC_PARAMETER;
            in_error = in_error || q.CODE == FAULT_PHASE_NOT_WRITTEN;
            const FaultText& t = fault_text(q.CODE);
            if (has_line(q)) unit_write_line(unit, write_record("(1X,I5,1X,I5,2X,A)", {q.PHASE, q.CODE, t.trailer}));
            if (q.CODE == FAULT_CHEMICAL_ORDERING && ordering_off) continue;
            screen_record("(1X,A,A)", {"PHASE: ", shown_label(q.SEARCH_PHASE)});
            if (q.CODE == FAULT_CHEMICAL_ORDERING) screen_record("(1X,A,A)", {"WARNING: ", t.screen});
            else if (*t.screen_second) screen_record("(1X,A,A,A)", {"ERROR: ", t.screen, t.screen_second});
            else screen_record("(1X,A,A)", {"ERROR: ", t.screen});
        }
        // A magnetic fault takes precedence over a phase in error, and both over the option for
        // missing data; only one closing message appears.
        if (magnetic)
            screen_record("(1X,A,A,/)", {"******  BAD DATAFILE CREATED", " (magnetic data in non-magnetic phase)  ******"});
        else if (in_error)
            screen_record("(1X,A,A,/)", {"******  BAD DATAFILE CREATED", " (phase data in error)  ******"});
        else if (is_true(option_switches().MISSING_DATA_FAIL))
            screen_record("(1X,A,A,/)", {"******  ", "BAD DATAFILE CREATED (use [MISSING_DATA=CONTINUE ?)  ******"});
        else
            screen_record("(1X,A,A,/)", {"****** ", "GOOD DATAFILE CREATED (but missing/inconsistent data) ******"});
    }
    if (!b.SPECIES_ABSENT.empty()) {
        // The count is written as a negative number, so three absent species give -3. The lines
        // below it use positions in the file's species list, not indices into WRITTEN.
        unit_write_line(unit, write_record("(1X,I5,A)", {-static_cast<int>(b.SPECIES_ABSENT.size()),
                                                         " = NUMBER OF SPECIES TO BE CLASSIFIED ABSENT"}));
        for (const std::int32_t index : b.SPECIES_ABSENT) {
            const std::size_t i = at(index);
            const std::string name = i < b.WRITTEN.size() ? b.WRITTEN[i].NAME.str() : std::string();
            unit_write_line(unit, write_record("(1X,I5,2A)", {file_position_of(i), " = ", name}));
        }
    }
}

}  // namespace

void write_system_data_file(SEARCH_REFERENCES& refs) {
    DATAFILE_BUILDER& b = bd();
    if (!settle_charges(refs)) return;
    // "Va:2<ABC>" becomes "**:2<ABC>" in phases whose label has a star. It is done before the
    // phases are written, and order_end_members relies on knowing this form.
    for (WRITTEN_ENTRY& e : b.WRITTEN)
        if (contains(label(e.PHASE).view(), "*") && begins(e.NAME.view(), "Va:2<")) e.NAME = "**" + e.NAME.str().substr(2);

    // The phases that get a header of their own.
    // A phase is written when it is present with items; one of its own
    // (not a disordered part) needs species in the file as well.
    auto written = [&](int p) {
        if (sd().PHASE_CLASS(at(p)) == 0 || b.ITEM_COUNT[at(p)] < 1) return false;
        return contains(label(p).view(), "D#") || !file_entries_of(p).empty();
    };
    int headers = 0;
    // Disordered parts marked "D#" are left out, because the loop below writes no phase header for
    // them. The head goes out first, so the number must be settled before any phase is written.
    for (const int p : b.PHASE_ORDER) headers += written(p) && !contains(label(p).view(), "D#");
    const int unit = b.OUTPUT_UNIT;
    MPFIHD(b.HEAD_LINE.view(), headers, b.EXTRA_CONSTRAINTS, b.COMPONENTS, b.CHARGE_FLAG, unit);

    for (int p = 1; p <= sd().NUMBER_OF_PHASES; ++p) {
        if (sd().PHASE_CLASS(at(p)) == 0) continue;
        std::vector<std::size_t> entries;
        for (std::size_t i = 0; i < b.WRITTEN.size(); ++i)
            if (b.WRITTEN[i].PHASE == p) entries.push_back(i);
        if (entries.empty()) continue;
        bool vacancies = true;
        for (const std::size_t i : entries) vacancies = vacancies && begins(b.WRITTEN[i].NAME.view(), "Va");
        if (vacancies) set_quality_fault(p, FAULT_VACANCIES_ONLY);
    }

    std::vector<int> done;
    for (const int p : b.PHASE_ORDER) {
        if (!written(p)) continue;
        // Model, code and label must be final before the lines below use them: the count of equal
        // models, the search for ":" and the header all read what settle_model stores.
        settle_model(refs, p);
        const int model = sd().PHASE_MODEL_NUMBER(at(p));
        // Starts from the phase's second code and adds one for each phase already written with the
        // same model, disordered parts excepted. A second code of 1 and two such phases give 3.
        b.SAME_MODEL_COUNT[at(p)] = sd().PHASE_SECOND_CODE(at(p));
        for (const int q : done)
            if (!contains(label(q).view(), "D#") && sd().PHASE_MODEL_NUMBER(at(q)) == model) ++b.SAME_MODEL_COUNT[at(p)];
        done.push_back(p);
        std::int32_t count = 0;
        Array1<std::int32_t, PHASE_SEARCH_NAME_WIDTH> positions{};
        MINDEX(label(p).view(), ":", count, positions);
        b.NSUB = count;
        int variant = 0;
        if (!contains(label(p).view(), "D#")) variant = MPPHHD(refs, p, unit, b.EXTRA_CONSTRAINTS);
        if (count >= 1) {
            // Species must be in end-member order, with the missing ones added, before the data is
            // written. On false the builder has already been stopped, so nothing more is done
            // here.
            if (!order_end_members(refs, p)) return;
            // Labels with a colon get their data whatever the model. Without one, only the models
            // listed below do; another model gets its header and no data.
            KV_WRTDAT(refs, p, unit, variant);
        } else if (model == 1 || model == 2 || model == 4 || model == 6 || model == 14 || model == 15 || model == 17 ||
                   model == 18 || model == 19) {
            KV_WRTDAT(refs, p, unit, variant);
        }
    }
    write_trailer(unit);
    // The result is kept and acted on at the end, so that the caller's tables are filled and the
    // list of missing interactions is closed even when the file cannot take its name.
    const bool kept = FILE_CLOSE_REPLACEMENT(unit, true);
    b.OUTPUT_UNIT = 0;
    for (int p = 1; p <= sd().NUMBER_OF_PHASES; ++p) {
        // This must wait until the trailer is written, because the trailer's phase numbering
        // recognises phases that share a number by their model number 0.
        if (sd().PHASE_MODEL_NUMBER(at(p)) == 0) sd().PHASE_MODEL_NUMBER(at(p)) = 16;
        const std::string l = label(p).str();
        if (!l.empty() && l[0] == '+') data_name(p) = l.substr(1);
        else if (l.size() > 2 && l[2] == '+') data_name(p) = l.substr(3);
    }
    // The search's names as far as it holds them; the rest are blank in both.
    const int named =
        static_cast<int>(std::min<std::size_t>(ms().SPECIES_SEARCH_NAME.held(), SYSTEM_DEFINITION::MAX_SPECIES));
    // Names are cut to 20 characters, and the copy stops at the smaller of the two tables' sizes.
    // Clearing from the next place on removes names left from an earlier system.
    for (int s = 1; s <= named; ++s) sd().SPECIES_NAME(at(s)) = species_name(s).view().substr(0, 20);
    sd().SPECIES_NAME.clear_from(static_cast<std::size_t>(named) + 1);
    sd().NUMBER_OF_COLUMNS = b.WRITTEN_COMPONENTS;
    if (b.MISBIN_UNIT != 0) {
        if (is_true(command_state().SCREEN_OUTPUT_ON))
            CENTRE(command_state().SCREEN_UNIT, "FOR MISSING INTERACTION DATA SEE FILE misbin.loa");
        FILE_CLOSE(b.MISBIN_UNIT);
        b.MISBIN_UNIT = 0;
    }
    if (!kept) {
        stop_builder(FILE_CLOSE_FAILED, "MPFILE: the finished data file cannot take the name " + trimmed(b.OUTPUT_NAME.view()));
        return;
    }
    // The steps on the way report through the file and the screen only: a
    // written file leaves no error code behind.
    command_state().ERROR_CODE = 0;
}

}  // namespace kv::builder
