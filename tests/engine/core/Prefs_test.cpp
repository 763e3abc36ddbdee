#include "engine/core/Prefs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/testing/LogCapture.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::Prefs;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

class PrefsTest : public ::testing::Test {
 protected:
  PrefsTest() {
    sink.SetEcho(false);
    engine::LogSink::Bind(&sink);
    std::string tmpl = (fs::path(::testing::TempDir()) / "prefs-test-XXXXXX").string();
    dir = fs::path(::mkdtemp(tmpl.data()));
    file = Prefs::FileIn(dir);
  }
  ~PrefsTest() override {
    fs::remove_all(dir);
    engine::LogSink::Bind(nullptr);
  }

  std::vector<fs::path> Entries() const {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  engine::LogSink sink;
  fs::path dir;
  fs::path file;
};

TEST_F(PrefsTest, InMemoryKeysAndKinds) {
  Prefs prefs;
  EXPECT_FALSE(prefs.HasKey("a"));
  EXPECT_EQ(prefs.GetString("a", "def"), "def");
  EXPECT_EQ(prefs.GetInt("a", 9), 9);

  prefs.SetString("a", "text");
  EXPECT_TRUE(prefs.HasKey("a"));
  EXPECT_EQ(prefs.GetInt("a", 9), 9);  // a string is not an int
  prefs.SetInt("a", 4);
  EXPECT_EQ(prefs.GetInt("a"), 4);
  EXPECT_EQ(prefs.GetString("a", "def"), "def");

  prefs.SetInt("b", 1);
  prefs.DeleteKey("a");
  EXPECT_FALSE(prefs.HasKey("a"));
  EXPECT_TRUE(prefs.HasKey("b"));
  prefs.DeleteAll();
  EXPECT_FALSE(prefs.HasKey("b"));
  prefs.Save();  // nothing to write to
  EXPECT_TRUE(Entries().empty());
}

TEST_F(PrefsTest, SurvivesAReloadWithKeysOfAnyCharacters) {
  const std::vector<std::string> keys = {"",        "plain",      "with space", "dot.ted/slash", "quote\"d",
                                         "back\\s", "new\nline",  "tab\t",      "{0}",           "\xc3\xbc\xe6\x97\xa5",
                                         std::string("null\0in", 7)};
  {
    Prefs prefs(file);
    int n = 0;
    for (const auto& key : keys) {
      prefs.SetString("s" + key, "value of " + key);
      prefs.SetInt("i" + key, n++);
    }
    prefs.SetInt("min", INT_MIN);
    prefs.SetInt("max", INT_MAX);
    prefs.Save();
  }
  Prefs reloaded(file);
  int n = 0;
  for (const auto& key : keys) {
    EXPECT_EQ(reloaded.GetString("s" + key), "value of " + key) << key;
    EXPECT_EQ(reloaded.GetInt("i" + key, -1), n++) << key;
  }
  EXPECT_EQ(reloaded.GetInt("min"), INT_MIN);
  EXPECT_EQ(reloaded.GetInt("max"), INT_MAX);
  EXPECT_EQ(Entries(), (std::vector<fs::path>{"prefs.json"}));  // no temp file left behind
}

TEST_F(PrefsTest, SaveCreatesTheDataFolder) {
  fs::path nested = dir / "a" / "b" / "prefs.json";
  Prefs prefs(nested);
  prefs.SetString("k", "v");
  prefs.Save();
  EXPECT_EQ(Prefs(nested).GetString("k"), "v");
}

TEST_F(PrefsTest, LeftoverTempFileOfATornWriteIsIgnored) {
  {
    Prefs prefs(file);
    prefs.SetString("name", "old");
    prefs.Save();
  }
  WriteFile(dir / "prefs.json.tmp-Ab12Cd", "{\"strings\":{\"name\":\"ha");
  engine::testing::LogCapture capture;
  Prefs prefs(file);
  EXPECT_EQ(prefs.GetString("name"), "old");
  prefs.SetString("name", "new");
  prefs.Save();
  EXPECT_EQ(Prefs(file).GetString("name"), "new");
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

// The write runs into the file size limit halfway, as on a full disk.
TEST_F(PrefsTest, FailedWriteLeavesThePreviousFile) {
  {
    Prefs prefs(file);
    prefs.SetString("name", "old");
    prefs.Save();
  }
  const std::string before = ReadFile(file);

  Prefs prefs(file);
  prefs.SetString("name", std::string(4096, 'x'));
  engine::testing::LogCapture capture;
  {
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    prefs.Save();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
  }
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Could not save prefs"));
  EXPECT_EQ(ReadFile(file), before);
  EXPECT_EQ(Entries(), (std::vector<fs::path>{"prefs.json"}));
  EXPECT_EQ(Prefs(file).GetString("name"), "old");

  // Nothing was lost in memory: the next save goes through.
  prefs.Save();
  EXPECT_EQ(Prefs(file).GetString("name"), std::string(4096, 'x'));
}

TEST_F(PrefsTest, CorruptFileIsKeptAsideAndPrefsStartEmpty) {
  const std::vector<std::string> contents = {
      "",
      "{\"strings\":{\"a\":\"b\"",
      "[1,2]",
      "{\"strings\":[]}",
      "{\"strings\":{\"a\":1}}",
      "{\"ints\":{\"a\":\"1\"}}",
      "{\"ints\":{\"a\":1.5}}",
      "{\"ints\":{\"a\":4294967296}}",
  };
  for (std::size_t i = 0; i < contents.size(); ++i) {
    SCOPED_TRACE(contents[i]);
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteFile(file, contents[i]);
    engine::testing::LogCapture capture;
    Prefs prefs(file);
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "corrupt"));
    EXPECT_EQ(ReadFile(dir / "prefs.json.corrupt"), contents[i]);
    EXPECT_FALSE(fs::exists(file));
  }

  // A second bad file does not replace the first one kept aside.
  WriteFile(file, "again");
  Prefs prefs(file);
  EXPECT_EQ(ReadFile(dir / "prefs.json.corrupt.1"), "again");
  prefs.SetInt("a", 1);
  prefs.Save();
  EXPECT_EQ(Prefs(file).GetInt("a"), 1);
}

TEST_F(PrefsTest, ValidFileWithUnknownPartsLoads) {
  WriteFile(file, "{\"ints\":{\"n\":-3,\"u\":7},\"version\":2}");
  engine::testing::LogCapture capture;
  Prefs prefs(file);
  EXPECT_EQ(prefs.GetInt("n"), -3);
  EXPECT_EQ(prefs.GetInt("u"), 7);
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST(PrefsDataDir, FollowsXdgDataHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

  setenv("HOME", "/home/someone", 1);
  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(Prefs::DefaultDataDir(), fs::path("/data/xdg/arena-shooter"));
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(Prefs::DefaultDataDir(), fs::path("/home/someone/.local/share/arena-shooter"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Prefs::DefaultDataDir(), fs::path("/home/someone/.local/share/arena-shooter"));

  if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

}  // namespace
