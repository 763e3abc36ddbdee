#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/DateTime.h"
#include "engine/math/Random.h"
#include "engine/math/TimeSpan.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class Camera;
class CanvasGroup;
class RectTransform;
class SpriteRenderer;
}  // namespace engine

namespace HalvernTools {

// A world position: a point, or where a scene object stands at the time of the call.
struct WorldPosition {
  engine::Vector3 value;

  WorldPosition(const engine::Vector3& point) : value(point) {}                         // NOLINT
  WorldPosition(const engine::GameObject& object) : value(object.transform().position()) {}  // NOLINT
  WorldPosition(const engine::Component& component) : value(component.transform().position()) {}  // NOLINT
};

// Small stateless helpers on values, scene objects and lists (besides the engine's shared random generator).
class ExtensionMethods {
 public:
  static constexpr std::string_view TimersFormatLessThanHour = "m'm 'ss's '";
  static constexpr std::string_view TimersFormatMoreThanHour = "h'h 'mm'm '";
  static constexpr std::string_view TimersFormatMoreThanDay = "d'd 'hh'h '";

  // --- Time and text.
  // Countdown text by size: under an hour "5m 07s ", under a day "2h 03m ", else "1d 04h " (components of the
  // absolute value; negative spans always take the first pattern).
  static std::string ToTimerFormat(const engine::TimeSpan& timeLeft);
  // Start (as a UTC file time) + wait - current, where `currentTime` holds the current file time.
  static engine::TimeSpan GetTimeLeft(const engine::DateTime& startTime, const engine::TimeSpan& waitDuration,
                                      const engine::TimeSpan& currentTime);
  // File times of the three: start + wait - current.
  static engine::TimeSpan GetTimeLeft(const engine::DateTime& startTime, const engine::DateTime& waitDuration,
                                      const engine::DateTime& currentTime);
  // "#,##0": thousands grouped with the culture's separator.
  static std::string ConvertToCurrency(std::int32_t source);
  template<class V>
  static std::string Append(std::string_view source, const V& value) {
    return std::string(source) + engine::Format("{0}", value);
  }
  // The rich-text wrappers leave a text alone that already holds their own tag (ordinal, case-sensitive).
  static std::string Bold(std::string_view source);
  static std::string Italic(std::string_view source);
  static std::string Size(std::string_view source, int size);
  // <color=#RRGGBB>; alpha is not written.
  static std::string Color(std::string_view source, const engine::Color& color);

  // --- Layers.
  // The layer bit taken modulo 32 and tested as a signed value, so layer 31 never counts as contained.
  static bool ContainsMask(const engine::GameObject& obj, engine::LayerMask mask);
  static bool ContainsMask(int layer, engine::LayerMask mask);
  // Index of the highest set bit of a positive mask; -1 for an empty one.
  static int GetIndex(engine::LayerMask mask);

  // --- Vectors, colours and positions.
  static engine::Vector3 Set(const engine::Vector3& source, std::optional<float> x = std::nullopt,
                             std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);
  // z is ignored.
  static engine::Vector2 Set(const engine::Vector2& source, std::optional<float> x = std::nullopt,
                             std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);
  static engine::Color Set(const engine::Color& source, std::optional<float> r = std::nullopt,
                           std::optional<float> g = std::nullopt, std::optional<float> b = std::nullopt,
                           std::optional<float> a = std::nullopt);
  static void SetColor(engine::SpriteRenderer& source, std::optional<float> r = std::nullopt,
                       std::optional<float> g = std::nullopt, std::optional<float> b = std::nullopt,
                       std::optional<float> a = std::nullopt);
  static float DistanceTo(const WorldPosition& from, const WorldPosition& to);
  // Unit vector from -> to; zero when they are not more than 0.00001 apart.
  static engine::Vector3 DirectionTo(const WorldPosition& from, const WorldPosition& to);

  // --- Camera, screen and interface.
  // Whether the world rectangles of the two elements overlap; touching edges do not. The camera is not consulted.
  static bool Overlap(const engine::RectTransform& source, const engine::RectTransform& target,
                      const engine::Ref<engine::Camera>& cam = {});
  // Inside or on every frustum plane; false on any failure (a missing camera too).
  static bool IsInView(const engine::Ref<engine::Camera>& cam, const engine::Vector3& point);
  // Where the ray from the screen centre toward `screenPos` meets the screen inset by `edgeBuffer`; the ray's
  // angle in degrees (0 straight up, positive toward +x) goes to `angleDeg`.
  static engine::Vector2 ScreenPointEdgeClamp(const engine::Vector2& screenPos, const engine::Vector2& edgeBuffer,
                                              float& angleDeg);
  // Fades the group in (activating its object first) or out (deactivating its object at the end). The duration is
  // multiplied by the time scale in force now.
  static void ToggleCanvasFade(engine::CanvasGroup& group, bool visible, float duration);

  // --- Collections.
  // Throws std::out_of_range for an empty list.
  template<class T>
  static T GetRandomItem(const std::vector<T>& list) {
    RequireItems(list.size());
    return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
  }
  // The same seed and count give the same index. Throws std::out_of_range for an empty list.
  template<class T>
  static T GetRandomItem(const std::vector<T>& list, int seed) {
    RequireItems(list.size());
    return list[static_cast<std::size_t>(SeededIndex(seed, static_cast<int>(list.size())))];
  }
  // Picks with probability proportional to the weight; the element type's default when nothing is picked.
  // Elements without a weight are never picked.
  template<class T>
  static T GetWeightedRandom(std::span<const T> source, std::span<const double> weights) {
    const std::size_t index = WeightedIndex(source.size(), weights);
    return index < source.size() ? source[index] : T{};
  }
  template<class T>
  static T GetWeightedRandom(const std::vector<T>& source, const std::vector<double>& weights) {
    return GetWeightedRandom(std::span<const T>(source), std::span<const double>(weights));
  }
  // Throws std::out_of_range for an index outside the list.
  template<class T>
  static std::vector<T>& Swap(std::vector<T>& list, int a, int b) {
    T& first = list.at(static_cast<std::size_t>(a));
    T& second = list.at(static_cast<std::size_t>(b));
    std::swap(first, second);
    return list;
  }
  // The element standing nearest to `point` (the first of equals); dead elements are skipped; null when none.
  template<class T>
  static engine::Ref<T> GetClosestTarget(const std::vector<engine::Ref<T>>& list, const engine::Vector3& point) {
    float best = 3.4028235e38f;
    engine::Ref<T> closest;
    for (const engine::Ref<T>& item : list) {
      const engine::Component* c = AsComponent(item);
      if (c == nullptr) continue;
      const float d = engine::Vector3::Distance(c->transform().position(), point);
      if (d < best) {
        best = d;
        closest = item;
      }
    }
    return closest;
  }

 private:
  static void RequireItems(std::size_t count);
  static int SeededIndex(int seed, int count);
  // The picked index, or `count` when none.
  static std::size_t WeightedIndex(std::size_t count, std::span<const double> weights);
  static const engine::Component* AsComponent(const engine::RefBase& ref);
};

}  // namespace HalvernTools
