// What the window draws of a scene, before any drawing: the shapes, colours and places it takes from the render
// data and the colliders.

#include "engine/window/SceneDrawList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "tests/support/ContextFixture.h"

namespace {

using engine::Color;
using engine::SolidDraw;
using engine::SolidShape;
using engine::Vector3;

class WindowSceneList : public test_support::ContextFixture {
 protected:
  engine::GameObject& Object(const char* name, const Vector3& at) {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create(name);
    go->transform().SetPosition(at);
    return *go;
  }

  std::vector<SolidDraw> Solids(const Color& color) const {
    std::vector<SolidDraw> out;
    std::copy_if(list.solids.begin(), list.solids.end(), std::back_inserter(out),
                 [&](const SolidDraw& s) { return s.color == color; });
    return out;
  }

  engine::Ref<engine::Camera> camera = Object("Camera", {0, 5, -10}).AddComponent<engine::Camera>();
  engine::SceneDrawList list;
};

TEST_F(WindowSceneList, CollidersBecomeSolidsInTheirMaterialsColourAndCapsulesShowWhereTheyFace) {
  Object("Wall", {5, 0, 0}).AddComponent<engine::BoxCollider>()->SetSize({4, 2, 1});
  engine::GameObject& shot = Object("Shot", {0, 1, 3});
  shot.AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
  shot.AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
  Object("Zone", {0, 0, 0}).AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
  engine::GameObject& unseen = Object("Unseen", {0, 0, 0});
  unseen.SetLayer(5);
  unseen.AddComponent<engine::BoxCollider>();
  camera->SetCullingMask(~(1 << 5));

  // Facing +x, its body's renderer on a child as a skin has it.
  engine::GameObject& character = Object("Character", {-3, 0, 0});
  character.transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
  engine::Ref<engine::CapsuleCollider> capsule = character.AddComponent<engine::CapsuleCollider>();
  capsule->SetRadius(0.5f);
  capsule->SetHeight(2.0f);
  capsule->SetCenter({0, 1, 0});
  engine::GameObject& body = Object("Body", {0, 0, 0});
  body.transform().SetParent(character.transform(), false);
  const Color side(0.2f, 0.5f, 1.0f, 1.0f);
  engine::Ref<engine::Material> material = engine::Material::Create("Side");
  material->SetColor(side);
  body.AddComponent<engine::SkinnedMeshRenderer>()->SetSharedMaterial(material);

  list.Collect(*camera);

  ASSERT_EQ(list.solids.size(), 6u) << "wall, shot and the character's four parts; no trigger, nothing culled";
  const std::vector<SolidDraw> walls = Solids(engine::kWallColor);
  ASSERT_EQ(walls.size(), 1u);
  EXPECT_EQ(walls[0].shape, SolidShape::Cube);
  EXPECT_EQ(walls[0].model.MultiplyPoint3x4({0.5f, 0.5f, 0.5f}), Vector3(7, 1, 0.5f));
  const std::vector<SolidDraw> shots = Solids(engine::kMovingColor);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].shape, SolidShape::Sphere);
  EXPECT_EQ(shots[0].model.MultiplyPoint3x4({1, 0, 0}), Vector3(0.2f, 1, 3));

  const std::vector<SolidDraw> parts = Solids(side);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].shape, SolidShape::Cylinder);
  // The ends meet the capsule's top and bottom.
  float top = -1e9f, bottom = 1e9f;
  for (const SolidDraw& p : parts) {
    if (p.shape != SolidShape::Sphere) continue;
    top = std::max(top, p.model.MultiplyPoint3x4({0, 1, 0}).y);
    bottom = std::min(bottom, p.model.MultiplyPoint3x4({0, -1, 0}).y);
  }
  EXPECT_NEAR(top, 2.0f, 1e-4f);
  EXPECT_NEAR(bottom, 0.0f, 1e-4f);
  const std::vector<SolidDraw> markers = Solids(engine::kMarkerColor);
  ASSERT_EQ(markers.size(), 1u);
  const Vector3 marker = markers[0].model.MultiplyPoint3x4(Vector3::zero());
  EXPECT_GT(marker.x, -3.0f + 0.3f) << "on the side the character faces";
  EXPECT_NEAR(marker.z, 0.0f, 1e-4f);
}

TEST_F(WindowSceneList, LinesAreRibbonsInTheirColoursFacingTheCamera) {
  engine::Ref<engine::LineRenderer> line = Object("Laser", {0, 0, 0}).AddComponent<engine::LineRenderer>();
  line->SetPositions({{0, 0, 0}, {0, 0, 2}, {0, 0, 4}});
  line->SetStartWidth(0.2f);
  line->SetEndWidth(0.2f);
  line->SetStartColor(Color(1, 0, 0, 1));
  line->SetEndColor(Color(0, 0, 1, 1));

  list.Collect(*camera);

  ASSERT_EQ(list.triangles.size(), 12u) << "two segments, two triangles each";
  EXPECT_EQ(list.triangles.front().r, 1.0f);
  EXPECT_EQ(list.triangles.back().b, 1.0f);
  // Seen from above and behind, the ribbon lies across x.
  for (const engine::ColorVertex& v : list.triangles) EXPECT_NEAR(std::abs(v.x), 0.1f, 0.02f);
}

}  // namespace
