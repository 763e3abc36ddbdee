#include "app/statistics/LevelStatisticsData.h"

JsonFields::Json LevelStatisticsData::ToJson() const {
  JsonFields::Json j = JsonFields::Json::object();
  j["value"] = value;
  return j;
}

void LevelStatisticsData::FromJson(const JsonFields::Json& j) { JsonFields::Read(j, "value", value); }
