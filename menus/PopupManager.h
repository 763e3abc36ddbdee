#pragma once

#include <functional>
#include <memory>

#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "menus/ModularPopupPanelController.h"
#include "services/backend/BackendModels.h"
#include "toolkit/containers/PriorityQueue.h"
#include "toolkit/singletons/MonoSingleton.h"

// The menu's popups that must not overlap (unseen news, the display-name prompt, the level-up popup): one at a
// time, smallest priority first, the next when the open one closes.
class PopupManager : public MonoSingleton<PopupManager> {
  ENGINE_TYPE(PopupManager, "PopupManager", MonoSingleton<PopupManager>)

 public:
  using ShowAction = std::function<void()>;
  using Queue = PriorityQueue<ShowAction, int>;

  PopupManager() = default;
  PopupManager(const PopupManager&) = default;

  engine::Ref<ModularPopupPanelController> m_PopupController;
  engine::Ref<ModularPopupPanelPrefabsHolderScriptable> DisplayName;
  engine::Ref<ModularPopupPanelPrefabsHolderScriptable> NewsTitle;

  engine::NonSerialized<std::shared_ptr<Queue>> M_PopupQueue;
  engine::NonSerialized<bool> enabeledPopup{false};
  engine::NonSerialized<bool> showSetPlayerNamePopup{true};

  // The caller wires the close of its popup to ModularPopupPanelController_OnPopupClosed itself.
  void AddPopup(ShowAction showCallback, ShowAction closeCallback, int priority);
  void InsertToQueue(ShowAction callback, int priority);
  void HandlePopUp();
  void ModularPopupPanelController_OnPopupClosed();
  void ShowDisplayNamePopUp();
  void ShowNewsTitlePopUp();
  void HandleNewsHere(const std::vector<services::backend::TitleNewsItem>& items);
  void HandlePlayerNameEmpty();

  int Waiting() const { return *M_PopupQueue ? (*M_PopupQueue)->Count() : 0; }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 protected:
  void OnAwake() override;

 private:
  void ShowNews(const services::backend::TitleNewsItem& item);
};
