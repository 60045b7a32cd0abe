/*
 * Reads the coefficient blocks of older quasichemical phases and names the components, pairs and
 * quadruplets of quasichemical phases. RDBIN5 appends to MODEL15's own I1 pool and to the caller's
 * I2 and R1, tagging each coefficient on the way. The name builders share component_name, which
 * cuts a species name and adds the phase, and put_entry, which writes behind UNARY_ENTRY_COUNT. No
 * code here advances that count, so a second builder call before it moves would write over the
 * same entries. The current phase and FIRST_SPECIES must be set before a builder runs.
 */
#include "datafile/quasichemical_readers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "datafile/block_reader.h"
#include "datafile/datafile_lines.h"
#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/phase_block_names.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "datafile/record_reader_support.h"
#include "datafile/simple_unary_readers.h"
#include "interface/system_state.h"

namespace kv {

using reader::fmt;

namespace {

constexpr std::size_t NAME_WIDTH = 80;
constexpr int MAX_NAME_LENGTH = 79;

/// Length of TEXT before its first SEPARATOR, trailing blanks dropped, at most 79.
int part_length(std::string_view text, char separator) {
    // Blanks are trimmed after the cut, so "AB :C" with ":" gives 2; a text without the separator
    // gives its whole trimmed length.
    const std::size_t at = text.find(separator);
    const std::string_view part = at == std::string_view::npos ? text : text.substr(0, at);
    return static_cast<int>(std::min<std::size_t>(trimmed_length(part), MAX_NAME_LENGTH));
}

/// The 20 characters of the current phase's name after its leading bars.
std::string name_phase() { return std::string(without_phase_bars(current_phase_name()).substr(0, 20)); }

/// The unary name of the phase's species I: its name before ":" (also its
/// base name), cut before "-" and "<", then "<", PHASE and ">".
FText<80> component_name(int i, const std::string& phase) {
    SYSTEM_DEFINITION& sd = system_definition();
    const int s = datafile_state().FIRST_SPECIES - 1 + i;
    if (s < 1 || s > SYSTEM_DEFINITION::MAX_SPECIES) return {};
    const std::string_view species = sd.SPECIES_NAME(static_cast<std::size_t>(s)).view();
    const std::string_view base = species.substr(0, static_cast<std::size_t>(part_length(species, ':')));
    // The base name keeps a "-" part that the unary name loses: species "AB-C:D" in phase SLAG
    // gets the base "AB-C" and the result "AB<SLAG>".
    sd.SPECIES_BASE_NAME(static_cast<std::size_t>(s)) = base;
    FText<80> work(base);
    const int cut = std::min(LENBRK(work.view()), part_length(work.view(), '-'));
    std::string w(work.view().substr(0, static_cast<std::size_t>(cut)));
    w.resize(NAME_WIDTH, ' ');
    reader::put_at(w, NAME_WIDTH, cut + 1, "<" + phase);
    // PHASE may carry trailing blanks, so the end is measured again and ">" lands right after the
    // last visible character; the minimum keeps it inside the 80 columns.
    reader::put_at(w, NAME_WIDTH, std::min(LEN79(w) + 1, static_cast<int>(NAME_WIDTH)), ">");
    return FText<80>(w);
}

/// Stores NAME as unary entry COUNT + K when it lies in the register.
void put_entry(int k, const FText<80>& name) {
    UNARY_REGISTER& u = unary_register();
    const int e = u.UNARY_ENTRY_COUNT + k;
    // An entry outside the register is left out without any status, so the builders' loops run to
    // their end regardless of the room.
    if (e >= 1 && e <= UNARY_REGISTER::MAX_UNARY_ENTRIES) u.UNARY_ENTRY_NAME(static_cast<std::size_t>(e)) = name;
}

constexpr std::string_view COMPOSITION_LABELS[3] = {"*(Ui/Sum Ui)**POWER", "*(Ui/(Ui+Uj))**POWER",
                                                    "*(Uk/Uj+Uk)**POWER"};
constexpr std::string_view COMPOSITION_HEADINGS[3] = {
    "0,(The following coefficients * (Ui/Sum Ui)**POWER)", "0,(The following coefficients * (Ui/(Ui+Uj)**POWER)",
    "0,(The following coefficients * (Uk/(Uj+Uk)**POWER)"};

// Maps FORM 0, 1 and 10 to rows 0, 1 and 2 of the two tables above. For another FORM the -1 makes
// RDBIN5 keep "*1" as composition and write no heading for powered terms.
int form_index(int form) { return form == 0 ? 0 : form == 1 ? 1 : form == 10 ? 2 : -1; }

}  // namespace

// Both indices are used as given and must be valid records. The values are copied, so PREVIOUS
// must already hold its final ends when this runs.
void carry_model15_records(std::size_t record, std::size_t previous) {
    MODEL15_DATA& m = model_data_store().MODEL15;
    for (std::size_t e = 1; e <= 5; ++e) {
        m.LM(e, record) = m.LM(e, previous);
        m.LVS(e, record) = m.LVS(e, previous);
    }
    m.LPV(1, record) = m.LPV(1, previous);
    m.LPV(2, record) = m.LPV(2, previous);
}

void OLDNMQCHUNRY(int NCOMP) {
    const std::string phase = name_phase();
    for (int i = 1; i <= NCOMP; ++i) put_entry(i, component_name(i, phase));
}

void NMQCHUNRY(int NCOMP) {
    if (NCOMP <= 0) return;
    const std::string phase = name_phase();
    // The pair names come before the components: NCOMP = 3 gives 9, so the components take entries
    // 10 to 12 behind the count.
    const int pairs = 3 * NCOMP * (NCOMP - 1) / 2;
    std::vector<FText<80>> names(static_cast<std::size_t>(NCOMP));
    for (int i = 1; i <= NCOMP; ++i) {
        names[static_cast<std::size_t>(i - 1)] = component_name(i, phase);
        put_entry(pairs + i, names[static_cast<std::size_t>(i - 1)]);
    }
    const int pl = LEN79(phase);
    int n = 0;
    for (int i = 1; i < NCOMP; ++i) {
        const std::string_view ai = names[static_cast<std::size_t>(i - 1)].view();
        // LENBRK takes the "<PHASE>" part off again, leaving the bare component name for the pair
        // and for the text after ";".
        const std::string a(ai.substr(0, static_cast<std::size_t>(LENBRK(ai))));
        for (int j = i + 1; j <= NCOMP; ++j) {
            const std::string_view bj = names[static_cast<std::size_t>(j - 1)].view();
            const std::string b(bj.substr(0, static_cast<std::size_t>(LENBRK(bj))));
            // n runs on across the pairs: with three components, (1,2) takes entries 1 to 3, (1,3)
            // takes 4 to 6 and (2,3) takes 7 to 9, which fills the space left before the
            // components.
            for (int v = 1; v <= 3; ++v) {
                std::string w = a + "-" + b;
                w.resize(NAME_WIDTH, ' ');
                const int l = LENBRK(w);
                reader::put_at(w, NAME_WIDTH, l + 1, "<" + phase.substr(0, static_cast<std::size_t>(pl)) + ">");
                const int m = LEN79(w);
                reader::put_at(w, NAME_WIDTH, m + 1, v == 1 ? std::string(";0") : ";" + (v == 2 ? a : b));
                put_entry(++n, FText<80>(w));
            }
        }
    }
}

void NMQCHLIQUNRY(int NA, int NB) {
    if (NA < 1 || NB < 1) return;
    const std::string phase = name_phase();
    // Each factor counts unordered pairs with repetition, so NA = 2 and NB = 3 give 3 * 6 = 18
    // entries. Entry q takes its name from species q, so the species must already stand in
    // quadruplet order.
    const int n = NA * (NA + 1) / 2 * (NB * (NB + 1) / 2);
    for (int q = 1; q <= n; ++q) put_entry(q, component_name(q, phase));
}

void RDBIN5(int FORM, int IN, int IOUT, int IOUT2, int IPRINT, int, int IDI1, int IDI2, int IDR1, int& I1USED,
            int& I2USED, int& R1USED, DataPool<std::int32_t>, DataPool<std::int32_t> I2, DataPool<double> R1,
            int& IERR) {
    MODEL15_DATA& m = model_data_store().MODEL15;
    // This pool stands in for the unnamed I1 parameter; I1USED and IDI1 serve as its next-free
    // position and bound.
    const DataPool<std::int32_t> i1 = pool_of(m.I1);
    const DATAFILE_STATE& ds = datafile_state();
    const bool echo = IPRINT > 1;
    auto line = [&](const std::string& text) {
        if (echo) unit_line(IOUT, text);
    };
    auto capacity = [&] {
        write_capacity_report(IOUT, DataKind::BINARY, {"I1", "I2", "R1"}, {I1USED, I2USED, R1USED},
                              {IDI1, IDI2, IDR1});
        return READER_CAPACITY;
    };
    const std::string label(ds.INTERACTION_NAME.view());
    auto run = [&]() -> int {
        std::int32_t sets = 0;
        if (const int s = reader::read_int(IN, sets); s != DATA_READ_OK) {
            // End of file is returned without a message, while another read error on this first
            // line is written to both units. The later reads only return their status.
            if (s != DATA_END_OF_FILE) {
                unit_line(IOUT, " ***FAIL in read, binary data incorrect");
                unit_line(IOUT2, " ***FAIL in read, binary data incorrect");
            }
            return reader_status_of_read(s);
        }
        if (!i1.holds(I1USED, IDI1)) return capacity();
        // The count is stored even when it is 0; the block then ends with no I2 or R1 entry and no
        // further line read.
        i1(I1USED++) = sets;
        if (sets == 0) return READER_DONE;
        FText<20> source;
        if (const int s = reader::read_source_and_marks(IN, source); s != DATA_READ_OK)
            return reader_status_of_read(s);
        double t1 = 0.0;
        if (const int s = reader::read_real(IN, t1); s != DATA_READ_OK) return reader_status_of_read(s);
        // r stays on the lower limit. R1USED is not moved until the block is complete, so after a
        // failure it still points at the block's start, whereas I1USED and I2USED move as soon as
        // their entries are stored.
        const int r = R1USED;
        if (!R1.holds(r, IDR1)) return capacity();
        R1(r) = t1;
        line("0," + label.substr(0, 80));
        line("0." + label.substr(0, 60) + " E/");
        line(" &(    Temperature    = )" + fmt("(F10.3)", {t1}));
        line(" ." + fmt("(F10.3,I5)", {t1, sets}));
        line(" $(Number of composition terms)" + fmt("(I4)", {sets}));
        line(" ^(    Database name   = )'" + source.str() + "'");
        line(" @'" + source.str() + "'" + label.substr(0, 60));
        std::int32_t nt = 0;
        if (const int s = reader::read_int(IN, nt); s != DATA_READ_OK) return reader_status_of_read(s);
        line(" $(Number of temperature coefficients)" + fmt("(I4)", {nt}));
        if (nt <= 0 || !reader::term_count_ok(nt)) return READER_BAD_COUNT;
        if (!I2.holds(I2USED, IDI2)) return capacity();
        I2(I2USED++) = nt;
        const int len = reader::block_length(nt);
        // With nt = 8 there are 6 fixed terms and 2 power terms; len is 10, because a power term
        // takes two values, its power and its coefficient.
        const int fixed = std::min<int>(nt, 6);
        const int f = form_index(FORM);
        std::string_view composition = "*1";
        // q is the last filled position. With FORM 0, sets = 2, nt = 2 and r = 10, the first
        // coefficients go to 11 and 12, the second term's power to 13, its coefficients to 14 and
        // 15, the upper limit to 16, and R1USED becomes 17.
        int q = r;
        std::vector<double> v;
        for (int k = 1; k <= sets; ++k) {
            if (FORM >= 10 || k > 1) {
                double power = 0.0;
                if (const int s = reader::read_real(IN, power); s != DATA_READ_OK) return reader_status_of_read(s);
                if (!R1.holds(q + 1, IDR1)) return capacity();
                R1(++q) = power;
                line(" $(Power is )" + fmt("(1P,E8.0)", {power}));
                if (f >= 0) composition = COMPOSITION_LABELS[f];
            }
            line(" ." + fmt("(I4)", {nt}));
            if (FORM < 10 && k == 1)
                line("0,(The following coefficients * 1)");
            else if (f >= 0)
                line(std::string(COMPOSITION_HEADINGS[f]));
            if (!R1.holds(q + len, IDR1) || !R1.holds(q + nt, IDR1)) return capacity();
            if (const int s = reader::read_reals(IN, len, v); s != DATA_READ_OK) return reader_status_of_read(s);
            for (int j = 1; j <= len; ++j) R1(q + j) = v[static_cast<std::size_t>(j - 1)];
            if (!reader::tag_room(fixed, IOUT)) return READER_CAPACITY;
            TAGGED_PARAMETER_STORE& tags = tag_store();
            for (int j = 1; j <= fixed; ++j) {
                // TAG_COUNT is echoed before make_tag runs, so it is the number the coefficient is
                // about to get.
                line(" :( [" + fmt("(I5)", {tags.TAG_COUNT}) + (j == 1 ? "]    )" : "]   )") +
                     fmt("(1P,E22.14)", {v[static_cast<std::size_t>(j - 1)]}) + std::string(reader::term_suffix(j)));
                make_tag(label.substr(0, 100), composition, standard_term_label(j), v[static_cast<std::size_t>(j - 1)]);
            }
            if (nt >= 7) {
                for (int j = 7; j <= len; j += 2)
                    line(" %(                      )" +
                         fmt("(1P,2E22.14)", {v[static_cast<std::size_t>(j - 1)], v[static_cast<std::size_t>(j)]}));
                for (int e = 1; e <= nt - 6; ++e) {
                    // v counts from 0: e = 1 takes the power v[6] and the coefficient v[7], e = 2
                    // takes v[8] and v[9].
                    const double p = v[static_cast<std::size_t>(4 + 2 * e)];
                    const double c = v[static_cast<std::size_t>(5 + 2 * e)];
                    line(" +(    )" + fmt("(E22.14)", {c}) + "( * T**)" + fmt("(F8.3)", {p}));
                    line(" ^( [" + fmt("(I5)", {tags.TAG_COUNT}) + "]   T**)" + fmt("(F8.3)", {p}) + " * " +
                         fmt("(E22.14)", {c}));
                    if (!reader::tag_room(1, IOUT)) return READER_CAPACITY;
                    make_tag(label.substr(0, 100), composition, "*T**p", c);
                }
            }
            q += len;
        }
        ++q;
        double t2 = 0.0;
        if (const int s = reader::read_real(IN, t2); s != DATA_READ_OK) return reader_status_of_read(s);
        line(" :(    Temperature    = )" + fmt("(F10.3)", {t2}));
        if (!R1.holds(q, IDR1)) return capacity();
        R1(q) = t2;
        R1USED = q + 1;
        return READER_DONE;
    };
    IERR = run();
}

}  // namespace kv
