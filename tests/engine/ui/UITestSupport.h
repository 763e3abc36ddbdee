/*
 * Gives the UI tests a canvas, an event system and small builders, so that a test can lay out
 * elements and drive them with pointer input. Element places objects under the canvas, Record
 * attaches a listener to one, and Gesture injects the pointer events those listeners hear.
 * Everything recorded ends up in one log, in order of arrival, so a test can compare the sequence
 * across several objects.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/ContextFixture.h"

namespace uitest {

// Writes "<tag>.<event>" for every pointer event it gets.
class Recorder : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler,
                 public engine::IDropHandler {
  ENGINE_TYPE(Recorder, "Test.Recorder", engine::Behaviour)

 public:
  // Not owned. While it is null, events are still handled but nothing is written.
  std::vector<std::string>* log = nullptr;
  std::string tag;

  void OnPointerDown(engine::PointerEventData&) override { Add("down"); }
  void OnPointerUp(engine::PointerEventData&) override { Add("up"); }
  void OnPointerClick(engine::PointerEventData&) override { Add("click"); }
  void OnPointerEnter(engine::PointerEventData&) override { Add("enter"); }
  void OnPointerExit(engine::PointerEventData&) override { Add("exit"); }
  void OnBeginDrag(engine::PointerEventData&) override { Add("begin"); }
  void OnDrag(engine::PointerEventData&) override { Add("drag"); }
  void OnEndDrag(engine::PointerEventData&) override { Add("end"); }
  void OnDrop(engine::PointerEventData&) override { Add("drop"); }

 private:
  void Add(const char* what) {
    if (log != nullptr) log->push_back(tag + "." + what);
  }
};

// Only clicks: an object with it takes the press through its click handler.
class ClickOnly : public engine::Behaviour, public engine::IPointerClickHandler {
  ENGINE_TYPE(ClickOnly, "Test.ClickOnly", engine::Behaviour)

 public:
  std::vector<std::string>* log = nullptr;
  std::string tag;
  void OnPointerClick(engine::PointerEventData&) override {
    if (log != nullptr) log->push_back(tag + ".click");
  }
};

// ContextFixture is a base class, so it is constructed before the canvas and event system members
// below are initialised.
class UITest : public test_support::ContextFixture {
 protected:
  engine::Ref<engine::Canvas> canvas = engine::Canvas::Create();
  engine::EventSystem& events = engine::EventSystem::current();
  // Shared by all recorders made through Record, which keep a raw pointer to it.
  std::vector<std::string> log;

  engine::RectTransform& CanvasRect() { return *canvas->GetComponent<engine::RectTransform>(); }

  // A centred element under `parent` (the canvas when null), with an Image unless `graphic` is false.
  engine::RectTransform& Element(const std::string& name, engine::RectTransform* parent, engine::Vector2 position,
                                 engine::Vector2 size, bool graphic = true) {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create(name);
    engine::Ref<engine::RectTransform> rt = go->AddComponent<engine::RectTransform>();
    // Passing false keeps the local values instead of preserving the world pose. Size and position
    // are set afterwards, so they are relative to the new parent.
    rt->transform().SetParent((parent != nullptr ? *parent : CanvasRect()).transform(), false);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    // Pass false for graphic when the object is to carry another graphic, such as a Text, or none.
    if (graphic) go->AddComponent<engine::Image>();
    return *rt;
  }

  Recorder& Record(engine::RectTransform& rt, const std::string& tag) {
    engine::Ref<Recorder> r = rt.gameObject().AddComponent<Recorder>();
    r->log = &log;
    r->tag = tag;
    return *r;
  }


  // Press, a move per point, release at the last point.
  void Gesture(std::vector<engine::Vector2> points, int pointerId = 0) {
    // The first point is the press, so the moves start at index 1: points A, B, C give down A,
    // move B, move C, up C. A single point gives a press and release with no move, which is a
    // plain click. The list must not be empty, because front() and back() need an element.
    events.InjectPointerDown(points.front(), pointerId);
    for (std::size_t i = 1; i < points.size(); ++i) events.InjectPointerMove(points[i], pointerId);
    events.InjectPointerUp(points.back(), pointerId);
  }
};

}  // namespace uitest
