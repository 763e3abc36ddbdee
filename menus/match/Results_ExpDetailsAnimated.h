#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/seams/ExpData.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/tween/TweenSequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "menus/PanelQueueManager.h"

// The first panel of the results screen: the match and kill experience counting up, then the experience bar
// moving from the old value to the new one, across a rank change when there was one. A tap ends it at once.
class Results_ExpDetailsAnimated : public PanelQueueAnimatedBase {
  ENGINE_TYPE(Results_ExpDetailsAnimated, "Results_ExpDetailsAnimated", PanelQueueAnimatedBase)

 public:
  Results_ExpDetailsAnimated() = default;
  Results_ExpDetailsAnimated(const Results_ExpDetailsAnimated&) = default;

  std::vector<engine::Ref<engine::GameObject>> MatchWinObjects;
  std::vector<engine::Ref<engine::GameObject>> MatchLoseObjects;
  engine::Ref<engine::Image> Weapon1Icon;
  engine::Ref<engine::Image> Weapon2Icon;
  engine::Ref<engine::Text> MatchEXPCountText;
  engine::Ref<engine::Text> KillsEXPCountText;
  engine::Ref<engine::Text> PlayerExpAnimatedAmountText;
  engine::Ref<engine::Text> PlayerCurrentExpText;
  engine::Ref<engine::Text> PlayerLevelText;
  engine::Ref<engine::Slider> PlayerExpBarSlider;
  float ExpAnimateDuration = 1.0f;

  void SetWeaponIcons(const engine::Ref<engine::Sprite>& weapon1, const engine::Ref<engine::Sprite>& weapon2);
  void SetExpData(const ExpData& before, const ExpData& after, std::int32_t matchExp, std::int32_t killsExp,
                  bool matchWin);

  void StartAnimation() override;
  void CompleteAnimation() override;

  void Setup_ExpBar();
  void Animate_MatchExp();
  void Animate_KillsExp();
  void Animate_ExpBar();
  void Animate_CompleteAnimation();
  void SetExpBarData(float currentExp, float nextRankExp);
  void SetExpLevelData(float level);
  void SetAnimatedExpBarData(float currentExp);

  // A tap on the panel.
  void Awake() override;
  void OnDestroy() override;

  const std::shared_ptr<engine::TweenSequence>& Sequence() const { return *m_Sequence; }

 private:
  void SetSlider(float value);

  engine::NonSerialized<ExpData> m_ExpBefore;
  engine::NonSerialized<ExpData> m_ExpAfter;
  engine::NonSerialized<std::int32_t> m_MatchExp{0};
  engine::NonSerialized<std::int32_t> m_KillsExp{0};
  engine::NonSerialized<bool> m_MatchWin{false};
  engine::NonSerialized<std::shared_ptr<engine::TweenSequence>> m_Sequence;
};
