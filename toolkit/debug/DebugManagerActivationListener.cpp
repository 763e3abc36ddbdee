/*
 * Polls input once per Update to open the debug menu. Initialize puts a listener object in place
 * at start-up, and from then on its Update calls DebugManager::Show in every frame the gesture is
 * held, not just the first.
 */
#include "toolkit/debug/DebugManagerActivationListener.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "toolkit/debug/DebugManager.h"

namespace io::Quorbit::DebugManager::Initialization {

engine::Ref<DebugManagerActivationListener> DebugManagerActivationListener::CreateListener() {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("Debug Activation Listener");
  return go->AddComponent<DebugManagerActivationListener>();
}

bool DebugManagerActivationListener::IsGestureHeld() {
  // The platform is looked up on each call; three touches give false, a fourth gives true.
  if (engine::Context::Current().Platform().isMobilePlatform) return engine::Input::touchCount() > 3;
  return engine::Input::GetMouseButton(0) && engine::Input::GetMouseButton(1);
}

void DebugManagerActivationListener::Update() {
  if (IsGestureHeld()) DebugManager::Show();
}

void DebugManagerInitializer::Initialize() {
  if (!engine::Context::Current().Platform().isDevelopmentBuild) return;
  DebugManagerActivationListener::CreateListener();
}

}  // namespace io::Quorbit::DebugManager::Initialization
