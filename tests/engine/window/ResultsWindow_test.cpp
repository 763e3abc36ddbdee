// An offline round deathmatch of the arena with the match HUD, in a window, to its results screen: the screen is
// drawn over the arena. With WINDOW_SHOTS_DIR set, the frame of the results screen is kept there as a PNG file.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/arena/ArenaModes.h"
#include "content/hud/HudBuilders.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Templates.h"
#include "engine/ui/Canvas.h"
#include "tests/engine/window/WindowTestSupport.h"
#include "tests/modes/OfflineModesRig.h"

namespace {

class WindowResults : public modes_test::OfflineModeFixture {
 protected:
  // The window goes before the fixture's Context.
  void TearDown() override {
    window.reset();
    OfflineModeFixture::TearDown();
  }

  std::unique_ptr<engine::Window> window;
};

TEST_F(WindowResults, AnOfflineRoundDeathmatchEndsOnItsResultsScreenOverTheArena) {
  window = engine::Window::Open(ctx, window_test::HiddenWindow());
  ASSERT_NE(window, nullptr);
  // What a match earns, as the title data would give it.
  *GameSharedData::MatchExpFormulaData = MatchExpFormulaData{100, 40, 10};
  Build(content::arena::BuildArenaRoundsScene);
  engine::Instantiate(engine::Templates::Get(content::hud::kMatchHud));
  Step();
  const Profile me = hub->GetPlayer();
  ASSERT_TRUE(me);
  // Two rounds won by the local side end the match.
  for (int round = 0; round < 2 && hub->GetState() != MatchState::Results; ++round) {
    ASSERT_TRUE(RunUntilState(MatchState::RoundRunning, 20.0f));
    Step();
    KillTeam(2, me);
    ASSERT_TRUE(RunUntil([&] { return hub->GetState() != MatchState::RoundPaused; }, 5.0f));
  }
  ASSERT_TRUE(RunUntilState(MatchState::Results, 5.0f));
  // The results panels' entrance plays out.
  StepSeconds(3.5f);
  const engine::FrameImage results = window->ReadFrame();
  window_test::KeepShot(*window, "results.png");

  // The same frame without the canvases: the results screen is what tells them apart.
  const std::vector<engine::Ref<engine::Canvas>> canvases = engine::Canvas::ActiveCanvases();
  for (const engine::Ref<engine::Canvas>& c : canvases) c->SetEnabled(false);
  window->Draw();
  const engine::FrameImage scene = window->ReadFrame();
  for (const engine::Ref<engine::Canvas>& c : canvases) c->SetEnabled(true);
  ASSERT_EQ(results.rgba.size(), scene.rgba.size());
  int changed = 0;
  for (int y = 0; y < results.height; y += 4) {
    for (int x = 0; x < results.width; x += 4) {
      changed += window_test::Near(results.At(x, y), scene.At(x, y), 2) ? 0 : 1;
    }
  }
  EXPECT_GT(changed, 100) << "the results screen is drawn over the arena";
}

}  // namespace
