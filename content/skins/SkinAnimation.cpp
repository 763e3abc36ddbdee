// The skin's animator states and their step and dash events, its body renderer with the side materials, and the
// shield shown around a respawn.
#include "content/skins/SkinParts.h"

#include <string>

#include "combat/presentation/PlayerAnimatorEvents.h"
#include "combat/presentation/PlayerEffectsHandler.h"
#include "combat/presentation/PlayerSkinAttributes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace {

using Kind = engine::AnimatorControllerParameterType;
using Mode = engine::AnimatorCondition::Mode;

constexpr const char* kBodyShader = "Characters/Body";

// The time is on the same scale as the state's length: in the run cycle of 0.6 the second step
// comes at 0.3, halfway through. The function is found by name, so the string must match a method
// of the event receiver.
engine::AnimationEvent Event(float time, const char* function) {
  engine::AnimationEvent e;
  e.time = time;
  e.functionName = function;
  return e;
}

// A length of 0 serves for held poses, which have nothing to play through; events are optional.
engine::AnimatorState State(const char* name, float length, bool loop,
                            std::vector<engine::AnimationEvent> events = {}) {
  engine::AnimatorState s;
  s.name = name;
  s.length = length;
  s.loop = loop;
  s.events = std::move(events);
  return s;
}

// With the defaults the transition fires when a bool or trigger parameter is set. IfNot reverses
// the test, and Equals compares an int parameter with the threshold.
engine::AnimatorTransition When(const char* from, const char* to, const char* parameter, Mode mode = Mode::If,
                                float threshold = 0.0f) {
  engine::AnimatorTransition t;
  t.from = from;
  t.to = to;
  engine::AnimatorCondition c;
  c.mode = mode;
  c.parameter = parameter;
  c.threshold = threshold;
  t.conditions.push_back(c);
  return t;
}

// Needs no parameter. The exit time is a fraction of the state's length, so 1 means the full
// length: a dash of 0.3 goes back to idle after 0.3.
engine::AnimatorTransition AtEnd(const char* from, const char* to) {
  engine::AnimatorTransition t;
  t.from = from;
  t.to = to;
  t.hasExitTime = true;
  t.exitTime = 1.0f;
  return t;
}

// Locomotion on the base layer, steps twice per cycle; the throw poses on layer 4.
engine::AnimatorController SoldierController() {
  // Transitions refer to parameters and states by string, so a rename has to be made in the
  // declarations, in the transitions and in the code that sets the parameter.
  engine::AnimatorController c;
  for (const char* name : {"RemappedForwardSpeedNormalized", "RemappedLateralSpeedNormalized",
                           "RemappedSpeedNormalized", "Speed", "ReloadDuration"}) {
    c.AddParameter(name, Kind::Float);
  }
  for (const char* name : {"Idle", "Walking", "Running", "Reloading", "Dead"}) c.AddParameter(name, Kind::Bool);
  // A trigger is used up by the transition it fires, so one dash request gives one dash. Dead is a
  // bool instead, because it must hold until it is cleared.
  for (const char* name : {"Shoot", "Dash", "Damage"}) c.AddParameter(name, Kind::Trigger);
  for (const char* name : {"HighThrowState", "LowThrowState"}) c.AddParameter(name, Kind::Int);

  engine::AnimatorControllerLayer& base = c.AddLayer("Base Layer", 1.0f);
  // The step events sit at the start and the middle of each cycle, one for each foot. The landing
  // event of the dash is at 0.3, the very end of that state, so shortening the dash means moving
  // the event too.
  base.AddState(State("Idle", 2.0f, true))
      .AddState(State("Walk", 1.0f, true, {Event(0.0f, "WalkStep"), Event(0.5f, "WalkStep")}))
      .AddState(State("Run", 0.6f, true, {Event(0.0f, "RunStep"), Event(0.3f, "RunStep")}))
      .AddState(State("Dash", 0.3f, false, {Event(0.0f, "StartDash"), Event(0.3f, "LandDash")}))
      .AddState(State("Dead", 0.0f, false));
  // Dead has a single way out, to idle once its flag is cleared. A dash that runs its length also
  // ends in idle, and from there the walking or running flag moves the skin on, so a dash taken in
  // mid-run needs no exit of its own.
  base.AddTransition(When("", "Dead", "Dead"))
      .AddTransition(When("Dead", "Idle", "Dead", Mode::IfNot))
      .AddTransition(When("", "Dash", "Dash"))
      .AddTransition(AtEnd("Dash", "Idle"))
      .AddTransition(When("Idle", "Walk", "Walking"))
      .AddTransition(When("Idle", "Run", "Running"))
      .AddTransition(When("Walk", "Run", "Running"))
      .AddTransition(When("Walk", "Idle", "Idle"))
      .AddTransition(When("Run", "Walk", "Walking"))
      .AddTransition(When("Run", "Idle", "Idle"));

  // This layer and the next two hold one resting state each, and they keep the throw layer at
  // index 4. Inserting or removing a layer ahead of it would shift that index for code that
  // addresses layers by number.
  c.AddLayer("Upper Body", 1.0f).AddState(State("Hold", 0.0f, true));
  c.AddLayer("Reload", 1.0f).AddState(State("No Reload", 0.0f, true));
  c.AddLayer("Shoot", 1.0f).AddState(State("No Shot", 0.0f, true));
  // Added with weight 0 where the other layers have 1, so the throw poses do not show until the
  // weight is raised.
  engine::AnimatorControllerLayer& thrown = c.AddLayer("Throw", 0.0f);
  // Aiming is a looping pose held for as long as needed, while a toss plays once for 0.35 and then
  // returns to "No Throw" by its exit time.
  thrown.AddState(State("No Throw", 0.0f, true))
      .AddState(State("High Throw Aim", 0.0f, true))
      .AddState(State("High Throw Toss", 0.35f, false))
      .AddState(State("Low Throw Aim", 0.0f, true))
      .AddState(State("Low Throw Toss", 0.35f, false));
  // The throw states follow the throw parameters: 1 aiming, 2 tossing.
  thrown.AddTransition(When("", "High Throw Aim", "HighThrowState", Mode::Equals, 1.0f))
      .AddTransition(When("", "Low Throw Aim", "LowThrowState", Mode::Equals, 1.0f))
      .AddTransition(When("", "High Throw Toss", "HighThrowState", Mode::Equals, 2.0f))
      .AddTransition(When("", "Low Throw Toss", "LowThrowState", Mode::Equals, 2.0f))
      .AddTransition(AtEnd("High Throw Toss", "No Throw"))
      .AddTransition(AtEnd("Low Throw Toss", "No Throw"));
  return c;
}

// Makes a new material on each call, so the tint of one side does not touch the other. The detail
// and invulnerability properties are set to zero explicitly, which gives both sides the same
// neutral start.
engine::Ref<engine::Material> BodyMaterial(const char* name, const engine::Color& tint) {
  engine::Ref<engine::Material> material = engine::Material::Create(name, kBodyShader);
  material->SetColor(tint);
  for (const char* property : {"_Detail_Strength", "_Invulnerable"}) material->SetFloat(property, 0.0f);
  for (const char* property : {"_Detail_Map_Offset", "_Detail_Map_Offset_2"}) {
    material->SetVector(property, engine::Vector4(0.0f, 0.0f, 0.0f, 0.0f));
  }
  return material;
}

}  // namespace

void AddSkinAnimation(engine::GameObject& root, PlayerSkinAttributes& skin) {
  // A skin without an animator skips only the controller; the body, the shield and the effects
  // handler are still built.
  if (engine::Animator* animator = skin.Animator.TryGet()) animator->SetController(SoldierController());
  // Beside the animator, which calls it by the events' names.
  root.AddComponent<PlayerAnimatorEvents>();

  engine::Ref<engine::GameObject> body = engine::GameObject::Create("Body");
  body->transform().SetParent(root.transform(), false);
  engine::Ref<engine::SkinnedMeshRenderer> renderer = body->AddComponent<engine::SkinnedMeshRenderer>();

  engine::Ref<engine::GameObject> shield = engine::GameObject::Create("ShieldEffect");
  shield->transform().SetParent(root.transform(), false);
  // Raised one unit above the skin's root, so that the effect is centred on the body and not on
  // the feet.
  shield->transform().SetLocalPosition(engine::Vector3(0.0f, 1.0f, 0.0f));
  // Starts hidden; the effects handler gets the reference below and with it the means to show it.
  shield->SetActive(false);

  engine::Ref<PlayerEffectsHandler> effects = root.AddComponent<PlayerEffectsHandler>();
  effects->Renderer = renderer;
  // Blue for the player's own side, red for the enemy. The handler keeps both materials along with
  // the renderer, so the look can be switched without building a material again.
  effects->MySkinMaterial = BodyMaterial("Soldier_Ally", engine::Color(0.2f, 0.5f, 1.0f, 1.0f));
  effects->EnemySkinMaterial = BodyMaterial("Soldier_Enemy", engine::Color(1.0f, 0.25f, 0.2f, 1.0f));
  effects->ShieldEffect = shield;
  effects->ShieldEffectEnabled = true;
  // The body starts with the enemy look. This has to come after the enemy material is created
  // above, or the renderer would be given an empty reference.
  renderer->SetSharedMaterial(effects->EnemySkinMaterial);
}
