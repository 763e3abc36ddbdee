#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"

namespace engine {

class Camera;

// A unit solid: the cube and the sphere span -0.5..0.5 and radius 1, the cylinder radius 1 and height 1 about y.
enum class SolidShape { Cube, Sphere, Cylinder };

struct SolidDraw {
  SolidShape shape = SolidShape::Cube;
  Matrix4x4 model = Matrix4x4::identity();
  Color color = Color::white();
};

// One corner of an unlit, blended triangle (ribbons, particles, sprites), in world space.
struct ColorVertex {
  float x = 0, y = 0, z = 0;
  float r = 1, g = 1, b = 1, a = 1;
};

// What a camera sees of the current Context's scene, as the window draws it. No artwork exists, so shapes come from
// the render data: colliders (walls, floors, characters, projectiles) as solids in the colour of the material that
// draws their object, capsules with a marker on the side they face, line and trail renderers as ribbons facing the
// camera, playing particle systems as a few small quads and sprite renderers as quads in their colour. A mesh
// renderer on an object without a collider (a weapon in a hand) is the unit cube of its object; an image with a rect
// outside any canvas (the aiming cone) lies in its rect's plane, its fill cut out, blended by its group's alpha.
struct SceneDrawList {
  std::vector<SolidDraw> solids;
  std::vector<ColorVertex> triangles;

  void Clear() {
    solids.clear();
    triangles.clear();
  }
  // Fills the list from the current Context for `camera` (its culling mask and its position, for facing quads).
  void Collect(const Camera& camera);
};

// Colours of what has no material.
inline constexpr Color kWallColor{0.62f, 0.62f, 0.66f, 1.0f};
inline constexpr Color kMovingColor{1.0f, 0.85f, 0.25f, 1.0f};
inline constexpr Color kMarkerColor{0.95f, 0.95f, 0.9f, 1.0f};
inline constexpr Color kParticleColor{1.0f, 0.7f, 0.35f, 0.8f};

}  // namespace engine
