/*
 * Converts curves between the engine's type, a plain copy and JSON. One pair of templates, Write
 * and Read, does the JSON work for both library types, so ToJson, FromJson and the conversion
 * hooks share one format. Wrap modes are held as names and become engine values again in ToCurve.
 * Within a JSON object, reading is lenient and falls back to defaults; FromJson is stricter only
 * about the text as a whole.
 */
#include "toolkit/values/SerializableAnimationCurve.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/math/Mathf.h"
#include "engine/math/NumberFormat.h"

namespace Tarnvale::Gameplay {

namespace {

// The shortest text of the float, so 0.1f is written as 0.1 rather than its double expansion. JSON has no
// infinities, and stepped curves have infinite tangents: those are written as text and read back.
template<class Json>
Json FloatValue(float f) {
  // The library dumps a non-finite number as null, which would lose the value, so it goes out as
  // text.
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  // Without a precision, to_chars writes the fewest digits that read back to the same float. It
  // adds no terminator, and strtod needs one. Parsing those digits as a double makes the dump
  // print 0.1, where widening the float directly would print 0.10000000149011612.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  if (ec != std::errc()) return static_cast<double>(f);
  *end = '\0';
  return std::strtod(buf, nullptr);
}

// Text goes to the engine's parser, and 0 stands in when that yields nothing, as it does for a
// missing member or one of another type.
template<class Json>
float ReadFloat(const Json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end()) return 0.0f;
  if (it->is_number()) return static_cast<float>(it->template get<double>());
  if (it->is_string()) return engine::ParseFloat(it->template get_ref<const std::string&>()).value_or(0.0f);
  return 0.0f;
}

template<class Json>
std::int32_t ReadInt(const Json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_number()) return 0;
  // Whole numbers are read in 64 bits and clamped, so 3000000000 becomes 2147483647 instead of
  // wrapping. Numbers written with a fraction or exponent, such as 2.0, take the floating-point
  // path below.
  if (it->is_number_integer()) {
    const auto v = it->template get<std::int64_t>();
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
  }
  return engine::Mathf::ToIntClamped(it->template get<double>());
}

template<class Json>
std::string ReadString(const Json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return std::string();
  return it->template get<std::string>();
}

// Members are assigned in alphabetical order, so the json type that sorts its names and the one
// that keeps insertion order produce the same sequence.
template<class Json>
void Write(Json& j, const SerializableAnimationCurve& curve) {
  Json keys = Json::array();
  for (const auto& k : curve.m_Keys) {
    Json key = Json::object();
    key["inTangent"] = FloatValue<Json>(k.inTangent);
    key["outTangent"] = FloatValue<Json>(k.outTangent);
    key["tangentMode"] = k.tangentMode;
    key["time"] = FloatValue<Json>(k.time);
    key["value"] = FloatValue<Json>(k.value);
    keys.push_back(std::move(key));
  }
  j = Json::object();
  j["m_Keys"] = std::move(keys);
  j["postWrapMode"] = curve.postWrapMode;
  j["preWrapMode"] = curve.preWrapMode;
}

template<class Json>
void Read(const Json& j, SerializableAnimationCurve& curve) {
  // Resetting first keeps the keys and modes of an already filled curve from mixing with the new
  // ones.
  curve = SerializableAnimationCurve();
  if (!j.is_object()) return;
  if (auto it = j.find("m_Keys"); it != j.end() && it->is_array()) {
    for (const auto& key : *it) {
      SerializableAnimationCurve::SerializableKeyframe k;
      // An element that is not an object still adds a keyframe of defaults, so the key count
      // matches the array: [1, {}] gives two zero keys.
      if (key.is_object()) {
        k.inTangent = ReadFloat(key, "inTangent");
        k.outTangent = ReadFloat(key, "outTangent");
        k.tangentMode = ReadInt(key, "tangentMode");
        k.time = ReadFloat(key, "time");
        k.value = ReadFloat(key, "value");
      }
      curve.m_Keys.push_back(k);
    }
  }
  curve.postWrapMode = ReadString(j, "postWrapMode");
  curve.preWrapMode = ReadString(j, "preWrapMode");
}

}  // namespace

SerializableAnimationCurve::SerializableAnimationCurve(const engine::AnimationCurve& curve)
    : postWrapMode(GetWrapModeAsString(curve.postWrapMode)), preWrapMode(GetWrapModeAsString(curve.preWrapMode)) {
  m_Keys.reserve(curve.keys().size());
  for (const engine::Keyframe& key : curve.keys()) {
    SerializableKeyframe k;
    k.inTangent = key.inTangent;
    k.outTangent = key.outTangent;
    k.tangentMode = key.tangentMode;
    k.time = key.time;
    k.value = key.value;
    m_Keys.push_back(k);
  }
}

engine::AnimationCurve SerializableAnimationCurve::ToCurve() const {
  std::vector<engine::Keyframe> keys;
  keys.reserve(m_Keys.size());
  for (const SerializableKeyframe& k : m_Keys) {
    engine::Keyframe key;
    key.inTangent = k.inTangent;
    key.outTangent = k.outTangent;
    key.time = k.time;
    key.value = k.value;
    keys.push_back(key);
  }
  // The curve is built from the keys alone, so both wrap modes have to be set afterwards.
  engine::AnimationCurve curve(std::move(keys));
  curve.postWrapMode = GetWrapMode(postWrapMode);
  curve.preWrapMode = GetWrapMode(preWrapMode);
  return curve;
}

engine::WrapMode SerializableAnimationCurve::GetWrapMode(std::string_view mode) {
  // "Once" is accepted as a second name for Clamp; GetWrapModeAsString never writes it, so it does
  // not survive a round trip.
  if (mode == "Clamp" || mode == "Once") return engine::WrapMode::Clamp;
  if (mode == "Loop") return engine::WrapMode::Loop;
  if (mode == "PingPong") return engine::WrapMode::PingPong;
  if (mode == "ClampForever") return engine::WrapMode::ClampForever;
  return engine::WrapMode::Default;
}

std::string SerializableAnimationCurve::GetWrapModeAsString(engine::WrapMode mode) {
  // Switching on the number lets a value without a case of its own fall through to "Default".
  switch (static_cast<int>(mode)) {
    case 1:
      return "Clamp";
    case 2:
      return "Loop";
    case 4:
      return "PingPong";
    case 8:
      return "ClampForever";
    default:
      return "Default";
  }
}

std::string SerializableAnimationCurve::ToJson() const {
  nlohmann::ordered_json j;
  Write(j, *this);
  return j.dump();
}

SerializableAnimationCurve SerializableAnimationCurve::FromJson(std::string_view json) {
  // The false turns off the parser's own exceptions and yields a discarded value instead.
  // Malformed text and valid text of another kind, such as [], then end in the same exception.
  nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    throw std::invalid_argument("SerializableAnimationCurve: the text is not a JSON object");
  }
  SerializableAnimationCurve curve;
  Read(j, curve);
  return curve;
}

// The library finds these hooks by argument-dependent lookup, which lets a curve be assigned to or
// read from a json value. The two json types are distinct, so each needs its own pair.
void to_json(nlohmann::json& j, const SerializableAnimationCurve& curve) { Write(j, curve); }
void from_json(const nlohmann::json& j, SerializableAnimationCurve& curve) { Read(j, curve); }
void to_json(nlohmann::ordered_json& j, const SerializableAnimationCurve& curve) { Write(j, curve); }
void from_json(const nlohmann::ordered_json& j, SerializableAnimationCurve& curve) { Read(j, curve); }

}  // namespace Tarnvale::Gameplay
