#pragma once

#include <string>
#include <vector>

#include "app/seams/IQueueable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace backend_test {

// A backend manager as the queue sees it: it records the requests it is asked to send and ends them when told.
class FakeOwner : public engine::Behaviour, public IQueueable {
  ENGINE_TYPE(FakeOwner, "Tests.Backend.FakeOwner", engine::Behaviour)

 public:
  FakeOwner() = default;
  FakeOwner(const FakeOwner&) = default;

  engine::Event<engine::Ref<engine::Object>, EventArgs>& requesEnd() override { return end; }
  void End() { end.Invoke(engine::Ref<engine::Object>(this), EventArgs{}); }
  // A request that records its name when sent.
  std::function<void()> Request(std::string name) {
    return [this, name] { sent.push_back(name); };
  }

  engine::Event<engine::Ref<engine::Object>, EventArgs> end;
  std::vector<std::string> sent;
};

}  // namespace backend_test
