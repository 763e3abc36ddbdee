// The loot-box slots, the claim manager and the reveal panel.
#include "content/menus/LootBoxScreen.h"
#include "content/menus/MenuWidgets.h"

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menus/economy/VirtualCurrencyUI.h"
#include "menus/lootbox/LootBoxClaims.h"
#include "menus/lootbox/LootBoxDetails.h"
#include "menus/lootbox/LootBoxSlots.h"

namespace content::menus {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector2;

// Size and font are fixed here, so a caller picks only the name and place. A caller that wants
// fixed wording sets the text on the returned reference, as BuildSlot does for its state labels.
Ref<engine::Text> BoxText(engine::Transform& parent, const std::string& name, Vector2 position) {
  return UiText(parent, name, Vector2{200.0f, 30.0f}, position, 20.0f);
}

// With the anchors on the parent's opposite corners, the size delta is added to the parent's size,
// so zero means an exact fill that follows later resizes. The object must already have a
// RectTransform. The position is not touched: it stays at the zero the callers here gave UiChild.
void Stretch(GameObject& go) {
  Ref<engine::RectTransform> rt = go.GetComponent<engine::RectTransform>();
  rt->SetAnchorMin(Vector2{0.0f, 0.0f});
  rt->SetAnchorMax(Vector2{1.0f, 1.0f});
  rt->SetSizeDelta(Vector2{});
}

// A slot card: its face is the tap target; the start and timer states show the timer text.
Ref<UI_LootBoxEntryAttributes> BuildSlot(engine::Transform& parent, const std::string& name, Vector2 position,
                                         bool free) {
  Ref<GameObject> go = UiChild(parent, name, Vector2{220.0f, 280.0f}, position);
  go->AddComponent<engine::Image>()->color = engine::Color(0.2f, 0.2f, 0.25f, 1.0f);
  Ref<UI_LootBoxEntryAttributes> card = go->AddComponent<UI_LootBoxEntryAttributes>();
  card->m_IsFreeLootBox = free;
  Ref<engine::Image> icon = UiChild(go->transform(), "Icon", Vector2{160.0f, 160.0f}, Vector2{0.0f, 30.0f})
                                ->AddComponent<engine::Image>();
  // The icon lies over the card's face, so as a raycast target it would take the taps meant for
  // the card.
  icon->raycastTarget = false;
  card->LootBoxIcon = icon;
  // Each key gets one ShopState that owns one overlay. All seven overlays share the same place at
  // the foot of the card, so they start hidden and must be shown one at a time.
  for (const char* key : {UI_LootBoxEntryAttributes::STATE_START, UI_LootBoxEntryAttributes::STATE_LOADING,
                          UI_LootBoxEntryAttributes::STATE_TIMER_GEMS, UI_LootBoxEntryAttributes::STATE_TIMER_RV,
                          UI_LootBoxEntryAttributes::STATE_CLAIM, UI_LootBoxEntryAttributes::STATE_UNAVAILABLE,
                          UI_LootBoxEntryAttributes::State_Waiting}) {
    ShopState s;
    s.Key = key;
    Ref<GameObject> overlay = UiChild(go->transform(), std::string("State ") + key, Vector2{220.0f, 60.0f},
                                       Vector2{0.0f, -100.0f});
    overlay->SetActive(false);
    // The copy makes the comparisons below compare characters. Comparing the `const char*` values
    // directly would only compare addresses.
    const std::string k = key;
    if (k == UI_LootBoxEntryAttributes::STATE_START || k == UI_LootBoxEntryAttributes::STATE_TIMER_GEMS ||
        k == UI_LootBoxEntryAttributes::STATE_TIMER_RV) {
      // Three of the seven states get here, so the card ends up with three timer texts, in loop
      // order: start, gems, rv. The same remaining time can be written to the whole list,
      // whichever overlay is showing.
      card->Label_Timers.push_back(BoxText(overlay->transform(), "Timer", Vector2{}));
    } else {
      // The other four states have no timer and show their own key as the wording.
      BoxText(overlay->transform(), "Label", Vector2{})->text = k;
    }
    s.ToggleableObjects.push_back(overlay);
    card->m_ShopStates.push_back(std::move(s));
  }
  // This only records the key. No overlay is switched on here, so a new card shows just its face
  // and icon until its state is applied.
  card->m_CurrentState = UI_LootBoxEntryAttributes::STATE_UNAVAILABLE;
  return card;
}

// The controller and its animator sit on the holder, while everything the player sees is on the
// child panel. Hiding the panel therefore leaves the controller's own object active.
Ref<LootBoxUIClaimPanelController> BuildReveal(engine::Transform& parent) {
  Ref<GameObject> holder = UiChild(parent, "LootBoxReveal", Vector2{}, Vector2{});
  Stretch(*holder);
  Ref<LootBoxUIClaimPanelController> reveal = holder->AddComponent<LootBoxUIClaimPanelController>();
  reveal->ClaimUIAnimator = holder->AddComponent<engine::Animator>();
  Ref<GameObject> panel = UiChild(holder->transform(), "ClaimPanel", Vector2{}, Vector2{});
  Stretch(*panel);
  panel->AddComponent<engine::Image>()->color = engine::Color(0.0f, 0.0f, 0.0f, 0.85f);
  // The click handler keeps a plain pointer, which is valid only while the controller exists. The
  // button sits below the controller's object, so remove them together, not the controller alone.
  LootBoxUIClaimPanelController* controller = reveal.TryGet();
  panel->AddComponent<engine::Button>()->onClick.Subscribe([controller] { controller->UI_PressClaim(); });
  // The layout group stacks whatever is put under this object, 8 units apart, so a reward line
  // needs no position of its own.
  Ref<GameObject> lines = UiChild(panel->transform(), "Rewards", Vector2{600.0f, 400.0f}, Vector2{0.0f, -150.0f});
  lines->AddComponent<engine::VerticalLayoutGroup>()->spacing = 8.0f;
  reveal->m_MiniItemParent = lines->transform();
  // This line is the pattern for the reward lines. It hangs under the holder and not under
  // "Rewards", so the layout group does not count it as a row.
  Ref<GameObject> line = UiChild(holder->transform(), "RewardLine", Vector2{500.0f, 60.0f}, Vector2{});
  Ref<MiniItemBase> mini = line->AddComponent<MiniItemBase>();
  mini->Background = line->AddComponent<engine::Image>();
  // Neither image of the line takes taps, so rewards do not block the claim button that fills the
  // panel behind them.
  mini->Background->raycastTarget = false;
  mini->Icon = UiChild(line->transform(), "Icon", Vector2{50.0f, 50.0f}, Vector2{-200.0f, 0.0f})
                   ->AddComponent<engine::Image>();
  mini->Icon->raycastTarget = false;
  mini->LabelText = BoxText(line->transform(), "Text", Vector2{50.0f, 0.0f});
  line->SetActive(false);
  reveal->m_MiniItemPrefab = mini;
  reveal->m_LootBoxesParent = UiChild(panel->transform(), "Boxes", Vector2{300.0f, 300.0f}, Vector2{0.0f, 150.0f});
  reveal->m_LootBoxesParent->SetActive(false);
  reveal->m_LootboxClaimPanel = panel;
  panel->SetActive(false);
  return reveal;
}

// The store row of boxes and the details of the one tapped, with its purchase button.
Ref<UILootBoxsPanelController> BuildStore(engine::Transform& parent, std::vector<Ref<SelectingLootBoxItemButton>>& out) {
  // Each row pairs an item ID with the class name its button carries. The loop below runs to 3, so
  // a new row needs a new bound as well.
  const char* boxes[][2] = {{"tarnvale.container.common", "common I"},
                            {"tarnvale.container.rare", "rare II"},
                            {"tarnvale.container.legendary", "legendary III"}};
  for (int i = 0; i < 3; ++i) {
    // The buttons go downwards: i = 0, 1, 2 gives y = 300, 200, 100. At 80 units high, that leaves
    // 20 units between them.
    Ref<GameObject> go = UiChild(parent, std::string("Store ") + boxes[i][0], Vector2{160.0f, 80.0f},
                                  Vector2{-600.0f, 300.0f - 100.0f * static_cast<float>(i)});
    go->AddComponent<engine::Image>()->color = engine::Color(0.3f, 0.3f, 0.4f, 1.0f);
    go->AddComponent<engine::Button>();
    Ref<SelectingLootBoxItemButton> button = go->AddComponent<SelectingLootBoxItemButton>();
    button->ID = InventoryItemID(boxes[i][0]);
    button->className = boxes[i][1];
    // Buttons are appended in table order and `out` is not cleared first, so the caller passes an
    // empty list.
    out.push_back(button);
  }
  Ref<GameObject> root = UiChild(parent, "LootBoxDetails", Vector2{360.0f, 500.0f}, Vector2{650.0f, 0.0f});
  Ref<UILootBoxsPanelController> panel = root->AddComponent<UILootBoxsPanelController>();
  Ref<GameObject> body = UiChild(root->transform(), "Body", Vector2{360.0f, 500.0f}, Vector2{});
  engine::Transform& t = body->transform();
  panel->boxBackGroundImage = UiChild(t, "Background", Vector2{300.0f, 200.0f}, Vector2{0.0f, 140.0f})
                                  ->AddComponent<engine::Image>();
  panel->boxImage = UiChild(t, "Box", Vector2{160.0f, 160.0f}, Vector2{0.0f, 140.0f})->AddComponent<engine::Image>();
  panel->boxClass = BoxText(t, "Class", Vector2{0.0f, 20.0f});
  panel->itemCount = BoxText(t, "Count", Vector2{0.0f, -10.0f});
  panel->commonItemCount = BoxText(t, "Common", Vector2{-100.0f, -40.0f});
  panel->rareItemCount = BoxText(t, "Rare", Vector2{0.0f, -40.0f});
  panel->legendaryItemCount = BoxText(t, "Legendary", Vector2{100.0f, -40.0f});
  panel->LootBoxPrice = BoxText(t, "Price", Vector2{0.0f, -80.0f});
  panel->lootBoxCurnncyType = UiChild(t, "Currency", Vector2{40.0f, 40.0f}, Vector2{-120.0f, -80.0f})
                                  ->AddComponent<engine::Image>();
  Ref<GameObject> buy = UiChild(t, "Buy", Vector2{220.0f, 80.0f}, Vector2{0.0f, -180.0f});
  buy->AddComponent<engine::Image>()->color = engine::Color(0.2f, 0.5f, 0.2f, 1.0f);
  buy->AddComponent<engine::Button>();
  buy->AddComponent<PurchaseItemPlayFabButton>();
  // Only the body is hidden and listed for toggling. The controller is on the parent object, which
  // stays active itself when the body is switched off.
  body->SetActive(false);
  panel->TogeleableObject.push_back(body);
  return panel;
}

}  // namespace

LootBoxScreen BuildLootBoxScreen(engine::Transform& parent) {
  Ref<GameObject> root = UiChild(parent, "LootBoxScreen", Vector2{}, Vector2{});
  Stretch(*root);
  // Switched off before its children are added, so a half-built screen is never shown.
  root->SetActive(false);
  // The claim manager keeps the free box coming whether or not the screen is open.
  if (!LootBoxClaimManager::IsInitialized() || !LootBoxClaimManager::Instance()) {
    // Created as an object of its own, not under the hidden root. The check above keeps a second
    // build of the screen from adding another manager.
    GameObject::Create("LootBoxClaimManager")->AddComponent<LootBoxClaimManager>();
  }
  LootBoxScreen screen;
  screen.slots = root->AddComponent<UILootBoxInventoryManager>();
  for (int i = 0; i < kContainerSlots; ++i) {
    // With i from 0 to 3, x is -360, -120, 120 and 360, which centres the row. Cards are 220 wide,
    // so 20 units stay free between them. Another slot count needs a new starting x.
    screen.slots->m_Entries.push_back(BuildSlot(root->transform(), "Slot" + std::to_string(i),
                                                Vector2{-360.0f + 240.0f * static_cast<float>(i), 150.0f}, false));
  }
  // The free slot uses the same card but is kept out of m_Entries, so that list holds container
  // slots only.
  screen.slots->m_FreeEntry = BuildSlot(root->transform(), "FreeSlot", Vector2{0.0f, -200.0f}, true);
  screen.details = BuildStore(root->transform(), screen.store);
  // Built last, so it is the last sibling and is drawn over the slots and the store.
  screen.reveal = BuildReveal(root->transform());
  return screen;
}

void BuildLootBoxScreens() {
  Ref<engine::Canvas> canvas = ScaledCanvas("LootBoxCanvas");
  // The returned references are not needed here, since the screen stays in the scene under the
  // canvas.
  BuildLootBoxScreen(canvas->transform());
}

}  // namespace content::menus
