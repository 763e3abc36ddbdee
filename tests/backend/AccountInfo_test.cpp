/*
 * Exercises the display-name rules and the account manager's set, apply and revert steps against a
 * service in this process. The tests that use a ClientRig call the manager, run frames so that the
 * answers arrive, and then compare the callback results, tempDisplayName and displayName with the
 * names the recording connection saw leave. A set name lands in tempDisplayName first and reaches
 * displayName only through ApplyDisplayNameChange, so the order of set, run and apply matters.
 */
#include "backend/PlayFabAccountInfoManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/testing/LogCapture.h"
#include "services/backend/DisplayNameRules.h"
#include "tests/backend/ClientRig.h"

namespace backend_test {
namespace {

// The display names the backend was asked to take, in order.
std::vector<std::string> NamesSent(const ClientRig& rig) {
  std::vector<std::string> out;
  for (const auto& body : rig.connection->Sent("UpdateUserTitleDisplayName")) out.push_back(body["DisplayName"]);
  return out;
}

// Repeats a whole byte sequence, which the fill constructor of std::string cannot do: kSmile is
// four bytes long.
std::string Repeat(const std::string& unit, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += unit;
  return out;
}

// Another player takes `name` on the service.
void ClaimName(services::backend::BackendService& service, const std::string& name) {
  using namespace services::backend;
  // Handle is called on the service directly, so this traffic never shows up in a rig's NamesSent.
  // A failed ASSERT here leaves only this helper; the calling test goes on.
  LoginResult other;
  ASSERT_FALSE(json::Decode(service
                                .Handle("LoginWithCustomID", {},
                                        json::Encode(LoginWithCustomIDRequest{service.TitleId(), "someone-else", true}))
                                .body,
                            other));
  ASSERT_EQ(service
                .Handle("UpdateUserTitleDisplayName", other.SessionTicket,
                        json::Encode(UpdateUserTitleDisplayNameRequest{name}))
                .status,
            200);
}

const std::string kSmile = "\xF0\x9F\x98\x80";  // two UTF-16 code units

TEST(DisplayName, LengthsAreUtf16CodeUnitsOnBothSides) {
  struct Case {
    std::string name;
    int length;
  };
  // The second name is four two-byte characters, so eight bytes count as 4. Bytes that are not
  // valid UTF-8 still count one each: "ab\xFF" gives 3, and the cut-off sequence "\xE2\x82" gives
  // 2.
  for (const Case& c : {Case{"abc", 3}, Case{"\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", 4}, Case{kSmile, 2},
                        Case{"<N/A>" + std::string(20, 'a'), 25}, Case{"ab\xFF", 3}, Case{"\xE2\x82", 2}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(services::backend::DisplayNameLength(c.name), c.length);
  }
  const std::string placeholder = PlayFabAccountInfoManager::NewPlaceholderName();
  // The five characters of "<N/A>" plus 20 more make 25, the longest length a name may have. The
  // search for capitals starts at index 5 because the prefix itself holds an "A".
  EXPECT_EQ(services::backend::DisplayNameLength(placeholder), 25);
  EXPECT_TRUE(placeholder.starts_with("<N/A>"));
  EXPECT_EQ(placeholder[5 + 8], '-');
  EXPECT_EQ(placeholder.find_first_of("ABCDEF", 5), std::string::npos) << "lower-case hex";
}

TEST(DisplayName, AValidNameIsThreeToTwentyFiveLongNotBlankAndNoPlaceholder) {
  struct Case {
    std::optional<std::string> name;
    bool valid;
  };
  // Four blanks and "<N/A>1234" are within the length limits, so they fail for their content
  // alone. "a" plus one smile is 1 + 2 = 3 units and passes; thirteen smiles are 26 units and
  // fail.
  for (const Case& c : {Case{std::nullopt, false}, Case{"", false}, Case{"    ", false}, Case{"ab", false},
                        Case{"abc", true}, Case{std::string(25, 'x'), true}, Case{std::string(26, 'x'), false},
                        Case{"<N/A>1234", false}, Case{"a" + kSmile, true}, Case{Repeat(kSmile, 13), false}}) {
    SCOPED_TRACE(c.name.value_or("null"));
    EXPECT_EQ(PlayFabAccountInfoManager::IsValidName(c.name), c.valid);
  }
}

// A new account has no display name: both the sign-in and the account read say so, and the facade relays each.
TEST(DisplayName, ANewAccountIsAskedForANameAndIsNotValidBeforeTheAccountIsRead) {
  ClientRig rig;
  int empty = 0;
  CommonDataManager::OnDisplayNameEmpty->Subscribe([&] { ++empty; });
  // Start is used instead of SignIn, which would also run the frames: the next check needs the
  // moment before any answer has been handled. The subscription comes first so that neither event
  // is missed.
  rig.Start();
  EXPECT_FALSE(rig.account->IsPlayerNameValid());
  rig.Run(1.0f);
  EXPECT_EQ(empty, 2);
  EXPECT_FALSE(*rig.account->displayName);
  EXPECT_TRUE(rig.connection->Sent("UpdateUserTitleDisplayName").empty());
}

TEST(DisplayName, ANameIsSetCheckedAppliedAndRevertedOnTheBackend) {
  ClientRig rig;
  rig.SignIn();
  std::vector<std::string> changes;
  PlayFabAccountInfoManager::OnDisplayNameChange->Subscribe([&](std::string name) { changes.push_back(name); });
  std::vector<bool> heard;
  // Each call gets its own 0.3 seconds, so one name is answered before the next step looks at it
  // or replaces it.
  auto set = [&](const std::string& name) {
    rig.account->SetPlayerDisplayName(name, [&](bool ok) { heard.push_back(ok); });
    rig.Run(0.3f);
  };

  set("Ace");
  EXPECT_EQ(*rig.account->tempDisplayName, "Ace");
  EXPECT_FALSE(*rig.account->displayName) << "not applied until the menu applies it";
  rig.account->ApplyDisplayNameChange();
  EXPECT_TRUE(rig.account->IsPlayerNameValid());
  set("Ace");  // the applied name: nothing is sent
  set("Bee");
  // The backend holds "Bee" by now, so reverting has to send the applied "Ace" again; resetting
  // the local value would not be enough.
  rig.account->RevertBackToOriginalDisplayName();
  rig.Run(0.3f);
  EXPECT_EQ(*rig.account->tempDisplayName, "Ace");
  // The three results belong to "Ace", the repeated "Ace" and "Bee": the unsent repeat still
  // reports true, and the revert does not call any of these callbacks. The third name sent and the
  // third change come from the revert.
  EXPECT_EQ(heard, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(NamesSent(rig), (std::vector<std::string>{"Ace", "Bee", "Ace"}));
  EXPECT_EQ(changes, (std::vector<std::string>{"Ace", "Bee", "Ace"}));

  // The next sign-in reads the name back.
  rig.manager->Auth(false);
  rig.Run(1.0f);
  EXPECT_EQ(*rig.account->displayName, "Ace");
}

// A name of the wrong length is refused here and one the backend refuses there; either way the backend gets a
// placeholder, whose own refusal is the end of it.
TEST(DisplayName, ARefusedNameLeavesAPlaceholderOnTheBackend) {
  // sentItself tells whether the name passes the local check and goes out at all; placeholderFails
  // makes the service refuse the placeholder that follows.
  struct Case {
    const char* name;
    std::string tried;
    bool sentItself;
    bool placeholderFails;
  };
  for (const Case& c : {Case{"two", "ab", false, false}, Case{"twenty-six", std::string(26, 'x'), false, false},
                        Case{"thirteen smiles", Repeat(kSmile, 13), false, false}, Case{"three", "abc", true, false},
                        Case{"twenty-five", std::string(25, 'x'), true, false}, Case{"taken", "Taken", true, false},
                        Case{"placeholder refused", "ab", false, true}}) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<services::backend::BackendService> service = TestModeService();
    // The name has to be taken on the same service before the rig's player asks for it.
    if (c.tried == "Taken") ClaimName(*service, "Taken");
    ClientRig rig(service);
    rig.SignIn();
    // "ab" is stopped locally, so the next call of this operation is the placeholder's, and that
    // is the one that fails.
    if (c.placeholderFails) rig.FailNext("UpdateUserTitleDisplayName");
    std::vector<bool> heard;
    rig.account->SetPlayerDisplayName(c.tried, [&](bool ok) { heard.push_back(ok); });
    rig.Run(0.5f);
    const std::vector<std::string> sent = NamesSent(rig);
    const bool accepted = c.sentItself && c.tried != "Taken";
    EXPECT_EQ(heard, std::vector<bool>{accepted});
    // "abc" is accepted and sent once; "ab" never leaves, so only its placeholder is sent; "Taken"
    // goes out, is refused, and its placeholder makes the second call.
    ASSERT_EQ(sent.size(), accepted || !c.sentItself ? 1u : 2u);
    if (accepted) {
      EXPECT_EQ(sent[0], c.tried);
      continue;
    }
    EXPECT_TRUE(sent.back().starts_with("<N/A>"));
    // A refused placeholder leaves the temporary name empty and is not tried again, as the single
    // entry in `sent` shows.
    EXPECT_EQ(*rig.account->tempDisplayName, c.placeholderFails ? "" : sent.back());
  }
}

// Applying keeps only an accepted name: never the placeholder a refusal leaves, nor nothing at all.
TEST(DisplayName, ApplyingAfterARefusalKeepsTheAppliedName) {
  ClientRig rig;
  rig.SignIn();
  rig.account->ApplyDisplayNameChange();  // nothing accepted yet
  EXPECT_FALSE(*rig.account->displayName);
  rig.account->SetPlayerDisplayName("Ace", nullptr);
  rig.Run(0.3f);
  rig.account->ApplyDisplayNameChange();
  rig.account->SetPlayerDisplayName("ab", nullptr);
  rig.Run(0.3f);
  // Makes sure the refusal has really replaced "Ace" in tempDisplayName; otherwise the apply below
  // would prove nothing.
  ASSERT_TRUE(rig.account->tempDisplayName->starts_with("<N/A>"));
  rig.account->ApplyDisplayNameChange();
  EXPECT_EQ(*rig.account->displayName, "Ace");
  EXPECT_TRUE(rig.account->IsPlayerNameValid());
}

}  // namespace
}  // namespace backend_test
