#pragma once

#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"

// The loading rule of every fixed-name settings asset: the built-in asset named T::FILE_NAME, cached for the
// Context once found. A miss is not cached, so the next access looks again.
template<class T>
engine::Ref<T> LoadFixedNameAsset(engine::PerContext<engine::Ref<T>>& cache) {
  engine::Ref<T>& cached = *cache;
  if (!cached) cached = engine::Resources::Load<T>(T::FILE_NAME);
  return cached;
}
