#pragma once

#include "app/seams/MenuEvents.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

// The matchmaking panel's home button: a click raises OnMatchMakingHomeButtonClicked, only while this component
// is enabled.
class MatchMakingHomeButton : public engine::Behaviour, public MatchMakingHomeButtonEvents {
  ENGINE_TYPE(MatchMakingHomeButton, "MatchMakingHomeButton", engine::Behaviour)

 public:
  MatchMakingHomeButton() = default;
  MatchMakingHomeButton(const MatchMakingHomeButton&) = default;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnClick();

  engine::NonSerialized<engine::Ref<engine::Button>> m_Button;
};
