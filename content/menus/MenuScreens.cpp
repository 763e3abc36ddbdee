/*
 * Builds the menu's whole interface in code, with no prefab files behind it. Work comes in two
 * stages: a registrar callback first stores popup modules, popup layouts and the leaderboard row
 * under string names, then BuildMenuScreens assembles the canvas and loads those names back, so
 * registration has to come first. Small helpers create rects, labels and buttons, the panel
 * builders compose them, and MenuParts carries the main panels and the popup window on to the
 * manager objects that need them. Children added later draw over earlier ones, so the order of the
 * build calls is the stacking order. Callbacks hold Refs and check them with TryGet, so they do
 * nothing once their target is gone.
 */
#include "content/menus/MenuScreens.h"
#include "content/menus/MenuWidgets.h"

#include <optional>
#include <string>
#include <vector>

#include "app/scenes/ScenesDataScriptables.h"
#include "app/settings/MapDataContainer.h"
#include "content/range/ShootRangeScene.h"
#include "engine/anim/Animator.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/input/InputBinding.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "menus/DisplayNameUI.h"
#include "menus/LevelUpListener.h"
#include "menus/MapSelectionManager.h"
#include "menus/MatchMakingHomeButton.h"
#include "menus/MatchMakingManager.h"
#include "menus/MenuActionLoaderButton.h"
#include "menus/inventory/PurchaseFeedback.h"
#include "menus/ModularPopupPanelController.h"
#include "menus/PopupManager.h"
#include "menus/SignInWidgets.h"
#include "menus/UIBtnEventBase.h"
#include "menus/UILeaderboardsManager.h"
#include "menus/UIMainMenuManager.h"
#include "menus/UINavigationBarController.h"
#include "menus/UIStackablePanelsController.h"
#include "modes/PhotonConnectionManager.h"
#include "modes/PhotonMatchMackingManager.h"
#include "modes/RoomManager.h"
#include "modes/ShootRangeManager.h"
#include "modes/TeamsRoomWithAIHandler.h"
#include "toolkit/routines/IEnumeratorTools.h"

namespace content::menus {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::RectTransform;
using engine::Vector2;

// No artwork: the menu is drawn in flat colours, light text on the dark panels and dark text on the bright
// buttons.
constexpr engine::Color kMenuPageColor{0.11f, 0.14f, 0.24f, 1.0f};
constexpr engine::Color kMenuBarColor{0.06f, 0.07f, 0.13f, 1.0f};
constexpr engine::Color kMenuWindowColor{0.17f, 0.21f, 0.34f, 1.0f};
// Partly transparent, so the page stays visible behind an open popup; the cover colour below hides
// nearly everything at 0.92.
constexpr engine::Color kMenuDimColor{0.0f, 0.0f, 0.0f, 0.65f};
constexpr engine::Color kMenuCoverColor{0.03f, 0.04f, 0.08f, 0.92f};
constexpr engine::Color kMenuListColor{0.07f, 0.09f, 0.16f, 0.95f};
constexpr engine::Color kMenuPrimaryColor{1.0f, 0.74f, 0.16f, 1.0f};
constexpr engine::Color kMenuSecondaryColor{0.2f, 0.52f, 0.9f, 1.0f};
constexpr engine::Color kMenuTabColor{0.22f, 0.27f, 0.42f, 1.0f};
constexpr engine::Color kMenuFieldColor{0.94f, 0.95f, 0.98f, 1.0f};
constexpr engine::Color kMenuDarkInk{0.08f, 0.08f, 0.12f, 1.0f};
constexpr engine::Color kMenuLightInk{0.96f, 0.97f, 1.0f, 1.0f};

// These names are the link between registration and lookup: the same constant is used to register
// a template and to fetch it, so a rename here reaches both sides.
constexpr std::string_view kRowTemplate = "Menus/LeaderboardRow";
constexpr std::string_view kNewsTitleModule = "Menus/Popups/NewsTitle";
constexpr std::string_view kNewsBodyModule = "Menus/Popups/NewsBody";
constexpr std::string_view kOkActionsModule = "Menus/Popups/OkActions";
constexpr std::string_view kNameTitleModule = "Menus/Popups/DisplayNameTitle";
constexpr std::string_view kNameBodyModule = "Menus/Popups/DisplayNameBody";
constexpr std::string_view kNameActionsModule = "Menus/Popups/DisplayNameActions";
constexpr std::string_view kNoWeaponsBodyModule = "Menus/Popups/NoWeaponsBody";
constexpr std::string_view kPurchaseTitleModule = "Menus/Popups/PurchaseTitle";
constexpr std::string_view kPurchaseDoneBodyModule = "Menus/Popups/PurchaseDoneBody";
constexpr std::string_view kFundsTitleModule = "Menus/Popups/InsufficientFundingTitle";
constexpr std::string_view kFundsBodyModule = "Menus/Popups/InsufficientFundingBody";

// Fetches the rect or adds one, so it works both on objects just created here and on template
// roots, and calling it twice on one object does not add a second rect.
RectTransform& MenuRect(GameObject& go) {
  Ref<RectTransform> rt = go.GetComponent<RectTransform>();
  if (!rt) rt = go.AddComponent<RectTransform>();
  return *rt;
}

// Spans anchorMin..anchorMax of the parent.
GameObject& MenuArea(engine::Transform& parent, const std::string& name, Vector2 anchorMin = {0.0f, 0.0f},
                     Vector2 anchorMax = {1.0f, 1.0f}) {
  Ref<GameObject> go = GameObject::Create(name);
  go->transform().SetParent(parent, false);
  RectTransform& rt = MenuRect(*go);
  rt.SetAnchorMin(anchorMin);
  rt.SetAnchorMax(anchorMax);
  // With spread anchors the size is counted on top of the anchored span, so zero means an exact
  // fit: the popup's title area, anchored 0.8 to 1.0 in a 700-high window, comes out 140 high.
  rt.SetSizeDelta({0.0f, 0.0f});
  rt.SetAnchoredPosition({0.0f, 0.0f});
  return *go;
}

// A fixed-size element centred on `anchor` of the parent, moved by `offset`.
GameObject& MenuBox(engine::Transform& parent, const std::string& name, Vector2 anchor, Vector2 size,
                    Vector2 offset = {0.0f, 0.0f}) {
  Ref<GameObject> go = GameObject::Create(name);
  go->transform().SetParent(parent, false);
  RectTransform& rt = MenuRect(*go);
  // Both anchors at one point give no span, so the size delta is the full size. Anchor {0, 1} with
  // offset {150, -60} puts the centre 150 right of and 60 below the parent's top left corner.
  rt.SetAnchorMin(anchor);
  rt.SetAnchorMax(anchor);
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(offset);
  return *go;
}

// The text may be left empty for labels whose content is set later by a component. The returned
// Ref lets the caller override the defaults chosen here, such as the colour or rich text.
Ref<engine::Text> MenuLabel(engine::Transform& parent, const std::string& name, Vector2 anchor, Vector2 size,
                            Vector2 offset, std::string text = {}) {
  GameObject& go = MenuBox(parent, name, anchor, size, offset);
  Ref<engine::Text> label = go.AddComponent<engine::Text>();
  label->text = std::move(text);
  // Labels lie over button images and input fields; taking no raycasts leaves the press to the
  // image beneath.
  label->raycastTarget = false;
  // Sized for a phone held at arm's length, centred in its box.
  label->fontSize = 34.0f;
  label->alignment = engine::TextAlignment::MiddleCenter;
  return label;
}

// A flat backdrop that takes no touches, so it changes nothing of what a press reaches.
Ref<engine::Image> MenuBackdrop(GameObject& go, const engine::Color& color) {
  Ref<engine::Image> image = go.AddComponent<engine::Image>();
  image->color = color;
  image->raycastTarget = false;
  return image;
}

// A clickable box: an image to hit and a button; the caption is dark on bright buttons and light on dark ones.
Ref<engine::Button> MenuButton(engine::Transform& parent, const std::string& name, Vector2 anchor, Vector2 size,
                               Vector2 offset, const std::string& caption,
                               const engine::Color& color = kMenuSecondaryColor) {
  GameObject& go = MenuBox(parent, name, anchor, size, offset);
  // Unlike MenuBackdrop, this leaves the image's raycastTarget at its default, because the button
  // needs a graphic that can be hit.
  go.AddComponent<engine::Image>()->color = color;
  Ref<engine::Button> button = go.AddComponent<engine::Button>();
  // Weighted brightness, as green looks brighter than red and red brighter than blue. The gold
  // gives 0.3 + 0.437 + 0.018 = 0.75, above 0.6, so its caption is dark; the blue gives 0.06 +
  // 0.307 + 0.099 = 0.47, so its caption is light. A new button colour gets a readable caption
  // without a change here.
  const float luminance = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
  MenuLabel(go.transform(), "Text", {0.5f, 0.5f}, size, {0.0f, 0.0f}, caption)->color =
      luminance > 0.6f ? kMenuDarkInk : kMenuLightInk;
  return button;
}

// ---- popup modules

void BuildTextModule(GameObject& root, const std::string& placeholder) {
  // One builder serves popup titles and bodies alike; the placeholder is the whole difference
  // between those modules, and the news body starts out empty.
  MenuRect(root);
  MenuLabel(root.transform(), "Text", {0.5f, 0.5f}, {900.0f, 80.0f}, {0.0f, 0.0f}, placeholder);
}

// No click handler is attached here: closing is left to the ModularPopupPanelCloseButton on the
// button's own object. The module is shared by the news, purchase, funds and no-weapons layouts,
// so a change shows in each of them.
void BuildOkActions(GameObject& root) {
  MenuRect(root);
  MenuButton(root.transform(), "OkButton", {0.5f, 0.5f}, {300.0f, 100.0f}, {0.0f, 0.0f}, "OK", kMenuPrimaryColor)
      ->gameObject()
      .AddComponent<ModularPopupPanelCloseButton>();
}

// Builds the three answers to a name check as separate labels and hands them to DisplayNameDemoUI
// through its lists, one list per state.
void BuildNameBody(GameObject& root) {
  MenuRect(root);
  Ref<DisplayNameDemoUI> demo = root.AddComponent<DisplayNameDemoUI>();
  auto state = [&](const std::string& name, const std::string& text) {
    Ref<engine::Text> label = MenuLabel(root.transform(), name, {0.5f, 0.5f}, {900.0f, 60.0f}, {0.0f, 0.0f}, text);
    // The three labels share one position, so they start hidden; two active at once would print
    // over each other.
    label->gameObject().SetActive(false);
    return Ref<GameObject>(&label->gameObject());
  };
  demo->LoadingObjs.push_back(state("Checking", "Checking..."));
  demo->NameAvailableObjs.push_back(state("Available", "Name available"));
  demo->NameUnavailableObjs.push_back(state("Unavailable", "Name unavailable"));
}

// The field sits 60 above the centre and the buttons 60 below: the field covers 15 to 105 and the
// buttons -105 to -15, which leaves 30 between them. The buttons' centres at -200 and 200 with a
// width of 300 leave 100 between Done and Revert.
void BuildNameActions(GameObject& root) {
  MenuRect(root);
  GameObject& fieldObject = MenuBox(root.transform(), "NameField", {0.5f, 0.5f}, {700.0f, 90.0f}, {0.0f, 60.0f});
  fieldObject.AddComponent<engine::Image>()->color = kMenuFieldColor;
  Ref<engine::InputField> field = fieldObject.AddComponent<engine::InputField>();
  field->textComponent = MenuLabel(fieldObject.transform(), "Text", {0.5f, 0.5f}, {680.0f, 80.0f}, {0.0f, 0.0f});
  // The field's background is bright, so the typed text needs the dark ink that MenuButton would
  // otherwise have chosen by itself.
  field->textComponent->color = kMenuDarkInk;
  // The name is the player's own text: no markup in it is styling.
  field->textComponent->richText = false;
  field->characterLimit = 25;
  fieldObject.AddComponent<DisplayNameInputField>();
  MenuButton(root.transform(), "DoneButton", {0.5f, 0.5f}, {300.0f, 90.0f}, {-200.0f, -60.0f}, "Done",
             kMenuPrimaryColor)
      ->gameObject()
      .AddComponent<DisplayNameDoneButton>();
  MenuButton(root.transform(), "RevertButton", {0.5f, 0.5f}, {300.0f, 90.0f}, {200.0f, -60.0f}, "Revert")
      ->gameObject()
      .AddComponent<DisplayNameRevertButton>();
}

// ---- leaderboard row

void BuildLeaderboardRow(GameObject& root) {
  // The row is laid out for a width of 1000: position at 10 to 110, flag at 125 to 195, name at
  // 250 to 750 and kills at 835 to 985. The height of 80 is also assumed by the content height in
  // BuildRanksTab and by the sticky row there, so change them together.
  RectTransform& rt = MenuRect(root);
  rt.SetSizeDelta({1000.0f, 80.0f});
  Ref<UI_MenuLeaderboardEntryAttributes> row = root.AddComponent<UI_MenuLeaderboardEntryAttributes>();
  // The player's own row is lit in gold under its light text.
  Ref<engine::Image> glow = MenuBackdrop(MenuArea(root.transform(), "Glow"), engine::Color(1.0f, 0.74f, 0.16f, 0.35f));
  row->GlowBackground = Ref<GameObject>(&glow->gameObject());
  row->PlayerPositionText = MenuLabel(root.transform(), "Position", {0.0f, 0.5f}, {100.0f, 70.0f}, {60.0f, 0.0f});
  row->Flag = MenuBox(root.transform(), "Flag", {0.0f, 0.5f}, {70.0f, 50.0f}, {160.0f, 0.0f}).AddComponent<engine::Image>();
  row->Flag->raycastTarget = false;
  row->Flag->color = kMenuTabColor;
  row->PlayerNameText = MenuLabel(root.transform(), "Name", {0.5f, 0.5f}, {500.0f, 70.0f}, {0.0f, 0.0f});
  row->KillCountText = MenuLabel(root.transform(), "Kills", {1.0f, 0.5f}, {150.0f, 70.0f}, {-90.0f, 0.0f});
}

// ---- assets

Ref<GameObject> PopupModule(std::string_view name) { return engine::Templates::Get(name); }

// The templates are registered ahead of the layouts, whose callbacks look them up through
// PopupModule, so the lookup finds them no matter whether a layout is filled at once or on first
// load.
const engine::AutoRegistrar registerMenuContent(engine::RegistrarKind::GameContent, [](engine::Context&) {
  engine::Templates::Register(std::string(kNewsTitleModule), [](GameObject& r) { BuildTextModule(r, "News"); });
  engine::Templates::Register(std::string(kNewsBodyModule), [](GameObject& r) { BuildTextModule(r, ""); });
  engine::Templates::Register(std::string(kOkActionsModule), BuildOkActions);
  engine::Templates::Register(std::string(kNameTitleModule),
                              [](GameObject& r) { BuildTextModule(r, "Choose your name"); });
  engine::Templates::Register(std::string(kNameBodyModule), BuildNameBody);
  engine::Templates::Register(std::string(kNameActionsModule), BuildNameActions);
  engine::Templates::Register(std::string(kNoWeaponsBodyModule),
                              [](GameObject& r) { BuildTextModule(r, "Equip a weapon to play"); });
  engine::Templates::Register(std::string(kRowTemplate), BuildLeaderboardRow);
  engine::Templates::Register(std::string(kPurchaseTitleModule), [](GameObject& r) { BuildTextModule(r, "Purchase"); });
  engine::Templates::Register(std::string(kPurchaseDoneBodyModule),
                              [](GameObject& r) { BuildTextModule(r, "Purchase complete"); });
  engine::Templates::Register(std::string(kFundsTitleModule),
                              [](GameObject& r) { BuildTextModule(r, "Not enough funds"); });
  engine::Templates::Register(std::string(kFundsBodyModule),
                              [](GameObject& r) { BuildTextModule(r, "You do not have enough currency for this item"); });
  // The four purchase popups have the same content and differ by name alone. To give one of them
  // its own text, take it out of this list and register it separately.
  for (std::string_view name : {kPurchaseGemsPopup, kPurchaseCashPopup, kPurchaseSkinsPopup, kPurchaseLootboxPopup}) {
    engine::Resources::Register<ModularPopupPanelPrefabsHolderScriptable>(
        std::string(name), [](ModularPopupPanelPrefabsHolderScriptable& a) {
          a.TitlePrefab = PopupModule(kPurchaseTitleModule);
          a.ContextPrefab = PopupModule(kPurchaseDoneBodyModule);
          a.ActionsPrefab = PopupModule(kOkActionsModule);
        });
  }
  engine::Resources::Register<ModularPopupPanelPrefabsHolderScriptable>(
      std::string(kInsufficientFundingPopup), [](ModularPopupPanelPrefabsHolderScriptable& a) {
        a.TitlePrefab = PopupModule(kFundsTitleModule);
        a.ContextPrefab = PopupModule(kFundsBodyModule);
        a.ActionsPrefab = PopupModule(kOkActionsModule);
      });

  engine::Resources::Register<ModularPopupPanelPrefabsHolderScriptable>(
      std::string(kNewsPopup), [](ModularPopupPanelPrefabsHolderScriptable& a) {
        a.TitlePrefab = PopupModule(kNewsTitleModule);
        a.ContextPrefab = PopupModule(kNewsBodyModule);
        a.ActionsPrefab = PopupModule(kOkActionsModule);
        // The name prompt below has 1, so the lower number goes first.
        a.proiority = 2;
      });
  // The name prompt before the news: a player without a name is asked first.
  engine::Resources::Register<ModularPopupPanelPrefabsHolderScriptable>(
      std::string(kDisplayNamePopup), [](ModularPopupPanelPrefabsHolderScriptable& a) {
        a.TitlePrefab = PopupModule(kNameTitleModule);
        a.ContextPrefab = PopupModule(kNameBodyModule);
        a.ActionsPrefab = PopupModule(kNameActionsModule);
        // This layout's actions hold no ModularPopupPanelCloseButton, unlike those with the OK
        // module, and it opts out of closing by the dimmer as well, so Done and Revert are the
        // controls the player is left with.
        a.AllowDimmerClose = false;
        a.proiority = 1;
      });
  engine::Resources::Register<ModularPopupPanelPrefabsHolderScriptable>(
      std::string(kNoWeaponsPopup), [](ModularPopupPanelPrefabsHolderScriptable& a) {
        a.TitlePrefab = PopupModule(kNewsTitleModule);
        a.ContextPrefab = PopupModule(kNoWeaponsBodyModule);
        a.ActionsPrefab = PopupModule(kOkActionsModule);
        a.Width = 800.0f;
      });
});

template<class T>
Ref<T> MenuAsset(std::string_view name) {
  return engine::Resources::Load<T>(name);
}

// ---- the menu scene

struct MenuParts {
  // The panel builders set mainMenu and matchMaking, and BuildMenuScreens sets popup from the
  // return value of BuildPopupWindow. The managers created at the end copy these Refs, so they
  // must be filled by then.
  Ref<ModularPopupPanelController> popup;
  Ref<GameObject> mainMenu;
  Ref<GameObject> matchMaking;
};

// Builds the one popup window that the layouts are shown in. The modules are not created here: the
// window offers three empty areas and gives them to the controller.
Ref<ModularPopupPanelController> BuildPopupWindow(engine::Transform& canvas) {
  GameObject& root = MenuArea(canvas, "ModularPopup");
  Ref<ModularPopupPanelController> popup = root.AddComponent<ModularPopupPanelController>();
  GameObject& panel = MenuArea(root.transform(), "PopupPanel");
  // Hiding the child and not the root keeps the controller's own object active while no popup is
  // open.
  panel.SetActive(false);
  popup->m_PopupPanel = Ref<GameObject>(&panel);
  // Comes before the window, so the window is drawn over it and is hit first. It is a full-size
  // button, so a press beside the window lands on it.
  GameObject& dimmer = MenuArea(panel.transform(), "Dimmer");
  dimmer.AddComponent<engine::Image>()->color = kMenuDimColor;
  popup->m_DimmerCloseButton = dimmer.AddComponent<engine::Button>();
  GameObject& window = MenuBox(panel.transform(), "Window", {0.5f, 0.5f}, {1024.0f, 700.0f});
  popup->m_PopupTransform = window.GetComponent<RectTransform>();
  // A plain image rather than MenuBackdrop: it has to take touches, or a press on the window would
  // fall through to the dimmer's close button.
  popup->m_PopupBackgroundImage = window.AddComponent<engine::Image>();
  popup->m_PopupBackgroundImage->color = kMenuWindowColor;
  // The three areas meet without a gap or overlap. Of 700 units the title gets 140, the body 245
  // and the actions 315, where the name prompt needs room for a field above two buttons.
  popup->m_TitlePanel = Ref<GameObject>(&MenuArea(window.transform(), "TitleArea", {0.0f, 0.8f}, {1.0f, 1.0f}));
  popup->m_ContextPanel = Ref<GameObject>(&MenuArea(window.transform(), "ContextArea", {0.0f, 0.45f}, {1.0f, 0.8f}));
  popup->m_ActionsPanel = Ref<GameObject>(&MenuArea(window.transform(), "ActionsArea", {0.0f, 0.0f}, {1.0f, 0.45f}));
  return popup;
}

// The widgets here are given no data. Each label, bar or button gets its own component, which is
// responsible for its content or its press, so the builder decides nothing but place and look.
void BuildHomeTab(engine::Transform& panel) {
  Ref<engine::Button> start =
      MenuButton(panel, "StartMatchButton", {0.5f, 0.5f}, {400.0f, 140.0f}, {0.0f, -200.0f}, "PLAY", kMenuPrimaryColor);
  start->gameObject().AddComponent<UIBtnEvent_Menu_StartMatch>();
  MenuButton(panel, "ShootRangeButton", {0.5f, 0.5f}, {400.0f, 100.0f}, {0.0f, -360.0f}, "SHOOTING RANGE")
      ->gameObject()
      .AddComponent<UIBtnEvent_Menu_StartShootRange>();
  MenuLabel(panel, "RankLabel", {0.0f, 1.0f}, {200.0f, 60.0f}, {150.0f, -60.0f})->gameObject().AddComponent<LabelPlayerRank>();
  MenuLabel(panel, "ExpLabel", {0.0f, 1.0f}, {300.0f, 60.0f}, {450.0f, -60.0f})->gameObject().AddComponent<LabelPlayerExp>();
  GameObject& bar = MenuBox(panel, "ExpBar", {0.0f, 1.0f}, {400.0f, 30.0f}, {400.0f, -120.0f});
  MenuBackdrop(bar, kMenuBarColor);
  Ref<engine::Slider> expSlider = bar.AddComponent<engine::Slider>();
  // The bar is for display: as an interactable slider, it could be dragged by the player.
  expSlider->interactable = false;
  GameObject& expFill = MenuArea(bar.transform(), "Fill");
  MenuBackdrop(expFill, kMenuPrimaryColor);
  // The slider needs a rect to size by its value; without it the bar would stay as built,
  // completely filled.
  expSlider->fillRect = expFill.GetComponent<RectTransform>();
  bar.AddComponent<FillPlayerExp>();
  Ref<engine::Text> username = MenuLabel(panel, "UsernameLabel", {1.0f, 1.0f}, {400.0f, 60.0f}, {-400.0f, -60.0f});
  username->gameObject().AddComponent<PlayerUsernameLabel>();
  // Hung from the top right corner beside the name: the label covers -600 to -200 and this button
  // -180 to -20, so 20 lies between them.
  GameObject& change = MenuBox(panel, "ChangeNameButton", {1.0f, 1.0f}, {160.0f, 60.0f}, {-100.0f, -60.0f});
  change.AddComponent<engine::Image>()->color = kMenuSecondaryColor;
  // Assembled by hand instead of with MenuButton: no engine::Button is added, and the press is
  // left to this component. The caption's colour is therefore set explicitly below.
  change.AddComponent<PlayerUsernameChangeButton>();
  MenuLabel(change.transform(), "Text", {0.5f, 0.5f}, {160.0f, 60.0f}, {0.0f, 0.0f}, "Edit")->color = kMenuLightInk;
}

// Sets up a scrolling list plus one separate row for the player that stays put while the list
// moves. UILeaderboardsManager receives the content object, the row template and the separate row.
Ref<UILeaderboardsManager> BuildRanksTab(engine::Transform& panel) {
  GameObject& view = MenuBox(panel, "Scroll View", {0.5f, 0.5f}, {1000.0f, 700.0f});
  Ref<engine::ScrollRect> scroll = view.AddComponent<engine::ScrollRect>();
  view.AddComponent<engine::Image>()->color = kMenuListColor;
  GameObject& viewport = MenuArea(view.transform(), "Viewport");
  // Pinned to the viewport's top edge over its full width; the height comes from the size delta
  // below.
  GameObject& content = MenuArea(viewport.transform(), "Content", {0.0f, 1.0f}, {1.0f, 1.0f});
  RectTransform& contentRect = *content.GetComponent<RectTransform>();
  // With the pivot on the top edge the content extends downwards, so the list starts at its first
  // row instead of its middle.
  contentRect.SetPivot({0.5f, 1.0f});
  // Room for 50 rows of 80, which is 4000 units, of which the 700-high view shows 8.75 rows. The
  // height is fixed here, not derived from the rows, so a longer list or a taller row needs a new
  // number or its end lies outside the scroll range.
  contentRect.SetSizeDelta({0.0f, 50.0f * 80.0f});
  Ref<engine::VerticalLayoutGroup> layout = content.AddComponent<engine::VerticalLayoutGroup>();
  layout->childAlignment = engine::ChildAlignment::UpperCenter;
  scroll->content = content.GetComponent<RectTransform>();
  scroll->viewport = viewport.GetComponent<RectTransform>();
  scroll->horizontal = false;

  Ref<UILeaderboardsManager> board = panel.gameObject().AddComponent<UILeaderboardsManager>();
  board->EntriesParent = Ref<GameObject>(&content);
  // Fetches the row's component from the template, so the template has to be registered before
  // this runs and its root must carry UI_MenuLeaderboardEntryAttributes.
  board->EntryPrefab = engine::Templates::Get<UI_MenuLeaderboardEntryAttributes>(kRowTemplate);

  // A child of the view and not of the content, so it does not scroll along with the list, and the
  // layout group gives it no slot.
  GameObject& sticky = MenuBox(view.transform(), "MyEntrySticky", {0.5f, 0.5f}, {1000.0f, 80.0f});
  // Placed on the view, because the sticky object itself is switched off below: on that object the
  // component would be inactive together with the row it looks after.
  Ref<LeaderboardDynamicEntry> dynamic = view.AddComponent<LeaderboardDynamicEntry>();
  dynamic->Parent = Ref<GameObject>(&sticky);
  // A copy of its own, separate from the rows in the list, so the player's entry can appear in
  // both places.
  dynamic->Entry = engine::Instantiate(board->EntryPrefab, engine::Ref<engine::Transform>(sticky.transform()), false);
  dynamic->TopPart = Ref<GameObject>(&MenuBox(sticky.transform(), "Top", {0.5f, 1.0f}, {1000.0f, 10.0f}));
  dynamic->BottomPart = Ref<GameObject>(&MenuBox(sticky.transform(), "Bottom", {0.5f, 0.0f}, {1000.0f, 10.0f}));
  dynamic->TopPart->SetActive(false);
  dynamic->BottomPart->SetActive(false);
  dynamic->Viewport = viewport.GetComponent<RectTransform>();
  sticky.SetActive(false);
  board->MyDynamicEntry = dynamic;
  return board;
}

// LoginStateUI sits on the panel and is handed two labels, while the id label and the sign-in
// buttons carry their own components. The text lines are 70 apart and 60 high, so a further line
// fits at -290.
void BuildProfileTab(engine::Transform& panel) {
  Ref<LoginStateUI> login = panel.gameObject().AddComponent<LoginStateUI>();
  login->playfabID = MenuLabel(panel, "PlayFabId", {0.5f, 1.0f}, {900.0f, 60.0f}, {0.0f, -80.0f});
  login->AuthType = MenuLabel(panel, "AuthType", {0.5f, 1.0f}, {900.0f, 60.0f}, {0.0f, -150.0f});
  MenuLabel(panel, "PlayerIdLabel", {0.5f, 1.0f}, {900.0f, 60.0f}, {0.0f, -220.0f})
      ->gameObject()
      .AddComponent<PlayerIDLabel>();
  MenuButton(panel, "FacebookButton", {0.5f, 0.5f}, {400.0f, 100.0f}, {-250.0f, -100.0f}, "Facebook",
             engine::Color(0.26f, 0.4f, 0.75f, 1.0f))
      ->gameObject()
      .AddComponent<FacebookAuthButton>();
  MenuButton(panel, "AppleButton", {0.5f, 0.5f}, {400.0f, 100.0f}, {250.0f, -100.0f}, "Apple",
             engine::Color(0.92f, 0.92f, 0.94f, 1.0f))
      ->gameObject()
      .AddComponent<AppleAuthButton>();
}

// Builds the pages, the bar and the tabs. An empty weaponsScreen is allowed and leaves out the
// weapons tab.
void BuildMainMenuPanel(engine::Transform& canvas, MenuParts& parts, const Ref<GameObject>& weaponsScreen) {
  GameObject& menu = MenuArea(canvas, "MainMenuPanel");
  // Switched off before its children are added, so nothing below it is active until the menu is
  // shown through parts.mainMenu.
  menu.SetActive(false);
  parts.mainMenu = Ref<GameObject>(&menu);
  // The pages take the upper 85 percent and the bar the lower 15, so the two never share an area;
  // move both borders together.
  GameObject& pages = MenuArea(menu.transform(), "Pages", {0.0f, 0.15f}, {1.0f, 1.0f});
  GameObject& home = MenuArea(pages.transform(), "HomePanel");
  GameObject& ranks = MenuArea(pages.transform(), "RanksPanel");
  GameObject& profile = MenuArea(pages.transform(), "ProfilePanel");
  // The pages' own backdrops, not the menu's: the weapons screen lies on the canvas below and shows through
  // while its tab is open.
  for (GameObject* page : {&home, &ranks, &profile}) MenuBackdrop(*page, kMenuPageColor);
  BuildHomeTab(home.transform());
  BuildRanksTab(ranks.transform());
  BuildProfileTab(profile.transform());
  // Home alone stays active, to match the first tab, which is the default button below.
  ranks.SetActive(false);
  profile.SetActive(false);

  GameObject& bar = MenuArea(menu.transform(), "NavigationBar", {0.0f, 0.0f}, {1.0f, 0.15f});
  MenuBackdrop(bar, kMenuBarColor);
  Ref<UINavigationBarController> nav = bar.AddComponent<UINavigationBarController>();
  nav->ButtonInterpolationIn = engine::Ease::OutCubic;
  nav->ButtonInterpolationOut = engine::Ease::InQuad;
  nav->AutoClickFirstButton = true;
  // Home (the inventory and experience), weapons (the inventory) and ranks (the leaderboard) wait behind the
  // overlay for their data; the profile opens at once.
  struct Tab {
    const char* name;
    const char* caption;
    // The weapons panel comes from outside and is not a child of the pages area; the other three
    // are.
    Ref<GameObject> panel;
    std::optional<MenuActionLoaderButton::MenuAction> load;
  };
  std::vector<Tab> tabs = {{"HomeTab", "Home", Ref<GameObject>(&home), MenuActionLoaderButton::MenuAction::OpenMainMenu}};
  // The tab's place in this list becomes its panel index. With the weapons screen Ranks has index
  // 2, without it index 1, so no code may rely on a fixed number for the tabs after Home.
  if (weaponsScreen) tabs.push_back({"WeaponsTab", "Weapons", weaponsScreen, MenuActionLoaderButton::MenuAction::OpenWeapons});
  tabs.push_back({"RanksTab", "Ranks", Ref<GameObject>(&ranks), MenuActionLoaderButton::MenuAction::OpenRanks});
  tabs.push_back({"ProfileTab", "Profile", Ref<GameObject>(&profile), std::nullopt});

  const Ref<UINavigationBarController> navRef = nav;
  // Takes the index now and returns a callback without arguments, the form both the loader and the
  // click event take. The index is captured by value, since the callback runs long after the loop
  // has ended.
  auto open = [navRef](int index) {
    return [navRef, index] {
      if (UINavigationBarController* n = navRef.TryGet()) n->GoToPanel(index);
    };
  };
  constexpr float kTabSpacing = 400.0f;
  // Centres the row of tabs on the bar. Four tabs start at -0.5 * 400 * 3 = -600 and stand at
  // -600, -200, 200 and 600; three stand at -400, 0 and 400. At 300 wide they leave 100 between
  // neighbours. The list holds at least three tabs, so the unsigned subtraction cannot wrap.
  const float first = -0.5f * kTabSpacing * static_cast<float>(tabs.size() - 1);
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    const int index = static_cast<int>(i);
    Ref<engine::Button> tab = MenuButton(bar.transform(), tabs[i].name, {0.5f, 0.5f}, {300.0f, 120.0f},
                                         {first + kTabSpacing * static_cast<float>(i), 0.0f}, tabs[i].caption,
                                         kMenuTabColor);
    tab->gameObject().AddComponent<engine::Animator>();
    // Buttons and Panels grow in step: entry i of each belongs to the same tab, and GoToPanel
    // receives that i. Adding to one list alone would make tabs open the wrong page.
    nav->Buttons.push_back(tab);
    nav->Panels.push_back(tabs[i].panel);
    if (tabs[i].load) {
      // The click is not subscribed here on purpose of order: the panel opens from the loader's
      // success callback, so a failed load leaves the current page in place.
      Ref<MenuActionLoaderButton> loader = tab->gameObject().AddComponent<MenuActionLoaderButton>();
      loader->m_Action = *tabs[i].load;
      loader->m_OnSuccess = open(index);
    } else {
      // Nothing to load, so the click opens the panel directly. The subscription is bound to the
      // bar's life token and ends with it.
      tab->onClick.Subscribe(nav->LifeToken(), open(index));
    }
  }
  nav->DefaultActiveButton = nav->Buttons[0];
}

// Builds the waiting screen: the search state on top, the two teams in the middle and the map at
// the bottom. It starts hidden and is handed on through parts.matchMaking.
void BuildMatchMakingPanel(engine::Transform& canvas, MenuParts& parts) {
  GameObject& panel = MenuArea(canvas, "MatchMakingPanel");
  panel.SetActive(false);
  parts.matchMaking = Ref<GameObject>(&panel);
  MenuBackdrop(panel, kMenuPageColor);
  Ref<MatchMakingManager> manager = panel.AddComponent<MatchMakingManager>();
  GameObject& startPanel = MenuArea(panel.transform(), "StartPanel", {0.0f, 0.85f}, {1.0f, 1.0f});
  GameObject& finding = MenuArea(panel.transform(), "FindingMatchPanel", {0.0f, 0.85f}, {1.0f, 1.0f});
  // Both panels occupy the same top strip, so one of them has to be hidden; the start panel is the
  // one visible at first.
  finding.SetActive(false);
  manager->StartPanel = Ref<GameObject>(&startPanel);
  manager->FindingMatchPanel = Ref<GameObject>(&finding);
  manager->TimerText = MenuLabel(finding.transform(), "SearchTime", {0.5f, 0.5f}, {300.0f, 60.0f}, {0.0f, 0.0f});

  MenuLabel(panel.transform(), "ConnectionLog", {0.5f, 1.0f}, {800.0f, 60.0f}, {0.0f, -220.0f})
      ->gameObject()
      .AddComponent<MatchMakinglogUI>();
  MenuLabel(panel.transform(), "MatchMakingTime", {0.5f, 1.0f}, {200.0f, 60.0f}, {-150.0f, -300.0f}, "00")
      ->gameObject()
      .AddComponent<MatchMakingTimeUI>();
  MenuLabel(panel.transform(), "BeginningTime", {0.5f, 1.0f}, {200.0f, 60.0f}, {150.0f, -300.0f})
      ->gameObject()
      .AddComponent<MatchMakingBeginningTimeUI>();

  GameObject& lists = MenuArea(panel.transform(), "TeamLists", {0.0f, 0.1f}, {1.0f, 0.65f});
  Ref<PlayerInRoomLogUI> log = lists.AddComponent<PlayerInRoomLogUI>();
  GameObject& teamA = MenuArea(lists.transform(), "TeamA", {0.0f, 0.0f}, {0.5f, 1.0f});
  GameObject& teamB = MenuArea(lists.transform(), "TeamB", {0.5f, 0.0f}, {1.0f, 1.0f});
  teamA.AddComponent<engine::VerticalLayoutGroup>();
  teamB.AddComponent<engine::VerticalLayoutGroup>();
  log->ATeamParnt = Ref<GameObject>(&teamA);
  log->BTeamParnt = Ref<GameObject>(&teamB);
  // The template lies beside the two columns and not inside one, so neither layout group reserves
  // a slot for it, and it is switched off below so that it is not seen itself.
  log->playerTextOrigenal = MenuLabel(lists.transform(), "PlayerNameTemplate", {0.5f, 0.5f}, {500.0f, 50.0f}, {});
  // Player names are free text, so markup in them must not act as styling. It is set on the
  // template so that its copies have it too.
  log->playerTextOrigenal->richText = false;
  log->playerTextOrigenal->gameObject().SetActive(false);

  GameObject& map = MenuBox(panel.transform(), "MapSelection", {0.5f, 0.0f}, {900.0f, 100.0f}, {0.0f, 60.0f});
  Ref<MapSelectionController> mapView = map.AddComponent<MapSelectionController>();
  mapView->text = MenuLabel(map.transform(), "MapName", {0.5f, 0.5f}, {400.0f, 80.0f}, {});
  mapView->mapImage = MenuBox(map.transform(), "MapImage", {0.5f, 0.5f}, {100.0f, 80.0f}, {0.0f, 0.0f})
                          .AddComponent<engine::Image>();
  mapView->mapImage->raycastTarget = false;
  mapView->mapImage->color = engine::Color(0.3f, 0.55f, 0.35f, 1.0f);
  Ref<engine::Button> left = MenuButton(map.transform(), "LeftArrow", {0.0f, 0.5f}, {100.0f, 80.0f}, {60.0f, 0.0f}, "<");
  Ref<engine::Button> right = MenuButton(map.transform(), "RightArrow", {1.0f, 0.5f}, {100.0f, 80.0f}, {-60.0f, 0.0f}, ">");
  // Both arrows use the same component, and this flag alone tells them apart, so swapping the
  // values would reverse the direction.
  left->gameObject().AddComponent<MapSelectionButton>()->RightButton = false;
  right->gameObject().AddComponent<MapSelectionButton>()->RightButton = true;
  mapView->leftButton = Ref<GameObject>(&left->gameObject());
  mapView->rightButton = Ref<GameObject>(&right->gameObject());
  // The arrows start hidden; the controller holds both objects and can show them.
  left->gameObject().SetActive(false);
  right->gameObject().SetActive(false);

  MenuButton(panel.transform(), "HomeButton", {0.0f, 1.0f}, {200.0f, 100.0f}, {120.0f, -70.0f}, "Home", kMenuTabColor)
      ->gameObject()
      .AddComponent<MatchMakingHomeButton>();
}

}  // namespace

// Assembles the canvas from back to front, then the manager objects beside it. The popup layouts
// and the gameplay scene list must be available by now, as both are read here. The weapons screen
// may be empty.
void BuildMenuScreens(engine::Ref<engine::GameObject> weaponsScreen) {
  Ref<engine::Canvas> canvas = ScaledCanvas("MenuCanvas");
  engine::Transform& root = canvas->transform();
  MenuParts parts;
  BuildMainMenuPanel(root, parts, weaponsScreen);
  BuildMatchMakingPanel(root, parts);
  // Built after both panels, so that a popup covers whichever of them is showing.
  parts.popup = BuildPopupWindow(root);

  GameObject& levelUp = MenuArea(root, "LevelUpPopup");
  Ref<LevelUpUIController> levelUpController = levelUp.AddComponent<LevelUpUIController>();
  GameObject& levelUpPanel = MenuArea(levelUp.transform(), "LevelUpPanel");
  levelUpPanel.AddComponent<engine::Image>()->color = kMenuCoverColor;
  // The controller sits on the parent, which stays active, and switches this child; with both on
  // one object, hiding the popup would disable its controller as well.
  levelUpController->LevelUpPanel = Ref<GameObject>(&levelUpPanel);
  levelUpController->RankText = MenuLabel(levelUpPanel.transform(), "RankText", {0.5f, 0.5f}, {600.0f, 120.0f}, {0.0f, 100.0f});
  Ref<engine::Button> close =
      MenuButton(levelUpPanel.transform(), "CloseButton", {0.5f, 0.5f}, {300.0f, 100.0f}, {0.0f, -150.0f}, "OK",
                 kMenuPrimaryColor);
  const Ref<LevelUpUIController> levelUpRef = levelUpController;
  // The handler goes away with the controller's life token, and TryGet covers a press that arrives
  // when the controller no longer exists.
  close->onClick.Subscribe(levelUpController->LifeToken(), [levelUpRef] {
    if (LevelUpUIController* c = levelUpRef.TryGet()) c->BUTTON_ClosePopup();
  });
  levelUpPanel.SetActive(false);

  GameObject& closeGame = MenuArea(root, "CloseGamePanel");
  closeGame.AddComponent<engine::Image>()->color = kMenuCoverColor;
  closeGame.SetActive(false);

  // Last, so that it covers everything while a screen's data loads.
  GameObject& overlay = MenuArea(root, "LoadingOverlay");
  Ref<LoadingOverlayManager> loading = overlay.AddComponent<LoadingOverlayManager>();
  GameObject& loadingPanel = MenuArea(overlay.transform(), "LoadingPanel");
  // An image that takes touches, so while the panel is visible, presses do not reach the screens
  // beneath it.
  loadingPanel.AddComponent<engine::Image>()->color = kMenuCoverColor;
  loadingPanel.SetActive(false);
  loading->m_LoadingPanel = Ref<GameObject>(&loadingPanel);

  // The inventory screens' purchases show this overlay and this popup window.
  PurchaseFeedback::ShowLoadingScreen = [loading] {
    // The hook is a shared static that can outlive this canvas, so it checks its target on each
    // call; building the menu again replaces it with one for the new overlay.
    if (LoadingOverlayManager* l = loading.TryGet()) l->ShowLoadingScreen();
  };
  PurchaseFeedback::HideLoadingScreen = [loading] {
    if (LoadingOverlayManager* l = loading.TryGet()) l->HideLoadingScreen();
  };
  PurchaseFeedback::ShowPopup = [popup = parts.popup](const Ref<engine::Asset>& layout) {
    // The hook receives a plain asset, so the layout is cast back to its type. An asset of another
    // type gives an empty Ref, and then no popup is shown.
    const Ref<ModularPopupPanelPrefabsHolderScriptable> holder = layout.As<ModularPopupPanelPrefabsHolderScriptable>();
    if (ModularPopupPanelController* p = popup.TryGet(); p != nullptr && holder) p->Initialize(holder);
  };

  Ref<PopupManager> popups = engine::GameObject::Create("PopupManager")->AddComponent<PopupManager>();
  popups->m_PopupController = parts.popup;
  popups->DisplayName = MenuAsset<ModularPopupPanelPrefabsHolderScriptable>(kDisplayNamePopup);
  popups->NewsTitle = MenuAsset<ModularPopupPanelPrefabsHolderScriptable>(kNewsPopup);
  engine::GameObject::Create("LevelUpListener")->AddComponent<LevelUpListener>();

  Ref<UIStackablePanelsController> stack =
      engine::GameObject::Create("UIStackablePanelsController")->AddComponent<UIStackablePanelsController>();
  stack->CloseGamePanel = Ref<GameObject>(&closeGame);
  stack->CancelAction.AddBinding(engine::InputBinding::OfKey(engine::Key::Escape));

  Ref<UIMainMenuManager> shell = engine::GameObject::Create("UIMainMenuManager")->AddComponent<UIMainMenuManager>();
  shell->PopupController = parts.popup;
  // Loaded by the name it was registered under, as are the two layouts of PopupManager above.
  shell->NoWeaponsSelectedEquippedPopup = MenuAsset<ModularPopupPanelPrefabsHolderScriptable>(kNoWeaponsPopup);
  shell->mainMenu = parts.mainMenu;
  shell->matchMakingPnale = parts.matchMaking;

  // The realtime connection starts from the same start click as the matchmaking panel.
  Ref<GameObject> matchmaking = engine::GameObject::Create("Matchmaking");
  matchmaking->AddComponent<PhotonConnectionManager>();
  matchmaking->AddComponent<PhotonMatchMackingManager>();
  // Rooms of eight: empty seats are filled with bots at the start phase.
  matchmaking->AddComponent<RoomManager>()->currentRoomHandling = RoomsHandling::TeamRoomAI;
  matchmaking->AddComponent<TeamsRoomWithAIHandler>();

  // The range button loads the range by its place in the gameplay list.
  Ref<ShootRangeManager> range = engine::GameObject::Create("ShootRangeManager")->AddComponent<ShootRangeManager>();
  // Stays -1 when the range is not in the list, which marks it as not found, since real places
  // start at 0.
  range->ShootRangeSceneIndex.index = -1;
  const std::vector<SceneData>& levels = ScenesDataScriptables::Instance()->gamePlayScenes;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // Compares scene paths instead of relying on a fixed place, so the list can be reordered. If
    // the range stands third, the index becomes 2; if it were listed twice, the later place would
    // win, because the loop runs to the end.
    if (levels[i].m_Scene.ScenePath() == content::range::kShootRangeScene) {
      range->ShootRangeSceneIndex.index = static_cast<int>(i);
    }
  }
}

// Gives code outside this file a registered layout as a plain asset, the type
// PurchaseFeedback::ShowPopup accepts and casts back. The name must be one registered as a popup
// layout.
engine::Ref<engine::Asset> MenuPopupLayout(std::string_view name) {
  return MenuAsset<ModularPopupPanelPrefabsHolderScriptable>(name);
}

void BuildPersistentMenuObjects() {
  // Each on its own object: a second copy of a singleton takes its whole object down.
  engine::GameObject::Create("IEnumeratorTools")->AddComponent<IEnumeratorTools>();
  Ref<MapSelectionManager> maps = engine::GameObject::Create("MapSelectionManager")->AddComponent<MapSelectionManager>();
  // The list is taken once, at this moment, so map containers have to be registered before this
  // call; later ones would not be in it.
  maps->mapDataContainers = engine::Resources::LoadAll<MapDataContainer>();
}

}  // namespace content::menus
