#include "frame/text_helpers.h"
#include "database/record_decoding.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "database/database_records.h"
#include "frame/command_state.h"
#include "frame/messages.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/system_state.h"

namespace kv {

namespace {

/// Most sublattices of one constituent text.
constexpr int MAX_SUBLATTICES = 20;

SYSTEM_DEFINITION& sd() { return system_definition(); }

void message_line(std::string_view text) { unit_write_line(command_state().MESSAGE_UNIT, write_list({text})); }

/// Writes the message-table text of CODE list-directed to MESSAGE_UNIT and
/// clears ERROR_CODE again.
void show_code(int code) {
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = code;
    SGUEMS();
    message_line(cs.MESSAGE_LINE.trimmed());
    cs.ERROR_CODE = 0;
}

bool is_charge_name(std::string_view name) {
    const std::string_view n = trim_right(name);
    return n == "Zy" || n == "/-" || n == "/+";
}

std::vector<std::string> split(std::string_view text, char separator) { return split_at(text, separator); }

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        const std::size_t from = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (i > from) out.emplace_back(text.substr(from, i - from));
    }
    return out;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

void remove_chars(std::string& text, std::string_view chars) {
    std::erase_if(text, [&](char c) { return chars.find(c) != std::string_view::npos; });
}

/// An amount token: a number, a*b or a/b. Anything else sets 2602 and reads as 0.
double read_amount(std::string_view tok) {
    const bool star = tok.find('*') != std::string_view::npos;
    const bool slash = tok.find('/') != std::string_view::npos;
    if (tok.empty() || (star && slash) || tok.front() == '*' || tok.front() == '/' || tok.back() == '*' ||
        tok.back() == '/') {
        command_state().ERROR_CODE = BAD_NUMBER_TEXT;
        return 0.0;
    }
    return SGUCTR(tok);
}

/// One species text: one constituent (blank-separated amount tokens) per sublattice.
using SpeciesText = std::vector<std::string>;

/// A species text decoded: its name, and amounts per sublattice and key element.
struct DecodedName {
    std::string name;
    int sublattices = 0;
    double amount[MAX_SUBLATTICES][MAX_COMBINATION] = {};
};

DecodedName build_name(const SpeciesText& text, int key_length, const Array1<std::int32_t, MAX_COMBINATION>& key) {
    DecodedName d;
    d.sublattices = std::min(static_cast<int>(text.size()), MAX_SUBLATTICES);
    for (int l = 0; l < d.sublattices; ++l) {
        const std::vector<std::string> toks = words(text[static_cast<std::size_t>(l)]);
        const int n = std::min(static_cast<int>(toks.size()), key_length);
        for (int i = 0; i < n; ++i) {
            std::string tok = toks[static_cast<std::size_t>(i)];
            const double v = read_amount(tok);
            d.amount[l][i] = v;
            const int c = key(static_cast<std::size_t>(i + 1));
            std::string element(sd().COMPONENT_NAME(static_cast<std::size_t>(c)).trimmed());
            if (is_charge_name(element)) {
                element = v < 0.0 ? "/+" : "/-";
                if (!tok.empty() && (tok.front() == '-' || tok.front() == '+')) tok.erase(0, 1);
                sd().COMPONENT_NAME(static_cast<std::size_t>(c)) = "/-";
            }
            if (v == 0.0) continue;
            d.name += element;
            if (tok != "1") d.name += tok;
        }
        if (l + 1 < d.sublattices) d.name += ':';
    }
    return d;
}

/// The species texts of a constituent text and the kind of its data set:
/// 1 unary, 2 binary, 3 ternary, 4 quaternary (0: not decodable).
struct DataSetForm {
    std::vector<SpeciesText> species;
    int kind = 0;
    bool reciprocal = false;
};

DataSetForm species_texts(std::string_view constituents) {
    DataSetForm f;
    std::vector<std::vector<std::string>> lists;
    for (const std::string& sub : split(constituents, ':')) lists.push_back(split(sub, ','));
    int listed = 0, commas = 0;
    std::size_t listed_at = 0;
    for (std::size_t l = 0; l < lists.size(); ++l) {
        if (lists[l].size() > 1) {
            ++listed;
            listed_at = l;
            commas += static_cast<int>(lists[l].size()) - 1;
        }
    }
    auto text_with = [&](std::size_t l_list, std::size_t k) {
        SpeciesText t;
        for (std::size_t l = 0; l < lists.size(); ++l) t.push_back(l == l_list ? lists[l][k] : lists[l][0]);
        return t;
    };
    if (listed == 0) {
        f.species.push_back(text_with(lists.size(), 0));
        f.kind = 1;
    } else if (listed == 1) {
        if (commas > 3) return f;
        for (std::size_t k = 0; k < lists[listed_at].size(); ++k) f.species.push_back(text_with(listed_at, k));
        f.kind = commas + 1;
    } else {
        // Reciprocal form A,B:C,D: the constituents before the commas give one
        // species, those after them the other.
        for (std::size_t k = 0; k < 2; ++k) {
            SpeciesText t;
            for (const auto& list : lists) t.push_back(list[std::min(k, list.size() - 1)]);
            f.species.push_back(t);
        }
        f.kind = 2;
        f.reciprocal = true;
    }
    return f;
}

/// Site numbers per sublattice of a label.
struct Sites {
    double site[MAX_SUBLATTICES] = {};
};

/// Model number, second code, type code and fourth code of a new phase, by
/// its name and the dataset format of the data set that creates it.
void set_phase_codes(int j, std::string_view name, int format, bool excl) {
    SYSTEM_DEFINITION& s = sd();
    const std::size_t p = static_cast<std::size_t>(j);
    s.PHASE_SECOND_CODE(p) = 1;
    if (trim_right(name) == "GAS") {
        s.PHASE_MODEL_NUMBER(p) = 2;
        s.PHASE_TYPE_CODE(p) = 3;
        s.PHASE_FOURTH_CODE(p) = format == 0 ? 4 : 5;
    } else if (trim_right(name) == "AQUEOUS") {
        s.PHASE_MODEL_NUMBER(p) = format == 12 ? 19 : 14;
        s.PHASE_TYPE_CODE(p) = format == 12 ? 5 : 6;
        s.PHASE_FOURTH_CODE(p) = format == 0 ? 4 : 5;
    } else {
        s.PHASE_MODEL_NUMBER(p) = 1;
        s.PHASE_TYPE_CODE(p) = 1;
        if (excl) s.PHASE_FOURTH_CODE(p) = format == 0 ? 54 : 56;
        else s.PHASE_FOURTH_CODE(p) = format == 0 ? 4 : 6;
    }
}

int find_phase(std::string_view name) {
    const MOD_SEARCH& m = mod_search();
    for (int j = 1; j <= sd().NUMBER_OF_PHASES; ++j)
        if (m.PHASE_SEARCH_NAME(static_cast<std::size_t>(j)) == FText<PHASE_SEARCH_NAME_WIDTH>(name).view())
            return j;
    return 0;
}

int find_species(std::string_view name, int last) {
    const FText<SEARCH_NAME_WIDTH> n(name);
    const MOD_SEARCH& m = mod_search();
    for (int s = 1; s <= last; ++s)
        if (m.SPECIES_SEARCH_NAME(static_cast<std::size_t>(s)) == n) return s;
    return 0;
}

/// Position of NAME in UNARY_NAME_LIST, appended when absent (room checked by the caller).
int unary_name_position(std::string_view name) {
    MOD_SEARCH& m = mod_search();
    const FText<SEARCH_NAME_WIDTH> n(name);
    for (int k = 1; k <= m.UNARY_NAME_COUNT; ++k)
        if (m.UNARY_NAME_LIST(static_cast<std::size_t>(k)) == n) return k;
    m.UNARY_NAME_LIST(static_cast<std::size_t>(++m.UNARY_NAME_COUNT)) = n;
    return m.UNARY_NAME_COUNT;
}

void copy_species(int to, int from, SEARCH_REFERENCES& refs) {
    SYSTEM_DEFINITION& s = sd();
    MOD_SEARCH& m = mod_search();
    const std::size_t t = static_cast<std::size_t>(to), f = static_cast<std::size_t>(from);
    m.SPECIES_SEARCH_NAME(t) = m.SPECIES_SEARCH_NAME(f);
    m.METASTABLE_MARK(t) = m.METASTABLE_MARK(f);
    s.SPECIES_CLASS(t) = s.SPECIES_CLASS(f);
    refs.SPECIES_DATA_REF(t) = refs.SPECIES_DATA_REF(f);
    for (std::size_t c = 1; c <= SYSTEM_DEFINITION::MAX_COLUMNS; ++c) s.STOICHIOMETRY(t, c) = s.STOICHIOMETRY(f, c);
}

template <std::size_t N>
void shift_references(Array1<INTERACTION_REF, N>& records, int count, int first, int last) {
    for (int r = 1; r <= count; ++r)
        for (std::size_t k = 1; k <= 4; ++k) {
            std::int32_t& ref = records(static_cast<std::size_t>(r)).SPECIES(k);
            if (ref >= first && ref <= last) ++ref;
        }
}

/// Moves the new species SLOT to TARGET: species TARGET..SLOT-1 move one
/// place down and the interaction references to them follow.
void move_species(int slot, int target, SEARCH_REFERENCES& refs) {
    if (slot <= target) return;
    const std::string name(mod_search().SPECIES_SEARCH_NAME(static_cast<std::size_t>(slot)).view());
    const std::int32_t mark = mod_search().METASTABLE_MARK(static_cast<std::size_t>(slot));
    const SPECIES_REF ref = refs.SPECIES_DATA_REF(static_cast<std::size_t>(slot));
    double row[SYSTEM_DEFINITION::MAX_COLUMNS];
    for (std::size_t c = 1; c <= SYSTEM_DEFINITION::MAX_COLUMNS; ++c)
        row[c - 1] = sd().STOICHIOMETRY(static_cast<std::size_t>(slot), c);
    for (int s = slot; s > target; --s) copy_species(s, s - 1, refs);
    shift_references(refs.BINARY_DATA_REF, refs.BINARY_COUNT, target, slot - 1);
    shift_references(refs.TERNARY_DATA_REF, refs.TERNARY_COUNT, target, slot - 1);
    shift_references(refs.QUATERNARY_DATA_REF, refs.QUATERNARY_COUNT, target, slot - 1);
    const std::size_t t = static_cast<std::size_t>(target);
    mod_search().SPECIES_SEARCH_NAME(t) = name;
    mod_search().METASTABLE_MARK(t) = mark;
    sd().SPECIES_CLASS(t) = 1;
    refs.SPECIES_DATA_REF(t) = ref;
    for (std::size_t c = 1; c <= SYSTEM_DEFINITION::MAX_COLUMNS; ++c) sd().STOICHIOMETRY(t, c) = row[c - 1];
}

int table_full() {
    show_code(SEARCH_TABLE_FULL);
    return DECODE_TABLE_FULL;
}

}  // namespace

int DCODE(std::string_view ENTRY, SEARCH_REFERENCES& REFS, int KEY_LENGTH,
          const Array1<std::int32_t, MAX_COMBINATION>& KEY_ELEMENTS, int INDEX_UNIT) {
    SYSTEM_DEFINITION& s = sd();
    MOD_SEARCH& m = mod_search();
    const int key_length = std::clamp(KEY_LENGTH, 0, MAX_COMBINATION);
    std::size_t end = ENTRY.size();
    if (end > 0 && ENTRY[end - 1] == '/') --end;
    const std::string_view entry = ENTRY.substr(0, end);

    std::size_t pos = entry.find(')');
    while (pos != std::string_view::npos) {
        const std::size_t set_start = pos + 1;
        const std::size_t set_end = std::min(entry.find(')', set_start), entry.size());
        pos = set_end < entry.size() ? set_end : std::string_view::npos;
        const std::string_view set = entry.substr(set_start, set_end - set_start);
        const std::size_t first_label = set.find('<');
        if (first_label == std::string_view::npos) continue;
        const DataSetForm form = species_texts(set.substr(0, first_label));
        if (form.kind == 0) continue;
        // Each species text's name, built at its first use and kept for the
        // set's further labels (building it again gives the same name).
        std::vector<std::optional<DecodedName>> names(form.species.size());
        const auto name_of = [&](std::size_t t) -> const DecodedName& {
            if (!names[t]) names[t] = build_name(form.species[t], key_length, KEY_ELEMENTS);
            return *names[t];
        };

        for (std::size_t lt = first_label; lt != std::string_view::npos;) {
            const std::size_t next_lt = set.find('<', lt + 1);
            const std::string_view group =
                set.substr(lt + 1, next_lt == std::string_view::npos ? std::string_view::npos : next_lt - lt - 1);
            lt = next_lt;

            // Name of the first species text, then the phase text and its sites.
            const DecodedName& first = name_of(0);
            const std::vector<std::string> w = words(group);
            if (w.empty()) continue;
            std::string ptext = w[0];
            const int colons = static_cast<int>(std::count(ptext.begin(), ptext.end(), ':'));
            if (colons > 0 && colons != first.sublattices) {
                std::string shown = first.name;
                replace_all(shown, "Zz", "Va");
                message_line("ERROR: NUMBER OF SUBLATTICES IN UNARY AND IN PHASE FOUND TO BE INCONSISTENT");
                message_line("UNARY - " + FText<SEARCH_NAME_WIDTH>(shown).str());
                message_line("PHASE - " + ptext.substr(0, 39));
                continue;
            }
            Sites sites;
            if (first.sublattices <= 1) {
                sites.site[0] = 1.0;
            } else if (ptext.find('*') != std::string::npos) {
                remove_chars(ptext, "*");
                const std::size_t cut = ptext.find(':');
                ptext = ptext.substr(0, cut) + "*:1:1";
                sites.site[0] = sites.site[1] = 1.0;
            } else if (colons == 0) {
                ptext.append(static_cast<std::size_t>(first.sublattices), ':');
            } else {
                const std::vector<std::string> fields = split(ptext, ':');
                for (int l = 1; l < static_cast<int>(fields.size()) && l <= MAX_SUBLATTICES; ++l) {
                    std::string f = fields[static_cast<std::size_t>(l)];
                    remove_chars(f, "!@|?*~");
                    sites.site[l - 1] = f.empty() ? 0.0 : static_cast<double>(SGUCTR(f));
                }
            }
            const std::int32_t first_record = w.size() > 1 ? SGUINT(w[1]) : SGUINT("");
            const std::int32_t format = w.size() > 2 ? SGUINT(w[2]) : SGUINT("");
            // Datasets start at data record 2 (record 1 is the header): an item
            // before it, as the dummy entry "/A)1<C0 0 0 298/" of every new
            // index, holds no data and is never found.
            if (first_record < FIRST_DATASET_RECORD) continue;

            const char code = ptext.empty() ? ' ' : ptext[0];
            if (code != 'G' && code != 'W' && code != 'C') continue;  // no names of their own
            const std::string label = ptext.substr(1);

            // Markers of the label.
            const bool excl_marker = label.find('!') != std::string::npos;
            int misc = 0;
            if (const std::size_t bar = label.find('|'); bar != std::string::npos) {
                while (bar + static_cast<std::size_t>(misc) < label.size() &&
                       label[bar + static_cast<std::size_t>(misc)] == '|')
                    ++misc;
                misc = std::min(misc, 4);
            }
            const bool metastable = label.find('?') != std::string::npos;
            const std::int32_t data_code = make_data_code(format, INDEX_UNIT, misc > 0);

            // Room for everything this label group may add.
            if (form.kind == 1 && s.NUMBER_OF_SPECIES >= SEARCH_MAX_SPECIES) {
                show_code(SPECIES_LIST_FULL);
                return DECODE_SPECIES_FULL;
            }
            if ((form.kind == 2 && REFS.BINARY_COUNT >= SEARCH_MAX_BINARIES) ||
                (form.kind == 3 && REFS.TERNARY_COUNT >= SEARCH_MAX_TERNARIES) ||
                (form.kind == 4 && REFS.QUATERNARY_COUNT >= SEARCH_MAX_QUATERNARIES) ||
                (form.kind > 1 && m.UNARY_NAME_COUNT + form.kind > SEARCH_MAX_UNARY_NAMES))
                return table_full();

            const int slot = s.NUMBER_OF_SPECIES + 1;
            INTERACTION_REF record;
            int phase = 0;
            for (std::size_t t = 0; t < form.species.size(); ++t) {
                const DecodedName& d = name_of(t);
                std::string name = d.name, search, phase_name;
                if (code == 'G' || code == 'W') {
                    const char* state = code == 'G' ? "<g>" : "<aq>";
                    search = label != "0" ? name + "_" + label + state : name + state;
                    phase_name = code == 'G' ? "GAS" : "AQUEOUS";
                } else {
                    replace_all(name, "Zz", "Va");
                    if (label == "0") {
                        search = phase_name = name;
                    } else {
                        phase_name = label;
                        const std::size_t star = label.find('*');
                        search = name + "<" + (star == std::string::npos || star == 0 ? label : label.substr(0, star)) + ">";
                        if (label[0] >= '1' && label[0] <= '9') phase_name = search;
                    }
                }
                std::string clean = phase_name;
                remove_chars(clean, "!@|?");
                const bool excl = excl_marker && clean.find(':') != std::string::npos && clean.find('*') == std::string::npos;
                if (const std::size_t k = search.find_first_of("!|"); k != std::string::npos) {
                    if (trim_right(clean).empty()) remove_chars(search, "!|");
                    else search = search.substr(0, k) + clean + ">";
                }
                if (metastable) {
                    const std::size_t open = search.find('<', 1);
                    if (open != std::string::npos) search = search.substr(0, open + 1) + clean + ">";
                    else remove_chars(search, "?");
                }

                if (t == 0) {
                    phase = find_phase(clean);
                    const bool existed = phase != 0;
                    if (existed) {
                        if (misc > INIT_PHASE_MISC(phase)) SET_INIT_PHASE_CLASS(phase, -misc);
                        if (excl && s.PHASE_FOURTH_CODE(static_cast<std::size_t>(phase)) < 50)
                            s.PHASE_FOURTH_CODE(static_cast<std::size_t>(phase)) += 50;
                    } else {
                        if (s.NUMBER_OF_PHASES >= SEARCH_MAX_PHASES) return table_full();
                        phase = ++s.NUMBER_OF_PHASES;
                        const std::size_t p = static_cast<std::size_t>(phase);
                        m.PHASE_SEARCH_NAME(p) = clean;
                        s.PHASE_NAME(p) = m.PHASE_SEARCH_NAME(p);
                        s.PHASE_SPECIES_COUNT(p) = form.kind == 1 ? 1 : 0;
                        s.PHASE_MISC(p) = 0;
                        if (misc == 0) s.PHASE_CLASS(p) = 1;
                        else SET_INIT_PHASE_CLASS(phase, -misc);
                        set_phase_codes(phase, clean, format, excl);
                    }
                    const std::size_t p = static_cast<std::size_t>(phase);
                    if (form.kind == 1) {
                        REFS.SPECIES_DATA_REF(static_cast<std::size_t>(slot)) = {phase, data_code, first_record};
                        if (existed) ++s.PHASE_SPECIES_COUNT(p);
                        if (format == 0) {
                            std::int32_t& fourth = s.PHASE_FOURTH_CODE(p);
                            if (fourth == 6) fourth = 4;
                            else if (fourth == 56) fourth = 54;
                        }
                    } else {
                        record.PHASE = form.reciprocal ? -phase : phase;
                        record.DATA_CODE = data_code;
                        record.FIRST_RECORD = first_record;
                    }
                }

                // Stoichiometry row: site number x amount, summed over the sublattices.
                double row[SYSTEM_DEFINITION::MAX_COLUMNS] = {};
                for (int l = 0; l < d.sublattices; ++l)
                    for (int i = 0; i < key_length; ++i) {
                        const int c = KEY_ELEMENTS(static_cast<std::size_t>(i + 1));
                        if (c >= 1 && c <= SYSTEM_DEFINITION::MAX_COLUMNS) row[c - 1] += sites.site[l] * d.amount[l][i];
                    }

                if (form.kind == 1) {
                    const std::size_t sl = static_cast<std::size_t>(slot);
                    s.NUMBER_OF_SPECIES = slot;
                    m.METASTABLE_MARK(sl) = metastable ? 1 : 0;
                    for (std::size_t c = 1; c <= SYSTEM_DEFINITION::MAX_COLUMNS; ++c) s.STOICHIOMETRY(sl, c) = row[c - 1];
                    const bool water = trim_right(search) == "H2O<aq>";
                    if (water && slot > 1 && !(m.SPECIES_SEARCH_NAME(1) == "H2O<aq>")) {
                        m.SPECIES_SEARCH_NAME(sl) = search;
                        move_species(slot, 1, REFS);
                    } else if (const std::size_t at = search.find('@'); !water && at != std::string::npos) {
                        search = "SOLVENT_" + search.substr(0, at) + search.substr(at + 1);
                        m.SPECIES_SEARCH_NAME(sl) = search;
                        if (find_species(search, slot - 1) != 0) {
                            // the solvent of a database searched earlier stays in use
                            s.SPECIES_CLASS(sl) = 0;
                        } else {
                            s.SPECIES_CLASS(sl) = 1;
                            const int target = (slot > 1 && m.SPECIES_SEARCH_NAME(1) == "H2O<aq>") ? 2 : 1;
                            move_species(slot, target, REFS);
                        }
                    } else {
                        s.SPECIES_CLASS(sl) = find_species(search, slot - 1) != 0 ? 0 : 1;
                        m.SPECIES_SEARCH_NAME(sl) = search;
                    }
                } else {
                    const int earlier = find_species(search, s.NUMBER_OF_SPECIES);
                    record.SPECIES(t + 1) = earlier != 0 ? earlier : -unary_name_position(search);
                }
            }

            if (form.kind == 2) REFS.BINARY_DATA_REF(static_cast<std::size_t>(++REFS.BINARY_COUNT)) = record;
            if (form.kind == 3) REFS.TERNARY_DATA_REF(static_cast<std::size_t>(++REFS.TERNARY_COUNT)) = record;
            if (form.kind == 4) REFS.QUATERNARY_DATA_REF(static_cast<std::size_t>(++REFS.QUATERNARY_COUNT)) = record;
            if (form.kind == 1 && s.NUMBER_OF_SPECIES >= SEARCH_MAX_SPECIES) {
                show_code(SPECIES_LIST_FULL);
                return DECODE_SPECIES_FULL;
            }
        }
    }
    return DECODE_OK;
}

}  // namespace kv
