#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "services/realtime/RealtimeCallbacks.h"
#include "services/realtime/Value.h"

// One named room property: writes it through the realtime client and reports every room-property update this
// client hears. Made only through Create: the realtime client's callback registry holds the channel for the rest
// of the run, so an owner that goes first leaves no dangling target behind. Owners drop their listeners.
class RoomPropertiesBase : public services::realtime::RealtimeCallbacks {
 public:
  using RtValue = services::realtime::Value;
  using Properties = services::realtime::Properties;

  static std::shared_ptr<RoomPropertiesBase> Create(std::string name = {});

  // Every update, whatever keys it holds; listeners test for their own.
  engine::Event<const Properties&> OnRoomPropertiesChange;

  const std::string& PropName() const { return m_PropName; }
  void PropName(std::string name) { m_PropName = std::move(name); }
  // What this channel wrote last; updates do not change it.
  const RtValue& Value() const { return m_Value; }

  // Last writer wins. Outside a room only Value changes.
  void SetRoomProp(RtValue value);
  // Taken by the server only while every key of `expected` holds its value there (null: the key is absent); `also`
  // travels in the same write and the same update. Outside a room only Value changes.
  void SetRoomPropIf(RtValue value, const Properties& expected, Properties also = {});
  // The room's stored value, or null (also outside a room).
  RtValue GetRoomPropValue() const;

  void OnRoomPropertiesUpdate(const Properties& changed) override;

 protected:
  explicit RoomPropertiesBase(std::string name) : m_PropName(std::move(name)) {}
  void Init(const std::shared_ptr<RoomPropertiesBase>& self);

 private:
  std::string m_PropName;
  RtValue m_Value;
};
