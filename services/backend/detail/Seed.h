#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "services/backend/BackendModels.h"

// The title's authored data as the seed file gives it: catalogs with their drop tables, title data, news, the
// starter grant of new accounts and the statistics.
namespace services::backend::detail {

struct ResultTableNode {
  // "ItemId" or "TableId".
  std::string ResultItemType;
  std::string ResultItem;
  int Weight = 1;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("ResultItemType", s.ResultItemType);
    v("ResultItem", s.ResultItem);
    v("Weight", s.Weight, kOptional);
  }
};

struct RandomResultTable {
  std::string TableId;
  std::vector<ResultTableNode> Nodes;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("TableId", s.TableId);
    v("Nodes", s.Nodes);
  }
};

struct CatalogSeed {
  std::string CatalogVersion;
  std::vector<CatalogItem> Items;
  std::vector<RandomResultTable> DropTables;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("CatalogVersion", s.CatalogVersion);
    v("Items", s.Items);
    v("DropTables", s.DropTables, kOptional);
  }
};

struct StarterGrantSeed {
  std::vector<std::string> Items;
  Dict<int> VirtualCurrency;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("Items", s.Items, kOptional);
    v("VirtualCurrency", s.VirtualCurrency, kOptional);
  }
};

struct StatisticDefinition {
  std::string StatisticName;
  // "Last" (the default), "Sum", "Max" or "Min".
  std::string AggregationMethod = "Last";

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("StatisticName", s.StatisticName);
    v("AggregationMethod", s.AggregationMethod, kOptional);
  }
};

struct SeedFile {
  std::string TitleId;
  std::vector<std::string> RealtimeAppIds;
  std::vector<std::string> VirtualCurrencies;
  std::vector<CatalogSeed> Catalogs;
  // Values are text; a JSON value of another kind is kept as its compact text, which spares the file escapes.
  Dict<Json> TitleData;
  std::vector<TitleNewsItem> News;
  StarterGrantSeed StarterGrant;
  std::vector<StatisticDefinition> Statistics;

  template<class S, class V>
  static void Describe(S& s, V& v) {
    v("TitleId", s.TitleId);
    v("RealtimeAppIds", s.RealtimeAppIds, kOptional);
    v("VirtualCurrencies", s.VirtualCurrencies);
    v("Catalogs", s.Catalogs);
    v("TitleData", s.TitleData, kOptional);
    v("News", s.News, kOptional);
    v("StarterGrant", s.StarterGrant, kOptional);
    v("Statistics", s.Statistics, kOptional);
  }
};

// One catalog version, indexed.
struct Catalog {
  std::string version;
  std::vector<CatalogItem> items;  // authored order, each with its CatalogVersion
  std::unordered_map<std::string, std::size_t> byId;
  std::unordered_map<std::string, RandomResultTable> tables;

  const CatalogItem* Find(std::string_view itemId) const;
  const RandomResultTable* FindTable(std::string_view tableId) const;
};

struct Seed {
  std::string titleId;
  std::vector<std::string> realtimeAppIds;
  std::vector<std::string> currencies;
  std::vector<Catalog> catalogs;  // the first is the title's primary catalog
  Dict<std::string> titleData;
  std::vector<TitleNewsItem> news;  // newest first
  StarterGrantSeed starter;
  std::unordered_map<std::string, std::string> aggregation;  // statistic name -> method

  // Null for an unknown version; an absent one is the primary catalog.
  const Catalog* FindCatalog(const std::optional<std::string>& version) const;
  bool HasCurrency(std::string_view code) const;
  bool HasRealtimeApp(std::string_view appId) const;
  std::string Aggregation(const std::string& statistic) const;

  // Parses and checks the seed text: every id a bundle, container, drop table or the starter grant names exists, no
  // table refers to itself, weights are positive. Throws std::invalid_argument naming the fault.
  static std::shared_ptr<const Seed> Parse(std::string_view text);
};

}  // namespace services::backend::detail
