/*
 * Menus are assembled here from code and then worked by pointer position alone, so a press has to
 * find its widget the way a finger would. The free functions build a popup window with its
 * controller wired by hand, and the fixture adds a canvas to hang it on. Popup content comes from
 * named templates and layout assets: a layout pulls in its module templates when it is built, and
 * the controller is then given the loaded asset. Registered names act as shared state, so two
 * different modules need two different names.
 */
#pragma once

// Small menu scenes built in the test: widgets on an overlay canvas, pressed through the pointer events.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menus/ModularPopupPanelController.h"
#include "tests/support/ContextFixture.h"

namespace menus_test {

using engine::GameObject;
using engine::Ref;

// A press and release on the middle of the object's rectangle, as a finger taps it.
inline void Tap(const GameObject& target) {
  const Ref<engine::RectTransform> rect = target.GetComponent<engine::RectTransform>();
  // A fatal assertion returns from this helper, not from the test that called it, so the test goes
  // on without the tap having happened.
  ASSERT_TRUE(rect) << target.name() << " has no rectangle";
  const auto corners = rect->GetWorldCorners();
  // Corners 0 and 2 are opposite, so their average is the middle: (100, 50) and (700, 550) give
  // (400, 300).
  const engine::Vector2 at{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
  engine::EventSystem::current().InjectPointerDown(at);
  engine::EventSystem::current().InjectPointerUp(at);
}

// A tap just inside the rectangle's lower left corner, off whatever sits in its middle.
inline void TapCorner(const GameObject& target) {
  // The target must have a RectTransform, since the result is dereferenced without a check.
  const auto corners = target.GetComponent<engine::RectTransform>()->GetWorldCorners();
  const engine::Vector2 at{corners[0].x + 2.0f, corners[0].y + 2.0f};
  engine::EventSystem::current().InjectPointerDown(at);
  engine::EventSystem::current().InjectPointerUp(at);
}

// The popup window under `parent`, with its three areas, the dimmer behind and a 600 x 500 window.
inline GameObject& FillArea(const std::string& name, GameObject& parent) {
  Ref<GameObject> go = GameObject::Create(name);
  go->transform().SetParent(parent.transform(), false);
  Ref<engine::RectTransform> rt = go->AddComponent<engine::RectTransform>();
  // Anchors on the parent's opposite corners with a zero size delta make the rectangle follow the
  // parent's size.
  rt->SetAnchorMin({0.0f, 0.0f});
  rt->SetAnchorMax({1.0f, 1.0f});
  rt->SetSizeDelta({0.0f, 0.0f});
  // The local handle ends here, so callers count on the object living on without it.
  return *go;
}

inline Ref<ModularPopupPanelController> BuildPopupWindow(GameObject& parent) {
  GameObject& root = FillArea("Popup", parent);
  Ref<ModularPopupPanelController> popup = root.AddComponent<ModularPopupPanelController>();
  GameObject& panel = FillArea("PopupPanel", root);
  // The controller sits on the root, which stays active, while the panel below it starts hidden
  // until a popup is initialized.
  panel.SetActive(false);
  popup->m_PopupPanel = Ref<GameObject>(&panel);
  // The dimmer fills the panel and the window covers just its centre, which leaves the corners
  // free for taps that mean the dimmer.
  GameObject& dimmer = FillArea("Dimmer", panel);
  dimmer.AddComponent<engine::Image>();
  popup->m_DimmerCloseButton = dimmer.AddComponent<engine::Button>();
  GameObject& window = FillArea("Window", panel);
  // With both anchors on one point the size delta is the size itself. On the stretched anchors
  // from FillArea, 600 x 500 would be added to the parent's size.
  window.GetComponent<engine::RectTransform>()->SetAnchorMin({0.5f, 0.5f});
  window.GetComponent<engine::RectTransform>()->SetAnchorMax({0.5f, 0.5f});
  window.GetComponent<engine::RectTransform>()->SetSizeDelta({600.0f, 500.0f});
  popup->m_PopupTransform = window.GetComponent<engine::RectTransform>();
  popup->m_PopupBackgroundImage = window.AddComponent<engine::Image>();
  // The three areas fill the window and overlap, so tests reach their modules through the
  // controller's fields and not by position.
  popup->m_TitlePanel = Ref<GameObject>(&FillArea("TitleArea", window));
  popup->m_ContextPanel = Ref<GameObject>(&FillArea("ContextArea", window));
  popup->m_ActionsPanel = Ref<GameObject>(&FillArea("ActionsArea", window));
  return popup;
}

class MenuTest : public test_support::ContextFixture {
 protected:
  // Initialized before the members of a derived fixture, which can therefore call PopupWindow() in
  // their own initializers.
  Ref<engine::Canvas> canvas = engine::Canvas::Create("TestCanvas");

  // A rectangle under `parent` (the canvas when null) that fills it.
  GameObject& Area(const std::string& name, GameObject* parent = nullptr) {
    Ref<GameObject> go = GameObject::Create(name);
    go->transform().SetParent((parent != nullptr ? *parent : canvas->gameObject()).transform(), false);
    Ref<engine::RectTransform> rt = go->AddComponent<engine::RectTransform>();
    rt->SetAnchorMin({0.0f, 0.0f});
    rt->SetAnchorMax({1.0f, 1.0f});
    rt->SetSizeDelta({0.0f, 0.0f});
    return *go;
  }
  // A 200 x 100 button at `offset` from the parent's centre.
  Ref<engine::Button> ButtonAt(const std::string& name, GameObject& parent, engine::Vector2 offset) {
    Ref<GameObject> go = GameObject::Create(name);
    go->transform().SetParent(parent.transform(), false);
    Ref<engine::RectTransform> rt = go->AddComponent<engine::RectTransform>();
    // The anchors are left as created, so size and offset read as described only while both
    // default to the parent's centre.
    rt->SetSizeDelta({200.0f, 100.0f});
    rt->SetAnchoredPosition(offset);
    go->AddComponent<engine::Image>();
    return go->AddComponent<engine::Button>();
  }

  Ref<ModularPopupPanelController> PopupWindow() { return BuildPopupWindow(canvas->gameObject()); }

  // A module template holding one text, and one with a close button.
  static Ref<GameObject> TextModule(const std::string& name) {
    // Popups ask for the same module names again and again, so a name is registered once. The
    // first builder under a name stays.
    if (!engine::Templates::Has(name)) {
      engine::Templates::Register(name, [](GameObject& root) {
        root.AddComponent<engine::RectTransform>();
        Ref<GameObject> text = GameObject::Create("Text");
        text->transform().SetParent(root.transform(), false);
        text->AddComponent<engine::RectTransform>();
        // Raycasts are off so that the text does not take taps aimed at widgets it overlaps.
        text->AddComponent<engine::Text>()->raycastTarget = false;
      });
    }
    return engine::Templates::Get(name);
  }
  static Ref<GameObject> CloseModule(const std::string& name) {
    if (!engine::Templates::Has(name)) {
      engine::Templates::Register(name, [](GameObject& root) {
        root.AddComponent<engine::RectTransform>()->SetSizeDelta({200.0f, 100.0f});
        Ref<GameObject> button = GameObject::Create("Close");
        button->transform().SetParent(root.transform(), false);
        button->AddComponent<engine::RectTransform>()->SetSizeDelta({200.0f, 100.0f});
        button->AddComponent<engine::Image>();
        button->AddComponent<engine::Button>();
        // Sits on the same object as the button, so one tap reaches both.
        button->AddComponent<ModularPopupPanelCloseButton>();
      });
    }
    return engine::Templates::Get(name);
  }

  // A layout asset with a text title and body and a close button, changed by `edit`.
  static Ref<ModularPopupPanelPrefabsHolderScriptable> Layout(
      const std::string& name, std::function<void(ModularPopupPanelPrefabsHolderScriptable&)> edit = {}) {
    engine::Resources::Register<ModularPopupPanelPrefabsHolderScriptable>(
        name, [edit](ModularPopupPanelPrefabsHolderScriptable& a) {
          a.TitlePrefab = TextModule("Test/Title");
          a.ContextPrefab = TextModule("Test/Body");
          a.ActionsPrefab = CloseModule("Test/Actions");
          // Runs last so that it can override the defaults above. Calling an empty std::function
          // would throw, hence the test.
          if (edit) edit(a);
        });
    return engine::Resources::Load<ModularPopupPanelPrefabsHolderScriptable>(name);
  }

  static std::string FirstText(const Ref<GameObject>& module) {
    // The placeholders turn a missing module or text into a readable mismatch instead of a null
    // dereference.
    if (!module) return "<none>";
    Ref<engine::Text> text = module->GetComponentInChildren<engine::Text>(true);
    return text ? text->text : "<no text>";
  }
};

}  // namespace menus_test
