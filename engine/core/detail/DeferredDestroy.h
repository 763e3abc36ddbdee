#pragma once

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SnapshotBuffer.h"

namespace engine {
class Context;
}

namespace engine::detail {

class AssetStore;
class Graveyard;
class TemplateStore;

// Destroy and DestroyImmediate: requests wait for the end of the frame (or their delay, in scaled time). Template
// roots, registered assets and transforms are refused.
class DeferredDestroy {
 public:
  DeferredDestroy(Context& ctx, Graveyard& graveyard, const TemplateStore& templates, const AssetStore& assets)
      : ctx_(ctx), graveyard_(graveyard), templates_(templates), assets_(assets) {}

  void Request(Object& obj, float delay);
  void DestroyNow(Object& obj);
  void Process();
  void Clear() { pending_.clear(); }

 private:
  struct Pending {
    Object* obj;
    LifeWatch life;
    double due;
  };

  Context& ctx_;
  Graveyard& graveyard_;
  const TemplateStore& templates_;
  const AssetStore& assets_;
  std::vector<Pending> pending_;
  SnapshotBuffer<Object*> dueLists_;
};

}  // namespace engine::detail
