#pragma once

#include <utility>
#include <vector>

namespace engine {

// Storage for the copy a walk takes of a list that may change under it. Each walk borrows what the last one left,
// so that walks in the steady state allocate nothing; a walk begun inside another borrows storage of its own.
template<class T>
class SnapshotBuffer {
 public:
  // The copy, for the lease's life.
  class Lease {
   public:
    Lease(SnapshotBuffer& owner, const std::vector<T>& source) : Lease(owner) {
      items_.assign(source.begin(), source.end());
    }
    // Empty, to be filled by the walk.
    explicit Lease(SnapshotBuffer& owner) : owner_(owner), items_(std::move(owner.spare_)) { items_.clear(); }
    ~Lease() {
      items_.clear();
      if (items_.capacity() > owner_.spare_.capacity()) owner_.spare_ = std::move(items_);
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    std::vector<T>& operator*() { return items_; }
    std::vector<T>* operator->() { return &items_; }

   private:
    SnapshotBuffer& owner_;
    std::vector<T> items_;
  };

  SnapshotBuffer() = default;
  // A copy of the owner starts with storage of its own.
  SnapshotBuffer(const SnapshotBuffer&) {}
  SnapshotBuffer& operator=(const SnapshotBuffer&) { return *this; }

 private:
  std::vector<T> spare_;
};

}  // namespace engine
