/*
 * Writes a timer to a JSON object and reads it back under the same two keys.
 */
#include "app/save/TimerObjectData.h"

#include "app/save/JsonFields.h"

JsonFields::Json TimerObjectData::ToJson() const {
  JsonFields::Json j = JsonFields::Json::object();
  j["name"] = name;
  j["startTime"] = startTime;
  return j;
}

void TimerObjectData::FromJson(const JsonFields::Json& j) {
  JsonFields::Read(j, "name", name);
  JsonFields::Read(j, "startTime", startTime);
}
