/*
 * Builds box areas and team blockers from bare game objects and checks how points, random draws
 * and team sides are read from them; the last test follows a character through the arena's own
 * areas. Containment and random points are measured with no frame in between, while the blockers'
 * look is read after a frame in which their manager starts. Blockers dress by the current match
 * controller, so the mode and the sides are set on it before that frame. The container is reached
 * through a static lookup, so the tests also cover the time before it exists and after it is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/match/MatchManager.h"
#include "combat/projectiles/EnvironmentMaterialObject.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/LogCapture.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "modes/DM_2TeamsBase.h"
#include "modes/areas/AreaBlock.h"
#include "modes/areas/GameplayArea.h"
#include "tests/content/ArenaMatchFixture.h"
#include "tests/support/ContextFixture.h"

namespace modes_test {
namespace {

using engine::Vector3;

class GameplayAreasTest : public test_support::GameContentFixture {
 protected:
  // The box centre sits one unit above the object's origin in local space, so the scale and
  // rotation given here act on it too. The area goes on last, when its box already has its size.
  engine::Ref<GameplayArea> Area(const std::string& name, const Vector3& at, const Vector3& size,
                                 const engine::Quaternion& rotation = engine::Quaternion::identity(),
                                 const Vector3& scale = Vector3::one()) {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create(name);
    go->transform().SetPositionAndRotation(at, rotation);
    go->transform().SetLocalScale(scale);
    engine::Ref<engine::BoxCollider> box = go->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetCenter({0, 1, 0});
    box->SetIsTrigger(true);
    return go->AddComponent<GameplayArea>();
  }
};

TEST_F(GameplayAreasTest, InsideMeansWithinAWholeSizeOfTheCentreAlongTheWorldAxes) {
  // Turned and scaled: the test ignores both.
  engine::Ref<GameplayArea> area =
      Area("A", {10, 0, 0}, {2, 2, 4}, engine::Quaternion::Euler(0, 45, 0), Vector3(3, 3, 3));
  // The local offset of 1 grows to 3 under the scale, and a turn about the vertical axis leaves it
  // in place.
  const Vector3 c(10, 3, 0);  // the box centre (0, 1, 0) carried into the world
  struct Case {
    Vector3 offset;
    bool inside;
  };
  // The size is (2, 2, 4) and the limits are 2, 2 and 4 from the centre, not the halves: 1.8 along
  // x is inside, 2.2 is outside. If the scale counted, half the box would reach 3 and 2.2 would be
  // inside. If the turn counted, 3.6 along z would be about 2.55 along local x, past the limit of
  // 2.
  for (const Case& k : {Case{{0, 0, 0}, true}, Case{{1.8f, 0, 0}, true}, Case{{-1.8f, 0, 0}, true},
                        Case{{0, 0, 3.6f}, true}, Case{{0, 1.9f, 0}, true}, Case{{2.2f, 0, 0}, false},
                        Case{{0, 0, -4.4f}, false}, Case{{0, -2.2f, 0}, false}}) {
    SCOPED_TRACE(std::to_string(k.offset.x) + " " + std::to_string(k.offset.y) + " " + std::to_string(k.offset.z));
    EXPECT_EQ(area->IsInside(c + k.offset), k.inside);
  }
}

TEST_F(GameplayAreasTest, RandomPointsLieInTheTurnedScaledFootprintAtTheCentresHeight) {
  engine::Ref<GameplayArea> area =
      Area("A", {10, 0, 0}, {2, 2, 4}, engine::Quaternion::Euler(0, 30, 0), Vector3(2, 2, 2));
  float widestX = 0.0f;
  float widestZ = 0.0f;
  for (int i = 0; i < 400; ++i) {
    // Undoing position, turn and scale brings the point back into the box's own space, where the
    // half sizes are 1 and 2. Unlike IsInside, the random draw follows the area's pose.
    const Vector3 local = area->transform().InverseTransformPoint(area->GetRandomPoint());
    EXPECT_NEAR(local.y, 1.0f, 1e-4f);
    EXPECT_LE(std::abs(local.x), 1.0f + 1e-4f);
    EXPECT_LE(std::abs(local.z), 2.0f + 1e-4f);
    widestX = std::max(widestX, std::abs(local.x));
    widestZ = std::max(widestZ, std::abs(local.z));
  }
  // The bounds above would also hold for a draw stuck at the centre, so the widest of the 400
  // points must pass 0.9 of 1 along x and 1.8 of 2 along z.
  EXPECT_GT(widestX, 0.9f);
  EXPECT_GT(widestZ, 1.8f);
}

// The areas overlap on purpose: A accepts x from -4 to 4 and B from -1 to 7, so x = 2 lies in both
// and the order of the list decides.
TEST_F(GameplayAreasTest, APointFindsTheFirstListedAreaThatHoldsIt) {
  engine::Ref<GameplayArea> a = Area("A", {0, 0, 0}, {4, 2, 4});
  engine::Ref<GameplayArea> b = Area("B", {3, 0, 0}, {4, 2, 4});
  engine::Ref<GameplayArea> found;
  EXPECT_FALSE(AreasContainer::TryGetAreaFromPoint({0, 1, 0}, found)) << "no container";
  engine::Ref<AreasContainer> container = engine::GameObject::Create("Areas")->AddComponent<AreasContainer>();
  EXPECT_EQ(AreasContainer::Instance(), container);
  EXPECT_FALSE(AreasContainer::TryGetAreaFromPoint({0, 1, 0}, found)) << "no areas";
  // Until this call the container's list is empty. The areas are not its children, so they have to
  // be found in the scene.
  container->CacheAreas();
  ASSERT_EQ(container->Areas.size(), 2u);
  ASSERT_TRUE(AreasContainer::TryGetAreaFromPoint({2, 1, 0}, found));
  EXPECT_EQ(found, a);
  container->Areas = {b, a};
  ASSERT_TRUE(AreasContainer::TryGetAreaFromPoint({2, 1, 0}, found));
  EXPECT_EQ(found, b);
  // The variable still holds B from the lookup before; a miss must clear it, or a caller could go
  // on with an old area.
  EXPECT_FALSE(AreasContainer::TryGetAreaFromPoint({20, 1, 0}, found));
  EXPECT_FALSE(found);
  engine::Destroy(container->gameObject());
  Step(1);
  EXPECT_FALSE(AreasContainer::Instance());
  EXPECT_FALSE(AreasContainer::TryGetAreaFromPoint({2, 1, 0}, found));
}

// A two-team mode whose sides the test sets.
class SidesOnly : public DM_2TeamsBase {
  ENGINE_TYPE(SidesOnly, "Tests.SidesOnly", DM_2TeamsBase)

 public:
  void HandleAddingScoreToKiller(DamageArgs) override {}
  // Both sides are given from the local player's view: Sides(2, 1) puts the local player on team 2
  // and the enemy on team 1.
  void Sides(int mine, int enemy) {
    MyTeamToken(TeamToken(mine));
    EnemyTeamToken(TeamToken(enemy));
  }
};

class AreaBlockersTest : public test_support::GameContentFixture {
 protected:
  AreaBlockersTest() {
    hub = engine::GameObject::Create("Hub")->AddComponent<MatchManager>();
    sides = hub->gameObject().AddComponent<SidesOnly>();
    hub->CurrentMatchController(engine::Ref<IMatchController>(sides));
  }

  // A new blocker has no material, the default layer and the surface type concrete, so a change to
  // any of the three shows up in Look.
  engine::Ref<AreaBlock> Blocker(const std::string& name, engine::Transform& holder) {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create(name);
    go->transform().SetParent(holder, false);
    go->AddComponent<engine::Renderer>();
    go->AddComponent<EnvironmentMaterialObject>()->SetType("concrete");
    engine::Ref<AreaBlock> block = go->AddComponent<AreaBlock>();
    engine::Ref<AreaBlockEnvironmentMaterialChanger> changer = go->AddComponent<AreaBlockEnvironmentMaterialChanger>();
    changer->Team1Type = "mine";
    changer->Team2Type = "theirs";
    return block;
  }

  // Blockers A (side 1) and B (side 2) under a manager, started on the next frame.
  engine::Ref<AreaBlockManager> Manager() {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("Blockers");
    engine::Ref<engine::GameObject> one = engine::GameObject::Create("Side1");
    engine::Ref<engine::GameObject> two = engine::GameObject::Create("Side2");
    one->transform().SetParent(go->transform(), false);
    two->transform().SetParent(go->transform(), false);
    Blocker("A", one->transform());
    Blocker("B", two->transform());
    engine::Ref<AreaBlockManager> m = go->AddComponent<AreaBlockManager>();
    // The holder decides the side: a blocker under the first goes to Team1Areas, one under the
    // second to Team2Areas.
    m->Area1BlockersHolder = &one->transform();
    m->Area2BlockersHolder = &two->transform();
    m->MyTeamAreaMat = engine::Material::Create("Mine");
    m->EnemyTeamAreaMat = engine::Material::Create("Theirs");
    m->MyTeamArea = engine::LayerMask::GetMask("Player");
    m->EnemyTeamArea = engine::LayerMask::GetMask("Enemy");
    // Fills both team lists at once, without a frame, so the holders must be set and the blockers
    // parented before it.
    m->BakeAllBlockersInChildren();
    return m;
  }

  // Joins material, layer and surface type so that one comparison covers all three, as in "Mine
  // Player mine". A missing material reads as "none".
  static std::string Look(const engine::Ref<AreaBlock>& b) {
    engine::Ref<engine::Material> mat = b->GetComponent<engine::Renderer>()->sharedMaterial();
    return (mat ? mat->name() : std::string("none")) + " " + engine::LayerMask::LayerToName(b->gameObject().layer()) +
           " " + b->GetComponent<EnvironmentMaterialObject>()->Type;
  }

  engine::Ref<MatchManager> hub;
  engine::Ref<SidesOnly> sides;
};

// The surface keys follow what a blocker shows: Team1Type on the local side's, Team2Type on the enemy's.
TEST_F(AreaBlockersTest, InTheKillsModeBlockersShowWhoseSideTheyAreOn) {
  struct Case {
    int mine;
    std::string a;
    std::string b;
  };
  for (const Case& c : {Case{1, "Mine Player mine", "Theirs Enemy theirs"},
                        Case{2, "Theirs Enemy theirs", "Mine Player mine"}}) {
    SCOPED_TRACE(c.mine);
    sides->GameModeType = ModesData::ModeType::Kills;
    // Subtracting from 3 gives the other side: 1 goes with 2, and 2 with 1. Blocker A stays on
    // side 1 in both passes, so its look must flip.
    sides->Sides(c.mine, 3 - c.mine);
    engine::Ref<AreaBlockManager> m = Manager();
    ASSERT_EQ(m->Team1Areas.size(), 1u);
    ASSERT_EQ(m->Team2Areas.size(), 1u);
    Step(1);
    EXPECT_EQ(Look(m->Team1Areas[0]), c.a);
    EXPECT_EQ(Look(m->Team2Areas[0]), c.b);
    // The first pass's manager has to be gone before the second builds its own.
    engine::Destroy(m->gameObject());
    Step(1);
  }
}

TEST_F(AreaBlockersTest, InTheRoundsModeTheBlockersHideAsTheSceneHasThem) {
  sides->GameModeType = ModesData::ModeType::Rounds;
  sides->Sides(1, 2);
  engine::Ref<AreaBlockManager> m = Manager();
  Step(1);
  // The manager switches off its own object, which hides the blockers below it and leaves their
  // look as it was built.
  EXPECT_FALSE(m->gameObject().activeSelf());
  EXPECT_EQ(Look(m->Team1Areas[0]), "none Default concrete");
}

TEST_F(AreaBlockersTest, AnUnknownTeamIdIsAnErrorAndChangesNothing) {
  engine::Ref<AreaBlockManager> m = Manager();
  // Called directly with no frame run, so the blocker still has its starting type when the unknown
  // id arrives.
  m->Team1Areas[0]->GetComponent<AreaBlockEnvironmentMaterialChanger>()->Area_OnSetup(3);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "Team ID: 3 is not handled."));
  EXPECT_EQ(m->Team1Areas[0]->GetComponent<EnvironmentMaterialObject>()->Type, "concrete");
}

using ArenaAreasTest = content_test::ArenaMatchFixture;

TEST_F(ArenaAreasTest, ACharacterReportsEachAreaItEnters) {
  engine::Ref<AreasContainer> container = AreasContainer::Instance();
  ASSERT_TRUE(container);
  ASSERT_EQ(container->Areas.size(), 9u);
  engine::Ref<PlayerController> p = Spawn(1, {-9, 0, -9}, Vector3::forward());
  engine::Ref<AreaTriggerSender> sender = p->GetComponent<AreaTriggerSender>();
  ASSERT_TRUE(sender);
  std::vector<std::string> heard;
  // Subscribed after the spawn, yet the first area is still expected: the sender reports it while
  // the frames below run.
  AreaTriggerSender::OnAreaChangedGlobal->Subscribe(
      [&heard](engine::Ref<AreaTriggerSender>, engine::Ref<GameplayArea> a) { heard.push_back(a->gameObject().name()); });
  Seconds(0.1f);
  ASSERT_TRUE(sender->CurrentArea());
  EXPECT_EQ(sender->CurrentArea()->gameObject().name(), "Area_0_0");
  p->Motor->SetPositionAndRotation({0, 0, 0}, p->transform().rotation());
  Seconds(0.1f);
  EXPECT_EQ(sender->CurrentArea()->gameObject().name(), "Area_1_1");
  // The character stays in each area for a tenth of a second, so a single entry for each also
  // shows that staying inside does not report again.
  EXPECT_EQ(heard, (std::vector<std::string>{"Area_0_0", "Area_1_1"}));
  engine::Ref<GameplayArea> found;
  ASSERT_TRUE(AreasContainer::TryGetAreaFromPoint({0, 0, 0}, found));
}

}  // namespace
}  // namespace modes_test
