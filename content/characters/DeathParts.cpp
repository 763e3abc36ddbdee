#include "content/characters/CharacterParts.h"

OrderedList AddDeathParts(CharacterParts&) { return {}; }
