/*
 * Reads typed fields out of a JSON object and converts between JSON values and text. Every Read
 * overload goes through Find, so a missing or null member leaves the caller's variable alone,
 * while a present one is checked before the variable is assigned. A failed check throws ReadError
 * with the key in its message, and the variable keeps its old value.
 */
#include "app/save/JsonFields.h"

#include <limits>

namespace JsonFields {

namespace {

ReadError WrongType(std::string_view key, const char* expected) {
  return ReadError(std::string(key) + ": expected " + expected);
}

// Non-negative numbers from parsed text are held as unsigned, so they are compared with max before
// the cast to signed; 9223372036854775808 would otherwise turn negative. For a 32-bit field,
// 3000000000 exceeds 2147483647 and throws. A number written as 5.0 is a float to the library and
// is refused.
std::int64_t ReadInteger(const Json& v, std::string_view key, std::int64_t min, std::int64_t max) {
  if (!v.is_number_integer()) throw WrongType(key, "an integer");
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(max)) throw ReadError(std::string(key) + ": out of range");
    return static_cast<std::int64_t>(u);
  }
  const auto i = v.get<std::int64_t>();
  if (i < min || i > max) throw ReadError(std::string(key) + ": out of range");
  return i;
}

}  // namespace

const Json* Find(const Json& obj, std::string_view key) {
  // find() on a value that is not an object returns end(), so such a value reads as if it had no
  // members.
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return nullptr;
  return &*it;
}

void RequireObject(const Json& value, std::string_view what) {
  if (!value.is_object()) throw WrongType(what, "an object");
}

void Read(const Json& obj, std::string_view key, bool& out) {
  if (const Json* v = Find(obj, key)) {
    if (!v->is_boolean()) throw WrongType(key, "true or false");
    out = v->get<bool>();
  }
}

void Read(const Json& obj, std::string_view key, std::int32_t& out) {
  if (const Json* v = Find(obj, key)) {
    out = static_cast<std::int32_t>(ReadInteger(*v, key, std::numeric_limits<std::int32_t>::min(),
                                                std::numeric_limits<std::int32_t>::max()));
  }
}

void Read(const Json& obj, std::string_view key, std::int64_t& out) {
  if (const Json* v = Find(obj, key)) {
    out = ReadInteger(*v, key, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
  }
}

void Read(const Json& obj, std::string_view key, float& out) {
  if (const Json* v = Find(obj, key)) {
    if (!v->is_number()) throw WrongType(key, "a number");
    const auto d = v->get<double>();
    // Narrowing a double beyond the float range is undefined.
    if (d > std::numeric_limits<float>::max() || d < -std::numeric_limits<float>::max()) {
      throw ReadError(std::string(key) + ": out of range");
    }
    out = static_cast<float>(d);
  }
}

void Read(const Json& obj, std::string_view key, std::string& out) {
  if (const Json* v = Find(obj, key)) {
    if (!v->is_string()) throw WrongType(key, "a text");
    out = v->get<std::string>();
  }
}

void Read(const Json& obj, std::string_view key, std::vector<std::string>& out) {
  const Json* v = Find(obj, key);
  if (v == nullptr) return;
  if (!v->is_array()) throw WrongType(key, "a list");
  // Filled aside so that a bad element halfway leaves out unchanged; an empty stored list does
  // replace it.
  std::vector<std::string> list;
  list.reserve(v->size());
  for (const Json& e : *v) {
    if (!e.is_string()) throw WrongType(key, "a list of texts");
    list.push_back(e.get<std::string>());
  }
  out = std::move(list);
}

Json StringList(const std::vector<std::string>& list) {
  Json a = Json::array();
  for (const std::string& s : list) a.push_back(s);
  return a;
}

// The -1 means no line breaks or indentation, and false keeps non-ASCII characters instead of
// escaping them.
std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

Json Parse(std::string_view text) { return Json::parse(text); }

}  // namespace JsonFields
