#include "content/skins/SkinParts.h"

void AddSkinRagdoll(engine::GameObject&, PlayerSkinAttributes&) {}
