/*
 * Builds the on-screen layer of a match in code: touch sticks and buttons, ammunition and shot
 * widgets, and the table that gives each listed mode its panel. The registrar stores BuildMatchHud
 * as a template; that builder makes the canvas and the HUD manager, then hangs the mobile controls
 * and the widgets under one gameplay layer. AddMatchHud copies the template into a scene and adds
 * a second layer for the mode's panel. Placing goes through two helpers: Area spans a part of its
 * parent, while Box keeps a fixed size around a point.
 */
#include "content/hud/HudBuilders.h"

#include <string>

#include "combat/hud/KilledPlayerFeedback.h"
#include "combat/hud/UIManager.h"
#include "combat/hud/UIMobileControlsManager.h"
#include "combat/hud/UIMobileControlsManagerHoldToShoot.h"
#include "combat/hud/UI_AmmoCount.h"
#include "combat/hud/UI_Joystick.h"
#include "combat/hud/UI_ShootIntervalIndicator.h"
#include "combat/match/MatchManager.h"
#include "content/menus/MatchPanels.h"
#include "engine/core/Context.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Templates.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content::hud {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::RectTransform;
using engine::Vector2;

// Stick turns zone anchors into positions with this size, so its rings land on the intended points
// just where the parent measures 1920 by 1080 units.
constexpr Vector2 kScreen{1920.0f, 1080.0f};

RectTransform& Rect(GameObject& go) {
  Ref<RectTransform> rt = go.GetComponent<RectTransform>();
  if (!rt) rt = go.AddComponent<RectTransform>();
  return *rt;
}

// Spans anchorMin..anchorMax of the parent.
GameObject& Area(engine::Transform& parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax) {
  Ref<GameObject> go = GameObject::Create(name);
  go->transform().SetParent(parent, false);
  RectTransform& rt = Rect(*go);
  rt.SetAnchorMin(anchorMin);
  rt.SetAnchorMax(anchorMax);
  // Zero size and offset leave the anchors alone to decide the rect. The MoveStick zone, 0 to 0.4
  // by 0 to 0.6, becomes 768 by 648 units on the reference screen.
  rt.SetSizeDelta(Vector2{0.0f, 0.0f});
  rt.SetAnchoredPosition(Vector2{0.0f, 0.0f});
  return *go;
}

// A fixed-size element centred on `anchor` of the parent, moved by `offset`.
GameObject& Box(engine::Transform& parent, const std::string& name, Vector2 anchor, Vector2 size,
                Vector2 offset = Vector2{0.0f, 0.0f}) {
  Ref<GameObject> go = GameObject::Create(name);
  go->transform().SetParent(parent, false);
  RectTransform& rt = Rect(*go);
  // With both anchors on one point the size delta is the whole size, so the element does not
  // stretch with its parent. The pivot is not set here; the centring rests on its default.
  rt.SetAnchorMin(anchor);
  rt.SetAnchorMax(anchor);
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(offset);
  return *go;
}

// The caller has to say whether the image takes presses. Stick zones and button faces do; rings,
// knobs, fills and backdrops must not, or they would take presses meant for what lies under them.
Ref<engine::Image> AddImage(GameObject& go, const Color& color, bool raycast) {
  Ref<engine::Image> image = go.AddComponent<engine::Image>();
  image->color = color;
  image->raycastTarget = raycast;
  return image;
}

Ref<engine::Text> AddText(GameObject& go, const std::string& text, float size) {
  Ref<engine::Text> t = go.AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = engine::TextAlignment::MiddleCenter;
  // Names are shown as typed: markup in a victim's name is not interpreted.
  t->richText = false;
  t->raycastTarget = false;
  return t;
}

// A touch zone that takes the presses; the ring starts at `centre` (screen pixels) and the knob sits in it.
Ref<UI_Joystick> Stick(engine::Transform& parent, const std::string& name, Vector2 zoneMin, Vector2 zoneMax,
                       Vector2 centre) {
  GameObject& zone = Area(parent, name, zoneMin, zoneMax);
  // Fully transparent but still a raycast target, so the thumb can land anywhere in the zone and
  // not just on the ring.
  AddImage(zone, Color(1.0f, 1.0f, 1.0f, 0.0f), true);
  Ref<engine::CanvasGroup> group = zone.AddComponent<engine::CanvasGroup>();
  // The group fades ring and knob together: the ring's 0.5 becomes 0.1 and the knob's 0.9 becomes
  // 0.18. The stick is given the group, so it can change this later.
  group->alpha = 0.2f;
  // The zone's lower-left corner on the screen, from which the ring is placed.
  const Vector2 corner{zoneMin.x * kScreen.x, zoneMin.y * kScreen.y};
  // The ring is anchored to the zone's lower-left corner, so the screen position has to be made
  // relative to it. For UtilityStick the corner is (1440, 540) and the centre (1680, 675), which
  // gives (240, 135), the middle of its 480 by 270 zone.
  GameObject& ring = Box(zone.transform(), "Background", Vector2{0.0f, 0.0f},
                         Vector2{kStickRadius * 2.0f, kStickRadius * 2.0f}, centre - corner);
  AddImage(ring, Color(1.0f, 1.0f, 1.0f, 0.5f), false);
  GameObject& knob = Box(ring.transform(), "Knob", Vector2{0.5f, 0.5f}, Vector2{80.0f, 80.0f});
  AddImage(knob, Color(1.0f, 1.0f, 1.0f, 0.9f), false);

  // The stick sits on the zone, the object with the raycast image, since that is where the presses
  // arrive. Its radius and the drawn ring come from the same constant and so stay equal.
  Ref<UI_Joystick> stick = zone.AddComponent<UI_Joystick>();
  stick->background = ring.GetComponent<RectTransform>();
  stick->knob = knob.GetComponent<RectTransform>();
  stick->group = group;
  stick->radius = kStickRadius;
  return stick;
}

Ref<engine::Button> RoundButton(engine::Transform& parent, const std::string& name, Vector2 anchor,
                                const std::string& label) {
  GameObject& go = Box(parent, name, anchor, Vector2{140.0f, 140.0f});
  Ref<engine::Button> button = go.AddComponent<engine::Button>();
  button->targetGraphic = AddImage(go, Color(0.2f, 0.2f, 0.2f, 0.8f), true);
  AddText(Area(go.transform(), "Label", Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f}), label, 28.0f);
  return button;
}

void BuildMatchHud(GameObject& root) {
  Rect(root);
  Ref<engine::Canvas> canvas = root.AddComponent<engine::Canvas>();
  canvas->sortingOrder = 10;
  root.AddComponent<engine::CanvasScaler>();
  Ref<Tarnvale::Gameplay::UIManager> manager = root.AddComponent<Tarnvale::Gameplay::UIManager>();
  // The controls and widgets share this one layer, so they can be hidden together while the
  // manager on the root stays active.
  GameObject& gameplay = Area(root.transform(), "GameplayUI", Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
  manager->GameplayUI = Ref<GameObject>(gameplay);
  manager->MobileControlsManager = BuildMobileControls(gameplay.transform());
  BuildGameplayWidgets(gameplay.transform());

  // Every concrete mode needs its own row: the rows match the controller's own class name.
  const struct {
    // Plain pointers and views are enough here, as they refer to literals and constants that
    // outlive the table.
    const char* mode;
    std::string_view panel;
  } rows[] = {
      {"DM_2TeamsSingleplayer", kTwoTeamsPanel},
      {"DM_2TeamsMultiplayer", kTwoTeamsPanel},
      {"DM_2PhotonTeamsMultiplayer", kTwoTeamsPanel},
      {"TDM_2TeamsMultiplayer", content::menus::kTwoTeamsScorePanel},
      {"TDM_2PhotonTeamsMultiplayer", content::menus::kTwoTeamsScorePanel},
      {"ShootRange", content::menus::kShootRangePanel},
  };
  // The mode's name goes into the entry twice, once as its key and once as its label. Modes may
  // share a panel: the six rows use three of them. The panel templates must be registered by the
  // time this builder runs.
  for (const auto& row : rows) {
    manager->UIPanelTemplates.push_back(Tarnvale::Gameplay::UIPanelReferenceEntry{
        row.mode, Tarnvale::Gameplay::LabelOnlyString{row.mode},
        engine::Templates::Get<MatchUIBehaviorBase>(row.panel)});
  }
}

const engine::AutoRegistrar registrar(engine::RegistrarKind::GameContent, [](engine::Context&) {
  engine::Templates::Register(std::string(kMatchHud), BuildMatchHud);
});

}  // namespace

Ref<UIMobileControlsManager> BuildMobileControls(engine::Transform& parent, bool holdToShoot) {
  GameObject& layout = Area(parent, holdToShoot ? "MobileControlsHoldToShoot" : "MobileControls",
                            Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
  // The explicit conversion gives both branches the same base type. The two variants differ in the
  // manager class and the layout's name; the sticks and buttons below are the same for both.
  Ref<UIMobileControlsManager> controls =
      holdToShoot ? Ref<UIMobileControlsManager>(layout.AddComponent<UIMobileControlsManagerHoldToShoot>())
                  : layout.AddComponent<UIMobileControlsManager>();
  // The manager sits on the layout and the visible parts on this child, so hiding the panel does
  // not deactivate the manager's own object.
  GameObject& panel = Area(layout.transform(), "Panel", Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
  // Hidden until a round is fought on a phone.
  panel.SetActive(false);
  controls->UI_MobileControlsPanel = Ref<GameObject>(panel);
  // The zones do not overlap: movement has the left 40%, looking the lower right, and the utility
  // stick begins at 0.5, where the look zone ends. Moving an anchor can make two sticks compete
  // for one press.
  controls->MoveStick = Stick(panel.transform(), "MoveStick", Vector2{0.0f, 0.0f}, Vector2{0.4f, 0.6f},
                              Vector2{kMoveStickX, kMoveStickY});
  controls->LookStick = Stick(panel.transform(), "LookStick", Vector2{0.6f, 0.0f}, Vector2{1.0f, 0.5f},
                              Vector2{kLookStickX, kLookStickY});
  controls->UtilityStick = Stick(panel.transform(), "UtilityStick", Vector2{0.75f, 0.5f}, Vector2{1.0f, 0.75f},
                                 Vector2{1680.0f, 675.0f});
  // Centred on (960, 108) and 140 wide, it spans 890 to 1030, between the move zone that ends at
  // 768 and the look zone that starts at 1152.
  controls->Dash = RoundButton(panel.transform(), "DashButton", Vector2{0.5f, 0.1f}, "Dash");
  // Added after the label, the shade covers the button's whole face. It takes no raycasts, so the
  // button can still be pressed through it, and it starts empty.
  GameObject& fill = Area(controls->Dash->transform(), "DashFill", Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
  controls->DashFillbar = AddImage(fill, Color(0.0f, 0.0f, 0.0f, 0.6f), false);
  controls->DashFillbar->SetFillAmount(0.0f);
  // Its centre is (1267.2, 648), so it stays above the look zone, which ends at 540, and left of
  // the utility zone, which starts at 1440.
  controls->WeaponSwitchButton = RoundButton(panel.transform(), "WeaponSwitchButton", Vector2{0.66f, 0.6f}, "Swap");
  return controls;
}

void BuildGameplayWidgets(engine::Transform& parent) {
  GameObject& ammo = Box(parent, "AmmoCount", Vector2{0.5f, 0.9f}, Vector2{160.0f, 60.0f});
  // The text goes on the counter's own object and is added first; the counter is given no
  // reference to it here.
  AddText(ammo, "", 40.0f);
  ammo.AddComponent<UI_AmmoCount>();

  GameObject& interval = Box(parent, "ShootInterval", Vector2{0.5f, 0.84f}, Vector2{160.0f, 12.0f});
  // Invisible at first for two reasons, zero alpha and an empty fill, so whatever shows the bar
  // has to change both.
  Ref<engine::Image> bar = AddImage(interval, Color(1.0f, 1.0f, 1.0f, 0.0f), false);
  bar->SetFillAmount(0.0f);
  interval.AddComponent<UI_ShootIntervalIndicator>();

  GameObject& feedback = Area(parent, "KilledPlayerFeedback", Vector2{0.35f, 0.6f}, Vector2{0.65f, 0.7f});
  Ref<KilledPlayerFeedback> kill = feedback.AddComponent<KilledPlayerFeedback>();
  // The component stays on the outer object, so the panel can be switched off without it. The
  // label is inside the panel and disappears with it.
  GameObject& panel = Area(feedback.transform(), "Panel", Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
  AddImage(panel, Color(0.0f, 0.0f, 0.0f, 0.5f), false);
  GameObject& label = Area(panel.transform(), "VictimName", Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
  kill->m_FeedbackPanel = Ref<GameObject>(panel);
  kill->m_VictimNameLabel = AddText(label, "", 32.0f);
}

Ref<GameObject> AddMatchHud(MatchManager& hub) {
  Ref<GameObject> hud = engine::Instantiate(engine::Templates::Get(kMatchHud));
  if (Ref<engine::Canvas> canvas = hud->GetComponent<engine::Canvas>()) canvas->SyncToScreen();
  // This layer is made on the copy and not in the template, so a HUD instantiated straight from
  // the template lacks it and leaves the hub without a panel parent.
  GameObject& panels = Area(hud->transform(), "MatchPanels", Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
  hub.UIBehaviourParent = panels.GetComponent<RectTransform>();
  return hud;
}

}  // namespace content::hud
