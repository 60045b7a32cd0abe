// 1-based fixed-size arrays: a(i) is element i. Array2 and Array3 are
// column-major (the first index runs fastest); Array2 has leading dimension
// N, so an Eigen map with outer stride N reads it in place.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>

namespace kv {

template <typename T, std::size_t N>
class Array1 {
public:
    T& operator()(std::size_t i) { assert(i >= 1 && i <= N); return d_[i - 1]; }
    const T& operator()(std::size_t i) const { assert(i >= 1 && i <= N); return d_[i - 1]; }
    static constexpr std::size_t size() { return N; }
    T* data() { return d_.data(); }
    const T* data() const { return d_.data(); }
    void fill(const T& v) { d_.fill(v); }
    auto begin() { return d_.begin(); }
    auto end() { return d_.end(); }
    auto begin() const { return d_.begin(); }
    auto end() const { return d_.end(); }

private:
    std::array<T, N> d_{};
};

template <typename T, std::size_t N, std::size_t M>
class Array2 {
public:
    T& operator()(std::size_t i, std::size_t j) {
        assert(i >= 1 && i <= N && j >= 1 && j <= M);
        return d_[(j - 1) * N + (i - 1)];
    }
    const T& operator()(std::size_t i, std::size_t j) const {
        assert(i >= 1 && i <= N && j >= 1 && j <= M);
        return d_[(j - 1) * N + (i - 1)];
    }
    static constexpr std::size_t rows() { return N; }
    static constexpr std::size_t cols() { return M; }
    T* data() { return d_.data(); }
    const T* data() const { return d_.data(); }
    void fill(const T& v) { d_.fill(v); }

private:
    std::array<T, N * M> d_{};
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
    T* data() { return d_.data(); }
    const T* data() const { return d_.data(); }
    void fill(const T& v) { d_.fill(v); }

private:
    std::array<T, N * M * L> d_{};
};

}  // namespace kv
