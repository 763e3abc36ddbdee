// The built-in settings assets and containers with their authored values.
#include <string>

#include "app/settings/AimAssistContainer.h"
#include "app/settings/BulletRicochetSoundsContainer.h"
#include "app/settings/CameraSharedSettings.h"
#include "app/settings/DefaultValuesContainer.h"
#include "app/settings/ExpVisualsContainer.h"
#include "app/settings/FlagsContainer.h"
#include "app/settings/FootstepSoundsContainer.h"
#include "app/settings/GameBalancingSettings.h"
#include "app/settings/GameCurrenciesContainer.h"
#include "app/settings/GameSharedSettings.h"
#include "app/settings/InventoryItemsContainer.h"
#include "app/settings/ItemCardVisualsContainer.h"
#include "app/settings/ItemIDsWarehouse.h"
#include "app/settings/ItemsHierarchy.h"
#include "app/settings/ModularPanelsContainer.h"
#include "app/settings/PlayerNamesContainer.h"
#include "app/settings/PlayerParticleEffectsContainer.h"
#include "app/settings/PlayerSharedSettings.h"
#include "content/audio/PlayerSounds.h"
#include "content/items/ItemIds.h"
#include "content/menus/MenuScreens.h"
#include "content/items/LootBoxTemplates.h"
#include "content/skins/SkinTemplates.h"
#include "content/weapons/WeaponTemplates.h"
#include "modes/bots/AIProfile.h"
#include "engine/core/Context.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/math/Color.h"
#include "engine/physics/LayerMask.h"

namespace {

// Fetches the item component of a registered template. It is called only inside the setup
// functions below, so the item templates must be registered by the time those functions run.
engine::Ref<InventoryItem> Item(std::string_view templateName) {
  return engine::Templates::Get<InventoryItem>(templateName);
}

// T cannot be deduced from a lambda, so callers name the asset type. Without a setup function an
// empty one is passed on, and the asset gets no authored values from here, as with ItemsHierarchy.
template<class T>
void Register(std::string_view name, std::function<void(T&)> setup = {}) {
  engine::Resources::Register<T>(std::string(name), std::move(setup));
}

// The four arguments are what sets one bot apart from another; every other value is common to the
// profiles built here, so a change in the body retunes them all.
AIProfile BotProfile(std::string_view weapon1, std::string_view weapon2, float accuracy, AIStrategyType strategy) {
  AIProfile p;
  p.weapon1_ID = std::string(weapon1);
  p.weapon2_ID = std::string(weapon2);
  // The same weight for each profile, so neither is favoured over the other.
  p.auto_select_weight = 1.0f;
  p.aim_accuracy = accuracy;
  p.aim_lerp = 5.0f;
  p.dash_usage = 20.0f;
  // The two hesitation values form a range, 0.2 to 0.6; keep the minimum at or below the maximum.
  p.shoot_hesitate_min = 0.2f;
  p.shoot_hesitate_max = 0.6f;
  p.target_lock_chance = 0.1f;
  p.strategy_type = strategy;
  return p;
}

ItemIDCategory Category(std::string id, std::vector<ItemIDCategory> children = {}) {
  ItemIDCategory c;
  c.ID = std::move(id);
  // Read before the move on the next line, because a moved-from vector can no longer be relied on
  // to tell whether there were children.
  c.HasChildren = !children.empty();
  c.Children = std::move(children);
  return c;
}

// Each entry pairs an asset name with a function that fills the asset. Most names come from the
// type's FILE_NAME, but four are literal strings, which a lookup has to spell in exactly the same
// way.
const engine::AutoRegistrar registerSettings(engine::RegistrarKind::GameContent, [](engine::Context&) {
  Register<GameBalancingSettings>(GameBalancingSettings::FILE_NAME, [](GameBalancingSettings& s) {
    // Positional values that follow the field order of the mode's struct. Swapping two fields of
    // the same type there would change their meaning here without a compile error.
    s.ModesData.RoundTDM = {false, true, 3, 60};
    s.ModesData.KillsTDM = {true, true, 20, 180};
  });
  Register<GameSharedSettings>(GameSharedSettings::FILE_NAME, [](GameSharedSettings& s) {
    // These are bit masks built from layer names, not the single layer index that NameToLayer
    // gives an object. In the shooting range the dummies fall under the enemy mask, the walls
    // under the sound-blocking mask and the floor under the ground mask.
    s.AllyLayer = engine::LayerMask::GetMask("Player");
    s.EnemyLayer = engine::LayerMask::GetMask("Enemy");
    s.SoundBlockingLayers = engine::LayerMask::GetMask("Wall");
    s.SoundGroundLayers = engine::LayerMask::GetMask("Ground");
    content::audio::SetUpSoundGroups(s);
  });
  Register<CameraSharedSettings>(CameraSharedSettings::FILE_NAME, [](CameraSharedSettings& s) {
    // Starts and ends at 60 with a peak of 66 halfway, so the curve finishes on the value it began
    // with.
    s.DashFOVCurve = engine::AnimationCurve(
        {engine::Keyframe(0.0f, 60.0f), engine::Keyframe(0.5f, 66.0f), engine::Keyframe(1.0f, 60.0f)});
    // Climbs to 1 by time 0.2 and returns to 0 over the remaining 0.8. Both ends are zero, so the
    // curve has no weight at its first or last moment.
    s.DashFOVInterpolation = engine::AnimationCurve(
        {engine::Keyframe(0.0f, 0.0f), engine::Keyframe(0.2f, 1.0f), engine::Keyframe(1.0f, 0.0f)});
  });
  Register<PlayerSharedSettings>(PlayerSharedSettings::FILE_NAME, [](PlayerSharedSettings& s) {
    s.WallProjectionLayers = engine::LayerMask::GetMask("Wall");
  });
  Register<AimAssistContainer>("AimAssistContainer", [](AimAssistContainer& s) {
    // All three assist curves fall from 1 at zero to 0 at their last key, so the last key sets
    // where each factor runs out: 30 here, then 2 for the time decay and 15 for the distance.
    s.AssistCurve = engine::AnimationCurve({engine::Keyframe(0.0f, 1.0f), engine::Keyframe(30.0f, 0.0f)});
    s.AssistTimeDecayCurve = engine::AnimationCurve({engine::Keyframe(0.0f, 1.0f), engine::Keyframe(2.0f, 0.0f)});
    s.AssistDistanceCurve = engine::AnimationCurve({engine::Keyframe(0.0f, 1.0f), engine::Keyframe(15.0f, 0.0f)});
  });

  Register<InventoryItemsContainer>(InventoryItemsContainer::FILE_NAME, [](InventoryItemsContainer& s) {
    s.weapons = {Item(WeaponTemplates::AssaultRifle), Item(WeaponTemplates::Shotgun)};
    s.utilities = {Item(WeaponTemplates::GrenadeThrower), Item(WeaponTemplates::LandmineThrower),
                   Item(WeaponTemplates::TurretThrower)};
    s.skins = {Item(SkinTemplates::Soldier)};
    // The list holds item ids, which TemplateName turns into template names. A box added to that
    // list also arrives here, but it needs a registered template under that name.
    for (std::string_view id : LootBoxTemplates::All) s.lootboxes.push_back(Item(LootBoxTemplates::TemplateName(id)));
  });
  Register<DefaultValuesContainer>(DefaultValuesContainer::FILE_NAME, [](DefaultValuesContainer& s) {
    // Each default is also listed in InventoryItemsContainer above; keep the two in step when
    // replacing an item.
    s.Weapon1 = Item(WeaponTemplates::AssaultRifle);
    s.Weapon2 = Item(WeaponTemplates::Shotgun);
    s.Utility = Item(WeaponTemplates::GrenadeThrower);
    s.Skin = Item(SkinTemplates::Soldier);
  });
  Register<ItemsHierarchy>(ItemsHierarchy::FILE_NAME);
  Register<ItemIDsWarehouse>(ItemIDsWarehouse::FILE_NAME, [](ItemIDsWarehouse& s) {
    // Each node holds only its own part of an id and the nesting supplies the rest, which is why
    // names as short as "1" and "2" can stand under the converter.
    s.RootID = Category("tarnvale", {Category("weapon", {Category("assault_rifle"), Category("shotgun")}),
                                     Category("utility", {Category("grenade"), Category("landmine"), Category("turret")}),
                                     Category("character", {Category("soldier")}),
                                     Category("container", {Category("common"), Category("rare"),
                                                            Category("legendary"), Category("free")}),
                                     Category("bundle", {Category("starter"),
                                                         Category("converter", {Category("1"), Category("2")})})});
    // Called by hand once the tree is in place; any earlier, it would run on a root without these
    // categories.
    s.OnValidate();
  });
  Register<ItemCardVisualsContainer>(ItemCardVisualsContainer::FILE_NAME, [](ItemCardVisualsContainer& s) {
    // The position in the list is the rarity: 0 is common and grey, 1 rare and blue, 2 legendary
    // and gold. A fourth rarity needs an entry in all six lists of this asset, the sprite lists
    // included.
    s.RarityNames = {"Common", "Rare", "Legendary"};
    s.RarityColors = {engine::Color(0.62f, 0.62f, 0.62f, 1.0f), engine::Color(0.2f, 0.5f, 1.0f, 1.0f),
                      engine::Color(1.0f, 0.75f, 0.1f, 1.0f)};
    // No card art yet: one empty slot per class keeps the lists indexable.
    s.CardRaritySprites.resize(3);
    s.GradientSprites.resize(3);
    s.GradientSpritesSplitLeft.resize(3);
    s.GradientSpritesSplitRight.resize(3);
  });
  Register<GameCurrenciesContainer>(GameCurrenciesContainer::FILE_NAME, [](GameCurrenciesContainer& s) {
    // The second field is null for both currencies, so code that reads it has to cope with null.
    s.Currencies = {GameCurrency{"CN", nullptr}, GameCurrency{"GM", nullptr}};
  });
  Register<FlagsContainer>(FlagsContainer::FILE_NAME);
  // This asset and the two sound containers after it are filled by functions from the audio
  // content, so their values are changed there and not here.
  Register<PlayerParticleEffectsContainer>(PlayerParticleEffectsContainer::FILE_NAME,
                                           content::audio::SetUpPlayerParticles);
  Register<FootstepSoundsContainer>(FootstepSoundsContainer::FILE_NAME, content::audio::SetUpFootstepSounds);
  Register<BulletRicochetSoundsContainer>(BulletRicochetSoundsContainer::FILE_NAME,
                                          content::audio::SetUpRicochetSounds);
  Register<PlayerNamesContainer>("PlayerNamesContainer", [](PlayerNamesContainer& s) {
    // Twelve names, so a match that needs more than twelve from this list has to repeat some.
    s.Names = {"Ash", "Blaze", "Cobalt", "Dune", "Echo", "Flint", "Gale", "Haze", "Ion", "Jinx", "Kestrel", "Lynx"};
  });
  // The same profiles the backend's "ai_profiles" carries, so bots are tuned before (and without) title data.
  Register<AIProfileDefaultScriptable>(AIProfileDefaultScriptable::FILE_NAME, [](AIProfileDefaultScriptable& s) {
    // The two bots carry the same pair of weapons in opposite order: the leader has the rifle
    // first with accuracy 60, the support the shotgun first with accuracy 45.
    s.ProfilesContainer.Profiles = {
        BotProfile(ItemIds::AssaultRifle, ItemIds::Shotgun, 60.0f, AIStrategyType::Leader),
        BotProfile(ItemIds::Shotgun, ItemIds::AssaultRifle, 45.0f, AIStrategyType::Support)};
  });
  Register<ExpVisualsContainer>("ExpVisualsContainer");
  Register<ModularPanelsContainer>("ModularPanelsContainer", [](ModularPanelsContainer& c) {
    using content::menus::MenuPopupLayout;
    // Each field takes the layout of its own popup key. The keys are passed in the same way, so a
    // mix-up would still compile and show the wrong popup.
    c.PurchaseGems = MenuPopupLayout(content::menus::kPurchaseGemsPopup);
    c.PurchaseCash = MenuPopupLayout(content::menus::kPurchaseCashPopup);
    c.PurchaseSkins = MenuPopupLayout(content::menus::kPurchaseSkinsPopup);
    c.PurchaseLootbox = MenuPopupLayout(content::menus::kPurchaseLootboxPopup);
    c.InsufficientFunding = MenuPopupLayout(content::menus::kInsufficientFundingPopup);
  });
});

}  // namespace
