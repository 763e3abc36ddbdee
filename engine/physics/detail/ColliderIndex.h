#pragma once

// Where the live colliders are, for the candidates of queries, motors and the trigger pass. Included by the physics
// library's own sources only.

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine::physics_detail {

struct ColliderState;

// One bounding volume tree per layer and trigger flag, so that a query walks only the layers of its mask and the
// trigger pass only what can make a pair. Leaves are the colliders' boxes, grown a little so that small moves leave
// them in place, and stretched along a move so that a collider that keeps moving the same way keeps its leaf for the
// next few steps; a leaf always holds its collider's box with a slack around it, so that shapes touching a query's edge
// are among its candidates.
class ColliderIndex {
 public:
  static constexpr int kTrees = 64;
  // The slack every leaf keeps around its collider's box, and the growth given to a leaf when it is placed.
  static constexpr float kSlack = 0.01f;
  static constexpr float kGrowth = 0.05f;
  // A moving leaf reaches this many of its last moves ahead, so that a collider keeping its course re-enters the tree
  // only every few steps; never farther ahead than kMaxReach on an axis, so that a jump leaves no long leaf behind.
  static constexpr float kMovesAhead = 4.0f;
  static constexpr float kMaxReach = 4.0f;

  ColliderIndex() = default;
  ColliderIndex(const ColliderIndex&) = delete;
  ColliderIndex& operator=(const ColliderIndex&) = delete;

  static int TreeOf(int layer, bool trigger) { return layer * 2 + (trigger ? 1 : 0); }
  // The trees of the layers in `layers`, solid ones and, when asked, trigger ones.
  static std::uint64_t TreesOf(std::uint32_t layers, bool solids, bool triggers);

  // The collider's box, tree and leaf come from its state (geom, layer, trigger).
  void Insert(ColliderState& c);
  // `moved`: how far the collider went since it was last placed.
  void Move(ColliderState& c, const Vector3& moved);
  void Remove(ColliderState& c);

  bool Empty() const { return count_ == 0; }
  bool Any(std::uint64_t trees) const { return (used_ & trees) != 0; }
  // A box around every leaf, not always the smallest; false when there is none.
  bool Bounds(Vector3& min, Vector3& max) const;

  // Appends the colliders whose leaves meet the box, or the box of half size `half` swept from `from` to `to`, tree by
  // tree in index order.
  void CollectInBox(const Vector3& min, const Vector3& max, std::uint64_t trees, std::vector<ColliderState*>& out);
  void CollectAlongSweep(const Vector3& from, const Vector3& to, const Vector3& half, std::uint64_t trees,
                         std::vector<ColliderState*>& out);

 private:
  static btDbvtVolume BoxOf(const ColliderState& c);
  void Grow(const btDbvtVolume& v);

  std::array<btDbvt, kTrees> trees_;
  std::uint64_t used_ = 0;
  int count_ = 0;
  // Around every leaf placed since it was last worked out from the trees; worked out again after a removal.
  mutable btDbvtVolume bounds_;
  mutable bool boundsKnown_ = false;
  btAlignedObjectArray<const btDbvtNode*> stack_;
};

}  // namespace engine::physics_detail
