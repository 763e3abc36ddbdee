/*
 * Checks three layers of HTTP access: parsing an address, the blocking GET that sorts whatever
 * happens into a result kind, and the request object whose answer a worker fetches and a later
 * frame delivers. The servers and resolvers stand on the local machine, and their handlers can be
 * held back, so a test decides when an answer may come. Tests that stop or abandon a request first
 * wait until it is known to be stuck in a handler, lookup or connect. Only then do they act, since
 * an earlier stop would end the request before it reached the stage under test.
 */
#include "engine/net/Http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/testing/QuietOptions.h"
#include "engine/net/HttpUrl.h"
#include "engine/net/testing/HeldResolver.h"
#include "engine/net/testing/LoopbackHttpServer.h"
#include "tests/support/ContextFixture.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// The default cap is 16 << 20 = 16,777,216 bytes, far above any body served here, so only tests
// that pass their own maxBodyBytes meet the limit.
HttpGetOptions Opts(int timeoutMs, std::size_t maxBodyBytes = 16u << 20, bool keepPrefix = false) {
  HttpGetOptions o;
  o.timeoutMs = timeoutMs;
  o.maxBodyBytes = maxBodyBytes;
  o.keepPrefix = keepPrefix;
  return o;
}

using testing::Gate;
using testing::LoopbackHttpServer;
using testing::LoopbackResponse;

// For a refused address origin and target are never compared, which is why those rows leave them
// empty.
struct UrlCase {
  const char* text;
  bool valid;
  const char* origin;
  const char* target;
};

TEST(HttpUrlTest, SplitsAbsoluteAddresses) {
  const UrlCase cases[] = {
      {"http://example.com", true, "http://example.com:80", "/"},
      {"HTTP://example.com/api/json/utc/now", true, "http://example.com:80", "/api/json/utc/now"},
      {"https://example.com:8443/a?b=1#frag", true, "https://example.com:8443", "/a?b=1"},
      {"http://127.0.0.1:5000?x=1", true, "http://127.0.0.1:5000", "/?x=1"},
      {"http://[::1]:81/p", true, "http://[::1]:81", "/p"},
      {"http://user:pw@host/p", true, "http://host:80", "/p"},
      {"ftp://example.com/", false, "", ""},
      {"example.com/path", false, "", ""},
      {"http:///path", false, "", ""},
      {"http://host:0/", false, "", ""},
      {"http://host:99999/", false, "", ""},
      {"http://host:12ab/", false, "", ""},
      {"http://sub-domain_1.example.com:8080/p", true, "http://sub-domain_1.example.com:8080", "/p"},
      {"http://[2001:db8::1]/", true, "http://[2001:db8::1]:80", "/"},
      {"http://example.com/a b", true, "http://example.com:80", "/a b"},
  };
  for (const UrlCase& c : cases) {
    SCOPED_TRACE(c.text);
    const auto url = HttpUrl::Parse(c.text);
    ASSERT_EQ(url.has_value(), c.valid);
    // A correctly refused row ends here, as there is no parsed address to look into.
    if (!url) continue;
    EXPECT_EQ(url->Origin(), c.origin);
    EXPECT_EQ(url->target, c.target);
    // What is accepted is rebuilt into the same address.
    const auto again = HttpUrl::Parse(url->Origin() + url->target);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->host, url->host);
    EXPECT_EQ(again->port, url->port);
    EXPECT_EQ(again->target, url->target);
  }
}

TEST(HttpUrlTest, RefusesHostsAndTargetsItCannotRebuild) {
  using namespace std::string_view_literals;
  const std::string_view cases[] = {
      "http://a:b:80/",  // a colon left in the host
      "http://::1/",  // an IPv6 address without brackets
      "http://ex[am]ple.com/",  // brackets inside a name
      "http://[::1]x/",  // text after the brackets
      "http://[example.com]/",  // brackets around a name
      "http://[1.2.3.4]/",  // brackets around an IPv4 address
      "http://[::1/",  // unclosed
      "http://exa mple.com/",  // a space in the host
      "http://exa\x01mple.com/",  // control characters
      "http://example.com\t/",
      "http://example.com/a\r\nHost: evil"sv,  // a header smuggled in through the target
      "http://example.com/a\nb",
      "http://example.com/a\x7f",
      "http://example.com/a\0b"sv,
      "http://example.com/#frag\r\n"sv,
      "http://us\ner@example.com/",
  };
  for (const std::string_view c : cases) {
    // The leading :: is needed because inside this namespace testing means engine::testing, not
    // GoogleTest's. Printing through GoogleTest escapes control characters, so a failing row can
    // be read.
    SCOPED_TRACE(::testing::PrintToString(std::string(c)));
    EXPECT_FALSE(HttpUrl::Parse(c).has_value());
  }
}

// Gives each test a running server and a gate on which its handlers can wait. A held handler stays
// held until the test ends unless the test opens the gate itself.
class HttpTest : public test_support::ContextFixture {
 protected:
  HttpTest() { server.Start(); }
  // Held answers are let go before the Context ends.
  void TearDown() override {
    // The gate opens first so that a handler still waiting on it can return while the server is
    // being stopped.
    gate.Open();
    server.Stop();
    ContextFixture::TearDown();
  }

  LoopbackHttpServer server;
  Gate gate;
};

// An answer with an error status is a ProtocolError but keeps its status and body, whereas a
// request that gets no usable answer is a ConnectionError.
TEST_F(HttpTest, BlockingGetSortsAnswersIntoResultKinds) {
  server.Serve("/ok", 200, "hello");
  server.Serve("/missing", 404, "nope");
  server.Serve("/odd", 299, "odd");
  const std::string big(1000, 'x');
  server.Serve("/big", 200, big);

  HttpResponse ok = HttpGetBlocking(server.Url("/ok"));
  EXPECT_EQ(ok.result, HttpResult::Success);
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, "hello");
  EXPECT_TRUE(ok.error.empty());

  HttpResponse missing = HttpGetBlocking(server.Url("/missing"));
  EXPECT_EQ(missing.result, HttpResult::ProtocolError);
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, "nope");

  EXPECT_EQ(HttpGetBlocking(server.Url("/odd")).status, 299);
  EXPECT_EQ(HttpGetBlocking(server.Url("/unknown")).status, 404);

  // With keepPrefix a body over the cap is cut, not refused: of 1000 bytes the first 80 are kept
  // and the result is still Success.
  HttpResponse prefix = HttpGetBlocking(server.Url("/big"), Opts(10000, 80, true));
  EXPECT_EQ(prefix.result, HttpResult::Success);
  EXPECT_EQ(prefix.status, 200);
  EXPECT_EQ(prefix.body, std::string(80, 'x'));

  // The cap is inclusive: 1000 bytes fit a cap of 1000, and a cap of 999 fails.
  HttpResponse exact = HttpGetBlocking(server.Url("/big"), Opts(10000, 1000));
  EXPECT_EQ(exact.result, HttpResult::Success);
  EXPECT_EQ(exact.body.size(), 1000u);

  HttpResponse tooBig = HttpGetBlocking(server.Url("/big"), Opts(10000, 999));
  EXPECT_EQ(tooBig.result, HttpResult::DataProcessingError);
  // The status line came before the body outgrew the cap, so the real status is reported along
  // with the error.
  EXPECT_EQ(tooBig.status, 200);

  EXPECT_EQ(HttpGetBlocking("not a url").result, HttpResult::ConnectionError);
}

// With no answer there is no status to report, so it stays 0 and the error text carries the
// failure.
TEST_F(HttpTest, BlockingGetReportsRefusedConnections) {
  testing::ReservedPort closed;
  HttpResponse r = HttpGetBlocking(closed.Url("/x"), Opts(10000));
  EXPECT_EQ(r.result, HttpResult::ConnectionError);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.error.empty());
}

// The gate stays shut during the call, so only the 50 ms time-out can end it. A time-out counts as
// a ConnectionError, the same kind as a refused connection.
TEST_F(HttpTest, BlockingGetTimesOutOnAHeldAnswer) {
  server.Handle("/slow", [this](const testing::LoopbackRequest&) {
    gate.Wait();
    return LoopbackResponse{200, "late"};
  });
  HttpResponse r = HttpGetBlocking(server.Url("/slow"), Opts(50));
  EXPECT_EQ(r.result, HttpResult::ConnectionError);
  EXPECT_EQ(r.status, 0);
}

TEST_F(HttpTest, StopAbortsABlockedGetWithoutWaitingForTheTimeout) {
  server.Handle("/slow", [this](const testing::LoopbackRequest&) {
    gate.Wait();
    return LoopbackResponse{200, "late"};
  });
  std::stop_source stop;
  std::optional<HttpResponse> r;
  // A time-out far beyond the test's limits: only the stop can end this request.
  std::thread t([&] { r = HttpGetBlocking(server.Url("/slow"), Opts(3'600'000), stop.get_token()); });
  // Once the handler is waiting, the request has been sent and the client can only be waiting for
  // the answer.
  ASSERT_TRUE(gate.WaitForWaiters(1));
  stop.request_stop();
  // The worker writes r without a lock; the join is what makes reading it here sound.
  t.join();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->result, HttpResult::ConnectionError);
  EXPECT_EQ(r->error, "Request aborted");
}

TEST_F(HttpTest, NamesGoToTheResolverAndEachAddressIsTriedInTurn) {
  server.Serve("/ok", 200, "fine");
  std::vector<std::string> asked;
  HttpGetOptions options = Opts(30000);
  // 127.0.0.2 is loopback too, but nothing listens there: the second address answers.
  options.resolver = [&asked](const std::string& host) {
    asked.push_back(host);
    return std::vector<std::string>{"127.0.0.2", "127.0.0.1"};
  };
  const std::string named = "http://svc.test:" + std::to_string(server.port()) + "/ok";
  HttpResponse r = HttpGetBlocking(named, options);
  EXPECT_EQ(r.result, HttpResult::Success);
  EXPECT_EQ(r.body, "fine");
  // One lookup for one request, and the resolver is given the bare host, without the port.
  EXPECT_EQ(asked, (std::vector<std::string>{"svc.test"}));

  asked.clear();
  EXPECT_EQ(HttpGetBlocking(server.Url("/ok"), options).body, "fine");
  EXPECT_TRUE(asked.empty()) << "a numeric host is not looked up";

  // An empty list means the name is unknown, which fails the request before any connection is
  // tried.
  options.resolver = [](const std::string&) { return std::vector<std::string>{}; };
  r = HttpGetBlocking(named, options);
  EXPECT_EQ(r.result, HttpResult::ConnectionError);
  EXPECT_EQ(r.error, "Cannot resolve destination host");
}

TEST_F(HttpTest, RedirectsAreFollowedThroughTheSameChecksAndLookup) {
  const std::string port = std::to_string(server.port());
  server.Serve("/dir/page", 200, "the page");
  // Registers a path that answers with a redirect. The inner lambda copies status and location
  // because it runs long after this call has returned.
  const auto moved = [this](std::string path, int status, std::string location) {
    server.Handle(std::move(path), [status, location](const testing::LoopbackRequest&) {
      LoopbackResponse r{status, "moved"};
      r.location = location;
      return r;
    });
  };
  moved("/absolute", 301, "/dir/page");
  moved("/dir/relative", 302, "page");
  moved("/named", 307, "http://svc.test:" + port + "/dir/page");
  moved("/scheme-relative", 308, "//svc.test:" + port + "/dir/page");
  moved("/loop", 302, "/loop");
  // The host keeps a colon, "a:b", so the address is refused by the same rule that refuses it when
  // given directly, and no lookup is made.
  moved("/bad", 302, "http://a:b:" + port + "/dir/page");
  moved("/choices", 300, "/dir/page");

  std::vector<std::string> asked;
  HttpGetOptions options = Opts(30000);
  options.resolver = [&asked](const std::string& host) {
    asked.push_back(host);
    return std::vector<std::string>{"127.0.0.1"};
  };
  struct Case {
    const char* path;
    HttpResult result;
    int status;
    const char* body;
    const char* error;
    // Expected resolver calls. The server's own address is numeric and needs none, so only the
    // hops to svc.test count.
    int lookups;
  };
  const Case cases[] = {
      {"/absolute", HttpResult::Success, 200, "the page", "", 0},
      {"/dir/relative", HttpResult::Success, 200, "the page", "", 0},
      {"/named", HttpResult::Success, 200, "the page", "", 1},
      {"/scheme-relative", HttpResult::Success, 200, "the page", "", 1},
      {"/loop", HttpResult::ConnectionError, 0, "", "Redirect limit exceeded", 0},
      {"/bad", HttpResult::ConnectionError, 0, "", "Malformed redirect address", 0},
      {"/choices", HttpResult::Success, 300, "moved", "", 0},  // not a redirect: the answer itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    asked.clear();
    const HttpResponse r = HttpGetBlocking(server.Url(c.path), options);
    EXPECT_EQ(r.result, c.result);
    // A chain that fails reports status 0 and an empty body, not the 302 of the last hop.
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(static_cast<int>(asked.size()), c.lookups);
  }
  // 1 + 20 = 21 requests reach the server; the 21st answer is one more redirect, which is not
  // followed.
  EXPECT_EQ(server.RequestCount("/loop"), 21) << "the first request and twenty redirects";
}

TEST_F(HttpTest, StopEndsANameLookupAtOnce) {
  testing::HeldResolver held;
  HttpGetOptions options = Opts(3'600'000);
  options.resolver = held.resolver();
  std::stop_source stop;
  std::optional<HttpResponse> r;
  std::thread t([&] { r = HttpGetBlocking("http://svc.test/x", options, stop.get_token()); });
  // The resolver has been asked and is holding its reply, so the stop lands in the middle of the
  // lookup.
  ASSERT_TRUE(held.WaitForAsked(1));
  stop.request_stop();
  t.join();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->error, "Request aborted");
  EXPECT_EQ(held.answered(), 0) << "returned without waiting for the lookup";
}

TEST_F(HttpTest, StopEndsAConnectThatGetsNoAnswerAtOnce) {
  // Kept in an optional so that the port can be given up before the end of the test.
  std::optional<testing::SilentPort> silent(std::in_place);
  const std::string url = "http://silent.test:" + std::to_string(silent->port()) + "/x";
  HttpGetOptions options = Opts(3'600'000);
  options.resolver = [](const std::string&) { return std::vector<std::string>{"127.0.0.1"}; };
  std::stop_source stop;
  std::optional<HttpResponse> r;
  std::thread t([&] { r = HttpGetBlocking(url, options, stop.get_token()); });
  ASSERT_TRUE(silent->WaitForConnecting(1));

  // Asking for the stop must not wait for the connect either.
  std::promise<void> stopped;
  std::future<void> asked = stopped.get_future();
  // request_stop runs the registered stop callbacks on the calling thread, so a callback that
  // blocked would hang the caller. A thread of its own and the future turn such a hang into a
  // failed expectation after 30 s.
  std::thread stopper([&] {
    stop.request_stop();
    stopped.set_value();
  });
  // An EXPECT and not an ASSERT: the test has to go on to the reset and both joins even when this
  // fails.
  EXPECT_EQ(asked.wait_for(30s), std::future_status::ready) << "the stop waited for the connect";
  silent.reset();  // refuses from now on, should the connect still be waiting
  stopper.join();
  t.join();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->error, "Request aborted");
}

TEST_F(HttpTest, AnswerArrivesThroughTheDispatcherOnALaterFrame) {
  server.Serve("/ok", 200, "body");
  auto request = HttpRequest::Get(server.Url("/ok"));
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(request->result(), HttpResult::InProgress);
  // After this the network side has nothing left to do, so an unfinished request below can only be
  // waiting for a frame.
  ASSERT_TRUE(testing::WaitForNetworkIdle(ctx));
  // The worker is finished, but the answer waits for the main thread.
  EXPECT_FALSE(request->isDone());
  ctx.Frame(1.0f / 60);
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->result(), HttpResult::Success);
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->text(), "body");
}

// Awaits a request from a routine. As got is filled only after the await, an empty got shows that
// the routine is still suspended.
class Fetcher : public Behaviour {
  ENGINE_TYPE(Fetcher, "Tests.Fetcher", Behaviour)

 public:
  std::string url;
  std::optional<HttpResponse> got;
  int frameDone = -1;

  Routine Fetch() {
    // The local handle lives in the coroutine's frame, so the request stays alive while the
    // routine is suspended.
    auto request = HttpRequest::Get(url);
    co_await request;
    got = request->response();
    frameDone = Time::frameCount();
  }
};

// Failures resume the routine just as success does; it learns the outcome from the response.
TEST_F(HttpTest, RoutineAwaitsEachResultKind) {
  server.Serve("/ok", 200, "fine");
  server.Serve("/fail", 500, "boom");
  testing::ReservedPort closed;
  const std::string refused = closed.Url("/x");

  struct Case {
    std::string url;
    HttpResult result;
    int status;
  };
  const Case cases[] = {
      {server.Url("/ok"), HttpResult::Success, 200},
      {server.Url("/fail"), HttpResult::ProtocolError, 500},
      {refused, HttpResult::ConnectionError, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto fetcher = GameObject::Create("fetcher")->AddComponent<Fetcher>();
    // Set before the routine starts, because Fetch reads url when it makes the request.
    fetcher->url = c.url;
    fetcher->StartRoutine(fetcher->Fetch());
    ASSERT_TRUE(testing::WaitForNetworkIdle(ctx));
    EXPECT_FALSE(fetcher->got.has_value());
    // One frame both delivers the answer and resumes the routine.
    ctx.Frame(1.0f / 60);
    ASSERT_TRUE(fetcher->got.has_value());
    EXPECT_EQ(fetcher->got->result, c.result);
    EXPECT_EQ(fetcher->got->status, c.status);
  }
}

// Uses no fixture because the Context must end inside the test, at the close of the inner block,
// while the server and gate outlive it. The handler is still held at that point and the time-out
// is an hour, so leaving the block promptly shows that the request was aborted.
TEST(HttpLifetimeTest, ContextGoingAwayCancelsRequestsInFlight) {
  LoopbackHttpServer server;
  Gate gate;
  server.Handle("/slow", [&](const testing::LoopbackRequest&) {
    gate.Wait();
    return LoopbackResponse{200, "late"};
  });
  server.Start();
  {
    Context ctx(engine::testing::QuietOptions());
    Context::Scope scope(ctx);
    auto request = HttpRequest::Get(server.Url("/slow"), Opts(3'600'000));
    ASSERT_TRUE(gate.WaitForWaiters(1));
  }  // joins the aborted worker; nothing is delivered
  // Only now may the handler finish, and it must before the server is stopped.
  gate.Open();
  server.Stop();
}

TEST(HttpLifetimeTest, ContextGoingAwayDuringANameLookupDoesNotWaitForIt) {
  testing::HeldResolver held;
  // Declared outside the block so that the request can still be examined after its Context has
  // gone.
  std::shared_ptr<HttpRequest> request;
  {
    Context ctx(engine::testing::QuietOptions());
    Context::Scope scope(ctx);
    HttpGetOptions options = Opts(3'600'000);
    options.resolver = held.resolver();
    request = HttpRequest::Get("http://svc.test/x", options);
    ASSERT_TRUE(held.WaitForAsked(1));
  }
  EXPECT_EQ(held.answered(), 0);
  EXPECT_FALSE(request->isDone()) << "nothing is delivered to a Context that is gone";
}

}  // namespace
}  // namespace engine
