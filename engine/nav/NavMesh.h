#pragma once

#include <memory>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace nav_detail {
struct NavMeshData;
}  // namespace nav_detail

// How a walkable mesh is cut from the level's solid geometry. The agent is a 0.5-radius, 2-high upright
// cylinder, about the characters' capsule; it steps up 0.4 and walks slopes up to 45 degrees.
struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;
  float cellSize = 0.2f;    // horizontal voxel size
  float cellHeight = 0.1f;  // vertical voxel size
  int layerMask = Physics::AllLayers;  // which objects' colliders make up the level
};

struct NavMeshHit {
  Vector3 position;
  float distance = 0.0f;
  bool hit = false;
};

// The current Context's walkable mesh: built from the static colliders of the loaded scenes (solid, not on a
// body, on the settings' layers; boxes and mesh colliders), replaced by the next build. The mesh has one area;
// area masks are taken for the callers' sake.
class NavMesh {
 public:
  static constexpr int AllAreas = -1;

  // Replaces the current mesh; false (and no mesh) when the level has no walkable surface.
  static bool Build(const NavMeshBuildSettings& settings = {});
  // Builds from triangles given in world space, three indices a triangle, either winding.
  static bool BuildFromTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                                 const NavMeshBuildSettings& settings = {});
  static void Clear();
  static bool HasMesh();

  // The mesh point nearest to `sourcePosition` no farther than `maxDistance`.
  static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);
  // The corners of the shortest path over the mesh, both ends included; false when either end is off the
  // mesh. A goal that cannot be reached gives the path to the reachable point nearest to it.
  static bool CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners);

  // The mesh agents are placed on; null without one. A rebuild makes a new one, so holders notice it.
  static std::shared_ptr<nav_detail::NavMeshData> Current();
};

}  // namespace engine
