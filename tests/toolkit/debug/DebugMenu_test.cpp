/*
 * Tests the debug menu from its static entry point, DebugManager, down to the widgets.
 * RegisterDebugAssets supplies small templates and the settings asset; the fixtures then register
 * scenes and boot a context, and that order matters because the menu is built from those assets.
 * Creating a control stores a value under its key and adds a widget to the menu, which starts
 * hidden. Showing the menu wakes the widgets, which load their stored values and write later
 * changes back. The final tests cover the gesture listener that opens the menu and the build flag
 * that decides whether it exists.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/support/ContextFixture.h"
#include "toolkit/debug/DebugControls.h"
#include "toolkit/debug/DebugManager.h"
#include "toolkit/debug/DebugManagerActivationListener.h"
#include "toolkit/debug/DebugManagerScriptable.h"
#include "toolkit/debug/DebugMenuController.h"

namespace debugmenu_test {

using engine::GameObject;
using engine::Ref;
using io::Quorbit::DebugManager::DebugManager;
using io::Quorbit::DebugManager::DebugValue;
using io::Quorbit::DebugManager::Initialization::DebugManagerActivationListener;
using io::Quorbit::DebugManager::Initialization::DebugManagerInitializer;
using io::Quorbit::DebugManager::Initialization::DebugManagerScriptable;
using io::Quorbit::DebugManager::UI::DebugButton;
using io::Quorbit::DebugManager::UI::DebugDropDown;
using io::Quorbit::DebugManager::UI::DebugLabel;
using io::Quorbit::DebugManager::UI::DebugMenuCloseButton;
using io::Quorbit::DebugManager::UI::DebugMenuController;
using io::Quorbit::DebugManager::UI::DebugSlider;
using io::Quorbit::DebugManager::UI::DebugToggle;
using io::Quorbit::DebugManager::UI::Base::DebugBase;

// Makes a named object under parent. Passing false keeps the child's local placement instead of
// preserving its world position.
GameObject& Child(GameObject& parent, const std::string& name) {
  Ref<GameObject> go = GameObject::Create(name);
  go->transform().SetParent(parent.transform(), false);
  return *go;
}

// Small stand-ins for the menu and control templates: a hidden menu with a controls parent and a close button.
void RegisterDebugAssets(bool withSlider = true) {
  // Each builder fills in the references that its component would otherwise get from a designed
  // template. A widget reference left out here would be null when a test reads it.
  engine::Templates::Register("Menu", [](GameObject& root) {
    Ref<DebugMenuController> menu = root.AddComponent<DebugMenuController>();
    menu->ControlsParent = Ref<engine::Transform>(Child(root, "Controls").transform());
    GameObject& close = Child(root, "Close");
    close.AddComponent<engine::Button>();
    close.AddComponent<DebugMenuCloseButton>();
    // The menu must start inactive: the tests rely on controls staying asleep until Show, and on a
    // freshly made menu counting as closed.
    root.SetActive(false);
  });
  engine::Templates::Register("Button", [](GameObject& root) {
    Ref<DebugButton> c = root.AddComponent<DebugButton>();
    c->Button = Child(root, "Button").AddComponent<engine::Button>();
    c->Title = Child(root, "Title").AddComponent<engine::Text>();
  });
  engine::Templates::Register("Toggle", [](GameObject& root) {
    Ref<DebugToggle> c = root.AddComponent<DebugToggle>();
    c->Toggle = Child(root, "Toggle").AddComponent<engine::Toggle>();
  });
  engine::Templates::Register("Slider", [](GameObject& root) {
    Ref<DebugSlider> c = root.AddComponent<DebugSlider>();
    c->Slider = Child(root, "Slider").AddComponent<engine::Slider>();
    c->ValueText = Child(root, "Value").AddComponent<engine::Text>();
    // The marker text reveals whether a slider rewrote its label; it survives only if no value
    // change was reported.
    c->ValueText->text = "initial";
  });
  engine::Templates::Register("DropDown", [](GameObject& root) {
    Ref<DebugDropDown> c = root.AddComponent<DebugDropDown>();
    c->Dropdown = Child(root, "Dropdown").AddComponent<engine::Dropdown>();
    // One option is present from the start, so a test can tell that SetValues adds to the list:
    // Low plus Mid and High makes three.
    c->Dropdown->AddOptions(std::vector<std::string>{"Low"});
  });
  engine::Templates::Register("Label", [](GameObject& root) {
    Ref<DebugLabel> c = root.AddComponent<DebugLabel>();
    c->Text = Child(root, "Text").AddComponent<engine::Text>();
  });
  // withSlider is captured by value, since the builder is stored and may run after this function
  // has returned.
  engine::Resources::Register<DebugManagerScriptable>("Debug", [withSlider](DebugManagerScriptable& s) {
    s.DebugMenuTemplate = engine::Templates::Get<DebugMenuController>("Menu");
    s.DebugControls = {engine::Templates::Get<DebugButton>("Button"), engine::Templates::Get<DebugToggle>("Toggle"),
                       engine::Templates::Get<DebugDropDown>("DropDown"), engine::Templates::Get<DebugLabel>("Label")};
    // The position in this list does not set the display order: the slider comes last here, yet
    // the ordering test expects it before the toggle.
    if (withSlider) s.DebugControls.push_back(engine::Templates::Get<DebugSlider>("Slider"));
  });
}

// Boots a context with the debug assets and two scenes. Derived fixtures override SetUp to call
// Start with other flags, which leaves out the slider template or the whole settings asset.
class DebugMenuTest : public test_support::ContextFixture {
 protected:

  void SetUp() override { Start(true, true); }
  void Start(bool withAssets, bool withSlider) {
    // withSlider has no effect when withAssets is false, because nothing is registered then.
    if (withAssets) RegisterDebugAssets(withSlider);
    // Registration order gives the build index: Main is 0, which Boot loads, and Level is 1, which
    // the unload test loads beside it.
    engine::SceneManager::AddToBuild("Scenes/Main.scene", [](engine::Scene) {});
    engine::SceneManager::AddToBuild("Scenes/Level.scene", [](engine::Scene) {});
    ctx.Boot(0);
  }

  GameObject& Menu() { return DebugManager::Controller()->gameObject(); }
  // Reads the kinds from the child objects in sibling order, so the visible order is checked apart
  // from the controller's own list. Every child must carry a DebugBase.
  static std::vector<std::string> ChildKinds(const engine::Transform& parent) {
    std::vector<std::string> kinds;
    for (int i = 0; i < parent.childCount(); ++i) {
      kinds.emplace_back(parent.GetChild(i)->gameObject().GetComponent<DebugBase>()->TypeName());
    }
    return kinds;
  }
};

// A key names one control: creating it again returns the existing one and overwrites the value,
// here from true back to false. Destroying it removes the value at once, and a second destroy
// reports false.
TEST_F(DebugMenuTest, CreateAgainReturnsTheSameControlAndResetsItsValue) {
  Ref<DebugToggle> first = DebugManager::CreateDebug<DebugToggle>("Freeze Movement", false);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetDebugKey(), "Freeze Movement");
  EXPECT_EQ(first->TitleString, "Freeze Movement");
  DebugManager::SetDebug("Freeze Movement", true);

  Ref<DebugToggle> second = DebugManager::CreateDebug<DebugToggle>("Freeze Movement", false);
  EXPECT_EQ(first, second);
  EXPECT_FALSE(DebugManager::GetDebug<bool>("Freeze Movement"));
  EXPECT_EQ(DebugManager::Controller()->Controls().size(), 1u);

  EXPECT_TRUE(DebugManager::DestroyDebug("Freeze Movement"));
  EXPECT_FALSE(DebugManager::GetDebug<bool>("Freeze Movement"));
  EXPECT_FALSE(DebugManager::DestroyDebug("Freeze Movement"));
  // The control object is gone only after a frame has run, so the reference and the controller's
  // list are checked after this step.
  Step();
  EXPECT_FALSE(first);
  EXPECT_TRUE(DebugManager::Controller()->Controls().empty());
}

TEST_F(DebugMenuTest, AnotherKindForAKeyFailsAndChangesNothing) {
  Ref<DebugToggle> toggle = DebugManager::CreateDebug<DebugToggle>("Camera 1", true);
  try {
    // The key already belongs to a toggle. The error must come before anything is stored, because
    // a button's empty value would otherwise replace true.
    DebugManager::CreateDebug<DebugButton>("Camera 1");
    FAIL() << "expected an error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Debug type is not of type io.Quorbit.DebugManager.UI.DebugButton");
  }
  EXPECT_TRUE(DebugManager::GetDebug<bool>("Camera 1"));
  EXPECT_EQ(DebugManager::CreateDebug<DebugToggle>("Camera 1", true), toggle);
  EXPECT_EQ(DebugManager::Controller()->Controls().size(), 1u);
}

TEST_F(DebugMenuTest, TypedReadsGiveTheDefaultForMissingKeysAndOtherKinds) {
  DebugManager::SetDebug("flag", true);
  DebugManager::SetDebug("count", 3);
  // In C++ overload resolution a string literal converts to bool more readily than to std::string,
  // so reading "bot" back shows that it was stored as text.
  DebugManager::SetDebug("name", "bot");
  EXPECT_TRUE(DebugManager::GetDebug<bool>("flag"));
  // Typed reads do not convert: a stored true is not 1 as an int, and the int 3 reads as 0.0 when
  // asked for as a float.
  EXPECT_EQ(DebugManager::GetDebug<float>("flag"), 0.0f);
  EXPECT_EQ(DebugManager::GetDebug<int>("flag"), 0);
  EXPECT_EQ(DebugManager::GetDebug<int>("count"), 3);
  EXPECT_EQ(DebugManager::GetDebug<float>("count"), 0.0f);
  EXPECT_EQ(DebugManager::GetDebug<std::string>("name"), "bot");
  EXPECT_EQ(DebugManager::GetDebug<std::string>("missing"), "");
  EXPECT_FALSE(DebugManager::GetDebug<bool>("missing"));

  EXPECT_EQ(DebugManager::GetDebug("count"), DebugValue(3));
  // The untyped read has no default to fall back on, so a missing key throws here while the typed
  // reads above return an empty value.
  EXPECT_THROW(DebugManager::GetDebug("missing"), std::out_of_range);

  // A value without a control is not a registered control: it stays.
  EXPECT_FALSE(DebugManager::DestroyDebug("count"));
  EXPECT_EQ(DebugManager::GetDebug<int>("count"), 3);
}

TEST_F(DebugMenuTest, SceneUnloadDropsEveryControlNotFlaggedToStay) {
  // Made while the first scene is active: the hidden menu must still outlive that scene.
  DebugManager::CreateDebug<DebugToggle>("a", true);
  DebugManager::CreateDebug<DebugButton>("b");
  // The flag is set on the returned control after creation; it is what separates this toggle from
  // "a", which is made the same way.
  DebugManager::CreateDebug<DebugToggle>("keep", true)->SetDontDestroyOnLoad(true);
  DebugManager::CreateDebug<DebugSlider>("c", 0.5f);
  Ref<DebugMenuController> menu = DebugManager::Controller();

  // The second scene is loaded first and given a frame, so that a scene remains when the first one
  // is unloaded.
  engine::SceneManager::LoadScene(1, engine::LoadSceneMode::Additive);
  Step();
  engine::SceneManager::UnloadSceneAsync(0);
  // The unload is asynchronous and object destruction is deferred, so several frames pass before
  // the result is read.
  for (int i = 0; i < 3; ++i) Step();

  ASSERT_TRUE(menu);
  EXPECT_EQ(DebugManager::Controller(), menu);
  ASSERT_EQ(menu->Controls().size(), 1u);
  EXPECT_EQ(menu->Controls()[0]->GetDebugKey(), "keep");
  // The count of child objects shows that the widgets were destroyed too, not merely dropped from
  // the controller's list.
  EXPECT_EQ(menu->ControlsParent->childCount(), 1);
  EXPECT_TRUE(DebugManager::GetDebug<bool>("keep"));
  EXPECT_THROW(DebugManager::GetDebug("a"), std::out_of_range);
  EXPECT_THROW(DebugManager::GetDebug("c"), std::out_of_range);
}

// Creation order is t, b1, s, b2. Sorting groups the two buttons first, still in the order they
// were made, then the slider, then the toggle.
TEST_F(DebugMenuTest, ControlsAreOrderedByKindInCreationOrderWithinAKind) {
  Ref<DebugToggle> toggle = DebugManager::CreateDebug<DebugToggle>("t", false);
  Ref<DebugButton> b1 = DebugManager::CreateDebug<DebugButton>("b1");
  Ref<DebugSlider> slider = DebugManager::CreateDebug<DebugSlider>("s", 0.0f);
  Ref<DebugButton> b2 = DebugManager::CreateDebug<DebugButton>("b2");

  const auto& controls = DebugManager::Controller()->Controls();
  ASSERT_EQ(controls.size(), 4u);
  EXPECT_EQ(controls[0], b1);
  EXPECT_EQ(controls[1], b2);
  EXPECT_EQ(controls[2], slider);
  EXPECT_EQ(controls[3], toggle);
  EXPECT_EQ(ChildKinds(*DebugManager::Controller()->ControlsParent),
            (std::vector<std::string>{"DebugButton", "DebugButton", "DebugSlider", "DebugToggle"}));

  // With sorting off, a new control goes to the end. b3 lands at index 4, where sorting would have
  // put it at index 2, right after b2.
  DebugManager::Controller()->SortByControlType = false;
  DebugManager::CreateDebug<DebugButton>("b3");
  Ref<engine::Transform> last = DebugManager::Controller()->ControlsParent->GetChild(4);
  EXPECT_EQ(last->gameObject().GetComponent<DebugBase>()->GetDebugKey(), "b3");
}

TEST_F(DebugMenuTest, ControlsWakeWithTheStoredValueAndWriteChangesBack) {
  Ref<DebugToggle> toggle = DebugManager::CreateDebug<DebugToggle>("god", true);
  // This value equals the slider's starting value, so waking it causes no change event; compare it
  // with "speed", whose label is rewritten.
  Ref<DebugSlider> same = DebugManager::CreateDebug<DebugSlider>("same", 0.0f);
  Ref<DebugSlider> speed = DebugManager::CreateDebug<DebugSlider>("speed", 2.5f);
  // The range is set before the menu is shown because it has to hold both the stored 2.5 and the
  // 1234.5 set later.
  speed->SetMinMaxValues(0.0f, 5000.0f);
  Ref<DebugDropDown> quality = DebugManager::CreateDebug<DebugDropDown>("quality", 1);
  quality->SetValues({"Mid", "High"});
  // Starts at -1, which is no valid index, so the later 1 proves that the subscriber was called.
  int picked = -1;
  quality->Subscribe([&picked](int index) { picked = index; });
  // Hidden menu: nothing has woken yet.
  EXPECT_FALSE(toggle->Toggle->isOn());

  DebugManager::Show();
  EXPECT_TRUE(toggle->Toggle->isOn());
  EXPECT_EQ(same->ValueText->text, "initial");  // no change, no rewrite
  EXPECT_EQ(speed->Slider->value(), 2.5f);
  EXPECT_EQ(speed->ValueText->text, "2.50");
  EXPECT_EQ(quality->Dropdown->options().size(), 3u);
  EXPECT_EQ(quality->Dropdown->value(), 1);
  // Subscribers hear of the stored selection as the control wakes, before anyone has touched the
  // dropdown.
  EXPECT_EQ(picked, 1);

  // From here the changes run the other way: the widget is set, and the value stored under its key
  // must follow.
  toggle->Toggle->SetIsOn(false);
  EXPECT_FALSE(DebugManager::GetDebug<bool>("god"));
  speed->Slider->SetValue(1234.5f);
  // Labels show two decimals and group thousands, so 1234.5 reads 1,234.50.
  EXPECT_EQ(speed->ValueText->text, "1,234.50");
  EXPECT_EQ(DebugManager::GetDebug<float>("speed"), 1234.5f);
  quality->Dropdown->SetValue(2);
  EXPECT_EQ(DebugManager::GetDebug<int>("quality"), 2);

  Ref<DebugLabel> label = DebugManager::CreateDebug<DebugLabel>("fps");
  label->SetLabel("60");
  EXPECT_EQ(label->Text->text, "60");
  // A label keeps its text as its value, so it can be read back as a string under the same key.
  EXPECT_EQ(DebugManager::GetDebug<std::string>("fps"), "60");

  // Made while shown, it wakes before its key is set: it shows the default and stores nothing.
  Ref<DebugToggle> late = DebugManager::CreateDebug<DebugToggle>("late", true);
  EXPECT_FALSE(late->Toggle->isOn());
  EXPECT_TRUE(DebugManager::GetDebug<bool>("late"));
}

TEST_F(DebugMenuTest, ButtonCallbacksAndTheCloseButton) {
  int clicks = 0;
  DebugManager::CreateDebug<DebugButton>("Camera 2")->Subscribe([&clicks] { ++clicks; });
  Ref<DebugButton> button = DebugManager::Controller()->Controls()[0].As<DebugButton>();
  EXPECT_EQ(button->Title->text, "Camera 2");
  // The menu is still hidden here. Unlike a toggle's state, a button's title and click callback
  // work before the control has woken.
  button->Button->onClick.Invoke();
  EXPECT_EQ(clicks, 1);
  // A button stores an empty value under its key. The untyped read proves that the key exists,
  // since a missing one would throw.
  EXPECT_EQ(DebugManager::GetDebug("Camera 2"), DebugValue());

  DebugManager::Show();
  // A second Show must leave the menu open; it does not act as a switch.
  DebugManager::Show();
  EXPECT_TRUE(Menu().activeSelf());
  Menu().transform().Find("Close")->gameObject().GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_FALSE(Menu().activeSelf());
  // Closing only deactivates the menu: its controls stay and reappear on the next Show.
  EXPECT_TRUE(DebugManager::Controller()->Controls()[0]);
}

class DebugMenuNoSliderTest : public DebugMenuTest {
 protected:
  void SetUp() override { Start(true, false); }
};

TEST_F(DebugMenuNoSliderTest, AKindWithoutATemplateFails) {
  EXPECT_THROW(DebugManager::CreateDebug<DebugSlider>("x", 1.0f), std::invalid_argument);
  // The missing slider template affects that kind alone; the menu still exists and other kinds can
  // be created.
  EXPECT_TRUE(DebugManager::CreateDebug<DebugToggle>("y", false));
}

class DebugMenuNoAssetTest : public DebugMenuTest {
 protected:
  void SetUp() override { Start(false, false); }
};

TEST_F(DebugMenuNoAssetTest, NoSettingsAssetFailsToMakeTheMenu) {
  EXPECT_THROW(DebugManager::Controller(), std::runtime_error);
  // Without the settings asset the failure arises while the menu is being made, so it is a
  // runtime_error and not the invalid_argument given for a missing template.
  EXPECT_THROW(DebugManager::CreateDebug<DebugToggle>("Freeze Shooting", false), std::runtime_error);
}

// The gesture and the development-build gate.
struct GestureCase {
  // Also used as the test name suffix, so it must be unique and hold only characters that gtest
  // accepts in names.
  const char* name;
  bool mobile;
  // Number of fingers put down within a single frame.
  int touches;
  bool left;
  bool right;
  // Whether the menu should be open one frame after the input.
  bool opens;
};

// Boots a development build on the platform named by the case, so the listener exists and listens
// for that platform's gesture.
class DebugGestureTest : public test_support::ContextFixture, public ::testing::WithParamInterface<GestureCase> {
 protected:
  // The options are needed while the base is being constructed. That works because Options and
  // GetParam are both static and gtest sets the parameter before it creates the fixture.
  DebugGestureTest() : ContextFixture(Options()) {}
  static engine::ContextOptions Options() {
    engine::ContextOptions o = test_support::Quiet();
    o.platform.isDevelopmentBuild = true;
    o.platform.isMobilePlatform = GetParam().mobile;
    return o;
  }
};

TEST_P(DebugGestureTest, OpensTheMenuOnlyOnItsGesture) {
  RegisterDebugAssets();
  engine::SceneManager::AddToBuild("Scenes/Main.scene", [](engine::Scene) {});
  // The hook has to be registered before Boot, since startup is when it creates the listener.
  engine::SceneManager::AddStartupHook(&DebugManagerInitializer::Initialize);
  ctx.Boot(0);
  ASSERT_TRUE(engine::FindObjectOfType<DebugManagerActivationListener>());

  const GestureCase& c = GetParam();
  engine::InputSystem& input = engine::InputSystem::Current();
  // Each finger gets its own id and x position (0, 10, 20 and so on), so they count as separate
  // touches.
  for (int i = 0; i < c.touches; ++i) input.touchscreen().Begin(i, engine::Vector2{10.0f * i, 10.0f});
  if (c.left) input.mouse().Press(engine::MouseButton::Left);
  if (c.right) input.mouse().Press(engine::MouseButton::Right);
  Step();
  // In the cases that should not open, Controller still returns a menu, and it is inactive because
  // the template starts that way.
  EXPECT_EQ(DebugManager::Controller()->gameObject().activeSelf(), c.opens);
}

// The platform decides which input counts: four fingers on a phone, both mouse buttons on a
// desktop. Each gesture is paired with a near miss, such as three fingers or the left button
// alone, and with the other platform's input.
INSTANTIATE_TEST_SUITE_P(Cases, DebugGestureTest,
                         ::testing::Values(GestureCase{"PhoneThreeFingers", true, 3, false, false, false},
                                           GestureCase{"PhoneFourFingers", true, 4, false, false, true},
                                           GestureCase{"PhoneIgnoresMouse", true, 0, true, true, false},
                                           GestureCase{"DesktopLeftOnly", false, 0, true, false, false},
                                           GestureCase{"DesktopLeftAndRight", false, 0, true, true, true},
                                           GestureCase{"DesktopIgnoresTouches", false, 5, false, false, false}),
                         [](const ::testing::TestParamInfo<GestureCase>& info) { return info.param.name; });

TEST(DebugInitializerTest, ListenerOnlyInDevelopmentBuilds) {
  for (const bool development : {false, true}) {
    engine::ContextOptions o = test_support::Quiet();
    o.platform.isDevelopmentBuild = development;
    // Each pass gets its own context, destroyed at the end of the loop body, so a listener from
    // one run cannot be found in another. No debug assets are registered, as the listener does not
    // need the menu to exist.
    test_support::CurrentContext run(o);
    engine::SceneManager::AddToBuild("Scenes/Main.scene", [](engine::Scene) {});
    engine::SceneManager::AddStartupHook(&DebugManagerInitializer::Initialize);
    run->Boot(0);
    Ref<DebugManagerActivationListener> listener = engine::FindObjectOfType<DebugManagerActivationListener>();
    EXPECT_EQ(static_cast<bool>(listener), development);
    // The reference is null in the non-development pass, so the name is read only when a listener
    // was found.
    if (listener) {
      EXPECT_EQ(listener->gameObject().name(), "Debug Activation Listener");
    }
  }
}

}  // namespace debugmenu_test
