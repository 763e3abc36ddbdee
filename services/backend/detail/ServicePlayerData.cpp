// Per-player data, statistics and the leaderboard.
#include <algorithm>
#include <climits>
#include <set>

#include "services/backend/detail/Economy.h"

namespace services::backend::detail {

namespace {

// The error messages below spell these limits out as text, so a changed limit needs its message
// changed too.
constexpr std::size_t kMaxKeysPerCall = 10;
constexpr std::size_t kMaxKeyLength = 64;
constexpr std::size_t kMaxValueBytes = 10'000;
constexpr std::size_t kMaxStatisticName = 50;
constexpr int kDefaultLeaderboardSize = 10;
constexpr int kMaxLeaderboardSize = 100;

// The length is measured in bytes. The field names the request member that held the key, so the
// client sees which list to correct.
void CheckKey(const std::string& field, const std::string& key) {
  if (key.empty() || key.size() > kMaxKeyLength) FailField(field, field + " must name a key of 1 to 64 characters");
}

// Validates the whole request first, then writes, removes and raises the data version once,
// whatever the number of keys. An empty request still raises it.
UpdateUserDataResult UpdateUserData(Op& op, const UpdateUserDataRequest& r) {
  // One permission covers every key of the call; leaving it out means Private, also for a key that
  // was written as Public before.
  const std::string permission = r.Permission.value_or("Private");
  if (permission != "Private" && permission != "Public") {
    FailField("Permission", "Permission must be Private or Public");
  }
  const std::size_t writes = r.Data ? r.Data->size() : 0;
  const std::size_t removals = r.KeysToRemove ? r.KeysToRemove->size() : 0;
  if (writes > kMaxKeysPerCall) FailField("Data", "Data may hold at most 10 keys per call");
  if (removals > kMaxKeysPerCall) FailField("KeysToRemove", "KeysToRemove may name at most 10 keys per call");
  if (r.Data) {
    for (const auto& [key, value] : *r.Data) {
      CheckKey("Data", key);
      if (value.size() > kMaxValueBytes) FailField("Data", "Data values may be at most 10000 bytes");
    }
  }
  if (r.KeysToRemove) {
    for (const std::string& key : *r.KeysToRemove) {
      CheckKey("KeysToRemove", key);
      // A key both written and removed is refused, so the result never depends on which of the two
      // loops below runs first.
      if (r.Data && r.Data->find(key) != r.Data->end()) {
        FailField("KeysToRemove", "KeysToRemove names a key that Data writes");
      }
    }
  }
  if (r.Data) {
    for (const auto& [key, value] : *r.Data) WriteUserData(op, false, key, value, permission);
  }
  if (r.KeysToRemove) {
    for (const std::string& key : *r.KeysToRemove) RemoveUserData(op, false, key);
  }
  return {BumpDataVersion(op, false)};
}

// Serves both the writable and the read-only data, which share a table and differ by the read_only
// column. Another player's data can be read too, but only the records marked Public.
GetUserDataResult ReadData(Op& op, const GetUserDataRequest& r, bool readOnly) {
  std::int64_t account = op.account.id;
  bool publicOnly = false;
  // Naming one's own id counts as naming none, so the caller still sees their own Private records.
  if (r.PlayFabId && *r.PlayFabId != op.account.playFabId) {
    Statement& who = op.db.Prepare("SELECT id FROM accounts WHERE play_fab_id = ?");
    who.Bind(1, *r.PlayFabId);
    if (!who.Step()) Fail("AccountNotFound", 400, "No such player");
    account = who.Int(0);
    publicOnly = true;
  }
  std::set<std::string, std::less<>> wanted;
  if (r.Keys) wanted.insert(r.Keys->begin(), r.Keys->end());
  GetUserDataResult result;
  Statement& s = op.db.Prepare(
      "SELECT data_key, value, last_updated, permission FROM user_data WHERE account = ? AND read_only = ? "
      "ORDER BY data_key");
  s.Bind(1, account).Bind(2, readOnly ? 1 : 0);
  while (s.Step()) {
    std::string key = s.Text(0);
    // No Keys means every record, while an empty Keys list matches none. Keys without a stored
    // record are left out of the answer without an error.
    if (r.Keys && !wanted.count(key)) continue;
    UserDataRecord record{s.Text(1), engine::DateTime(s.Int(2), engine::DateTimeKind::Utc), s.Text(3)};
    if (publicOnly && record.Permission != "Public") continue;
    result.Data[std::move(key)] = std::move(record);
  }
  Statement& v = op.db.Prepare("SELECT data_version, read_only_version FROM accounts WHERE id = ?");
  v.Bind(1, account);
  // Column 0 is the version of the writable data and column 1 that of the read-only data. The
  // version covers the whole set, even when keys were filtered out.
  if (v.Step()) result.DataVersion = static_cast<std::uint32_t>(v.Int(readOnly ? 1 : 0));
  return result;
}

GetUserDataResult GetUserData(Op& op, const GetUserDataRequest& r) { return ReadData(op, r, false); }
GetUserDataResult GetUserReadOnlyData(Op& op, const GetUserDataRequest& r) { return ReadData(op, r, true); }

// Statistics never posted are omitted, not reported as 0. The last member is the version, and 0 is
// the one version the update accepts.
GetPlayerStatisticsResult GetPlayerStatistics(Op& op, const GetPlayerStatisticsRequest& r) {
  std::set<std::string, std::less<>> wanted;
  if (r.StatisticNames) wanted.insert(r.StatisticNames->begin(), r.StatisticNames->end());
  GetPlayerStatisticsResult result;
  Statement& s = op.db.Prepare("SELECT name, value FROM statistics WHERE account = ? ORDER BY name");
  s.Bind(1, op.account.id);
  while (s.Step()) {
    std::string name = s.Text(0);
    if (r.StatisticNames && !wanted.count(name)) continue;
    result.Statistics.push_back({std::move(name), static_cast<int>(s.Int(1)), 0});
  }
  return result;
}

// Updates are applied in order, each reading what the previous one stored. With Sum and a stored
// 5, updates of 3 and 4 to one name give 8, then 12. A bad entry further on throws, and the
// transaction undoes the earlier ones.
UpdatePlayerStatisticsResult UpdatePlayerStatistics(Op& op, const UpdatePlayerStatisticsRequest& r) {
  if (r.Statistics.empty()) FailField("Statistics", "Statistics must hold at least one update");
  for (std::size_t i = 0; i < r.Statistics.size(); ++i) {
    const StatisticUpdate& u = r.Statistics[i];
    const std::string at = "Statistics[" + std::to_string(i) + "]";
    if (u.StatisticName.empty() || u.StatisticName.size() > kMaxStatisticName) {
      FailField(at + ".StatisticName", at + ".StatisticName must be 1 to 50 characters long");
    }
    // One version of each statistic is kept.
    if (u.Version && *u.Version != 0) {
      Fail("StatisticVersionInvalid", 400, "That statistic version is not the current one");
    }
    const std::string method = op.seed.Aggregation(u.StatisticName);
    if (method == "Sum" && u.Value < 0) FailField(at + ".Value", at + ".Value must not be negative for a sum");

    Statement& read = op.db.Prepare("SELECT value FROM statistics WHERE account = ? AND name = ?");
    read.Bind(1, op.account.id).Bind(2, u.StatisticName);
    // Whether a row exists is kept apart from its value: a first post is stored as sent, so a
    // first Min post of 30 stays 30 and is not compared with 0.
    const bool hadValue = read.Step();
    const std::int64_t old = hadValue ? read.Int(0) : 0;
    // Ends the read before the same row is written.
    read.Reset();
    // This value stands when the method is none of the three below: the new post then replaces the
    // old.
    std::int64_t value = u.Value;
    if (hadValue) {
      // Added in 64 bits and capped at INT_MAX, because the readers narrow the stored value to
      // int.
      if (method == "Sum") value = std::min<std::int64_t>(old + u.Value, INT_MAX);
      if (method == "Max") value = std::max<std::int64_t>(old, u.Value);
      if (method == "Min") value = std::min<std::int64_t>(old, u.Value);
    }
    Statement& write = op.db.Prepare(
        "INSERT INTO statistics(account, name, value, updated) VALUES(?, ?, ?, ?) "
        "ON CONFLICT(account, name) DO UPDATE SET value = excluded.value, updated = excluded.updated");
    write.Bind(1, op.account.id).Bind(2, u.StatisticName).Bind(3, value).Bind(4, op.Ticks()).Run();
  }
  return {};
}

// Finds the player's zero-based position, centres a window of the asked size on it, and reads that
// page. A player without a posted row gets a made-up one, which has to be counted, placed and
// numbered among the stored rows.
GetLeaderboardAroundPlayerResult GetLeaderboardAroundPlayer(Op& op, const GetLeaderboardAroundPlayerRequest& r) {
  const int size = r.MaxResultsCount.value_or(kDefaultLeaderboardSize);
  if (size < 1 || size > kMaxLeaderboardSize) FailField("MaxResultsCount", "MaxResultsCount must be 1 to 100");
  GetLeaderboardAroundPlayerResult result;
  // Version 0 is the one kept; another gives an empty board that echoes the version asked for.
  if (r.Version && *r.Version != 0) {
    result.Version = *r.Version;
    return result;
  }
  Statement& count = op.db.Prepare("SELECT count(*) FROM statistics WHERE name = ?");
  count.Bind(1, r.StatisticName);
  const std::int64_t total = count.Step() ? count.Int(0) : 0;
  count.Reset();

  // Ties go to whoever reached the value first.
  std::int64_t position = 0;
  bool posted = false;
  Statement& mine = op.db.Prepare("SELECT value, updated FROM statistics WHERE account = ? AND name = ?");
  mine.Bind(1, op.account.id).Bind(2, r.StatisticName);
  if (mine.Step()) {
    posted = true;
    const std::int64_t value = mine.Int(0);
    const std::int64_t updated = mine.Int(1);
    mine.Reset();
    // The position is the number of rows ahead. These conditions must mirror the ORDER BY of the
    // page query, down to the account id as last tie-break, or the player's position would not
    // match their row.
    Statement& ahead = op.db.Prepare(
        "SELECT count(*) FROM statistics WHERE name = ? AND (value > ? OR (value = ? AND (updated < ? OR "
        "(updated = ? AND account < ?))))");
    ahead.Bind(1, r.StatisticName).Bind(2, value).Bind(3, value).Bind(4, updated).Bind(5, updated);
    ahead.Bind(6, op.account.id);
    position = ahead.Step() ? ahead.Int(0) : 0;
    ahead.Reset();
  }
  mine.Reset();
  // A player who has posted nothing to a statistic of the title still has a row of their own, at 0, behind everyone
  // who reached 0 or more: the screen always has the player's row to show.
  const bool ownRow = !posted && op.seed.aggregation.count(r.StatisticName) > 0;
  // Rows with negative values stay behind the player's made-up 0, so the position can fall in the
  // middle of the board.
  if (ownRow) {
    Statement& ahead = op.db.Prepare("SELECT count(*) FROM statistics WHERE name = ? AND value >= 0");
    ahead.Bind(1, r.StatisticName);
    position = ahead.Step() ? ahead.Int(0) : 0;
    ahead.Reset();
  }
  const std::int64_t rows = total + (ownRow ? 1 : 0);
  // No one has posted and the title does not know the statistic, so there is no row to show.
  if (rows == 0) return result;
  // Half a page goes ahead of the player, and the window is pushed back inside the board at either
  // end. With 21 rows and size 10, position 15 starts at 10, and position 19 would start at 14 but
  // is held to 11, so the last page stays full. With fewer rows than size it starts at 0.
  const std::int64_t start = std::clamp<std::int64_t>(position - size / 2, 0, std::max<std::int64_t>(0, rows - size));

  const bool showName = r.ProfileConstraints && r.ProfileConstraints->ShowDisplayName;
  const bool showLocations = r.ProfileConstraints && r.ProfileConstraints->ShowLocations;
  // Builds stored rows and the player's made-up row alike. The entry itself carries the display
  // name regardless; the profile repeats it only when the constraints ask.
  auto entry = [&](std::string playFabId, std::optional<std::string> displayName, std::int64_t value,
                   std::int64_t at) {
    PlayerLeaderboardEntry e;
    e.PlayFabId = std::move(playFabId);
    e.DisplayName = std::move(displayName);
    e.Position = static_cast<int>(at);
    e.StatValue = static_cast<int>(value);
    PlayerProfileModel profile;
    profile.PlayerId = e.PlayFabId;
    if (showName) profile.DisplayName = e.DisplayName;
    // Players are on loopback here: there is no location to tell.
    if (showLocations) profile.Locations.emplace();
    e.Profile = std::move(profile);
    return e;
  };
  // The posted rows behind the player's own unposted one move down a place.
  const std::int64_t offset = ownRow && start > position ? start - 1 : start;
  Statement& page = op.db.Prepare(
      "SELECT a.play_fab_id, a.display_name, s.value FROM statistics s JOIN accounts a ON a.id = s.account "
      "WHERE s.name = ? ORDER BY s.value DESC, s.updated, s.account LIMIT ? OFFSET ?");
  page.Bind(1, r.StatisticName).Bind(2, size).Bind(3, offset);
  for (std::int64_t rank = offset; page.Step(); ++rank) {
    // The rank counts stored rows only, so those at or after the made-up row are numbered one
    // higher. With that row at 15, stored rank 14 stays 14 and rank 15 becomes 16, leaving 15
    // free.
    const std::int64_t at = ownRow && rank >= position ? rank + 1 : rank;
    result.Leaderboard.push_back(entry(page.Text(0), page.OptText(1), page.Int(2), at));
  }
  page.Reset();
  if (ownRow && position >= start && position < start + size) {
    Statement& me = op.db.Prepare("SELECT display_name FROM accounts WHERE id = ?");
    me.Bind(1, op.account.id);
    std::optional<std::string> name = me.Step() ? me.OptText(0) : std::nullopt;
    me.Reset();
    // The index is relative to the window: position 15 in a window starting at 10 goes in at index
    // 5, between the rows numbered 14 and 16.
    result.Leaderboard.insert(result.Leaderboard.begin() + (position - start),
                              entry(op.account.playFabId, std::move(name), 0, position));
    // The page was read at full size before the insertion, so it may now hold one row too many;
    // the last one is dropped to keep to MaxResultsCount.
    if (static_cast<int>(result.Leaderboard.size()) > size) result.Leaderboard.pop_back();
  }
  return result;
}

}  // namespace

// Each function here works on op.account, so each is registered as needing a session. Both user
// data reads take the same request type and differ only in the flag they hand to ReadData.
void AddPlayerDataOps(OpTable& ops) {
  ops["UpdateUserData"] = MakeOp(Surface::Client, true, &UpdateUserData);
  ops["GetUserData"] = MakeOp(Surface::Client, true, &GetUserData);
  ops["GetUserReadOnlyData"] = MakeOp(Surface::Client, true, &GetUserReadOnlyData);
  ops["GetPlayerStatistics"] = MakeOp(Surface::Client, true, &GetPlayerStatistics);
  ops["UpdatePlayerStatistics"] = MakeOp(Surface::Client, true, &UpdatePlayerStatistics);
  ops["GetLeaderboardAroundPlayer"] = MakeOp(Surface::Client, true, &GetLeaderboardAroundPlayer);
}

}  // namespace services::backend::detail
