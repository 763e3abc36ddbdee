/*
 * Carries the realtime protocol over ENet, with a client end that holds one peer and a host end
 * that feeds a RoomServer. Neither end runs a thread: network events are taken in, and callbacks
 * made, only inside Service, which must be called regularly. Outgoing messages are queued in ENet
 * and leave on a flush or during a later service call. On the host, each ENet peer carries a
 * PeerData that ties it to the server's peer id and to the link through which the server answers.
 */
#include "services/realtime/EnetTransport.h"
#include "services/realtime/detail/SteadyClock.h"

#include <enet/enet.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace services::realtime {

namespace {

// The Channel value is cast straight to the ENet channel number, and receiving maps 0 back to
// Reliable and the other to Unreliable, so the enum and this count have to agree.
constexpr std::size_t kChannels = 2;
// Larger packets are not even assembled; what passes this and is over kMaxMessageBytes is refused and logged by
// the room server.
constexpr std::size_t kMaxPacketBytes = 4 * kMaxMessageBytes;
// Big enough for a few hundred clients at thirty streams a second between two services.
constexpr int kSocketBuffer = 4 * 1024 * 1024;

using detail::SteadySeconds;

// ENet's throttle reads the sub-millisecond jitter of a quiet link as congestion and drops up to a third of the
// unreliable packets; the game chooses its own stream rate, so the throttle never slows down.
void KeepFullRate(ENetPeer* peer) {
  // The last argument is the throttle's deceleration; at zero it can rise but not fall.
  enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
}

enet_uint32 FlagsOf(Channel channel) { return channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0; }

// Sends a packet made for this call; frees it when ENet did not take it.
void SendOwned(ENetPeer* peer, Channel channel, ENetPacket* packet) {
  if (enet_peer_send(peer, static_cast<enet_uint8>(channel), packet) < 0 && packet->referenceCount == 0) {
    enet_packet_destroy(packet);
  }
}

}  // namespace

void EnsureEnet() {
  // If the start throws, the flag stays unset and the next caller tries again.
  static std::once_flag once;
  std::call_once(once, [] {
    if (enet_initialize() != 0) throw std::runtime_error("ENet could not start");
    std::atexit(enet_deinitialize);
  });
}

// ---- client

struct EnetClientTransport::Impl {
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  Events events;
  // Set by the connect event, not by the constructor; until then Send drops messages.
  bool connected = false;
};

EnetClientTransport::EnetClientTransport(const std::string& host, int port, Events events)
    : impl_(std::make_unique<Impl>()) {
  EnsureEnet();
  impl_->events = std::move(events);
  ENetAddress address{};
  if (enet_address_set_host(&address, host.c_str()) != 0) throw std::runtime_error("unknown host " + host);
  address.port = static_cast<enet_uint16>(port);
  impl_->host = enet_host_create(nullptr, 1, kChannels, 0, 0);
  if (impl_->host == nullptr) throw std::runtime_error("no ENet client host");
  impl_->host->maximumPacketSize = kMaxPacketBytes;
  // This only starts the handshake. A peer exists from here on, but the link is up only once
  // Service has seen the connect event.
  impl_->peer = enet_host_connect(impl_->host, &address, kChannels, 0);
  if (impl_->peer == nullptr) {
    // The destructor does not run when the constructor throws, so the host is released here.
    enet_host_destroy(impl_->host);
    impl_->host = nullptr;
    throw std::runtime_error("no ENet peer");
  }
  // Fail within seconds when nobody answers, rather than ENet's half a minute.
  enet_peer_timeout(impl_->peer, 32, 3000, 8000);
}

EnetClientTransport::~EnetClientTransport() {
  Close();
  if (impl_->host != nullptr) enet_host_destroy(impl_->host);
}

void EnetClientTransport::Send(Channel channel, SharedBytes bytes) {
  if (impl_->peer == nullptr || !impl_->connected) return;
  // ENet copies the bytes into its packet, so the shared buffer is not needed after this.
  SendOwned(impl_->peer, channel, enet_packet_create(bytes->data(), bytes->size(), FlagsOf(channel)));
}

void EnetClientTransport::Flush() {
  if (impl_->host != nullptr) enet_host_flush(impl_->host);
}

void EnetClientTransport::Service() {
  if (impl_->host == nullptr) return;
  ENetEvent ev;
  // The peer is tested again on each pass because a callback may call Close, which clears it and
  // must end the loop.
  while (impl_->peer != nullptr && enet_host_service(impl_->host, &ev, 0) > 0) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT:
        impl_->connected = true;
        KeepFullRate(impl_->peer);
        if (impl_->events.connected) impl_->events.connected();
        break;
      case ENET_EVENT_TYPE_RECEIVE: {
        // Copied out before the packet is destroyed, since its data goes with it.
        auto bytes = std::make_shared<const Bytes>(ev.packet->data, ev.packet->data + ev.packet->dataLength);
        const Channel channel = ev.channelID == 0 ? Channel::Reliable : Channel::Unreliable;
        enet_packet_destroy(ev.packet);
        if (impl_->events.message) impl_->events.message(channel, std::move(bytes));
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        // Only the earlier connect event decides the cause: a link that never came up reports
        // ServerTimeout.
        const DisconnectCause cause =
            impl_->connected ? DisconnectCause::DisconnectByServer : DisconnectCause::ServerTimeout;
        impl_->peer = nullptr;
        impl_->connected = false;
        // The callbacks move to a local first, so closed can call Close, which clears the stored
        // ones, without destroying the function that is running.
        Events events = std::move(impl_->events);
        impl_->events = {};
        if (events.closed) events.closed(cause);
        break;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
}

void EnetClientTransport::Close() {
  // Cleared first, so closing from this side makes no closed callback. The flush sends what is
  // queued before disconnect_now drops the peer's queues and resets it without an event. A second
  // call finds no peer and returns.
  impl_->events = {};
  if (impl_->peer == nullptr) return;
  enet_host_flush(impl_->host);
  enet_peer_disconnect_now(impl_->peer, 0);
  impl_->peer = nullptr;
  impl_->connected = false;
}

int EnetClientTransport::RoundTripTime() const {
  return impl_->peer != nullptr ? static_cast<int>(impl_->peer->roundTripTime) : 0;
}

double EnetClientTransport::LocalTime() const { return SteadySeconds(); }

// ---- server

struct EnetRoomHost::Impl {
  struct Link;
  // Owned through the ENet peer's data pointer: created on connect, deleted on disconnect or by
  // the host's destructor.
  struct PeerData {
    RoomServer::PeerId id = 0;
    std::shared_ptr<Link> link;
  };

  // Shared with the room server, which may keep it after the peer is gone. The host then clears
  // the peer pointer, and both methods do nothing.
  struct Link final : IServerLink {
    Impl* impl = nullptr;
    ENetPeer* peer = nullptr;
    void Send(Channel channel, const SharedBytes& bytes) override {
      if (peer != nullptr) impl->SendTo(peer, channel, bytes);
    }
    void Close() override {
      // Lets queued packets go out first. The peer pointer stays until the disconnect event
      // arrives, and that event is what tells the server.
      if (peer != nullptr) enet_peer_disconnect_later(peer, 0);
    }
  };

  RoomServer& server;
  ENetHost* host = nullptr;
  // A broadcast hands the same bytes to every receiver: one packet serves them all until the next flush.
  SharedBytes cachedBytes;
  Channel cachedChannel = Channel::Reliable;
  // Not owned: once queued, ENet frees the packet when its last reference goes, which can happen
  // as soon as it is sent. Forgetting it therefore only drops the pointer.
  ENetPacket* cachedPacket = nullptr;

  explicit Impl(RoomServer& s) : server(s) {}

  void ForgetCache() {
    cachedBytes.reset();
    cachedPacket = nullptr;
  }

  void SendTo(ENetPeer* peer, Channel channel, const SharedBytes& bytes) {
    // Buffers are compared by identity, not content. Holding cachedBytes keeps its address from
    // being reused for other data. One buffer sent to three peers on one channel makes one packet,
    // queued three times; a different buffer or channel starts a new one.
    if (cachedPacket == nullptr || cachedBytes != bytes || cachedChannel != channel) {
      ForgetCache();
      ENetPacket* packet = enet_packet_create(bytes->data(), bytes->size(), FlagsOf(channel));
      if (enet_peer_send(peer, static_cast<enet_uint8>(channel), packet) < 0) {
        // A packet no queue took is freed and not cached, so the next receiver gets a fresh one.
        if (packet->referenceCount == 0) enet_packet_destroy(packet);
        return;
      }
      cachedBytes = bytes;
      cachedChannel = channel;
      cachedPacket = packet;
      return;
    }
    enet_peer_send(peer, static_cast<enet_uint8>(channel), cachedPacket);
  }

  void Handle(ENetEvent& ev) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        KeepFullRate(ev.peer);
        auto link = std::make_shared<Link>();
        link->impl = this;
        link->peer = ev.peer;
        auto* data = new PeerData{0, link};
        // The link and data are complete before Connect runs, so the server can already send
        // through the link; only the id has to wait for the return value.
        ev.peer->data = data;
        data->id = server.Connect(link);
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        auto* data = static_cast<PeerData*>(ev.peer->data);
        if (data != nullptr) {
          const Bytes bytes(ev.packet->data, ev.packet->data + ev.packet->dataLength);
          enet_packet_destroy(ev.packet);
          server.Receive(data->id, ev.channelID == 0 ? Channel::Reliable : Channel::Unreliable, bytes);
        } else {
          enet_packet_destroy(ev.packet);
        }
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        auto* data = static_cast<PeerData*>(ev.peer->data);
        ev.peer->data = nullptr;
        if (data != nullptr) {
          // Cut before the server is told, so anything it sends in response is dropped and does
          // not reach a dead peer.
          data->link->peer = nullptr;
          server.Disconnected(data->id);
          delete data;
        }
        break;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
};

EnetRoomHost::EnetRoomHost(RoomServer& server, Options options) : impl_(std::make_unique<Impl>(server)) {
  EnsureEnet();
  ENetAddress address{};
  if (enet_address_set_host(&address, options.host.c_str()) != 0) {
    throw std::runtime_error("unknown host " + options.host);
  }
  address.port = static_cast<enet_uint16>(options.port);
  // ENet refuses to create a host above its peer limit of 4095, so 5000 becomes 4095 while the
  // default 4000 stays.
  const std::size_t peers = std::min<std::size_t>(options.maxPeers, ENET_PROTOCOL_MAXIMUM_PEER_ID);
  impl_->host = enet_host_create(&address, peers, kChannels, 0, 0);
  if (impl_->host == nullptr) {
    throw std::runtime_error("cannot listen on " + options.host + ":" + std::to_string(options.port));
  }
  impl_->host->maximumPacketSize = kMaxPacketBytes;
  // The results are not checked; if the system refuses, the host runs with the buffers it has.
  enet_socket_set_option(impl_->host->socket, ENET_SOCKOPT_RCVBUF, kSocketBuffer);
  enet_socket_set_option(impl_->host->socket, ENET_SOCKOPT_SNDBUF, kSocketBuffer);
}

EnetRoomHost::~EnetRoomHost() {
  // The links are detached because the server may still hold them. The server gets no Disconnected
  // call for these peers.
  impl_->ForgetCache();
  for (std::size_t i = 0; i < impl_->host->peerCount; ++i) {
    ENetPeer* peer = &impl_->host->peers[i];
    if (auto* data = static_cast<Impl::PeerData*>(peer->data)) {
      data->link->peer = nullptr;
      peer->data = nullptr;
      delete data;
    }
    // Clients hear that the server is gone rather than waiting for a time-out.
    if (peer->state == ENET_PEER_STATE_CONNECTED) enet_peer_disconnect_now(peer, 0);
  }
  enet_host_destroy(impl_->host);
}

int EnetRoomHost::port() const {
  ENetAddress bound{};
  // Asks the socket, so a host opened with port 0 reports the port the system chose. A failed
  // query gives 0.
  if (enet_socket_get_address(impl_->host->socket, &bound) != 0) return 0;
  return bound.port;
}

void EnetRoomHost::Service(int timeoutMs) {
  // Servicing the host may send and free packets queued since the last call, so the cached pointer
  // must not survive into it.
  impl_->ForgetCache();
  ENetEvent ev;
  // One wait, then only what has arrived: nothing is sent until the flush, so a broadcast's packet stays valid.
  int r = enet_host_service(impl_->host, &ev, static_cast<enet_uint32>(timeoutMs < 0 ? 0 : timeoutMs));
  // A wait that ends empty or in an error skips this loop, but the server is still stepped.
  while (r > 0) {
    impl_->Handle(ev);
    r = enet_host_check_events(impl_->host, &ev);
  }
  impl_->server.Step();
  // The flush can free the cached packet, so the pointer goes first.
  impl_->ForgetCache();
  enet_host_flush(impl_->host);
}

}  // namespace services::realtime
