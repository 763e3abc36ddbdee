/*
 * Runs one client's side of a connection to a room server: login, matchmaking, the room's players
 * and properties, network objects, remote calls, streams and level loading. Requests check state_,
 * wait in outgoing_ and leave from OnFrameEnd at the send rate. Answers pass through the
 * dispatcher to OnMessage, whose handlers change the state and then tell the callback targets
 * through Raise. Room properties and ownership therefore change when the server's message arrives,
 * not when they are requested, whereas Instantiate builds the caller's copy at once. The order is
 * Connect, a room request, then work inside the room.
 */
#include "services/realtime/detail/ClientCore.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "engine/core/Context.h"
#include "engine/core/Destroy.h"
#include "engine/core/Guard.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/PerContext.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "services/realtime/EnetTransport.h"
#include "services/realtime/InProcessNetwork.h"

namespace services::realtime::detail {

namespace {

using engine::Log;

constexpr double kPingInterval = 2.0;
constexpr double kMinDueSlack = 0.001;
// With one ping every kPingInterval, eight samples cover about the last 16 seconds.
constexpr std::size_t kPingSamples = 8;
// Streams are cut into messages below the size limit.
constexpr std::size_t kStreamBatchBytes = kMaxMessageBytes - 1024;

// Attach runs after make_shared because weak_from_this is still empty inside the constructor, and
// the local player needs that pointer to reach its client.
engine::PerContext<std::shared_ptr<ClientCore>> current{engine::fromFactory, [] {
  auto core = std::make_shared<ClientCore>(engine::Context::Current());
  core->Attach();
  return core;
}};

// A null value means removal: {a: 1, b: 2} merged with {a: null, c: 3} leaves {b: 2, c: 3}.
void Merge(Properties& table, const Properties& changed) {
  for (const auto& [key, value] : changed) {
    if (value.IsNull()) {
      table.erase(key);
    } else {
      table[key] = value;
    }
  }
}

// The realtime client's answer to the three calls of lower code.
class Live final : public IRealtimeConnection {
 public:
  explicit Live(ClientCore& core) : core_(core) {}
  bool InRoom() const override { return core_.InRoom(); }
  double Time() const override { return core_.NetTime(); }
  bool IsMine(const engine::Object& obj) const override {
    // Outside a room nothing is shared, so everything counts as mine. The same answer goes to an
    // object that is neither a GameObject nor a Component, and to one without a NetworkView on
    // itself or a parent.
    if (!core_.InRoom()) return true;
    const engine::GameObject* go = dynamic_cast<const engine::GameObject*>(&obj);
    if (go == nullptr) {
      if (const auto* c = dynamic_cast<const engine::Component*>(&obj)) go = &c->gameObject();
    }
    if (go == nullptr) return true;
    engine::Ref<NetworkView> view = go->GetComponentInParent<NetworkView>(true);
    return !view || view->IsOwnedLocally();
  }

 private:
  ClientCore& core_;
};

}  // namespace

ClientCore& ClientCore::Current() { return **current; }

ClientCore::ClientCore(engine::Context& ctx) : ctx_(ctx), live_(std::make_unique<Live>(*this)) {
  local_ = std::make_shared<Player>();
  local_->local_ = true;
  hook_ = ctx_.Hooks().Add(engine::FramePhase::EndOfFrame, "realtime", [this] { OnFrameEnd(); });
}

void ClientCore::Attach() { local_->client_ = weak_from_this(); }

ClientCore::~ClientCore() {
  // The hook holds a bare this, so it has to be gone before the object is.
  ctx_.Hooks().Remove(hook_);
  if (transport_) transport_->Close();
}

// ---- callbacks

template<class F>
void ClientCore::Raise(F&& f) {
  // Works on a copy of the list, since a callback may add or remove targets or raise another
  // event. A target added meanwhile waits for the next event, and a removed one is skipped by its
  // flag. The copied shared pointers keep the entries alive until the loop ends. A weak target
  // whose life has expired is flagged before its pointer is used.
  const std::vector<std::shared_ptr<Target>> snapshot = targets_;
  for (const std::shared_ptr<Target>& t : snapshot) {
    if (t->removed) continue;
    if (t->weak && t->life.expired()) {
      t->removed = true;
      continue;
    }
    RealtimeCallbacks* target = t->get();
    engine::Guard([&] { f(*target); });
  }
  std::erase_if(targets_, [](const std::shared_ptr<Target>& t) { return t->removed; });
}

void ClientCore::AddTarget(std::shared_ptr<RealtimeCallbacks> keep, RealtimeCallbacks* raw,
                           std::weak_ptr<const void> life, bool weak) {
  RealtimeCallbacks* p = keep ? keep.get() : raw;
  if (p == nullptr) return;
  // Targets are told apart by address, so one that is added twice still hears an event once.
  for (const auto& t : targets_) {
    if (!t->removed && t->get() == p) return;
  }
  auto t = std::make_shared<Target>();
  t->keep = std::move(keep);
  t->raw = raw;
  t->life = std::move(life);
  t->weak = weak;
  targets_.push_back(std::move(t));
}

void ClientCore::RemoveTarget(const RealtimeCallbacks* target) {
  for (const auto& t : targets_) {
    // The flag is needed besides the erase: a Raise under way walks its own copy of the list and
    // would still call this target.
    if (!t->removed && t->get() == target) t->removed = true;
  }
  std::erase_if(targets_, [](const std::shared_ptr<Target>& t) { return t->removed; });
}

void ClientCore::Later(std::function<void(ClientCore&)> f) {
  // For notices that should not run inside the caller's own call, such as OnDisconnected after
  // Disconnect. The task is posted without kChannel, the channel that UpdatePause stops, and does
  // nothing if the core is gone by then.
  std::weak_ptr<ClientCore> weak = weak_from_this();
  ctx_.GetDispatcher().Post([weak, f = std::move(f)] {
    if (std::shared_ptr<ClientCore> self = weak.lock()) f(*self);
  });
}

// ---- connection

IClientTransport::Events ClientCore::MakeEvents() {
  std::weak_ptr<ClientCore> weak = weak_from_this();
  // The events carry the number of their connection. Connect and EndConnection both raise epoch_,
  // so a message posted under epoch 3 finds 4 after a disconnect and is not handled. Connect has
  // to raise it before it calls MakeEvents, or the new connection's events would be dropped as old
  // ones.
  const std::uint64_t epoch = epoch_;
  engine::Dispatcher* dispatcher = &ctx_.GetDispatcher();
  // Transports call these during their service, perhaps outside this Context: everything waits for the
  // dispatcher, and a message of an earlier connection is dropped there.
  auto post = [weak, epoch, dispatcher](std::function<void(ClientCore&)> f) {
    dispatcher->Post(
        [weak, epoch, f = std::move(f)] {
          std::shared_ptr<ClientCore> self = weak.lock();
          if (self && self->epoch_ == epoch) f(*self);
        },
        RealtimeClient::kChannel);
  };
  IClientTransport::Events events;
  events.connected = [post] { post([](ClientCore& c) { c.OnTransportConnected(); }); };
  events.message = [post](Channel, SharedBytes bytes) {
    post([bytes = std::move(bytes)](ClientCore& c) { c.OnMessage(*bytes); });
  };
  events.closed = [post](DisconnectCause cause) { post([cause](ClientCore& c) { c.OnTransportClosed(cause); }); };
  return events;
}

bool ClientCore::Connect(const RealtimeSettings& s) {
  if (state_ != realtime::ClientState::Disconnected) {
    Log::Warning("Realtime: Connect while {0}; call Disconnect first", ToString(state_));
    return false;
  }
  settings = s;
  ++epoch_;
  // The samples, the offset and the last time given out refer to one server's clock, so a new
  // connection starts without them.
  samples_.clear();
  haveOffset_ = false;
  lastNetTime_ = 0;
  try {
    if (!s.Server.empty()) {
      transport_ = std::make_unique<EnetClientTransport>(s.Server, s.Port, MakeEvents());
    } else {
      std::shared_ptr<InProcessNetwork> net = network_ ? network_ : InProcessNetwork::Embedded();
      transport_ = net->Open(MakeEvents());
    }
  } catch (const std::exception& e) {
    Log::Error("Realtime: cannot connect: {0}", e.what());
    // state_ is still Disconnected at this point, and the caller gets its false before the targets
    // hear of the failure.
    Later([](ClientCore& c) {
      c.Raise([](RealtimeCallbacks& t) { t.OnDisconnected(DisconnectCause::InvalidSettings); });
    });
    return false;
  }
  state_ = realtime::ClientState::Authenticating;
  const double now = ctx_.Clock().Now();
  nextSend_ = now;
  // OnTransportConnected sends the first ping itself, so the timed ones begin one interval later.
  nextPing_ = now + kPingInterval;
  return true;
}

void ClientCore::OnTransportConnected() {
  transportConnected_ = true;
  Authenticate a;
  a.appId = settings.AppId;
  a.appVersion = settings.AppVersion;
  a.nickName = nickName;
  a.authType = static_cast<std::uint8_t>(auth.AuthType);
  for (const auto& [key, value] : auth.Parameters) a.parameters[key] = Value(value);
  // The login and the first ping bypass outgoing_ and are flushed at once, so they do not wait for
  // a send tick.
  SendNow(Channel::Reliable, EncodeShared(a));
  SendNow(Channel::Reliable, EncodeShared(Ping{transport_->LocalTime()}));
  transport_->Flush();
}

void ClientCore::OnTransportClosed(DisconnectCause cause) {
  // The transport reported the end itself; with the pointer reset, EndConnection does not call
  // Close on it.
  if (transport_) transport_.reset();
  EndConnection(cause, false);
}

void ClientCore::Disconnect() {
  if (state_ == realtime::ClientState::Disconnected) return;
  if (transport_ && transportConnected_) {
    // Requests still waiting for a send tick are handed over before the close. If the transport
    // has not connected yet, EndConnection discards them instead.
    for (const SharedBytes& b : outgoing_) SendNow(Channel::Reliable, b);
    outgoing_.clear();
  }
  EndConnection(DisconnectCause::DisconnectByClientLogic, true);
}

void ClientCore::EndConnection(DisconnectCause cause, bool notifyLater) {
  // Read before the state changes. Leaving counts as being in the room: the server's answer to the
  // leave can no longer be handled, so OnLeftRoom has to come from here.
  const bool wasInRoom = state_ == realtime::ClientState::Joined || state_ == realtime::ClientState::Leaving;
  if (transport_) {
    transport_->Close();
    transport_.reset();
  }
  transportConnected_ = false;
  ++epoch_;
  outgoing_.clear();
  inLobby_ = false;
  if (wasInRoom) LeaveRoomLocally();
  state_ = realtime::ClientState::Disconnected;
  // By the time this runs the room is cleared and state_ is Disconnected, so a handler of
  // OnDisconnected may call Connect again.
  auto notify = [wasInRoom, cause](ClientCore& c) {
    if (wasInRoom) c.Raise([](RealtimeCallbacks& t) { t.OnLeftRoom(); });
    c.Raise([cause](RealtimeCallbacks& t) { t.OnDisconnected(cause); });
  };
  if (notifyLater) {
    Later(notify);
  } else {
    notify(*this);
  }
}

int ClientCore::RoundTripTime() const { return transport_ ? transport_->RoundTripTime() : 0; }

double ClientCore::NetTime() const {
  if (!transport_) return 0.0;
  double t = 0.0;
  // A transport in the same process reads the server's clock directly; a negative answer means it
  // cannot, and the offset estimated from pings is used, or 0 before there is one. Within a
  // connection the result does not go back: if a better ping lowers the offset from 149.95 to
  // 149.90, the clock stands still for 0.05 seconds instead of stepping backwards.
  const double exact = transport_->ExactServerTime();
  if (exact >= 0) {
    t = exact;
  } else if (haveOffset_) {
    t = transport_->LocalTime() + offset_;
  }
  lastNetTime_ = std::max(t, lastNetTime_);
  return lastNetTime_;
}

// ---- sending

void ClientCore::Queue(Bytes bytes) {
  // A message of exactly 65,536 bytes still passes; a larger one is dropped here and the caller is
  // not told.
  if (bytes.size() > kMaxMessageBytes) {
    Log::Error("Realtime: a message of {0} bytes is over the 64 KiB limit and was not sent", bytes.size());
    return;
  }
  outgoing_.push_back(std::make_shared<const Bytes>(std::move(bytes)));
}

void ClientCore::SendNow(Channel channel, SharedBytes bytes) {
  if (transport_) transport_->Send(channel, std::move(bytes));
}

void ClientCore::FlushOutgoing() {
  if (!transport_ || !transportConnected_) return;
  for (const SharedBytes& b : outgoing_) SendNow(Channel::Reliable, b);
  outgoing_.clear();
  transport_->Flush();
}

void ClientCore::OnFrameEnd() {
  if (!transport_) return;
  transport_->Service();
  if (!transport_) return;
  const double now = ctx_.Clock().Now();
  // Adding the period to the planned time, not to now, keeps the average rate steady. After a
  // stall the missed ticks are skipped instead of made up: at a rate of 10 with next at 10.0 and
  // now at 12.5, next becomes 10.1, lies in the past and is set to 12.6. A rate of 0 or less
  // counts as 1.
  const auto advance = [now](double& next, int rate) {
    const double period = 1.0 / std::max(1, rate);
    next += period;
    if (next < now) next = now + period;
  };
  // A tick goes with the frame nearest to it: frames a little early against the first one's time would otherwise
  // each miss their tick, and at 60 frames a second a rate of 30 would drop to 20.
  const double slack = std::max(kMinDueSlack, 0.5 * static_cast<double>(engine::Time::unscaledDeltaTime()));
  const auto due = [now, slack](double next) { return now + slack >= next; };
  if (InRoom() && due(nextSerialize_)) {
    Serialize();
    advance(nextSerialize_, serializationRate);
  }
  if (transportConnected_ && now >= nextPing_) {
    // Queued like any other message, so it leaves with the next flush, which may be the one just
    // below.
    Queue(Ping{transport_->LocalTime()});
    nextPing_ = now + kPingInterval;
  }
  if (due(nextSend_)) {
    FlushOutgoing();
    advance(nextSend_, sendRate);
  }
}

void ClientCore::Serialize() {
  // Instantiations and calls leave before the streams that follow them.
  FlushOutgoing();
  if (!transport_ || !room_) return;
  const double sendTime = NetTime();
  Streams batch;
  batch.roomId = room_->id_;
  batch.sendTime = sendTime;
  std::size_t batchBytes = 0;
  const auto send = [&] {
    if (batch.items.empty()) return;
    SendNow(Channel::Unreliable, EncodeShared(batch));
    batch.items.clear();
    batchBytes = 0;
  };
  for (const auto& [id, ref] : views_) {
    NetworkView* view = ref.TryGet();
    // Inactive objects and views that observe nothing send no stream. The check that follows
    // leaves out views held by others, whose own clients write them.
    if (view == nullptr || view->ObservedComponents.empty() || !view->gameObject().activeInHierarchy()) continue;
    if (!view->IsOwnedLocally()) continue;
    SerializationStream stream(true);
    const MessageInfo info{local_, sendTime, ref};
    // The components write into one stream in list order, and OnStreams lets them read in list
    // order, so ObservedComponents must be arranged alike on both ends.
    for (const engine::Ref<engine::Component>& c : view->ObservedComponents) {
      if (auto* observed = dynamic_cast<IObservedStream*>(c.TryGet())) {
        engine::Guard([&] { observed->OnPhotonSerializeView(stream, info); });
      }
    }
    if (stream.Count() == 0) continue;
    StreamItem item{id, EncodeStreamPayload(stream.Values())};
    if (item.payload.size() > kStreamBatchBytes) {
      Log::Error("Realtime: the stream of view {0} is over the 64 KiB limit and was not sent", id);
      continue;
    }
    // The batch goes out before an item that would overfill it. The limit is 65,536 - 1,024 =
    // 64,512 bytes: with 40,008 counted, a payload of 30,000 would make 70,008, so the batch is
    // sent and the item starts a new one. Each item is counted with 8 bytes on top of its payload.
    if (batchBytes + item.payload.size() > kStreamBatchBytes) send();
    batchBytes += item.payload.size() + 8;
    batch.items.push_back(std::move(item));
  }
  send();
  transport_->Flush();
}

// ---- receiving

void ClientCore::OnMessage(const Bytes& bytes) {
  // Decoding comes before the handler, so a malformed message throws before it changes anything
  // and the connection goes on. The first switch takes what may arrive outside a room; the second
  // one's handlers use room_ without a check and rely on the InRoom test between the two.
  try {
    switch (PeekOp(bytes)) {
      case Op::AuthResult: OnAuthResult(Decode<AuthResult>(bytes)); return;
      case Op::Pong: OnPong(Decode<Pong>(bytes)); return;
      case Op::JoinedLobby:
        // Decoded just for the check: a malformed answer throws here, before the state moves.
        Decode<JoinedLobby>(bytes);
        if (state_ == realtime::ClientState::JoiningLobby) state_ = realtime::ClientState::JoinedLobby;
        inLobby_ = true;
        Raise([](RealtimeCallbacks& t) { t.OnJoinedLobby(); });
        return;
      case Op::RoomList: OnRoomList(Decode<RoomList>(bytes)); return;
      case Op::JoinResult: OnJoinResult(Decode<JoinResult>(bytes)); return;
      case Op::LeftRoom:
        Decode<LeftRoom>(bytes);
        OnLeftRoom();
        return;
      default: break;
    }
    // Everything else belongs to the room this client is in; while leaving it, nothing more of it counts.
    if (!InRoom()) return;
    switch (PeekOp(bytes)) {
      case Op::PlayerJoined: OnPlayerJoined(Decode<PlayerJoined>(bytes)); return;
      case Op::PlayerLeft: OnPlayerLeft(Decode<PlayerLeft>(bytes)); return;
      case Op::PropertiesChanged: OnPropertiesChanged(Decode<PropertiesChanged>(bytes)); return;
      case Op::RoomStateChanged: {
        const RoomStateChanged m = Decode<RoomStateChanged>(bytes);
        room_->isOpen_ = m.isOpen;
        room_->isVisible_ = m.isVisible;
        return;
      }
      case Op::Instantiated: OnInstantiated(Decode<Instantiated>(bytes)); return;
      case Op::RemoteCallEvent: OnRemoteCall(Decode<RemoteCallEvent>(bytes)); return;
      case Op::OwnershipChanged: OnOwnershipChanged(Decode<OwnershipChanged>(bytes)); return;
      case Op::OwnershipFailed: OnOwnershipFailed(Decode<OwnershipFailed>(bytes)); return;
      case Op::StreamsEvent: OnStreams(Decode<StreamsEvent>(bytes)); return;
      default: Log::Warning("Realtime: dropped a message of unknown type {0} from the server", int(bytes[0])); return;
    }
  } catch (const DecodeError& e) {
    Log::Warning("Realtime: dropped a message from the server that does not decode ({0})", e.what());
  }
}

void ClientCore::OnAuthResult(const AuthResult& m) {
  // A late or repeated answer finds another state and is ignored.
  if (state_ != realtime::ClientState::Authenticating) return;
  if (!m.ok) {
    const std::string message = m.message;
    Raise([&](RealtimeCallbacks& t) { t.OnCustomAuthenticationFailed(message); });
    EndConnection(DisconnectCause::InvalidAuthentication, false);
    return;
  }
  local_->userId_ = m.userId;
  // A first estimate that leaves out the travel time of the answer. If a Pong came earlier, its
  // offset is better and is kept; otherwise the next Pong replaces this one.
  if (!haveOffset_) {
    offset_ = m.serverTime - transport_->LocalTime();
    haveOffset_ = true;
  }
  state_ = realtime::ClientState::ConnectedToMaster;
  Raise([](RealtimeCallbacks& t) { t.OnConnectedToMaster(); });
}

void ClientCore::OnPong(const Pong& m) {
  if (!transport_) return;
  const double now = transport_->LocalTime();
  // The server's stamp is taken to be half a round trip old. For a ping sent at local time 100.00
  // and answered at 100.10 with server time 250.00, rtt is 0.10 and the offset is 250.00 + 0.05 -
  // 100.10 = 149.95. The sample with the shortest round trip wins, since it leaves the least room
  // for error in that half.
  const double rtt = std::max(0.0, now - m.clientTime);
  samples_.emplace_back(rtt, m.serverTime + rtt / 2 - now);
  if (samples_.size() > kPingSamples) samples_.pop_front();
  const auto best = std::min_element(samples_.begin(), samples_.end());
  offset_ = best->second;
  haveOffset_ = true;
}

void ClientCore::OnRoomList(const RoomList& m) {
  std::vector<RoomInfo> rooms;
  rooms.reserve(m.rooms.size());
  for (const RoomListEntry& e : m.rooms) {
    rooms.push_back(RoomInfo{e.name, e.playerCount, e.maxPlayers, e.isOpen, e.isVisible, e.removed});
  }
  Raise([&](RealtimeCallbacks& t) { t.OnRoomListUpdate(rooms); });
}

PlayerRef ClientCore::MakePlayer(const PlayerInfo& info) {
  auto p = std::make_shared<Player>();
  // The weak pointer avoids a cycle: the core owns the room, the room owns its players, and they
  // refer back to the core.
  p->client_ = weak_from_this();
  p->actor_ = info.actor;
  p->nickName_ = info.nickName;
  p->userId_ = info.userId;
  p->properties_ = info.properties;
  return p;
}

void ClientCore::OnJoinResult(const JoinResult& m) {
  if (state_ != realtime::ClientState::Joining) return;
  const auto op = static_cast<Op>(m.op);
  if (m.code != ErrorCode::Ok) {
    // The state returns to where the request was made from before anyone is told, so a handler of
    // OnJoinRandomFailed can ask for a new room at once.
    state_ = beforeJoin_;
    const auto code = static_cast<short>(m.code);
    const std::string message = m.message;
    if (op == Op::CreateRoom) {
      Raise([&](RealtimeCallbacks& t) { t.OnRoomCreationFailed(code, message); });
    } else if (op == Op::JoinRandomRoom) {
      Raise([&](RealtimeCallbacks& t) { t.OnJoinRandomFailed(code, message); });
    } else {
      Raise([&](RealtimeCallbacks& t) { t.OnJoinRoomFailed(code, message); });
    }
    return;
  }
  auto room = std::make_shared<realtime::Room>();
  room->client_ = weak_from_this();
  room->id_ = m.roomId;
  room->name_ = m.name;
  room->maxPlayers_ = m.maxPlayers;
  room->isOpen_ = m.isOpen;
  room->isVisible_ = m.isVisible;
  room->publishUserId_ = m.publishUserId;
  room->properties_ = m.roomProperties;
  room->master_ = m.master;
  for (const PlayerInfo& info : m.players) {
    // The local player is one Player object that goes from room to room, so references to it stay
    // good. The others get new objects on each join.
    if (info.actor == m.you) {
      local_->client_ = weak_from_this();
      local_->actor_ = info.actor;
      local_->nickName_ = info.nickName;
      local_->properties_ = info.properties;
      local_->left_ = false;
      room->players_[info.actor] = local_;
    } else {
      room->players_[info.actor] = MakePlayer(info);
    }
  }
  room_ = std::move(room);
  inLobby_ = false;
  state_ = realtime::ClientState::Joined;
  // No level counts as loaded in the new room, so a level property that is already set can start a
  // load in CheckLevel below.
  loadedLevel_ = -1;
  nextSerialize_ = ctx_.Clock().Now();
  if (op == Op::CreateRoom) Raise([](RealtimeCallbacks& t) { t.OnCreatedRoom(); });
  Raise([](RealtimeCallbacks& t) { t.OnJoinedRoom(); });
  // A callback may have left the room or disconnected meanwhile, and after a disconnect room_ is
  // empty.
  if (InRoom()) CheckLevel(room_->properties_);
}

void ClientCore::OnPlayerJoined(const PlayerJoined& m) {
  PlayerRef p = MakePlayer(m.player);
  room_->players_[p->actor_] = p;
  Raise([&](RealtimeCallbacks& t) { t.OnPlayerEnteredRoom(p); });
}

void ClientCore::OnPlayerLeft(const PlayerLeft& m) {
  auto it = room_->players_.find(m.actor);
  if (it == room_->players_.end()) return;
  PlayerRef leaver = it->second;
  room_->players_.erase(it);
  leaver->left_ = true;
  PlayerRef newMaster;
  // 0 means that the master has not changed.
  if (m.newMaster != 0) {
    room_->master_ = m.newMaster;
    newMaster = room_->GetPlayer(m.newMaster);
  }
  std::vector<engine::Ref<NetworkView>> returned;
  for (int viewId : m.returned) {
    engine::Ref<NetworkView> view = View(viewId);
    if (!view) continue;
    // Owner 0 hands a room object to the master, as ControllerOf reads it. A player's object goes
    // back to its maker: made by actor 2 and held by actor 3, it belongs to 2 again when 3 leaves.
    view->ownerActor_ = view->roomObject_ ? 0 : view->creatorActor_;
    returned.push_back(view);
  }
  for (int viewId : m.destroyed) {
    if (engine::Ref<NetworkView> view = View(viewId)) engine::Destroy(view->gameObject());
    // Erased even when the object is already gone, since Instantiate counts an id as taken while
    // it has an entry here.
    views_.erase(viewId);
  }
  // The room is in its new shape before anyone hears of the change.
  if (newMaster) Raise([&](RealtimeCallbacks& t) { t.OnMasterClientSwitched(newMaster); });
  for (const engine::Ref<NetworkView>& view : returned) {
    Raise([&](RealtimeCallbacks& t) { t.OnOwnershipTransfered(view, leaver); });
  }
  Raise([&](RealtimeCallbacks& t) { t.OnPlayerLeftRoom(leaver); });
}

void ClientCore::OnPropertiesChanged(const PropertiesChanged& m) {
  // Actor 0 stands for the room itself. CheckLevel gets just the changed keys, so an update
  // without the level key starts no load.
  if (m.actor == 0) {
    Merge(room_->properties_, m.changed);
    Raise([&](RealtimeCallbacks& t) { t.OnRoomPropertiesUpdate(m.changed); });
    if (InRoom()) CheckLevel(m.changed);
    return;
  }
  PlayerRef p = room_->GetPlayer(m.actor);
  if (!p) return;
  Merge(p->properties_, m.changed);
  Raise([&](RealtimeCallbacks& t) { t.OnPlayerPropertiesUpdate(p, m.changed); });
}

void ClientCore::OnLeftRoom() {
  if (state_ != realtime::ClientState::Leaving) return;
  LeaveRoomLocally();
  state_ = realtime::ClientState::ConnectedToMaster;
  Raise([](RealtimeCallbacks& t) { t.OnLeftRoom(); });
  // A handler of OnLeftRoom may already have asked for another room or disconnected, and then this
  // event would no longer be true.
  if (state_ == realtime::ClientState::ConnectedToMaster) Raise([](RealtimeCallbacks& t) { t.OnConnectedToMaster(); });
}

void ClientCore::LeaveRoomLocally() {
  // Serves both a regular leave and the end of a connection. It raises no events and leaves state_
  // alone; the callers see to both afterwards. The other players are marked as left for whoever
  // still holds a reference, while local_ lives on with actor number -1.
  for (auto& [id, view] : views_) {
    if (view) engine::Destroy(view->gameObject());
  }
  views_.clear();
  if (room_) {
    for (auto& [actor, p] : room_->players_) {
      if (p != local_) p->left_ = true;
    }
  }
  room_.reset();
  local_->actor_ = -1;
  loadedLevel_ = -1;
}

// ---- players, properties

PlayerRef ClientCore::PlayerOf(int actor) const { return room_ && actor != 0 ? room_->GetPlayer(actor) : nullptr; }

// Null outside a room, including the time between LeaveRoom and the server's answer.
PlayerRef ClientCore::Master() const { return InRoom() ? room_->GetPlayer(room_->master_) : nullptr; }

bool ClientCore::IsMaster() const { return InRoom() && room_->master_ == local_->actor_; }

bool ClientCore::SetProperties(Player* player, const Properties& changed, const std::optional<Properties>& expected) {
  if (player == local_.get() && !InRoom()) {
    // Kept for the next join.
    Merge(local_->properties_, changed);
    return true;
  }
  if (!InRoom()) return false;
  auto it = room_->players_.find(player->actor_);
  // The object itself is compared, not just its number: a reference kept from an earlier room may
  // carry an actor number that belongs to someone else here.
  if (it == room_->players_.end() || it->second.get() != player) return false;
  detail::SetProperties m;
  m.roomId = room_->id_;
  m.actor = player->actor_;
  m.changed = changed;
  // Keeps a call without a condition apart from one whose table of expected values is empty.
  m.hasExpected = expected.has_value();
  if (expected) m.expected = *expected;
  // The player's own table is not touched yet. Until OnPropertiesChanged merges the server's
  // update, reads give the old values; true means that the request was accepted here, not that the
  // change took place.
  Queue(m);
  return true;
}

bool ClientCore::SetRoomProperties(const Properties& changed, const std::optional<Properties>& expected) {
  if (!InRoom()) return false;
  detail::SetProperties m;
  m.roomId = room_->id_;
  m.actor = 0;
  m.changed = changed;
  m.hasExpected = expected.has_value();
  if (expected) m.expected = *expected;
  Queue(m);
  return true;
}

bool ClientCore::SetRoomState(std::uint8_t which, bool value) {
  if (!IsMaster()) {
    Log::Warning("Realtime: only the master client opens, closes, shows or hides the room");
    return false;
  }
  detail::SetRoomState m;
  m.roomId = room_->id_;
  m.which = which;
  // Both flags carry the one value and the message also passes on which. The room's own flags
  // change when RoomStateChanged arrives.
  m.isOpen = value;
  m.isVisible = value;
  Queue(m);
  return true;
}

// ---- matchmaking

bool ClientCore::JoinLobby(const TypedLobby& lobby) {
  if (state_ != realtime::ClientState::ConnectedToMaster) {
    Log::Warning("Realtime: JoinLobby while {0}", ToString(state_));
    return false;
  }
  // JoiningLobby lasts until the server's answer, and RoomOp refuses requests during that time.
  Queue(detail::JoinLobby{lobby.Name, static_cast<std::uint8_t>(lobby.Type)});
  state_ = realtime::ClientState::JoiningLobby;
  return true;
}

bool ClientCore::LeaveLobby() {
  if (state_ != realtime::ClientState::JoinedLobby) return false;
  // Unlike joining, leaving does not wait for an answer: the state changes at once, and a room
  // request may follow directly.
  Queue(detail::LeaveLobby{});
  inLobby_ = false;
  state_ = realtime::ClientState::ConnectedToMaster;
  Later([](ClientCore& c) { c.Raise([](RealtimeCallbacks& t) { t.OnLeftLobby(); }); });
  return true;
}

bool ClientCore::RoomOp(Op op, const std::string& name, const RoomOptions& options, const TypedLobby& lobby) {
  if (state_ != realtime::ClientState::ConnectedToMaster && state_ != realtime::ClientState::JoinedLobby) {
    Log::Warning("Realtime: {0} while {1}", OpName(op), ToString(state_));
    return false;
  }
  RoomRequest r;
  r.op = op;
  r.name = name;
  r.isOpen = options.IsOpen;
  r.isVisible = options.IsVisible;
  r.maxPlayers = options.MaxPlayers;
  r.publishUserId = options.PublishUserId;
  r.roomProperties = options.CustomRoomProperties;
  r.lobby = lobby.Name;
  r.nickName = nickName;
  // Properties set outside a room travel with the request. On success OnJoinResult replaces the
  // local table with the one the server sends.
  r.playerProperties = local_->properties_;
  local_->nickName_ = nickName;
  Queue(Encode(r));
  beforeJoin_ = state_;
  state_ = realtime::ClientState::Joining;
  return true;
}

bool ClientCore::LeaveRoom() {
  if (!InRoom()) return false;
  Queue(detail::LeaveRoom{});
  // What was queued earlier goes out ahead of the leave, in order and without waiting for a tick.
  // The objects and players stay until the answer comes; OnLeftRoom or EndConnection clears them.
  FlushOutgoing();
  state_ = realtime::ClientState::Leaving;
  return true;
}

// ---- network objects

engine::Ref<NetworkView> ClientCore::View(int viewId) const {
  auto it = views_.find(viewId);
  // An entry whose reference has become empty counts as missing, so callers need a single test.
  if (it == views_.end() || !it->second) return {};
  return it->second;
}

void ClientCore::ForgetView(int viewId, const NetworkView* view) {
  auto it = views_.find(viewId);
  // The entry goes only if it still refers to this view; the id may have passed to another one,
  // which must stay registered.
  if (it != views_.end() && it->second.TryGet() == view) views_.erase(it);
}

int ClientCore::ControllerOf(const NetworkView& view) const {
  // Owner 0 means that whoever is master now has control, so such a view changes hands with the
  // master without an update of its own. The result is 0 when there is no room.
  if (view.ownerActor_ != 0) return view.ownerActor_;
  return room_ ? room_->master_ : 0;
}

engine::Ref<engine::GameObject> ClientCore::MakeObject(const Instantiated& m, const PlayerRef& sender) {
  engine::Ref<engine::GameObject> original = engine::Templates::Get(m.path);
  if (!original) {
    Log::Error("Realtime: no template \"{0}\" to make view {1} from", m.path, m.viewId);
    return {};
  }
  engine::Ref<NetworkView> tv = original->GetComponent<NetworkView>();
  if (!tv) {
    Log::Error("Realtime: the template \"{0}\" carries no NetworkView on its root", m.path);
    return {};
  }
  // The copy takes these from the template, so they are there before its Awake; the template gets its own back.
  struct Saved {
    int viewId, owner, creator;
    bool roomObject;
    std::uint8_t group;
    ValueArray data;
    std::string path;
    std::weak_ptr<ClientCore> client;
  } saved{tv->viewId_, tv->ownerActor_, tv->creatorActor_, tv->roomObject_, tv->group_, tv->data_, tv->path_,
          tv->client_};
  // From here until giveBack the shared template carries this object's values. Code that runs
  // inside engine::Instantiate may make another object from the same template: that inner call
  // saves these values and puts them back before it returns.
  tv->viewId_ = m.viewId;
  tv->ownerActor_ = m.owner;
  tv->creatorActor_ = m.creator;
  tv->roomObject_ = m.roomObject;
  tv->group_ = m.group;
  tv->data_ = m.data;
  tv->path_ = m.path;
  tv->client_ = weak_from_this();
  const auto giveBack = [&] {
    tv->viewId_ = saved.viewId;
    tv->ownerActor_ = saved.owner;
    tv->creatorActor_ = saved.creator;
    tv->roomObject_ = saved.roomObject;
    tv->group_ = saved.group;
    tv->data_ = std::move(saved.data);
    tv->path_ = std::move(saved.path);
    tv->client_ = saved.client;
  };
  engine::Ref<engine::GameObject> copy;
  try {
    copy = engine::Instantiate(original, m.position, m.rotation);
  } catch (...) {
    // Without this, an exception would leave the template with this object's id and owner, and
    // later copies made by other means would inherit them.
    giveBack();
    throw;
  }
  giveBack();
  if (!copy) return {};
  engine::Ref<NetworkView> view = copy->GetComponent<NetworkView>();
  // Registered before the callbacks run, so that OnPhotonInstantiate can already send calls on the
  // new view; SendRpc refuses a view that is not in views_.
  views_[m.viewId] = view;
  const MessageInfo info{sender, m.sendTime, view};
  for (engine::Ref<IInstantiationCallback>& c : copy->GetComponents<IInstantiationCallback>()) {
    if (IInstantiationCallback* target = c.TryGet()) engine::Guard([&] { target->OnPhotonInstantiate(info); });
  }
  return copy;
}

engine::Ref<engine::GameObject> ClientCore::Instantiate(const std::string& path, const engine::Vector3& position,
                                                        const engine::Quaternion& rotation, std::uint8_t group,
                                                        ValueArray data, bool roomObject) {
  if (!InRoom()) {
    Log::Error("Realtime: Instantiate of \"{0}\" outside a room", path);
    return {};
  }
  if (roomObject && !IsMaster()) {
    Log::Error("Realtime: only the master client makes room objects (\"{0}\")", path);
    return {};
  }
  engine::Ref<engine::GameObject> original = engine::Templates::Get(path);
  engine::Ref<NetworkView> tv = original ? original->GetComponent<NetworkView>() : engine::Ref<NetworkView>();
  if (!tv) {
    Log::Error("Realtime: \"{0}\" is no template with a NetworkView on its root", path);
    return {};
  }
  // Player objects take the actor's range of ids, room objects the range below the first actor's.
  int viewId = 0;
  if (roomObject) {
    // After the highest in use, so that an id a former master used is never taken again.
    auto above = views_.lower_bound(kViewsPerActor);
    // views_ is sorted by id, so the entry before the first actor's range is the highest room
    // object. With 1, 2 and 7 in use the next id is 8, not 3; with none in use it is 1.
    const int highest = above == views_.begin() ? 0 : std::prev(above)->first;
    if (highest + 1 < kViewsPerActor) viewId = highest + 1;
  } else {
    // The lowest free number of the actor's range is taken: actor 2 starts at 2 * kViewsPerActor +
    // 1. The base itself is not given out, and numbers whose entries were erased are used again.
    const int base = local_->actor_ * kViewsPerActor;
    for (int n = 1; n < kViewsPerActor && viewId == 0; ++n) {
      if (!views_.contains(base + n)) viewId = base + n;
    }
  }
  if (viewId == 0) {
    Log::Error("Realtime: no view id is left for \"{0}\"", path);
    return {};
  }
  // The local copy is described by the same message type that OnInstantiated receives, so both
  // ways of making an object share MakeObject.
  Instantiated m;
  m.viewId = viewId;
  m.path = path;
  m.position = position;
  m.rotation = rotation;
  m.group = group;
  m.data = std::move(data);
  m.creator = roomObject ? 0 : local_->actor_;
  m.owner = m.creator;
  m.roomObject = roomObject;
  m.ownership = static_cast<std::uint8_t>(tv->OwnershipTransfer);
  m.sendTime = NetTime();

  detail::Instantiate out;
  out.roomId = room_->id_;
  out.viewId = m.viewId;
  out.path = m.path;
  out.position = m.position;
  out.rotation = m.rotation;
  out.group = m.group;
  out.data = m.data;
  out.roomObject = roomObject;
  out.ownership = m.ownership;
  out.sendTime = m.sendTime;
  // The message is queued before the copy is made, so calls sent from the object's own callbacks
  // stand behind it in outgoing_ and reach the server after the object they refer to.
  Queue(out);
  return MakeObject(m, local_);
}

void ClientCore::OnInstantiated(const Instantiated& m) {
  if (View(m.viewId)) {
    Log::Warning("Realtime: view {0} exists already; its instantiation was dropped", m.viewId);
    return;
  }
  // A room object carries no maker, so the master at the time of arrival is named as the sender;
  // this may be null if that player is unknown here.
  PlayerRef sender = m.roomObject ? Master() : PlayerOf(m.creator);
  MakeObject(m, sender);
}

void ClientCore::SendRpc(const NetworkView& view, std::string_view name, RpcTarget target, ValueArray args) {
  if (!InRoom()) {
    Log::Error("Realtime: the call \"{0}\" was made outside a room", name);
    return;
  }
  // The object must be the registered one; another view that merely has the same id is refused.
  if (View(view.viewId_).TryGet() != &view) {
    Log::Error("Realtime: the call \"{0}\" was made on a view that is not in the room", name);
    return;
  }
  RemoteCall m;
  m.roomId = room_->id_;
  m.viewId = view.viewId_;
  m.name = std::string(name);
  m.target = static_cast<std::uint8_t>(target);
  m.args = std::move(args);
  m.sendTime = NetTime();
  // The call is only queued here, whatever the target; Dispatch is not run from this method.
  Queue(m);
}

void ClientCore::Dispatch(NetworkView& view, const std::string& name, const ValueArray& args,
                          const MessageInfo& info) {
  bool found = false;
  // Every receiver on the object that knows the name gets the call, not just the first. TryGet is
  // asked at each turn because an earlier receiver may have destroyed a later one.
  for (engine::Ref<IRemoteCallReceiver>& r : view.gameObject().GetComponents<IRemoteCallReceiver>()) {
    IRemoteCallReceiver* receiver = r.TryGet();
    if (receiver == nullptr) continue;
    const RemoteCallTable::Invoker* invoke = receiver->RemoteCalls().Find(name);
    if (invoke == nullptr) continue;
    found = true;
    auto* component = dynamic_cast<engine::Component*>(receiver);
    // Starts as true so that a call which ends before the assignment is not reported as one with
    // wrong arguments.
    bool matched = true;
    engine::Guard([&] { matched = (*invoke)(*component, args, info); });
    if (!matched) {
      Log::Error("Realtime: the call \"{0}\" on view {1} came with arguments its method does not take", name,
                 view.viewId_);
    }
  }
  if (!found) Log::Error("Realtime: nothing on view {1} answers the call \"{0}\"", name, view.viewId_);
}

void ClientCore::OnRemoteCall(const RemoteCallEvent& m) {
  engine::Ref<NetworkView> view = View(m.viewId);
  if (!view) {
    Log::Warning("Realtime: the call \"{0}\" for view {1}, which is not here, was dropped", m.name, m.viewId);
    return;
  }
  Dispatch(*view, m.name, m.args, MessageInfo{PlayerOf(m.sender), m.sendTime, view});
}

void ClientCore::RequestTransfer(const NetworkView& view, int actor) {
  if (!InRoom() || View(view.viewId_).TryGet() != &view) {
    Log::Error("Realtime: an ownership transfer of a view that is not in the room");
    return;
  }
  // A request and no more: the owner stays the same until OnOwnershipChanged hears from the
  // server.
  Queue(TransferOwnership{room_->id_, view.viewId_, actor});
}

void ClientCore::OnOwnershipChanged(const OwnershipChanged& m) {
  engine::Ref<NetworkView> view = View(m.viewId);
  if (!view) return;
  // Null when the previous owner was 0 or has left the room, so handlers must be ready for that.
  PlayerRef previous = PlayerOf(m.previousOwner);
  view->ownerActor_ = m.newOwner;
  Raise([&](RealtimeCallbacks& t) { t.OnOwnershipTransfered(view, previous); });
}

void ClientCore::OnOwnershipFailed(const OwnershipFailed& m) {
  engine::Ref<NetworkView> view = View(m.viewId);
  if (!view) return;
  PlayerRef sender = local_;
  Raise([&](RealtimeCallbacks& t) { t.OnOwnershipTransferFailed(view, sender); });
}

void ClientCore::OnStreams(const StreamsEvent& m) {
  PlayerRef sender = PlayerOf(m.sender);
  for (const StreamItem& item : m.items) {
    engine::Ref<NetworkView> view = View(item.viewId);
    // A stream that crossed a change of hands is stale: the new holder writes from now on.
    if (!view || view->IsOwnedLocally() || ControllerOf(*view) != m.sender) continue;
    ValueArray values;
    try {
      // Payloads are encoded one by one, so a bad one costs its own view this update and the rest
      // of the batch is still read.
      values = DecodeStreamPayload(item.payload);
    } catch (const DecodeError& e) {
      Log::Warning("Realtime: dropped a stream for view {0} that does not decode ({1})", item.viewId, e.what());
      continue;
    }
    SerializationStream stream(false, std::move(values));
    const MessageInfo info{sender, m.sendTime, view};
    for (const engine::Ref<engine::Component>& c : view->ObservedComponents) {
      if (auto* observed = dynamic_cast<IObservedStream*>(c.TryGet())) {
        engine::Guard([&] { observed->OnPhotonSerializeView(stream, info); });
      }
    }
  }
}

// ---- level sync

void ClientCore::LoadLevel(int level) {
  // The master publishes the level so that the others follow through CheckLevel, and its own load
  // starts without waiting for the server. StartLevelLoad notes the level at once, so when the
  // property comes back the master does not load it a second time.
  if (InRoom() && syncScene && IsMaster()) SetRoomProperties({{RealtimeClient::kLevelKey, Value(level)}}, {});
  StartLevelLoad(level);
}

void ClientCore::CheckLevel(const Properties& table) {
  if (!syncScene) return;
  const Value& v = Lookup(table, RealtimeClient::kLevelKey);
  // A table without the level key gives null here, and a level already loaded or being loaded is
  // not started again.
  if (v.IsNull() || v.ToInt() == loadedLevel_) return;
  StartLevelLoad(v.ToInt());
}

void ClientCore::StartLevelLoad(int level) {
  loadedLevel_ = level;
  // With two loads overlapping, the first one finishes with serial 1 while loadSerial_ is 2. Its
  // completion is then ignored, and messages stay paused until the second is done.
  const std::uint64_t serial = ++loadSerial_;
  loading_ = true;
  // Messages are held in the dispatcher while the scene changes, so objects they create are not
  // put into the scene that is about to go.
  UpdatePause();
  std::shared_ptr<engine::AsyncOperation> op =
      levelLoader ? levelLoader(level) : engine::SceneManager::LoadSceneAsync(level);
  // A load that failed or is already finished is settled here, without relying on the completed
  // event to fire for a late subscriber.
  if (!op || op->isDone()) {
    if (!op) Log::Error("Realtime: level {0} could not be loaded", level);
    loading_ = false;
    UpdatePause();
    return;
  }
  loadOp_ = op;
  std::weak_ptr<ClientCore> weak = weak_from_this();
  op->completed.Subscribe([weak, serial](engine::AsyncOperation&) {
    std::shared_ptr<ClientCore> self = weak.lock();
    if (!self || self->loadSerial_ != serial) return;
    self->loading_ = false;
    self->loadOp_.reset();
    self->UpdatePause();
  });
}

void ClientCore::SetUserPaused(bool paused) {
  userPaused_ = paused;
  UpdatePause();
}

void ClientCore::UpdatePause() {
  engine::Dispatcher& d = ctx_.GetDispatcher();
  // The game's pause and the level load are two separate reasons. Messages flow again when neither
  // holds, so the end of a load does not undo a pause set through SetUserPaused.
  if (userPaused_ || loading_) {
    d.Pause(RealtimeClient::kChannel);
  } else {
    d.Resume(RealtimeClient::kChannel);
  }
}

}  // namespace services::realtime::detail
