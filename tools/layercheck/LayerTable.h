#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace layercheck {

// The layer table: which folder of the source tree may include which. Paths are relative to the source root and
// use '/'. The text format is described at the top of cmake/layers.txt.
class LayerTable {
 public:
  // Throws std::runtime_error naming the line on a malformed table.
  static LayerTable Parse(std::string_view text);

  // Why `from` may not include `to`, or nothing when it may.
  std::optional<std::string> Check(std::string_view from, std::string_view to) const;

  // The table's folder for `path` ("services/backend" for "services/backend/Client.h"), empty when unlisted.
  std::string FolderOf(std::string_view path) const;

 private:
  struct Entry {
    std::string folder;  // "engine/core", or "services" for the pattern "services/*"
    bool anySubfolder = false;
    int rank = 0;
  };
  struct Rank {
    // Highest rank this rank may include; -1 for nothing but itself, unset for every rank below.
    std::optional<int> ceiling;
    std::string ceilingName;
  };
  struct Exception {
    std::string from;
    std::string to;
  };
  struct Match {
    std::string folder;
    int rank = 0;
  };

  std::optional<Match> Classify(std::string_view path) const;
  bool IsTestCode(std::string_view path) const;

  std::vector<Entry> entries_;
  std::vector<Rank> ranks_;
  std::vector<std::string> testRoots_;
  std::vector<Exception> exceptions_;
};

// True when `path` is `folder` or lies below it.
bool IsUnder(std::string_view path, std::string_view folder);

}  // namespace layercheck
