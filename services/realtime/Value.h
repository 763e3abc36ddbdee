#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace services::realtime {

class Value;
using ValueArray = std::vector<Value>;
// Keys and values of a dictionary value, in insertion order.
using ValueDictionary = std::vector<std::pair<Value, Value>>;

// One value the realtime service carries: in properties, remote-call arguments, instantiation data and streams.
// Holds exactly one of its types; game code that reads a key knows the type it wrote.
class Value {
 public:
  enum class Type : std::uint8_t {
    Null,
    Bool,
    Byte,
    Int,
    Long,
    Float,
    Double,
    String,
    Vector2,
    Vector3,
    Quaternion,
    Array,
    Dictionary,
  };

  Value() = default;
  Value(std::nullptr_t) {}  // NOLINT
  Value(bool v) : data_(v) {}  // NOLINT
  Value(std::uint8_t v) : data_(v) {}  // NOLINT
  Value(int v) : data_(static_cast<std::int32_t>(v)) {}  // NOLINT
  Value(std::int64_t v) : data_(v) {}  // NOLINT
  Value(float v) : data_(v) {}  // NOLINT
  Value(double v) : data_(v) {}  // NOLINT
  Value(std::string v) : data_(std::move(v)) {}  // NOLINT
  Value(std::string_view v) : data_(std::string(v)) {}  // NOLINT
  Value(const char* v) : data_(std::string(v)) {}  // NOLINT
  Value(const engine::Vector2& v) : data_(v) {}  // NOLINT
  Value(const engine::Vector3& v) : data_(v) {}  // NOLINT
  Value(const engine::Quaternion& v) : data_(v) {}  // NOLINT
  Value(ValueArray v) : data_(std::make_shared<const ValueArray>(std::move(v))) {}  // NOLINT
  Value(ValueDictionary v) : data_(std::make_shared<const ValueDictionary>(std::move(v))) {}  // NOLINT
  // An array of one element type, as game code writes "a list of ints".
  template<class T>
  static Value ArrayOf(const std::vector<T>& items) {
    ValueArray out;
    out.reserve(items.size());
    for (const T& item : items) out.emplace_back(item);
    return Value(std::move(out));
  }

  Type type() const { return static_cast<Type>(data_.index()); }
  bool IsNull() const { return type() == Type::Null; }
  bool IsNumber() const;

  // Exact reads: null when the value holds another type.
  const bool* TryBool() const { return std::get_if<bool>(&data_); }
  const std::string* TryString() const { return std::get_if<std::string>(&data_); }
  const ValueArray* TryArray() const;
  const ValueDictionary* TryDictionary() const;
  std::optional<engine::Vector3> TryVector3() const;
  std::optional<engine::Quaternion> TryQuaternion() const;

  // Converting reads, as the game's readers convert a boxed number: any number (and a bool) converts; a string
  // that holds a number converts; anything else gives the fallback.
  int ToInt(int fallback = 0) const;
  std::int64_t ToLong(std::int64_t fallback = 0) const;
  std::uint8_t ToByte(std::uint8_t fallback = 0) const;
  float ToFloat(float fallback = 0.0f) const;
  double ToDouble(double fallback = 0.0) const;
  bool ToBool(bool fallback = false) const;
  // Text of any value, as the game prints it; empty for null.
  std::string ToString() const;
  engine::Vector2 ToVector2() const;
  engine::Vector3 ToVector3() const;
  engine::Quaternion ToQuaternion() const;
  // The elements, or empty when the value is not an array.
  const ValueArray& Elements() const;

  // Same type and same contents (numbers of different types differ).
  bool operator==(const Value& other) const;

 private:
  using Data = std::variant<std::monostate, bool, std::uint8_t, std::int32_t, std::int64_t, float, double, std::string,
                            engine::Vector2, engine::Vector3, engine::Quaternion, std::shared_ptr<const ValueArray>,
                            std::shared_ptr<const ValueDictionary>>;
  Data data_;
};

const char* TypeName(Value::Type type);

// Custom properties of a room or a player, and the changed keys of an update.
using Properties = std::map<std::string, Value, std::less<>>;

// The value stored under `key`, or null when there is none.
const Value& Lookup(const Properties& table, std::string_view key);
bool Has(const Properties& table, std::string_view key);

}  // namespace services::realtime
