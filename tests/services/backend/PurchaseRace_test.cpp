// Many calls of one session at once: the game's queue may have two in flight, the HTTP server runs them on many
// threads.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/services/backend/BackendHarness.h"

namespace backend_test {
namespace {

class PurchaseRaceTest : public ::testing::TestWithParam<Transport> {
 protected:
  // A call from any thread, bypassing the game client: each thread is its own connection to the same session.
  RawAnswer Call(HttpTransport* transport, const std::string& operation, const std::string& ticket,
                 const std::string& body) {
    // A null transport selects the in-process route, so the calling thread enters the service
    // directly. Otherwise the operation becomes a path, for example "/Client/PurchaseItem".
    if (!transport) {
      ServiceAnswer a = harness.service->Handle(operation, ticket, body);
      return {a.status, a.body};
    }
    return transport->Call("/Client/" + operation, ticket, body);
  }

  ServiceHarness harness{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Connections, PurchaseRaceTest, ::testing::Values(Transport::InProcess, Transport::Http),
                         TransportName);

TEST_P(PurchaseRaceTest, ThirtyTwoThreadsBuyingWithOneBalanceGetExactlyWhatItCovers) {
  constexpr int kThreads = 32;
  constexpr int kAttemptsEach = 4;
  // 32 threads with 4 attempts each make 128 purchases, so 64 must succeed and 64 must be refused.
  // The covered balance is 64 * 200 = 12800, which is why the top-up below grants 11800 on top of
  // the starting 1000.
  constexpr int kCovered = 64;  // half the attempts
  constexpr int kPrice = 200;

  // One login before the threads start gives them a single ticket, and therefore a single balance
  // to compete for.
  ServiceAnswer login = harness.service->Handle(
      "LoginWithCustomID", {}, R"({"TitleId":"TESTT","CustomId":"racer","CreateAccount":true})");
  ASSERT_EQ(login.status, 200);
  LoginResult session;
  ASSERT_FALSE(json::Decode(login.body, session));
  // The starter grant gave 1000; top it up to exactly the covered amount.
  ASSERT_EQ(harness.service->GrantCurrency(session.PlayFabId, "CN", kCovered * kPrice - 1000), kCovered * kPrice);

  PurchaseItemRequest purchase;
  purchase.ItemId = "tarnvale.container.basic";
  purchase.Price = kPrice;
  purchase.VirtualCurrency = "CN";
  const std::string body = json::Encode(purchase);

  std::atomic<int> succeeded{0};
  std::atomic<int> refused{0};
  std::atomic<int> other{0};
  // Sized before the threads start, so each thread appends only to its own element and no lock is
  // needed. The lists are read after the joins.
  std::vector<std::vector<std::string>> instances(kThreads);
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::unique_ptr<HttpTransport> transport;
      if (GetParam() == Transport::Http) {
        transport = std::make_unique<HttpTransport>("127.0.0.1", harness.server->port(), 20'000);
      }
      // The transport is built before this wait, so the threads are released together and their
      // first purchases overlap.
      start.arrive_and_wait();
      for (int i = 0; i < kAttemptsEach; ++i) {
        RawAnswer a = Call(transport.get(), "PurchaseItem", session.SessionTicket, body);
        if (a.status == 200) {
          PurchaseItemResult r;
          // The instance id is recorded only when the answer decodes and holds exactly one item,
          // yet the success is counted either way. A malformed 200 therefore shows up below as an
          // owned item that was not acknowledged.
          if (!json::Decode(a.body, r) && r.Items.size() == 1) instances[t].push_back(r.Items[0].ItemInstanceId);
          ++succeeded;
        } else if (BackendClient::DecodeError(a).Error == "InsufficientFunds") {
          ++refused;
        } else {
          // Counted apart from refusals, so a transport error or an internal conflict can't pass
          // for a lack of funds.
          ++other;
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();

  EXPECT_EQ(succeeded.load(), kCovered);
  EXPECT_EQ(refused.load(), kThreads * kAttemptsEach - kCovered);
  EXPECT_EQ(other.load(), 0);

  ServiceAnswer inventory = harness.service->Handle("GetUserInventory", session.SessionTicket, "{}");
  GetUserInventoryResult inv;
  ASSERT_FALSE(json::Decode(inventory.body, inv));
  EXPECT_EQ(inv.VirtualCurrency["CN"], 0);
  // Sets collapse repeated ids, so 64 entries also prove that every purchase received an instance
  // id of its own.
  std::set<std::string> owned;
  for (const ItemInstance& i : inv.Inventory) {
    if (i.ItemId == purchase.ItemId) owned.insert(i.ItemInstanceId);
  }
  std::set<std::string> acknowledged;
  for (const auto& list : instances) acknowledged.insert(list.begin(), list.end());
  EXPECT_EQ(owned.size(), static_cast<std::size_t>(kCovered));
  EXPECT_EQ(acknowledged, owned) << "every acknowledged purchase is owned, and nothing else";
}

}  // namespace
}  // namespace backend_test
