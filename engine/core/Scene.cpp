/*
 * Answers a Scene's queries by looking up its handle in the current Context's World on each call,
 * so a kept Scene value reports the present state.
 */
#include "engine/core/Scene.h"

#include "engine/core/Context.h"
#include "engine/core/detail/World.h"

namespace engine {

namespace {
// Null for handle 0, without a current Context or for an unknown handle; the callers turn that
// into false, zero or an empty list.
detail::SceneRecord* RecordOf(int handle) {
  if (handle == 0) return nullptr;
  Context* ctx = Context::TryCurrent();
  return ctx != nullptr ? ctx->World().FindScene(handle) : nullptr;
}
}  // namespace

bool Scene::isLoaded() const {
  const detail::SceneRecord* s = RecordOf(handle_);
  return s != nullptr && s->loaded;
}

int Scene::rootCount() const {
  const detail::SceneRecord* s = RecordOf(handle_);
  return s != nullptr ? static_cast<int>(s->roots.size()) : 0;
}

std::vector<Ref<GameObject>> Scene::GetRootGameObjects() const {
  std::vector<Ref<GameObject>> out;
  if (const detail::SceneRecord* s = RecordOf(handle_)) {
    for (const auto& r : s->roots) out.emplace_back(r.get());
  }
  return out;
}

}  // namespace engine
