/*
 * Stores the rank under one JSON key, which writing and reading must spell alike.
 */
#include "app/statistics/LevelStatisticsData.h"

#include "app/save/JsonFields.h"

JsonFields::Json LevelStatisticsData::ToJson() const {
  JsonFields::Json j = JsonFields::Json::object();
  j["value"] = value;
  return j;
}

void LevelStatisticsData::FromJson(const JsonFields::Json& j) { JsonFields::Read(j, "value", value); }
