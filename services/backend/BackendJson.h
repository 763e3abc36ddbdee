#pragma once

#include <algorithm>
#include <concepts>
#include <initializer_list>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/DateTime.h"

// The one JSON codec of the backend: every request and result travels through it, in process and over HTTP.
// A record lists its fields once:
//   template<class S, class V> static void Describe(S& self, V& v) { v("ItemId", self.ItemId); ... }
// A plain field must be present on decode; a std::optional field, or one marked `kOptional`, may be absent (and
// keeps its default). Encoding writes every field but an empty std::optional.
namespace services::backend::json {

using Json = nlohmann::ordered_json;
// A map that keeps the order its keys arrived in: the first price of an item is the one the menus use.
template<class T>
class Dict {
 public:
  using value_type = std::pair<std::string, T>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  Dict() = default;
  Dict(std::initializer_list<value_type> items) {
    for (const value_type& item : items) (*this)[item.first] = item.second;
  }

  T& operator[](std::string_view key) {
    auto it = find(key);
    if (it != items_.end()) return it->second;
    items_.emplace_back(std::string(key), T{});
    return items_.back().second;
  }
  iterator find(std::string_view key) {
    return std::find_if(items_.begin(), items_.end(), [&](const value_type& v) { return v.first == key; });
  }
  const_iterator find(std::string_view key) const {
    return std::find_if(items_.begin(), items_.end(), [&](const value_type& v) { return v.first == key; });
  }
  std::size_t count(std::string_view key) const { return find(key) == end() ? 0 : 1; }
  void erase(const_iterator it) { items_.erase(it); }
  void clear() { items_.clear(); }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

  friend bool operator==(const Dict&, const Dict&) = default;

 private:
  std::vector<value_type> items_;
};

struct OptionalTag {};
inline constexpr OptionalTag kOptional{};

// Where decoding stopped: the field's path ("Statistics[1].Value") and what is wrong with it.
struct FieldError {
  std::string field;
  std::string message;  // names the field: "Price must be an integer"
};

namespace detail {
struct ProbeVisitor {
  template<class F>
  void operator()(const char*, F&, OptionalTag = {}) {}
};
template<class T>
struct IsOptional : std::false_type {};
template<class T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace detail

template<class T>
concept Record = requires(T& t, detail::ProbeVisitor& v) { T::Describe(t, v); };

// UTC date and time as ISO 8601 text, "2024-05-01T05:00:00.0000000Z".
std::string FormatDateTime(const engine::DateTime& value);
// Accepts "YYYY-MM-DDTHH:MM:SS", an optional fraction of up to 7 digits and an optional "Z".
std::optional<engine::DateTime> ParseDateTime(std::string_view text);

// ---- encoding

inline void ToJson(Json& j, const std::string& v) { j = v; }
inline void ToJson(Json& j, bool v) { j = v; }
template<std::integral T>
  requires(!std::same_as<T, bool>)
void ToJson(Json& j, T v) {
  j = v;
}
inline void ToJson(Json& j, double v) { j = v; }
inline void ToJson(Json& j, const engine::DateTime& v) { j = FormatDateTime(v); }
inline void ToJson(Json& j, const Json& v) { j = v; }
template<class T>
void ToJson(Json& j, const std::vector<T>& v);
template<class T>
void ToJson(Json& j, const Dict<T>& v);
template<Record T>
void ToJson(Json& j, const T& r);

class Writer {
 public:
  explicit Writer(Json& out) : out_(out) {}
  template<class F>
  void operator()(const char* name, const F& field, OptionalTag = {}) {
    if constexpr (detail::IsOptional<F>::value) {
      if (field) ToJson(out_[name], *field);
    } else {
      ToJson(out_[name], field);
    }
  }

 private:
  Json& out_;
};

template<class T>
void ToJson(Json& j, const std::vector<T>& v) {
  j = Json::array();
  for (const T& e : v) {
    Json x;
    ToJson(x, e);
    j.push_back(std::move(x));
  }
}

template<class T>
void ToJson(Json& j, const Dict<T>& v) {
  j = Json::object();
  for (const auto& [k, e] : v) ToJson(j[k], e);
}

template<Record T>
void ToJson(Json& j, const T& r) {
  j = Json::object();
  Writer w(j);
  T::Describe(r, w);
}

// ---- decoding

// Each returns false after filling `error`; `path` names the value for the message.
bool FromJson(const Json& j, std::string& out, const std::string& path, FieldError& error);
bool FromJson(const Json& j, bool& out, const std::string& path, FieldError& error);
bool FromJson(const Json& j, double& out, const std::string& path, FieldError& error);
bool FromJson(const Json& j, engine::DateTime& out, const std::string& path, FieldError& error);
bool FromJson(const Json& j, Json& out, const std::string& path, FieldError& error);
bool IntegerFromJson(const Json& j, std::int64_t min, std::uint64_t max, std::int64_t& out, const std::string& path,
                     FieldError& error);
template<std::integral T>
  requires(!std::same_as<T, bool>)
bool FromJson(const Json& j, T& out, const std::string& path, FieldError& error) {
  std::int64_t value = 0;
  if (!IntegerFromJson(j, static_cast<std::int64_t>(std::numeric_limits<T>::min()),
                       static_cast<std::uint64_t>(std::numeric_limits<T>::max()), value, path, error)) {
    return false;
  }
  out = static_cast<T>(value);
  return true;
}
template<class T>
bool FromJson(const Json& j, std::vector<T>& out, const std::string& path, FieldError& error);
template<class T>
bool FromJson(const Json& j, Dict<T>& out, const std::string& path, FieldError& error);
template<Record T>
bool FromJson(const Json& j, T& out, const std::string& path, FieldError& error);

inline std::string Join(const std::string& path, std::string_view name) {
  return path.empty() ? std::string(name) : path + "." + std::string(name);
}

class Reader {
 public:
  Reader(const Json& in, const std::string& path, FieldError& error) : in_(in), path_(path), error_(error) {}
  bool ok() const { return ok_; }

  template<class F>
  void operator()(const char* name, F& field) {
    Read(name, field, false);
  }
  template<class F>
  void operator()(const char* name, F& field, OptionalTag) {
    Read(name, field, true);
  }

 private:
  template<class F>
  void Read(const char* name, F& field, bool optional) {
    if (!ok_) return;
    const std::string path = Join(path_, name);
    auto it = in_.find(name);
    const bool absent = it == in_.end() || it->is_null();
    if constexpr (detail::IsOptional<F>::value) {
      if (absent) {
        field.reset();
        return;
      }
      typename F::value_type value{};
      if (!FromJson(*it, value, path, error_)) {
        ok_ = false;
        return;
      }
      field = std::move(value);
    } else {
      if (absent) {
        if (optional) return;
        error_ = {path, path + " is required"};
        ok_ = false;
        return;
      }
      if (!FromJson(*it, field, path, error_)) ok_ = false;
    }
  }

  const Json& in_;
  const std::string& path_;
  FieldError& error_;
  bool ok_ = true;
};

template<class T>
bool FromJson(const Json& j, std::vector<T>& out, const std::string& path, FieldError& error) {
  if (!j.is_array()) {
    error = {path, path + " must be an array"};
    return false;
  }
  out.clear();
  out.reserve(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    T value{};
    if (!FromJson(j[i], value, path + "[" + std::to_string(i) + "]", error)) return false;
    out.push_back(std::move(value));
  }
  return true;
}

template<class T>
bool FromJson(const Json& j, Dict<T>& out, const std::string& path, FieldError& error) {
  if (!j.is_object()) {
    error = {path, path + " must be an object"};
    return false;
  }
  out.clear();
  for (auto it = j.begin(); it != j.end(); ++it) {
    T value{};
    if (!FromJson(it.value(), value, Join(path, it.key()), error)) return false;
    out[it.key()] = std::move(value);
  }
  return true;
}

template<Record T>
bool FromJson(const Json& j, T& out, const std::string& path, FieldError& error) {
  if (!j.is_object()) {
    error = {path, (path.empty() ? std::string("The request body") : path) + " must be an object"};
    return false;
  }
  Reader r(j, path, error);
  T::Describe(out, r);
  return r.ok();
}

// ---- text

template<class T>
Json ToJsonValue(const T& value) {
  Json j;
  ToJson(j, value);
  return j;
}

// Text that is not UTF-8 is sent with replacement characters rather than failing the call.
template<class T>
std::string Encode(const T& value) {
  return ToJsonValue(value).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Parses the text as JSON; null on broken JSON, with `error` telling where.
std::optional<Json> Parse(std::string_view text, FieldError& error);

// Null when `text` is a `T`; otherwise the first fault found.
template<class T>
std::optional<FieldError> Decode(std::string_view text, T& out) {
  FieldError error;
  std::optional<Json> j = Parse(text, error);
  if (!j) return error;
  if (!FromJson(*j, out, "", error)) return error;
  return std::nullopt;
}

template<class T>
std::optional<FieldError> DecodeValue(const Json& j, T& out) {
  FieldError error;
  if (!FromJson(j, out, "", error)) return error;
  return std::nullopt;
}

}  // namespace services::backend::json
