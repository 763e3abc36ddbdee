#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/Database.h"
#include "backend/GameDataManager.h"
#include "tests/backend/ClientRig.h"

namespace backend_test {

// A signed-in client with the economy data manager, and every cache notice written down in order.
class EconomyRig : public ClientRig {
 public:
  struct Notice {
    std::shared_ptr<Tarnvale::DataManagement::Database> database;
    bool success;
    std::string What() const {
      const char* kind = std::dynamic_pointer_cast<Tarnvale::DataManagement::MainCatalogue>(database)  ? "catalogue"
                         : std::dynamic_pointer_cast<Tarnvale::DataManagement::InventoryData>(database) ? "inventory"
                                                                                                        : "currencies";
      return std::string(kind) + (success ? " true" : " false");
    }
  };

  explicit EconomyRig(std::shared_ptr<services::backend::BackendService> backend = TestModeService())
      : ClientRig(std::move(backend)) {
    Tarnvale::DataManagement::Database::OnGlobalResultFetched->Subscribe(
        [this](const std::shared_ptr<Tarnvale::DataManagement::Database>& db, bool ok) {
          notices.push_back({db, ok});
        });
  }

  // The manager wakes before the backend managers, as in the core scene.
  void SignInWithEconomy() {
    data = engine::GameObject::Create("GameDataManager")->AddComponent<GameDataManager>();
    SignIn();
  }

  std::vector<std::string> Heard() const {
    std::vector<std::string> out;
    for (const Notice& n : notices) out.push_back(n.What());
    return out;
  }

  // The first owned instance id of `itemId` in the inventory cache's loot boxes, weapons or utilities.
  std::string InstanceOf(const std::string& itemId) const {
    for (const auto& i : *catalog->playerInvintory) {
      if (i.ItemId == itemId) return i.ItemInstanceId;
    }
    return std::string();
  }

  engine::Ref<GameDataManager> data;
  std::vector<Notice> notices;
};

}  // namespace backend_test
