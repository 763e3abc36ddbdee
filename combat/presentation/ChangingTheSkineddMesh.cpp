/*
 * Lists the child meshes in Awake, then steps a running counter in NextSkin and leaves active only
 * the mesh it selects.
 */
#include "combat/presentation/ChangingTheSkineddMesh.h"

#include "engine/core/Transform.h"

void ChangingTheSkineddMesh::Awake() {
  allSkindMesh->clear();
  engine::Transform& t = transform();
  for (int i = 1; i < t.childCount(); ++i) allSkindMesh->emplace_back(t.GetChild(i)->gameObject());
  *curruntSkinIndex = 0;
}

void ChangingTheSkineddMesh::NextSkin() {
  // An object with fewer than two children lists nothing; the modulo below would divide by zero.
  if (allSkindMesh->empty()) return;
  *curruntSkinIndex += 1;
  for (const engine::Ref<engine::GameObject>& mesh : *allSkindMesh) {
    if (engine::GameObject* go = mesh.TryGet()) go->SetActive(false);
  }
  const auto count = static_cast<std::int32_t>(allSkindMesh->size());
  // With three meshes the counter values 1, 2, 3 give indexes 1, 2, 0. Adding count keeps the
  // index from going negative, since % takes the sign of its left operand: -1 gives 2.
  const std::int32_t index = ((*curruntSkinIndex % count) + count) % count;
  if (engine::GameObject* go = (*allSkindMesh)[static_cast<std::size_t>(index)].TryGet()) go->SetActive(true);
}
