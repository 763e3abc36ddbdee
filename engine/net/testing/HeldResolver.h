#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "engine/net/NameLookup.h"
#include "engine/net/testing/LoopbackHttpServer.h"

namespace engine::testing {

// A name resolver for tests that holds every lookup until released, as a resolver stuck on an unanswered DNS query
// does, then answers with fixed addresses.
class HeldResolver {
 public:
  explicit HeldResolver(std::vector<std::string> addresses = {"127.0.0.1"});
  HeldResolver(const HeldResolver&) = delete;
  HeldResolver& operator=(const HeldResolver&) = delete;
  // Releases, then waits for every lookup to end, so none outlives what it refers to.
  ~HeldResolver();

  // Refers to this object: keep it alive while the resolver is in use.
  NameResolver resolver();
  void Release() { gate_.Open(); }
  // Blocks until `count` lookups have reached the resolver, or 30 s pass; false then.
  bool WaitForAsked(int count) { return gate_.WaitForWaiters(count); }
  int asked() const { return gate_.Waiting(); }
  // Lookups the resolver has answered so far.
  int answered() const { return answered_.load(); }

 private:
  Gate gate_;
  std::atomic<int> answered_{0};
  std::vector<std::string> addresses_;
};

}  // namespace engine::testing
