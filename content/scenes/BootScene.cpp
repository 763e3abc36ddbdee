/*
 * Builds the first scene: the scenes loader, the boot manager and a loading canvas. The controller
 * sits on the canvas and holds the title screen and its label, while a visualizer on the screen
 * itself holds the bar and the percentage and points back to the controller. Creation order
 * counts, as the boot manager relies on the loader being awake.
 */
#include "app/boot/BootManager.h"
#include "app/loading/ProgressBarController.h"
#include "app/loading/UI_ProgressBarVisualizer.h"
#include "app/scenes/ScenesLoaderManager.h"
#include "content/scenes/SceneBuilders.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace content::scenes {

namespace {

engine::Ref<engine::GameObject> UiChild(const std::string& name, engine::GameObject& parent) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create(name);
  go->AddComponent<engine::RectTransform>();
  go->transform().SetParent(engine::Ref<engine::Transform>(parent.transform()), false);
  return go;
}

// The title loading screen: the loader hands it every background load from the boot manager's first call on, so
// it must be awake in the first scene.
void BuildLoadingBar() {
  engine::Ref<engine::GameObject> canvas = engine::GameObject::Create("Loading Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::CanvasScaler>();
  engine::Ref<ProgressBarController> controller = canvas->AddComponent<ProgressBarController>();

  engine::Ref<engine::GameObject> screen = UiChild("TitleLoadingScreen", *canvas);
  // Only the screen is hidden. The canvas with the controller stays active, so the controller is
  // awake while there is nothing to show, and it holds the reference needed to switch the screen
  // on.
  screen->SetActive(false);
  engine::Ref<engine::GameObject> fill = UiChild("LoadingBarFill", *screen);
  engine::Ref<engine::GameObject> percent = UiChild("LoadingBarText", *screen);
  engine::Ref<engine::GameObject> label = UiChild("TitleLoadingText", *screen);

  controller->TitleLoadingScreen = screen;
  controller->TitleLoadingText = label->AddComponent<engine::Text>();
  controller->TitleLoadingText->text = "Loading...";

  // Placed on the hidden screen and not on the canvas, so it is active only while the screen is.
  engine::Ref<UI_ProgressBarVisualizer> visualizer = screen->AddComponent<UI_ProgressBarVisualizer>();
  visualizer->Controller = controller;
  visualizer->LoadingBarFill = fill->AddComponent<engine::Slider>();
  visualizer->LoadingBarText = percent->AddComponent<engine::Text>();
  // Starting text, so the label is not blank when the screen first appears.
  visualizer->LoadingBarText->text = "0%";
}

}  // namespace

void BuildBootScene(engine::Scene) {
  // The loader first: it must be awake before the boot manager starts.
  engine::GameObject::Create("ScenesLoaderManager")->AddComponent<ScenesLoaderManager>();
  engine::GameObject::Create("BootManager")->AddComponent<BootManager>();
  BuildLoadingBar();
}

}  // namespace content::scenes
