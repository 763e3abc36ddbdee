/*
 * Holds a list of options and a chosen index, and keeps the caption text in step with them. Both
 * setters go through Set, which clamps, stores, refreshes the caption and then notifies if asked.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/ui/Text.h"

namespace engine {

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) options_.push_back(OptionData{t, ""});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  // The index returns to 0 without raising onValueChanged.
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::Set(int index, bool notify) {
  const int clamped = options_.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
  // Compared after clamping, so asking for 9 when the last of 3 options is chosen changes nothing.
  if (clamped == value_) return;
  value_ = clamped;
  // Refreshed before the event, so listeners see the new caption.
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::SetValue(int index) { Set(index, true); }
void Dropdown::SetValueWithoutNotify(int index) { Set(index, false); }

void Dropdown::RefreshShownValue() {
  Text* caption = captionText.TryGet();
  if (caption == nullptr) return;
  caption->text = options_.empty() ? std::string() : options_[static_cast<std::size_t>(value_)].text;
}

void Dropdown::Show() {
  if (AcceptsPointer()) expanded_ = true;
}

void Dropdown::Hide() { expanded_ = false; }

void Dropdown::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left) return;
  Show();
}

}  // namespace engine
