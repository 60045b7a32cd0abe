// Small helpers that the steps of the system data file builder and its data
// writers share: the shared tables under short names, text tests, screen
// messages, the dataset of a reference, and the exchange of two species.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/datafile_builder.h"
#include "database/search.h"
#include "frame/fixed_text.h"
#include "frame/record_format.h"
#include "interface/system_state.h"

namespace kv::builder {

inline SYSTEM_DEFINITION& sd() { return system_definition(); }
inline MOD_SEARCH& ms() { return mod_search(); }
inline DATAFILE_BUILDER& bd() { return datafile_builder(); }
inline std::size_t at(int i) { return static_cast<std::size_t>(i); }

/// The 120-character species name, the 50-character phase label and the
/// 80-character phase data name.
inline FText<SEARCH_NAME_WIDTH>& species_name(int s) { return ms().SPECIES_SEARCH_NAME(at(s)); }
inline FText<PHASE_SEARCH_NAME_WIDTH>& label(int p) { return ms().PHASE_SEARCH_NAME(at(p)); }
inline FText<80>& data_name(int p) { return sd().PHASE_NAME(at(p)); }

inline bool valid_species(int s) { return s >= 1 && s <= sd().NUMBER_OF_SPECIES; }
inline bool valid_phase(int p) { return p >= 1 && p <= sd().NUMBER_OF_PHASES; }
/// Class of species S; 0 for a number that names no species.
inline int species_class(int s) { return valid_species(s) ? sd().SPECIES_CLASS(at(s)) : 0; }
inline int phase_class(int p) { return valid_phase(p) ? sd().PHASE_CLASS(at(p)) : 0; }
inline int phase_of(const SEARCH_REFERENCES& refs, int s) { return refs.SPECIES_DATA_REF(at(s)).PHASE; }

inline bool contains(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }
inline bool begins(std::string_view text, std::string_view what) { return text.substr(0, what.size()) == what; }
inline std::string trimmed(std::string_view text) { return std::string(trim_right(text)); }
/// TEXT up to (not including) its first C; the whole text when it has none.
std::string up_to(std::string_view text, char c);

/// A message line on the screen (nothing while screen output is off).
void screen(std::string_view line);
/// The lines FORMAT writes for ITEMS, on the screen.
void screen_record(std::string_view format, const RecordItems& items);
/// A list-directed (free-form) line on the screen: one blank, then TEXT.
void screen_free(std::string_view text);
/// A line on the results listing (nothing when none is open or screen output is off).
void results(std::string_view line);

/// The open database that holds the dataset of CODE; 0 when none.
int database_of_code(std::int32_t code);
/// The 15-character name of that database (blanks when none).
FText<15> database_name_of(std::int32_t code);
/// Reads the dataset of CODE at RECORD into DATASET_BUFFER (or, for format
/// 0, COMPACT_DATASET). DATASET_OK, or the failure of the read
/// (DATASET_NO_DATABASE when CODE names no open database).
int read_dataset(std::int32_t code, std::int32_t record);

/// Pressure-term counts of the dataset in DATASET_BUFFER, read with FORMAT:
/// the first count (formats 4, 6, 14: the count; 5, 10, 15: the first of
/// nine) and the sum of the eight further counts (formats 5, 10, 15 only).
int first_pressure_count(int format);
int further_pressure_counts(int format);

/// The three magnetic values (Tc, beta, p) of the unary dataset in
/// DATASET_BUFFER: its extra values when its extra code is 1, else zeros.
std::array<double, 3> magnetic_values();

/// Exchanges species A and B: their names in both 120-character name
/// tables, their stoichiometry, their reference records, and every species
/// field of the interaction records that names one of them. Classes stay.
void exchange_species(SEARCH_REFERENCES& refs, int a, int b);

/// Replaces A by B and B by A in every species field of the interaction records.
void swap_species_fields(SEARCH_REFERENCES& refs, int a, int b);

/// The entries of the written species list of PHASE that the file lists
/// (indices into WRITTEN, in order).
std::vector<std::size_t> file_entries_of(int phase);
/// Position (1-based) in the file's species list of written entry INDEX
/// (counting only the entries the file lists).
int file_position_of(std::size_t index);
/// The coordination group of PHASE: (species, coordination number) pairs;
/// empty when the phase is not of the coordination-number form.
std::vector<std::pair<int, int>> coordination_group(int phase);

/// The property variant of PHASE (IXTYPH), asked once per build, so that
/// its warning is shown once.
int property_variant_of(const SEARCH_REFERENCES& refs, int phase);

/// The dataset format of CODE with a new format, the sign and the database kept.
std::int32_t with_format(std::int32_t code, int format);

}  // namespace kv::builder
