/*
 * Turns two kinds of text into records: ninja's dependency listing and the include lines of C++
 * source. Both parsers walk the text as views through ForEachLine and copy what they keep into
 * strings, so the results outlive the text.
 */
#include "tools/layercheck/BuildScan.h"

namespace layercheck {
namespace {

// Dropping '\r' as well makes files with Windows line ends parse the same.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

template <typename Fn>
void ForEachLine(std::string_view text, Fn&& fn) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A missing newline is clamped to the text's end, so an unterminated last line is still
    // delivered.
    const auto end = std::min(text.find('\n', pos), text.size());
    fn(text.substr(pos, end - pos));
    pos = end + 1;
  }
}

}  // namespace

std::vector<ObjectDeps> ParseNinjaDeps(std::string_view text) {
  // Records look like
  //   engine/core/CMakeFiles/engine_core.dir/Log.cpp.o: #deps 3, deps mtime 1700000000 (VALID)
  //       /src/engine/core/Log.cpp
  //       /usr/include/c++/12/string
  // with a blank line after each.
  std::vector<ObjectDeps> objects;
  ForEachLine(text, [&objects](std::string_view line) {
    // Indented lines belong to the latest object; those before the first object are dropped.
    if (line.starts_with(' ') || line.starts_with('\t')) {
      const auto file = Trim(line);
      if (!file.empty() && !objects.empty()) {
        objects.back().files.emplace_back(file);
      }
      return;
    }
    const auto marker = line.rfind(": #deps ");
    if (marker != std::string_view::npos) {
      objects.push_back({std::string(line.substr(0, marker)), {}});
    }
  });
  return objects;
}

std::vector<IncludeLine> ScanIncludes(std::string_view text) {
  std::vector<IncludeLine> includes;
  int number = 0;
  ForEachLine(text, [&](std::string_view line) {
    ++number;
    line = Trim(line);
    if (!line.starts_with('#')) {
      return;
    }
    // Trimming after the hash accepts "#  include". An include_next line passes the prefix test
    // but is dropped below, because its rest begins with an underscore.
    line = Trim(line.substr(1));
    if (!line.starts_with("include")) {
      return;
    }
    line = Trim(line.substr(7));
    if (line.empty() || (line[0] != '"' && line[0] != '<')) {
      return;  // a macro include names no file we can follow
    }
    const char close = line[0] == '"' ? '"' : '>';
    const auto end = line.find(close, 1);
    if (end == std::string_view::npos) {
      return;
    }
    includes.push_back({std::string(line.substr(1, end - 1)), close == '"', number});
  });
  return includes;
}

}  // namespace layercheck
