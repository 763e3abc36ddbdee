/*
 * Separates deciding on a level-up from showing it, and both from the plain rank and experience
 * views. The listener keeps the newest record and a flag for a waiting display, then passes the
 * record to the singleton popup once that exists. The views share a base that owns the callback
 * registration and leaves derived classes only the drawing.
 */
#pragma once

#include <string>

#include "app/seams/ExpData.h"
#include "app/seams/MenuEvents.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "toolkit/singletons/MonoSingleton.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

// Compares each new experience record with the one the save record kept and queues the level-up popup when the
// rank changed.
class LevelUpListener : public engine::Behaviour, public LevelUpListenerEvents {
  ENGINE_TYPE(LevelUpListener, "LevelUpListener", engine::Behaviour)

 public:
  LevelUpListener() = default;
  LevelUpListener(const LevelUpListener&) = default;

  bool AllowFirstLaunchLevelUp = false;
  // True from the moment a level-up is queued until its record is handed to the popup controller,
  // not until the popup closes.
  engine::NonSerialized<bool> m_LevelUpInQueue{false};
  // Overwritten by each record of rank 1 or more, even when no popup follows.
  engine::NonSerialized<ExpData> m_DataToShow;

  void OnExpChanged(ExpData exp);
  // oldData may refer to the cached save record itself, so call this before that record is
  // updated.
  void CheckForExpChangeEvent(const ExpData& oldData, const ExpData& newData);

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine ShowWhenReady();
  engine::NonSerialized<int> m_Callback{0};
};

// The level-up popup, shown through the popup queue.
class LevelUpUIController : public MonoSingleton<LevelUpUIController> {
  ENGINE_TYPE(LevelUpUIController, "LevelUpUIController", MonoSingleton<LevelUpUIController>)

 public:
  LevelUpUIController() = default;
  LevelUpUIController(const LevelUpUIController&) = default;

  // Raised from the callback given to the popup queue; ShowLevelUp only queues and does not open
  // the panel itself.
  engine::Event<> OnShow;
  engine::Event<> OnClose;
  int QueuePriority = 0;
  engine::Ref<engine::GameObject> LevelUpPanel;
  engine::Ref<engine::Text> RankText;
  // {0} takes the new rank.
  std::string RankLevelUpFormat = "LEVEL {0}!";

  void ShowLevelUp(const ExpData& data);
  void OnShowEvent();
  void Close();
  void BUTTON_ClosePopup() { Close(); }

  void Start() override;

 protected:
  void OnDestroyed() override;
};

// A view of the player's rank and experience, filled whenever a record arrives (at once when one is there).
class RankAndExpObjectListenerBase : public engine::Behaviour {
  ENGINE_TYPE_INFO(RankAndExpObjectListenerBase, "RankAndExpObjectListenerBase", engine::Behaviour)

 public:
  void OnEnable() override;
  void OnDisable() override;
  // Can run before Start, while OnEnable is still registering, so an implementation must find its
  // own component and cope with none.
  virtual void OnRankAndExpFetched(ExpData data) = 0;

 protected:
  RankAndExpObjectListenerBase() = default;
  RankAndExpObjectListenerBase(const RankAndExpObjectListenerBase&) = default;

 private:
  // The id that OnDisable gives back. It is private, so a derived class that overrides OnEnable or
  // OnDisable must call the base version to keep the pair intact.
  engine::NonSerialized<int> m_Callback{0};
};

class FillPlayerExp : public RankAndExpObjectListenerBase {
  ENGINE_TYPE(FillPlayerExp, "FillPlayerExp", RankAndExpObjectListenerBase)

 public:
  FillPlayerExp() = default;
  FillPlayerExp(const FillPlayerExp&) = default;
  engine::NonSerialized<engine::Ref<engine::Slider>> m_Slider;
  void OnRankAndExpFetched(ExpData data) override;
};

class LabelPlayerExp : public RankAndExpObjectListenerBase {
  ENGINE_TYPE(LabelPlayerExp, "LabelPlayerExp", RankAndExpObjectListenerBase)

 public:
  LabelPlayerExp() = default;
  LabelPlayerExp(const LabelPlayerExp&) = default;
  engine::NonSerialized<engine::Ref<engine::Text>> m_TextComponent;
  void OnRankAndExpFetched(ExpData data) override;
};

class LabelPlayerRank : public RankAndExpObjectListenerBase {
  ENGINE_TYPE(LabelPlayerRank, "LabelPlayerRank", RankAndExpObjectListenerBase)

 public:
  LabelPlayerRank() = default;
  LabelPlayerRank(const LabelPlayerRank&) = default;
  engine::NonSerialized<engine::Ref<engine::Text>> m_TextComponent;
  void OnRankAndExpFetched(ExpData data) override;
};
