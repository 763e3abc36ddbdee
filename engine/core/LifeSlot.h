#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

namespace detail {

// One per live object, in dense blocks that are never freed: a liveness check is one load from memory that many
// live objects share, and a slot outlives its object's memory, so a watch on a destroyed object reads dead forever.
// A slot is handed out again after its object dies, one generation on.
struct LifeSlot {
  std::atomic<std::uint64_t> generation{0};
};

// Takes a free slot; `generation` is its current one, which lives until Release.
LifeSlot* TakeLifeSlot(std::uint64_t& generation);
// Ends the slot's current generation and frees it.
void ReleaseLifeSlot(LifeSlot* slot);

}  // namespace detail

// Watches one object's life without owning anything; copies are plain copies.
class LifeWatch {
 public:
  LifeWatch() = default;
  LifeWatch(const detail::LifeSlot* slot, std::uint64_t generation) : slot_(slot), generation_(generation) {}

  bool expired() const { return slot_ == nullptr || slot_->generation.load(std::memory_order_relaxed) != generation_; }
  // Same life watched; every watch of no life (null, or made after death) is the same.
  bool SameAs(const LifeWatch& o) const { return slot_ == o.slot_ && generation_ == o.generation_; }
  bool Before(const LifeWatch& o) const;

 private:
  const detail::LifeSlot* slot_ = nullptr;
  std::uint64_t generation_ = 0;
};

}  // namespace engine
