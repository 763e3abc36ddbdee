#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class Context;
}

namespace engine::detail {

class PassDepth;

// Invoke and InvokeRepeating of one Context, in scaled time; due calls run in due order, then request order.
class InvokeQueue {
 public:
  InvokeQueue(Context& ctx, PassDepth& passes) : ctx_(ctx), passes_(passes) {}

  void Add(Behaviour& owner, const InvokeKey& key, float seconds, float repeat, std::function<void()> call);
  // Every invoke of the owner when `key` is null.
  void Cancel(const Behaviour& owner, const InvokeKey* key);
  bool IsInvoking(const Behaviour& owner, const InvokeKey* key) const;
  void Run();
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    Behaviour* owner;
    InvokeKey key;
    double due;
    float repeat;
    std::function<void()> call;
    std::uint64_t seq;
    bool cancelled = false;
  };

  Context& ctx_;
  PassDepth& passes_;
  std::vector<std::shared_ptr<Entry>> entries_;
  std::uint64_t nextSeq_ = 1;
};

}  // namespace engine::detail
