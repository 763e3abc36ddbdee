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
  EXPECT_EQ(Tween::CompleteTarget(*text), 1);
  EXPECT_EQ(text->color, Color(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_FALSE(Tween::IsTweening(*text));

  // A destroyed component ends its tween silently.
  Ref<engine::CanvasGroup> group = engine::GameObject::Create("Gone")->AddComponent<engine::CanvasGroup>();
  auto fade = UITweens::Fade(group, 0.0f, 1.0f);
  engine::DestroyImmediate(&group->gameObject());
  Frames(2);
  EXPECT_FALSE(fade->IsActive());

  EXPECT_THROW(UITweens::Fade(Ref<engine::CanvasGroup>(), 0.0f, 1.0f), engine::MissingReferenceException);
}

}  // namespace uitweens_test
