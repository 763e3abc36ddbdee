// The physics layer table. Characters of the local player's side sit on "Player", the other side on "Enemy"
// (the bots' sight scan names both); "Wall" and "Ground" are what projectiles, grenades and footsteps test;
// "HeatMap" holds the heat map's floor cells and "GameplayArea" the areas bots steer by, both met by characters only.
#include <array>
#include <string_view>
#include <utility>

#include "engine/core/Context.h"
#include "engine/physics/LayerMask.h"

namespace {

constexpr std::array<std::pair<int, std::string_view>, 10> kLayers{{
    {0, "Default"},
    {2, "IgnoreQueries"},
    {6, "Wall"},
    {7, "Ground"},
    {8, "Player"},
    {9, "Enemy"},
    {10, "Bones"},
    {11, "Trigger"},
    {12, "HeatMap"},
    {13, "GameplayArea"},
}};

const engine::AutoRegistrar registerLayers(engine::RegistrarKind::GameContent, [](engine::Context&) {
  for (const auto& [layer, name] : kLayers) engine::LayerMask::SetLayerName(layer, std::string(name));
});

}  // namespace
