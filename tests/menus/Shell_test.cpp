// The menu's frame: the tab bar, the back stack on the cancel input, the choice between the main menu and
// matchmaking, and the buttons that open a screen behind the loading overlay.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/boot/MainMenuManager.h"
#include "app/items/InventoryItemID.h"
#include "app/loading/ProgressBarController.h"
#include "app/save/SaveDataManager.h"
#include "backend/Database.h"
#include "engine/anim/Animator.h"
#include "engine/input/Keyboard.h"
#include "menus/MenuActionLoaderButton.h"
#include "menus/UIMainMenuManager.h"
#include "menus/UINavigationBarController.h"
#include "menus/UIStackablePanelsController.h"
#include "tests/menus/MenuRig.h"

namespace menus_test {
namespace {

using Tarnvale::DataManagement::Database;

// ---- tab bar

class TabBar : public MenuTest {
 protected:
  GameObject& bar = Area("Bar");
  // The component is added before its lists are filled. This works because SetUp completes them
  // before the first step, which is when the bar opens its default tab.
  Ref<UINavigationBarController> nav = bar.AddComponent<UINavigationBarController>();

  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      // The tabs sit at x = -300, 0 and 300, apart from each other, so a tap at the centre of one
      // does not land on its neighbour.
      Ref<engine::Button> b = ButtonAt("Tab" + std::to_string(i), bar, {-300.0f + 300.0f * i, -400.0f});
      b->gameObject().AddComponent<engine::Animator>();
      nav->Buttons.push_back(b);
      GameObject& panel = Area("Panel" + std::to_string(i));
      panel.SetActive(false);
      nav->Panels.push_back(Ref<GameObject>(&panel));
    }
    nav->AutoAddEventsToButtons = true;
    nav->AutoClickFirstButton = true;
    nav->DefaultActiveButton = nav->Buttons[0];
  }
  // The bar's animation is visible to the tests only as this animator value: 0 for a closed tab, 1
  // for the open one.
  float Size(int i) { return nav->Buttons[i]->GetComponent<engine::Animator>()->GetFloat("Size"); }
  std::vector<bool> Panels() {
    std::vector<bool> out;
    for (const auto& p : nav->Panels) out.push_back(p->activeSelf());
    return out;
  }
};

// The opening animation takes more than one frame and is over within 0.3 seconds. The checks
// therefore look once after a single step, where the value lies between 0 and 1, and once after
// the full time.
TEST_F(TabBar, StartOpensTheDefaultTabAndATapSwitchesAnimatingOnlyTheTwoTabsConcerned) {
  Step();
  EXPECT_EQ(*nav->m_LastIndex, 0);
  StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(Size(0), 1.0f);
  EXPECT_EQ(Panels(), (std::vector<bool>{true, false, false}));

  // Tab 1 is neither left nor opened by the tap below. Its 0.5 must survive, which it would not if
  // the bar animated each tab towards its open or closed size.
  nav->Buttons[1]->GetComponent<engine::Animator>()->SetFloat("Size", 0.5f);  // another tab's own state
  Tap(nav->Buttons[2]->gameObject());
  EXPECT_EQ(Panels(), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(nav->Buttons[0]->interactable);
  EXPECT_TRUE(nav->Buttons[1]->interactable);
  // The open tab's button is disabled, and it is enabled again when another tab takes over.
  EXPECT_FALSE(nav->Buttons[2]->interactable);
  Step();
  EXPECT_GT(Size(0), 0.0f);
  EXPECT_LT(Size(0), 1.0f);
  StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(Size(0), 0.0f);
  EXPECT_FLOAT_EQ(Size(2), 1.0f);
  EXPECT_FLOAT_EQ(Size(1), 0.5f);

  // The open tab again: nothing starts, nothing changes.
  nav->Buttons[2]->GetComponent<engine::Animator>()->SetFloat("Size", 0.7f);
  // Calls the bar directly, because the open tab's button is not interactable and a tap would not
  // get through. A restarted animation would move the 0.7 set above back to 1.
  nav->GoToPanel(2);
  StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(Size(2), 0.7f);
  EXPECT_EQ(Panels(), (std::vector<bool>{false, false, true}));
}

// ---- back stack

class BackStack : public MenuTest {
 protected:
  Ref<UIStackablePanelsController> stack =
      GameObject::Create("Stack")->AddComponent<UIStackablePanelsController>();
  GameObject& closeGame = Area("CloseGame");

  void SetUp() override {
    closeGame.SetActive(false);
    stack->CloseGamePanel = Ref<GameObject>(&closeGame);
    // The binding is added here, before the first step, so the stack reacts to Escape without any
    // input asset.
    stack->CancelAction.AddBinding(engine::InputBinding::OfKey(engine::Key::Escape));
    Step();
  }
  // Press and release each get their own frame. Without the release the next call would find the
  // key still held and give no new press.
  void Cancel() {
    engine::Keyboard::current().Press(engine::Key::Escape);
    Step();
    engine::Keyboard::current().Release(engine::Key::Escape);
    Step();
  }
};

// The same key has two meanings. With an empty stack it toggles the close-game panel, so the first
// press shows it and the second hides it; with open panels it closes one panel for each press.
TEST_F(BackStack, CancelClosesPanelsNewestFirstAndWithNoneOpenTogglesTheCloseGamePanel) {
  EXPECT_TRUE(*UIStackablePanelsController::Instance == stack);
  Cancel();
  EXPECT_TRUE(closeGame.activeSelf());
  Cancel();
  EXPECT_FALSE(closeGame.activeSelf());

  GameObject& a = Area("A");
  GameObject& b = Area("B");
  a.SetActive(false);
  b.SetActive(false);
  // OpenPanel both shows a panel and puts it on the stack. The first panel stays visible under the
  // second, so the order can be read from which one disappears.
  stack->OpenPanel(Ref<GameObject>(&a));
  stack->OpenPanel(Ref<GameObject>(&b));
  EXPECT_TRUE(a.activeSelf() && b.activeSelf());
  Cancel();
  EXPECT_TRUE(a.activeSelf());
  EXPECT_FALSE(b.activeSelf());
  Cancel();
  EXPECT_FALSE(a.activeSelf());
  // The press that closed the last panel is used up by it and does not also bring up the
  // close-game panel.
  EXPECT_FALSE(closeGame.activeSelf());
}

// ---- main menu or matchmaking

class MenuShell : public MenuTest {
 protected:
  Ref<ProgressBarController> bar = GameObject::Create("Loading")->AddComponent<ProgressBarController>();
  Ref<ModularPopupPanelController> popup = PopupWindow();
  GameObject& mainMenu = Area("MainMenu");
  GameObject& matchMaking = Area("MatchMaking");
  Ref<UIMainMenuManager> shell = GameObject::Create("Shell")->AddComponent<UIMainMenuManager>();
  Ref<MainMenuManager> menuManager = GameObject::Create("MainMenuManager")->AddComponent<MainMenuManager>();

  void SetUp() override {
    // The references are set before the first step, and the two screens are put in a known state:
    // main menu on, matchmaking off.
    shell->PopupController = popup;
    shell->NoWeaponsSelectedEquippedPopup = Layout("Test/NoWeapons");
    shell->mainMenu = Ref<GameObject>(&mainMenu);
    shell->matchMakingPnale = Ref<GameObject>(&matchMaking);
    mainMenu.SetActive(true);
    matchMaking.SetActive(false);
    Step();
  }
};

TEST_F(MenuShell, StartNeedsAnEquippedWeaponInEitherSlot) {
  SaveDataManager::SaveData().SetItem1ID(InventoryItemID(""));
  SaveDataManager::SaveData().SetItem2ID(InventoryItemID(""));
  UIEvents::Menu_StartMatchButton->Invoke();
  EXPECT_TRUE(popup->IsShown());
  EXPECT_TRUE(mainMenu.activeSelf());
  EXPECT_FALSE(matchMaking.activeSelf());

  // The first slot is still without a weapon, so one weapon in the second slot is enough to start.
  SaveDataManager::SaveData().SetItem2ID(InventoryItemID("weapon"));
  UIEvents::Menu_StartMatchButton->Invoke();
  EXPECT_FALSE(mainMenu.activeSelf());
  EXPECT_TRUE(matchMaking.activeSelf());
  MatchMakingHomeButtonEvents::OnMatchMakingHomeButtonClicked->Invoke();
  EXPECT_TRUE(mainMenu.activeSelf());
  EXPECT_FALSE(matchMaking.activeSelf());
}

TEST_F(MenuShell, EnteringTheMainMenuShowsTheBarForFourSecondsThenTheMainMenu) {
  // A weapon is needed to get past the equipment check. Only with matchmaking on screen can the
  // later switch back to the main menu be seen.
  SaveDataManager::SaveData().SetItem1ID(InventoryItemID("weapon"));
  UIEvents::Menu_StartMatchButton->Invoke();
  ASSERT_TRUE(matchMaking.activeSelf());
  int completions = 0;
  ProgressBarController::OnloadingCompleteAction->Subscribe([&] { ++completions; });
  // The first argument is the state being entered and the second the one being left. Leaving the
  // main menu adds no progress; the swapped call below does.
  MainMenuManager::GameStateChanged->Invoke(GameState::GamePlay, GameState::MainMenu);
  EXPECT_TRUE(bar->Progresses().empty()) << "only the main-menu state loads the menu";
  MainMenuManager::GameStateChanged->Invoke(GameState::MainMenu, GameState::GamePlay);
  ASSERT_EQ(bar->Progresses().size(), 2u);
  // Shortly before the four seconds are over nothing has completed, and matchmaking is still
  // shown: the switch waits for the bar and does not happen on the state change.
  StepSeconds(3.9f);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(matchMaking.activeSelf());
  // The random source finishes when it will; the seeded run ends within a minute.
  for (int i = 0; i < 3000 && completions == 0; ++i) Step();
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(mainMenu.activeSelf());
  EXPECT_FALSE(matchMaking.activeSelf());
}

// ---- buttons behind the loading overlay

class Overlay : public MenuTest {
 protected:
  Ref<LoadingOverlayManager> overlay = GameObject::Create("Overlay")->AddComponent<LoadingOverlayManager>();
  GameObject& panel = Area("LoadingPanel");
  std::vector<std::string> heard;

  void SetUp() override {
    panel.SetActive(false);
    overlay->m_LoadingPanel = Ref<GameObject>(&panel);
  }
  // Each button is built at the same spot and reports under its own name, so `heard` tells which
  // button was answered, how, and in what order.
  Ref<engine::Button> Loader(const std::string& name, MenuActionLoaderButton::MenuAction action) {
    Ref<engine::Button> button = ButtonAt(name, canvas->gameObject(), {0.0f, 300.0f});
    Ref<MenuActionLoaderButton> loader = button->gameObject().AddComponent<MenuActionLoaderButton>();
    loader->m_Action = action;
    loader->m_OnSuccess = [this, name] { heard.push_back(name + " ok"); };
    loader->m_OnFailed = [this, name] { heard.push_back(name + " failed"); };
    return button;
  }
  // Raises the notice directly, so the test decides which kind of data arrives, when, and whether
  // it succeeded.
  static void Notice(std::shared_ptr<Database> data, bool success) {
    Database::RaiseOnGlobalResultFetched(std::move(data), success);
  }
};

// A click puts up the panel and then waits. The type of the data decides whether a notice counts,
// and one inventory notice answers each click waiting at that moment.
TEST_F(Overlay, InventoryScreensWaitForTheNextInventoryNoticeBehindThePanel) {
  using Action = MenuActionLoaderButton::MenuAction;
  std::vector<Action> clicks;
  MenuActionLoaderButton::OnClickEvent->Subscribe(
      [&](Action a, MenuActionLoaderButton::ActionCallback, MenuActionLoaderButton::ActionCallback) {
        clicks.push_back(a);
      });
  Ref<engine::Button> weapons = Loader("weapons", Action::OpenWeapons);
  Tap(weapons->gameObject());
  EXPECT_TRUE(panel.activeSelf());
  // The panel covers the menu: a second tap on the same spot reaches the panel, not the button.
  panel.AddComponent<engine::Image>();
  // The image gives the panel something a tap can hit, and being the last sibling puts it in front
  // of the button.
  panel.transform().SetAsLastSibling();
  Tap(weapons->gameObject());
  EXPECT_EQ(clicks, (std::vector<Action>{Action::OpenWeapons}));
  // The click is raised directly because the panel now covers this button too. Two clicks are
  // waiting from here on.
  Loader("skins", Action::OpenHeroes)->onClick.Invoke();

  Notice(std::make_shared<Tarnvale::DataManagement::PlayerVirtualCurrencies>(), true);
  EXPECT_TRUE(heard.empty()) << "a currency notice is no inventory";
  EXPECT_TRUE(panel.activeSelf());
  Notice(std::make_shared<Tarnvale::DataManagement::InventoryData>(), true);
  EXPECT_EQ(heard, (std::vector<std::string>{"weapons ok", "skins ok"}));
  EXPECT_FALSE(panel.activeSelf());
  // The waiting clicks were used up by the first inventory notice. If they stayed registered, the
  // count would grow to four here.
  Notice(std::make_shared<Tarnvale::DataManagement::InventoryData>(), true);
  EXPECT_EQ(heard.size(), 2u) << "each click ends on one notice";

  // A failed notice ends the wait as well: the failure callback runs and the panel closes, so the
  // player is not stuck behind it.
  Loader("boxes", Action::OpenLootBox)->onClick.Invoke();
  Notice(std::make_shared<Tarnvale::DataManagement::InventoryData>(), false);
  EXPECT_EQ(heard.back(), "boxes failed");
  EXPECT_FALSE(panel.activeSelf());
}

// Opening the settings waits for no notice, so a panel raised here would have nothing to close it.
TEST_F(Overlay, SettingsLoadNothingAndNeverLeaveThePanelUp) {
  Loader("settings", MenuActionLoaderButton::MenuAction::OpenSettings)->onClick.Invoke();
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace menus_test
