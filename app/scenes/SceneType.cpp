/*
 * Turns a scene kind into its enumerator's name, with "Unknown" for a number cast from outside the
 * enum.
 */
#include "app/scenes/SceneType.h"

std::string_view SceneTypeName(SceneType type) {
  switch (type) {
    case SceneType::Boot:
      return "Boot";
    case SceneType::Core:
      return "Core";
    case SceneType::UI:
      return "UI";
    case SceneType::GamePlay:
      return "GamePlay";
    case SceneType::Other:
      return "Other";
  }
  return "Unknown";
}
