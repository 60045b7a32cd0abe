/*
 * Resolves dataset codes to open databases, reads datasets into shared buffers, exchanges species
 * across the tables indexed by species number, and looks things up in the written species list.
 * read_dataset fills a shared buffer, and the pressure and magnetic helpers look only at what that
 * buffer holds now, so they must run before another read replaces it. Species numbers and phase
 * numbers count from 1, while indices into the written list count from 0.
 */
#include "database/builder_support.h"

#include <algorithm>
#include <cstdlib>

#include "database/datafile_heads.h"
#include "database/phase_type_checks.h"

#include "database/database_files.h"
#include "database/database_records.h"
#include "datafile/reader_output.h"
#include "frame/command_state.h"
#include "frame/unit_io.h"
#include "interface/results_file.h"

namespace kv::builder {

std::string up_to(std::string_view text, char c) {
    // Trailing blanks are dropped only when C is absent. A cut at C keeps the blanks before it, so
    // "AB <X>" cut at '<' gives "AB ".
    const std::size_t p = text.find(c);
    return std::string(p == std::string_view::npos ? trim_right(text) : text.substr(0, p));
}

void screen(std::string_view line) { screen_line(line); }

void screen_record(std::string_view format, const RecordItems& items) {
    for (const std::string& line : write_record_lines(format, items)) screen_line(line);
}

void screen_free(std::string_view text) { screen_line(write_list({text})); }

void results(std::string_view line) { listing_line(line); }

int database_of_code(std::int32_t code) {
    const int db = NUMDB(data_code_unit(code));
    // Anything outside 1..DATABASE_COUNT becomes 0, so callers need a single test before they
    // index the database table.
    return db >= 1 && db <= available_databases().DATABASE_COUNT ? db : 0;
}

FText<15> database_name_of(std::int32_t code) {
    const int db = database_of_code(code);
    return db == 0 ? FText<15>() : available_databases().DB(at(db)).DB_NAME;
}

int read_dataset(std::int32_t code, std::int32_t record) {
    const int db = database_of_code(code);
    if (db == 0) return DATASET_NO_DATABASE;
    const int unit = available_databases().DB(at(db)).DATA_UNIT;
    const int format = data_code_format(code);
    if (format == 0) return read_compact_dataset(unit, record);
    // GGET works on a local copy of the record number, so the caller's value cannot change.
    std::int32_t r = record;
    return GGET(unit, r, format);
}

int first_pressure_count(int format) {
    const DATASET_BUFFER& d = dataset_buffer();
    switch (format) {
    case 4: case 6: case 14: case 5: case 10: case 15: return d.GROUP_COUNT(1);
    default: return 0;
    }
}

int further_pressure_counts(int format) {
    if (format != 5 && format != 10 && format != 15) return 0;
    const DATASET_BUFFER& d = dataset_buffer();
    int sum = 0;
    for (std::size_t k = 2; k <= 9; ++k) sum += d.GROUP_COUNT(k);
    return sum;
}

std::array<double, 3> magnetic_values() {
    const DATASET_BUFFER& d = dataset_buffer();
    if (d.EXTRA_CODE != 1) return {0.0, 0.0, 0.0};
    return {d.EXTRA(1), d.EXTRA(2), d.EXTRA(3)};
}

namespace {

template <std::size_t N>
void swap_fields(Array1<INTERACTION_REF, N>& records, int count, int width, int a, int b) {
    for (int r = 1; r <= count; ++r)
        for (int t = 1; t <= width; ++t) {
            std::int32_t& s = records(at(r)).SPECIES(at(t));
            // The else matters: with a = 3 and b = 7, two separate tests would turn a 3 into 7 and
            // then straight back into 3.
            if (s == a) s = b;
            else if (s == b) s = a;
        }
}

}  // namespace

void swap_species_fields(SEARCH_REFERENCES& refs, int a, int b) {
    swap_fields(refs.BINARY_DATA_REF, refs.BINARY_COUNT, 2, a, b);
    swap_fields(refs.TERNARY_DATA_REF, refs.TERNARY_COUNT, 3, a, b);
    swap_fields(refs.QUATERNARY_DATA_REF, refs.QUATERNARY_COUNT, 4, a, b);
}

void exchange_species(SEARCH_REFERENCES& refs, int a, int b) {
    if (a == b || !valid_species(a) || !valid_species(b)) return;
    std::swap(species_name(a), species_name(b));
    std::vector<FText<SEARCH_NAME_WIDTH>>& original = bd().ORIGINAL_NAME;
    // The table of original names may be shorter than the species list. The names are exchanged
    // there only when both species have a place in it.
    if (at(a) < original.size() && at(b) < original.size()) std::swap(original[at(a)], original[at(b)]);
    for (std::size_t c = 1; c <= SYSTEM_DEFINITION::MAX_COLUMNS; ++c)
        std::swap(sd().STOICHIOMETRY(at(a), c), sd().STOICHIOMETRY(at(b), c));
    // The whole reference moves, its phase number included. The interaction records must then
    // follow, or they would name the wrong partner.
    std::swap(refs.SPECIES_DATA_REF(at(a)), refs.SPECIES_DATA_REF(at(b)));
    swap_species_fields(refs, a, b);
}

std::vector<std::size_t> file_entries_of(int phase) {
    std::vector<std::size_t> out;
    const std::vector<WRITTEN_ENTRY>& w = bd().WRITTEN;
    for (std::size_t i = 0; i < w.size(); ++i)
        if (w[i].PHASE == phase && entry_has_species_line(w[i].NAME.view())) out.push_back(i);
    return out;
}

int file_position_of(std::size_t index) {
    const std::vector<WRITTEN_ENTRY>& w = bd().WRITTEN;
    int position = 0;
    // The entry at INDEX is counted too. With entries listed, unlisted, listed, index 2 gives
    // position 2; an unlisted entry gives the position of the last listed one before it.
    for (std::size_t i = 0; i <= index && i < w.size(); ++i)
        if (entry_has_species_line(w[i].NAME.view())) ++position;
    return position;
}

std::vector<std::pair<int, int>> coordination_group(int phase) {
    const auto& t = bd().COORDINATION;
    // A group is a head pair (-phase, n) followed by its n pairs. For phase 4, the run (-4,2),
    // (11,6), (12,4) returns the last two pairs. The end is clamped to the table, and a negative n
    // counts as 0.
    for (std::size_t k = 0; k < t.size(); ++k)
        if (t[k].first == -phase) {
            const std::size_t n = static_cast<std::size_t>(std::max(0, t[k].second));
            return std::vector<std::pair<int, int>>(t.begin() + static_cast<std::ptrdiff_t>(k + 1),
                                                    t.begin() + static_cast<std::ptrdiff_t>(std::min(t.size(), k + 1 + n)));
        }
    return {};
}

int property_variant_of(const SEARCH_REFERENCES& refs, int phase) {
    std::vector<std::int32_t>& cache = bd().PROPERTY_VARIANT;
    if (at(phase) >= cache.size()) return IXTYPH(refs, phase);
    if (cache[at(phase)] == DATAFILE_BUILDER::PROPERTY_NOT_ASKED) cache[at(phase)] = IXTYPH(refs, phase);
    return cache[at(phase)];
}

std::int32_t with_format(std::int32_t code, int format) {
    const std::int32_t plain = make_data_code(format, data_code_unit(code), false);
    return code < 0 ? -plain : plain;
}

}  // namespace kv::builder
