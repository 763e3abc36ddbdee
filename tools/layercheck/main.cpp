// Checks every #include of the files the build compiled against the layer table, using the build's own record of
// which files each object read (`ninja -t deps`), so the check sees exactly what the compiler saw.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tools/layercheck/BuildScan.h"
#include "tools/layercheck/LayerTable.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  fs::path buildDir;
  fs::path sourceDir;
  fs::path table;
  std::string ninja = "ninja";
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path.string());
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string RunNinjaDeps(const Options& options) {
  const std::string command = "'" + options.ninja + "' -C '" + options.buildDir.string() + "' -t deps";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    throw std::runtime_error("cannot run " + command);
  }
  std::string text;
  char buffer[65536];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    text.append(buffer, n);
  }
  if (pclose(pipe) != 0) {
    throw std::runtime_error(command + " failed");
  }
  return text;
}

// Maps paths as the build saw them (through the per-target header links) to paths in the source tree.
class SourceTree {
 public:
  SourceTree(const fs::path& source, const fs::path& build)
      : source_(fs::weakly_canonical(source)), build_(fs::weakly_canonical(build)) {}

  // The source-relative path of a project file, or nothing for system headers and generated files.
  std::optional<std::string> Relative(const fs::path& path) const {
    std::error_code error;
    const auto real = fs::weakly_canonical(path.is_absolute() ? path : build_ / path, error);
    if (error || (build_ != source_ && Inside(real, build_)) || !Inside(real, source_)) {
      return std::nullopt;
    }
    return real.lexically_relative(source_).generic_string();
  }

  // Where `include` leads from `includer`, the way the compiler looks: next to the includer first for quotes,
  // then from the root, where every target's header links point.
  std::optional<std::string> Resolve(const std::string& includer, const layercheck::IncludeLine& include) const {
    if (include.quoted) {
      const auto sibling = source_ / fs::path(includer).parent_path() / include.path;
      if (fs::is_regular_file(sibling)) {
        return Relative(sibling);
      }
    }
    const auto rooted = source_ / include.path;
    if (fs::is_regular_file(rooted)) {
      return Relative(rooted);
    }
    return std::nullopt;
  }

  const fs::path& Root() const { return source_; }

 private:
  static bool Inside(const fs::path& path, const fs::path& dir) {
    const auto rel = path.lexically_relative(dir);
    return !rel.empty() && *rel.begin() != "..";
  }

  fs::path source_;
  fs::path build_;
};

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) {
      throw std::runtime_error("missing value after " + flag);
    }
    const std::string value = argv[++i];
    if (flag == "--build-dir") {
      options.buildDir = value;
    } else if (flag == "--source-dir") {
      options.sourceDir = value;
    } else if (flag == "--table") {
      options.table = value;
    } else if (flag == "--ninja") {
      options.ninja = value;
    } else {
      throw std::runtime_error("unknown option " + flag);
    }
  }
  if (options.buildDir.empty() || options.sourceDir.empty() || options.table.empty()) {
    throw std::runtime_error("usage: layercheck --build-dir DIR --source-dir DIR --table FILE [--ninja PROGRAM]");
  }
  return options;
}

int Run(const Options& options) {
  const auto table = layercheck::LayerTable::Parse(ReadFile(options.table));
  const SourceTree tree(options.sourceDir, options.buildDir);

  // Most objects read the same headers; resolve each path once.
  std::set<std::string> seen;
  std::set<std::string> files;
  for (const auto& object : layercheck::ParseNinjaDeps(RunNinjaDeps(options))) {
    for (const auto& file : object.files) {
      if (!seen.insert(file).second) {
        continue;
      }
      if (auto relative = tree.Relative(file)) {
        files.insert(std::move(*relative));
      }
    }
  }
  if (files.empty()) {
    std::cerr << "layercheck: the build in " << options.buildDir << " has recorded no compiled project files\n";
    return 1;
  }

  std::size_t includes = 0;
  std::map<std::string, std::string> violations;  // "file:line -> header" to reason, sorted for a stable report
  for (const auto& file : files) {
    if (!fs::is_regular_file(tree.Root() / file)) {
      continue;  // removed since it was compiled
    }
    for (const auto& include : layercheck::ScanIncludes(ReadFile(tree.Root() / file))) {
      const auto header = tree.Resolve(file, include);
      if (!header) {
        continue;
      }
      ++includes;
      if (auto reason = table.Check(file, *header)) {
        violations[file + ":" + std::to_string(include.line) + " -> " + *header] = std::move(*reason);
      }
    }
  }
  for (const auto& [edge, reason] : violations) {
    std::cout << edge << " (" << reason << ")\n";
  }
  std::cout << "layercheck: " << files.size() << " files, " << includes << " project includes, " << violations.size()
            << " against the layer table " << options.table.filename().string() << "\n";
  return violations.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(ParseOptions(argc, argv));
  } catch (const std::exception& error) {
    std::cerr << "layercheck: " << error.what() << "\n";
    return 2;
  }
}
