/*
 * Keeps a Bullet dynamics world in step with the engine's colliders, rigid bodies and character
 * joints, and finds trigger overlaps and query candidates through a collider index of its own.
 * Registering a component gives it a state record; changes to its transform only queue or wake
 * that record, and the sync methods settle it later. A step syncs colliders, then bodies, then
 * joints, because a body is made from colliders already in the world and a joint from bodies
 * already in it; Bullet then steps and WriteBack copies the moved poses to the transforms. A solid
 * collider is a static Bullet object while it stands alone, and part of a body's compound once a
 * body carries it. Several vectors run parallel to the record lists, so an entry must be added to
 * or erased from all of them together.
 */
#include "engine/physics/detail/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {

// Poses read from transforms must pass this before they are stored. A NaN is unequal to itself, so
// a stored one would make Same report a move at every later sync.
bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

namespace {

// Given to bodies and static colliders alike. Bullet by default multiplies the two sides, so a
// contact works with 0.6 * 0.6 = 0.36.
constexpr float kFriction = 0.6f;
// A body slower than both thresholds for Bullet's deactivation time may fall asleep; WriteBack
// then leaves its transform alone.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// Broadphase tests exclude their far boundary; a little slack keeps shapes that touch a query's end.
constexpr float kCandidateSlack = 0.01f;

// Exact on purpose of the callers: a tolerance would lose slow creep. WriteBack stores the pose it
// reads back from the transform, so an untouched body compares equal at the next sync.
bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(const Quaternion& a, const Quaternion& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float Comp(const Vector3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// Game-style drag (v /= 1 + drag*dt per step) as Bullet's per-second damping at step dt.
float DampingFor(float drag, float dt) {
  // Bullet multiplies velocity by (1 - damping)^dt in a step, so the wanted factor per step is
  // raised to 1/dt here. With drag 1 and dt 0.02, keep is 1/1.02 = 0.9804, its 50th power about
  // 0.3715, and the damping about 0.6285; Bullet's step brings that back to 0.9804. The negated
  // tests send NaN to zero damping as well.
  if (!(drag > 0.0f) || !(dt > 0.0f)) return 0.0f;
  const double keep = 1.0 / (1.0 + static_cast<double>(drag) * dt);
  return std::clamp(static_cast<float>(1.0 - std::pow(keep, 1.0 / dt)), 0.0f, 1.0f);
}

// The plain pose of an object, without the shift to the centre of mass that BodyTransform adds.
btTransform PoseOf(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q.normalized()), ToBt(p)); }

// Turns Bullet's triangle callback into a call of the engine's visitor. The visitor is held by
// reference, so this must live no longer than the query call that makes it.
struct TriangleVisitor final : btTriangleCallback {
  explicit TriangleVisitor(const geom::TriangleSource::Visit& v) : visit(v) {}
  void processTriangle(btVector3* t, int /*part*/, int /*index*/) override {
    visit(FromBt(t[0]), FromBt(t[1]), FromBt(t[2]));
  }
  const geom::TriangleSource::Visit& visit;
};

// Takes out every occurrence, keeps the order of the rest and does nothing when the value is
// absent. The lists with parallel arrays are erased by position instead, since there the index is
// needed too.
template<class T>
void EraseValue(std::vector<T*>& v, T* value) {
  v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

}  // namespace

// A candidate list for one query; a visit that asks a query of its own gets the next list.
class Scratch {
 public:
  // The world's scratch depth picks the list, and lists are kept between queries so that their
  // capacity is reused. They sit behind unique_ptr: when a nested query grows the outer vector,
  // the list an enclosing query is walking stays where it is.
  explicit Scratch(PhysicsWorldImpl& world) : world_(world) {
    auto& lists = world.scratch_;
    if (lists.size() <= static_cast<std::size_t>(world.scratchDepth_)) {
      lists.push_back(std::make_unique<std::vector<ColliderState*>>());
    }
    list = lists[static_cast<std::size_t>(world.scratchDepth_++)].get();
    list->clear();
  }
  // Gives the list back by lowering the depth, so scopes must end in the reverse order of their
  // start. A copy would lower it twice, which is why copying is deleted.
  ~Scratch() { --world_.scratchDepth_; }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  std::vector<ColliderState*>* list;

 private:
  PhysicsWorldImpl& world_;
};

// Runs when the watched transform reports a change. It only queues the collider; once the record
// has been detached from its world the call does nothing.
void ColliderState::TransformChanged() {
  if (world != nullptr) world->ColliderMoved(*this);
}

// Matters only for a parked body, one out of play that SyncBodies skips; a body in play has its
// transform read at every step anyway.
void BodyState::TransformChanged() {
  if (world != nullptr) world->BodyWoken(*this);
}

void JointState::TransformChanged() {
  if (world != nullptr) world->JointWoken(*this);
}

// ---------------------------------------------------------------- mesh triangles

MeshTriangles::MeshTriangles(const MeshColliderData& data, const Vector3& scale) : mesh_(true, false) {
  // An odd number of mirrored axes turns the winding: (-1, 1, 1) gives a product of -1 and flips,
  // while (-1, -1, 1) is a half turn with product 1 and does not.
  const bool flip = scale.x * scale.y * scale.z < 0.0f;
  const auto n = static_cast<int>(data.vertices.size());
  bool first = true;
  // Leftover indices that make no whole triangle are dropped: seven indices give triangles at 0
  // and 3, and at 6 the test 8 < 7 ends the loop.
  for (std::size_t i = 0; i + 2 < data.triangles.size(); i += 3) {
    const int i0 = data.triangles[i];
    const int i1 = data.triangles[i + 1];
    const int i2 = data.triangles[i + 2];
    // One bad index costs its own triangle, not the mesh.
    if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) continue;
    const Vector3 a = Vector3::Scale(data.vertices[i0], scale);
    Vector3 b = Vector3::Scale(data.vertices[i1], scale);
    Vector3 c = Vector3::Scale(data.vertices[i2], scale);
    // A mirroring scale turns the winding; keep the front where the data put it.
    if (flip) std::swap(b, c);
    mesh_.addTriangle(ToBt(a), ToBt(b), ToBt(c), false);
    // The bounds grow from kept triangles only, so vertices no triangle uses do not enlarge the
    // box.
    for (const Vector3& v : {a, b, c}) {
      min_ = first ? v : Vector3::Min(min_, v);
      max_ = first ? v : Vector3::Max(max_, v);
      first = false;
    }
    ++count_;
  }
  // With no usable triangle there is no Bullet shape; the queries below return at once and
  // BuildShape drops the whole object.
  if (count_ > 0) {
    // The shape refers to mesh_ rather than copying it, so mesh_ must stay alive and unchanged for
    // as long as the shape does.
    shape_ = std::make_unique<btBvhTriangleMeshShape>(&mesh_, true, true);
    // Bullet's default margin would thicken the surface; zero leaves the triangles where the data
    // puts them.
    shape_->setMargin(0.0f);
  }
}

// Takes its box in the mesh's own space with the scale already applied. Bullet picks triangles by
// their bounding boxes, so a visited triangle may still miss the box.
void MeshTriangles::QueryAabb(const Vector3& min, const Vector3& max, const Visit& visit) const {
  if (!shape_) return;
  TriangleVisitor cb(visit);
  shape_->processAllTriangles(&cb, ToBt(min), ToBt(max));
}

void MeshTriangles::QuerySweep(const Vector3& from, const Vector3& to, const Vector3& halfSize,
                               const Visit& visit) const {
  if (!shape_) return;
  TriangleVisitor cb(visit);
  // Under a length of 1e-6 the sweep has no usable direction, so it becomes a plain box query
  // around both ends.
  if ((to - from).sqrMagnitude() < 1e-12f) {
    shape_->processAllTriangles(&cb, ToBt(Vector3::Min(from, to) - halfSize), ToBt(Vector3::Max(from, to) + halfSize));
  } else if (halfSize.sqrMagnitude() == 0.0f) {
    // A sweep of zero size is a thin ray, for which Bullet has a walk of its own.
    shape_->performRaycast(&cb, ToBt(from), ToBt(to));
  } else {
    shape_->performConvexcast(&cb, ToBt(from), ToBt(to), ToBt(-halfSize), ToBt(halfSize));
  }
}

// ---------------------------------------------------------------- pair filter

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  // Bullet asks this for each candidate pair. The client object of a proxy is its collision
  // object, whose user index and pointer lead WantsPair to the engine's record.
  const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
  return world_.WantsPair(*a, *b);
}

void SimBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                            btDispatcher* dispatcher) {
  // Objects that may meet something take Bullet's normal path, which looks for new partners as the
  // box moves.
  if (world_.MayPair(*static_cast<const btCollisionObject*>(proxy->m_clientObject))) {
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    return;
  }
  // Every pair the search could find would be refused by the filter.
  m_deferedcollide = true;
  btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
  // The flag must not stay set: Bullet would then search whole trees against each other in its
  // later collide pass. While it is on, setAabb still places the box but skips the immediate
  // search.
  m_deferedcollide = false;
}

// Replaces Bullet's pass over all boxes. A body that can meet nothing at present skips the update
// and is marked stale instead, which saves the work for kinematic bodies while there is nothing
// dynamic for them to hit.
void SimWorld::updateAabbs() {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (o->getUserIndex() != kBodyObject) {
      // Static colliders were put to sleep in AddSimObject, so they are passed over here and have
      // their boxes set when they move.
      if (o->isActive()) updateSingleAabb(o);
      continue;
    }
    auto* b = static_cast<BodyState*>(o->getUserPointer());
    if (!world_.MayPair(*o)) {
      if (o->isActive()) b->boxStale = true;
      continue;
    }
    // A stale box is refreshed even if the body sleeps. Otherwise a body that moved while it could
    // meet nothing, and then fell asleep, would be looked for at its old place once a partner
    // appears.
    if (!o->isActive() && !b->boxStale) continue;
    b->boxStale = false;
    updateSingleAabb(o);
  }
}

// Exact, with no tolerance: a basis turned by the least amount fails and takes Bullet's full path.
static bool IsIdentity(const btMatrix3x3& m) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      if (m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
    }
  }
  return true;
}

// Bullet's own, except that a kinematic body that neither is nor was turned skips the turn's matrix work: for two
// unturned poses that work gives an angular velocity of exactly zero. Flying shots never turn.
void SimWorld::saveKinematicState(btScalar timeStep) {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
    if (body == nullptr || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
    const btTransform& from = body->getInterpolationWorldTransform();
    const btTransform& to = body->getWorldTransform();
    // The short way needs a step to divide by, no motion state that Bullet would have to read the
    // pose from, and two unturned poses. Anything else goes to Bullet's own method.
    if (timeStep == 0.0f || body->getMotionState() != nullptr || !IsIdentity(to.getBasis()) ||
        !IsIdentity(from.getBasis())) {
      body->saveKinematicState(timeStep);
      continue;
    }
    // The move since the last step becomes a velocity for contacts: from x = 1 to x = 1.5 in 0.02
    // gives 25 per second.
    const btVector3 linear = (to.getOrigin() - from.getOrigin()) / timeStep;
    const btVector3 angular(0, 0, 0);
    body->setLinearVelocity(linear);
    body->setAngularVelocity(angular);
    body->setInterpolationLinearVelocity(linear);
    body->setInterpolationAngularVelocity(angular);
    // Makes this pose the start of the next step, so a body that then stays put gets zero
    // velocity.
    body->setInterpolationWorldTransform(to);
  }
}

// Says whether an object could have any partner at all. It must never refuse an object that
// WantsPair would accept, because SimBroadphase and SimWorld skip the partner search, and for
// bodies the box update, on its word.
bool PhysicsWorldImpl::MayPair(const btCollisionObject& o) const {
  if (o.getUserIndex() == kBodyObject) {
    const auto* b = static_cast<const BodyState*>(o.getUserPointer());
    if (!b->hasSolid) return false;
    if (!b->kinematic) return true;
    // A kinematic body can only meet dynamic solid ones, and dynamicLayers_ has a bit for each
    // layer that holds one. If they are all in layer 3 the mask is 8, and ignoring layer 3 leaves
    // nothing.
    return (dynamicLayers_ & ~ignore_[b->layer]) != 0;
  }
  const auto* c = static_cast<const ColliderState*>(o.getUserPointer());
  // A trigger is tested outside Bullet, and a collider carried by a body is represented there by
  // that body.
  if (c->trigger || c->body != nullptr) return false;
  return (dynamicLayers_ & ~ignore_[c->layer]) != 0;
}

// The rule for a single pair: at least one side must be a dynamic body with a solid shape, and the
// layers must not ignore each other. Both kinds of object reach here in either order, so the mixed
// case first sorts out which side is the body.
bool PhysicsWorldImpl::WantsPair(const btCollisionObject& a, const btCollisionObject& b) const {
  const int ka = a.getUserIndex();
  const int kb = b.getUserIndex();
  if (ka == kBodyObject && kb == kBodyObject) {
    const auto* x = static_cast<const BodyState*>(a.getUserPointer());
    const auto* y = static_cast<const BodyState*>(b.getUserPointer());
    if (!x->hasSolid || !y->hasSolid) return false;
    if (x->kinematic && y->kinematic) return false;
    return LayersCollide(x->layer, y->layer);
  }
  if (ka == kBodyObject || kb == kBodyObject) {
    const auto* x = static_cast<const BodyState*>((ka == kBodyObject ? a : b).getUserPointer());
    const auto* c = static_cast<const ColliderState*>((ka == kBodyObject ? b : a).getUserPointer());
    if (!x->hasSolid || x->kinematic) return false;
    if (c->trigger || c->body != nullptr) return false;
    return LayersCollide(x->layer, c->layer);
  }
  // Colliders never pair in the simulation; triggers and queries test them directly.
  return false;
}

// ---------------------------------------------------------------- world

PhysicsWorldImpl::PhysicsWorldImpl(Context& context)
    : ctx(context),
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<SimBroadphase>(*this)),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<SimWorld>(*this, dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get())),
      filter_(*this) {
  // From here on the filter alone decides on pairs; the group and mask bits given to
  // addCollisionObject are no longer consulted.
  world_->getPairCache()->setOverlapFilterCallback(&filter_);
  world_->setGravity(ToBt(gravity_));
  // Static colliders get their boxes updated when they move, not every step.
  world_->setForceUpdateAllAabbs(false);
  layerNames[0] = "Default";
  layerNames[2] = "IgnoreQueries";
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  // Components normally leave first; whatever is left is detached without touching its owner.
  for (JointState* j : joints_) {
    // Constraints point at bodies, so they leave before the bodies are removed below.
    if (j->constraint) world_->removeConstraint(j->constraint.get());
    j->constraint.reset();
    // The records belong to the components and may outlive the world; a null world turns their
    // later transform callbacks into no-ops.
    j->world = nullptr;
  }
  for (BodyState* b : bodies_) {
    if (b->body && b->inWorld) world_->removeRigidBody(b->body.get());
    b->inWorld = false;
    b->world = nullptr;
  }
  for (ColliderState* c : colliders_) {
    if (c->inSim) world_->removeCollisionObject(&c->object);
    c->inSim = false;
    c->inWorld = false;
    // The index goes away as a whole with the world, so the leaf is forgotten here rather than
    // taken out of its tree.
    c->leaf = nullptr;
    c->world = nullptr;
    c->Watch(nullptr);
  }
}

void PhysicsWorldImpl::SetGravity(const Vector3& g) {
  gravity_ = g;
  world_->setGravity(ToBt(g));
  // Bodies are flagged to ignore the world's gravity, so each one in the simulation needs the new
  // value itself. The others pick it up in ActivateBody.
  for (BodyState* b : bodies_) {
    if (b->inWorld) ApplyBodySettings(*b);
  }
}

void PhysicsWorldImpl::SetIgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  const bool was = !LayersCollide(a, b);
  if (ignore) {
    // The masks are kept symmetric: ignoring 3 with 5 sets bit 5 (32) in ignore_[3] and bit 3 (8)
    // in ignore_[5]. LayersCollide may then be asked in either order.
    ignore_[a] |= 1u << b;
    ignore_[b] |= 1u << a;
  } else {
    ignore_[a] &= ~(1u << b);
    ignore_[b] &= ~(1u << a);
  }
  // Without a real change there is nothing to redo, which spares every body a rebuild.
  if (was == ignore) return;
  // Trigger pairs follow the same layer rule; the next UpdateTriggers marks every collider in the
  // world for a new look.
  recheckTriggers_ = true;
  // Pairs already made follow the old rule; bring every body back in under the new one.
  for (BodyState* b2 : bodies_) {
    if (b2->inWorld) RebuildBody(*b2);
  }
}

// ---------------------------------------------------------------- registry

void PhysicsWorldImpl::Register(Collider& c) {
  auto state = std::make_unique<ColliderState>();
  state->owner = &c;
  state->world = this;
  // Numbers rise in order of registration. They make the sort key of trigger pairs and decide
  // which of two triggers is the older.
  state->seq = nextSeq_++;
  state->object.setUserPointer(state.get());
  state->object.setUserIndex(kColliderObject);
  colliders_.push_back(state.get());
  // Parallel to colliders_, filled when the collider first enters the world.
  colliderObjects_.push_back(nullptr);
  // Nothing is read from the component yet; the first sync takes its pose and shape.
  pending_.push_back(state.get());
  c.state_ = std::move(state);
}

void PhysicsWorldImpl::Unregister(Collider& c) {
  ColliderState* s = c.state_->get();
  if (s == nullptr) return;
  // Takes the collider out of its body, the index and the simulation while the record is still
  // whole.
  if (s->inWorld) Deactivate(*s);
  // Repeats what Deactivate did for a collider in the world, and covers one that was not.
  DropTriggerPairs(*s);
  if (const auto at = std::find(colliders_.begin(), colliders_.end(), s); at != colliders_.end()) {
    colliderObjects_.erase(colliderObjects_.begin() + (at - colliders_.begin()));
    colliders_.erase(at);
  }
  // These queues hold raw pointers, so the record has to be gone from each of them before its
  // owner lets it go.
  EraseValue(pending_, s);
  EraseValue(changed_, s);
  EraseValue(draining_, s);
  EraseValue(triggerDirty_, s);
  EraseValue(suppressed_, s);
  s->Watch(nullptr);
  s->world = nullptr;
}

void PhysicsWorldImpl::Register(Rigidbody& r) {
  auto state = std::make_unique<BodyState>();
  state->owner = &r;
  state->world = this;
  state->seq = nextSeq_++;
  // Room for the usual one collider now: the body enters the simulation at the next step, which should not pay
  // for the object it was made with.
  state->colliders.reserve(1);
  bodies_.push_back(state.get());
  // Both arrays run beside bodies_ and must grow and shrink with it.
  bodyParked_.push_back(0);
  bodyObjects_.push_back(nullptr);
  r.state_ = std::move(state);
}

void PhysicsWorldImpl::Unregister(Rigidbody& r) {
  BodyState* b = r.state_->get();
  if (b == nullptr) return;
  // Copied because DeactivateBody empties the body's own list, and the colliders are needed
  // afterwards.
  const std::vector<ColliderState*> carried = b->colliders;
  if (b->inWorld) DeactivateBody(*b, false);
  const auto at = std::find(bodies_.begin(), bodies_.end(), b);
  if (at != bodies_.end()) {
    bodyParked_.erase(bodyParked_.begin() + (at - bodies_.begin()));
    bodyObjects_.erase(bodyObjects_.begin() + (at - bodies_.begin()));
    bodies_.erase(at);
  }
  b->Watch(nullptr);
  // Must come before RefreshSim: BelongsInSim may still find this Rigidbody on the object, and the
  // null world is what tells it that the body no longer carries the colliders.
  b->world = nullptr;
  // What the body carried stands on its own now.
  for (ColliderState* c : carried) {
    if (c->inWorld && c->owner->IsAlive()) RefreshSim(*c);
  }
}

void PhysicsWorldImpl::Register(CharacterJoint& j) {
  auto state = std::make_unique<JointState>();
  state->owner = &j;
  state->world = this;
  state->seq = nextSeq_++;
  joints_.push_back(state.get());
  jointParked_.push_back(0);
  j.state_ = std::move(state);
}

void PhysicsWorldImpl::Unregister(CharacterJoint& j) {
  JointState* s = j.state_->get();
  if (s == nullptr) return;
  // Detaches the joint from the lists of both bodies, which would otherwise keep a pointer to it.
  RemoveJoint(*s);
  const auto at = std::find(joints_.begin(), joints_.end(), s);
  if (at != joints_.end()) {
    jointParked_.erase(jointParked_.begin() + (at - joints_.begin()));
    joints_.erase(at);
  }
  s->Watch(nullptr);
  s->world = nullptr;
}

ColliderState* PhysicsWorldImpl::StateOf(const Collider& c) const { return c.state_->get(); }

// ---------------------------------------------------------------- colliders

bool PhysicsWorldImpl::IsLive(const Collider& c, ColliderState& s) const {
  // A dead component is not asked for its object. Whether the object is a template is looked up
  // once and kept in the record.
  if (!c.IsAlive()) return false;
  GameObject& go = c.gameObject();
  if (!s.templateKnown) {
    s.isTemplate = go.IsTemplate();
    s.templateKnown = true;
  }
  return c.enabled_ && !s.isTemplate && go.activeInHierarchy();
}

// Works out a collider's world geometry from its description and pose, without touching any state.
// Besides the shape it can return the scaled centre, which body building uses, and the turned
// centre, which lets SyncOne move an unturned shape by addition.
geom::Shape PhysicsWorldImpl::ComputeShape(const ColliderShapeDesc& desc, const Vector3& position,
                                           const Quaternion& rotation, const Vector3& scale,
                                           const MeshTriangles* triangles, Vector3* scaledCenter,
                                           Vector3* centerOffset) {
  const Vector3 a = Abs(scale);
  const Quaternion q = rotation.normalized();
  // Mesh vertices are placed by their data, so a mesh ignores the described centre.
  const Vector3 sc = desc.type == geom::ShapeType::Mesh ? Vector3::zero() : Vector3::Scale(desc.center, scale);
  if (scaledCenter != nullptr) *scaledCenter = sc;
  const Vector3 offset = q * sc;
  if (centerOffset != nullptr) *centerOffset = offset;
  geom::Shape g;
  g.type = desc.type;
  g.frame = geom::Frame::FromPose(position + offset, q);
  switch (desc.type) {
    case geom::ShapeType::Sphere:
      // A sphere cannot be stretched, so the largest axis wins: radius 0.5 under scale (1, -3, 2)
      // becomes 1.5.
      g.radius = desc.radius * std::max({a.x, a.y, a.z});
      break;
    case geom::ShapeType::Box:
      g.halfExtents = Vector3::Scale(desc.size * 0.5f, a);
      break;
    case geom::ShapeType::Capsule: {
      const int axis = std::clamp(desc.direction, 0, 2);
      g.axis = axis;
      // The radius follows the larger of the two axes across the capsule; for axis 1 these are (1
      // + 1) % 3 = 2 and (1 + 2) % 3 = 0.
      g.radius = desc.radius * std::max(Comp(a, (axis + 1) % 3), Comp(a, (axis + 2) % 3));
      // The height includes the caps and cannot be less than the diameter. Height 2 with a scaled
      // radius of 1.5 is raised to 3, which leaves a half height of 0: a sphere.
      const float height = std::max(desc.height * Comp(a, axis), 2.0f * g.radius);
      g.halfHeight = height * 0.5f - g.radius;
      break;
    }
    case geom::ShapeType::Mesh:
      g.mesh = triangles;
      // Half the size of the mesh's own box. That box need not be centred on the frame's origin,
      // which ColliderBox allows for.
      if (triangles != nullptr) g.halfExtents = (triangles->LocalMax() - triangles->LocalMin()) * 0.5f;
      break;
  }
  return g;
}

// Makes the Bullet shape and the engine's geometry from the component's current description. The
// collider must be out of the simulation and out of any body first, because the old shape is freed
// here while those would still point at it.
void PhysicsWorldImpl::BuildShape(ColliderState& c) {
  c.desc = c.owner->Describe();
  c.shape.reset();
  c.triangles.reset();
  if (c.desc.type == geom::ShapeType::Mesh && c.desc.mesh) {
    c.triangles = std::make_unique<MeshTriangles>(*c.desc.mesh, c.scale);
    // A mesh without usable triangles counts as no shape at all; SyncOne then keeps the collider
    // out of the world.
    if (c.triangles->Empty()) c.triangles.reset();
  }
  c.geom = ComputeShape(c.desc, c.position, c.rotation, c.scale, c.triangles.get(), &c.scaledCenter, &c.centerOffset);
  switch (c.desc.type) {
    case geom::ShapeType::Sphere:
      c.shape = std::make_unique<btSphereShape>(c.geom.radius);
      break;
    case geom::ShapeType::Box:
      c.shape = std::make_unique<btBoxShape>(ToBt(c.geom.halfExtents));
      break;
    case geom::ShapeType::Capsule: {
      // Bullet measures a capsule between the centres of its caps: radius 0.5 and full height 2
      // give a half height of 0.5 and a length of 1 here.
      const float h = 2.0f * c.geom.halfHeight;
      if (c.geom.axis == 0) {
        c.shape = std::make_unique<btCapsuleShapeX>(c.geom.radius, h);
      } else if (c.geom.axis == 2) {
        c.shape = std::make_unique<btCapsuleShapeZ>(c.geom.radius, h);
      } else {
        c.shape = std::make_unique<btCapsuleShape>(c.geom.radius, h);
      }
      break;
    }
    case geom::ShapeType::Mesh:
      break;
  }
  // A primitive shape is owned by the collider, a mesh shape by its triangles. Null is a valid
  // outcome that callers check for before Enter.
  btCollisionShape* shape = c.shape ? c.shape.get() : (c.triangles ? &c.triangles->Shape() : nullptr);
  c.object.setCollisionShape(shape);
  c.shapeDirty = false;
}

void PhysicsWorldImpl::ColliderBox(const ColliderState& c, Vector3& min, Vector3& max) {
  if (c.geom.type == geom::ShapeType::Mesh && c.triangles) {
    // The mesh's own box, carried into world space.
    const Vector3 lo = c.triangles->LocalMin();
    // A mesh may lie to one side of its origin: local x from 0 to 4 gives centre 2 and half extent
    // 2. The centre goes through the frame, and the turned box is then enclosed in a world one.
    const Vector3 hi = c.triangles->LocalMax();
    geom::Shape box;
    box.type = geom::ShapeType::Box;
    box.frame = c.geom.frame;
    box.frame.origin = c.geom.frame.ToWorld((lo + hi) * 0.5f);
    box.halfExtents = (hi - lo) * 0.5f;
    box.Aabb(min, max);
    return;
  }
  c.geom.Aabb(min, max);
}

void PhysicsWorldImpl::Enter(ColliderState& c) {
  // Looked up once, on first entry. The copy in colliderObjects_ lets ActivateBody find an
  // object's colliders by comparing pointers, without visiting every record.
  if (c.gameObject == nullptr) {
    c.gameObject = &c.owner->gameObject();
    const auto at = std::find(colliders_.begin(), colliders_.end(), &c);
    if (at != colliders_.end()) colliderObjects_[static_cast<std::size_t>(at - colliders_.begin())] = c.gameObject;
  }
  index_.Insert(c);
  // Set before BelongsInSim is asked, since that refuses a collider not yet in the world.
  c.inWorld = true;
  if (BelongsInSim(c)) AddSimObject(c);
  MarkTriggerDirty(c);
}

// Leaves the trigger pairs standing. A rebuild is a Leave followed by an Enter, and an overlap
// that lasts through it should send neither an exit nor an enter; Deactivate is the one that drops
// pairs.
void PhysicsWorldImpl::Leave(ColliderState& c) {
  if (c.inSim) RemoveSimObject(c);
  if (c.inWorld) index_.Remove(c);
  c.inWorld = false;
}

bool PhysicsWorldImpl::BelongsInSim(const ColliderState& c) const {
  // Without a shape Bullet has nothing to collide with, triggers are handled apart, and a carried
  // collider would be in the simulation twice.
  if (!c.inWorld || c.trigger || c.body != nullptr || c.object.getCollisionShape() == nullptr) return false;
  // A body on the object carries the collider, from the step it comes in on.
  const Ref<Rigidbody> r = c.owner->gameObject().GetComponent<Rigidbody>();
  BodyState* b = r ? r->state_->get() : nullptr;
  // The collider stands alone when its object has no body, or one detached from this world or out
  // of play. A live body that has yet to come in already keeps it out, so it is not added as
  // static just to be removed again.
  return b == nullptr || b->world != this || !BodyIsLive(*b);
}

// Compares what should be with what is and acts only on a difference, so it may be called at any
// time.
void PhysicsWorldImpl::RefreshSim(ColliderState& c) {
  const bool want = BelongsInSim(c);
  if (want && !c.inSim) {
    AddSimObject(c);
  } else if (!want && c.inSim) {
    RemoveSimObject(c);
  }
}

void PhysicsWorldImpl::AddSimObject(ColliderState& c) {
  c.object.setWorldTransform(PoseOf(c.geom.frame.origin, c.rotation));
  c.object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
  c.object.setFriction(kFriction);
  c.object.setRestitution(0.0f);
  world_->addCollisionObject(&c.object, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
  // The step's own pass skips sleeping objects, so a static collider's box is set here, and again
  // in SyncOne when it moves.
  world_->updateSingleAabb(&c.object);
  // Static: the simulation only looks at it when a body touches it.
  c.object.forceActivationState(ISLAND_SLEEPING);
  c.inSim = true;
}

void PhysicsWorldImpl::RemoveSimObject(ColliderState& c) {
  world_->removeCollisionObject(&c.object);
  c.inSim = false;
}

void PhysicsWorldImpl::Deactivate(ColliderState& c) {
  // The pairs go without an exit notice: leaving play ends an overlap silently.
  DropTriggerPairs(c);
  BodyState* b = c.body;
  // The body's compound may point at this collider's shape, so the whole body is taken down, not
  // just the one child. Its velocity and sleep are kept for its return.
  if (b != nullptr) DeactivateBody(*b, true);
  Leave(c);
  // The body comes back at the next step without this collider.
}

void PhysicsWorldImpl::MarkTriggerDirty(ColliderState& c) {
  // The flag keeps a collider from being listed twice; FindTriggerPairs clears it together with
  // the list.
  if (c.triggerDirty) return;
  c.triggerDirty = true;
  triggerDirty_.push_back(&c);
}

void PhysicsWorldImpl::DropTriggerPairs(const ColliderState& c) {
  std::erase_if(pairs_, [&](const Pair& p) { return p.a == &c || p.b == &c; });
}

void PhysicsWorldImpl::ColliderMoved(ColliderState& c) {
  // Many moves between two syncs cost one entry; SyncOne reads the final pose.
  if (c.queued) return;
  c.queued = true;
  changed_.push_back(&c);
}

// Brings one collider's record in line with its component: out of play, newly in, rebuilt,
// refiltered or just moved. Without `full` the stored scale is kept, which spares reading it where
// only the pose or a flag is expected to have changed.
void PhysicsWorldImpl::SyncOne(ColliderState& c, bool full) {
  Collider& col = *c.owner;
  // Cleared before the transform is touched, so that a pose written back below can queue the
  // collider again.
  c.queued = false;
  const bool live = IsLive(col, c);
  // From its first look on, its transform says when it moves, changes layer, comes into or goes out of play, or
  // is destroyed. A template's copy is looked at anew, so a template needs no watching.
  if (c.watched() == nullptr && col.IsAlive() && !c.isTemplate) c.Watch(&col.transform());
  if (!live) {
    if (c.inWorld) Deactivate(c);
    return;
  }
  Transform& t = col.transform();
  Vector3 p = t.position();
  Quaternion q = t.rotation();
  if (!IsFinite(p) || !IsFinite(q)) {
    // With no earlier pose to fall back on, the collider stays out of the world.
    if (!c.hasPose) {
      Log::Error("Physics: refused the non-finite pose of '{0}'", col.name());
      return;
    }
    Log::Error("Physics: refused the non-finite pose of '{0}'; it keeps its last valid pose", col.name());
    // The valid pose goes back to the transform too, so the object and its collider do not drift
    // apart.
    t.SetPositionAndRotation(c.position, c.rotation);
    p = t.position();
    q = t.rotation();
  }
  Vector3 s = (full || !c.hasPose) ? t.lossyScale() : c.scale;
  // A scale that is not finite falls back to the last one used, or to one on the first look.
  if (!IsFinite(s)) s = c.hasPose ? c.scale : Vector3::one();
  const int layer = col.gameObject().layer();
  const bool trig = col.isTrigger_;

  if (!c.inWorld) {
    c.position = p;
    c.rotation = q;
    c.scale = s;
    c.layer = layer;
    c.trigger = trig;
    c.hasPose = true;
    BuildShape(c);
    // No shape, no entry; a later sync starts again from BuildShape.
    if (c.object.getCollisionShape() == nullptr) return;
    Enter(c);
    // A body on this object takes the new collider at its next rebuild.
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
      if (bodyObjects_[i] == &col.gameObject() && bodies_[i]->inWorld) {
        // The compound is fixed once made, so the body has to be made anew to include this
        // collider.
        RebuildBody(*bodies_[i]);
        break;
      }
    }
    return;
  }

  // Three degrees of change. A new description or scale needs a new shape, a new layer or trigger
  // flag needs another place in the index and simulation, and a move alone keeps the collider
  // where it is registered.
  const bool rebuild = c.shapeDirty || !Same(s, c.scale);
  const bool refilter = layer != c.layer || trig != c.trigger;
  const bool moved = !Same(p, c.position) || !Same(q, c.rotation);
  if (rebuild || refilter) {
    // Remembered first, because DeactivateBody clears the link from the collider to its body.
    BodyState* b = c.body;
    if (b != nullptr) DeactivateBody(*b, true);
    Leave(c);
    c.position = p;
    c.rotation = q;
    c.scale = s;
    c.layer = layer;
    c.trigger = trig;
    if (rebuild) {
      BuildShape(c);
    } else {
      // The Bullet shape still fits; only the geometry is worked out again, since the pose may
      // have changed along with the flags.
      c.geom = ComputeShape(c.desc, p, q, s, c.triangles.get(), &c.scaledCenter, &c.centerOffset);
    }
    // Nothing is left to collide with. A body taken down above comes back at the next SyncBodies.
    if (c.object.getCollisionShape() == nullptr) return;
    Enter(c);
    if (b != nullptr) ActivateBody(*b);
    return;
  }
  if (moved) {
    // Taken before the stored position is overwritten; the index wants the displacement as well as
    // the new place.
    const Vector3 step = p - c.position;
    if (Same(q, c.rotation)) {
      // Moved without turning: the same shape, only its centre moves with the object.
      c.geom.frame.origin = p + c.centerOffset;
    } else {
      c.geom = ComputeShape(c.desc, p, q, s, c.triangles.get(), &c.scaledCenter, &c.centerOffset);
    }
    c.position = p;
    c.rotation = q;
    index_.Move(c, step);
    // A carried collider is not in the simulation by itself: its body has the Bullet pose, and
    // only the geometry and index follow here.
    if (c.inSim) {
      c.object.setWorldTransform(PoseOf(c.geom.frame.origin, q));
      world_->updateSingleAabb(&c.object);
    }
    MarkTriggerDirty(c);
  }
}

void PhysicsWorldImpl::SyncPending() {
  if (pending_.empty()) return;
  std::vector<ColliderState*> todo;
  // Swapped out first, so that a collider registered during the loop lands in a fresh list and
  // waits for the next sync.
  todo.swap(pending_);
  for (ColliderState* c : todo) SyncOne(*c, true);
}

void PhysicsWorldImpl::SyncColliders() {
  SyncPending();
  // A sync may move a transform back (a refused pose) and so tell it again: look until nothing is left.
  while (!changed_.empty()) {
    draining_.swap(changed_);
    for (std::size_t i = 0; i < draining_.size(); ++i) {
      ColliderState* c = draining_[i];
      // SyncOne clears the flag, so a collider already brought up to date another way, as by
      // WriteBack, is not done again.
      if (c->queued) SyncOne(*c, true);
    }
    draining_.clear();
  }
}

void PhysicsWorldImpl::ColliderFlagsChanged(Collider& c, bool triggerSwitched) {
  ColliderState* s = StateOf(c);
  if (s == nullptr) return;
  // Only a switch of a collider already in the world changes overlaps; a flag set before that is just set-up.
  if (triggerSwitched && s->inWorld) {
    DropTriggerPairs(*s);
    // The next trigger pass records the overlaps it finds for this collider without sending an
    // enter, and a pair recorded that way sends no exit later either.
    if (!s->suppressTriggers) suppressed_.push_back(s);
    s->suppressTriggers = true;
  }
  // A collider neither in the world nor enabled has nothing to bring up to date.
  if (s->inWorld || c.enabled_) SyncOne(*s, false);
}

void PhysicsWorldImpl::ColliderShapeChanged(Collider& c) {
  ColliderState* s = StateOf(c);
  if (s == nullptr) return;
  s->shapeDirty = true;
  // Outside the world the mark is enough, since entering builds the shape anyway.
  if (s->inWorld) SyncOne(*s, false);
}

// ---------------------------------------------------------------- bodies

bool PhysicsWorldImpl::BodyIsLive(BodyState& b) const {
  const Rigidbody& r = *b.owner;
  if (!r.IsAlive()) return false;
  GameObject& go = r.gameObject();
  if (!b.templateKnown) {
    b.isTemplate = go.IsTemplate();
    b.templateKnown = true;
  }
  return !b.isTemplate && go.activeInHierarchy();
}

// Bullet places a body by its centre of mass, the engine by its object's origin. For a centre of
// (0, 1, 0) and a quarter turn about z the offset becomes (-1, 0, 0). WriteBack does the reverse.
btTransform PhysicsWorldImpl::BodyTransform(const BodyState& b, const Vector3& p, const Quaternion& q) const {
  const Quaternion qn = q.normalized();
  return btTransform(ToBt(qn), ToBt(p + qn * b.com));
}

void PhysicsWorldImpl::BuildBodyShape(BodyState& b) {
  std::vector<ColliderState*>& solid = solidScratch_;
  solid.clear();
  for (ColliderState* c : b.colliders) {
    // Triangle meshes are level geometry: never part of a moving body.
    if (!c->trigger && c->shape) solid.push_back(c);
  }
  // Both pair tests read this flag, and they refuse a body without a solid collider.
  b.hasSolid = !solid.empty();
  b.com = Vector3::zero();
  // The centre of mass is the plain average of the collider centres, whatever their sizes. Centres
  // at y = 0 and y = 2 give 1, and the children then sit at -1 and +1 from it.
  for (ColliderState* c : solid) b.com += c->scaledCenter;
  if (b.hasSolid) b.com /= static_cast<float>(solid.size());
  b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(solid.size()));
  for (ColliderState* c : solid) {
    // No turn is needed, as the colliders sit on the body's own object. The compound keeps bare
    // pointers to their shapes, so it must be gone before one of them is rebuilt.
    b.compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(c->scaledCenter - b.com)),
                              c->shape.get());
  }
  // Bullet needs some shape to simulate a body; this small sphere serves for motion only and meets
  // nothing.
  if (!b.hasSolid) b.placeholder = std::make_unique<btSphereShape>(0.05f);
}

void PhysicsWorldImpl::ApplyBodySettings(BodyState& b) {
  Rigidbody& r = *b.owner;
  btRigidBody& body = *b.body;
  // Bullet marks a body of zero mass as static. That flag is cleared so that a kinematic body
  // carries just the kinematic one.
  int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (r.isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  // Keeps Bullet from putting the world's gravity on the body, which would override the choice
  // made on the next line.
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(r.useGravity_ && !r.isKinematic_ ? ToBt(gravity_) : btVector3(0, 0, 0));
  // Damping depends on the step length. Before the first step 0.02 is assumed, and Simulate
  // applies the settings again if the real one differs.
  const float dt = lastDt_ > 0.0f ? lastDt_ : 0.02f;
  body.setDamping(DampingFor(r.drag_, dt), DampingFor(r.angularDrag_, dt));
  const int k = static_cast<int>(r.constraints_);
  // Zero stops an axis, one leaves it free; Bullet multiplies velocity changes by these factors.
  auto freeFactor = [k](RigidbodyConstraints bit) { return (k & static_cast<int>(bit)) != 0 ? 0.0f : 1.0f; };
  body.setLinearFactor(btVector3(freeFactor(RigidbodyConstraints::FreezePositionX),
                                 freeFactor(RigidbodyConstraints::FreezePositionY),
                                 freeFactor(RigidbodyConstraints::FreezePositionZ)));
  body.setAngularFactor(btVector3(freeFactor(RigidbodyConstraints::FreezeRotationX),
                                  freeFactor(RigidbodyConstraints::FreezeRotationY),
                                  freeFactor(RigidbodyConstraints::FreezeRotationZ)));
  body.setSleepingThresholds(kSleepLinear, kSleepAngular);
  body.setFriction(kFriction);
  body.setRestitution(0.0f);
}

// Makes the Bullet body from the object's pose, its colliders in the world and the stored motion.
// The colliders have to be synced before this, since one not yet in the world is not picked up.
void PhysicsWorldImpl::ActivateBody(BodyState& b) {
  Rigidbody& r = *b.owner;
  Transform& t = r.transform();
  const Vector3 p = t.position();
  const Quaternion q = t.rotation();
  if (!IsFinite(p) || !IsFinite(q)) {
    Log::Error("Physics: refused the non-finite pose of '{0}'", r.name());
    // The body stays out of the simulation; SyncBodies tries again at the next step.
    return;
  }
  b.position = p;
  b.rotation = q;
  b.hasPose = true;
  b.boxStale = false;
  if (b.gameObject == nullptr) {
    b.gameObject = &r.gameObject();
    const auto at = std::find(bodies_.begin(), bodies_.end(), &b);
    if (at != bodies_.end()) bodyObjects_[static_cast<std::size_t>(at - bodies_.begin())] = b.gameObject;
  }
  b.layer = r.gameObject().layer();
  b.kinematic = r.isKinematic_;
  b.colliders.clear();
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    if (colliderObjects_[i] != b.gameObject) continue;
    ColliderState* c = colliders_[i];
    if (c->inWorld) {
      c->body = &b;
      b.colliders.push_back(c);
      // The body carries it in the simulation from now on.
      if (c->inSim) RemoveSimObject(*c);
    }
  }
  BuildBodyShape(b);
  btCollisionShape* shape = b.hasSolid ? static_cast<btCollisionShape*>(b.compound.get()) : b.placeholder.get();
  // Bullet takes zero mass as not moved by forces, which is what a kinematic body needs.
  const float mass = r.isKinematic_ ? 0.0f : r.mass_;
  btVector3 inertia(0, 0, 0);
  if (mass > 0.0f) {
    // Bullet works out a compound's inertia from its bounding box, so a single child is asked
    // directly for the inertia of its true form.
    if (b.hasSolid && b.compound->getNumChildShapes() == 1) {
      b.compound->getChildShape(0)->calculateLocalInertia(mass, inertia);
    } else if (b.hasSolid) {
      b.compound->calculateLocalInertia(mass, inertia);
    } else {
      // A body without solid colliders still needs some resistance to turning: mass 2 gives 0.2 on
      // each axis.
      inertia = btVector3(1, 1, 1) * (0.1f * mass);
    }
  }
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b);
  b.body->setUserIndex(kBodyObject);
  const btTransform pose = BodyTransform(b, p, q);
  b.body->setWorldTransform(pose);
  // Equal to the pose itself, so the first step sees no jump to turn into velocity.
  b.body->setInterpolationWorldTransform(pose);
  ApplyBodySettings(b);
  // From now on every box that moves looks for partners among what it can meet.
  if (b.hasSolid && !r.isKinematic_) {
    // Remembers that this body was counted, so DeactivateBody takes it off just once. The stored
    // layer must stay the same in between, or the wrong count would drop.
    b.countedDynamic = true;
    // The first dynamic solid body of a layer switches the layer's bit on; DeactivateBody switches
    // it off with the last.
    if (dynamicSolids_[b.layer]++ == 0) dynamicLayers_ |= 1u << b.layer;
  }
  world_->addRigidBody(b.body.get());
  b.inWorld = true;
  if (!r.isKinematic_) {
    // Motion kept from before a rebuild is restored, less whatever runs along a frozen axis.
    b.body->setLinearVelocity(ToBt(b.velocity) * b.body->getLinearFactor());
    b.body->setAngularVelocity(ToBt(b.angularVelocity) * b.body->getAngularFactor());
  }
  // A body that slept before a rebuild goes back to sleep rather than waking through a mere change
  // of settings.
  if (b.wantSleep) {
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    b.body->forceActivationState(ISLAND_SLEEPING);
  } else {
    b.body->activate(true);
  }
}

// Takes the body out of Bullet and sets its colliders and joints free. With keepMotion its
// velocity and sleep are stored for the next ActivateBody; without it they are cleared.
void PhysicsWorldImpl::DeactivateBody(BodyState& b, bool keepMotion) {
  // Copied because RemoveJoint erases from the list being walked.
  const std::vector<JointState*> joints = b.joints;
  for (JointState* j : joints) RemoveJoint(*j);
  if (b.body) {
    if (keepMotion) {
      b.velocity = FromBt(b.body->getLinearVelocity());
      b.angularVelocity = FromBt(b.body->getAngularVelocity());
      b.wantSleep = b.body->getActivationState() == ISLAND_SLEEPING;
    } else {
      b.velocity = Vector3::zero();
      b.angularVelocity = Vector3::zero();
      b.wantSleep = false;
    }
    if (b.inWorld) world_->removeRigidBody(b.body.get());
  }
  if (b.countedDynamic) {
    b.countedDynamic = false;
    if (--dynamicSolids_[b.layer] == 0) dynamicLayers_ &= ~(1u << b.layer);
  }
  // The body goes before the shapes it points at.
  b.body.reset();
  b.compound.reset();
  b.placeholder.reset();
  for (ColliderState* c : b.colliders) c->body = nullptr;
  b.colliders.clear();
  b.inWorld = false;
}

// Takes the body's joints down as well; SyncJoints makes them again with the frames they had.
void PhysicsWorldImpl::RebuildBody(BodyState& b) {
  if (!b.inWorld) return;
  DeactivateBody(b, true);
  ActivateBody(b);
}

BodyState* PhysicsWorldImpl::LiveBody(Rigidbody& r) {
  BodyState* b = r.state_->get();
  if (b == nullptr) return nullptr;
  // Brings a live body in ahead of its first step, for a caller that needs the Bullet body now.
  if (!b->inWorld && BodyIsLive(*b)) {
    // Colliders of the object first, so that the body is made with them.
    for (ColliderState* c : colliders_) {
      if (!c->inWorld && c->owner->IsAlive() && &c->owner->gameObject() == &r.gameObject()) SyncOne(*c, true);
    }
    if (!b->inWorld) ActivateBody(*b);
  }
  // Null means out of play or refused for its pose, and callers must expect it.
  return b->inWorld ? b : nullptr;
}

void PhysicsWorldImpl::BodyPropertiesChanged(Rigidbody& r) {
  BodyState* b = r.state_->get();
  if (b == nullptr || !b->inWorld) return;
  // Follows the same mass and inertia rules as ActivateBody; the two must stay in agreement, or a
  // rebuild would change how a body behaves.
  const float mass = r.isKinematic_ ? 0.0f : r.mass_;
  btVector3 inertia(0, 0, 0);
  if (mass > 0.0f) {
    if (b->hasSolid && b->compound->getNumChildShapes() == 1) {
      b->compound->getChildShape(0)->calculateLocalInertia(mass, inertia);
    } else if (b->hasSolid) {
      b->compound->calculateLocalInertia(mass, inertia);
    } else {
      inertia = btVector3(1, 1, 1) * (0.1f * mass);
    }
  }
  b->body->setMassProps(mass, inertia);
  b->body->updateInertiaTensor();
  ApplyBodySettings(*b);
  // A freeze also stops what is already moving along that axis.
  b->body->setLinearVelocity(b->body->getLinearVelocity() * b->body->getLinearFactor());
  b->body->setAngularVelocity(b->body->getAngularVelocity() * b->body->getAngularFactor());
  // An awake body has its sleep timer started anew; a sleeping one is left asleep.
  if (b->body->getActivationState() != ISLAND_SLEEPING) b->body->activate(true);
}

void PhysicsWorldImpl::BodyKinematicChanged(Rigidbody& r) {
  BodyState* b = r.state_->get();
  if (b == nullptr || !b->inWorld) return;
  // The flag decides mass, collision flags, the count of dynamic layers and the allowed pairs, so
  // the body is made anew instead of being patched.
  RebuildBody(*b);
  // Pairs of every other body with this one depend on the flag; the rebuild re-made them.
}

void PhysicsWorldImpl::BodyWoken(BodyState& b) {
  // Only the record and a shared flag change here; RefreshParked copies the news into the parallel
  // array before the next walk over it.
  if (!b.parked) return;
  b.parked = false;
  bodiesWoken_ = true;
}

void PhysicsWorldImpl::JointWoken(JointState& j) {
  if (!j.parked) return;
  j.parked = false;
  jointsWoken_ = true;
}

namespace {

// The parked flags beside the records, read again after one of them woke; back in play, a record's moves are no
// news to it.
template<class State>
void RefreshParked(bool& woken, const std::vector<State*>& records, std::vector<std::uint8_t>& parked) {
  // With nothing woken the whole scan is skipped, which is the usual case.
  if (!woken) return;
  woken = false;
  for (std::size_t i = 0; i < records.size(); ++i) {
    State& r = *records[i];
    parked[i] = r.parked ? 1 : 0;
    if (!r.parked) r.Watch(nullptr);
  }
}

}  // namespace

void PhysicsWorldImpl::RefreshParkedBodies() { RefreshParked(bodiesWoken_, bodies_, bodyParked_); }

void PhysicsWorldImpl::RefreshParkedJoints() { RefreshParked(jointsWoken_, joints_, jointParked_); }

// Lines bodies up with their objects before a step: out of play, newly in, on another layer, or
// moved from outside the simulation.
void PhysicsWorldImpl::SyncBodies() {
  RefreshParkedBodies();
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    // Read from the array beside the records, so a parked body costs no visit to its record.
    if (bodyParked_[i] != 0) continue;
    BodyState& b = *bodies_[i];
    if (!BodyIsLive(b)) {
      if (b.inWorld) {
        // DeactivateBody empties the list, so the colliders are copied to be put back as static
        // ones.
        const std::vector<ColliderState*> carried = b.colliders;
        DeactivateBody(b, false);
        // A destroyed body leaves its colliders standing on their own.
        for (ColliderState* c : carried) {
          if (c->inWorld) RefreshSim(*c);
        }
      }
      // Out of play but not destroyed: nothing changes for it until its object comes back, which its transform
      // tells (a template never does).
      if (!b.inWorld && b.owner->IsAlive()) {
        b.Watch(&b.owner->transform());
        b.parked = true;
        bodyParked_[i] = 1;
      }
      continue;
    }
    if (!b.inWorld) ActivateBody(b);
    // Still out means that the pose was refused; it is looked at again next step.
    if (!b.inWorld) continue;
    Rigidbody& r = *b.owner;
    Transform& t = r.transform();
    Vector3 p = t.position();
    Quaternion q = t.rotation();
    if (!IsFinite(p) || !IsFinite(q)) {
      Log::Error("Physics: refused the non-finite pose of '{0}'; it keeps its last valid pose", r.name());
      t.SetPositionAndRotation(b.position, b.rotation);
      p = t.position();
      q = t.rotation();
    }
    if (r.gameObject().layer() != b.layer) {
      // ActivateBody reads the new layer and the current pose. A move asked for with MovePosition
      // stays stored and takes effect at the next step.
      RebuildBody(b);
      continue;
    }
    bool moved = !Same(p, b.position) || !Same(q, b.rotation);
    // A requested move replaces the transform's position for this step and is used up by it. The
    // movedThisStep mark makes WriteBack carry it to the transform, even for a kinematic body.
    if (b.hasMovePosition) {
      p = b.movePosition;
      b.hasMovePosition = false;
      moved = true;
      b.movedThisStep = true;
    }
    if (b.hasMoveRotation) {
      q = b.moveRotation;
      b.hasMoveRotation = false;
      moved = true;
      b.movedThisStep = true;
    }
    if (moved) {
      // Wakes the body too, further down, since a sleeping one would not respond to its new
      // surroundings.
      const btTransform target = BodyTransform(b, p, q);
      b.body->setWorldTransform(target);
      // A dynamic body jumps there; a kinematic one carries the move into contacts as velocity.
      if (!b.kinematic) b.body->setInterpolationWorldTransform(target);
      b.body->activate(true);
      b.position = p;
      b.rotation = q;
    }
  }
}

void PhysicsWorldImpl::WriteBack() {
  RefreshParkedBodies();
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    if (bodyParked_[i] != 0) continue;
    BodyState* b = bodies_[i];
    if (!b->inWorld) continue;
    // Bullet changes only dynamic bodies that are awake. Others are skipped unless a requested
    // move has yet to reach their transform.
    const bool simulated = !b->kinematic && b->body->isActive();
    if (!simulated && !b->movedThisStep) continue;
    Rigidbody& r = *b->owner;
    b->movedThisStep = false;
    const btTransform& wt = b->body->getWorldTransform();
    const Quaternion q = FromBt(wt.getRotation());
    // Undoes BodyTransform: with an unturned body at (0, 5, 0) and a centre of mass of (0, 1, 0),
    // the object goes to (0, 4, 0).
    const Vector3 p = FromBt(wt.getOrigin()) - q * b->com;
    // A result that is not finite is not written, so the transform keeps its last pose.
    if (!IsFinite(p) || !IsFinite(q)) continue;
    Transform& t = r.transform();
    t.SetPositionAndRotation(p, q);
    // Read back instead of stored from p and q: a transform may round what it is given, and the
    // next exact comparison would take that for a move.
    b->position = t.position();
    b->rotation = t.rotation();
    // Carries the pose on to the colliders' geometry and the index, so queries after the step see
    // it, and clears the queue marks that setting the transform may have raised.
    for (ColliderState* c : b->colliders) SyncOne(*c, false);
  }
}

// ---------------------------------------------------------------- joints

void PhysicsWorldImpl::RemoveJoint(JointState& j) {
  // Works for a joint that was never made as well. The measured frames are kept, so a joint made
  // again has the same rest pose.
  if (j.constraint) world_->removeConstraint(j.constraint.get());
  j.constraint.reset();
  if (j.a != nullptr) EraseValue(j.a->joints, &j);
  if (j.b != nullptr) EraseValue(j.b->joints, &j);
  j.a = nullptr;
  j.b = nullptr;
}

void PhysicsWorldImpl::MakeJoint(JointState& j) {
  CharacterJoint& cj = *j.owner;
  BodyState& a = *j.a;
  // Measured once, from the poses at the first making. Measuring again after a rebuild would take
  // the bent pose of that moment as the new rest.
  if (!j.framesKnown) {
    Vector3 x = cj.axis.normalized();
    if (x.sqrMagnitude() == 0.0f) x = Vector3::right();
    // Removes the part of the swing axis that runs along x: for x = (1, 0, 0) and a swing axis of
    // (1, 1, 0) this leaves (0, 1, 0). Parallel axes leave nothing, and a substitute is then taken
    // from forward, or from up if x is along forward too.
    Vector3 y = (cj.swingAxis - x * Vector3::Dot(cj.swingAxis, x)).normalized();
    if (y.sqrMagnitude() == 0.0f) {
      y = Vector3::Cross(x, Vector3::forward()).normalized();
      if (y.sqrMagnitude() == 0.0f) y = Vector3::up();
    }
    const Vector3 z = Vector3::Cross(x, y);
    // Bullet takes the matrix row by row, so the axes stand in its columns; x carries the twist, y
    // and z the two swings.
    const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    const Transform& ta = a.owner->transform();
    // Bullet's bodies have no scale, so the anchor takes the object's scale here.
    j.frameInA = btTransform(basis, ToBt(Vector3::Scale(cj.anchor, ta.lossyScale())));
    const btTransform world = PoseOf(ta.position(), ta.rotation()) * j.frameInA;
    if (j.b != nullptr) {
      const Transform& tb = j.b->owner->transform();
      // The same world frame as seen from the other body. Both frames coincide at rest, so the
      // limits count from the pose in which the joint was first made.
      j.frameInB = PoseOf(tb.position(), tb.rotation()).inverse() * world;
    } else {
      j.frameInB = world;
    }
    j.framesKnown = true;
  }
  // The frames are kept relative to the object's origin, while Bullet wants them from the centre
  // of mass. The shift is done at each making, because a change of colliders can move that centre.
  const btTransform fa = btTransform(btQuaternion::getIdentity(), ToBt(-a.com)) * j.frameInA;
  std::unique_ptr<btGeneric6DofSpring2Constraint> c;
  if (j.b != nullptr) {
    const btTransform fb = btTransform(btQuaternion::getIdentity(), ToBt(-j.b->com)) * j.frameInB;
    c = std::make_unique<btGeneric6DofSpring2Constraint>(*a.body, *j.b->body, fa, fb, RO_XYZ);
  } else {
    c = std::make_unique<btGeneric6DofSpring2Constraint>(*a.body, btTypedConstraint::getFixedBody(), fa, j.frameInB,
                                                         RO_XYZ);
  }
  // Equal limits lock an axis, so the two anchors are held together.
  c->setLinearLowerLimit(btVector3(0, 0, 0));
  c->setLinearUpperLimit(btVector3(0, 0, 0));
  const float d2r = 0.0174532924f;
  // The middle axis of the rotation order must stay clear of a quarter turn.
  const float swing1 = std::clamp(cj.swing1Limit, 0.0f, 85.0f) * d2r;
  const float swing2 = std::clamp(cj.swing2Limit, 0.0f, 180.0f) * d2r;
  // The two limits may come in either order: 30 and -20 give a range from -20 to 30.
  const float low = std::clamp(std::min(cj.lowTwistLimit, cj.highTwistLimit), -180.0f, 180.0f) * d2r;
  const float high = std::clamp(std::max(cj.lowTwistLimit, cj.highTwistLimit), -180.0f, 180.0f) * d2r;
  c->setAngularLowerLimit(btVector3(low, -swing1, -swing2));
  c->setAngularUpperLimit(btVector3(high, swing1, swing2));
  // Bullet's second argument switches off collisions between the linked bodies, hence the
  // negation.
  world_->addConstraint(c.get(), !cj.enableCollision);
  j.constraint = std::move(c);
  // Listed on both bodies, so that taking either one down removes the constraint before its body
  // goes.
  a.joints.push_back(&j);
  if (j.b != nullptr) j.b->joints.push_back(&j);
}

// Makes joints whose bodies are ready and removes those whose component has died. It must run
// after SyncBodies, which may have rebuilt a body and taken its joints down in this very step.
void PhysicsWorldImpl::SyncJoints() {
  RefreshParkedJoints();
  for (std::size_t i = 0; i < joints_.size(); ++i) {
    if (jointParked_[i] != 0) continue;
    JointState* j = joints_[i];
    CharacterJoint& cj = *j->owner;
    bool live = cj.IsAlive();
    // A made joint's own body is on its object: when that object left play, the bodies' sync took the joint
    // down already. Only the joint's own end is left to look at.
    if (j->constraint) {
      if (!live) RemoveJoint(*j);
      continue;
    }
    if (live) {
      if (!j->templateKnown) {
        j->isTemplate = cj.gameObject().IsTemplate();
        j->templateKnown = true;
      }
      live = !j->isTemplate && cj.gameObject().activeInHierarchy();
      if (!live) {
        // Out of play: nothing to do until its object comes back, which its transform tells.
        j->Watch(&cj.transform());
        j->parked = true;
        jointParked_[i] = 1;
        continue;
      }
    }
    if (!live) continue;
    Ref<Rigidbody> own = cj.gameObject().GetComponent<Rigidbody>();
    BodyState* a = own ? own->state_->get() : nullptr;
    // The joint's own body is not in yet; the joint is not parked, so it is tried again at the
    // next step.
    if (a == nullptr || !a->inWorld) continue;
    BodyState* b = nullptr;
    // No connected body ties the joint to the world. One that is set but gone, out of play or the
    // joint's own body leaves the joint unmade, not tied to the world by mistake.
    if (!cj.connectedBody_.IsNull()) {
      Rigidbody* other = cj.connectedBody_.TryGet();
      b = other != nullptr ? other->state_->get() : nullptr;
      if (b == nullptr || !b->inWorld || b == a) continue;
    }
    j->a = a;
    j->b = b;
    MakeJoint(*j);
  }
}

// ---------------------------------------------------------------- stepping

void PhysicsWorldImpl::Simulate(float dt) {
  // The negated test refuses NaN along with zero and negative steps; an infinite step is refused
  // too.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  // Damping was worked out for the old step length, so it has to be set again for a new one.
  if (dt != lastDt_) {
    lastDt_ = dt;
    for (BodyState* b : bodies_) {
      if (b->inWorld) ApplyBodySettings(*b);
    }
  }
  SyncColliders();
  SyncBodies();
  SyncJoints();
  // Zero substeps make Bullet take one step of exactly dt, with no remainder carried over to the
  // next call.
  world_->stepSimulation(dt, 0, dt);
  WriteBack();
}

void PhysicsWorldImpl::UpdateTriggers() {
  SyncColliders();
  if (recheckTriggers_) {
    recheckTriggers_ = false;
    for (ColliderState* c : colliders_) {
      if (c->inWorld) MarkTriggerDirty(*c);
    }
  }
  // Nested calls only add to the list: the outer loop reads its size anew each time round and
  // sends what they added.
  const std::size_t start = notices_.size();
  FindTriggerPairs();
  // Suppression lasts for a single pass; from the next change on these colliders report as usual.
  for (ColliderState* c : suppressed_) c->suppressTriggers = false;
  suppressed_.clear();
  // A notice may step the triggers again: what that finds waits behind the notices already found.
  if (sendingNotices_) return;
  sendingNotices_ = true;
  for (std::size_t i = start; i < notices_.size(); ++i) {
    // Copied out, because a handler that steps the triggers again may grow notices_ and move its
    // entries.
    const Ref<Collider> first = notices_[i].a;
    const Ref<Collider> second = notices_[i].b;
    const bool enter = notices_[i].enter;
    // An earlier notice may have destroyed or disabled either side: then nothing more is sent for the pair.
    Collider* a = first.TryGet();
    Collider* b = second.TryGet();
    if (a == nullptr || b == nullptr) continue;
    if (enter) {
      a->gameObject().SendTriggerEnter(second);
      // The first handler may have destroyed either side, so both are tested again before the
      // second is told.
      if (first && second) b->gameObject().SendTriggerEnter(first);
    } else {
      a->gameObject().SendTriggerExit(second);
      if (first && second) b->gameObject().SendTriggerExit(first);
    }
  }
  notices_.clear();
  sendingNotices_ = false;
}

// Brings the sorted list of overlapping pairs up to date, looking only at colliders marked dirty,
// and appends notices: exits first, then enters.
void PhysicsWorldImpl::FindTriggerPairs() {
  auto sideOf = [](const ColliderState* x) { return x->inWorld && x->owner->IsAlive(); };
  // Pairs with a side that changed: kept while they still overlap, an exit once they stop. A side that left the world
  // or died ends its pairs without a word.
  std::size_t kept = 0;
  // Kept pairs are packed to the front in their old order, which keeps the list sorted by (lo, hi)
  // as the binary search below needs.
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    const Pair& p = pairs_[i];
    bool stays = true;
    // A pair with both sides unchanged must still overlap, so it is kept without a test.
    if (p.a->triggerDirty || p.b->triggerDirty) {
      if (!sideOf(p.a) || !sideOf(p.b)) continue;
      stays = LayersCollide(p.a->layer, p.b->layer) && geom::Overlaps(p.a->geom, p.b->geom);
    }
    if (stays) {
      pairs_[kept++] = p;
    } else if (!p.suppressed) {
      notices_.push_back({p.lo, p.hi, Ref<Collider>(p.a->owner), Ref<Collider>(p.b->owner), false});
    }
  }
  pairs_.resize(kept);

  // New pairs, looked for around each collider that changed: a trigger meets anything, a solid collider triggers.
  const std::size_t entersFrom = notices_.size();
  for (std::size_t i = 0; i < triggerDirty_.size(); ++i) {
    ColliderState* x = triggerDirty_[i];
    // A bit is set for each layer this collider does not ignore.
    const std::uint32_t partners = ~ignore_[x->layer];
    const std::uint64_t trees = ColliderIndex::TreesOf(partners, x->trigger, true);
    if (!index_.Any(trees) || !sideOf(x)) continue;
    Vector3 mn;
    Vector3 mx;
    ColliderBox(*x, mn, mx);
    Scratch scratch(*this);
    index_.CollectInBox(mn, mx, trees, *scratch.list);
    for (ColliderState* o : *scratch.list) {
      if (o == x || !sideOf(o)) continue;
      // Colliders on the same object do not trigger one another.
      if (&o->owner->gameObject() == &x->owner->gameObject()) continue;
      // The key is the same from either side: numbers 7 and 4 give (4, 7) whichever is looked at
      // first. If both are dirty, the second look finds the pair already there.
      const std::uint64_t lo = std::min(x->seq, o->seq);
      const std::uint64_t hi = std::max(x->seq, o->seq);
      auto at = std::lower_bound(pairs_.begin(), pairs_.end(), std::make_pair(lo, hi),
                                 [](const Pair& p, const std::pair<std::uint64_t, std::uint64_t>& key) {
                                   return p.lo < key.first || (p.lo == key.first && p.hi < key.second);
                                 });
      if (at != pairs_.end() && at->lo == lo && at->hi == hi) continue;
      // The index works with boxes; this is the exact test.
      if (!geom::Overlaps(x->geom, o->geom)) continue;
      // The trigger first; of two triggers, the older.
      ColliderState* a = x;
      ColliderState* b = o;
      if (!a->trigger || (b->trigger && b->seq < a->seq)) std::swap(a, b);
      const bool suppressed = x->suppressTriggers || o->suppressTriggers;
      // Inserted where the search ended, so the list stays sorted. A suppressed pair is recorded
      // as well, or a later pass would report it as new.
      pairs_.insert(at, Pair{lo, hi, a, b, suppressed});
      if (!suppressed) notices_.push_back({lo, hi, Ref<Collider>(a->owner), Ref<Collider>(b->owner), true});
    }
  }
  // Enters are sent in order of registration, not in the order in which colliders became dirty or
  // the index gave them out.
  std::sort(notices_.begin() + static_cast<std::ptrdiff_t>(entersFrom), notices_.end(),
            [](const Notice& l, const Notice& r) { return l.lo < r.lo || (l.lo == r.lo && l.hi < r.hi); });
  for (ColliderState* c : triggerDirty_) c->triggerDirty = false;
  triggerDirty_.clear();
}

// ---------------------------------------------------------------- candidates

void PhysicsWorldImpl::ForEachInBox(const Vector3& min, const Vector3& max, std::uint32_t layers, bool triggers,
                                    PhysicsWorld::Visit visit) {
  // Candidates are gathered in full before the first visit, so a visit that runs a query of its
  // own does not disturb the walk. They are chosen by box and may still miss the exact shape.
  Scratch scratch(*this);
  index_.CollectInBox(min, max, ColliderIndex::TreesOf(layers, true, triggers), *scratch.list);
  for (ColliderState* c : *scratch.list) {
    // A destroyed collider may wait for its memory to go; it is out of every query already.
    if (!c->inWorld || !c->owner->IsAlive()) continue;
    // The last value tells whether a dynamic body carries the collider; a kinematic body counts as
    // not dynamic.
    visit({c->owner, &c->geom, c->layer, c->trigger, c->body != nullptr && !c->body->kinematic});
  }
}

void PhysicsWorldImpl::ForEachAlongSweep(const Vector3& from, const Vector3& to, const Vector3& halfExtents,
                                         std::uint32_t layers, bool triggers, PhysicsWorld::Visit visit) {
  // The same limit as in QuerySweep: with almost no length there is no direction to sweep along,
  // so a box around both ends is searched.
  if ((to - from).sqrMagnitude() < 1e-12f) {
    ForEachInBox(Vector3::Min(from, to) - halfExtents, Vector3::Max(from, to) + halfExtents, layers, triggers, visit);
    return;
  }
  Scratch scratch(*this);
  const Vector3 reach = halfExtents + Vector3(kCandidateSlack, kCandidateSlack, kCandidateSlack);
  index_.CollectAlongSweep(from, to, reach, ColliderIndex::TreesOf(layers, true, triggers), *scratch.list);
  for (ColliderState* c : *scratch.list) {
    // A destroyed collider may wait for its memory to go; it is out of every query already.
    if (!c->inWorld || !c->owner->IsAlive()) continue;
    visit({c->owner, &c->geom, c->layer, c->trigger, c->body != nullptr && !c->body->kinematic});
  }
}

// Tells how far along a ray anything can still be hit, or -1 if it misses everything, by clipping
// the ray against the bounds of all indexed colliders one axis at a time. The result is in lengths
// of dir.
float PhysicsWorldImpl::RayReach(const Vector3& origin, const Vector3& dir, float inflate) const {
  Vector3 bmin;
  Vector3 bmax;
  if (!index_.Bounds(bmin, bmax)) return -1.0f;
  // The cast shape's size widens the bounds, and one unit more keeps rounding from cutting off a
  // hit at the edge.
  const Vector3 pad(inflate + 1.0f, inflate + 1.0f, inflate + 1.0f);
  const Vector3 lo = bmin - pad;
  const Vector3 hi = bmax + pad;
  // Starting at zero leaves out what lies behind the origin: bounds wholly behind give a negative
  // tmax, and the ray misses.
  float tmin = 0.0f;
  float tmax = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    const float o = Comp(origin, i);
    const float d = Comp(dir, i);
    const float l = Comp(lo, i);
    const float h = Comp(hi, i);
    // Parallel to this pair of planes, the ray is either between them all along or never; dividing
    // by zero could give NaN.
    if (d == 0.0f) {
      if (o < l || o > h) return -1.0f;
      continue;
    }
    float t1 = (l - o) / d;
    float t2 = (h - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return -1.0f;
  }
  // Example along x: bounds 0 to 10 are padded to -1 to 11, so a ray from x = -5 enters at 4 and
  // leaves at 16, and 16 is returned.
  return tmax;
}

RaycastHit PhysicsWorldImpl::MakeHit(const ColliderState& c, const geom::Hit& h) const {
  RaycastHit hit;
  hit.point = h.point;
  hit.normal = h.normal;
  hit.distance = h.distance;
  hit.collider = Ref<Collider>(c.owner);
  // Set only while a body carries the collider; otherwise the hit names no rigidbody.
  if (c.body != nullptr) hit.rigidbody = Ref<Rigidbody>(c.body->owner);
  return hit;
}

}  // namespace engine::physics_detail
