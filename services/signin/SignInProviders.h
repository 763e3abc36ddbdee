#pragma once

#include <memory>

#include "services/signin/AppleAuthClient.h"
#include "services/signin/FacebookClient.h"
#include "services/signin/LocalSocialUser.h"
#include "services/signin/PlayGamesClient.h"

namespace services::signin {

// The sign-in providers of the current Context. Until one is installed, the answer is that of a machine without
// it: Play Games reports NotAuthenticated, the local user does not authenticate, Facebook is not initialised and
// Sign in with Apple is not supported.
class SignInProviders {
 public:
  // The dispatcher channel the providers answer on.
  static constexpr const char* kChannel = "signin";

  static IPlayGamesClient& PlayGames();
  static ILocalSocialUser& LocalUser();
  static IFacebookClient& Facebook();
  static IAppleAuthProvider& Apple();

  // Each replaces the current Context's provider; null restores the absent one.
  static void Install(std::shared_ptr<IPlayGamesClient> client);
  static void Install(std::shared_ptr<ILocalSocialUser> user);
  static void Install(std::shared_ptr<IFacebookClient> client);
  static void Install(std::shared_ptr<IAppleAuthProvider> provider);
};

}  // namespace services::signin
