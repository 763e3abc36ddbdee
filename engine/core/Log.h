/*
 * Declares the log front end and the sinks behind it. Log turns a plain text or a pattern with
 * arguments into one string, and the sink current on the thread delivers it to stderr and to
 * listeners.
 */
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Format.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

// Where log lines go. One per Context; a process-wide default takes lines when no Context is bound on the thread.
class LogSink {
 public:
  LogSink() = default;
  // A sink is bound by its address, so a copy would not take over the binding.
  LogSink(const LogSink&) = delete;
  LogSink& operator=(const LogSink&) = delete;
  ~LogSink();

  void Write(LogLevel level, std::string text);
  void SetEcho(bool echo);
  bool Echo() const;
  int AddListener(std::function<void(const LogLine&)> listener);
  void RemoveListener(int id);

  static LogSink& Current();
  // Binding null returns the thread to the default sink.
  static void Bind(LogSink* sink);

 private:
  using Listener = std::shared_ptr<const std::function<void(const LogLine&)>>;
  // Mutable so that the const Echo can lock it.
  mutable std::mutex mutex_;
  bool echo_ = true;
  int nextId_ = 1;
  // Kept in the order of registration, which is also the order of the calls.
  std::vector<std::pair<int, Listener>> listeners_;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  // Error level, the exception's text.
  static void Exception(const std::exception& e);

  // At least one argument is required, so a text passed alone takes the plain overload and its
  // braces are printed as they stand.
  template<class A0, class... A>
  static void Info(std::string_view pattern, const A0& arg0, const A&... args) {
    Write(LogLevel::Info, Format(pattern, arg0, args...));
  }
  template<class A0, class... A>
  static void Warning(std::string_view pattern, const A0& arg0, const A&... args) {
    Write(LogLevel::Warning, Format(pattern, arg0, args...));
  }
  template<class A0, class... A>
  static void Error(std::string_view pattern, const A0& arg0, const A&... args) {
    Write(LogLevel::Error, Format(pattern, arg0, args...));
  }

 private:
  static void Write(LogLevel level, std::string text);
};

const char* LogLevelName(LogLevel level);

}  // namespace engine
