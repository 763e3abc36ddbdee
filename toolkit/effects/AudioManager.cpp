/*
 * Plays each clip on an object of its own and records the source in a shared per-context list.
 * Play drops dead entries, sets up the source and schedules both its start and its destruction.
 * When a callback is given, a routine on the hidden manager object waits for the end of the sound,
 * takes it off the list and then calls back. The list queries and the time-scale update read the
 * same list.
 */
#include "toolkit/effects/AudioManager.h"

#include <algorithm>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace HalvernTools {

engine::Ref<AudioManager> AudioManager::Instance() {
  engine::Ref<AudioManager>& current = *instance;
  // Also true once an earlier manager has been destroyed, in which case a new one replaces it.
  if (!current) {
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("");
    current = go->AddComponent<AudioManager>();
    go->SetHideFlags(engine::HideFlags::HideInHierarchy);
    engine::DontDestroyOnLoad(go);
  }
  return current;
}

engine::Ref<engine::AudioSource> AudioManager::Play(const engine::Ref<engine::AudioClip>& clip,
                                                    AudioPlayOptions audioOptions) {
  if (!clip) {
    engine::Log::Error("No Audio Clip Given");
    return engine::Ref<engine::AudioSource>();
  }
  auto& list = *sources;
  // Sounds that are gone leave the list here, so it holds only the live ones over a long session.
  std::erase_if(list, [](const engine::Ref<engine::AudioSource>& s) { return !s; });

  engine::Ref<engine::GameObject> go = engine::GameObject::Create(clip->name());
  engine::Ref<engine::AudioSource> source = go->AddComponent<engine::AudioSource>();
  source->SetClip(clip);
  list.push_back(source);

  if (audioOptions.parent) go->transform().SetParent(audioOptions.parent, true);
  // Runs on the manager, not on the sound's object, so the wait survives the destruction of that
  // object.
  if (audioOptions.callback) Instance()->StartRoutine(EndRoutine(source, audioOptions.callback));
  // Our copy only: a record reused for another clip keeps its own lifetime.
  if (audioOptions.destroyTime == 0.0f && !audioOptions.loop) audioOptions.destroyTime = clip->length();

  go->transform().SetPosition(audioOptions.position);
  source->SetSpatialBlend(audioOptions.blend);
  source->SetVolume(audioOptions.volume);
  source->SetPitch(audioOptions.pitch);
  source->SetLoop(audioOptions.loop);
  source->SetPriority(audioOptions.priority);

  // A 2.5 second clip with destroyTime 0 is destroyed after 2.5 seconds; the same clip looping
  // still has 0 here and is left alone.
  if (audioOptions.destroyTime != 0.0f) engine::Destroy(go, audioOptions.destroyTime);
  source->PlayScheduled(audioOptions.startTime);
  return source;
}

// Both parameters are taken by value because the routine outlives the Play call that started it.
engine::Routine AudioManager::EndRoutine(engine::Ref<engine::AudioSource> source, std::function<void()> callback) {
  // Named waits: this compiler mishandles temporaries inside a co_await expression.
  engine::WaitForEndOfFrame endOfFrame;
  // The source is not playing yet when Play starts this routine; without this wait the check below
  // could take that for the end.
  co_await endOfFrame;
  engine::WaitUntil ended([source] { return !source || !source->isPlaying(); });
  co_await ended;
  auto& list = *sources;
  auto it = std::find(list.begin(), list.end(), source);
  // The entry may already be gone, as a later Play removes destroyed sources. Erasing before the
  // callback means the callback sees the list without this sound.
  if (it != list.end()) list.erase(it);
  callback();
}

std::vector<engine::Ref<engine::AudioSource>> AudioManager::GetLoopAudioSources() {
  std::vector<engine::Ref<engine::AudioSource>> out;
  for (const auto& s : *sources) {
    // Destroyed sources stay listed until the next Play or their own routine removes them, so each
    // is tested before use.
    if (s && s->loop()) out.push_back(s);
  }
  return out;
}

std::vector<engine::Ref<engine::AudioSource>> AudioManager::GetNoneLoopAudioSources() {
  std::vector<engine::Ref<engine::AudioSource>> out;
  for (const auto& s : *sources) {
    if (s && !s->loop()) out.push_back(s);
  }
  return out;
}

void AudioManager::FixedUpdate() {
  const float scale = engine::Time::timeScale();
  if (scale == *lastTimeScale) return;
  *lastTimeScale = scale;
  // Iterates over a copy, so the loop does not depend on the shared list staying unchanged.
  const std::vector<engine::Ref<engine::AudioSource>> snapshot = *sources;
  for (const auto& s : snapshot) {
    if (engine::AudioSource* source = s.TryGet()) source->SetPitch(scale);
  }
}

}  // namespace HalvernTools
