#include "content/characters/CharacterParts.h"

void AddHudParts(CharacterParts&) {}
