/*
 * Holds delayed and repeating calls as shared entries, stamped with a due time and a sequence
 * number. Add appends, Cancel marks and removes, and Run picks out what is due, sorts it and calls
 * it under Guard. The cancelled flag ties them together: through it a running call can stop
 * entries that Run has already picked.
 */
#include "engine/core/detail/InvokeQueue.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/core/Guard.h"
#include "engine/core/detail/DueTime.h"
#include "engine/core/detail/PassDepth.h"

namespace engine::detail {

void InvokeQueue::Add(Behaviour& owner, const InvokeKey& key, float seconds, float repeat,
                      std::function<void()> call) {
  const TimeState& t = ctx_.TimeValues();
  const double now = t.inFixedStep ? t.fixedTime : t.time;
  auto entry =
      std::make_shared<Entry>(Entry{&owner, key, now + std::max(0.0f, seconds), repeat, std::move(call), nextSeq_++});
  entries_.push_back(std::move(entry));
}

void InvokeQueue::Cancel(const Behaviour& owner, const InvokeKey* key) {
  for (auto& e : entries_) {
    if (e->owner == &owner && (key == nullptr || e->key == *key)) e->cancelled = true;
  }
  std::erase_if(entries_, [](const auto& e) { return e->cancelled; });
}

bool InvokeQueue::IsInvoking(const Behaviour& owner, const InvokeKey* key) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) {
    return !e->cancelled && e->owner == &owner && (key == nullptr || e->key == *key);
  });
}

void InvokeQueue::Run() {
  if (entries_.empty()) return;
  const double now = ctx_.TimeValues().time;
  // Shared copies, since a call may add or cancel invokes and so change entries_ during the pass.
  std::vector<std::shared_ptr<Entry>> due;
  for (const auto& e : entries_) {
    if (!e->cancelled && e->due <= now + kDueEpsilon) due.push_back(e);
  }
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
    return a->due != b->due ? a->due < b->due : a->seq < b->seq;
  });
  passes_.Enter();
  for (const auto& e : due) {
    if (e->cancelled) continue;
    if (e->repeat > 0) {
      // Stepping from the due time, not from now, avoids drift: due 1.0, repeat 0.5, run at 1.2
      // gives 1.5.
      e->due += e->repeat;
    } else {
      // Marked before the call, so IsInvoking no longer counts a one-shot while it runs.
      e->cancelled = true;
    }
    Guard(e->call);
  }
  passes_.Leave();
  std::erase_if(entries_, [](const auto& e) { return e->cancelled; });
}

}  // namespace engine::detail
