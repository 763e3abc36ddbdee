/*
 * Overwrites the aim-assist tuning with remote values, one setting at a time. Start launches a
 * routine that waits for remote configuration and then passes each key with a reference to the
 * field it may replace. The readers write to that field only after the value has parsed, so one
 * bad setting leaves its own field alone and doesn't stop the others.
 */
#include "backend/cloud/AimAssistDataHandler.h"

#include <exception>
#include <optional>
#include <string>

#include "app/settings/AimAssistContainer.h"
#include "engine/core/Log.h"
#include "engine/math/AnimationCurve.h"
#include "toolkit/values/SerializableAnimationCurve.h"

void AimAssistDataHandler::Start() { StartRoutine(CopyValues()); }

engine::Routine AimAssistDataHandler::CopyValues() {
  // Nothing is read before this condition holds; if it never does, the routine goes on waiting and
  // the tuning keeps its values.
  co_await engine::WaitUntil(&RemoteConfigs::IsInitialized);
  engine::Ref<AimAssistContainer> tuning = AimAssistContainer::Instance();
  if (!tuning) co_return;
  ReadCurve(RemoteConfigs::Configs::assist_curve, tuning->AssistCurve);
  ReadCurve(RemoteConfigs::Configs::assist_dist_curve, tuning->AssistDistanceCurve);
  ReadCurve(RemoteConfigs::Configs::assist_time_decay_curve, tuning->AssistTimeDecayCurve);
  ReadNumber(RemoteConfigs::Configs::assist_factor, tuning->AimAssistFactor);
  ReadNumber(RemoteConfigs::Configs::assist_move_prediction, tuning->MovementPredictionFactor);
}

void AimAssistDataHandler::ReadCurve(RemoteConfigs::Configs config, engine::AnimationCurve& target) {
  const std::string text = RemoteConfigs::GetConfigValue(config).StringValue();
  // An empty value counts as not configured and passes without an error, unlike text that fails to
  // parse.
  if (text.empty()) return;
  try {
    const Tarnvale::Gameplay::SerializableAnimationCurve curve =
        Tarnvale::Gameplay::SerializableAnimationCurve::FromJson(text);
    // A curve without keys would switch the assist off unannounced; that is what assist_factor 0 is for.
    if (curve.m_Keys.empty()) throw std::invalid_argument("the curve has no keys");
    // Comes last in the block, so an exception from parsing or from the key check leaves the old
    // curve whole.
    target = curve.ToCurve();
  } catch (const std::exception&) {
    engine::Log::Error("The remote config \"{0}\" is not a curve; the aim assist keeps its own",
                       std::string(RemoteConfigs::ConfigKey(config)));
  }
}

void AimAssistDataHandler::ReadNumber(RemoteConfigs::Configs config, float& target) {
  const services::cloud::ConfigValue value = RemoteConfigs::GetConfigValue(config);
  if (value.StringValue().empty()) return;
  // Tests whether a number is present, not whether it is nonzero: a configured 0 is copied and can
  // turn a factor off.
  if (const std::optional<double> number = value.NumberValue()) {
    target = static_cast<float>(*number);
    return;
  }
  engine::Log::Error("The remote config \"{0}\" is not a number; the aim assist keeps its own",
                     std::string(RemoteConfigs::ConfigKey(config)));
}
