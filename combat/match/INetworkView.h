#pragma once

#include <cstdint>

// The realtime service's network view on a character object, as the combat core reads it. The online layer's view
// component implements it; offline a character carries none.
class INetworkView {
 public:
  virtual ~INetworkView() = default;

  virtual std::int32_t ViewID() const = 0;
};
