// Remote configuration's built-in defaults and the heat map's chosen map.
#include <charconv>
#include <string>

#include "backend/cloud/HeatMapManager.h"
#include "backend/cloud/RemoteConfigSettings.h"
#include "backend/cloud/RemoteConfigs.h"
#include "engine/core/Context.h"
#include "engine/core/Resources.h"
#include "engine/math/AnimationCurve.h"
#include "modes/CurrentMap.h"
#include "toolkit/values/SerializableAnimationCurve.h"

namespace {

std::string CurveDefault(const engine::AnimationCurve& curve) {
  return Tarnvale::Gameplay::SerializableAnimationCurve(curve).ToJson();
}

// The shortest text that reads back as the same float.
std::string NumberDefault(float value) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : std::string("0");
}

const engine::AutoRegistrar registerCloudContent(engine::RegistrarKind::GameContent, [](engine::Context&) {
  // The aim-assist tuning's own values (content/settings), so that without a remote value the assist is as built.
  // Written out here: the tuning asset cannot be read while the assets are being made.
  engine::Resources::Register<RemoteConfigSettings>(
      std::string(RemoteConfigSettings::FILE_NAME), [](RemoteConfigSettings& s) {
        using Configs = RemoteConfigs::Configs;
        auto key = [](Configs c) { return std::string(RemoteConfigs::ConfigKey(c)); };
        s.RemoteConfigDefaultValues = {
            {key(Configs::assist_curve),
             CurveDefault(engine::AnimationCurve({engine::Keyframe(0.0f, 1.0f), engine::Keyframe(30.0f, 0.0f)}))},
            {key(Configs::assist_time_decay_curve),
             CurveDefault(engine::AnimationCurve({engine::Keyframe(0.0f, 1.0f), engine::Keyframe(2.0f, 0.0f)}))},
            {key(Configs::assist_dist_curve),
             CurveDefault(engine::AnimationCurve({engine::Keyframe(0.0f, 1.0f), engine::Keyframe(15.0f, 0.0f)}))},
            {key(Configs::assist_factor), NumberDefault(1.0f)},
            {key(Configs::assist_move_prediction), NumberDefault(1.0f)},
        };
      });
  *HeatMapManager::ChosenMap = [] { return CurrentMap::Get(); };
});

}  // namespace
