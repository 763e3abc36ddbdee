#pragma once

#include <memory>
#include <string>

#include "services/backend/BackendService.h"
#include "services/backend/JsonConnection.h"

namespace services::backend {

// One Context's connection to a service in this process. The call runs the service at once, as a server would
// when the request reaches it, and its answer is delivered on a later frame.
class InProcessConnection final : public JsonConnection {
 public:
  // The title id defaults to the service's.
  explicit InProcessConnection(std::shared_ptr<BackendService> service, std::string titleId = {});

  BackendService& service() const { return *service_; }

 protected:
  void Send(const std::string& operation, const std::string& sessionTicket, std::string body,
            std::function<void(RawAnswer)> done) override;

 private:
  std::shared_ptr<BackendService> service_;
};

}  // namespace services::backend
