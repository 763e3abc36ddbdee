/*
 * Stores the match count under one JSON key, which writing and reading must spell alike.
 */
#include "app/statistics/MatchCountStatisticsData.h"

#include "app/save/JsonFields.h"

JsonFields::Json MatchCountStatisticsData::ToJson() const {
  JsonFields::Json j = JsonFields::Json::object();
  j["value"] = value;
  return j;
}

void MatchCountStatisticsData::FromJson(const JsonFields::Json& j) { JsonFields::Read(j, "value", value); }
