#pragma once

#include <mutex>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace engine::testing {

// Collects the lines written to the sink that is current when it is made, until it is destroyed.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const;
  bool Contains(LogLevel level, std::string_view substring) const;
  int Count(LogLevel level) const;
  void Clear();

 private:
  LogSink* sink_;
  int listenerId_;
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

}  // namespace engine::testing
