#pragma once

#include <deque>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "toolkit/singletons/MonoSingleton.h"

namespace engine {
class CanvasGroup;
}

// A full-screen panel that waits its turn in the panel queue and stays until it leaves by itself.
class PanelQueueBase : public engine::Behaviour {
  ENGINE_TYPE(PanelQueueBase, "PanelQueueBase", engine::Behaviour)

 public:
  PanelQueueBase() = default;
  PanelQueueBase(const PanelQueueBase&) = default;

  engine::Event<> OnEnterQueue;
  engine::Event<> OnExitQueue;
  bool SetActiveStateOnQueue = true;
  engine::Ref<engine::CanvasGroup> CanvasGroup;
  engine::NonSerialized<bool> IsCurrentlyQueued{false};

  virtual void EnterQueue();
  virtual void ExitQueue();
};

// A queued panel that plays an animation on entering; a tap completes it and moves on.
class PanelQueueAnimatedBase : public PanelQueueBase {
  ENGINE_TYPE(PanelQueueAnimatedBase, "PanelQueueAnimatedBase", PanelQueueBase)

 public:
  enum class State { Idle = 0, Animating = 1, Complete = 2 };

  PanelQueueAnimatedBase() = default;
  PanelQueueAnimatedBase(const PanelQueueAnimatedBase&) = default;

  engine::NonSerialized<State> PanelState{State::Idle};

  void EnterQueue() override;
  virtual void StartAnimation() { PanelState = State::Animating; }
  virtual void CompleteAnimation() { PanelState = State::Complete; }
  void NextPanel() { ExitQueue(); }
  void BUTTON_Interact();
};

// Shows queued panels one after another, first in, first out.
class PanelQueueManager : public MonoSingleton<PanelQueueManager> {
  ENGINE_TYPE(PanelQueueManager, "PanelQueueManager", MonoSingleton<PanelQueueManager>)

 public:
  PanelQueueManager() = default;
  PanelQueueManager(const PanelQueueManager&) = default;

  engine::Event<engine::Ref<PanelQueueBase>> OnPanelQueued;
  engine::Event<> OnQueueStart;
  engine::Event<> OnQueueEnd;
  engine::NonSerialized<std::deque<engine::Ref<PanelQueueBase>>> PanelsQueue;
  engine::NonSerialized<engine::Ref<PanelQueueBase>> m_CurrentQueuedPanel;

  void AddQueue(const engine::Ref<PanelQueueBase>& panel);
  void TryDequeueFirstPanel();
  // Only the shown panel's exit ends its turn; a waiting panel that leaves is no news.
  void Panel_OnExitQueue(const engine::Ref<PanelQueueBase>& sender);
  void TryCheckQueueEnd();

 private:
  bool IsWaiting(const engine::Ref<PanelQueueBase>& panel) const;

  // One exit subscription per panel, however often it was added.
  engine::NonSerialized<std::vector<std::pair<engine::Ref<PanelQueueBase>, int>>> exitTokens_;
};
