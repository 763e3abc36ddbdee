#include "content/characters/CharacterParts.h"

OrderedList AddAnimationParts(CharacterParts&) { return {}; }
