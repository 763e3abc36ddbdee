/*
 * Implements sign-in providers that a test scripts in advance. A request is counted or recorded,
 * the provider's state changes at once, and the callback follows later with an outcome fixed at
 * the time of the request. Play Games, the local user and Facebook answer through the dispatcher,
 * while an Apple client queues its answers until its owner calls Update. Credentials are a fixed
 * prefix followed by the user name, so a test can predict them exactly.
 */
#include "services/signin/testing/FakeSignInProviders.h"

#include <utility>

#include "engine/core/Context.h"

namespace services::signin::testing {

namespace {

void Later(std::function<void()> fn) {
  engine::Context::Current().GetDispatcher().Post(std::move(fn), SignInProviders::kChannel);
}

// The answers wait for the owner's Update, as the real client's do.
class FakeAppleAuthClient final : public IAppleAuthClient {
 public:
  FakeAppleAuthClient(std::shared_ptr<std::vector<AppleAuthLoginArgs>> requests, FakeOutcome outcome, std::string user)
      : requests_(std::move(requests)), outcome_(outcome), user_(std::move(user)) {}

  // Runs the answers queued so far. They are swapped out first because a callback may log in again
  // and push onto pending_, which would invalidate the iteration; such a new answer waits for the
  // next Update.
  void Update() override {
    std::deque<std::function<void()>> due;
    due.swap(pending_);
    for (auto& fn : due) fn();
  }

  void LoginWithAppleId(const AppleAuthLoginArgs& args, std::function<void(const AppleIdCredential&)> onSuccess,
                        std::function<void(const AppleError&)> onError) override {
    // Recorded whatever the outcome, into the list owned jointly with the provider, so a test can
    // read it there after this client is gone.
    requests_->push_back(args);
    switch (outcome_) {
      case FakeOutcome::Success: {
        // For the user "player" the token is the bytes of "fake-apple:player", while the
        // credential's first field holds the bare "player".
        const std::string token = std::string(kFakeApplePrefix) + user_;
        AppleIdCredential credential{user_, std::vector<std::uint8_t>(token.begin(), token.end())};
        pending_.push_back([onSuccess = std::move(onSuccess), credential] {
          if (onSuccess) onSuccess(credential);
        });
        break;
      }
      case FakeOutcome::Cancel:
      case FakeOutcome::Error: {
        // Cancelling and failing both take the error path, and only this text tells them apart.
        AppleError error{outcome_ == FakeOutcome::Cancel ? "Canceled" : "Failed"};
        pending_.push_back([onError = std::move(onError), error] {
          if (onError) onError(error);
        });
        break;
      }
    }
  }

 private:
  std::shared_ptr<std::vector<AppleAuthLoginArgs>> requests_;
  FakeOutcome outcome_;
  std::string user_;
  std::deque<std::function<void()>> pending_;
};

}  // namespace

void FakePlayGamesClient::InitializeInstance(const PlayGamesClientConfiguration& config) {
  ++initializations;
  configuration = config;
}

void FakePlayGamesClient::Authenticate(SignInInteractivity how, std::function<void(SignInStatus)> callback) {
  ++signIns;
  interactivity = how;
  // Each sign-in consumes one scripted status. With a script of {Canceled}, the first call ends as
  // Canceled and the second as Success.
  SignInStatus status = SignInStatus::Success;
  if (!script_.empty()) {
    status = script_.front();
    script_.pop_front();
  }
  // Set before the callback is posted, so the auth code is readable when the callback runs. A
  // scripted failure also ends an earlier successful sign-in.
  signedIn_ = status == SignInStatus::Success;
  Later([callback = std::move(callback), status] {
    if (callback) callback(status);
  });
}

std::string FakePlayGamesClient::GetServerAuthCode() {
  // Counts every read, including those that return an empty code because nobody is signed in.
  ++codeReads;
  return signedIn_ ? std::string(kFakeGooglePrefix) + user_ : std::string();
}

void FakePlayGamesClient::SignOut() {
  ++signOuts;
  signedIn_ = false;
}

void FakeLocalSocialUser::Authenticate(std::function<void(bool)> callback) {
  ++authentications;
  authenticated_ = authenticates_;
  // The answer is captured by value, so calling SetAuthenticates before the dispatcher runs
  // changes the next authentication, not this one.
  Later([callback = std::move(callback), ok = authenticates_] {
    if (callback) callback(ok);
  });
}

std::string FakeLocalSocialUser::id() const {
  return authenticated_ ? std::string(kFakeGameCenterPrefix) + user_ : std::string();
}

void FakeFacebookClient::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                                  std::function<void(const FacebookLoginResult&)> callback) {
  requests.push_back(permissions);
  FacebookLoginResult result;
  // The token is settled before the answer is posted, because callers look at the client's state
  // rather than the result. Cancel and Error clear a token left by an earlier log-in, so
  // IsLoggedIn turns false again.
  switch (outcome_) {
    case FakeOutcome::Success:
      token_ = AccessToken{std::string(kFakeFacebookPrefix) + user_, permissions};
      break;
    case FakeOutcome::Cancel:
      token_.reset();
      result.Cancelled = true;
      break;
    case FakeOutcome::Error:
      token_.reset();
      result.Error = "The log-in failed";
      break;
  }
  Later([callback = std::move(callback), result] {
    if (callback) callback(result);
  });
}

std::shared_ptr<IAppleAuthClient> FakeAppleAuthProvider::CreateClient() {
  ++clientsMade;
  // The outcome and user are copied into the client. A later SetOutcome affects only clients made
  // after it, whereas the request list is shared by them all.
  return std::make_shared<FakeAppleAuthClient>(requests_, outcome_, user_);
}

// The Context shares ownership of the same objects this struct holds, so a test can go on
// scripting and counting after installing them.
void FakeSignInProviders::Install() const {
  SignInProviders::Install(std::shared_ptr<IPlayGamesClient>(playGames));
  SignInProviders::Install(std::shared_ptr<ILocalSocialUser>(localUser));
  SignInProviders::Install(std::shared_ptr<IFacebookClient>(facebook));
  SignInProviders::Install(std::shared_ptr<IAppleAuthProvider>(apple));
}

}  // namespace services::signin::testing
