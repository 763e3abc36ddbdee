// The small menu widgets: the self-clicking button, drag forwarding, the animated scroll, the nearest-point toggle,
// the web-address button, the sign-in lines and the results table's row.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/ui/ScrollRect.h"
#include "app/seams/Authtypes.h"
#include "backend/PlayFabAuthManager.h"
#include "menus/MenuWidgets.h"
#include "menus/SignInWidgets.h"
#include "menus/UILeaderboardsManager.h"
#include "tests/menus/MenuRig.h"
#include "toolkit/widgets/ToggleButton.h"

namespace menus_test {
namespace {

using Widgets = MenuTest;

// With the time scale at zero, scaled time stands still, so the countdown can pass only on
// unscaled time. Six passes of two half-second frames make six seconds; the label is read after
// 0.5, 1.5 and so on up to 5.5 seconds, away from the whole-second changes.
TEST_F(Widgets, TheAutoClickCountsDownInRealTimeAndClicksOnce) {
  engine::Time::SetTimeScale(0.0f);
  Ref<engine::Button> button = ButtonAt("Continue", canvas->gameObject(), {0.0f, 0.0f});
  GameObject& go = button->gameObject();
  // The object stays inactive while it is wired, so that the countdown starts only at
  // SetActive(true), with the label, the fill and the click listener in place.
  go.SetActive(false);
  Ref<AutoClickButtonAfterSeconds> autoClick = go.AddComponent<AutoClickButtonAfterSeconds>();
  autoClick->TextLabel = Area("Label", &go).AddComponent<engine::Text>();
  autoClick->Fill = Area("Fill", &go).AddComponent<engine::Image>();
  int clicks = 0;
  button->onClick.Subscribe([&] { ++clicks; });
  go.SetActive(true);
  std::vector<std::string> labels;
  for (int i = 0; i < 6; ++i) {
    Step(1, 0.5f);
    labels.push_back(autoClick->TextLabel->text);
    Step(1, 0.5f);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"5s", "4s", "3s", "2s", "1s", "0s"}));
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(autoClick->Fill->fillAmount(), 0.0f);
  Step(10, 0.5f);
  EXPECT_EQ(clicks, 1);

  // Enabling again restarts the full countdown.
  autoClick->SetEnabled(false);
  autoClick->SetEnabled(true);
  Step(1, 0.5f);
  EXPECT_EQ(autoClick->TextLabel->text, "5s");
  EXPECT_NEAR(autoClick->Fill->fillAmount(), 1.0f, 1e-6f);
  // The scale is static and outlives this test, so it goes back to 1 for whatever runs next.
  engine::Time::SetTimeScale(1.0f);
}

// A view 400 high over content 2000 high leaves 1600 units of travel; the normalized position is 1
// at the top and 0 at the bottom. Members initialize in the order they are declared, and both
// scroll and content need view, so view has to stay first.
class Scrolling : public MenuTest {
 protected:
  GameObject& view = [this]() -> GameObject& {
    GameObject& v = Area("View");
    v.GetComponent<engine::RectTransform>()->SetAnchorMin({0.5f, 0.5f});
    v.GetComponent<engine::RectTransform>()->SetAnchorMax({0.5f, 0.5f});
    v.GetComponent<engine::RectTransform>()->SetSizeDelta({400.0f, 400.0f});
    v.AddComponent<engine::Image>();
    return v;
  }();
  Ref<engine::ScrollRect> scroll = view.AddComponent<engine::ScrollRect>();
  GameObject& content = Area("Content", &view);

  void SetUp() override {
    Ref<engine::RectTransform> rt = content.GetComponent<engine::RectTransform>();
    rt->SetAnchorMin({0.0f, 1.0f});
    rt->SetAnchorMax({1.0f, 1.0f});
    rt->SetPivot({0.5f, 1.0f});
    rt->SetSizeDelta({0.0f, 2000.0f});
    rt->SetAnchoredPosition({0.0f, 0.0f});
    scroll->content = rt;
    scroll->horizontal = false;
    scroll->inertia = false;
    Step();
  }
  // A point of the content at local height `y` (0 the top, -2000 the bottom).
  Ref<engine::RectTransform> At(float y) {
    GameObject& go = Area("Target", &content);
    Ref<engine::RectTransform> rt = go.GetComponent<engine::RectTransform>();
    rt->SetAnchorMin({0.5f, 1.0f});
    rt->SetAnchorMax({0.5f, 1.0f});
    rt->SetSizeDelta({10.0f, 10.0f});
    rt->SetAnchoredPosition({0.0f, y});
    return rt;
  }
};

// The point at -1000 is the middle of the content: centring it in the 400 view takes an offset of
// 1000 - 200 = 800 out of 1600, hence 0.5. The points at -2000 and 0 are the two ends, where the
// position reads 0 and 1.
TEST_F(Scrolling, AnimateToScrollsTheContentAndASecondCallFinishesTheFirst) {
  Ref<ScrollAnimator> animator = view.AddComponent<ScrollAnimator>();
  std::vector<std::string> heard;
  animator->OnAnimationStart.Subscribe([&] { heard.push_back("start"); });
  animator->OnAnimationEnd.Subscribe([&] { heard.push_back("end"); });
  animator->AnimateTo(At(-2000.0f));
  StepSeconds(0.6f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-3f);
  animator->AnimateTo(At(0.0f));
  Step();
  // This call comes one frame into the second scroll, and the position is checked with no frame in
  // between, so the jump to the top has to happen inside AnimateTo itself.
  animator->AnimateTo(At(-1000.0f));
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-3f) << "the first scroll was completed";
  StepSeconds(0.6f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-3f);
  // Cutting the second scroll short does not report its end at once: the third start is heard
  // first, and both ends follow it.
  EXPECT_EQ(heard, (std::vector<std::string>{"start", "end", "start", "start", "end", "end"}));
}

TEST_F(Scrolling, DragsOnAControlInsideTheListMoveTheList) {
  GameObject& item = Area("Item", &content);
  item.GetComponent<engine::RectTransform>()->SetAnchorMin({0.0f, 1.0f});
  item.GetComponent<engine::RectTransform>()->SetAnchorMax({1.0f, 1.0f});
  item.GetComponent<engine::RectTransform>()->SetSizeDelta({0.0f, 400.0f});
  // The item is 400 high and centred 200 below the top, so it covers the visible part and the
  // press lands on it.
  item.GetComponent<engine::RectTransform>()->SetAnchoredPosition({0.0f, -200.0f});
  item.AddComponent<engine::Image>();
  item.AddComponent<PassScrollDataToParentScrollComponent>();
  const float before = scroll->verticalNormalizedPosition();
  engine::EventSystem& events = engine::EventSystem::current();
  events.InjectPointerDown({960.0f, 540.0f});
  // The moves take the pointer from 540 to 740; the release is at that last point and adds no
  // movement of its own.
  for (int i = 1; i <= 5; ++i) events.InjectPointerMove({960.0f, 540.0f + 40.0f * i});
  events.InjectPointerUp({960.0f, 740.0f});
  Step();
  EXPECT_LT(scroll->verticalNormalizedPosition(), before) << "the content moved up with the finger";
}

// The points stand at heights 0, 100 and 200. With the centre at 190 the distances are 190, 90 and
// 10, so toggle 2 goes on; at 50 they are 50, 50 and 150, and toggle 1 wins the tie over toggle 0.
TEST_F(Widgets, TheTogglePointNearestTheCentreIsOnAndOnlyTheOthersAreTold) {
  GameObject& holder = Area("Toggles");
  Ref<Tarnvale::Utils::ToggleArray> array = holder.AddComponent<Tarnvale::Utils::ToggleArray>();
  std::vector<std::string> heard;
  Ref<ToggleArrayBasedOnClosestPosition> nearest = holder.AddComponent<ToggleArrayBasedOnClosestPosition>();
  for (int i = 0; i < 3; ++i) {
    GameObject& t = Area("Toggle" + std::to_string(i), &holder);
    Ref<Tarnvale::Utils::ToggleButton> toggle = t.AddComponent<Tarnvale::Utils::ToggleButton>();
    array->AddToggle(toggle);
    // The index is captured by value because the listener runs after the loop has ended; a
    // reference would dangle.
    toggle->onValueChanged.Subscribe([&heard, i](bool on) { heard.push_back(std::to_string(i) + (on ? " on" : " off")); });
    Ref<GameObject> point = GameObject::Create("Point" + std::to_string(i));
    point->transform().SetPosition({0.0f, 100.0f * static_cast<float>(i), 0.0f});
    nearest->Points.push_back(Ref<engine::Transform>(point->transform()));
  }
  Ref<GameObject> centre = GameObject::Create("Centre");
  nearest->CenterTarget = Ref<engine::Transform>(centre->transform());
  centre->transform().SetPosition({0.0f, 190.0f, 0.0f});
  Step();
  EXPECT_TRUE(array->toggleButtons[2]->GetValue());
  EXPECT_FALSE(array->toggleButtons[0]->GetValue());
  // The group's own switching-off may tell a listener more than once; the one switched on is never told.
  auto told = [&] {
    std::vector<std::string> once = heard;
    // Sorting comes first because unique drops only equal neighbours. It works on a copy, so heard
    // keeps its entries until the test clears it.
    std::sort(once.begin(), once.end());
    once.erase(std::unique(once.begin(), once.end()), once.end());
    return once;
  };
  EXPECT_EQ(told(), (std::vector<std::string>{"0 off", "1 off"}));
  heard.clear();
  centre->transform().SetPosition({0.0f, 50.0f, 0.0f});  // a tie: the later point wins
  Step();
  EXPECT_TRUE(array->toggleButtons[1]->GetValue());
  EXPECT_FALSE(array->toggleButtons[2]->GetValue());
  EXPECT_EQ(told(), (std::vector<std::string>{"0 off", "2 off"}));
}

TEST_F(Widgets, TheWebButtonHandsItsAddressToThePlatform) {
  Ref<OpenURL> link = GameObject::Create("Link")->AddComponent<OpenURL>();
  link->URL = "https://example.org/terms";
  link->BUTTON_OpenUrl();
  EXPECT_EQ(engine::Application::OpenedURLs(), (std::vector<std::string>{"https://example.org/terms"}));
}

// The sign-in lines are driven by the static OnAuthSuccess event alone, with no frame stepped. The
// auth type is set before each Invoke, because the line shows the type current when the event is
// handled. The second sign-in shows that the listener stays subscribed.
TEST_F(Widgets, TheSignInLinesFollowEverySignInAndResultRowsShowNamesAsPlainText) {
  GameObject& profile = Area("Profile");
  Ref<LoginStateUI> login = profile.AddComponent<LoginStateUI>();
  login->playfabID = Area("Id", &profile).AddComponent<engine::Text>();
  login->AuthType = Area("Kind", &profile).AddComponent<engine::Text>();
  services::backend::LoginResult result;
  result.PlayFabId = "A1";
  PlayFabAuthManager::AuthType(Authtypes::Silent);
  PlayFabAuthManager::OnAuthSuccess->Invoke(result);
  EXPECT_EQ(login->playfabID->text, "PlayFabId A1");
  EXPECT_EQ(login->AuthType->text, "Auth Types Silent");
  result.PlayFabId = "B2";
  PlayFabAuthManager::AuthType(Authtypes::Facebook);
  PlayFabAuthManager::OnAuthSuccess->Invoke(result);
  EXPECT_EQ(login->playfabID->text, "PlayFabId B2");
  EXPECT_EQ(login->AuthType->text, "Auth Types Facebook");

  GameObject& rowObject = Area("Row");
  Ref<UI_LeaderboardPlayerEntryAttributes> row = rowObject.AddComponent<UI_LeaderboardPlayerEntryAttributes>();
  row->RankText = Area("Rank", &rowObject).AddComponent<engine::Text>();
  row->PlayerNameText = Area("Name", &rowObject).AddComponent<engine::Text>();
  row->KillCountText = Area("Kills", &rowObject).AddComponent<engine::Text>();
  row->MyEntryObject = Ref<GameObject>(&Area("Mine", &rowObject));
  // The last argument, false, hides the marker of the player's own entry. The name carries a size
  // tag: had the tag taken effect, its characters would be gone from the parsed text.
  row->Setup(3, "<size=90>Big</size>", 1200, false);
  EXPECT_EQ(row->RankText->text, "3");
  EXPECT_EQ(row->KillCountText->text, "1,200");
  EXPECT_EQ(row->PlayerNameText->GetParsedText(), "<size=90>Big</size>");
  EXPECT_FALSE(row->MyEntryObject->activeSelf());
}

}  // namespace
}  // namespace menus_test
