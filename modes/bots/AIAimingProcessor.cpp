/*
 * Produces a bot's look, aim and fire inputs. With no target the look drifts between random level
 * directions; sight events from PlayerNearbyTargetsList set or clear m_Target, which switches to
 * tracking. In range, ProcessAimInput starts a chain of delays, TryAim then TryFire, that ends by
 * setting m_UseFire for ProcessFireInput to hand out once. Delayed steps hold weak pointers, so
 * the object must be owned by a shared_ptr.
 */
#include "modes/bots/AIAimingProcessor.h"

#include <cmath>

#include "combat/player/PlayerController.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/tween/Tween.h"
#include "modes/bots/AIInputController.h"
#include "modes/bots/PlayerNearbyTargetsList.h"
#include "toolkit/routines/SequenceBuilder.h"

using HalvernTools::SequenceBuilder;

AIAimingProcessor::~AIAimingProcessor() {
  // A processor dropped without being stopped leaves no listener behind; its tween and delays hold it weakly.
  if (m_Sight) m_Sight->RemoveListener(this);
}

engine::Ref<PlayerController> AIAimingProcessor::Bot() const {
  return Context ? Context->Player : engine::Ref<PlayerController>();
}

bool AIAimingProcessor::OnOwningClient() const { return Context && Context->IsOwnedLocally(); }

void AIAimingProcessor::Initialize(engine::Ref<AIInputController> context) {
  // The base gets the context first, because Bot() and the look code below read Context.
  AIAimingProcessorBase::Initialize(std::move(context));
  if (engine::Ref<PlayerController> bot = Bot()) {
    m_Sight = PlayerNearbyTargetsList::Of(*bot);
    m_Sight->AddListener(this);
  }
  ChangeLookRandomly();
}

void AIAimingProcessor::Uninitialize() {
  AIAimingProcessorBase::Uninitialize();
  if (m_Sight) m_Sight->RemoveListener(this);
  m_Sight = engine::Ref<PlayerNearbyTargetsList>();
}

// Stops the running tween only. A pause between two drifts is not held here and may still call
// ChangeLookRandomly.
void AIAimingProcessor::KillLook() {
  if (m_LookSequence) m_LookSequence->Kill();
  m_LookSequence.reset();
}

void AIAimingProcessor::ChangeLookRandomly() {
  if (!IsActive()) return;
  engine::Vector3 direction = engine::Random::onUnitSphere();
  direction.y = 0.0f;
  // Dropping y shortens the vector, so it is scaled back to length 1: (0.6, 0.8, 0) becomes (1, 0,
  // 0). A nearly vertical draw leaves almost nothing to scale and gives zero.
  direction = direction.magnitude() > 1e-5f ? direction.normalized() : engine::Vector3::zero();
  KillLook();
  const engine::Vector3 from = LookInput;
  std::weak_ptr<AIAimingProcessor> weak = weak_from_this();
  m_LookSequence = engine::Tween::Float(0.0f, 1.0f, engine::Random::Range(1.5f, 3.0f), [weak, from, direction](float t) {
    if (std::shared_ptr<AIAimingProcessor> self = weak.lock()) {
      self->LookInput = engine::Vector3::LerpUnclamped(from, direction, t);
    }
  });
  // Each finished drift waits 0.5 to 5 seconds and starts the next, until the processor is
  // inactive or gone.
  m_LookSequence->OnComplete([weak] {
    SequenceBuilder::Sequence()
        ->WaitForSeconds(engine::Random::Range(0.5f, 5.0f))
        ->Append([weak] {
          if (std::shared_ptr<AIAimingProcessor> self = weak.lock()) self->ChangeLookRandomly();
        })
        ->Run();
  });
}

void AIAimingProcessor::ProcessLookInput(engine::Vector3& lookInput) {
  if (!IsActive() || !OnOwningClient() || !m_Target) return;
  engine::Ref<PlayerController> bot = Bot();
  if (!bot) return;
  // Repeated on each call, since a pending pause may have started a new drift after the target was
  // set.
  KillLook();
  const engine::Vector3 toTarget = m_Target->transform().position() - bot->transform().position();
  // Accuracy 100 gives no spread, 75 a quarter of kMaxJitterDegrees to either side. The error is
  // drawn anew per call and turns about the vertical axis; the Slerp below smooths it.
  const float spread = (100.0f - Context->Profile.aim_accuracy) / 100.0f * kMaxJitterDegrees;
  const engine::Vector3 jittered =
      engine::Quaternion::AngleAxis(engine::Random::Range(-spread, spread), engine::Vector3::up()) * toTarget;
  lookInput = engine::Vector3::Slerp(lookInput, jittered, Context->Profile.aim_lerp * engine::Time::deltaTime());
}

void AIAimingProcessor::ProcessAimInput(bool& aim) {
  if (!IsActive() || !OnOwningClient() || !m_Target) return;
  engine::Ref<PlayerController> bot = Bot();
  if (!bot ||
      engine::Vector3::Distance(bot->transform().position(), m_Target->transform().position()) > kFireRange) {
    return;
  }
  // `aim` gets the state left by earlier steps; the request made next shows in later calls.
  aim = m_UseAim;
  TryAim();
}

// One request may wait at a time, however often this is called. With shoot_hesitate_min 0.6 the
// wait is 0.2 to 0.4 seconds.
void AIAimingProcessor::TryAim() {
  if (m_AimRequested) return;
  m_AimRequested = true;
  const float min = Context->Profile.shoot_hesitate_min;
  std::weak_ptr<AIAimingProcessor> weak = weak_from_this();
  SequenceBuilder::Sequence()
      ->WaitForSeconds(engine::Random::Range(min, min * 2.0f) / 3.0f)
      ->Append([weak] {
        if (std::shared_ptr<AIAimingProcessor> self = weak.lock()) self->TryFire();
      })
      ->Run();
}

void AIAimingProcessor::TryFire() {
  // Cleared before the early return, so a new aim request can be queued even while a shot is
  // pending.
  m_AimRequested = false;
  if (m_FireRequested) return;
  m_UseAim = true;
  m_FireRequested = true;
  const float wait = Context ? engine::Random::Range(Context->Profile.shoot_hesitate_min,
                                                     Context->Profile.shoot_hesitate_max) / 3.0f
                             : 0.0f;
  std::weak_ptr<AIAimingProcessor> weak = weak_from_this();
  SequenceBuilder::Sequence()
      ->WaitForSeconds(wait)
      ->Append([weak] {
        if (std::shared_ptr<AIAimingProcessor> self = weak.lock()) {
          // Firing and lowering the aim happen together, and clearing m_FireRequested lets the
          // next shot be prepared.
          self->m_UseFire = true;
          self->m_UseAim = false;
          self->m_FireRequested = false;
        }
      })
      ->Run();
}

void AIAimingProcessor::ProcessFireInput(bool& fire) {
  if (!IsActive()) return;
  fire = m_UseFire;
  // Reading uses the shot up, so one TryFire yields one call with `fire` true.
  m_UseFire = false;
}

void AIAimingProcessor::OnTargetChanged(engine::Ref<PlayerController> target) {
  if (!IsActive()) return;
  KillLook();
  m_Target = target;
}

// The removed target is not compared with m_Target: a removal clears it and restarts the drift.
void AIAimingProcessor::OnTargetRemoved(engine::Ref<PlayerController> /*target*/) {
  if (!IsActive()) return;
  ChangeLookRandomly();
  m_Target = engine::Ref<PlayerController>();
}
