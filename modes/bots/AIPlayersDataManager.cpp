/*
 * Keeps the bots of a room in one shared room property and tells listeners how that roster
 * changes. Edits go to a working list, which is published whole; when the property changes, the
 * room's value is decoded and compared with the roster last seen, matching bots by actor number,
 * and the differences are raised as events. Afterwards both lists are set to the room's value.
 * Initialize makes the subscription that delivers these updates.
 */
#include "modes/bots/AIPlayersDataManager.h"

#include <algorithm>

#include "services/realtime/RealtimeClient.h"

using services::realtime::Properties;
using services::realtime::RealtimeClient;
using services::realtime::Value;
using services::realtime::ValueArray;

void AIPlayerData::SwitchTeam(std::uint8_t team) {
  if (team == Team) return;
  // UpdatePlayer copies this object, so Team has to be set first. If the bot is not in the working
  // list, only this object changes and nothing is published.
  Team = team;
  AIPlayersDataManager::UpdatePlayer(*this);
}

namespace {

std::vector<AIPlayerData>::iterator FindBot(std::vector<AIPlayerData>& list, int actorNumber) {
  return std::find_if(list.begin(), list.end(), [&](const AIPlayerData& b) { return b.ActorNumber == actorNumber; });
}

Value CurrentBotsValue() {
  services::realtime::RoomRef room = RealtimeClient::CurrentRoom();
  if (!room) return {};
  return services::realtime::Lookup(room->CustomProperties(), AIPlayersDataManager::kBotsKey);
}

}  // namespace

Value AIPlayersDataManager::Serialize(const std::vector<AIPlayerData>& bots) {
  ValueArray out;
  out.reserve(bots.size());
  for (const AIPlayerData& bot : bots) {
    // Deserialize reads these four by position and drops an element of any other size, so both
    // methods must change together.
    out.emplace_back(ValueArray{Value(bot.Nickname), Value(bot.ActorNumber), Value(bot.BrainIndex), Value(bot.Team)});
  }
  return Value(std::move(out));
}

std::vector<AIPlayerData> AIPlayersDataManager::Deserialize(const Value& value) {
  std::vector<AIPlayerData> out;
  const ValueArray* list = value.TryArray();
  if (list == nullptr) return out;
  for (const Value& element : *list) {
    const ValueArray* fields = element.TryArray();
    if (fields == nullptr || fields->size() != 4) continue;
    out.emplace_back((*fields)[0].ToString(), (*fields)[1].ToInt(), (*fields)[2].ToInt(), (*fields)[3].ToByte());
  }
  return out;
}

void AIPlayersDataManager::Initialize() {
  // The token belongs to the object still held in m_Props, so this must come before Create's
  // result replaces it.
  if (*m_Props) (*m_Props)->OnRoomPropertiesChange.Unsubscribe(*m_PropsToken);
  m_Props = RoomPropertiesBase::Create(kBotsKey);
  // Raises the bots already in the room as added, if they are not cached yet, without waiting for
  // a change.
  OnRoomPropertiesChanged(Properties{{kBotsKey, CurrentBotsValue()}});
  m_PropsToken = (*m_Props)->OnRoomPropertiesChange.Subscribe([](const Properties& changed) {
    OnRoomPropertiesChanged(changed);
  });
}

void AIPlayersDataManager::OnRoomPropertiesChanged(const Properties& changed) {
  // A null value leaves both lists alone, while an empty array is a roster of none: with two bots
  // cached it raises two removals.
  if (!services::realtime::Has(changed, kBotsKey) || services::realtime::Lookup(changed, kBotsKey).IsNull()) return;
  const std::vector<AIPlayerData> latest = Deserialize(CurrentBotsValue());
  std::vector<AIPlayerData>& cached = *m_CachedPlayers;
  // With 1 and 2 cached and a room holding 2 on another team and 3, this raises 2 as changed and 3
  // as added, then the loop below raises 1 as removed. The lists are replaced only after the
  // events, so a handler that reads CachedPlayers still sees the former roster.
  for (const AIPlayerData& bot : latest) {
    auto old = FindBot(cached, bot.ActorNumber);
    if (old == cached.end()) {
      OnAIPlayerAdded->Invoke(std::make_shared<AIPlayerData>(bot));
    } else if (old->Nickname != bot.Nickname || old->BrainIndex != bot.BrainIndex || old->Team != bot.Team) {
      OnAIPlayerChanged->Invoke(std::make_shared<AIPlayerData>(bot));
    }
  }
  for (const AIPlayerData& bot : cached) {
    const bool gone = std::none_of(latest.begin(), latest.end(),
                                   [&](const AIPlayerData& b) { return b.ActorNumber == bot.ActorNumber; });
    if (gone) OnAIPlayerRemoved->Invoke(std::make_shared<AIPlayerData>(bot));
  }
  // The master's working list becomes what the room holds.
  m_CachedPlayers = latest;
  m_SerializedPlayers = latest;
}

void AIPlayersDataManager::AddPlayer(const std::string& nickname, int actorNumber, std::uint8_t team, int brainIndex) {
  // The constructor takes the brain index before the team, the reverse of this method's
  // parameters; a swap would still compile.
  m_SerializedPlayers->emplace_back(nickname, actorNumber, brainIndex, team);
  PublishProperties();
}

void AIPlayersDataManager::AddPlayers(const std::vector<AIPlayerData>& bots) {
  m_SerializedPlayers->insert(m_SerializedPlayers->end(), bots.begin(), bots.end());
  PublishProperties();
}

void AIPlayersDataManager::RemovePlayer(int actorNumber) {
  auto it = FindBot(*m_SerializedPlayers, actorNumber);
  if (it == m_SerializedPlayers->end()) return;
  m_SerializedPlayers->erase(it);
  PublishProperties();
}

void AIPlayersDataManager::UpdatePlayer(const AIPlayerData& bot) {
  auto it = FindBot(*m_SerializedPlayers, bot.ActorNumber);
  if (it == m_SerializedPlayers->end()) return;
  *it = bot;
  // Local listeners hear of the change without waiting for the room. The cached list is left as it
  // was.
  OnAIPlayerChanged->Invoke(std::make_shared<AIPlayerData>(bot));
  PublishProperties();
}

void AIPlayersDataManager::SetAllPlayers(const std::vector<AIPlayerData>& bots) {
  m_SerializedPlayers = bots;
  PublishProperties();
}

void AIPlayersDataManager::PublishProperties() {
  services::realtime::RoomRef room = RealtimeClient::CurrentRoom();
  // Without a room the edit stays in the working list only.
  if (room) room->SetCustomProperties({{kBotsKey, Serialize(*m_SerializedPlayers)}});
}

std::vector<AIPlayersDataManager::BotPtr> AIPlayersDataManager::GetAllPlayers() {
  std::vector<BotPtr> out;
  for (AIPlayerData& bot : Deserialize(CurrentBotsValue())) {
    out.push_back(std::make_shared<AIPlayerData>(std::move(bot)));
  }
  return out;
}

AIPlayersDataManager::BotPtr AIPlayersDataManager::GetPlayer(int actorNumber) {
  for (BotPtr& bot : GetAllPlayers()) {
    if (bot->ActorNumber == actorNumber) return bot;
  }
  return nullptr;
}

void AIPlayersDataManager::RemoveAllPlayers() {
  // With nothing cached, the next roster received raises its bots as added again.
  m_CachedPlayers->clear();
  m_SerializedPlayers->clear();
}
