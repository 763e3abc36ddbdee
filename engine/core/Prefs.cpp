/*
 * Keeps string and int prefs in two maps and mirrors them to a JSON file. Constructing with a path
 * loads it: stale temp files are cleared, then the file is read, checked and copied into the maps,
 * or moved aside when unusable. Setters change memory only and mark it through Changed(); Save()
 * writes a temp file, syncs it and renames it over the target. Without a path nothing is marked
 * and nothing is written. A key lives in at most one map, which both the setters and Load()
 * uphold.
 */
#include "engine/core/Prefs.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

using nlohmann::json;

namespace fs = std::filesystem;

std::string ReadWholeFile(const fs::path& file) {
  // Non-blocking, so a FIFO in the file's place fails below instead of hanging the start.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category());
  struct stat st {};
  // errno is kept here because the close() below may overwrite it before it is reported.
  const int statError = ::fstat(fd, &st) == 0 ? 0 : errno;
  // Opening a directory read-only succeeds, so the type has to be checked on the open descriptor.
  if (statError != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (statError != 0) throw std::system_error(statError, std::generic_category());
    if (S_ISDIR(st.st_mode)) throw std::system_error(EISDIR, std::generic_category());
    throw std::system_error(EINVAL, std::generic_category(), "not a regular file");
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      throw std::system_error(err, std::generic_category());
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

void RenamePath(const fs::path& from, const fs::path& to, std::error_code& ec) { fs::rename(from, to, ec); }

// The unsigned test comes first because is_number_integer() is true for unsigned values too, and
// 18446744073709551615 read as long long would become -1 and pass. Floats such as 2.0 are refused.
bool FitsInt(const json& value) {
  if (value.is_number_unsigned()) return value.get<unsigned long long>() <= INT_MAX;
  if (value.is_number_integer()) return value.get<long long>() >= INT_MIN && value.get<long long>() <= INT_MAX;
  return false;
}

// A bare "prefs.json" has an empty parent, which can be neither opened nor created as a folder, so
// it becomes ".".
fs::path DirOf(const fs::path& file) {
  fs::path dir = file.parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

// For "/data/prefs.json" this is "/data/prefs.json.tmp-". Writers append the six X that mkstemp
// fills in, and the cleanup matches on the bare prefix, so both must build names from here.
std::string TempPattern(const fs::path& file) { return (DirOf(file) / (file.filename().string() + ".tmp-")).string(); }

// Tries prefs.json.corrupt, then prefs.json.corrupt.1, .2 and so on, so earlier damaged copies are
// kept. A failed existence check counts as free and ends the search; the move then reports the
// trouble.
std::filesystem::path FreeAsidePath(const std::filesystem::path& file) {
  std::filesystem::path aside = file;
  aside += ".corrupt";
  std::error_code ec;
  for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
    aside = file;
    aside += ".corrupt." + std::to_string(n);
  }
  return aside;
}

// write() may take less than asked: of 10 bytes it may accept 4, and the loop goes on with the
// other 6. On false, errno still holds the reason for the caller.
bool WriteAll(int fd, const std::string& text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Makes the rename itself durable, since the new name is stored in the folder and not in the file.
// Failure is ignored: the new file is already in place by then.
void SyncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

Prefs::Prefs() = default;

Prefs::Prefs(std::filesystem::path file, FileOps ops) : file_(std::move(file)), ops_(std::move(ops)) {
  // Both defaults must be set before Load(), which may call either one; calling an empty
  // std::function throws.
  if (!ops_.read) ops_.read = ReadWholeFile;
  if (!ops_.move) ops_.move = RenamePath;
  Load();
}

std::filesystem::path Prefs::FileIn(const std::filesystem::path& dataDir) { return dataDir / "prefs.json"; }

bool Prefs::HasKey(const std::string& key) const { return strings_.contains(key) || ints_.contains(key); }

std::string Prefs::GetString(const std::string& key, const std::string& def) const {
  auto it = strings_.find(key);
  return it != strings_.end() ? it->second : def;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  // Setting the same value again leaves the prefs unmarked, so it causes no write. A match here
  // also means that ints_ has no such key.
  if (auto it = strings_.find(key); it != strings_.end() && it->second == value) return;
  // Setting a key changes its kind: after SetInt("a", 3) and SetString("a", "x"), GetInt("a")
  // returns its default.
  ints_.erase(key);
  strings_[key] = value;
  Changed();
}

int Prefs::GetInt(const std::string& key, int def) const {
  auto it = ints_.find(key);
  return it != ints_.end() ? it->second : def;
}

void Prefs::SetInt(const std::string& key, int value) {
  if (auto it = ints_.find(key); it != ints_.end() && it->second == value) return;
  strings_.erase(key);
  ints_[key] = value;
  Changed();
}

void Prefs::DeleteKey(const std::string& key) {
  if (strings_.erase(key) + ints_.erase(key) > 0) Changed();
}

void Prefs::DeleteAll() {
  if (strings_.empty() && ints_.empty()) return;
  strings_.clear();
  ints_.clear();
  Changed();
}

// The two flags part ways when a save fails: unsaved_ stays set until a write succeeds, while
// changedSinceSave_ is cleared by each attempt.
void Prefs::Changed() {
  if (!file_) return;
  unsaved_ = true;
  changedSinceSave_ = true;
}

void Prefs::RemoveStaleTempFiles() {
  const std::string pattern = TempPattern(*file_);
  const std::string prefix = fs::path(pattern).filename().string();
  // Names are gathered before anything is deleted, because a directory iterator need not cope
  // predictably with entries vanishing under it.
  std::vector<fs::path> candidates;
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(pattern).parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with(prefix)) candidates.push_back(it->path());
  }
  int removed = 0;
  for (const fs::path& temp : candidates) {
    // A symlink fails to open instead of leading to another file, and a FIFO does not block.
    int fd = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // A write in progress holds a lock on its temp file; the lock of a killed one went with its process.
    struct stat st {};
    // The lock must be won before the unlink. LOCK_NB makes a held lock fail at once, so the file
    // of a running save is skipped and loading does not wait for it.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::unlink(temp.c_str()) == 0) {
      ++removed;
    }
    ::close(fd);
  }
  if (removed > 0) {
    Log::Info("Removed {0} temp files of unfinished prefs writes next to {1}", removed, file_->string());
  }
}

void Prefs::SetAside(const std::string& problem) {
  const fs::path& file = *file_;
  const fs::path aside = FreeAsidePath(file);
  std::error_code ec;
  ops_.move(file, aside, ec);
  if (ec) {
    // It may still hold everything the player set; a later save must not replace it with less.
    mustNotOverwrite_ = true;
    Log::Error("Prefs file {0} {1} and could not be moved aside ({2}); starting empty, and it will not be saved "
               "over in this run",
               file.string(), problem, ec.message());
  } else {
    Log::Error("Prefs file {0} {1}; kept as {2}, starting empty", file.string(), problem, aside.string());
  }
}

void Prefs::Load() {
  const fs::path& file = *file_;
  RemoveStaleTempFiles();
  std::error_code ec;
  // A failed check (no access to the folder, say) goes on to the read, which reports it.
  if (!fs::exists(file, ec) && !ec) return;

  std::string text;
  try {
    text = ops_.read(file);
  } catch (const std::exception& e) {
    SetAside(std::string("could not be read (") + e.what() + ")");
    return;
  }
  // With exceptions turned off, a syntax error yields a discarded value. An empty file ends up
  // there too and is moved aside like any other corrupt one.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    SetAside(doc.is_discarded() ? "is corrupt (not valid JSON)" : "is corrupt (not a JSON object)");
    return;
  }

  // A bad entry costs only itself; the next save writes the file without it.
  bool dropped = false;
  auto drop = [&](const std::string& what, std::string_view why) {
    Log::Warning("Prefs file {0}: dropped {1}, {2}", file.string(), what, why);
    dropped = true;
  };
  // Strings go in before ints, because the int loop looks in strings_ to settle keys present in
  // both.
  if (auto it = doc.find("strings"); it != doc.end()) {
    if (!it->is_object()) {
      drop("\"strings\"", "not an object");
    } else {
      for (const auto& [key, value] : it->items()) {
        if (value.is_string()) {
          strings_[key] = value.get<std::string>();
        } else {
          drop("string pref \"" + key + "\"", "not a string");
        }
      }
    }
  }
  if (auto it = doc.find("ints"); it != doc.end()) {
    if (!it->is_object()) {
      drop("\"ints\"", "not an object");
    } else {
      for (const auto& [key, value] : it->items()) {
        // 2147483647 is kept and 2147483648 is dropped, rather than wrapped into a different
        // number.
        if (!FitsInt(value)) {
          drop("int pref \"" + key + "\"", "not a 32-bit integer");
        } else if (!strings_.contains(key)) {
          // A key is one kind only; should a hand-edited file hold both, the string wins.
          ints_[key] = value.get<int>();
        }
      }
    }
  }
  // Marks the prefs as changed even if the game sets nothing, so the next save really does rewrite
  // the file.
  if (dropped) Changed();
}

void Prefs::SaveNewChanges() {
  if (changedSinceSave_) Save();
}

void Prefs::Save() {
  // Cleared before the outcome is known, so after a failed write SaveNewChanges() stays quiet
  // until another change, while a direct Save() still retries because of unsaved_.
  changedSinceSave_ = false;
  if (!file_ || !unsaved_) return;
  // Said once, when the file was found.
  if (mustNotOverwrite_) return;
  const std::filesystem::path& file = *file_;

  // Each inner pair starts with a string, so the library builds an object and not an array. An
  // empty map becomes {}, which Load() accepts.
  json doc = {{"strings", strings_}, {"ints", ints_}};
  std::string text;
  try {
    // The strict dump throws on invalid UTF-8. The second one writes replacement characters
    // instead; the maps in memory keep their original bytes.
    text = doc.dump(2);
  } catch (const json::type_error&) {
    text = doc.dump(2, ' ', false, json::error_handler_t::replace);
    Log::Warning("Prefs hold text that is not valid UTF-8; it was replaced when saving {0}", file.string());
  }
  text += '\n';

  const fs::path dir = DirOf(file);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    Log::Error("Could not save prefs to {0}: {1}", file.string(), ec.message());
    return;
  }

  // Same folder as the target, so the rename is atomic and a torn write never touches the old file.
  std::string tempName = TempPattern(file) + "XXXXXX";
  // mkstemp writes the chosen name back into its argument, so it needs a writable, null-terminated
  // buffer.
  std::vector<char> temp(tempName.begin(), tempName.end());
  temp.push_back('\0');
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    Log::Error("Could not save prefs to {0}: {1}", file.string(), std::strerror(errno));
    return;
  }
  // Held until the rename, so a load meanwhile does not take the temp file for one left by a killed write.
  ::flock(fd, LOCK_EX);
  // The data is synced before the rename; otherwise a crash could leave the new name on incomplete
  // contents. The chain stops at the first failure, so errno belongs to that step.
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0 && ::rename(temp.data(), file.c_str()) == 0;
  const int err = errno;
  ::close(fd);
  if (!ok) {
    ::unlink(temp.data());
    Log::Error("Could not save prefs to {0}: {1}", file.string(), std::strerror(err));
    return;
  }
  SyncDirectory(dir);
  // Reached only after the rename succeeded; each failure above returns with the changes still
  // marked unsaved.
  unsaved_ = false;
}

// Creates and removes a real file instead of looking at permission bits, so a read-only file
// system shows up as well.
std::string Prefs::WriteProblem(const std::filesystem::path& dataDir) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) return ec.message();
  // Named like the temp file of a save, so one left by a kill here is cleared at the next load too.
  std::string probeName = TempPattern(FileIn(dataDir)) + "XXXXXX";
  std::vector<char> probe(probeName.begin(), probeName.end());
  probe.push_back('\0');
  int fd = ::mkstemp(probe.data());
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  ::unlink(probe.data());
  return {};
}

std::filesystem::path Prefs::DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are invalid for this variable and are ignored.
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "arena-shooter";
  // Falls back step by step: HOME, then the home folder in the user database when HOME is unset or
  // empty, and last the current directory.
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::filesystem::path(home) / ".local/share/arena-shooter";
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    return std::filesystem::path(pw->pw_dir) / ".local/share/arena-shooter";
  }
  return std::filesystem::current_path() / "arena-shooter";
}

}  // namespace engine
