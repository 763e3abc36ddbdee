/*
 * Checks how settings assets are found, what a new one holds and how JSON text changes it.
 * CheckFixedName takes a type through a look-up that fails, one that succeeds and a second
 * Context, while the remaining tests work on assets or plain objects of their own. The two JSON
 * readers follow opposite rules that must not be mixed up. Player data sets absent values to 0 and
 * logs an error on bad text, whereas modes data keeps its defaults and throws.
 */
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "app/settings/AimAssistContainer.h"
#include "app/settings/BulletRicochetSoundsContainer.h"
#include "app/settings/CameraSharedSettings.h"
#include "app/settings/DefaultValuesContainer.h"
#include "app/settings/FlagsContainer.h"
#include "app/settings/FootstepSoundsContainer.h"
#include "app/settings/GameBalancingSettings.h"
#include "app/settings/GameCurrenciesContainer.h"
#include "app/settings/GameSharedSettings.h"
#include "app/settings/InventoryItemsContainer.h"
#include "app/settings/ItemCardVisualsContainer.h"
#include "app/settings/ItemIDsWarehouse.h"
#include "app/settings/ItemsHierarchy.h"
#include "app/settings/PlayerParticleEffectsContainer.h"
#include "app/settings/PlayerSharedSettings.h"
#include "engine/core/Context.h"
#include "engine/core/Resources.h"
#include "engine/core/testing/LogCapture.h"
#include "tests/support/ContextFixture.h"

namespace settings_test {

using SettingsTest = test_support::ContextFixture;

// Each Context starts with nothing cached; a miss is looked up again, a hit is kept.
template<class T>
void CheckFixedName(std::string_view file, std::string_view menu) {
  // The check runs for many types from one test, so the trace is what tells which asset failed.
  SCOPED_TRACE(std::string(file));
  EXPECT_EQ(T::FILE_NAME, file);
  EXPECT_EQ(T::MENU_NAME, menu);
  // The calling test has no fixture, so each run makes its own Context and starts without assets
  // from the type before.
  test_support::CurrentContext run;
  // Another type under the same name is not the asset.
  if constexpr (std::is_same_v<T, CameraSharedSettings>) {
    // The decoy has to be of another type than T, so the camera type, which serves all the others,
    // gets a different one.
    engine::Resources::Register<GameSharedSettings>(std::string(file));
  } else {
    engine::Resources::Register<CameraSharedSettings>(std::string(file));
  }
  EXPECT_TRUE(T::Instance().IsNull());
  // Asked twice because a null result must not be cached; otherwise the asset registered next
  // would stay unseen.
  EXPECT_TRUE(T::Instance().IsNull());
  // Decoy and real asset now share one name, so the look-up has to go by type as well as name.
  engine::Resources::Register<T>(std::string(file));
  engine::Ref<T> first = T::Instance();
  ASSERT_TRUE(static_cast<bool>(first));
  EXPECT_EQ(first->name(), file);
  EXPECT_TRUE(T::Instance() == first);

  // A second Context has its own copy.
  test_support::CurrentContext other;
  // The first Context still exists, yet its asset and its cached reference must not show through
  // in the newer one.
  EXPECT_TRUE(T::Instance().IsNull());
}

TEST(FixedNameAssets, LoadByNameCachePerContextAndRetryAMiss) {
  CheckFixedName<GameBalancingSettings>("GameBalancingSettings", "Game");
  CheckFixedName<GameSharedSettings>("GameSharedSettings", "Game");
  CheckFixedName<CameraSharedSettings>("CameraSharedSettings", "Camera");
  CheckFixedName<PlayerSharedSettings>("PlayerSharedSettings", "Player");
  CheckFixedName<InventoryItemsContainer>("InventoryItemsContainer", "Inventory");
  CheckFixedName<ItemIDsWarehouse>("ItemIDsWarehouse", "Inventory");
  CheckFixedName<ItemsHierarchy>("ItemsHierarchy", "Inventory");
  CheckFixedName<ItemCardVisualsContainer>("ItemCardVisualsContainer", "Inventory");
  CheckFixedName<GameCurrenciesContainer>("GameCurrenciesContainer", "Game");
  CheckFixedName<FlagsContainer>("FlagsContainer", "Game");
  CheckFixedName<DefaultValuesContainer>("DefaultValuesContainer", "Game");
  CheckFixedName<PlayerParticleEffectsContainer>("PlayerParticleEffectsContainer", "Effects");
  // The two sound assets carry a prefix their type names lack, so a file name cannot be derived
  // from the type.
  CheckFixedName<FootstepSoundsContainer>("Sounds_FootstepSoundsContainer", "Sounds");
  CheckFixedName<BulletRicochetSoundsContainer>("Sounds_BulletRicochetSoundsContainer", "Sounds");
}

TEST_F(SettingsTest, AimAssistIsTheFirstAssetOfItsTypeWhateverItsName) {
  EXPECT_TRUE(AimAssistContainer::Instance().IsNull());
  // An asset of another type comes first in order, so taking simply the first registered one would
  // fail.
  engine::Resources::Register<GameBalancingSettings>("Tuning/First");
  engine::Resources::Register<AimAssistContainer>("Tuning/Assist A");
  engine::Resources::Register<AimAssistContainer>("Tuning/Assist B");
  engine::Ref<AimAssistContainer> assist = AimAssistContainer::Instance();
  ASSERT_TRUE(static_cast<bool>(assist));
  // The name is the last part of the path, and of the two candidates the one registered first
  // wins.
  EXPECT_EQ(assist->name(), "Assist A");
  EXPECT_FLOAT_EQ(assist->AimAssistFactor, 1.0f);
  EXPECT_FLOAT_EQ(assist->MovementPredictionFactor, 1.0f);
  EXPECT_EQ(assist->AssistCurve.length(), 0);
}

TEST_F(SettingsTest, FreshAssetsHoldTheirDefaults) {
  // Built directly and not registered, so the numbers below come from the members' own initial
  // values.
  const GameBalancingSettings balancing;
  EXPECT_FLOAT_EQ(balancing.ShootQueueTime, 0.15f);
  EXPECT_EQ(balancing.TargetFrameRate, 60);
  EXPECT_FLOAT_EQ(balancing.DrawTimer, 30.0f);
  EXPECT_FLOAT_EQ(balancing.TimerReduceWhen2PlayersLeft, 20.0f);
  EXPECT_EQ(balancing.RoundsPerMatch, 3);
  EXPECT_FALSE(balancing.ModesData.KillsTDM.AllowRespawn);
  // These mode defaults matter beyond this test: modes JSON that leaves a member out falls back to
  // them.
  EXPECT_TRUE(balancing.ModesData.KillsTDM.AllowSpectatorCam);
  EXPECT_EQ(balancing.ModesData.KillsTDM.Time, 60);

  const PlayerSharedSettings player;
  EXPECT_FLOAT_EQ(player.Gravity.y, -30.0f);
  EXPECT_FLOAT_EQ(player.Gravity.x, 0.0f);
  EXPECT_FLOAT_EQ(player.DashCurve.Evaluate(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(player.DashCurve.Evaluate(1.0f), 0.1f);
  // The blend to the next state is still 0 at 0.8 of the curve and reaches 1 at its end.
  EXPECT_FLOAT_EQ(player.DashCurveInterpolationToNextState.Evaluate(0.8f), 0.0f);
  EXPECT_FLOAT_EQ(player.DashCurveInterpolationToNextState.Evaluate(1.0f), 1.0f);
  EXPECT_EQ(player.BonusOrientationMethod, BonusOrientationMethod::None);

  const CameraSharedSettings camera;
  EXPECT_FLOAT_EQ(camera.KnockbackFOV, 58.0f);
  EXPECT_EQ(camera.KnockbackRotationFrequency, 13);
  EXPECT_FLOAT_EQ(camera.BobbingScale.y, 0.05f);
}

TEST_F(SettingsTest, PlayerDataFetchCopiesTheFiveValuesAndZeroesMissingOnes) {
  engine::Resources::Register<PlayerSharedSettings>("PlayerSharedSettings");
  engine::Ref<PlayerSharedSettings> player = PlayerSharedSettings::Instance();

  // Keys and members have different names, such as Speed for MaxStableMoveSpeed, and the five
  // values all differ, so a mix-up between two of them would show.
  player->Fetch(R"({"Speed":12.5,"SpeedWhileAiming":2,"SpeedDecrease":7,"SpeedIncrease":3,"DashCooldown":5})");
  EXPECT_FLOAT_EQ(player->MaxStableMoveSpeed, 12.5f);
  EXPECT_FLOAT_EQ(player->MoveSpeedWhileAiming, 2.0f);
  EXPECT_FLOAT_EQ(player->MoveSpeedDecreaseSpeed, 7.0f);
  EXPECT_FLOAT_EQ(player->MoveSpeedIncreaseSpeed, 3.0f);
  EXPECT_FLOAT_EQ(player->DashCooldown, 5.0f);

  // The record's defaults are 0, so a partial value resets the rest.
  player->Fetch(R"({"Speed":9})");
  EXPECT_FLOAT_EQ(player->MaxStableMoveSpeed, 9.0f);
  EXPECT_FLOAT_EQ(player->MoveSpeedWhileAiming, 0.0f);
  EXPECT_FLOAT_EQ(player->MoveSpeedDecreaseSpeed, 0.0f);
  EXPECT_FLOAT_EQ(player->MoveSpeedIncreaseSpeed, 0.0f);
  EXPECT_FLOAT_EQ(player->DashCooldown, 0.0f);
  // This setting is not among the five values and must come through both fetches untouched.
  EXPECT_FLOAT_EQ(player->StableMovementSharpness, 15.0f);

  // Readers see the live asset.
  EXPECT_FLOAT_EQ(PlayerSharedSettings::Instance()->MaxStableMoveSpeed, 9.0f);
}

TEST_F(SettingsTest, PlayerDataThatIsNotAJsonObjectLogsOneErrorAndChangesNothing) {
  // Cut-off text, no JSON at all, valid JSON of the wrong kind and empty input are all to be
  // refused in the same way.
  for (std::string_view bad : {"{\"Speed\": 3", "not json", "[1,2]", ""}) {
    SCOPED_TRACE(std::string(bad));
    PlayerSharedSettings player;
    engine::testing::LogCapture log;
    player.Fetch(bad);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    // The object is new in each pass, so 10 and 4 are its defaults. Zeros here would mean that an
    // empty record had been copied in after the error.
    EXPECT_FLOAT_EQ(player.MaxStableMoveSpeed, 10.0f);
    EXPECT_FLOAT_EQ(player.DashCooldown, 4.0f);
  }
}

TEST_F(SettingsTest, PlayerDataJsonIsTheFiveCurrentValuesInOrder) {
  PlayerSharedSettings player;
  player.MaxStableMoveSpeed = 10.5f;
  // 0.1 has no exact float form; the text must still read 0.1 and not a longer number. Whole
  // values keep their ".0".
  player.MoveSpeedWhileAiming = 0.1f;
  EXPECT_EQ(player.CopyPlayerDataJSON(),
            R"({"Speed":10.5,"SpeedWhileAiming":0.1,"SpeedDecrease":6.0,"SpeedIncrease":1.0,"DashCooldown":4.0})");
  const PlayerBalanceData back = PlayerBalanceData::FromJson(player.CopyPlayerDataJSON());
  EXPECT_FLOAT_EQ(back.SpeedWhileAiming, 0.1f);
  EXPECT_FLOAT_EQ(back.DashCooldown, 4.0f);
}

TEST_F(SettingsTest, ModesDataJsonRoundTripsAndMissingMembersKeepTheDefaults) {
  ModesData modes;
  // Values go in declaration order: respawn, spectator camera, value, time. Both flags are the
  // reverse of the defaults seen in KillsTDM below, so a skipped member would show.
  modes.RoundTDM = {true, false, 3, 90};
  EXPECT_EQ(modes.ToJson(),
            R"({"RoundTDM":{"AllowRespawn":true,"AllowSpectatorCam":false,"Value":3,"Time":90},)"
            R"("KillsTDM":{"AllowRespawn":false,"AllowSpectatorCam":true,"Value":0,"Time":60}})");
  const ModesData back = ModesData::FromJson(modes.ToJson());
  EXPECT_TRUE(back.RoundTDM.AllowRespawn);
  EXPECT_EQ(back.RoundTDM.Time, 90);

  // Defaults hold on two levels: Time stays 60 inside a record that is given in part, and
  // RoundTDM, not named at all, keeps all its values. The unknown member is ignored.
  const ModesData partial = ModesData::FromJson(R"({"KillsTDM":{"Value":25},"Extra":1})");
  EXPECT_EQ(partial.KillsTDM.Value, 25);
  EXPECT_EQ(partial.KillsTDM.Time, 60);
  EXPECT_TRUE(partial.KillsTDM.AllowSpectatorCam);
  EXPECT_EQ(partial.RoundTDM.Time, 60);

  EXPECT_THROW(ModesData::FromJson("{\"KillsTDM\":"), std::invalid_argument);
}

TEST_F(SettingsTest, TitleDataNumbersAreReadLeniently) {
  struct Case {
    const char* value;
    int expected;
  };
  // Fractions are cut towards zero, so -3.9 gives -3, and numbers beyond int stop at its limits.
  // Text is trimmed and read as a number, which makes "7.5" a 7. Whatever is no number, true and
  // null included, leaves the default of 60.
  const Case cases[] = {
      {"25", 25},        {"25.9", 25},    {"-3.9", -3},         {"1e12", INT_MAX}, {"-1e12", INT_MIN},
      {"\" 42 \"", 42},  {"\"7.5\"", 7},  {"\"abc\"", 60},      {"true", 60},      {"null", 60},
      {"{}", 60},        {"[5]", 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // The value is pasted in as raw JSON, which is why the text cases bring their own quotes.
    const ModesData modes = ModesData::FromJson(std::string(R"({"RoundTDM":{"Time":)") + c.value + "}}");
    EXPECT_EQ(modes.RoundTDM.Time, c.expected);
  }
  // A mistyped record keeps its defaults.
  EXPECT_EQ(ModesData::FromJson(R"({"RoundTDM":5})").RoundTDM.Time, 60);
}

TEST_F(SettingsTest, GetModePicksTheRecordOfItsTypeAndRefusesOthers) {
  engine::Resources::Register<GameBalancingSettings>("GameBalancingSettings");
  engine::Ref<GameBalancingSettings> balancing = GameBalancingSettings::Instance();
  // Different values, 3 and 20, make it visible which record GetMode picked.
  balancing->ModesData = ModesData::FromJson(R"({"RoundTDM":{"Value":3},"KillsTDM":{"Value":20}})");
  EXPECT_EQ(balancing->ModesData.GetMode(ModesData::ModeType::Rounds).Value, 3);
  EXPECT_EQ(GameBalancingSettings::Instance()->ModesData.GetMode(ModesData::ModeType::Kills).Value, 20);
  // Equal addresses show that a reference to the stored record is returned, not a copy.
  EXPECT_EQ(&balancing->ModesData.GetMode(ModesData::ModeType::Kills), &balancing->ModesData.KillsTDM);
  // Casts produce values that name no mode; GetMode has to throw for them instead of falling back
  // to one of its records.
  EXPECT_THROW(balancing->ModesData.GetMode(static_cast<ModesData::ModeType>(2)), std::out_of_range);
  EXPECT_THROW(balancing->ModesData.GetMode(static_cast<ModesData::ModeType>(-1)), std::out_of_range);
}

}  // namespace settings_test
