#pragma once

#include <memory>
#include <string>

#include "services/cloud/CloudApp.h"

namespace services::cloud {

// One Context's connection to a cloud server in another process, over HTTP+JSON. Calls run in turn on a worker
// thread of the connection; a call that gets no answer within the time-out ends with status 0. Make and destroy it
// on the main thread of the Context it serves, before that Context goes: destruction drops the answers still due.
class HttpCloudConnection final : public ICloudConnection {
 public:
  struct Options {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string titleId;
    int timeoutMs = 10'000;
  };

  explicit HttpCloudConnection(Options options);
  ~HttpCloudConnection() override;

  void Call(CloudServiceKind service, const std::string& operation, std::string body,
            std::function<void(const CloudAnswer&)> done) override;
  std::string TitleId() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace services::cloud
