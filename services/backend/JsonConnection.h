#pragma once

#include <functional>
#include <memory>
#include <string>

#include "services/backend/BackendClient.h"

namespace services::backend {

// A connection that carries encoded requests to the service and keeps the session of its last sign-in. Its
// transports differ only in how a request reaches the service; answers always go through the dispatcher of the
// Context that called, on channel BackendClient::kChannel.
class JsonConnection : public IBackendConnection {
 public:
  explicit JsonConnection(std::string titleId);

  bool IsSignedIn() const override;
  void GetServerTime(std::function<void(const GetTimeResult&)> onSuccess,
                     std::function<void(const BackendError&)> onError) override;
  void Call(const std::string& operation, std::string body, std::function<void(const RawAnswer&)> onAnswer) override;
  std::string TitleId() const override { return titleId_; }

  // The player of the current session; empty before the first sign-in. Not for logs.
  const std::string& PlayFabId() const;
  // Forgets the session: calls after this are refused until the next sign-in.
  void SignOut();

 protected:
  // Sends one call and reports its answer through `done`, on any thread, at most once.
  virtual void Send(const std::string& operation, const std::string& sessionTicket, std::string body,
                    std::function<void(RawAnswer)> done) = 0;

 private:
  struct Session {
    std::string ticket;
    std::string playFabId;
  };

  std::string titleId_;
  // Shared with answers on their way, which may outlive a replaced connection.
  std::shared_ptr<Session> session_;
};

}  // namespace services::backend
