/*
 * Runs the room server's state: connected peers, the rooms they share, and the members, properties
 * and network objects of each room. A message enters through Receive, is decoded and sorted by
 * Dispatch, and reaches a handler that checks the sender's rights, changes the room and sends the
 * result to those concerned. Authentication answers take another way: they collect in a locked
 * inbox, and Step applies them, so Step has to be called regularly. Nothing but that inbox is
 * locked, so all other calls must come from one thread at a time.
 */
#include "services/realtime/RoomServer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "services/realtime/detail/Protocol.h"

namespace services::realtime {

namespace detail {

// Named rather than unnamed: ServerCore, declared in the header, holds these types.
namespace server_parts {

// The last actor number a room gives out. Numbers are not reused within a room, so one that has
// handed out this number takes no more joins, even with seats free.
constexpr int kMaxActor = 99999;
// A client's send time is taken as it says, within this much before the server's clock and never after it.
constexpr double kMaxSendAge = 60.0;
const char* const kUserKey = "username";
const char* const kTokenKey = "token";

struct Room;

// One connection. `room` and `actor` are set together in Join and cleared together in
// RemoveFromRoom; 0 means no actor. The pointer refers to a room owned by ServerCore::rooms, so
// the last member has to let go of it before the room is erased.
struct Peer {
  RoomServer::PeerId id = 0;
  std::shared_ptr<IServerLink> link;
  enum class Stage { Connected, Authenticating, Ready } stage = Stage::Connected;
  // Names the check this peer waits for. Serials count from 1, so the initial 0 matches no answer.
  std::uint64_t authSerial = 0;
  std::string partition;  // app id and version: rooms are shared only within it
  std::string userId;
  std::string nickName;
  bool inLobby = false;
  Room* room = nullptr;
  int actor = 0;
};

// A peer's seat in a room. `peer` is not owned: Disconnected takes the peer out of its room before
// destroying it, which keeps this pointer from dangling.
struct Member {
  int actor = 0;
  Peer* peer = nullptr;
  std::string nickName;
  std::string userId;
  Properties properties;
};

// Keeps a network object as the very message that announced it. Late joiners are sent this
// message, so an ownership change has to be written into it or they would learn the wrong owner.
struct ViewRecord {
  Instantiated event;  // owner kept current
  bool roomObject() const { return event.roomObject; }
};

struct Room {
  std::uint32_t id = 0;
  // Grows with each room created. Random joins compare it to find the oldest room, since the map
  // of rooms is sorted by key and not by age.
  std::uint64_t order = 0;
  std::string partition;
  std::string name;
  bool isOpen = true;
  bool isVisible = true;
  int maxPlayers = 8;
  bool publishUserId = false;
  Properties properties;
  std::map<int, Member> members;  // by actor number: the lowest is the next master
  int nextActor = 1;
  int master = 0;
  std::unordered_map<int, ViewRecord> views;
  std::vector<int> viewOrder;  // creation order, for the replay to late joiners

  bool Full() const { return static_cast<int>(members.size()) >= maxPlayers; }
  // Who runs the object: its owner, or the master while the owner is 0. With master 3, an object
  // with owner 0 is run by actor 3, and after a transfer to actor 5 by actor 5.
  int Controller(const ViewRecord& v) const { return v.event.owner != 0 ? v.event.owner : master; }
};

// Bounds what a key chosen by a client adds to a log line: 40 bytes pass unchanged, 41 become the
// first 40 and three dots.
std::string ShortName(const std::string& name) { return name.size() > 40 ? name.substr(0, 40) + "..." : name; }

}  // namespace server_parts

using namespace server_parts;

struct ServerCore {
  RoomServer::Options options;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  engine::LogSink logs;
  RoomServer::Stats stats;

  RoomServer::PeerId nextPeer = 1;
  std::unordered_map<RoomServer::PeerId, std::unique_ptr<Peer>> peers;
  std::map<std::string, std::unique_ptr<Room>> rooms;  // by partition + '\n' + name
  std::uint32_t nextRoomId = 1;
  std::uint64_t nextRoomOrder = 1;
  std::uint64_t nextAuthSerial = 1;
  std::uint64_t nextGeneratedName = 1;

  struct AuthDone {
    RoomServer::PeerId peer;
    std::uint64_t serial;
    bool valid;
  };
  // Answers of the check, from whatever thread gave them; shared with the check's callbacks, which may outlive
  // the server.
  struct AuthInbox {
    std::mutex mutex;
    std::vector<AuthDone> done;
    // May run on any thread, so it does no more than queue the answer. Peers and rooms are not
    // locked and must not be touched from here.
    void Put(AuthDone d) {
      std::lock_guard lock(mutex);
      done.push_back(d);
    }
  };
  std::shared_ptr<AuthInbox> authInbox = std::make_shared<AuthInbox>();

  double Now() const {
    if (options.clock) return options.clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  void Log(engine::LogLevel level, std::string text) { logs.Write(level, "room server: " + std::move(text)); }
  // Counts and logs a message that is not carried out. The sender gets no answer and stays
  // connected.
  void Refuse(const Peer& p, const std::string& what) {
    ++stats.dropped;
    Log(engine::LogLevel::Warning, "dropped " + what + " from peer " + std::to_string(p.id) +
                                       (p.actor != 0 ? " (actor " + std::to_string(p.actor) + ")" : ""));
  }

  static std::string Key(const std::string& partition, const std::string& name) { return partition + '\n' + name; }

  // ---- sending

  void Send(Peer& p, Channel channel, const SharedBytes& bytes) {
    // A peer without a link is skipped and not counted as sent. Disconnected drops the link first,
    // so nothing is sent to a connection that has ended.
    if (!p.link) return;
    ++stats.sent;
    p.link->Send(channel, bytes);
  }
  template<class T>
  void Send(Peer& p, const T& message) {
    Send(p, Channel::Reliable, EncodeShared(message));
  }
  // Sends one shared encoding to every member. Actor numbers start at 1, so the default 0 for
  // `exceptActor` leaves nobody out.
  void Broadcast(Room& room, Channel channel, const SharedBytes& bytes, int exceptActor = 0) {
    for (auto& [actor, m] : room.members) {
      if (actor != exceptActor && m.peer != nullptr) Send(*m.peer, channel, bytes);
    }
  }

  // ---- lobby lists

  static RoomListEntry Entry(const Room& r, bool removed) {
    return RoomListEntry{r.name, static_cast<int>(r.members.size()), r.maxPlayers, r.isOpen, r.isVisible, removed};
  }
  // Tells the lobby peers of the room's partition about its present state. The message is encoded
  // when the first listener is found and then shared, so an empty lobby costs no encoding.
  void AnnounceToLobby(const Room& r, bool removed) {
    SharedBytes bytes;
    for (auto& [id, p] : peers) {
      if (!p->inLobby || p->partition != r.partition) continue;
      if (!bytes) {
        RoomList list;
        // Hiding a room has to take it off lists already sent, so a hidden room is reported as
        // removed although it lives on.
        list.rooms.push_back(Entry(r, removed || !r.isVisible));
        bytes = EncodeShared(list);
      }
      Send(*p, Channel::Reliable, bytes);
    }
  }
  void SendFullList(Peer& p) {
    RoomList list;
    for (auto& [key, r] : rooms) {
      // Closed and full rooms are listed too; only hidden ones are left out. With no room to show,
      // the empty list is still sent.
      if (r->partition == p.partition && r->isVisible) list.rooms.push_back(Entry(*r, false));
    }
    Send(p, list);
  }

  // ---- entry points

  RoomServer::PeerId Connect(std::shared_ptr<IServerLink> link) {
    auto p = std::make_unique<Peer>();
    p->id = nextPeer++;
    p->link = std::move(link);
    const RoomServer::PeerId id = p->id;
    peers.emplace(id, std::move(p));
    return id;
  }

  // Ends a connection; an unknown id is ignored, so a second report for the same peer does no
  // harm. The order matters: the link goes first, then the seat, which needs the Peer alive, and
  // the Peer itself last.
  void Disconnected(RoomServer::PeerId id) {
    auto it = peers.find(id);
    if (it == peers.end()) return;
    Peer& p = *it->second;
    p.link.reset();
    if (p.room != nullptr) RemoveFromRoom(p);
    peers.erase(it);
  }

  void Step() {
    std::vector<AuthDone> done;
    {
      // The answers are swapped out under the lock and applied after it is released. FinishAuth
      // can therefore run without blocking a thread that delivers another answer, which then waits
      // for the next Step.
      std::lock_guard lock(authInbox->mutex);
      done.swap(authInbox->done);
    }
    for (const AuthDone& d : done) FinishAuth(d);
  }

  // Checks the size before any decoding. Dispatch decodes a message before its handler acts on it,
  // so bytes that fail to decode are dropped with the peer's state unchanged and the connection
  // open.
  void Receive(RoomServer::PeerId id, Channel channel, const Bytes& bytes) {
    auto it = peers.find(id);
    if (it == peers.end()) return;
    Peer& p = *it->second;
    ++stats.received;
    if (bytes.size() > kMaxMessageBytes) {
      Refuse(p, "a message of " + std::to_string(bytes.size()) + " bytes (over 64 KiB)");
      return;
    }
    try {
      Dispatch(p, channel, bytes);
    } catch (const DecodeError& e) {
      Refuse(p, std::string("a message that does not decode (") + e.what() + ")");
    }
  }

  void Dispatch(Peer& p, Channel channel, const Bytes& bytes) {
    const Op op = PeekOp(bytes);
    // The rule works one way: a message other than streams is refused on the unreliable channel,
    // while streams on the reliable one pass.
    if (channel == Channel::Unreliable && op != Op::Streams) {
      Refuse(p, std::string("a ") + OpName(op) + " on the unreliable channel");
      return;
    }
    // Pings are answered before the stage is checked, so a client can measure the clock without
    // having authenticated. Its own time goes back with the server's, which lets it work out the
    // round trip.
    if (op == Op::Ping) {
      const Ping ping = Decode<Ping>(bytes);
      Send(p, Pong{ping.clientTime, Now()});
      return;
    }
    if (op == Op::Authenticate) {
      StartAuth(p, Decode<Authenticate>(bytes));
      return;
    }
    if (p.stage != Peer::Stage::Ready) {
      Refuse(p, std::string("a ") + OpName(op) + " before authentication");
      return;
    }
    switch (op) {
      case Op::JoinLobby: JoinLobbyOp(p); return;
      case Op::LeaveLobby:
        // The decoded value is not needed; the call is there to reject malformed bytes before the
        // lobby flag changes.
        Decode<LeaveLobby>(bytes);
        p.inLobby = false;
        return;
      case Op::CreateRoom:
      case Op::JoinRoom:
      case Op::JoinRandomRoom:
      case Op::JoinOrCreateRoom: {
        // Four operations share this layout, so the fields are read by hand after skipping one
        // byte. The operation is filled in from the peeked value, because RoomOp chooses by it and
        // Fail sends it back.
        RoomRequest request;
        ByteReader r(bytes);
        r.U8();
        FieldReader f{r};
        RoomRequest::Fields(request, f);
        r.ExpectEnd();
        request.op = op;
        RoomOp(p, request);
        return;
      }
      case Op::LeaveRoom:
        Decode<LeaveRoom>(bytes);
        if (p.room == nullptr) {
          Refuse(p, "a leave while in no room");
          return;
        }
        // The leaver is out of the member list before the others are told, so it gets LeftRoom and
        // not the PlayerLeft meant for those who stay.
        RemoveFromRoom(p);
        Send(p, LeftRoom{});
        return;
      case Op::SetProperties: SetPropertiesOp(p, Decode<SetProperties>(bytes)); return;
      case Op::SetRoomState: SetRoomStateOp(p, Decode<SetRoomState>(bytes)); return;
      case Op::Instantiate: InstantiateOp(p, Decode<Instantiate>(bytes)); return;
      case Op::RemoteCall: RemoteCallOp(p, Decode<RemoteCall>(bytes)); return;
      case Op::TransferOwnership: TransferOp(p, Decode<TransferOwnership>(bytes)); return;
      case Op::Streams: StreamsOp(p, Decode<Streams>(bytes)); return;
      default: Refuse(p, "a message of unknown type " + std::to_string(static_cast<int>(op))); return;
    }
  }

  // ---- authentication

  void StartAuth(Peer& p, Authenticate request) {
    // The stage never returns to Connected: a check ends in Ready or in the end of the connection.
    // Each connection thus gets one attempt, and a client that failed must connect again.
    if (p.stage != Peer::Stage::Connected) {
      Refuse(p, "a second authentication");
      return;
    }
    p.stage = Peer::Stage::Authenticating;
    p.partition = request.appId + '\n' + request.appVersion;
    p.nickName = request.nickName;
    const std::string user = Lookup(request.parameters, kUserKey).ToString();
    const std::uint64_t serial = nextAuthSerial++;
    p.authSerial = serial;
    p.userId = user;
    const RoomServer::PeerId id = p.id;
    // Without an authenticator a non-empty user name is accepted. The answer still goes through
    // the inbox, so the result comes from Step here too and never from inside Receive.
    if (!options.authenticator) {
      authInbox->Put(AuthDone{id, serial, !user.empty()});
      return;
    }
    IRealtimeAuthenticator::Request check{user, Lookup(request.parameters, kTokenKey).ToString(), request.appId,
                                          request.appVersion};
    // Held for the call: an answer given at once may come back while the check is being replaced.
    const std::shared_ptr<IRealtimeAuthenticator> authenticator = options.authenticator;
    // The callback holds the inbox, the peer's id and the serial, but neither the Peer nor the
    // server, since both may be gone when the answer comes.
    authenticator->Validate(check, [inbox = authInbox, id, serial](bool valid) { inbox->Put({id, serial, valid}); });
  }

  void FinishAuth(const AuthDone& d) {
    auto it = peers.find(d.peer);
    // An answer for a peer that has left, or for another check than the one it waits for, is
    // dropped.
    if (it == peers.end() || it->second->authSerial != d.serial) return;
    Peer& p = *it->second;
    if (!d.valid) {
      Log(engine::LogLevel::Warning, "refused the authentication of peer " + std::to_string(p.id));
      // The refusal must go out while the link is still there. Disconnected then destroys the
      // Peer, so `p` may not be used after that call.
      Send(p, AuthResult{false, ErrorCode::InvalidAuthentication, "Authentication failed", {}, Now()});
      if (p.link) p.link->Close();
      Disconnected(p.id);
      return;
    }
    p.stage = Peer::Stage::Ready;
    Send(p, AuthResult{true, ErrorCode::Ok, {}, p.userId, Now()});
  }

  // ---- lobby and rooms

  void JoinLobbyOp(Peer& p) {
    if (p.room != nullptr) {
      Refuse(p, "a lobby join from inside a room");
      return;
    }
    // The flag makes AnnounceToLobby reach this peer from now on. The confirmation goes out before
    // the list, so the client knows it is in the lobby when the rooms arrive.
    p.inLobby = true;
    Send(p, JoinedLobby{});
    SendFullList(p);
  }

  Room* FindRoom(const std::string& partition, const std::string& name) {
    auto it = rooms.find(Key(partition, name));
    return it != rooms.end() ? it->second.get() : nullptr;
  }

  // Answers a failed request with the operation that was asked for. Success may name another one:
  // JoinOrCreateRoom is answered as CreateRoom or JoinRoom, which tells the client what happened,
  // but its failure comes back as JoinOrCreateRoom.
  void Fail(Peer& p, const RoomRequest& request, int code, std::string message) {
    JoinResult result;
    result.op = static_cast<std::uint8_t>(request.op);
    result.code = code;
    result.message = std::move(message);
    Send(p, result);
  }

  void RoomOp(Peer& p, const RoomRequest& request) {
    if (p.room != nullptr) {
      Fail(p, request, ErrorCode::InvalidOperation, "Already in a room");
      return;
    }
    switch (request.op) {
      case Op::CreateRoom: {
        // An empty name is no clash: Create then makes one up.
        if (!request.name.empty() && FindRoom(p.partition, request.name) != nullptr) {
          Fail(p, request, ErrorCode::GameIdAlreadyExists, "A room with that name exists already");
          return;
        }
        Create(p, request, Op::CreateRoom);
        return;
      }
      case Op::JoinRoom: {
        Room* room = FindRoom(p.partition, request.name);
        if (room == nullptr) {
          Fail(p, request, ErrorCode::GameDoesNotExist, "No room of that name");
          return;
        }
        TryJoin(p, *room, request);
        return;
      }
      case Op::JoinOrCreateRoom: {
        if (Room* room = FindRoom(p.partition, request.name)) {
          TryJoin(p, *room, request);
        } else {
          Create(p, request, Op::CreateRoom);
        }
        return;
      }
      case Op::JoinRandomRoom: {
        // The oldest room with a free seat, so that rooms fill up.
        Room* best = nullptr;
        for (auto& [key, r] : rooms) {
          // These tests cover all that TryJoin would refuse, which is why the chosen room goes
          // straight to Join. Hidden rooms are passed over here, though they can be joined by
          // name.
          if (r->partition != p.partition || !r->isOpen || !r->isVisible || r->Full() || r->nextActor > kMaxActor) {
            continue;
          }
          if (best == nullptr || r->order < best->order) best = r.get();
        }
        if (best == nullptr) {
          Fail(p, request, ErrorCode::NoMatchFound, "No match found");
          return;
        }
        Join(p, *best, request, Op::JoinRandomRoom);
        return;
      }
      default: return;
    }
  }

  // Closed is tested before full, so a room that is both answers GameClosed. A room out of actor
  // numbers counts as full.
  void TryJoin(Peer& p, Room& room, const RoomRequest& request) {
    if (!room.isOpen) {
      Fail(p, request, ErrorCode::GameClosed, "The room is closed");
    } else if (room.Full() || room.nextActor > kMaxActor) {
      Fail(p, request, ErrorCode::GameFull, "The room is full");
    } else {
      Join(p, room, request, Op::JoinRoom);
    }
  }

  void Create(Peer& p, const RoomRequest& request, Op answeredAs) {
    auto room = std::make_unique<Room>();
    room->id = nextRoomId++;
    room->order = nextRoomOrder++;
    room->partition = p.partition;
    room->name = request.name;
    // Both callers have ruled out a requested name that is taken, so the loop serves empty names.
    // It also steps over generated names that a client chose itself: with "room-1" in use, the
    // next one tried is "room-2".
    while (room->name.empty() || FindRoom(p.partition, room->name) != nullptr) {
      room->name = "room-" + std::to_string(nextGeneratedName++);
    }
    room->isOpen = request.isOpen;
    room->isVisible = request.isVisible;
    const int cap = std::max(1, options.maxPlayersPerRoom);
    // Zero, negative and too large requests all get the cap. With a cap of 8, requests for 0 and
    // 12 give 8, and a request for 4 gives 4. The cap itself is at least 1, so the creator always
    // fits.
    room->maxPlayers = request.maxPlayers <= 0 || request.maxPlayers > cap ? cap : request.maxPlayers;
    room->publishUserId = request.publishUserId;
    for (const auto& [key, value] : request.roomProperties) {
      // Null stands for "remove this key" in property writes, so a table never stores one. Join
      // filters the player's properties likewise.
      if (!value.IsNull()) room->properties[key] = value;
    }
    // Taken before the map receives the pointer, because `room` is empty after the move.
    Room& r = *room;
    rooms.emplace(Key(r.partition, r.name), std::move(room));
    Join(p, r, request, answeredAs);
  }

  // Describes a member as one receiver may see it. The user id is left blank unless the room
  // publishes ids or the receiver is that member, so player messages are built per receiver and
  // not broadcast.
  PlayerInfo Info(const Room& room, const Member& m, const Member& receiver) const {
    const bool showId = room.publishUserId || m.actor == receiver.actor;
    return PlayerInfo{m.actor, m.nickName, showId ? m.userId : std::string(), m.properties};
  }

  // Seats the peer and informs everyone. The caller has already checked that the room is open and
  // has space; nothing here refuses.
  void Join(Peer& p, Room& room, const RoomRequest& request, Op answeredAs) {
    Member m;
    m.actor = room.nextActor++;
    m.peer = &p;
    m.nickName = request.nickName;
    m.userId = p.userId;
    for (const auto& [key, value] : request.playerProperties) {
      if (!value.IsNull()) m.properties[key] = value;
    }
    const int actor = m.actor;
    auto [it, inserted] = room.members.emplace(actor, std::move(m));
    // Refers to the stored copy, since `m` has been moved from. Map entries do not move, so the
    // reference holds while the messages are built.
    const Member& me = it->second;
    if (room.master == 0) room.master = actor;
    p.room = &room;
    p.actor = actor;
    p.inLobby = false;

    JoinResult result;
    result.op = static_cast<std::uint8_t>(answeredAs);
    result.roomId = room.id;
    result.name = room.name;
    result.isOpen = room.isOpen;
    result.isVisible = room.isVisible;
    result.maxPlayers = room.maxPlayers;
    result.publishUserId = room.publishUserId;
    result.roomProperties = room.properties;
    result.master = room.master;
    result.you = actor;
    // The joiner is a member by now, so the list it receives includes itself. This result must
    // precede the objects sent below, which belong to a room the client does not know until then.
    for (const auto& [a, other] : room.members) result.players.push_back(Info(room, other, me));
    Send(p, result);
    // Objects made before the join, in the order they were made.
    for (int viewId : room.viewOrder) Send(p, room.views.at(viewId).event);

    for (auto& [a, other] : room.members) {
      if (a == actor || other.peer == nullptr) continue;
      Send(*other.peer, PlayerJoined{Info(room, me, other)});
    }
    AnnounceToLobby(room, false);
  }

  // Takes a peer out of its room, which must not be null. It settles the master, then the objects,
  // and tells the remaining members everything in one PlayerLeft message.
  void RemoveFromRoom(Peer& p) {
    Room& room = *p.room;
    const int actor = p.actor;
    p.room = nullptr;
    p.actor = 0;
    room.members.erase(actor);
    if (room.members.empty()) {
      // Announced before the erase, which destroys the room and its objects and leaves `room`
      // dangling.
      AnnounceToLobby(room, true);
      rooms.erase(Key(room.partition, room.name));
      return;
    }
    PlayerLeft left;
    left.actor = actor;
    const bool wasMaster = room.master == actor;
    if (wasMaster) {
      // Actor numbers only grow, so the lowest is the member who has been there longest. If 1
      // leaves a room of 1, 2 and 3, actor 2 becomes master.
      room.master = room.members.begin()->first;
      left.newMaster = room.master;
    }
    std::vector<int> keep;
    keep.reserve(room.viewOrder.size());
    for (int viewId : room.viewOrder) {
      ViewRecord& v = room.views.at(viewId);
      // The creator decides, not the holder. If actor 2 made an object and handed it to 3, it is
      // destroyed when 2 leaves, but goes back to 2 when 3 leaves.
      if (!v.roomObject() && v.event.creator == actor) {
        left.destroyed.push_back(viewId);
        room.views.erase(viewId);
        continue;
      }
      keep.push_back(viewId);
      if (v.event.owner == actor) {
        // A room object goes back to the room (the master); a player's object to its creator.
        v.event.owner = v.roomObject() ? 0 : v.event.creator;
        left.returned.push_back(viewId);
      } else if (wasMaster && v.roomObject() && v.event.owner == 0) {
        // The room's objects nobody held were the old master's to run: the new master hears that they are its.
        left.returned.push_back(viewId);
      }
    }
    room.viewOrder = std::move(keep);
    Broadcast(room, Channel::Reliable, EncodeShared(left));
    AnnounceToLobby(room, false);
  }

  // Whether a message meant for room `roomId` comes from a member of that room.
  bool InRoom(const Peer& p, std::uint32_t roomId, const char* what) {
    if (p.room == nullptr || p.room->id != roomId) {
      Refuse(p, std::string(what) + " naming a room it is not in");
      return false;
    }
    return true;
  }

  // Bounds a send time claimed by a client. At server time 100, a claim of 95 is kept, while 100.5
  // and 30 both become 100. The first test is written as a negation so that a NaN is replaced as
  // well.
  double SendTime(double claimed) const {
    const double now = Now();
    if (!(claimed <= now) || claimed < now - kMaxSendAge) return now;
    return claimed;
  }

  // Writes to the room's table when `actor` is 0, otherwise to that member's.
  void SetPropertiesOp(Peer& p, SetProperties m) {
    if (!InRoom(p, m.roomId, "a property write")) return;
    Room& room = *p.room;
    Properties* table = &room.properties;
    if (m.actor != 0) {
      auto it = room.members.find(m.actor);
      if (it == room.members.end()) {
        Refuse(p, "a property write for actor " + std::to_string(m.actor) + ", who is not in its room");
        return;
      }
      table = &it->second.properties;
    }
    // All expected values are compared before anything is written, so a write happens whole or not
    // at all. The sender of a failed one gets no message; only the log shows it.
    if (m.hasExpected) {
      for (const auto& [key, expected] : m.expected) {
        if (!(Lookup(*table, key) == expected)) {
          Log(engine::LogLevel::Info, "a check-and-set of key \"" + ShortName(key) + "\" from actor " +
                                          std::to_string(p.actor) + " did not match; nothing written");
          return;
        }
      }
    }
    for (const auto& [key, value] : m.changed) {
      if (value.IsNull()) {
        table->erase(key);
      } else {
        (*table)[key] = value;
      }
    }
    // The writer is included, so it sees its change in the same order as everyone else.
    Broadcast(room, Channel::Reliable, EncodeShared(PropertiesChanged{m.actor, std::move(m.changed), p.actor}));
  }

  void SetRoomStateOp(Peer& p, const SetRoomState& m) {
    if (!InRoom(p, m.roomId, "a room state change")) return;
    Room& room = *p.room;
    if (room.master != p.actor) {
      Refuse(p, "a room state change by a client that is not the master");
      return;
    }
    // Only the flagged states change, yet the broadcast carries both, so receivers can simply take
    // over the pair.
    if ((m.which & SetRoomState::kOpen) != 0) room.isOpen = m.isOpen;
    if ((m.which & SetRoomState::kVisible) != 0) room.isVisible = m.isVisible;
    Broadcast(room, Channel::Reliable, EncodeShared(RoomStateChanged{room.isOpen, room.isVisible}));
    AnnounceToLobby(room, false);
  }

  void InstantiateOp(Peer& p, Instantiate m) {
    if (!InRoom(p, m.roomId, "an instantiation")) return;
    Room& room = *p.room;
    // The client picks the id, and the ranges keep two clients from picking the same one. With N
    // for kViewsPerActor, actor 2 may use 2N+1 to 3N-1, and room objects, which only the master
    // may make, use 1 to N-1.
    const bool ownRange = m.viewId / kViewsPerActor == p.actor && m.viewId % kViewsPerActor != 0;
    const bool roomRange = m.viewId > 0 && m.viewId < kViewsPerActor;
    if (m.roomObject ? !(roomRange && room.master == p.actor) : !ownRange) {
      Refuse(p, "an instantiation with view id " + std::to_string(m.viewId) + " it may not use");
      return;
    }
    if (room.views.contains(m.viewId)) {
      Refuse(p, "an instantiation of view " + std::to_string(m.viewId) + ", which exists already");
      return;
    }
    if (m.path.empty() || m.ownership > static_cast<std::uint8_t>(OwnershipOption::Takeover)) {
      Refuse(p, "an instantiation without a template or with an unknown ownership option");
      return;
    }
    ViewRecord v;
    v.event.viewId = m.viewId;
    v.event.path = std::move(m.path);
    v.event.position = m.position;
    v.event.rotation = m.rotation;
    v.event.group = m.group;
    v.event.data = std::move(m.data);
    // Creator and owner 0 tie a room object to no player: it survives its maker's departure, and
    // Controller gives it to whoever is master.
    v.event.creator = m.roomObject ? 0 : p.actor;
    v.event.owner = m.roomObject ? 0 : p.actor;
    v.event.roomObject = m.roomObject;
    v.event.ownership = m.ownership;
    v.event.sendTime = SendTime(m.sendTime);
    const int viewId = m.viewId;
    auto [it, inserted] = room.views.emplace(viewId, std::move(v));
    room.viewOrder.push_back(viewId);
    Broadcast(room, Channel::Reliable, EncodeShared(it->second.event), p.actor);
  }

  // Finds an object in the sender's room, or refuses the message and returns null, so callers just
  // return. A non-null result also means that `p.room` is set.
  ViewRecord* FindView(Peer& p, std::uint32_t roomId, int viewId, const char* what) {
    if (!InRoom(p, roomId, what)) return nullptr;
    auto it = p.room->views.find(viewId);
    if (it == p.room->views.end()) {
      Refuse(p, std::string(what) + " for view " + std::to_string(viewId) + ", which is not in its room");
      return nullptr;
    }
    return &it->second;
  }

  // Any member may call on any object in its room; holding the object is not required.
  void RemoteCallOp(Peer& p, RemoteCall m) {
    if (FindView(p, m.roomId, m.viewId, "a call") == nullptr) return;
    if (m.target > static_cast<std::uint8_t>(RpcTarget::AllRelayed)) {
      Refuse(p, "a call with an unknown target");
      return;
    }
    const bool all = m.target == static_cast<std::uint8_t>(RpcTarget::AllRelayed);
    const SharedBytes bytes =
        EncodeShared(RemoteCallEvent{m.viewId, std::move(m.name), std::move(m.args), p.actor, SendTime(m.sendTime)});
    // For AllRelayed the sender is not left out: its own call comes back to it in the order the
    // others see.
    Broadcast(*p.room, Channel::Reliable, bytes, all ? 0 : p.actor);
  }

  void TransferOp(Peer& p, const TransferOwnership& m) {
    ViewRecord* v = FindView(p, m.roomId, m.viewId, "an ownership request");
    if (v == nullptr) return;
    Room& room = *p.room;
    const char* reason = nullptr;
    if (v->event.ownership != static_cast<std::uint8_t>(OwnershipOption::Takeover)) {
      reason = "its object does not change hands";
    } else if (!(p.actor == room.Controller(*v) || (v->roomObject() && p.actor == room.master))) {
      reason = "the sender neither holds it nor is the master of its room object";
    } else if (m.newOwner == 0 ? !v->roomObject() : !room.members.contains(m.newOwner)) {
      reason = "the new owner is not in the room";
    }
    if (reason != nullptr) {
      // Unlike Refuse, this tells the sender, so its client learns that the transfer did not
      // happen.
      ++stats.dropped;
      Log(engine::LogLevel::Info, "refused to move view " + std::to_string(m.viewId) + " for actor " +
                                      std::to_string(p.actor) + ": " + reason);
      Send(p, OwnershipFailed{m.viewId, m.newOwner});
      return;
    }
    if (v->event.owner == m.newOwner) return;
    // The master ran a room object nobody held: it is the one that hands it over.
    const int previous = room.Controller(*v);
    v->event.owner = m.newOwner;
    Broadcast(room, Channel::Reliable, EncodeShared(OwnershipChanged{m.viewId, m.newOwner, previous}));
  }

  // Judges each item by itself: a bad one is dropped and counted, and the rest still go out.
  // Streams from a former holder, sent before it heard of a transfer, are stopped by the
  // controller check.
  void StreamsOp(Peer& p, Streams m) {
    if (!InRoom(p, m.roomId, "a stream")) return;
    Room& room = *p.room;
    StreamsEvent out;
    out.sender = p.actor;
    out.sendTime = SendTime(m.sendTime);
    out.items.reserve(m.items.size());
    for (StreamItem& item : m.items) {
      auto it = room.views.find(item.viewId);
      if (it == room.views.end()) {
        Refuse(p, "a stream for view " + std::to_string(item.viewId) + ", which is not in its room");
        continue;
      }
      if (room.Controller(it->second) != p.actor) {
        Refuse(p, "a stream for view " + std::to_string(item.viewId) + ", which it does not own");
        continue;
      }
      try {
        // Checked here so that a payload that does not decode is stopped before it reaches the
        // other clients.
        CheckStreamPayload(item.payload);
      } catch (const DecodeError& e) {
        Refuse(p, "a stream for view " + std::to_string(item.viewId) + " that does not decode (" + e.what() + ")");
        continue;
      }
      out.items.push_back(std::move(item));
    }
    if (out.items.empty()) return;
    Broadcast(room, Channel::Unreliable, EncodeShared(out), p.actor);
  }
};

}  // namespace detail

RoomServer::RoomServer() : RoomServer(Options()) {}

RoomServer::RoomServer(Options options) : core_(std::make_unique<detail::ServerCore>()) {
  core_->options = std::move(options);
  // Reads the stored options, because the parameter has been moved from.
  core_->logs.SetEcho(core_->options.echoLog);
}

// Defined here because destroying the core needs the complete ServerCore type.
RoomServer::~RoomServer() = default;

RoomServer::PeerId RoomServer::Connect(std::shared_ptr<IServerLink> link) { return core_->Connect(std::move(link)); }
void RoomServer::Receive(PeerId peer, Channel channel, const Bytes& bytes) { core_->Receive(peer, channel, bytes); }
void RoomServer::Disconnected(PeerId peer) { core_->Disconnected(peer); }
void RoomServer::Step() { core_->Step(); }
// Applies to checks started from now on; one already under way is still settled by its own answer.
void RoomServer::SetAuthenticator(std::shared_ptr<IRealtimeAuthenticator> authenticator) {
  core_->options.authenticator = std::move(authenticator);
}
double RoomServer::Now() const { return core_->Now(); }
engine::LogSink& RoomServer::Logs() { return core_->logs; }
RoomServer::Stats RoomServer::stats() const { return core_->stats; }
std::size_t RoomServer::RoomCount() const { return core_->rooms.size(); }
std::size_t RoomServer::PeerCount() const { return core_->peers.size(); }

// Compares names without regard to partition and returns the first match in key order. A room is
// erased with its last member, so 0 does not occur; -1 means there is no such room.
int RoomServer::PlayersIn(const std::string& roomName) const {
  for (const auto& [key, room] : core_->rooms) {
    if (room->name == roomName) return static_cast<int>(room->members.size());
  }
  return -1;
}

}  // namespace services::realtime
