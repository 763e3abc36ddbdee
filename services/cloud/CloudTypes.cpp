/*
 * Supplies the text forms shared by the cloud code: the name of a dependency status and the JSON
 * body of an error answer.
 */
#include "services/cloud/CloudTypes.h"

#include <nlohmann/json.hpp>

#include "services/cloud/detail/CloudFaults.h"

namespace services::cloud {

std::string_view DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissingDependency:
      return "UnavailableMissingDependency";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired:
      return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther:
      // Leaves the switch so that a value outside the enumeration gets the same name as
      // UnavailableOther.
      break;
  }
  return "UnavailableOther";
}

namespace detail {

// Status 404 with "NotFound" and "No such operation" gives the body
// {"error":"NotFound","message":"No such operation"}. The library escapes quotes in the text, but
// dump throws on invalid UTF-8. CloudApp::ErrorMessage reads "message" back.
CloudAnswer CloudErrorAnswer(int status, std::string_view code, std::string_view message) {
  nlohmann::json body = nlohmann::json::object();
  body["error"] = code;
  body["message"] = message;
  return {status, body.dump()};
}

}  // namespace detail

}  // namespace services::cloud
