/*
 * Wires the parts of the object model together and takes them apart in a fixed order: the scenes'
 * objects are destroyed first, before the queues, scenes, templates and assets are emptied.
 */
#include "engine/core/detail/World.h"

#include "engine/core/Context.h"

namespace engine::detail {

World& WorldOf(const Object& obj) { return obj.OwnerContext().World(); }

World::World(Context& c)
    : ctx(c),
      routines(c),
      lifecycle_(routines, passes_),
      hierarchy_(lifecycle_),
      invokes_(c, passes_),
      graveyard_(c, hierarchy_, lifecycle_, invokes_, routines, passes_),
      templates_(hierarchy_, graveyard_),
      destroys_(c, graveyard_, templates_, assets_),
      scenes_(hierarchy_, lifecycle_, graveyard_) {}

World::~World() = default;

void World::Shutdown() {
  // Destroy callbacks may create new roots, so the sweep repeats until none are left, for four
  // rounds at most.
  for (int round = 0; round < 4; ++round) {
    const std::vector<GameObject*> roots = hierarchy_.SceneRoots();
    if (roots.empty()) break;
    graveyard_.DestroyObjects(roots, true);
  }
  routines.Clear();
  invokes_.Clear();
  destroys_.Clear();
  scenes_.ClearRequests();
  lifecycle_.Clear();
  hierarchy_.ClearScenes();
  templates_.Clear();
  hierarchy_.ClearDormant();
  graveyard_.Clear();
  assets_.Clear();
  scenes_.ClearNotices();
}

}  // namespace engine::detail
