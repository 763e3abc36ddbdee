/*
 * Answers which map area a point lies in, supplies random points inside an area and records the
 * area a character entered last. AreasContainer registers itself as the shared instance in Awake,
 * and its static lookup asks each listed GameplayArea in turn. AreaTriggerSender works apart from
 * that list, from trigger contacts.
 */
#include "modes/areas/GameplayArea.h"

#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"

// Looked up on first use and then kept; while no collider is found, each call tries again and
// returns null.
engine::Ref<engine::BoxCollider> GameplayArea::Collider() {
  if (!*m_Collider) m_Collider = GetComponent<engine::BoxCollider>();
  return *m_Collider;
}

bool GameplayArea::IsInside(const engine::Vector3& point) {
  engine::Ref<engine::BoxCollider> box = Collider();
  if (!box) return false;
  // The centre is moved to world space but the size is not: with centre x 10 and size 4, x from 6
  // to 14 passes, both ends included.
  const engine::Vector3 c = transform().TransformPoint(box->center());
  const engine::Vector3 s = box->size();
  return c.x - s.x <= point.x && point.x <= c.x + s.x && c.y - s.y <= point.y && point.y <= c.y + s.y &&
         c.z - s.z <= point.z && point.z <= c.z + s.z;
}

engine::Vector3 GameplayArea::GetRandomPoint() {
  engine::Ref<engine::BoxCollider> box = Collider();
  if (!box) return transform().position();
  const engine::Vector3 c = box->center();
  const engine::Vector3 s = box->size();
  // Halving turns the full size into an offset from the centre: size 6 draws from -6 to 6 and
  // gives -3 to 3.
  const float x = engine::Random::Range(-s.x, s.x) * 0.5f;
  const float z = engine::Random::Range(-s.z, s.z) * 0.5f;
  return transform().TransformPoint(engine::Vector3(c.x + x, c.y, c.z + z));
}

void AreasContainer::Awake() { *instance = engine::Ref<AreasContainer>(this); }

// The instance is a handle that reads as none once this container is gone; clearing it also lets a container made
// earlier stay unannounced rather than come back.
void AreasContainer::OnDestroy() {
  // An older container being destroyed must not clear the registration of a newer one.
  if (*instance == engine::Ref<AreasContainer>(this)) *instance = engine::Ref<AreasContainer>();
}

bool AreasContainer::TryGetAreaFromPoint(const engine::Vector3& point, engine::Ref<GameplayArea>& area) {
  // Reset first, so a false result leaves a null area, not the caller's old value.
  area = engine::Ref<GameplayArea>();
  engine::Ref<AreasContainer> container = Instance();
  if (!container) return false;
  for (const engine::Ref<GameplayArea>& candidate : container->Areas) {
    if (candidate && candidate->IsInside(point)) {
      area = candidate;
      return true;
    }
  }
  return false;
}

void AreasContainer::CacheAreas() { Areas = engine::FindObjectsOfType<GameplayArea>(); }

void AreaTriggerSender::OnTriggerEnter(engine::Ref<engine::Collider> other) {
  if (!other) return;
  engine::Ref<GameplayArea> area = other->GetComponent<GameplayArea>();
  if (!area) return;
  // Stored before the events, so listeners that read CurrentArea get the new area.
  m_CurrentArea = area;
  engine::Ref<AreaTriggerSender> self(this);
  OnAreaChanged->Invoke(self, area);
  OnAreaChangedGlobal->Invoke(self, *m_CurrentArea);
}
