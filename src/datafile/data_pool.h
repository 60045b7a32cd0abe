// A 1-based view of one space of the model data store, as the record readers
// and the model routines receive it: element i is p[i - 1], 1 <= i <= size.
// The readers compare their next-free indices with the caller's bound and
// with this size, so a bound larger than the space never lets them write
// past it. The model routines also pass the species vectors this way.
#pragma once

#include <cassert>
#include <cstddef>
#include <type_traits>

#include "frame/arrays.h"

namespace kv {

template <typename T>
struct DataPool {
    T* p = nullptr;
    int n = 0;
    T& operator()(int i) const {
        assert(i >= 1 && i <= n);
        return p[i - 1];
    }
    /// True when position i lies inside the space and the caller's BOUND.
    bool holds(int i, int bound) const { return i >= 1 && i <= bound && i <= n; }
    /// The same space, read only (the evaluators read what the readers wrote).
    template <typename U = T>
        requires(!std::is_const_v<U>)
    operator DataPool<const U>() const {
        return {p, n};
    }
};

template <typename T, std::size_t N>
DataPool<T> pool_of(Array1<T, N>& a) {
    return {a.data(), static_cast<int>(N)};
}

template <typename T, std::size_t N>
DataPool<const T> pool_of(const Array1<T, N>& a) {
    return {a.data(), static_cast<int>(N)};
}

}  // namespace kv
