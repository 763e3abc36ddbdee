/*
 * Drives UI widgets inside a booted engine context and checks the events, times and visual state
 * they produce. The base fixture supplies a scene, toggle buttons that write to one shared log,
 * and a click that goes straight to the button's event. Two further fixtures build on it, one with
 * a short repeating event invoker and one with a button on a canvas that takes injected pointer
 * events. Time moves when a test calls Step, at 0.02 s a frame, so the frame counts in the tests
 * are really times. Components that act on enable are mostly configured on an inactive object,
 * which is activated once their fields are set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/ContextFixture.h"
#include "toolkit/values/LabelOnlyString.h"
#include "toolkit/widgets/ButtonFeedback.h"
#include "toolkit/widgets/EventInvoker.h"
#include "toolkit/widgets/InvokeButtonOnClickEvent.h"
#include "toolkit/widgets/InvokeCallbacksOnEnableOnDisable.h"
#include "toolkit/widgets/RefreshLayoutOnEnable.h"
#include "toolkit/widgets/ToggleButton.h"

namespace uiwidgets_test {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using Tarnvale::Gameplay::EventInvoker;
using Tarnvale::Gameplay::LabelOnlyString;
using Tarnvale::Utils::ButtonFeedback;
using Tarnvale::Utils::InvokeButtonOnClickEvent;
using Tarnvale::Utils::ToggleArray;
using Tarnvale::Utils::ToggleButton;
using toolkit::InvokeCallbacksOnEnableOnDisable;
using toolkit::RefreshLayoutOnEnable;

// A target for persistent editor-event listeners.
class Counter : public engine::Behaviour {
  ENGINE_TYPE(Counter, "Tests.Counter", engine::Behaviour)

 public:
  Counter() = default;
  // Declaring a copy constructor removes the implicit default constructor, which is why both are
  // spelled out.
  Counter(const Counter&) = default;
  // Held per instance, so a test can tell whether the template's Counter or the copy's was called.
  int count = 0;
  void Add() { ++count; }
};

class UIWidgetsTest : public test_support::ContextFixture {
 protected:
  void SetUp() override {
    // The scene has to be in the build list before Boot asks for index 0. Its builder is empty, as
    // the tests create their own objects.
    engine::SceneManager::AddToBuild("Scenes/Menu.scene", [](engine::Scene) {});
    ctx.Boot(0);
  }

  // A toggle button that writes its events to the log under `tag`.
  Ref<ToggleButton> Toggle(const std::string& tag, bool on = false) {
    Ref<GameObject> go = GameObject::Create(tag);
    go->AddComponent<engine::Button>();
    Ref<ToggleButton> t = go->AddComponent<ToggleButton>();
    // Written straight to the field, before the listeners exist, so the starting state leaves
    // nothing in the log.
    t->value = on;
    // The tag is captured by value because the listener runs long after this function returns.
    t->onClick.AddListener([this, tag] { log.push_back(tag + ".on"); });
    t->offClick.AddListener([this, tag] { log.push_back(tag + ".off"); });
    t->onValueChanged.Subscribe(
        [this, tag](bool v) { log.push_back(tag + (v ? ".changed(true)" : ".changed(false)")); });
    return t;
  }
  // Raises the button's event directly, without pointer hit testing or a frame step, so the
  // effects can be checked on the next line.
  static void Click(const Ref<ToggleButton>& t) { t->GetButtonComponent()->onClick.Invoke(); }

  // Shared by all toggles of a test, which makes the order of events between different buttons
  // visible.
  std::vector<std::string> log;
};

TEST_F(UIWidgetsTest, RadioGroupSwitchesTheOthersOffFirst) {
  Ref<ToggleButton> p = Toggle("P", true);
  Ref<ToggleButton> q = Toggle("Q");
  Ref<ToggleButton> r = Toggle("R");
  Ref<ToggleArray> group = GameObject::Create("Group")->AddComponent<ToggleArray>();
  group->toggleButtons = {p, q, r};
  // Filling the list directly does not tell the members about their group; OnValidate sets their
  // toggleArray, which a click relies on to reach the others.
  group->OnValidate();
  EXPECT_EQ(q->toggleArray, group);

  Click(q);
  // The others go off in list order before Q goes on. R was off already and still raises its
  // events, so listeners must cope with a repeated off.
  EXPECT_EQ(log, (std::vector<std::string>{"P.off", "P.changed(false)", "R.off", "R.changed(false)", "Q.on",
                                           "Q.changed(true)"}));
  EXPECT_FALSE(p->GetValue());
  EXPECT_TRUE(q->GetValue());

  log.clear();
  Click(q);
  // In a group, clicking the button that is on neither switches it off nor raises an event, so one
  // member stays on.
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(q->GetValue());

  // Switching on without notifying still makes the others raise theirs.
  p->SetValue(true, false);
  // The false argument silences P alone, which is why P has no entry here.
  EXPECT_EQ(log, (std::vector<std::string>{"Q.off", "Q.changed(false)", "R.off", "R.changed(false)"}));

  // A removed member is no longer touched; adding a listed member keeps one entry.
  group->RemoveToggle(r);
  group->AddToggle(q);
  EXPECT_EQ(group->toggleButtons.size(), 2u);
  // Removal takes R out of the list but leaves its pointer to the group in place.
  EXPECT_EQ(r->toggleArray, group);
  log.clear();
  Click(q);
  // P was on from the SetValue above, so Q takes over from it, and R no longer appears.
  EXPECT_EQ(log, (std::vector<std::string>{"P.off", "P.changed(false)", "Q.on", "Q.changed(true)"}));
}

TEST_F(UIWidgetsTest, FreeToggleFlipsAndShowsItsState) {
  Ref<ToggleButton> t = Toggle("T");
  Ref<engine::Image> onGraphic = GameObject::Create("On Graphic")->AddComponent<engine::Image>();
  Ref<engine::Image> offGraphic = GameObject::Create("Off Graphic")->AddComponent<engine::Image>();
  Ref<GameObject> onObject = GameObject::Create("On Object");
  Ref<GameObject> offObject = GameObject::Create("Off Object");
  t->onTarget = onGraphic;
  t->offTarget = offGraphic;
  // Only the graphic is given, so the colours checked below are the defaults: red for off and
  // green for on.
  t->coloredUIObjects.push_back(ToggleButton::ColoredUIObject{onGraphic});
  t->coloredUIObjects.push_back(ToggleButton::ColoredUIObject{});  // no graphic: skipped
  t->onObjects = {onObject};
  t->offObjects = {offObject};
  Step();  // visuals before the first frame
  EXPECT_FALSE(onObject->activeSelf());
  EXPECT_TRUE(offObject->activeSelf());
  EXPECT_EQ(onGraphic->color, (engine::Color{1.0f, 0.0f, 0.0f, 1.0f}));
  // The button's target graphic follows the state, so its own transitions act on the graphic that
  // belongs to the current value.
  EXPECT_EQ(t->GetButtonComponent()->targetGraphic, offGraphic);

  Click(t);
  EXPECT_TRUE(t->GetValue());
  EXPECT_TRUE(onObject->activeSelf());
  EXPECT_FALSE(offObject->activeSelf());
  EXPECT_EQ(onGraphic->color, (engine::Color{0.0f, 1.0f, 0.0f, 1.0f}));
  EXPECT_EQ(t->GetButtonComponent()->targetGraphic, onGraphic);
  Click(t);
  EXPECT_FALSE(t->GetValue());
  // Without a group a second click switches off again. Each change raises onClick or offClick
  // first and onValueChanged after it.
  EXPECT_EQ(log, (std::vector<std::string>{"T.on", "T.changed(true)", "T.off", "T.changed(false)"}));

  // Sets the value as a notified SetValue does, listeners included.
  log.clear();
  t->SetValueWithoutNotify(true);
  EXPECT_TRUE(t->GetValue());
  EXPECT_TRUE(onObject->activeSelf());
  EXPECT_EQ(log, (std::vector<std::string>{"T.on", "T.changed(true)"}));
  log.clear();
  t->SetValueWithoutNotify(false);
  EXPECT_TRUE(offObject->activeSelf());
  EXPECT_EQ(log, (std::vector<std::string>{"T.off", "T.changed(false)"}));
}

TEST_F(UIWidgetsTest, WiredEditorEventsFollowTheCopy) {
  engine::Templates::Register("UI/Toggle", [](GameObject& root) {
    root.AddComponent<engine::Button>();
    Ref<ToggleButton> t = root.AddComponent<ToggleButton>();
    Ref<Counter> counter = root.AddComponent<Counter>();
    // The listener is bound to a component of the template. Copying must point it at the copy's
    // own Counter, or a click on the copy would count on the original.
    t->onClick.AddPersistentListener(counter, &Counter::Add);
    // Fails the test if it is ever run, which would mean that a listener added at run time had
    // been carried into the copy.
    t->onClick.AddListener([] { ADD_FAILURE() << "run-time listeners are not copied"; });
  });
  Ref<GameObject> original = engine::Templates::Get("UI/Toggle");
  Ref<GameObject> copy = engine::Instantiate(original);
  // One click, and the two counts below tell which object received it.
  Click(copy->GetComponent<ToggleButton>());
  EXPECT_EQ(copy->GetComponent<Counter>()->count, 1);
  EXPECT_EQ(original->GetComponent<Counter>()->count, 0);
  EXPECT_EQ(copy->GetComponent<ToggleButton>()->onClick.GetPersistentEventCount(), 1);
}

TEST_F(UIWidgetsTest, EventInvokerRaisesAfterTheDelayThenRepeats) {
  struct Case {
    float repeat;
    std::vector<double> expected;  // seconds after enabling
  };
  for (const Case& c : {Case{0.5f, {2.0, 2.5, 3.0}}, Case{0.0f, {2.0}}}) {
    Ref<GameObject> go = GameObject::Create("Invoker");
    // The delay starts when the component is enabled, so the object stays inactive until delay,
    // repeat and listener are in place.
    go->SetActive(false);
    Ref<EventInvoker> invoker = go->AddComponent<EventInvoker>();
    invoker->StartDelay = 2.0f;
    // A repeat of 0 means a single raise, as the second case expects.
    invoker->RepeatAfter = c.repeat;
    std::vector<double> raised;
    invoker->Event.AddListener([&raised] { raised.push_back(engine::Time::timeAsDouble()); });
    go->SetActive(true);
    const double enabledAt = engine::Time::timeAsDouble();
    // With a repeat of 0.5 s the raises fall at 2.0, 2.5 and 3.0 s; the next would come at 3.5 s,
    // past the end.
    Step(160);  // 3.2 s
    ASSERT_EQ(raised.size(), c.expected.size()) << "repeat " << c.repeat;
    // A raise can happen only on a frame, so it may be off by one frame of 0.02 s, plus a little
    // for rounding.
    for (std::size_t i = 0; i < raised.size(); ++i) EXPECT_NEAR(raised[i] - enabledAt, c.expected[i], 0.021);
    engine::DestroyImmediate(go);  // its chain would outlive `raised`
  }
}

// Keeps one invoker running with a delay and a repeat of 0.1 s. The tests change its behaviour
// from inside a raise by setting onRaise.
class EventInvokerTest : public UIWidgetsTest {
 protected:
  void SetUp() override {
    UIWidgetsTest::SetUp();
    Ref<GameObject> go = GameObject::Create("Invoker");
    go->SetActive(false);
    invoker = go->AddComponent<EventInvoker>();
    invoker->StartDelay = 0.1f;
    invoker->RepeatAfter = 0.1f;
    invoker->Event.AddListener([this] {
      // Counted before the hook runs, so the hook sees 1 during the first raise.
      ++raised;
      if (onRaise) onRaise();
    });
    go->SetActive(true);
  }

  Ref<EventInvoker> invoker;
  int raised = 0;
  // May stay empty; the listener checks it before the call.
  std::function<void()> onRaise;
};

TEST_F(EventInvokerTest, RepeatsGoOnWhileDisabledAndAnEnableStartsOneNewChain) {
  // The first step runs at 0 s, so n steps end at (n - 1) * 0.02 s: 7 steps reach 0.12 s.
  Step(7);  // up to 0.12 s: raised at 0.1 s
  ASSERT_EQ(raised, 1);
  invoker->SetEnabled(false);
  Step(10);  // up to 0.32 s, disabled: still raised at 0.2 and 0.3 s
  EXPECT_EQ(raised, 3);

  // The new chain starts StartDelay after the enable and replaces the old one, which was due at 0.4 s.
  invoker->SetEnabled(true);  // at 0.34 s
  // Reaches 0.40 s, the moment at which the old chain would have raised if it were still alive.
  Step(4);
  EXPECT_EQ(raised, 3);
  // Four raises on top of the three before. A surviving old chain would push the count above 7.
  Step(21);  // up to 0.82 s: 0.44, 0.54, 0.64 and 0.74 s, once each
  EXPECT_EQ(raised, 7);
}

TEST_F(EventInvokerTest, RaisesBeforeItSchedulesTheRepeat) {
  // The repeat is read after the listeners ran, so a listener can end it.
  onRaise = [this] {
    if (raised == 2) invoker->RepeatAfter = 0.0f;
  };
  // Runs to 0.98 s, long enough for many more raises if the repeat had been read before the
  // listeners ran.
  Step(50);
  EXPECT_EQ(raised, 2);
}

TEST_F(EventInvokerTest, AnEnableFromAListenerLeavesOneChain) {
  onRaise = [this] {
    // Restarts on the first raise only; otherwise each raise would begin yet another chain.
    if (raised != 1) return;
    invoker->SetEnabled(false);
    invoker->SetEnabled(true);
  };
  Step(7);  // raised at 0.1 s; the listener restarts the chain there
  ASSERT_EQ(raised, 1);
  Step(24);  // up to 0.6 s: 0.2 s and every 0.1 s after, once each
  // One raise at 0.1 s plus five from 0.2 to 0.6 s. If the interrupted chain also scheduled its
  // repeat, the later five would come twice and give 11.
  EXPECT_EQ(raised, 6);
}

TEST_F(UIWidgetsTest, EnableAndDisableCallbacksAndButtonInvoke) {
  Ref<GameObject> go = GameObject::Create("Panel");
  Ref<InvokeCallbacksOnEnableOnDisable> callbacks = go->AddComponent<InvokeCallbacksOnEnableOnDisable>();
  // The component was enabled when it was added, before this listener existed, so that first
  // enable is missing from the log.
  callbacks->onEnable.AddListener([this] { log.push_back("enable"); });
  callbacks->onDisable.AddListener([this] { log.push_back("disable"); });
  go->SetActive(false);
  go->SetActive(true);
  // Switching off the component alone raises the same event as deactivating its object.
  callbacks->SetEnabled(false);
  EXPECT_EQ(log, (std::vector<std::string>{"disable", "enable", "disable"}));

  Ref<engine::Button> button = go->AddComponent<engine::Button>();
  button->interactable = false;
  int clicks = 0;
  button->onClick.Subscribe([&clicks] { ++clicks; });
  // Raises the click even though the button is not interactable, so this path skips the check that
  // a user's press would meet.
  go->AddComponent<InvokeButtonOnClickEvent>()->BUTTON_Invoke();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIWidgetsTest, RefreshLayoutSwitchesTheGroupOffForTheFramesToWait) {
  struct Case {
    int framesToWait;
    bool disableAfter;
    std::vector<bool> enabledAfterFrames;  // right after the enable, then after each frame
  };
  // With 0 frames to wait the group is not seen switched off, and with 2 it stays off through the
  // first frame. In the last case it is on for one frame and then switched off for good.
  for (const Case& c : {Case{1, false, {false, true, true}}, Case{0, false, {true, true, true}},
                        Case{2, false, {false, false, true}}, Case{1, true, {false, true, false}}}) {
    Ref<GameObject> go = GameObject::Create("List");
    go->SetActive(false);
    Ref<engine::VerticalLayoutGroup> layout = go->AddComponent<engine::VerticalLayoutGroup>();
    Ref<RefreshLayoutOnEnable> refresh = go->AddComponent<RefreshLayoutOnEnable>();
    refresh->framesToWait = c.framesToWait;
    refresh->disableLayoutAfterRefresh = c.disableAfter;
    go->SetActive(true);
    // The field was not set by the test; enabling found the layout group on the same object.
    EXPECT_EQ(refresh->group, layout);
    // Read before a frame has passed, so the first entry shows what the enable itself did.
    std::vector<bool> seen{layout->enabled()};
    for (int i = 0; i < 2; ++i) {
      Step();
      seen.push_back(layout->enabled());
    }
    EXPECT_EQ(seen, c.enabledAfterFrames) << "frames " << c.framesToWait << " disable " << c.disableAfter;
  }

  // No layout group: nothing to do, and no failure.
  Ref<RefreshLayoutOnEnable> lone = GameObject::Create("Lone")->AddComponent<RefreshLayoutOnEnable>();
  // Called directly as well, so that both the enable and an explicit refresh meet a null group.
  lone->Refresh();
  Step();
  EXPECT_TRUE(lone->group.IsNull());
}

TEST(LabelOnlyStringTest, ComparesAndHashesByTheText) {
  const LabelOnlyString a{"DM_2TeamsMultiplayer"};
  EXPECT_EQ(a, (LabelOnlyString{"DM_2TeamsMultiplayer"}));
  EXPECT_FALSE(a == (LabelOnlyString{"dm_2teamsmultiplayer"}));
  // Two of the three entries have equal text and must fall together, which needs equal hashes as
  // well as equality.
  std::unordered_set<LabelOnlyString> set{a, LabelOnlyString{"DM_2TeamsMultiplayer"}, LabelOnlyString{"Other"}};
  EXPECT_EQ(set.size(), 2u);
}

// Button feedback through real pointer events.
class ButtonFeedbackTest : public UIWidgetsTest {
 protected:
  void SetUp() override {
    UIWidgetsTest::SetUp();
    canvas = engine::Canvas::Create();
    Ref<GameObject> go = GameObject::Create("Play");
    rect = go->AddComponent<engine::RectTransform>();
    // False keeps the local values as they are instead of recomputing them to hold the world
    // position.
    go->transform().SetParent(canvas->transform(), false);
    rect->SetSizeDelta(engine::Vector2{200.0f, 100.0f});
    go->AddComponent<engine::Image>();
    button = go->AddComponent<engine::Button>();
    button->onClick.Subscribe([this] { ++clicks; });
    // Must come before ButtonFeedback is added, because the component takes the current scale as
    // its rest scale. A rest scale other than 1 shows that the effects are relative to it.
    go->transform().SetLocalScale(Vector3{2.0f, 2.0f, 2.0f});
    feedback = go->AddComponent<ButtonFeedback>();
    const auto corners = rect->GetWorldCorners();
    // Corners 0 and 2 lie diagonally opposite, so their average is the middle of the button, scale
    // included.
    centre = engine::Vector2{(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
  }
  Vector3 Scale() const { return rect->transform().localScale(); }

  Ref<engine::Canvas> canvas;
  Ref<engine::RectTransform> rect;
  Ref<engine::Button> button;
  Ref<ButtonFeedback> feedback;
  engine::Vector2 centre;
  int clicks = 0;
};

TEST_F(ButtonFeedbackTest, PressAndReleaseInsideEndsAtRestWithAPunch) {
  engine::EventSystem& events = engine::EventSystem::current();
  EXPECT_EQ(feedback->localScale, (Vector3{2.0f, 2.0f, 2.0f}));
  events.InjectPointerDown(centre);
  Step(10);
  // Pressed means 0.9 of the rest scale, 2.0 * 0.9 = 1.8, reached within ten frames.
  EXPECT_EQ(Scale(), (Vector3{1.8f, 1.8f, 1.8f}));

  events.InjectPointerUp(centre);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(feedback->clicked);
  // No frame has passed since the release, so the scale jumps to rest at once. The punch then
  // starts from there and not from the pressed size.
  EXPECT_EQ(Scale(), (Vector3{2.0f, 2.0f, 2.0f}));
  float biggest = 0.0f;
  for (int i = 0; i < 20; ++i) {
    Step();
    biggest = std::max(biggest, Scale().x);
    EXPECT_GE(Scale().x, 2.0f - 1e-4f);
  }
  EXPECT_GT(biggest, 2.0f);
  // The punch adds at most 5 percent, so it peaks no higher than 2.1. The small margin covers
  // float error.
  EXPECT_LE(biggest, 2.0f * 1.05f + 1e-4f);
  EXPECT_EQ(Scale(), (Vector3{2.0f, 2.0f, 2.0f}));
}

TEST_F(ButtonFeedbackTest, DraggedOutEasesBackWithoutAPunch) {
  engine::EventSystem& events = engine::EventSystem::current();
  events.InjectPointerDown(centre);
  Step(2);
  // Far outside the button, so the release that follows is not a click.
  events.InjectPointerMove(centre + engine::Vector2{1000.0f, 0.0f});
  events.InjectPointerUp(centre + engine::Vector2{1000.0f, 0.0f});
  EXPECT_EQ(clicks, 0);
  for (int i = 0; i < 10; ++i) {
    Step();
    // Staying at or below rest on the way back is what tells the plain easing from a punch.
    EXPECT_LE(Scale().x, 2.0f + 1e-4f);
  }
  EXPECT_EQ(Scale(), (Vector3{2.0f, 2.0f, 2.0f}));
}

TEST_F(ButtonFeedbackTest, EnableBouncesWhenAsked) {
  feedback->useStartBounceAnimation = true;
  // The component was already enabled in SetUp with the flag unset, so it takes an off and on to
  // run the enable code again.
  feedback->SetEnabled(false);
  feedback->SetEnabled(true);
  Step(3);
  EXPECT_GT(Scale().x, 2.0f);
  Step(20);
  EXPECT_EQ(Scale(), (Vector3{2.0f, 2.0f, 2.0f}));
}

}  // namespace uiwidgets_test
