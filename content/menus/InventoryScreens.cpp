// The weapons and utilities screens and their card templates.
#include "content/menus/InventoryScreens.h"
#include "content/menus/MenuWidgets.h"

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/math/Color.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "menus/dragdrop/DraggableProcessors.h"
#include "menus/dragdrop/DraggableUI.h"
#include "menus/inventory/CardDragProcessors.h"
#include "menus/inventory/UISkinsInventoryManager.h"
#include "menus/inventory/UIUtilitiesInventoryManager.h"
#include "menus/inventory/UIWeaponsInventoryManager.h"

namespace content::menus {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector2;

// Decoration for the cards and stat bars. It takes no raycasts, because an image that did would
// catch presses before the card's root.
Ref<engine::Image> CardImage(engine::Transform& parent, const std::string& name, Vector2 size, Vector2 position) {
  Ref<engine::Image> image = UiChild(parent, name, size, position)->AddComponent<engine::Image>();
  image->raycastTarget = false;
  return image;
}

// Dark ink: the card's gradient is light in every state but the locked one.
constexpr engine::Color kCardInk{0.08f, 0.08f, 0.12f, 1.0f};
// Used for the locked text alone, which would be hard to read in the dark ink.
constexpr engine::Color kCardLightInk{0.96f, 0.97f, 1.0f, 1.0f};

Ref<engine::Text> CardText(engine::Transform& parent, const std::string& name, Vector2 position) {
  Ref<engine::Text> text = UiText(parent, name, Vector2{180.0f, 30.0f}, position, 18.0f);
  // Dark by default; a caller that places text on a dark ground changes the colour afterwards, as
  // the weapon card does for its locked text.
  text->color = kCardInk;
  return text;
}

// The card's root: the one raycast target, so every press on the card lands on the card's own handlers.
void CardRoot(GameObject& root) {
  // Adds the RectTransform without looking for an existing one, so this has to be the first step
  // on a bare root and must run just once per card.
  Ref<engine::RectTransform> rt = root.AddComponent<engine::RectTransform>();
  rt->SetSizeDelta(Vector2{kCardWidth, kCardHeight});
  root.AddComponent<engine::Image>()->color = engine::Color(0.15f, 0.15f, 0.2f, 1.0f);
  root.AddComponent<engine::CanvasGroup>();
}

// One overlay object per state, shown only while that state is current; `extra` lists the objects a state owns
// for the card's code (none yet).
std::vector<ShopState> CardStates(GameObject& root, const std::vector<std::string>& keys) {
  std::vector<ShopState> states;
  for (const std::string& key : keys) {
    ShopState s;
    s.Key = key;
    // The overlay is as large as the card and starts inactive, so a freshly built card shows none
    // of its states.
    Ref<GameObject> overlay = UiChild(root.transform(), "State " + key, Vector2{kCardWidth, kCardHeight}, Vector2{});
    overlay->SetActive(false);
    // The overlay must stay the first toggleable object: StateOverlay and the skin card's price
    // loop both take it with front().
    s.ToggleableObjects.push_back(overlay);
    states.push_back(std::move(s));
  }
  return states;
}

// Finds a state by its exact key. An unknown key gives an empty Ref, which the callers below
// dereference at once, so they may ask just for keys they passed to CardStates.
Ref<GameObject> StateOverlay(const std::vector<ShopState>& states, const std::string& key) {
  for (const ShopState& s : states) {
    if (s.Key == key) return s.ToggleableObjects.front();
  }
  return Ref<GameObject>();
}

// Copies are made per use left; a vertical swipe scrolls the row instead.
void CardDragging(GameObject& root, bool weapon) {
  // The drag handler and the snap blocker are common to both kinds of card; the flag picks the
  // matching pair of blockers, for locked items and for items with no uses left. The component
  // that deals with copies is added after the blockers. Skin cards do not call this and cannot be
  // dragged.
  root.AddComponent<DraggableUI>();
  root.AddComponent<DraggableProcessor_DragSnapBlocker>();
  if (weapon) {
    root.AddComponent<DraggableProcessor_Weapons_BlockLocked>();
    root.AddComponent<DraggableProcessor_Weapons_BlockNoRemainingUses>();
  } else {
    root.AddComponent<DraggableProcessor_Utilities_BlockLocked>();
    root.AddComponent<DraggableProcessor_Utilities_BlockNoRemainingUses>();
  }
  root.AddComponent<DraggableProcessor_InventoryItemQuantityCopy>();
}

Ref<WeaponStatController> StatBar(engine::Transform& parent, const std::string& name, float y) {
  Ref<GameObject> bar = UiChild(parent, name, Vector2{150.0f, 12.0f}, Vector2{0.0f, y});
  Ref<WeaponStatController> stat = bar->AddComponent<WeaponStatController>();
  stat->filled = "StatFilled";
  stat->unfilled = "StatEmpty";
  for (int i = 0; i < 5; ++i) {
    // Five steps at x = -60, -30, 0, 30 and 60, each 26 wide with a gap of 4. Together they span
    // -73 to 73 and fit the 150-unit bar. They are stored from left to right, so an index in
    // fillBars is also the step's rank.
    stat->fillBars.push_back(CardImage(bar->transform(), "Step" + std::to_string(i), Vector2{26.0f, 10.0f},
                                       Vector2{-60.0f + 30.0f * static_cast<float>(i), 0.0f}));
    stat->fillBars.back()->color = engine::Color(0.25f, 0.3f, 0.45f, 1.0f);
  }
  return stat;
}

void BuildWeaponCard(GameObject& root) {
  CardRoot(root);
  engine::Transform& t = root.transform();
  Ref<UI_WeaponEntryAttributes> card = root.AddComponent<UI_WeaponEntryAttributes>();
  card->Animator = root.AddComponent<engine::Animator>();
  card->RarityImageBackground = CardImage(t, "Rarity", Vector2{kCardWidth, kCardHeight}, Vector2{});
  // The same size as the rarity image and added after it, so the order of these two lines matters:
  // the gradient belongs over the rarity colour.
  card->GradientBackground = CardImage(t, "Gradient", Vector2{kCardWidth, kCardHeight}, Vector2{});
  card->GradientBackground->color = engine::Color(0.78f, 0.84f, 0.95f, 1.0f);
  card->WeaponImage = CardImage(t, "Weapon", Vector2{160.0f, 90.0f}, Vector2{0.0f, 50.0f});
  card->WeaponImage->color = engine::Color(0.32f, 0.38f, 0.52f, 1.0f);
  card->RarityText = CardText(t, "RarityText", Vector2{0.0f, 115.0f});
  card->LevelText = CardText(t, "LevelText", Vector2{-50.0f, -10.0f});
  card->QuantityText = CardText(t, "QuantityText", Vector2{50.0f, -10.0f});
  card->SpreadCountText = CardText(t, "SpreadCountText", Vector2{50.0f, -40.0f});
  // A plain object without an image, held by the card as something to switch on and off.
  card->multiStackVisual = UiChild(t, "MultiStack", Vector2{40.0f, 40.0f}, Vector2{80.0f, 110.0f});
  Ref<GameObject> bursts = UiChild(t, "Bursts", Vector2{120.0f, 20.0f}, Vector2{-40.0f, -40.0f});
  bursts->AddComponent<engine::HorizontalLayoutGroup>()->spacing = 2.0f;
  // The icon is not a registered template but a child of the row itself. It is switched off so
  // that the pattern does not count as a burst of its own; copies of it need to be activated.
  card->burstIconPrefab = CardImage(bursts->transform(), "BurstIcon", Vector2{14.0f, 14.0f}, Vector2{})->gameObject();
  card->burstIconPrefab->SetActive(false);
  // The four bars are 15 units apart and 12 high, which leaves 3 between them. A further stat
  // would go at -130.
  card->FireRateStat = StatBar(t, "FireRate", -70.0f);
  card->ReloadRateStat = StatBar(t, "ReloadRate", -85.0f);
  card->RangeRateStat = StatBar(t, "Range", -100.0f);
  card->AccuracyRateStat = StatBar(t, "Accuracy", -115.0f);
  // Must come before the StateOverlay calls below, which search this list. It also comes after the
  // card's art, so the overlays are later children than the images they cover.
  card->m_ShopStates = CardStates(root, {"Locked", "Available", "Selected", "Unavailable", "In Merge", "Timer"});
  // Over the dark grey of a locked card.
  card->LockedText = CardText(StateOverlay(card->m_ShopStates, "Locked")->transform(), "LockedText", Vector2{});
  card->LockedText->color = kCardLightInk;
  card->SelectedText = CardText(StateOverlay(card->m_ShopStates, "Selected")->transform(), "SelectedText",
                                Vector2{0.0f, -115.0f});
  // A plain field write: it names the starting state but switches no overlay on, so the one for
  // "Available" is still inactive after this.
  card->m_CurrentState = "Available";
  CardDragging(root, true);
}

// The weapon card without its stat bars, burst icons and spread count. The places of the shared
// parts are the same, so a change to one card's layout usually belongs in the other as well.
void BuildUtilityCard(GameObject& root) {
  CardRoot(root);
  engine::Transform& t = root.transform();
  Ref<UI_UtilityEntryAttributes> card = root.AddComponent<UI_UtilityEntryAttributes>();
  card->Animator = root.AddComponent<engine::Animator>();
  card->RarityImageBackground = CardImage(t, "Rarity", Vector2{kCardWidth, kCardHeight}, Vector2{});
  card->GradientBackground = CardImage(t, "Gradient", Vector2{kCardWidth, kCardHeight}, Vector2{});
  card->GradientBackground->color = engine::Color(0.78f, 0.84f, 0.95f, 1.0f);
  card->UtilityImage = CardImage(t, "Utility", Vector2{160.0f, 90.0f}, Vector2{0.0f, 50.0f});
  card->RarityText = CardText(t, "RarityText", Vector2{0.0f, 115.0f});
  card->LevelText = CardText(t, "LevelText", Vector2{-50.0f, -10.0f});
  card->QuantityText = CardText(t, "QuantityText", Vector2{50.0f, -10.0f});
  card->multiStackVisual = UiChild(t, "MultiStack", Vector2{40.0f, 40.0f}, Vector2{80.0f, 110.0f});
  card->m_ShopStates = CardStates(root, {"Locked", "Available", "Selected", "Unavailable", "In Merge", "Timer"});
  // The wording is fixed here because the card keeps no reference to this text, whereas the weapon
  // card stores its own in SelectedText.
  CardText(StateOverlay(card->m_ShopStates, "Selected")->transform(), "SelectedText", Vector2{0.0f, -115.0f})->text =
      "Selected";
  card->m_CurrentState = "Available";
  CardDragging(root, false);
}

// The purchasable states own their price text as their first other reference.
void BuildSkinCard(GameObject& root) {
  CardRoot(root);
  engine::Transform& t = root.transform();
  Ref<UI_SkinEntryAttributes> card = root.AddComponent<UI_SkinEntryAttributes>();
  card->RarityImageBackground = CardImage(t, "Rarity", Vector2{kCardWidth, kCardHeight}, Vector2{});
  card->Icon = CardImage(t, "Icon", Vector2{160.0f, 160.0f}, Vector2{0.0f, 20.0f});
  card->RarityText = CardText(t, "RarityText", Vector2{0.0f, 115.0f});
  card->m_ShopStates =
      CardStates(root, {"Locked", "Selected", "Available", "Purchasable Gems", "Purchasable Cash"});
  // By reference, since the loop adds to the card's own states; a copy would lose the price.
  for (ShopState& s : card->m_ShopStates) {
    // A prefix test: searching backwards from position 0 can match at the very start and nowhere
    // else. "Purchasable Gems" gives 0 and gets a price; "Locked" gives npos and is skipped.
    if (s.Key.rfind("Purchasable", 0) != 0) continue;
    // The text is a child of the state's overlay, so it is visible just while that state is shown.
    s.OtherReferences.push_back(
        CardText(s.ToggleableObjects.front()->transform(), "Price", Vector2{0.0f, -110.0f})->gameObject());
  }
  card->m_CurrentState = "Available";
}

// A full-size screen with an up-and-down scroll view whose content holds the two rows side by side; the cards
// alternate between them, so they read left to right, top to bottom. A sideways pull drags a card.
struct Rows {
  // The handles a screen builder needs: the screen to put its manager on, then the left column as
  // row1 and the right one as row2.
  Ref<GameObject> screen;
  Ref<engine::Transform> row1;
  Ref<engine::Transform> row2;
};

Rows BuildRows(engine::Transform& parent, const std::string& name) {
  Ref<GameObject> screen = UiChild(parent, name, Vector2{}, Vector2{});
  Ref<engine::RectTransform> rt = screen->GetComponent<engine::RectTransform>();
  // The zero size given to UiChild is no final size: the anchors are spread to the parent's
  // corners here, and with a zero size delta the screen covers the parent completely.
  rt->SetAnchorMin(Vector2{0.0f, 0.0f});
  rt->SetAnchorMax(Vector2{1.0f, 1.0f});
  rt->SetSizeDelta(Vector2{0.0f, 0.0f});
  // The background catches presses between the cards, so the view scrolls from anywhere on it.
  screen->AddComponent<engine::Image>()->color = engine::Color(0.11f, 0.14f, 0.24f, 1.0f);
  Ref<engine::ScrollRect> scroll = screen->AddComponent<engine::ScrollRect>();
  scroll->horizontal = false;
  // Fixed, not worked out from the number of cards. A column of n cards takes 40 + n * kCardHeight
  // + (n - 1) * 20 units and has to stay within this to be scrolled to its end.
  constexpr float kContentHeight = 3000.0f;
  Ref<GameObject> content =
      UiChild(screen->transform(), "Content", Vector2{2.0f * kCardWidth + 60.0f, kContentHeight}, Vector2{});
  Ref<engine::RectTransform> contentRect = content->GetComponent<engine::RectTransform>();
  // Anchors and pivot are at the top middle, so the content hangs from the view's upper edge and
  // the list opens at its first cards. With a centred pivot it would open in the middle of the
  // 3000 units.
  contentRect->SetAnchorMin(Vector2{0.5f, 1.0f});
  contentRect->SetAnchorMax(Vector2{0.5f, 1.0f});
  contentRect->SetPivot(Vector2{0.5f, 1.0f});
  contentRect->SetAnchoredPosition(Vector2{0.0f, 0.0f});
  scroll->content = contentRect;
  Rows rows;
  rows.screen = screen;
  // The column centres lie half a card plus 10 from the middle, which leaves 20 between the
  // columns. The content is two cards plus 60 wide, so 20 also remains at each outer side.
  const float rowX[2] = {-(kCardWidth / 2.0f + 10.0f), kCardWidth / 2.0f + 10.0f};
  for (int i = 0; i < 2; ++i) {
    Ref<GameObject> row = UiChild(content->transform(), "Row" + std::to_string(i + 1),
                                  Vector2{kCardWidth, kContentHeight}, Vector2{rowX[i], 0.0f});
    Ref<engine::VerticalLayoutGroup> layout = row->AddComponent<engine::VerticalLayoutGroup>();
    layout->spacing = 20.0f;
    layout->padding.top = 40.0f;
    (i == 0 ? rows.row1 : rows.row2) = row->transform();
  }
  return rows;
}

// The screen builders below fetch these templates by name and by the component on the root, so
// this has to run before a screen is built.
const engine::AutoRegistrar registrar(engine::RegistrarKind::GameContent, [](engine::Context&) {
  engine::Templates::Register(std::string(kWeaponCard), BuildWeaponCard);
  engine::Templates::Register(std::string(kUtilityCard), BuildUtilityCard);
  engine::Templates::Register(std::string(kSkinCard), BuildSkinCard);
});

}  // namespace

engine::Ref<UIWeaponsInventoryManager> BuildWeaponsScreen(engine::Transform& parent) {
  Rows rows = BuildRows(parent, "WeaponsScreen");
  // Deactivated before the manager is added, so that the manager does not wake while its card
  // template and rows are still unset. The screen is returned inactive; opening it is left to the
  // caller or the menu.
  rows.screen->SetActive(false);
  Ref<UIWeaponsInventoryManager> screen = rows.screen->AddComponent<UIWeaponsInventoryManager>();
  screen->EntryPrefab = engine::Templates::Get<UI_WeaponEntryAttributes>(kWeaponCard);
  screen->m_EntriesParent1 = rows.row1;
  screen->m_EntriesParent2 = rows.row2;
  return screen;
}

engine::Ref<UIUtilitiesInventoryManager> BuildUtilitiesScreen(engine::Transform& parent) {
  Rows rows = BuildRows(parent, "UtilitiesScreen");
  // As for the weapons screen, the object is switched off first, and the manager gets its
  // references while it sleeps.
  rows.screen->SetActive(false);
  Ref<UIUtilitiesInventoryManager> screen = rows.screen->AddComponent<UIUtilitiesInventoryManager>();
  screen->EntryPrefab = engine::Templates::Get<UI_UtilityEntryAttributes>(kUtilityCard);
  screen->m_EntriesParent1 = rows.row1;
  screen->m_EntriesParent2 = rows.row2;
  return screen;
}

engine::Ref<UISkinsInventoryManager> BuildSkinsScreen(engine::Transform& parent) {
  Rows rows = BuildRows(parent, "SkinsScreen");
  // The same order once more: off, then the manager, then its references. The three builders
  // differ in the manager and card types, so a change to this sequence belongs in all of them.
  rows.screen->SetActive(false);
  Ref<UISkinsInventoryManager> screen = rows.screen->AddComponent<UISkinsInventoryManager>();
  screen->EntryPrefab = engine::Templates::Get<UI_SkinEntryAttributes>(kSkinCard);
  screen->m_EntriesParent1 = rows.row1;
  screen->m_EntriesParent2 = rows.row2;
  return screen;
}

engine::Ref<MainMenuCharacterSkinSpawner> BuildMenuCharacter() {
  Ref<GameObject> stand = GameObject::Create("MenuCharacter");
  // Inactive while it is put together, so the spawner cannot start before it knows where the skin
  // goes.
  stand->SetActive(false);
  Ref<GameObject> position = GameObject::Create("PlayerSkinPosition");
  position->transform().SetParent(stand->transform(), false);
  Ref<MainMenuCharacterSkinSpawner> spawner = stand->AddComponent<MainMenuCharacterSkinSpawner>();
  spawner->PlayerSkinPosition = position->transform();
  // Disabled before the stand is activated, so the object is live on return but the spawner waits
  // until the caller enables it. With these two lines swapped, it would be enabled for a moment
  // and could start too early.
  spawner->SetEnabled(false);
  stand->SetActive(true);
  return spawner;
}

engine::Ref<UIWeaponsInventoryManager> BuildInventoryScreens() {
  Ref<engine::Canvas> canvas = ScaledCanvas("InventoryCanvas");
  // The screens share one canvas, and the weapons screen is made first. Its manager is the one
  // handed back; the other two are reachable through the canvas or their own components.
  Ref<UIWeaponsInventoryManager> weapons = BuildWeaponsScreen(canvas->transform());
  BuildUtilitiesScreen(canvas->transform());
  BuildSkinsScreen(canvas->transform());
  // Enabled last, once the three screens exist, so a spawner that looks for them as it starts can
  // find them in the scene.
  BuildMenuCharacter()->SetEnabled(true);
  return weapons;
}

}  // namespace content::menus
