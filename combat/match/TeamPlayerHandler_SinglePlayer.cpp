/*
 * Keeps the side in a field with no delay and no answer, and destroys its own component when told
 * to go.
 */
#include "combat/match/TeamPlayerHandler_SinglePlayer.h"

#include "engine/core/Destroy.h"

void TeamPlayerHandler_SinglePlayer::SetTeam(::TeamToken token, ResultCallback /*result*/) { m_TeamToken = token; }

void TeamPlayerHandler_SinglePlayer::DestroyHandler() { engine::Destroy(this); }

void TeamPlayerHandler_SinglePlayer::HandlePlayerDeath(std::int32_t /*victimViewId*/, std::int32_t /*killerViewId*/) {}
