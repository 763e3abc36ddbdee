/*
 * Gathers log lines by listening to one sink from construction to destruction. Adding, searching,
 * counting and clearing take the same mutex, so a line logged on another thread cannot change the
 * list in the middle of a search.
 */
#include "engine/core/testing/LogCapture.h"

#include <algorithm>

namespace engine::testing {

LogCapture::LogCapture() : sink_(&LogSink::Current()) {
  listenerId_ = sink_->AddListener([this](const LogLine& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  });
}

// Uses the remembered sink, because another one may be current by now.
LogCapture::~LogCapture() { sink_->RemoveListener(listenerId_); }

const std::vector<LogLine>& LogCapture::Lines() const { return lines_; }

// An empty substring is found in any text, so it asks only whether the level occurs.
bool LogCapture::Contains(LogLevel level, std::string_view substring) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
    return line.level == level && line.text.find(substring) != std::string::npos;
  });
}

int LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) { return line.level == level; }));
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine::testing
