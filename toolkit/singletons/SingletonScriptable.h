#pragma once

#include <vector>

#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "toolkit/singletons/SerializedBases.h"

namespace IO::Quorbit::Library::Singleton {

// Settings-asset singleton: the first asset of T among the built-in assets. A miss is not cached, so an asset
// registered later is still found.
template<class T>
class SingletonScriptable : public toolkit::SerializedAsset {
  ENGINE_TYPE_INFO(SingletonScriptable, "IO.Quorbit.Library.Singleton.SingletonScriptable", toolkit::SerializedAsset)

 public:
  static engine::Ref<T> Instance() {
    engine::Ref<T>& cached = *m_Instance;
    if (cached.IsNull()) {
      std::vector<engine::Ref<T>> all = engine::Resources::LoadAll<T>("");
      if (!all.empty()) cached = all.front();
    }
    return cached;
  }

 protected:
  SingletonScriptable() = default;
  SingletonScriptable(const SingletonScriptable&) = default;

 private:
  inline static engine::PerContext<engine::Ref<T>> m_Instance;
};

}  // namespace IO::Quorbit::Library::Singleton
