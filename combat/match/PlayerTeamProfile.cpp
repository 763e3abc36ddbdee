#include "combat/match/PlayerTeamProfile.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "combat/match/HealthControllerFramework.h"
#include "combat/match/IHealth.h"
#include "combat/match/PlayerTeamController.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/PerContext.h"
#include "engine/math/Random.h"

namespace {

constexpr std::int32_t kRandomViewIDCount = 1000;

// The profiles alive in this game copy. Offline view ids are drawn from 0..999; a plain draw lets two characters
// share one, and then GetPlayer(ViewID) credits a kill to the wrong player, so a draw skips ids in use.
using LiveProfiles = std::vector<const PlayerTeamProfile*>;
engine::PerContext<std::shared_ptr<LiveProfiles>> liveProfiles{engine::fromFactory,
                                                               [] { return std::make_shared<LiveProfiles>(); }};

std::int32_t DrawFreeViewID(const LiveProfiles& live) {
  std::vector<bool> taken(kRandomViewIDCount, false);
  std::int32_t highest = kRandomViewIDCount - 1;
  for (const PlayerTeamProfile* p : live) {
    if (p->ViewID >= 0 && p->ViewID < kRandomViewIDCount) taken[static_cast<std::size_t>(p->ViewID)] = true;
    highest = std::max(highest, p->ViewID);
  }
  const std::int32_t drawn = engine::Random::Range(0, kRandomViewIDCount);
  for (std::int32_t step = 0; step < kRandomViewIDCount; ++step) {
    const std::int32_t id = (drawn + step) % kRandomViewIDCount;
    if (!taken[static_cast<std::size_t>(id)]) return id;
  }
  // Every id of the range is taken: go past the highest.
  return highest + 1;
}

}  // namespace


PlayerTeamProfile::PlayerTeamProfile(engine::Ref<PlayerTeamController> context, std::int32_t viewID) {
  m_IsControllable = true;
  m_Registry = *liveProfiles;
  ViewID = viewID >= 0 ? viewID : DrawFreeViewID(*m_Registry);
  m_Registry->push_back(this);
  m_AuthID = engine::NewGuidText().substr(0, 5);
  UpdatePlayer(std::move(context));
}

PlayerTeamProfile::~PlayerTeamProfile() {
  Unbind();
  auto it = std::find(m_Registry->begin(), m_Registry->end(), this);
  if (it != m_Registry->end()) m_Registry->erase(it);
}

std::string PlayerTeamProfile::AuthID() const {
  if (!m_IsBot) return m_AuthID;
  // Argument 0 is not in the format: "Bot <view id> <stored id>".
  return engine::Format("Bot {1} {2}", "Bot ", ViewID, m_AuthID);
}

void PlayerTeamProfile::TeamToken(::TeamToken value) {
  m_TeamToken = value;
  OnTeamTokenChanged.Invoke(m_TeamToken);
}

void PlayerTeamProfile::Name(std::string value) {
  m_Name = std::move(value);
  OnNameChanged.Invoke(m_Name);
}

void PlayerTeamProfile::Score(std::int32_t value) {
  m_Score = value;
  OnScoreChanged.Invoke(m_Score);
}

void PlayerTeamProfile::Unbind() {
  // Only a character that still exists can still call us.
  if (m_HealthToken != 0) {
    if (IHealth* health = m_BoundHealth.TryGet()) health->UnsubscribeOnStateChange(m_HealthToken);
    m_HealthToken = 0;
  }
  if (m_TeamTokenToken != 0) {
    if (PlayerTeamController* controller = m_PlayerTeamController.TryGet()) {
      controller->OnTeamTokenChanged.Unsubscribe(m_TeamTokenToken);
    }
    m_TeamTokenToken = 0;
  }
  m_BoundHealth = nullptr;
}

void PlayerTeamProfile::UpdatePlayer(engine::Ref<PlayerTeamController> context) {
  // The previous character is let go first, or its health changes would keep overwriting HealthState.
  Unbind();
  m_PlayerTeamController = context;
  const std::weak_ptr<const void> life = m_Life;
  engine::Ref<IHealth> health = context->GetComponent<IHealth>();
  HealthState = health->GetState();
  m_BoundHealth = health;
  m_HealthToken = health->SubscribeOnStateChange(life, [this](::HealthState state, DamageArgs) { HealthState = state; });
  m_TeamTokenToken = context->OnTeamTokenChanged.Subscribe(life, [this](::TeamToken token) {
    m_TeamToken = token;
    OnTeamTokenChanged.Invoke(token);
  });
  HasPlayerReference = true;
}

void PlayerTeamProfile::SendHealthHitEvent(engine::Ref<IHealth> health, DamageArgs args) {
  OnHealthHit.Invoke(std::move(health), std::move(args));
}
