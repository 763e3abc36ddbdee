/*
 * Listens to a progress controller while enabled and copies each reported number to a slider and a
 * label. The label tries the configured format first. If that throws, it falls back to plain
 * formatting and remembers the format, so the warning comes back only when a different format
 * fails.
 */
#include "app/loading/UI_ProgressBarVisualizer.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/math/NumberFormat.h"

void UI_ProgressBarVisualizer::OnEnable() {
  if (Controller) Controller->OnProgressUpdated.Subscribe(this, &UI_ProgressBarVisualizer::HandleProgressUpdated);
}

void UI_ProgressBarVisualizer::OnDisable() {
  if (Controller) Controller->OnProgressUpdated.Unsubscribe(this, &UI_ProgressBarVisualizer::HandleProgressUpdated);
}

void UI_ProgressBarVisualizer::HandleProgressUpdated(float value) {
  // An empty bar reports not-a-number every frame; the slider and label then keep their last
  // value.
  if (std::isnan(value)) return;
  if (LoadingBarFill) LoadingBarFill->SetValue(value);
  if (LoadingBarText) LoadingBarText->text = LabelText(value);
}

std::string UI_ProgressBarVisualizer::LabelText(float value) {
  try {
    return engine::FormatNumber(LoadingBarFormat, static_cast<double>(value));
  } catch (const std::invalid_argument&) {
    // The bar updates every frame while it loads: one line per pattern is enough.
    if (*unfitFormat_ != LoadingBarFormat) {
      unfitFormat_ = LoadingBarFormat;
      engine::Log::Warning("UI_ProgressBarVisualizer: loading bar format \"{0}\" does not fit the progress {1}; showing "
                           "the plain number",
                           LoadingBarFormat, value);
    }
    return engine::Format("{0}", value);
  }
}
