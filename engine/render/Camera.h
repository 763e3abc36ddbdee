#pragma once

#include <array>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace engine {

// A view into the scene. Camera space looks down -z (the usual GL clip convention of Matrix4x4); the camera's
// forward is its transform's +z. Screen points are pixels from the bottom left of the Context's screen, with z the
// distance in front of the camera in world units.
class Camera : public Behaviour {
  ENGINE_TYPE(Camera, "Engine.Camera", Behaviour)

 public:
  Camera() = default;
  ~Camera() override;

  // The first enabled camera of an active object tagged "MainCamera", in enable order; null when none.
  static Ref<Camera> main();
  static std::vector<Ref<Camera>> allCameras();
  static int allCamerasCount();

  float fieldOfView() const { return fieldOfView_; }  // vertical, degrees
  void SetFieldOfView(float degrees);
  float nearClipPlane() const { return near_; }
  void SetNearClipPlane(float d);
  float farClipPlane() const { return far_; }
  void SetFarClipPlane(float d);
  bool orthographic() const { return orthographic_; }
  void SetOrthographic(bool v) { orthographic_ = v; }
  float orthographicSize() const { return orthographicSize_; }  // half the view height
  void SetOrthographicSize(float size);
  float depth() const { return depth_; }
  void SetDepth(float d) { depth_ = d; }
  int cullingMask() const { return cullingMask_; }
  void SetCullingMask(int mask) { cullingMask_ = mask; }

  // Width over height of the screen, unless set.
  float aspect() const;
  void SetAspect(float aspect);
  void ResetAspect() { hasAspect_ = false; }
  int pixelWidth() const;
  int pixelHeight() const;

  // Built from the fields, unless a projection was set.
  Matrix4x4 projectionMatrix() const;
  void SetProjectionMatrix(const Matrix4x4& m);
  void ResetProjectionMatrix() { hasProjection_ = false; }
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;

  Vector3 WorldToViewportPoint(const Vector3& position) const;
  Vector3 WorldToScreenPoint(const Vector3& position) const;
  Vector3 ViewportToWorldPoint(const Vector3& position) const;
  Vector3 ScreenToWorldPoint(const Vector3& position) const;
  // From the near plane through the point; for an orthographic camera, along its forward.
  Ray ViewportPointToRay(const Vector3& position) const;
  Ray ScreenPointToRay(const Vector3& position) const;
  // Inward planes: left, right, bottom, top, near, far.
  std::array<Plane, 6> CalculateFrustumPlanes() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  Vector3 Unproject(float ndcX, float ndcY, float ndcZ) const;

  float fieldOfView_ = 60.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  bool orthographic_ = false;
  float orthographicSize_ = 5.0f;
  float depth_ = 0.0f;
  int cullingMask_ = -1;
  bool hasAspect_ = false;
  float aspect_ = 1.0f;
  bool hasProjection_ = false;
  Matrix4x4 projection_ = Matrix4x4::identity();
};

}  // namespace engine
