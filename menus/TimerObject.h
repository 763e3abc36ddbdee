#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/save/TimerObjectData.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/NonSerialized.h"
#include "engine/core/PerContext.h"
#include "engine/core/Ref.h"
#include "engine/math/TimeSpan.h"

namespace engine {
class Text;
}

// A reward countdown on the server clock: its start is kept in the save record under its name, so it goes on
// across runs and a changed device clock cannot shorten it.
class TimerObject : public engine::Behaviour {
  ENGINE_TYPE(TimerObject, "TimerObject", engine::Behaviour)

 public:
  enum class TimerState { Counting = 0, Ready = 1, Offline = 2, Connecting = 3 };

  TimerObject() = default;
  TimerObject(const TimerObject&) = default;

  inline static engine::PerContext<std::vector<engine::Ref<TimerObject>>> timers;

  engine::NonSerialized<TimerState> timerState{TimerState::Counting};
  int minutesToOpen = 20;
  bool firstTimeReady = false;
  std::string timerName = "timer";
  engine::Event<> OnClickReady;
  engine::Event<> OnClickNotReady;
  std::vector<engine::Ref<engine::GameObject>> readyObjects;
  std::vector<engine::Ref<engine::GameObject>> countingObjects;
  std::vector<engine::Ref<engine::GameObject>> offlineObjects;
  std::vector<engine::Ref<engine::GameObject>> connectingObjects;
  engine::Ref<engine::Text> timerText;
  std::string timerFormat = "hh\\:mm\\:ss";
  engine::NonSerialized<int> index{-1};
  engine::NonSerialized<int> lastSecondCache{0};

  static engine::Ref<TimerObject> CreateTimerObject(const std::string& ID, int minutesToOpen,
                                                    const std::string& timerFormat);

  int Index();
  // The save record's entry, or null; valid until the list changes.
  TimerObjectData* GetData();
  engine::TimeSpan GetTimeLeft();
  void BUTTON_Click();
  void ChangeTimerState(TimerState state);
  void GlobalTimeManager_TimerStateChanged(bool connected);
  void SkipMinutes(int minutes);
  void CheckTimerData();
  void CheckDuplicateTimers();
  void UpdateTimerStateObjects();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine WaitForServerTime();
  engine::NonSerialized<bool> subscribed_{false};
};
