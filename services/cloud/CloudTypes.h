#pragma once

#include <string>
#include <string_view>

namespace services::cloud {

// An encoded answer of a cloud service: 200 with the result, else an error {"error": code, "message": text}.
// Status 0 means nothing came back.
struct CloudAnswer {
  int status = 0;
  std::string body;
};

// Where a call comes from: the game's client calls, or the administration surface of tests and tools.
enum class CloudSurface { Client, Admin };

// The outcome of one asynchronous call as the game sees it: completed, cancelled or failed with a message.
struct CloudTask {
  bool IsCanceled = false;
  bool IsFaulted = false;
  std::string Message;
  bool Succeeded() const { return !IsCanceled && !IsFaulted; }
};

// The readiness of the cloud services on this device; only Available lets the game use them.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissingDependency,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};

std::string_view DependencyStatusName(DependencyStatus status);

}  // namespace services::cloud
