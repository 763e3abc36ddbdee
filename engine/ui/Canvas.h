#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FunctionRef.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace engine {

class RectTransform;

// A screen-space overlay canvas. A root canvas covers the screen: its world units are screen pixels (origin bottom
// left) whatever its scale factor, and its own size is the screen size divided by the scale factor. A canvas inside
// another is part of it and draws in its order.
class Canvas : public Behaviour {
  ENGINE_TYPE(Canvas, "Engine.Canvas", Behaviour)

 public:
  Canvas() = default;
  Canvas(const Canvas& other) = default;

  // A new root object with a RectTransform and a Canvas, sized to the screen.
  static Ref<Canvas> Create(std::string name = "Canvas");

  float scaleFactor() const { return scaleFactor_; }
  // Values at or below zero are ignored. A CanvasScaler on the canvas's object replaces it at every sync.
  void SetScaleFactor(float value);
  // Higher sorting orders are drawn later, on top, and are hit first.
  int sortingOrder = 0;

  bool isRootCanvas() const;
  Ref<Canvas> rootCanvas() const;

  // Sizes and places a root canvas on the screen; nothing for a nested one.
  void SyncToScreen();
  // Every enabled canvas of the current Context, in the order they were enabled.
  static std::vector<Ref<Canvas>> ActiveCanvases();
  // Calls `fn` with each of them that was enabled when the call began and is still alive.
  static void ForEachActiveCanvas(FunctionRef<void(Canvas&)> fn);
  // Brings every root canvas to the screen size and lays out every layout group under them now.
  static void ForceUpdateCanvases();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float scaleFactor_ = 1.0f;
  NonSerialized<Vector2> syncedSize_;
  NonSerialized<float> syncedScale_{0.0f};
};

}  // namespace engine
