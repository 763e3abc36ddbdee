#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "services/realtime/RealtimeCallbacks.h"

namespace engine {
class CanvasGroup;
}

// Shows one element only on the master client; its canvas group shows only over the menus' scenes.
class MasterEnebleGUI : public services::realtime::RealtimeCallbacksBehaviour {
  ENGINE_TYPE(MasterEnebleGUI, "MasterEnebleGUI", services::realtime::RealtimeCallbacksBehaviour)

 public:
  // Scenes from this build index on are gameplay: the group hides over them.
  static constexpr int kFirstHiddenBuildIndex = 6;

  MasterEnebleGUI() = default;
  MasterEnebleGUI(const MasterEnebleGUI&) = default;

  engine::Ref<engine::GameObject> controlledObject;
  engine::NonSerialized<engine::Ref<engine::CanvasGroup>> m_canvasGroup;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnCreatedRoom() override;
  void OnMasterClientSwitched(const services::realtime::PlayerRef& newMasterClient) override;

 private:
  void HandleSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
};

// The round-trip time and region as a small draggable window, for testing. Headless there is no window: the text
// is kept up to date for whoever draws it.
class PingHUD : public engine::Behaviour {
  ENGINE_TYPE(PingHUD, "PingHUD", engine::Behaviour)

 public:
  PingHUD() = default;
  PingHUD(const PingHUD&) = default;

  engine::Rect startRect{10.0f, 10.0f, 75.0f, 50.0f};
  bool updateColor = true;
  bool allowDrag = true;
  int textSize = 15;
  engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
  float frequency = 0.5f;
  int nbDecimal = 1;
  engine::NonSerialized<std::string> ping;
  engine::NonSerialized<int> _cache{-1};

  void Update() override;
};

// Leaves the room for the first scene, in team 1 again.
class ToMainMenuButton : public services::realtime::RealtimeCallbacksBehaviour {
  ENGINE_TYPE(ToMainMenuButton, "ToMainMenuButton", services::realtime::RealtimeCallbacksBehaviour)

 public:
  ToMainMenuButton() = default;
  ToMainMenuButton(const ToMainMenuButton&) = default;

  void HandleToMainMenu();
  void OnLeftRoom() override;
};
