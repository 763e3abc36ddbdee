/*
 * Checks which particle effect a bullet leaves on a surface, and which keys the environment
 * materials offer. The fixture registers effect templates, three materials and a container listing
 * them; the hit test then fires at a box and counts the effects by object name. A case gives the
 * expected count for both the default and the concrete effect, so an extra effect fails as well as
 * a lacking one.
 */
#include <gtest/gtest.h>

#include <string>

#include "combat/projectiles/EnvironmentMaterialsContainer.h"
#include "engine/core/FindObjects.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "tests/combat/projectiles/ProjectileTestKit.h"

namespace projectile_test {
namespace {

class MaterialTest : public ArenaTest {
 protected:
  MaterialTest() {
    for (const char* fx : {"Tests/DefaultFx", "Tests/ConcreteFx", "Tests/SecondFx"}) {
      engine::Templates::Register(fx, [](engine::GameObject& root) { root.AddComponent<engine::ParticleSystem>(); });
    }
    AddMaterial("Tests/Concrete", "concrete", true, "Tests/ConcreteFx");
    // Shares its ID with the entry above but has another effect, so the counts show which of the
    // two the lookup took.
    AddMaterial("Tests/Concrete2", "concrete", true, "Tests/SecondFx");
    AddMaterial("Tests/Glass", "glass", false, "Tests/ConcreteFx");
    engine::Resources::Register<EnvironmentMaterialsContainer>("Tests/Materials", [](EnvironmentMaterialsContainer& c) {
      c.Materials = {engine::Resources::Load<EnvironmentMaterialSO>("Tests/Concrete"),
                     engine::Resources::Load<EnvironmentMaterialSO>("Tests/Concrete2"),
                     engine::Resources::Load<EnvironmentMaterialSO>("Tests/Glass")};
    });
  }

  static void AddMaterial(const char* name, std::string id, bool show, const char* fx) {
    // The id is copied into the callback, but fx is kept as a bare pointer, so callers must pass
    // text that lasts, such as the literals above.
    engine::Resources::Register<EnvironmentMaterialSO>(name, [id, show, fx](EnvironmentMaterialSO& m) {
      m.ID = id;
      m.ShowParticles = show;
      m.m_HitParticle = engine::Templates::Get<engine::ParticleSystem>(fx);
    });
  }

  static int Count(const std::string& prefix) {
    int n = 0;
    for (const auto& p : engine::FindObjectsOfType<engine::ParticleSystem>(true)) {
      // Searching from position 0 alone makes this a prefix test: a name with a suffix counts,
      // while one beginning with Tests/ does not.
      if (p->gameObject().name().rfind(prefix, 0) == 0) ++n;
    }
    return n;
  }
};

struct MaterialCase {
  const char* name;
  const char* surfaceType;  // empty: the surface has no material component
  bool useMaterialEffect;
  int defaultFx;
  int concreteFx;
};

class MaterialHit : public MaterialTest, public ::testing::WithParamInterface<MaterialCase> {};

TEST_P(MaterialHit, PicksTheEffectBySurface) {
  const MaterialCase& c = GetParam();
  MakeBox("Surface", kWall, engine::Vector3(3.0f, 0.0f, 0.0f), engine::Vector3(2.0f, 4.0f, 4.0f), c.surfaceType);
  engine::Ref<Projectile_AssaultRifleBullet> bullet =
      MakeProjectile<Projectile_AssaultRifleBullet>({}, 0.1f, 1 << kWall, [&](Projectile_AssaultRifleBullet& b) {
        b.UseMaterialHitEffect = c.useMaterialEffect;
        b.HitEffect = engine::Templates::Get<engine::ParticleSystem>("Tests/DefaultFx");
      });
  Fire(*bullet, engine::Vector3(1.0f, 0.0f, 0.0f), nullptr);
  Run(0.2f);
  EXPECT_EQ(Count("DefaultFx"), c.defaultFx);
  EXPECT_EQ(Count("ConcreteFx"), c.concreteFx);
  EXPECT_EQ(Count("SecondFx"), 0);  // the earlier of two equal keys wins
}

// Glass matches a material whose particles are off, and that match silences the default effect
// too. A type that matches no ID falls back to HitEffect.
INSTANTIATE_TEST_SUITE_P(Cases, MaterialHit,
                         ::testing::Values(MaterialCase{"Concrete", "concrete", true, 0, 1},
                                           MaterialCase{"UpperCaseNeverMatches", "Concrete", true, 1, 0},
                                           MaterialCase{"NoMaterialComponent", "", true, 1, 0},
                                           MaterialCase{"ParticlesOffSilences", "glass", true, 0, 0},
                                           MaterialCase{"MaterialsIgnored", "concrete", false, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MaterialTest, KeysListEveryMaterialInOrder) {
  const std::vector<EnvironmentKeyItem> keys = EnvironmentMaterialObject::GetEnvironmentKeys();
  // Equal IDs are not merged: two of concrete and one of glass make three keys.
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].value, "concrete");
  EXPECT_EQ(keys[2].text, "glass");
  EnvironmentMaterialSO edited;
  edited.ID = "Wood";
  // Validation lowers the ID, while a surface's type is matched as written, which is why the
  // upper-case surface above misses.
  edited.OnValidate();
  EXPECT_EQ(edited.ID, "wood");
}

}  // namespace
}  // namespace projectile_test
