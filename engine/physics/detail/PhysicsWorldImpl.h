#pragma once

// Bullet-side state of the physics world. Included by the physics library's own sources only.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/detail/ColliderIndex.h"

namespace engine {
class Context;
class GameObject;
class Rigidbody;
class CharacterJoint;
}  // namespace engine

namespace engine::physics_detail {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
bool IsFinite(const Vector3& v);
bool IsFinite(const Quaternion& q);
inline bool IsNonNegative(float v) { return std::isfinite(v) && v >= 0.0f; }

// User index of Bullet objects: which of our records the user pointer holds.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

struct BodyState;
struct JointState;
class Scratch;

// A static triangle mesh with its bounding volume tree, scale baked in.
class MeshTriangles final : public geom::TriangleSource {
 public:
  MeshTriangles(const MeshColliderData& data, const Vector3& scale);
  bool Empty() const { return count_ == 0; }
  btBvhTriangleMeshShape& Shape() { return *shape_; }
  Vector3 LocalMin() const { return min_; }
  Vector3 LocalMax() const { return max_; }

  void QueryAabb(const Vector3& min, const Vector3& max, const Visit& visit) const override;
  void QuerySweep(const Vector3& from, const Vector3& to, const Vector3& halfSize, const Visit& visit) const override;

 private:
  btTriangleMesh mesh_;
  std::unique_ptr<btBvhTriangleMeshShape> shape_;
  int count_ = 0;
  Vector3 min_;
  Vector3 max_;
};

// What scans of every collider and the trigger pass read of a collider that meets nothing comes first, on one cache
// line: its object, flags, layer.
struct alignas(64) ColliderState final : TransformWatcher {
  const GameObject* gameObject = nullptr;  // the owner's, from when it first came in
  Collider* owner = nullptr;
  std::uint64_t seq = 0;
  int layer = 0;
  bool trigger = false;

  bool inWorld = false;  // in the index: found by queries, motors and triggers
  bool inSim = false;    // its object stands in the simulation: solid, with no body of its own to carry it
  bool queued = false;   // its transform changed since the world last looked
  bool triggerDirty = false;  // placed, moved or changed since the last trigger pass
  bool templateKnown = false;
  bool isTemplate = false;
  bool shapeDirty = true;
  bool suppressTriggers = false;  // the next trigger pass records this collider's overlaps without notices

  ColliderShapeDesc desc;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<MeshTriangles> triangles;
  btCollisionObject object;
  geom::Shape geom;
  Vector3 scaledCenter;  // the centre in object space with the object's scale applied
  Vector3 centerOffset;  // the centre from the object's position, in world space

  bool hasPose = false;
  Vector3 position;
  Quaternion rotation = Quaternion::identity();
  Vector3 scale = Vector3::one();

  PhysicsWorldImpl* world = nullptr;
  BodyState* body = nullptr;  // the body on the same object, while both are in the world
  btDbvtNode* leaf = nullptr;
  int tree = -1;

 protected:
  void TransformChanged() override;
};

// Watches its transform only while it is out of play, to hear when it may come back. What every step reads comes
// first, on one cache line.
struct alignas(64) BodyState final : TransformWatcher {
  Rigidbody* owner = nullptr;
  std::unique_ptr<btRigidBody> body;
  const GameObject* gameObject = nullptr;  // the owner's, from when it first came in
  bool inWorld = false;
  bool templateKnown = false;
  bool isTemplate = false;
  bool hasSolid = false;
  bool countedDynamic = false;  // counted among the solid bodies the simulation moves, on its layer
  bool kinematic = false;       // the owner's flag when it came in; a change of the flag rebuilds the body
  bool parked = false;          // out of play (inactive or a template): steps pass it over until its transform tells
  bool movedThisStep = false;
  bool boxStale = false;  // moved while nothing could pair with it: its broadphase box waits
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  int layer = 0;
  // The pose a step compares and places, on the next line.
  Vector3 com;  // centre of mass in the object's space (scaled)
  bool hasPose = false;
  Vector3 position;
  Quaternion rotation = Quaternion::identity();
  PhysicsWorldImpl* world = nullptr;
  std::uint64_t seq = 0;

  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;
  std::vector<ColliderState*> colliders;
  std::vector<JointState*> joints;

  // Kept while the body is out of the world.
  Vector3 velocity;
  Vector3 angularVelocity;
  bool wantSleep = false;
  Vector3 movePosition;
  Quaternion moveRotation = Quaternion::identity();

 protected:
  void TransformChanged() override;
};

// Watches its transform only while it is out of play, like a body.
struct JointState final : TransformWatcher {
  CharacterJoint* owner = nullptr;
  PhysicsWorldImpl* world = nullptr;
  std::uint64_t seq = 0;
  bool templateKnown = false;
  bool isTemplate = false;
  bool parked = false;

  std::unique_ptr<btTypedConstraint> constraint;
  BodyState* a = nullptr;
  BodyState* b = nullptr;
  bool framesKnown = false;
  btTransform frameInA;  // joint frame in the object space of each body
  btTransform frameInB;

 protected:
  void TransformChanged() override;
};

class PairFilter final : public btOverlapFilterCallback {
 public:
  explicit PairFilter(PhysicsWorldImpl& world) : world_(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

 private:
  PhysicsWorldImpl& world_;
};

// The simulation's broadphase. A box that moves looks for partners only while the world holds something that can
// pair with it; otherwise it only moves in the tree, where a body that can meet it finds it on arrival.
class SimBroadphase final : public btDbvtBroadphase {
 public:
  explicit SimBroadphase(PhysicsWorldImpl& world) : world_(world) {}
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;

 private:
  PhysicsWorldImpl& world_;
};

// The simulation. A moving body that nothing in the world can pair with keeps its old broadphase box until something
// can: the box serves pairs only.
class SimWorld final : public btDiscreteDynamicsWorld {
 public:
  SimWorld(PhysicsWorldImpl& world, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
           btConstraintSolver* solver, btCollisionConfiguration* config)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), world_(world) {}
  void updateAabbs() override;
  void saveKinematicState(btScalar timeStep) override;

 private:
  PhysicsWorldImpl& world_;
};

class PhysicsWorldImpl {
 public:
  explicit PhysicsWorldImpl(Context& ctx);
  ~PhysicsWorldImpl();
  PhysicsWorldImpl(const PhysicsWorldImpl&) = delete;
  PhysicsWorldImpl& operator=(const PhysicsWorldImpl&) = delete;

  static PhysicsWorldImpl& Current();

  // --- settings
  std::array<std::string, 32> layerNames;
  bool queriesHitTriggers = true;
  Vector3 Gravity() const { return gravity_; }
  void SetGravity(const Vector3& g);
  void SetIgnoreLayerCollision(int a, int b, bool ignore);
  bool LayersCollide(int a, int b) const { return (ignore_[a] & (1u << b)) == 0; }
  std::uint32_t CollidingLayers(int layer) const {
    return layer < 0 || layer > 31 ? ~0u : ~ignore_[static_cast<std::size_t>(layer)];
  }

  // --- registry (components call these from their constructors and destructors)
  void Register(Collider& c);
  void Unregister(Collider& c);
  void Register(Rigidbody& r);
  void Unregister(Rigidbody& r);
  void Register(CharacterJoint& j);
  void Unregister(CharacterJoint& j);

  // --- component changes
  void ColliderFlagsChanged(Collider& c, bool triggerSwitched);
  void ColliderShapeChanged(Collider& c);
  // Brings one body into the world now if it belongs there, so that calls on it take effect at once.
  BodyState* LiveBody(Rigidbody& r);
  void BodyPropertiesChanged(Rigidbody& r);
  void BodyKinematicChanged(Rigidbody& r);

  // --- steps
  // Brings every collider made, moved or changed since the last sync to its transform.
  void SyncColliders();
  // Brings colliders made since the last sync into the world (queries call it; moves wait for a sync).
  void SyncPending();
  void SyncOne(ColliderState& c, bool full);
  void ColliderMoved(ColliderState& c);
  // A parked body or joint may be back in play: the next step looks at it again.
  void BodyWoken(BodyState& b);
  void JointWoken(JointState& j);
  void Simulate(float dt);
  void UpdateTriggers();

  // --- queries
  bool HitTriggers(QueryTriggerInteraction q) const {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
  }
  // Candidates on the layers of `layers`, triggers only when `triggers`.
  void ForEachInBox(const Vector3& min, const Vector3& max, std::uint32_t layers, bool triggers,
                    PhysicsWorld::Visit visit);
  void ForEachAlongSweep(const Vector3& from, const Vector3& to, const Vector3& halfExtents, std::uint32_t layers,
                         bool triggers, PhysicsWorld::Visit visit);
  // Distance along the unit ray at which it leaves every collider's box; negative when it meets none.
  float RayReach(const Vector3& origin, const Vector3& dir, float inflate) const;
  RaycastHit MakeHit(const ColliderState& c, const geom::Hit& h) const;
  ColliderState* StateOf(const Collider& c) const;

  // Shape of a collider placed at a pose (for queries that place it elsewhere).
  // `centerOffset`: where the shape's centre sits from `position`, in world space.
  static geom::Shape ComputeShape(const ColliderShapeDesc& desc, const Vector3& position, const Quaternion& rotation,
                                  const Vector3& scale, const MeshTriangles* triangles, Vector3* scaledCenter,
                                  Vector3* centerOffset = nullptr);
  // World box around a collider in the world.
  static void ColliderBox(const ColliderState& c, Vector3& min, Vector3& max);

  bool WantsPair(const btCollisionObject& a, const btCollisionObject& b) const;
  // Whether anything in the world could pair with the object: only bodies the simulation moves pair at all.
  bool MayPair(const btCollisionObject& o) const;

  Context& ctx;

 private:
  bool IsLive(const Collider& c, ColliderState& s) const;
  bool BodyIsLive(BodyState& b) const;
  void BuildShape(ColliderState& c);
  // Into and out of the index, and of the simulation where it stands there.
  void Enter(ColliderState& c);
  void Leave(ColliderState& c);
  void Deactivate(ColliderState& c);
  // The simulation holds a collider when it is solid and no live body on its object carries it.
  bool BelongsInSim(const ColliderState& c) const;
  void RefreshSim(ColliderState& c);
  void AddSimObject(ColliderState& c);
  void RemoveSimObject(ColliderState& c);
  void MarkTriggerDirty(ColliderState& c);
  void DropTriggerPairs(const ColliderState& c);
  // Re-tests the pairs with a side that changed and looks for new ones around what changed; notices in key order.
  void FindTriggerPairs();

  void SyncBodies();
  void ActivateBody(BodyState& b);
  void DeactivateBody(BodyState& b, bool keepMotion);
  void RebuildBody(BodyState& b);
  void BuildBodyShape(BodyState& b);
  void ApplyBodySettings(BodyState& b);
  btTransform BodyTransform(const BodyState& b, const Vector3& p, const Quaternion& q) const;
  void WriteBack();

  void SyncJoints();
  void MakeJoint(JointState& j);
  void RemoveJoint(JointState& j);

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<SimBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<SimWorld> world_;
  PairFilter filter_;

  std::uint64_t nextSeq_ = 1;
  std::vector<ColliderState*> colliders_;
  std::vector<ColliderState*> pending_;
  std::vector<ColliderState*> changed_;   // transforms told of a change, each once until looked at
  std::vector<ColliderState*> draining_;  // the batch of changed_ being looked at
  std::vector<BodyState*> bodies_;
  std::vector<JointState*> joints_;
  // Which bodies and joints are parked, beside their lists, so that steps pass them over without reaching them;
  // brought up to date at the next step after one wakes.
  std::vector<std::uint8_t> bodyParked_;
  // The object of each collider and body, beside their lists, from when it first came in (null before): the scans
  // for the colliders of a body's object, or its body, read these and only reach a record that is on the object.
  std::vector<const GameObject*> colliderObjects_;
  std::vector<const GameObject*> bodyObjects_;
  std::vector<std::uint8_t> jointParked_;
  bool bodiesWoken_ = false;
  bool jointsWoken_ = false;
  void RefreshParkedBodies();
  void RefreshParkedJoints();
  ColliderIndex index_;
  // Candidate lists, one per query in progress: a visit may ask a query of its own.
  std::vector<std::unique_ptr<std::vector<ColliderState*>>> scratch_;
  int scratchDepth_ = 0;
  friend class Scratch;

  // Trigger pairs that overlap, by the creation order of their two sides (a: the trigger, or the older of two).
  struct Pair {
    std::uint64_t lo;
    std::uint64_t hi;
    ColliderState* a;
    ColliderState* b;
    bool suppressed;
  };
  struct Notice {
    std::uint64_t lo;
    std::uint64_t hi;
    Ref<Collider> a;
    Ref<Collider> b;
    bool enter;
  };
  std::vector<Pair> pairs_;
  std::vector<ColliderState*> triggerDirty_;
  std::vector<ColliderState*> suppressed_;
  std::vector<ColliderState*> solidScratch_;  // BuildBodyShape's, kept between bodies
  bool recheckTriggers_ = false;  // the layer matrix changed: every pair is looked at again
  // Exits in key order, then enters in key order, of one pass (and of any pass a notice runs).
  std::vector<Notice> notices_;
  bool sendingNotices_ = false;
  std::array<std::uint32_t, 32> ignore_{};
  // Solid bodies the simulation moves, per layer, and the layers that hold any.
  std::array<int, 32> dynamicSolids_{};
  std::uint32_t dynamicLayers_ = 0;
  Vector3 gravity_{0.0f, -9.81f, 0.0f};
  float lastDt_ = 0.0f;
};

}  // namespace engine::physics_detail
