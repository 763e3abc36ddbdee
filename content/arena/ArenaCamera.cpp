#include "content/arena/ArenaParts.h"

#include "combat/camera/CameraControllerBase.h"

namespace content::arena {

void AddArenaCamera(engine::GameObject& camera) { camera.AddComponent<CameraControllerBase>(); }

}  // namespace content::arena
