/*
 * Writes the datasets that hold tagged parameters in load-file form, with the additions included
 * in the values. LOAD_FILE_DATASETS splits the parameter list into groups of one name and hands
 * each tagged group to KV_WRTGLOAD, where a DatasetWriter works on it. The writer settles the
 * phase and the kind of dataset from the names, then writes the heading, the temperature ranges,
 * the magnetic values and the pressure values. Its steps use members set by earlier ones, so their
 * order in write must stay, and one object serves one dataset only.
 */
#include "assessment/load_file_writer.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "assessment/parameter_mapping.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/system_state.h"

namespace kv {

namespace {

constexpr int PITZER_MODEL = 14;
constexpr int MODIFIED_PITZER_MODEL = 19;
constexpr int PRESSURE_KINDS = 9;

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
/// PART found at position 2 or later.
bool has_later(std::string_view text, std::string_view part) {
    const std::size_t at = text.find(part, 1);
    return at != std::string_view::npos;
}

std::size_t at(int i) { return static_cast<std::size_t>(i); }

std::string_view description(int b) { return tag_store().TAG_NAME(at(b)).view(); }
std::string_view term(int b) { return tag_store().TAG_TERM(at(b)).view(); }
double current_value(int b) { return tag_store().TAG_VALUE(at(b)) + addition(b); }

// A constant term also opens a temperature range, so this test is what finds the range boundaries.
bool constant_term(int b) { return term(b).substr(0, 2) == "*1"; }
bool magnetic_term(int b) { return has(term(b), "Mag"); }
bool pressure_term(int b) { return has(term(b), "Pressure"); }

/// The kind 1..9 of a pressure term; 0 for none.
int pressure_kind(int b) {
    // Each text begins inside the word "Pressure". Its place in the table is the kind number, and
    // so the order in which the values are written.
    static constexpr std::string_view KIND[PRESSURE_KINDS] = {"ure term A", "ure a0(", "ure a1(", "ure a2(", "ure a3(",
                                                             "ure n",      "ure K0(", "ure K1(", "ure K2("};
    for (int k = 0; k < PRESSURE_KINDS; ++k)
        if (has_later(term(b), KIND[k])) return k + 1;
    return 0;
}

// The field is 11 characters wide; with the blank added after it, the next integer lines up with
// those written after 12 blanks.
std::string temperature_field(double t) { return write_record("(1X,F10.3)", {t}); }
std::string integer_field(int n) { return write_record("(I4)", {n}); }
std::string value_field(double v) { return write_record("(1X,1P,D18.11)", {v}); }

/// The text up to and including the ">" of its first ">;" (the whole text without one).
std::string_view cut_at_pair_end(std::string_view text) {
    // Names that differ only after the ">;" give the same text: "A-B<X>;0" and "A-B<X>;1" both
    // become "A-B<X>". The result is a view, so the text passed in must outlive it.
    const std::size_t at_end = text.find(">;");
    return at_end == std::string_view::npos ? trim_right(text) : text.substr(0, at_end + 1);
}

// The terms of one temperature range; a value and its exponent share an index.
struct Range {
    std::vector<double> value, exponent;
    void clear() { value.clear(), exponent.clear(); }
    void add(int b) {
        value.push_back(current_value(b));
        exponent.push_back(tag_store().TAG_POWER(at(b)));
    }
};

/// The ordering number at place K after the phase's entry in the
/// quasichemical list (K 1: its first component's); 0 without one.
int ordering_number(int phase, int k, bool after_components) {
    const READER_LISTS& l = reader_lists();
    const int count = std::min(l.QC_LIST_COUNT, READER_LISTS::MAX_QC_LIST);
    for (int i = 1; i < count; ++i) {
        // A phase is entered as its negative number, followed by the component count n, the
        // components' numbers and then those of the pairs. With the entry at place 5 and n = 3 at
        // place 6, K = 1 reads place 7, or place 10 after the components.
        if (l.QC_LIST(at(i)) != -phase) continue;
        const int n = l.QC_LIST(at(i + 1));
        const int place = i + 1 + (after_components ? n : 0) + k;
        return place >= 1 && place <= count ? l.QC_LIST(at(place)) : 0;
    }
    return 0;
}

/// The dataset's values fit the work tables.
bool fits(int first, int last) {
    // size covers one temperature range and starts again at each "*1". The other counts run over
    // the whole dataset, because terms gathers those values across the ranges.
    int size = 0, critical = 0, moments = 0;
    std::array<int, PRESSURE_KINDS + 1> kinds{};
    for (int b = first; b <= last; ++b) {
        if (constant_term(b)) {
            size = 1;
        } else if (magnetic_term(b)) {
            if (has_later(term(b), "crit temp")) ++critical;
            else if (has_later(term(b), "moment")) ++moments;
        } else if (pressure_term(b)) {
            ++kinds[at(pressure_kind(b))];
        } else {
            ++size;
        }
        if (size > MAX_DATASET_VALUES || critical > MAX_DATASET_VALUES || moments > MAX_DATASET_VALUES) return false;
        for (int k = 1; k <= PRESSURE_KINDS; ++k)
            if (kinds[at(k)] > MAX_DATASET_VALUES) return false;
    }
    return true;
}

class DatasetWriter {
public:
    DatasetWriter(int first, int last, int unit) : first_(first), last_(last), unit_(unit) {}

    void write() {
        find_phase();
        find_kind();
        const std::string title = title_text();
        // Checked before the first line goes to the unit, so a dataset that is too large leaves no
        // partial text there.
        if (!fits(first_, last_)) {
            screen_line(" *** DATASET NOT WRITTEN, MORE THAN 10 VALUES OF ONE KIND: " + title);
            return;
        }
        line(" ");
        line(title + " E/J");
        header(title);
        header_numbers();
        terms();
        magnetic_block();
        pressure_block();
        // Only an end member has these closing lines; the last one carries the ordering number
        // that find_kind looked up.
        if (end_member_) {
            line(write_record("(7X,I4)", {1}));
            line(write_record("(7X,I4,1X,I4)", {1, 1}));
            line(write_record("(7X,I4)", {z1_}));
        }
    }

private:
    void line(std::string_view text) { unit_write_line(unit_, text); }

    void find_phase() {
        const TAGGED_PARAMETER_STORE& t = tag_store();
        const int phases = std::clamp(system_definition().NUMBER_OF_PHASES, 1, TAGGED_PARAMETER_STORE::MAX_PHASES);
        // The last phase stands unless a later phase starts beyond the dataset: with phases
        // starting at 1, 8 and 20, parameter 10 belongs to phase 2.
        phase_ = phases;
        for (int q = 1; q < phases; ++q)
            if (t.TAG_FIRST(at(q + 1)) > first_) {
                phase_ = q;
                break;
            }
        phase_first_ = std::max(t.TAG_FIRST(at(phase_)), 1);
    }

    void find_kind() {
        const std::string_view d0 = description(phase_first_), dx = description(first_);
        // The first name of the phase decides: without a dash and a ">;" in it, the phase has
        // neither pairs nor end members of this kind. A dataset name with a comma is an ordinary
        // interaction. In both cases the two flags stay false and no ordering numbers are written.
        if (!has(d0, "-") || !has(d0, ">;") || has(dx, ",")) return;
        int v = 0;
        std::string kept(100, ' ');
        if (!has(dx, "-")) {
            end_member_ = true;
            // v becomes the position of this end member among the names without a dash. A name is
            // compared only with the last one counted, so the parameters of one end member have to
            // stand together.
            for (int b = phase_first_; b <= first_; ++b) {
                const std::string_view d = description(b);
                if (has(d, "-") || trim_right(d) == trim_right(kept)) continue;
                kept = std::string(d);
                ++v;
            }
            z1_ = ordering_number(phase_, v, false);
        } else {
            pair_ = true;
            // Counts pairs instead of parameters: the terms of one pair share the text up to ">;"
            // and raise v once.
            for (int b = phase_first_; b <= first_; ++b) {
                const std::string_view d = description(b);
                if (!has(d, ">;")) continue;
                const std::string_view cut = cut_at_pair_end(d);
                if (cut == kept) continue;
                kept = std::string(cut);
                ++v;
            }
            // Each pair has two numbers after those of the components: the third pair, v = 3,
            // takes the fifth and the sixth.
            z1_ = ordering_number(phase_, 2 * v - 1, true);
            z2_ = ordering_number(phase_, 2 * v, true);
        }
    }

    std::string title_text() const {
        std::string title(trim_right(description(first_)));
        if (const std::size_t aq = title.find("<AQUEOUS>"); aq != std::string::npos) return title.substr(0, aq) + "<AQ>";
        if (pair_) {
            // The comma does more than shape the title: header reads it as the sign of an
            // interaction, and without it a pair would get a G-HSER heading. "A-B<X>;0" becomes
            // "A,B<X>".
            if (const std::size_t dash = title.find('-'); dash != std::string::npos) title[dash] = ',';
            if (const std::size_t end = title.find(">;"); end != std::string::npos) title = title.substr(0, end) + ">";
        }
        return std::string(trim_right(title));
    }

    void header(const std::string& title) {
        for (int b = first_; b <= last_; ++b) pressure_count_ += pressure_term(b) ? 1 : 0;
        interaction_ = has(title, ",");
        const int model = tag_store().PHASE_TAG_MODEL(at(phase_));
        std::string_view head;
        // The first match wins: the phase's model goes before the pair form, and the pair form
        // before the presence of pressure terms.
        if (interaction_) {
            head = model == PITZER_MODEL             ? " ***** GEX(PITZER) DATASET FORMAT *****"
                   : model == MODIFIED_PITZER_MODEL ? " ***** GEX(MODIFIED PITZER) DATASET FORMAT *****"
                   : pair_                          ? " ***** GEX(QC ALLOY) DATASET FORMAT *****"
                   : pressure_count_ > 0            ? " ***** GEX(REDLICH-KISTER(T,P)) DATASET FORMAT *****"
                                                    : " ***** GEX(REDLICH-KISTER) DATASET FORMAT *****";
        } else {
            head = end_member_            ? " ***** G-HSER(T,P,Z) DATASET FORMAT *****"
                   : pressure_count_ > 0 ? " ***** G-HSER(T,P) DATASET FORMAT *****"
                                         : " ***** G-HSER DATASET FORMAT *****";
        }
        line(head);
    }

    void header_numbers() {
        int ranges = 0, size = 0;
        bool stopped = false;
        // Ranges are counted only up to the first magnetic or pressure term, so those terms have
        // to follow the polynomial ones.
        for (int b = first_; b <= last_; ++b) {
            if (constant_term(b)) {
                widest_ = std::max(widest_, size);
                size = 1;
                ++ranges;
            } else if (b == last_ || magnetic_term(b) || pressure_term(b)) {
                stopped = true;
                break;
            } else {
                ++size;
            }
        }
        if (stopped) widest_ = std::max(widest_, size);
        const std::string t0 = temperature_field(tag_store().TAG_T_LOW(at(first_)));
        if (!interaction_) {
            line(t0 + " " + integer_field(0) + " " + integer_field(ranges));
        } else if (!pair_) {
            line(t0 + " " + integer_field(ranges));
        } else {
            // The two ordering numbers form a block of their own ahead of the ranges and are
            // counted with them, so one temperature range gives 2 here.
            line(t0 + " " + integer_field(ranges + 1));
            line(std::string(12, ' ') + integer_field(2));
            line(std::string(7, ' ') + integer_field(z1_) + " " + integer_field(z2_));
        }
    }

    void value_line(const std::vector<double>& values, std::size_t from, std::size_t to) {
        std::string text;
        for (std::size_t k = from; k < to; ++k) text += value_field(values[k]);
        line(text);
    }

    void range_block(const Range& r) {
        const int n = static_cast<int>(r.value.size());
        // The count is that of the range itself, while the values of an interaction are filled up
        // with zeros to widest_. Two terms with widest_ at 4 give the count 2, a line of three
        // values and a line of one.
        line(std::string(12, ' ') + integer_field(n));
        const std::size_t count = static_cast<std::size_t>(interaction_ ? std::max(n, widest_) : n);
        std::vector<double> v = r.value, e = r.exponent;
        v.resize(count, 0.0);
        e.resize(count, 0.0);
        if (count <= 3) return value_line(v, 0, count);
        // The first six values go three to a line without exponents; from the seventh on, each has
        // its own line with the exponent in front. Eight values make two lines of three and two
        // single ones.
        value_line(v, 0, 3);
        value_line(v, 3, std::min<std::size_t>(count, 6));
        for (std::size_t k = 6; k < count; ++k) line(value_field(e[k]) + value_field(v[k]));
    }

    void terms() {
        // Collects the range being read; it is written once the next "*1" or the end of the
        // dataset shows that it is complete.
        Range open;
        double upper = 0.0;
        const TAGGED_PARAMETER_STORE& t = tag_store();
        for (int b = first_; b <= last_; ++b) {
            if (constant_term(b)) {
                if (b != first_) {
                    range_block(open);
                    // The lower limit of the new range also serves as the upper limit of the one
                    // just written. An interaction gets no limits between its ranges.
                    if (!interaction_) line(temperature_field(t.TAG_T_LOW(at(b))));
                }
                open.clear();
                open.add(b);
                upper = t.TAG_T_HIGH(at(b));
                // The continue below skips the closing step at the end of the loop, so a range
                // made of this last constant alone is written here, with the count 1 and without
                // added zeros.
                if (b == last_) {
                    line(std::string(12, ' ') + integer_field(1));
                    line(value_field(current_value(b)));
                    line(temperature_field(upper));
                }
                continue;
            }
            if (magnetic_term(b)) {
                if (has_later(term(b), "crit temp")) critical_.push_back(current_value(b));
                else if (has_later(term(b), "moment")) moments_.push_back(current_value(b));
            } else if (pressure_term(b)) {
                const int kind = pressure_kind(b);
                if (kind == 0)
                    screen_line(" WARNING: a pressure term of no kind is not written: " +
                                std::string(trim_right(term(b))) + " of " + std::string(trim_right(description(b))));
                else
                    pressure_[at(kind)].push_back(current_value(b));
            } else {
                open.add(b);
                // Only polynomial terms set the limit, so magnetic or pressure terms at the end of
                // the dataset leave that of the last range in place.
                upper = t.TAG_T_HIGH(at(b));
            }
            if (b == last_) {
                range_block(open);
                line(temperature_field(upper));
            }
        }
    }

    void magnetic_block() {
        // An interaction lists all its values after the two counts. Any other dataset has a flag
        // of 1 and a single line with the first critical temperature, the first moment and the
        // phase's factor, where a missing one of the first two is 0.
        if (interaction_) {
            line(std::string(7, ' ') + integer_field(static_cast<int>(critical_.size())) + " " +
                 integer_field(static_cast<int>(moments_.size())));
            for (const double v : critical_) line(value_field(v));
            for (const double v : moments_) line(value_field(v));
        } else if (!critical_.empty() || !moments_.empty()) {
            line(std::string(7, ' ') + integer_field(1));
            value_line({critical_.empty() ? 0.0 : critical_[0], moments_.empty() ? 0.0 : moments_[0],
                        tag_store().MAG_FACTOR(at(phase_))},
                       0, 3);
        } else {
            line(std::string(7, ' ') + integer_field(0));
        }
    }

    void pressure_block() {
        if (pressure_count_ == 0) {
            // An end member states the 0 because write adds further lines after it; other datasets
            // without pressure terms simply end.
            if (end_member_) line(std::string(7, ' ') + integer_field(0));
            return;
        }
        if (interaction_) {
            // An interaction gives values of kind 1 only, five at most; the other eight counts are
            // fixed at 0.
            const int c = std::min(static_cast<int>(pressure_[1].size()), 5);
            line(write_record("(7X,9I4)", {c, 0, 0, 0, 0, 0, 0, 0, 0}));
            for (int k = 0; k < c; ++k) line(value_field(pressure_[1][at(k)]));
            return;
        }
        // The values carry no labels, so their position tells the kind and a gap must be filled
        // with 0. With kinds 1 and 4 present the count is 4, and kinds 2 and 3 are written as 0.
        int c = 0;
        for (int k = 1; k <= PRESSURE_KINDS; ++k)
            if (!pressure_[at(k)].empty()) c = k;
        line(std::string(7, ' ') + integer_field(c));
        for (int k = 1; k <= c; ++k) line(value_field(pressure_[at(k)].empty() ? 0.0 : pressure_[at(k)][0]));
    }

    int first_, last_, unit_;
    int phase_ = 1, phase_first_ = 1;
    bool end_member_ = false, pair_ = false, interaction_ = false;
    int z1_ = 0, z2_ = 0;
    int pressure_count_ = 0, widest_ = 0;
    std::vector<double> critical_, moments_;
    // The index is the kind, 1 to 9; place 0 stays empty because terms does not store a term of no
    // kind.
    std::array<std::vector<double>, PRESSURE_KINDS + 1> pressure_{};
};

}  // namespace

void KV_WRTGLOAD(const int& first, const int& last, const int& unit) {
    // The numbers index the tag arrays directly, so a group outside them or in reverse order
    // writes nothing.
    if (first < 1 || last < first || last > TAGGED_PARAMETER_STORE::MAX_TAGS) return;
    DatasetWriter(first, last, unit).write();
}

void LOAD_FILE_DATASETS(int unit) {
    const int parameters = std::clamp(tag_store().NUMBER_OF_TAGS, 0, TAGGED_PARAMETER_STORE::MAX_TAGS);
    if (parameters < 2) return;
    // Has to come before the first dataset, because current_value takes the additions as they
    // stand.
    map_tag_values();
    auto name = [parameters](int b) -> std::string {
        // The empty name past the last parameter differs from a real one and so closes the last
        // group.
        return b > parameters ? std::string() : std::string(trim_right(cut_at_pair_end(description(b))));
    };
    int start = 1;
    for (int i = 1; i <= parameters; ++i) {
        if (name(i) == name(i + 1)) continue;
        bool tagged = false;
        for (int j = 1; j <= tag_count() && !tagged; ++j) {
            const MODIFIED_PARAMETER& t = tag_at(j);
            // One tag on a parameter between start and i is enough; the whole group is then
            // written, with its untagged terms.
            tagged = t.PARAMETER >= start && t.PARAMETER <= i && (t.KIND == 1 || t.KIND == OPTIMISED_TAG || t.LINK > 0);
        }
        if (tagged) KV_WRTGLOAD(start, i, unit);
        start = i + 1;
    }
}

}  // namespace kv
