#pragma once

#include <string>
#include <string_view>

namespace services::analytics {

// The engine's online services. Nothing runs here: starting them only records and logs the environment.
class OnlineServices {
 public:
  static void Initialize(std::string_view environment);
  static bool IsInitialized();
  static const std::string& Environment();
};

}  // namespace services::analytics
