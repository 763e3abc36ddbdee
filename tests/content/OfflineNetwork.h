#pragma once

#include "toolkit/net/NetworkManager.h"

// Content boots the network monitor; tests keep it on loopback, where a closed port refuses at once.
inline void UseOfflineNetwork() {
  HalvernTools::NetworkSettings& s = HalvernTools::NetworkManager::Settings();
  s.internetCheckUrl = "http://127.0.0.1:9/";
  s.timeServiceUrl = "http://127.0.0.1:9/api/json/utc/now";
  s.pingHost = "127.0.0.1";
  s.pingPort = 9;
  s.requestTimeoutMs = 1000;
}
