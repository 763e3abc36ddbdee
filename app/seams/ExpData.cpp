/*
 * Maps the four experience counters to JSON and back; each key must be spelled alike in both
 * methods, or a written value is not found on reading.
 */
#include "app/seams/ExpData.h"

#include "app/save/JsonFields.h"

JsonFields::Json ExpData::ToJson() const {
  JsonFields::Json j = JsonFields::Json::object();
  j["totalExp"] = totalExp;
  j["currentExp"] = currentExp;
  j["nextRankExp"] = nextRankExp;
  j["rank"] = rank;
  return j;
}

void ExpData::FromJson(const JsonFields::Json& j) {
  JsonFields::Read(j, "totalExp", totalExp);
  JsonFields::Read(j, "currentExp", currentExp);
  JsonFields::Read(j, "nextRankExp", nextRankExp);
  JsonFields::Read(j, "rank", rank);
}
