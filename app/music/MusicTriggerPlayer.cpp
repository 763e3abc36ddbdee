/*
 * Asks the music manager for gameplay or menu music at the set volume whenever the component is
 * enabled.
 */
#include "app/music/MusicTriggerPlayer.h"

#include "app/music/MusicManager.h"

void MusicTriggerPlayer::OnEnable() {
  engine::Ref<MusicManager> manager = MusicManager::Instance();
  // None while the application quits.
  if (!manager) return;
  if (Type == MusicType::Gameplay) {
    manager->GameplayMusic(Volume);
  } else {
    manager->MenuMusic(Volume);
  }
}
