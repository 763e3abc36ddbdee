// The soldier skin: animator, the three item sockets, the foot bones and the left hand's reach.
#include "content/skins/SkinTemplates.h"

#include <string>

#include "combat/presentation/PlayerSkinAttributes.h"
#include "content/TemplateParts.h"
#include "content/items/ItemIds.h"
#include "content/skins/SkinParts.h"
#include "engine/anim/Animator.h"
#include "engine/anim/TwoBoneIKConstraint.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

namespace {

using content::Child;

const engine::AutoRegistrar registerSkins(engine::RegistrarKind::GameContent, [](engine::Context&) {
  engine::Templates::Register(std::string(SkinTemplates::Soldier), [](engine::GameObject& root) {
    engine::Ref<PlayerSkinAttributes> skin = root.AddComponent<PlayerSkinAttributes>();
    skin->ID = InventoryItemID(std::string(ItemIds::SoldierSkin));
    skin->Animator = root.AddComponent<engine::Animator>();
    // The held weapon at the right hand, the second on the back, the utility at the left hip.
    skin->item1Parent = Child(root, "item1Parent", engine::Vector3(0.25f, 1.1f, 0.3f));
    skin->item2Parent = Child(root, "item2Parent", engine::Vector3(0.0f, 1.3f, -0.25f));
    skin->utilityParent = Child(root, "utilityParent", engine::Vector3(-0.25f, 0.9f, 0.0f));
    skin->leftFootBone = Child(root, "LeftFoot", engine::Vector3(-0.12f, 0.05f, 0.0f));
    skin->rightFootBone = Child(root, "RightFoot", engine::Vector3(0.12f, 0.05f, 0.0f));
    skin->LeftHandTarget = Child(root, "LeftHandTarget", engine::Vector3(0.1f, 1.1f, 0.6f));
    skin->LeftHandIK = root.AddComponent<engine::TwoBoneIKConstraint>();
    AddSkinRagdoll(root, *skin);
    AddSkinAnimation(root, *skin);
  });
});

}  // namespace
