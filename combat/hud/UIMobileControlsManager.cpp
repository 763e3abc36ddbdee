/*
 * Connects the on-screen sticks and buttons to the registered player's input feeder and shows them
 * only while a round is fought. Drags and presses arrive as events and are forwarded to whatever
 * feeder InputController() returns at that moment, so a change of character needs no rewiring of
 * the widgets. Visibility follows the match state through ApplyState, which a newly enabled layout
 * calls as soon as a match controller is active. SetPlayerInput registers a feeder and follows its
 * utility weapon, whose ammo decides whether the utility stick is shown.
 */
#include "combat/hud/UIMobileControlsManager.h"

#include "combat/hud/UI_Joystick.h"
#include "combat/match/MatchManager.h"
#include "combat/match/PlayerTeamProfile.h"
#include "combat/player/PlayerController.h"
#include "combat/player/PlayerInputController.h"
#include "combat/weapons/PlayerInventoryController.h"
#include "combat/weapons/WeaponController.h"
#include "engine/core/Application.h"
#include "toolkit/routines/SequenceBuilder.h"

namespace {

// A draw still counts as fought, so the controls stay up through it. States not named here hide
// the panel.
bool IsRoundFought(MatchState state) {
  return state == MatchState::RoundStarted || state == MatchState::RoundRunning || state == MatchState::RoundDraw;
}

void SetVisible(const engine::Ref<engine::GameObject>& go, bool visible) {
  if (go) go->SetActive(visible);
}

// Switches the whole object that carries the component, not just the component.
template<class C>
void SetVisible(const engine::Ref<C>& component, bool visible) {
  if (component) component->gameObject().SetActive(visible);
}

// The hub can exist before it has a controller, so both are checked.
bool HasActiveController(const engine::Ref<MatchManager>& hub) {
  return hub && static_cast<bool>(hub->CurrentMatchController());
}

}  // namespace

// None when no feeder is registered or when its object carries no inventory, so callers check the
// result.
engine::Ref<PlayerInventoryController> UIMobileControlsManager::RegisteredInventory() {
  engine::Ref<PlayerInputController> feeder = InputController();
  if (!feeder) return nullptr;
  return feeder->GetComponent<PlayerInventoryController>();
}

// Each widget is optional. What is subscribed here is undone in OnDisable, so switching a layout
// off and on does not double its handlers.
void UIMobileControlsManager::OnEnable() {
  if (MoveStick) {
    MoveStick->OnJoystickDrag.Subscribe(this, &UIMobileControlsManager::OnMoveDrag);
    MoveStick->OnSelectionStateChanged.Subscribe(this, &UIMobileControlsManager::OnMoveStateChanged);
  }
  if (LookStick) {
    LookStick->OnJoystickDrag.Subscribe(this, &UIMobileControlsManager::OnLookDrag);
    LookStick->OnSelectionStateChanged.Subscribe(this, &UIMobileControlsManager::OnLookStateChanged);
  }
  if (UtilityStick) {
    UtilityStick->OnJoystickDrag.Subscribe(this, &UIMobileControlsManager::OnUtilityDrag);
    UtilityStick->OnSelectionStateChanged.Subscribe(this, &UIMobileControlsManager::OnUIUtilityStickStateChange);
  }
  if (Dash) Dash->onClick.Subscribe(this, &UIMobileControlsManager::UI_Dash);
  if (WeaponSwitchButton) WeaponSwitchButton->onClick.Subscribe(this, &UIMobileControlsManager::UI_SwitchWeapon);
  MatchManager::OnStateChanged->Subscribe(this, &UIMobileControlsManager::MatchManager_OnStateChanged);

  // With a match already under way, the state change that would show the controls may have passed,
  // so the current state is applied at once. Otherwise a routine waits for a controller and
  // applies it then.
  if (HasActiveController(MatchManager::Instance())) {
    CheckActivation();
    return;
  }
  // The routine holds a reference instead of a bare this, so it can test that the layout still
  // exists when the wait ends.
  engine::Ref<UIMobileControlsManager> self(this);
  *m_WaitForController = HalvernTools::SequenceBuilder::Sequence()
                             ->WaitUntil([] { return HasActiveController(MatchManager::Instance()); })
                             ->Append([self] {
                               if (self) self->CheckActivation();
                             })
                             ->Run();
}

void UIMobileControlsManager::OnDisable() {
  if (MoveStick) {
    MoveStick->OnJoystickDrag.Unsubscribe(this, &UIMobileControlsManager::OnMoveDrag);
    MoveStick->OnSelectionStateChanged.Unsubscribe(this, &UIMobileControlsManager::OnMoveStateChanged);
  }
  if (LookStick) {
    LookStick->OnJoystickDrag.Unsubscribe(this, &UIMobileControlsManager::OnLookDrag);
    LookStick->OnSelectionStateChanged.Unsubscribe(this, &UIMobileControlsManager::OnLookStateChanged);
  }
  if (UtilityStick) {
    UtilityStick->OnJoystickDrag.Unsubscribe(this, &UIMobileControlsManager::OnUtilityDrag);
    UtilityStick->OnSelectionStateChanged.Unsubscribe(this, &UIMobileControlsManager::OnUIUtilityStickStateChange);
  }
  if (Dash) Dash->onClick.Clear();
  if (WeaponSwitchButton) WeaponSwitchButton->onClick.Clear();
  MatchManager::OnStateChanged->Unsubscribe(this, &UIMobileControlsManager::MatchManager_OnStateChanged);
  // A wait started while no controller was active must not wake a disabled layout.
  if (*m_WaitForController) (*m_WaitForController)->Destroy();
  *m_WaitForController = nullptr;
}

// Both callers have just seen an active controller, which is why the hub is used here without a
// check. The wait is dropped first, so that OnDisable does not destroy a finished routine.
void UIMobileControlsManager::CheckActivation() {
  *m_WaitForController = nullptr;
  ApplyState(MatchManager::Instance()->GetState());
}

void UIMobileControlsManager::MatchManager_OnStateChanged(MatchState, MatchState newState) { ApplyState(newState); }

void UIMobileControlsManager::ApplyState(MatchState state) {
  if (IsRoundFought(state)) {
    Activate();
  } else {
    Deactivate();
  }
}

void UIMobileControlsManager::Activate() {
  engine::Ref<PlayerInputController> feeder = InputController();
  // On other platforms, or with no feeder registered, the calls below hide the controls even
  // though a round is fought.
  const bool show = engine::Application::isMobilePlatform() && static_cast<bool>(feeder);
  // A dead local character keeps the controls as they are until it is back.
  if (feeder && feeder->Player && feeder->Player->PlayerSharedData()->HealthState == HealthState::Dead) return;
  SetVisible(UI_MobileControlsPanel, show);
  SetVisible(LookStick, show);
  SetVisible(MoveStick, show);
  // Shown whatever the ammo; OnUtilityStateChanged decides by ammo at the utility's next state
  // change.
  SetVisible(UtilityStick, show);
}

// The sticks keep their own active flags under the hidden panel, and Activate sets them again.
void UIMobileControlsManager::Deactivate() { SetVisible(UI_MobileControlsPanel, false); }

void UIMobileControlsManager::SetPlayerInput(engine::Ref<InputControllerBase> controllerInput) {
  engine::Ref<PlayerInputController> feeder = controllerInput.As<PlayerInputController>();
  // Input of another kind, or none, leaves the present registration untouched.
  if (!feeder) return;
  // Must come before the new feeder is stored, since InputController() is the only way here to
  // reach the old one. Registering the same feeder twice also passes through this, which keeps its
  // inventory handlers single.
  if (engine::Ref<PlayerInputController> previous = InputController()) Detach(previous);
  // A manager that registered a feeder before may still watch that feeder's utility.
  WatchUtility(nullptr);
  InputController(feeder);
  // Listeners are told after the feeder is stored, so InputController() already returns the new
  // one to them.
  OnPlayerRegistered->Invoke(feeder);
  if (engine::Ref<PlayerInventoryController> inventory = feeder->GetComponent<PlayerInventoryController>()) {
    inventory->OnItemEquipped.Subscribe(this, &UIMobileControlsManager::OnItemEquipped);
    inventory->OnUtilityEquipped.Subscribe(this, &UIMobileControlsManager::OnUtilityEquipped);
    // A utility already equipped gets no further notice.
    if (engine::Ref<InventoryItem> utility = inventory->GetUtility()) WatchUtility(utility.As<WeaponController>());
  }
}

// Undoes the inventory subscriptions made by SetPlayerInput; without an inventory there were none
// to undo.
void UIMobileControlsManager::Detach(const engine::Ref<PlayerInputController>& feeder) {
  engine::Ref<PlayerInventoryController> inventory = feeder->GetComponent<PlayerInventoryController>();
  if (!inventory) return;
  inventory->OnItemEquipped.Unsubscribe(this, &UIMobileControlsManager::OnItemEquipped);
  inventory->OnUtilityEquipped.Unsubscribe(this, &UIMobileControlsManager::OnUtilityEquipped);
  // Covers the utility equipped now, while WatchUtility(nullptr) in SetPlayerInput covers the one
  // recorded as watched.
  if (engine::Ref<WeaponController> utility = inventory->GetUtility().As<WeaponController>()) {
    utility->OnWeaponStateChanged.Unsubscribe(this, &UIMobileControlsManager::OnUtilityStateChanged);
  }
}

void UIMobileControlsManager::OnItemEquipped(engine::Ref<InventoryItem>) {}

void UIMobileControlsManager::OnUtilityEquipped(engine::Ref<InventoryItem> item) {
  // A utility that is not a WeaponController becomes none here, which just ends the watch on the
  // old one.
  WatchUtility(item.As<WeaponController>());
}

// Keeps at most one utility watched. The old one is released before the new one is subscribed, so
// passing the same weapon again leaves a single subscription, and passing none only stops the
// watch.
void UIMobileControlsManager::WatchUtility(engine::Ref<WeaponController> utility) {
  if (engine::Ref<WeaponController> old = *m_WatchedUtility) {
    old->OnWeaponStateChanged.Unsubscribe(this, &UIMobileControlsManager::OnUtilityStateChanged);
  }
  *m_WatchedUtility = utility;
  if (utility) utility->OnWeaponStateChanged.Subscribe(this, &UIMobileControlsManager::OnUtilityStateChanged);
}

void UIMobileControlsManager::OnUtilityStateChanged(std::shared_ptr<WeaponStateBase>,
                                                    std::shared_ptr<WeaponStateBase>) {
  // Asks the inventory for the utility instead of relying on the event's arguments, which carry
  // only the weapon states. With no utility, or once its last ammo is spent, the stick disappears.
  engine::Ref<PlayerInventoryController> inventory = RegisteredInventory();
  engine::Ref<WeaponController> utility = inventory ? inventory->GetUtility().As<WeaponController>() : nullptr;
  SetVisible(UtilityStick, utility && utility->HasAmmo());
}

void UIMobileControlsManager::Update() {
  engine::Ref<PlayerInputController> feeder = InputController();
  // Polled each frame, so the bar needs no cooldown event. Without a feeder or a character it
  // keeps its last fill.
  if (feeder && feeder->Player && DashFillbar) DashFillbar->SetFillAmount(feeder->Player->GetDashCooldownNormalized());
}

void UIMobileControlsManager::UI_Dash() {
  // With no feeder registered the press is dropped, as in the other forwarding handlers below.
  if (engine::Ref<PlayerInputController> feeder = InputController()) feeder->UI_Dash();
}

void UIMobileControlsManager::UI_SwitchWeapon() {
  if (engine::Ref<PlayerInputController> feeder = InputController()) feeder->UI_SwitchWeapon();
}

void UIMobileControlsManager::OnMoveDrag(engine::Vector2 input) {
  if (engine::Ref<PlayerInputController> feeder = InputController()) feeder->UI_MoveStick(input);
}

void UIMobileControlsManager::OnMoveStateChanged(bool) {}

void UIMobileControlsManager::OnLookDrag(engine::Vector2 input) {
  if (engine::Ref<PlayerInputController> feeder = InputController()) feeder->UI_LookStick(input);
}

// Works as hold and release: pressing the stick starts aiming, drags in between steer through
// OnLookDrag, and letting go fires.
void UIMobileControlsManager::OnLookStateChanged(bool pressed) {
  engine::Ref<PlayerInputController> feeder = InputController();
  if (!feeder) return;
  if (pressed) {
    feeder->UI_Aim();
  } else {
    feeder->UI_Fire();
  }
}

// Steers through the same UI_LookStick call as the look stick; only the press and release calls
// tell the two sticks apart.
void UIMobileControlsManager::OnUtilityDrag(engine::Vector2 input) {
  if (engine::Ref<PlayerInputController> feeder = InputController()) feeder->UI_LookStick(input);
}

// Follows the look stick's hold and release pattern, but with the utility's own aim and fire
// calls.
void UIMobileControlsManager::OnUIUtilityStickStateChange(bool pressed) {
  engine::Ref<PlayerInputController> feeder = InputController();
  if (!feeder) return;
  if (pressed) {
    feeder->UI_UtilityAim();
  } else {
    feeder->UI_UtilityFire();
  }
}
