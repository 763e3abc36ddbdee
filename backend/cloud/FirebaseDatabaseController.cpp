/*
 * Reads and writes heat-map counts in the realtime database. The root reference is shared by all
 * operations and is filled when the cloud services are announced; until then a write is dropped
 * with a warning, and a read ends without calling back. Team paths are built in HeatMapTeam, while
 * the map-wide read starts one level higher and walks the teams itself. Cells are stored with
 * their id as a text key, which ReadHeatMapCell turns back into a number.
 */
#include "backend/cloud/FirebaseDatabaseController.h"

#include <charconv>
#include <utility>

#include "backend/cloud/FirebaseManager.h"
#include "engine/core/Log.h"

namespace {

using services::cloud::CloudTask;
using services::cloud::DataSnapshot;

// A cell key and its count; false when either is not a whole number the grid can hold.
bool ReadHeatMapCell(const DataSnapshot& cell, int& id, int& count) {
  const std::string& key = cell.Key;
  const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
  // The whole key must be digits with an optional minus: "12" gives 12, "12a" is refused.
  if (ec != std::errc() || end != key.data() + key.size()) return false;
  if (!cell.Value.is_number_integer()) return false;
  const auto value = cell.Value.get<std::int64_t>();
  // Checked in 64 bits before narrowing, so a count such as 3000000000 is refused rather than
  // wrapped.
  if (value < INT32_MIN || value > INT32_MAX) return false;
  count = static_cast<int>(value);
  return true;
}

}  // namespace

void FirebaseDatabaseController::OnEnable() {
  // Must happen before the announcement, which is not repeated; otherwise the reference stays
  // empty.
  FirebaseManager::OnFirebaseDependenciesAsync->Subscribe(this,
                                                          &FirebaseDatabaseController::HandleFirebaseFinishDependencies);
}

void FirebaseDatabaseController::OnDisable() {
  FirebaseManager::OnFirebaseDependenciesAsync->Unsubscribe(
      this, &FirebaseDatabaseController::HandleFirebaseFinishDependencies);
}

void FirebaseDatabaseController::HandleFirebaseFinishDependencies() { GetDataBaseDefultInstance(); }

void FirebaseDatabaseController::GetDataBaseDefultInstance() {
  *m_Reference = services::cloud::RealtimeDatabase::RootReference();
}

// Gives the team's node, or nothing while the reference is missing; callers must test the result
// before use.
std::optional<services::cloud::DatabaseReference> FirebaseDatabaseController::HeatMapTeam(
    const std::string& mapName, const std::string& team) const {
  if (!m_Reference->has_value()) {
    engine::Log::Warning("The realtime database is not ready; the heat map is not sent");
    return std::nullopt;
  }
  return (*m_Reference)->Child(kHeatMapRoot).Child(mapName).Child(team);
}

void FirebaseDatabaseController::UpdataHeatMapData(const std::string& mapName, const std::string& TeamName, int id,
                                                   int value) {
  // For cell 12 the increment goes to HeatMapData/map/team/12. Adding on the database keeps counts
  // from several clients, where reading and writing back could lose some.
  if (const auto team = HeatMapTeam(mapName, TeamName)) team->Child(std::to_string(id)).RunIncrement(value);
}

void FirebaseDatabaseController::UpdataHeatMapData(const std::string& mapName, const std::string& TeamName,
                                                   const HeatMapCounts& values) {
  // Each cell is its own increment, so a batch is not atomic: some cells may be counted when
  // others fail.
  for (const auto& [id, value] : values) UpdataHeatMapData(mapName, TeamName, id, value);
}

void FirebaseDatabaseController::IntiHeatMapData(const std::string& mapName, const std::string& teamID,
                                                 const HeatMapCounts& values) {
  const auto team = HeatMapTeam(mapName, teamID);
  if (!team) return;
  // Starts as an object so that empty counts are sent as {} and not as null.
  nlohmann::json tree = nlohmann::json::object();
  for (const auto& [id, value] : values) tree[std::to_string(id)] = value;
  team->SetValueAsync(std::move(tree));
}

void FirebaseDatabaseController::GetMapHeatData(const std::string& mapName, const std::string& TeamName,
                                                HeatMapCallback callback) {
  const auto team = HeatMapTeam(mapName, TeamName);
  if (!team) return;
  // The answer comes later, so the lambda owns the callback. It doesn't capture this, and
  // therefore doesn't depend on the controller still existing.
  team->GetValueAsync([callback = std::move(callback)](const CloudTask& task, const DataSnapshot& snapshot) {
    if (!callback) return;
    if (!task.Succeeded()) {
      callback(std::nullopt);
      return;
    }
    HeatMapCounts counts;
    for (const DataSnapshot& cell : snapshot.Children()) {
      int id = 0;
      int count = 0;
      // One unreadable cell abandons the whole answer, so the caller never receives partial
      // counts.
      if (!ReadHeatMapCell(cell, id, count)) return;
      counts[id] = count;
    }
    callback(counts);
  });
}

// Sums over every child of the map's node, whatever its name. With {5: 2, 7: 1} under one team and
// {5: 3} under another, the callback gets {5: 5, 7: 1}.
void FirebaseDatabaseController::GetMapHeatData(const std::string& mapName, HeatMapCallback callback) {
  if (!m_Reference->has_value()) {
    engine::Log::Warning("The realtime database is not ready; the heat map is not sent");
    return;
  }
  (*m_Reference)
      ->Child(kHeatMapRoot)
      .Child(mapName)
      .GetValueAsync([callback = std::move(callback)](const CloudTask& task, const DataSnapshot& snapshot) {
        if (!callback) return;
        if (!task.Succeeded()) {
          callback(std::nullopt);
          return;
        }
        HeatMapCounts totals;
        for (const DataSnapshot& team : snapshot.Children()) {
          for (const DataSnapshot& cell : team.Children()) {
            int id = 0;
            int count = 0;
            if (!ReadHeatMapCell(cell, id, count)) return;
            // A cell seen for the first time starts at 0 here, so a cell present under only one
            // team keeps that team's count.
            totals[id] += count;
            engine::Log::Info("{0} {1}", id, count);
          }
        }
        callback(totals);
      });
}
