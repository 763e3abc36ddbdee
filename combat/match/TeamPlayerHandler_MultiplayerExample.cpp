/*
 * Imitates a networked handler: the side is stored at once, while the answer arrives through a
 * delayed sequence.
 */
#include "combat/match/TeamPlayerHandler_MultiplayerExample.h"

#include "engine/core/Destroy.h"
#include "toolkit/routines/SequenceBuilder.h"

void TeamPlayerHandler_MultiplayerExample::SetTeam(::TeamToken token, ResultCallback result) {
  m_TeamToken = token;
  // The step captures the token and the callback but not this, so it does not touch the handler,
  // which may be destroyed before the 0.09 seconds pass.
  HalvernTools::SequenceBuilder::Sequence()
      ->WaitForSeconds(AnswerDelay)
      ->Append([token, result = std::move(result)] {
        if (result) result(TeamTokenResult(token, TeamTokenResult::Result::Success));
      })
      ->Run();
}

void TeamPlayerHandler_MultiplayerExample::DestroyHandler() { engine::Destroy(this); }

void TeamPlayerHandler_MultiplayerExample::HandlePlayerDeath(std::int32_t /*victimViewId*/,
                                                             std::int32_t /*killerViewId*/) {}
