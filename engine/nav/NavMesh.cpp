/*
 * Turns level colliders or plain triangles into a Detour navigation mesh and answers nearest-point
 * and path queries on it. Both builders fill a triangle soup in world space, BuildMesh voxelises
 * it with Recast and packs the polygons for Detour, and Install makes the result current for the
 * Context. Data is held by shared pointer, so a holder of an older mesh keeps it alive after a
 * rebuild. A failed build leaves the Context with no mesh.
 */
#include "engine/nav/NavMesh.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PerContext.h"
#include "engine/core/Transform.h"
#include "engine/nav/detail/NavMeshData.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace nav_detail {

// Either allocation may give null; BuildMesh checks both before it uses the object.
NavMeshData::NavMeshData() : mesh(dtAllocNavMesh()), query(dtAllocNavMeshQuery()) {
  // Detour passes a polygon only if it shares a flag with this mask, so even with every bit set a
  // polygon whose flags are 0 is left out.
  filter.setIncludeFlags(0xffff);
  filter.setExcludeFlags(0);
}

NavMeshData::~NavMeshData() {
  // The query points into the mesh, so it goes first.
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}

// Returns 0 both when the query fails and when no polygon touches the box; onMesh is written only
// when a polygon is found. The extents are half sizes, measured from p each way.
dtPolyRef NavMeshData::Nearest(const Vector3& p, const Vector3& halfExtents, Vector3* onMesh) const {
  float center[3];
  float extents[3];
  float nearest[3] = {0.0f, 0.0f, 0.0f};
  ToDt(p, center);
  ToDt(halfExtents, extents);
  dtPolyRef ref = 0;
  if (dtStatusFailed(query->findNearestPoly(center, extents, &filter, &ref, nearest))) return 0;
  if (ref != 0 && onMesh != nullptr) *onMesh = FromDt(nearest);
  return ref;
}

}  // namespace nav_detail

namespace {

using nav_detail::NavMeshData;

PerContext<std::shared_ptr<NavMeshData>> gCurrent;

constexpr unsigned short kWalkableFlag = 1;
// Bounds both the polygons and the corners of one path, and sizes the stack arrays in
// CalculatePath.
constexpr int kMaxPathPolys = 256;

// Recast's working buffers, freed on every way out of a build.
struct RecastBuffers {
  // All start null because a build can stop after any stage, and Recast's free functions accept
  // null.
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* compact = nullptr;
  rcContourSet* contours = nullptr;
  rcPolyMesh* polys = nullptr;
  rcPolyMeshDetail* detail = nullptr;
  ~RecastBuffers() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(polys);
    rcFreePolyMeshDetail(detail);
  }
};

struct TriangleSoup {
  std::vector<float> verts;
  std::vector<int> tris;

  // Returns the index of the new vertex: after the third one there are 9 floats, so 9 / 3 - 1 = 2.
  // Vertices are not shared between triangles.
  int Add(const Vector3& v) {
    verts.push_back(v.x);
    verts.push_back(v.y);
    verts.push_back(v.z);
    return static_cast<int>(verts.size() / 3) - 1;
  }
  // Recast takes a triangle as walkable only when (b-a)x(c-a) points up; an upward-facing triangle given the other
  // way round is turned, a downward-facing one too, so that ceilings stay unwalkable whatever the source winding.
  void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward) {
    const Vector3 n = Vector3::Cross(b - a, c - a);
    // A negative dot product means the winding faces away from outward; swapping b and c reverses
    // it.
    const bool flip = Vector3::Dot(n, outward) < 0.0f;
    tris.push_back(Add(a));
    tris.push_back(Add(flip ? c : b));
    tris.push_back(Add(flip ? b : c));
  }
};

void AddBox(TriangleSoup& soup, const Transform& t, const Vector3& center, const Vector3& size) {
  const Vector3 h = size * 0.5f;
  auto corner = [&](float sx, float sy, float sz) {
    return t.TransformPoint(center + Vector3(sx * h.x, sy * h.y, sz * h.z));
  };
  // The corners go through the full transform, so the middle must too; the outward directions are
  // taken from it.
  const Vector3 mid = t.TransformPoint(center);
  // Each face as two triangles, with its outward direction in world space.
  const float s[2] = {-1.0f, 1.0f};
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : s) {
      Vector3 q[4];
      // u and v walk round the face's four corners in order, so q0-q1-q2 and q0-q2-q3 together
      // cover it.
      const float u[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
      const float v[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
      for (int i = 0; i < 4; ++i) {
        if (axis == 0) q[i] = corner(side, u[i], v[i]);
        if (axis == 1) q[i] = corner(u[i], side, v[i]);
        if (axis == 2) q[i] = corner(u[i], v[i], side);
      }
      const Vector3 faceMid = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
      // The walk round the corners does not wind every face the same way, so the direction from
      // box middle to face middle settles it. The top of an unrotated 2-unit box gives a first
      // normal of (0, -4, 0) against an outward of (0, 1, 0), so its triangles are turned to face
      // up.
      const Vector3 outward = faceMid - mid;
      soup.AddTriangle(q[0], q[1], q[2], outward);
      soup.AddTriangle(q[0], q[2], q[3], outward);
    }
  }
}

bool IsLevelGeometry(const Collider& c, int layerMask) {
  // Colliders on a body are left out because they can move, while the mesh is fixed once built.
  if (!c.enabled() || c.isTrigger() || c.attachedRigidbody()) return false;
  const GameObject& go = c.gameObject();
  return go.activeInHierarchy() && ((1 << go.layer()) & layerMask) != 0;
}

// Returns null on any failed stage or when no polygon remains. The stages must run in this order,
// since each reads the buffers of the one before.
std::shared_ptr<NavMeshData> BuildMesh(const TriangleSoup& soup, const NavMeshBuildSettings& s) {
  if (soup.tris.empty()) return nullptr;
  const int nverts = static_cast<int>(soup.verts.size() / 3);
  const int ntris = static_cast<int>(soup.tris.size() / 3);

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Sizes become whole voxels, rounded to the cautious side: height and radius up, climb down.
  // With the defaults, 2.0 / 0.1 gives 20 cells of headroom, 0.4 / 0.1 gives 4 of climb, and 0.5 /
  // 0.2 = 2.5 becomes 3 of radius.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  // Recast wants this in cells, so dividing keeps border edges at about 12 world units whatever
  // the cell size.
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Region areas count cells: at a cell size of 0.2, 64 cells are 2.56 square units, and isolated
  // regions smaller than that are dropped.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(soup.verts.data(), nverts, cfg.bmin, cfg.bmax);
  // Needs the bounds from the line above; width and height come out in cells.
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  rcContext ctx(false);
  RecastBuffers b;
  b.solid = rcAllocHeightfield();
  if (b.solid == nullptr ||
      !rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    return nullptr;
  }
  // Zero means unwalkable, and the marking below only sets triangles within the slope limit.
  // Steeper ones are still rasterised, as obstacles.
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.verts.data(), nverts, soup.tris.data(), ntris,
                          areas.data());
  if (!rcRasterizeTriangles(&ctx, soup.verts.data(), nverts, soup.tris.data(), areas.data(), ntris, *b.solid,
                            cfg.walkableClimb)) {
    return nullptr;
  }
  // First lets low steps within the climb height count as walkable, then removes ledges and spans
  // without headroom. The order matters: run later, this filter could restore spans the ledge
  // filter had removed.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);

  b.compact = rcAllocCompactHeightfield();
  // Erosion comes before the distance field and regions so that they see the shrunken area. It
  // keeps the mesh an agent radius away from walls and edges, which lets queries treat the agent
  // as a point.
  if (b.compact == nullptr ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.compact) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.compact) || !rcBuildDistanceField(&ctx, *b.compact) ||
      !rcBuildRegions(&ctx, *b.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    return nullptr;
  }
  b.contours = rcAllocContourSet();
  if (b.contours == nullptr ||
      !rcBuildContours(&ctx, *b.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.contours)) {
    return nullptr;
  }
  b.polys = rcAllocPolyMesh();
  if (b.polys == nullptr || !rcBuildPolyMesh(&ctx, *b.contours, cfg.maxVertsPerPoly, *b.polys)) return nullptr;
  b.detail = rcAllocPolyMeshDetail();
  if (b.detail == nullptr || !rcBuildPolyMeshDetail(&ctx, *b.polys, *b.compact, cfg.detailSampleDist,
                                                    cfg.detailSampleMaxError, *b.detail)) {
    return nullptr;
  }
  if (b.polys->npolys == 0) return nullptr;
  for (int i = 0; i < b.polys->npolys; ++i) {
    // The flag is read from the area before the area is cleared. Every polygon then has area 0 and
    // so the same travel cost, and unwalkable ones get no flag, which hides them from the filter.
    b.polys->flags[i] = b.polys->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
    b.polys->areas[i] = 0;
  }

  dtNavMeshCreateParams params{};
  params.verts = b.polys->verts;
  params.vertCount = b.polys->nverts;
  params.polys = b.polys->polys;
  params.polyAreas = b.polys->areas;
  params.polyFlags = b.polys->flags;
  params.polyCount = b.polys->npolys;
  params.nvp = b.polys->nvp;
  params.detailMeshes = b.detail->meshes;
  params.detailVerts = b.detail->verts;
  params.detailVertsCount = b.detail->nverts;
  params.detailTris = b.detail->tris;
  params.detailTriCount = b.detail->ntris;
  // Detour takes the agent's sizes in world units, not in the voxels used above.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, b.polys->bmin);
  rcVcopy(params.bmax, b.polys->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* navData = nullptr;
  int navDataSize = 0;
  if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) return nullptr;

  auto data = std::make_shared<NavMeshData>();
  if (data->mesh == nullptr || data->query == nullptr) {
    dtFree(navData);
    return nullptr;
  }
  // DT_TILE_FREE_DATA hands navData to the mesh once this succeeds; on failure it still belongs to
  // this function and is freed here.
  if (dtStatusFailed(data->mesh->init(navData, navDataSize, DT_TILE_FREE_DATA))) {
    dtFree(navData);
    return nullptr;
  }
  // 2048 is the size of the search node pool. A search that uses it up ends with a partial path
  // rather than an error.
  if (dtStatusFailed(data->query->init(data->mesh, 2048))) return nullptr;
  data->agentRadius = s.agentRadius;
  data->agentHeight = s.agentHeight;
  return data;
}

// Replaces the current mesh even when data is null, so an older mesh never outlives a failed build
// as the current one.
bool Install(std::shared_ptr<NavMeshData> data) {
  *gCurrent = std::move(data);
  return *gCurrent != nullptr;
}

}  // namespace

bool NavMesh::Build(const NavMeshBuildSettings& settings) {
  TriangleSoup soup;
  for (const Ref<Collider>& c : FindObjectsOfType<Collider>()) {
    if (!IsLevelGeometry(*c, settings.layerMask)) continue;
    const ColliderShapeDesc shape = c->Describe();
    const Transform& t = c->transform();
    // Shapes other than boxes and meshes add nothing, so they neither carry agents nor block them.
    if (shape.type == geom::ShapeType::Box) {
      AddBox(soup, t, shape.center, shape.size);
    } else if (shape.type == geom::ShapeType::Mesh && shape.mesh) {
      const std::vector<Vector3>& v = shape.mesh->vertices;
      const std::vector<int>& tri = shape.mesh->triangles;
      // An incomplete last triangle is dropped: 7 indices give triangles at 0 and 3, and the
      // seventh is ignored.
      for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        const int ia = tri[i], ib = tri[i + 1], ic = tri[i + 2];
        const int n = static_cast<int>(v.size());
        // A triangle with an index outside the vertex list is skipped, and the rest of the mesh is
        // still used.
        if (ia < 0 || ib < 0 || ic < 0 || ia >= n || ib >= n || ic >= n) continue;
        const Vector3 a = t.TransformPoint(v[static_cast<size_t>(ia)]);
        const Vector3 bb = t.TransformPoint(v[static_cast<size_t>(ib)]);
        const Vector3 cc = t.TransformPoint(v[static_cast<size_t>(ic)]);
        // Mesh triangles keep their own facing.
        soup.AddTriangle(a, bb, cc, Vector3::Cross(bb - a, cc - a));
      }
    }
  }
  if (!Install(BuildMesh(soup, settings))) {
    Log::Warning("NavMesh: the level has no walkable surface");
    return false;
  }
  return true;
}

bool NavMesh::BuildFromTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                                 const NavMeshBuildSettings& settings) {
  TriangleSoup soup;
  const int n = static_cast<int>(vertices.size());
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const int ia = triangles[i], ib = triangles[i + 1], ic = triangles[i + 2];
    if (ia < 0 || ib < 0 || ic < 0 || ia >= n || ib >= n || ic >= n) continue;
    const Vector3& a = vertices[static_cast<size_t>(ia)];
    const Vector3& b = vertices[static_cast<size_t>(ib)];
    const Vector3& c = vertices[static_cast<size_t>(ic)];
    // Either winding: a triangle counts as facing up when its normal has an upward part.
    Vector3 normal = Vector3::Cross(b - a, c - a);
    // Vertices (0,0,0), (1,0,0), (0,0,1) give a normal of (0,-1,0). Negated, it points up, so
    // AddTriangle swaps the last two and the triangle can be walked on.
    if (normal.y < 0.0f) normal = normal * -1.0f;
    soup.AddTriangle(a, b, c, normal);
  }
  return Install(BuildMesh(soup, settings));
}

void NavMesh::Clear() { gCurrent->reset(); }

bool NavMesh::HasMesh() { return *gCurrent != nullptr; }

std::shared_ptr<NavMeshData> NavMesh::Current() { return *gCurrent; }

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int /*areaMask*/) {
  // Cleared first, so a false return leaves no old result in hit.
  hit = NavMeshHit{};
  const std::shared_ptr<NavMeshData>& data = *gCurrent;
  // The negated comparison rejects NaN as well as negative distances; infinity passes and is
  // capped below.
  if (!data || !(maxDistance >= 0.0f) || !std::isfinite(sourcePosition.x) || !std::isfinite(sourcePosition.y) ||
      !std::isfinite(sourcePosition.z)) {
    return false;
  }
  // Detour's box is capped so that an infinite distance still makes a sound query.
  const float reach = std::min(maxDistance, 1.0e6f);
  Vector3 nearest;
  if (data->Nearest(sourcePosition, Vector3(reach, reach, reach), &nearest) == 0) return false;
  const float distance = Vector3::Distance(sourcePosition, nearest);
  // The search covers a box, not a sphere: with maxDistance 1, a point 0.9 away on both x and z is
  // inside the box but about 1.27 away.
  if (distance > maxDistance) return false;
  hit.position = nearest;
  hit.distance = distance;
  hit.hit = true;
  return true;
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) {
  corners.clear();
  const std::shared_ptr<NavMeshData>& data = *gCurrent;
  if (!data) return false;
  // Half sizes within which an end is pulled onto the mesh: with the default agent, 1 unit
  // sideways and 2 up or down.
  const Vector3 extents(data->agentRadius * 2.0f, data->agentHeight, data->agentRadius * 2.0f);
  Vector3 start;
  Vector3 end;
  const dtPolyRef startRef = data->Nearest(from, extents, &start);
  const dtPolyRef endRef = data->Nearest(to, extents, &end);
  if (startRef == 0 || endRef == 0) return false;
  float s[3], e[3];
  nav_detail::ToDt(start, s);
  nav_detail::ToDt(end, e);
  dtPolyRef path[kMaxPathPolys];
  int npath = 0;
  // A partial path counts as success in Detour, so an unreachable goal, or a route of more than
  // 256 polygons, still yields the part that was found.
  if (dtStatusFailed(data->query->findPath(startRef, endRef, s, e, &data->filter, path, &npath, kMaxPathPolys)) ||
      npath == 0) {
    return false;
  }
  float straight[kMaxPathPolys * 3];
  int nstraight = 0;
  // Pulls the polygon chain tight into corner points. It clamps the end to the last polygon, which
  // is how a partial path ends at a point on the mesh.
  if (dtStatusFailed(data->query->findStraightPath(s, e, path, npath, straight, nullptr, nullptr, &nstraight,
                                                   kMaxPathPolys))) {
    return false;
  }
  for (int i = 0; i < nstraight; ++i) corners.push_back(nav_detail::FromDt(&straight[i * 3]));
  return !corners.empty();
}

}  // namespace engine
