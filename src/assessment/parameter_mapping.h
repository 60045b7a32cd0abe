// The parameter additions of the assessment and the mapping that writes
// them from the tag table and the optimisation vector X.
//
// The tag table is the Modify command's list (MODIFIED_PARAMETERS, its
// committed slots): per tag the parameter index, the link, the type KIND
// (1 fixed, 2 stepped, 3 optimised; 0 a linked slot, mapped but never
// listed), the value OFFSET (an addition to the data-file value) and the
// scale. A parameter's addition is what the models add to its data-file
// value while the assessment runs (TAG_SHIFT of the tag store, with
// ASSESS_ON). Every read of a system data file zeroes TAG_SHIFT, so the
// additions are kept here as well and put back after each read.
#pragma once

#include "datafile/reader_tables.h"
#include "frame/arrays.h"
#include "modules/calculation/modify_command.h"

namespace kv {

/// The type of an optimised tag.
constexpr int OPTIMISED_TAG = 3;

struct PARAMETER_ADDITIONS {
    /// The addition of each parameter index of the loaded system.
    GrowArray1<double, TAGGED_PARAMETER_STORE::MAX_TAGS> VALUE{};
};

/// The one process-wide store of additions.
PARAMETER_ADDITIONS& parameter_additions();

/// The addition of parameter B (0 outside 1..MAX_TAGS).
double addition(int B);
/// Sets the addition of parameter B, here and in TAG_SHIFT (nothing outside 1..MAX_TAGS).
void set_addition(int B, double VALUE);
/// Every addition of the parameters 1..NUMBER_OF_TAGS set to 0.
void clear_additions();
/// TAG_SHIFT of every parameter 1..NUMBER_OF_TAGS given its addition back
/// (after a read of the system data file).
void install_additions();

/// The number of committed tags, and tag J (1-based).
int tag_count();
MODIFIED_PARAMETER& tag_at(int J);

/// Adds D to the addition of parameter B and of every parameter whose tag follows B.
void add_change(int B, double D);

/// Step 1 of the mapping for tag J: an independent tag's parameter takes
/// its value; a linked one the value of the last tag of the parameter it
/// follows, or keeps its addition when no tag carries that parameter.
void map_start_value(int J);
/// Every addition 0, then step 1 for every tag of a parameter index 1 or
/// more: the additions that the tags' values give (the current changes).
void map_tag_values();
/// The mapping: step 1 for every tag of a parameter index 1 or more, then
/// step 2: the i-th optimised tag adds d = scale x X(i) (X(i) itself for a
/// scale not above 0) to its parameter and to the parameter of every tag
/// that follows it. X may be null when no tag is optimised.
void map_parameters(const double* X);

/// The fixed changes of a single calculation: every addition 0, then each
/// tag's value added to its parameter (the last tag of a parameter wins),
/// listed on the results unit.
void TAGINIT();

}  // namespace kv
