#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

class RectTransform;

struct Padding {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
};

// Where a row or column of children sits inside the group when they do not fill it.
enum class ChildAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// Places the active children of its object in a row (horizontal) or a column (vertical), in sibling order, each
// anchored to the group's top left. The layout pass of the UI runs every frame after LateUpdate for the enabled
// groups under a canvas; Layout::Rebuild runs it at once.
class LayoutGroup : public Behaviour {
  ENGINE_TYPE_INFO(LayoutGroup, "Engine.LayoutGroup", Behaviour)

 public:
  Padding padding;
  float spacing = 0.0f;
  ChildAlignment childAlignment = ChildAlignment::UpperLeft;
  // When set, the group sets each child's size on that axis to its preferred size (see Layout::PreferredSize),
  // stretched to fill the group when the matching force-expand flag is also set.
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  virtual bool isVertical() const = 0;

 protected:
  LayoutGroup() = default;
  LayoutGroup(const LayoutGroup& other) = default;
};

class HorizontalLayoutGroup : public LayoutGroup {
  ENGINE_TYPE(HorizontalLayoutGroup, "Engine.HorizontalLayoutGroup", LayoutGroup)

 public:
  HorizontalLayoutGroup() = default;
  HorizontalLayoutGroup(const HorizontalLayoutGroup& other) = default;
  bool isVertical() const override { return false; }
};

class VerticalLayoutGroup : public LayoutGroup {
  ENGINE_TYPE(VerticalLayoutGroup, "Engine.VerticalLayoutGroup", LayoutGroup)

 public:
  VerticalLayoutGroup() = default;
  VerticalLayoutGroup(const VerticalLayoutGroup& other) = default;
  bool isVertical() const override { return true; }
};

}  // namespace engine
