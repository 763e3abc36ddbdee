#pragma once

#include <nlohmann/json_fwd.hpp>

// The JSON type of the save text, for headers that only declare with it; JsonFields.h brings the library itself.
namespace JsonFields {

using Json = nlohmann::ordered_json;

}  // namespace JsonFields
