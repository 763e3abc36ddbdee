#include "engine/core/Prefs.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

using nlohmann::json;

// Why the file's content cannot be used, or empty when it can.
std::string Validate(const json& doc) {
  if (!doc.is_object()) return "not a JSON object";
  if (auto it = doc.find("strings"); it != doc.end()) {
    if (!it->is_object()) return "\"strings\" is not an object";
    for (const auto& [key, value] : it->items()) {
      if (!value.is_string()) return "string pref \"" + key + "\" is not a string";
    }
  }
  if (auto it = doc.find("ints"); it != doc.end()) {
    if (!it->is_object()) return "\"ints\" is not an object";
    for (const auto& [key, value] : it->items()) {
      bool fits = (value.is_number_integer() && !value.is_number_unsigned() && value.get<long long>() >= INT_MIN &&
                   value.get<long long>() <= INT_MAX) ||
                  (value.is_number_unsigned() && value.get<unsigned long long>() <= INT_MAX);
      if (!fits) return "int pref \"" + key + "\" is not a 32-bit integer";
    }
  }
  return {};
}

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

void SyncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

Prefs::Prefs() = default;

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) { Load(); }

std::filesystem::path Prefs::FileIn(const std::filesystem::path& dataDir) { return dataDir / "prefs.json"; }

bool Prefs::HasKey(const std::string& key) const { return strings_.contains(key) || ints_.contains(key); }

std::string Prefs::GetString(const std::string& key, const std::string& def) const {
  auto it = strings_.find(key);
  return it != strings_.end() ? it->second : def;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  ints_.erase(key);
  strings_[key] = value;
}

int Prefs::GetInt(const std::string& key, int def) const {
  auto it = ints_.find(key);
  return it != ints_.end() ? it->second : def;
}

void Prefs::SetInt(const std::string& key, int value) {
  strings_.erase(key);
  ints_[key] = value;
}

void Prefs::DeleteKey(const std::string& key) {
  strings_.erase(key);
  ints_.erase(key);
}

void Prefs::DeleteAll() {
  strings_.clear();
  ints_.clear();
}

void Prefs::Load() {
  const std::filesystem::path& file = *file_;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;

  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("Could not read prefs file {0}: {1}", file.string(), std::strerror(errno));
    return;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  json doc = json::parse(text, nullptr, false);
  std::string problem = doc.is_discarded() ? "not valid JSON" : Validate(doc);
  if (!problem.empty()) {
    // Keep the bad file for inspection instead of overwriting it at the next save.
    std::filesystem::path aside = FreeAsidePath(file);
    std::filesystem::rename(file, aside, ec);
    if (ec) {
      Log::Error("Prefs file {0} is corrupt ({1}) and could not be moved aside: {2}", file.string(), problem,
                 ec.message());
    } else {
      Log::Error("Prefs file {0} is corrupt ({1}); kept as {2}, starting empty", file.string(), problem,
                 aside.string());
    }
    return;
  }
  if (auto it = doc.find("strings"); it != doc.end()) {
    for (const auto& [key, value] : it->items()) strings_[key] = value.get<std::string>();
  }
  if (auto it = doc.find("ints"); it != doc.end()) {
    // A key is one kind only; should a hand-edited file hold both, the string wins.
    for (const auto& [key, value] : it->items()) {
      if (!strings_.contains(key)) ints_[key] = value.get<int>();
    }
  }
}

void Prefs::Save() {
  if (!file_) return;
  const std::filesystem::path& file = *file_;

  json doc = {{"strings", strings_}, {"ints", ints_}};
  std::string text;
  try {
    text = doc.dump(2);
  } catch (const json::type_error&) {
    text = doc.dump(2, ' ', false, json::error_handler_t::replace);
    Log::Warning("Prefs hold text that is not valid UTF-8; it was replaced when saving {0}", file.string());
  }
  text += '\n';

  std::filesystem::path dir = file.parent_path();
  if (dir.empty()) dir = ".";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    Log::Error("Could not save prefs to {0}: {1}", file.string(), ec.message());
    return;
  }

  // Same folder as the target, so the rename is atomic and a torn write never touches the old file.
  std::string tempName = (dir / (file.filename().string() + ".tmp-XXXXXX")).string();
  std::vector<char> temp(tempName.begin(), tempName.end());
  temp.push_back('\0');
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    Log::Error("Could not save prefs to {0}: {1}", file.string(), std::strerror(errno));
    return;
  }
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.data(), file.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.data());
    Log::Error("Could not save prefs to {0}: {1}", file.string(), std::strerror(err));
    return;
  }
  SyncDirectory(dir);
}

std::filesystem::path Prefs::DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are invalid for this variable and are ignored.
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "arena-shooter";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::filesystem::path(home) / ".local/share/arena-shooter";
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    return std::filesystem::path(pw->pw_dir) / ".local/share/arena-shooter";
  }
  return std::filesystem::current_path() / "arena-shooter";
}

}  // namespace engine
