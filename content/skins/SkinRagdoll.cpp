// The skin's ragdoll: seven bones on the "Bones" layer, jointed to the hips and chest. Solid bones of one skin
// that are not joined must not touch in the standing pose, or they would push each other apart when the body falls.
#include "content/skins/SkinParts.h"

#include <string>

#include "combat/presentation/PlayerSkinAttributes.h"
#include "combat/presentation/RagDollController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using engine::Vector3;

// Carries one bone between the helpers: a shape function adds the collider after MakeBone, Join
// needs the bodies, and AddSkinRagdoll hands bodies and colliders to the controller. The collider
// is held as its base type so that boxes, spheres and capsules fit one list.
struct Bone {
  engine::Ref<engine::GameObject> object;
  engine::Ref<engine::Rigidbody> body;
  engine::Ref<engine::Collider> collider;
};

// Makes what all bones share and leaves the collider empty for the shape function to set. Every
// bone is a direct child of root, so its position is relative to root and not to the bone it is
// joined to.
Bone MakeBone(engine::GameObject& root, const char* name, const Vector3& at, float mass) {
  Bone bone;
  bone.object = engine::GameObject::Create(name);
  bone.object->transform().SetParent(root.transform(), false);
  bone.object->transform().SetLocalPosition(at);
  bone.object->SetLayer(engine::LayerMask::NameToLayer("Bones"));
  bone.body = bone.object->AddComponent<engine::Rigidbody>();
  bone.body->SetMass(mass);
  bone.body->SetDrag(0.1f);
  bone.body->SetAngularDrag(0.5f);
  return bone;
}

Bone Box(engine::GameObject& root, const char* name, const Vector3& at, const Vector3& size, float mass) {
  Bone bone = MakeBone(root, name, at, mass);
  engine::Ref<engine::BoxCollider> box = bone.object->AddComponent<engine::BoxCollider>();
  box->SetSize(size);
  bone.collider = box;
  return bone;
}

Bone Sphere(engine::GameObject& root, const char* name, const Vector3& at, float radius, float mass) {
  Bone bone = MakeBone(root, name, at, mass);
  engine::Ref<engine::SphereCollider> sphere = bone.object->AddComponent<engine::SphereCollider>();
  sphere->SetRadius(radius);
  bone.collider = sphere;
  return bone;
}

// Upright limb hanging from (or standing on) its joint.
Bone Limb(engine::GameObject& root, const char* name, const Vector3& at, float radius, float length, float mass) {
  Bone bone = MakeBone(root, name, at, mass);
  engine::Ref<engine::CapsuleCollider> capsule = bone.object->AddComponent<engine::CapsuleCollider>();
  capsule->SetDirection(1);
  capsule->SetRadius(radius);
  capsule->SetHeight(length);
  bone.collider = capsule;
  return bone;
}

// Puts the joint on the bone itself and ties it to the parent's body; the anchor is in the bone's
// own space. Limits are symmetric: a twist of 20 allows -20 to 20, and one swing value serves both
// swing limits.
void Join(Bone& bone, const Bone& parent, const Vector3& anchor, float twist, float swing) {
  engine::Ref<engine::CharacterJoint> joint = bone.object->AddComponent<engine::CharacterJoint>();
  joint->SetConnectedBody(parent.body);
  joint->anchor = anchor;
  joint->axis = Vector3::up();
  joint->swingAxis = Vector3::right();
  joint->lowTwistLimit = -twist;
  joint->highTwistLimit = twist;
  joint->swing1Limit = swing;
  joint->swing2Limit = swing;
}

}  // namespace

// The skin's Animator must be set before this call, because it is copied into the controller at
// the end.
void AddSkinRagdoll(engine::GameObject& root, PlayerSkinAttributes& skin) {
  // The hips are the ragdoll's root: free, the rest hangs from them.
  Bone hips = Box(root, "Hips", Vector3(0.0f, 1.0f, 0.0f), Vector3(0.36f, 0.24f, 0.22f), 3.0f);
  // The heights leave gaps: the hips end at 1.12 and the chest starts at 1.2; the chest ends at
  // 1.6 and the head starts at 1.67.
  Bone chest = Box(root, "Chest", Vector3(0.0f, 1.4f, 0.0f), Vector3(0.4f, 0.4f, 0.24f), 3.0f);
  Bone head = Sphere(root, "Head", Vector3(0.0f, 1.8f, 0.0f), 0.13f, 1.0f);
  Bone leftLeg = Limb(root, "LeftLeg", Vector3(-0.1f, 0.45f, 0.0f), 0.08f, 0.8f, 2.0f);
  Bone rightLeg = Limb(root, "RightLeg", Vector3(0.1f, 0.45f, 0.0f), 0.08f, 0.8f, 2.0f);
  // The arms reach down beside the hips, so they need room sideways: their inner side is at 0.33 -
  // 0.06 = 0.27, the hips end at 0.18 and the chest at 0.2.
  Bone leftArm = Limb(root, "LeftArm", Vector3(-0.33f, 1.35f, 0.0f), 0.06f, 0.55f, 1.0f);
  Bone rightArm = Limb(root, "RightArm", Vector3(0.33f, 1.35f, 0.0f), 0.06f, 0.55f, 1.0f);

  // Each anchor lies at or near the bone's end that faces its parent: the chest's at 1.4 - 0.2 =
  // 1.2, its underside, and a leg's at 0.45 + 0.4 = 0.85, its top.
  Join(chest, hips, Vector3(0.0f, -0.2f, 0.0f), 20.0f, 30.0f);
  Join(head, chest, Vector3(0.0f, -0.13f, 0.0f), 30.0f, 40.0f);
  Join(leftLeg, hips, Vector3(0.0f, 0.4f, 0.0f), 10.0f, 60.0f);
  Join(rightLeg, hips, Vector3(0.0f, 0.4f, 0.0f), 10.0f, 60.0f);
  Join(leftArm, chest, Vector3(0.0f, 0.25f, 0.0f), 30.0f, 80.0f);
  Join(rightArm, chest, Vector3(0.0f, 0.25f, 0.0f), 30.0f, 80.0f);

  engine::Ref<RagDollController> ragdoll = root.AddComponent<RagDollController>();
  // Both lists are filled together, so the same index means the same bone in each, with the hips
  // first.
  for (const Bone* bone : {&hips, &chest, &head, &leftLeg, &rightLeg, &leftArm, &rightArm}) {
    ragdoll->rigidbodies.push_back(bone->body);
    ragdoll->colliders.push_back(bone->collider);
  }
  ragdoll->ragdollAnimator = skin.Animator;
  skin.RagdollController = ragdoll;
}
