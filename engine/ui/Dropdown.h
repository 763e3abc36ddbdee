#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/NonSerialized.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;

// A list of options with one chosen by index. onValueChanged fires only when the index really changes;
// SetValueWithoutNotify never fires it. A click opens the list (no list objects are made here; the choice is set
// with SetValue) and Hide closes it.
class Dropdown : public Selectable, public IPointerClickHandler {
  ENGINE_TYPE(Dropdown, "Engine.Dropdown", Selectable)

 public:
  struct OptionData {
    std::string text;
    std::string image;  // sprite id; empty for none
  };

  Dropdown() = default;
  Dropdown(const Dropdown& other) = default;

  // Shows the chosen option's text.
  Ref<Text> captionText;
  Event<int> onValueChanged;

  const std::vector<OptionData>& options() const { return options_; }
  // Appended after the options already there.
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<OptionData>& options);
  void ClearOptions();

  int value() const { return value_; }
  // Clamped to the options (0 when there are none).
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  void RefreshShownValue();

  void Show();
  void Hide();
  bool IsExpanded() const { return *expanded_; }

  void OnPointerClick(PointerEventData& eventData) override;

 private:
  void Set(int index, bool notify);

  std::vector<OptionData> options_;
  int value_ = 0;
  NonSerialized<bool> expanded_{false};
};

}  // namespace engine
