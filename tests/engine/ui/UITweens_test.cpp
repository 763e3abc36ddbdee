/*
 * Drives the UI tween helpers through whole frames and checks what they leave on the components.
 * The first test covers the values written, the second how a tween is found and ended through its
 * target, and the third the reuse of finished tweens. Timing comes from Frames, which steps the
 * fixture, so the checks depend on the number of frames rather than on real time.
 */
#include <gtest/gtest.h>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "tests/engine/ui/UITestSupport.h"

namespace uitweens_test {

using engine::Color;
using engine::Ref;
using engine::Tween;
using engine::UITweens;

class UITweensTest : public uitest::UITest {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
};

TEST_F(UITweensTest, FadesCanvasGroupAndGraphicAlpha) {
  Ref<engine::CanvasGroup> group = engine::GameObject::Create("Panel")->AddComponent<engine::CanvasGroup>();
  Ref<engine::Image> image = Element("Icon", nullptr, {0, 0}, {10, 10}).gameObject().GetComponent<engine::Image>();
  image->color = Color(0.2f, 0.4f, 0.6f, 1.0f);
  UITweens::Fade(group, 0.0f, 0.2f)->SetEase(engine::Ease::Linear);
  UITweens::Fade(image, 0.5f, 0.2f)->SetEase(engine::Ease::Linear);

  // Five frames must fall inside the 0.2 second fade and the eleven reached below must cover it.
  // With an even step per frame, that means a step between about 0.018 and 0.04 seconds.
  Frames(5);
  EXPECT_GT(group->alpha, 0.0f);
  EXPECT_LT(group->alpha, 1.0f);
  EXPECT_GT(image->color.a, 0.5f);
  EXPECT_LT(image->color.a, 1.0f);
  Frames(6);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_FLOAT_EQ(image->color.a, 0.5f);
  // Only the alpha moves.
  EXPECT_FLOAT_EQ(image->color.r, 0.2f);
  EXPECT_FLOAT_EQ(image->color.g, 0.4f);
  EXPECT_FLOAT_EQ(image->color.b, 0.6f);
}

TEST_F(UITweensTest, TweensAreReachedThroughTheirComponent) {
  Ref<engine::Text> text = engine::GameObject::Create("Label")->AddComponent<engine::Text>();
  text->color = Color(1.0f, 1.0f, 1.0f, 1.0f);
  UITweens::ColorTo(text, Color(1.0f, 0.0f, 0.0f, 0.0f), 1.0f);
  EXPECT_TRUE(Tween::IsTweening(*text));
  // Completing jumps to the end value without a frame passing. The result is the number of tweens
  // completed, here the one on the text.
  EXPECT_EQ(Tween::CompleteTarget(*text), 1);
  EXPECT_EQ(text->color, Color(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_FALSE(Tween::IsTweening(*text));

  // A destroyed component ends its tween silently.
  Ref<engine::CanvasGroup> group = engine::GameObject::Create("Gone")->AddComponent<engine::CanvasGroup>();
  // The handle is kept so that the tween can still be asked about after its target is gone.
  auto fade = UITweens::Fade(group, 0.0f, 1.0f);
  engine::DestroyImmediate(&group->gameObject());
  Frames(2);
  EXPECT_FALSE(fade->IsActive());

  // An empty reference is refused when the tween is requested, not on a later frame.
  EXPECT_THROW(UITweens::Fade(Ref<engine::CanvasGroup>(), 0.0f, 1.0f), engine::MissingReferenceException);
}

// HUD fades restart all the time, so a fade that is over and that nobody holds is handed out again: it must come
// back as a new tween, and one that someone still holds must never be taken.
TEST_F(UITweensTest, AFinishedFadeIsHandedOutAgainAsANewOne) {
  Ref<engine::CanvasGroup> a = engine::GameObject::Create("A")->AddComponent<engine::CanvasGroup>();
  Ref<engine::CanvasGroup> b = engine::GameObject::Create("B")->AddComponent<engine::CanvasGroup>();
  int completed = 0;
  // A raw pointer, used only to compare addresses. A counted handle here would keep the fade held
  // and so prevent its reuse.
  const Tween* first = nullptr;
  {
    auto fade = UITweens::Fade(a, 0.0f, 1.0f);
    // Each setting differs from what a new fade has, so any that survives the reuse shows up in
    // the checks below.
    fade->SetDelay(5.0f).SetEase(engine::Ease::Linear).SetUpdate(engine::UpdateType::Late).OnComplete([&] {
      ++completed;
    });
    first = fade.get();
  }
  // The fade is completed although its five second delay has not run out. With true the completion
  // callback runs too, which brings the count to 1.
  EXPECT_EQ(Tween::CompleteTarget(*a, true), 1);
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(a->alpha, 0.0f);
  Frames(1);

  auto again = UITweens::Fade(b, 0.5f, 0.1f);
  // The same object must come back, or the checks after it would say nothing about resetting a
  // used tween.
  ASSERT_EQ(again.get(), first);
  EXPECT_TRUE(again->IsPlaying());
  EXPECT_FLOAT_EQ(again->delay(), 0.0f);
  EXPECT_FLOAT_EQ(again->duration(), 0.1f);
  EXPECT_FLOAT_EQ(again->Elapsed(), 0.0f);
  EXPECT_EQ(again->ease(), engine::Ease::Unset);
  EXPECT_EQ(again->updateType(), engine::UpdateType::Normal);
  // The target must move along with the reuse: lookups by the first group may no longer find this
  // tween.
  EXPECT_EQ(again->targetId(), b->GetInstanceID());
  EXPECT_FALSE(Tween::IsTweening(*a));

  // The reused fade is still held by again, so this request has to be served by a different
  // object.
  auto other = UITweens::Fade(a, 0.75f, 0.1f);
  EXPECT_NE(other.get(), again.get());
  Frames(20);
  // Each drove its own group from where it stood, and the old callback went with the old fade.
  EXPECT_FLOAT_EQ(b->alpha, 0.5f);
  EXPECT_FLOAT_EQ(a->alpha, 0.75f);
  EXPECT_EQ(completed, 1);
  // Holding the handle keeps the object from being reused, but does not keep a finished tween
  // active.
  EXPECT_FALSE(again->IsActive());
}

}  // namespace uitweens_test
