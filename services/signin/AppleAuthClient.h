#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace services::signin {

enum class LoginOptions : std::int32_t { None = 0, IncludeFullName = 1, IncludeEmail = 2 };

constexpr LoginOptions operator|(LoginOptions a, LoginOptions b) {
  return static_cast<LoginOptions>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}

struct AppleAuthLoginArgs {
  LoginOptions Options = LoginOptions::None;
  std::string Nonce;
  std::string State;
};

// A successful sign-in. The identity token is a secret: never log it.
struct AppleIdCredential {
  std::string User;
  std::vector<std::uint8_t> IdentityToken;
};

struct AppleError {
  std::string Reason;
};

// One sign-in session. Its answers wait until the owner calls Update on a later frame.
class IAppleAuthClient {
 public:
  virtual ~IAppleAuthClient() = default;

  virtual void Update() = 0;
  virtual void LoginWithAppleId(const AppleAuthLoginArgs& args, std::function<void(const AppleIdCredential&)> onSuccess,
                                std::function<void(const AppleError&)> onError) = 0;
};

// Sign in with Apple on the running device.
class IAppleAuthProvider {
 public:
  virtual ~IAppleAuthProvider() = default;

  virtual bool IsCurrentPlatformSupported() const = 0;
  virtual std::shared_ptr<IAppleAuthClient> CreateClient() = 0;
};

}  // namespace services::signin
