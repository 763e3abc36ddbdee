/*
 * Turns the live objects of a scene into what one camera should draw: lit solids, each with a
 * model matrix and colour, and coloured world-space triangles. Collect empties the list, then goes
 * through the object types one after another, filtering by the camera's layer mask and handing
 * each object to a helper that appends to the list. Solids come from colliders and from mesh
 * renderers without one; mesh colliders, lines, trails, particles, images and sprites become
 * triangles. Painter blends triangles in the order they were added, so the order of the loops in
 * Collect decides what covers what.
 */
#include "engine/window/SceneDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/window/ImageFill.h"

namespace engine {

namespace {

// Bit n of the mask stands for layer n: layer 5 is seen when bit 5 is set. The cast makes the
// shift fill with zeros even for a negative mask. The layer has to be within 0 to 31.
bool SeenBy(const Camera& camera, const GameObject& go) {
  return ((static_cast<unsigned>(camera.cullingMask()) >> go.layer()) & 1u) != 0;
}

// Uses world position, rotation and overall scale, so a shear from rotated, unevenly scaled
// parents is not carried over.
Matrix4x4 ObjectMatrix(const Transform& t) { return Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale()); }

// A mesh or skinned renderer's colour, with its own override first.
bool SurfaceColor(const Renderer& r, Color& out) {
  // Lines, trails and sprites carry colours of their own and are drawn by their own loops in
  // Collect. On a false return `out` is left as it was.
  if (!r.enabled() || r.IsA("LineRenderer") || r.IsA("TrailRenderer") || r.IsA("SpriteRenderer")) return false;
  const int colorId = Shader::PropertyToID("_Color");
  MaterialPropertyBlock block;
  r.GetPropertyBlock(block);
  if (block.HasColor(colorId)) {
    out = block.GetColor(colorId);
    return true;
  }
  const Ref<Material> material = r.sharedMaterial();
  if (!material) return false;
  out = material->color();
  return true;
}

// The colour of the nearest renderer that draws the collider's object: on it or below it, else below one of its
// next few parents (a ragdoll bone beside the body it belongs to).
Color ColliderColor(const Collider& collider) {
  const GameObject* go = &collider.gameObject();
  // Looks at three objects at most: the collider's own, its parent and its grandparent.
  for (int up = 0; go != nullptr && up < 3; ++up) {
    // Skinned renderers go first at each level, so a character's body decides the colour ahead of
    // other renderers found below the same object.
    for (const Ref<SkinnedMeshRenderer>& r : go->GetComponentsInChildren<SkinnedMeshRenderer>()) {
      if (Color c; SurfaceColor(*r, c)) return c;
    }
    for (const Ref<Renderer>& r : go->GetComponentsInChildren<Renderer>()) {
      if (Color c; SurfaceColor(*r, c)) return c;
    }
    const Ref<Transform> parent = go->transform().parent();
    go = parent ? &parent->gameObject() : nullptr;
  }
  return collider.attachedRigidbody() ? kMovingColor : kWallColor;
}

// Turns the unit solids' y axis onto the capsule's axis.
Quaternion AxisRotation(int direction) {
  // Direction 0 is x and 2 is z; other values keep y. The turn for 0 points y along negative x,
  // which makes no difference to a symmetrical capsule.
  if (direction == 0) return Quaternion::Euler(0.0f, 0.0f, 90.0f);
  if (direction == 2) return Quaternion::Euler(90.0f, 0.0f, 0.0f);
  return Quaternion::identity();
}

void AddCollider(const Collider& collider, SceneDrawList& out) {
  const ColliderShapeDesc d = collider.Describe();
  const Matrix4x4 object = ObjectMatrix(collider.transform());
  const Color color = ColliderColor(collider);
  // The local matrix places and sizes the unit solid within the object, and the object's matrix
  // then carries it into the world.
  const auto add = [&](SolidShape shape, const Matrix4x4& local) { out.solids.push_back({shape, object * local, color}); };
  switch (d.type) {
    case geom::ShapeType::Box:
      add(SolidShape::Cube, Matrix4x4::TRS(d.center, Quaternion::identity(), d.size));
      break;
    case geom::ShapeType::Sphere:
      // The sphere mesh has radius 1, so it is scaled by the radius, whereas the cube has edge 1
      // and takes the full size.
      add(SolidShape::Sphere, Matrix4x4::TRS(d.center, Quaternion::identity(), Vector3::one() * d.radius));
      break;
    case geom::ShapeType::Capsule: {
      const float r = d.radius;
      // The length of the straight part. Height 2 and radius 0.5 leave 1, with end spheres centred
      // at -0.5 and 0.5, so the whole spans 2 again. A height below twice the radius gives 0 and
      // the capsule becomes a single sphere.
      const float body = std::max(0.0f, d.height - 2.0f * r);
      const Matrix4x4 axis = Matrix4x4::TRS(d.center, AxisRotation(d.direction), Vector3::one());
      add(SolidShape::Cylinder, axis * Matrix4x4::Scale(Vector3(r, body, r)));
      for (float end : {-0.5f, 0.5f}) {
        add(SolidShape::Sphere, axis * Matrix4x4::TRS(Vector3(0.0f, end * body, 0.0f), Quaternion::identity(),
                                                      Vector3::one() * r));
      }
      // The facing marker: a visor at head height on the object's forward side.
      const Vector3 visor = d.center + Vector3(0.0f, d.height * 0.3f, r * 0.85f);
      // Placed without the axis rotation, so it stays on the object's y and z axes even for a
      // capsule lying down. With height 2 and radius 0.5 its front reaches z = 0.55, just outside
      // the surface.
      out.solids.push_back({SolidShape::Cube,
                            object * Matrix4x4::TRS(visor, Quaternion::identity(), Vector3(r * 1.2f, r * 0.35f, r * 0.5f)),
                            kMarkerColor});
      break;
    }
    case geom::ShapeType::Mesh:
      if (d.mesh) {
        // Its triangles as they are, unlit.
        for (std::size_t i = 0; i + 2 < d.mesh->triangles.size(); i += 3) {
          for (std::size_t k = 0; k < 3; ++k) {
            const Vector3 p = object.MultiplyPoint3x4(d.mesh->vertices.at(static_cast<std::size_t>(d.mesh->triangles[i + k])));
            out.triangles.push_back({p.x, p.y, p.z, color.r, color.g, color.b, color.a});
          }
        }
      }
      break;
  }
}

// Corners must run around the edge, as the two triangles are a-b-c and a-c-d. The first pair takes
// colour ca and the second cb, which gives a gradient along a ribbon.
void Quad(SceneDrawList& out, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& ca,
          const Color& cb) {
  const auto v = [](const Vector3& p, const Color& k) { return ColorVertex{p.x, p.y, p.z, k.r, k.g, k.b, k.a}; };
  out.triangles.insert(out.triangles.end(), {v(a, ca), v(b, ca), v(c, cb), v(a, ca), v(c, cb), v(d, cb)});
}

// A strip through `points`, each segment turned to face the eye; widths and colours run from start to end.
void Ribbon(SceneDrawList& out, const std::vector<Vector3>& points, const Vector3& eye, float startWidth,
            float endWidth, const Color& startColor, const Color& endColor) {
  const std::size_t n = points.size();
  // With fewer than two points the loop never runs, so n - 1 is not 0 when it divides. Progress
  // counts points, not distance: three points sit at 0, 0.5 and 1 however far apart they are.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const float t0 = static_cast<float>(i) / static_cast<float>(n - 1);
    const float t1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
    const Vector3 along = points[i + 1] - points[i];
    Vector3 side = Vector3::Cross(along, eye - points[i]).normalized();
    // There is no sideways direction when two points coincide or the segment points straight at
    // the eye; such a segment is skipped.
    if (side == Vector3::zero()) continue;
    const Vector3 s0 = side * (0.5f * (startWidth + (endWidth - startWidth) * t0));
    const Vector3 s1 = side * (0.5f * (startWidth + (endWidth - startWidth) * t1));
    Quad(out, points[i] - s0, points[i] + s0, points[i + 1] + s1, points[i + 1] - s1,
         Color::Lerp(startColor, endColor, t0), Color::Lerp(startColor, endColor, t1));
  }
}

// Takes half sizes, and the caller chooses the axes: the camera's for particles, the object's own
// for sprites.
void Billboard(SceneDrawList& out, const Vector3& centre, const Vector3& right, const Vector3& up, float halfWidth,
               float halfHeight, const Color& color) {
  const Vector3 r = right * halfWidth;
  const Vector3 u = up * halfHeight;
  Quad(out, centre - r - u, centre + r - u, centre + r + u, centre - r + u, color, color);
}

}  // namespace

void SceneDrawList::Collect(const Camera& camera) {
  // The list is rebuilt from nothing for each camera, so one list can serve several cameras in
  // turn.
  Clear();
  const Transform& eyeTransform = camera.transform();
  const Vector3 eye = eyeTransform.position();
  const Vector3 right = eyeTransform.right();
  const Vector3 up = eyeTransform.up();

  for (const Ref<Collider>& c : FindObjectsOfType<Collider>()) {
    // Triggers are zones, not things; only solids are seen.
    if (!c->enabled() || c->isTrigger() || !SeenBy(camera, c->gameObject())) continue;
    AddCollider(*c, *this);
  }
  for (const Ref<LineRenderer>& line : FindObjectsOfType<LineRenderer>()) {
    if (!line->enabled() || !SeenBy(camera, line->gameObject()) || line->positionCount() < 2) continue;
    std::vector<Vector3> points;
    for (int i = 0; i < line->positionCount(); ++i) points.push_back(line->GetWorldPosition(i));
    // Repeating the first point closes the loop with one more segment; width and colour still run
    // from start to end, so they meet at that point.
    if (line->loop()) points.push_back(points.front());
    const float k = line->widthMultiplier();
    Ribbon(*this, points, eye, line->startWidth() * k, line->endWidth() * k, line->startColor(), line->endColor());
  }
  for (const Ref<TrailRenderer>& trail : FindObjectsOfType<TrailRenderer>()) {
    if (!trail->enabled() || !SeenBy(camera, trail->gameObject())) continue;
    std::vector<Vector3> points;
    // Newest first, so the start width and colour sit at the object, as a trail's do.
    for (int i = trail->positionCount() - 1; i >= 0; --i) points.push_back(trail->GetPosition(i));
    // The newest recorded point may lag behind the object, so its current position is put in front
    // to keep the ribbon attached.
    if (points.empty() || points.front() != trail->transform().position()) {
      points.insert(points.begin(), trail->transform().position());
    }
    const float k = trail->widthMultiplier();
    Ribbon(*this, points, eye, trail->startWidth() * k, trail->endWidth() * k, trail->startColor(),
           trail->endColor());
  }
  for (const Ref<ParticleSystem>& particles : FindObjectsOfType<ParticleSystem>()) {
    if (!particles->isPlaying() || !SeenBy(camera, particles->gameObject())) continue;
    // No particles are simulated: a small ring of quads that spreads over the cycle stands for them.
    const Vector3 centre = particles->transform().position();
    // The lower bound keeps a duration of 0 from dividing by zero. The ring's radius grows from
    // 0.15 towards 0.65 and starts again: at time 7 with a duration of 5 it is 0.15 + 0.5 * 0.4 =
    // 0.35.
    const float cycle = std::max(particles->main().duration, 0.01f);
    const float spread = 0.15f + 0.5f * std::fmod(particles->time(), cycle) / cycle;
    for (int i = 0; i < 6; ++i) {
      // A sixth of a full turn per step, so the six quads are evenly spaced.
      const float angle = static_cast<float>(i) * 1.0471976f;
      const Vector3 at = centre + right * (std::cos(angle) * spread) + up * (std::sin(angle) * spread);
      Billboard(*this, at, right, up, 0.06f, 0.06f, kParticleColor);
    }
  }
  for (const Ref<MeshRenderer>& mesh : FindObjectsOfType<MeshRenderer>()) {
    // A collider's renderer colours the collider; without one, no mesh is shipped, so the object is its unit cube.
    if (!SeenBy(camera, mesh->gameObject()) || mesh->GetComponent<Collider>()) continue;
    // Whether the renderer is enabled is tested inside SurfaceColor, which is why this loop has no
    // check of its own. Without a material or colour override nothing is added.
    if (Color color; SurfaceColor(*mesh, color)) {
      solids.push_back({SolidShape::Cube, ObjectMatrix(mesh->transform()), color});
    }
  }
  for (const Ref<Image>& image : FindObjectsOfType<Image>()) {
    // An image with a rect outside any canvas lies in the world, in its rect's plane, in world units.
    if (!image->enabled() || image->canvas() || !SeenBy(camera, image->gameObject())) continue;
    const Ref<RectTransform> rt = image->GetComponent<RectTransform>();
    if (!rt) continue;
    Color color = image->color;
    // Fading from canvas groups counts outside a canvas too, and an image faded to nothing is
    // dropped before any triangles are made.
    color.a *= CanvasGroup::EffectiveAlpha(image->gameObject());
    if (color.a <= 0.0f) continue;
    const Transform& t = image->transform();
    for (const Vector2& p : ImageFillTriangles(*image, rt->rect())) {
      const Vector3 w = t.TransformPoint(Vector3(p.x, p.y, 0.0f));
      triangles.push_back({w.x, w.y, w.z, color.r, color.g, color.b, color.a});
    }
  }
  for (const Ref<SpriteRenderer>& sprite : FindObjectsOfType<SpriteRenderer>()) {
    if (!sprite->enabled() || !SeenBy(camera, sprite->gameObject())) continue;
    const Transform& t = sprite->transform();
    // Without a sprite the renderer shows as a square of one unit. With one, pixels become units:
    // 64 pixels at 32 per unit give a half width of 1.
    float halfW = 0.5f;
    float halfH = 0.5f;
    if (const Ref<Sprite> s = sprite->sprite()) {
      halfW = 0.5f * s->rect().width / s->pixelsPerUnit();
      halfH = 0.5f * s->rect().height / s->pixelsPerUnit();
    }
    const Vector3 scale = t.lossyScale();
    // Uses the sprite's own axes, so it does not turn towards the camera; seen edge-on it
    // vanishes.
    Billboard(*this, t.position(), t.right(), t.up(), halfW * scale.x, halfH * scale.y, sprite->color());
  }
}

}  // namespace engine
