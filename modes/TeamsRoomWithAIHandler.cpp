/*
 * Keeps `Entries`, the list of humans and bots in the room, in step with two sources: room
 * callbacks for humans and AIPlayersDataManager events for bots. Single additions and removals go
 * through AddPlayerToEntries and RemovePlayerFromEntries, which raise the static events and, on
 * the master client, deal the teams out again. Entries are matched by ActorNumber, whichever kind
 * they are. Joining a room fills the list at once and again a second later, then starts a
 * one-second refresh that rebuilds the bot part; leaving clears the list and stops that refresh.
 */
#include "modes/TeamsRoomWithAIHandler.h"

#include <algorithm>
#include <vector>

#include "app/settings/PlayerNamesContainer.h"
#include "engine/core/Ref.h"
#include "engine/math/Random.h"
#include "modes/PlayersPingManager.h"
#include "modes/bots/AIProfile.h"
#include "services/realtime/RealtimeClient.h"
#include "services/realtime/Teams.h"
#include "toolkit/routines/SequenceBuilder.h"
#include "toolkit/tools/ExtensionMethods.h"

using services::realtime::PlayerRef;
using services::realtime::RealtimeClient;

// Each of the three subscriptions has its counterpart in OnDisable; change them in pairs, or a
// disabled handler goes on receiving bot events.
void TeamsRoomWithAIHandler::OnEnable() {
  TeamsRoomHandler::OnEnable();
  AIPlayersDataManager::OnAIPlayerAdded->Subscribe(this, &TeamsRoomWithAIHandler::AddAIPlayer);
  AIPlayersDataManager::OnAIPlayerChanged->Subscribe(this, &TeamsRoomWithAIHandler::AIPlayerChanged);
  AIPlayersDataManager::OnAIPlayerRemoved->Subscribe(this, &TeamsRoomWithAIHandler::RemoveAIPlayer);
}

void TeamsRoomWithAIHandler::OnDisable() {
  TeamsRoomHandler::OnDisable();
  AIPlayersDataManager::OnAIPlayerAdded->Unsubscribe(this, &TeamsRoomWithAIHandler::AddAIPlayer);
  AIPlayersDataManager::OnAIPlayerChanged->Unsubscribe(this, &TeamsRoomWithAIHandler::AIPlayerChanged);
  AIPlayersDataManager::OnAIPlayerRemoved->Unsubscribe(this, &TeamsRoomWithAIHandler::RemoveAIPlayer);
}

void TeamsRoomWithAIHandler::HandleOnMatchBeginning() {
  TeamsRoomHandler::HandleOnMatchBeginning();
  BulkAddAIBots();
}

// The number of bots is kSeats minus the room's player count: 3 players give 5 bots, no room gives
// 8, and with 8 or more players the loop does not run and an empty list is handed on.
void TeamsRoomWithAIHandler::BulkAddAIBots() {
  std::vector<AIProfile> profiles;
  if (engine::Ref<AIProfileDefaultScriptable> asset = AIProfileDefaultScriptable::Instance()) {
    profiles = asset->ProfilesContainer.Profiles;
  }
  // Positions from 1, so that the pick's "nothing chosen" (0) reads as BrainIndex -1.
  std::vector<int> positions;
  std::vector<double> weights;
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    positions.push_back(static_cast<int>(i) + 1);
    weights.push_back(static_cast<double>(profiles[i].auto_select_weight));
  }
  engine::Ref<PlayerNamesContainer> names = PlayerNamesContainer::Instance();
  services::realtime::RoomRef room = RealtimeClient::CurrentRoom();
  const int players = room ? room->PlayerCount() : 0;
  std::vector<AIPlayerData> bots;
  for (int i = 0; i < kSeats - players; ++i) {
    // The pick is a position counted from 1, so taking 1 off gives the index into `profiles`:
    // position 3 is profile 2.
    const int brainIndex = HalvernTools::ExtensionMethods::GetWeightedRandom(positions, weights) - 1;
    std::string nickname = names ? names->GetRandomName() : std::string();
    // Humans and bots share the ActorNumber lookups in Entries, so bot numbers start at 100000 to
    // stay apart from lower human numbers.
    const int actorNumber = BotsActorOffset + engine::Random::Range(0, 10000);
    // The team code alternates 1, 2, 1, 2, so five bots split three to two.
    bots.emplace_back(std::move(nickname), actorNumber, brainIndex, static_cast<std::uint8_t>((i & 1) + 1));
  }
  AIPlayersDataManager::AddPlayers(bots);
}

void TeamsRoomWithAIHandler::HandleOnRoomJoin() {
  TeamsRoomHandler::HandleOnRoomJoin();
  AIPlayersDataManager::Initialize();
  PlayersPingManager::Initialize();
  HalvernTools::SequenceBuilder::Sequence()
      ->Append([] { PlayersPingManager::SendMyPing(); })
      ->WaitForSeconds(1.0f)
      ->Append([] { PlayersPingManager::SendMyPing(); })
      ->Run();
  FillRoster();
  // The second fill adds whoever was not listed yet, since AddPlayerToEntries ignores numbers it
  // already has. The handle lets the delayed step do nothing if this object is gone by then.
  engine::Ref<TeamsRoomWithAIHandler> self(this);
  HalvernTools::SequenceBuilder::Sequence()
      ->WaitForSeconds(1.0f)
      ->Append([self] {
        if (TeamsRoomWithAIHandler* handler = self.TryGet()) handler->FillRoster();
      })
      ->Run();
  // Cancelling first keeps a second join from leaving two repeating refreshes running.
  CancelInvoke(&TeamsRoomWithAIHandler::ForceRefreshAIDatas);
  InvokeRepeating(&TeamsRoomWithAIHandler::ForceRefreshAIDatas, 1.0f, 1.0f);
}

void TeamsRoomWithAIHandler::FillRoster() {
  for (const PlayerRef& player : RealtimeClient::PlayerList()) AddHumanPlayer(player);
  for (AIPlayersDataManager::BotPtr& bot : AIPlayersDataManager::GetAllPlayers()) AddPlayerToEntries(std::move(bot));
}

void TeamsRoomWithAIHandler::HandlePlayerJoinTheRoom(const PlayerRef& player) {
  TeamsRoomHandler::HandlePlayerJoinTheRoom(player);
  AddHumanPlayer(player);
  if (RealtimeClient::IsMasterClient()) RemoveExtraBots();
}

// Trims bots, not humans, once the list is longer than kSeats: 9 entries mean one random bot goes,
// 8 or fewer mean none. The roster is read again on each pass so that a bot already removed cannot
// be picked twice. Entries is not edited here; RemoveAIPlayer does that when the manager announces
// the removal.
void TeamsRoomWithAIHandler::RemoveExtraBots() {
  const int extra = static_cast<int>(Entries->size()) - kSeats;
  for (int i = 0; i < extra; ++i) {
    const std::vector<AIPlayersDataManager::BotPtr> roster = AIPlayersDataManager::GetAllPlayers();
    if (roster.empty()) return;
    const AIPlayersDataManager::BotPtr pick = HalvernTools::ExtensionMethods::GetRandomItem(roster);
    AIPlayersDataManager::RemovePlayer(pick->ActorNumber);
  }
}

void TeamsRoomWithAIHandler::HandlePlayerLeftTheRoom(const PlayerRef& player) {
  TeamsRoomHandler::HandlePlayerLeftTheRoom(player);
  RemoveHumanPlayer(player);
}

// Clearing the list raises no OnPlayerLeftRoomEvent by itself. The repeating refresh has to stop
// too, or it would go on rebuilding Entries outside the room.
void TeamsRoomWithAIHandler::OnLeftRoom() {
  AIPlayersDataManager::RemoveAllPlayers();
  Entries->clear();
  CancelInvoke(&TeamsRoomWithAIHandler::ForceRefreshAIDatas);
}

void TeamsRoomWithAIHandler::HandlePlayerTeamInTheRoom() {
  if (!RealtimeClient::IsMasterClient()) return;
  // A switch can replace entries while the balance runs: walk a snapshot.
  const std::vector<EntryPtr> entries = *Entries;
  // Teams follow list position, even to blue and odd to red: five entries give three blue and two
  // red. A join or departure can therefore move players who were already seated.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    using services::realtime::RealtimeTeams;
    entries[i]->SwitchTeam(i % 2 == 0 ? RealtimeTeams::kBlue : RealtimeTeams::kRed);
  }
}

void TeamsRoomWithAIHandler::AddHumanPlayer(const PlayerRef& player) {
  if (!player) return;
  PlayersPingManager::AddPlayer(player);
  auto entry = std::make_shared<PhotonPlayerData>(player->ActorNumber(), player->NickName(), player->GetTeamCode());
  entry->PhotonPlayer(player);
  entry->OnChanged.Subscribe(this, &TeamsRoomWithAIHandler::HumanPlayerChanged);
  AddPlayerToEntries(std::move(entry));
}

// Undoes the OnChanged subscription from AddHumanPlayer while the entry is still listed, then
// drops the entry. The cast is needed because the list holds the base type.
void TeamsRoomWithAIHandler::RemoveHumanPlayer(const PlayerRef& player) {
  if (!player) return;
  for (const EntryPtr& entry : *Entries) {
    if (entry->ActorNumber != player->ActorNumber()) continue;
    if (auto human = std::dynamic_pointer_cast<PhotonPlayerData>(entry)) {
      human->OnChanged.Unsubscribe(this, &TeamsRoomWithAIHandler::HumanPlayerChanged);
    }
    break;
  }
  PlayersPingManager::RemovePlayer(player);
  RemovePlayerFromEntries(player->ActorNumber());
}

// Human entries keep their objects and order, while bot entries are replaced by the manager's
// current ones, so bots missed or gone since the last pass are corrected without joined or left
// events. The events are raised from the local copy, so a listener may alter Entries during the
// loop.
void TeamsRoomWithAIHandler::ForceRefreshAIDatas() {
  std::vector<EntryPtr> refreshed;
  for (const EntryPtr& entry : *Entries) {
    if (std::dynamic_pointer_cast<PhotonPlayerData>(entry)) refreshed.push_back(entry);
  }
  for (AIPlayersDataManager::BotPtr& bot : AIPlayersDataManager::GetAllPlayers()) refreshed.push_back(std::move(bot));
  Entries = refreshed;
  for (const EntryPtr& entry : refreshed) OnPlayerDataChangedEvent->Invoke(entry);
}

// A null entry or a number already listed is ignored. The entry is stored before the event, so
// listeners find it in Entries, and the teams are dealt out last, with the newcomer counted.
void TeamsRoomWithAIHandler::AddPlayerToEntries(EntryPtr entry) {
  if (!entry) return;
  const bool listed = std::any_of(Entries->begin(), Entries->end(),
                                  [&](const EntryPtr& e) { return e->ActorNumber == entry->ActorNumber; });
  if (listed) return;
  Entries->push_back(entry);
  OnPlayerJoinedRoomEvent->Invoke(entry);
  HandlePlayerTeamInTheRoom();
}

// Swaps the stored pointer for the one given, as a changed bot may arrive as another object. The
// event is raised even when no listed entry matches.
void TeamsRoomWithAIHandler::PlayerEntryChanged(EntryPtr entry) {
  if (!entry) return;
  for (EntryPtr& e : *Entries) {
    if (e->ActorNumber == entry->ActorNumber) {
      e = entry;
      break;
    }
  }
  OnPlayerDataChangedEvent->Invoke(entry);
}

void TeamsRoomWithAIHandler::RemovePlayerFromEntries(int actorNumber) {
  auto it = std::find_if(Entries->begin(), Entries->end(),
                         [&](const EntryPtr& e) { return e->ActorNumber == actorNumber; });
  if (it == Entries->end()) return;
  // The copied pointer keeps the entry alive through the event and the erase. Listeners run while
  // the entry is still listed, and its position is searched for again afterwards because they may
  // have shifted the vector.
  const EntryPtr entry = *it;
  OnPlayerLeftRoomEvent->Invoke(entry);
  Entries->erase(std::find(Entries->begin(), Entries->end(), entry));
  HandlePlayerTeamInTheRoom();
}

void TeamsRoomWithAIHandler::HumanPlayerChanged(PlayerRef player) {
  if (!player) return;
  for (const EntryPtr& entry : *Entries) {
    if (entry->ActorNumber == player->ActorNumber()) {
      // Returning straight after the call matters: listeners may change Entries, which would
      // invalidate this loop's iterator.
      PlayerEntryChanged(entry);
      return;
    }
  }
}
