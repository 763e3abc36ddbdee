#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/physics/LayerMask.h"
#include "modes/bots/AIProcessorBase.h"

class PlayerController;

// A bot's view of its enemies: every fifth frame the enemies in line of sight within kSightRange, nearest first,
// and the one locked target its processors hear about. A nearer enemy takes the lock at most once a second; the
// lock is dropped when the target dies, or when no enemy has been seen for a second since the last lock.
class PlayerNearbyTargetsList : public engine::Behaviour {
  ENGINE_TYPE(PlayerNearbyTargetsList, "PlayerNearbyTargetsList", engine::Behaviour)

 public:
  static constexpr float kSightRange = 12.0f;
  static constexpr float kLockInterval = 1.0f;
  static constexpr int kScanEveryFrames = 5;

  PlayerNearbyTargetsList();
  PlayerNearbyTargetsList(const PlayerNearbyTargetsList& other);

  // The list on the component's object, made there when it has none.
  static engine::Ref<PlayerNearbyTargetsList> Of(const engine::Component& component);
  static void AddListener(const engine::Component& component, IPlayersNearbyListener* listener);
  static void RemoveListener(const engine::Component& component, IPlayersNearbyListener* listener);
  void AddListener(IPlayersNearbyListener* listener);
  void RemoveListener(IPlayersNearbyListener* listener);

  engine::NonSerialized<std::vector<engine::Ref<PlayerController>>> Targets;
  engine::NonSerialized<engine::Ref<PlayerController>> Target;

  engine::LayerMask TargetDetectionLayers() const { return *m_TargetDetectionLayers; }

  void Start() override;
  void Update() override;

 private:
  void ChooseDetectionLayers();
  void Scan();
  void UpdateLock();
  engine::Ref<PlayerController> Player();

  engine::NonSerialized<engine::Ref<PlayerController>> m_Player;
  engine::NonSerialized<engine::LayerMask> m_TargetDetectionLayers;
  engine::NonSerialized<float> m_LastTargetLockTime{0.0f};
  engine::NonSerialized<std::vector<IPlayersNearbyListener*>> m_ChangeListeners;
};
