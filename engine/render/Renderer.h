#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {

// What an object draws with: its shared materials and its own property overrides.
class Renderer : public Behaviour {
  ENGINE_TYPE(Renderer, "Engine.Renderer", Behaviour)

 public:
  Renderer() = default;
  ~Renderer() override;

  // The first shared material; null when there is none.
  Ref<Material> sharedMaterial() const;
  void SetSharedMaterial(Ref<Material> material);
  const std::vector<Ref<Material>>& sharedMaterials() const { return sharedMaterials_; }
  void SetSharedMaterials(std::vector<Ref<Material>> materials) { sharedMaterials_ = std::move(materials); }
  // This renderer's own copy of its first material, made on first use (the shared one is left alone).
  Ref<Material> material();

  // Copies the renderer's overrides into `block` (cleared first).
  void GetPropertyBlock(MaterialPropertyBlock& block) const { block = *block_; }
  // Copies `block` in; an empty block removes the overrides.
  void SetPropertyBlock(const MaterialPropertyBlock& block) { *block_ = block; }
  bool HasPropertyBlock() const { return !block_->isEmpty(); }

  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

 private:
  std::vector<Ref<Material>> sharedMaterials_;
  int sortingOrder_ = 0;
  NonSerialized<MaterialPropertyBlock> block_;
  NonSerialized<Ref<Material>> instance_;
};

class MeshRenderer : public Renderer {
  ENGINE_TYPE(MeshRenderer, "Engine.MeshRenderer", Renderer)

 public:
  MeshRenderer() = default;
};

class SkinnedMeshRenderer : public Renderer {
  ENGINE_TYPE(SkinnedMeshRenderer, "Engine.SkinnedMeshRenderer", Renderer)

 public:
  SkinnedMeshRenderer() = default;
};

}  // namespace engine
