/*
 * Tests the query language for finding components above or below a transform in the hierarchy. A
 * query is a name, optionally marked with "~" to match part of it, followed by an ancestor or
 * descendant condition that can itself be a query. One test covers the parsing alone; the others
 * run searches over the tree built by the fixture and compare names in order, or addresses where
 * names repeat. The remaining tests cover the fallback origin and the error logged for absent
 * query text.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"
#include "toolkit/tools/TransformTools.h"

namespace transformtools_test {

class Marker : public engine::Behaviour {
  ENGINE_TYPE(Marker, "Tests.Marker", engine::Behaviour)
};

}  // namespace transformtools_test

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using HalvernTools::TransformTools;
using transformtools_test::Marker;

// Keeps the order of the results, because the tests check search order as well as content.
template<class T>
std::vector<std::string> Names(const std::vector<Ref<T>>& found) {
  std::vector<std::string> out;
  for (const auto& f : found) out.push_back(f->name());
  return out;
}

// Character
//   Hand > Weapon > (Muzzle, Scope)
//   Gun, BigGun (inactive), Gun_01, Muzzle
class TransformToolsTest : public test_support::ContextFixture {
 protected:
  // Siblings are found in the order they are made here, so changing these lines changes the
  // expected lists. The two objects named Muzzle are deliberate: only an ancestor condition can
  // tell them apart.
  TransformToolsTest() {
    character = Make("Character", nullptr);
    hand = Make("Hand", character);
    weapon = Make("Weapon", hand);
    weaponMuzzle = Make("Muzzle", weapon);
    Make("Scope", weapon);
    Make("Gun", character);
    Make("BigGun", character)->SetActive(false);
    Make("Gun_01", character);
    looseMuzzle = Make("Muzzle", character);
  }

  // A null parent leaves the new object at the root of the scene.
  Ref<GameObject> Make(const std::string& name, const Ref<GameObject>& parent) {
    Ref<GameObject> go = GameObject::Create(name);
    if (parent) go->transform().SetParent(parent->transform());
    return go;
  }

  Ref<Transform> Root() const { return character->transform(); }

  Ref<GameObject> character, hand, weapon, weaponMuzzle, looseMuzzle;
};

TEST_F(TransformToolsTest, ParsesQueries) {
  struct Case {
    std::string_view query;
    std::string name;
    bool contains;
    std::string parentName;
    std::string childName;
  };
  // The text is split at the first condition and the rest is kept unparsed:
  // "Muzzle:p<Weapon:c<Scope" gives the parent query "Weapon:c<Scope", which is parsed in turn
  // when that ancestor is tested. A later condition thus belongs to the nearest query before it,
  // not to the outermost name. Short and long keywords are equal, and a name may be empty.
  for (const Case& c : {
           Case{"Gun", "Gun", false, "", ""},
           Case{"~Gun", "Gun", true, "", ""},
           Case{"", "", false, "", ""},
           Case{"Muzzle:p<Weapon:c<Scope", "Muzzle", false, "Weapon:c<Scope", ""},
           Case{"Muzzle:parent<Weapon", "Muzzle", false, "Weapon", ""},
           Case{"~Weapon:child<Muzzle:p<Hand", "Weapon", true, "", "Muzzle:p<Hand"},
           Case{":c<Scope", "", false, "", "Scope"},
           Case{"~~Gun:p<Hand", "Gun", true, "", ""},  // odd "~" placement drops the condition
           Case{"G~un:c<Scope", "Gun", false, "", ""},
       }) {
    TransformTools::Query q = TransformTools::ManageRequirements(c.query);
    EXPECT_EQ(q.name, c.name) << c.query;
    EXPECT_EQ(q.contains, c.contains) << c.query;
    EXPECT_EQ(q.parentName, c.parentName) << c.query;
    EXPECT_EQ(q.childName, c.childName) << c.query;
  }
}

TEST_F(TransformToolsTest, NameMatching) {
  // "~" accepts the text anywhere in the name, so BigGun and Gun_01 match as well; without it the
  // whole name has to be equal.
  EXPECT_EQ(Names(TransformTools::GetChildren<Transform>(Root(), "~Gun")),
            (std::vector<std::string>{"Gun", "BigGun", "Gun_01"}));
  EXPECT_EQ(Names(TransformTools::GetChildren<Transform>(Root(), "Gun")), (std::vector<std::string>{"Gun"}));
  // Upper and lower case are distinct, even for partial matches.
  EXPECT_EQ(Names(TransformTools::GetChildren<Transform>(Root(), "~gun")), (std::vector<std::string>{}));
  // Every candidate but the origin's own object, depth first, inactive ones included.
  EXPECT_EQ(Names(TransformTools::GetChildren<Transform>(Root(), "")),
            (std::vector<std::string>{"Hand", "Weapon", "Muzzle", "Scope", "Gun", "BigGun", "Gun_01", "Muzzle"}));
  EXPECT_TRUE(TransformTools::GetChild<Transform>(Root(), "Missing").IsNull());
  EXPECT_TRUE(TransformTools::GetChildren<Transform>(Root(), "Missing").empty());
  // The odd "~" form still matches by part of the name, without the ancestor condition.
  EXPECT_EQ(Names(TransformTools::GetChildren<Transform>(Root(), "~~Gun:p<Hand")),
            (std::vector<std::string>{"Gun", "BigGun", "Gun_01"}));
}

TEST_F(TransformToolsTest, OriginsOwnComponentNeverMatches) {
  Ref<Marker> own = character->AddComponent<Marker>();
  // An empty query accepts any name, so null here comes from leaving out the origin's own object
  // and not from a failed match.
  EXPECT_TRUE(TransformTools::GetChild<Marker>(Root(), "").IsNull());
  EXPECT_TRUE(TransformTools::GetParent<Marker>(Root(), "").IsNull());
  Ref<Marker> below = weapon->AddComponent<Marker>();
  EXPECT_TRUE(TransformTools::GetChild<Marker>(Root(), "") == below);
  // Both Weapon and Character carry a Marker above this muzzle; the nearer one is returned.
  EXPECT_TRUE(TransformTools::GetParent<Marker>(weaponMuzzle->transform(), "") == below);
  (void)own;
}

TEST_F(TransformToolsTest, AncestorAndDescendantConditions) {
  // Four ways to single out the muzzle on the weapon. The third needs an ancestor Weapon that has
  // a Scope below it; the last matches the ancestor by part of its name.
  for (std::string_view q : {"Muzzle:p<Weapon", "Muzzle:parent<Weapon", "Muzzle:p<Weapon:c<Scope", "Muzzle:p<~eap"}) {
    Ref<Transform> found = TransformTools::GetChild<Transform>(Root(), q);
    // Compared by address, since the loose muzzle has the same name.
    EXPECT_EQ(found.TryGet(), &weaponMuzzle->transform()) << q;
    EXPECT_EQ(TransformTools::GetChildren<Transform>(Root(), q).size(), 1u) << q;
  }
  // In the last query the ancestor condition applies to the Muzzle being sought, not to the
  // weapon: it asks for a descendant Muzzle that has Hand above it.
  for (std::string_view q : {"Weapon:c<Muzzle", "Weapon:child<Muzzle", "~eapon:c<Muzzle:p<Hand"}) {
    EXPECT_EQ(TransformTools::GetChild<Transform>(Root(), q).TryGet(), &weapon->transform()) << q;
  }
  // The condition must hold strictly above or below the candidate.
  EXPECT_TRUE(TransformTools::GetChild<Transform>(Root(), "Muzzle:p<Muzzle").IsNull());
  // Weapon is an ancestor, but it has no Lens below it, so the nested condition fails and takes
  // the whole match with it.
  EXPECT_TRUE(TransformTools::GetChild<Transform>(Root(), "Muzzle:p<Weapon:c<Lens").IsNull());
  EXPECT_TRUE(TransformTools::GetChild<Transform>(Root(), "Hand:c<Hand").IsNull());
  // The loose muzzle has the character as ancestor, which is the search origin only for the outer query.
  EXPECT_EQ(TransformTools::GetChildren<Transform>(Root(), "Muzzle:p<Character").size(), 2u);
}

TEST_F(TransformToolsTest, ParentsNearestFirst) {
  EXPECT_EQ(Names(TransformTools::GetParents<Transform>(weaponMuzzle->transform(), "")),
            (std::vector<std::string>{"Weapon", "Hand", "Character"}));
  // Weapon and Hand contain an "n" and Character does not, so the filter drops the topmost
  // ancestor and keeps the order.
  EXPECT_EQ(Names(TransformTools::GetParents<Transform>(weaponMuzzle->transform(), "~n")),
            (std::vector<std::string>{"Weapon", "Hand"}));
  EXPECT_EQ(TransformTools::GetParent<Transform>(weaponMuzzle->transform(), "Hand:p<Character").TryGet(),
            &hand->transform());
  // Weapon lies below Hand, so it is on the path from the muzzle but is no ancestor of the
  // candidate.
  EXPECT_TRUE(TransformTools::GetParent<Transform>(weaponMuzzle->transform(), "Hand:p<Weapon").IsNull());
  EXPECT_TRUE(TransformTools::GetParents<Transform>(weaponMuzzle->transform(), "Nobody").empty());
}

TEST_F(TransformToolsTest, MissingOriginUsesTheDefaultParent) {
  Ref<Transform> none;
  EXPECT_TRUE(TransformTools::GetChild<Transform>(none, "Gun").IsNull());  // nothing to search from
  EXPECT_TRUE(TransformTools::GetChildren<Transform>(none, "").empty());

  TransformTools::SetDefaultParent(weapon->transform());
  // The search now starts at the default parent, and the rule about the origin still holds: Weapon
  // itself is not in the list.
  EXPECT_EQ(Names(TransformTools::GetChildren<Transform>(none, "")), (std::vector<std::string>{"Muzzle", "Scope"}));

  Ref<GameObject> gone = GameObject::Create("Gone");
  Ref<Transform> dead = gone->transform();
  // Destroyed at once, so the reference is not empty but points to a dead transform. It has to be
  // treated as missing and fall back to the default, which has a Scope.
  engine::DestroyImmediate(gone);
  EXPECT_TRUE(TransformTools::GetChild<Transform>(dead, "Scope") != nullptr);

  // A destroyed default counts as none.
  engine::DestroyImmediate(weapon);
  // An empty name would match anything, so null proves that there was no origin to search from.
  EXPECT_TRUE(TransformTools::GetChild<Transform>(none, "").IsNull());
}

TEST_F(TransformToolsTest, MissingQueryTextIsLoggedAndMatchesNothing) {
  engine::testing::LogCapture logs;
  // A default string_view has no data pointer. That is treated as missing text, unlike "", which
  // is a valid query that matches any name.
  EXPECT_TRUE(TransformTools::GetChild<Transform>(Root(), std::string_view()).IsNull());
  EXPECT_TRUE(TransformTools::GetParents<Transform>(Root(), std::string_view()).empty());
  // One error for each of the two calls; the failure is reported in the log and never thrown to
  // the caller.
  ASSERT_EQ(logs.Count(engine::LogLevel::Error), 2);
  // Parsing never got as far as filling the query, so the three fields print as empty parentheses.
  EXPECT_EQ(logs.Lines()[0].text,
            "EXCEPTION:the query text is missing\nTransfromTools has failed to continue at\nName: ()\n"
            "Child Name: ()\nParent Name: ()");
}

}  // namespace
