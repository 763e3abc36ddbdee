/*
 * Checks how bot profiles are read from JSON, one by one and as a list, and what stands in when
 * the text cannot be used. A single profile fills absent keys from its defaults, the creator falls
 * back to the asset's default profile, and the container refuses a malformed list as a whole.
 */
#include <gtest/gtest.h>

#include <string>

#include "modes/bots/AIProfile.h"
#include "tests/support/ContextFixture.h"

namespace modes_test {
namespace {

using AIProfileTest = test_support::GameContentFixture;

TEST_F(AIProfileTest, AbsentKeysKeepTheirDefaultsAndTheStrategyIsAnInteger) {
  const std::optional<AIProfile> p =
      AIProfile::FromJson(R"({"weapon1_ID":"w1","aim_accuracy":60,"dash_usage":20.5,"strategy_type":1})");
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->weapon1_ID, "w1");
  EXPECT_EQ(p->weapon2_ID, "");
  EXPECT_FLOAT_EQ(p->aim_accuracy, 60.0f);
  EXPECT_FLOAT_EQ(p->dash_usage, 20.5f);
  EXPECT_EQ(p->strategy_type, AIStrategyType::Support);
  // This key and the next two are absent from the text, so these are the built-in defaults.
  EXPECT_FLOAT_EQ(p->auto_select_weight, 1.0f);
  EXPECT_FLOAT_EQ(p->aim_lerp, 1.0f);
  EXPECT_FLOAT_EQ(p->target_lock_chance, 0.1f);
  // Writing the profile out and reading it back must lose nothing.
  EXPECT_EQ(AIProfile::FromJson(p->ToJson()), p);
}

TEST_F(AIProfileTest, ABlankOrUnreadableTextGivesTheAssetsDefaultProfile) {
  engine::Ref<AIProfileDefaultScriptable> asset = AIProfileDefaultScriptable::Instance();
  ASSERT_TRUE(static_cast<bool>(asset));
  // Differs from the built-in 1, so a result of 7 shows that the fallback came from the asset and
  // not from a freshly made profile.
  asset->DefaultProfile.aim_lerp = 7.0f;
  // The last two texts are valid JSON but not objects, and count as unreadable too.
  for (const char* text : {"", "  \n", "{not json", "[1, 2]", "42"}) {
    EXPECT_EQ(AIProfileCreator::Create(text), asset->DefaultProfile) << text;
  }
  EXPECT_FLOAT_EQ(AIProfileCreator::Create(R"({"aim_lerp": 3})").aim_lerp, 3.0f);

  // A roster index with no profile behind it reads the default.
  asset->ProfilesContainer.Profiles = {AIProfile{}};
  // With one profile in the list, index 1 is just past its end. Addresses are compared, as an
  // equal copy would not prove which object was returned.
  for (int index : {-1, 1, 99}) EXPECT_EQ(&asset->GetProfile(index), &asset->DefaultProfile) << index;
  EXPECT_EQ(&asset->GetProfile(0), &asset->ProfilesContainer.Profiles[0]);
}

TEST_F(AIProfileTest, TheContainerReadsTheTitleDataFormOnly) {
  const std::optional<AIProfilesContainer> two =
      AIProfilesContainer::FromJson(R"({"Profiles":[{"aim_accuracy":10},{"auto_select_weight":3}]})");
  ASSERT_TRUE(two.has_value());
  ASSERT_EQ(two->Profiles.size(), 2u);
  EXPECT_FLOAT_EQ(two->Profiles[1].auto_select_weight, 3.0f);
  EXPECT_EQ(AIProfilesContainer::FromJson(two->ToJson())->Profiles, two->Profiles);
  // The key is case-sensitive, its value must be an array, and one element that is not an object
  // spoils the whole list.
  for (const char* bad : {R"({"Profiles":{}})", R"({"profiles":[]})", R"({"Profiles":[1]})", "[]", ""}) {
    EXPECT_FALSE(AIProfilesContainer::FromJson(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace modes_test
