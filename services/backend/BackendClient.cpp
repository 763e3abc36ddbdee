#include "services/backend/BackendClient.h"

#include <utility>

#include "engine/core/PerContext.h"
#include "services/backend/LocalBackendConnection.h"

namespace services::backend {

namespace {

struct Connections {
  std::shared_ptr<LocalBackendConnection> local = std::make_shared<LocalBackendConnection>();
  std::shared_ptr<IBackendConnection> installed;
};

engine::PerContext<Connections> connections;
engine::PerContext<engine::Event<const LoginResult&>> onSignedIn{
    engine::Event<const LoginResult&>(engine::startsWithEmptyHandler)};

}  // namespace

bool BackendClient::IsSignedIn() { return Connection().IsSignedIn(); }

void BackendClient::GetServerTime(std::function<void(const GetTimeResult&)> onSuccess,
                                  std::function<void(const BackendError&)> onError) {
  Connection().GetServerTime(std::move(onSuccess), std::move(onError));
}

engine::Event<const LoginResult&>& BackendClient::OnSignedIn() { return *onSignedIn; }

void BackendClient::Install(std::shared_ptr<IBackendConnection> connection) {
  connections->installed = std::move(connection);
}

IBackendConnection& BackendClient::Connection() {
  Connections& c = *connections;
  if (c.installed) return *c.installed;
  return *c.local;
}

LocalBackendConnection& BackendClient::Local() { return *connections->local; }

}  // namespace services::backend
