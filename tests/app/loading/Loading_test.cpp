/*
 * Drives the loading bar frame by frame with progress sources set by hand and checks what reaches
 * the screen. Sources enter the controller through AddProgresses; Step then lets it average them,
 * hold the result back during an ease-in and publish it through OnProgressUpdated, from which the
 * visualizer sets its slider and label. When the shown value reaches 1, the instance event fires
 * before the static one and the controller empties itself. The last two tests read sources
 * directly with no bar, so there the order of frames and GetProgress calls decides the values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/loading/ProgressBarComponentBase.h"
#include "app/loading/ProgressBarController.h"
#include "app/loading/UI_ProgressBarVisualizer.h"
#include "app/seams/BackEndQueueElement.h"
#include "app/seams/IQueueable.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/support/ContextFixture.h"

namespace loading_test {

// The value is public so that a test can move a source between frames while the controller holds
// it by shared pointer.
class FixedSource : public ProgressBarComponentBase {
 public:
  explicit FixedSource(float v, std::string id = "Loading...") : value(v), id_(std::move(id)) {}
  float value;
  float GetProgress() override { return value; }
  std::string GetProgressID() override { return id_; }
  std::string_view TypeName() const override { return "FixedSource"; }

 private:
  std::string id_;
};

// Stands in for the owner of a queued backend call. requesEnd hands out its event by reference, so
// sources subscribe to the very event that End raises and whose Count the test reads.
class FakeOwner : public engine::Behaviour, public IQueueable {
  ENGINE_TYPE(FakeOwner, "Tests.FakeOwner", engine::Behaviour)

 public:
  FakeOwner() = default;
  engine::Event<engine::Ref<engine::Object>, EventArgs> end;
  engine::Event<engine::Ref<engine::Object>, EventArgs>& requesEnd() override { return end; }
  void End() { end.Invoke(engine::Ref<engine::Object>(this), EventArgs{}); }
};

class LoadingBarTest : public test_support::ContextFixture {
 protected:
  LoadingBarTest() {
    // Ten frames of 0.1 make up the one-second ease-in, so 15 steps run past it and two steps stay
    // well inside it.
    frameLength = 0.1f;
    engine::Ref<engine::GameObject> root = engine::GameObject::Create("Loading");
    bar = root->AddComponent<ProgressBarController>();
    screen = engine::GameObject::Create("TitleLoadingScreen");
    screen->transform().SetParent(root->transform());
    // Starts hidden so that a test can see AddProgresses switch it on.
    screen->SetActive(false);
    bar->TitleLoadingScreen = screen;
    bar->TitleLoadingText = engine::GameObject::Create("TitleLoadingText")->AddComponent<engine::Text>();

    // Wired before it wakes, as a scene would have it.
    engine::Ref<engine::GameObject> view = engine::GameObject::Create("Visualizer");
    view->SetActive(false);
    visualizer = view->AddComponent<UI_ProgressBarVisualizer>();
    visualizer->Controller = bar;
    visualizer->LoadingBarFill = engine::GameObject::Create("Fill")->AddComponent<engine::Slider>();
    visualizer->LoadingBarText = engine::GameObject::Create("Percent")->AddComponent<engine::Text>();
    visualizer->LoadingBarText->text = "0%";
    view->SetActive(true);

    // Both handlers write to one list, so the tests check the order of the two events as well as
    // their number.
    bar->OnLoadingComplete.Subscribe([this] { completions.push_back("instance"); });
    ProgressBarController::OnloadingCompleteAction->Subscribe([this] { completions.push_back("static"); });
    bar->OnProgressUpdated.Subscribe([this](float v) { updates.push_back(v); });
  }

  // Frames until the ease-in of the current batch is over, then one to show it.
  void EaseIn() {
    // The bound of 30 frames, three times what the ease-in needs, turns a stalled one into a
    // failed assertion instead of an endless loop. That assertion leaves just this helper, not the
    // calling test.
    for (int i = 0; i < 30 && bar->FakeEaseIn() < 1.0f; ++i) Step();
    ASSERT_EQ(bar->FakeEaseIn(), 1.0f);
    Step();
  }

  engine::Ref<ProgressBarController> bar;
  engine::Ref<engine::GameObject> screen;
  engine::Ref<UI_ProgressBarVisualizer> visualizer;
  std::vector<std::string> completions;
  std::vector<float> updates;
};

TEST_F(LoadingBarTest, ShowsTheEasedAverageOfItsSourcesAsAPercentage) {
  auto load = std::make_shared<engine::AsyncOperation>();
  load->SetProgress(0.5f);
  engine::testing::LogCapture log;
  bar->AddProgresses({std::make_shared<ProgressBar_AsyncOperation>(load)});
  EXPECT_TRUE(screen->activeSelf());

  Step();
  // The ease-in starts from nothing.
  EXPECT_LT(bar->Progress(), 0.5f);
  // With the ease-in at 1 the average comes through unchanged: one source at 0.5 gives 0.5 and the
  // label \"50%\".
  EaseIn();
  EXPECT_FLOAT_EQ(bar->Progress(), 0.5f);
  EXPECT_FLOAT_EQ(visualizer->LoadingBarFill->value(), 0.5f);
  EXPECT_EQ(visualizer->LoadingBarText->text, "50%");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                           "ProgressBarController -> GetProgress : Loading... ProgressBar_AsyncOperation"));
  EXPECT_TRUE(completions.empty());

  // The finished operation takes effect at the next frame, when the controller reads its source
  // again; nothing completes before that Step.
  load->Complete();
  Step();
  EXPECT_EQ(completions, (std::vector<std::string>{"instance", "static"}));
  EXPECT_EQ(visualizer->LoadingBarText->text, "100%");
}

TEST_F(LoadingBarTest, AFormatThatDoesNotFitShowsThePlainNumberAndIsReportedOnce) {
  engine::testing::LogCapture log;
  visualizer->LoadingBarFormat = "D";  // an integer pattern for a fraction
  // Raising the event by hand skips the controller's averaging and gives the visualizer an exact
  // value.
  bar->OnProgressUpdated.Invoke(0.5f);
  EXPECT_EQ(visualizer->LoadingBarText->text, "0.5");
  EXPECT_FLOAT_EQ(visualizer->LoadingBarFill->value(), 0.5f);
  bar->OnProgressUpdated.Invoke(1.0f);
  EXPECT_EQ(visualizer->LoadingBarText->text, "1");
  // Two updates failed with the same pattern, yet there is one warning, so a bad pattern does not
  // fill the log on each frame.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"D\""));

  // Another pattern that does not fit is reported too; one that fits is used again.
  visualizer->LoadingBarFormat = "D3";
  bar->OnProgressUpdated.Invoke(0.25f);
  EXPECT_EQ(visualizer->LoadingBarText->text, "0.25");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
  visualizer->LoadingBarFormat = "0%";
  bar->OnProgressUpdated.Invoke(0.25f);
  EXPECT_EQ(visualizer->LoadingBarText->text, "25%");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(LoadingBarTest, ALaterBatchNeverPullsTheBarBack) {
  auto first = std::make_shared<FixedSource>(0.6f);
  bar->AddProgresses({first});
  EaseIn();
  ASSERT_FLOAT_EQ(bar->Progress(), 0.6f);

  auto second = std::make_shared<FixedSource>(0.0f);
  bar->AddProgresses({second});
  // The offset is the value shown when the batch arrived. The new source at 0 counts as 0.6, so
  // the average is (0.6 + 0.6) / 2 = 0.6 rather than a drop to 0.3.
  EXPECT_FLOAT_EQ(bar->ProgressOffset(), 0.6f);
  Step();
  // No second ease-in, and the new source counts as the shown value until it passes it.
  EXPECT_EQ(bar->FakeEaseIn(), 1.0f);
  EXPECT_FLOAT_EQ(bar->Progress(), 0.6f);
  // Now past the offset, the source counts with its own value: (0.6 + 0.8) / 2 = 0.7.
  second->value = 0.8f;
  Step();
  EXPECT_FLOAT_EQ(bar->Progress(), 0.7f);
  EXPECT_TRUE(completions.empty());
}

TEST_F(LoadingBarTest, CompletesOnceAfterTheEaseInAndThenStartsEmpty) {
  bar->AddProgresses(
      {std::make_shared<FixedSource>(1.0f, "Title data"), std::make_shared<FixedSource>(1.0f, "Inventory")});
  Step();
  Step();
  // Every source is done, but the ease-in holds the bar below 1 for its second.
  EXPECT_TRUE(completions.empty());
  for (int i = 0; i < 15; ++i) Step();
  EXPECT_EQ(completions, (std::vector<std::string>{"instance", "static"}));

  EXPECT_TRUE(bar->Progresses().empty());
  EXPECT_EQ(bar->FakeEaseIn(), 0.0f);
  EXPECT_FALSE(bar->Completed());
  // The label keeps the last source seen complete; the screen is for the listeners to hide.
  EXPECT_EQ(bar->TitleLoadingText->text, "Inventory");
  EXPECT_TRUE(screen->activeSelf());
  // Empty again: the shown value is not a number, which the visualizer ignores.
  updates.clear();
  Step();
  Step();
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_TRUE(std::isnan(updates[0]) && std::isnan(updates[1]));
  // Had the visualizer formatted the non-number, the label would no longer hold the last real
  // value.
  EXPECT_EQ(visualizer->LoadingBarText->text, "100%");
  EXPECT_EQ(completions.size(), 2u);

  // The next batch on the empty bar starts from nothing and completes in its turn.
  bar->AddProgresses({std::make_shared<FixedSource>(1.0f)});
  for (int i = 0; i < 15; ++i) Step();
  // Two events for each of the two batches. Any repeat during the empty frames would have shown up
  // in the count of 2 above.
  EXPECT_EQ(completions.size(), 4u);
}

TEST_F(LoadingBarTest, ResetFlagsStopsTheEaseInOfTheBatchItDrops) {
  bar->AddProgresses({std::make_shared<FixedSource>(0.5f)});
  Step();
  bar->ResetFlags();
  // These 1.5 seconds would carry a surviving ease-in to 1, so the 0 below shows that the reset
  // stopped it and did not merely rewind it.
  for (int i = 0; i < 15; ++i) Step();
  EXPECT_EQ(bar->FakeEaseIn(), 0.0f);
  EXPECT_TRUE(completions.empty());
}

using LoadingSources = test_support::ContextFixture;

TEST_F(LoadingSources, BackendSourcesEndAtTheOwnersNextEndAnnouncement) {
  engine::Ref<FakeOwner> owner = engine::GameObject::Create("Owner")->AddComponent<FakeOwner>();
  // The action is empty because the sources need just the owner's end event, not the call itself.
  const BackEndQueueElement element{[] {}, engine::Ref<IQueueable>(owner), 10};
  ProgressBar_BackEndQueueOperation a(element, "GetTitleData");
  ProgressBar_BackEndQueueOperation b(element, "GetTitleNews");
  EXPECT_EQ(a.GetProgressID(), "GetTitleData");

  ctx.Frame(0.25f);
  // Each read moves it a frame's share of the way to 0.9.
  EXPECT_FLOAT_EQ(a.GetProgress(), 0.225f);
  EXPECT_FLOAT_EQ(a.GetProgress(), 0.39375f);
  for (int i = 0; i < 50; ++i) EXPECT_LE(a.GetProgress(), 0.9f);

  {
    // A source freed before the end leaves nothing behind in the owner's event.
    ProgressBar_BackEndQueueOperation dropped(element, "GetCatalog");
    // The three listeners are a, b and dropped; leaving the scope removes one, so a later End
    // cannot call into a destroyed source.
    EXPECT_EQ(owner->end.Count(), 3);
  }
  EXPECT_EQ(owner->end.Count(), 2);

  // One announcement finishes both sources that share the owner, and they jump from at most 0.9 to
  // exactly 1 without another frame.
  owner->End();
  EXPECT_TRUE(a.IsFinished() && b.IsFinished());
  EXPECT_EQ(a.GetProgress(), 1.0f);
  EXPECT_EQ(b.GetProgress(), 1.0f);
}

TEST_F(LoadingSources, TimerRandomAndSceneLoadSources) {

  ProgressBar_FakeTimer timer(2.0f);
  // A zero duration counts as finished at once, before a frame has passed.
  ProgressBar_FakeTimer instant(0.0f);
  EXPECT_EQ(instant.GetProgress(), 1.0f);
  // Four frames of 0.25 are 1 of the 2 seconds, hence 0.5. The eight that follow bring the total
  // to 3 seconds, and the value stops at 1.
  Step(4, 0.25f);
  EXPECT_FLOAT_EQ(timer.GetProgress(), 0.5f);
  Step(8, 0.25f);
  EXPECT_EQ(timer.GetProgress(), 1.0f);

  ProgressBar_RandomSummation random;
  float last = 0.0f;
  int frames = 0;
  // The steps are random, so the test checks what holds for any sequence: no read is lower than
  // the one before, and 1 is reached within a generous bound.
  for (; frames < 10000 && last < 1.0f; ++frames) {
    ctx.Frame(0.3f);
    const float p = random.GetProgress();
    EXPECT_GE(p, last);
    last = p;
  }
  EXPECT_EQ(last, 1.0f);
  ctx.Frame(0.3f);
  EXPECT_EQ(random.GetProgress(), 1.0f);

  auto op = std::make_shared<engine::AsyncOperation>();
  ProgressBar_AsyncOperation load(op);
  op->SetProgress(0.25f);
  EXPECT_FLOAT_EQ(load.GetProgress(), 0.25f);
  op->Complete();
  EXPECT_EQ(load.GetProgress(), 1.0f);
  // A source without an operation counts as done, so it cannot keep the bar from completing.
  EXPECT_EQ(ProgressBar_AsyncOperation(nullptr).GetProgress(), 1.0f);
}

}  // namespace loading_test
