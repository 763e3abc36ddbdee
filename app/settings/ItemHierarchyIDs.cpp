/*
 * Converts one recipe of three ids to and from JSON, with a single pair of templates serving both
 * the key-sorted json and the insertion-ordered ordered_json, so the two forms cannot drift apart.
 */
#include "app/settings/ItemHierarchyIDs.h"

#include <nlohmann/json.hpp>

#include "app/settings/LenientJson.h"

namespace {

template<class Json>
Json ToJsonOf(const ItemHierarchyIDs& ids) {
  Json j = Json::object();
  j["item1"] = ids.item1;
  j["item2"] = ids.item2;
  j["result"] = ids.result;
  return j;
}

template<class Json>
void FromJsonOf(const Json& j, ItemHierarchyIDs& ids) {
  // ReadString leaves its target alone when a key is absent or not text, so without this reset a
  // reused record would keep old ids.
  ids = ItemHierarchyIDs();
  LenientJson::ReadString(j, "item1", ids.item1);
  LenientJson::ReadString(j, "item2", ids.item2);
  LenientJson::ReadString(j, "result", ids.result);
}

}  // namespace

void to_json(nlohmann::json& j, const ItemHierarchyIDs& ids) { j = ToJsonOf<nlohmann::json>(ids); }
void to_json(nlohmann::ordered_json& j, const ItemHierarchyIDs& ids) { j = ToJsonOf<nlohmann::ordered_json>(ids); }
void from_json(const nlohmann::json& j, ItemHierarchyIDs& ids) { FromJsonOf(j, ids); }
void from_json(const nlohmann::ordered_json& j, ItemHierarchyIDs& ids) { FromJsonOf(j, ids); }
