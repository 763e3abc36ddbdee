/*
 * Tests the table that decides which source folders may include which. Parse turns text into
 * ranks, ceilings, exceptions and test folders, and throws on a malformed line. Check takes the
 * including path first and the included path second, and gives nullopt when the include is allowed
 * or a message that says why not. Most tests use the small made-up table below; the last one loads
 * the project's own table and pins the order of its real folders.
 */
#include "tools/layercheck/LayerTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace layercheck {
namespace {

// Rank grows from top to bottom of the text, and folders on one line share a rank. A change here
// alters the results and message texts that many tests compare.
const char* const kTable = R"(
# bottom first
base
mid/a mid/b      # same rank
mid/c
svc/*            at-most mid/a
top
top/inner
tool/*           at-most nothing
test-code tests bench
allow mid/c -> base/detail
)";

class LayerTableTest : public ::testing::Test {
 protected:
  LayerTable table = LayerTable::Parse(kTable);
};

TEST_F(LayerTableTest, HigherRanksIncludeLowerOnesOnly) {
  EXPECT_EQ(table.Check("top/X.cpp", "base/B.h"), std::nullopt);
  EXPECT_EQ(table.Check("mid/c/X.cpp", "mid/a/A.h"), std::nullopt);
  // The message names layers, not the files that were passed in.
  EXPECT_EQ(table.Check("base/X.cpp", "top/T.h"), "layer base may not include layer top");
  EXPECT_EQ(table.Check("mid/a/X.cpp", "mid/c/C.h"), "layer mid/a may not include layer mid/c");
}

TEST_F(LayerTableTest, FoldersOnOneRankStayApart) {
  EXPECT_EQ(table.Check("mid/a/X.cpp", "mid/a/sub/Y.h"), std::nullopt);
  EXPECT_EQ(table.Check("mid/a/X.cpp", "mid/b/B.h"), "layer mid/a may not include layer mid/b (same rank)");
}

TEST_F(LayerTableTest, WildcardMakesEachSubfolderItsOwnFolderUnderTheCeiling) {
  // The wildcard takes one path level: deeper folders belong to svc/one.
  EXPECT_EQ(table.FolderOf("svc/one/deep/F.h"), "svc/one");
  EXPECT_EQ(table.Check("svc/one/F.cpp", "svc/one/G.h"), std::nullopt);
  EXPECT_EQ(table.Check("svc/one/F.cpp", "mid/a/A.h"), std::nullopt);
  EXPECT_EQ(table.Check("svc/one/F.cpp", "svc/two/G.h"), "layer svc/one may not include layer svc/two (same rank)");
  // The svc line stands above mid/c and rank alone would allow this; the ceiling of mid/a forbids
  // it.
  EXPECT_EQ(table.Check("svc/one/F.cpp", "mid/c/C.h"),
            "layer svc/one may not include layer mid/c (svc/one reaches mid/a at most)");
  // "nothing" closes even the bottom layer, but a folder may still include its own files, as the
  // last check shows.
  EXPECT_EQ(table.Check("tool/x/Main.cpp", "base/B.h"),
            "layer tool/x may not include layer base (tool/x reaches nothing at most)");
  EXPECT_EQ(table.Check("tool/x/Main.cpp", "tool/x/Y.h"), std::nullopt);
}

TEST_F(LayerTableTest, LongestListedFolderHoldsTheFile) {
  EXPECT_EQ(table.FolderOf("top/inner/I.h"), "top/inner");
  EXPECT_EQ(table.FolderOf("top/other/O.h"), "top");
  // A listed subfolder is a layer of its own. As top/inner ranks above top, its parent may not
  // include it, while the reverse is fine.
  EXPECT_EQ(table.Check("top/T.cpp", "top/inner/I.h"), "layer top may not include layer top/inner");
  EXPECT_EQ(table.Check("top/inner/I.cpp", "top/T.h"), std::nullopt);
}

TEST_F(LayerTableTest, UnlistedFoldersFail) {
  EXPECT_EQ(table.Check("newdir/N.cpp", "base/B.h"), "newdir is not in the layer table");
  EXPECT_EQ(table.Check("top/T.cpp", "svc/S.h"), "svc is not in the layer table");
  EXPECT_EQ(table.Check("Root.cpp", "base/B.h"), "Root.cpp is not in the layer table");
}

TEST_F(LayerTableTest, DetailIsOpenOnlyToItsHolderAndItsTests) {
  EXPECT_EQ(table.Check("base/B.cpp", "base/detail/Impl.h"), std::nullopt);
  EXPECT_EQ(table.Check("base/detail/Impl.cpp", "base/detail/Impl.h"), std::nullopt);
  EXPECT_EQ(table.Check("top/T.cpp", "base/detail/Impl.h"), "base/detail is private to base");
  // The holder is the folder right above detail, which can be narrower than a layer: x and y both
  // belong to mid/a and x is still kept out.
  EXPECT_EQ(table.Check("mid/a/x/X.cpp", "mid/a/y/detail/D.h"), "mid/a/y/detail is private to mid/a/y");
  // tests/base mirrors base and so may test its private parts. Being test code is not enough, as
  // tests/top and bench are refused.
  EXPECT_EQ(table.Check("tests/base/B_test.cpp", "base/detail/Impl.h"), std::nullopt);
  EXPECT_EQ(table.Check("tests/top/T_test.cpp", "base/detail/Impl.h"), "base/detail is private to base");
  EXPECT_EQ(table.Check("bench/b.cpp", "base/detail/Impl.h"), "base/detail is private to base");
}

TEST_F(LayerTableTest, ListedExceptionsPassAndNothingElse) {
  EXPECT_EQ(table.Check("mid/c/C.cpp", "base/detail/Impl.h"), std::nullopt);
  // mid/b ranks above base just as mid/c does, so the exception must match the including folder
  // exactly.
  EXPECT_EQ(table.Check("mid/b/B.cpp", "base/detail/Impl.h"), "base/detail is private to base");
}

TEST_F(LayerTableTest, TestingFoldersServeTestCodeOnly) {
  EXPECT_EQ(table.Check("top/T.cpp", "base/testing/Capture.h"), "base/testing is for test code only");
  // Sharing a folder does not help: the production files of base may not use its testing folder
  // either.
  EXPECT_EQ(table.Check("base/B.cpp", "base/testing/Capture.h"), "base/testing is for test code only");
  EXPECT_EQ(table.Check("base/testing/Capture.cpp", "base/testing/Capture.h"), std::nullopt);
  // One testing folder may use another in a lower layer.
  EXPECT_EQ(table.Check("top/testing/Fake.h", "base/testing/Capture.h"), std::nullopt);
  // Testing folders keep the rank of their layer for what they include, unlike folders listed as
  // test-code.
  EXPECT_EQ(table.Check("base/testing/Capture.h", "top/T.h"), "layer base may not include layer top");
  EXPECT_EQ(table.Check("bench/b.cpp", "base/testing/Capture.h"), std::nullopt);
}

TEST_F(LayerTableTest, TestCodeIncludesAnythingButGameCodeNeverIncludesIt) {
  EXPECT_EQ(table.Check("tests/base/B_test.cpp", "top/T.h"), std::nullopt);
  EXPECT_EQ(table.Check("tests/support/Kit.h", "tests/top/Kit.h"), std::nullopt);
  EXPECT_EQ(table.Check("top/T.cpp", "tests/support/Kit.h"), "tests/support is test code");
}

TEST(LayerTableParse, RejectsMalformedLines) {
  // The rejected lines are, in order: a folder listed twice, a wildcard in the middle, a ceiling
  // without a name, a ceiling that is not listed, an exception without its arrow, and test-code
  // without folders.
  EXPECT_THROW(LayerTable::Parse("a\na\n"), std::runtime_error);
  EXPECT_THROW(LayerTable::Parse("a/*/b\n"), std::runtime_error);
  EXPECT_THROW(LayerTable::Parse("a at-most\n"), std::runtime_error);
  EXPECT_THROW(LayerTable::Parse("a\nb at-most c\n"), std::runtime_error);
  EXPECT_THROW(LayerTable::Parse("allow a b\n"), std::runtime_error);
  EXPECT_THROW(LayerTable::Parse("test-code\n"), std::runtime_error);
}

LayerTable ProjectTable() {
  // LAYER_TABLE is a macro that holds the path. A stream does not throw by default, so a file that
  // fails to open reaches Parse as empty text.
  std::ifstream in(LAYER_TABLE);
  std::ostringstream text;
  text << in.rdbuf();
  return LayerTable::Parse(text.str());
}

// Refusals are compared with nullopt only, so a change of wording does not break this test, but
// moving a folder in the table may.
TEST(ProjectLayerTable, KeepsTheGameOrder) {
  const auto table = ProjectTable();
  // Today's engine orders: render and ui over input, ui over tween, motor over physics.
  EXPECT_EQ(table.Check("engine/render/R.cpp", "engine/input/I.h"), std::nullopt);
  EXPECT_EQ(table.Check("engine/ui/U.cpp", "engine/tween/T.h"), std::nullopt);
  EXPECT_EQ(table.Check("engine/motor/M.cpp", "engine/physics/P.h"), std::nullopt);
  EXPECT_NE(table.Check("engine/input/I.cpp", "engine/ui/U.h"), std::nullopt);
  // Checks that audio does not reach physics, though both belong to the engine.
  EXPECT_NE(table.Check("engine/audio/A.cpp", "engine/physics/P.h"), std::nullopt);
  EXPECT_NE(table.Check("engine/core/C.cpp", "engine/tween/T.h"), std::nullopt);
  EXPECT_NE(table.Check("engine/math/V.h", "engine/core/C.h"), std::nullopt);
  // Services reach engine/core at most and never game code.
  EXPECT_EQ(table.Check("services/backend/B.cpp", "engine/core/C.h"), std::nullopt);
  EXPECT_NE(table.Check("services/backend/B.cpp", "engine/ui/U.h"), std::nullopt);
  EXPECT_NE(table.Check("services/backend/B.cpp", "toolkit/T.h"), std::nullopt);
  // The game: menus -> modes -> backend -> combat -> app -> toolkit -> engine, with services below the game.
  EXPECT_EQ(table.Check("toolkit/T.cpp", "services/analytics/A.h"), std::nullopt);
  EXPECT_NE(table.Check("toolkit/T.cpp", "app/GameManager.h"), std::nullopt);
  EXPECT_NE(table.Check("app/A.cpp", "combat/match/M.h"), std::nullopt);
  EXPECT_NE(table.Check("combat/match/M.cpp", "backend/B.h"), std::nullopt);
  EXPECT_EQ(table.Check("menus/M.cpp", "modes/M.h"), std::nullopt);
  // Folders inside combat are ordered too: hud may use match.
  EXPECT_EQ(table.Check("combat/hud/H.cpp", "combat/match/M.h"), std::nullopt);
  // Only apps and tests reach content.
  EXPECT_EQ(table.Check("content/C.cpp", "combat/match/M.h"), std::nullopt);
  // Even menus, which may include modes, is kept away from content.
  EXPECT_NE(table.Check("menus/M.cpp", "content/C.h"), std::nullopt);
  EXPECT_EQ(table.Check("apps/game/main.cpp", "content/C.h"), std::nullopt);
  EXPECT_EQ(table.Check("tests/content/C_test.cpp", "content/C.h"), std::nullopt);
}

}  // namespace
}  // namespace layercheck
