// The weapon and utility merge screens.
#include "content/menus/MergeScreens.h"
#include "content/menus/MenuWidgets.h"

#include <string>
#include <vector>

#include "content/menus/InventoryScreens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menus/dragdrop/DropAreas.h"
#include "menus/inventory/MatchmakingInventoryItemsSpawner.h"
#include "menus/upgrades/UtilitiesUpgradeController.h"
#include "menus/upgrades/WeaponsUpgradeFuseController.h"

namespace content::menus {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector2;

// The label starts without text: MergeButton writes its own caption, while item, price and timer
// labels are handed to the component that holds them.
Ref<engine::Text> MergeText(engine::Transform& parent, const std::string& name, Vector2 position) {
  return UiText(parent, name, Vector2{220.0f, 30.0f}, position, 20.0f);
}

// The name serves twice, as the object's name and as the visible caption. The caption takes no
// touches, so the image behind it is what a tap lands on. No listener is attached here; the caller
// subscribes to the returned button.
Ref<engine::Button> MergeButton(engine::Transform& parent, const std::string& name, Vector2 position) {
  Ref<GameObject> go = UiChild(parent, name, Vector2{220.0f, 80.0f}, position);
  go->AddComponent<engine::Image>()->color = engine::Color(0.2f, 0.5f, 0.2f, 1.0f);
  MergeText(go->transform(), "Label", Vector2{})->text = name;
  return go->AddComponent<engine::Button>();
}

// Builds one item view of the result panel at the size of a list card. The background image sits
// on the same object as the item component, while icon, level and class are children placed from
// the card's centre: level 60 below, class 100 above.
Ref<UISimplifiedItem> PanelItem(engine::Transform& parent, const std::string& name, Vector2 position) {
  Ref<GameObject> go = UiChild(parent, name, Vector2{kCardWidth, kCardHeight}, position);
  Ref<UISimplifiedItem> item = go->AddComponent<UISimplifiedItem>();
  item->ClassBackground = go->AddComponent<engine::Image>();
  item->WeaponIcon = UiChild(go->transform(), "Icon", Vector2{160.0f, 90.0f}, Vector2{0.0f, 40.0f})
                         ->AddComponent<engine::Image>();
  item->LevelText = MergeText(go->transform(), "Level", Vector2{0.0f, -60.0f});
  item->ClassText = MergeText(go->transform(), "Class", Vector2{0.0f, 100.0f});
  return item;
}

// The result panel lies over the whole screen; its close button is the panel's background.
Ref<UIMergeItemsPanel> BuildPanel(engine::Transform& parent) {
  Ref<GameObject> go = UiChild(parent, "MergeItemsPanel", Vector2{}, Vector2{});
  Ref<engine::RectTransform> rt = go->GetComponent<engine::RectTransform>();
  rt->SetAnchorMin(Vector2{0.0f, 0.0f});
  rt->SetAnchorMax(Vector2{1.0f, 1.0f});
  // With the anchors in opposite corners the size is counted as a difference from the parent's, so
  // zero means exactly as large as the parent.
  rt->SetSizeDelta(Vector2{});
  Ref<engine::Image> background = go->AddComponent<engine::Image>();
  background->color = engine::Color(0.0f, 0.0f, 0.0f, 0.8f);
  Ref<UIMergeItemsPanel> panel = go->AddComponent<UIMergeItemsPanel>();
  panel->LeftItem = PanelItem(go->transform(), "LeftItem", Vector2{-250.0f, 150.0f});
  panel->RightItem = PanelItem(go->transform(), "RightItem", Vector2{250.0f, 150.0f});
  panel->ResultItem = PanelItem(go->transform(), "ResultItem", Vector2{0.0f, -150.0f});
  panel->ColoredUIElements.push_back(background);
  // The button shares its object with the full-size background and the panel component, so the raw
  // pointer given to the listener names a component of the button's own object.
  go->AddComponent<engine::Button>()->onClick.Subscribe(panel.TryGet(), &UIMergeItemsPanel::UI_Close);
  go->SetActive(false);
  return panel;
}

// A slot is 20 units wider and taller than a card, which leaves a 10 unit rim around a centred
// one. The two slots of a screen stand 300 apart (x 450 and 750), so a card width above 280 would
// make them overlap.
Ref<UIDroppableAreaController> Slot(engine::Transform& parent, const std::string& name, const char* key, float x) {
  Ref<GameObject> go = UiChild(parent, name, Vector2{kCardWidth + 20.0f, kCardHeight + 20.0f}, Vector2{x, 250.0f});  // beside the list screen, which sits in the middle
  go->AddComponent<engine::Image>()->color = engine::Color(0.25f, 0.25f, 0.3f, 1.0f);
  Ref<UIDroppableAreaController> area = go->AddComponent<UIDroppableAreaController>();
  area->Key = key;
  return area;
}

// Instance is asked for only when IsInitialized confirms there is one; otherwise a new object with
// the manager is created and returned.
Ref<UIDragDropManager> DragDropManager() {
  Ref<UIDragDropManager> manager =
      UIDragDropManager::IsInitialized() ? UIDragDropManager::Instance() : Ref<UIDragDropManager>();
  if (!manager) manager = GameObject::Create("UIDragDropManager")->AddComponent<UIDragDropManager>();
  return manager;
}

// Finds the controller for the key or adds one to the manager's own object, then appends both
// slots. A second screen built under the same key adds its slots to the same controller, and
// nothing removes earlier ones.
void JoinDragDrop(UIDragDropManager& manager, const char* key, const Ref<UIDroppableAreaController>& a,
                  const Ref<UIDroppableAreaController>& b) {
  Ref<UIDragDropController> controller = manager.GetController(key);
  if (!controller) {
    controller = manager.gameObject().AddComponent<UIDragDropController>();
    controller->Key = key;
    manager.Controllers.push_back(controller);
  }
  controller->DroppableAreas.push_back(a);
  controller->DroppableAreas.push_back(b);
}

// Pairs a state's root object, under which its widgets are built, with the entry that goes into
// the screen's state list; the entry toggles that same root.
struct StateObjects {
  Ref<GameObject> root;
  ShopState state;
};

// Every state root lies at x 600, midway between the slots at 450 and 750, so the roots overlap
// and are meant to show one at a time. Each starts inactive, and as the root is the entry's sole
// toggled object, widgets added below it need no entry of their own.
StateObjects MergeState(engine::Transform& parent, const std::string& key) {
  StateObjects s;
  s.root = UiChild(parent, "State " + key, Vector2{600.0f, 300.0f}, Vector2{600.0f, -150.0f});
  s.root->SetActive(false);
  s.state.Key = key;
  s.state.ToggleableObjects.push_back(s.root);
  return s;
}

// Every state of the screen with its own objects: the start buttons pay in `currency`, the claim button opens the
// result panel.
template<class TScreen>
Ref<TScreen> BuildMergeScreen(engine::Transform& parent, UIDragDropManager& manager, const std::string& name,
                              const char* key, std::string_view cardTemplate, const std::string& currency, bool fuse) {
  Ref<GameObject> root = UiChild(parent, name, Vector2{}, Vector2{});
  Ref<engine::RectTransform> rt = root->GetComponent<engine::RectTransform>();
  rt->SetAnchorMin(Vector2{0.0f, 0.0f});
  rt->SetAnchorMax(Vector2{1.0f, 1.0f});
  rt->SetSizeDelta(Vector2{});
  // Hidden before the controller is added, so the fields below are filled in while the screen is
  // inactive.
  root->SetActive(false);
  Ref<UIDroppableAreaController> slot1 = Slot(root->transform(), "Slot1", key, 450.0f);
  Ref<UIDroppableAreaController> slot2 = Slot(root->transform(), "Slot2", key, 750.0f);
  JoinDragDrop(manager, key, slot1, slot2);
  Ref<TScreen> screen = root->AddComponent<TScreen>();
  screen->slot1 = slot1;
  screen->slot2 = slot2;
  screen->CardPrefab = engine::Templates::Get(cardTemplate);
  // Each key gets an entry and a root, even without widgets. With fuse on, idle, unavailable and
  // loading stay empty; with it off, the two fuse states do too, leaving upgrade, claim and the
  // upgrade timer with content.
  const std::vector<std::string> keys = {UpgradesController::STATE_IDLE,        UpgradesController::STATE_UNAVAILABLE,
                                         UpgradesController::STATE_FUSE,        UpgradesController::STATE_UPGRADE,
                                         UpgradesController::STATE_LOADING,     UpgradesController::STATE_CLAIM,
                                         UpgradesController::STATE_FUSE_TIMER, UpgradesController::STATE_UPGRADE_TIMER};
  for (const std::string& k : keys) {
    StateObjects s = MergeState(root->transform(), k);
    engine::Transform& t = s.root->transform();
    // The click handlers keep this plain pointer; their buttons sit below the object that carries
    // the screen. The currency is captured by copy because the parameter refers to a temporary
    // string that is gone once the build call ends.
    TScreen* self = screen.TryGet();
    // An ordinary run-time test, so both branches are compiled for each screen type: the utilities
    // controller must also have FuseWeapon and the fuse label lists, though its flag is false.
    if (k == UpgradesController::STATE_FUSE && fuse) {
      MergeButton(t, "Fuse", Vector2{0.0f, 0.0f})->onClick.Subscribe([self, currency] { self->FuseWeapon(currency); });
      screen->Label_FuseGemPrices.push_back(MergeText(t, "FusePrice", Vector2{0.0f, -60.0f}));
      screen->Label_FuseTimers.push_back(MergeText(t, "FuseDuration", Vector2{0.0f, 60.0f}));
    } else if (k == UpgradesController::STATE_UPGRADE) {
      MergeButton(t, "Upgrade", Vector2{0.0f, 0.0f})->onClick.Subscribe([self, currency] {
        self->UpgradeWeapon(currency);
      });
      screen->Label_UpgradeGemPrices.push_back(MergeText(t, "UpgradePrice", Vector2{0.0f, -60.0f}));
      // The same list takes the duration shown before the start and, from the timer state further
      // down, the running label, so it ends up with two entries against one price label.
      screen->Label_UpgradeTimers.push_back(MergeText(t, "UpgradeDuration", Vector2{0.0f, 60.0f}));
    } else if (k == UpgradesController::STATE_CLAIM) {
      MergeButton(t, "Claim", Vector2{0.0f, 0.0f})->onClick.Subscribe([self] { self->UI_Claim(); });
    } else if (k == UpgradesController::STATE_FUSE_TIMER && fuse) {
      screen->Label_FuseTimers.push_back(MergeText(t, "FuseTimer", Vector2{0.0f, 0.0f}));
    } else if (k == UpgradesController::STATE_UPGRADE_TIMER) {
      screen->Label_UpgradeTimers.push_back(MergeText(t, "UpgradeTimer", Vector2{0.0f, 0.0f}));
    }
    screen->m_ShopStates.push_back(std::move(s.state));
  }
  // Set directly on the field, which activates nothing: all state roots are still hidden when the
  // build ends.
  screen->m_CurrentState = UpgradesController::STATE_IDLE;
  // Built last, so the panel follows the slots and state roots among the root's children.
  screen->MergeItemPanel = BuildPanel(root->transform());
  return screen;
}

// Weapons can be fused as well as upgraded, and both start buttons pass "CN".
Ref<WeaponsUpgradeFuseController> WeaponsMerge(engine::Transform& parent, UIDragDropManager& manager) {
  return BuildMergeScreen<WeaponsUpgradeFuseController>(parent, manager, "WeaponsMergeScreen", kWeaponMergeKey,
                                                        kWeaponCard, "CN", true);
}

// Utilities can only be upgraded; the start button passes "GM".
Ref<UtilitiesUpgradeController> UtilitiesMerge(engine::Transform& parent, UIDragDropManager& manager) {
  return BuildMergeScreen<UtilitiesUpgradeController>(parent, manager, "UtilitiesMergeScreen", kUtilityMergeKey,
                                                      kUtilityCard, "GM", false);
}

}  // namespace

engine::Ref<WeaponsUpgradeFuseController> BuildWeaponsMergeScreen(engine::Transform& parent) {
  return WeaponsMerge(parent, *DragDropManager());
}

engine::Ref<UtilitiesUpgradeController> BuildUtilitiesMergeScreen(engine::Transform& parent) {
  return UtilitiesMerge(parent, *DragDropManager());
}

// One manager for both: while a scene is being built its objects wake later, so it is held rather than looked up.
void BuildMergeScreens() {
  // The returned screens may be dropped here, since they remain components of objects under this
  // canvas.
  Ref<engine::Canvas> canvas = ScaledCanvas("MergeCanvas");
  Ref<UIDragDropManager> manager = DragDropManager();
  WeaponsMerge(canvas->transform(), *manager);
  UtilitiesMerge(canvas->transform(), *manager);
}

}  // namespace content::menus
