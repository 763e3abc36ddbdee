/*
 * Supplies one complete title definition as JSON text, built afresh for each caller. Items, drop
 * tables and the starter grant refer to each other by id, and the references within catalog v1
 * resolve inside v1. A container or bundle leads to items directly and through dt.weapons, which
 * leads either to the rifle or on to dt.rare and its cannon. Renaming an id therefore means
 * changing each place that names it, and changing a price or a grant shifts the sums that tests
 * work out from it.
 */
#pragma once

#include <string>

// A small title of the service tests' own, so that a rule is checked against prices and odds the test knows.
namespace backend_test {

// The rifle costs 100 CN in v1 and 999 in v2, so a price tells which catalog it was read from.
// Some entries leave fields out: the free container has no price, the scout has no Consumable, and
// the node of dt.rare has no Weight.
inline std::string TestSeed() {
  // The raw literal ends at the first )json" sequence, so the JSON must not contain it.
  // Backslashes reach the JSON parser unchanged: odds_values is a string that itself holds JSON
  // and needs a second parse, while the CustomData around it is a plain object.
  return R"json({
  "TitleId": "TESTT",
  "RealtimeAppIds": ["rt-app"],
  "VirtualCurrencies": ["CN", "GM"],
  "Catalogs": [
    {
      "CatalogVersion": "v1",
      "Items": [
        {"ItemId": "tarnvale.weapon.rifle", "ItemClass": "weapon", "DisplayName": "Rifle",
         "VirtualCurrencyPrices": {"GM": 5, "CN": 100}, "Consumable": {"UsageCount": 10}, "IsStackable": true,
         "CustomData": {"class": "common", "level": 1}},
        {"ItemId": "tarnvale.utility.grenade", "VirtualCurrencyPrices": {"CN": 50},
         "Consumable": {"UsageCount": 5}, "IsStackable": true, "CustomData": {"class": "common", "level": 1}},
        {"ItemId": "tarnvale.character.scout", "VirtualCurrencyPrices": {"CN": 300}},
        {"ItemId": "tarnvale.weapon.cannon", "VirtualCurrencyPrices": {"CN": 1000}, "Consumable": {"UsageCount": 3},
         "IsStackable": true, "CustomData": {"class": "rare", "level": 2}},
        {"ItemId": "tarnvale.container.basic", "VirtualCurrencyPrices": {"GM": 10, "CN": 200},
         "Consumable": {"UsageCount": 1},
         "Container": {"ItemContents": ["tarnvale.utility.grenade"], "ResultTableContents": ["dt.weapons"],
                       "VirtualCurrencyContents": {"CN": 50}},
         "CustomData": {"class": "common", "exp": 30, "wait_time": 3600, "hide_ui": 0,
                        "odds_values": "{\"lootsAmount\":1,\"common\":1,\"rare\":0,\"legendary\":0}"}},
        {"ItemId": "tarnvale.container.free", "Consumable": {"UsageCount": 1},
         "Container": {"ItemContents": ["tarnvale.weapon.rifle"]}, "CustomData": {"wait_time": 14400}},
        {"ItemId": "tarnvale.bundle.pack", "VirtualCurrencyPrices": {"CN": 400}, "Consumable": {"UsageCount": 1},
         "Bundle": {"BundledItems": ["tarnvale.weapon.rifle", "tarnvale.utility.grenade"],
                    "BundledResultTables": ["dt.weapons"], "BundledVirtualCurrencies": {"GM": 7}}},
        {"ItemId": "tarnvale.process.weapon.1", "VirtualCurrencyPrices": {"CN": 20, "GM": 1},
         "Consumable": {"UsagePeriod": 60}, "CustomData": {"level": 1}},
        {"ItemId": "tarnvale.process.utility.1", "VirtualCurrencyPrices": {"CN": 20},
         "Consumable": {"UsagePeriod": 120}, "CustomData": {"level": 1}}
      ],
      "DropTables": [
        {"TableId": "dt.weapons", "Nodes": [{"ResultItemType": "ItemId", "ResultItem": "tarnvale.weapon.rifle", "Weight": 1},
                                             {"ResultItemType": "TableId", "ResultItem": "dt.rare", "Weight": 1}]},
        {"TableId": "dt.rare", "Nodes": [{"ResultItemType": "ItemId", "ResultItem": "tarnvale.weapon.cannon"}]}
      ]
    },
    {
      "CatalogVersion": "v2",
      "Items": [{"ItemId": "tarnvale.weapon.rifle", "VirtualCurrencyPrices": {"CN": 999}}]
    }
  ],
  "TitleData": {
    "exp_level_base": "100", "exp_win": "100", "exp_lose": "40", "exp_kill": "10",
    "flag": "on",
    "modes_data": {"RoundTDM": {"Value": 3}}
  },
  "News": [
    {"NewsId": "n1", "Title": "One", "Body": "First", "Timestamp": "2024-01-01T00:00:00Z"},
    {"NewsId": "n2", "Title": "Two", "Body": "Second", "Timestamp": "2024-01-02T00:00:00Z"},
    {"NewsId": "n3", "Title": "Three", "Body": "Third", "Timestamp": "2024-01-03T00:00:00Z"}
  ],
  "StarterGrant": {"Items": ["tarnvale.weapon.rifle", "tarnvale.character.scout"],
                   "VirtualCurrency": {"CN": 1000, "GM": 50}},
  "Statistics": [{"StatisticName": "Kills", "AggregationMethod": "Sum"}]
})json";
}

}  // namespace backend_test
