/*
 * Sends each log line to the sink bound on the calling thread, or to a process-wide default when
 * none is bound. The static Log calls build the text and end in LogSink::Write, which echoes to
 * stderr if asked and then calls the listeners. The binding is per thread, while a sink's settings
 * and listeners are guarded by its mutex.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {

thread_local LogSink* boundSink = nullptr;

// Never destroyed, so lines written during static destruction still have somewhere to go.
LogSink& DefaultSink() {
  static LogSink* sink = new LogSink();
  return *sink;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "Info";
    case LogLevel::Warning: return "Warning";
    case LogLevel::Error: return "Error";
  }
  return "Unknown";
}

LogSink::~LogSink() {
  // Without this, the next line logged on this thread would go to a destroyed sink.
  if (boundSink == this) boundSink = nullptr;
}

void LogSink::Write(LogLevel level, std::string text) {
  std::vector<Listener> listeners;
  bool echo;
  {
    std::lock_guard lock(mutex_);
    echo = echo_;
    listeners.reserve(listeners_.size());
    // Listeners are copied under the lock and called after it is released, so one may log, or add
    // and remove listeners, without locking the mutex twice. The shared pointer keeps a listener
    // alive if it is removed meanwhile.
    for (const auto& entry : listeners_) listeners.push_back(entry.second);
  }
  if (echo) {
    // One call per line so lines of several threads do not interleave.
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), text.c_str());
  }
  if (listeners.empty()) return;
  // The text is moved only after the echo has printed it.
  const LogLine line{level, std::move(text)};
  for (const auto& listener : listeners) (*listener)(line);
}

void LogSink::SetEcho(bool echo) {
  std::lock_guard lock(mutex_);
  echo_ = echo;
}

bool LogSink::Echo() const {
  std::lock_guard lock(mutex_);
  return echo_;
}

int LogSink::AddListener(std::function<void(const LogLine&)> listener) {
  std::lock_guard lock(mutex_);
  int id = nextId_++;
  listeners_.emplace_back(id, std::make_shared<const std::function<void(const LogLine&)>>(std::move(listener)));
  return id;
}

void LogSink::RemoveListener(int id) {
  std::lock_guard lock(mutex_);
  // An unknown id removes nothing.
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

LogSink& LogSink::Current() { return boundSink != nullptr ? *boundSink : DefaultSink(); }

void LogSink::Bind(LogSink* sink) { boundSink = sink; }

void Log::Write(LogLevel level, std::string text) { LogSink::Current().Write(level, std::move(text)); }

void Log::Info(std::string_view text) { Write(LogLevel::Info, std::string(text)); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, std::string(text)); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, std::string(text)); }
void Log::Exception(const std::exception& e) { Write(LogLevel::Error, e.what()); }

}  // namespace engine
