#include "platform/zero_pages.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kv {

namespace {

constexpr std::size_t PAGE = 4096;

bool all_zero(const unsigned char* p, std::size_t n) {
    // Whole words first, or-ed without an early exit so the loop vectorises.
    std::uint64_t any = 0;
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + k, 8);
        any |= w;
    }
    for (; k < n; ++k) any |= p[k];
    return any == 0;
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
    // The pages in memory are zeroed where they stand and stay, so the next
    // system that fills the same corner finds them ready (giving them back
    // makes every one fault again). The others, unwritten or swapped out,
    // are dropped: a private anonymous mapping reads as zeros after that.
    auto* base = static_cast<unsigned char*>(block);
    constexpr std::size_t CHUNK = 4096;  // pages asked about per call
    unsigned char resident[CHUNK];
    const std::size_t pages = (bytes + PAGE - 1) / PAGE;
    std::size_t drop_from = pages;  // first page of the run to drop, or none
    auto drop_until = [&](std::size_t page) {
        if (drop_from >= page) return true;
        const std::size_t n = std::min(page * PAGE, bytes) - drop_from * PAGE;
        const bool dropped = madvise(base + drop_from * PAGE, n, MADV_DONTNEED) == 0;
        if (!dropped) std::memset(base + drop_from * PAGE, 0, n);
        drop_from = pages;
        return dropped;
    };
    for (std::size_t first = 0; first < pages; first += CHUNK) {
        const std::size_t count = std::min(CHUNK, pages - first);
        if (mincore(base + first * PAGE, count * PAGE, resident) != 0) {
            drop_from = std::min(drop_from, first);
            continue;
        }
        for (std::size_t k = 0; k < count; ++k) {
            // Eight pages at a time through a stretch not in memory.
            if (k % 8 == 0 && k + 8 <= count) {
                std::uint64_t eight;
                std::memcpy(&eight, resident + k, 8);
                if ((eight & 0x0101010101010101u) == 0) {
                    drop_from = std::min(drop_from, first + k);
                    k += 7;
                    continue;
                }
            }
            const std::size_t page = first + k;
            if ((resident[k] & 1) == 0) {
                drop_from = std::min(drop_from, page);
                continue;
            }
            drop_until(page);
            const std::size_t at = page * PAGE, n = std::min(PAGE, bytes - at);
            if (!all_zero(base + at, n)) std::memset(base + at, 0, n);
        }
    }
    drop_until(pages);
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
