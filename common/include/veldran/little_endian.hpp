#pragma once
// Little-endian encoding of 32-bit integers and IEEE reals, for framed record files and
// for unframed binary streams. Append to any byte buffer with insert() (std::string,
// std::vector<char>, std::vector<unsigned char>); load from raw bytes.
#include <bit>
#include <cstdint>
#include <cstring>

namespace veldran {

namespace detail {
template <class U>
inline void store_le(unsigned char* p, U v) {
  for (std::size_t i = 0; i < sizeof(U); ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
template <class U>
inline U load_le(const unsigned char* p) {
  U v = 0;
  for (std::size_t i = 0; i < sizeof(U); ++i) v |= static_cast<U>(p[i]) << (8 * i);
  return v;
}
}  // namespace detail

template <class Buffer>
inline void append_int32_le(Buffer& buf, std::int32_t v) {
  unsigned char b[4];
  detail::store_le(b, static_cast<std::uint32_t>(v));
  buf.insert(buf.end(), b, b + 4);
}

template <class Buffer>
inline void append_float32_le(Buffer& buf, float v) {
  unsigned char b[4];
  detail::store_le(b, std::bit_cast<std::uint32_t>(v));
  buf.insert(buf.end(), b, b + 4);
}

template <class Buffer>
inline void append_float64_le(Buffer& buf, double v) {
  unsigned char b[8];
  detail::store_le(b, std::bit_cast<std::uint64_t>(v));
  buf.insert(buf.end(), b, b + 8);
}

inline std::int32_t load_int32_le(const void* p) {
  return static_cast<std::int32_t>(detail::load_le<std::uint32_t>(static_cast<const unsigned char*>(p)));
}
inline float load_float32_le(const void* p) {
  return std::bit_cast<float>(detail::load_le<std::uint32_t>(static_cast<const unsigned char*>(p)));
}
inline double load_float64_le(const void* p) {
  return std::bit_cast<double>(detail::load_le<std::uint64_t>(static_cast<const unsigned char*>(p)));
}

}  // namespace veldran
