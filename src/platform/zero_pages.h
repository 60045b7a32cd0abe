// Large zero-filled blocks whose pages become resident only when written:
// for capacity-sized tables of which a calculation uses a small corner.
#pragma once

#include <cstddef>

namespace kv {

/// A block of BYTES zero bytes, pages taken from the host as they are first
/// written; nullptr when the host refuses it.
void* zero_pages_take(std::size_t bytes);
/// Returns a block of zero_pages_take (nullptr is ignored).
void zero_pages_give(void* block, std::size_t bytes);
/// Makes the block zero again and gives its pages back to the host.
void zero_pages_clear(void* block, std::size_t bytes);
/// Copies SOURCE into the zero block TARGET of the same size, writing only
/// the pages of SOURCE that hold a byte other than zero.
void zero_pages_copy(void* target, const void* source, std::size_t bytes);

}  // namespace kv
