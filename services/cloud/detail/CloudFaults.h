#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "services/cloud/CloudTypes.h"

namespace services::cloud::detail {

// Failures a test asked for: the next `count` calls of an operation answer an error without running. Guarded by
// the owning service's lock.
class CloudFaultPlan {
 public:
  void Add(std::string operation, int count, std::string message) {
    plan_[std::move(operation)] = {count, std::move(message)};
  }
  std::optional<std::string> Take(const std::string& operation) {
    auto it = plan_.find(operation);
    if (it == plan_.end() || it->second.first <= 0) return std::nullopt;
    --it->second.first;
    return it->second.second;
  }

 private:
  std::map<std::string, std::pair<int, std::string>> plan_;
};

// The encoded error every cloud service answers with.
CloudAnswer CloudErrorAnswer(int status, std::string_view code, std::string_view message);

}  // namespace services::cloud::detail
