#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

// Registries of live components keyed by identity: each item at most once.
template<class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
  Ref<T> ref(item);
  if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
}

template<class T>
void RemoveFrom(std::vector<Ref<T>>& list, T& item) {
  Ref<T> ref(item);
  std::erase_if(list, [&](const Ref<T>& r) { return r == ref; });
}

}  // namespace engine
