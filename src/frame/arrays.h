// 1-based fixed-size arrays: a(i) is element i. Array2 and Array3 are
// column-major (the first index runs fastest); Array2 has leading dimension
// N, so an Eigen map with outer stride N reads it in place.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/zero_pages.h"

namespace kv {

template <typename T, std::size_t N>
class Array1 {
public:
    constexpr T& operator()(std::size_t i) { assert(i >= 1 && i <= N); return d_[i - 1]; }
    constexpr const T& operator()(std::size_t i) const { assert(i >= 1 && i <= N); return d_[i - 1]; }
    static constexpr std::size_t size() { return N; }
    constexpr T* data() { return d_.data(); }
    constexpr const T* data() const { return d_.data(); }
    constexpr void fill(const T& v) { d_.fill(v); }
    constexpr auto begin() { return d_.begin(); }
    constexpr auto end() { return d_.end(); }
    constexpr auto begin() const { return d_.begin(); }
    constexpr auto end() const { return d_.end(); }

private:
    std::array<T, N> d_{};
};

/// Offset of element (i, j) of an N x M column-major table.
template <std::size_t N, std::size_t M>
constexpr std::size_t column_major(std::size_t i, std::size_t j) {
    assert(i >= 1 && i <= N && j >= 1 && j <= M);
    return (j - 1) * N + (i - 1);
}

template <typename T, std::size_t N, std::size_t M>
class Array2 {
public:
    constexpr T& operator()(std::size_t i, std::size_t j) { return d_[column_major<N, M>(i, j)]; }
    constexpr const T& operator()(std::size_t i, std::size_t j) const { return d_[column_major<N, M>(i, j)]; }
    static constexpr std::size_t rows() { return N; }
    static constexpr std::size_t cols() { return M; }
    constexpr T* data() { return d_.data(); }
    constexpr const T* data() const { return d_.data(); }
    constexpr void fill(const T& v) { d_.fill(v); }

private:
    std::array<T, N * M> d_{};
};

/// Array1 of capacity N whose elements are held only up to the highest one
/// written: element i reads as the fill value (a value-initialised T, or
/// the value of the last fill) until it is written. For capacity-sized
/// tables filled from the front (the tagged parameters of a loaded system,
/// the species and phases of a system or a search). The elements live in
/// pieces of doubling size (64 elements, 64, 128, 256, ...), each taken whole
/// when its first element is written, so an element keeps its address while
/// further ones are written, and a small system's tables take a few small
/// pieces that lie together rather than a page of their own each; fill
/// drops what is held and keeps the pieces. No data(), so nobody reads past
/// what is held.
template <typename T, std::size_t N>
class GrowArray1 {
    static constexpr std::size_t FIRST = 64;
    static constexpr std::size_t piece_count() {
        std::size_t k = 1;
        while ((FIRST << (k - 1)) < N) ++k;
        return k;
    }
    static constexpr std::size_t PIECES = piece_count();
    // Piece 0 holds offsets [0, FIRST), piece k >= 1 [FIRST << (k - 1), FIRST << k).
    static constexpr std::size_t piece_of(std::size_t p) {
        const auto k = static_cast<std::size_t>(std::bit_width(p / FIRST));
        return k < PIECES ? k : PIECES - 1;  // p < N: never the second
    }
    static constexpr std::size_t start(std::size_t k) { return k == 0 ? 0 : FIRST << (k - 1); }
    static constexpr std::size_t room(std::size_t k) { return std::min(N, FIRST << (k == 0 ? 0 : k)) - start(k); }

public:
    GrowArray1() = default;
    GrowArray1(const GrowArray1& o) : unwritten_(o.unwritten_) { take(o); }
    GrowArray1& operator=(const GrowArray1& o) {
        if (this != &o) {
            unwritten_ = o.unwritten_;
            take(o);
        }
        return *this;
    }
    GrowArray1(GrowArray1&& o) noexcept
        : pieces_(std::move(o.pieces_)), held_(std::exchange(o.held_, 0)), unwritten_(std::move(o.unwritten_)) {}
    GrowArray1& operator=(GrowArray1&& o) noexcept {
        if (this != &o) {
            pieces_ = std::move(o.pieces_);
            held_ = std::exchange(o.held_, 0);
            unwritten_ = std::move(o.unwritten_);
        }
        return *this;
    }

    T& operator()(std::size_t i) {
        assert(i >= 1 && i <= N);
        if (i > held_) grow(i);
        return at(i - 1);
    }
    const T& operator()(std::size_t i) const {
        assert(i >= 1 && i <= N);
        return i <= held_ ? at(i - 1) : unwritten_;
    }
    static constexpr std::size_t size() { return N; }
    /// The elements held: 1..held() have been written or lie below one that was.
    std::size_t held() const { return held_; }
    /// Every element reads V until it is written again.
    void fill(const T& v) {
        for (std::vector<T>& piece : pieces_) piece.clear();
        held_ = 0;
        unwritten_ = v;
    }
    /// Elements I and above read the fill value again.
    void clear_from(std::size_t i) {
        if (i >= 1 && i - 1 < held_) keep(i - 1);
    }

private:
    T& at(std::size_t p) {
        if (p < FIRST) [[likely]] return pieces_[0][p];
        const std::size_t k = piece_of(p);
        return pieces_[k][p - start(k)];
    }
    const T& at(std::size_t p) const {
        if (p < FIRST) [[likely]] return pieces_[0][p];
        const std::size_t k = piece_of(p);
        return pieces_[k][p - start(k)];
    }
    // Holds 1..I, the new ones below I reading the fill value.
    void grow(std::size_t i) {
        for (std::size_t p = held_; p < i;) {
            const std::size_t k = piece_of(p);
            std::vector<T>& piece = pieces_[k];
            if (piece.capacity() < room(k)) piece.reserve(room(k));
            const std::size_t end = std::min(i, start(k) + room(k));
            piece.resize(end - start(k), unwritten_);
            p = end;
        }
        held_ = i;
    }
    // Holds the first N_KEPT elements only.
    void keep(std::size_t n_kept) {
        for (std::size_t k = 0; k < PIECES; ++k) {
            if (start(k) >= n_kept) pieces_[k].clear();
            else if (pieces_[k].size() > n_kept - start(k)) pieces_[k].resize(n_kept - start(k));
        }
        held_ = n_kept;
    }
    void take(const GrowArray1& o) {
        for (std::size_t k = 0; k < PIECES; ++k) {
            std::vector<T>& piece = pieces_[k];
            if (!o.pieces_[k].empty() && piece.capacity() < room(k)) piece.reserve(room(k));
            piece.assign(o.pieces_[k].begin(), o.pieces_[k].end());
        }
        held_ = o.held_;
    }
    std::array<std::vector<T>, PIECES> pieces_;
    std::size_t held_ = 0;
    T unwritten_{};
};

/// Array2 with the same layout and indexing for capacity-sized tables of
/// numbers (a value-initialised T is all zero bytes): the elements live in a
/// block whose pages become resident only when written, so a system uses
/// memory by the corner it fills, not by the capacity. fill(T{}) and a new
/// object give the pages back; a copy writes only the source's written pages.
/// Order of PagedArray2's elements: by columns (the first index runs
/// fastest, as Array2, the default) or by rows (the second index runs
/// fastest: the few elements of one row lie together, for a table whose
/// rows are written one at a time across many columns).
enum class PagedOrder { Columns, Rows };

/// Offset of element (i, j) of an N x M row-major table.
template <std::size_t N, std::size_t M>
constexpr std::size_t row_major(std::size_t i, std::size_t j) {
    assert(i >= 1 && i <= N && j >= 1 && j <= M);
    return (i - 1) * M + (j - 1);
}

/// Tag of PagedArray2's constexpr constructor, which leaves the block to be
/// taken later (take_pages): for a member of a constant-initialised instance.
struct DeferredPages {};
inline constexpr DeferredPages deferred_pages{};

template <typename T, std::size_t N, std::size_t M, PagedOrder ORDER = PagedOrder::Columns>
class PagedArray2 {
    static_assert(std::is_trivially_copyable_v<T>, "PagedArray2 holds plain numbers");
    static constexpr std::size_t BYTES = N * M * sizeof(T);
    static constexpr std::size_t at(std::size_t i, std::size_t j) {
        if constexpr (ORDER == PagedOrder::Rows) return row_major<N, M>(i, j);
        else return column_major<N, M>(i, j);
    }

public:
    PagedArray2() { take(); }
    /// No block yet: nothing may be read or written before take_pages().
    constexpr explicit PagedArray2(DeferredPages) {}
    void take_pages() {
        if (d_ == nullptr) take();
    }
    PagedArray2(const PagedArray2& o) {
        take();
        zero_pages_copy(d_, o.d_, BYTES);
    }
    PagedArray2& operator=(const PagedArray2& o) {
        if (this != &o) {
            if (d_ == nullptr) take();
            else clear();
            zero_pages_copy(d_, o.d_, BYTES);
        }
        return *this;
    }
    /// A move hands the block over (the source keeps none, as a deferred
    /// one); a move assignment exchanges the two blocks.
    PagedArray2(PagedArray2&& o) noexcept : d_(o.d_), mapped_(o.mapped_) {
        o.d_ = nullptr;
        o.mapped_ = false;
    }
    PagedArray2& operator=(PagedArray2&& o) noexcept {
        std::swap(d_, o.d_);
        std::swap(mapped_, o.mapped_);
        return *this;
    }
    ~PagedArray2() { give(); }

    T& operator()(std::size_t i, std::size_t j) { return d_[at(i, j)]; }
    const T& operator()(std::size_t i, std::size_t j) const { return d_[at(i, j)]; }
    static constexpr std::size_t rows() { return N; }
    static constexpr std::size_t cols() { return M; }
    /// The block, column-major with leading dimension N (as Array2).
    T* data() requires(ORDER == PagedOrder::Columns) { return d_; }
    const T* data() const requires(ORDER == PagedOrder::Columns) { return d_; }
    void fill(const T& v) {
        if (v == T{}) return clear();
        for (std::size_t k = 0; k < N * M; ++k) d_[k] = v;
    }

private:
    void take() {
        d_ = static_cast<T*>(zero_pages_take(BYTES));
        mapped_ = d_ != nullptr;
        if (!mapped_) d_ = static_cast<T*>(std::calloc(N * M, sizeof(T)));
    }
    void give() {
        if (mapped_) zero_pages_give(d_, BYTES);
        else std::free(d_);
    }
    void clear() {
        if (mapped_) {
            zero_pages_clear(d_, BYTES);
        } else {
            for (std::size_t k = 0; k < N * M; ++k) d_[k] = T{};
        }
    }
    T* d_ = nullptr;
    bool mapped_ = false;
};

template <typename T, std::size_t N, std::size_t M, std::size_t L>
class Array3 {
public:
    T& operator()(std::size_t i, std::size_t j, std::size_t k) {
        assert(i >= 1 && i <= N && j >= 1 && j <= M && k >= 1 && k <= L);
        return d_[((k - 1) * M + (j - 1)) * N + (i - 1)];
    }
    const T& operator()(std::size_t i, std::size_t j, std::size_t k) const {
        assert(i >= 1 && i <= N && j >= 1 && j <= M && k >= 1 && k <= L);
        return d_[((k - 1) * M + (j - 1)) * N + (i - 1)];
    }
    constexpr T* data() { return d_.data(); }
    constexpr const T* data() const { return d_.data(); }
    constexpr void fill(const T& v) { d_.fill(v); }

private:
    std::array<T, N * M * L> d_{};
};

/// Gives OBJECT the value INITIAL (its first state, a constant), writing
/// only the pages of OBJECT that differ from it: a reset of a process-wide
/// table then writes only what the runs since its start used, and a page
/// nobody wrote stays untouched. For tables of plain numbers and texts.
template <typename T>
void restore_initial(T& object, const T& initial) {
    static_assert(std::is_trivially_copyable_v<T>, "restore_initial copies plain tables");
    constexpr std::uintptr_t PAGE = 4096;
    auto* to = reinterpret_cast<unsigned char*>(&object);
    const auto* from = reinterpret_cast<const unsigned char*>(&initial);
    for (std::size_t at = 0; at < sizeof(T);) {
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(to + at);
        const std::size_t n = std::min<std::size_t>(PAGE - address % PAGE, sizeof(T) - at);
        if (std::memcmp(to + at, from + at, n) != 0) std::memcpy(to + at, from + at, n);
        at += n;
    }
}

}  // namespace kv
