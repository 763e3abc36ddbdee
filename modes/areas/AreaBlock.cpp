/*
 * Dresses the map's team blockers for the local viewer when the match starts.
 * AreaBlockManager::Start reads the two team ids from the match mode and calls Setup on each
 * listed block, which sets material and layer and then raises OnSetup.
 * AreaBlockEnvironmentMaterialChanger, on the same object as a block, answers that event by
 * choosing a surface type.
 */
#include "modes/areas/AreaBlock.h"

#include <bit>
#include <cstdint>
#include <string>

#include "combat/match/MatchManager.h"
#include "combat/projectiles/EnvironmentMaterialObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "modes/DM_2TeamsBase.h"

void AreaBlock::Setup(engine::Ref<engine::Material> material, engine::LayerMask layerMask, int teamID) {
  if (!*m_Rnd) m_Rnd = GetComponent<engine::Renderer>();
  if (*m_Rnd) (*m_Rnd)->SetSharedMaterial(material);
  const std::uint32_t mask = static_cast<std::uint32_t>(layerMask.value);
  // Turns the mask into a layer index by its highest set bit: 256 has 23 leading zeros, so 31 - 23
  // gives layer 8. An empty mask would give -1, so the layer is then left alone.
  if (mask != 0) gameObject().SetLayer(31 - std::countl_zero(mask));
  // Raised last, so listeners see the block with its material and layer in place.
  OnSetup->Invoke(teamID);
}

// A missing holder empties its list; earlier entries are not kept.
void AreaBlockManager::BakeAllBlockersInChildren() {
  Team1Areas = Area1BlockersHolder ? Area1BlockersHolder->GetComponentsInChildren<AreaBlock>(true)
                                   : std::vector<engine::Ref<AreaBlock>>();
  Team2Areas = Area2BlockersHolder ? Area2BlockersHolder->GetComponentsInChildren<AreaBlock>(true)
                                   : std::vector<engine::Ref<AreaBlock>>();
}

void AreaBlockManager::Start() {
  engine::Ref<MatchManager> hub = MatchManager::Instance();
  if (!hub) return;
  engine::Ref<DM_2TeamsBase> mode = hub->CurrentMatchController().As<DM_2TeamsBase>();
  if (!mode) return;
  if (mode->GameModeType == ModesData::ModeType::Rounds) {
    gameObject().SetActive(false);
    return;
  }
  const int mine = mode->MyTeamToken().ID;
  const int enemy = mode->EnemyTeamToken().ID;
  // With own id 2 this is false, so Team2Areas get the own-team material and layer and Team1Areas
  // the enemy's.
  const bool team1IsMine = mine == 1;
  for (const engine::Ref<AreaBlock>& block : Team1Areas) {
    if (!block) continue;
    block->Setup(team1IsMine ? MyTeamAreaMat : EnemyTeamAreaMat, team1IsMine ? MyTeamArea : EnemyTeamArea, mine);
  }
  for (const engine::Ref<AreaBlock>& block : Team2Areas) {
    if (!block) continue;
    block->Setup(team1IsMine ? EnemyTeamAreaMat : MyTeamAreaMat, team1IsMine ? EnemyTeamArea : MyTeamArea, enemy);
  }
}

// The subscription must be in place before AreaBlockManager::Start calls Setup, which raises
// OnSetup once per call.
void AreaBlockEnvironmentMaterialChanger::Awake() {
  if (engine::Ref<AreaBlock> block = GetComponent<AreaBlock>()) {
    block->OnSetup->Subscribe(this, &AreaBlockEnvironmentMaterialChanger::Area_OnSetup);
  }
}

void AreaBlockEnvironmentMaterialChanger::Area_OnSetup(int teamID) {
  if (!*m_EnvironmentMaterialObject) m_EnvironmentMaterialObject = GetComponent<EnvironmentMaterialObject>();
  // Ids other than 1 and 2 are logged, and the surface keeps its type.
  if (teamID != 1 && teamID != 2) {
    engine::Log::Error("Team ID: " + std::to_string(teamID) + " is not handled.");
    return;
  }
  if (!*m_EnvironmentMaterialObject) return;
  (*m_EnvironmentMaterialObject)->SetType(teamID == 1 ? Team1Type : Team2Type);
}
