/*
 * Holds the clips for bullet ricochets in a single asset that is found by its fixed name and
 * cached per context.
 */
#pragma once

#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "toolkit/singletons/SerializedBases.h"

class BulletRicochetSoundsContainer : public toolkit::SerializedAsset {
  ENGINE_TYPE(BulletRicochetSoundsContainer, "BulletRicochetSoundsContainer", toolkit::SerializedAsset)

 public:
  static constexpr std::string_view FILE_NAME = "Sounds_BulletRicochetSoundsContainer";
  static constexpr std::string_view MENU_NAME = "Sounds";

  BulletRicochetSoundsContainer() = default;

  std::vector<engine::Ref<engine::AudioClip>> RicochetSounds;

  /* Null while no asset named FILE_NAME is found; the next call then looks again. */
  static engine::Ref<BulletRicochetSoundsContainer> Instance();

 private:
  inline static engine::PerContext<engine::Ref<BulletRicochetSoundsContainer>> instance;
};
