/*
 * Splits a weapon's bullet-direction text into angles and moves its catalog fields to and from
 * JSON. Two tables of key and member pointer drive both WriteFields and ReadFields, so a field
 * added to a table is written and read under the same key. The base class handles its own fields
 * first in both directions. The bullet count and the angle list share one splitting helper, which
 * keeps them in agreement.
 */
#include "app/settings/WeaponDataObject.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "app/settings/LenientJson.h"
#include "engine/math/NumberFormat.h"

namespace {

// The returned views point into `stripped`, so the caller must keep that string alive and
// unchanged while using them. Parentheses are dropped wherever they stand, but spaces stay: "(-15,
// 0, 15)" gives "-15", " 0" and " 15".
std::vector<std::string_view> DirectionParts(const std::string& directions, std::string& stripped) {
  stripped.clear();
  for (char c : directions) {
    if (c != '(' && c != ')') stripped.push_back(c);
  }
  std::vector<std::string_view> parts;
  std::string_view rest(stripped);
  while (true) {
    const std::size_t comma = rest.find(',');
    // With no comma left, substr takes the whole rest, so the last part is stored before the loop
    // ends. A trailing comma therefore adds an empty part: "5," gives "5" and "".
    parts.push_back(rest.substr(0, comma));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return parts;
}

// The float fields, in the order of the JSON form.
template<class Self>
auto FloatFields(Self& w) {
  // Taking the pointer type from the member makes it a pointer to const when Self is const, so one
  // table serves both the const WriteFields and the non-const ReadFields.
  return std::to_array<std::pair<const char*, decltype(&w.private_aim_lock_speed)>>({
      {"private_aim_lock_speed", &w.private_aim_lock_speed},
      {"private_ammo_count", &w.private_ammo_count},
      {"private_bullet_reflect_count", &w.private_bullet_reflect_count},
      {"private_bullet_speed", &w.private_bullet_speed},
      {"private_burst_count", &w.private_burst_count},
      {"private_delay_between_bursts", &w.private_delay_between_bursts},
      {"private_gravity", &w.private_gravity},
      {"private_reload_delay", &w.private_reload_delay},
      {"private_shoot_interval", &w.private_shoot_interval},
      {"private_start_angle", &w.private_start_angle},
      {"private_target_angle", &w.private_target_angle},
      {"private_use_reflect", &w.private_use_reflect},
      {"public_accuracy", &w.public_accuracy},
      {"public_burst", &w.public_burst},
      {"public_firerate", &w.public_firerate},
      {"public_range", &w.public_range},
      {"public_reload_speed", &w.public_reload_speed},
      {"public_spread", &w.public_spread},
  });
}

template<class Self>
auto StringFields(Self& w) {
  return std::to_array<std::pair<const char*, decltype(&w.private_bullet_direction)>>({
      {"private_bullet_direction", &w.private_bullet_direction},
      {"private_bullet_color", &w.private_bullet_color},
      {"private_bullet_size", &w.private_bullet_size},
      {"private_bullet_trail", &w.private_bullet_trail},
      {"private_bullet_type", &w.private_bullet_type},
  });
}

}  // namespace

int WeaponDataObject::BulletsPerShotSpread() const {
  std::string stripped;
  return static_cast<int>(DirectionParts(private_bullet_direction, stripped).size());
}

std::vector<float> WeaponDataObject::BulletDirections() const {
  std::string stripped;
  std::vector<float> directions;
  for (std::string_view part : DirectionParts(private_bullet_direction, stripped)) {
    const std::optional<float> angle = engine::ParseFloat(part);
    // A bad part still takes its place in the list, so the size equals BulletsPerShotSpread:
    // "(10,x,20)" gives 10, 0 and 20.
    directions.push_back(angle && std::isfinite(*angle) ? *angle : 0.0f);
  }
  return directions;
}

void WeaponDataObject::WriteFields(nlohmann::ordered_json& j) const {
  LevelItemDataBase::WriteFields(j);
  for (const auto& [key, field] : FloatFields(*this)) j[key] = LenientJson::Float(*field);
  for (const auto& [key, field] : StringFields(*this)) j[key] = *field;
  j["combinable"] = combinable;
}

void WeaponDataObject::ReadFields(const nlohmann::ordered_json& j) {
  LevelItemDataBase::ReadFields(j);
  for (const auto& [key, field] : FloatFields(*this)) LenientJson::ReadNumber(j, key, *field);
  for (const auto& [key, field] : StringFields(*this)) LenientJson::ReadString(j, key, *field);
  LenientJson::ReadBool(j, "combinable", combinable);
}
