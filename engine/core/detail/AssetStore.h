#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Resources.h"

namespace engine::detail {

// Settings assets by registered name, each made from its factory on first use and shared from then on.
class AssetStore {
 public:
  void Register(std::string name, Resources::Factory factory);
  bool Has(std::string_view name) const;
  // In registration order; assets whose factory failed are left out.
  std::vector<Object*> Find(std::string_view name);
  std::vector<Object*> All(std::string_view folder);
  bool IsRegistered(const Object& obj) const;
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    std::string name;
    Resources::Factory factory;
    std::unique_ptr<Object> asset;
    bool failed = false;
  };

  Object* Materialize(Entry& entry);

  std::vector<Entry> entries_;
};

}  // namespace engine::detail
