// What the window draws of a scene, before any drawing: the shapes, colours and places it takes from the render
// data and the colliders.

#include "engine/window/SceneDrawList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/ContextFixture.h"

namespace {

using engine::Color;
using engine::SolidDraw;
using engine::SolidShape;
using engine::Vector3;

class WindowSceneList : public test_support::ContextFixture {
 protected:
  // Places the object at the scene's root. A test that parents it afterwards with false keeps this
  // position as the local one. The Ref ends with the call, so the returned reference relies on the
  // scene keeping the object.
  engine::GameObject& Object(const char* name, const Vector3& at) {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create(name);
    go->transform().SetPosition(at);
    return *go;
  }

  // Picks by exact colour, which is how the tests tell one object's solids from another's, and
  // keeps the order of the list. Two objects that share a colour come back together.
  std::vector<SolidDraw> Solids(const Color& color) const {
    std::vector<SolidDraw> out;
    std::copy_if(list.solids.begin(), list.solids.end(), std::back_inserter(out),
                 [&](const SolidDraw& s) { return s.color == color; });
    return out;
  }

  // This initialiser runs before SetUp, so the base class must be ready to create objects once it
  // is constructed. The camera is not turned: it looks along +z from above and behind the origin.
  engine::Ref<engine::Camera> camera = Object("Camera", {0, 5, -10}).AddComponent<engine::Camera>();
  engine::SceneDrawList list;
};

TEST_F(WindowSceneList, CollidersBecomeSolidsInTheirMaterialsColourAndCapsulesShowWhereTheyFace) {
  Object("Wall", {5, 0, 0}).AddComponent<engine::BoxCollider>()->SetSize({4, 2, 1});
  engine::GameObject& shot = Object("Shot", {0, 1, 3});
  shot.AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
  // The Rigidbody is what makes the shot a moving thing: it is looked up below under kMovingColor,
  // while the wall without one is under kWallColor.
  shot.AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
  Object("Zone", {0, 0, 0}).AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
  engine::GameObject& unseen = Object("Unseen", {0, 0, 0});
  unseen.SetLayer(5);
  unseen.AddComponent<engine::BoxCollider>();
  // All layers but the fifth, so the box on layer 5 must be left out although it is a plain solid
  // collider.
  camera->SetCullingMask(~(1 << 5));

  // Facing +x, its body's renderer on a child as a skin has it.
  engine::GameObject& character = Object("Character", {-3, 0, 0});
  // A quarter turn about y takes the forward direction from +z to +x.
  character.transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
  engine::Ref<engine::CapsuleCollider> capsule = character.AddComponent<engine::CapsuleCollider>();
  capsule->SetRadius(0.5f);
  // With its centre at height 1, the capsule stands from 0 to 2: a straight part from 0.5 to 1.5
  // and a round end of radius 0.5 on each side.
  capsule->SetHeight(2.0f);
  capsule->SetCenter({0, 1, 0});
  engine::GameObject& body = Object("Body", {0, 0, 0});
  body.transform().SetParent(character.transform(), false);
  const Color side(0.2f, 0.5f, 1.0f, 1.0f);
  engine::Ref<engine::Material> material = engine::Material::Create("Side");
  material->SetColor(side);
  // The material hangs on the child and the collider on the parent, so the colour has to be found
  // below the collider's object.
  body.AddComponent<engine::SkinnedMeshRenderer>()->SetSharedMaterial(material);

  list.Collect(*camera);

  // The four parts are a cylinder, two spheres for the ends and the marker for the facing.
  ASSERT_EQ(list.solids.size(), 6u) << "wall, shot and the character's four parts; no trigger, nothing culled";
  const std::vector<SolidDraw> walls = Solids(engine::kWallColor);
  ASSERT_EQ(walls.size(), 1u);
  EXPECT_EQ(walls[0].shape, SolidShape::Cube);
  // The cube has side 1, so its corner at 0.5 is scaled by the size {4, 2, 1} to {2, 1, 0.5} and
  // moved by 5 along x.
  EXPECT_EQ(walls[0].model.MultiplyPoint3x4({0.5f, 0.5f, 0.5f}), Vector3(7, 1, 0.5f));
  const std::vector<SolidDraw> shots = Solids(engine::kMovingColor);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].shape, SolidShape::Sphere);
  // The sphere has radius 1, unlike the cube with its half side of 0.5: the point {1, 0, 0} lands
  // 0.2 from the centre.
  EXPECT_EQ(shots[0].model.MultiplyPoint3x4({1, 0, 0}), Vector3(0.2f, 1, 3));

  const std::vector<SolidDraw> parts = Solids(side);
  // The marker has a colour of its own, so only three of the four parts are found here; the
  // cylinder comes first.
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].shape, SolidShape::Cylinder);
  // The ends meet the capsule's top and bottom.
  float top = -1e9f, bottom = 1e9f;
  for (const SolidDraw& p : parts) {
    if (p.shape != SolidShape::Sphere) continue;
    // The pole of the unit sphere gives the highest point of an end, and its opposite the lowest.
    top = std::max(top, p.model.MultiplyPoint3x4({0, 1, 0}).y);
    bottom = std::min(bottom, p.model.MultiplyPoint3x4({0, -1, 0}).y);
  }
  EXPECT_NEAR(top, 2.0f, 1e-4f);
  EXPECT_NEAR(bottom, 0.0f, 1e-4f);
  const std::vector<SolidDraw> markers = Solids(engine::kMarkerColor);
  ASSERT_EQ(markers.size(), 1u);
  const Vector3 marker = markers[0].model.MultiplyPoint3x4(Vector3::zero());
  // The object stands at x = -3, so the marker must lie beyond -2.7. If the rotation were ignored,
  // it would be shifted along z instead.
  EXPECT_GT(marker.x, -3.0f + 0.3f) << "on the side the character faces";
  EXPECT_NEAR(marker.z, 0.0f, 1e-4f);
}

TEST_F(WindowSceneList, LinesAreRibbonsInTheirColoursFacingTheCamera) {
  engine::Ref<engine::LineRenderer> line = Object("Laser", {0, 0, 0}).AddComponent<engine::LineRenderer>();
  // The line runs straight away from the camera within the plane x = 0. A ribbon turned to the
  // camera therefore spreads along x, by half its width of 0.2 to each side.
  line->SetPositions({{0, 0, 0}, {0, 0, 2}, {0, 0, 4}});
  line->SetStartWidth(0.2f);
  line->SetEndWidth(0.2f);
  line->SetStartColor(Color(1, 0, 0, 1));
  line->SetEndColor(Color(0, 0, 1, 1));

  list.Collect(*camera);

  // Three points make two segments, and the triangles are listed with three vertices each: 2 * 2 *
  // 3 = 12.
  ASSERT_EQ(list.triangles.size(), 12u) << "two segments, two triangles each";
  // The vertices follow the line from start to end, so the first has the start colour and the last
  // the end colour.
  EXPECT_EQ(list.triangles.front().r, 1.0f);
  EXPECT_EQ(list.triangles.back().b, 1.0f);
  // Seen from above and behind, the ribbon lies across x.
  for (const engine::ColorVertex& v : list.triangles) EXPECT_NEAR(std::abs(v.x), 0.1f, 0.02f);
}

TEST_F(WindowSceneList, AHeldWeaponIsABoxInItsColourAndTheAimingConeAWedgeOnTheFloorPlane) {
  // A character facing +z with its skin's colour, a weapon in its hand with no collider of its own.
  engine::GameObject& character = Object("Character", {0, 0, 0});
  engine::Ref<engine::CapsuleCollider> capsule = character.AddComponent<engine::CapsuleCollider>();
  capsule->SetCenter({0, 1, 0});
  const Color side(0.2f, 0.5f, 1.0f, 1.0f);
  engine::Ref<engine::Material> skin = engine::Material::Create("Side");
  skin->SetColor(side);
  character.AddComponent<engine::SkinnedMeshRenderer>()->SetSharedMaterial(skin);
  engine::GameObject& weapon = Object("Body", {0, 0, 0});
  weapon.transform().SetParent(character.transform(), false);
  // The character stands unturned at the origin, so these local values are also the world ones.
  weapon.transform().SetLocalPosition({0.25f, 1.1f, 0.3f});
  weapon.transform().SetLocalScale({0.1f, 0.1f, 0.6f});
  const Color gun(0.2f, 0.2f, 0.25f, 1.0f);
  engine::Ref<engine::Material> metal = engine::Material::Create("Gun");
  metal->SetColor(gun);
  weapon.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(metal);
  // A renderer beside a collider colours the collider and draws nothing more.
  engine::GameObject& crate = Object("Crate", {5, 0, 0});
  crate.AddComponent<engine::BoxCollider>();
  // The crate shares the weapon's material on purpose: a second box drawn for its renderer would
  // raise the count of solids in this colour to three.
  crate.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(metal);

  // The cone lies flat at the muzzle, a quarter turn wide, turned by half that to sit on the forward side.
  engine::GameObject& coneRoot = Object("AimingCone", {0, 1, 0});
  // Pitched by 90 degrees, the rect lies level and its own up direction points along +z.
  coneRoot.transform().SetLocalEulerAngles({90, 0, 0});
  engine::Ref<engine::CanvasGroup> group = coneRoot.AddComponent<engine::CanvasGroup>();
  group->alpha = 0.5f;
  engine::GameObject& wedge = Object("Cone", {0, 0, 0});
  wedge.transform().SetParent(coneRoot.transform(), false);
  wedge.AddComponent<engine::RectTransform>()->SetSizeDelta({6, 6});
  // A quarter fill that starts at the top lies wholly to one side of forward. Turned by 45
  // degrees, it reaches equally far to the left and the right.
  wedge.transform().SetLocalEulerAngles({0, 0, 45});
  engine::Ref<engine::Image> cone = wedge.AddComponent<engine::Image>();
  cone->color = Color(1, 1, 1, 0.4f);
  cone->fillMethod = engine::Image::FillMethod::Radial360;
  cone->fillOrigin = engine::Image::Origin360::Top;
  cone->SetFillAmount(0.25f);
  // An image on a canvas is the canvas's to draw.
  engine::Ref<engine::Canvas> canvas = engine::Canvas::Create();
  // The label has no check of its own. If its triangles got into the list, they would have to pass
  // the cone's checks in the loop below.
  engine::GameObject& onCanvas = Object("Label", {0, 0, 0});
  onCanvas.transform().SetParent(canvas->transform(), false);
  onCanvas.AddComponent<engine::RectTransform>();
  onCanvas.AddComponent<engine::Image>();

  list.Collect(*camera);

  EXPECT_EQ(Solids(side).size(), 3u) << "the capsule keeps its skin's colour";
  const std::vector<SolidDraw> guns = Solids(gun);
  ASSERT_EQ(guns.size(), 2u) << "the weapon's box and the crate";
  // Both boxes have the same colour, so they are told apart by place: the weapon's centre is at x
  // = 0.25 and the crate's at 5.
  const auto held = std::find_if(guns.begin(), guns.end(), [](const SolidDraw& s) {
    return s.model.MultiplyPoint3x4(Vector3::zero()).x < 1.0f;
  });
  ASSERT_NE(held, guns.end());
  EXPECT_EQ(held->shape, SolidShape::Cube);
  // Half the scale {0.1, 0.1, 0.6} added to the centre {0.25, 1.1, 0.3} gives {0.3, 1.15, 0.6}.
  const Vector3 corner = held->model.MultiplyPoint3x4({0.5f, 0.5f, 0.5f});
  EXPECT_NEAR(corner.x, 0.3f, 1e-4f);
  EXPECT_NEAR(corner.y, 1.15f, 1e-4f);
  EXPECT_NEAR(corner.z, 0.6f, 1e-4f);

  ASSERT_FALSE(list.triangles.empty());
  ASSERT_EQ(list.triangles.size() % 3, 0u);
  float farthest = 0.0f;
  for (const engine::ColorVertex& v : list.triangles) {
    EXPECT_NEAR(v.y, 1.0f, 1e-4f) << "flat at the muzzle's height";
    EXPECT_GE(v.z, -1e-4f) << "on the forward side";
    // Half the rect is 3, and 3 * sin(45 degrees) is about 2.12. Together with the reach of 3
    // straight ahead this asks for a round sector; the corner of a square quarter would lie about
    // 4.24 ahead.
    EXPECT_LE(std::abs(v.x), 3.0f * std::sin(0.7854f) + 1e-3f) << "no wider than the quarter turn";
    // The image's 0.4 times the group's 0.5.
    EXPECT_NEAR(v.a, 0.2f, 1e-5f) << "the image's alpha under its group's";
    farthest = std::max(farthest, v.z);
  }
  EXPECT_NEAR(farthest, 3.0f, 1e-2f) << "reaching the rect's edge straight ahead";

  // Faded out, the cone is not drawn at all.
  group->alpha = 0.0f;
  // The same list is collected again, so Collect has to start over; triangles left from the first
  // pass would fail the check.
  list.Collect(*camera);
  EXPECT_TRUE(list.triangles.empty());
}

}  // namespace
