// Mapping errors of the ternary isothermal-section mapper: numbered texts
// kept in TERNARY_COMMONS. Reporting an error never stops the mapping; the
// caller goes on with its own recovery.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

/// The text of a full boundary array (a join or a ring that does not fit).
constexpr std::string_view BOUNDARY_ARRAYS_FULL_TEXT = " ERROR14 - BOUNDARY ARRAYS FULL";

/// Sets the two expected-phase texts and, for N 1..13, the mapping error
/// text of error N, which is then reported (report_mapping_error). Any
/// other N changes only the expected-phase texts.
void FERROR(const std::int32_t& N);

/// Keeps TEXT (blank-padded or cut to 80) as the mapping error text and
/// writes it as one free-format line on the results listing (when one is
/// open). The mapper's errors 9, 10, 11, 13 and 14 come this way.
void report_mapping_error(std::string_view TEXT);

}  // namespace kv
