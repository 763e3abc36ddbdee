#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// Reading the plain-record JSON forms that come from outside (title data, catalog custom data): a member that is
// missing or of the wrong type leaves the field as it was. Numbers may also come quoted ("10", " 1.5"), read
// locale-independently; conversions to integers are clamped to the field's range (a fraction truncates).
namespace LenientJson {

bool Number(const nlohmann::json& value, double& out);
bool Number(const nlohmann::ordered_json& value, double& out);

template<class Json>
const Json* Member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

void Assign(double number, float& out);
void Assign(double number, std::int32_t& out);
void Assign(double number, std::uint32_t& out);
void Assign(double number, std::int64_t& out);

template<class Json, class T>
void ReadNumber(const Json& object, std::string_view key, T& out) {
  const Json* v = Member(object, key);
  double number = 0.0;
  if (v != nullptr && Number(*v, number)) Assign(number, out);
}

template<class Json>
void ReadBool(const Json& object, std::string_view key, bool& out) {
  const Json* v = Member(object, key);
  if (v == nullptr) return;
  if (v->is_boolean()) {
    out = v->template get<bool>();
  } else if (v->is_string()) {
    const std::string& s = v->template get_ref<const std::string&>();
    if (s == "true" || s == "True") out = true;
    if (s == "false" || s == "False") out = false;
  }
}

template<class Json>
void ReadString(const Json& object, std::string_view key, std::string& out) {
  const Json* v = Member(object, key);
  if (v != nullptr && v->is_string()) out = v->template get<std::string>();
}

// Non-text entries are skipped.
template<class Json>
void ReadStringList(const Json& object, std::string_view key, std::vector<std::string>& out) {
  const Json* v = Member(object, key);
  if (v == nullptr || !v->is_array()) return;
  out.clear();
  for (const auto& e : *v) {
    if (e.is_string()) out.push_back(e.template get<std::string>());
  }
}

template<class Json>
void ReadOptionalNumber(const Json& object, std::string_view key, std::optional<std::uint32_t>& out) {
  const Json* v = Member(object, key);
  if (v == nullptr) return;
  if (v->is_null()) {
    out.reset();
    return;
  }
  double number = 0.0;
  if (!Number(*v, number)) return;
  std::uint32_t value = 0;
  Assign(number, value);
  out = value;
}

// A float as the double that prints like it (0.1f is written 0.1, not 0.10000000149011612).
double Float(float value);

// The text as a JSON object; anything else (invalid text, an array, a number) throws std::invalid_argument.
nlohmann::ordered_json ParseObject(std::string_view text);

}  // namespace LenientJson
