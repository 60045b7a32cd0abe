// The printable name of an interaction dataset, built from the names of its
// constituents: Fe,Ni<FCC>, Fe,Ni:Va<BCC>, Al:Va,C<LIQUID>.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

namespace kv {

/// Width of a name that MKNAM builds.
constexpr int PRINTABLE_NAME_WIDTH = 80;

/// Builds the printable name of an interaction of 2 to 4 constituents.
/// CONSTITUENTS: numbers (1-based) into NAMES; a 0 in place 3 (or 4) ends the
/// list. NAMES: 120-character species names ("Fe:Va<BCC_A2>"); only the part
/// before the first "<" is used, split into sublattices at ":". PHASE_TEXT:
/// the label written between "<" and ">" (trimmed; a text whose second
/// character is "#" loses its first two characters). RESULT (out): the
/// constituents combined sublattice by sublattice (a first sublattice that
/// the first two constituents share, and any later one they share, is
/// written once; otherwise the constituents joined by ","; sublattices by
/// ":"), then "<" + label + ">", cut to 80 characters. Numbers outside NAMES
/// count as blank names. Reports nothing.
void MKNAM(const Array1<std::int32_t, 4>& CONSTITUENTS, std::span<const FText<120>> NAMES,
           std::string_view PHASE_TEXT, FText<PRINTABLE_NAME_WIDTH>& RESULT);
/// The same with the names of a table that holds what was written (the
/// search's species names): the constituents' own names are looked up.
template <std::size_t N>
void MKNAM(const Array1<std::int32_t, 4>& CONSTITUENTS, const GrowArray1<FText<120>, N>& NAMES,
           std::string_view PHASE_TEXT, FText<PRINTABLE_NAME_WIDTH>& RESULT) {
    std::array<FText<120>, 4> own{};
    Array1<std::int32_t, 4> places{};
    for (std::size_t c = 1; c <= 4; ++c) {
        const int s = CONSTITUENTS(c);
        places(c) = s == 0 ? 0 : static_cast<std::int32_t>(c);
        if (s >= 1 && static_cast<std::size_t>(s) <= N) own[c - 1] = NAMES(static_cast<std::size_t>(s));
    }
    MKNAM(places, own, PHASE_TEXT, RESULT);
}

}  // namespace kv
