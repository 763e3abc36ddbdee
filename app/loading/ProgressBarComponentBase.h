#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/seams/BackEndQueueElement.h"
#include "engine/core/AsyncOperation.h"

// One source of the loading bar: a progress from 0 to 1 (1 or more means done) and a label. Sources are plain
// objects shared between their maker and the bar.
class ProgressBarComponentBase {
 public:
  virtual ~ProgressBarComponentBase() = default;

  std::string ProgressId;

  virtual float GetProgress() = 0;
  virtual std::string GetProgressID() { return "Loading..."; }
  // The class name, for the bar's log line.
  virtual std::string_view TypeName() const = 0;
};

// A background scene load.
class ProgressBar_AsyncOperation final : public ProgressBarComponentBase {
 public:
  explicit ProgressBar_AsyncOperation(std::shared_ptr<engine::AsyncOperation> async) : m_Async(std::move(async)) {}

  // An operation that does not exist has nothing left to wait for.
  float GetProgress() override { return !m_Async || m_Async->isDone() ? 1.0f : m_Async->progress(); }
  std::string_view TypeName() const override { return "ProgressBar_AsyncOperation"; }

 private:
  std::shared_ptr<engine::AsyncOperation> m_Async;
};

// A queued backend request: creeps toward 0.9 until its owner announces the end of a request, then 1.
class ProgressBar_BackEndQueueOperation final : public ProgressBarComponentBase {
 public:
  ProgressBar_BackEndQueueOperation(const BackEndQueueElement& queueElememnt, std::string requistId);

  float GetProgress() override;
  std::string GetProgressID() override { return ProgressId; }
  std::string_view TypeName() const override { return "ProgressBar_BackEndQueueOperation"; }

  bool IsFinished() const { return state_->finished; }

 private:
  // Shared with the subscription, whose life it is: the subscription ends when this source is freed.
  struct State {
    bool finished = false;
    float progress = 0.0f;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A fixed wait in game time from the moment it is made.
class ProgressBar_FakeTimer final : public ProgressBarComponentBase {
 public:
  explicit ProgressBar_FakeTimer(float duration);

  float GetProgress() override;
  std::string_view TypeName() const override { return "ProgressBar_FakeTimer"; }

 private:
  float m_Duration;
  float m_StartTime;
};

// A random walk from 0 to 1 that keeps the bar moving while nothing else does.
class ProgressBar_RandomSummation final : public ProgressBarComponentBase {
 public:
  float GetProgress() override;
  std::string_view TypeName() const override { return "ProgressBar_RandomSummation"; }

 private:
  float t = 0.0f;
};
