#include "services/realtime/Value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

namespace services::realtime {

namespace {

// One static instance, so that Elements can return a reference that outlives the call.
const ValueArray& EmptyArray() {
  static const ValueArray empty;
  return empty;
}

const Value& NullValue() {
  static const Value null;
  return null;
}

// The whole text must be one number: "12" and "-1.5e3" parse, while "", "12abc", " 12" and "+12"
// give nullopt. std::from_chars ignores the locale, so the decimal separator is a dot on any
// machine.
std::optional<double> ParseNumber(const std::string& text) {
  double out = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return out;
}

// The limits are tested before the cast because converting a double outside T's range is
// undefined. For a byte, 300 gives 255 and -5 gives 0. For int64_t the maximum becomes 2^63 as a
// double, which the >= also catches. NaN and the infinities give the fallback.
template<class T>
T Clamped(double v, T fallback) {
  if (!std::isfinite(v)) return fallback;
  if (v <= static_cast<double>(std::numeric_limits<T>::lowest())) return std::numeric_limits<T>::lowest();
  if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

// The stream's default precision is six significant digits: 0.5 prints as 0.5, but 1234567 prints
// as 1.23457e+06, so the text may not read back to the same number.
std::string FloatText(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

}  // namespace

const char* TypeName(Value::Type type) {
  switch (type) {
    case Value::Type::Null: return "null";
    case Value::Type::Bool: return "bool";
    case Value::Type::Byte: return "byte";
    case Value::Type::Int: return "int";
    case Value::Type::Long: return "long";
    case Value::Type::Float: return "float";
    case Value::Type::Double: return "double";
    case Value::Type::String: return "string";
    case Value::Type::Vector2: return "Vector2";
    case Value::Type::Vector3: return "Vector3";
    case Value::Type::Quaternion: return "Quaternion";
    case Value::Type::Array: return "array";
    case Value::Type::Dictionary: return "dictionary";
  }
  return "unknown";
}

bool Value::IsNumber() const {
  switch (type()) {
    case Type::Byte:
    case Type::Int:
    case Type::Long:
    case Type::Float:
    case Type::Double: return true;
    default: return false;
  }
}

const ValueArray* Value::TryArray() const {
  const auto* p = std::get_if<std::shared_ptr<const ValueArray>>(&data_);
  return p != nullptr ? p->get() : nullptr;
}

const ValueDictionary* Value::TryDictionary() const {
  const auto* p = std::get_if<std::shared_ptr<const ValueDictionary>>(&data_);
  return p != nullptr ? p->get() : nullptr;
}

std::optional<engine::Vector3> Value::TryVector3() const {
  if (const auto* v = std::get_if<engine::Vector3>(&data_)) return *v;
  return std::nullopt;
}

std::optional<engine::Quaternion> Value::TryQuaternion() const {
  if (const auto* v = std::get_if<engine::Quaternion>(&data_)) return *v;
  return std::nullopt;
}

double Value::ToDouble(double fallback) const {
  switch (type()) {
    case Type::Bool: return std::get<bool>(data_) ? 1.0 : 0.0;
    case Type::Byte: return std::get<std::uint8_t>(data_);
    case Type::Int: return std::get<std::int32_t>(data_);
    case Type::Long: return static_cast<double>(std::get<std::int64_t>(data_));
    case Type::Float: return std::get<float>(data_);
    case Type::Double: return std::get<double>(data_);
    case Type::String: return ParseNumber(std::get<std::string>(data_)).value_or(fallback);
    default: return fallback;
  }
}

std::int64_t Value::ToLong(std::int64_t fallback) const {
  // Returned directly because a double holds whole numbers exactly only up to 2^53:
  // 9007199254740993 would come back as 9007199254740992.
  if (type() == Type::Long) return std::get<std::int64_t>(data_);
  const double d = ToDouble(std::numeric_limits<double>::quiet_NaN());
  if (std::isnan(d)) return fallback;
  return Clamped<std::int64_t>(std::trunc(d), fallback);
}

int Value::ToInt(int fallback) const {
  if (type() == Type::Int) return std::get<std::int32_t>(data_);
  const double d = ToDouble(std::numeric_limits<double>::quiet_NaN());
  if (std::isnan(d)) return fallback;
  // Truncates toward zero, then clamps: a Double of -2.7 gives -2, and a Long of 5000000000 gives
  // 2147483647.
  return Clamped<int>(std::trunc(d), fallback);
}

std::uint8_t Value::ToByte(std::uint8_t fallback) const {
  if (type() == Type::Byte) return std::get<std::uint8_t>(data_);
  const double d = ToDouble(std::numeric_limits<double>::quiet_NaN());
  if (std::isnan(d)) return fallback;
  return Clamped<std::uint8_t>(std::trunc(d), fallback);
}

float Value::ToFloat(float fallback) const {
  const double d = ToDouble(std::numeric_limits<double>::quiet_NaN());
  if (std::isnan(d)) return fallback;
  return static_cast<float>(d);
}

bool Value::ToBool(bool fallback) const {
  if (const bool* b = TryBool()) return *b;
  if (const std::string* s = TryString()) {
    if (*s == "true" || *s == "True") return true;
    if (*s == "false" || *s == "False") return false;
    return fallback;
  }
  if (IsNumber()) return ToDouble() != 0.0;
  return fallback;
}

std::string Value::ToString() const {
  switch (type()) {
    case Type::Null: return {};
    case Type::Bool: return std::get<bool>(data_) ? "True" : "False";
    case Type::Byte: return std::to_string(std::get<std::uint8_t>(data_));
    case Type::Int: return std::to_string(std::get<std::int32_t>(data_));
    case Type::Long: return std::to_string(std::get<std::int64_t>(data_));
    case Type::Float: return FloatText(std::get<float>(data_));
    case Type::Double: return FloatText(std::get<double>(data_));
    case Type::String: return std::get<std::string>(data_);
    case Type::Vector2: {
      const auto& v = std::get<engine::Vector2>(data_);
      return "(" + FloatText(v.x) + ", " + FloatText(v.y) + ")";
    }
    case Type::Vector3: {
      const auto& v = std::get<engine::Vector3>(data_);
      return "(" + FloatText(v.x) + ", " + FloatText(v.y) + ", " + FloatText(v.z) + ")";
    }
    case Type::Quaternion: {
      const auto& q = std::get<engine::Quaternion>(data_);
      return "(" + FloatText(q.x) + ", " + FloatText(q.y) + ", " + FloatText(q.z) + ", " + FloatText(q.w) + ")";
    }
    case Type::Array: return "array[" + std::to_string(TryArray()->size()) + "]";
    case Type::Dictionary: return "dictionary[" + std::to_string(TryDictionary()->size()) + "]";
  }
  return {};
}

engine::Vector2 Value::ToVector2() const {
  if (const auto* v = std::get_if<engine::Vector2>(&data_)) return *v;
  // The z component is dropped; ToVector3 goes the other way through the engine's own conversion.
  if (const auto* v = std::get_if<engine::Vector3>(&data_)) return {v->x, v->y};
  return {};
}

engine::Vector3 Value::ToVector3() const {
  if (const auto* v = std::get_if<engine::Vector3>(&data_)) return *v;
  if (const auto* v = std::get_if<engine::Vector2>(&data_)) return engine::Vector3(*v);
  return {};
}

engine::Quaternion Value::ToQuaternion() const {
  if (const auto* v = std::get_if<engine::Quaternion>(&data_)) return *v;
  return engine::Quaternion::identity();
}

const ValueArray& Value::Elements() const {
  const ValueArray* a = TryArray();
  return a != nullptr ? *a : EmptyArray();
}

// Arrays and dictionaries compare by content, not by pointer, and come back to this operator for
// their elements. A dictionary is a vector of pairs, so insertion order counts: the same two
// entries in another order are unequal. A Float or Double NaN is unequal even to itself.
bool Value::operator==(const Value& other) const {
  if (type() != other.type()) return false;
  switch (type()) {
    case Type::Null: return true;
    case Type::Vector2: {
      const auto& a = std::get<engine::Vector2>(data_);
      const auto& b = std::get<engine::Vector2>(other.data_);
      return a.x == b.x && a.y == b.y;
    }
    case Type::Vector3: return std::get<engine::Vector3>(data_).Equals(std::get<engine::Vector3>(other.data_));
    case Type::Quaternion:
      return std::get<engine::Quaternion>(data_).Equals(std::get<engine::Quaternion>(other.data_));
    case Type::Array: return *TryArray() == *other.TryArray();
    case Type::Dictionary: return *TryDictionary() == *other.TryDictionary();
    default: return data_ == other.data_;
  }
}

// A missing key and a key stored with null look the same here; Has tells them apart. The reference
// points into the table or at the static null, so it must not be used after that entry is erased.
const Value& Lookup(const Properties& table, std::string_view key) {
  auto it = table.find(key);
  return it != table.end() ? it->second : NullValue();
}

bool Has(const Properties& table, std::string_view key) { return table.find(key) != table.end(); }

}  // namespace services::realtime
