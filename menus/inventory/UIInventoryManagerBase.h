#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/items/InventoryItem.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Destroy.h"
#include "engine/core/Instantiate.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// A list screen: fetches its records, rebuilds one card per record in two alternating rows, and follows the
// economy caches while enabled. No list (a cache not loaded yet) empties the screen.
template<class TCard, class TData>
class UIInventoryManagerBase : public engine::Behaviour {
  ENGINE_TYPE_INFO(UIInventoryManagerBase, "UIInventoryManagerBase", engine::Behaviour)

 public:
  using Records = std::optional<std::vector<TData>>;

  bool AutoCheckDataOnEnable = true;
  engine::Ref<TCard> EntryPrefab;
  engine::Ref<engine::Transform> m_EntriesParent1;
  engine::Ref<engine::Transform> m_EntriesParent2;
  engine::NonSerialized<Records> m_Datas;
  engine::NonSerialized<std::vector<engine::Ref<TCard>>> Components;

  void OnEnable() override {
    SubscribeEvents();
    if (AutoCheckDataOnEnable) UpdateEntriesData(GetDataLogic());
  }
  void OnDisable() override { UnsubscribeEvents(); }

  virtual Records GetDataLogic() = 0;
  virtual void SubscribeEvents() = 0;
  virtual void UnsubscribeEvents() = 0;
  virtual void OnEntriesDataChanged(const Records& datas) = 0;
  virtual void UpdateEntriesData(Records datas) { SetDatas(std::move(datas)); }

  const Records& Datas() const { return *m_Datas; }
  void SetDatas(Records datas) {
    m_Datas = std::move(datas);
    OnEntriesDataChanged(*m_Datas);
  }

 protected:
  UIInventoryManagerBase() = default;
  UIInventoryManagerBase(const UIInventoryManagerBase&) = default;

  // The shared rebuild: old cards go, the records are ordered stably by `before`, and each record with a template
  // gets a card, alternating between the rows from the first.
  void RebuildCards(const Records& datas, const std::function<bool(const TData&, const TData&)>& before,
                    const std::function<bool(const TData&)>& hasTemplate,
                    const std::function<void(TCard&, const TData&)>& setup) {
    for (const engine::Ref<TCard>& card : *Components) {
      if (TCard* c = card.TryGet()) engine::Destroy(&c->gameObject());
    }
    Components->clear();
    if (!datas || !EntryPrefab) return;
    std::vector<TData> ordered = *datas;
    if (before) std::stable_sort(ordered.begin(), ordered.end(), before);
    for (const TData& record : ordered) {
      if (!hasTemplate(record)) continue;
      const bool first = Components->size() % 2 == 0;
      engine::Ref<TCard> card = engine::Instantiate(EntryPrefab, first ? m_EntriesParent1 : m_EntriesParent2);
      if (!card) continue;
      setup(*card, record);
      Components->push_back(card);
    }
  }
};
