#pragma once

#include <vector>

#include "engine/core/NonSerialized.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

// A ribbon behind a moving object: a point is laid each frame the object has moved minVertexDistance, and each
// point lives `time` seconds (scaled time). It is an ordinary component, so it stays in the scene when its object
// is detached from a parent; with autodestruct its object is destroyed once it has not moved for `time`.
class TrailRenderer : public Renderer {
  ENGINE_TYPE(TrailRenderer, "Engine.TrailRenderer", Renderer)

 public:
  TrailRenderer() = default;
  ~TrailRenderer() override;

  float time() const { return time_; }
  void SetTime(float seconds) { time_ = seconds; }
  float widthMultiplier() const { return widthMultiplier_; }
  void SetWidthMultiplier(float w) { widthMultiplier_ = w; }
  float startWidth() const { return startWidth_; }
  void SetStartWidth(float w) { startWidth_ = w; }
  float endWidth() const { return endWidth_; }
  void SetEndWidth(float w) { endWidth_ = w; }
  Color startColor() const { return startColor_; }
  void SetStartColor(const Color& c) { startColor_ = c; }
  Color endColor() const { return endColor_; }
  void SetEndColor(const Color& c) { endColor_ = c; }
  bool emitting() const { return emitting_; }
  void SetEmitting(bool v) { emitting_ = v; }
  float minVertexDistance() const { return minVertexDistance_; }
  void SetMinVertexDistance(float d) { minVertexDistance_ = d; }
  bool autodestruct() const { return autodestruct_; }
  void SetAutodestruct(bool v) { autodestruct_ = v; }

  // Points of the ribbon, oldest first, in world space.
  int positionCount() const { return static_cast<int>(points_->size()); }
  Vector3 GetPosition(int index) const;
  void Clear() { points_->clear(); }

  // One frame: old points drop, a new one is laid if the object moved. The engine calls it after late tweens.
  void StepTrail();

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Point {
    Vector3 position;
    double born = 0.0;
  };

  float time_ = 5.0f;
  float widthMultiplier_ = 1.0f;
  float startWidth_ = 1.0f;
  float endWidth_ = 1.0f;
  Color startColor_ = Color::white();
  Color endColor_ = Color::white();
  bool emitting_ = true;
  float minVertexDistance_ = 0.1f;
  bool autodestruct_ = false;
  NonSerialized<std::vector<Point>> points_;
  NonSerialized<double> lastMove_{-1.0};
};

}  // namespace engine
