// The panels over a match: phases with their timers, points, and the results screen with its experience panel,
// team tables, lost-item cards and the way home.
#include "content/menus/MatchPanels.h"

#include <string>
#include <vector>

#include "content/hud/HudBuilders.h"
#include "content/menus/MenuWidgets.h"
#include "engine/anim/Animator.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "menus/PanelQueueManager.h"
#include "menus/UIBtnEventBase.h"
#include "menus/UILeaderboardsManager.h"
#include "menus/match/MatchPanels.h"
#include "menus/match/Results_ExpDetailsAnimated.h"
#include "menus/match/Results_TeamDetails.h"

namespace content::menus {
namespace match_panels {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;

// The phase backing is translucent, so the match stays visible behind it. The results backing has
// alpha 1 and hides the match and the score strip.
const Color kPanelBack(0.08f, 0.1f, 0.16f, 0.85f);
const Color kResultsBack(0.06f, 0.08f, 0.14f, 1.0f);
// Each team colour is used for both the points text and the bar fill, so the two match.
const Color kMyTeamColour(0.2f, 0.45f, 0.95f, 1.0f);
const Color kEnemyTeamColour(0.9f, 0.25f, 0.2f, 1.0f);

// Works for a template's root, which may have no RectTransform yet, as well as for objects from
// UiChild. Corner anchors with zero size delta and zero position give exactly the parent's
// rectangle, whatever was set before.
void FillParent(GameObject& go) {
  Ref<engine::RectTransform> rt = go.GetComponent<engine::RectTransform>();
  if (!rt) rt = go.AddComponent<engine::RectTransform>();
  rt->SetAnchorMin(Vector2{0.0f, 0.0f});
  rt->SetAnchorMax(Vector2{1.0f, 1.0f});
  rt->SetSizeDelta(Vector2{});
  rt->SetAnchoredPosition(Vector2{});
}

// Backings ignore taps by default, so decoration never blocks a button behind it. The few that
// must be tapped turn raycastTarget back on through the returned image: the two results panels and
// the home button.
Ref<engine::Image> Backed(GameObject& go, const Color& colour) {
  Ref<engine::Image> image = go.AddComponent<engine::Image>();
  image->color = colour;
  image->raycastTarget = false;
  return image;
}

// Rich text is off so that text filled in later, such as a player's name in a team row, is shown
// as typed and not read as markup.
Ref<engine::Text> Label(engine::Transform& parent, const std::string& name, const std::string& text, Vector2 size,
                        Vector2 position, float fontSize) {
  Ref<engine::Text> label = UiText(parent, name, size, position, fontSize);
  label->text = text;
  label->richText = false;
  return label;
}

// A hidden panel with a title at the top of the screen.
Ref<GameObject> PhasePanel(GameObject& root, const std::string& name, const std::string& title) {
  // All phase panels share this one rectangle, so only one should be active at a time. Each starts
  // hidden.
  Ref<GameObject> go = UiChild(root.transform(), name, Vector2{760.0f, 200.0f}, Vector2{0.0f, 400.0f});
  Backed(*go, kPanelBack);
  Label(go->transform(), "Title", title, Vector2{700.0f, 70.0f}, Vector2{0.0f, 50.0f}, 44.0f);
  go->SetActive(false);
  return go;
}

Ref<engine::Slider> PointsBar(engine::Transform& parent, const std::string& name, Vector2 position, const Color& colour,
                              std::vector<Ref<engine::Graphic>>& colours) {
  Ref<GameObject> go = UiChild(parent, name, Vector2{300.0f, 24.0f}, position);
  Backed(*go, Color(0.0f, 0.0f, 0.0f, 0.5f));
  Ref<GameObject> fill = UiChild(go->transform(), "Fill", Vector2{300.0f, 24.0f}, Vector2{});
  // Only the fill joins the caller's colour list. The dark backing stays out, so recolouring a
  // team leaves the empty part of the bar as it is.
  colours.push_back(Ref<engine::Graphic>(Backed(*fill, colour)));
  Ref<engine::Slider> slider = go->AddComponent<engine::Slider>();
  slider->fillRect = fill->GetComponent<engine::RectTransform>();
  // The bar only displays a value; the player must not be able to drag it.
  slider->interactable = false;
  return slider;
}

// The results screen's experience panel, queued first.
Ref<Results_ExpDetailsAnimated> BuildExpPanel(engine::Transform& parent) {
  Ref<GameObject> go = UiChild(parent, "ExpDetails", Vector2{1100.0f, 700.0f}, Vector2{0.0f, 40.0f});
  // The panel's own backing must take taps, because the button on this object is what "Tap to
  // continue" relies on.
  Backed(*go, Color(0.14f, 0.18f, 0.28f, 1.0f))->raycastTarget = true;
  go->AddComponent<engine::Button>();
  Ref<Results_ExpDetailsAnimated> panel = go->AddComponent<Results_ExpDetailsAnimated>();
  panel->CanvasGroup = go->AddComponent<engine::CanvasGroup>();
  engine::Transform& t = go->transform();
  // "Victory" and "Defeat" lie on the same spot and are both left active inside the hidden panel.
  // The two lists keep them apart, so that the match result can decide which one is seen.
  panel->MatchWinObjects.push_back(Label(t, "Won", "Victory", Vector2{600.0f, 80.0f}, Vector2{0.0f, 280.0f}, 60.0f)
                                       ->gameObject());
  panel->MatchLoseObjects.push_back(Label(t, "Lost", "Defeat", Vector2{600.0f, 80.0f}, Vector2{0.0f, 280.0f}, 60.0f)
                                        ->gameObject());
  // The first pass makes the left icon at x = -120 and the second the right one at x = 120. Both
  // fields have the same type, so the conditional at the end of the loop yields the field itself
  // and the assignment lands in the chosen one.
  for (int i = 0; i < 2; ++i) {
    Ref<GameObject> icon = UiChild(t, i == 0 ? "Weapon1Icon" : "Weapon2Icon", Vector2{160.0f, 160.0f},
                                   Vector2{i == 0 ? -120.0f : 120.0f, 130.0f});
    Ref<engine::Image> image = Backed(*icon, Color(0.85f, 0.85f, 0.9f, 1.0f));
    (i == 0 ? panel->Weapon1Icon : panel->Weapon2Icon) = image;
  }
  Label(t, "MatchLabel", "Match", Vector2{300.0f, 50.0f}, Vector2{-200.0f, -10.0f}, 32.0f);
  // The experience rows pair a fixed caption on the left with an amount on the right. Only the
  // amounts are kept in fields, since the captions do not change.
  panel->MatchEXPCountText = Label(t, "MatchExp", "+0 XP", Vector2{300.0f, 50.0f}, Vector2{200.0f, -10.0f}, 32.0f);
  Label(t, "KillsLabel", "Kills", Vector2{300.0f, 50.0f}, Vector2{-200.0f, -70.0f}, 32.0f);
  panel->KillsEXPCountText = Label(t, "KillsExp", "+0 XP", Vector2{300.0f, 50.0f}, Vector2{200.0f, -70.0f}, 32.0f);
  // The bar below spans x from -400 to 400. The level box is 100 wide around -460, so it ends at
  // -410, just left of the bar.
  panel->PlayerLevelText = Label(t, "Level", "1", Vector2{100.0f, 80.0f}, Vector2{-460.0f, -180.0f}, 48.0f);

  Ref<GameObject> bar = UiChild(t, "ExpBar", Vector2{800.0f, 40.0f}, Vector2{0.0f, -180.0f});
  Backed(*bar, Color(0.0f, 0.0f, 0.0f, 0.6f));
  Ref<GameObject> fill = UiChild(bar->transform(), "Fill", Vector2{800.0f, 40.0f}, Vector2{});
  Backed(*fill, Color(0.95f, 0.75f, 0.2f, 1.0f));
  // The slider sits on the dark track and uses the child as its fill. The gained amount is 60
  // units above the bar and the current total 60 below.
  panel->PlayerExpBarSlider = bar->AddComponent<engine::Slider>();
  panel->PlayerExpBarSlider->fillRect = fill->GetComponent<engine::RectTransform>();
  panel->PlayerExpBarSlider->interactable = false;
  panel->PlayerCurrentExpText =
      Label(t, "CurrentExp", "0/0 XP", Vector2{400.0f, 40.0f}, Vector2{0.0f, -240.0f}, 28.0f);
  panel->PlayerExpAnimatedAmountText =
      Label(t, "GainedExp", "+0 XP", Vector2{300.0f, 50.0f}, Vector2{0.0f, -120.0f}, 36.0f);
  Label(t, "Hint", "Tap to continue", Vector2{500.0f, 40.0f}, Vector2{0.0f, -310.0f}, 24.0f);
  // Hidden until the results queue brings it up.
  go->SetActive(false);
  return panel;
}

// Returns the transform that rows are put under; the layout group places them. A row is 56 high
// with gaps of 8, so eight rows take 8 * 56 + 7 * 8 = 504 of the 520 units. A ninth would run past
// the backing.
Ref<engine::Transform> TeamTable(engine::Transform& parent, const std::string& name, Vector2 position,
                                 const Color& colour) {
  Ref<GameObject> go = UiChild(parent, name, Vector2{500.0f, 520.0f}, position);
  Backed(*go, colour);
  Ref<engine::VerticalLayoutGroup> layout = go->AddComponent<engine::VerticalLayoutGroup>();
  layout->spacing = 8.0f;
  return Ref<engine::Transform>(&go->transform());
}

// The results screen's team tables and lost-item cards, queued second.
Ref<Results_TeamDetails> BuildTeamPanel(engine::Transform& parent, const Ref<ResultsScreenLostCardsAnimator>& cards) {
  // Same size and place as the experience panel, so it appears exactly where that one was. The
  // lost-card animator is passed in because its row is a sibling of this panel and not part of it.
  Ref<GameObject> go = UiChild(parent, "TeamDetails", Vector2{1100.0f, 700.0f}, Vector2{0.0f, 40.0f});
  Backed(*go, Color(0.14f, 0.18f, 0.28f, 1.0f))->raycastTarget = true;
  go->AddComponent<engine::Button>();
  Ref<Results_TeamDetails> panel = go->AddComponent<Results_TeamDetails>();
  panel->CanvasGroup = go->AddComponent<engine::CanvasGroup>();
  // The tables are 500 wide and centred at -270 and 270, so they span -520 to -20 and 20 to 520.
  // That leaves 40 units between them and fits the panel's 1100.
  panel->MyLeaderboardParent =
      TeamTable(go->transform(), "MyTeam", Vector2{-270.0f, 40.0f}, Color(0.1f, 0.2f, 0.45f, 0.9f));
  panel->EnemyLeaderboardParent =
      TeamTable(go->transform(), "EnemyTeam", Vector2{270.0f, 40.0f}, Color(0.45f, 0.12f, 0.1f, 0.9f));
  // Both templates are found by name, so they must be registered before this runs. The registrar
  // at the end of the file does that under the same constants.
  panel->LeaderboardEntryPrefab = engine::Templates::Get<UI_LeaderboardPlayerEntryAttributes>(kResultsTeamRow);
  panel->ItemLostCardAnimator = cards;
  panel->ItemLostCardPrefab = engine::Templates::Get<UI_ItemLostCard>(kItemLostCard);
  Label(go->transform(), "Hint", "Tap to continue", Vector2{500.0f, 40.0f}, Vector2{0.0f, -310.0f}, 24.0f);
  go->SetActive(false);
  return panel;
}

// Builds the template for one row of a team table. The texts start empty and are reached through
// the row component's fields, so whoever fills a row does not need the child names.
void BuildTeamRow(GameObject& root) {
  Ref<engine::RectTransform> rt = root.AddComponent<engine::RectTransform>();
  rt->SetSizeDelta(Vector2{480.0f, 56.0f});
  Backed(root, Color(0.0f, 0.0f, 0.0f, 0.35f));
  Ref<UI_LeaderboardPlayerEntryAttributes> row = root.AddComponent<UI_LeaderboardPlayerEntryAttributes>();
  // Added before the labels so that the highlight is drawn behind them. It starts off, so a row
  // looks like any other player's until MyEntryObject is switched on.
  Ref<GameObject> mine = UiChild(root.transform(), "Mine", Vector2{480.0f, 56.0f}, Vector2{});
  Backed(*mine, Color(0.95f, 0.8f, 0.3f, 0.35f));
  mine->SetActive(false);
  row->MyEntryObject = mine;
  row->RankText = Label(root.transform(), "Place", "", Vector2{60.0f, 50.0f}, Vector2{-200.0f, 0.0f}, 28.0f);
  row->PlayerNameText = Label(root.transform(), "Name", "", Vector2{300.0f, 50.0f}, Vector2{-10.0f, 0.0f}, 28.0f);
  row->KillCountText = Label(root.transform(), "Score", "", Vector2{80.0f, 50.0f}, Vector2{190.0f, 0.0f}, 28.0f);
}

// Builds the template for one lost-item card. None of its images takes taps, so a card lying over
// the team panel does not block that panel's button.
void BuildLostCard(GameObject& root) {
  Ref<engine::RectTransform> rt = root.AddComponent<engine::RectTransform>();
  rt->SetSizeDelta(Vector2{180.0f, 240.0f});
  Backed(root, Color(0.25f, 0.25f, 0.3f, 1.0f));
  Ref<UI_ItemLostCard> card = root.AddComponent<UI_ItemLostCard>();
  card->Animator = root.AddComponent<engine::Animator>();
  // Two halves of 90 units centred at -45 and 45 cover the card's 180 exactly. They come before
  // the icon and the level text, which are therefore drawn over them.
  card->GradientLeft = Backed(*UiChild(root.transform(), "GradientLeft", Vector2{90.0f, 240.0f}, Vector2{-45.0f, 0.0f}),
                              Color(0.4f, 0.4f, 0.5f, 1.0f));
  card->GradientRight =
      Backed(*UiChild(root.transform(), "GradientRight", Vector2{90.0f, 240.0f}, Vector2{45.0f, 0.0f}),
             Color(0.4f, 0.4f, 0.5f, 1.0f));
  card->WeaponIcon = Backed(*UiChild(root.transform(), "Icon", Vector2{140.0f, 140.0f}, Vector2{0.0f, 20.0f}),
                            Color(0.9f, 0.9f, 0.95f, 1.0f));
  card->LevelText = Label(root.transform(), "Level", "LVL 1", Vector2{160.0f, 40.0f}, Vector2{0.0f, -90.0f}, 26.0f);
}

// The phase panels, points and results screen shared by both two-team panels.
void DressTwoTeamsPanel(GameObject& root, UIBehavior_2TeamsDeathmatch& panel, bool killCount) {
  // Must come first: the root is a bare template object, and the children below are placed
  // relative to its rectangle.
  FillParent(root);
  engine::Transform& t = root.transform();

  panel.PreRoundPanel = PhasePanel(root, "PreRound", "Round");
  // The number stands beside the word "Round" on the title's line, as a text of its own, so it can
  // change without rebuilding the title.
  panel.RoundText = Label(panel.PreRoundPanel->transform(), "RoundNumber", "1", Vector2{120.0f, 60.0f},
                          Vector2{120.0f, 50.0f}, 44.0f);
  panel.PreRoundTimerText = Label(panel.PreRoundPanel->transform(), "Timer", "", Vector2{300.0f, 60.0f},
                                  Vector2{0.0f, -40.0f}, 40.0f);
  // The title is empty because this phase shows only its timer, which takes the middle of the
  // panel.
  panel.InRoundPanel = PhasePanel(root, "InRound", "");
  panel.InRoundTimerText = Label(panel.InRoundPanel->transform(), "Timer", "", Vector2{300.0f, 60.0f},
                                 Vector2{0.0f, 0.0f}, 44.0f);
  panel.RoundDrawPanel = PhasePanel(root, "RoundDraw", "Draw round");
  panel.InRoundDrawTimerText = Label(panel.RoundDrawPanel->transform(), "Timer", "", Vector2{300.0f, 60.0f},
                                     Vector2{0.0f, -40.0f}, 40.0f);
  panel.RoundEndPanel = PhasePanel(root, "RoundEnd", "Round over");
  engine::Transform& end = panel.RoundEndPanel->transform();
  // The three outcomes share one place under "Round over", so each starts hidden and one is
  // switched on when the round ends. The game object is returned, not the text, because the
  // panel's fields switch whole objects.
  const auto outcome = [&end](const std::string& name, const std::string& text) {
    Ref<engine::Text> label = Label(end, name, text, Vector2{600.0f, 60.0f}, Vector2{0.0f, -40.0f}, 40.0f);
    label->gameObject().SetActive(false);
    return Ref<GameObject>(&label->gameObject());
  };
  panel.DrawResultsPanel = outcome("Draw", "Draw");
  panel.MyTeamWinsPanel = outcome("MyTeamWins", "Your team wins the round");
  panel.OpponentTeamWinsPanel = outcome("OpponentTeamWins", "The enemy wins the round");

  // Points stay on screen over every phase.
  Ref<GameObject> score = UiChild(t, "Score", Vector2{900.0f, 90.0f}, Vector2{0.0f, 490.0f});
  // The strip covers y from 445 to 535 and the phase panels y from 300 to 500, so they overlap.
  // Being a later sibling, the strip is drawn on top there.
  Backed(*score, kPanelBack);
  Ref<engine::Text> mine = Label(score->transform(), "MyTeamPoints", "0", Vector2{200.0f, 80.0f},
                                 Vector2{-330.0f, 0.0f}, 48.0f);
  Ref<engine::Text> theirs = Label(score->transform(), "EnemyTeamPoints", "0", Vector2{200.0f, 80.0f},
                                   Vector2{330.0f, 0.0f}, 48.0f);
  mine->color = kMyTeamColour;
  theirs->color = kEnemyTeamColour;
  // The points fields are lists, so further texts showing the same score can be added without a
  // new field.
  panel.MyTeamPoints.push_back(mine);
  panel.EnemyTeamPoints.push_back(theirs);
  if (killCount) {
    // The cast is not checked at run time. It is valid only because BuildTwoTeamsScorePanel alone
    // passes true, and its panel has this type. Passing true with a plain
    // UIBehavior_2TeamsDeathmatch would be undefined behaviour.
    auto& scorePanel = static_cast<UIBehavior_2TeamsScoreDeathmatch&>(panel);
    // Each colour list ends up with two entries: the points text added here and the bar fill that
    // PointsBar appends.
    scorePanel.MyTeamColors.push_back(Ref<engine::Graphic>(mine));
    scorePanel.EnemyTeamColors.push_back(Ref<engine::Graphic>(theirs));
    scorePanel.MyTeamPointsSlider = PointsBar(score->transform(), "MyTeamBar", Vector2{-150.0f, -30.0f},
                                              kMyTeamColour, scorePanel.MyTeamColors);
    scorePanel.EnemyTeamPointsSlider = PointsBar(score->transform(), "EnemyTeamBar", Vector2{150.0f, -30.0f},
                                                 kEnemyTeamColour, scorePanel.EnemyTeamColors);
    scorePanel.MyScoreText =
        Label(score->transform(), "MyScore", "0", Vector2{120.0f, 40.0f}, Vector2{0.0f, 20.0f}, 30.0f);
  }

  // The results screen: the queue of its two panels over a backdrop, the match title and the way home.
  panel.MatchResultsPanel = UiChild(t, "MatchResults", Vector2{}, Vector2{});
  // Created after the score strip, so the opaque backing covers the strip as well once the results
  // are shown.
  GameObject& results = *panel.MatchResultsPanel;
  FillParent(results);
  Backed(results, kResultsBack);
  results.SetActive(false);
  engine::Transform& r = results.transform();
  // The queue sits on its own object: a second queue in the scene takes only that object down.
  panel.ResultsQueueManager = UiChild(r, "ResultsQueue", Vector2{}, Vector2{})->AddComponent<PanelQueueManager>();
  // Both titles occupy the same spot above the panels. They stay hidden so that only the one
  // matching the result is switched on.
  Ref<engine::Text> won = Label(r, "MyTeamWinsTitle", "Your team wins", Vector2{900.0f, 90.0f}, Vector2{0.0f, 460.0f},
                                64.0f);
  Ref<engine::Text> lost = Label(r, "OpponentTeamWinsTitle", "Your team lost", Vector2{900.0f, 90.0f},
                                 Vector2{0.0f, 460.0f}, 64.0f);
  won->gameObject().SetActive(false);
  lost->gameObject().SetActive(false);
  panel.MyTeamWinsTitle = Ref<GameObject>(&won->gameObject());
  panel.OpponentTeamWinsTitle = Ref<GameObject>(&lost->gameObject());

  // The row must exist before BuildTeamPanel, which takes its animator. That order would leave the
  // cards behind both panels, which is why the row is moved to the end of the siblings once they
  // are built.
  Ref<GameObject> cardsRow = UiChild(r, "LostCards", Vector2{700.0f, 250.0f}, Vector2{0.0f, -200.0f});
  cardsRow->AddComponent<engine::HorizontalLayoutGroup>()->spacing = 16.0f;
  Ref<ResultsScreenLostCardsAnimator> cards = cardsRow->AddComponent<ResultsScreenLostCardsAnimator>();
  panel.ResultsPanelExpDetails = BuildExpPanel(r);
  panel.ResultsPanelTeamDetails = BuildTeamPanel(r, cards);
  // The lost cards are in front of the team tables.
  cardsRow->transform().SetAsLastSibling();
  // The same animator and card template are also set on the team panel, so both work on the one
  // row of cards. Change them in both places.
  panel.ItemLostCardAnimator = cards;
  panel.ItemLostCardPrefab = engine::Templates::Get<UI_ItemLostCard>(kItemLostCard);

  // The button's top edge is at y = -395, while the panels end at -310 and the card row at -325.
  // Nothing lies over it, so it can be pressed while a results panel is still open.
  Ref<GameObject> home = UiChild(r, "HomeButton", Vector2{320.0f, 90.0f}, Vector2{0.0f, -440.0f});
  Ref<engine::Button> homeButton = home->AddComponent<engine::Button>();
  homeButton->targetGraphic = Backed(*home, Color(0.2f, 0.6f, 0.3f, 1.0f));
  // Backed turns raycasts off, and without this line the button would have no graphic to catch a
  // tap.
  homeButton->targetGraphic->raycastTarget = true;
  // No click handler is attached here; the press is left to this component on the same object.
  home->AddComponent<UIBtnEvent_Game_Results_HomeButton>();
  Label(home->transform(), "Label", "Home", Vector2{300.0f, 80.0f}, Vector2{}, 40.0f);
}

// The component is added first because DressTwoTeamsPanel fills its fields. The flag is false
// because this type has no bars or team colour lists.
void BuildTwoTeamsPanel(GameObject& root) {
  Ref<UIBehavior_2TeamsDeathmatch> panel = root.AddComponent<UIBehavior_2TeamsDeathmatch>();
  DressTwoTeamsPanel(root, *panel, false);
}

// Same layout plus the bars and the player's own score. The true flag must go with this component
// type, since DressTwoTeamsPanel casts on the strength of it.
void BuildTwoTeamsScorePanel(GameObject& root) {
  Ref<UIBehavior_2TeamsScoreDeathmatch> panel = root.AddComponent<UIBehavior_2TeamsScoreDeathmatch>();
  DressTwoTeamsPanel(root, *panel, true);
}

// This mode has no rounds, teams or results objects built for it, only a full-size root with its
// behaviour.
void BuildShootRangePanel(GameObject& root) {
  FillParent(root);
  root.AddComponent<UIBehavior_ShootRange>();
}

// The registrar hands the engine a function that ties each template name to its builder. The row
// and the lost card come first, so both names are known before a two-team builder, which looks
// them up, can run. A new panel needs its line here to be found by name.
const engine::AutoRegistrar matchPanelsRegistrar(engine::RegistrarKind::GameContent, [](engine::Context&) {
  engine::Templates::Register(std::string(kResultsTeamRow), BuildTeamRow);
  engine::Templates::Register(std::string(kItemLostCard), BuildLostCard);
  engine::Templates::Register(std::string(content::hud::kTwoTeamsPanel), BuildTwoTeamsPanel);
  engine::Templates::Register(std::string(kTwoTeamsScorePanel), BuildTwoTeamsScorePanel);
  engine::Templates::Register(std::string(kShootRangePanel), BuildShootRangePanel);
});

}  // namespace
}  // namespace match_panels
}  // namespace content::menus
