/*
 * Waking publishes this object as the current instance, replacing any earlier one.
 */
#include "app/GameSettings.h"

void GameSettings::Awake() { *Instance = engine::Ref<GameSettings>(this); }
