#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

// A polyline through its positions, in world space or in its object's local space.
class LineRenderer : public Renderer {
  ENGINE_TYPE(LineRenderer, "Engine.LineRenderer", Renderer)

 public:
  LineRenderer() = default;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Grows with zero points or drops the last ones; negative counts give 0.
  void SetPositionCount(int count);
  // An index outside 0..positionCount-1 is an error log and changes nothing (GetPosition gives zero).
  void SetPosition(int index, const Vector3& position);
  Vector3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vector3>& positions) { positions_ = positions; }
  const std::vector<Vector3>& GetPositions() const { return positions_; }

  bool useWorldSpace() const { return useWorldSpace_; }
  void SetUseWorldSpace(bool v) { useWorldSpace_ = v; }
  bool loop() const { return loop_; }
  void SetLoop(bool v) { loop_ = v; }
  float startWidth() const { return startWidth_; }
  void SetStartWidth(float w) { startWidth_ = w; }
  float endWidth() const { return endWidth_; }
  void SetEndWidth(float w) { endWidth_ = w; }
  float widthMultiplier() const { return widthMultiplier_; }
  void SetWidthMultiplier(float w) { widthMultiplier_ = w; }
  Color startColor() const { return startColor_; }
  void SetStartColor(const Color& c) { startColor_ = c; }
  Color endColor() const { return endColor_; }
  void SetEndColor(const Color& c) { endColor_ = c; }

  // Position i in world space whatever the space it is kept in.
  Vector3 GetWorldPosition(int index) const;

 private:
  std::vector<Vector3> positions_{Vector3::zero(), Vector3::forward()};
  bool useWorldSpace_ = true;
  bool loop_ = false;
  float startWidth_ = 1.0f;
  float endWidth_ = 1.0f;
  float widthMultiplier_ = 1.0f;
  Color startColor_ = Color::white();
  Color endColor_ = Color::white();
};

}  // namespace engine
