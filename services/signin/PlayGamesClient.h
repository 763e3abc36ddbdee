#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace services::signin {

// How a Play Games sign-in ended, with the platform's numbering.
enum class SignInStatus : std::int32_t {
  Success = 0,
  UiSignInRequired = 1,
  DeveloperError = 2,
  NetworkError = 3,
  InternalError = 4,
  Canceled = 5,
  AlreadyInProgress = 6,
  Failed = 7,
  NotAuthenticated = 8,
};

// "Success", "UiSignInRequired", ...; "Unknown" for a value outside the list.
std::string_view SignInStatusName(SignInStatus status);

enum class SignInInteractivity : std::int32_t { NoPrompt = 0, CanPromptAlways = 1, CanPromptOnce = 2 };

struct PlayGamesClientConfiguration {
  std::vector<std::string> scopes;
  bool requestServerAuthCode = false;
  bool forceRefresh = false;
};

// The Play Games platform as the game uses it on Android. Answers arrive later on the main thread.
class IPlayGamesClient {
 public:
  virtual ~IPlayGamesClient() = default;

  virtual void InitializeInstance(const PlayGamesClientConfiguration& configuration) = 0;
  virtual void SetDebugLogEnabled(bool enabled) = 0;
  // Makes Play Games the active social platform.
  virtual void Activate() = 0;
  virtual void Authenticate(SignInInteractivity interactivity, std::function<void(SignInStatus)> callback) = 0;
  // The one-time code the backend exchanges for the player's identity; empty when not signed in.
  virtual std::string GetServerAuthCode() = 0;
  virtual void SignOut() = 0;
};

}  // namespace services::signin
