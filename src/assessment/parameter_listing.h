// The listing of the parameters an assessment can tag (KV_ASSSHO): index,
// upper temperature limit, current value and name of each, to the screen
// and, line for line, to the tag file.
#pragma once

namespace kv {

/// Lists the parameters of KIND (1 species, 2 interactions, 3 all; 4 to 6
/// the same with constant terms only, each once) of PHASE (the number of
/// phases plus 1: all) on the screen and on the open UNIT. Nothing listed:
/// " NO PARAMETERS OF SPECIFIED TYPE FOUND" on the screen.
void KV_ASSSHO(const int& unit, const int& kind, const int& phase);

/// The listing of the module's Tag_Listing item: the tags' values taken as
/// the current changes (map_tag_values), then KV_ASSSHO.
void list_tagged_parameters(const int& unit, const int& kind, const int& phase);

}  // namespace kv
