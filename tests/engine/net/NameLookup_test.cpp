#include "engine/net/NameLookup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/testing/HeldResolver.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using Addresses = std::vector<std::string>;

TEST(NameLookupTest, NumericHostsNeverReachTheResolver) {
  const NameResolver refuse = [](const std::string& host) -> Addresses {
    ADD_FAILURE() << "asked for " << host;
    return {};
  };
  for (const char* host : {"127.0.0.1", "::1", "2001:db8::1"}) {
    SCOPED_TRACE(host);
    const HostAddresses found = LookUpHost(host, 1h, {}, refuse);
    EXPECT_EQ(found.result, LookupResult::Found);
    EXPECT_EQ(found.addresses, Addresses{host});
  }
  // An empty host is settled without a resolver call too, but as NotFound.
  EXPECT_EQ(LookUpHost("", 1h, {}, refuse).result, LookupResult::NotFound);
}

TEST(NameLookupTest, KeepsTheResolversNumericAnswersInOrder) {
  struct Case {
    const char* what;
    NameResolver resolver;
    LookupResult result;
    Addresses addresses;
  };
  // Entries that are not numeric addresses are dropped and the rest keep their order. With nothing
  // left, or after a throw, the caller gets NotFound.
  const Case cases[] = {
      {"answers", [](const std::string&) { return Addresses{"10.0.0.2", "not an address", "::1", "10.0.0.1"}; },
       LookupResult::Found, {"10.0.0.2", "::1", "10.0.0.1"}},
      {"nothing", [](const std::string&) { return Addresses{}; }, LookupResult::NotFound, {}},
      {"only names", [](const std::string&) { return Addresses{"example.com"}; }, LookupResult::NotFound, {}},
      {"a throw", [](const std::string&) -> Addresses { throw std::runtime_error("no"); }, LookupResult::NotFound,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HostAddresses found = LookUpHost("svc.test", 1h, {}, c.resolver);
    EXPECT_EQ(found.result, c.result);
    EXPECT_EQ(found.addresses, c.addresses);
  }
  // Leftover lookups would upset the next test, which expects RunningLookups to be exactly 1.
  EXPECT_TRUE(WaitForLookups(30s));
}

TEST(NameLookupTest, AStopEndsTheWaitWhileTheResolverStillHolds) {
  testing::HeldResolver held;
  std::stop_source stop;
  std::optional<HostAddresses> found;
  std::thread waiter([&] { found = LookUpHost("svc.test", 1h, stop.get_token(), held.resolver()); });
  // The stop must come after the resolver was asked; earlier, it would hit the case checked last,
  // where nothing is asked.
  ASSERT_TRUE(held.WaitForAsked(1));
  stop.request_stop();
  waiter.join();
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->result, LookupResult::Stopped);
  EXPECT_EQ(held.answered(), 0) << "the caller gave up without the resolver's answer";
  EXPECT_EQ(RunningLookups(), 1u) << "the lookup is left to end by itself";

  held.Release();
  EXPECT_TRUE(WaitForLookups(30s));
  EXPECT_EQ(held.answered(), 1);
  EXPECT_EQ(LookUpHost("svc.test", 1h, stop.get_token(), held.resolver()).result, LookupResult::Stopped)
      << "a stop that came first asks nothing";
}

TEST(NameLookupTest, ATimeOutEndsTheWaitToo) {
  testing::HeldResolver held;
  // The resolver is still holding, so the 1 ms limit is what ends this wait.
  const HostAddresses found = LookUpHost("svc.test", 1ms, {}, held.resolver());
  EXPECT_EQ(found.result, LookupResult::TimedOut);
  EXPECT_TRUE(found.addresses.empty());
}

TEST(NameLookupTest, TheSystemResolverAnswersInNumericForm) {
  // Numeric input keeps the network out of it.
  EXPECT_EQ(SystemResolve("127.0.0.1"), Addresses{"127.0.0.1"});
  // The shortened form shows that the text is made from the address, not copied from the input.
  EXPECT_EQ(SystemResolve("0:0::1"), Addresses{"::1"});
  EXPECT_TRUE(SystemResolve("").empty());
}

}  // namespace
}  // namespace engine
