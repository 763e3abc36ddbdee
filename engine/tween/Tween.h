#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"

namespace engine {

class Object;
class Transform;
class TweenSequence;
class Tweener;

// Normal tweens step after Update, late ones after LateUpdate.
enum class UpdateType { Normal, Late };

using TweenCallback = std::function<void()>;

// One running tween or sequence of the current Context. Held through shared_ptr; a killed tween stays a valid,
// inert object for whoever still holds it. Settings return the tween itself so they chain.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween();
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // --- Makers. Every tween starts playing at once and is stepped from the next tween phase on.
  // A value driven from its current reading (taken when the delay is over) to `endValue`.
  static std::shared_ptr<Tweener> To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                                     float duration);
  static std::shared_ptr<Tweener> To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                                     const Vector3& endValue, float duration);
  static std::shared_ptr<Tweener> To(std::function<Color()> getter, std::function<void(const Color&)> setter,
                                     const Color& endValue, float duration);
  // A free value from `from` to `to`, handed to `onValue` at every step.
  static std::shared_ptr<Tweener> Float(float from, float to, float duration, std::function<void(float)> onValue);
  static std::shared_ptr<TweenSequence> Sequence();

  // Transform tweens: their target is the transform, and they end silently when it is destroyed.
  static std::shared_ptr<Tweener> ScaleTo(Ref<Transform> transform, const Vector3& endValue, float duration);
  static std::shared_ptr<Tweener> ScaleTo(Ref<Transform> transform, float endValue, float duration);
  // World position.
  static std::shared_ptr<Tweener> MoveTo(Ref<Transform> transform, const Vector3& endValue, float duration,
                                         bool snapping = false);
  static std::shared_ptr<Tweener> MoveYTo(Ref<Transform> transform, float endValue, float duration,
                                          bool snapping = false);
  static std::shared_ptr<Tweener> LocalMoveTo(Ref<Transform> transform, const Vector3& endValue, float duration,
                                              bool snapping = false);
  // Swings the local scale out by `punch` and back, `vibrato` swings per second; elasticity 0 never swings
  // below the start, 1 swings back as far as out. Ends at the start scale.
  static std::shared_ptr<Tweener> PunchScale(Ref<Transform> transform, const Vector3& punch, float duration,
                                             int vibrato = 10, float elasticity = 1.0f);
  // Random swings of the local position around its start, ending at the start. randomness in degrees (0..180).
  static std::shared_ptr<Tweener> ShakePosition(Ref<Transform> transform, float duration, const Vector3& strength,
                                                int vibrato = 10, float randomness = 90.0f, bool snapping = false,
                                                bool fadeOut = true);
  static std::shared_ptr<Tweener> ShakePosition(Ref<Transform> transform, float duration, float strength = 1.0f,
                                                int vibrato = 10, float randomness = 90.0f, bool snapping = false,
                                                bool fadeOut = true);
  // The same on the local Euler angles (degrees).
  static std::shared_ptr<Tweener> ShakeRotation(Ref<Transform> transform, float duration, const Vector3& strength,
                                                int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);
  static std::shared_ptr<Tweener> ShakeRotation(Ref<Transform> transform, float duration, float strength = 90.0f,
                                                int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);

  // --- By target (the instance id of the object a tween is set on), over the Context's running tweens.
  // Number of tweens completed or killed.
  static int CompleteTarget(int targetId, bool withCallbacks = false);
  static int CompleteTarget(const Object& target, bool withCallbacks = false);
  static int KillTarget(int targetId, bool complete = false);
  static int KillTarget(const Object& target, bool complete = false);
  static bool IsTweening(int targetId);
  static bool IsTweening(const Object& target);
  static int KillAll(bool complete = false);
  // Running tweens and sequences of the Context, not counting those inside a sequence.
  static int ActiveCount();

  // --- Settings.
  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // independentUpdate: steps with unscaled time, so a time scale of 0 does not stop it.
  Tween& SetUpdate(UpdateType type, bool independentUpdate = false);
  Tween& SetUpdate(bool independentUpdate);
  // Killed when complete (default). A tween that is not stays available to Complete or Kill.
  Tween& SetAutoKill(bool autoKill);
  // Ties the tween to an object: found by target, and ended silently when the object dies.
  Tween& SetTarget(const Object& target);
  Tween& OnComplete(TweenCallback callback);
  Tween& OnUpdate(TweenCallback callback);
  Tween& OnKill(TweenCallback callback);

  // --- Control.
  // Jumps to the end; OnComplete (and, for a sequence, its callbacks) run only withCallbacks.
  void Complete(bool withCallbacks = false);
  // complete: first Complete(true).
  void Kill(bool complete = false);
  void Pause();
  void Play();

  bool IsActive() const { return active_; }
  bool IsPlaying() const { return active_ && !paused_ && !complete_; }
  bool IsComplete() const { return complete_; }
  int targetId() const { return targetId_; }
  Ease ease() const { return ease_; }
  float delay() const { return delay_; }
  float duration() const { return duration_; }
  // Seconds played, delay included.
  float Elapsed() const { return elapsed_; }
  UpdateType updateType() const { return updateType_; }
  bool isIndependentUpdate() const { return independent_; }
  bool isNested() const { return nested_; }

 protected:
  explicit Tween(float duration);

  // Brings the tween to `elapsed` seconds (delay included); callbacks only when `fire`.
  void Advance(float elapsed, bool fire);
  // Applies the played time of the body (0..duration).
  virtual void Render(float bodyTime, bool fire) = 0;
  // First time the delay is over.
  virtual void OnStart() {}
  // After the tween was killed (a sequence kills what it holds).
  virtual void OnKilled() {}
  // The time at which it is complete, delay included.
  float TotalDuration() const { return delay_ + duration_; }
  bool TargetDied() const;
  void Fire(const TweenCallback& callback) const;
  // Back to a new tween's state with this duration, for a finished tween handed out again.
  void Restart(float duration);

  float duration_ = 0;

 private:
  friend class TweenRunner;
  friend class TweenSequence;

  void Step(float dt);
  void KillNow(bool fireOnKill);

  Ease ease_ = Ease::Unset;
  float delay_ = 0;
  float elapsed_ = 0;
  UpdateType updateType_ = UpdateType::Normal;
  bool independent_ = false;
  bool autoKill_ = true;
  bool active_ = true;
  bool paused_ = false;
  bool started_ = false;
  bool complete_ = false;
  bool nested_ = false;
  bool inCallback_ = false;
  int targetId_ = 0;
  bool hasLife_ = false;
  std::weak_ptr<const void> targetLife_;
  TweenCallback onComplete_;
  TweenCallback onUpdate_;
  TweenCallback onKill_;
};

// A tween of one value: `start` reads the start when the delay is over, `apply` writes the value for the eased
// progress. Every maker of Tween builds one of these.
class Tweener final : public Tween {
 public:
  Tweener(float duration, std::function<void()> start, std::function<void(float eased, float linear)> apply);

  // A new tween's settings and this duration, the same callbacks, for a tween that is over and that its maker
  // hands out again; the caller adds it to the running tweens.
  void Rearm(float duration) { Restart(duration); }

 protected:
  void Render(float bodyTime, bool fire) override;
  void OnStart() override;

 private:
  std::function<void()> start_;
  std::function<void(float, float)> apply_;
};

}  // namespace engine
