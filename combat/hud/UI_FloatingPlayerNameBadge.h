#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Text.h"

class PlayerController;
class PlayerStateBase;
class PlayerTeamProfile;

// The name over a character: shown over team-mates while they live, coloured by side.
class UI_FloatingPlayerNameBadge : public engine::Behaviour {
  ENGINE_TYPE(UI_FloatingPlayerNameBadge, "Tarnvale.Gameplay.UI_FloatingPlayerNameBadge", engine::Behaviour)

 public:
  UI_FloatingPlayerNameBadge() = default;
  UI_FloatingPlayerNameBadge(const UI_FloatingPlayerNameBadge&) = default;

  engine::Color MyTeamColor{0.0f, 1.0f, 1.0f, 1.0f};
  engine::Color EnemyTeamColor{1.0f, 0.0f, 0.0f, 1.0f};
  engine::NonSerialized<engine::Ref<PlayerController>> m_PlayerController;
  engine::NonSerialized<engine::Ref<engine::Text>> m_Text;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool IsMyTeam() const;
  void OnNameChanged(std::string name);
  void OnPlayerStateChanged(std::shared_ptr<PlayerStateBase> last, std::shared_ptr<PlayerStateBase> current);

  // The profile subscribed to, so that the handler comes off the same one.
  engine::NonSerialized<std::weak_ptr<PlayerTeamProfile>> m_Profile;
};
