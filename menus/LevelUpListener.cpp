/*
 * Turns rank and experience records into a level-up popup, an experience bar and labels. Records
 * arrive through callbacks registered with PlayerRankAndExp. The listener compares each with the
 * record cached in the save data and, on a rank change, starts a routine that gives the newest
 * record to the popup controller. The controller hands PopupManager two callbacks, which raise its
 * show and close events. The views register on their own and do not depend on the listener.
 */
#include "menus/LevelUpListener.h"

#include "app/save/SaveDataManager.h"
#include "backend/PlayerRankAndExp.h"
#include "engine/core/Format.h"
#include "engine/math/NumberFormat.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "menus/PopupManager.h"

void LevelUpListener::Awake() {
  // The callback captures a Ref and tests it on each call, so a record that arrives when the
  // listener is gone does nothing.
  const engine::Ref<LevelUpListener> self(this);
  m_Callback = PlayerRankAndExp::RegisterCallback([self](ExpData exp) {
    if (LevelUpListener* l = self.TryGet()) l->OnExpChanged(exp);
  });
}

void LevelUpListener::OnDestroy() { PlayerRankAndExp::UnregisterCallback(*m_Callback); }

void LevelUpListener::OnExpChanged(ExpData exp) {
  // Every real record has rank 1 or more; rank 0 is what a failed read leaves. Comparing or caching it would show
  // "LEVEL 0!" and then hide the next real level-up as a first launch.
  if (exp.rank <= 0) return;
  ExpData& cached = SaveDataManager::SaveData().CachedExpData;
  // The comparison must come before the assignment: cached is a reference into the save data, and
  // once overwritten both ranks would be equal and no level-up would be seen.
  CheckForExpChangeEvent(cached, exp);
  cached = exp;
}

void LevelUpListener::CheckForExpChangeEvent(const ExpData& oldData, const ExpData& newData) {
  m_DataToShow = newData;
  if (*m_LevelUpInQueue) return;  // the waiting display shows this newest record
  // Tests for a difference, not a rise: 5 to 4 queues the popup just as 4 to 5 does.
  if (oldData.rank == newData.rank) return;
  // A cached rank of 0 means no record was kept yet, so going from 0 to 7 stays silent unless the
  // flag allows it.
  if (oldData.rank == 0 && !AllowFirstLaunchLevelUp) return;
  // The routine waits a frame before anything else, so it clears m_LevelUpInQueue only after the
  // line below has set it.
  StartRoutine(ShowWhenReady());
  OnLevelingUP->Invoke(*m_DataToShow);
  m_LevelUpInQueue = true;
}

engine::Routine LevelUpListener::ShowWhenReady() {
  // Later records of this frame still reach the display.
  co_await engine::NextFrame{};
  // The wait has no time limit; while it lasts the flag stays set, and further rank changes merge
  // into this one display.
  co_await engine::WaitUntil(&LevelUpUIController::IsInitialized);
  LevelUpUIController::Instance()->ShowLevelUp(*m_DataToShow);
  m_LevelUpInQueue = false;
}

void LevelUpUIController::Start() {
  OnShow.Subscribe(this, &LevelUpUIController::OnShowEvent);
  if (PopupManager::IsInitialized()) {
    const engine::Ref<PopupManager> popups = PopupManager::Instance();
    OnClose.Subscribe(popups.TryGet(), &PopupManager::ModularPopupPanelController_OnPopupClosed);
  }
}

void LevelUpUIController::OnDestroyed() { OnShow.Unsubscribe(this, &LevelUpUIController::OnShowEvent); }

void LevelUpUIController::ShowLevelUp(const ExpData& data) {
  // Rank 5 with the default format gives "LEVEL 5!". The text is set even when there is no popup
  // manager to queue with.
  if (RankText) RankText->text = engine::Format(RankLevelUpFormat, data.rank);
  if (!PopupManager::IsInitialized()) return;
  const engine::Ref<LevelUpUIController> self(this);
  PopupManager::Instance()->AddPopup(
      [self] {
        if (LevelUpUIController* c = self.TryGet()) c->OnShow.Invoke();
      },
      [self] {
        if (LevelUpUIController* c = self.TryGet()) c->OnClose.Invoke();
      },
      QueuePriority);
}

void LevelUpUIController::OnShowEvent() {
  if (LevelUpPanel) LevelUpPanel->SetActive(true);
}

void LevelUpUIController::Close() {
  // Hidden before the event, so subscribers of OnClose find the panel already inactive.
  if (LevelUpPanel) LevelUpPanel->SetActive(false);
  OnClose.Invoke();
}

void RankAndExpObjectListenerBase::OnEnable() {
  const engine::Ref<RankAndExpObjectListenerBase> self(this);
  m_Callback = PlayerRankAndExp::RegisterCallback([self](ExpData data) {
    if (RankAndExpObjectListenerBase* v = self.TryGet()) v->OnRankAndExpFetched(data);
  });
}

void RankAndExpObjectListenerBase::OnDisable() {
  PlayerRankAndExp::UnregisterCallback(*m_Callback);
  m_Callback = 0;
}

void FillPlayerExp::OnRankAndExpFetched(ExpData data) {
  // Looked up here because a record can arrive during OnEnable, inside the registration itself;
  // the result is kept for later records.
  if (!*m_Slider) m_Slider = GetComponent<engine::Slider>();
  if (!*m_Slider) return;
  // With no experience to the next rank the bar stays empty rather than reading a division by zero.
  const double fill =
      data.nextRankExp != 0 ? static_cast<double>(data.currentExp) / static_cast<double>(data.nextRankExp) : 0.0;
  (*m_Slider)->SetValue(static_cast<float>(fill));
}

void LabelPlayerExp::OnRankAndExpFetched(ExpData data) {
  if (!*m_TextComponent) m_TextComponent = GetComponent<engine::Text>();
  if (!*m_TextComponent) return;
  (*m_TextComponent)->text = engine::FormatNumber("N0", data.currentExp) + "/" +
                             engine::FormatNumber("N0", data.nextRankExp) + " XP";
}

void LabelPlayerRank::OnRankAndExpFetched(ExpData data) {
  if (!*m_TextComponent) m_TextComponent = GetComponent<engine::Text>();
  if (*m_TextComponent) (*m_TextComponent)->text = engine::FormatNumber("N0", data.rank);
}
