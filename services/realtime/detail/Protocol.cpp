/*
 * Gives operations printable names, reads a message's leading operation byte, and packs, unpacks
 * or checks the value array inside a stream item. Such a payload has no operation byte of its own:
 * it is a count followed by that many values. Checking and decoding both demand that the input
 * ends exactly after the last value.
 */
#include "services/realtime/detail/Protocol.h"

namespace services::realtime::detail {

const char* OpName(Op op) {
  switch (op) {
    case Op::Authenticate: return "Authenticate";
    case Op::Ping: return "Ping";
    case Op::JoinLobby: return "JoinLobby";
    case Op::LeaveLobby: return "LeaveLobby";
    case Op::CreateRoom: return "CreateRoom";
    case Op::JoinRoom: return "JoinRoom";
    case Op::JoinRandomRoom: return "JoinRandomRoom";
    case Op::JoinOrCreateRoom: return "JoinOrCreateRoom";
    case Op::LeaveRoom: return "LeaveRoom";
    case Op::SetProperties: return "SetProperties";
    case Op::SetRoomState: return "SetRoomState";
    case Op::Instantiate: return "Instantiate";
    case Op::RemoteCall: return "RemoteCall";
    case Op::TransferOwnership: return "TransferOwnership";
    case Op::Streams: return "Streams";
    case Op::AuthResult: return "AuthResult";
    case Op::Pong: return "Pong";
    case Op::JoinedLobby: return "JoinedLobby";
    case Op::RoomList: return "RoomList";
    case Op::JoinResult: return "JoinResult";
    case Op::PlayerJoined: return "PlayerJoined";
    case Op::PlayerLeft: return "PlayerLeft";
    case Op::PropertiesChanged: return "PropertiesChanged";
    case Op::RoomStateChanged: return "RoomStateChanged";
    case Op::Instantiated: return "Instantiated";
    case Op::RemoteCallEvent: return "RemoteCallEvent";
    case Op::OwnershipChanged: return "OwnershipChanged";
    case Op::OwnershipFailed: return "OwnershipFailed";
    case Op::StreamsEvent: return "StreamsEvent";
    case Op::LeftRoom: return "LeftRoom";
  }
  // Reached when a byte was cast to an Op with no enumerator, such as 40.
  return "unknown";
}

Op PeekOp(const Bytes& bytes) {
  if (bytes.empty()) throw DecodeError("empty message");
  // The cast accepts any byte, so 200 comes back as an Op that equals none of the enumerators; a
  // switch on the result needs a fallback.
  return static_cast<Op>(bytes[0]);
}

void CheckStreamPayload(const Bytes& payload) {
  ByteReader r(payload);
  const std::size_t n = r.Count();
  // Elements start at depth 1 because the payload itself counts as the array at depth 0, the same
  // numbering FieldReader uses when decoding.
  for (std::size_t i = 0; i < n; ++i) r.SkipVal(1);
  r.ExpectEnd();
}

Bytes EncodeStreamPayload(const ValueArray& values) {
  ByteWriter w;
  FieldWriter f{w};
  f(values);
  return w.Take();
}

ValueArray DecodeStreamPayload(const Bytes& payload) {
  ByteReader r(payload);
  ValueArray values;
  FieldReader f{r};
  f(values);
  r.ExpectEnd();
  return values;
}

}  // namespace services::realtime::detail
