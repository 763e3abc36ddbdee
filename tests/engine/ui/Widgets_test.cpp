/*
 * Exercises the slider, toggle, dropdown and input field through both their setters and injected
 * pointer gestures. Each test subscribes to the change events and compares the complete list of
 * reports, so a repeated or missing notification fails as surely as a wrong value. Silent setters
 * are mixed in to show that they change the state without adding to that list. Elements hang from
 * the canvas centre, which lies at (960, 540) on the screen.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace {

using engine::RectTransform;
using UITest = uitest::UITest;

TEST_F(UITest, SliderAndToggleReportOnlyRealChanges) {
  RectTransform& sliderRect = Element("Slider", nullptr, {0, 0}, {200, 20});
  engine::Slider& slider = *sliderRect.gameObject().AddComponent<engine::Slider>();
  std::vector<float> values;
  slider.onValueChanged.Subscribe([&](float v) { values.push_back(v); });

  slider.SetValue(0.0f);  // already there
  slider.SetValue(0.5f);
  slider.SetValue(0.5f);
  slider.SetValue(7.0f);  // clamped to 1
  slider.SetValue(1.0f);
  slider.SetValueWithoutNotify(0.25f);
  // 0.5 is reported once despite being set twice, 7 arrives as 1, and setting 1 again adds
  // nothing. The silent 0.25 shows only in the value.
  EXPECT_EQ(values, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(slider.value(), 0.25f);

  values.clear();
  slider.SetMinValue(0.5f);   // clamps the value up: a change
  slider.SetMaxValue(10.0f);  // the value is still inside: none
  slider.SetWholeNumbers(true);
  slider.SetValue(2.5f);  // rounds half to even
  slider.SetValue(2.4f);  // 2 again: none
  // Raising the minimum lifts 0.25 to 0.5, the first report. Then 2.5 rounds to 2, the second, and
  // 2.4 rounds to the same 2.
  EXPECT_EQ(values, (std::vector<float>{0.5f, 2.0f}));

  // The pointer sets the value along the slider: three quarters of the way across.
  slider.SetWholeNumbers(false);
  slider.SetMinValue(0.0f);
  slider.SetMaxValue(1.0f);
  // Lowering the maximum to 1 clamps the current 2, which is a change of its own, so the list is
  // emptied before the gesture.
  values.clear();
  // The slider is 200 wide and centred on 960, so it spans 860 to 1060. A press at 1010 is 150 of
  // 200 across, or 0.75.
  Gesture({{960 + 50, 540}});
  EXPECT_EQ(values, (std::vector<float>{0.75f}));

  RectTransform& toggleRect = Element("Toggle", nullptr, {0, 300}, {40, 40});
  engine::Toggle& toggle = *toggleRect.gameObject().AddComponent<engine::Toggle>();
  RectTransform& check = Element("Check", &toggleRect, {0, 0}, {20, 20});
  toggle.graphic = check.gameObject().GetComponent<engine::Graphic>();
  std::vector<bool> states;
  toggle.onValueChanged.Subscribe([&](bool v) { states.push_back(v); });
  toggle.SetIsOn(false);
  toggle.SetIsOn(true);
  toggle.SetIsOn(true);
  EXPECT_TRUE(check.gameObject().GetComponent<engine::Graphic>()->enabled());
  // The check graphic follows the state even when no event is sent.
  toggle.SetIsOnWithoutNotify(false);
  EXPECT_FALSE(check.gameObject().GetComponent<engine::Graphic>()->enabled());
  // The toggle sits 300 above the centre, and y grows upwards, hence 840.
  Gesture({{960, 840}});  // a click flips it
  toggle.interactable = false;
  Gesture({{960, 840}});
  // One report comes from SetIsOn(true) and one from the first click. The toggle starts off, so
  // SetIsOn(false) reports nothing, and neither does the click while it is not interactable.
  EXPECT_EQ(states, (std::vector<bool>{true, true}));
  EXPECT_TRUE(toggle.isOn());
}

TEST_F(UITest, DropdownAppendsOptionsAndReportsRealChanges) {
  RectTransform& rt = Element("Dropdown", nullptr, {0, 0}, {200, 40});
  engine::Dropdown& dd = *rt.gameObject().AddComponent<engine::Dropdown>();
  // Made without an Image, since the Text added next is its graphic.
  RectTransform& caption = Element("Caption", &rt, {0, 0}, {200, 40}, false);
  dd.captionText = caption.gameObject().AddComponent<engine::Text>();
  std::vector<int> values;
  dd.onValueChanged.Subscribe([&](int v) { values.push_back(v); });

  dd.AddOptions(std::vector<std::string>{"Low", "High"});
  dd.AddOptions(std::vector<std::string>{"Ultra"});
  EXPECT_EQ(dd.options().size(), 3u);
  EXPECT_EQ(dd.captionText->text, "Low");
  dd.SetValue(0);
  // Three options give a last index of 2, the only value reported. The caption then follows the
  // silent change to index 1.
  dd.SetValue(5);  // clamped to the last
  dd.SetValueWithoutNotify(1);
  EXPECT_EQ(values, (std::vector<int>{2}));
  EXPECT_EQ(dd.captionText->text, "High");
  Gesture({{960, 540}});
  EXPECT_TRUE(dd.IsExpanded());
}

TEST_F(UITest, InputFieldLimitsCountsCodePointsAndOpensTheKeyboardOnPhones) {
  // Set before the field gains focus, as the touch keyboard is expected to open on the press.
  ctx.Platform().isMobilePlatform = true;
  RectTransform& rt = Element("Field", nullptr, {0, 0}, {300, 50});
  engine::InputField& field = *rt.gameObject().AddComponent<engine::InputField>();
  RectTransform& textRect = Element("Text", &rt, {0, 0}, {300, 50}, false);
  field.textComponent = textRect.gameObject().AddComponent<engine::Text>();
  field.characterLimit = 5;
  std::vector<std::string> changed, ended;
  field.onValueChanged.Subscribe([&](std::string s) { changed.push_back(s); });
  field.onEndEdit.Subscribe([&](std::string s) { ended.push_back(s); });

  field.SetText("é");
  field.SetText("é");
  field.SetTextWithoutNotify("ab");
  EXPECT_EQ(field.textComponent->text, "ab");
  field.TypeText("x");  // not focused: ignored
  EXPECT_FALSE(field.touchKeyboardOpen());

  Gesture({{960, 540}});  // a press selects and focuses it
  ASSERT_TRUE(field.isFocused());
  ASSERT_EQ(field.touchKeyboardStatus(), engine::TouchKeyboardStatus::Visible);
  field.SetCaretPosition(1);
  // The field holds "ab" with a limit of 5, so ß, ü and x go in at the caret and y and z are
  // dropped. The caret moves from 1 to 4. Counted in UTF-8 bytes the result would be 7 long, so
  // the limit has to count code points.
  field.TypeText("ßüxyz");  // only three fit
  EXPECT_EQ(field.text(), "aßüxb");
  EXPECT_EQ(field.caretPosition(), 4);
  EXPECT_EQ(engine::InputField::Length(field.text()), 5);

  // Done does not end the edit at once: focus stays until the frame is stepped.
  field.SetTouchKeyboardStatus(engine::TouchKeyboardStatus::Done);
  EXPECT_TRUE(field.isFocused()) << "the field ends editing after LateUpdate";
  Step();
  EXPECT_FALSE(field.isFocused());
  EXPECT_FALSE(field.touchKeyboardOpen());
  // The repeated "é" and the silent "ab" are absent, and the typed text counts as one change, not
  // one per character.
  EXPECT_EQ(changed, (std::vector<std::string>{"é", "aßüxb"}));
  EXPECT_EQ(ended, (std::vector<std::string>{"aßüxb"}));

  // A press elsewhere ends the edit too.
  Gesture({{960, 540}});
  // The field covers 810 to 1110 by 515 to 565, so this point is well outside it.
  Gesture({{10, 10}});
  EXPECT_FALSE(field.isFocused());
  // Ending an edit is reported even though the text was not changed during this second one.
  EXPECT_EQ(ended.size(), 2u);
}

}  // namespace
