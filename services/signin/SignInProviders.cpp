/*
 * Holds the four sign-in providers of each Context and picks, on every access, between an
 * installed one and a built-in absent one. Callers therefore get a reference and need no null
 * check for the provider itself. The absent providers still answer log-in requests, through the
 * dispatcher on the shared channel, so code waiting for a callback is not left hanging when
 * nothing is installed.
 */
#include "services/signin/SignInProviders.h"

#include <utility>

#include "engine/core/Context.h"
#include "engine/core/PerContext.h"

namespace services::signin {

namespace {

// Posting keeps the promise that answers come later: the callback does not run inside the call
// that asked, so a caller can finish setting its own state first.
void Later(std::function<void()> fn) {
  engine::Context::Current().GetDispatcher().Post(std::move(fn), SignInProviders::kChannel);
}

class AbsentPlayGames final : public IPlayGamesClient {
 public:
  void InitializeInstance(const PlayGamesClientConfiguration&) override {}
  void SetDebugLogEnabled(bool) override {}
  void Activate() override {}
  void Authenticate(SignInInteractivity, std::function<void(SignInStatus)> callback) override {
    Later([callback = std::move(callback)] {
      // An empty std::function throws when called, so a caller that passes no callback must be
      // filtered out here.
      if (callback) callback(SignInStatus::NotAuthenticated);
    });
  }
  std::string GetServerAuthCode() override { return {}; }
  void SignOut() override {}
};

class AbsentLocalUser final : public ILocalSocialUser {
 public:
  void Authenticate(std::function<void(bool)> callback) override {
    Later([callback = std::move(callback)] {
      if (callback) callback(false);
    });
  }
  std::string id() const override { return {}; }
};

class AbsentFacebook final : public IFacebookClient {
 public:
  bool IsInitialized() const override { return false; }
  void LogInWithReadPermissions(const std::vector<std::string>&,
                                std::function<void(const FacebookLoginResult&)> callback) override {
    Later([callback = std::move(callback)] {
      if (callback) callback(FacebookLoginResult{false, "Facebook is not available on this device"});
    });
  }
  bool IsLoggedIn() const override { return false; }
  std::optional<AccessToken> CurrentAccessToken() const override { return std::nullopt; }
};

class AbsentApple final : public IAppleAuthProvider {
 public:
  bool IsCurrentPlatformSupported() const override { return false; }
  // There is no client to hand out, so callers ask IsCurrentPlatformSupported first or check the
  // pointer before using it.
  std::shared_ptr<IAppleAuthClient> CreateClient() override { return nullptr; }
};

// Pairs a provider that exists from the start with an optional installed one. Get dereferences one
// of the two, so it has a valid target even before any Install.
template <class Interface, class Absent>
struct Slot {
  std::shared_ptr<Interface> absent = std::make_shared<Absent>();
  std::shared_ptr<Interface> installed;

  Interface& Get() { return installed ? *installed : *absent; }
};

struct Providers {
  Slot<IPlayGamesClient, AbsentPlayGames> playGames;
  Slot<ILocalSocialUser, AbsentLocalUser> localUser;
  Slot<IFacebookClient, AbsentFacebook> facebook;
  Slot<IAppleAuthProvider, AbsentApple> apple;
};

// All the static methods below go through this object, so what they read or replace belongs to the
// Context that is current at the time of the call.
engine::PerContext<Providers> providers;

}  // namespace

std::string_view SignInStatusName(SignInStatus status) {
  switch (status) {
    case SignInStatus::Success:
      return "Success";
    case SignInStatus::UiSignInRequired:
      return "UiSignInRequired";
    case SignInStatus::DeveloperError:
      return "DeveloperError";
    case SignInStatus::NetworkError:
      return "NetworkError";
    case SignInStatus::InternalError:
      return "InternalError";
    case SignInStatus::Canceled:
      return "Canceled";
    case SignInStatus::AlreadyInProgress:
      return "AlreadyInProgress";
    case SignInStatus::Failed:
      return "Failed";
    case SignInStatus::NotAuthenticated:
      return "NotAuthenticated";
  }
  // Reached only by a number cast to the enum from outside the list, such as 9. Leaving out a
  // default label lets compilers warn when a new enumerator has no case.
  return "Unknown";
}

IPlayGamesClient& SignInProviders::PlayGames() { return providers->playGames.Get(); }
ILocalSocialUser& SignInProviders::LocalUser() { return providers->localUser.Get(); }
IFacebookClient& SignInProviders::Facebook() { return providers->facebook.Get(); }
IAppleAuthProvider& SignInProviders::Apple() { return providers->apple.Get(); }

// Replacing a provider drops this slot's ownership of the previous one. A reference taken earlier
// from PlayGames() dangles if nobody else owns that object, so fetch it again after an Install.
void SignInProviders::Install(std::shared_ptr<IPlayGamesClient> client) {
  providers->playGames.installed = std::move(client);
}
void SignInProviders::Install(std::shared_ptr<ILocalSocialUser> user) {
  providers->localUser.installed = std::move(user);
}
void SignInProviders::Install(std::shared_ptr<IFacebookClient> client) {
  providers->facebook.installed = std::move(client);
}
void SignInProviders::Install(std::shared_ptr<IAppleAuthProvider> provider) {
  providers->apple.installed = std::move(provider);
}

}  // namespace services::signin
