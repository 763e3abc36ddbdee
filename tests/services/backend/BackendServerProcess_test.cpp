// The backend server as its own process: killed under load, restarted on the same file.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "services/backend/BackendClient.h"
#include "services/backend/HttpConnection.h"
#include "services/backend/detail/Secrets.h"
#include "tests/services/backend/TestSeed.h"
#include "tests/support/ServerProcess.h"

namespace backend_test {
namespace {

using namespace services::backend;

// The backend server program.
class ServerProcess : public test_support::ServerProcess {
 public:
  // The program's path is compiled in through BACKEND_SERVER_PATH, so the build has to define it
  // for this test.
  explicit ServerProcess(const std::vector<std::string>& args)
      : test_support::ServerProcess(BACKEND_SERVER_PATH, args) {}
};

// Gives each test a directory of its own with a random suffix, so runs side by side do not share a
// database. The destructor removes it with everything in it.
class BackendServerProcessTest : public ::testing::Test {
 protected:
  BackendServerProcessTest() {
    dir_ = std::filesystem::temp_directory_path() / ("backend-process-" + detail::RandomHex(6));
    std::filesystem::create_directories(dir_);
    // The stream is a temporary that is closed at the end of this statement, so the seed is
    // written out before any server starts.
    std::ofstream(dir_ / "seed.json") << TestSeed();
  }
  ~BackendServerProcessTest() override { std::filesystem::remove_all(dir_); }

  // Port 0 leaves the choice to the system, which is why the tests ask the process for its port
  // afterwards. Two servers started from the same fixture use the same database path, and the
  // restart depends on that.
  std::vector<std::string> Args(bool admin) const {
    std::vector<std::string> args{"--port", "0", "--db", (dir_ / "backend.db").string(), "--seed",
                                  (dir_ / "seed.json").string()};
    if (admin) args.push_back("--admin");
    return args;
  }

  // Creates the account if it does not exist, so a successful sign-in alone does not show that an
  // account survived; the caller has to compare ids.
  static LoginResult Login(HttpTransport& t, const std::string& id) {
    RawAnswer a = t.Call("/Client/LoginWithCustomID", {},
                         R"({"TitleId":"TESTT","CustomId":")" + id + R"(","CreateAccount":true})");
    LoginResult r;
    EXPECT_EQ(a.status, 200) << a.body;
    EXPECT_FALSE(json::Decode(a.body, r));
    return r;
  }

  std::filesystem::path dir_;
};

TEST_F(BackendServerProcessTest, HelpDescribesTheOptions) {
  ServerProcess help({"--help"});
  const std::string text = help.ReadAll(std::chrono::seconds(30));
  for (const char* option : {"--port", "--db", "--seed", "--admin"}) {
    EXPECT_NE(text.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(help.Stop(0), 0);
}

// Eight buyers purchase in parallel until the server is killed, then a second server opens the
// same file. Purchases the buyers saw confirmed must be there, and each balance must match the
// boxes owned.
TEST_F(BackendServerProcessTest, AKillUnderLoadLosesNoAcknowledgedPurchaseAndSplitsNoDebitFromItsGrant) {
  constexpr int kPlayers = 8;
  constexpr int kPrice = 10;
  constexpr int kGranted = 100'000;
  constexpr int kKillAfter = 300;

  auto server = std::make_unique<ServerProcess>(Args(true));
  const int port = server->ReadPort(std::chrono::seconds(30));
  ASSERT_GT(port, 0);

  std::vector<LoginResult> sessions;
  {
    HttpTransport admin("127.0.0.1", port, 10'000);
    for (int i = 0; i < kPlayers; ++i) {
      sessions.push_back(Login(admin, "player-" + std::to_string(i)));
      // With the starting 50 this pays for 10,005 boxes at 10 each, so the buyers do not run out
      // of money long before the 300 confirmations that trigger the kill.
      AdminGrantCurrencyRequest grant{sessions.back().PlayFabId, "GM", kGranted};
      ASSERT_EQ(admin.Call("/Admin/GrantCurrency", {}, json::Encode(grant)).status, 200);
    }
  }

  PurchaseItemRequest purchase;
  purchase.ItemId = "tarnvale.container.basic";
  purchase.Price = kPrice;
  purchase.VirtualCurrency = "GM";
  const std::string body = json::Encode(purchase);

  // Guards the counter and the lists of ids while the buyers run.
  std::mutex mutex;
  std::condition_variable progress;
  int acknowledged = 0;
  std::vector<std::vector<std::string>> acked(kPlayers);
  std::vector<std::thread> buyers;
  for (int p = 0; p < kPlayers; ++p) {
    // The player's index is copied because the loop goes on changing it; everything else is shared
    // by reference and must stay alive until the threads are joined.
    buyers.emplace_back([&, p] {
      HttpTransport t("127.0.0.1", port, 5'000);
      // Until the server dies under it: then the call fails and the buyer stops.
      for (;;) {
        RawAnswer a = t.Call("/Client/PurchaseItem", sessions[p].SessionTicket, body);
        if (a.status != 200) break;
        PurchaseItemResult r;
        if (json::Decode(a.body, r) || r.Items.size() != 1) break;
        {
          std::lock_guard lock(mutex);
          // Noted only after a complete 200 answer has been decoded, so these are the purchases
          // the server has truly confirmed.
          acked[p].push_back(r.Items[0].ItemInstanceId);
          ++acknowledged;
        }
        progress.notify_all();
      }
    });
  }
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(progress.wait_for(lock, std::chrono::seconds(60), [&] { return acknowledged >= kKillAfter; }));
  }
  // SIGKILL cannot be caught, so the server gets no chance to flush or finish anything; the file
  // is left as it was at that moment.
  EXPECT_EQ(server->Stop(SIGKILL), -SIGKILL);
  // After the joins nothing else touches the lists, so they are read below without the lock.
  for (std::thread& t : buyers) t.join();

  server = std::make_unique<ServerProcess>(Args(false));
  const int again = server->ReadPort(std::chrono::seconds(30));
  ASSERT_GT(again, 0);
  HttpTransport t("127.0.0.1", again, 10'000);
  int total = 0;
  for (int p = 0; p < kPlayers; ++p) {
    SCOPED_TRACE("player " + std::to_string(p));
    LoginResult session = Login(t, "player-" + std::to_string(p));
    // Sign-in would also succeed by creating a new account, so only the equal id shows that the
    // old one was kept.
    EXPECT_EQ(session.PlayFabId, sessions[p].PlayFabId) << "the account is still there";
    RawAnswer a = t.Call("/Client/GetUserInventory", session.SessionTicket, "{}");
    GetUserInventoryResult inv;
    ASSERT_FALSE(json::Decode(a.body, inv));
    // Collects the distinct boxes to compare with the debits: with 37 boxes the balance must be 50
    // + 100,000 - 370 = 99,680.
    std::set<std::string> boxes;
    for (const ItemInstance& i : inv.Inventory) {
      if (i.ItemId == purchase.ItemId) boxes.insert(i.ItemInstanceId);
    }
    // Every debit kept has its grant: the balance is what the owned boxes cost, no more, no less.
    EXPECT_EQ(inv.VirtualCurrency["GM"], 50 + kGranted - kPrice * static_cast<int>(boxes.size()));
    for (const std::string& id : acked[p]) EXPECT_EQ(boxes.count(id), 1u) << id;
    // There may be more boxes than confirmations, because a purchase can be stored just before the
    // kill while its answer is lost.
    EXPECT_GE(boxes.size(), acked[p].size());
    total += static_cast<int>(boxes.size());
  }
  EXPECT_GE(total, kKillAfter);
  EXPECT_EQ(server->Stop(SIGTERM), 0) << "SIGTERM stops it cleanly";
}

}  // namespace
}  // namespace backend_test
