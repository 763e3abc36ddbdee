#pragma once

#include <string>
#include <utility>

#include "app/shared/GameSharedData.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

// Combat types; defined above this layer.
class IHealth;
class IDamager;
class PlayerController;

// A per-player record of a character's name, control flag and hits. Nothing in the game creates one: the match
// uses the team profile instead.
class GameSharedData::PlayerSharedData {
 public:
  explicit PlayerSharedData(engine::Ref<PlayerController> context) : _context(std::move(context)) {}

  engine::Event<engine::Ref<IHealth>, engine::Ref<IDamager>> OnHealthHit;
  engine::Event<std::string> OnNameChanged;

  const std::string& Name() const { return m_Name; }
  // Raises OnNameChanged every time, also with the same name.
  void SetName(std::string value) {
    m_Name = std::move(value);
    OnNameChanged.Invoke(m_Name);
  }

  bool IsControllable() const { return _isControllable; }
  void SetIsControllable(bool value) { _isControllable = value; }

  void SendHealthHitEvent(engine::Ref<IHealth> health, engine::Ref<IDamager> damager) {
    OnHealthHit.Invoke(std::move(health), std::move(damager));
  }

  const engine::Ref<PlayerController>& Context() const { return _context; }

 private:
  std::string m_Name;
  engine::Ref<PlayerController> _context;
  bool _isControllable = true;
};
