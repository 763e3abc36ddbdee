/*
 * Fills the experience panel with the values from before the match, then plays one sequence that
 * counts up the match and kill gains and moves the bar to the new values. SetExpData only stores
 * the numbers that the setup and the animation steps read later, so it has to come before
 * StartAnimation. All timed text and slider changes hang on the shared m_Sequence, which
 * StartAnimation replaces, CompleteAnimation runs to its end and OnDestroy kills. Steps that touch
 * the panel hold a Ref to it and do nothing once it is gone.
 */
#include "menus/match/Results_ExpDetailsAnimated.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input/Screen.h"
#include "engine/math/NumberFormat.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "menus/inventory/InventoryUIElementCore.h"

namespace {

// A share of a rank's threshold; a threshold of 0 (no record read yet) shows an empty bar.
float ExpShareOf(float current, float next) { return next > 0.0f ? current / next : 0.0f; }

std::string ExpGainText(double value) { return "+" + engine::FormatNumber("N0", value) + " XP"; }

void ExpSetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.TryGet()) t->text = value;
}

}  // namespace

// The handler captures a bare this, so the subscription is tied to this object's LifeToken.
// Without a Button on the same object the panel simply takes no taps.
void Results_ExpDetailsAnimated::Awake() {
  if (engine::Ref<engine::Button> button = GetComponent<engine::Button>()) {
    button->onClick.Subscribe(LifeToken(), [this] { BUTTON_Interact(); });
  }
}

// The sequence is null when StartAnimation never ran.
void Results_ExpDetailsAnimated::OnDestroy() {
  if (const std::shared_ptr<engine::TweenSequence>& sequence = *m_Sequence) sequence->Kill();
}

void Results_ExpDetailsAnimated::SetWeaponIcons(const engine::Ref<engine::Sprite>& weapon1,
                                                const engine::Ref<engine::Sprite>& weapon2) {
  // An empty sprite hides the whole icon object, so a slot without a weapon leaves no blank image.
  // A later call with a sprite shows it again.
  const auto set = [](const engine::Ref<engine::Image>& icon, const engine::Ref<engine::Sprite>& sprite) {
    engine::Image* image = icon.TryGet();
    if (image == nullptr) return;
    image->gameObject().SetActive(static_cast<bool>(sprite));
    image->sprite = SpriteId(sprite);
  };
  set(Weapon1Icon, weapon1);
  set(Weapon2Icon, weapon2);
}

void Results_ExpDetailsAnimated::SetExpData(const ExpData& before, const ExpData& after, std::int32_t matchExp,
                                            std::int32_t killsExp, bool matchWin) {
  *m_ExpBefore = before;
  *m_ExpAfter = after;
  *m_MatchExp = matchExp;
  *m_KillsExp = killsExp;
  *m_MatchWin = matchWin;
  // The two lists are exact opposites: whichever way the match went, one is switched on and the
  // other off, so a reused panel keeps nothing from its last result.
  for (const engine::Ref<engine::GameObject>& go : MatchWinObjects) {
    if (engine::GameObject* g = go.TryGet()) g->SetActive(matchWin);
  }
  for (const engine::Ref<engine::GameObject>& go : MatchLoseObjects) {
    if (engine::GameObject* g = go.TryGet()) g->SetActive(!matchWin);
  }
}

void Results_ExpDetailsAnimated::StartAnimation() {
  PanelQueueAnimatedBase::StartAnimation();
  // A new entry into the queue replaces a sequence still running from the last one.
  if (const std::shared_ptr<engine::TweenSequence>& running = *m_Sequence) running->Kill();
  *m_Sequence = engine::Tween::Sequence();
  // Setup_ExpBar writes the old values at once, while the calls after it append to the sequence
  // and so play in this order. The new sequence must already be stored, because they dereference
  // it without a check.
  Setup_ExpBar();
  Animate_MatchExp();
  Animate_KillsExp();
  Animate_ExpBar();
  Animate_CompleteAnimation();
}

// Reached from the sequence's own last callback as well as from outside. The local shared pointer
// keeps the sequence alive while its remaining callbacks run, even if one of them replaces the
// member.
void Results_ExpDetailsAnimated::CompleteAnimation() {
  PanelQueueAnimatedBase::CompleteAnimation();
  // Ends on the final values, running what is left of the sequence in order.
  if (const std::shared_ptr<engine::TweenSequence> sequence = *m_Sequence) sequence->Complete(true);
}

void Results_ExpDetailsAnimated::SetSlider(float value) {
  if (engine::Slider* slider = PlayerExpBarSlider.TryGet()) slider->SetValue(value);
}

void Results_ExpDetailsAnimated::Setup_ExpBar() {
  if (engine::Text* amount = PlayerExpAnimatedAmountText.TryGet()) amount->gameObject().SetActive(false);
  const auto cb = static_cast<float>(m_ExpBefore->currentExp);
  const auto nb = static_cast<float>(m_ExpBefore->nextRankExp);
  SetSlider(ExpShareOf(cb, nb));
  SetExpBarData(cb, nb);
  SetExpLevelData(static_cast<float>(m_ExpBefore->rank));
}

// The step captures a copy of the text reference instead of the panel, so it needs no access to
// the panel's fields while it runs. With 120 match experience the text goes from +0 XP to +120 XP
// over ExpAnimateDuration.
void Results_ExpDetailsAnimated::Animate_MatchExp() {
  const engine::Ref<engine::Text> text = MatchEXPCountText;
  (*m_Sequence)->Append(engine::Tween::Float(0.0f, static_cast<float>(*m_MatchExp), ExpAnimateDuration,
                                             [text](float v) { ExpSetText(text, ExpGainText(std::round(v))); }));
}

void Results_ExpDetailsAnimated::Animate_KillsExp() {
  const engine::Ref<engine::Text> text = KillsEXPCountText;
  (*m_Sequence)->Append(engine::Tween::Float(0.0f, static_cast<float>(*m_KillsExp), ExpAnimateDuration,
                                             [text](float v) { ExpSetText(text, ExpGainText(std::round(v))); }));
}

void Results_ExpDetailsAnimated::Animate_ExpBar() {
  const float d = ExpAnimateDuration;
  const auto cb = static_cast<float>(m_ExpBefore->currentExp);
  const auto nb = static_cast<float>(m_ExpBefore->nextRankExp);
  const auto ca = static_cast<float>(m_ExpAfter->currentExp);
  const auto na = static_cast<float>(m_ExpAfter->nextRankExp);
  // Taken from the totals because the current value starts again at a new rank. Going from 900 to
  // 100 within the rank while the total goes from 1900 to 2100 is a gain of 200, not -800.
  const auto gained = static_cast<float>(m_ExpAfter->totalExp - m_ExpBefore->totalExp);

  // The shake is not part of the sequence: it starts right here, while the count-ups are still to
  // play. Tweens already on the transform are completed first, so that a second shake does not
  // start from a displaced position. Its strength follows the screen: a height of 1080 gives 72.
  if (engine::Text* amount = PlayerExpAnimatedAmountText.TryGet()) {
    engine::Ref<engine::Transform> shaken(&amount->transform());
    engine::Tween::CompleteTarget(*shaken, true);
    engine::Tween::ShakePosition(shaken, d + 0.1f, static_cast<float>(engine::Screen::height() / 15), 10, 90.0f, false,
                                 true);
  }

  const engine::Ref<Results_ExpDetailsAnimated> self(this);
  engine::TweenSequence& sequence = **m_Sequence;
  if (m_ExpBefore->rank == m_ExpAfter->rank) {
    // The slider moves between the two shares and the text between the two amounts. From 200 to
    // 700 of 1000, halfway through, the slider stands at 0.45, the text at 450 and the gain at
    // 250.
    sequence.Append(engine::Tween::Float(0.0f, 1.0f, d, [self, cb, nb, ca, na, gained](float t) {
      Results_ExpDetailsAnimated* panel = self.TryGet();
      if (panel == nullptr) return;
      const float a = std::clamp(t, 0.0f, 1.0f);
      panel->SetSlider(ExpShareOf(cb, nb) + a * (ExpShareOf(ca, na) - ExpShareOf(cb, nb)));
      panel->SetExpBarData(cb + a * (ca - cb), na);
      panel->SetAnimatedExpBarData(gained * t);
    }));
    return;
  }
  // One wrap of the bar, whatever the number of ranks gained, then the final rank.
  sequence.AppendCallback([self] {
    if (Results_ExpDetailsAnimated* panel = self.TryGet()) {
      if (engine::Text* amount = panel->PlayerExpAnimatedAmountText.TryGet()) amount->gameObject().SetActive(true);
    }
  });
  // First half of the time: the bar fills up to the end of the old rank. From 800 of 1000 the
  // slider goes from 0.8 to 1, while the counter covers the first half of the gain.
  sequence.Append(engine::Tween::Float(0.0f, 1.0f, d * 0.5f, [self, cb, nb, na, gained](float t) {
    Results_ExpDetailsAnimated* panel = self.TryGet();
    if (panel == nullptr) return;
    const float a = std::clamp(t, 0.0f, 1.0f);
    panel->SetSlider(ExpShareOf(cb, nb) + a * (1.0f - ExpShareOf(cb, nb)));
    panel->SetExpBarData(cb + a * (nb - cb), na);
    panel->SetAnimatedExpBarData(gained * t * 0.5f);
  }));
  const auto rankAfter = static_cast<float>(m_ExpAfter->rank);
  // The level text changes only here, between the two halves, when the bar is full. It jumps
  // straight to the final rank, so going from 3 to 5 never shows 4.
  sequence.AppendCallback([self, na, rankAfter] {
    if (Results_ExpDetailsAnimated* panel = self.TryGet()) {
      panel->SetExpBarData(0.0f, na);
      panel->SetExpLevelData(rankAfter);
    }
  });
  // Second half: the bar starts from empty and rises to the share reached in the new rank. The
  // counter goes on where the first half stopped, so a gain of 400 runs from 0 to 200 there and
  // from 200 to 400 here.
  sequence.Append(engine::Tween::Float(0.0f, 1.0f, d * 0.5f, [self, ca, na, gained](float t) {
    Results_ExpDetailsAnimated* panel = self.TryGet();
    if (panel == nullptr) return;
    const float a = std::clamp(t, 0.0f, 1.0f);
    panel->SetSlider(a * ExpShareOf(ca, na));
    panel->SetExpBarData(a * ca, na);
    panel->SetAnimatedExpBarData((0.5f + 0.5f * t) * gained);
  }));
}

// Must be appended last, since it reports the panel as complete when everything queued before it
// has played.
void Results_ExpDetailsAnimated::Animate_CompleteAnimation() {
  const engine::Ref<Results_ExpDetailsAnimated> self(this);
  (*m_Sequence)->AppendCallback([self] {
    if (Results_ExpDetailsAnimated* panel = self.TryGet()) panel->CompleteAnimation();
  });
}

void Results_ExpDetailsAnimated::SetExpBarData(float currentExp, float nextRankExp) {
  ExpSetText(PlayerCurrentExpText, engine::FormatNumber("N0", static_cast<double>(currentExp)) + "/" +
                                       engine::FormatNumber("N0", static_cast<double>(nextRankExp)) + " XP");
}

void Results_ExpDetailsAnimated::SetExpLevelData(float level) {
  ExpSetText(PlayerLevelText, engine::FormatNumber("N0", static_cast<double>(level)));
}

// In the default rounding mode 2.5 shows as 2 and 3.5 as 4, whereas the std::round of the match
// and kill count-ups turns 2.5 into 3.
void Results_ExpDetailsAnimated::SetAnimatedExpBarData(float currentExp) {
  // Halves go to the even neighbour.
  ExpSetText(PlayerExpAnimatedAmountText, ExpGainText(std::nearbyint(static_cast<double>(currentExp))));
}
