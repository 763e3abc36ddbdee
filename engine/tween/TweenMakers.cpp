// The makers of Tween: value tweens, transform tweens, punches and shakes.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/TweenSequence.h"

namespace engine {
namespace {

// Adding the tween to the current runner before returning it means a maker's result is already
// scheduled. The runner's list holds its own reference, so a caller may ignore the returned
// pointer.
std::shared_ptr<Tweener> Start(std::shared_ptr<Tweener> t) {
  TweenRunner::Current().Add(t);
  return t;
}

// The start value sits in shared storage because two separate closures need it: the start callback
// writes it and the apply callback reads it. The getter is called by the start callback, not here,
// so the tween leaves from the value found at that moment. Without a getter the start value stays
// value-initialized, which is 0 for a float.
template<class V, class Lerp>
std::shared_ptr<Tweener> MakeValue(std::function<V()> getter, std::function<void(const V&)> setter, const V& end,
                                   float duration, Lerp lerp) {
  auto from = std::make_shared<V>();
  auto start = [getter = std::move(getter), from] {
    if (getter) *from = getter();
  };
  auto apply = [setter = std::move(setter), from, end, lerp](float eased, float) {
    // The blend functions passed in do not clamp, so an ease that overshoots carries the value
    // past the end: from 10 to 20 at eased 1.1 gives 21.
    if (setter) setter(lerp(*from, end, eased));
  };
  return Start(std::make_shared<Tweener>(duration, std::move(start), std::move(apply)));
}

Vector3 Snap(const Vector3& v) { return {Mathf::Round(v.x), Mathf::Round(v.y), Mathf::Round(v.z)}; }

// Piecewise-linear walk through key offsets; the first and last are zero, so the motion ends where it began.
Vector3 Sample(const std::vector<Vector3>& keys, float t) {
  // Fewer than two keys make no segment. This also covers a key list that the start callback has
  // not filled yet.
  if (keys.size() < 2) return Vector3::zero();
  const int segments = static_cast<int>(keys.size()) - 1;
  // With 5 keys there are 4 segments, so t = 0.6 gives pos 2.4: segment 2, blended 0.4 of the way
  // from keys[2] to keys[3].
  const float pos = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(segments);
  // At t = 1 pos equals the segment count, and without the min keys[i + 1] would be read past the
  // end. Instead the last segment is used with fraction 1.
  const int i = std::min(segments - 1, static_cast<int>(pos));
  return Vector3::LerpUnclamped(keys[i], keys[i + 1], pos - static_cast<float>(i));
}

// Treats vibrato as swings per second and drops the fraction: 10 over 0.25 seconds gives 2.5, so
// 2. The minimum of 2 leaves at least one key between the two zero ends and keeps the n - 1
// divisors in the key builders above zero.
int Swings(int vibrato, float duration) {
  return std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
}

// Odd keys push along the punch and even keys swing back, all fading in a straight line. With n =
// 5 and elasticity 0.5 the factors on punch are 0, 1, -0.375, 0.5, -0.125, 0.
std::vector<Vector3> PunchKeys(const Vector3& punch, int vibrato, float duration, float elasticity) {
  const int n = Swings(vibrato, duration);
  const float e = std::clamp(elasticity, 0.0f, 1.0f);
  std::vector<Vector3> keys(n + 1, Vector3::zero());
  for (int i = 1; i < n; ++i) {
    const float strength = static_cast<float>(n - i) / static_cast<float>(n - 1);
    // Elasticity scales only the backward swings. At 0 the even keys are zero, so the motion
    // returns to its start between pushes without passing it.
    keys[i] = (i % 2 == 1) ? punch * strength : punch * (-strength * e);
  }
  return keys;
}

// Builds a random path of n segments in which each inner key points roughly opposite to the one
// before it. Strength is applied per axis, so a zero component keeps that axis still.
std::vector<Vector3> ShakeKeys(const Vector3& strength, int vibrato, float duration, float randomness, bool fadeOut) {
  const int n = Swings(vibrato, duration);
  const float spread = std::clamp(randomness, 0.0f, 180.0f);
  std::vector<Vector3> keys(n + 1, Vector3::zero());
  Vector3 dir = Random::onUnitSphere();
  for (int i = 1; i < n; ++i) {
    if (i > 1) {
      // Swing back roughly the other way, turned by up to `randomness` degrees.
      Vector3 axis = Vector3::Cross(dir, Random::onUnitSphere()).normalized();
      // The cross product is zero when the random vector is parallel to dir. Up is tried next, and
      // if dir is itself vertical, right is certain to be perpendicular to it.
      if (axis == Vector3::zero()) axis = Vector3::Cross(dir, Vector3::up()).normalized();
      if (axis == Vector3::zero()) axis = Vector3::right();
      // The axis is perpendicular to dir, so the angle drawn is exactly how far the new direction
      // strays from straight back. A spread of 0 shakes along a single line.
      dir = (Quaternion::AngleAxis(Random::Range(-spread, spread), axis) * -dir).normalized();
    }
    // With fading and n = 5 the inner keys have strengths 1, 0.75, 0.5 and 0.25. Without it they
    // keep full strength and only the last segment returns to zero.
    const float fade = fadeOut ? static_cast<float>(n - i) / static_cast<float>(n - 1) : 1.0f;
    keys[i] = Vector3::Scale(dir, strength) * fade;
  }
  return keys;
}

// A tween on a transform: its target, and nothing touched once the transform is gone.
std::shared_ptr<Tweener> OnTransform(Ref<Transform> transform, float duration, std::function<void(Transform&)> start,
                                     std::function<void(Transform&, float, float)> apply) {
  Transform& target = *transform;  // a null or dead transform throws here, as using it would
  auto startFn = [transform, start = std::move(start)] {
    if (Transform* t = transform.TryGet()) start(*t);
  };
  auto applyFn = [transform, apply = std::move(apply)](float eased, float linear) {
    if (Transform* t = transform.TryGet()) apply(*t, eased, linear);
  };
  auto tween = std::make_shared<Tweener>(duration, std::move(startFn), std::move(applyFn));
  // Set before Start, so the runner does not hold this tween without its target.
  tween->SetTarget(target);
  return Start(tween);
}

}  // namespace

std::shared_ptr<Tweener> Tween::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                                   float duration) {
  std::function<void(const float&)> set;
  // Adapts a by-value setter to the const reference form MakeValue takes. An empty setter must
  // stay empty: wrapped in the lambda it would pass MakeValue's null check and then throw when
  // called.
  if (setter) set = [setter = std::move(setter)](const float& v) { setter(v); };
  return MakeValue<float>(std::move(getter), std::move(set), endValue, duration,
                          [](float a, float b, float t) { return a + (b - a) * t; });
}

std::shared_ptr<Tweener> Tween::To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                                   const Vector3& endValue, float duration) {
  return MakeValue<Vector3>(std::move(getter), std::move(setter), endValue, duration,
                            [](const Vector3& a, const Vector3& b, float t) { return Vector3::LerpUnclamped(a, b, t); });
}

std::shared_ptr<Tweener> Tween::To(std::function<Color()> getter, std::function<void(const Color&)> setter,
                                   const Color& endValue, float duration) {
  return MakeValue<Color>(std::move(getter), std::move(setter), endValue, duration,
                          [](const Color& a, const Color& b, float t) { return Color::LerpUnclamped(a, b, t); });
}

// Both ends are given, so there is nothing to read at the start and no start callback is passed.
std::shared_ptr<Tweener> Tween::Float(float from, float to, float duration, std::function<void(float)> onValue) {
  auto apply = [from, to, onValue = std::move(onValue)](float eased, float) {
    if (onValue) onValue(from + (to - from) * eased);
  };
  return Start(std::make_shared<Tweener>(duration, nullptr, std::move(apply)));
}

// The sequence joins the runner while still empty. Fill it before it starts playing, since it
// refuses edits after that.
std::shared_ptr<TweenSequence> Tween::Sequence() {
  auto s = std::make_shared<TweenSequence>();
  TweenRunner::Current().Add(s);
  return s;
}

std::shared_ptr<Tweener> Tween::ScaleTo(Ref<Transform> transform, const Vector3& endValue, float duration) {
  auto from = std::make_shared<Vector3>();
  return OnTransform(
      transform, duration, [from](Transform& t) { *from = t.localScale(); },
      [from, endValue](Transform& t, float eased, float) {
        t.SetLocalScale(Vector3::LerpUnclamped(*from, endValue, eased));
      });
}

std::shared_ptr<Tweener> Tween::ScaleTo(Ref<Transform> transform, float endValue, float duration) {
  return ScaleTo(std::move(transform), Vector3(endValue, endValue, endValue), duration);
}

std::shared_ptr<Tweener> Tween::MoveTo(Ref<Transform> transform, const Vector3& endValue, float duration,
                                       bool snapping) {
  auto from = std::make_shared<Vector3>();
  return OnTransform(
      transform, duration, [from](Transform& t) { *from = t.position(); },
      [from, endValue, snapping](Transform& t, float eased, float) {
        // Interpolation runs from the unrounded start, and only the written position is rounded,
        // so rounding errors do not build up from step to step.
        Vector3 p = Vector3::LerpUnclamped(*from, endValue, eased);
        t.SetPosition(snapping ? Snap(p) : p);
      });
}

std::shared_ptr<Tweener> Tween::MoveYTo(Ref<Transform> transform, float endValue, float duration, bool snapping) {
  auto from = std::make_shared<float>();
  return OnTransform(
      transform, duration, [from](Transform& t) { *from = t.position().y; },
      [from, endValue, snapping](Transform& t, float eased, float) {
        // The position is read again at each step and only y is replaced, so other code or another
        // tween can move x and z meanwhile.
        Vector3 p = t.position();
        p.y = *from + (endValue - *from) * eased;
        if (snapping) p.y = Mathf::Round(p.y);
        t.SetPosition(p);
      });
}

std::shared_ptr<Tweener> Tween::LocalMoveTo(Ref<Transform> transform, const Vector3& endValue, float duration,
                                            bool snapping) {
  auto from = std::make_shared<Vector3>();
  return OnTransform(
      transform, duration, [from](Transform& t) { *from = t.localPosition(); },
      [from, endValue, snapping](Transform& t, float eased, float) {
        Vector3 p = Vector3::LerpUnclamped(*from, endValue, eased);
        t.SetLocalPosition(snapping ? Snap(p) : p);
      });
}

// The start callback records the scale and builds the keys together. Each step then sets the
// recorded scale plus an offset, and since the last offset is zero, the scale ends where it began.
std::shared_ptr<Tweener> Tween::PunchScale(Ref<Transform> transform, const Vector3& punch, float duration,
                                           int vibrato, float elasticity) {
  auto from = std::make_shared<Vector3>();
  auto keys = std::make_shared<std::vector<Vector3>>();
  auto tween = OnTransform(
      transform, duration,
      [from, keys, punch, vibrato, duration, elasticity](Transform& t) {
        *from = t.localScale();
        *keys = PunchKeys(punch, vibrato, duration, elasticity);
      },
      [from, keys](Transform& t, float eased, float) { t.SetLocalScale(*from + Sample(*keys, eased)); });
  // The keys already carry the fading, and the eased value is what picks the position along them.
  // Another ease would bunch the swings together in time.
  tween->SetEase(Ease::Linear);
  return tween;
}

std::shared_ptr<Tweener> Tween::ShakePosition(Ref<Transform> transform, float duration, const Vector3& strength,
                                              int vibrato, float randomness, bool snapping, bool fadeOut) {
  auto from = std::make_shared<Vector3>();
  auto keys = std::make_shared<std::vector<Vector3>>();
  auto tween = OnTransform(
      transform, duration,
      [from, keys, strength, vibrato, duration, randomness, fadeOut](Transform& t) {
        *from = t.localPosition();
        *keys = ShakeKeys(strength, vibrato, duration, randomness, fadeOut);
      },
      [from, keys, snapping](Transform& t, float eased, float) {
        // The offset is added to the recorded start and not to the current position, so offsets do
        // not pile up. Local moves made by other code during the shake are overwritten.
        Vector3 p = *from + Sample(*keys, eased);
        t.SetLocalPosition(snapping ? Snap(p) : p);
      });
  tween->SetEase(Ease::Linear);
  return tween;
}

std::shared_ptr<Tweener> Tween::ShakePosition(Ref<Transform> transform, float duration, float strength, int vibrato,
                                              float randomness, bool snapping, bool fadeOut) {
  return ShakePosition(std::move(transform), duration, Vector3(strength, strength, strength), vibrato, randomness,
                       snapping, fadeOut);
}

std::shared_ptr<Tweener> Tween::ShakeRotation(Ref<Transform> transform, float duration, const Vector3& strength,
                                              int vibrato, float randomness, bool fadeOut) {
  auto from = std::make_shared<Quaternion>(Quaternion::identity());
  auto keys = std::make_shared<std::vector<Vector3>>();
  auto tween = OnTransform(
      transform, duration,
      [from, keys, strength, vibrato, duration, randomness, fadeOut](Transform& t) {
        *from = t.localRotation();
        *keys = ShakeKeys(strength, vibrato, duration, randomness, fadeOut);
      },
      [from, keys](Transform& t, float eased, float) {
        // The sampled offset is read as Euler angles and multiplied on the right, so it turns the
        // object about its own axes as they stood at the start.
        t.SetLocalRotation(*from * Quaternion::Euler(Sample(*keys, eased)));
      });
  tween->SetEase(Ease::Linear);
  return tween;
}

std::shared_ptr<Tweener> Tween::ShakeRotation(Ref<Transform> transform, float duration, float strength, int vibrato,
                                              float randomness, bool fadeOut) {
  return ShakeRotation(std::move(transform), duration, Vector3(strength, strength, strength), vibrato, randomness,
                       fadeOut);
}

}  // namespace engine
