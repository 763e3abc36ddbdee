#include "modes/SpawnPointsContainerBase.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "toolkit/tools/ExtensionMethods.h"

namespace {

// The scenes always fill the lists; a map built without points must not take the match down.
bool ReportEmpty(const SpawnPointsContainerBase& container) {
  if (!container.m_Points.empty()) return false;
  engine::Log::Error("No spawn points in {0}", container.gameObject().name());
  return true;
}

}  // namespace

engine::Ref<engine::Transform> SpawnPointsContainerBase::GetPoint(int index) {
  if (ReportEmpty(*this)) return nullptr;
  const int last = static_cast<int>(m_Points.size()) - 1;
  return m_Points[static_cast<std::size_t>(std::clamp(index, 0, last))];
}

engine::Ref<engine::Transform> SpawnPointsContainerBase::GetRandomPoint() {
  if (ReportEmpty(*this)) return nullptr;
  return HalvernTools::ExtensionMethods::GetRandomItem(m_Points);
}
