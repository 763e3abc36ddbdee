/*
 * Checks delayed and repeating calls on a component by the frame numbers in which they happen. The
 * fixture makes one component whose two methods push the current frame number into vectors the
 * fixture owns; a test schedules calls, steps the frame loop and compares. The first frame is
 * number 1 at time 0.00, and at normal time scale a frame adds 0.02.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Time.h"
#include "tests/support/ContextFixture.h"

namespace engine {
namespace {

class Delayed : public Behaviour {
  ENGINE_TYPE(Delayed, "Tests.Delayed", Behaviour)
 public:
  std::vector<int>* frames = nullptr;
  std::vector<int>* others = nullptr;
  void INVOKE_Fire() { frames->push_back(Time::frameCount()); }
  void INVOKE_Other() { others->push_back(Time::frameCount()); }
};

class InvokeTest : public test_support::ContextFixture {
 protected:
  InvokeTest() {
    d = GameObject::Create("d")->AddComponent<Delayed>();
    d->frames = &fired;
    d->others = &other;
  }
  std::vector<int> fired;
  std::vector<int> other;
  Ref<Delayed> d;
};

TEST_F(InvokeTest, FiresAfterScaledSecondsAndRepeats) {
  d->Invoke(&Delayed::INVOKE_Fire, 0.04f);
  d->Invoke(&Delayed::INVOKE_Other, 0.02f, 0.04f);
  EXPECT_TRUE(d->IsInvoking(&Delayed::INVOKE_Fire));
  EXPECT_TRUE(d->IsInvoking());
  Step(7);  // times 0.00 .. 0.12
  // 0.04 is reached in the third frame, and without a repeat interval the call happens once.
  EXPECT_EQ(fired, (std::vector<int>{3}));
  // The first call comes at 0.02 (frame 2), then 0.04 apart: 0.06 (frame 4) and 0.10 (frame 6).
  EXPECT_EQ(other, (std::vector<int>{2, 4, 6}));
  EXPECT_FALSE(d->IsInvoking(&Delayed::INVOKE_Fire));
  EXPECT_TRUE(d->IsInvoking(&Delayed::INVOKE_Other));
}

TEST_F(InvokeTest, CancelByMethodAllOrWithTheComponent) {
  d->Invoke(&Delayed::INVOKE_Fire, 0.02f);
  d->Invoke(&Delayed::INVOKE_Other, 0.02f);
  d->CancelInvoke(&Delayed::INVOKE_Fire);
  Step(3);
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(other.size(), 1u);
  d->InvokeRepeating(&Delayed::INVOKE_Fire, 0, 0.02f);
  // Cancelled before any step, so this also shows that a zero delay does not call the method from
  // inside InvokeRepeating.
  d->CancelInvoke();
  Step(2);
  EXPECT_TRUE(fired.empty());
  d->InvokeRepeating(&Delayed::INVOKE_Fire, 0, 0.02f);
  // A copy starts with no invokes.
  auto copy = Instantiate(d);
  EXPECT_FALSE(copy->IsInvoking());
  Destroy(d);
  Step(3);
  EXPECT_EQ(fired.size(), 1u);  // once in the frame of the Destroy
}

TEST_F(InvokeTest, TimeScaleSlowsInvokes) {
  Time::SetTimeScale(0.5f);
  d->Invoke(&Delayed::INVOKE_Fire, 0.02f);
  // At half scale the frames are at 0.00, 0.01 and 0.02, so the call has to wait for the third.
  Step(2);
  EXPECT_TRUE(fired.empty());
  Step(1);
  EXPECT_EQ(fired, (std::vector<int>{3}));
}

}  // namespace
}  // namespace engine
