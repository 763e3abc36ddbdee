// The title's cloud functions, computed here rather than trusted from the client.
#include <algorithm>
#include <array>
#include <cctype>

#include "services/backend/detail/Economy.h"

namespace services::backend::detail {

namespace {

constexpr int kRevision = 1;
constexpr std::int64_t kMaxKillsPerMatch = 50;

// A function's own failure: it comes back inside the result, not as an error answer.
struct FunctionError {
  std::string code;
  std::string message;
};

struct ProcessKey {
  const char* key;
  const char* processTag;  // the tag of the process items that time it
};

constexpr std::array<ProcessKey, 4> kProcessKeys{{{"weapons_fusing_process", "process.weapon"},
                                                   {"weapons_upgrading_process", "process.weapon"},
                                                   {"utilities_fusing_process", "process.utility"},
                                                   {"utilities_upgrading_process", "process.utility"}}};

const Json& Argument(const Json& args, const char* name) {
  static const Json null;
  auto it = args.find(name);
  return it == args.end() ? null : *it;
}

const Catalog& FunctionCatalog(const Op& op, const Json& args) {
  const Json& version = Argument(args, "catalogVersion");
  std::optional<std::string> wanted;
  if (version.is_string()) wanted = version.get<std::string>();
  const Catalog* catalog = op.seed.FindCatalog(wanted);
  if (!catalog) throw FunctionError{"CatalogNotFound", "There is no catalog of that version"};
  return *catalog;
}

Json GrantedJson(const Granted& granted) {
  Json out = Json::object();
  out["ItemGrantResults"] = json::ToJsonValue(granted.items);
  return out;
}

Json ProcessMatchResults(Op& op, const Json& args) {
  const Json& won = Argument(args, "wonGame");
  const Json& kills = Argument(args, "kills");
  if (!won.is_boolean()) throw FunctionError{"InvalidArguments", "wonGame must be a boolean"};
  if (!kills.is_number_integer()) throw FunctionError{"InvalidArguments", "kills must be an integer"};
  const std::optional<std::int64_t> base = TitleInteger(op, "exp_level_base");
  const std::optional<std::int64_t> win = TitleInteger(op, "exp_win");
  const std::optional<std::int64_t> lose = TitleInteger(op, "exp_lose");
  const std::optional<std::int64_t> perKill = TitleInteger(op, "exp_kill");
  if (!base || *base <= 0 || !win || !lose || !perKill) {
    throw FunctionError{"TitleDataMissing", "The experience formula is missing from the title data"};
  }
  // One match cannot hold more kills than this; a larger (or negative) count is a client's wish, not a result, and
  // earns nothing at all.
  const std::int64_t k = kills.get<std::int64_t>();
  if (k < 0 || k > kMaxKillsPerMatch) {
    throw FunctionError{"InvalidArguments", "kills must be 0 to " + std::to_string(kMaxKillsPerMatch)};
  }
  const std::int64_t gained = (won.get<bool>() ? *win : *lose) + k * *perKill;
  Json result = Json::object();
  result["expGained"] = gained;
  result["ExpData"] = AddExperience(op, gained, *base);
  return result;
}

bool OwnsUnexpired(Op& op, const char* tag) {
  for (const OwnedItem& item : OwnedItems(op)) {
    if (item.itemId.find(tag) != std::string::npos) return true;
  }
  return false;
}

Json GrantItemsToUser(Op& op, const Json& args) {
  const Json& id = Argument(args, "grantedItemId");
  if (!id.is_string()) throw FunctionError{"InvalidArguments", "grantedItemId must be a string"};
  const std::string itemId = id.get<std::string>();
  const Catalog& catalog = FunctionCatalog(op, args);
  const CatalogItem* item = catalog.Find(itemId);
  if (!item) throw FunctionError{"ItemNotFound", "The catalog has no such item"};

  // Only a finished process of the player's own gives its result: the stored record names the result, the
  // process item has run out (so the inventory no longer lists it), and that spent item pays for this grant.
  for (const ProcessKey& process : kProcessKeys) {
    const std::optional<std::string> stored = ReadUserData(op, false, process.key);
    if (!stored) continue;
    const Json record = Json::parse(*stored, nullptr, false);
    if (!record.is_object() || !record.contains("result") || record["result"] != itemId) continue;
    if (OwnsUnexpired(op, process.processTag)) {
      throw FunctionError{"ProcessNotFinished", "The process has not finished yet"};
    }
    Statement& spent = op.db.Prepare(
        "SELECT instance_id FROM items WHERE account = ? AND instr(item_id, ?) > 0 AND expiration IS NOT NULL "
        "AND expiration <= ? ORDER BY seq LIMIT 1");
    spent.Bind(1, op.account.id).Bind(2, process.processTag).Bind(3, op.Ticks());
    if (!spent.Step()) continue;
    const std::string spentId = spent.Text(0);
    spent.Reset();
    RemoveInstance(op, spentId);
    RemoveUserData(op, false, process.key);
    BumpDataVersion(op, false);
    Granted granted;
    GrantItem(op, catalog, *item, granted);
    return GrantedJson(granted);
  }
  throw FunctionError{"NoFinishedProcess", "No finished process gives that item"};
}

Json GrantFreeLootBox(Op& op, const Json& args) {
  const Catalog& catalog = FunctionCatalog(op, args);
  const CatalogItem* box = nullptr;
  for (const CatalogItem& item : catalog.items) {
    if (item.ItemId.find("container.free") != std::string::npos) {
      box = &item;
      break;
    }
  }
  if (!box) throw FunctionError{"ItemNotFound", "The catalog has no free box"};
  // The client asks on every inventory notice without a box, so a second call must change nothing.
  if (OwnsUnexpired(op, "container.free")) {
    Json result = GrantedJson({});
    result["granted"] = false;
    return result;
  }
  Granted granted;
  GrantItem(op, catalog, *box, granted);
  Json result = GrantedJson(granted);
  result["granted"] = true;
  return result;
}

Json PlayerWonTheGame(Op&, const Json&) { return Json(); }

ExecuteCloudScriptResult ExecuteEntityCloudScript(Op& op, const ExecuteEntityCloudScriptRequest& r) {
  using Function = Json (*)(Op&, const Json&);
  static const std::map<std::string, Function, std::less<>> functions{
      {"ProcessMatchResults", &ProcessMatchResults},
      {"GrantItemsToUser", &GrantItemsToUser},
      {"GrantFreeLootBox", &GrantFreeLootBox},
      {"PlayerWonTheGame", &PlayerWonTheGame},
  };
  // Clients spell the selection in either case ("latest", "Specific").
  std::string selection = r.RevisionSelection.value_or("Live");
  std::transform(selection.begin(), selection.end(), selection.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (selection != "live" && selection != "latest" && selection != "specific") {
    FailField("RevisionSelection", "RevisionSelection must be Live, Latest or Specific");
  }
  if (r.FunctionParameter && !r.FunctionParameter->is_object()) {
    FailField("FunctionParameter", "FunctionParameter must be an object");
  }
  ExecuteCloudScriptResult result;
  result.FunctionName = r.FunctionName;
  // One revision of the functions exists here; every selection runs it.
  result.Revision = kRevision;
  auto it = functions.find(r.FunctionName);
  if (it == functions.end()) {
    result.Error = ScriptExecutionError{"CloudScriptNotFound", "No function of that name", std::nullopt};
    return result;
  }
  const Json args = r.FunctionParameter.value_or(Json::object());
  // A failing function changes nothing: everything it did so far rolls back with its savepoint.
  op.db.Exec("SAVEPOINT function");
  try {
    result.FunctionResult = it->second(op, args);
    op.db.Exec("RELEASE function");
  } catch (const FunctionError& e) {
    op.db.Exec("ROLLBACK TO function");
    op.db.Exec("RELEASE function");
    result.FunctionResult.reset();
    result.Error = ScriptExecutionError{e.code, e.message, std::nullopt};
  }
  return result;
}

}  // namespace

void AddCloudScriptOps(OpTable& ops) {
  ops["ExecuteEntityCloudScript"] = MakeOp(Surface::Client, true, &ExecuteEntityCloudScript);
}

}  // namespace services::backend::detail
