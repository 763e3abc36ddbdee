/*
 * Implements the byte format beneath the messages: ByteWriter appends to a vector it owns, and
 * ByteReader moves a pointer through a buffer it does not own, which must outlive it. A value is a
 * type byte and then its contents, with arrays and dictionaries recursing. The writer's Val, the
 * reader's Val and SkipVal all spell out that layout, so a change to one needs the other two
 * changed as well. The reader checks the remaining length before it touches bytes and throws
 * DecodeError on a misfit, staying wherever it had got to.
 */
#include "services/realtime/detail/Wire.h"

#include <bit>
#include <cstring>
#include <limits>

namespace services::realtime::detail {

namespace {

template<class T>
void PutFixed(std::vector<std::uint8_t>& out, T v) {
  // memcpy keeps the machine's own byte order, so a big-endian build must stop here or it would
  // write swapped numbers.
  static_assert(std::endian::native == std::endian::little, "the wire format is little-endian");
  std::uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &v, sizeof(T));
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

}  // namespace

void ByteWriter::VarU(std::uint64_t v) {
  // Seven bits per byte, lowest first, with the high bit set while more follow. 300 gives 0xAC,
  // then 300 >> 7 = 2 gives 0x02. Zero still writes one byte, which Count depends on.
  while (v >= 0x80) {
    out_.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out_.push_back(static_cast<std::uint8_t>(v));
}

void ByteWriter::F32(float v) { PutFixed(out_, v); }
void ByteWriter::F64(double v) { PutFixed(out_, v); }

void ByteWriter::Str(std::string_view s) {
  VarU(s.size());
  out_.insert(out_.end(), s.begin(), s.end());
}

void ByteWriter::Bytes(const std::vector<std::uint8_t>& bytes) {
  VarU(bytes.size());
  Raw(bytes.data(), bytes.size());
}

// Sets no limit on nesting, while the reader stops at kMaxValueDepth: a deeper value can be
// written but not read back.
void ByteWriter::Val(const Value& v) {
  using T = Value::Type;
  // The enumerator's number goes on the wire, so renumbering Value::Type changes the format.
  U8(static_cast<std::uint8_t>(v.type()));
  switch (v.type()) {
    case T::Null: break;
    case T::Bool: Bool(*v.TryBool()); break;
    case T::Byte: U8(v.ToByte()); break;
    case T::Int: VarI(v.ToInt()); break;
    case T::Long: VarI(v.ToLong()); break;
    case T::Float: F32(v.ToFloat()); break;
    case T::Double: F64(v.ToDouble()); break;
    case T::String: Str(*v.TryString()); break;
    case T::Vector2: {
      const engine::Vector2 p = v.ToVector2();
      F32(p.x);
      F32(p.y);
      break;
    }
    case T::Vector3: {
      const engine::Vector3 p = v.ToVector3();
      F32(p.x);
      F32(p.y);
      F32(p.z);
      break;
    }
    case T::Quaternion: {
      const engine::Quaternion q = v.ToQuaternion();
      F32(q.x);
      F32(q.y);
      F32(q.z);
      F32(q.w);
      break;
    }
    case T::Array: {
      const ValueArray& a = *v.TryArray();
      VarU(a.size());
      for (const Value& e : a) Val(e);
      break;
    }
    case T::Dictionary: {
      const ValueDictionary& d = *v.TryDictionary();
      VarU(d.size());
      for (const auto& [key, value] : d) {
        Val(key);
        Val(value);
      }
      break;
    }
  }
}

// Keys are written as bare strings, without the type byte that dictionary keys get from Val.
void ByteWriter::Props(const Properties& p) {
  VarU(p.size());
  for (const auto& [key, value] : p) {
    Str(key);
    Val(value);
  }
}

void ByteReader::Need(std::size_t n) const {
  // Compares sizes and does not form p_ + n, which would be undefined beyond the buffer's end.
  if (left() < n) throw DecodeError("message ends early");
}

void ByteReader::ExpectEnd() const {
  if (!AtEnd()) throw DecodeError("bytes left over after the message");
}

std::uint8_t ByteReader::U8() {
  Need(1);
  return *p_++;
}

bool ByteReader::Bool() {
  const std::uint8_t b = U8();
  if (b > 1) throw DecodeError("a flag is neither 0 nor 1");
  return b == 1;
}

std::uint64_t ByteReader::VarU() {
  std::uint64_t v = 0;
  // Shifts run from 0 to 63, so at most ten bytes are read before the throw. For 0xAC 0x02 the
  // steps are 0x2C = 44, then 2 << 7 = 256, together 300.
  for (int shift = 0; shift < 64; shift += 7) {
    const std::uint8_t b = U8();
    v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) return v;
  }
  throw DecodeError("a number runs too long");
}

std::int64_t ByteReader::VarI() {
  const std::uint64_t u = VarU();
  // Undoes the zigzag: the low bit is the sign, and the bracket is 0 for even u and all ones for
  // odd u. So 0, 1, 2, 3 become 0, -1, 1, -2.
  return static_cast<std::int64_t>((u >> 1) ^ (~(u & 1) + 1));
}

int ByteReader::Int() {
  const std::int64_t v = VarI();
  // Tested on the 64-bit value, because after the cast an oversized number would already have been
  // changed.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
    throw DecodeError("a number is out of range");
  }
  return static_cast<int>(v);
}

std::uint32_t ByteReader::U32() {
  const std::uint64_t v = VarU();
  if (v > std::numeric_limits<std::uint32_t>::max()) throw DecodeError("a number is out of range");
  return static_cast<std::uint32_t>(v);
}

float ByteReader::F32() {
  Need(4);
  float v;
  // p_ can stand at any offset, so the bytes are copied and not read through a float pointer,
  // which needs alignment.
  std::memcpy(&v, p_, 4);
  p_ += 4;
  return v;
}

double ByteReader::F64() {
  Need(8);
  double v;
  std::memcpy(&v, p_, 8);
  p_ += 8;
  return v;
}

std::size_t ByteReader::Count() {
  const std::uint64_t n = VarU();
  // For Str and Bytes this also proves that n bytes are present, so they advance without calling
  // Need.
  if (n > left()) throw DecodeError("a count is larger than the message");
  return static_cast<std::size_t>(n);
}

std::string ByteReader::Str() {
  const std::size_t n = Count();
  std::string s(reinterpret_cast<const char*>(p_), n);
  p_ += n;
  return s;
}

std::vector<std::uint8_t> ByteReader::Bytes() {
  const std::size_t n = Count();
  std::vector<std::uint8_t> out(p_, p_ + n);
  p_ += n;
  return out;
}

Value ByteReader::Val(int depth) {
  // Bounds the recursion, so input cannot drive it arbitrarily deep. Depth 16 is still read and 17
  // throws.
  if (depth > kMaxValueDepth) throw DecodeError("values nest too deep");
  using T = Value::Type;
  const auto type = static_cast<T>(U8());
  switch (type) {
    case T::Null: return Value();
    case T::Bool: return Value(Bool());
    case T::Byte: return Value(U8());
    case T::Int: return Value(Int());
    case T::Long: return Value(VarI());
    case T::Float: return Value(F32());
    case T::Double: return Value(F64());
    case T::String: return Value(Str());
    case T::Vector2: {
      // Read into named variables because C++ does not fix the order in which function arguments
      // are evaluated; F32() twice inside the call could swap x and y.
      const float x = F32();
      const float y = F32();
      return Value(engine::Vector2(x, y));
    }
    case T::Vector3: {
      const float x = F32();
      const float y = F32();
      const float z = F32();
      return Value(engine::Vector3(x, y, z));
    }
    case T::Quaternion: {
      const float x = F32();
      const float y = F32();
      const float z = F32();
      const float w = F32();
      return Value(engine::Quaternion(x, y, z, w));
    }
    case T::Array: {
      const std::size_t n = Count();
      ValueArray a;
      a.reserve(n);
      for (std::size_t i = 0; i < n; ++i) a.push_back(Val(depth + 1));
      return Value(std::move(a));
    }
    case T::Dictionary: {
      const std::size_t n = Count();
      ValueDictionary d;
      d.reserve(n);
      for (std::size_t i = 0; i < n; ++i) {
        // Key before value, in separate statements to fix the order. Entries are appended as they
        // come, with no check for equal keys.
        Value key = Val(depth + 1);
        Value value = Val(depth + 1);
        d.emplace_back(std::move(key), std::move(value));
      }
      return Value(std::move(d));
    }
  }
  throw DecodeError("unknown value type");
}

// Makes the same checks as Val without building anything. Bool and Int are called although their
// results are dropped, because they reject a flag of 2 or a number outside int.
void ByteReader::SkipVal(int depth) {
  if (depth > kMaxValueDepth) throw DecodeError("values nest too deep");
  using T = Value::Type;
  const auto type = static_cast<T>(U8());
  switch (type) {
    case T::Null: return;
    case T::Bool: Bool(); return;
    case T::Byte: U8(); return;
    case T::Int: Int(); return;
    case T::Long: VarI(); return;
    case T::Float: Need(4); p_ += 4; return;
    case T::Double: Need(8); p_ += 8; return;
    case T::String: {
      const std::size_t n = Count();
      p_ += n;
      return;
    }
    case T::Vector2: Need(8); p_ += 8; return;
    case T::Vector3: Need(12); p_ += 12; return;
    case T::Quaternion: Need(16); p_ += 16; return;
    case T::Array: {
      const std::size_t n = Count();
      for (std::size_t i = 0; i < n; ++i) SkipVal(depth + 1);
      return;
    }
    case T::Dictionary: {
      const std::size_t n = Count();
      for (std::size_t i = 0; i < n; ++i) {
        SkipVal(depth + 1);
        SkipVal(depth + 1);
      }
      return;
    }
  }
  throw DecodeError("unknown value type");
}

Properties ByteReader::Props() {
  const std::size_t n = Count();
  Properties p;
  for (std::size_t i = 0; i < n; ++i) {
    std::string key = Str();
    Value value = Val();
    // A repeated key replaces the earlier value, so the table can end up with fewer than n
    // entries.
    p.insert_or_assign(std::move(key), std::move(value));
  }
  return p;
}

}  // namespace services::realtime::detail
