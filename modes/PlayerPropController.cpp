/*
 * Connects one character to its networked properties. Awake opens the three channels and marks the
 * owner's level as not loaded; Start publishes an owned human's loadout, or subscribes to an owned
 * bot's profile, and then sets the flag. Changes to the room properties come back through
 * callbacks, loadouts into ApplyLoadout and scores into the match profile. The master rechecks the
 * loaded flags on a flag change, a departure or a master switch, and records success in
 * m_PlayersLoaded, which is shared by the characters rather than held by each.
 */
#include "modes/PlayerPropController.h"

#include <exception>
#include <string>

#include "app/analytics/AnalyticsManager.h"
#include "app/settings/InventoryItemsContainer.h"
#include "app/shared/GameSharedData.h"
#include "combat/match/MatchManager.h"
#include "combat/player/PlayerController.h"
#include "combat/player/PlayerInputController.h"
#include "combat/presentation/PlayerSkinController.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/PlayerInventoryItemSpawner.h"
#include "combat/weapons/PlayerWeaponEventsWrapper.h"
#include "engine/math/Random.h"
#include "modes/bots/AIInputController.h"
#include "modes/bots/AIProfile.h"
#include "services/realtime/RealtimeClient.h"
#include "toolkit/routines/SequenceBuilder.h"

using services::realtime::PlayerRef;
using services::realtime::Properties;
using services::realtime::RealtimeClient;
using services::realtime::Value;

namespace {

// The view id keeps characters apart within the room's one set of properties: "wp" and 1001 give
// "wp1001".
std::string KeyOf(const char* prefix, int viewId) { return prefix + std::to_string(viewId); }

}  // namespace

// Gives 0 when the character has no view.
int PlayerPropController::ViewID() const { return *m_View ? (*m_View)->ViewID() : 0; }

void PlayerPropController::Awake() {
  m_PlayerInventoryController = GetComponent<PlayerInventoryController>();
  m_PlayerInventoryItemSpawner = GetComponent<PlayerInventoryItemSpawner>();
  m_PlayerSkinController = GetComponent<PlayerSkinController>();
  m_PlayerWeaponEnventsWrapper = GetComponent<PlayerWeaponEventsWrapper>();
  m_PlayerController = GetComponent<PlayerController>();
  m_View = GetComponent<services::realtime::NetworkView>();
  // The view has to be fetched before this point: both room keys are built from its id, and the
  // loadLevel channel takes its player from the view's owner.
  const int viewId = ViewID();
  playerWeaponsRoomProps = RoomPropertiesBase::Create(KeyOf(kWeaponsKey, viewId));
  playerScoreRoomProps = RoomPropertiesBase::Create(KeyOf(kScoreKey, viewId));
  // A room object nobody holds reports the master as its owner, so a bot's flag is the master's.
  loadLevel = PlayerPropertiesBase::Create(*m_View, kLevelLoadedKey);
  (*loadLevel)->SetCustomProperty(false);
  (*playerWeaponsRoomProps)
      ->OnRoomPropertiesChange.Subscribe(this, &PlayerPropController::OnWeaponDataRoomPropertiesChanged);
  (*playerScoreRoomProps)
      ->OnRoomPropertiesChange.Subscribe(this, &PlayerPropController::OnScoreDataRoomPropertiesChanged);
}

void PlayerPropController::OnDestroy() {
  // The bot's event is a subscription made in Start and only for an owned bot, whereas the
  // channels below come from Awake.
  if (engine::Ref<AIInputController> bot = GetComponent<AIInputController>()) {
    bot->OnProfileChanged->Unsubscribe(this, &PlayerPropController::OnAIProfileFetched);
  }
  if (*playerWeaponsRoomProps) {
    (*playerWeaponsRoomProps)
        ->OnRoomPropertiesChange.Unsubscribe(this, &PlayerPropController::OnWeaponDataRoomPropertiesChanged);
    // The realtime client was handed the channel as a callback target, so dropping this
    // component's pointer alone would leave it registered.
    RealtimeClient::RemoveCallbackTarget(playerWeaponsRoomProps->get());
  }
  if (*playerScoreRoomProps) {
    (*playerScoreRoomProps)
        ->OnRoomPropertiesChange.Unsubscribe(this, &PlayerPropController::OnScoreDataRoomPropertiesChanged);
    RealtimeClient::RemoveCallbackTarget(playerScoreRoomProps->get());
  }
  if (*loadLevel) RealtimeClient::RemoveCallbackTarget(loadLevel->get());
}

void PlayerPropController::Start() {
  const bool mine = *m_View && (*m_View)->IsOwnedLocally();
  // Ownership alone does not tell a human from a bot, since the master also owns bots; the input
  // component present on the character decides which path runs.
  if (mine && GetComponent<PlayerInputController>()) {
    SetupLocalHumanLoadout();
  } else if (engine::Ref<AIInputController> bot = GetComponent<AIInputController>(); mine && bot) {
    // A profile set before this start is delivered at once.
    bot->OnProfileChanged->Subscribe(this, &PlayerPropController::OnAIProfileFetched);
  }
  // Set last, after the loadout has been applied locally. The networked copy of the loadout
  // follows some frames later, so the flag does not promise that it has been published.
  if (*loadLevel) (*loadLevel)->SetCustomProperty(true);
}

void PlayerPropController::SetupLocalHumanLoadout() {
  // Without an items container the indexes stay at -1, which names no item.
  int skin = -1;
  int weapon1 = -1;
  int weapon2 = -1;
  int utility = -1;
  if (engine::Ref<InventoryItemsContainer> items = InventoryItemsContainer::Instance()) {
    items->GetSkin(GameSharedData::skinID(), skin);
    items->GetWeapon(GameSharedData::slot1ID(), weapon1);
    items->GetWeapon(GameSharedData::slot2ID(), weapon2);
    items->GetUtility(GameSharedData::utilityID(), utility);
  }
  try {
    if (engine::Ref<AnalyticsManager> analytics = AnalyticsManager::Instance()) {
      analytics->HandleSendingGamePlayWeapon(GameSharedData::slot1ID().itemID);
      analytics->HandleSendingGamePlayWeapon(GameSharedData::slot2ID().itemID);
      analytics->HandleSendingGamePlayUtil(GameSharedData::utilityID().itemID);
      analytics->HandleSendingGamePlayCharacter(GameSharedData::skinID().itemID);
    }
  } catch (const std::exception&) {
    // Analytics never holds up a match.
  }
  PublishLoadout(skin, weapon1, weapon2, utility);
}

void PlayerPropController::OnAIProfileFetched(AIProfile profile) {
  int skins = 0;
  int weapon1 = -1;
  int weapon2 = -1;
  if (engine::Ref<InventoryItemsContainer> items = InventoryItemsContainer::Instance()) {
    skins = static_cast<int>(items->skins.size());
    items->GetWeapon(profile.weapon1_ID, weapon1);
    items->GetWeapon(profile.weapon2_ID, weapon2);
  }
  // With no skins to choose from, -1 is passed on and the skin is left as it is.
  const int skin = skins > 0 ? engine::Random::Range(0, skins) : -1;
  PublishLoadout(skin, weapon1, weapon2, 0);
}

void PlayerPropController::PublishLoadout(int skin, int weapon1, int weapon2, int utility) {
  ApplyLoadout(skin, weapon1, weapon2, utility);
  // The sequence finishes frames later, when the character may already be destroyed; the Ref lets
  // the step notice that and stop, where a captured this would dangle.
  engine::Ref<PlayerPropController> self(this);
  HalvernTools::SequenceBuilder::Sequence()
      ->WaitForFrames(kLoadoutDelayFrames)
      ->Append([self, skin, weapon1, weapon2, utility] {
        PlayerPropController* me = self.TryGet();
        if (me == nullptr) return;
        me->ApplyLoadout(skin, weapon1, weapon2, utility);
        (*me->playerWeaponsRoomProps)->SetRoomProp(Value::ArrayOf(std::vector<int>{skin, weapon1, weapon2, utility}));
      })
      ->Run();
}

void PlayerPropController::ApplyLoadout(int skin, int weapon1, int weapon2, int utility) {
  // The skin and item spawners ignore an index that names no template.
  if (PlayerSkinController* skins = m_PlayerSkinController->TryGet()) skins->LoadSkin(skin);
  if (PlayerInventoryItemSpawner* spawner = m_PlayerInventoryItemSpawner->TryGet()) {
    spawner->EXTERNAL_SpawnItemsOnPlayer(weapon1, weapon2, utility);
  }
}

void PlayerPropController::OnWeaponDataRoomPropertiesChanged(const Properties& changed) {
  const std::string& key = (*playerWeaponsRoomProps)->PropName();
  // The update can concern other room properties, including another character's loadout, so
  // anything without this character's key is ignored.
  if (!services::realtime::Has(changed, key)) return;
  const services::realtime::ValueArray& loadout = services::realtime::Lookup(changed, key).Elements();
  // Whatever sent a shorter record, a missing entry names no item.
  auto at = [&](int i) {
    // A record of [2, 5] thus reads as skin 2, first weapon 5, and -1 for the second weapon and
    // the utility.
    return i < static_cast<int>(loadout.size()) ? loadout[static_cast<std::size_t>(i)].ToInt(-1) : -1;
  };
  ApplyLoadout(at(0), at(1), at(2), at(3));
}

void PlayerPropController::OnScoreDataRoomPropertiesChanged(const Properties& changed) {
  const std::string& key = (*playerScoreRoomProps)->PropName();
  if (!services::realtime::Has(changed, key)) return;
  engine::Ref<MatchManager> hub = MatchManager::Instance();
  // A score that arrives before the match has any players is dropped here, as there is no profile
  // to receive it.
  if (!hub || hub->Players->empty()) return;
  HandlePlayerScore(ViewID(), services::realtime::Lookup(changed, key).ToInt(0));
}

void PlayerPropController::HandlePlayerScore(int viewID, int newScore) {
  engine::Ref<MatchManager> hub = MatchManager::Instance();
  if (!hub) return;
  // The profile is looked up by view id, and a score for an id without a profile is ignored.
  if (MatchManager::ProfilePtr profile = hub->GetPlayer(viewID)) profile->Score(newScore);
}

void PlayerPropController::AddScore() {
  // A master that took over counts on from the published count, not from its own copy's.
  const int published = (*playerScoreRoomProps)->GetRoomPropValue().ToInt(0);
  // The higher count wins: a new master with 0 locally and 4 published goes on to 5, while 5
  // locally and 4 published gives 6, so a published value that lags does not lose a kill.
  if (published > *localScore) localScore = published;
  localScore = *localScore + 1;
  (*playerScoreRoomProps)->SetRoomProp(*localScore);
}

void PlayerPropController::OnPlayerPropertiesUpdate(const PlayerRef& /*target*/, const Properties& changed) {
  if (services::realtime::Has(changed, kLevelLoadedKey)) MasterHandleCheckAllPlayerIn();
}

// The player who left may have been the last one still loading, in which case no further flag
// change would trigger the check.
void PlayerPropController::OnPlayerLeftRoom(const PlayerRef& /*otherPlayer*/) { MasterHandleCheckAllPlayerIn(); }

// Until now the check returned early on this client if it was not the master, so the new master
// has to evaluate the flags itself.
void PlayerPropController::OnMasterClientSwitched(const PlayerRef& /*newMasterClient*/) {
  MasterHandleCheckAllPlayerIn();
}

void PlayerPropController::MasterHandleCheckAllPlayerIn() {
  if (!RealtimeClient::IsMasterClient()) return;
  for (const PlayerRef& player : RealtimeClient::PlayerList()) {
    // One player whose flag is false or absent ends the check; a later callback starts it again
    // from the first player.
    if (!services::realtime::Lookup(player->CustomProperties(), kLevelLoadedKey).ToBool(false)) return;
  }
  // Set before the event so that handlers asking IsAllPlayerLoaded see true. The event can be
  // raised again by later callbacks and by other characters' controllers, so handlers must
  // tolerate repeats.
  m_PlayersLoaded = true;
  OnAllPlayerLoaded->Invoke();
}
