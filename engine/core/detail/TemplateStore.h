#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"

namespace engine::detail {

class Graveyard;
class Hierarchy;

// Object templates by registered name, each built on first use into the dormant scene, where no callbacks run.
class TemplateStore {
 public:
  TemplateStore(Hierarchy& hierarchy, Graveyard& graveyard) : hierarchy_(hierarchy), graveyard_(graveyard) {}

  // Registering a name again drops the tree built from the old builder.
  void Register(std::string name, Templates::Builder builder);
  bool Has(std::string_view name) const;
  // Null when the name is unknown (logged) or its builder failed.
  GameObject* Get(std::string_view name);
  bool IsRoot(const GameObject& go) const;
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    std::string name;
    Templates::Builder builder;
    GameObject* root = nullptr;
    std::weak_ptr<const void> life;
    bool failed = false;
    bool building = false;
  };

  Hierarchy& hierarchy_;
  Graveyard& graveyard_;
  std::vector<Entry> entries_;
};

}  // namespace engine::detail
