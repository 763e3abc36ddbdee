/*
 * The newest object to wake becomes the one the readers use.
 */
#include "app/boot/GameSettings.h"

void GameSettings::Awake() { *Instance = engine::Ref<GameSettings>(this); }
