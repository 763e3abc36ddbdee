#pragma once

#include <memory>

#include "backend/Database.h"
#include "backend/PlayFabTitleManager.h"
#include "toolkit/singletons/SingletonBehaviour.h"

// The weapon fuse table from title data, and every weapon's tuning from its catalog record, applied in memory each
// time they arrive.
class WeaponsDataHandler : public IO::Quorbit::Library::Singleton::SingletonBehaviour<WeaponsDataHandler> {
  ENGINE_TYPE(WeaponsDataHandler, "WeaponsDataHandler",
              IO::Quorbit::Library::Singleton::SingletonBehaviour<WeaponsDataHandler>)

 public:
  static constexpr const char* kFuseTableKey = "weapons_fuse_table";

  WeaponsDataHandler() = default;
  WeaponsDataHandler(const WeaponsDataHandler&) = default;

  void OnTitleDataDownloaded(const PlayFabTitleManager::TitleData& data);
  // Only the catalogue's notices count; the success flag is not read.
  void OnCatalogueFetched(const std::shared_ptr<Tarnvale::DataManagement::Database>& database, bool success);

  void OnEnable() override;
  void OnDisable() override;
};
