/*
 * Turns the species and interaction references found by a database search into a system data file
 * or, with access output on and module 2, into a load file. MPFILE drives a fixed sequence: it
 * resets the shared builder state, edits the phase and species tables and reference lists in
 * place, and then chooses one of the two outputs. On the data-file path the element list, element
 * matrix and transform workspace are set up first, because the formula and stoichiometry helpers
 * below read them from that state. A fatal error goes through stop_builder, which closes the files
 * and records the code, and a false return tells the caller to give up.
 */
#include "database/datafile_builder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "database/builder_steps.h"
#include "database/builder_support.h"
#include "database/database_files.h"
#include "database/database_records.h"
#include "database/load_writer.h"
#include "database/text_parser.h"
#include "datafile/datafile_lines.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/options.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "optimise/basis_transform.h"

namespace kv {

// One state for the whole process, built at the first call. MPFILE resets it by assignment, so a
// reference to the state itself stays valid over a reset, while references to elements of its
// vectors do not.
DATAFILE_BUILDER& datafile_builder() {
    static DATAFILE_BUILDER state;
    return state;
}

// The first fault of a phase wins here. Only the last entry is compared, so faults reported for
// phases 2, 2, 5, 2 leave three entries: 2, 5, 2. At BUILDER_MAX_QUALITY entries further faults
// are dropped silently.
void add_quality_fault(int PHASE, int CODE) {
    std::vector<QUALITY_ENTRY>& q = datafile_builder().QUALITY;
    if (!q.empty() && q.back().PHASE == PHASE) return;
    if (static_cast<int>(q.size()) >= BUILDER_MAX_QUALITY) return;
    q.push_back({PHASE, CODE, PHASE});
}

// Unlike add_quality_fault, the latest code wins: when the last entry is of the same phase its
// CODE is overwritten, which works even when the list is full.
void set_quality_fault(int PHASE, int CODE) {
    std::vector<QUALITY_ENTRY>& q = datafile_builder().QUALITY;
    if (!q.empty() && q.back().PHASE == PHASE) {
        q.back().CODE = CODE;
        return;
    }
    if (static_cast<int>(q.size()) >= BUILDER_MAX_QUALITY) return;
    q.push_back({PHASE, CODE, PHASE});
}

namespace builder {

namespace {

/// Extra values (pressure terms) of the dataset just read, formats 4, 6, 14.
int extra_value_count(int format) {
    // The count comes from the shared dataset buffer, so it belongs to whichever dataset was read
    // last; call this only after a successful read_dataset for the same format.
    return (format == 4 || format == 6 || format == 14) ? dataset_buffer().GROUP_COUNT(1) : 0;
}

// Does not check the phase number: the caller tests valid_phase first. Only the trailing blanks of
// the stored name are removed, so the text compared must have none.
bool data_name_is(int p, std::string_view name) { return trim_right(data_name(p).view()) == name; }
// An invalid phase number gives false, so callers may use this test as their range check before
// they index a phase table.
bool data_name_begins(int p, std::string_view text) { return valid_phase(p) && begins(data_name(p).view(), text); }

// Step 1: charged gas species are left out under SEARCH=NO_PLASMA.
void drop_charged_gas_species(const SEARCH_REFERENCES& refs) {
    if (tolerance_settings().SEARCH_MODE != 1.0) return;
    for (int s = 1; s <= sd().NUMBER_OF_SPECIES; ++s) {
        const int p = phase_of(refs, s);
        // Class 0 means absent; the species keeps its number, so references to it by index stay
        // valid.
        if (sd().SPECIES_CLASS(at(s)) == 0 || !data_name_begins(p, "GAS")) continue;
        if (contains(species_name(s).view(), "/")) sd().SPECIES_CLASS(at(s)) = 0;
    }
}

// Step 2: a gas phase whose species carry real-gas terms becomes the
// temporary non-ideal gas.
void find_non_ideal_gas(const SEARCH_REFERENCES& refs) {
    for (int s = 1; s <= sd().NUMBER_OF_SPECIES; ++s) {
        const int p = phase_of(refs, s);
        // Once one species has renamed its phase, the remaining species of that phase stop here
        // and their datasets are not read.
        if (!valid_phase(p) || data_name_begins(p, TEMPORARY_GAS_NAME.substr(0, 20)) || !data_name_is(p, "GAS"))
            continue;
        const SPECIES_REF& r = refs.SPECIES_DATA_REF(at(s));
        const int format = data_code_format(r.DATA_CODE);
        // Compact datasets (format 0) are not read into the value-stream buffer and have no extra
        // values to count.
        if (format < 1) continue;
        // The order of the two tests matters: the extra values are looked at only after the read
        // has succeeded, since a failed read leaves the buffer unusable.
        if (read_dataset(r.DATA_CODE, r.FIRST_RECORD) != DATASET_OK || extra_value_count(format) < 1) continue;
        data_name(p) = TEMPORARY_GAS_NAME;
        label(p) = TEMPORARY_GAS_NAME;
        sd().PHASE_MODEL_NUMBER(at(p)) = 1;
        sd().PHASE_TYPE_CODE(at(p)) = 1;
        sd().PHASE_FOURTH_CODE(at(p)) = 6;
    }
}

/// Compacts LIST (records with phase 0 are deleted), keeping the order.
template <std::size_t N>
void compact(Array1<INTERACTION_REF, N>& list, std::int32_t& count) {
    // The write position never passes the read position, so copying within the list is safe from
    // overwriting unread records. Phases 3, 0, 5 become 3, 5 with a count of 2; the slots after
    // the new count keep their old contents.
    int kept = 0;
    for (int r = 1; r <= count; ++r)
        if (list(at(r)).PHASE != 0) list(at(++kept)) = list(at(r));
    count = kept;
}

// Compares position by position: species (1, 2) and (2, 1) are different records.
bool same_species(const INTERACTION_REF& a, const INTERACTION_REF& b, int width) {
    for (int t = 1; t <= width; ++t)
        if (a.SPECIES(at(t)) != b.SPECIES(at(t))) return false;
    return true;
}

/// True when an earlier record (1..R-1) has the phase index and species of record R.
template <std::size_t N>
bool earlier_duplicate(const Array1<INTERACTION_REF, N>& list, int r, int width) {
    // The phase is compared with its sign, so records of phase 4 and -4 are not duplicates.
    // Deleted records are skipped, but the first record of a group of equals survives, so the
    // later ones still find it.
    const INTERACTION_REF& rec = list(at(r));
    for (int o = 1; o < r; ++o) {
        const INTERACTION_REF& e = list(at(o));
        if (e.PHASE != 0 && e.PHASE == rec.PHASE && same_species(e, rec, width)) return true;
    }
    return false;
}

// Step 4: duplicate interaction records are deleted.
void clean_reference_lists(SEARCH_REFERENCES& refs) {
    if (refs.BINARY_COUNT >= 2) {
        // Records with a negative phase index lose their duplicates in every phase, the aqueous
        // one included.
        for (int r = 2; r <= refs.BINARY_COUNT; ++r)
            if (refs.BINARY_DATA_REF(at(r)).PHASE < 0 && earlier_duplicate(refs.BINARY_DATA_REF, r, 2))
                refs.BINARY_DATA_REF(at(r)).PHASE = 0;
        // The second pass covers the other records but passes over aqueous phases. With phase 4
        // aqueous, two equal records of phase 4 both stay, whereas two of phase -4 were reduced to
        // one above.
        for (int r = 2; r <= refs.BINARY_COUNT; ++r) {
            INTERACTION_REF& rec = refs.BINARY_DATA_REF(at(r));
            if (rec.PHASE == 0 || data_name_begins(std::abs(rec.PHASE), "AQUEOUS")) continue;
            if (earlier_duplicate(refs.BINARY_DATA_REF, r, 2)) rec.PHASE = 0;
        }
        compact(refs.BINARY_DATA_REF, refs.BINARY_COUNT);
    }
    if (refs.TERNARY_COUNT >= 2) {
        for (int r = 2; r <= refs.TERNARY_COUNT; ++r)
            if (earlier_duplicate(refs.TERNARY_DATA_REF, r, 3)) refs.TERNARY_DATA_REF(at(r)).PHASE = 0;
        compact(refs.TERNARY_DATA_REF, refs.TERNARY_COUNT);
    }
    if (refs.QUATERNARY_COUNT >= 2) {
        for (int r = 2; r <= refs.QUATERNARY_COUNT; ++r)
            if (earlier_duplicate(refs.QUATERNARY_DATA_REF, r, 4)) refs.QUATERNARY_DATA_REF(at(r)).PHASE = 0;
        compact(refs.QUATERNARY_DATA_REF, refs.QUATERNARY_COUNT);
    }
}

// Step 5: an aqueous phase with Pitzer-type binaries of class-1 species is of model 19.
void settle_aqueous_model(const SEARCH_REFERENCES& refs) {
    for (int r = 1; r <= refs.BINARY_COUNT; ++r) {
        const INTERACTION_REF& rec = refs.BINARY_DATA_REF(at(r));
        // Interaction records may carry a negative phase index; its absolute value is the index
        // into the phase tables.
        const int p = std::abs(rec.PHASE);
        // data_name_begins stands first because it rejects an invalid phase number before
        // PHASE_MODEL_NUMBER is indexed with it.
        if (!data_name_begins(p, "AQUEOUS") || species_class(rec.SPECIES(1)) != 1 ||
            species_class(rec.SPECIES(2)) != 1 || data_code_format(rec.DATA_CODE) != 12 ||
            sd().PHASE_MODEL_NUMBER(at(p)) == 19)
            continue;
        sd().PHASE_MODEL_NUMBER(at(p)) = 19;
        sd().PHASE_TYPE_CODE(at(p)) = 5;
        return;
    }
}

// Step 6: a phase with no species of a class other than 0 and 3 is absent.
void drop_phases_without_species(const SEARCH_REFERENCES& refs) {
    // Indexed by phase number from 1, hence the additional slot. This step must follow the removal
    // of charged gas species: a gas left with none but absent species becomes absent here too.
    std::vector<bool> has(at(sd().NUMBER_OF_PHASES + 1), false);
    for (int s = 1; s <= sd().NUMBER_OF_SPECIES; ++s) {
        const int p = phase_of(refs, s);
        const int c = sd().SPECIES_CLASS(at(s));
        if (valid_phase(p) && c != 0 && c != 3) has[at(p)] = true;
    }
    for (int p = 1; p <= sd().NUMBER_OF_PHASES; ++p)
        if (sd().PHASE_CLASS(at(p)) != 0 && !has[at(p)]) sd().PHASE_CLASS(at(p)) = 0;
}

/// The component names up to their first blank, each followed by ",".
std::vector<std::string> component_texts() {
    std::vector<std::string> names;
    for (int c = 1; c <= bd().COMPONENTS; ++c) names.emplace_back(sd().COMPONENT_NAME(at(c)).trimmed());
    return names;
}

/// The searched databases (numbers of open databases), in search order.
std::vector<int> searched_databases(const CHOSEN_DATABASES& searched) {
    std::vector<int> out;
    // The limit counts accepted databases, not positions looked at. With DATABASES_SEARCHED = 2,
    // three open databases and positions 3, 0, 1, the 0 is passed over and the result is 3, 1.
    const int n = std::min(ms().DATABASES_SEARCHED, CHOSEN_DATABASES::MAX_POSITIONS);
    for (int k = 1; k <= CHOSEN_DATABASES::MAX_POSITIONS && static_cast<int>(out.size()) < n; ++k) {
        const int d = searched.DATABASE(at(k));
        if (d >= 1 && d <= available_databases().DATABASE_COUNT) out.push_back(d);
    }
    return out;
}

// Replaces whatever code the failed opening left by FILE_OPEN_FAILED, so callers of MPFILE see one
// code for both kinds of output file.
void open_failed(std::string_view name) {
    screen_free("ERROR IN OPENING VUVUZODEDI DATAFILE : " + trimmed(name));
    SET_ERROR(FILE_OPEN_FAILED, "MPFILE: the file " + trimmed(name) + " cannot be opened");
    command_state().ERROR_CODE = FILE_OPEN_FAILED;
}

// Step 9: the selected datasets as a load file. Every searched database
// must open with the access word of this run: the datasets of a protected
// database never leave it otherwise.
void write_load_file(SEARCH_REFERENCES& refs, const CHOSEN_DATABASES& searched, int& unit) {
    DATAFILE_BUILDER& b = bd();
    const std::vector<int> dbs = searched_databases(searched);
    // All databases are tested before the output is opened, so a refusal leaves no load file begun
    // and the unit still at 0.
    for (const int d : dbs) {
        const DATABASE_ENTRY& e = available_databases().DB(at(d));
        std::int32_t first = 0, count = 0, status = 0;
        double access = 0.0, title_hash = 0.0;
        FText<TITLE_WIDTH> title;
        READ_INDEX_HEADER(e.INDEX_UNIT, first, count, access, title, title_hash, status);
        if (status == HEADER_OK && access_granted(access)) continue;
        screen_free("ACCESS OUTPUT REFUSED: THE ACCESS WORD DOES NOT OPEN DATABASE " + e.DB_NAME.trimmed_str());
        SET_ERROR(ACCESS_OUTPUT_REFUSED, "MPFILE: the access word does not open database " + e.DB_NAME.trimmed_str() +
                                             " - no load file written");
        command_state().ERROR_CODE = ACCESS_OUTPUT_REFUSED;
        return;
    }
    // The name is cut at the first ".mpi" and anything after it is lost: "steel.mpi" gives
    // "steel.loa". A name without ".mpi" is used unchanged.
    std::string name(trim_right(b.OUTPUT_NAME.view()));
    if (const std::size_t k = b.OUTPUT_NAME.view().find(".mpi"); k != std::string_view::npos)
        name = std::string(b.OUTPUT_NAME.view().substr(0, k)) + ".loa";
    FILE_OPEN_REPLACEMENT(unit, name);
    if (command_state().ERROR_CODE != 0) {
        open_failed(b.OUTPUT_NAME.view());
        return;
    }
    b.OUTPUT_UNIT = unit;
    FText<20> stamp;
    DATIME_EX(stamp);
    std::string databases;
    for (const int d : dbs) {
        if (!databases.empty()) databases += ",";
        databases += available_databases().DB(at(d)).DB_NAME.trimmed_str();
    }
    auto line = [&](std::string_view text) { unit_write_line(unit, trim_right(text)); };
    line(";");
    for (const std::string& l : name_list_lines("; SELECTED DATA FOR SYSTEM ", component_texts(), "; ")) line(l);
    line("; SENT TO LOAD FILE " + name);
    line("; TAKEN FROM DATABASES " + databases);
    line("; AT " + stamp.str());
    line(";");
    line("; TITLES OF DATABASES SEARCHED");
    for (const int d : dbs) {
        const DATABASE_ENTRY& e = available_databases().DB(at(d));
        const std::string db_name = e.DB_NAME.is_blank() ? std::string(" ") : e.DB_NAME.trimmed_str();
        line("; " + db_name + " " + (e.DB_TITLE.is_blank() ? std::string("NO TITLE") : e.DB_TITLE.str()));
    }
    line(";");
    line(FText<240>("TITLE=Selected data from " + databases + " " + stamp.str()).view());
    line(":");
    KV_WRTLOA(refs, unit);
    // The flag true goes with a finished file; stop_builder passes false for one that was given
    // up. The unit is cleared afterwards, so MPFILE hands no open unit back after a load file.
    FILE_CLOSE_REPLACEMENT(unit, true);
    unit = 0;
    b.OUTPUT_UNIT = 0;
}

// Steps 10.2 to 10.5: the element list, the element matrix and the span check.
bool set_up_elements() {
    DATAFILE_BUILDER& b = bd();
    EQUATION_STATE& eq = equation_state();
    COMMAND_STATE& cs = command_state();
    // CHEKEQ is used only as a parser here. Its verdict is taken from eq.VALID, and the command's
    // error code is put back afterwards.
    const int saved_code = cs.ERROR_CODE;
    // The names are joined without separators into one formula, so that a single parse yields
    // every element of the system: Fe and O2 are read as FeO2. A blank name contributes one blank.
    std::string joined;
    for (int c = 1; c <= b.COMPONENTS; ++c) {
        std::string name(sd().COMPONENT_NAME(at(c)).trimmed());
        joined += name.empty() ? std::string(" ") : name;
    }
    reset_equation_state();
    set_equation_text(FText<120>(joined).view());
    CHEKEQ();
    cs.ERROR_CODE = saved_code;
    b.ELEMENTS.clear();
    // ELEMENT_START(j + 1) is one past the end of element j: starts 1, 3, 4 give characters 1-2
    // for the first element and 3 for the second. An invalid text leaves the list empty, which the
    // span check below refuses.
    if (is_true(eq.VALID))
        for (int j = 1; j <= eq.ELEMENT_COUNT; ++j)
            b.ELEMENTS.emplace_back(eq.ELEMENT_LIST.sub(at(eq.ELEMENT_START(at(j))), at(eq.ELEMENT_START(at(j + 1)) - 1)));
    const int E = static_cast<int>(b.ELEMENTS.size());
    const int C = b.COMPONENTS;
    const int rows = DATAFILE_BUILDER::ELEMENT_ROWS;
    // Stored by columns: element j of component c is at j - 1 + rows * (c - 1). The additional
    // column is for the single 1.0 set after the loop, in row E + 1 of column C + 1.
    b.ELEMENT_MATRIX.assign(at(rows * (std::max(E, C) + 1)), 0.0);
    for (int c = 1; c <= C; ++c) {
        // ELEMENTS has to be complete by now, because the helper sizes its result by that list.
        const std::vector<double> amounts = element_amounts_of_formula(sd().COMPONENT_NAME(at(c)).view());
        for (int j = 1; j <= E; ++j) b.ELEMENT_MATRIX[at(j - 1 + rows * (c - 1))] = amounts[at(j)];
    }
    b.ELEMENT_MATRIX[at(E + rows * C)] = 1.0;
    b.OXYGEN = 0;
    b.CHARGE_ELEMENT = 0;
    for (int j = 1; j <= E; ++j) {
        if (b.ELEMENTS[at(j - 1)] == "O") b.OXYGEN = j;
        if (b.ELEMENTS[at(j - 1)] == "Zy") b.CHARGE_ELEMENT = j;
    }
    // The span check: a transform of the components to the element basis.
    std::vector<double> basis(at(rows * std::max(E, 1)), 0.0);
    // TRNSFM gets its own copy of the columns, so ELEMENT_MATRIX stays available to
    // element_amounts_of_row. At most E components fit this basis.
    for (int c = 1; c <= C && c <= E; ++c)
        for (int j = 1; j <= E; ++j) basis[at(j - 1 + rows * (c - 1))] = b.ELEMENT_MATRIX[at(j - 1 + rows * (c - 1))];
    // This workspace outlives the check: components_of_elements later passes it to TRNSFM without
    // a matrix, so nothing may overwrite or resize it in between.
    b.TRANSFORM_WORK.assign(at(transform_workspace_length(E)), 0.0);
    std::vector<double> rhs(at(std::max(E, 1)), 0.0), result(at(std::max(E, 1)), 0.0);
    int status = 0;
    TRNSFM(false, E, C, basis.data(), rows, rhs.data(), result.data(), b.TRANSFORM_WORK.data(),
           static_cast<int>(b.TRANSFORM_WORK.size()), status);
    // Without elements there is no basis at all, so E = 0 is refused whatever the status says.
    if (status != TRANSFORM_OK || E == 0) {
        screen_record("(1X,2A)", {"ERROR - THE CHOSEN COMPONENTS ", "DO NOT SPAN THE SYSTEM"});
        // Covers all species slots, not just those in use, and keeps only the first 20 characters
        // of each name.
        for (int s = 1; s <= SYSTEM_DEFINITION::MAX_SPECIES; ++s)
            sd().SPECIES_NAME(at(s)) = species_name(s).view().substr(0, 20);
        stop_builder(COMPONENTS_DO_NOT_SPAN, "MPFILE: the chosen components do not span the system - no data file written");
        return false;
    }
    return true;
}

// Step 10.6: an absent species takes the data of a present one of the same
// name and phase, and keeps its place.
void exchange_same_name_species(SEARCH_REFERENCES& refs) {
    const int n = sd().NUMBER_OF_SPECIES;
    for (int k = 1; k < n; ++k) {
        if (sd().SPECIES_CLASS(at(k)) != 0) continue;
        for (int m = k + 1; m <= n; ++m) {
            if (sd().SPECIES_CLASS(at(m)) != 1 || phase_of(refs, m) != phase_of(refs, k) ||
                !(species_name(m) == species_name(k)))
                continue;
            // Example: species 2 is absent and species 5 present, with equal name and phase.
            // Afterwards 2 is present with the data of 5, and 5 is absent with the data of 2.
            sd().SPECIES_CLASS(at(m)) = 0;
            sd().SPECIES_CLASS(at(k)) = 1;
            SPECIES_REF& a = refs.SPECIES_DATA_REF(at(k));
            SPECIES_REF& c = refs.SPECIES_DATA_REF(at(m));
            // DATA_CODE and FIRST_RECORD together locate one dataset, so they must move as a pair.
            std::swap(a.DATA_CODE, c.DATA_CODE);
            std::swap(a.FIRST_RECORD, c.FIRST_RECORD);
            break;
        }
    }
}

}  // namespace

// May be called at any stage, also twice, since units that are 0 are not closed. It cannot reset
// the UNIT argument of MPFILE, which therefore clears UNIT itself after a false return. The error
// code is set last, so what the closing calls do to it has no effect.
void stop_builder(int code, std::string_view text) {
    DATAFILE_BUILDER& b = bd();
    if (b.OUTPUT_UNIT > 0) FILE_CLOSE_REPLACEMENT(b.OUTPUT_UNIT, false);
    b.OUTPUT_UNIT = 0;
    if (b.MISBIN_UNIT > 0) FILE_CLOSE(b.MISBIN_UNIT);
    b.MISBIN_UNIT = 0;
    b.FAILED = true;
    SET_ERROR(code, text);
    command_state().ERROR_CODE = code;
}

// Result slot j belongs to ELEMENTS entry j and slot 0 is unused. The amounts are read from the
// equation state by element number, so its element order must still be the one from which
// set_up_elements filled ELEMENTS.
std::vector<double> element_amounts_of_formula(std::string_view formula) {
    const int E = static_cast<int>(bd().ELEMENTS.size());
    std::vector<double> amounts(at(E + 1), 0.0);
    FText<EQUATION_STATE::TEXT_WIDTH> text(trim_right(formula));
    std::int32_t length = 0;
    RPLCEQ(text, length);
    std::string t(text.view());
    MPBRAK(t, length);
    // The length is measured again because SPECPR must get the text as MPBRAK left it.
    const int n = static_cast<int>(trimmed_length(t));
    SPECPR(t, 1, 1, n);
    for (int j = 1; j <= E && j <= EQUATION_STATE::MAX_ELEMENTS; ++j) amounts[at(j)] = equation_state().STOICHIOMETRY(j, 1, 1);
    return amounts;
}

// Multiplies the element matrix by a row of component amounts. With components Fe and O2, the row
// (2, 1.5) gives Fe = 1 * 2 = 2 and O = 2 * 1.5 = 3. The row counts from 0, the result from 1.
std::vector<double> element_amounts_of_row(const std::array<double, SYSTEM_DEFINITION::MAX_COLUMNS>& row) {
    const DATAFILE_BUILDER& b = bd();
    const int E = static_cast<int>(b.ELEMENTS.size());
    std::vector<double> amounts(at(E + 1), 0.0);
    for (int j = 1; j <= E; ++j)
        for (int c = 1; c <= b.COMPONENTS && c <= SYSTEM_DEFINITION::MAX_COLUMNS; ++c)
            amounts[at(j)] += b.ELEMENT_MATRIX[at(j - 1 + DATAFILE_BUILDER::ELEMENT_ROWS * (c - 1))] * row[at(c - 1)];
    return amounts;
}

// The way back from element amounts (slots from 1) to component amounts: with Fe and O2, the
// amounts 2 and 3 give the row (2, 1.5). Needs a successful set_up_elements, whose workspace it
// uses, and no more components than elements, since y has E places. An empty element list gives a
// row of zeros.
std::array<double, SYSTEM_DEFINITION::MAX_COLUMNS> components_of_elements(const std::vector<double>& amounts) {
    DATAFILE_BUILDER& b = bd();
    const int E = static_cast<int>(b.ELEMENTS.size());
    std::array<double, SYSTEM_DEFINITION::MAX_COLUMNS> row{};
    if (E == 0) return row;
    std::vector<double> x(at(E), 0.0), y(at(E), 0.0);
    // A list shorter than the element list counts as zero for the missing elements.
    for (int j = 1; j <= E; ++j) x[at(j - 1)] = at(j) < amounts.size() ? amounts[at(j)] : 0.0;
    int status = 0;
    TRNSFM(true, E, b.COMPONENTS, nullptr, DATAFILE_BUILDER::ELEMENT_ROWS, x.data(), y.data(), b.TRANSFORM_WORK.data(),
           static_cast<int>(b.TRANSFORM_WORK.size()), status);
    for (int c = 1; c <= b.COMPONENTS && c <= SYSTEM_DEFINITION::MAX_COLUMNS; ++c) row[at(c - 1)] = y[at(c - 1)];
    return row;
}

// Copies the stoichiometry of species s into a row that counts from 0, as element_amounts_of_row
// expects; an invalid species number gives zeros.
std::array<double, SYSTEM_DEFINITION::MAX_COLUMNS> stoichiometry_row(int s) {
    std::array<double, SYSTEM_DEFINITION::MAX_COLUMNS> row{};
    if (!valid_species(s)) return row;
    for (std::size_t c = 1; c <= SYSTEM_DEFINITION::MAX_COLUMNS; ++c) row[c - 1] = sd().STOICHIOMETRY(at(s), c);
    return row;
}

// On false the builder has already been stopped and its files closed, so the caller has only to
// return. The 30000 in the message is typed in and does not follow BUILDER_MAX_WRITTEN.
bool add_written(const WRITTEN_ENTRY& entry) {
    DATAFILE_BUILDER& b = bd();
    if (static_cast<int>(b.WRITTEN.size()) >= BUILDER_MAX_WRITTEN) {
        stop_builder(WRITTEN_SPECIES_FULL, "MPFILE: more than 30000 species for the data file - no data file written");
        return false;
    }
    b.WRITTEN.push_back(entry);
    return true;
}

}  // namespace builder

// UNIT returns the unit of the data file when the whole sequence has run, and 0 after a load file
// or a stopped build. As 0 has both meanings, the caller tells them apart by ERROR_CODE.
void MPFILE(int COMPONENTS, SEARCH_REFERENCES& REFS, std::string_view OUTPUT_NAME, int& UNIT,
            const CHOSEN_DATABASES& SEARCHED, int MODULE) {
    using namespace builder;
    DATAFILE_BUILDER& b = bd();
    // Clears everything a former run left, including its quality faults and written species, so it
    // has to come before any other use of the state.
    b = DATAFILE_BUILDER{};
    command_state().ERROR_CODE = 0;
    b.COMPONENTS = std::clamp(COMPONENTS, 0, SYSTEM_DEFINITION::MAX_COLUMNS);
    b.OUTPUT_NAME = OUTPUT_NAME;
    const int phases = sd().NUMBER_OF_PHASES;
    // The names are saved before the steps below can change them. Slot 0 is unused, as in the
    // per-phase tables that follow.
    b.ORIGINAL_NAME.resize(at(sd().NUMBER_OF_SPECIES + 1));
    for (int s = 1; s <= sd().NUMBER_OF_SPECIES; ++s) b.ORIGINAL_NAME[at(s)] = species_name(s);
    for (std::vector<std::int32_t>* v :
         {&b.ITEM_COUNT, &b.SIMPLIFIED, &b.DEBYE_HUCKEL, &b.PROPERTY_ENTRIES, &b.SAME_MODEL_COUNT})
        v->assign(at(phases + 1), 0);
    b.PROPERTY_VARIANT.assign(at(phases + 1), DATAFILE_BUILDER::PROPERTY_NOT_ASKED);

    // These steps serve both outputs, so the load file also gets the reduced species and
    // interaction lists. They mark species and phases absent by class instead of removing them, so
    // the tables sized above still fit.
    drop_charged_gas_species(REFS);
    find_non_ideal_gas(REFS);
    UNIT = 0;
    clean_reference_lists(REFS);
    settle_aqueous_model(REFS);
    drop_phases_without_species(REFS);
    read_search_template(REFS);

    if (is_true(option_switches().ACCESS_OUTPUT_ON) && MODULE == 2) {
        write_load_file(REFS, SEARCHED, UNIT);
        return;
    }

    FILE_OPEN_REPLACEMENT(UNIT, b.OUTPUT_NAME.view());
    if (command_state().ERROR_CODE != 0) {
        open_failed(b.OUTPUT_NAME.view());
        return;
    }
    b.OUTPUT_UNIT = UNIT;
    if (!set_up_elements()) {
        UNIT = 0;
        return;
    }
    exchange_same_name_species(REFS);
    check_phase_models(REFS);
    pair_ordered_phases(REFS);
    count_sublattice_items(REFS);
    simplify_sublattice_phases(REFS);
    mark_interstitial_phases();
    if (!build_written_species(REFS)) {
        UNIT = 0;
        return;
    }
    write_system_data_file(REFS);
    // Read back from the state instead of kept, because a stop during writing sets OUTPUT_UNIT to
    // 0 and the caller must not get a closed unit.
    UNIT = b.OUTPUT_UNIT;
}

}  // namespace kv
