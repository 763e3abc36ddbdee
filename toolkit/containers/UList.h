#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace HalvernTools {

// A list that holds each item once: Add skips an item already in it (by the element's ==).
template<class T>
class UList : public std::vector<T> {
 public:
  using std::vector<T>::vector;

  void Add(const T& item) {
    if (!Contains(item)) this->push_back(item);
  }
  bool Contains(const T& item) const { return std::find(this->begin(), this->end(), item) != this->end(); }
  // Removes the item; false when it was not there.
  bool Remove(const T& item) {
    auto it = std::find(this->begin(), this->end(), item);
    if (it == this->end()) return false;
    this->erase(it);
    return true;
  }
  std::int32_t Count() const { return static_cast<std::int32_t>(this->size()); }
};

}  // namespace HalvernTools
