#pragma once

namespace engine {

class RectTransform;

// The layout pass: content size fitters and layout groups, top down.
class Layout {
 public:
  // Lays out `root` and everything below it now.
  static void Rebuild(RectTransform& root);
  // Every root canvas of the current Context; the frame runs it after LateUpdate.
  static void RebuildAll();

  // Preferred size on one axis (0 horizontal, 1 vertical): a LayoutElement's value when set; else, with an enabled
  // layout group on the object, the padding plus its children; else the current size, or 0 when `controlledByParent`
  // (an element a group sizes has no size of its own to keep).
  static float PreferredSize(const RectTransform& rt, int axis, bool controlledByParent = false);
};

}  // namespace engine
