/*
 * Records the analytics events of the current Context in memory and, when it has a data folder, as
 * JSON lines in a file. The event calls fill in the kind, id and fields and hand over to Append,
 * which stamps the current dimensions and the UTC time, tries the file and then adds the event to
 * the list behind Events. All calls work on one State per Context. Events are recorded whether or
 * not Initialize has run, but a dimension takes a value only after its allowed list has been set.
 */
#include "services/analytics/AnalyticsService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/PerContext.h"
#include "engine/math/DateTime.h"

namespace services::analytics {

namespace {

// Both arrays are indexed by Slot, so dimension 1 is entry 0 and dimension 2 is entry 1.
struct State {
  bool initialized = false;
  std::vector<std::string> allowed[2];
  std::string dims[2];
  std::vector<nlohmann::ordered_json> events;
  // Kept apart from the path, because an empty path can mean either not looked up yet or no data
  // folder.
  bool fileResolved = false;
  std::optional<std::filesystem::path> file;
  bool writeFailed = false;
  // Whether the file is known to end with a whole line; false until the first append looks, and after a failed one.
  bool endsWithWholeLine = false;
};

engine::PerContext<State> state;

// Dimension 1 or 2 as an index; -1 otherwise.
int Slot(int dimension) { return dimension == 1 || dimension == 2 ? dimension - 1 : -1; }

// The data folder is read once per State; a later change of the option does not move the file.
const std::optional<std::filesystem::path>& ResolveFile(State& s) {
  if (!s.fileResolved) {
    s.fileResolved = true;
    const std::filesystem::path& dir = engine::Context::Current().Options().dataDir;
    if (!dir.empty()) s.file = dir / std::string(AnalyticsService::kFileName);
  }
  return s.file;
}

// A run killed part-way through a line, or a write cut short, leaves the file ending inside it.
bool EndsInsideALine(int fd) {
  struct stat st {};
  // An empty file has no last byte to read, and one that cannot be examined is treated the same:
  // no line break is put in front.
  if (::fstat(fd, &st) != 0 || st.st_size == 0) return false;
  char last = '\n';
  return ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n';
}

// Expects the line to bring its own line break. Returns false when the file cannot be opened or a
// write fails.
bool AppendLine(State& s, const std::filesystem::path& file, std::string line) {
  // Opened for reading too, because EndsInsideALine reads the last byte; O_APPEND puts each write
  // at the file's current end.
  int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // Ended first, so the torn piece stays one bad line instead of taking this event with it.
  if (!s.endsWithWholeLine && EndsInsideALine(fd)) line.insert(line.begin(), '\n');
  // The whole line in one write, so nothing else in the file can land inside it.
  const char* data = line.data();
  std::size_t left = line.size();
  bool ok = true;
  // A write may take fewer bytes than asked: if 100 of 120 go out, the next pass sends the other
  // 20. An interrupted call is simply repeated.
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  ::close(fd);
  // After a failure part of the line may be in the file, so the next append has to look at the
  // ending again.
  s.endsWithWholeLine = ok;
  return ok;
}

void Append(State& s, nlohmann::ordered_json event) {
  // The dimensions are copied as they stand now; setting them later does not change events already
  // recorded. One that was never set is written as an empty string.
  event["dims"] = nlohmann::ordered_json{{"1", s.dims[0]}, {"2", s.dims[1]}};
  event["time"] = engine::DateTime::UtcNow().ToString();
  if (const auto& file = ResolveFile(s)) {
    std::error_code ec;
    // The error code is not looked at, since a folder that could not be made shows up as a failed
    // open in AppendLine.
    std::filesystem::create_directories(file->parent_path(), ec);
    // writeFailed only silences the warning; later events still try the file.
    if (!AppendLine(s, *file, event.dump() + '\n') && !s.writeFailed) {
      // Once: a full disk would otherwise write this for every event.
      s.writeFailed = true;
      engine::Log::Warning("Analytics: could not write to {0}", file->string());
    }
  }
  // Kept even when the write failed, and moved only now because the dump above still needs it.
  s.events.push_back(std::move(event));
}

}  // namespace

std::string_view ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
    case ProgressionStatus::Undefined:
      break;
  }
  return "Undefined";
}

void AnalyticsService::SetAllowedCustomDimensions(int dimension, std::vector<std::string> values) {
  const int slot = Slot(dimension);
  if (slot < 0) {
    engine::Log::Warning("Analytics: there is no custom dimension {0}", dimension);
    return;
  }
  // Only later calls of SetCustomDimension are checked against the new list; a value already set
  // stays.
  state->allowed[slot] = std::move(values);
}

const std::vector<std::string>& AnalyticsService::AllowedCustomDimensions(int dimension) {
  // Static, because the function returns a reference that has to outlive the call.
  static const std::vector<std::string> none;
  const int slot = Slot(dimension);
  return slot < 0 ? none : state->allowed[slot];
}

void AnalyticsService::Initialize() {
  State& s = *state;
  if (s.initialized) return;
  s.initialized = true;
  const auto& file = ResolveFile(s);
  engine::Log::Info("Analytics started ({0})", file ? file->string() : std::string("in memory"));
}

bool AnalyticsService::IsInitialized() { return state->initialized; }

void AnalyticsService::DesignEvent(std::string_view eventId) { DesignEvent(eventId, nlohmann::json::object()); }

void AnalyticsService::DesignEvent(std::string_view eventId, const nlohmann::json& fields) {
  nlohmann::ordered_json event;
  event["kind"] = "design";
  event["id"] = std::string(eventId);
  event["fields"] = fields.is_object() ? nlohmann::ordered_json(fields) : nlohmann::ordered_json::object();
  Append(*state, std::move(event));
}

void AnalyticsService::ProgressionEvent(ProgressionStatus status, std::string_view progression) {
  nlohmann::ordered_json event;
  event["kind"] = "progression";
  event["id"] = std::string(progression);
  event["status"] = std::string(ProgressionStatusName(status));
  event["fields"] = nlohmann::ordered_json::object();
  Append(*state, std::move(event));
}

void AnalyticsService::SetCustomDimension(int dimension, std::string_view value) {
  const int slot = Slot(dimension);
  if (slot < 0) {
    engine::Log::Warning("Analytics: there is no custom dimension {0}", dimension);
    return;
  }
  State& s = *state;
  const auto& allowed = s.allowed[slot];
  if (std::find(allowed.begin(), allowed.end(), value) == allowed.end()) {
    engine::Log::Warning("Analytics: '{0}' is not an allowed value of custom dimension {1}", value, dimension);
    return;
  }
  s.dims[slot] = std::string(value);
}

const std::string& AnalyticsService::CustomDimension(int dimension) {
  static const std::string none;
  const int slot = Slot(dimension);
  return slot < 0 ? none : state->dims[slot];
}

const std::vector<nlohmann::ordered_json>& AnalyticsService::Events() { return state->events; }

// Works out the path if no event has done so yet, without creating the file.
std::optional<std::filesystem::path> AnalyticsService::File() { return ResolveFile(*state); }

// A file that cannot be opened gives an empty list.
std::vector<nlohmann::ordered_json> AnalyticsService::ReadFile(const std::filesystem::path& file) {
  std::vector<nlohmann::ordered_json> out;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // With exceptions turned off, a line that does not parse comes back as a discarded value, so
    // one torn line does not stop the reading. Valid JSON that is not an object is left out as
    // well.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(line, nullptr, false);
    if (!j.is_discarded() && j.is_object()) out.push_back(std::move(j));
  }
  return out;
}

}  // namespace services::analytics
