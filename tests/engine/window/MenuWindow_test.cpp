// The game from its first scene in a window, against the backend in this process: the main menu is worked with
// the mouse alone, as SDL reports it, through the name prompt and the news to the weapons screen, which is drawn.
// With WINDOW_SHOTS_DIR set, the frames of the main menu and the weapons screen are kept there as PNG files.

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "content/backend/EmbeddedBackend.h"
#include "engine/core/Context.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/net/testing/LoopbackHttpServer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "menus/DisplayNameUI.h"
#include "menus/ModularPopupPanelController.h"
#include "menus/PopupManager.h"
#include "menus/inventory/UIWeaponsInventoryManager.h"
#include "tests/engine/window/WindowTestSupport.h"
#include "tests/support/CurrentContext.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

// The object of that name in the loaded scenes, a shown one first.
Ref<GameObject> FindShown(const std::string& name) {
  Ref<GameObject> hidden;
  for (const Ref<engine::Transform>& t : engine::FindObjectsOfType<engine::Transform>(true)) {
    if (t->gameObject().name() != name) continue;
    if (t->gameObject().activeInHierarchy()) return Ref<GameObject>(&t->gameObject());
    if (!hidden) hidden = Ref<GameObject>(&t->gameObject());
  }
  return hidden;
}

bool Shown(const std::string& name) {
  const Ref<GameObject> go = FindShown(name);
  return go && go->activeInHierarchy();
}

class WindowMenu : public ::testing::Test {
 protected:
  WindowMenu() : scope(ctx) {}
  ~WindowMenu() override { engine::testing::WaitForNetworkIdle(ctx); }

  // Frames of virtual time until `done`, at most `seconds` of them.
  bool StepUntil(const std::function<bool()>& done, float seconds) {
    for (float t = 0.0f; t < seconds; t += kFrame) {
      if (done()) return true;
      ctx.Frame(kFrame);
    }
    return done();
  }

  // A left click at the centre of the named widget, as SDL reports a mouse: window coordinates from the top.
  void Click(const std::string& name) {
    const Ref<GameObject> go = FindShown(name);
    ASSERT_TRUE(go && go->activeInHierarchy()) << name << " is not shown";
    const std::array<Vector3, 4> c = go->GetComponent<engine::RectTransform>()->GetWorldCorners();
    const int x = static_cast<int>((c[0].x + c[2].x) * 0.5f);
    const int y = window->height() - static_cast<int>((c[0].y + c[2].y) * 0.5f);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    for (const auto& [type, state] :
         {std::pair{SDL_MOUSEBUTTONDOWN, SDL_PRESSED}, std::pair{SDL_MOUSEBUTTONUP, SDL_RELEASED}}) {
      e = SDL_Event{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = static_cast<Uint8>(state);
      e.button.x = x;
      e.button.y = y;
      ASSERT_EQ(SDL_PushEvent(&e), 1);
      ctx.Frame(kFrame);
    }
  }

  static bool PopupShown() {
    const Ref<PopupManager> popups = PopupManager::Instance();
    return popups && popups->m_PopupController && popups->m_PopupController->IsShown();
  }

  static constexpr float kFrame = 0.02f;
  engine::Context ctx{test_support::WithGameContent()};
  engine::Context::Scope scope;
  content::backend::EmbeddedBackend backend{std::filesystem::path()};
  std::unique_ptr<engine::Window> window = engine::Window::Open(ctx, window_test::HiddenWindow());
};

TEST_F(WindowMenu, TheMouseAloneNamesThePlayerReadsTheNewsAndOpensTheWeaponsScreen) {
  ASSERT_TRUE(backend.IsRunning());
  ASSERT_NE(window, nullptr);
  ctx.Boot(0);
  ASSERT_TRUE(StepUntil([] { return Shown("MainMenuPanel") && PopupShown(); }, 60.0f))
      << "the menu never opened with the name prompt over it";

  // A new player: the name prompt first. The name is typed, as the on-screen keyboard would, and sent by a click.
  Ref<GameObject> field = FindShown("NameField");
  ASSERT_TRUE(field);
  field->GetComponent<engine::InputField>()->SetText("Rook");
  ASSERT_TRUE(StepUntil(
      [] {
        const Ref<DisplayNameDemoUI> state = engine::FindObjectOfType<DisplayNameDemoUI>();
        return state && state->State() == DisplayNameDemoUI::DisplayNameState::Available;
      },
      10.0f));
  Click("DoneButton");
  // Then the news, each closed with its button.
  for (int i = 0; i < 5 && PopupShown(); ++i) {
    ASSERT_TRUE(StepUntil([] { return Shown("OkButton"); }, 2.0f));
    Click("OkButton");
    StepUntil([] { return false; }, 0.1f);
  }
  ASSERT_FALSE(PopupShown()) << "the popups are all closed";
  ASSERT_TRUE(Shown("HomePanel"));
  window->Draw();
  window_test::KeepShot(*window, "main-menu.png");

  Click("WeaponsTab");
  ASSERT_TRUE(StepUntil([] { return Shown("WeaponsScreen") && !Shown("LoadingPanel"); }, 10.0f))
      << "the weapons tab opens its screen once the inventory is in";
  EXPECT_FALSE(Shown("HomePanel"));
  const Ref<UIWeaponsInventoryManager> screen = engine::FindObjectOfType<UIWeaponsInventoryManager>();
  ASSERT_TRUE(screen);
  Ref<UI_WeaponEntryAttributes> card;
  ASSERT_TRUE(StepUntil(
      [&] {
        card = screen->GetComponentInChildren<UI_WeaponEntryAttributes>();
        return static_cast<bool>(card);
      },
      5.0f))
      << "the new player's weapons are listed";
  ctx.Frame(kFrame);
  const engine::FrameImage frame = window->ReadFrame();
  window_test::KeepShot(*window, "weapons-screen.png");

  // The screen's own backdrop in its top left corner, where the home page was drawn before.
  const std::array<Vector3, 4> area = screen->GetComponent<engine::RectTransform>()->GetWorldCorners();
  const engine::Color backdrop = screen->GetComponent<engine::Image>()->color;
  EXPECT_TRUE(window_test::Near(frame.At(static_cast<int>(area[1].x) + 6, static_cast<int>(area[1].y) - 6),
                                window_test::Bytes(backdrop), 2));
  // A card, in its gradient's colour just inside its bottom left corner.
  const std::array<Vector3, 4> box = card->GetComponent<engine::RectTransform>()->GetWorldCorners();
  const engine::Color gradient = card->GradientBackground->color;
  EXPECT_TRUE(window_test::Near(frame.At(static_cast<int>(box[0].x) + 4, static_cast<int>(box[0].y) + 4),
                                window_test::Bytes(gradient), 2))
      << "the first card is drawn where it lies";
}

}  // namespace
