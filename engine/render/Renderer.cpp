/*
 * Reads and replaces the first entry of a renderer's material list, and on demand puts a private
 * copy in its place.
 */
#include "engine/render/Renderer.h"

namespace engine {

Renderer::~Renderer() = default;

Ref<Material> Renderer::sharedMaterial() const {
  return sharedMaterials_.empty() ? Ref<Material>() : sharedMaterials_.front();
}

void Renderer::SetSharedMaterial(Ref<Material> material) {
  if (sharedMaterials_.empty()) {
    sharedMaterials_.push_back(std::move(material));
  } else {
    sharedMaterials_.front() = std::move(material);
  }
}

Ref<Material> Renderer::material() {
  Ref<Material>& instance = *instance_;
  const Ref<Material> shared = sharedMaterial();
  // The copy is reused only while it is still the first entry; after SetSharedMaterial with
  // another material, a new copy is made.
  if (instance && shared == instance) return instance;
  if (!shared) return shared;
  instance = Material::Create(*shared);
  instance->SetName(shared->name() + " (Instance)");
  SetSharedMaterial(instance);
  return instance;
}

}  // namespace engine
