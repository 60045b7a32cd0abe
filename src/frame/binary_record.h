// Fixed-length binary records of direct-access files: 32-bit integers,
// 32-bit and 64-bit IEEE reals and blank-padded texts, packed little-endian at
// byte offsets with no padding, whatever the byte order of the host.
// Byte offsets count from 0, as in the record layouts of the files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

/// Little-endian packing into a byte buffer at a byte offset (no bounds check).
void pack_int32(unsigned char* at, std::int32_t value);
void pack_float32(unsigned char* at, float value);
void pack_float64(unsigned char* at, double value);
void pack_uint64(unsigned char* at, std::uint64_t value);
std::int32_t unpack_int32(const unsigned char* at);
float unpack_float32(const unsigned char* at);
double unpack_float64(const unsigned char* at);
std::uint64_t unpack_uint64(const unsigned char* at);

/// One record of a direct-access file: LENGTH bytes, zero when made.
/// An access that does not fit in the record reads 0 or blanks, writes nothing
/// and sets bad_access(), so a wrong layout shows up instead of corrupting memory.
class BinaryRecord {
public:
    explicit BinaryRecord(std::size_t length = 0) : bytes_(length, 0) {}

    std::size_t length() const { return bytes_.size(); }
    /// Sets the length; new bytes are zero, bytes beyond LENGTH are dropped.
    void resize(std::size_t length) { bytes_.resize(length, 0); }
    /// Every byte zero.
    void clear();
    unsigned char* data() { return bytes_.data(); }
    const unsigned char* data() const { return bytes_.data(); }

    void put_int32(std::size_t offset, std::int32_t value);
    void put_float32(std::size_t offset, float value);
    void put_float64(std::size_t offset, double value);
    /// TEXT into WIDTH bytes at OFFSET: cut to WIDTH or padded with blanks.
    void put_text(std::size_t offset, std::size_t width, std::string_view text);

    std::int32_t get_int32(std::size_t offset) const;
    float get_float32(std::size_t offset) const;
    double get_float64(std::size_t offset) const;
    /// WIDTH bytes at OFFSET as a text, trailing blanks kept.
    std::string get_text(std::size_t offset, std::size_t width) const;

    /// True once any get or put fell outside the record; cleared by clear_bad_access().
    bool bad_access() const { return bad_access_; }
    void clear_bad_access() { bad_access_ = false; }

    /// Reads record RECORD (from 1) of direct unit UNIT into this record.
    /// Returns the unit_read_direct status (0, -1 past the end, >0 failure).
    int read(int unit, int record);
    /// Writes this record as record RECORD of UNIT (unit_write_direct status).
    int write(int unit, int record) const;

private:
    bool fits(std::size_t offset, std::size_t size) const;
    std::vector<unsigned char> bytes_;
    mutable bool bad_access_ = false;
};

}  // namespace kv
