// The menu buttons raise their static events once per click; the matchmaking home button only while enabled.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "menus/MatchMakingHomeButton.h"
#include "menus/UIBtnEventBase.h"
#include "tests/support/CurrentContext.h"

namespace {

// Counts how often each static menu event is raised when a button's click is invoked. SetUp
// subscribes the counters before any button exists, and MakeButton puts the component under test
// beside a Button and returns that button. The tests invoke onClick directly, so no canvas or
// pointer is involved.
struct Counts {
  int start = 0;
  int range = 0;
  int results = 0;
  int home = 0;
};

class MenuButtons : public ::testing::Test {
 protected:
  test_support::CurrentContext running;
  Counts counts;

  void SetUp() override {
    UIEvents::Menu_StartMatchButton->Subscribe([this] { ++counts.start; });
    // A second listener hears the same raise: the main menu and the matchmaking both listen.
    UIEvents::Menu_StartMatchButton->Subscribe([this] { ++counts.start; });
    UIEvents::Menu_StartShootRange->Subscribe([this] { ++counts.range; });
    UIEvents::Game_Results_HomeButton->Subscribe([this] { ++counts.results; });
    MatchMakingHomeButtonEvents::OnMatchMakingHomeButtonClicked->Subscribe([this] { ++counts.home; });
  }

  template<class T>
  engine::Ref<engine::Button> MakeButton() {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("Button");
    engine::Ref<engine::Button> button = go->AddComponent<engine::Button>();
    go->AddComponent<T>();
    return button;
  }
};

TEST_F(MenuButtons, EachClickRaisesItsOwnEventOnce) {
  MakeButton<UIBtnEvent_Menu_StartMatch>()->onClick.Invoke();
  // One click heard by two listeners gives 2, not two raises.
  EXPECT_EQ(counts.start, 2);
  EXPECT_EQ(counts.range + counts.results + counts.home, 0);
  MakeButton<UIBtnEvent_Menu_StartShootRange>()->onClick.Invoke();
  MakeButton<UIBtnEvent_Game_Results_HomeButton>()->onClick.Invoke();
  EXPECT_EQ(counts.range, 1);
  EXPECT_EQ(counts.results, 1);
  // Still 2 after the other buttons' clicks, so no button raises a neighbour's event.
  EXPECT_EQ(counts.start, 2);
}

TEST_F(MenuButtons, TheHomeButtonIsSilentWhileItsComponentIsDisabled) {
  engine::Ref<engine::Button> button = MakeButton<MatchMakingHomeButton>();
  engine::Ref<MatchMakingHomeButton> home = button->GetComponent<MatchMakingHomeButton>();
  button->onClick.Invoke();
  EXPECT_EQ(counts.home, 1);
  // Only the component is disabled; the button itself still takes the click.
  home->SetEnabled(false);
  button->onClick.Invoke();
  EXPECT_EQ(counts.home, 1);
  home->SetEnabled(true);
  button->onClick.Invoke();
  // Exactly one more: a listener added twice by enabling again would have made it 3.
  EXPECT_EQ(counts.home, 2);
}

}  // namespace
