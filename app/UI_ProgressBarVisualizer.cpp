/*
 * Shows the controller's progress on a fill bar and in a text for as long as this component is
 * enabled; the controller, bar and text may each be unset.
 */
#include "app/UI_ProgressBarVisualizer.h"

#include <cmath>

#include "engine/math/NumberFormat.h"

void UI_ProgressBarVisualizer::OnEnable() {
  if (Controller) Controller->OnProgressUpdated.Subscribe(this, &UI_ProgressBarVisualizer::HandleProgressUpdated);
}

void UI_ProgressBarVisualizer::OnDisable() {
  if (Controller) Controller->OnProgressUpdated.Unsubscribe(this, &UI_ProgressBarVisualizer::HandleProgressUpdated);
}

void UI_ProgressBarVisualizer::HandleProgressUpdated(float value) {
  // A NaN is dropped whole, so bar and text keep the last real value.
  if (std::isnan(value)) return;
  if (LoadingBarFill) LoadingBarFill->SetValue(value);
  if (LoadingBarText) LoadingBarText->text = engine::FormatNumber(LoadingBarFormat, static_cast<double>(value));
}
