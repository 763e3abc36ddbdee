#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace engine {

// String and integer preferences; in memory, or backed by <dataDir>/prefs.json written atomically on Save().
class Prefs {
 public:
  Prefs();
  // The path of the prefs file; it is read if present.
  explicit Prefs(std::filesystem::path file);

  bool HasKey(const std::string& key) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;
  void SetString(const std::string& key, const std::string& value);
  int GetInt(const std::string& key, int def = 0) const;
  void SetInt(const std::string& key, int value);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // No-op in memory mode. A failed write is logged and leaves the previous file as it was.
  void Save();

  const std::optional<std::filesystem::path>& File() const { return file_; }

  static std::filesystem::path DefaultDataDir();
  // <dataDir>/prefs.json
  static std::filesystem::path FileIn(const std::filesystem::path& dataDir);

 private:
  void Load();

  std::optional<std::filesystem::path> file_;
  std::map<std::string, std::string> strings_;
  std::map<std::string, int> ints_;
};

}  // namespace engine
