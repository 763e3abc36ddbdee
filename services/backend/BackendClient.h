#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/math/DateTime.h"

namespace services::backend {

// What a successful sign-in answers. The ticket is a secret: never log it.
struct LoginResult {
  std::string PlayFabId;
  std::string SessionTicket;
  bool NewlyCreated = false;
};

struct BackendError {
  std::string ErrorMessage;
};

struct GetTimeResult {
  // The server's clock, UTC.
  engine::DateTime Time;
};

// The backend as one client sees it. The backend stand-in installs its own connection per Context; until then the
// local connection answers.
class IBackendConnection {
 public:
  virtual ~IBackendConnection() = default;

  virtual bool IsSignedIn() const = 0;
  // Exactly one of the two is called, later, on the main thread through the Context's dispatcher.
  virtual void GetServerTime(std::function<void(const GetTimeResult&)> onSuccess,
                             std::function<void(const BackendError&)> onError) = 0;
};

class LocalBackendConnection;

// The client API game code calls; answers for the current Context.
class BackendClient {
 public:
  // The dispatcher channel every answer of the backend arrives on.
  static constexpr const char* kChannel = "backend";

  static bool IsSignedIn();
  static void GetServerTime(std::function<void(const GetTimeResult&)> onSuccess,
                            std::function<void(const BackendError&)> onError);

  // Raised, through the dispatcher, each time a sign-in with the backend succeeds.
  static engine::Event<const LoginResult&>& OnSignedIn();

  // Replaces the current Context's connection; null restores its local connection.
  static void Install(std::shared_ptr<IBackendConnection> connection);
  static IBackendConnection& Connection();
  // The Context's local connection, installed or not.
  static LocalBackendConnection& Local();
};

}  // namespace services::backend
