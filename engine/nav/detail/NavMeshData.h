#pragma once

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/math/Vector3.h"

namespace engine::nav_detail {

// One built mesh and the query object over it.
struct NavMeshData {
  NavMeshData();
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;

  // The polygon nearest to `p` within the half extents; 0 when none.
  dtPolyRef Nearest(const Vector3& p, const Vector3& halfExtents, Vector3* onMesh) const;
};

inline void ToDt(const Vector3& v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
inline Vector3 FromDt(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace engine::nav_detail
