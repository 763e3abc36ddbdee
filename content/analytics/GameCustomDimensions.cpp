/*
 * Registers a fill function that supplies the analytics dimension labels under the asset's file
 * name.
 */
#include <string>

#include "app/analytics/GameCustomDimensions.h"
#include "engine/core/Context.h"
#include "engine/core/Resources.h"

namespace content::analytics {
namespace {

// Matches played and the player's level, in buckets.
const engine::AutoRegistrar registrar(engine::RegistrarKind::GameContent, [](engine::Context&) {
  const auto fill = [](GameCustomDimensions& asset) {
    // Bounds are inclusive and adjoin: 20 matches belong to "Matches-6-20", 21 to the next label.
    asset.CutomDimensions01 = {"Matches-0-5", "Matches-6-20", "Matches-21-50", "Matches-51-100", "Matches-101-1000000"};
    asset.CutomDimensions02 = {"Level-0-5", "Level-6-10", "Level-11-20", "Level-21-50", "Level-51-1000000"};
    // Comes after both assignments, so it works on the filled lists.
    asset.CopyDataFromList();
  };
  engine::Resources::Register<GameCustomDimensions>(std::string(GameCustomDimensions::FILE_NAME), fill);
});

}  // namespace
}  // namespace content::analytics
