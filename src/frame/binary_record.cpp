/*
 * Converts numbers to and from little-endian bytes and guards access to a record buffer held in
 * memory. Signed and floating values are turned into unsigned words of the same bit pattern, so
 * two word sizes cover all the number types. Each put and get of a record passes the same range
 * check before it touches the buffer, and a refusal is remembered in a flag. The file is touched
 * only by read and write, which transfer the whole buffer.
 */
#include "frame/binary_record.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "frame/unit_io.h"

namespace kv {
namespace {

// Records hold their numbers least significant byte first: on such a host
// a number is its bytes as they stand, copied at once.
constexpr bool LITTLE_ENDIAN_HOST = std::endian::native == std::endian::little;

// The memcpy also allows AT to be unaligned, as record offsets may be. The loop gives the same
// bytes on other hosts: 0x01020304 is stored as 04 03 02 01.
void pack_u32(unsigned char* at, std::uint32_t v) {
    if constexpr (LITTLE_ENDIAN_HOST) {
        std::memcpy(at, &v, 4);
    } else {
        for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
    }
}
void pack_u64(unsigned char* at, std::uint64_t v) {
    if constexpr (LITTLE_ENDIAN_HOST) {
        std::memcpy(at, &v, 8);
    } else {
        for (int i = 0; i < 8; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
    }
}
std::uint32_t unpack_u32(const unsigned char* at) {
    std::uint32_t v = 0;
    if constexpr (LITTLE_ENDIAN_HOST) {
        std::memcpy(&v, at, 4);
    } else {
        // Starts at the highest byte, stored last, so that each shift makes room for the next
        // lower one.
        for (int i = 3; i >= 0; --i) v = (v << 8) | at[i];
    }
    return v;
}
std::uint64_t unpack_u64(const unsigned char* at) {
    std::uint64_t v = 0;
    if constexpr (LITTLE_ENDIAN_HOST) {
        std::memcpy(&v, at, 8);
    } else {
        for (int i = 7; i >= 0; --i) v = (v << 8) | at[i];
    }
    return v;
}

}  // namespace

void pack_int32(unsigned char* at, std::int32_t value) { pack_u32(at, static_cast<std::uint32_t>(value)); }
// Keeps the bit pattern, not the numeric value: 1.0f is 0x3F800000 and is stored as 00 00 80 3F.
void pack_float32(unsigned char* at, float value) { pack_u32(at, std::bit_cast<std::uint32_t>(value)); }
void pack_float64(unsigned char* at, double value) { pack_u64(at, std::bit_cast<std::uint64_t>(value)); }
std::int32_t unpack_int32(const unsigned char* at) { return static_cast<std::int32_t>(unpack_u32(at)); }
float unpack_float32(const unsigned char* at) { return std::bit_cast<float>(unpack_u32(at)); }
double unpack_float64(const unsigned char* at) { return std::bit_cast<double>(unpack_u64(at)); }
void pack_uint64(unsigned char* at, std::uint64_t value) { pack_u64(at, value); }
std::uint64_t unpack_uint64(const unsigned char* at) { return unpack_u64(at); }

// The length stays, and so does the bad-access flag.
void BinaryRecord::clear() { std::fill(bytes_.begin(), bytes_.end(), 0); }

bool BinaryRecord::fits(std::size_t offset, std::size_t size) const {
    // Compares with the room left instead of adding offset and size, which could wrap around. In a
    // record of 10 bytes, 4 bytes at offset 8 are refused because only 2 remain.
    if (offset <= bytes_.size() && size <= bytes_.size() - offset) return true;
    bad_access_ = true;
    return false;
}

void BinaryRecord::put_int32(std::size_t offset, std::int32_t value) {
    if (fits(offset, 4)) pack_int32(bytes_.data() + offset, value);
}
void BinaryRecord::put_float32(std::size_t offset, float value) {
    if (fits(offset, 4)) pack_float32(bytes_.data() + offset, value);
}
void BinaryRecord::put_float64(std::size_t offset, double value) {
    if (fits(offset, 8)) pack_float64(bytes_.data() + offset, value);
}
void BinaryRecord::put_text(std::size_t offset, std::size_t width, std::string_view text) {
    // The whole field must fit, even when the text itself is shorter.
    if (!fits(offset, width)) return;
    const std::size_t n = std::min(width, text.size());
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(offset + n),
              bytes_.begin() + static_cast<std::ptrdiff_t>(offset + width), static_cast<unsigned char>(' '));
}

std::int32_t BinaryRecord::get_int32(std::size_t offset) const {
    // A 0 may be a stored value or a refused access; only bad_access() tells them apart.
    return fits(offset, 4) ? unpack_int32(bytes_.data() + offset) : 0;
}
float BinaryRecord::get_float32(std::size_t offset) const {
    return fits(offset, 4) ? unpack_float32(bytes_.data() + offset) : 0.0f;
}
double BinaryRecord::get_float64(std::size_t offset) const {
    return fits(offset, 8) ? unpack_float64(bytes_.data() + offset) : 0.0;
}
std::string BinaryRecord::get_text(std::size_t offset, std::size_t width) const {
    if (!fits(offset, width)) return std::string(width, ' ');
    // The explicit width keeps zero bytes in the text: a field never written comes back as zero
    // bytes, not blanks.
    return std::string(reinterpret_cast<const char*>(bytes_.data() + offset), width);
}

// The present length is the size asked for, so it must be set before reading.
int BinaryRecord::read(int unit, int record) { return unit_read_direct(unit, record, bytes_.data(), bytes_.size()); }

// Refused puts do not stop the write; a caller who cares checks bad_access() first.
int BinaryRecord::write(int unit, int record) const {
    return unit_write_direct(unit, record, bytes_.data(), bytes_.size());
}

}  // namespace kv
