#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/save/JsonFieldsFwd.h"

// Reading and writing the plain records of the save text: keys in declared order, integers exact (64-bit values
// never pass through a double), and a value of the wrong type is a failure rather than a silent default.
namespace JsonFields {

class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The member, or null when it is missing or JSON null (both keep the caller's default).
const Json* Find(const Json& obj, std::string_view key);

// A non-object where a record belongs is a ReadError.
void RequireObject(const Json& value, std::string_view what);

void Read(const Json& obj, std::string_view key, bool& out);
void Read(const Json& obj, std::string_view key, std::int32_t& out);
void Read(const Json& obj, std::string_view key, std::int64_t& out);
void Read(const Json& obj, std::string_view key, float& out);
void Read(const Json& obj, std::string_view key, std::string& out);
void Read(const Json& obj, std::string_view key, std::vector<std::string>& out);

// Records with `void FromJson(const Json&)` and `Json ToJson() const`.
template<class R>
void ReadRecord(const Json& obj, std::string_view key, R& out) {
  if (const Json* v = Find(obj, key)) {
    RequireObject(*v, key);
    out.FromJson(*v);
  }
}

template<class R>
void ReadRecordList(const Json& obj, std::string_view key, std::vector<R>& out) {
  const Json* v = Find(obj, key);
  if (v == nullptr) return;
  if (!v->is_array()) throw ReadError(std::string(key) + ": not a list");
  std::vector<R> list;
  list.reserve(v->size());
  for (const Json& element : *v) {
    RequireObject(element, key);
    R r;
    r.FromJson(element);
    list.push_back(std::move(r));
  }
  out = std::move(list);
}

template<class R>
Json RecordList(const std::vector<R>& list) {
  Json a = Json::array();
  for (const R& r : list) a.push_back(r.ToJson());
  return a;
}

Json StringList(const std::vector<std::string>& list);

// Compact text; bytes that are not UTF-8 are replaced instead of failing the whole write.
std::string Dump(const Json& value);
// Throws nlohmann's parse_error on text that is not JSON.
Json Parse(std::string_view text);

}  // namespace JsonFields
