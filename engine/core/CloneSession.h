#pragma once

#include <unordered_map>
#include <unordered_set>

#include "engine/core/Ref.h"

namespace engine {

// While a clone is made, every Ref copied into the copy is noted; Finish() re-points those that aimed inside the
// original at the copy's counterparts. One session per thread at a time.
class CloneSession {
 public:
  CloneSession();
  ~CloneSession();
  CloneSession(const CloneSession&) = delete;
  CloneSession& operator=(const CloneSession&) = delete;

  void Map(const Object& original, Object& copy) { map_[&original] = &copy; }
  Object* CounterpartOf(const Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }
  // Re-points the noted Refs and stops noting.
  void Finish();

  static CloneSession* Active();

 private:
  friend class RefBase;
  void Track(RefBase* r) { tracked_.insert(r); }
  void Untrack(RefBase* r) { tracked_.erase(r); }

  std::unordered_map<const Object*, Object*> map_;
  std::unordered_set<RefBase*> tracked_;
  CloneSession* previous_ = nullptr;
  bool finished_ = false;
};

}  // namespace engine
