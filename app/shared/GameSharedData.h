#pragma once

#include <optional>

#include "app/items/InventoryItemID.h"
#include "app/shared/MatchExpFormulaData.h"
#include "engine/core/PerContext.h"

// Values the whole game shares without a manager: the game clock, the equipped item ids and the experience formula.
class GameSharedData {
 public:
  GameSharedData() = delete;

  // A per-player record; declared in PlayerSharedData.h.
  class PlayerSharedData;

  // Empty until the backend data code sets it, the first time the player's experience is fetched after login.
  inline static engine::PerContext<std::optional<::MatchExpFormulaData>> MatchExpFormulaData;

  // The game clock of match timing: the realtime service's network time while in one of its rooms, else the
  // engine's game time. The source is chosen at every reading.
  static float GetTime();
  // Scaled seconds since the game started.
  static float GetGameTime();
  // The realtime service's synchronised time, narrowed to a 32-bit float.
  static float GetNetworkTime();

  // The equipped ids, read from the save record at every access (loading it on first use).
  static InventoryItemID skinID();
  static InventoryItemID slot1ID();
  static InventoryItemID slot2ID();
  static InventoryItemID utilityID();

  // Always false: nothing sets the flag (GetTime asks the realtime service instead).
  static bool IsInOnlineRoom() { return *InRoom; }

 private:
  inline static engine::PerContext<bool> InRoom;
};
