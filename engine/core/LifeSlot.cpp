#include "engine/core/LifeSlot.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

namespace detail {

namespace {

// Process-wide: Refs may outlive the Context their object was made in. Freed slots are reused last-in first-out so
// the slots of live objects stay packed.
class LifeSlotPool {
 public:
  LifeSlot* Take(std::uint64_t& generation) {
    std::lock_guard lock(mutex_);
    LifeSlot* slot = nullptr;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else {
      if (blocks_.empty() || used_ == kBlockSlots) {
        blocks_.push_back(std::make_unique<LifeSlot[]>(kBlockSlots));
        used_ = 0;
      }
      slot = &blocks_.back()[used_++];
    }
    generation = slot->generation.load(std::memory_order_relaxed);
    return slot;
  }

  void Release(LifeSlot* slot) {
    slot->generation.fetch_add(1, std::memory_order_release);
    std::lock_guard lock(mutex_);
    free_.push_back(slot);
  }

 private:
  static constexpr std::size_t kBlockSlots = 1024;
  std::mutex mutex_;
  std::vector<std::unique_ptr<LifeSlot[]>> blocks_;
  std::size_t used_ = 0;
  std::vector<LifeSlot*> free_;
};

LifeSlotPool& Pool() {
  // Never destroyed: objects of static lifetime may die after every other static.
  static LifeSlotPool* pool = new LifeSlotPool();
  return *pool;
}

}  // namespace

LifeSlot* TakeLifeSlot(std::uint64_t& generation) { return Pool().Take(generation); }

void ReleaseLifeSlot(LifeSlot* slot) { Pool().Release(slot); }

}  // namespace detail

bool LifeWatch::Before(const LifeWatch& o) const {
  if (slot_ != o.slot_) return std::less<const detail::LifeSlot*>()(slot_, o.slot_);
  return generation_ < o.generation_;
}

}  // namespace engine
