// The datasets of the assessment's load file (KV_WRTGLOAD): one species of
// a phase or one interaction between its constituents, written from the
// parameter catalogue with the parameters' current values (the data-file
// value plus the assessment's change), in the layout the database loader
// reads.
#pragma once

namespace kv {

/// The most values of one range, one pressure kind, and of the critical
/// temperatures or the magnetic moments that a dataset can hold.
constexpr int MAX_DATASET_VALUES = 10;

/// Appends the dataset of the catalogue parameters FIRST..LAST to the open
/// UNIT. Nothing when FIRST is below 1 or LAST below FIRST. A dataset whose
/// values would not fit (more than 10 in a range, a pressure kind, or of
/// the critical temperatures or the magnetic moments) is not written: a
/// line on the screen names it. A pressure term of no kind is left out with
/// a warning line.
void KV_WRTGLOAD(const int& first, const int& last, const int& unit);

/// The datasets of the load file on UNIT: the tags' values are taken as the
/// current changes (map_tag_values), and each run of
/// consecutive parameters of one dataset name (a name cut after the ">" of
/// its first ">;") that holds a parameter of a fixed or optimised tag, or
/// of a linked one, is written by KV_WRTGLOAD.
void LOAD_FILE_DATASETS(int unit);

}  // namespace kv
