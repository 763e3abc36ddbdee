/*
 * Drives the texts of the matchmaking screen: time spent searching, connection state, two timers
 * and the team lists. The search timer runs on local engine time, while the other two take a
 * moment from a TeamsRoomHandler event and compare it with the network clock each frame. The team
 * lists follow join, change and leave events of the roster and are also rebuilt by a repeating
 * routine. Components subscribe in OnEnable and undo it in OnDisable, where the timers and lists
 * are also reset.
 */
#include "menus/MatchMakingManager.h"

#include <algorithm>
#include <cmath>

#include "app/localization/ArabicExtensionMethods.h"
#include "engine/core/Destroy.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/TimeSpan.h"
#include "engine/ui/Text.h"
#include "modes/PhotonMatchMackingManager.h"
#include "modes/TeamsRoomHandler.h"
#include "modes/TeamsRoomWithAIHandler.h"
#include "services/realtime/RealtimeClient.h"

namespace {

// Durations print without sign and without the fraction of a second.
std::string MatchmakingDuration(double seconds, const char* pattern) {
  // Dropping the sign lets callers subtract in either order: -75.9 becomes 75 and prints as 1:15
  // with the minutes pattern. It also means that a countdown that passes zero counts up again.
  const double whole = std::trunc(std::fabs(seconds));
  return engine::TimeSpan::FromSeconds(whole).ToString(pattern);
}

// The quoted colon is literal text; minutes have no leading zero and seconds have two digits.
constexpr const char* kMatchmakingMinutesSeconds = "m':'ss";

}  // namespace

void MatchMakingManager::StartButtonPressed() {
  // One button both starts and cancels the search, so each press flips the state and the two
  // panels swap.
  IsFindingMatch = !*IsFindingMatch;
  // Taken only on entering the search, so a new search starts from 0:00.
  if (*IsFindingMatch) m_StartTime = engine::Time::time();
  if (StartPanel) StartPanel->SetActive(!*IsFindingMatch);
  if (FindingMatchPanel) FindingMatchPanel->SetActive(*IsFindingMatch);
}

void MatchMakingManager::Update() {
  if (TimerText) TimerText->text = MatchmakingDuration(engine::Time::time() - *m_StartTime, kMatchmakingMinutesSeconds);
}

void MatchMakinglogUI::Start() { MatchMakingLogText = GetComponent<engine::Text>(); }

void MatchMakinglogUI::Update() {
  // The state is polled each frame, and the text is left alone until the manager exists.
  if (!*MatchMakingLogText || !PhotonMatchMackingManager::IsInitialized()) return;
  (*MatchMakingLogText)->text = PhotonMatchMackingManager::Instance()->GetPhotonConnectionState() + "...";
}

void MatchMakingTimeUI::Start() { TimerText = GetComponent<engine::Text>(); }

void MatchMakingTimeUI::OnEnable() {
  // Looked up here as well as in Start, so the text is at hand even if OnEnable comes first.
  if (!*TimerText) TimerText = GetComponent<engine::Text>();
  TeamsRoomHandler::OnMatchingStart->Subscribe(this, &MatchMakingTimeUI::HandleMatchMakingTiemr);
}

void MatchMakingTimeUI::OnDisable() {
  TeamsRoomHandler::OnMatchingStart->Unsubscribe(this, &MatchMakingTimeUI::HandleMatchMakingTiemr);
  // Without this, re-enabling would resume the old countdown before a new OnMatchingStart arrives.
  startCounting = false;
  if (*TimerText) (*TimerText)->text = "00";
}

void MatchMakingTimeUI::HandleMatchMakingTiemr(float time) {
  // Holds the moment the countdown runs to, not the one it began at. With 130 stored and a network
  // time of 100 the text reads 0:30.
  m_StartTime = time;
  startCounting = true;
}

void MatchMakingTimeUI::Update() {
  if (!*startCounting || !*TimerText) return;
  (*TimerText)->text = MatchmakingDuration(*m_StartTime - services::realtime::RealtimeClient::NetTime(), kMatchmakingMinutesSeconds);
}

void MatchMakingBeginningTimeUI::Start() { TimerText = GetComponent<engine::Text>(); }

void MatchMakingBeginningTimeUI::OnEnable() {
  if (!*TimerText) TimerText = GetComponent<engine::Text>();
  // Starts blank, so no leftover text shows before the start phase is announced.
  if (*TimerText) (*TimerText)->text.clear();
  TeamsRoomHandler::OnMatchBeggningStart->Subscribe(this, &MatchMakingBeginningTimeUI::HandleMatchMakingBeggnning);
}

void MatchMakingBeginningTimeUI::OnDisable() {
  TeamsRoomHandler::OnMatchBeggningStart->Unsubscribe(this, &MatchMakingBeginningTimeUI::HandleMatchMakingBeggnning);
  startCounting = false;
  if (*TimerText) (*TimerText)->text.clear();
}

void MatchMakingBeginningTimeUI::HandleMatchMakingBeggnning(float time) {
  // Update subtracts this from the network time, the reverse of the other timer. A moment still
  // ahead gives a negative value whose sign is dropped: 50 against a network time of 45.5 prints
  // 04.
  m_StartTime = time;
  startCounting = true;
}

void MatchMakingBeginningTimeUI::Update() {
  if (!*startCounting || !*TimerText) return;
  (*TimerText)->text = MatchmakingDuration(services::realtime::RealtimeClient::NetTime() - *m_StartTime, "ss");
}

// ---- team lists

std::vector<PlayerMatchmakingEntry> PlayerInRoomLogUI::Roster() {
  // Builds a copy, so the lists can change while a caller walks it; empty seats are skipped.
  std::vector<PlayerMatchmakingEntry> roster;
  for (const TeamsRoomWithAIHandler::EntryPtr& seat : *TeamsRoomWithAIHandler::Entries) {
    if (seat) roster.emplace_back(seat->ActorNumber, seat->Nickname, seat->Team);
  }
  return roster;
}

void PlayerInRoomLogUI::OnEnable() {
  TeamsRoomWithAIHandler::OnPlayerJoinedRoomEvent->Subscribe(this, &PlayerInRoomLogUI::HandleJoined);
  TeamsRoomWithAIHandler::OnPlayerDataChangedEvent->Subscribe(this, &PlayerInRoomLogUI::HandleChanged);
  TeamsRoomWithAIHandler::OnPlayerLeftRoomEvent->Subscribe(this, &PlayerInRoomLogUI::HandleLeft);
  // The first pass fills the list from the current roster, so seats taken before this was enabled
  // appear too.
  m_RefreshList = StartRoutine(RefreshList());
}

void PlayerInRoomLogUI::OnDisable() {
  TeamsRoomWithAIHandler::OnPlayerJoinedRoomEvent->Unsubscribe(this, &PlayerInRoomLogUI::HandleJoined);
  TeamsRoomWithAIHandler::OnPlayerDataChangedEvent->Unsubscribe(this, &PlayerInRoomLogUI::HandleChanged);
  TeamsRoomWithAIHandler::OnPlayerLeftRoomEvent->Unsubscribe(this, &PlayerInRoomLogUI::HandleLeft);
  // Empties the lists, so the next OnEnable builds them afresh and no seat that left meanwhile
  // remains.
  InitParnt();
  if (*m_RefreshList) StopRoutine(*m_RefreshList);
  // Clears the handle, so a later disable does not stop a routine that has already ended.
  m_RefreshList = engine::RoutineHandle{};
}

void PlayerInRoomLogUI::HandleJoined(TeamsRoomWithAIHandler::EntryPtr seat) {
  if (seat) AddPlayer(*seat);
}

void PlayerInRoomLogUI::HandleChanged(TeamsRoomWithAIHandler::EntryPtr seat) {
  if (seat) PlayerDataChanged(*seat);
}

void PlayerInRoomLogUI::HandleLeft(TeamsRoomWithAIHandler::EntryPtr seat) {
  if (seat) RemovePlayer(*seat);
}

engine::Routine PlayerInRoomLogUI::RefreshList() {
  // Each pass rebuilds every seat of the roster, so a missed change event heals within a second.
  for (;;) {
    // Each rebuilt seat goes to the end of Entries, so a pass in roster order leaves the list in
    // roster order. Seats that left are not looked for here; HandleLeft removes them.
    for (const PlayerMatchmakingEntry& seat : Roster()) PlayerDataChanged(seat);
    co_await engine::WaitForSeconds(kRefreshSeconds);
  }
}

void PlayerInRoomLogUI::AddPlayer(const PlayerMatchmakingEntry& player) {
  // The actor number is the identity of a seat; name and team may change.
  const bool listed = std::any_of(Entries->begin(), Entries->end(),
                                  [&](const PlayerMatchmakingEntryUI& e) { return e.ActorNumber == player.ActorNumber; });
  if (listed) {
    // PlayerDataChanged removes the entry and calls back here, where it is no longer listed, so
    // the two calls cannot loop.
    PlayerDataChanged(player);
    return;
  }
  if (!playerTextOrigenal) return;
  // Team 1 goes under the first container and any other value under the second, as in
  // HandlePlayerNamesInTeams; the two tests must agree.
  const engine::Ref<engine::GameObject>& parent = player.Team == 1 ? ATeamParnt : BTeamParnt;
  engine::Ref<engine::Text> text =
      engine::Instantiate(playerTextOrigenal, engine::Ref<engine::Transform>(parent->transform()), false);
  // Nicknames come from other clients: plain text, never markup.
  text->richText = false;
  // Shaped for display only; the entry added below keeps the nickname as it came.
  text->text = ArabicExtensionMethods::TryFixArabic(player.Nickname);
  // Activated after the text is set, so the template's own text does not show.
  text->gameObject().SetActive(true);
  Entries->emplace_back(player, text);
  HandlePlayerNamesInTeams();
}

void PlayerInRoomLogUI::RemovePlayer(const PlayerMatchmakingEntry& player) {
  auto it = std::find_if(Entries->begin(), Entries->end(),
                         [&](const PlayerMatchmakingEntryUI& e) { return e.ActorNumber == player.ActorNumber; });
  // An unlisted player is normal here: PlayerDataChanged removes first, even for a seat that is
  // new.
  if (it == Entries->end()) return;
  if (it->TextComponent) {
    // Hidden first, so the name disappears at once even if the object is destroyed later.
    it->TextComponent->gameObject().SetActive(false);
    engine::Destroy(&it->TextComponent->gameObject());
  }
  Entries->erase(it);
  HandlePlayerNamesInTeams();
}

void PlayerInRoomLogUI::PlayerDataChanged(const PlayerMatchmakingEntry& player) {
  // Rebuilding instead of editing covers a changed name and a changed team alike, since AddPlayer
  // picks the container again.
  RemovePlayer(player);
  AddPlayer(player);
}

void PlayerInRoomLogUI::HandlePlayerNamesInTeams() {
  for (const PlayerMatchmakingEntryUI& entry : *Entries) {
    if (!entry.TextComponent) continue;
    const engine::Ref<engine::GameObject>& parent = entry.Team == 1 ? ATeamParnt : BTeamParnt;
    entry.TextComponent->transform().SetParent(engine::Ref<engine::Transform>(parent->transform()), false);
    // Moving each text to the end in turn leaves the children in the order of Entries: A, B and C
    // of one team end as A, B, C whatever their order was before.
    entry.TextComponent->transform().SetAsLastSibling();
  }
}

void PlayerInRoomLogUI::InitParnt() {
  for (const PlayerMatchmakingEntryUI& entry : *Entries) {
    if (entry.TextComponent) {
      entry.TextComponent->gameObject().SetActive(false);
      engine::Destroy(&entry.TextComponent->gameObject());
    }
  }
  // Cleared only after the loop, which needs the entries to reach the text objects.
  Entries->clear();
}
