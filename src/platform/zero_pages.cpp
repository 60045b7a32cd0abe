#include "platform/zero_pages.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kv {

namespace {

constexpr std::size_t PAGE = 4096;

// Read by words, a line of them at a time: a copy of a mostly unwritten
// table reads every page of it, and byte by byte that took longer than the
// calculation the copy was kept for.
bool all_zero(const unsigned char* p, std::size_t n) {
    constexpr std::size_t WORD = sizeof(std::uint64_t), LINE = 8 * WORD;
    std::size_t k = 0;
    for (; k + LINE <= n; k += LINE) {
        std::uint64_t any = 0;
        for (std::size_t w = 0; w < LINE; w += WORD) {
            std::uint64_t v = 0;
            std::memcpy(&v, p + k + w, WORD);
            any |= v;
        }
        if (any != 0) return false;
    }
    for (; k < n; ++k)
        if (p[k] != 0) return false;
    return true;
}

}  // namespace

void* zero_pages_take(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void zero_pages_give(void* block, std::size_t bytes) {
    if (block != nullptr && bytes != 0) munmap(block, bytes);
}

void zero_pages_clear(void* block, std::size_t bytes) {
    if (block == nullptr || bytes == 0) return;
    // A private anonymous mapping reads as zeros again after this.
    if (madvise(block, bytes, MADV_DONTNEED) != 0) std::memset(block, 0, bytes);
}

void zero_pages_copy(void* target, const void* source, std::size_t bytes) {
    auto* to = static_cast<unsigned char*>(target);
    const auto* from = static_cast<const unsigned char*>(source);
    for (std::size_t at = 0; at < bytes; at += PAGE) {
        const std::size_t n = std::min(PAGE, bytes - at);
        if (!all_zero(from + at, n)) std::memcpy(to + at, from + at, n);
    }
}

}  // namespace kv
