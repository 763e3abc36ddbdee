/*
 * Bounds-checked access to the points of a line, with the conversion to world space built on top
 * of GetPosition.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

// Negative counts are raised to 0 before the cast, which would turn -1 into a huge size.
void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<std::size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, const Vector3& position) {
  if (index < 0 || index >= positionCount()) {
    Log::Error(Format("LineRenderer.SetPosition index out of bounds! ({0} of {1} on '{2}')", index, positionCount(),
                      name()));
    return;
  }
  positions_[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    Log::Error(Format("LineRenderer.GetPosition index out of bounds! ({0} of {1} on '{2}')", index, positionCount(),
                      name()));
    return Vector3::zero();
  }
  return positions_[static_cast<std::size_t>(index)];
}

Vector3 LineRenderer::GetWorldPosition(int index) const {
  // A bad index is logged by GetPosition and gives zero; in local space that zero is still
  // transformed and comes out as the object's position.
  const Vector3 p = GetPosition(index);
  return useWorldSpace_ ? p : transform().TransformPoint(p);
}

}  // namespace engine
