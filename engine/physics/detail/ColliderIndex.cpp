/*
 * Keeps collider boxes in Bullet bounding volume trees and gathers candidates from them. A 64-bit
 * mask marks the trees that hold leaves; queries intersect it with the trees they ask for, so
 * empty trees are never entered. Insert, Move and Remove keep that mask, the leaf pointers in the
 * collider states and the cached overall bounds in step. The collectors only append pointers,
 * testing leaf boxes and not exact shapes.
 */
#include "engine/physics/detail/ColliderIndex.h"

#include <algorithm>
#include <bit>

#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine::physics_detail {

namespace {

// Each leaf's data is the ColliderState pointer given to insert, which is why the cast back is
// valid.
struct Collect final : btDbvt::ICollide {
  using btDbvt::ICollide::Process;
  explicit Collect(std::vector<ColliderState*>& o) : out(o) {}
  void Process(const btDbvtNode* leaf) override { out.push_back(static_cast<ColliderState*>(leaf->data)); }
  std::vector<ColliderState*>& out;
};

// Visits set bits from lowest to highest; `trees & (trees - 1)` clears the lowest one. A mask of
// binary 1010 visits tree 1, then tree 3.
template<class F>
void ForEachTree(std::uint64_t trees, F&& f) {
  while (trees != 0) {
    const int i = std::countr_zero(trees);
    trees &= trees - 1;
    f(i);
  }
}

}  // namespace

std::uint64_t ColliderIndex::TreesOf(std::uint32_t layers, bool solids, bool triggers) {
  // Layer i's solid tree is bit 2i and its trigger tree bit 2i + 1: spread the layer bits to the even places.
  std::uint64_t x = layers;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
  x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
  x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Full;
  x = (x | (x << 2)) & 0x3333333333333333ull;
  // After this step, layers 0 and 2 (binary 101) have become bits 0 and 4. Shifting left by one
  // gives their trigger trees, bits 1 and 5.
  x = (x | (x << 1)) & 0x5555555555555555ull;
  return (solids ? x : 0) | (triggers ? x << 1 : 0);
}

btDbvtVolume ColliderIndex::BoxOf(const ColliderState& c) {
  Vector3 mn;
  Vector3 mx;
  PhysicsWorldImpl::ColliderBox(c, mn, mx);
  return btDbvtVolume::FromMM(ToBt(mn), ToBt(mx));
}

// Unknown bounds need no growing, as Bounds rebuilds them from the tree roots.
void ColliderIndex::Grow(const btDbvtVolume& v) {
  if (!boundsKnown_) return;
  Merge(bounds_, v, bounds_);
}

// The collider must not hold a leaf already, or that leaf would be lost track of. The layer must
// be 0 to 31 to give a valid tree index.
void ColliderIndex::Insert(ColliderState& c) {
  const int tree = TreeOf(c.layer, c.trigger);
  btDbvtVolume volume = BoxOf(c);
  volume.Expand(btVector3(kSlack + kGrowth, kSlack + kGrowth, kSlack + kGrowth));
  c.leaf = trees_[tree].insert(volume, &c);
  // Move and Remove use this stored index, not the current layer and trigger flag, so a change of
  // either needs a Remove before it and an Insert after.
  c.tree = tree;
  used_ |= std::uint64_t{1} << tree;
  ++count_;
  Grow(volume);
}

void ColliderIndex::Move(ColliderState& c, const Vector3& moved) {
  if (c.leaf == nullptr) return;
  btDbvtVolume volume = BoxOf(c);
  volume.Expand(btVector3(kSlack, kSlack, kSlack));
  // Tested with the slack alone, so the growth is what a move may use up: a freshly inserted box
  // can shift about 0.05 on an axis before its leaf is placed again.
  if (c.leaf->volume.Contain(volume)) return;
  volume.Expand(btVector3(kGrowth, kGrowth, kGrowth));
  const Vector3 ahead = moved * kMovesAhead;
  // Stretches only the side the collider is heading for. A move of 0.1 reaches 0.4 ahead; a move
  // of 3 would reach 12 and is clamped to 4.
  volume.SignedExpand(btVector3(std::clamp(ahead.x, -kMaxReach, kMaxReach), std::clamp(ahead.y, -kMaxReach, kMaxReach),
                                std::clamp(ahead.z, -kMaxReach, kMaxReach)));
  trees_[c.tree].update(c.leaf, volume);
  Grow(volume);
}

void ColliderIndex::Remove(ColliderState& c) {
  if (c.leaf == nullptr) return;
  btDbvt& tree = trees_[c.tree];
  tree.remove(c.leaf);
  // Bounds dereferences the root of every tree marked as used, so the bit must go with the last
  // leaf.
  if (tree.m_root == nullptr) used_ &= ~(std::uint64_t{1} << c.tree);
  c.leaf = nullptr;
  c.tree = -1;
  --count_;
  // Merging can only enlarge a box, so shrinking needs a rebuild.
  boundsKnown_ = false;
}

bool ColliderIndex::Bounds(Vector3& min, Vector3& max) const {
  if (used_ == 0) return false;
  if (!boundsKnown_) {
    bool first = true;
    ForEachTree(used_, [&](int i) {
      const btDbvtVolume& v = trees_[i].m_root->volume;
      if (first) {
        bounds_ = v;
        first = false;
      } else {
        Merge(bounds_, v, bounds_);
      }
    });
    boundsKnown_ = true;
  }
  min = FromBt(bounds_.Mins());
  max = FromBt(bounds_.Maxs());
  return true;
}

void ColliderIndex::CollectInBox(const Vector3& min, const Vector3& max, std::uint64_t trees,
                                 std::vector<ColliderState*>& out) {
  const btDbvtVolume box = btDbvtVolume::FromMM(ToBt(min), ToBt(max));
  Collect collect(out);
  // stack_ is scratch space shared with the sweep, so an index can run only one collection at a
  // time.
  ForEachTree(used_ & trees, [&](int i) { trees_[i].collideTVNoStackAlloc(trees_[i].m_root, box, stack_, collect); });
}

// `from` and `to` must differ, because the direction is divided by the distance between them.
void ColliderIndex::CollectAlongSweep(const Vector3& from, const Vector3& to, const Vector3& half, std::uint64_t trees,
                                      std::vector<ColliderState*>& out) {
  const btVector3 a = ToBt(from);
  const btVector3 b = ToBt(to);
  btVector3 dir = b - a;
  const btScalar length = dir.length();
  dir /= length;
  btVector3 inverse;
  unsigned signs[3];
  for (int i = 0; i < 3; ++i) {
    // An axis without movement gets a huge finite inverse in place of a division by zero. A sweep
    // from (0, 0, 0) to (4, 0, 0) has direction (1, 0, 0), inverse 1 on x, the large value on y
    // and z, and length 4.
    inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
    signs[i] = inverse[i] < 0.0 ? 1u : 0u;
  }
  const btVector3 lo = ToBt(-half);
  const btVector3 hi = ToBt(half);
  Collect collect(out);
  ForEachTree(used_ & trees, [&](int i) {
    // Passing the half size as lo and hi widens each node's box by it, so the sweep of a box
    // reduces to a ray test of its centre.
    trees_[i].rayTestInternal(trees_[i].m_root, a, b, inverse, signs, length, lo, hi, stack_, collect);
  });
}

}  // namespace engine::physics_detail
