/*
 * Parses a table of folder ranks and decides whether one file may include another. Each plain line
 * of the table forms a rank, and later lines rank higher; test-code and allow lines fill lists of
 * their own. Check maps both paths to folders through Classify and applies its rules in a fixed
 * order. It returns nullopt when the include is allowed and the reason when it is not.
 */
#include "tools/layercheck/LayerTable.h"

#include <sstream>
#include <stdexcept>

namespace layercheck {
namespace {

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string word; in >> word;) {
    words.push_back(word);
  }
  return words;
}

// The folder of a file, or the file itself at the root.
std::string_view Directory(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(0, slash);
}

// The folder holding the first `name` component of `path` ("engine/core" for "engine/core/detail/World.h").
std::optional<std::string> HolderOf(std::string_view path, std::string_view name) {
  std::size_t start = 0;
  while (start < path.size()) {
    auto end = path.find('/', start);
    if (end == std::string_view::npos) {
      return std::nullopt;  // the file name itself does not count
    }
    if (path.substr(start, end - start) == name) {
      // A match at the very start gives an empty string, meaning the root, which differs from
      // nullopt for no match. For "a/detail/x.h" start is 2, so the result is "a".
      return std::string(path.substr(0, start == 0 ? 0 : start - 1));
    }
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace

bool IsUnder(std::string_view path, std::string_view folder) {
  if (folder.empty()) {
    return true;
  }
  // The slash test keeps "engine/core2" from counting as under "engine/core". A path equal to the
  // folder does count.
  return path.size() >= folder.size() && path.substr(0, folder.size()) == folder &&
         (path.size() == folder.size() || path[folder.size()] == '/');
}

LayerTable LayerTable::Parse(std::string_view text) {
  LayerTable table;
  std::vector<std::pair<std::string, int>> ceilings;  // ceiling folder by rank, resolved once all ranks are read
  int lineNumber = 0;
  auto fail = [&lineNumber](const std::string& what) {
    throw std::runtime_error("layer table line " + std::to_string(lineNumber) + ": " + what);
  };
  std::size_t pos = 0;
  // After a final newline pos equals the size; that pass sees an empty line, and end + 1 then ends
  // the loop.
  while (pos <= text.size()) {
    const auto end = std::min(text.find('\n', pos), text.size());
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (const auto hash = line.find('#'); hash != std::string_view::npos) {
      line = line.substr(0, hash);
    }
    auto words = Words(line);
    if (words.empty()) {
      continue;
    }
    if (words[0] == "test-code") {
      if (words.size() < 2) {
        fail("test-code needs at least one folder");
      }
      table.testRoots_.insert(table.testRoots_.end(), words.begin() + 1, words.end());
      continue;
    }
    if (words[0] == "allow") {
      if (words.size() != 4 || words[2] != "->") {
        fail("expected: allow <folder> -> <folder>");
      }
      table.exceptions_.push_back({words[1], words[3]});
      continue;
    }
    // The rank is the count of rank lines read so far, so the first gets 0, the lowest.
    const int rank = static_cast<int>(table.ranks_.size());
    table.ranks_.emplace_back();
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (words[i] == "at-most") {
        // Exactly one word must follow: in "game at-most engine" i is 1 and the size 3. This also
        // guarantees that words[i + 1] exists.
        if (i + 2 != words.size()) {
          fail("at-most takes one folder, or nothing, at the end of the line");
        }
        ceilings.emplace_back(words[i + 1], rank);
        break;
      }
      Entry entry{words[i], false, rank};
      if (entry.folder.size() > 2 && entry.folder.ends_with("/*")) {
        entry.folder.resize(entry.folder.size() - 2);
        entry.anySubfolder = true;
      }
      if (entry.folder.empty() || entry.folder.find('*') != std::string::npos || entry.folder.back() == '/') {
        fail("bad folder '" + words[i] + "'");
      }
      for (const auto& other : table.entries_) {
        if (other.folder == entry.folder && other.anySubfolder == entry.anySubfolder) {
          fail("folder '" + words[i] + "' is listed twice");
        }
      }
      table.entries_.push_back(entry);
    }
  }
  for (const auto& [name, rank] : ceilings) {
    auto& target = table.ranks_[static_cast<std::size_t>(rank)];
    target.ceilingName = name;
    if (name == "nothing") {
      // Ranks start at 0, so a ceiling of -1 lies below them all and Check refuses each lower
      // layer.
      target.ceiling = -1;
      continue;
    }
    // Classify skips a path equal to a listed folder, so the added slash makes the name count as
    // something inside it. Comparing the folder afterwards rejects a name that merely lies below a
    // listed one.
    const auto match = table.Classify(name + "/");
    if (!match || match->folder != name) {
      throw std::runtime_error("layer table: at-most names '" + name + "', which is not a folder of the table");
    }
    target.ceiling = match->rank;
  }
  return table;
}

std::optional<LayerTable::Match> LayerTable::Classify(std::string_view path) const {
  std::optional<Match> best;
  std::size_t bestLength = 0;
  for (const auto& entry : entries_) {
    if (!IsUnder(path, entry.folder) || path.size() == entry.folder.size()) {
      continue;
    }
    std::string folder = entry.folder;
    if (entry.anySubfolder) {
      // "services/*" covers services/<name>/...: each <name> is a folder of its own.
      const auto rest = path.substr(entry.folder.size() + 1);
      const auto slash = rest.find('/');
      // A file directly in the starred folder belongs to no subfolder, so this entry does not
      // cover it.
      if (slash == std::string_view::npos) {
        continue;
      }
      folder += "/" + std::string(rest.substr(0, slash));
    }
    // The longest listed folder wins, so a subfolder can be given a rank of its own.
    if (!best || entry.folder.size() > bestLength) {
      best = Match{folder, entry.rank};
      bestLength = entry.folder.size();
    }
  }
  return best;
}

std::string LayerTable::FolderOf(std::string_view path) const {
  const auto match = Classify(path);
  return match ? match->folder : std::string{};
}

bool LayerTable::IsTestCode(std::string_view path) const {
  for (const auto& root : testRoots_) {
    if (IsUnder(path, root)) {
      return true;
    }
  }
  return false;
}

std::optional<std::string> LayerTable::Check(std::string_view from, std::string_view to) const {
  const auto detail = HolderOf(to, "detail");
  if (IsTestCode(from)) {
    // A test program sees what it links; only another folder's detail/ stays closed, except to that folder's tests.
    if (detail && !IsUnder(from, *detail) && !IsUnder(from, "tests/" + *detail)) {
      return *detail + "/detail is private to " + *detail;
    }
    return std::nullopt;
  }
  if (IsTestCode(to)) {
    return std::string(Directory(to)) + " is test code";
  }
  const auto source = Classify(from);
  if (!source) {
    return std::string(Directory(from)) + " is not in the layer table";
  }
  const auto target = Classify(to);
  if (!target) {
    return std::string(Directory(to)) + " is not in the layer table";
  }
  // Exceptions come before the detail, testing and rank rules, so an allow line lifts all three.
  // Both files must still be in the table. The source folder has to match exactly, while the
  // target may lie anywhere under the allowed folder.
  for (const auto& exception : exceptions_) {
    if (source->folder == exception.from && IsUnder(to, exception.to)) {
      return std::nullopt;
    }
  }
  if (detail && !IsUnder(from, *detail)) {
    return *detail + "/detail is private to " + *detail;
  }
  // Code that itself sits below a testing folder may use another folder's testing headers, subject
  // to the rank rules that follow.
  if (const auto testing = HolderOf(to, "testing"); testing && !HolderOf(from, "testing")) {
    return *testing + "/testing is for test code only";
  }
  // This must precede the rank test, which would otherwise refuse a folder its own headers as
  // being of the same rank.
  if (source->folder == target->folder) {
    return std::nullopt;
  }
  const std::string verdict = "layer " + source->folder + " may not include layer " + target->folder;
  if (target->rank == source->rank) {
    return verdict + " (same rank)";
  }
  if (target->rank > source->rank) {
    return verdict;
  }
  const auto& rank = ranks_[static_cast<std::size_t>(source->rank)];
  // A ceiling narrows the reach downwards: with source rank 3 and ceiling 1, rank 2 is refused
  // while 1 and 0 pass. Without one, all lower ranks are open.
  if (rank.ceiling && target->rank > *rank.ceiling) {
    return verdict + " (" + source->folder + " reaches " + rank.ceilingName + " at most)";
  }
  return std::nullopt;
}

}  // namespace layercheck
