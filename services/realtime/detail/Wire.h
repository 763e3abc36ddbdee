#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "services/realtime/Value.h"

namespace services::realtime::detail {

// Bytes that do not hold what the reader expects.
class DecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Little-endian fixed-size numbers, unsigned LEB128 lengths and ids, zigzag for signed ints.
class ByteWriter {
 public:
  void U8(std::uint8_t v) { out_.push_back(v); }
  void Bool(bool v) { U8(v ? 1 : 0); }
  void VarU(std::uint64_t v);
  void VarI(std::int64_t v) { VarU((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
  void F32(float v);
  void F64(double v);
  void Str(std::string_view s);
  void Raw(const std::uint8_t* data, std::size_t size) { out_.insert(out_.end(), data, data + size); }
  void Bytes(const std::vector<std::uint8_t>& bytes);  // length first
  void Val(const Value& v);
  void Props(const Properties& p);

  std::size_t size() const { return out_.size(); }
  std::vector<std::uint8_t>& buffer() { return out_; }
  std::vector<std::uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<std::uint8_t> out_;
};

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
  explicit ByteReader(const std::vector<std::uint8_t>& bytes) : ByteReader(bytes.data(), bytes.size()) {}

  std::uint8_t U8();
  bool Bool();
  std::uint64_t VarU();
  std::int64_t VarI();
  // A varint that must fit an int (ids, counts).
  int Int();
  std::uint32_t U32();
  float F32();
  double F64();
  std::string Str();
  std::vector<std::uint8_t> Bytes();
  Value Val(int depth = 0);
  Properties Props();
  // Walks over one value without keeping it: a relayed payload is checked this way.
  void SkipVal(int depth = 0);
  // A count of items that each take at least one byte: never more than what is left.
  std::size_t Count();

  std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }
  bool AtEnd() const { return p_ == end_; }
  // Throws unless every byte was read.
  void ExpectEnd() const;

 private:
  void Need(std::size_t n) const;
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

// Values nest at most this deep.
inline constexpr int kMaxValueDepth = 16;

}  // namespace services::realtime::detail
