/*
 * Turns typed records into byte messages and back from a single field list per record. A record's
 * static Fields template calls a functor on its members in turn: a FieldWriter appends them to a
 * ByteWriter, a FieldReader fills them from a ByteReader, so both directions share one order.
 * Encode puts the operation byte in front; Decode steps over that byte without comparing it, so a
 * receiver calls PeekOp first and picks the record type from the answer. Records without an
 * operation, such as StreamItem and PlayerInfo, travel inside others.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "services/realtime/Transport.h"
#include "services/realtime/Value.h"
#include "services/realtime/detail/Wire.h"

// The messages between a realtime client and the room server: one operation byte, then the fields in the order
// each record's Fields lists them. Both transports carry exactly these bytes.
namespace services::realtime::detail {

// View ids: actor * kViewsPerActor + n for a player's objects, 1..kViewsPerActor-1 for room objects.
inline constexpr int kViewsPerActor = 1000;

// The numbers go out as the first byte of a message, so renumbering one breaks any peer built with
// the old value. Client operations run from 1 to 15 and server ones from 64 to 78, which leaves
// room to extend both groups. A new entry also needs a case in OpName, or it prints as "unknown".
enum class Op : std::uint8_t {
  // client to server
  Authenticate = 1,
  Ping = 2,
  JoinLobby = 3,
  LeaveLobby = 4,
  CreateRoom = 5,
  JoinRoom = 6,
  JoinRandomRoom = 7,
  JoinOrCreateRoom = 8,
  LeaveRoom = 9,
  SetProperties = 10,
  SetRoomState = 11,
  Instantiate = 12,
  RemoteCall = 13,
  TransferOwnership = 14,
  Streams = 15,
  // server to client
  AuthResult = 64,
  Pong = 65,
  JoinedLobby = 66,
  RoomList = 67,
  JoinResult = 68,
  PlayerJoined = 69,
  PlayerLeft = 70,
  PropertiesChanged = 71,
  RoomStateChanged = 72,
  Instantiated = 73,
  RemoteCallEvent = 74,
  OwnershipChanged = 75,
  OwnershipFailed = 76,
  StreamsEvent = 77,
  LeftRoom = 78,
};

const char* OpName(Op op);

struct Authenticate {
  static constexpr Op kOp = Op::Authenticate;
  std::string appId;
  std::string appVersion;
  std::string nickName;
  std::uint8_t authType = 0;
  // Secrets among them: never log.
  Properties parameters;
  // S is const Authenticate when writing and plain Authenticate when reading, which lets one list
  // serve both. The comma operator runs the calls left to right, so their order is the wire order;
  // reordering them changes the format.
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.appId), f(s.appVersion), f(s.nickName), f(s.authType), f(s.parameters);
  }
};

struct Ping {
  static constexpr Op kOp = Op::Ping;
  double clientTime = 0;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.clientTime);
  }
};

struct JoinLobby {
  static constexpr Op kOp = Op::JoinLobby;
  std::string lobby;
  std::uint8_t lobbyType = 0;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.lobby), f(s.lobbyType);
  }
};

struct LeaveLobby {
  // With no fields the whole message is the single byte 4, and Decode throws if anything follows
  // it.
  static constexpr Op kOp = Op::LeaveLobby;
  template<class S, class F>
  static void Fields(S&, F&) {}
};

// Create, join, join a random room, join or create: one record, told apart by the operation.
struct RoomRequest {
  // Not in Fields: it travels as the operation byte, written by the Encode overload for this type.
  // A decoded request keeps CreateRoom here whatever byte arrived, so a receiver takes the real
  // operation from PeekOp.
  Op op = Op::CreateRoom;
  std::string name;
  bool isOpen = true;
  bool isVisible = true;
  int maxPlayers = 0;
  bool publishUserId = false;
  Properties roomProperties;
  std::string lobby;
  // The joining player's name and the properties it set before the join.
  std::string nickName;
  Properties playerProperties;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.name), f(s.isOpen), f(s.isVisible), f(s.maxPlayers), f(s.publishUserId), f(s.roomProperties), f(s.lobby),
        f(s.nickName), f(s.playerProperties);
  }
};

struct LeaveRoom {
  static constexpr Op kOp = Op::LeaveRoom;
  bool becomeInactive = false;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.becomeInactive);
  }
};

// Every operation inside a room names the room it was meant for, so a late message never lands in the next room.
struct SetProperties {
  static constexpr Op kOp = Op::SetProperties;
  std::uint32_t roomId = 0;
  int actor = 0;  // 0: the room's own table
  Properties changed;
  // expected is written whatever this flag says, so a given but empty table stays distinct from no
  // table at all.
  bool hasExpected = false;
  Properties expected;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.roomId), f(s.actor), f(s.changed), f(s.hasExpected), f(s.expected);
  }
};

struct SetRoomState {
  static constexpr Op kOp = Op::SetRoomState;
  // kOpen and kVisible are separate bits, so one byte can hold both as 1 | 2 = 3. The two flags
  // below are sent in every message, whatever which holds.
  static constexpr std::uint8_t kOpen = 1;
  static constexpr std::uint8_t kVisible = 2;
  std::uint32_t roomId = 0;
  std::uint8_t which = 0;
  bool isOpen = true;
  bool isVisible = true;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.roomId), f(s.which), f(s.isOpen), f(s.isVisible);
  }
};

struct Instantiate {
  static constexpr Op kOp = Op::Instantiate;
  std::uint32_t roomId = 0;
  // By the view id rule, n = 5 gives 3005 for actor 3 and plain 5 for the room. While n stays
  // below kViewsPerActor, dividing the id by it gives the actor back, or 0 for a room object.
  int viewId = 0;
  std::string path;
  engine::Vector3 position;
  engine::Quaternion rotation = engine::Quaternion::identity();
  std::uint8_t group = 0;
  ValueArray data;
  bool roomObject = false;
  std::uint8_t ownership = 0;
  double sendTime = 0;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.roomId), f(s.viewId), f(s.path), f(s.position), f(s.rotation), f(s.group), f(s.data), f(s.roomObject),
        f(s.ownership), f(s.sendTime);
  }
};

struct RemoteCall {
  static constexpr Op kOp = Op::RemoteCall;
  std::uint32_t roomId = 0;
  int viewId = 0;
  std::string name;
  std::uint8_t target = 0;
  ValueArray args;
  double sendTime = 0;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.roomId), f(s.viewId), f(s.name), f(s.target), f(s.args), f(s.sendTime);
  }
};

struct TransferOwnership {
  static constexpr Op kOp = Op::TransferOwnership;
  std::uint32_t roomId = 0;
  int viewId = 0;
  int newOwner = 0;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.roomId), f(s.viewId), f(s.newOwner);
  }
};

// One view's part of an observed-stream message: its values, encoded as one array.
struct StreamItem {
  int viewId = 0;
  // The message codec treats this as a length and raw bytes, so a Streams message can be decoded
  // and encoded again without unpacking any value. Decode therefore says nothing about whether the
  // inside is well formed; CheckStreamPayload does.
  Bytes payload;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.viewId), f(s.payload);
  }
};

struct Streams {
  static constexpr Op kOp = Op::Streams;
  std::uint32_t roomId = 0;
  double sendTime = 0;
  std::vector<StreamItem> items;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.roomId), f(s.sendTime), f(s.items);
  }
};

struct AuthResult {
  static constexpr Op kOp = Op::AuthResult;
  bool ok = false;
  int code = 0;
  std::string message;
  std::string userId;
  double serverTime = 0;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.ok), f(s.code), f(s.message), f(s.userId), f(s.serverTime);
  }
};

struct Pong {
  static constexpr Op kOp = Op::Pong;
  double clientTime = 0;
  double serverTime = 0;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.clientTime), f(s.serverTime);
  }
};

struct JoinedLobby {
  static constexpr Op kOp = Op::JoinedLobby;
  template<class S, class F>
  static void Fields(S&, F&) {}
};

struct RoomListEntry {
  std::string name;
  int playerCount = 0;
  int maxPlayers = 0;
  bool isOpen = true;
  bool isVisible = true;
  bool removed = false;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.name), f(s.playerCount), f(s.maxPlayers), f(s.isOpen), f(s.isVisible), f(s.removed);
  }
};

struct RoomList {
  static constexpr Op kOp = Op::RoomList;
  std::vector<RoomListEntry> rooms;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.rooms);
  }
};

struct PlayerInfo {
  int actor = 0;
  std::string nickName;
  // Empty unless the room publishes user ids (or the player is the receiver).
  std::string userId;
  Properties properties;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.actor), f(s.nickName), f(s.userId), f(s.properties);
  }
};

struct JoinResult {
  static constexpr Op kOp = Op::JoinResult;
  // A plain byte because the codec has no overload for Op, and an enum class does not convert to
  // one by itself.
  std::uint8_t op = 0;  // the request's Op
  // Every field is sent whatever the code is: a result that sets only op, code and message still
  // carries an empty player list and the defaults of the rest.
  int code = 0;
  std::string message;
  std::uint32_t roomId = 0;
  std::string name;
  bool isOpen = true;
  bool isVisible = true;
  int maxPlayers = 0;
  bool publishUserId = false;
  Properties roomProperties;
  int master = 0;
  int you = 0;
  std::vector<PlayerInfo> players;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.op), f(s.code), f(s.message), f(s.roomId), f(s.name), f(s.isOpen), f(s.isVisible), f(s.maxPlayers),
        f(s.publishUserId), f(s.roomProperties), f(s.master), f(s.you), f(s.players);
  }
};

struct PlayerJoined {
  static constexpr Op kOp = Op::PlayerJoined;
  PlayerInfo player;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.player);
  }
};

// A departure and everything it changes, applied by every client at once.
struct PlayerLeft {
  static constexpr Op kOp = Op::PlayerLeft;
  int actor = 0;
  int newMaster = 0;  // 0: the master stays
  std::vector<int> returned;   // room objects it held, back under the master
  std::vector<int> destroyed;  // its own objects
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.actor), f(s.newMaster), f(s.returned), f(s.destroyed);
  }
};

struct PropertiesChanged {
  static constexpr Op kOp = Op::PropertiesChanged;
  int actor = 0;  // 0: the room
  Properties changed;
  int sender = 0;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.actor), f(s.changed), f(s.sender);
  }
};

struct RoomStateChanged {
  static constexpr Op kOp = Op::RoomStateChanged;
  bool isOpen = true;
  bool isVisible = true;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.isOpen), f(s.isVisible);
  }
};

// Holds Instantiate's fields without roomId, plus creator and owner. The layouts differ, so the
// bytes of a request cannot be passed on as the event; it has to be encoded anew. The same goes
// for RemoteCall and RemoteCallEvent, which drops roomId and target and adds sender.
struct Instantiated {
  static constexpr Op kOp = Op::Instantiated;
  int viewId = 0;
  std::string path;
  engine::Vector3 position;
  engine::Quaternion rotation = engine::Quaternion::identity();
  std::uint8_t group = 0;
  ValueArray data;
  int creator = 0;
  int owner = 0;  // 0: the room's, controlled by the master
  bool roomObject = false;
  std::uint8_t ownership = 0;
  double sendTime = 0;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.viewId), f(s.path), f(s.position), f(s.rotation), f(s.group), f(s.data), f(s.creator), f(s.owner),
        f(s.roomObject), f(s.ownership), f(s.sendTime);
  }
};

struct RemoteCallEvent {
  static constexpr Op kOp = Op::RemoteCallEvent;
  int viewId = 0;
  std::string name;
  ValueArray args;
  int sender = 0;
  double sendTime = 0;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.viewId), f(s.name), f(s.args), f(s.sender), f(s.sendTime);
  }
};

struct OwnershipChanged {
  static constexpr Op kOp = Op::OwnershipChanged;
  int viewId = 0;
  int newOwner = 0;
  int previousOwner = 0;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.viewId), f(s.newOwner), f(s.previousOwner);
  }
};

struct OwnershipFailed {
  static constexpr Op kOp = Op::OwnershipFailed;
  int viewId = 0;
  int requestedOwner = 0;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.viewId), f(s.requestedOwner);
  }
};

// Like Streams but with sender in place of roomId. The two are not interchangeable on the wire: a
// roomId of 5 is written as 5, a sender of 5 as 10, because signed ints go through zigzag. The
// items have the same form in both.
struct StreamsEvent {
  static constexpr Op kOp = Op::StreamsEvent;
  int sender = 0;
  double sendTime = 0;
  std::vector<StreamItem> items;
  template<class S, class F>
  static void Fields(S& s, F& f) {
    f(s.sender), f(s.sendTime), f(s.items);
  }
};

struct LeftRoom {
  static constexpr Op kOp = Op::LeftRoom;
  template<class S, class F>
  static void Fields(S&, F&) {}
};

// ---- the codec

struct FieldWriter {
  ByteWriter& w;
  void operator()(bool v) { w.Bool(v); }
  void operator()(std::uint8_t v) { w.U8(v); }
  void operator()(int v) { w.VarI(v); }
  void operator()(std::uint32_t v) { w.VarU(v); }
  void operator()(double v) { w.F64(v); }
  void operator()(const std::string& v) { w.Str(v); }
  void operator()(const engine::Vector3& v) { w.F32(v.x), w.F32(v.y), w.F32(v.z); }
  void operator()(const engine::Quaternion& q) { w.F32(q.x), w.F32(q.y), w.F32(q.z), w.F32(q.w); }
  void operator()(const Properties& p) { w.Props(p); }
  // A bare count and the values, with no type byte in front, since both ends know the field is an
  // array. An array nested inside a Value does get one.
  void operator()(const ValueArray& a) {
    w.VarU(a.size());
    for (const Value& v : a) w.Val(v);
  }
  void operator()(const Bytes& b) { w.Bytes(b); }
  // Preferred to the vector template below because a non-template wins an equal match; int has no
  // Fields for that template to call.
  void operator()(const std::vector<int>& v) {
    w.VarU(v.size());
    for (int i : v) w.VarI(i);
  }
  template<class T>
  void operator()(const std::vector<T>& items) {
    w.VarU(items.size());
    for (const T& item : items) T::Fields(item, *this);
  }
  // Takes single nested records, such as the player in PlayerJoined. The constraint limits it to
  // types with a Fields, so an unsupported member type is refused at the call and not inside this
  // body.
  template<class T>
    requires requires(const T& t, FieldWriter& f) { T::Fields(t, f); }
  void operator()(const T& record) {
    T::Fields(record, *this);
  }
};

// Mirror of FieldWriter: an overload must consume exactly what its counterpart appended, or the
// fields after it are read from the wrong place. Parameters are non-const references, so a
// member's exact type decides and no numeric conversion steps in. A DecodeError can leave the
// record half filled.
struct FieldReader {
  ByteReader& r;
  void operator()(bool& v) { v = r.Bool(); }
  void operator()(std::uint8_t& v) { v = r.U8(); }
  void operator()(int& v) { v = r.Int(); }
  void operator()(std::uint32_t& v) { v = r.U32(); }
  void operator()(double& v) { v = r.F64(); }
  void operator()(std::string& v) { v = r.Str(); }
  void operator()(engine::Vector3& v) {
    v.x = r.F32();
    v.y = r.F32();
    v.z = r.F32();
  }
  void operator()(engine::Quaternion& q) {
    q.x = r.F32();
    q.y = r.F32();
    q.z = r.F32();
    q.w = r.F32();
  }
  void operator()(Properties& p) { p = r.Props(); }
  void operator()(ValueArray& a) {
    // Count throws when n exceeds the bytes left, so a short message that claims a million values
    // fails before the reserve.
    const std::size_t n = r.Count();
    a.clear();
    a.reserve(n);
    // Depth 1 because the array itself stands at depth 0. CheckStreamPayload must use the same
    // start, or the two would disagree on how deep a payload may nest.
    for (std::size_t i = 0; i < n; ++i) a.push_back(r.Val(1));
  }
  void operator()(Bytes& b) { b = r.Bytes(); }
  void operator()(std::vector<int>& v) {
    const std::size_t n = r.Count();
    v.resize(n);
    for (int& i : v) i = r.Int();
  }
  template<class T>
  void operator()(std::vector<T>& items) {
    // Count relies on an item taking at least one byte. An item type with an empty Fields would
    // break that: three of them write the count 3 and nothing more, which Count refuses at the end
    // of a message.
    const std::size_t n = r.Count();
    items.clear();
    items.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      T item;
      T::Fields(item, *this);
      items.push_back(std::move(item));
    }
  }
  template<class T>
    requires requires(T& t, FieldReader& f) { T::Fields(t, f); }
  void operator()(T& record) {
    T::Fields(record, *this);
  }
};

template<class T>
Bytes Encode(const T& message) {
  ByteWriter w;
  w.U8(static_cast<std::uint8_t>(T::kOp));
  FieldWriter f{w};
  T::Fields(message, f);
  return w.Take();
}

// RoomRequest has no static kOp, so the template above cannot serve it. This overload is the
// better match and takes the operation from the object, which lets one record go out as any of its
// four operations.
inline Bytes Encode(const RoomRequest& request) {
  ByteWriter w;
  w.U8(static_cast<std::uint8_t>(request.op));
  FieldWriter f{w};
  RoomRequest::Fields(request, f);
  return w.Take();
}

// Encodes once into const bytes behind a shared pointer, so several holders can keep the same
// buffer, which is freed with the last of them.
template<class T>
SharedBytes EncodeShared(const T& message) {
  return std::make_shared<const Bytes>(Encode(message));
}

// The operation of a message; throws DecodeError for an empty one.
Op PeekOp(const Bytes& bytes);

// The fields after the operation byte; throws DecodeError unless they are exactly a T.
template<class T>
T Decode(const Bytes& bytes) {
  ByteReader r(bytes);
  // Steps over the operation byte, throwing if there is none, but does not compare it with T. A
  // JoinedLobby message would decode as a LeftRoom without an error, since both are one byte long.
  r.U8();
  T message;
  FieldReader f{r};
  T::Fields(message, f);
  // Leftover bytes are an error, so a peer that appends a field to a record is refused by a reader
  // with the old list; both ends have to change together.
  r.ExpectEnd();
  return message;
}

// Checks that a stream payload is one well-formed array of values.
void CheckStreamPayload(const Bytes& payload);
Bytes EncodeStreamPayload(const ValueArray& values);
ValueArray DecodeStreamPayload(const Bytes& payload);

}  // namespace services::realtime::detail
