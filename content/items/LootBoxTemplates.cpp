/*
 * Registers one template per id in All, a root with LootBoxAttributes and an Animator, under the
 * name that TemplateName makes from the id; code that looks a box up should build the name with
 * that same function.
 */
#include "content/items/LootBoxTemplates.h"

#include <string>

#include "combat/presentation/LootBoxAttributes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"

namespace LootBoxTemplates {

std::string TemplateName(std::string_view id) { return "LootBoxes/" + std::string(id); }

namespace {

const engine::AutoRegistrar registerLootBoxes(engine::RegistrarKind::GameContent, [](engine::Context&) {
  for (std::string_view id : All) {
    // The id is captured by value because the loop variable is gone when a builder runs later; its
    // characters are constants and stay valid.
    engine::Templates::Register(TemplateName(id), [id](engine::GameObject& root) {
      engine::Ref<LootBoxAttributes> box = root.AddComponent<LootBoxAttributes>();
      box->ID = InventoryItemID(std::string(id));
      // The reveal fires "Open" on it.
      box->Animator = root.AddComponent<engine::Animator>();
    });
  }
});

}  // namespace

}  // namespace LootBoxTemplates
