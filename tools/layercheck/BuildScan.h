#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace layercheck {

// One object file's record in the output of `ninja -t deps`: every file its compile read, the source first.
struct ObjectDeps {
  std::string object;
  std::vector<std::string> files;
};

std::vector<ObjectDeps> ParseNinjaDeps(std::string_view text);

// One #include line of a file: the text between the quotes or angle brackets.
struct IncludeLine {
  std::string path;
  bool quoted = false;
  int line = 0;
};

// The #include lines of a C or C++ file, active or not: a preprocessor branch does not excuse an upward include.
std::vector<IncludeLine> ScanIncludes(std::string_view text);

}  // namespace layercheck
