/*
 * Checks two text scanners: one reads a ninja dependency log into objects with their files, the
 * other lists the include directives of a source text.
 */
#include "tools/layercheck/BuildScan.h"

#include <gtest/gtest.h>

namespace layercheck {
namespace {

TEST(ParseNinjaDeps, ReadsEachObjectWithItsFilesInOrder) {
  // An object counts whether its entry is VALID or STALE, and its files keep the order of the log.
  const auto objects = ParseNinjaDeps(
      "engine/core/CMakeFiles/engine_core.dir/Log.cpp.o: #deps 2, deps mtime 1700000000 (VALID)\n"
      "    /src/engine/core/Log.cpp\n"
      "    /usr/include/c++/12/string\n"
      "\n"
      "tests/x.dir/A_test.cpp.o: #deps 1, deps mtime 1700000001 (STALE)\n"
      "    /src/tests/x/A_test.cpp\n"
      "\n");
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].object, "engine/core/CMakeFiles/engine_core.dir/Log.cpp.o");
  EXPECT_EQ(objects[0].files, (std::vector<std::string>{"/src/engine/core/Log.cpp", "/usr/include/c++/12/string"}));
  EXPECT_EQ(objects[1].files, (std::vector<std::string>{"/src/tests/x/A_test.cpp"}));
}

TEST(ParseNinjaDeps, EmptyLogGivesNothing) { EXPECT_TRUE(ParseNinjaDeps("").empty()); }

TEST(ScanIncludes, FindsQuotedAndAngledIncludesWithTheirLines) {
  // The scan is purely textual: the include under "#if 0" counts, while a macro argument, an
  // include inside a string and "#includes" do not. Spaces around the hash are accepted.
  const auto includes = ScanIncludes(
      "#pragma once\n"
      "#include <vector>\n"
      "  #  include   \"engine/core/Context.h\"  // why\n"
      "#if 0\n"
      "#include \"app/GameManager.h\"\n"
      "#endif\n"
      "#include SOME_MACRO\n"
      "#define X \"#include \\\"no.h\\\"\"\n"
      "#includes \"odd.h\"\n");
  ASSERT_EQ(includes.size(), 3u);
  EXPECT_EQ(includes[0].path, "vector");
  EXPECT_FALSE(includes[0].quoted);
  EXPECT_EQ(includes[1].path, "engine/core/Context.h");
  EXPECT_TRUE(includes[1].quoted);
  // Lines count from 1 and include those without a directive.
  EXPECT_EQ(includes[1].line, 3);
  EXPECT_EQ(includes[2].path, "app/GameManager.h");
}

}  // namespace
}  // namespace layercheck
