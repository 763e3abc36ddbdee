/*
 * Keeps one list of hooks sorted by order across all phases, so picking out one phase yields its
 * hooks in run order. Run takes a snapshot of shared pointers before it calls anything, which lets
 * a hook add or remove hooks in the middle of a pass. A hook added then waits for the next Run of
 * its phase.
 */
#include "engine/core/FrameHooks.h"

#include <algorithm>

#include "engine/core/Guard.h"

namespace engine {

int FrameHooks::Add(FramePhase phase, std::string name, std::function<void()> fn, int order) {
  auto hook = std::make_shared<Hook>(Hook{nextId_++, phase, std::move(name), std::move(fn), order});
  // Stable by (order, registration): insert after every hook of a lower or equal order.
  auto at = std::upper_bound(hooks_.begin(), hooks_.end(), order,
                             [](int o, const std::shared_ptr<Hook>& h) { return o < h->order; });
  // With orders 0, 0, 5 in the list, a new 0 goes in at index 2, before the 5.
  hooks_.insert(at, hook);
  return hook->id;
}

bool FrameHooks::Remove(int id) {
  bool any = false;
  std::erase_if(hooks_, [&](const std::shared_ptr<Hook>& h) {
    if (h->id != id) return false;
    // A snapshot in Run may still hold this hook, so erasing it from the list alone would not keep
    // it from running.
    h->removed = true;
    any = true;
    return true;
  });
  return any;
}

bool FrameHooks::Remove(std::string_view name) {
  bool any = false;
  std::erase_if(hooks_, [&](const std::shared_ptr<Hook>& h) {
    if (h->name != name) return false;
    h->removed = true;
    any = true;
    return true;
  });
  return any;
}

bool FrameHooks::Has(std::string_view name) const {
  return std::any_of(hooks_.begin(), hooks_.end(), [&](const std::shared_ptr<Hook>& h) { return h->name == name; });
}

std::vector<std::string> FrameHooks::Names(FramePhase phase) const {
  std::vector<std::string> out;
  for (const auto& h : hooks_) {
    if (h->phase == phase) out.push_back(h->name);
  }
  return out;
}

void FrameHooks::Run(FramePhase phase) {
  SnapshotBuffer<std::shared_ptr<Hook>>::Lease due(due_);
  for (const auto& h : hooks_) {
    if (h->phase == phase) due->push_back(h);
  }
  for (const auto& h : *due) {
    if (h->removed) continue;
    Guard(h->fn);
  }
}

}  // namespace engine
