// The realtime database's tree: counting, replacing and reading subtrees, refusals, and increments that never
// lose one when several clients count at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <unistd.h>

#include "services/cloud/CloudApp.h"
#include "services/cloud/RealtimeDatabase.h"
#include "services/cloud/RealtimeDatabaseService.h"
#include "services/cloud/RemoteConfigService.h"
#include "tests/support/CurrentContext.h"

namespace cloud_test {
namespace {

using nlohmann::json;
using services::cloud::CloudAnswer;
using services::cloud::CloudSurface;
using services::cloud::RealtimeDatabaseService;

// Goes through request text and the client surface, so these tests cover parsing and validation as
// well as storage.
CloudAnswer Call(RealtimeDatabaseService& db, const char* op, json request) {
  return db.Handle(CloudSurface::Client, op, request.dump());
}

CloudAnswer Increment(RealtimeDatabaseService& db, const std::string& path, std::int64_t delta) {
  return Call(db, "Increment", {{"path", path}, {"delta", delta}});
}

TEST(RealtimeDatabaseService, CountsReplacesAndReadsSubtrees) {
  RealtimeDatabaseService db;
  // A missing cell counts as 0, so the first answer is 1. The next path differs only by its outer
  // slashes and reaches the same cell, giving 1 + 2 = 3.
  EXPECT_EQ(json::parse(Increment(db, "HeatMapData/arena/Blue/3", 1).body)["value"], 1) << "nothing stored: delta";
  EXPECT_EQ(json::parse(Increment(db, "/HeatMapData/arena/Blue/3/", 2).body)["value"], 3) << "slashes at the ends";
  Increment(db, "HeatMapData/arena/Red/0", 5);
  EXPECT_EQ(db.Read("HeatMapData/arena"), json::parse(R"({"Blue":{"3":3},"Red":{"0":5}})"));
  EXPECT_EQ(db.Read("HeatMapData/arena/Blue/3"), 3);
  EXPECT_TRUE(db.Read("HeatMapData/arena/Green").is_null());
  EXPECT_TRUE(db.Read("HeatMapData/arena/Blue/3x").is_null()) << "a sibling whose name extends a key is not a child";

  // Set replaces the whole subtree, and leaves its siblings alone.
  ASSERT_EQ(Call(db, "Set", {{"path", "HeatMapData/arena/Blue"}, {"value", {{"0", 0}, {"1", 7}}}}).status, 200);
  EXPECT_EQ(db.Read("HeatMapData/arena"), json::parse(R"({"Blue":{"0":0,"1":7},"Red":{"0":5}})"));
  // Setting null deletes the subtree: the parent then reads without a "Red" key, not with a null
  // one.
  ASSERT_EQ(Call(db, "Set", {{"path", "HeatMapData/arena/Red"}, {"value", nullptr}}).status, 200);
  EXPECT_EQ(db.Read("HeatMapData/arena"), json::parse(R"({"Blue":{"0":0,"1":7}})"));

  const CloudAnswer got = Call(db, "Get", {{"path", "HeatMapData/arena/Blue"}});
  ASSERT_EQ(got.status, 200);
  EXPECT_EQ(json::parse(got.body)["value"], json::parse(R"({"0":0,"1":7})"));
  EXPECT_TRUE(json::parse(Call(db, "Get", {{"path", "Nowhere"}}).body)["value"].is_null());

  // Writing under a leaf makes it a branch; a branch is no number to count.
  Increment(db, "Leaf", 4);
  // A node holds either a number or children, so the 4 stored at Leaf is dropped when Leaf/child
  // is created.
  Increment(db, "Leaf/child", 1);
  EXPECT_EQ(db.Read("Leaf"), json::parse(R"({"child":1})"));
  // The path is valid but holds a subtree, so the answer is 409, a conflict with stored data, and
  // not the 400 given for malformed input.
  EXPECT_EQ(Increment(db, "HeatMapData/arena", 1).status, 409);
  EXPECT_EQ(db.Read("HeatMapData/arena/Blue/1"), 7) << "the refused increment changed nothing";
}

TEST(RealtimeDatabaseService, RefusesBadPathsValuesAndOperations) {
  RealtimeDatabaseService db;
  // In order: an empty segment, a dot, a hash, a dollar sign, brackets and a control character.
  // Increment and Set must both refuse each path, so neither can store a key that the other
  // rejects.
  for (const char* path : {"a//b", "a/b.c", "a/#", "a/$x", "a/[0]", "a/\x01"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Increment(db, path, 1).status, 400);
    EXPECT_EQ(Call(db, "Set", {{"path", path}, {"value", 1}}).status, 400);
  }
  EXPECT_EQ(Increment(db, "", 1).status, 400) << "the root holds a tree";
  // One past the largest delta allowed, which pins the limit itself.
  EXPECT_EQ(Increment(db, "a", RealtimeDatabaseService::kMaxDelta + 1).status, 400);
  EXPECT_EQ(Call(db, "Increment", {{"path", "a"}, {"delta", 1.5}}).status, 400);
  // Sent as raw text because the number is 2^64 - 1, too large for int64_t. A careless conversion
  // would wrap it to -1, which looks like an ordinary delta.
  EXPECT_EQ(db.Handle(CloudSurface::Client, "Increment", R"({"path":"a","delta":18446744073709551615})").status, 400)
      << "a number past the signed range is not read as another one";
  // The same range check has to reach numbers nested inside a value.
  EXPECT_EQ(db.Handle(CloudSurface::Client, "Set", R"({"path":"a","value":{"b":18446744073709551615}})").status, 400);
  EXPECT_EQ(Call(db, "Set", {{"path", "a"}, {"value", {{"b", "text"}}}}).status, 400) << "leaves are integers";
  // Keys inside a value become path segments, so "b.c" is refused just as it is in a path.
  EXPECT_EQ(Call(db, "Set", {{"path", "a"}, {"value", {{"b.c", 1}}}}).status, 400);
  EXPECT_EQ(db.Handle(CloudSurface::Client, "Get", "not json").status, 400);
  EXPECT_EQ(db.Handle(CloudSurface::Client, "FailNext", R"({"operation":"Get","count":1})").status, 404)
      << "fault injection is for the administration surface only";
  EXPECT_EQ(db.Handle(CloudSurface::Client, "Drop", "{}").status, 404);
  // Reads the whole tree from the root. This has to come before the successful increment below,
  // which stores the first value.
  EXPECT_TRUE(db.Read("").is_null()) << "nothing refused was written";

  // The injected failure covers one call: the first increment answers 503 and stores nothing, so
  // the second leaves 1 and not 2.
  db.FailNext("Increment", 1, "down for a moment");
  const CloudAnswer failed = Increment(db, "a", 1);
  EXPECT_EQ(failed.status, 503);
  EXPECT_EQ(json::parse(failed.body)["message"], "down for a moment");
  EXPECT_EQ(Increment(db, "a", 1).status, 200);
  EXPECT_EQ(db.Read("a"), 1);
}

TEST(RealtimeDatabaseService, IncrementsFromSeveralThreadsAtOnceLoseNone) {
  RealtimeDatabaseService db;
  constexpr int kThreads = 4;
  constexpr int kEach = 250;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&db] {
      // The answers are not examined here. A failed or lost increment shows only in the final
      // total, which must be 4 * 250 = 1000.
      for (int i = 0; i < kEach; ++i) Increment(db, "HeatMapData/arena/Blue/1", 1);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(db.Read("HeatMapData/arena/Blue/1"), kThreads * kEach);
}

TEST(RealtimeDatabaseService, TwoClientsCountingTheSameCellThroughTheirConnectionsAddUp) {
  auto service = std::make_shared<RealtimeDatabaseService>();
  test_support::Lockstep clients(2);
  for (std::size_t c = 0; c < 2; ++c) {
    // Install acts on the current Context, so each client gets its own connection while both share
    // one database service.
    engine::Context::Scope scope(clients[c]);
    services::cloud::CloudApp::Install(std::make_shared<services::cloud::InProcessCloudConnection>(
        std::make_shared<services::cloud::RemoteConfigService>(), service, "title"));
  }
  std::vector<std::int64_t> seen;
  for (int round = 0; round < 3; ++round) {
    // The clients take turns, so the service counts 1 for client 0, 2 for client 1, 3 for client 0
    // and so on.
    for (std::size_t c = 0; c < 2; ++c) {
      engine::Context::Scope scope(clients[c]);
      services::cloud::RealtimeDatabase::GetReference("HeatMapData/arena").Child("Red/2").RunIncrement(
          1, [&seen](const services::cloud::CloudTask& task, std::optional<std::int64_t> value) {
            ASSERT_TRUE(task.Succeeded());
            seen.push_back(value.value_or(-1));
          });
    }
  }
  EXPECT_TRUE(seen.empty()) << "answers come on a later frame";
  // Answers wait in the Context that asked, and the first client is framed first. It receives 1,
  // 3, 5 before the second receives 2, 4, 6, although the calls were interleaved.
  clients.Step();
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 3, 5, 2, 4, 6})) << "each client's answers, in its own frame";
  EXPECT_EQ(service->Read("HeatMapData/arena/Red/2"), 6);

  engine::Context::Scope scope(clients[0]);
  // Filled only by a successful read, so has_value() below checks both that an answer came and
  // that it succeeded.
  std::optional<services::cloud::DataSnapshot> read;
  services::cloud::RealtimeDatabase::GetReference("HeatMapData/arena").GetValueAsync(
      [&read](const services::cloud::CloudTask& task, const services::cloud::DataSnapshot& s) {
        if (task.Succeeded()) read = s;
      });
  clients.Step();
  ASSERT_TRUE(read.has_value());
  // A snapshot's key is the last segment of its path, and its children are walked level by level:
  // arena, then Red, then 2.
  EXPECT_EQ(read->Key, "arena");
  ASSERT_EQ(read->Children().size(), 1u);
  EXPECT_EQ(read->Children()[0].Key, "Red");
  EXPECT_EQ(read->Children()[0].Children()[0].Value, 6);
}

TEST(RealtimeDatabaseService, AFileKeepsTheCountsAndAFileOfAnotherSchemaIsRefused) {
  // The process id in the folder name keeps test processes that run at the same time out of each
  // other's files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("cloud-db-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "database.db").string();
  {
    // The block destroys this service before the next one opens the file, so the 2 can only come
    // from disk. The second service then answers 2 + 1 = 3.
    RealtimeDatabaseService db(RealtimeDatabaseService::Options{file});
    Increment(db, "HeatMapData/arena/Blue/0", 2);
  }
  {
    RealtimeDatabaseService db(RealtimeDatabaseService::Options{file});
    EXPECT_EQ(json::parse(Increment(db, "HeatMapData/arena/Blue/0", 1).body)["value"], 3);
  }
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
  // Changes the recorded schema version behind the service's back. The constructor must then throw
  // instead of working on a layout it does not know.
  ASSERT_EQ(sqlite3_exec(raw, "UPDATE schema_version SET version = 2", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
  // The raw handle is closed by now, so the exception comes from the version and not from a file
  // still held open.
  EXPECT_THROW(RealtimeDatabaseService(RealtimeDatabaseService::Options{file}), std::runtime_error);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cloud_test
