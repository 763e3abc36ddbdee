/*
 * Runs named countdowns whose start times live in the save data and are measured against the
 * server clock. Awake registers the timer, and Start launches a routine that waits for server
 * time, creates the save record if there is none and subscribes to connection changes. From then
 * on Update derives the time left and switches between Counting and Ready, and each state change
 * shows the matching group of objects. A click on a ready timer raises its event and then stores a
 * new start time.
 */
#include "menus/TimerObject.h"

#include <algorithm>
#include <limits>

#include "app/save/SaveDataManager.h"
#include "app/time/GlobalTimeManager.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace {

// A tick is 100 nanoseconds, so a minute is 60 * 10,000,000 ticks. The 64-bit type also widens the
// products below: 20 minutes is 12,000,000,000 ticks, too many for a 32-bit int.
constexpr std::int64_t kTimerTicksPerMinute = 600'000'000;
// No seconds component of a time left is this.
constexpr int kTimerNoSecond = std::numeric_limits<int>::min();

// True for an empty string too. The range from tab to carriage return covers the line feed,
// vertical tab and form feed between them.
bool IsBlankTimerName(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

void ShowTimerGroup(const std::vector<engine::Ref<engine::GameObject>>& objects, bool show) {
  for (const auto& o : objects) {
    if (o) o->SetActive(show);
  }
}

}  // namespace

engine::Ref<TimerObject> TimerObject::CreateTimerObject(const std::string& ID, int minutes,
                                                        const std::string& format) {
  engine::Ref<engine::GameObject> go = engine::GameObject::Create("Timer Object - " + ID);
  engine::Ref<TimerObject> timer = go->AddComponent<TimerObject>();
  // The name is set after AddComponent; Awake only registers the timer and does not read these
  // fields. They must be in place before the routine begun in Start looks up the record.
  timer->timerName = ID;
  timer->minutesToOpen = minutes;
  timer->timerFormat = format;
  return timer;
}

void TimerObject::Awake() {
  GlobalTimeManager::Initialize();
  timers->push_back(engine::Ref<TimerObject>(this));
}

void TimerObject::OnDestroy() {
  std::vector<engine::Ref<TimerObject>>& live = *timers;
  // Dead references are swept out along with this timer.
  live.erase(std::remove_if(live.begin(), live.end(),
                            [this](const engine::Ref<TimerObject>& t) { return !t || t.TryGet() == this; }),
             live.end());
  // A timer destroyed while still waiting for server time has not subscribed yet.
  if (*subscribed_) GlobalTimeManager::TimerStateChanged->Unsubscribe(this, &TimerObject::GlobalTimeManager_TimerStateChanged);
}

void TimerObject::Start() { StartRoutine(WaitForServerTime()); }

engine::Routine TimerObject::WaitForServerTime() {
  // Device time alone is never trusted: connecting until the server's time is known.
  while (!*GlobalTimeManager::serverTimeDownloaded) {
    ChangeTimerState(TimerState::Connecting);
    // On later rounds the state is already Connecting and ChangeTimerState returns early, so the
    // groups are refreshed here directly.
    UpdateTimerStateObjects();
    co_await engine::WaitForSeconds(1.0f);
  }
  CheckTimerData();
  GlobalTimeManager::TimerStateChanged->Subscribe(this, &TimerObject::GlobalTimeManager_TimerStateChanged);
  subscribed_ = true;
  CheckDuplicateTimers();
  // If server time was there from the start, the state is still its initial Counting and no change
  // has shown the groups yet.
  UpdateTimerStateObjects();
  // The first frame with data writes the text and the state, whatever second it falls on.
  lastSecondCache = kTimerNoSecond;
}

int TimerObject::Index() {
  std::vector<TimerObjectData>& records = SaveDataManager::SaveData().timerObjectsData;
  // The cached place holds only while the record is still there.
  const int cached = *index;
  if (cached >= 0 && cached < static_cast<int>(records.size()) &&
      records[static_cast<std::size_t>(cached)].name == timerName) {
    return cached;
  }
  // Cleared before the search, so a name without a record gives -1 and not a stale place.
  index = -1;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].name == timerName) {
      index = static_cast<int>(i);
      break;
    }
  }
  return *index;
}

TimerObjectData* TimerObject::GetData() {
  const int at = Index();
  if (at < 0) return nullptr;
  return &SaveDataManager::SaveData().timerObjectsData[static_cast<std::size_t>(at)];
}

engine::TimeSpan TimerObject::GetTimeLeft() {
  const TimerObjectData* data = GetData();
  if (data == nullptr) return engine::TimeSpan();
  // Start plus duration minus now. A 20-minute timer started 5 minutes ago gives 12,000,000,000 -
  // 3,000,000,000 = 9,000,000,000 ticks, or 15 minutes; past the end the result is negative.
  return engine::TimeSpan::FromTicks(data->startTime + minutesToOpen * kTimerTicksPerMinute -
                                     GlobalTimeManager::GetServerTimeWithOffset());
}

void TimerObject::CheckTimerData() {
  if (timerName.empty() || IsBlankTimerName(timerName)) {
    engine::Log::Error("Timer Name cannot be empty, please type a name that corresponds with the timer used.");
    return;
  }
  // An existing record keeps its start time, which lets the countdown carry on from an earlier
  // run.
  if (GetData() != nullptr) return;
  TimerObjectData record;
  record.name = timerName;
  record.startTime = GlobalTimeManager::GetServerTimeWithOffset();
  // Moving the start back by the whole duration leaves no time to wait, so a new timer begins
  // ready.
  if (firstTimeReady) record.startTime -= minutesToOpen * kTimerTicksPerMinute;
  SaveDataManager::SaveData().timerObjectsData.push_back(record);
}

void TimerObject::CheckDuplicateTimers() {
  // This timer is in the list as well, so one match is normal.
  int same = 0;
  for (const auto& t : *timers) {
    if (t && t->timerName == timerName) ++same;
  }
  if (same > 1) engine::Log::Error("Duplicate timer names, please check them out.");
}

void TimerObject::Update() {
  if (!*GlobalTimeManager::serverTimeDownloaded || *timerState == TimerState::Offline || GetData() == nullptr) return;
  const engine::TimeSpan left = GetTimeLeft();
  // Text and state are refreshed when the seconds part changes, not on every frame. Code that
  // moves the start time can reset the cache to force a refresh.
  if (left.Seconds() == *lastSecondCache) return;
  lastSecondCache = left.Seconds();
  if (timerText) timerText->text = left.ToString(timerFormat);
  ChangeTimerState(left.Ticks() <= 0 ? TimerState::Ready : TimerState::Counting);
}

void TimerObject::ChangeTimerState(TimerState state) {
  if (*timerState == state) return;
  timerState = state;
  UpdateTimerStateObjects();
}

void TimerObject::GlobalTimeManager_TimerStateChanged(bool connected) {
  // Offline stops Update from choosing a state. A return to Connecting lets it pick Counting or
  // Ready again from the time left.
  ChangeTimerState(connected ? TimerState::Connecting : TimerState::Offline);
}

void TimerObject::UpdateTimerStateObjects() {
  // The groups are set in turn, so an object listed in two of them ends up as the later group
  // leaves it.
  ShowTimerGroup(readyObjects, *timerState == TimerState::Ready);
  ShowTimerGroup(countingObjects, *timerState == TimerState::Counting);
  ShowTimerGroup(offlineObjects, *timerState == TimerState::Offline);
  ShowTimerGroup(connectingObjects, *timerState == TimerState::Connecting);
}

void TimerObject::SkipMinutes(int minutes) {
  // An earlier start shortens the wait: with 15 minutes left, skipping 10 leaves 5. Without a
  // record nothing is moved.
  if (TimerObjectData* data = GetData()) data->startTime -= minutes * kTimerTicksPerMinute;
  lastSecondCache = kTimerNoSecond;
}

void TimerObject::BUTTON_Click() {
  if (*timerState == TimerState::Counting) {
    OnClickNotReady.Invoke();
    return;
  }
  // Clicks while Offline or Connecting are ignored.
  if (*timerState != TimerState::Ready) return;
  // While a new time request runs the clock reads its placeholder: a start taken from it would be ready at once.
  if (!*GlobalTimeManager::serverTimeDownloaded) return;
  // Listeners run before the restart and still see the Ready state. The record is fetched
  // afterwards, since a listener that changes the list would invalidate an earlier pointer.
  OnClickReady.Invoke();
  if (TimerObjectData* data = GetData()) data->startTime = GlobalTimeManager::GetServerTimeWithOffset();
  ChangeTimerState(TimerState::Counting);
  UpdateTimerStateObjects();
}
