/*
 * Checks the key-value store of strings and ints and how it treats its JSON file on disk. Every
 * fixture test works in a fresh temporary folder: it puts a file in place or saves one, loads it
 * through a new Prefs, then looks at values, folder entries and captured log lines. The rules
 * under test are that a failed write leaves the old file intact, that an unreadable or corrupt
 * file is moved aside or else left alone, and that saving without changes writes nothing. Loading
 * already logs and moves files, so a capture has to exist before the Prefs it observes.
 */
#include "engine/core/Prefs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/testing/LogCapture.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::Prefs;

// A missing or unreadable file gives an empty string rather than an error.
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
    // mkdtemp overwrites the trailing X characters in place, so it needs a writable string and not
    // a literal.
    std::string tmpl = (fs::path(::testing::TempDir()) / "prefs-test-XXXXXX").string();
    dir = fs::path(::mkdtemp(tmpl.data()));
    file = Prefs::FileIn(dir);
  }
  ~PrefsTest() override {
    fs::remove_all(dir);
    engine::LogSink::Bind(nullptr);
  }

  // Bare file names of the top level, sorted because directory iteration has no fixed order.
  // Comparing the full list also catches leftover temp files.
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
  // A key holds one kind at a time: setting the int has replaced the string, so GetString falls
  // back to its default.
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
  // The last key is built with an explicit length of 7, as its embedded zero byte would otherwise
  // cut it to "null".
  const std::vector<std::string> keys = {"",        "plain",      "with space", "dot.ted/slash", "quote\"d",
                                         "back\\s", "new\nline",  "tab\t",      "{0}",           "\xc3\xbc\xe6\x97\xa5",
                                         std::string("null\0in", 7)};
  {
    Prefs prefs(file);
    int n = 0;
    for (const auto& key : keys) {
      // The prefixes keep the two kinds apart; under one shared key the int would replace the
      // string.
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
  // A second Prefs reads from disk, so this sees what was written and not what the first holds in
  // memory.
  EXPECT_EQ(Prefs(nested).GetString("k"), "v");
}

TEST_F(PrefsTest, TempFilesOfKilledWritesAreRemovedAtLoad) {
  {
    Prefs prefs(file);
    prefs.SetString("name", "old");
    prefs.Save();
  }
  for (const char* name : {"prefs.json.tmp-Ab12Cd", "prefs.json.tmp-x", "prefs.json.tmp-ZZZZZZ"}) {
    // JSON cut off in the middle, as a write killed halfway would leave it.
    WriteFile(dir / name, "{\"strings\":{\"name\":\"ha");
  }
  WriteFile(dir / "other.json.tmp-Ab12Cd", "not ours");
  // A write still going on in another process holds a lock on its temp file.
  WriteFile(dir / "prefs.json.tmp-Live00", "{");
  int live = ::open((dir / "prefs.json.tmp-Live00").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  // flock belongs to the open file, not to the process, so a lock taken here also blocks another
  // descriptor opened in this same process and can stand for a second one.
  ASSERT_EQ(::flock(live, LOCK_EX), 0);

  engine::testing::LogCapture capture;
  Prefs prefs(file);
  ::close(live);
  EXPECT_EQ(prefs.GetString("name"), "old");
  // Only unlocked files that start with this prefs file's own temp prefix are removed; another
  // file's temp and the locked one stay.
  EXPECT_EQ(Entries(), (std::vector<fs::path>{"other.json.tmp-Ab12Cd", "prefs.json", "prefs.json.tmp-Live00"}));
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);
  prefs.SetString("name", "new");
  prefs.Save();
  EXPECT_EQ(Prefs(file).GetString("name"), "new");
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
  // 4096 characters cannot fit under the 512-byte limit set below, so the write must break off.
  prefs.SetString("name", std::string(4096, 'x'));
  engine::testing::LogCapture capture;
  {
    // Going over the limit raises SIGXFSZ, which would end the process by default. When it is
    // ignored, the write call fails with an error instead, which is the case wanted here.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered; with the hard limit untouched, an ordinary user may raise it
    // back afterwards.
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    prefs.Save();
    // Restored before anything else is written, as the limit applies to the whole process.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
  }
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Could not save prefs"));
  EXPECT_EQ(ReadFile(file), before);
  // The half-written temp file must be gone as well.
  EXPECT_EQ(Entries(), (std::vector<fs::path>{"prefs.json"}));
  EXPECT_EQ(Prefs(file).GetString("name"), "old");

  // Nothing was lost in memory: the next save goes through.
  prefs.Save();
  EXPECT_EQ(Prefs(file).GetString("name"), std::string(4096, 'x'));
}

TEST_F(PrefsTest, CorruptFileIsKeptAsideAndPrefsStartEmpty) {
  const std::vector<std::string> contents = {"", "{\"strings\":{\"a\":\"b\"", "[1,2]", "\"text\""};
  for (std::size_t i = 0; i < contents.size(); ++i) {
    SCOPED_TRACE(contents[i]);
    // Starts each round with an empty folder, so that the name prefs.json.corrupt is free;
    // otherwise later rounds would get a numbered one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteFile(file, contents[i]);
    engine::testing::LogCapture capture;
    Prefs prefs(file);
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "corrupt"));
    EXPECT_EQ(ReadFile(dir / "prefs.json.corrupt"), contents[i]);
    // The bad file is moved, not copied, which leaves its place free for the next save.
    EXPECT_FALSE(fs::exists(file));
  }

  // A second bad file does not replace the first one kept aside.
  WriteFile(file, "again");
  Prefs prefs(file);
  // The folder still holds the last round's prefs.json.corrupt, so this one gets the suffix .1.
  EXPECT_EQ(ReadFile(dir / "prefs.json.corrupt.1"), "again");
  prefs.SetInt("a", 1);
  prefs.Save();
  EXPECT_EQ(Prefs(file).GetInt("a"), 1);
}

TEST_F(PrefsTest, EntriesOfTheWrongKindAreDroppedAndTheRestKept) {
  // One damaged file: its text, the part the warning must name, and whether the good string and
  // int survive. Both survive unless a whole section has the wrong type.
  struct Case {
    std::string text;
    std::string dropped;  // what the warning names
    bool keepsString = true;
    bool keepsInt = true;
  };
  // The numeric rows cover a fraction, 4294967296 (two to the power of 32, which would wrap to 0
  // in 32 bits) and -2147483649, one below the smallest 32-bit int. They must be dropped, not
  // rounded or cut.
  const std::vector<Case> cases = {
      {R"({"strings":{"a":1,"keep":"s"},"ints":{"n":2}})", "string pref \"a\""},
      {R"({"strings":{"keep":"s"},"ints":{"a":"1","n":2}})", "int pref \"a\""},
      {R"({"strings":{"keep":"s"},"ints":{"a":1.5,"n":2}})", "int pref \"a\""},
      {R"({"strings":{"keep":"s"},"ints":{"a":4294967296,"n":2}})", "int pref \"a\""},
      {R"({"strings":{"keep":"s"},"ints":{"a":-2147483649,"n":2}})", "int pref \"a\""},
      {R"({"strings":{"keep":"s"},"ints":{"a":null,"n":2}})", "int pref \"a\""},
      {R"({"strings":{"keep":"s","a":[]},"ints":{"n":2}})", "string pref \"a\""},
      {R"({"strings":[],"ints":{"n":2,"a":true}})", "\"strings\"", false, true},
      {R"({"strings":{"keep":"s"},"ints":7})", "\"ints\"", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteFile(file, c.text);
    engine::testing::LogCapture capture;
    {
      Prefs prefs(file);
      EXPECT_FALSE(prefs.HasKey("a"));
      EXPECT_EQ(prefs.GetString("keep"), c.keepsString ? "s" : "");
      EXPECT_EQ(prefs.GetInt("n"), c.keepsInt ? 2 : 0);
      EXPECT_TRUE(capture.Contains(LogLevel::Warning, "dropped " + c.dropped)) << c.dropped;
      // A wrong entry is only a warning and the file stays in place, unlike one that does not
      // parse or has no object at the top.
      EXPECT_EQ(capture.Count(LogLevel::Error), 0);
      EXPECT_FALSE(fs::exists(dir / "prefs.json.corrupt"));
      // The file is written again without the bad entry, even with nothing else changed.
      EXPECT_TRUE(prefs.HasUnsavedChanges());
      prefs.Save();
    }
    capture.Clear();
    Prefs reloaded(file);
    // Loading again without a single log line shows that the bad entry did not get back into the
    // saved file.
    EXPECT_EQ(capture.Lines().size(), 0u);
  }
}

// Root reads past permission bits, so the unreadable files here are a directory in the file's place and a read
// that fails part-way.
TEST_F(PrefsTest, UnreadableFileIsKeptAsideAndPrefsStartEmpty) {
  // Creates prefs.json itself as a directory, with a folder inside to show that the whole tree is
  // moved.
  fs::create_directories(file / "inside");
  {
    engine::testing::LogCapture capture;
    Prefs prefs(file);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Prefs file " + file.string() + " could not be read (Is a directory)"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, (dir / "prefs.json.corrupt").string()));
    EXPECT_TRUE(fs::is_directory(dir / "prefs.json.corrupt" / "inside"));
    prefs.SetString("k", "v");
    prefs.Save();
    EXPECT_EQ(Prefs(file).GetString("k"), "v");
  }

  Prefs::FileOps failingRead;
  // Replaces only the read; the move keeps its default and really renames the file.
  failingRead.read = [](const fs::path&) -> std::string { throw std::system_error(EIO, std::generic_category()); };
  engine::testing::LogCapture capture;
  Prefs prefs(file, failingRead);
  EXPECT_FALSE(prefs.HasKey("k"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "could not be read (Input/output error)"));
  // The directory from the first half already holds the plain .corrupt name. The file moved here
  // is the good one saved above, so its content survives the failed read.
  EXPECT_NE(ReadFile(dir / "prefs.json.corrupt.1").find("\"k\""), std::string::npos);
}

TEST_F(PrefsTest, UnreadableFileThatCannotBeMovedIsNeverSavedOver) {
  WriteFile(file, "{\"strings\":{\"name\":\"precious\"}}");
  Prefs::FileOps stuck;
  stuck.read = [](const fs::path&) -> std::string { throw std::system_error(EIO, std::generic_category()); };
  // Reports failure through the error code, as the std::filesystem overloads that do not throw.
  stuck.move = [](const fs::path&, const fs::path&, std::error_code& ec) {
    ec = std::make_error_code(std::errc::permission_denied);
  };
  engine::testing::LogCapture capture;
  Prefs prefs(file, stuck);
  EXPECT_FALSE(prefs.HasKey("name"));
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "will not be saved over"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, file.string()));

  prefs.SetString("name", "new");
  // The content was never read and could not be set aside, so writing now would destroy it.
  // Neither kind of save touches the file, and the changes remain marked as unsaved.
  prefs.Save();
  prefs.SetInt("n", 1);
  prefs.Save();
  prefs.SaveNewChanges();
  EXPECT_EQ(ReadFile(file), "{\"strings\":{\"name\":\"precious\"}}");
  EXPECT_EQ(Entries(), (std::vector<fs::path>{"prefs.json"}));
  EXPECT_TRUE(prefs.HasUnsavedChanges());
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);  // said once
}

TEST_F(PrefsTest, FileWithoutReadPermissionIsKeptAside) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads past permission bits";
  WriteFile(file, "{\"strings\":{\"name\":\"x\"}}");
  // Renaming needs write permission on the folder, not on the file, so moving it aside still
  // works.
  fs::permissions(file, fs::perms::none);
  engine::testing::LogCapture capture;
  Prefs prefs(file);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "could not be read (Permission denied)"));
  EXPECT_TRUE(fs::exists(dir / "prefs.json.corrupt"));
  fs::permissions(dir / "prefs.json.corrupt", fs::perms::owner_all);
  EXPECT_EQ(ReadFile(dir / "prefs.json.corrupt"), "{\"strings\":{\"name\":\"x\"}}");
}

TEST_F(PrefsTest, FileThatCanBeNeitherReadNorMovedStaysAsItIs) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads and writes past permission bits";
  WriteFile(file, "{\"strings\":{\"name\":\"x\"}}");
  fs::permissions(file, fs::perms::none);
  // Without write permission on the folder the rename fails too, which leads to the refusal to
  // save.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  engine::testing::LogCapture capture;
  {
    Prefs prefs(file);
    prefs.SetString("name", "y");
    prefs.Save();
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "will not be saved over"));
  }
  // Both permissions are given back so that the file can be read here and the fixture can delete
  // the folder.
  fs::permissions(dir, fs::perms::owner_all);
  fs::permissions(file, fs::perms::owner_all);
  EXPECT_EQ(ReadFile(file), "{\"strings\":{\"name\":\"x\"}}");
}

TEST_F(PrefsTest, SaveWritesOnlyWhenThePrefsChanged) {
  auto inode = [&]() -> ino_t {
    struct stat st {};
    // Zero stands for a missing file; the assertion below makes sure that a real inode was found.
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  Prefs prefs(file);
  prefs.Save();
  EXPECT_FALSE(fs::exists(file));  // nothing set: nothing to write
  prefs.SetString("s", "v");
  prefs.SetInt("i", 1);
  prefs.Save();
  const auto first = inode();
  ASSERT_NE(first, 0u);

  // Each save writes a new file and renames it over the old one, so an unchanged inode means no write.
  prefs.Save();
  // Setting a value that is already there, or deleting an absent key, does not count as a change.
  prefs.SetString("s", "v");
  prefs.SetInt("i", 1);
  prefs.DeleteKey("absent");
  prefs.Save();
  prefs.SaveNewChanges();
  EXPECT_EQ(inode(), first);
  EXPECT_FALSE(prefs.HasUnsavedChanges());
  EXPECT_FALSE(Prefs(file).HasUnsavedChanges());

  // Run in this order on s="v" and i=1, each step changes what the one before left. The third
  // keeps the key but turns it from an int into a string, and i is still there for DeleteAll to
  // remove.
  const std::vector<std::function<void()>> changes = {
      [&] { prefs.SetString("s", "w"); }, [&] { prefs.SetInt("i", 2); }, [&] { prefs.SetString("i", "2"); },
      [&] { prefs.DeleteKey("s"); },      [&] { prefs.DeleteAll(); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(i);
    const auto before = inode();
    changes[i]();
    EXPECT_TRUE(prefs.HasUnsavedChanges());
    prefs.SaveNewChanges();
    EXPECT_NE(inode(), before);
    EXPECT_FALSE(prefs.HasUnsavedChanges());
  }
}

TEST_F(PrefsTest, AFailedSaveIsNotRepeatedUntilAskedOrChanged) {
  // The parent of this path is a regular file, so the data folder cannot be created and every save
  // fails.
  fs::path blocked = dir / "file" / "prefs.json";
  WriteFile(dir / "file", "a file where the folder should be");
  Prefs prefs(blocked);
  prefs.SetInt("k", 1);
  engine::testing::LogCapture capture;
  prefs.Save();
  // Does nothing, since the same changes have already failed once; this keeps a repeated automatic
  // save from filling the log.
  prefs.SaveNewChanges();
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  EXPECT_TRUE(prefs.HasUnsavedChanges());
  prefs.Save();  // asked again: tried again
  EXPECT_EQ(capture.Count(LogLevel::Error), 2);
  prefs.SetInt("k", 2);
  // The new value makes the changes new again, so this call tries once more and logs the third
  // error.
  prefs.SaveNewChanges();
  EXPECT_EQ(capture.Count(LogLevel::Error), 3);
}

TEST_F(PrefsTest, WriteProblemNamesWhyTheDataFolderCannotBeWritten) {
  // An empty result means the folder is writable. The check creates missing folders and leaves no
  // test file behind.
  EXPECT_EQ(Prefs::WriteProblem(dir / "new" / "folder"), "");
  EXPECT_TRUE(fs::is_directory(dir / "new" / "folder"));
  EXPECT_TRUE(fs::is_empty(dir / "new" / "folder"));
  WriteFile(dir / "file", "x");
  EXPECT_NE(Prefs::WriteProblem(dir / "file"), "");
  EXPECT_EQ(Prefs::WriteProblem(dir / "file" / "data"), std::make_error_code(std::errc::not_a_directory).message());
}

TEST_F(PrefsTest, ValidFileWithUnknownPartsLoads) {
  // The text has no "strings" section and one unknown key; neither counts as damage.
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
  // Copied at once, because the setenv calls below may invalidate the pointers from getenv.
  // Afterwards the pointers only tell whether a variable was set.
  std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

  setenv("HOME", "/home/someone", 1);
  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(Prefs::DefaultDataDir(), fs::path("/data/xdg/arena-shooter"));
  // A relative path is not accepted here, so the result is the same as with the variable unset:
  // the folder under HOME.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(Prefs::DefaultDataDir(), fs::path("/home/someone/.local/share/arena-shooter"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Prefs::DefaultDataDir(), fs::path("/home/someone/.local/share/arena-shooter"));

  // Needs no else branch, as the variable is already unset at this point; HOME was overwritten and
  // does need one.
  if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

}  // namespace
