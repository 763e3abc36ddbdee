#pragma once

#include <memory>
#include <vector>

#include "app/settings/MapDataContainer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "modes/RoomPropertiesBase.h"
#include "services/realtime/Player.h"
#include "toolkit/singletons/MonoSingleton.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

// The map of the next match: the master client steps it with the arrows and publishes the selection index as the
// room property "MI"; every client follows it. Lives in a scene that outlasts the menu, since the match scene
// reads the choice.
class MapSelectionManager : public MonoSingleton<MapSelectionManager> {
  ENGINE_TYPE(MapSelectionManager, "MapSelectionManager", MonoSingleton<MapSelectionManager>)

 public:
  static constexpr const char* kMapIndexProperty = "MI";

  MapSelectionManager() = default;
  MapSelectionManager(const MapSelectionManager&) = default;

  inline static engine::PerContext<engine::Event<engine::Ref<MapDataContainer>, int>> OnMapDataControllerSelected{
      engine::Event<engine::Ref<MapDataContainer>, int>(engine::startsWithEmptyHandler)};
  inline static engine::PerContext<engine::Event<bool>> OnCanChangeMapIndex{
      engine::Event<bool>(engine::startsWithEmptyHandler)};

  std::vector<engine::Ref<MapDataContainer>> mapDataContainers;
  engine::NonSerialized<engine::Ref<MapDataContainer>> curruntMapDataContainer;
  engine::NonSerialized<std::shared_ptr<RoomPropertiesBase>> mapChangingProp;
  engine::NonSerialized<int> mapSelectionIndex{0};
  bool noMapSelection = false;

  // Steps the choice by one arrow.
  void HandleMapSelectionButton(bool obj);
  // Applies a selection index, as any client hears it.
  void HandleMapSelectionButton(int value);
  void HandleRoomPropChanged(const services::realtime::Properties& changed);
  void handlePlayerjoindTheRoom(services::realtime::PlayerRef player);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 protected:
  void OnDestroyed() override;

 private:
  void HandleArrow(bool right) { HandleMapSelectionButton(right); }
  engine::NonSerialized<int> propToken_{0};
};

// Shows the chosen map and, on the client that may change it, the arrows.
class MapSelectionController : public engine::Behaviour {
  ENGINE_TYPE(MapSelectionController, "MapSelectionController", engine::Behaviour)

 public:
  MapSelectionController() = default;
  MapSelectionController(const MapSelectionController&) = default;

  engine::Ref<engine::Text> text;
  engine::Ref<engine::Image> mapImage;
  engine::Ref<engine::GameObject> rightButton;
  engine::Ref<engine::GameObject> leftButton;

  void HandleMapSelected();
  void HandleMapSelected(engine::Ref<MapDataContainer> map, int index);
  void HandleCanChangeMap(bool obj);
  void EnableButton();
  void DisableButton();

  void OnEnable() override;
  void OnDisable() override;
};

// One arrow of the map selection.
class MapSelectionButton : public engine::Behaviour {
  ENGINE_TYPE(MapSelectionButton, "MapSelectionButton", engine::Behaviour)

 public:
  MapSelectionButton() = default;
  MapSelectionButton(const MapSelectionButton&) = default;

  inline static engine::PerContext<engine::Event<bool>> OnMapSlelectionButtonClicked{
      engine::Event<bool>(engine::startsWithEmptyHandler)};

  bool RightButton = false;
  engine::NonSerialized<engine::Ref<engine::Button>> m_button;

  void HandlePlayerClickedButton();
  void Start() override;
};
