#include "engine/physics/detail/ColliderIndex.h"

#include <bit>

#include "engine/physics/detail/PhysicsWorldImpl.h"

namespace engine::physics_detail {

namespace {

struct Collect final : btDbvt::ICollide {
  using btDbvt::ICollide::Process;
  explicit Collect(std::vector<ColliderState*>& o) : out(o) {}
  void Process(const btDbvtNode* leaf) override { out.push_back(static_cast<ColliderState*>(leaf->data)); }
  std::vector<ColliderState*>& out;
};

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
  std::uint64_t out = 0;
  while (layers != 0) {
    const int layer = std::countr_zero(layers);
    layers &= layers - 1;
    if (solids) out |= std::uint64_t{1} << TreeOf(layer, false);
    if (triggers) out |= std::uint64_t{1} << TreeOf(layer, true);
  }
  return out;
}

btDbvtVolume ColliderIndex::VolumeOf(const ColliderState& c, float growth) {
  Vector3 mn;
  Vector3 mx;
  PhysicsWorldImpl::ColliderBox(c, mn, mx);
  const Vector3 g(growth, growth, growth);
  return btDbvtVolume::FromMM(ToBt(mn - g), ToBt(mx + g));
}

void ColliderIndex::Insert(ColliderState& c) {
  const int tree = TreeOf(c.layer, c.trigger);
  const btDbvtVolume volume = VolumeOf(c, kSlack + kGrowth);
  c.leaf = trees_[tree].insert(volume, &c);
  c.tree = tree;
  used_ |= std::uint64_t{1} << tree;
  ++count_;
}

void ColliderIndex::Move(ColliderState& c) {
  if (c.leaf == nullptr) return;
  const btDbvtVolume needed = VolumeOf(c, kSlack);
  if (c.leaf->volume.Contain(needed)) return;
  btDbvtVolume volume = VolumeOf(c, kSlack + kGrowth);
  trees_[c.tree].update(c.leaf, volume);
}

void ColliderIndex::Remove(ColliderState& c) {
  if (c.leaf == nullptr) return;
  btDbvt& tree = trees_[c.tree];
  tree.remove(c.leaf);
  if (tree.m_root == nullptr) used_ &= ~(std::uint64_t{1} << c.tree);
  c.leaf = nullptr;
  c.tree = -1;
  --count_;
}

bool ColliderIndex::Bounds(Vector3& min, Vector3& max) const {
  bool any = false;
  ForEachTree(used_, [&](int i) {
    const btDbvtVolume& v = trees_[i].m_root->volume;
    const Vector3 lo = FromBt(v.Mins());
    const Vector3 hi = FromBt(v.Maxs());
    min = any ? Vector3::Min(min, lo) : lo;
    max = any ? Vector3::Max(max, hi) : hi;
    any = true;
  });
  return any;
}

void ColliderIndex::CollectInBox(const Vector3& min, const Vector3& max, std::uint64_t trees,
                                 std::vector<ColliderState*>& out) {
  const btDbvtVolume box = btDbvtVolume::FromMM(ToBt(min), ToBt(max));
  Collect collect(out);
  ForEachTree(used_ & trees, [&](int i) { trees_[i].collideTVNoStackAlloc(trees_[i].m_root, box, stack_, collect); });
}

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
    inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
    signs[i] = inverse[i] < 0.0 ? 1u : 0u;
  }
  const btVector3 lo = ToBt(-half);
  const btVector3 hi = ToBt(half);
  Collect collect(out);
  ForEachTree(used_ & trees, [&](int i) {
    trees_[i].rayTestInternal(trees_[i].m_root, a, b, inverse, signs, length, lo, hi, stack_, collect);
  });
}

}  // namespace engine::physics_detail
