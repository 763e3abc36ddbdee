/*
 * Builds the room that the physics tests share and offers helpers for placing more objects in it.
 * Box, Sphere and Capsule go through Object, so the layer and position are set before the collider
 * is added. Step is made public so that code outside the class, such as the lambdas in test
 * tables, can advance the world.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/ContextFixture.h"

namespace engine::testing {

// A 20 x 20 room: a floor on "Ground" with its top at y = 0, four walls on "Wall" whose inner faces stand at
// x = +-10 and z = +-10, 3 high. Steps are the engine's 0.02 s frames.
class WalledRoomFixture : public test_support::ContextFixture {
 public:
  // Layer 0 stays the default for helpers called without a layer, so these numbers must remain
  // distinct from it and from one another.
  static constexpr int kGround = 8;
  static constexpr int kWall = 9;
  static constexpr int kTrigger = 10;
  static constexpr int kBones = 11;

  using ContextFixture::Step;

  WalledRoomFixture() {
    LayerMask::SetLayerName(kGround, "Ground");
    LayerMask::SetLayerName(kWall, "Wall");
    LayerMask::SetLayerName(kTrigger, "Trigger");
    LayerMask::SetLayerName(kBones, "Bones");
    floor = Box("Floor", {0, -0.5f, 0}, {40, 1, 40}, kGround);
    // Tests refer to the walls by index: east, west, north, south. A length of 22 carries them
    // past the inner faces to 11, which closes the corners.
    walls[0] = Box("WallEast", {10.5f, 1.5f, 0}, {1, 3, 22}, kWall);
    walls[1] = Box("WallWest", {-10.5f, 1.5f, 0}, {1, 3, 22}, kWall);
    walls[2] = Box("WallNorth", {0, 1.5f, 10.5f}, {22, 3, 1}, kWall);
    walls[3] = Box("WallSouth", {0, 1.5f, -10.5f}, {22, 3, 1}, kWall);
  }

  Ref<GameObject> Object(const std::string& name, const Vector3& position, int layer = 0) {
    Ref<GameObject> go = GameObject::Create(name);
    go->SetLayer(layer);
    go->transform().SetPosition(position);
    return go;
  }
  Ref<GameObject> Box(const std::string& name, const Vector3& position, const Vector3& size, int layer = 0) {
    Ref<GameObject> go = Object(name, position, layer);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
  }
  Ref<GameObject> Sphere(const std::string& name, const Vector3& position, float radius, int layer = 0) {
    Ref<GameObject> go = Object(name, position, layer);
    go->AddComponent<SphereCollider>()->SetRadius(radius);
    return go;
  }
  // The height is the full one, caps included: radius 0.5 and height 2 leave a straight part of 1.
  Ref<GameObject> Capsule(const std::string& name, const Vector3& position, float radius, float height,
                          int layer = 0) {
    Ref<GameObject> go = Object(name, position, layer);
    auto c = go->AddComponent<CapsuleCollider>();
    c->SetRadius(radius);
    c->SetHeight(height);
    return go;
  }

  Ref<GameObject> floor;
  Ref<GameObject> walls[4];
};

}  // namespace engine::testing
