#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "combat/match/MatchState.h"
#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Routine.h"
#include "toolkit/singletons/MonoSingleton.h"

class ItemDataBase;

// What a lost match cost the player, slot by slot. A slot is pending while unset and settled once it holds any
// text: "Nun" for a slot that was empty, the item id when one use was consumed, "" when nothing could be consumed.
struct PlayFabLoseCardsOnDefeatResults {
  static constexpr const char* kEmptySlot = "Nun";

  std::optional<std::string> weaponID1;
  std::optional<std::string> weaponID2;
  std::optional<std::string> utilityID;
  // Set once all three slots are settled; never cleared.
  bool hasBeenInvoked = false;

  bool IsReady() const { return hasBeenInvoked; }
  // Marks the record ready, and calls back, the first time all three slots are settled.
  void CheckIfAllIsHere(const std::function<void(const PlayFabLoseCardsOnDefeatResults&)>& callback);
};

// When the local side loses an online round deathmatch, each item taken into the match loses one use on the
// backend; a weapon slot whose item has run out is refilled with the cheapest other weapon, an empty utility slot
// stays empty. Lives in the online match scene, so that every match starts with a fresh record, which the results
// screen polls through the instance.
class PlayFabLoseCardsOnDefeat : public MonoSingleton<PlayFabLoseCardsOnDefeat> {
  ENGINE_TYPE(PlayFabLoseCardsOnDefeat, "PlayFabLoseCardsOnDefeat", MonoSingleton<PlayFabLoseCardsOnDefeat>)

 public:
  using NoRemainingUses = std::function<void()>;
  using ConsumeSuccess = std::function<void(const std::string&)>;
  using ConsumeFailure = std::function<void()>;

  PlayFabLoseCardsOnDefeat() = default;
  PlayFabLoseCardsOnDefeat(const PlayFabLoseCardsOnDefeat&) = default;

  // Raised once, when the record becomes ready.
  inline static engine::PerContext<engine::Event<const PlayFabLoseCardsOnDefeatResults&>> OnConsumeOnDefeatFinished;

  engine::NonSerialized<PlayFabLoseCardsOnDefeatResults> m_PlayFabLoseCardsOnDefeatResults;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void MatchManager_OnStateChanged(MatchState oldState, MatchState newState);
  void HandleCardsLoseOnResultsScreen();
  // One use of the owned instance: on success the success callback gets the item id, then the refill runs when no
  // use is left; a failure is logged and reported to the failure callback.
  void ConsumeItem(const ItemDataBase& item, NoRemainingUses NoRemainingUsesCallback, ConsumeSuccess OnConsumeSeccess,
                   ConsumeFailure OnConsumeFailed = {});

 private:
  // The outcome is read once the frame that reached the results is over.
  engine::Routine HandleAtEndOfFrame();
  void ConsumeSlot(const std::string& equippedID, bool weapon, std::optional<std::string> PlayFabLoseCardsOnDefeatResults::*slot,
                   NoRemainingUses refill);
  void Settle(std::optional<std::string> PlayFabLoseCardsOnDefeatResults::*slot, std::string value);
  // Slot 1 or 2 gets the owned weapon of lowest class, then level, that is neither in the other slot nor used up.
  void RefillWeaponSlot(int slot);
  void EmptyUtilitySlot();

  engine::NonSerialized<bool> m_Handled{false};
  // Instances that ran out in this match: the inventory cache still lists them until it is read again.
  engine::NonSerialized<std::set<std::string>> m_UsedUpInstances;
};
