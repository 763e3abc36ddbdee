#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <system_error>

namespace engine {

// String and integer preferences; in memory, or backed by <dataDir>/prefs.json written atomically on Save().
class Prefs {
 public:
  // The two file calls a damaged prefs file can make fail; tests swap them to fail on cue. Empty members mean the
  // real calls.
  struct FileOps {
    // The whole file; throws std::system_error when it cannot be read.
    std::function<std::string(const std::filesystem::path&)> read;
    // Renames `from` to `to`, as std::filesystem::rename.
    std::function<void(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code&)> move;
  };

  Prefs();
  // The path of the prefs file; it is read if present. A file that cannot be read or parsed is moved aside under
  // "<name>.corrupt" (the first free "<name>.corrupt.N" after it) and the prefs start empty; one that cannot even be
  // moved is never saved over in this run. Entries of the wrong kind are dropped one by one.
  explicit Prefs(std::filesystem::path file, FileOps ops = {});

  bool HasKey(const std::string& key) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;
  void SetString(const std::string& key, const std::string& value);
  int GetInt(const std::string& key, int def = 0) const;
  void SetInt(const std::string& key, int value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes the prefs when the file does not hold them yet; no-op in memory mode. A failed write is logged and leaves
  // the previous file as it was; the next Save() tries again.
  void Save();
  // Save(), but only when something changed since the last Save(): a write that just failed is not tried (and
  // reported) again for nothing.
  void SaveNewChanges();
  // Changes the file does not hold: never saved, or the last write failed or was not allowed.
  bool HasUnsavedChanges() const { return unsaved_; }

  const std::optional<std::filesystem::path>& File() const { return file_; }

  static std::filesystem::path DefaultDataDir();
  // <dataDir>/prefs.json
  static std::filesystem::path FileIn(const std::filesystem::path& dataDir);
  // Why prefs cannot be saved in `dataDir` (made when missing), or empty when they can.
  static std::string WriteProblem(const std::filesystem::path& dataDir);

 private:
  void Load();
  void RemoveStaleTempFiles();
  void SetAside(const std::string& problem);
  void Changed();

  std::optional<std::filesystem::path> file_;
  FileOps ops_;
  std::map<std::string, std::string> strings_;
  std::map<std::string, int> ints_;
  bool unsaved_ = false;
  bool changedSinceSave_ = false;
  // The file on disk could be neither read nor moved aside: it may still hold the player's prefs.
  bool mustNotOverwrite_ = false;
};

}  // namespace engine
