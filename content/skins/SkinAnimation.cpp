#include "content/skins/SkinParts.h"

void AddSkinAnimation(engine::GameObject&, PlayerSkinAttributes&) {}
