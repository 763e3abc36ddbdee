/*
 * Runs the debug menu on the game's own templates. Controls are created, read and destroyed
 * through DebugManager by title, while the menu object itself is shown and hidden separately. The
 * second test boots the first scene under both build kinds to see when the gesture listener
 * appears.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/content/OfflineNetwork.h"
#include "tests/support/CurrentContext.h"
#include "toolkit/debug/DebugControls.h"
#include "toolkit/debug/DebugManager.h"
#include "toolkit/debug/DebugManagerActivationListener.h"
#include "toolkit/debug/DebugManagerScriptable.h"

namespace debugmenu_content_test {

using engine::Ref;
using io::Quorbit::DebugManager::DebugManager;
using io::Quorbit::DebugManager::Initialization::DebugManagerActivationListener;
using io::Quorbit::DebugManager::Initialization::DebugManagerScriptable;
using namespace io::Quorbit::DebugManager::UI;

// Keeps the game content in both cases, so the two kinds of run differ in the build flag alone.
engine::ContextOptions Options(bool development) {
  engine::ContextOptions o = test_support::WithGameContent();
  o.platform.isDevelopmentBuild = development;
  return o;
}

TEST(DebugMenuContentTest, EveryControlKindHasATemplateAndTheMenuStartsHidden) {
  test_support::CurrentContext run(Options(false));
  Ref<DebugManagerScriptable> settings = DebugManagerScriptable::Instance();
  ASSERT_TRUE(settings);
  ASSERT_TRUE(settings->DebugMenuTemplate);
  EXPECT_TRUE(settings->DebugMenuTemplate->ControlsParent);
  for (const auto& control : settings->DebugControls) ASSERT_TRUE(control);

  // The bots' path, headless and without a scene: two toggles, read back, destroyed.
  Ref<DebugToggle> movement = DebugManager::CreateDebug<DebugToggle>("Freeze Movement", false);
  Ref<DebugToggle> shooting = DebugManager::CreateDebug<DebugToggle>("Freeze Shooting", false);
  ASSERT_TRUE(movement);
  ASSERT_TRUE(shooting);
  // Creating a control brings the menu into being but must not show it; that takes a call to Show.
  EXPECT_FALSE(DebugManager::Controller()->gameObject().activeSelf());
  EXPECT_FALSE(DebugManager::GetDebug<bool>("Freeze Movement"));

  DebugManager::Show();
  EXPECT_EQ(movement->Title->text, "Freeze Movement");
  // Switches the widget itself, so reading the value by title afterwards shows that it comes from
  // the control and not from the false given at creation.
  movement->Toggle->SetIsOn(true);
  EXPECT_TRUE(DebugManager::GetDebug<bool>("Freeze Movement"));
  // One control of each remaining kind; an empty Ref here would mean that the kind could not be
  // built.
  EXPECT_TRUE(DebugManager::CreateDebug<DebugButton>("Camera 1"));
  EXPECT_TRUE(DebugManager::CreateDebug<DebugSlider>("Speed", 1.0f));
  EXPECT_TRUE(DebugManager::CreateDebug<DebugDropDown>("Mode", 0));
  EXPECT_TRUE(DebugManager::CreateDebug<DebugLabel>("Info"));

  // The template's close button hides the menu.
  Ref<engine::Transform> close = DebugManager::Controller()->transform().Find("Close Button");
  ASSERT_TRUE(close);
  // Invoking onClick runs the listeners a press would run, without any pointer input.
  close->gameObject().GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_FALSE(DebugManager::Controller()->gameObject().activeSelf());

  EXPECT_TRUE(DebugManager::DestroyDebug("Freeze Movement"));
  EXPECT_TRUE(DebugManager::DestroyDebug("Freeze Shooting"));
  // The step lets the destruction take effect; after it, the Ref held since creation reads as
  // empty.
  run.Step();
  EXPECT_FALSE(movement);
}

TEST(DebugMenuContentTest, TheGestureListenerComesWithDevelopmentBuildsOnly) {
  for (const bool development : {false, true}) {
    // A new Context for each build kind, so a listener from one pass cannot be found in the other.
    test_support::CurrentContext run(Options(development));
    // Put in place before Boot, so that whatever the scene starts already meets the offline
    // network.
    UseOfflineNetwork();
    run->Boot(0);
    run.Step();
    // Compared with the flag itself, so a listener in a release build fails as much as a missing
    // one in a development build.
    EXPECT_EQ(static_cast<bool>(engine::FindObjectOfType<DebugManagerActivationListener>()), development)
        << "development " << development;
  }
}

}  // namespace debugmenu_content_test
