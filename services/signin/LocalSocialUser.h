#pragma once

#include <functional>
#include <string>

namespace services::signin {

// The platform's local player (Game Center on iOS). Answers arrive later on the main thread.
class ILocalSocialUser {
 public:
  virtual ~ILocalSocialUser() = default;

  virtual void Authenticate(std::function<void(bool)> callback) = 0;
  // Empty until an authentication succeeds.
  virtual std::string id() const = 0;
};

}  // namespace services::signin
