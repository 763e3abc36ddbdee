#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/NonSerialized.h"
#include "services/cloud/RealtimeDatabase.h"
#include "toolkit/singletons/MonoSingleton.h"

// The game's use of the realtime database: the heat map's counts under "HeatMapData" / map / team / cell. Writes
// are sent and not awaited; reads, for the development tools only, answer on the main thread.
class FirebaseDatabaseController : public MonoSingleton<FirebaseDatabaseController> {
  ENGINE_TYPE(FirebaseDatabaseController, "FirebaseDatabaseController", MonoSingleton<FirebaseDatabaseController>)

 public:
  static constexpr const char* kHeatMapRoot = "HeatMapData";
  using HeatMapCounts = std::map<int, int>;
  using HeatMapCallback = std::function<void(const std::optional<HeatMapCounts>&)>;

  FirebaseDatabaseController() = default;
  FirebaseDatabaseController(const FirebaseDatabaseController&) = default;

  void HandleFirebaseFinishDependencies();
  void GetDataBaseDefultInstance();
  bool HasReference() const { return m_Reference->has_value(); }

  // Adds `value` to the cell's count in one transaction on the database.
  void UpdataHeatMapData(const std::string& mapName, const std::string& TeamName, int id, int value);
  void UpdataHeatMapData(const std::string& mapName, const std::string& TeamName, const HeatMapCounts& values);
  // Replaces the team's whole subtree.
  void IntiHeatMapData(const std::string& mapName, const std::string& teamID, const HeatMapCounts& values);
  // One team's counts; none when the read failed, no call at all when a count is not an integer.
  void GetMapHeatData(const std::string& mapName, const std::string& TeamName, HeatMapCallback callback);
  // Both teams summed per cell, each count written to the log as "<cell> <count>".
  void GetMapHeatData(const std::string& mapName, HeatMapCallback callback);

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::optional<services::cloud::DatabaseReference> HeatMapTeam(const std::string& mapName,
                                                                const std::string& team) const;

  engine::NonSerialized<std::optional<services::cloud::DatabaseReference>> m_Reference;
};
