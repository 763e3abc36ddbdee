#pragma once

#include <memory>
#include <vector>

#include "app/loading/ProgressBarComponentBase.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "toolkit/singletons/MonoSingleton.h"

// The title loading bar: the average of its sources, eased in over the first second of a batch and floored at the
// value shown when the latest batch came, completing once when that reaches 1.
class ProgressBarController : public MonoSingleton<ProgressBarController> {
  ENGINE_TYPE(ProgressBarController, "ProgressBarController", MonoSingleton<ProgressBarController>)

 public:
  using Source = std::shared_ptr<ProgressBarComponentBase>;

  ProgressBarController() = default;
  ProgressBarController(const ProgressBarController&) = default;

  engine::Ref<engine::GameObject> TitleLoadingScreen;
  engine::Ref<engine::Text> TitleLoadingText;

  inline static engine::PerContext<engine::Event<>> OnloadingCompleteAction{
      engine::Event<>(engine::startsWithEmptyHandler)};
  // Wired by the scene: raised on completion before the static event, and when the shown progress changes.
  engine::Event<> OnLoadingComplete;
  engine::Event<float> OnProgressUpdated;

  void AddProgresses(const std::vector<Source>& sources);
  void ResetFlags();
  // The average over the sources, each floored at the offset; not a number without sources.
  float GetProgress();

  const std::vector<Source>& Progresses() const { return *progresses_; }
  float Progress() const { return m_Progress; }
  float LastProgress() const { return m_LastProgress; }
  float FakeEaseIn() const { return m_FakeEaseIn; }
  float ProgressOffset() const { return m_ProgressOffset; }
  bool Completed() const { return m_Completed; }

  void Update() override;

 protected:
  void OnDestroyed() override;

 private:
  engine::NonSerialized<std::vector<Source>> progresses_;
  engine::NonSerialized<Source> lastProgress;
  engine::NonSerialized<float> m_LastProgress{0.0f};
  engine::NonSerialized<float> m_Progress{0.0f};
  engine::NonSerialized<float> m_ProgressOffset{0.0f};
  engine::NonSerialized<float> m_FakeEaseIn{0.0f};
  engine::NonSerialized<bool> m_Completed{false};
  engine::NonSerialized<std::shared_ptr<engine::Tween>> easeIn_;
};
