// The popup window rebuilt from layouts, the popup queue by priority, the news and the name prompt, and the panel
// queue of full-screen panels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/loading/ProgressBarController.h"
#include "app/save/SaveDataManager.h"
#include "backend/CommonDataManager.h"
#include "engine/ui/CanvasGroup.h"
#include "menus/PanelQueueManager.h"
#include "menus/PopupManager.h"
#include "tests/menus/MenuRig.h"

namespace menus_test {
namespace {

using services::backend::TitleNewsItem;

TitleNewsItem News(const std::string& id) {
  TitleNewsItem item;
  item.NewsId = id;
  // Title and body carry the id, so the text on screen tells which item is showing.
  item.Title = "Title " + id;
  item.Body = "Body " + id;
  return item;
}

class Popups : public MenuTest {
 protected:
  // Declared before the manager, whose initializer hands this controller on.
  Ref<ModularPopupPanelController> popup = PopupWindow();
  Ref<PopupManager> manager = [this] {
    Ref<PopupManager> m = GameObject::Create("PopupManager")->AddComponent<PopupManager>();
    m->m_PopupController = popup;
    m->NewsTitle = Layout("Test/News");
    // Smaller numbers go first, so 1 puts the prompt ahead of the news, whose layout keeps its
    // default priority.
    m->DisplayName = Layout("Test/Name", [](auto& a) { a.proiority = 1; });
    return m;
  }();
  std::vector<std::string> shown;

  // The first frame runs after the manager has its controller and layouts, so its start finds them
  // set.
  void SetUp() override { Step(); }

  // A queued popup of `priority` that records its name when shown and opens the shared window.
  void Queue(const std::string& name, int priority) {
    manager->AddPopup(
        [this, name] {
          shown.push_back(name);
          // These popups share one layout and look the same, so `shown` is what tells them apart.
          popup->Initialize(Layout("Test/Plain"));
        },
        {}, priority);
  }
  void CloseByButton() {
    // Without a spawned actions module there is no button to press. The assertion ends this
    // helper, not the test.
    ASSERT_TRUE(*popup->SpawnedActionsPanel);
    Tap((*popup->SpawnedActionsPanel)->GetComponentInChildren<engine::Button>()->gameObject());
  }
};

TEST_F(Popups, BuildingAPopupFillsTheAreasKeepsTheHeightAndPicksTheFrame) {
  popup->Initialize(Layout("Test/Wide", [](auto& a) {
    a.Width = 800.0f;
    a.ActionsPanelToggle = false;
    a.AllowDimmerClose = false;
  }));
  EXPECT_TRUE(popup->IsShown());
  EXPECT_EQ(popup->m_PopupTransform->sizeDelta().x, 800.0f);
  // The layout sets a width only, so the height is still the 500 the window was built with.
  EXPECT_EQ(popup->m_PopupTransform->sizeDelta().y, 500.0f);
  EXPECT_FALSE(popup->m_DimmerCloseButton->interactable);
  EXPECT_FALSE(*popup->SpawnedActionsPanel) << "an area switched off keeps no module";
  EXPECT_FALSE(popup->m_ActionsPanel->activeSelf());
  ASSERT_TRUE(*popup->SpawnedTitlePanel);
  const Ref<engine::RectTransform> module = (*popup->SpawnedTitlePanel)->GetComponent<engine::RectTransform>();
  // The module is stretched over its area, whatever size its template had.
  EXPECT_EQ(module->anchorMin(), (engine::Vector2{0.0f, 0.0f}));
  EXPECT_EQ(module->anchorMax(), (engine::Vector2{1.0f, 1.0f}));
  EXPECT_EQ(module->sizeDelta(), (engine::Vector2{0.0f, 0.0f}));
  EXPECT_EQ(&(*popup->SpawnedTitlePanel)->transform().parent()->gameObject(), popup->m_TitlePanel.TryGet());

  // The dimmer of this layout does not close; the next popup's old modules are gone at once.
  TapCorner(popup->m_DimmerCloseButton->gameObject());
  EXPECT_TRUE(popup->IsShown());
  const Ref<GameObject> oldTitle = *popup->SpawnedTitlePanel;
  popup->Initialize(Layout("Test/Plain"));
  // The old module is switched off at once but destroyed later, so it never shows beside the new
  // one. After a frame the handle itself tests false.
  EXPECT_FALSE(oldTitle->activeSelf());
  Step();
  EXPECT_FALSE(oldTitle);
  EXPECT_TRUE(popup->m_ActionsPanel->activeSelf());
  TapCorner(popup->m_DimmerCloseButton->gameObject());
  EXPECT_FALSE(popup->IsShown());
}

TEST_F(Popups, TheQueueShowsOneAtATimeSmallestPriorityFirst) {
  // Priority 5 does not hold it back, since nothing else is waiting or open.
  Queue("first", 5);
  EXPECT_EQ(shown, (std::vector<std::string>{"first"})) << "an idle queue shows at once";
  manager->HandleNewsHere({News("a"), News("b")});
  // Added after the news but ahead of it by priority. The open popup is not interrupted.
  Queue("level up", 0);
  EXPECT_EQ(shown.size(), 1u);

  CloseByButton();
  EXPECT_EQ(shown, (std::vector<std::string>{"first", "level up"}));
  CloseByButton();
  EXPECT_EQ(FirstText(*popup->SpawnedTitlePanel), "Title a");
  EXPECT_EQ(FirstText(*popup->SpawnedContextPanel), "Body a");
  CloseByButton();
  // Both news items have the same priority, so they keep the order in which they arrived.
  EXPECT_EQ(FirstText(*popup->SpawnedTitlePanel), "Title b");
  CloseByButton();
  EXPECT_FALSE(*manager->enabeledPopup);
  EXPECT_EQ(manager->Waiting(), 0);
  Queue("later", 3);
  EXPECT_EQ(shown.back(), "later") << "after the last close the next popup shows when it is added";
}

TEST_F(Popups, NewsAlreadySeenIsSkippedAndNewsIsMarkedSeenWhenShown) {
  SaveDataManager::SaveData().TitleNewsIds = {"b"};
  // Keeps the window busy, so that the news has to wait and can be counted.
  Queue("open", 0);
  manager->HandleNewsHere({News("a"), News("b"), News("c")});
  // Three items less the one already seen.
  EXPECT_EQ(manager->Waiting(), 2);
  EXPECT_EQ(SaveDataManager::SaveData().TitleNewsIds, (std::vector<std::string>{"b"})) << "queued is not seen";
  CloseByButton();
  CloseByButton();
  // The two closes show a and then c, and each id is added at that point, behind the one saved
  // before.
  EXPECT_EQ(SaveDataManager::SaveData().TitleNewsIds, (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(Popups, TheNamePromptIsQueuedOncePerRunAndComesBeforeTheNews) {
  Queue("open", 0);
  // Raised through the events rather than by calling the manager, which tests its subscriptions as
  // well.
  CommonDataManager::OnTitleNewsHere->Invoke({News("n")});
  CommonDataManager::OnDisplayNameEmpty->Invoke();
  CommonDataManager::OnDisplayNameEmpty->Invoke();
  // One news item and one prompt: the second event added nothing.
  EXPECT_EQ(manager->Waiting(), 2);
  CloseByButton();
  EXPECT_EQ(FirstText(*popup->SpawnedTitlePanel), "") << "the name prompt's own title module";
  EXPECT_EQ(manager->Waiting(), 1);
  CloseByButton();
  EXPECT_EQ(FirstText(*popup->SpawnedTitlePanel), "Title n");
}

TEST_F(Popups, NothingOpensUnderTheLoadingBarItsCompletionShowsTheQueue) {
  Ref<ProgressBarController> bar = GameObject::Create("Loading")->AddComponent<ProgressBarController>();
  bar->AddProgresses({std::make_shared<ProgressBar_FakeTimer>(1.0f)});
  // Lets the bar start before the news arrives.
  Step();
  manager->HandleNewsHere({News("a")});
  EXPECT_FALSE(popup->IsShown());
  // Well past the timer's one second, which leaves time for the bar to finish and the queue to
  // react.
  StepSeconds(2.5f);
  EXPECT_TRUE(bar->Progresses().empty());
  EXPECT_TRUE(popup->IsShown());
  EXPECT_EQ(FirstText(*popup->SpawnedTitlePanel), "Title a");
}

TEST_F(Popups, AnInactiveCloseButtonDoesNothing) {
  popup->Initialize(Layout("Test/Plain"));
  Ref<ModularPopupPanelCloseButton> close =
      (*popup->SpawnedActionsPanel)->GetComponentInChildren<ModularPopupPanelCloseButton>();
  int closes = 0;
  ModularPopupPanelController::OnPopupClosed->Subscribe([&] { ++closes; });
  // The flag belongs to the component, so the button is still there and takes the tap, but the
  // popup must stay open.
  close->Active = false;
  Tap(close->gameObject());
  EXPECT_TRUE(popup->IsShown());
  close->Active = true;
  Tap(close->gameObject());
  EXPECT_FALSE(popup->IsShown());
  // The event was raised by the second tap alone.
  EXPECT_EQ(closes, 1);
}

// ---- panel queue

class CountingPanel : public PanelQueueAnimatedBase {
  ENGINE_TYPE(CountingPanel, "Test.CountingPanel", PanelQueueAnimatedBase)

 public:
  int completions = 0;
  void CompleteAnimation() override {
    ++completions;
    // Passed on to the base so that the panel's state still advances. The counter merely shows how
    // often this happens.
    PanelQueueAnimatedBase::CompleteAnimation();
  }
};

class PanelQueue : public MenuTest {
 protected:
  Ref<PanelQueueManager> queue = GameObject::Create("Queue")->AddComponent<PanelQueueManager>();
  // Queue and panel events go into one list, so their order relative to each other can be checked.
  std::vector<std::string> log;

  Ref<CountingPanel> Panel(const std::string& name, bool group = true) {
    GameObject& go = Area(name);
    Ref<CountingPanel> panel = go.AddComponent<CountingPanel>();
    if (group) {
      panel->CanvasGroup = go.AddComponent<engine::CanvasGroup>();
      // A panel with a canvas group starts hidden, so the tests can see the queue switch it on.
      // Without a group it stays active throughout.
      go.SetActive(false);
    }
    panel->OnEnterQueue.Subscribe([this, name] { log.push_back("enter " + name); });
    return panel;
  }
  void SetUp() override {
    queue->OnQueueStart.Subscribe([this] { log.push_back("start"); });
    queue->OnQueueEnd.Subscribe([this] { log.push_back("end"); });
    queue->OnPanelQueued.Subscribe([this](Ref<PanelQueueBase> p) { log.push_back("queued " + p->name()); });
  }
};

TEST_F(PanelQueue, PanelsShowInTurnAndTheQueueEndsAfterTheLast) {
  Ref<CountingPanel> a = Panel("a");
  Ref<CountingPanel> b = Panel("b");
  queue->AddQueue(a);
  queue->AddQueue(b);
  // Nothing is logged for b yet: the queued event comes when a panel gets its turn, after its own
  // enter event, and not when it is added.
  EXPECT_EQ(log, (std::vector<std::string>{"start", "enter a", "queued a"}));
  EXPECT_TRUE(a->gameObject().activeSelf());
  EXPECT_EQ(a->CanvasGroup->alpha, 1.0f);
  EXPECT_FALSE(b->gameObject().activeSelf());
  EXPECT_EQ(*a->PanelState, PanelQueueAnimatedBase::State::Animating);

  a->BUTTON_Interact();  // a tap mid-animation completes it and leaves
  EXPECT_EQ(a->completions, 1);
  EXPECT_FALSE(a->gameObject().activeSelf());
  EXPECT_FALSE(*a->IsCurrentlyQueued);
  EXPECT_EQ(log.back(), "queued b");
  // Completed ahead of the tap, so the tap has only the leaving left to do and the count stays at
  // 1.
  b->CompleteAnimation();
  b->BUTTON_Interact();  // complete already: leaves without completing again
  EXPECT_EQ(b->completions, 1);
  EXPECT_EQ(log.back(), "end");
}

TEST_F(PanelQueue, OnlyTheShownPanelsExitMovesTheQueueOnAndADoubleAddShowsTwice) {
  Ref<CountingPanel> a = Panel("a", false);
  Ref<CountingPanel> b = Panel("b", false);
  queue->AddQueue(a);
  queue->AddQueue(b);
  b->ExitQueue();  // a waiting panel leaving is no news
  EXPECT_TRUE(*queue->m_CurrentQueuedPanel == a);
  EXPECT_TRUE(*a->IsCurrentlyQueued) << "without a canvas group only the flag and events change";

  // a is still showing, so the line behind it is now b and then a again.
  queue->AddQueue(a);
  a->ExitQueue();
  EXPECT_TRUE(*queue->m_CurrentQueuedPanel == b);
  b->ExitQueue();
  EXPECT_TRUE(*queue->m_CurrentQueuedPanel == a) << "the second copy of a has its own turn";
  a->ExitQueue();
  EXPECT_FALSE(*queue->m_CurrentQueuedPanel);
  // b's early exit left no trace, a enters twice, and start and end appear once because the queue
  // never ran empty in between.
  EXPECT_EQ(log, (std::vector<std::string>{"start", "enter a", "queued a", "enter b", "queued b", "enter a",
                                           "queued a", "end"}));
}

}  // namespace
}  // namespace menus_test
