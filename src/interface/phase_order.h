// The order in which listings show the phases of the initial state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "frame/arrays.h"

namespace kv {

/// ORDER (out; ORDER[0] is ORDER(1)) := the initial-state phase numbers in
/// listing order, each phase once: the first gas (model 2) that is not
/// absent; the first aqueous phase (model 14 or 19) that is not absent;
/// every phase of model 1 with several species; every other phase with
/// other than one species; every phase with one species; every absent
/// phase (class 0). Within each group in phase order. A system of at most
/// one phase gives ORDER(1) = 1. Entries beyond the phases, or beyond
/// ORDER, are not written.
void MPPHOR(std::span<std::int32_t> ORDER);
template <std::size_t N>
void MPPHOR(Array1<std::int32_t, N>& ORDER) { MPPHOR(std::span<std::int32_t>(ORDER.data(), N)); }

}  // namespace kv
