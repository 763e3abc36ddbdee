#pragma once

namespace engine {

class AudioSettings {
 public:
  // The audio clock of the current Context in seconds: it runs with real (unscaled) time from 0.
  static double dspTime();
  static int outputSampleRate() { return 48000; }
};

}  // namespace engine
