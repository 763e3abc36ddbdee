/*
 * Looks up the scene's ResourcesTools on demand and keeps the reference per context, searching
 * again whenever the stored one tests false. Awake moves the object to the root and marks it to
 * survive scene loads.
 */
#include "toolkit/singletons/ResourcesTools.h"

#include "engine/core/Destroy.h"
#include "engine/core/FindObjects.h"
#include "engine/core/Log.h"

namespace HalvernTools {

engine::Ref<ResourcesTools> ResourcesTools::Instance() {
  engine::Ref<ResourcesTools>& current = *instance;
  if (!current) current = engine::FindObjectOfType<ResourcesTools>();
  if (!current) {
    engine::Log::Error("No ResourcesTools was setup in scene and it's being called.");
    return engine::Ref<ResourcesTools>();
  }
  return current;
}

void ResourcesTools::Awake() {
  transform().SetParent(nullptr);
  if (*instance) engine::Destroy(&gameObject());
  engine::DontDestroyOnLoad(&gameObject());
}

}  // namespace HalvernTools
