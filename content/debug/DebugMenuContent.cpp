// The debug menu's assets: the menu template, one template per control kind, the settings asset that lists them,
// and the start-up step that adds the menu's gesture listener in development builds.
#include <string>

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "toolkit/debug/DebugControls.h"
#include "toolkit/debug/DebugManagerActivationListener.h"
#include "toolkit/debug/DebugManagerScriptable.h"
#include "toolkit/debug/DebugMenuController.h"

namespace content::debug {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::RectTransform;
using engine::Vector2;
using io::Quorbit::DebugManager::Initialization::DebugManagerInitializer;
using io::Quorbit::DebugManager::Initialization::DebugManagerScriptable;
using namespace io::Quorbit::DebugManager::UI;

// Each name is used twice in this file: once to register the builder and once to fetch the
// finished template for the settings asset. Going through the constant keeps the two sides in
// step.
constexpr const char* kMenu = "Debug/Debug Menu";
constexpr const char* kButton = "Debug/Debug Button";
constexpr const char* kDropDown = "Debug/Debug Drop Down";
constexpr const char* kLabel = "Debug/Debug Label";
constexpr const char* kSlider = "Debug/Debug Slider";
constexpr const char* kToggle = "Debug/Debug Toggle";

// The size the control builders give their roots. The share values passed to Row and Child are
// fractions of it, so a share of 0.35 is 210 of the 600 units.
constexpr Vector2 kRowSize{600.0f, 64.0f};
constexpr Color kPanelColor{0.0f, 0.0f, 0.0f, 0.8f};
constexpr Color kWidgetColor{0.25f, 0.25f, 0.25f, 1.0f};
constexpr Color kAccentColor{0.2f, 0.7f, 1.0f, 1.0f};

// Adds the RectTransform just when it is missing, so a builder may call this again on the same
// object. The returned reference outlives the local Ref because the object itself holds the
// component.
RectTransform& Rect(GameObject& go) {
  Ref<RectTransform> rt = go.GetComponent<RectTransform>();
  if (!rt) rt = go.AddComponent<RectTransform>();
  return *rt;
}

// A child element placed by anchors: from anchorMin to anchorMax of the parent, inset by nothing.
GameObject& Child(GameObject& parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax) {
  Ref<GameObject> go = GameObject::Create(name);
  go->transform().SetParent(parent.transform(), false);
  RectTransform& rt = Rect(*go);
  rt.SetAnchorMin(anchorMin);
  rt.SetAnchorMax(anchorMax);
  // With the anchors apart, a zero size delta makes the rect exactly as large as the anchor span.
  // The close button, from 0.85 to 0.98 across and 0.88 to 0.98 up, is 13% of the menu's width and
  // 10% of its height.
  rt.SetSizeDelta(Vector2{0.0f, 0.0f});
  rt.SetAnchoredPosition(Vector2{0.0f, 0.0f});
  return *go;
}

Ref<engine::Text> AddText(GameObject& go, const std::string& text, engine::TextAlignment alignment) {
  Ref<engine::Text> t = go.AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = 24.0f;
  t->alignment = alignment;
  // Markup in a title is shown as typed. With raycasts off, a press on the words goes to the
  // button or toggle behind them.
  t->richText = false;
  t->raycastTarget = false;
  return t;
}

// The raycast flag keeps the component's own default, because most callers use the image as the
// face that is pressed. The slider's fill turns it off after the call.
Ref<engine::Image> AddImage(GameObject& go, const Color& color) {
  Ref<engine::Image> image = go.AddComponent<engine::Image>();
  image->color = color;
  return image;
}

// Every control row: a fixed-size rectangle with its title on the left part.
Ref<engine::Text> Row(GameObject& root, float titleShare) {
  // The title takes the given share of the width and the full height; the caller places its widget
  // in what is left. The text starts empty and is returned so that the caller can store it in its
  // control's Title.
  Rect(root).SetSizeDelta(kRowSize);
  GameObject& title = Child(root, "Title", Vector2{0.0f, 0.0f}, Vector2{titleShare, 1.0f});
  return AddText(title, "", engine::TextAlignment::MiddleLeft);
}

void BuildMenu(GameObject& root) {
  Rect(root);
  Ref<engine::Canvas> canvas = root.AddComponent<engine::Canvas>();
  // Far above the match HUD's canvas, which uses 10, so the menu is drawn over a running match.
  canvas->sortingOrder = 1000;
  root.AddComponent<engine::CanvasScaler>();
  Ref<DebugMenuController> menu = root.AddComponent<DebugMenuController>();

  // The backdrop goes in before the controls and the close button. It covers the whole menu at 80%
  // black and would dim them if it lay on top.
  GameObject& panel = Child(root, "Panel", Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
  AddImage(panel, kPanelColor);

  // The area ends at 85% of the height and the close button starts at 88%, so a full list of rows
  // has its own space below the button.
  GameObject& controls = Child(root, "Controls", Vector2{0.05f, 0.05f}, Vector2{0.95f, 0.85f});
  Ref<engine::VerticalLayoutGroup> layout = controls.AddComponent<engine::VerticalLayoutGroup>();
  layout->spacing = 8.0f;
  layout->padding = engine::Padding{8.0f, 8.0f, 8.0f, 8.0f};
  // The rows take the width of this area, whatever width their templates were built with.
  layout->childControlWidth = true;
  layout->childForceExpandWidth = true;
  // The controller gets the laid-out area, not the root, so that controls put under it are stacked
  // by the layout group.
  menu->ControlsParent = Ref<engine::Transform>(controls.transform());

  GameObject& close = Child(root, "Close Button", Vector2{0.85f, 0.88f}, Vector2{0.98f, 0.98f});
  Ref<engine::Button> button = close.AddComponent<engine::Button>();
  // The image sits on the button's own object and the label below takes no raycasts, so a press
  // anywhere on the face reaches the button.
  button->targetGraphic = AddImage(close, kWidgetColor);
  close.AddComponent<DebugMenuCloseButton>();
  GameObject& closeText = Child(close, "Text", Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
  AddText(closeText, "Close", engine::TextAlignment::MiddleCenter);

  // Hidden until its gesture or Show: bots make the menu in release builds too.
  root.SetActive(false);
}

// Does not use Row: the title lies inside the button and fills it, centred, instead of standing at
// its left. The control's references are filled in after AddComponent, here as in the other
// builders, so nothing that runs inside that call can count on them.
void BuildButton(GameObject& root) {
  Rect(root).SetSizeDelta(kRowSize);
  Ref<DebugButton> control = root.AddComponent<DebugButton>();
  GameObject& buttonGo = Child(root, "Button", Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
  Ref<engine::Button> button = buttonGo.AddComponent<engine::Button>();
  button->targetGraphic = AddImage(buttonGo, kWidgetColor);
  GameObject& title = Child(buttonGo, "Title", Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
  control->Title = AddText(title, "", engine::TextAlignment::MiddleCenter);
  control->Button = button;
}

// Title and dropdown meet at the middle, 300 units each in a 600-unit row. The caption is the text
// that the dropdown itself writes the chosen option into.
void BuildDropDown(GameObject& root) {
  Ref<DebugDropDown> control = root.AddComponent<DebugDropDown>();
  control->Title = Row(root, 0.5f);
  GameObject& dropdownGo = Child(root, "Dropdown", Vector2{0.5f, 0.0f}, Vector2{1.0f, 1.0f});
  Ref<engine::Dropdown> dropdown = dropdownGo.AddComponent<engine::Dropdown>();
  dropdown->targetGraphic = AddImage(dropdownGo, kWidgetColor);
  GameObject& caption = Child(dropdownGo, "Label", Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
  dropdown->captionText = AddText(caption, "", engine::TextAlignment::MiddleLeft);
  control->Dropdown = dropdown;
}

// The title is aligned to the left edge and the value to the right one, so the two stay apart
// while both are short.
void BuildLabel(GameObject& root) {
  Ref<DebugLabel> control = root.AddComponent<DebugLabel>();
  control->Title = Row(root, 0.5f);
  GameObject& label = Child(root, "Label", Vector2{0.5f, 0.0f}, Vector2{1.0f, 1.0f});
  control->Text = AddText(label, "", engine::TextAlignment::MiddleRight);
}

// The row is cut in three: title to 0.35, bar to 0.8, value to 1.0, or 210, 270 and 120 units of
// 600. The bar uses the middle half of the height, 32 of 64 units.
void BuildSlider(GameObject& root) {
  Ref<DebugSlider> control = root.AddComponent<DebugSlider>();
  control->Title = Row(root, 0.35f);
  GameObject& sliderGo = Child(root, "Slider", Vector2{0.35f, 0.25f}, Vector2{0.8f, 0.75f});
  AddImage(sliderGo, kWidgetColor);
  Ref<engine::Slider> slider = sliderGo.AddComponent<engine::Slider>();
  // Both x anchors are 0, so the fill starts with no width, which agrees with the "0.00" shown
  // beside it. The slider gets this rect to stretch as its value changes. The fill takes no
  // raycasts, so presses land on the slider's own image.
  GameObject& fill = Child(sliderGo, "Fill", Vector2{0.0f, 0.0f}, Vector2{0.0f, 1.0f});
  AddImage(fill, kAccentColor)->raycastTarget = false;
  slider->fillRect = fill.GetComponent<RectTransform>();
  GameObject& value = Child(root, "Value", Vector2{0.8f, 0.0f}, Vector2{1.0f, 1.0f});
  control->ValueText = AddText(value, "0.00", engine::TextAlignment::MiddleRight);
  control->Slider = slider;
}

void BuildToggle(GameObject& root) {
  Ref<DebugToggle> control = root.AddComponent<DebugToggle>();
  control->Title = Row(root, 0.8f);
  // The box leaves a gap of 0.05 after the title and measures 60 by 44.8 units in a 600 by 64 row;
  // the check mark fills the middle 60% of it.
  GameObject& toggleGo = Child(root, "Toggle", Vector2{0.85f, 0.15f}, Vector2{0.95f, 0.85f});
  Ref<engine::Toggle> toggle = toggleGo.AddComponent<engine::Toggle>();
  toggle->targetGraphic = AddImage(toggleGo, kWidgetColor);
  GameObject& check = Child(toggleGo, "Checkmark", Vector2{0.2f, 0.2f}, Vector2{0.8f, 0.8f});
  Ref<engine::Image> mark = AddImage(check, kAccentColor);
  // Off at start, so the check mark starts hidden.
  mark->SetEnabled(false);
  // The box is the target graphic, which answers to presses; the mark is the graphic that stands
  // for the on state. Swapping them would make the box itself vanish when the toggle is off.
  toggle->graphic = mark;
  control->Toggle = toggle;
}

const engine::AutoRegistrar registrar(engine::RegistrarKind::GameContent, [](engine::Context&) {
  engine::Templates::Register(kMenu, BuildMenu);
  engine::Templates::Register(kButton, BuildButton);
  engine::Templates::Register(kDropDown, BuildDropDown);
  engine::Templates::Register(kLabel, BuildLabel);
  engine::Templates::Register(kSlider, BuildSlider);
  engine::Templates::Register(kToggle, BuildToggle);

  // The lookups by name sit inside the asset's builder, so the six templates have to be registered
  // by the time the asset is built.
  engine::Resources::Register<DebugManagerScriptable>("DebugManagerScriptable", [](DebugManagerScriptable& asset) {
    // The type asked for is the component that the builder puts on the template's root. A builder
    // that stops adding it breaks the lookup here.
    asset.DebugMenuTemplate = engine::Templates::Get<DebugMenuController>(kMenu);
    // A new control kind needs an entry here as well as its registration above, since the asset's
    // list is filled from nothing else.
    asset.DebugControls = {
        engine::Templates::Get<DebugButton>(kButton), engine::Templates::Get<DebugDropDown>(kDropDown),
        engine::Templates::Get<DebugLabel>(kLabel),   engine::Templates::Get<DebugSlider>(kSlider),
        engine::Templates::Get<DebugToggle>(kToggle),
    };
  });

  // Just the function's address is handed over, so the initializer runs with the start-up hooks
  // and not during this registration.
  engine::SceneManager::AddStartupHook(&DebugManagerInitializer::Initialize);
});

}  // namespace
}  // namespace content::debug
