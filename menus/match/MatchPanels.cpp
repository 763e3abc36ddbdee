/*
 * Drives the match screen of the two-team modes: one panel at a time by match state, the
 * countdown, team points, and the results with experience and lost items. Initialize must come
 * first, because it hooks the mode's events and keeps the starting experience and equipped item
 * ids that the results use later. HandleNewState picks a panel through ShowPanel, which also names
 * the text that Update fills with the time left. The score variant reuses this, adds the target to
 * the points, fills sliders, and swaps the sides for a team whose id is not 1.
 */
#include "menus/match/MatchPanels.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "app/items/InventoryItem.h"
#include "app/shared/GameSharedData.h"
#include "backend/PlayerRankAndExp.h"
#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamController.h"
#include "combat/player/PlayerController.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/math/TimeSpan.h"
#include "menus/PanelQueueManager.h"
#include "menus/match/Results_ExpDetailsAnimated.h"
#include "menus/match/Results_TeamDetails.h"
#include "modes/DM_2TeamsBase.h"

namespace {

// An unset or destroyed object is skipped, so a layout may leave such fields empty.
void MatchPanelShow(const engine::Ref<engine::GameObject>& go, bool visible) {
  if (engine::GameObject* g = go.TryGet()) g->SetActive(visible);
}

void MatchPanelWrite(const std::vector<engine::Ref<engine::Text>>& texts, const std::string& value) {
  for (const engine::Ref<engine::Text>& text : texts) {
    if (engine::Text* t = text.TryGet()) t->text = value;
  }
}

// Points 3 with a target of 10 give "3/10".
std::string MatchPanelPointsOf(int points, int toWin) { return std::to_string(points) + "/" + std::to_string(toWin); }

// The icon of one weapon slot of the local character, none for an empty or missing slot.
engine::Ref<engine::Sprite> MatchPanelSlotIcon(const std::shared_ptr<PlayerTeamProfile>& profile, std::size_t slot) {
  if (!profile) return nullptr;
  engine::Ref<PlayerTeamController> team = profile->GetPlayer();
  if (!team || !team->Player) return nullptr;
  engine::Ref<PlayerInventoryController> inventory = team->Player->PlayerInventory.As<PlayerInventoryController>();
  // The slot count is checked before indexing, so asking for slot 1 of a one-slot inventory gives
  // no icon.
  if (!inventory || slot >= inventory->Slots().size()) return nullptr;
  const engine::Ref<InventoryItem>& item = inventory->Slots()[slot];
  return item ? item->itemIcon : engine::Ref<engine::Sprite>();
}

// The profile of the controller's local character, when it has one.
std::shared_ptr<PlayerTeamProfile> MatchPanelMyProfile(const engine::Ref<DM_2TeamsBase>& mode) {
  if (!mode) return nullptr;
  engine::Ref<PlayerController> mine = mode->MyPlayer();
  if (!mine) return nullptr;
  return mine->PlayerSharedData();
}

}  // namespace

void UIBehavior_2TeamsDeathmatch::Initialize(engine::Ref<IMatchController> matchController) {
  MatchUIBehaviorBase::Initialize(matchController);
  *controller = engine::Ref<IMatchController>(matchController).As<DM_2TeamsBase>();
  // A controller of another kind leaves this Ref empty: nothing is hooked, and later methods fall
  // back to zeros or return early.
  if (engine::Ref<DM_2TeamsBase> mode = *controller) {
    mode->OnResultsFetched->Subscribe(this, &UIBehavior_2TeamsDeathmatch::Controller_OnResultsFetched);
    // The points hook is a plain function that listeners chain into; this link goes quiet with the panel.
    const engine::Ref<UIBehavior_2TeamsDeathmatch> self(this);
    // The old hook is moved out before the field is overwritten, since the new function must call
    // it. Earlier listeners therefore run before this panel, and dropping the call would silence
    // them.
    std::function<void(int, int)> before = std::move(*mode->OnTeamPointsChanged);
    *mode->OnTeamPointsChanged = [before = std::move(before), self](int my, int enemy) {
      if (before) before(my, enemy);
      if (UIBehavior_2TeamsDeathmatch* panel = self.TryGet()) panel->Controller_OnTeamPointsChanged(my, enemy);
    };
  }
  // Shows zero points before anyone scores. The values stored next are a snapshot: ShowResults
  // adds the match's gain to this experience, and SpawnLostCardsIfLost uses these ids, even if the
  // shared data changes during the match.
  Controller_OnTeamPointsChanged(0, 0);
  *m_StartExpData = *PlayerRankAndExp::Exp;
  *weaponID1 = GameSharedData::slot1ID().itemID;
  *weaponID2 = GameSharedData::slot2ID().itemID;
  *utilityID = GameSharedData::utilityID().itemID;
}

void UIBehavior_2TeamsDeathmatch::Update() {
  if (!*IsInitialized) return;
  engine::Text* timerText = m_CurrentActiveTimerText->TryGet();
  // Panels without a countdown pass no text, which ends the update here.
  if (timerText == nullptr) return;
  IMatchController* mode = Controller->TryGet();
  if (mode == nullptr) return;
  engine::Ref<MatchManager> hub = mode->Manager();
  if (!hub) return;
  // The timer may run below zero, and the clamp keeps a negative time off the screen.
  const float left = std::max(0.0f, hub->GetTimer());
  const engine::TimeSpan span = engine::TimeSpan::FromSeconds(left);
  // Exactly 60 seconds already uses the short format; 60.5 still uses the long one.
  timerText->text = span.ToString(left > 60.0f ? MoreThanMinuteFormat() : LessThanMinuteFormat());
}

void UIBehavior_2TeamsDeathmatch::ShowPanel(const engine::Ref<engine::GameObject>& panel,
                                            const engine::Ref<engine::Text>& timerText) {
  // Hiding comes before showing, so choosing the panel that is already active leaves it visible.
  // The timer text changes along with the panel, so Update does not write into a hidden one.
  MatchPanelShow(*m_CurrentActivePanel, false);
  *m_CurrentActivePanel = panel;
  *m_CurrentActiveTimerText = timerText;
  MatchPanelShow(panel, true);
}

// An exception from a panel is caught here, so it does not reach the caller that announced the
// state.
void UIBehavior_2TeamsDeathmatch::HandleNewState(MatchState newState) {
  try {
    switch (newState) {
      case MatchState::PreRoundStart:
        if (engine::Text* round = RoundText.TryGet()) {
          round->text = std::to_string(*controller ? *(*controller)->Round : 0);
        }
        ShowPanel(PreRoundPanel, PreRoundTimerText);
        break;
      case MatchState::RoundStarted:
        ShowPanel(InRoundPanel, InRoundTimerText);
        break;
      case MatchState::RoundDraw:
        ShowPanel(RoundDrawPanel, InRoundDrawTimerText);
        break;
      case MatchState::RoundEnded:
        ShowPanel(RoundEndPanel, nullptr);
        break;
      case MatchState::Results:
        ShowResults();
        break;
      // Other states keep the current panel and its timer.
      default:
        break;
    }
  } catch (const std::exception& e) {
    // The panel keeps what it showed; the match goes on.
    engine::Log::Warning(std::string("UIBehavior_2TeamsDeathmatch: ") + e.what());
  }
}

// Fills both results panels before showing them. If a step throws, the last line is not reached
// and HandleNewState leaves the earlier panel up.
void UIBehavior_2TeamsDeathmatch::ShowResults() {
  engine::Ref<DM_2TeamsBase> mode = *controller;
  if (ResultsPanelTeamDetails) ResultsPanelTeamDetails->Initialize(mode);
  // A draw is not a win, so a drawn match earns the losing amount below.
  const bool won = mode && mode->CurrentMatchResults().Result == MatchResultArgs::MatchResults::MyTeam;

  // Without a formula (no title data, or none read yet) the match earns nothing, but the results still show.
  const ::MatchExpFormulaData formula = GameSharedData::MatchExpFormulaData->value_or(::MatchExpFormulaData{});
  std::shared_ptr<PlayerTeamProfile> local;
  if (mode && mode->Manager()) local = mode->Manager()->GetPlayer();
  const std::int32_t matchExp = won ? formula.MatchWinExp : formula.MatchLoseExp;
  // The local player's score is multiplied by the amount per kill, and a missing profile counts as
  // 0. With a start of 1000, a win worth 50, score 3 and 10 per kill, the total becomes 1000 + 50
  // + 30 = 1080.
  const std::int32_t killsExp = (local ? local->Score() : 0) * formula.KillsExp;
  *m_FinalExpData = PlayerRankAndExp::GenerateExpData(m_StartExpData->totalExp + matchExp + killsExp);

  if (Results_ExpDetailsAnimated* exp = ResultsPanelExpDetails.TryGet()) {
    exp->SetWeaponIcons(MatchPanelSlotIcon(local, 0), MatchPanelSlotIcon(local, 1));
    exp->SetExpData(*m_StartExpData, *m_FinalExpData, matchExp, killsExp, won);
  }
  if (PanelQueueManager* queue = ResultsQueueManager.TryGet()) {
    // Experience is queued before the team details.
    queue->AddQueue(engine::Ref<PanelQueueBase>(ResultsPanelExpDetails));
    queue->AddQueue(engine::Ref<PanelQueueBase>(ResultsPanelTeamDetails));
  }
  ShowPanel(MatchResultsPanel, nullptr);
}

// The argument is unused; the result is read from the mode. Result stands for the match and drives
// the titles, while RoundResult stands for the round and drives the panels. A round can thus show
// its winner while both titles stay hidden.
void UIBehavior_2TeamsDeathmatch::Controller_OnResultsFetched(MatchResultArgs) {
  engine::Ref<DM_2TeamsBase> mode = *controller;
  if (!mode) return;
  MatchPanelWrite(MyTeamPoints, std::to_string(*mode->MyTeamPoints));
  MatchPanelWrite(EnemyTeamPoints, std::to_string(*mode->EnemyTeamPoints));
  const MatchResultArgs results = mode->CurrentMatchResults();
  using Results = MatchResultArgs::MatchResults;
  MatchPanelShow(MyTeamWinsTitle, results.Result == Results::MyTeam);
  MatchPanelShow(OpponentTeamWinsTitle, results.Result == Results::EnemyTeam);
  MatchPanelShow(DrawResultsPanel, results.RoundResult == Results::Draw);
  MatchPanelShow(MyTeamWinsPanel, results.RoundResult == Results::MyTeam);
  MatchPanelShow(OpponentTeamWinsPanel, results.RoundResult == Results::EnemyTeam);
}

void UIBehavior_2TeamsDeathmatch::Controller_OnTeamPointsChanged(int myTeamPoints, int enemyTeamPoints) {
  MatchPanelWrite(MyTeamPoints, std::to_string(myTeamPoints));
  MatchPanelWrite(EnemyTeamPoints, std::to_string(enemyTeamPoints));
}

// Shows a card for each item equipped at the start, once, and on a lost match alone; a draw spawns
// none. The flag is set at the very end, so a call that comes before the result is known, or while
// the animator or prefab is missing, can be repeated later.
void UIBehavior_2TeamsDeathmatch::SpawnLostCardsIfLost() {
  if (*m_AllreadySpawned) return;
  engine::Ref<DM_2TeamsBase> mode = *controller;
  if (!mode || mode->CurrentMatchResults().Result != MatchResultArgs::MatchResults::EnemyTeam) return;
  ResultsScreenLostCardsAnimator* animator = ItemLostCardAnimator.TryGet();
  if (animator == nullptr || !ItemLostCardPrefab) return;
  std::vector<engine::Ref<UI_ItemLostCard>> made;
  for (const std::string* id : {&*weaponID1, &*weaponID2, &*utilityID}) {
    // An empty id means nothing was equipped in that slot, so it gets no card.
    if (id->empty()) continue;
    engine::Ref<UI_ItemLostCard> card =
        engine::Instantiate(ItemLostCardPrefab, engine::Ref<engine::Transform>(&animator->transform()));
    card->Setup(*id);
    made.push_back(card);
  }
  animator->AddCards(made);
  animator->Animate();
  *m_AllreadySpawned = true;
}

// Gives 0 without a mode, which the slider code takes as no target.
int UIBehavior_2TeamsDeathmatch::PointsToWin() const {
  engine::Ref<DM_2TeamsBase> mode = *controller;
  return mode ? mode->GetModeData().Value : 0;
}

// The swap happens in place, so a second call for the same panel would turn the sides back.
void UIBehavior_2TeamsScoreDeathmatch::Initialize(engine::Ref<IMatchController> matchController) {
  UIBehavior_2TeamsDeathmatch::Initialize(matchController);
  engine::Ref<DM_2TeamsBase> mode = *controller;
  if (!mode || mode->MyTeamToken().ID == 1) return;
  // Team 2 sees its own side where team 1's is drawn. Pairs only as far as both lists reach.
  const std::size_t texts = std::min(MyTeamPoints.size(), EnemyTeamPoints.size());
  // The references are swapped, so later writes to MyTeamPoints land on the other side without
  // further checks. With 2 and 3 texts, the third keeps its place.
  for (std::size_t i = 0; i < texts; ++i) std::swap(MyTeamPoints[i], EnemyTeamPoints[i]);
  const std::size_t colours = std::min(MyTeamColors.size(), EnemyTeamColors.size());
  for (std::size_t i = 0; i < colours; ++i) {
    engine::Graphic* mine = MyTeamColors[i].TryGet();
    engine::Graphic* theirs = EnemyTeamColors[i].TryGet();
    // Here the colour values change places and the lists stay as they are; a pair with one missing
    // graphic is left alone.
    if (mine != nullptr && theirs != nullptr) std::swap(mine->color, theirs->color);
  }
  std::swap(MyTeamPointsSlider, EnemyTeamPointsSlider);
}

void UIBehavior_2TeamsScoreDeathmatch::Controller_OnResultsFetched(MatchResultArgs args) {
  // The base call sets the titles and panels and writes bare points, which the lines below replace
  // with points and target. It must therefore run first.
  UIBehavior_2TeamsDeathmatch::Controller_OnResultsFetched(args);
  engine::Ref<DM_2TeamsBase> mode = *controller;
  if (!mode) return;
  MatchPanelWrite(MyTeamPoints, MatchPanelPointsOf(*mode->MyTeamPoints, PointsToWin()));
  MatchPanelWrite(EnemyTeamPoints, MatchPanelPointsOf(*mode->EnemyTeamPoints, PointsToWin()));
}

void UIBehavior_2TeamsScoreDeathmatch::Controller_OnTeamPointsChanged(int myTeamPoints, int enemyTeamPoints) {
  const int toWin = PointsToWin();
  // A target of 0 leaves the bars empty rather than dividing by it.
  const auto fraction = [toWin](int points) {
    // The casts avoid integer division: 3 of 10 gives 0.3, where integers would give 0 until the
    // target is reached.
    return toWin > 0 ? static_cast<float>(points) / static_cast<float>(toWin) : 0.0f;
  };
  if (engine::Slider* mine = MyTeamPointsSlider.TryGet()) mine->SetValue(fraction(myTeamPoints));
  if (engine::Slider* theirs = EnemyTeamPointsSlider.TryGet()) theirs->SetValue(fraction(enemyTeamPoints));
  if (engine::Text* score = MyScoreText.TryGet()) {
    // This is the local player's own score, not the team's, and reads 0 while there is no
    // character.
    const std::shared_ptr<PlayerTeamProfile> me = MatchPanelMyProfile(*controller);
    score->text = std::to_string(me ? me->Score() : 0);
  }
  MatchPanelWrite(MyTeamPoints, MatchPanelPointsOf(myTeamPoints, toWin));
  MatchPanelWrite(EnemyTeamPoints, MatchPanelPointsOf(enemyTeamPoints, toWin));
}
