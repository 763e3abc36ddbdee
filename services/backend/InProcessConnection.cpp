/*
 * Answers each request by running the service on the caller's thread; the callback it then invokes
 * leaves delivery to JsonConnection.
 */
#include "services/backend/InProcessConnection.h"

#include <utility>

namespace services::backend {

// The base is initialised before service_, so the title id is read while `service` still holds the
// pointer.
InProcessConnection::InProcessConnection(std::shared_ptr<BackendService> service, std::string titleId)
    : JsonConnection(titleId.empty() ? service->TitleId() : std::move(titleId)), service_(std::move(service)) {}

void InProcessConnection::Send(const std::string& operation, const std::string& sessionTicket, std::string body,
                               std::function<void(RawAnswer)> done) {
  ServiceAnswer answer = service_->Handle(Surface::Client, operation, sessionTicket, body);
  done(RawAnswer{answer.status, std::move(answer.body)});
}

}  // namespace services::backend
