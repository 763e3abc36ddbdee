#pragma once

namespace engine {

// The clocks of the current Context. Inside a fixed step, time and deltaTime are the fixed-step values.
class Time {
 public:
  static float time();
  static double timeAsDouble();
  static float deltaTime();
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static float fixedDeltaTime();
  static float fixedTime();
  static float timeScale();
  static float maximumDeltaTime();
  static int frameCount();
  static int targetFrameRate();
  static bool inFixedTimeStep();

  // Negative or non-finite values are refused with an error log.
  static void SetTimeScale(float scale);
  static void SetFixedDeltaTime(float seconds);
  static void SetTargetFrameRate(int fps);
};

// Real time as the Context sees it. Frame(dt) moves it by dt; tests may add more (a hitch between frames).
class TestClock {
 public:
  double Now() const { return now_; }
  void Advance(double seconds) {
    if (seconds > 0) now_ += seconds;
  }

 private:
  double now_ = 0;
};

namespace detail {

struct TimeState {
  double time = 0;
  double unscaledTime = 0;
  double fixedTime = 0;
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 0.3333f;
  int frameCount = 0;
  int targetFrameRate = -1;
  bool inFixedStep = false;
};

}  // namespace detail
}  // namespace engine
