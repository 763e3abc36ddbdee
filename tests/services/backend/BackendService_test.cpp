// The service's rules, over each connection: in process and through the loopback HTTP server.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "tests/services/backend/BackendHarness.h"

namespace backend_test {
namespace {

// Runs each test once per transport, so a rule has to hold for direct calls and over HTTP alike.
// The harness is new for every test, so accounts and clock changes do not carry over.
class BackendServiceTest : public ::testing::TestWithParam<Transport> {
 protected:
  // The clients are held by pointer, so a reference returned here stays valid when the vector
  // grows.
  Client& NewClient() { return *clients_.emplace_back(std::make_unique<Client>(harness)); }
  // A signed-in client of a new account.
  Client& Player(const std::string& customId) {
    Client& c = NewClient();
    auto login = c.Login(customId);
    // An expectation and not an assertion, because a fatal assertion cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(login.ok()) << login.code();
    return c;
  }

  // Declared before the clients and therefore destroyed after them; they hold a reference to it
  // and connections to its service.
  ServiceHarness harness{GetParam()};

 private:
  std::vector<std::unique_ptr<Client>> clients_;
};

INSTANTIATE_TEST_SUITE_P(Connections, BackendServiceTest,
                         ::testing::Values(Transport::InProcess, Transport::Http), TransportName);

// ---- sign-in and sessions

TEST_P(BackendServiceTest, ACustomIdFindsOrCreatesItsAccountAndEachContextIsItsOwnPlayer) {
  Client& a = NewClient();
  std::vector<std::string> announced;
  {
    engine::Context::Scope scope(a.ctx);
    // Subscribes with the client's own Context current, the same one that Login uses for its call.
    BackendClient::OnSignedIn().Subscribe([&](const LoginResult& r) { announced.push_back(r.PlayFabId); });
  }
  auto first = a.Login("device-a");
  ASSERT_TRUE(first.ok());
  EXPECT_TRUE(first.result->NewlyCreated);
  EXPECT_EQ(first.result->PlayFabId.size(), 16u);
  // Exactly one announcement, and it is already there when Login returns: it came no later than
  // the frame that delivered the answer.
  EXPECT_EQ(announced, std::vector<std::string>{first.result->PlayFabId});
  {
    engine::Context::Scope scope(a.ctx);
    EXPECT_TRUE(BackendClient::IsSignedIn());
  }

  // The same id from the same client finds the existing account, so the player id stays while the
  // session ticket is new.
  auto again = a.Login("device-a");
  ASSERT_TRUE(again.ok());
  EXPECT_FALSE(again.result->NewlyCreated);
  EXPECT_EQ(again.result->PlayFabId, first.result->PlayFabId);
  EXPECT_NE(again.result->SessionTicket, first.result->SessionTicket) << "one session per sign-in";
  // Filled in here because this account has signed in before.
  EXPECT_TRUE(again.result->LastLoginTime.has_value());

  Client& b = NewClient();
  auto other = b.Login("device-b");
  ASSERT_TRUE(other.ok());
  EXPECT_TRUE(other.result->NewlyCreated);
  EXPECT_NE(other.result->PlayFabId, first.result->PlayFabId);
}

TEST_P(BackendServiceTest, SignInRefusesABadTitleAnEmptyIdAndAMissingAccount) {
  Client& c = NewClient();
  // Built by hand because the Login helper offers no way to choose the title.
  LoginWithCustomIDRequest wrongTitle;
  wrongTitle.TitleId = "OTHER";
  wrongTitle.CustomId = "x";
  wrongTitle.CreateAccount = true;
  auto bad = c.Call<LoginResult>([&](auto ok, auto err) { BackendClient::LoginWithCustomID(wrongTitle, ok, err); });
  EXPECT_EQ(bad.code(), "InvalidTitleId");

  auto empty = c.Login("");
  ASSERT_TRUE(empty.error);
  EXPECT_EQ(empty.error->HttpCode, 400);
  // The details are keyed by the field at fault, so a caller can tell which input was refused.
  EXPECT_EQ(empty.error->ErrorDetails.count("CustomId"), 1u);

  // Without permission to create, an unknown id is an error and not a new account.
  auto missing = c.Login("nobody", /*create=*/false);
  EXPECT_EQ(missing.code(), "AccountNotFound");
  {
    engine::Context::Scope scope(c.ctx);
    // Three refused attempts in a row leave the client signed out.
    EXPECT_FALSE(BackendClient::IsSignedIn());
  }
}

// This service cannot verify a provider's credential: the fake providers' form is taken in test mode only, and
// outside it every provider sign-in is refused while the device and custom ids still sign in.
TEST(BackendServiceOutsideTestMode, RefusesEveryProviderCredential) {
  // testMode is left alone here, while ServiceHarness switches it on; that is why this test builds
  // its own service. It calls Handle directly and needs no transport, so it is not a parameterized
  // test.
  BackendService::Options options;
  options.seedJson = TestSeed();
  BackendService service(options);
  const std::string title = service.TitleId();
  struct Case {
    const char* operation;
    std::string body;
    const char* code;  // null: signs in
  };
  // The custom id row carries text in the fake Facebook form and still signs in: what decides is
  // the operation, not how the text looks.
  const std::vector<Case> cases{
      {"LoginWithGoogleAccount", json::Encode(LoginWithGoogleAccountRequest{title, "fake-google:u", true}),
       "InvalidGoogleToken"},
      {"LoginWithGameCenter", json::Encode(LoginWithGameCenterRequest{title, "fake-gamecenter:u", true}),
       "InvalidGameCenterId"},
      {"LoginWithFacebook", json::Encode(LoginWithFacebookRequest{title, "fake-fb:u", true}), "InvalidFacebookToken"},
      {"LoginWithApple", json::Encode(LoginWithAppleRequest{title, "fake-apple:u", true}), "InvalidAppleToken"},
      {"LoginWithCustomID", json::Encode(LoginWithCustomIDRequest{title, "fake-fb:u", true}), nullptr},
      {"LoginWithAndroidDeviceID",
       json::Encode(LoginWithAndroidDeviceIDRequest{title, "device-1", "Pixel", "Android 14", true}), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // The ticket is empty because a sign-in comes before there is a session.
    const ServiceAnswer answer = service.Handle(c.operation, "", c.body);
    if (c.code == nullptr) {
      EXPECT_EQ(answer.status, 200) << answer.body;
      continue;
    }
    // Refusals carry their code in the body, so the body must decode as an error before the code
    // can be compared.
    BackendError error;
    ASSERT_FALSE(json::Decode(answer.body, error)) << answer.body;
    EXPECT_EQ(error.Error, c.code);
  }
}

// Signs in twice for each kind, first creating and then finding the account, and collects the
// player ids to show that no two kinds share one.
TEST_P(BackendServiceTest, EveryKindOfSignInKeepsItsOwnIdentity) {
  struct Case {
    const char* name;
    // The rows hold generic lambdas; this type fixes their callbacks to those of a sign-in, so
    // kinds with different request records fit in one table.
    std::function<void(Client&, const std::string&, ResultCallback<LoginResult>, ErrorCallback)> send;
    const char* badCode;  // what a malformed credential answers; null where any text is an id
    const char* prefix;   // the fake provider's credential form
  };
  const std::vector<Case> cases{
      {"android",
       [](Client&, const std::string& key, auto ok, auto err) {
         BackendClient::LoginWithAndroidDeviceID({"", key, "Pixel", "Android 14", true}, ok, err);
       },
       nullptr, ""},
      {"ios",
       [](Client&, const std::string& key, auto ok, auto err) {
         BackendClient::LoginWithIOSDeviceID({"", key, "iPhone", "iOS 17", true}, ok, err);
       },
       nullptr, ""},
      {"google",
       [](Client&, const std::string& key, auto ok, auto err) {
         BackendClient::LoginWithGoogleAccount({"", key, true}, ok, err);
       },
       "InvalidGoogleToken", "fake-google:"},
      {"gamecenter",
       [](Client&, const std::string& key, auto ok, auto err) {
         BackendClient::LoginWithGameCenter({"", key, true}, ok, err);
       },
       "InvalidGameCenterId", "fake-gamecenter:"},
      {"facebook",
       [](Client&, const std::string& key, auto ok, auto err) {
         BackendClient::LoginWithFacebook({"", key, true}, ok, err);
       },
       "InvalidFacebookToken", "fake-fb:"},
      {"apple",
       [](Client&, const std::string& key, auto ok, auto err) {
         BackendClient::LoginWithApple({"", key, true}, ok, err);
       },
       "InvalidAppleToken", "fake-apple:"},
  };
  std::set<std::string> players;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new client per kind, so no session from the previous kind is around.
    Client& c = NewClient();
    // The same key under every kind: each kind is its own identity.
    const std::string key = std::string(k.prefix) + "user-1";
    auto created = c.Call<LoginResult>([&](auto ok, auto err) { k.send(c, key, ok, err); });
    ASSERT_TRUE(created.ok()) << created.code();
    EXPECT_TRUE(created.result->NewlyCreated);
    auto found = c.Call<LoginResult>([&](auto ok, auto err) { k.send(c, key, ok, err); });
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found.result->PlayFabId, created.result->PlayFabId);
    players.insert(created.result->PlayFabId);
    // Kinds without a code take any text as an id, so there is no malformed credential to try.
    if (k.badCode) {
      // One credential has the right prefix but a blank inside, the other lacks the prefix; both
      // must be refused with the kind's own code.
      for (const std::string& bad : {std::string(k.prefix) + "has space", std::string("user-1")}) {
        EXPECT_EQ(c.Call<LoginResult>([&](auto ok, auto err) { k.send(c, bad, ok, err); }).code(), k.badCode) << bad;
      }
    }
  }
  // Six kinds must give six players. Android and iOS are the sharpest pair, since their prefixes
  // are empty and both send exactly "user-1".
  EXPECT_EQ(players.size(), cases.size());
}

TEST_P(BackendServiceTest, CallsNeedALiveSession) {
  Client& c = NewClient();
  // Sent before any sign-in; the refusal still arrives as a normal answer through the error
  // callback.
  auto before = c.Inventory();
  ASSERT_TRUE(before.error);
  EXPECT_EQ(before.error->HttpCode, 401);
  EXPECT_EQ(before.code(), "NotAuthenticated");

  ASSERT_TRUE(c.Login("p").ok());
  EXPECT_TRUE(c.Inventory().ok());
  // A day later the ticket has run out.
  harness.clock.Advance(24 * 3600 + 1);
  // The clock now stands 86,401 s past the sign-in. Only the session has ended: signing in again
  // with the same id makes the calls work once more.
  EXPECT_EQ(c.Inventory().code(), "NotAuthenticated");
  ASSERT_TRUE(c.Login("p").ok());
  EXPECT_TRUE(c.Inventory().ok());
}

// Follows one Facebook identity from its first owner to a second account. The steps build on each
// other: the forced move near the end needs the first link to be in place.
TEST_P(BackendServiceTest, LinksAttachAnIdentityOnceAndForceLinkMovesItFromAnotherAccount) {
  Client& owner = Player("owner");
  Client& other = Player("other");
  auto link = [](Client& c, const std::string& token, bool force) {
    return c.Call<LinkFacebookAccountResult>(
        [&](auto ok, auto err) { BackendClient::LinkFacebookAccount({token, force}, ok, err); });
  };
  ASSERT_TRUE(link(owner, "fake-fb:1", false).ok());
  EXPECT_TRUE(link(owner, "fake-fb:1", false).ok()) << "linking the same identity again is fine";
  // Force does not help here: it can take an identity from another account, but it does not
  // replace the one this account already has.
  EXPECT_EQ(link(owner, "fake-fb:2", true).code(), "AccountAlreadyLinked");
  EXPECT_EQ(link(other, "fake-fb:1", false).code(), "LinkedAccountAlreadyClaimed");
  // A malformed token is refused as such even with force.
  EXPECT_EQ(link(other, "bad token", true).code(), "InvalidFacebookToken");

  Client& fresh = NewClient();
  // Signs in without permission to create an account, so success means the identity led to an
  // existing one. It is used before and after the move to see which account that is.
  auto facebookLogin = [&] {
    return fresh.Call<LoginResult>(
        [](auto ok, auto err) { BackendClient::LoginWithFacebook({"", "fake-fb:1", false}, ok, err); });
  };
  auto viaFacebook = facebookLogin();
  ASSERT_TRUE(viaFacebook.ok());
  EXPECT_EQ(viaFacebook.result->PlayFabId, owner.playFabId);

  ASSERT_TRUE(link(other, "fake-fb:1", true).ok());
  // The same credential now opens the other account, so the forced link also took the identity
  // away from its first owner.
  auto moved = facebookLogin();
  ASSERT_TRUE(moved.ok());
  EXPECT_EQ(moved.result->PlayFabId, other.playFabId);

  // Apple links follow the same claim rule. The owner can take one although the Facebook identity
  // has just gone, and a second account cannot claim it without force.
  auto apple = [](Client& c, const std::string& token) {
    return c.Call<LinkAppleResult>([&](auto ok, auto err) { BackendClient::LinkApple({token, false}, ok, err); });
  };
  ASSERT_TRUE(apple(owner, "fake-apple:1").ok());
  EXPECT_EQ(apple(other, "fake-apple:1").code(), "LinkedAccountAlreadyClaimed");
}

TEST_P(BackendServiceTest, TheRealtimeTokenIsPerPlayerAndAppAndTheRoomServerCanCheckIt) {
  Client& c = Player("p");
  auto token = [&](const std::string& app) {
    return c.Call<GetPhotonAuthenticationTokenResult>(
        [&](auto ok, auto err) { BackendClient::GetPhotonAuthenticationToken({app}, ok, err); });
  };
  // An app id the title does not know is refused, so a token is issued only for a known app.
  EXPECT_EQ(token("other-app").code(), "InvalidPhotonApplicationId");
  auto first = token("rt-app");
  ASSERT_TRUE(first.ok());
  const std::string t1 = first.result->PhotonCustomAuthenticationToken;
  EXPECT_GE(t1.size(), 32u);

  // Asks the service directly on its server surface, whichever transport the test runs with. A
  // wrong token is not an error: the answer is still 200 and says so in Valid.
  auto check = [&](const std::string& user, const std::string& t) {
    ValidateRealtimeTokenRequest r{user, t, std::string("rt-app")};
    ServiceAnswer a = harness.service->Handle(Surface::Server, "ValidateRealtimeToken", {}, json::Encode(r));
    ValidateRealtimeTokenResult result;
    EXPECT_EQ(a.status, 200);
    EXPECT_FALSE(json::Decode(a.body, result));
    return result.Valid;
  };
  EXPECT_TRUE(check(c.playFabId, t1));
  // A single extra character is enough to fail the check.
  EXPECT_FALSE(check(c.playFabId, t1 + "x"));
  // The token itself is right but belongs to another player, so user and token are checked as a
  // pair.
  EXPECT_FALSE(check("0000000000000000", t1));
  // Asking again replaces the token.
  auto second = token("rt-app");
  ASSERT_TRUE(second.ok());
  // A client that keeps the first token after asking again would be turned away by the room
  // server.
  EXPECT_FALSE(check(c.playFabId, t1));
  EXPECT_TRUE(check(c.playFabId, second.result->PhotonCustomAuthenticationToken));
  // The check is the room server's, not a client call.
  EXPECT_EQ(c.Raw("ValidateRealtimeToken", "{}").status, 404);
}

// ---- account and display name

TEST_P(BackendServiceTest, DisplayNamesAreUniqueKeptExactlyAndThreeToTwentyFiveCharacters) {
  Client& a = Player("a");
  Client& b = Player("b");
  auto info = a.Call<GetAccountInfoResult>([](auto ok, auto err) { BackendClient::GetAccountInfo({}, ok, err); });
  ASSERT_TRUE(info.ok());
  EXPECT_EQ(info.result->AccountInfo.PlayFabId, a.playFabId);
  // A new account has no name at all, as opposed to an empty one.
  EXPECT_FALSE(info.result->AccountInfo.TitleInfo.DisplayName.has_value());

  auto set = [](Client& c, const std::string& name) {
    return c.Call<UpdateUserTitleDisplayNameResult>(
        [&](auto ok, auto err) { BackendClient::UpdateUserTitleDisplayName({name}, ok, err); });
  };
  // Comparing code() with an empty string covers the accepted rows, since a successful outcome has
  // no code.
  struct Case {
    std::string name;
    std::string code;  // empty: accepted
  };
  // Builds n copies of one character that takes four bytes in UTF-8 and counts as two units
  // towards the limit.
  auto smiles = [](int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "\xF0\x9F\x98\x80";
    return out;
  };
  // The limits are met exactly: "<N/A>" plus 20 letters is 25, and so is one letter plus 12 smiles
  // (1 + 24), while 13 smiles make 26. A lone smile counts 2 and is too short, but with a letter
  // it reaches 3. The name with a tab has a good length and is refused for its content, hence the
  // other code.
  const std::vector<Case> cases{
      {"ab", "InvalidParams"},
      {"abc", ""},
      {std::string(25, 'x'), ""},
      {std::string(26, 'x'), "InvalidParams"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9", ""},  // three characters in six bytes
      // Counted in UTF-16 code units, as the client counts: a character beyond the BMP is two.
      {"a\xF0\x9F\x98\x80", ""},
      {"\xF0\x9F\x98\x80", "InvalidParams"},
      {"<N/A>" + std::string(20, 'f'), ""},
      {"x" + smiles(12), ""},
      {smiles(13), "InvalidParams"},
      {"\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", ""},  // Arabic, four characters
      {"tab\there", "NameNotAllowed"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The same player sets name after name, so each accepted one replaces the last.
    auto r = set(a, k.name);
    EXPECT_EQ(r.code(), k.code);
    if (k.code.empty()) {
      ASSERT_TRUE(r.ok());
      EXPECT_EQ(r.result->DisplayName, k.name);
    }
  }
  ASSERT_TRUE(set(a, " Ace ").ok());
  EXPECT_TRUE(set(a, " Ace ").ok()) << "one's own name is not taken";
  EXPECT_EQ(set(b, " Ace ").code(), "NameNotAvailable");
  EXPECT_TRUE(set(b, "Ace").ok()) << "names are compared exactly, blanks included";
  // Reads the account again, because the first answer was taken before any name was set.
  info = a.Call<GetAccountInfoResult>([](auto ok, auto err) { BackendClient::GetAccountInfo({}, ok, err); });
  ASSERT_TRUE(info.ok());
  EXPECT_EQ(info.result->AccountInfo.TitleInfo.DisplayName, " Ace ");
}

// ---- title data, news, time, catalog

TEST_P(BackendServiceTest, TitleDataNewsAndTheClockComeFromTheService) {
  Client& c = Player("p");
  auto all = c.Call<GetTitleDataResult>([](auto ok, auto err) { BackendClient::GetTitleData({}, ok, err); });
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(all.result->Data.size(), 6u);
  EXPECT_EQ(all.result->Data["modes_data"], R"({"RoundTDM":{"Value":3}})") << "JSON values arrive as their text";
  GetTitleDataRequest some;
  // The key that does not exist is left out of the answer; the request as a whole still succeeds.
  some.Keys = std::vector<std::string>{"flag", "missing"};
  auto picked = c.Call<GetTitleDataResult>([&](auto ok, auto err) { BackendClient::GetTitleData(some, ok, err); });
  ASSERT_TRUE(picked.ok());
  ASSERT_EQ(picked.result->Data.size(), 1u);
  EXPECT_EQ(picked.result->Data["flag"], "on");

  GetTitleNewsRequest two;
  // The seed has more news than this, so the count has to cut the list after it was ordered by
  // age.
  two.Count = 2;
  auto news = c.Call<GetTitleNewsResult>([&](auto ok, auto err) { BackendClient::GetTitleNews(two, ok, err); });
  ASSERT_TRUE(news.ok());
  ASSERT_EQ(news.result->News.size(), 2u);
  EXPECT_EQ(news.result->News[0].NewsId, "n3") << "newest first";
  EXPECT_EQ(news.result->News[1].Title, "Two");

  // The half second checks that fractions of a second survive on the way to the client.
  harness.clock.Advance(90.5);
  auto time = c.Call<GetTimeResult>([](auto ok, auto err) { BackendClient::GetTime({}, ok, err); });
  ASSERT_TRUE(time.ok());
  EXPECT_EQ(time.result->Time, harness.clock.Now());
  bool answered = false;
  {
    engine::Context::Scope scope(c.ctx);
    // The flag is set only if the time matches, and there is no error callback. A wrong time or a
    // failure therefore shows up as Pump running into its limit.
    BackendClient::GetServerTime([&](const GetTimeResult& r) { answered = r.Time == harness.clock.Now(); }, {});
  }
  // Pump watches the variable itself through a reference, so the callback's write ends the wait.
  c.Pump(answered);
}

TEST_P(BackendServiceTest, TheCatalogComesInAuthoredOrderWithItsVersionAndPriceOrder) {
  Client& c = Player("p");
  auto v1 = c.Call<GetCatalogItemsResult>(
      [](auto ok, auto err) { BackendClient::GetCatalogItems({std::string("v1")}, ok, err); });
  ASSERT_TRUE(v1.ok());
  ASSERT_EQ(v1.result->Catalog.size(), 9u);
  // The first and the last of nine entries are compared, enough to notice a list that was sorted
  // or reversed.
  EXPECT_EQ(v1.result->Catalog[0].ItemId, "tarnvale.weapon.rifle");
  EXPECT_EQ(v1.result->Catalog[8].ItemId, "tarnvale.process.utility.1");
  EXPECT_EQ(v1.result->Catalog[0].CatalogVersion, "v1");
  EXPECT_EQ(v1.result->Catalog[0].VirtualCurrencyPrices.begin()->first, "GM") << "the first price stays first";
  // The seed's JSON object reaches the client as a string, which the client has to parse itself.
  EXPECT_EQ(*v1.result->Catalog[0].CustomData, R"({"class":"common","level":1})");
  auto v2 = c.Call<GetCatalogItemsResult>(
      [](auto ok, auto err) { BackendClient::GetCatalogItems({std::string("v2")}, ok, err); });
  // Versions are separate catalogs: the second one has a single item and does not add to the nine
  // of the first.
  ASSERT_TRUE(v2.ok());
  EXPECT_EQ(v2.result->Catalog.size(), 1u);
  auto none = c.Call<GetCatalogItemsResult>(
      [](auto ok, auto err) { BackendClient::GetCatalogItems({std::string("v9")}, ok, err); });
  // An unknown version is an error and not an empty list.
  EXPECT_EQ(none.code(), "CatalogNotFound");
}

// ---- economy

TEST_P(BackendServiceTest, ANewAccountStartsWithTheStarterGrant) {
  Client& c = Player("p");
  auto inv = c.Inventory();
  ASSERT_TRUE(inv.ok());
  ASSERT_EQ(inv.result->Inventory.size(), 2u);
  EXPECT_EQ(inv.result->Inventory[0].ItemId, "tarnvale.weapon.rifle");
  EXPECT_EQ(inv.result->Inventory[0].RemainingUses, 10);
  // The clock moves only by hand, so the grant's time can be compared for equality.
  EXPECT_EQ(inv.result->Inventory[0].PurchaseDate, harness.clock.Now());
  EXPECT_EQ(inv.result->Inventory[1].ItemId, "tarnvale.character.scout");
  EXPECT_FALSE(inv.result->Inventory[1].RemainingUses.has_value()) << "a skin is durable";
  EXPECT_EQ(inv.result->VirtualCurrency["CN"], 1000);
  EXPECT_EQ(inv.result->VirtualCurrency["GM"], 50);
}

// Runs all refusals against one account, so a refused purchase that took money or gave an item
// would upset the balances checked at the end.
TEST_P(BackendServiceTest, APurchaseIsRefusedUnlessItMatchesTheCatalogAndTheBalance) {
  Client& c = Player("p");
  struct Case {
    const char* item;
    int price;
    const char* currency;
    // Null leaves the version out of the request.
    const char* version;
    const char* code;
  };
  // The rifle costs 100 CN, so 99 is wrong, and the same 100 is wrong again under v2, which has
  // its own price. The order of the last two rows matters: the first cannon takes the whole
  // starting 1000 CN, and the second then finds nothing left.
  const std::vector<Case> cases{
      {"tarnvale.weapon.rifle", 99, "CN", nullptr, "WrongPrice"},
      {"tarnvale.weapon.rifle", 100, "CH", nullptr, "WrongVirtualCurrency"},
      {"tarnvale.utility.grenade", 50, "GM", nullptr, "WrongVirtualCurrency"},
      {"tarnvale.weapon.nothing", 100, "CN", nullptr, "ItemNotFound"},
      {"tarnvale.weapon.rifle", 100, "CN", "v9", "CatalogNotFound"},
      {"tarnvale.weapon.rifle", 100, "CN", "v2", "WrongPrice"},
      {"tarnvale.weapon.cannon", 1000, "CN", nullptr, ""},
      {"tarnvale.weapon.cannon", 1000, "CN", nullptr, "InsufficientFunds"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.item) + " " + k.currency);
    auto r = c.Purchase(k.item, k.price, k.currency,
                        k.version ? std::optional<std::string>(k.version) : std::nullopt);
    EXPECT_EQ(r.code(), k.code);
  }
  // Only the one good purchase changed anything.
  EXPECT_EQ(c.Balance("CN"), 0);
  EXPECT_EQ(c.Owned("tarnvale.weapon.cannon").size(), 1u);
  // Still the starting 10 uses, so none of the refused rifle purchases added any.
  EXPECT_EQ(c.Owned("tarnvale.weapon.rifle")[0].RemainingUses, 10);
}

// Buys one item of each sort: a rifle that tops up the stack already owned, two boxes that stay
// separate, and a process that runs out.
TEST_P(BackendServiceTest, ConsumablesStackWhileContainersAndProcessesAreInstancesOfTheirOwn) {
  Client& c = Player("p");
  const std::string rifleId = c.Owned("tarnvale.weapon.rifle")[0].ItemInstanceId;
  auto rifle = c.Purchase("tarnvale.weapon.rifle", 5, "GM");
  ASSERT_TRUE(rifle.ok());
  ASSERT_EQ(rifle.result->Items.size(), 1u);
  EXPECT_EQ(rifle.result->Items[0].ItemInstanceId, rifleId);
  // The starting 10 plus the 10 just bought; UsesIncrementedBy reports only the part that was
  // added.
  EXPECT_EQ(rifle.result->Items[0].RemainingUses, 20);
  EXPECT_EQ(rifle.result->Items[0].UsesIncrementedBy, 10);
  EXPECT_EQ(rifle.result->Items[0].UnitCurrency, "GM");

  ASSERT_TRUE(c.Purchase("tarnvale.container.basic", 10, "GM").ok());
  // Without this step both boxes would carry the same purchase time, because the clock stands
  // still by itself.
  harness.clock.Advance(5);
  ASSERT_TRUE(c.Purchase("tarnvale.container.basic", 200, "CN").ok());
  std::vector<ItemInstance> boxes = c.Owned("tarnvale.container.basic");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].ItemInstanceId, boxes[1].ItemInstanceId);
  EXPECT_LT(*boxes[0].PurchaseDate, *boxes[1].PurchaseDate);

  auto process = c.Purchase("tarnvale.process.weapon.1", 20, "CN");
  ASSERT_TRUE(process.ok());
  // The process lasts 60 s from its purchase, written as 60 times 10,000,000 ticks.
  EXPECT_EQ(process.result->Items[0].Expiration, harness.clock.Now().AddTicks(60LL * 10'000'000));
  // Checks both sides of the end: after 59 s the process is still listed, and at exactly 60 s it
  // is gone, so the moment of expiry already counts as expired.
  harness.clock.Advance(59);
  EXPECT_EQ(c.Owned("tarnvale.process.weapon.1").size(), 1u);
  harness.clock.Advance(1);
  EXPECT_TRUE(c.Owned("tarnvale.process.weapon.1").empty()) << "an expired instance is left out";
}

TEST_P(BackendServiceTest, ABundleGrantsItsContentsAtPurchaseAndListsThem) {
  Client& c = Player("p");
  auto bought = c.Purchase("tarnvale.bundle.pack", 400, "CN");
  ASSERT_TRUE(bought.ok());
  // The bundle itself comes first, followed by the three items it contains.
  ASSERT_EQ(bought.result->Items.size(), 4u);
  const ItemInstance& bundle = bought.result->Items[0];
  EXPECT_EQ(bundle.ItemId, "tarnvale.bundle.pack");
  EXPECT_EQ(bundle.RemainingUses, 1);
  ASSERT_TRUE(bundle.BundleContents);
  ASSERT_EQ(bundle.BundleContents->size(), 3u);
  EXPECT_EQ((*bundle.BundleContents)[0], "tarnvale.weapon.rifle");
  EXPECT_EQ((*bundle.BundleContents)[1], "tarnvale.utility.grenade");
  // Starts at 1 to skip the bundle; the others point back to it, so a client can tell what came
  // out of which purchase.
  for (std::size_t i = 1; i < bought.result->Items.size(); ++i) {
    EXPECT_EQ(bought.result->Items[i].BundleParent, bundle.ItemInstanceId);
  }
  // The starting 50 GM plus 7 from the bundle; the price was paid in CN, so nothing is taken off
  // here.
  EXPECT_EQ(c.Balance("GM"), 57) << "bundle currencies arrive with the purchase";
  EXPECT_EQ(c.Owned("tarnvale.utility.grenade")[0].RemainingUses, 5);

  // Opening it for the reveal is a consumption; it grants nothing more.
  auto opened = c.Call<ConsumeItemResult>(
      [&](auto ok, auto err) { BackendClient::ConsumeItem({bundle.ItemInstanceId, 1, {}}, ok, err); });
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened.result->RemainingUses, 0);
  // The bundle had a single use, so consuming it removes the instance.
  EXPECT_TRUE(c.Owned("tarnvale.bundle.pack").empty());
  EXPECT_EQ(c.Balance("GM"), 57);
}

// A box is first tried by a player who does not own it, then opened by its owner, then tried once
// more. The refused attempts come first, so the success after them shows that they left the box
// alone.
TEST_P(BackendServiceTest, UnlockingAContainerGrantsItsContentsAndRemovesIt) {
  Client& owner = Player("owner");
  Client& thief = Player("thief");
  auto box = owner.Purchase("tarnvale.container.basic", 200, "CN");
  ASSERT_TRUE(box.ok());
  const std::string boxId = box.result->Items[0].ItemInstanceId;
  const std::string rifleId = owner.Owned("tarnvale.weapon.rifle")[0].ItemInstanceId;
  auto unlock = [](Client& c, const std::string& id) {
    return c.Call<UnlockContainerItemResult>([&](auto ok, auto err) {
      UnlockContainerInstanceRequest r;
      r.ContainerItemInstanceId = id;
      r.CatalogVersion = "v1";
      BackendClient::UnlockContainerInstance(r, ok, err);
    });
  };
  EXPECT_EQ(unlock(thief, boxId).code(), "ItemNotOwned");
  // The rifle is owned but cannot be opened, which is told apart from an item the player does not
  // have.
  EXPECT_EQ(unlock(owner, rifleId).code(), "NotAContainer");

  auto opened = unlock(owner, boxId);
  ASSERT_TRUE(opened.ok()) << opened.code();
  EXPECT_EQ(opened.result->UnlockedItemInstanceId, boxId);
  ASSERT_EQ(opened.result->GrantedItems.size(), 2u);
  EXPECT_EQ(opened.result->GrantedItems[0].ItemId, "tarnvale.utility.grenade");
  EXPECT_EQ(opened.result->GrantedItems[0].UsesIncrementedBy, 5);
  // The second item is drawn from a table, so the test accepts either of two results; the grenades
  // before it are certain.
  const std::string rolled = opened.result->GrantedItems[1].ItemId;
  EXPECT_TRUE(rolled == "tarnvale.weapon.rifle" || rolled == "tarnvale.weapon.cannon") << rolled;
  EXPECT_EQ(opened.result->VirtualCurrency["CN"], 50u);
  // 1000 at the start, minus 200 for the box, plus 50 found inside: 850.
  EXPECT_EQ(owner.Balance("CN"), 1000 - 200 + 50);
  EXPECT_TRUE(owner.Owned("tarnvale.container.basic").empty());
  EXPECT_EQ(unlock(owner, boxId).code(), "ItemNotOwned") << "a box opens once";

  // The box's experience is earned with it.
  auto exp = owner.ReadData({"ExpData"}, /*readOnly=*/true);
  ASSERT_TRUE(exp.ok());
  // The 30 points are written to the read-only store by the opening itself; the client has sent no
  // request to earn them.
  EXPECT_EQ(Json::parse(exp.result->Data["ExpData"].Value)["totalExp"], 30);
}

TEST_P(BackendServiceTest, ConsumingRemovesUsesAndTheInstanceAtZero) {
  Client& c = Player("p");
  Client& other = Player("other");
  // The id belongs to the first player's starter rifle; the second player has a rifle too, but
  // another instance, so using this id is refused.
  const std::string rifleId = c.Owned("tarnvale.weapon.rifle")[0].ItemInstanceId;
  auto consume = [&](Client& who, int count) {
    return who.Call<ConsumeItemResult>(
        [&](auto ok, auto err) { BackendClient::ConsumeItem({rifleId, count, {}}, ok, err); });
  };
  EXPECT_EQ(consume(other, 1).code(), "ItemNotOwned");
  EXPECT_EQ(consume(c, 0).code(), "InvalidParams");
  // More than the 10 uses left is refused outright. The next call takes 3 and leaves 7, so the
  // refused one had taken nothing.
  EXPECT_EQ(consume(c, 11).code(), "NoRemainingUses");
  auto used = consume(c, 3);
  ASSERT_TRUE(used.ok());
  EXPECT_EQ(used.result->ItemInstanceId, rifleId);
  EXPECT_EQ(used.result->RemainingUses, 7);
  auto last = consume(c, 7);
  ASSERT_TRUE(last.ok());
  // The answer still reports 0, although the instance is gone from the inventory by then.
  EXPECT_EQ(last.result->RemainingUses, 0);
  EXPECT_TRUE(c.Owned("tarnvale.weapon.rifle").empty());
}

// ---- per-player data

TEST_P(BackendServiceTest, PlayerDataIsWrittenReadAndRemovedWithinItsLimits) {
  Client& c = Player("p");
  Client& other = Player("other");
  // The timestamp is stored as text; the service hands it back unchanged and does not read it as a
  // number.
  auto wrote = c.WriteData({{"lb_open_time_ABC", "133000000000000000"}, {"note", "x"}});
  ASSERT_TRUE(wrote.ok());
  auto read = c.ReadData({"lb_open_time_ABC", "absent"});
  ASSERT_TRUE(read.ok());
  // The key that was never written is left out, so the answer holds one entry and not an empty
  // second one.
  ASSERT_EQ(read.result->Data.size(), 1u);
  EXPECT_EQ(read.result->Data["lb_open_time_ABC"].Value, "133000000000000000");
  EXPECT_EQ(read.result->Data["lb_open_time_ABC"].LastUpdated, harness.clock.Now());
  EXPECT_EQ(read.result->Data["lb_open_time_ABC"].Permission, "Private");
  EXPECT_TRUE(other.ReadData({"note"}).result->Data.empty()) << "each player has their own data";

  // Removing a key that does not exist is no error, so a client need not check first.
  auto removed = c.WriteData({}, {"note", "never-there"});
  ASSERT_TRUE(removed.ok());
  // A removal counts as a change and raises the version just as a write does.
  EXPECT_GT(removed.result->DataVersion, wrote.result->DataVersion);
  EXPECT_TRUE(c.ReadData({"note"}).result->Data.empty());

  // Three ways to go too far: eleven keys in one request, a key of 65 characters and a value of
  // 10,001. Each gives the same code.
  Dict<std::string> tooMany;
  for (int i = 0; i < 11; ++i) tooMany["k" + std::to_string(i)] = "v";
  EXPECT_EQ(c.WriteData(tooMany).code(), "InvalidParams");
  EXPECT_EQ(c.WriteData({{std::string(65, 'k'), "v"}}).code(), "InvalidParams");
  EXPECT_EQ(c.WriteData({{"big", std::string(10'001, 'v')}}).code(), "InvalidParams");
  // The client's store is not the server's read-only one.
  ASSERT_TRUE(c.WriteData({{"ExpData", R"({"totalExp":99999})"}}).ok());
  // The key written just above has the same name, yet the read-only store shows nothing, so a
  // client cannot give itself experience this way.
  EXPECT_TRUE(c.ReadData({"ExpData"}, true).result->Data.empty());
}

// ---- statistics and leaderboard

TEST_P(BackendServiceTest, KillsAddUpAndTheLeaderboardCentresOnThePlayer) {
  std::vector<Client*> players;
  for (int i = 0; i < 5; ++i) players.push_back(&Player("p" + std::to_string(i)));
  // The version is 0 unless a caller passes another, which lets one call below send a version that
  // does not exist.
  auto post = [](Client& c, int value, std::optional<std::uint32_t> version = 0u) {
    UpdatePlayerStatisticsRequest r;
    r.Statistics = {{"Kills", value, version}};
    return c.Call<UpdatePlayerStatisticsResult>(
        [&](auto ok, auto err) { BackendClient::UpdatePlayerStatistics(r, ok, err); });
  };
  for (int i = 0; i < 5; ++i) {
    // Posts 0, 10, 20, 30 and 40 for p0 to p4, with a second on the clock between them.
    ASSERT_TRUE(post(*players[i], i * 10).ok());
    harness.clock.Advance(1);
  }
  ASSERT_TRUE(post(*players[1], 25).ok());  // 10 + 25: ties with nobody, passes p3
  // Kills can only be added, so a negative amount is refused and cannot lower a total.
  EXPECT_EQ(post(*players[0], -1).code(), "InvalidParams");
  EXPECT_EQ(post(*players[0], 1, 3u).code(), "StatisticVersionInvalid");

  auto stats = players[1]->Call<GetPlayerStatisticsResult>(
      [](auto ok, auto err) { BackendClient::GetPlayerStatistics({}, ok, err); });
  ASSERT_TRUE(stats.ok());
  ASSERT_EQ(stats.result->Statistics.size(), 1u);
  EXPECT_EQ(stats.result->Statistics[0].StatisticName, "Kills");
  // 10 and 25 were posted: values are added up and do not replace each other.
  EXPECT_EQ(stats.result->Statistics[0].Value, 35);

  // Only this player gets a name, so finding it on the board shows that the name belongs to the
  // right row.
  UpdateUserTitleDisplayNameRequest name{"Second"};
  ASSERT_TRUE(players[1]
                  ->Call<UpdateUserTitleDisplayNameResult>(
                      [&](auto ok, auto err) { BackendClient::UpdateUserTitleDisplayName(name, ok, err); })
                  .ok());
  GetLeaderboardAroundPlayerRequest r;
  r.StatisticName = "Kills";
  // Three rows with the player in the middle where possible; at either end the window shifts so
  // that it is still full.
  r.MaxResultsCount = 3;
  r.ProfileConstraints = PlayerProfileViewConstraints{true, true};
  auto board = players[0]->Call<GetLeaderboardAroundPlayerResult>(
      [&](auto ok, auto err) { BackendClient::GetLeaderboardAroundPlayer(r, ok, err); });
  ASSERT_TRUE(board.ok());
  // Values 40, 35, 30, 20, 0: the last player sees the bottom three.
  ASSERT_EQ(board.result->Leaderboard.size(), 3u);
  // Positions count from 0, so the last three of five players are 2, 3 and 4.
  EXPECT_EQ(board.result->Leaderboard[0].Position, 2);
  EXPECT_EQ(board.result->Leaderboard[0].StatValue, 30);
  EXPECT_EQ(board.result->Leaderboard[2].PlayFabId, players[0]->playFabId);
  // The leader has nobody above, so the window starts at their own row and the named player with
  // 35 comes second.
  auto top = players[4]->Call<GetLeaderboardAroundPlayerResult>(
      [&](auto ok, auto err) { BackendClient::GetLeaderboardAroundPlayer(r, ok, err); });
  ASSERT_TRUE(top.ok());
  EXPECT_EQ(top.result->Leaderboard[0].PlayFabId, players[4]->playFabId);
  EXPECT_EQ(top.result->Leaderboard[1].Profile->DisplayName, "Second");
  EXPECT_TRUE(top.result->Leaderboard[1].Profile->Locations.has_value());

  // A statistic nobody knows gives an empty board and no error.
  r.StatisticName = "Unknown";
  auto empty = players[0]->Call<GetLeaderboardAroundPlayerResult>(
      [&](auto ok, auto err) { BackendClient::GetLeaderboardAroundPlayer(r, ok, err); });
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty.result->Leaderboard.empty());
}

// A player who has posted no kills still finds a row of their own, at 0 behind everyone who has, and the rows
// around it keep their places.
TEST_P(BackendServiceTest, APlayerWithoutKillsHasTheirOwnRowAtTheEnd) {
  Client& alone = Player("alone");
  // The lambda below holds this request by reference, so changing the row count later in the test
  // changes what it asks for.
  GetLeaderboardAroundPlayerRequest r;
  r.StatisticName = "Kills";
  r.MaxResultsCount = 3;
  auto read = [&](Client& c) {
    auto board = c.Call<GetLeaderboardAroundPlayerResult>(
        [&](auto ok, auto err) { BackendClient::GetLeaderboardAroundPlayer(r, ok, err); });
    EXPECT_TRUE(board.ok());
    std::vector<std::pair<int, int>> rows;  // position, value
    for (const PlayerLeaderboardEntry& e : board.result->Leaderboard) rows.emplace_back(e.Position, e.StatValue);
    // The last row's player is returned with the rows, because the player without kills is
    // expected to stand there.
    return std::make_pair(rows, board.result->Leaderboard.empty() ? "" : board.result->Leaderboard.back().PlayFabId);
  };
  auto [first, last] = read(alone);
  // Alone on the board, the player is at position 0 with value 0, although nothing was ever
  // posted.
  EXPECT_EQ(first, (std::vector<std::pair<int, int>>{{0, 0}}));
  EXPECT_EQ(last, alone.playFabId);

  for (int i = 0; i < 4; ++i) {
    Client& p = Player("p" + std::to_string(i));
    UpdatePlayerStatisticsRequest post;
    // The four players post 40, 30, 20 and 10, so they take positions 0 to 3.
    post.Statistics = {{"Kills", 10 * (4 - i), 0u}};
    ASSERT_TRUE(p.Call<UpdatePlayerStatisticsResult>(
                     [&](auto ok, auto err) { BackendClient::UpdatePlayerStatistics(post, ok, err); })
                    .ok());
  }
  auto [rows, mine] = read(alone);
  // The player moves back to position 4, and the window of three ends there; the two above keep
  // positions and values.
  EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{2, 20}, {3, 10}, {4, 0}}));
  EXPECT_EQ(mine, alone.playFabId);
  // Asking for more rows than there are players gives all five and no padding.
  r.MaxResultsCount = 10;
  EXPECT_EQ(read(alone).first.size(), 5u);
  EXPECT_EQ(read(alone).first.back(), (std::pair<int, int>{4, 0}));
}

// ---- cloud functions

TEST_P(BackendServiceTest, MatchResultsEarnExperienceFromTheTitleFormulaAndAnImpossibleKillCountEarnsNothing) {
  Client& c = Player("p");
  auto won = c.Cloud("ProcessMatchResults", {{"wonGame", true}, {"kills", 3}});
  ASSERT_TRUE(won.ok());
  EXPECT_FALSE(won.result->Error);
  EXPECT_EQ(won.result->FunctionResult->at("expGained"), 130);
  const Json exp = Json::parse(c.ReadData({"ExpData"}, true).result->Data["ExpData"].Value);
  // The stored record is compared as parsed JSON, so the order of its fields does not matter.
  EXPECT_EQ(exp, Json::parse(R"({"totalExp":130,"currentExp":30,"nextRankExp":200,"rank":2})"));

  auto lost = c.Cloud("ProcessMatchResults", {{"wonGame", false}, {"kills", 50}});
  ASSERT_TRUE(lost.ok());
  EXPECT_EQ(lost.result->FunctionResult->at("expGained"), 40 + 50 * 10) << "up to 50 kills count";
  // The 130 from the first match plus 540 from this one. A lost match earns too.
  EXPECT_EQ(lost.result->FunctionResult->at("ExpData").at("totalExp"), 670);
  EXPECT_EQ(lost.result->FunctionResult->at("ExpData").at("rank"), 4);
  // A count no match can hold is refused whole: it earns nothing, not the most a match can.
  for (const Json& kills : {Json(51), Json(-1), Json(std::numeric_limits<std::uint64_t>::max())}) {
    SCOPED_TRACE(kills.dump());
    // The largest unsigned 64-bit value is among the counts because it would turn into -1 if it
    // were squeezed into a signed number; it has to be refused like the others.
    auto wish = c.Cloud("ProcessMatchResults", {{"wonGame", true}, {"kills", kills}});
    ASSERT_TRUE(wish.ok());
    // The call succeeds while the function fails, so two levels have to be checked: ok() for the
    // request and Error inside its result.
    ASSERT_TRUE(wish.result->Error);
    EXPECT_EQ(wish.result->Error->Error, "InvalidArguments");
  }
  // The total still stands at 670, so the three refused results added nothing.
  EXPECT_EQ(Json::parse(c.ReadData({"ExpData"}, true).result->Data["ExpData"].Value).at("totalExp"), 670);

  auto bad = c.Cloud("ProcessMatchResults", {{"wonGame", "yes"}, {"kills", 1}});
  ASSERT_TRUE(bad.ok()) << "a function's failure is part of its result";
  ASSERT_TRUE(bad.result->Error);
  EXPECT_EQ(bad.result->Error->Error, "InvalidArguments");
  auto unknown = c.Cloud("FuseEverything");
  ASSERT_TRUE(unknown.ok());
  // An unknown function is reported in the same place, inside a successful answer.
  EXPECT_EQ(unknown.result->Error->Error, "CloudScriptNotFound");
  auto won2 = c.Cloud("PlayerWonTheGame");
  ASSERT_TRUE(won2.ok());
  EXPECT_FALSE(won2.result->Error);

  // The one revision here runs whatever the client selects, in either spelling, revision 0 included.
  for (const char* selection : {"latest", "specific", "Live", "bogus"}) {
    SCOPED_TRACE(selection);
    // Built by hand because the Cloud helper always selects revision 1 as "Specific".
    ExecuteEntityCloudScriptRequest r;
    r.FunctionName = "PlayerWonTheGame";
    r.RevisionSelection = selection;
    r.SpecificRevision = 0;
    auto ran = c.Call<ExecuteCloudScriptResult>(
        [&](auto ok, auto err) { BackendClient::ExecuteEntityCloudScript(r, ok, err); });
    // An unknown selection is a fault of the request, so here the call itself fails and no
    // function result comes back.
    if (std::string(selection) == "bogus") {
      EXPECT_EQ(ran.code(), "InvalidParams");
    } else {
      ASSERT_TRUE(ran.ok());
      EXPECT_FALSE(ran.result->Error);
    }
  }
}

// Walks through one merge: claiming too early, claiming the wrong item, claiming in time, claiming
// twice, and claiming on a record with no purchase behind it.
TEST_P(BackendServiceTest, AProcessResultIsGrantedOnlyOnceItsProcessHasFinished) {
  Client& c = Player("p");
  const Json cannon = {{"grantedItemId", "tarnvale.weapon.cannon"}};
  EXPECT_EQ(c.Cloud("GrantItemsToUser", cannon).result->Error->Error, "NoFinishedProcess");

  // The merge screen's order: the process item is bought, then the record stored.
  ASSERT_TRUE(c.Purchase("tarnvale.process.weapon.1", 20, "CN").ok());
  // Written by the client, so the service cannot rely on it alone; the grant also needs the
  // process item that was bought.
  const std::string record = R"({"item1":"tarnvale.weapon.rifle","item2":"tarnvale.weapon.rifle","result":"tarnvale.weapon.cannon"})";
  ASSERT_TRUE(c.WriteData({{"weapons_upgrading_process", record}}).ok());
  EXPECT_EQ(c.Cloud("GrantItemsToUser", cannon).result->Error->Error, "ProcessNotFinished");
  // The rifle appears in the record as an ingredient but not as its result, so it cannot be
  // claimed.
  EXPECT_EQ(c.Cloud("GrantItemsToUser", {{"grantedItemId", "tarnvale.weapon.rifle"}}).result->Error->Error,
            "NoFinishedProcess")
      << "only the record's result";

  // Exactly the 60 s the process lasts. From this moment the inventory no longer lists the process
  // item, yet the grant still finds that it was bought.
  harness.clock.Advance(60);
  auto granted = c.Cloud("GrantItemsToUser", cannon);
  ASSERT_TRUE(granted.ok());
  // The message is read only if the expectation fails, and then there is an error to read it from.
  EXPECT_FALSE(granted.result->Error) << granted.result->Error->Message;
  EXPECT_EQ(c.Owned("tarnvale.weapon.cannon").size(), 1u);
  EXPECT_TRUE(c.ReadData({"weapons_upgrading_process"}).result->Data.empty()) << "the record goes with the grant";
  EXPECT_EQ(c.Cloud("GrantItemsToUser", cannon).result->Error->Error, "NoFinishedProcess") << "once only";

  // A record written without a process bought gives nothing.
  ASSERT_TRUE(c.WriteData({{"weapons_fusing_process", record}}).ok());
  // The record is complete but nothing was bought for it, so it is treated as if there were no
  // process.
  EXPECT_EQ(c.Cloud("GrantItemsToUser", cannon).result->Error->Error, "NoFinishedProcess");
  // The refused claim did not add uses to the cannon that was granted before.
  EXPECT_EQ(c.Owned("tarnvale.weapon.cannon")[0].RemainingUses, 3);
}

TEST_P(BackendServiceTest, TheFreeBoxIsGrantedOnlyWhileNoneIsOwned) {
  Client& c = Player("p");
  auto first = c.Cloud("GrantFreeLootBox");
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.result->FunctionResult->at("granted"), true);
  // Moves the clock so that a box handed out by the second call would carry a later time than the
  // first.
  harness.clock.Advance(10);
  auto second = c.Cloud("GrantFreeLootBox");
  // Being refused a second box is a normal result with granted set to false, not an error.
  EXPECT_EQ(second.result->FunctionResult->at("granted"), false);
  std::vector<ItemInstance> boxes = c.Owned("tarnvale.container.free");
  ASSERT_EQ(boxes.size(), 1u);
  // Ten seconds before now is when the first call was made, so the second call did not restart the
  // time.
  EXPECT_EQ(*boxes[0].PurchaseDate, harness.clock.Now().AddTicks(-10LL * 10'000'000)) << "timed from its grant";

  auto opened = c.Call<UnlockContainerItemResult>([&](auto ok, auto err) {
    // The fields are filled by position: the box's instance id comes first and the catalog version
    // third.
    BackendClient::UnlockContainerInstance({boxes[0].ItemInstanceId, {}, std::string("v1"), {}}, ok, err);
  });
  ASSERT_TRUE(opened.ok());
  // Opening the box removed it, so nothing stands in the way of the next free one, even though no
  // time has passed.
  EXPECT_EQ(c.Cloud("GrantFreeLootBox").result->FunctionResult->at("granted"), true);
}

// ---- failures and bad input

TEST_P(BackendServiceTest, InjectedFailuresAnswerTheNextCallsAndChangeNothing) {
  Client& c = Player("p");
  BackendError busy;
  busy.Error = "ServiceUnavailable";
  busy.HttpCode = 503;
  busy.ErrorMessage = "Try later";
  // Set on the service itself, below the transport, so the same failure has to reach the client in
  // process and over HTTP.
  harness.service->FailNext("PurchaseItem", 2, busy);
  for (int i = 0; i < 2; ++i) {
    auto r = c.Purchase("tarnvale.weapon.rifle", 100, "CN");
    ASSERT_TRUE(r.error);
    // Status and message arrive as they were injected, so clients can be tested against any
    // failure they need to handle.
    EXPECT_EQ(r.error->HttpCode, 503);
    EXPECT_EQ(r.error->ErrorMessage, "Try later");
  }
  // The two failed purchases took no money, which shows that the injected answer comes before the
  // purchase is carried out.
  EXPECT_EQ(c.Balance("CN"), 1000);
  // The third call is past the count of 2 and goes through at the normal price, leaving 1000 - 100
  // = 900.
  EXPECT_TRUE(c.Purchase("tarnvale.weapon.rifle", 100, "CN").ok());
  EXPECT_EQ(c.Balance("CN"), 900);
}

// Sends a series of broken requests from one signed-in player and then checks that balance and
// inventory are as they were at the start.
TEST_P(BackendServiceTest, BadInputIsRefusedByFieldAndNeitherChangesDataNorStopsTheService) {
  Client& c = Player("p");
  struct Case {
    const char* operation;
    std::string body;
    int status;
    std::string names;  // text the message must hold
  };
  // The first body lacks its closing brace. 1e40 is a valid JSON number that no integer price can
  // hold. The 70,000-character id makes the body larger than the 65,536 bytes the message names,
  // and the last row has a good body for an operation that does not exist.
  const std::vector<Case> cases{
      {"PurchaseItem", R"({"ItemId":"tarnvale.weapon.rifle","Price":100)", 400, "JSON"},
      {"PurchaseItem", R"({"Price":100,"VirtualCurrency":"CN"})", 400, "ItemId"},
      {"PurchaseItem", R"({"ItemId":"tarnvale.weapon.rifle","Price":"100","VirtualCurrency":"CN"})", 400, "Price"},
      {"PurchaseItem", R"({"ItemId":"tarnvale.weapon.rifle","Price":1e40,"VirtualCurrency":"CN"})", 400, "Price"},
      {"PurchaseItem", R"([1,2])", 400, "body"},
      {"UpdatePlayerStatistics", R"({"Statistics":[{"StatisticName":"Kills","Value":true}]})", 400,
       "Statistics[0].Value"},
      {"PurchaseItem", R"({"ItemId":")" + std::string(70'000, 'x') + R"(","Price":1,"VirtualCurrency":"CN"})", 400,
       "65536"},
      {"NoSuchOperation", "{}", 404, ""},
  };
  for (const Case& k : cases) {
    // Only the first 80 characters go into the trace, so the oversized body does not flood the
    // output.
    SCOPED_TRACE(std::string(k.operation) + " " + k.body.substr(0, 80));
    // Sent raw because the typed requests could not even express most of these bodies.
    RawAnswer a = c.Raw(k.operation, k.body);
    EXPECT_EQ(a.status, k.status);
    BackendError e = BackendClient::DecodeError(a);
    // Searching for an empty text always succeeds, so the row for the unknown operation is judged
    // by its status alone.
    EXPECT_NE(e.ErrorMessage.find(k.names), std::string::npos) << e.ErrorMessage;
  }
  EXPECT_EQ(c.Balance("CN"), 1000);
  EXPECT_EQ(c.Owned("tarnvale.weapon.rifle")[0].RemainingUses, 10);
}

// Collects errors from several kinds of refused calls, some of which were given another player's
// id as input, and searches their reports for ids and the token.
TEST_P(BackendServiceTest, NoErrorNamesATicketATokenOrAPlayer) {
  Client& c = Player("p");
  Client& other = Player("other");
  auto token = c.Call<GetPhotonAuthenticationTokenResult>(
      [](auto ok, auto err) { BackendClient::GetPhotonAuthenticationToken({"rt-app"}, ok, err); });
  ASSERT_TRUE(token.ok());
  std::vector<BackendError> errors;
  // Takes the outcome of any call type and keeps its error if there is one; a failure inside a
  // cloud function's result is not picked up here.
  auto keep = [&](const auto& outcome) {
    if (outcome.error) errors.push_back(*outcome.error);
  };
  keep(c.Purchase("tarnvale.weapon.cannon", 1000, "GM"));
  // The other player's id is passed where an item id belongs, so a message that repeats its input
  // would give it away.
  keep(c.Cloud("GrantItemsToUser", {{"grantedItemId", other.playFabId}}));
  keep(c.Call<GetUserDataResult>([&](auto ok, auto err) {
    BackendClient::GetUserData({std::nullopt, std::string("FFFFFFFFFFFFFFFF")}, ok, err);
  }));
  keep(c.Call<ConsumeItemResult>([&](auto ok, auto err) { BackendClient::ConsumeItem({other.playFabId, 1, {}}, ok, err); }));
  // Makes sure there is something to search: if the calls above had succeeded, the loop below
  // would pass without checking anything.
  ASSERT_GE(errors.size(), 3u);
  {
    engine::Context::Scope scope(c.ctx);
    // A new connection has no session yet, so the inventory request that follows is refused and
    // adds the error of a signed-out call.
    BackendClient::Install(harness.Connect());
  }
  keep(c.Inventory());
  for (const BackendError& e : errors) {
    // The report joins code, message and details, so one search covers all three.
    const std::string report = e.GenerateErrorReport();
    SCOPED_TRACE(report);
    EXPECT_EQ(report.find(c.playFabId), std::string::npos);
    EXPECT_EQ(report.find(other.playFabId), std::string::npos);
    EXPECT_EQ(report.find(token.result->PhotonCustomAuthenticationToken), std::string::npos);
  }
}

}  // namespace
}  // namespace backend_test
