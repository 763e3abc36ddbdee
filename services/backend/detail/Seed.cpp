/*
 * Turns the seed text into a read-only, indexed Seed and answers lookups on it. Parse decodes the
 * JSON into a SeedFile, moves its catalogs into indexed form and runs CheckCatalog only when all
 * of them are filled, because an entry may name one that comes later in the text. Failed checks
 * leave through Invalid, so a caller gets a finished Seed or an exception. The lookups hand out
 * pointers into the Seed, which are good only while it lives.
 */
#include "services/backend/detail/Seed.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <unordered_set>

namespace services::backend::detail {

namespace {

// Never returns, so the code after a check may rely on what was tested: Parse dereferences `doc`
// right after one.
[[noreturn]] void Invalid(const std::string& what) { throw std::invalid_argument("seed: " + what); }

// Compares plain ASCII ranges, so the locale plays no part: "GO" and "G1" pass, "go" and "GLD" do
// not.
bool IsCurrencyCode(std::string_view code) {
  return code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
         });
}

// Looks at the codes alone; an amount of zero passes. `where` opens the message, so it should name
// the owner.
void CheckCurrencies(const Seed& seed, const Dict<std::uint32_t>& amounts, const std::string& where) {
  for (const auto& [code, amount] : amounts) {
    if (!seed.HasCurrency(code)) Invalid(where + " names the unknown currency " + code);
  }
}

// Needs the seed's currencies and this catalog's indexes filled. The order inside matters too:
// references are checked first, because the two walks dereference what they look up.
void CheckCatalog(const Seed& seed, const Catalog& catalog) {
  // Searches this catalog only, so an item that exists just in another version still counts as
  // lacking.
  const auto known = [&](const std::string& id, const std::string& where) {
    if (!catalog.Find(id)) Invalid(where + " names " + id + ", which the catalog " + catalog.version + " lacks");
  };
  const auto knownTable = [&](const std::string& id, const std::string& where) {
    if (!catalog.FindTable(id)) Invalid(where + " names the unknown drop table " + id);
  };
  for (const CatalogItem& item : catalog.items) {
    const std::string where = "item " + item.ItemId;
    for (const auto& [code, price] : item.VirtualCurrencyPrices) {
      if (!seed.HasCurrency(code)) Invalid(where + " has a price in the unknown currency " + code);
    }
    if (item.Bundle) {
      for (const std::string& id : item.Bundle->BundledItems) known(id, where);
      for (const std::string& id : item.Bundle->BundledResultTables) knownTable(id, where);
      CheckCurrencies(seed, item.Bundle->BundledVirtualCurrencies, where);
    }
    if (item.Container) {
      for (const std::string& id : item.Container->ItemContents) known(id, where);
      for (const std::string& id : item.Container->ResultTableContents) knownTable(id, where);
      CheckCurrencies(seed, item.Container->VirtualCurrencyContents, where);
      if (item.Container->KeyItemId) known(*item.Container->KeyItemId, where);
    }
    if (item.CustomData) {
      // With the last argument false a syntax error gives a discarded value instead of an
      // exception. That value is no object either, so broken text and text such as [1] fail with
      // the same message.
      const Json data = Json::parse(*item.CustomData, nullptr, false);
      if (!data.is_object()) Invalid(where + " has custom data that is not a JSON object");
      // The client reads custom data as a flat map of texts.
      for (const auto& [key, value] : data.items()) {
        // Numbers, booleans and null pass: {"a":1} is flat, {"a":{"b":1}} is not.
        if (value.is_object() || value.is_array()) Invalid(where + " has custom data " + key + " that is not flat");
      }
    }
  }
  // Bundles may hold bundles, but never themselves, however deep.
  std::function<void(const CatalogItem&, std::vector<std::string>&)> walkBundle =
      [&](const CatalogItem& item, std::vector<std::string>& path) {
        // `path` holds only the bundles open above this item, not all those seen. A bundle reached
        // by two branches is therefore fine: A holding B and C, which both hold D, passes. A
        // holding B, which holds A, fails at the second A.
        if (std::find(path.begin(), path.end(), item.ItemId) != path.end()) {
          Invalid("bundle " + item.ItemId + " contains itself");
        }
        if (!item.Bundle) return;
        path.push_back(item.ItemId);
        // The lookup cannot give null, as the loop over the items has already refused unknown
        // bundled ids.
        for (const std::string& id : item.Bundle->BundledItems) walkBundle(*catalog.Find(id), path);
        path.pop_back();
      };
  for (const CatalogItem& item : catalog.items) {
    std::vector<std::string> path;
    walkBundle(item, path);
  }
  for (const auto& [id, table] : catalog.tables) {
    if (table.Nodes.empty()) Invalid("drop table " + id + " has no entries");
    for (const ResultTableNode& node : table.Nodes) {
      // Refuses zero as well as negative weights.
      if (node.Weight <= 0) Invalid("drop table " + id + " has a weight that is not positive");
      if (node.ResultItemType == "ItemId") {
        known(node.ResultItem, "drop table " + id);
      } else if (node.ResultItemType == "TableId") {
        knownTable(node.ResultItem, "drop table " + id);
      } else {
        Invalid("drop table " + id + " has an entry of unknown type " + node.ResultItemType);
      }
    }
  }
  // A table that reaches itself would roll for ever.
  std::function<void(const std::string&, std::vector<std::string>&)> walkTable = [&](const std::string& id,
                                                                                     std::vector<std::string>& path) {
    if (std::find(path.begin(), path.end(), id) != path.end()) Invalid("drop table " + id + " refers to itself");
    path.push_back(id);
    // Both the starting ids and the nested ones are known to exist by now, so the result is not
    // tested for null.
    for (const ResultTableNode& node : catalog.FindTable(id)->Nodes) {
      if (node.ResultItemType == "TableId") walkTable(node.ResultItem, path);
    }
    path.pop_back();
  };
  // Has to stay a separate loop after the one above: a walk from the first table can reach any
  // other, whose entries must have been checked by then.
  for (const auto& [id, table] : catalog.tables) {
    std::vector<std::string> path;
    walkTable(id, path);
  }
}

}  // namespace

// The index holds positions rather than pointers, because `items` may reallocate while Parse fills
// it.
const CatalogItem* Catalog::Find(std::string_view itemId) const {
  auto it = byId.find(std::string(itemId));
  return it == byId.end() ? nullptr : &items[it->second];
}

const RandomResultTable* Catalog::FindTable(std::string_view tableId) const {
  auto it = tables.find(std::string(tableId));
  return it == tables.end() ? nullptr : &it->second;
}

// An empty version counts as absent. Parse refuses a seed without catalogs, so null from a parsed
// seed means an unknown version.
const Catalog* Seed::FindCatalog(const std::optional<std::string>& version) const {
  if (catalogs.empty()) return nullptr;
  if (!version || version->empty()) return &catalogs.front();
  for (const Catalog& c : catalogs) {
    if (c.version == *version) return &c;
  }
  return nullptr;
}

bool Seed::HasCurrency(std::string_view code) const {
  return std::find(currencies.begin(), currencies.end(), code) != currencies.end();
}

bool Seed::HasRealtimeApp(std::string_view appId) const {
  return std::find(realtimeAppIds.begin(), realtimeAppIds.end(), appId) != realtimeAppIds.end();
}

// A statistic the seed does not define is no error here; it gets "Last".
std::string Seed::Aggregation(const std::string& statistic) const {
  auto it = aggregation.find(statistic);
  return it == aggregation.end() ? "Last" : it->second;
}

std::shared_ptr<const Seed> Seed::Parse(std::string_view text) {
  json::FieldError parseError;
  std::optional<Json> doc = json::Parse(text, parseError);
  if (!doc) Invalid(parseError.message);
  // Custom data may be written as an object; the catalog carries it as text.
  if (doc->is_object() && doc->contains("Catalogs") && (*doc)["Catalogs"].is_array()) {
    for (Json& catalog : (*doc)["Catalogs"]) {
      // Entries of the wrong shape are passed over here and left for DecodeValue to judge.
      if (!catalog.is_object() || !catalog.contains("Items") || !catalog["Items"].is_array()) continue;
      for (Json& item : catalog["Items"]) {
        if (item.is_object() && item.contains("CustomData") && item["CustomData"].is_object()) {
          // The object {"a": 1} becomes the text {"a":1}; custom data already written as text is
          // left alone.
          item["CustomData"] = item["CustomData"].dump();
        }
      }
    }
  }
  SeedFile file;
  if (std::optional<json::FieldError> error = json::DecodeValue(*doc, file)) Invalid(error->message);
  auto seed = std::make_shared<Seed>();
  if (file.TitleId.empty()) Invalid("TitleId is empty");
  seed->titleId = file.TitleId;
  seed->realtimeAppIds = file.RealtimeAppIds;
  for (const std::string& code : file.VirtualCurrencies) {
    if (!IsCurrencyCode(code)) Invalid("the currency code " + code + " is not two capitals or digits");
  }
  seed->currencies = file.VirtualCurrencies;
  if (file.Catalogs.empty()) Invalid("no catalog");
  std::unordered_set<std::string> versions;
  for (CatalogSeed& c : file.Catalogs) {
    if (c.CatalogVersion.empty() || !versions.insert(c.CatalogVersion).second) {
      Invalid("catalog versions must be named and unique");
    }
    // The reference holds only until the next emplace_back, so it must not outlive this round of
    // the loop.
    Catalog& catalog = seed->catalogs.emplace_back();
    catalog.version = c.CatalogVersion;
    for (CatalogItem& item : c.Items) {
      if (item.ItemId.empty()) Invalid("an item of " + c.CatalogVersion + " has no ItemId");
      // Overrides any version the item itself carried.
      item.CatalogVersion = c.CatalogVersion;
      // The size before the push is the position the item will take: 0 for the first. The id must
      // be read here, before the item is moved away.
      if (!catalog.byId.emplace(item.ItemId, catalog.items.size()).second) Invalid("item " + item.ItemId + " twice");
      catalog.items.push_back(std::move(item));
    }
    for (RandomResultTable& table : c.DropTables) {
      // A copy, since the table holding the id is moved away in the next statement.
      const std::string id = table.TableId;
      // The items are indexed first, so the count sees all ids of this catalog. The move is
      // reached only when the first two tests pass.
      if (id.empty() || catalog.byId.count(id) || !catalog.tables.emplace(id, std::move(table)).second) {
        Invalid("drop table ids must be named, unique and unlike item ids");
      }
    }
  }
  for (const Catalog& catalog : seed->catalogs) CheckCatalog(*seed, catalog);
  for (const auto& [key, value] : file.TitleData) {
    // A number 5 becomes "5". Texts are taken directly, as dump would put quotes around them.
    seed->titleData[key] = value.is_string() ? value.get<std::string>() : value.dump();
  }
  seed->news = file.News;
  // Newest first, as the news are read.
  std::stable_sort(seed->news.begin(), seed->news.end(),
                   [](const TitleNewsItem& a, const TitleNewsItem& b) { return a.Timestamp > b.Timestamp; });
  // Checked against the first catalog because CreateAccount grants from that one.
  for (const std::string& id : file.StarterGrant.Items) {
    if (!seed->catalogs.front().Find(id)) Invalid("the starter grant names " + id + ", which the catalog lacks");
  }
  for (const auto& [code, amount] : file.StarterGrant.VirtualCurrency) {
    if (!seed->HasCurrency(code) || amount < 0) Invalid("the starter grant of " + code + " is not valid");
  }
  seed->starter = file.StarterGrant;
  for (const StatisticDefinition& s : file.Statistics) {
    const std::string& m = s.AggregationMethod;
    if (s.StatisticName.empty() || (m != "Last" && m != "Sum" && m != "Max" && m != "Min")) {
      Invalid("statistic " + s.StatisticName + " is not valid");
    }
    // If a statistic is defined twice, the later method wins.
    seed->aggregation[s.StatisticName] = m;
  }
  return seed;
}

}  // namespace services::backend::detail
