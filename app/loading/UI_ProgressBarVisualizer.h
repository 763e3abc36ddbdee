#pragma once

#include <string>

#include "app/loading/ProgressBarController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

// Shows the loading bar's progress on a slider and a text.
class UI_ProgressBarVisualizer : public engine::Behaviour {
  ENGINE_TYPE(UI_ProgressBarVisualizer, "UI_ProgressBarVisualizer", engine::Behaviour)

 public:
  UI_ProgressBarVisualizer() = default;
  UI_ProgressBarVisualizer(const UI_ProgressBarVisualizer&) = default;

  engine::Ref<ProgressBarController> Controller;
  engine::Ref<engine::Slider> LoadingBarFill;
  engine::Ref<engine::Text> LoadingBarText;
  std::string LoadingBarFormat = "0%";

  void OnEnable() override;
  void OnDisable() override;

  // Values that are not a number are ignored; infinities are shown. A format that does not fit the value (an
  // integer pattern such as "D") shows the plain number instead.
  void HandleProgressUpdated(float value);

 private:
  std::string LabelText(float value);

  // The last format found not to fit, so it is reported once.
  engine::NonSerialized<std::string> unfitFormat_;
};
