#include "app/loading/ProgressBarController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"

void ProgressBarController::AddProgresses(const std::vector<Source>& sources) {
  if (progresses_->empty()) {
    if (*easeIn_) (*easeIn_)->Kill();
    m_FakeEaseIn = 0.0f;
    auto tween = engine::Tween::Float(0.0f, 1.0f, 1.0f, [this](float v) { m_FakeEaseIn = v; });
    tween->SetTarget(*this);
    easeIn_ = std::shared_ptr<engine::Tween>(tween);
  }
  // An empty bar shows no number: the new batch starts from nothing, or the floor would never let it finish.
  m_ProgressOffset = std::isnan(*m_Progress) ? 0.0f : *m_Progress;
  for (const Source& s : sources) {
    if (s) progresses_->push_back(s);
  }
  m_Completed = false;
  if (TitleLoadingScreen) TitleLoadingScreen->SetActive(true);
}

void ProgressBarController::ResetFlags() {
  // The ease-in of a batch that is given up must not write into the next one.
  if (*easeIn_) (*easeIn_)->Kill();
  easeIn_ = nullptr;
  m_LastProgress = 0.0f;
  m_Progress = 0.0f;
  m_ProgressOffset = 0.0f;
  m_FakeEaseIn = 0.0f;
  m_Completed = false;
  progresses_ = std::vector<Source>();
}

float ProgressBarController::GetProgress() {
  // The list is read once: a source added meanwhile waits for the next frame.
  const std::vector<Source> sources = *progresses_;
  const std::size_t n = sources.size();
  if (n == 0) return std::numeric_limits<float>::quiet_NaN();
  float sum = 0.0f;
  for (const Source& source : sources) {
    if (source->GetProgress() >= 1.0f) {
      lastProgress = source;
    } else {
      engine::Log::Info("ProgressBarController -> GetProgress : " + source->GetProgressID() + " " +
                        std::string(source->TypeName()));
    }
    sum += std::max(*m_ProgressOffset, source->GetProgress());
  }
  return sum / static_cast<float>(n);
}

void ProgressBarController::Update() {
  m_LastProgress = *m_Progress;
  m_Progress = GetProgress() * *m_FakeEaseIn;
  if (*lastProgress && TitleLoadingText) TitleLoadingText->text = (*lastProgress)->GetProgressID();
  // A value that is not a number never equals the last one, so an empty bar reports every frame.
  if (!(*m_Progress == *m_LastProgress)) OnProgressUpdated.Invoke(*m_Progress);
  if (!*m_Completed && *m_Progress >= 1.0f) {
    OnLoadingComplete.Invoke();
    OnloadingCompleteAction->Invoke();
    m_Completed = true;
    ResetFlags();
  }
}

void ProgressBarController::OnDestroyed() {
  if (*easeIn_) (*easeIn_)->Kill();
}
