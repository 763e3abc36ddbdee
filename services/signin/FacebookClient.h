#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace services::signin {

// The signed-in user's access token. The token text is a secret: never log it.
struct AccessToken {
  std::string TokenString;
  std::vector<std::string> Permissions;
};

// The provider's answer to a log-in; the game reads the client's state afterwards, not this.
struct FacebookLoginResult {
  bool Cancelled = false;
  std::string Error;  // empty unless the log-in failed
};

class IFacebookClient {
 public:
  virtual ~IFacebookClient() = default;

  virtual bool IsInitialized() const = 0;
  // The answer arrives later on the main thread.
  virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                        std::function<void(const FacebookLoginResult&)> callback) = 0;
  virtual bool IsLoggedIn() const = 0;
  // None while no user is signed in.
  virtual std::optional<AccessToken> CurrentAccessToken() const = 0;
};

}  // namespace services::signin
