#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/signin/SignInProviders.h"

// Stand-ins of the sign-in providers whose outcomes a test scripts. Their credentials have the fake providers' form,
// which the backend service accepts in its test mode only:
//   Play Games server auth code "fake-google:<user>", Game Center player id "fake-gamecenter:<user>",
//   Facebook access token "fake-fb:<user>", Apple identity token "fake-apple:<user>".
// Answers arrive through the dispatcher, as the real providers' do.
namespace services::signin::testing {

inline constexpr const char* kFakeGooglePrefix = "fake-google:";
inline constexpr const char* kFakeGameCenterPrefix = "fake-gamecenter:";
inline constexpr const char* kFakeFacebookPrefix = "fake-fb:";
inline constexpr const char* kFakeApplePrefix = "fake-apple:";

// What a scripted provider dialog does.
enum class FakeOutcome { Success, Cancel, Error };

class FakePlayGamesClient final : public IPlayGamesClient {
 public:
  explicit FakePlayGamesClient(std::string user = "player") : user_(std::move(user)) {}

  // The statuses of the next sign-ins, in order; once they run out every sign-in succeeds.
  void Script(std::vector<SignInStatus> statuses) { script_.assign(statuses.begin(), statuses.end()); }

  void InitializeInstance(const PlayGamesClientConfiguration& configuration) override;
  void SetDebugLogEnabled(bool enabled) override { debugLog = enabled; }
  void Activate() override { ++activations; }
  void Authenticate(SignInInteractivity interactivity, std::function<void(SignInStatus)> callback) override;
  std::string GetServerAuthCode() override;
  void SignOut() override;

  int initializations = 0;
  int activations = 0;
  int signIns = 0;
  int codeReads = 0;
  int signOuts = 0;
  bool debugLog = false;
  std::optional<PlayGamesClientConfiguration> configuration;
  std::optional<SignInInteractivity> interactivity;

 private:
  std::string user_;
  std::deque<SignInStatus> script_;
  bool signedIn_ = false;
};

class FakeLocalSocialUser final : public ILocalSocialUser {
 public:
  explicit FakeLocalSocialUser(bool authenticates = true, std::string user = "player")
      : authenticates_(authenticates), user_(std::move(user)) {}

  void SetAuthenticates(bool authenticates) { authenticates_ = authenticates; }

  void Authenticate(std::function<void(bool)> callback) override;
  std::string id() const override;

  int authentications = 0;

 private:
  bool authenticates_;
  bool authenticated_ = false;
  std::string user_;
};

class FakeFacebookClient final : public IFacebookClient {
 public:
  explicit FakeFacebookClient(FakeOutcome outcome = FakeOutcome::Success, std::string user = "player",
                              bool initialized = true)
      : outcome_(outcome), user_(std::move(user)), initialized_(initialized) {}

  void SetOutcome(FakeOutcome outcome) { outcome_ = outcome; }
  void SetInitialized(bool initialized) { initialized_ = initialized; }

  bool IsInitialized() const override { return initialized_; }
  void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                std::function<void(const FacebookLoginResult&)> callback) override;
  bool IsLoggedIn() const override { return token_.has_value(); }
  std::optional<AccessToken> CurrentAccessToken() const override { return token_; }

  // The permissions each log-in asked for.
  std::vector<std::vector<std::string>> requests;

 private:
  FakeOutcome outcome_;
  std::string user_;
  bool initialized_;
  std::optional<AccessToken> token_;
};

class FakeAppleAuthProvider final : public IAppleAuthProvider {
 public:
  explicit FakeAppleAuthProvider(FakeOutcome outcome = FakeOutcome::Success, std::string user = "player",
                                 bool supported = true)
      : outcome_(outcome), user_(std::move(user)), supported_(supported) {}

  void SetOutcome(FakeOutcome outcome) { outcome_ = outcome; }
  void SetSupported(bool supported) { supported_ = supported; }

  bool IsCurrentPlatformSupported() const override { return supported_; }
  std::shared_ptr<IAppleAuthClient> CreateClient() override;

  int clientsMade = 0;
  // The arguments of each sign-in, of every client made.
  const std::vector<AppleAuthLoginArgs>& requests() const { return *requests_; }

 private:
  FakeOutcome outcome_;
  std::string user_;
  bool supported_;
  // Shared with the clients, which may outlive the provider.
  std::shared_ptr<std::vector<AppleAuthLoginArgs>> requests_ = std::make_shared<std::vector<AppleAuthLoginArgs>>();
};

// All four fakes on the current Context; each is also reachable for scripting and counting.
struct FakeSignInProviders {
  std::shared_ptr<FakePlayGamesClient> playGames = std::make_shared<FakePlayGamesClient>();
  std::shared_ptr<FakeLocalSocialUser> localUser = std::make_shared<FakeLocalSocialUser>();
  std::shared_ptr<FakeFacebookClient> facebook = std::make_shared<FakeFacebookClient>();
  std::shared_ptr<FakeAppleAuthProvider> apple = std::make_shared<FakeAppleAuthProvider>();

  void Install() const;
};

}  // namespace services::signin::testing
