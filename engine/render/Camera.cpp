/*
 * Turns the camera's settings and transform into view and projection matrices, and maps points
 * between world, viewport and screen with them. No derived value is cached: each call rebuilds its
 * matrices from the fields, the transform and, unless an aspect was set, the screen size. World to
 * screen passes through WorldToViewportPoint, while the way back passes through Unproject, which
 * inverts the combined matrix. OnEnable and OnDisable enter and remove the camera in the
 * RenderSystem's list, which main and allCameras then search.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/math/GeometryUtility.h"
#include "engine/math/Vector4.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Camera::~Camera() = default;

Ref<Camera> Camera::main() {
  // Cameras() hands back a copy with dead entries already dropped, so c is dereferenced without a
  // null test.
  for (const Ref<Camera>& c : RenderSystem::Current().Cameras()) {
    if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
  }
  return Ref<Camera>();
}

std::vector<Ref<Camera>> Camera::allCameras() {
  std::vector<Ref<Camera>> out;
  for (const Ref<Camera>& c : RenderSystem::Current().Cameras()) {
    if (c->isActiveAndEnabled()) out.push_back(c);
  }
  return out;
}

// Costs as much as allCameras, since it builds that vector only to count it.
int Camera::allCamerasCount() { return static_cast<int>(allCameras().size()); }

void Camera::SetFieldOfView(float degrees) {
  // Non-finite input keeps the old angle. The limit stays below 180 because the tangent of the
  // half angle has no finite value there; 200 is stored as 179.
  if (std::isfinite(degrees)) fieldOfView_ = std::clamp(degrees, 0.00001f, 179.0f);
}
void Camera::SetNearClipPlane(float d) {
  if (std::isfinite(d)) near_ = std::max(0.0001f, d);
}
void Camera::SetFarClipPlane(float d) {
  // Far is not compared with near here, so the two can be set in either order; projectionMatrix
  // deals with a far that is not beyond near.
  if (std::isfinite(d)) far_ = std::max(0.0002f, d);
}
void Camera::SetOrthographicSize(float size) {
  if (std::isfinite(size)) orthographicSize_ = size;
}
void Camera::SetAspect(float aspect) {
  if (!std::isfinite(aspect) || aspect <= 0.0f) return;
  aspect_ = aspect;
  hasAspect_ = true;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

float Camera::aspect() const {
  if (hasAspect_) return aspect_;
  // The divisor is at least 1, so a screen of height 0 does not divide by zero.
  return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(1, pixelHeight()));
}

Matrix4x4 Camera::projectionMatrix() const {
  if (hasProjection_) return projection_;
  // Keep a usable frustum even when near and far were set the wrong way round.
  const float n = near_;
  const float f = far_ > n ? far_ : n + 0.0001f;
  if (orthographic_) {
    const float h = orthographicSize_;
    const float w = h * aspect();
    // With size 5 and aspect 2 the view spans -10 to 10 across and -5 to 5 up.
    return Matrix4x4::Ortho(-w, w, -h, h, n, f);
  }
  return Matrix4x4::Perspective(fieldOfView_, aspect(), n, f);
}

void Camera::SetProjectionMatrix(const Matrix4x4& m) {
  projection_ = m;
  hasProjection_ = true;
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
  const Transform& t = transform();
  // The object's scale is replaced by one, so scaling it does not distort the view. The z flip is
  // applied first and takes the camera-space direction -z to the transform's +z, its forward.
  return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one()) * Matrix4x4::Scale({1.0f, 1.0f, -1.0f});
}

Matrix4x4 Camera::worldToCameraMatrix() const { return cameraToWorldMatrix().inverse(); }

Vector3 Camera::WorldToViewportPoint(const Vector3& position) const {
  const Matrix4x4 view = worldToCameraMatrix();
  const Vector4 clip = projectionMatrix() * (view * Vector4(position, 1.0f));
  // View space looks down -z, so the sign is turned: a point 3 units ahead has view z -3 and depth
  // 3, and points behind get a negative depth.
  const float depth = -view.MultiplyPoint3x4(position).z;
  // In perspective, w is 0 for points level with the eye, where the division has no result; the
  // viewport centre is returned with the real depth.
  if (clip.w == 0.0f) return {0.5f, 0.5f, depth};
  // Maps -1..1 to 0..1, so a quotient of 0.5 becomes 0.75.
  return {clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, depth};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position) const {
  const Vector3 v = WorldToViewportPoint(position);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::Unproject(float ndcX, float ndcY, float ndcZ) const {
  const Matrix4x4 inv = (projectionMatrix() * worldToCameraMatrix()).inverse();
  const Vector4 h = inv * Vector4(ndcX, ndcY, ndcZ, 1.0f);
  if (h.w == 0.0f) return transform().position();
  // The inverse of a perspective matrix gives homogeneous coordinates, which are a world position
  // only after the division by w.
  return Vector3(h.x, h.y, h.z) / h.w;
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& position) const {
  const float x = position.x * 2.0f - 1.0f;
  const float y = position.y * 2.0f - 1.0f;
  const Vector3 nearPoint = Unproject(x, y, -1.0f);
  const Vector3 farPoint = Unproject(x, y, 1.0f);
  // Depth is affine along the line through both, so the point at depth z is an exact blend.
  const Vector3 eye = transform().position();
  const Vector3 fwd = transform().forward();
  const float dn = Vector3::Dot(nearPoint - eye, fwd);
  const float df = Vector3::Dot(farPoint - eye, fwd);
  if (df == dn) return nearPoint;
  // Unclamped, so depths nearer than near or beyond far are extrapolated. With dn 1, df 101 and z
  // 26 the weight is 25 / 100 = 0.25.
  return Vector3::LerpUnclamped(nearPoint, farPoint, (position.z - dn) / (df - dn));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& position) const {
  return ViewportToWorldPoint({position.x / static_cast<float>(pixelWidth()),
                               position.y / static_cast<float>(pixelHeight()), position.z});
}

Ray Camera::ViewportPointToRay(const Vector3& position) const {
  const float x = position.x * 2.0f - 1.0f;
  const float y = position.y * 2.0f - 1.0f;
  const Vector3 nearPoint = Unproject(x, y, -1.0f);
  const Vector3 farPoint = Unproject(x, y, 1.0f);
  // The z of the position plays no part; the two ends of the depth range alone fix the line.
  return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(const Vector3& position) const {
  return ViewportPointToRay({position.x / static_cast<float>(pixelWidth()),
                             position.y / static_cast<float>(pixelHeight()), position.z});
}

std::array<Plane, 6> Camera::CalculateFrustumPlanes() const {
  return GeometryUtility::CalculateFrustumPlanes(projectionMatrix() * worldToCameraMatrix());
}

void Camera::OnEnable() {
  // Another Context may be current at this moment; the scope makes RenderSystem::Current() mean
  // the one belonging to the camera's owner.
  Context::Scope scope(OwnerContext());
  RenderSystem::Current().AddCamera(*this);
}
void Camera::OnDisable() {
  Context::Scope scope(OwnerContext());
  RenderSystem::Current().RemoveCamera(*this);
}

}  // namespace engine
